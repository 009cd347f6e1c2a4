#include "host/core/module.h"

#include "ozra/exception.h"
#include "ozra/text/string_ops.h"
#include "platform/module.h"

namespace host {

std::u16string ProgramFolder() {
    return std::u16string(ozra::GetModuleDirectory().view());
}

Module::Module() {
    const std::u16string path = ProgramFolder() + u"\\hx_services.dll";
    library_.reset(::LoadLibraryW(ozra::AsWide(path.c_str())));
    if (!library_) {
        const DWORD error = ::GetLastError();
        throw ozra::SystemException(error, "load hx_services.dll");
    }
    getObjectFactory_ = ozra::FindExport<ozra::GetObjectFactoryFunction>(Handle(), "ozraGetObjectFactory");
    canUnloadModule_ = ozra::FindExport<ozra::CanUnloadModuleFunction>(Handle(), "ozraCanUnloadModule");
    OZRA_CHECK_SYSTEM(getObjectFactory_ && canUnloadModule_);
}

Module::~Module() {
    if (!CanUnload()) {
        static_cast<void>(library_.release());
    }
}

ozra::result_t Module::CreateInstance(ozra::IServiceLocator* locator, ozra::clsid_t clsid, ozra::iid_t iid,
                                      void** out) {
    ozra::intrusive_ptr<ozra::IObjectFactory> factory;
    OZRA_RETURN_IF_FAILED(getObjectFactory_(locator, clsid, factory.Ref()));
    const ozra::result_t result = factory->CreateInstance(locator, iid, out);
    if (ozra::Succeeded(result)) {
        const std::lock_guard lock(mutex_);
        created_.insert(clsid);
    }
    return result;
}

bool Module::HasCreated(ozra::clsid_t clsid) {
    const std::lock_guard lock(mutex_);
    return created_.contains(clsid);
}

}  // namespace host
