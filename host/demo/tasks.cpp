#include "host/demo/steps.h"
#include "host/tessel/authorization.h"
#include "host/tessel/tessel.h"
#include "product/tasks/task_control.h"

namespace demo {

void ShowTaskControl(host::ReferenceHost& host) {
    host::TaskManager& tasks = host.Get<host::Tessel>().taskManager();
    auto& authorization = host.Get<host::AuthorizationService>();
    const auto facade = host.Create<product::IStopTaskFacade>(product::clsid::kStopTaskFacade);
    int token = 0;

    authorization.Answer(ozra::sFalse);
    Say() << "Stopping tasks needs password protection, which is not enabled.\n";

    OZRA_CHECK(tasks.profile("Scan_My_Computer").record.IsActive());
    OZRA_CHECK_RESULT(facade->StopTask(&token, "Scan_My_Computer"));
    OZRA_CHECK(!tasks.profile("Scan_My_Computer").record.IsActive());
    Say() << "\"Scan_My_Computer\" is only a scan, and was stopped.\n";

    OZRA_CHECK(facade->StopTask(&token, "File_Monitoring") == ozra::eProhibited);
    OZRA_CHECK(tasks.profile("File_Monitoring").record.IsActive());
    Say() << "Stopping \"File_Monitoring\" was refused, and it still runs.\n";
    authorization.Answer(ozra::sOk);
}

}  // namespace demo
