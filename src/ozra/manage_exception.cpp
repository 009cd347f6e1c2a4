#include "ozra/manage_exception.h"

#include <typeinfo>

namespace ozra::detail {
namespace {

result_t CarriedResult(const exception& error) noexcept {
    const result_t result = error.GetResultCode();
    return Failed(result) ? result : eExceptionWithSuccess;
}

result_t Classify(const std::exception_ptr& thrown, trace::TraceRecordStream* stream) noexcept {
    const auto describe = [stream](const auto& description, result_t result) {
        if (stream) {
            *stream << description;
        }
        return result;
    };
    try {
        std::rethrow_exception(thrown);
    } catch (const ResultCodeException& error) {
        return describe(error, CarriedResult(error));
    } catch (const Exception& error) {
        return describe(error, eExceptionWithoutResult);
    } catch (const exception& error) {
        return describe(error, CarriedResult(error));
    } catch (const std::bad_alloc& error) {
        return describe(error, eOutOfMemory);
    } catch (const std::bad_cast& error) {
        return describe(error, eBadCast);
    } catch (const std::length_error& error) {
        return describe(error, eInvalidSize);
    } catch (const std::out_of_range& error) {
        return describe(error, eOutOfRange);
    } catch (const std::invalid_argument& error) {
        return describe(error, eInvalidArgument);
    } catch (const std::exception& error) {
        return describe(error, eExceptionWithoutResult);
    } catch (...) {
        return describe("unknown exception", eUnknownException);
    }
}

std::exception_ptr NestedIn(const std::exception_ptr& thrown) noexcept {
    try {
        std::rethrow_exception(thrown);
    } catch (const std::nested_exception& outer) {
        return outer.nested_ptr();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

result_t ClassifyCurrentException(trace::TraceRecordStream* stream) noexcept {
    std::exception_ptr thrown = std::current_exception();
    if (!thrown) {
        return eNoCurrentException;
    }
    const result_t result = Classify(thrown, stream);
    while (stream && (thrown = NestedIn(thrown))) {
        Classify(thrown, stream);
    }
    return result;
}

}  // namespace ozra::detail
