#include "services/threats/app_start_log.h"

#include "ozra/object/service_access.h"

code_contracts::ContractViolationException::ContractViolationException(const Violation& violation,
                                                                       const std::string& description)
    : runtime_error(std::string("Contract Violation! Violated argument '") + violation.argument + "' at " +
                    violation.signature + " at " + violation.file + ":" + std::to_string(violation.line) +
                    "Description: " + description),
      violation_(violation),
      description_(description) {}

ozra::intrusive_ptr<product::app_ctrl::IApplicationStartLog> app_ctrl_api::GetAppStartLog(
    ozra::IServiceLocator* locator) {
    using product::app_ctrl::IApplicationStartLog;
    ozra::intrusive_ptr<IApplicationStartLog> log;
    if (const ozra::result_t res = ozra::QueryService(locator, log, IApplicationStartLog::kPid); ozra::Failed(res)) {
        throw AppControlException(
            {"res", __PRETTY_FUNCTION__, OZRA_HERE},
            "Failed to get application start log, error: " + std::string(ozra::GetResultText(res)));
    }
    return log;
}
