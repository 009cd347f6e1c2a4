#include "services/notifications/request_resolver.h"

namespace product {
namespace {

constexpr const char* kPrefix = "[product::RequestResolver::ResolveRequest] ";

}  // namespace

ozra::result_t RequestResolver::ResolveRequest(const TaskDescriptor& task, const ozra::anyptr_t& request) try {
    const ozra::trace::FormatHex serId{request.serId};
    OZRA_TRACE(Tracer(), kFlow) << kPrefix << "taskDescriptor: " << task << ", request serId = " << serId;
    if (request.serId == IDedicatedRequestResolver::kRequestSerId) {
        OZRA_CHECK(request.instance);
        return ozra::GetInterface<IDedicatedRequestResolver>(Locator())->Resolve(request.instance);
    }
    OZRA_TRACE(Tracer(), kFlow) << kPrefix << "No resolver for serId: " << serId
                                << ". Calling ResolveRequest of AlertsSink2";
    return alertsSink_->ResolveRequest(task, request);
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kPrefix);
}

}  // namespace product
