#pragma once

#include "ozra/object/object.h"
#include "product/async_task.h"
#include "product/session_host.h"

namespace product::web {

struct CertificateViewParams {
    uint32_t pid = 0;
    uint32_t sessionId = 0;
    ozra::wstring_t domain;
    ozra::bytes_t certificate;
};

/// Shows a site's certificate to the user of a session. Nobody waits for it, so a failure is only traced.
class CertificateViewAsyncTask : public ozra::Implements<IAsyncTask> {
public:
    /// It lives on the process heap, yet answers an unknown id with a null result.
    static constexpr ozra::QueryForm kQueryForm = ozra::QueryForm::kCompare;

    CertificateViewAsyncTask(ozra::IServiceLocator* locator, CertificateViewParams params);

    void OZRA_CALL Run() override;

private:
    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    const ozra::intrusive_ptr<ISessionHost> sessionHost_;
    const CertificateViewParams params_;
};

}  // namespace product::web
