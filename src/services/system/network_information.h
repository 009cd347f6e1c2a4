#pragma once

// The few slots of the Windows Runtime's network classes that the module calls; the compiler has no header for them.

#include "ozra/system/windows.h"

// After the project's wrapper of the Windows header.
#include <inspectable.h>

namespace winrt_abi {

enum class NetworkCostType : int32_t { kUnknown, kUnrestricted, kFixed, kVariable };

struct IConnectionCost : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_NetworkCostType(NetworkCostType* type) = 0;
};

struct IConnectionProfile : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetConnectionCost(IConnectionCost** cost) = 0;
};

struct INetworkInformationStatics : IInspectable {
    static constexpr GUID kIid = {0x5074f851, 0x950d, 0x4165, {0x9c, 0x15, 0x36, 0x56, 0x19, 0x48, 0x1e, 0xea}};

    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
    /// Succeeds with null when there is no internet connection.
    virtual HRESULT STDMETHODCALLTYPE GetInternetConnectionProfile(IConnectionProfile** profile) = 0;
};

}  // namespace winrt_abi
