#include "web/certificates/certificate_view_async_task.h"

#include "product/web/certificate_services.h"
#include "web/certificates/session_object.h"

namespace product::web {
namespace {

constexpr const char* kTag = "bl.CertificateView[product::CertificateViewAsyncTask::Run] ";

}  // namespace

CertificateViewAsyncTask::CertificateViewAsyncTask(ozra::IServiceLocator* locator, CertificateViewParams params)
    : tracer_(ozra::GetInterface<ozra::ITracer>(locator)),
      sessionHost_(ozra::GetInterface<ISessionHost>(locator)),
      params_(std::move(params)) {}

void CertificateViewAsyncTask::Run() try {
    OZRA_TRACE(tracer_, kFlow) << kTag << "Starting certificate view task ...";
    const auto viewer = GetSessionObject<ISessionCertificateViewer>(*sessionHost_, params_.sessionId);
    OZRA_TRACE(tracer_, kFlow) << kTag << "Showing certificate for session '" << params_.sessionId << "' and domain '"
                               << params_.domain << "' ...";
    OZRA_CHECK_RESULT(viewer->ShowCertificate(params_.domain, params_.certificate, params_.pid));
    OZRA_TRACE(tracer_, kFlow) << kTag << "Task completed";
} catch (const std::exception&) {
    OZRA_TRACE(tracer_, kError) << kTag << "Error running task:";
    ozra::ManageException(tracer_.get(), "bl.CertificateView");
}

}  // namespace product::web
