#pragma once

#include "platform/checks.h"
#include "product/authorization.h"

namespace product {

/// The service's answer; throws when that is a failure.
inline ozra::result_t CheckPermission(IAuthorizationService& service, void* token, uint32_t operationId,
                                      const char* tracePrefix) {
    const ozra::result_t answer = service.CheckPermissionAndReportAuthorizationEvent(token, operationId);
    OZRA_CHECK_RESULT_MSG(answer, tracePrefix, "CheckPermissionAndReportAuthorizationEvent is failed");
    return answer;
}

}  // namespace product
