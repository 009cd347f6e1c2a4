#include "module/class_table.h"
#include "tessel/root.h"

extern "C" {

ozra::result_t OZRA_CALL ozraGetObjectFactory(ozra::IServiceLocator* locator, ozra::clsid_t clsid,
                                              ozra::IObjectFactory** factory) {
    TesselRoot::Connect(locator);
    return ozra::GetObjectFactory(ClassTable(), locator, clsid, factory);
}

ozra::result_t OZRA_CALL ozraCanUnloadModule() {
    return ozra::ModuleObjectCounter::Value() == 0 ? ozra::sOk : ozra::sFalse;
}

/// The module traces only through its host.
ozra::ITracer* OZRA_CALL GetTracer() {
    return nullptr;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        ::DisableThreadLibraryCalls(module);
    }
    return TRUE;
}

}  // extern "C"
