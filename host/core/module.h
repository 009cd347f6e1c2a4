#pragma once

#include <mutex>
#include <set>
#include <string>

#include "ozra/object/interfaces.h"
#include "ozra/system/scoped_handle.h"

namespace host {

/// The folder of the running executable, without a trailing backslash.
std::u16string ProgramFolder();

/// hx_services.dll, loaded from beside the executable.
class Module {
public:
    /// Throws when the library or one of its exports is missing.
    Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    /// Unloads the library only if it agrees.
    ~Module();

    HMODULE Handle() const noexcept { return library_.get(); }
    ozra::GetObjectFactoryFunction Entry() const noexcept { return getObjectFactory_; }
    bool CanUnload() const { return canUnloadModule_() == ozra::sOk; }

    ozra::result_t CreateInstance(ozra::IServiceLocator* locator, ozra::clsid_t clsid, ozra::iid_t iid, void** out);
    /// Whether `CreateInstance` has succeeded for this class.
    bool HasCreated(ozra::clsid_t clsid);

private:
    ozra::ScopedLibrary library_;
    ozra::GetObjectFactoryFunction getObjectFactory_;
    ozra::CanUnloadModuleFunction canUnloadModule_;
    std::mutex mutex_;
    std::set<ozra::clsid_t> created_;
};

}  // namespace host
