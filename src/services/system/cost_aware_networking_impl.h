#pragma once

#include <functional>

#include "ozra/object/object.h"
#include "ozra/storage.h"
#include "product/system/cost_aware_networking.h"
#include "services/system/network_information.h"

/// The seam for the Windows Runtime. Both calls are empty on a system without it.
struct WindowsRuntime {
    /// Its libraries stay loaded for the life of the process.
    static WindowsRuntime Load() noexcept;

    uint32_t osVersion = 0;
    std::function<HRESULT(const wchar_t* text, UINT32 length, HSTRING_HEADER* header, HSTRING* string)>
        createStringReference;
    std::function<HRESULT(HSTRING className, const GUID& iid, void** factory)> getActivationFactory;
};

class CostAwareNetworking : public ozra::Implements<product::ICostAwareNetworking>, public ozra::ServiceLocatorHolder {
public:
    explicit CostAwareNetworking(ozra::IServiceLocator* locator,
                                 const WindowsRuntime& runtime = WindowsRuntime::Load());

    ozra::result_t OZRA_CALL IsTrafficLimitActive(bool* active) override;

private:
    bool IsConnectionMetered() const;

    const ozra::intrusive_ptr<ozra::IRegistryStorageFactory> registryFactory_;
    const WindowsRuntime runtime_;
};
