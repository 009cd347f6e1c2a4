#pragma once

// The one place where exceptions become result codes. An interface operation is a function-try-block:
//
//     ozra::result_t Greeter::Greet(const ozra::string_t& name) try {
//         ...
//     } catch (const std::exception&) {
//         return ozra::ManageExceptionWithLocator(Locator(), "Greeter::Greet: failed for ", name, ". ");
//     }

#include "ozra/object/service_access.h"
#include "ozra/trace/trace.h"

namespace ozra {
namespace detail {

/// Also describes the exception, and those nested in it, when `stream` is not null.
result_t ClassifyCurrentException(trace::TraceRecordStream* stream) noexcept;

}  // namespace detail

/// The failure code of the exception being handled. Traces the parts of `message`, then the exception, at
/// `kError`. `tracer` may be null.
template <class... Parts>
result_t ManageException(ITracer* tracer, const Parts&... message) noexcept {
    TraceRecordHolder record;
    if (!trace::OpenRecord(record, tracer, TraceLevel::kError)) {
        return detail::ClassifyCurrentException(nullptr);
    }
    trace::TraceRecordStream stream(record);
    static_cast<void>((stream << ... << message));
    return detail::ClassifyCurrentException(&stream);
}

/// The same with the locator's tracer, if there is a locator and it has one.
template <class... Parts>
result_t ManageExceptionWithLocator(IServiceLocator* locator, const Parts&... message) noexcept {
    intrusive_ptr<ITracer> tracer;
    return Succeeded(QueryService(locator, tracer)) ? ManageException(tracer.get(), message...)
                                                    : ManageException(nullptr);
}

}  // namespace ozra
