#include "services/system/cost_aware_networking_impl.h"

#include <objbase.h>

#include "common/application_settings_helpers.h"
#include "platform/os_version.h"

using namespace ozra;
using namespace winrt_abi;

namespace {

constexpr uint32_t kWindows8 = 0x602;

void CheckHresult(HRESULT hr, const char* expression, const char* message = "", uint32_t line = __builtin_LINE()) {
    if (FAILED(hr)) {
        throw windows_helpers::WindowsErrorException(__FILE__, line, expression, static_cast<result_t>(hr)) << message;
    }
}

/// Makes COM usable on the calling thread for a scope.
class ScopedCom {
public:
    ScopedCom() {
        // A thread in the multithreaded apartment refuses the call, but has all that is needed.
        if (outcome_ != RPC_E_CHANGED_MODE) {
            CheckHresult(outcome_, "::CoInitialize(0)", "CoInitialize failed");
        }
    }
    ScopedCom(const ScopedCom&) = delete;
    ScopedCom& operator=(const ScopedCom&) = delete;
    ~ScopedCom() {
        if (SUCCEEDED(outcome_)) {
            ::CoUninitialize();
        }
    }

private:
    const HRESULT outcome_ = ::CoInitialize(nullptr);
};

trace::TraceRecordStream& operator<<(trace::TraceRecordStream& stream, NetworkCostType type) noexcept {
    constexpr const char* kNames[] = {"Unknown", "Unrestricted", "Fixed", "Variable"};
    const auto index = static_cast<uint32_t>(type);
    return index < std::size(kNames) ? stream << kNames[index]
                                     : stream << "Undefined (" << static_cast<int32_t>(type) << ")";
}

}  // namespace

WindowsRuntime WindowsRuntime::Load() noexcept {
    const auto load = [](const wchar_t* name) { return ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); };
    const HMODULE core = load(L"api-ms-win-core-winrt-l1-1-0.dll");
    const HMODULE strings = core ? load(L"api-ms-win-core-winrt-string-l1-1-0.dll") : nullptr;
    // A missing export, a null pointer, leaves its call empty.
    using CreateStringReference = HRESULT(WINAPI*)(const wchar_t*, UINT32, HSTRING_HEADER*, HSTRING*);
    using GetActivationFactory = HRESULT(WINAPI*)(HSTRING, const GUID&, void**);
    return {GetOsVersionMajorMinor(), FindExport<CreateStringReference>(strings, "WindowsCreateStringReference"),
            FindExport<GetActivationFactory>(core, "RoGetActivationFactory")};
}

CostAwareNetworking::CostAwareNetworking(IServiceLocator* locator, const WindowsRuntime& runtime)
    : ServiceLocatorHolder(locator),
      registryFactory_(GetInterface<IRegistryStorageFactory>(locator)),
      runtime_(runtime) {}

result_t CostAwareNetworking::IsTrafficLimitActive(bool* active) try {
    if (!active) {
        return eInvalidArgument;
    }
    *active = false;
    if (runtime_.osVersion < kWindows8) {
        OZRA_TRACE(Tracer(), kFlow) << "Windows not supported";
    } else if (!runtime_.createStringReference || !runtime_.getActivationFactory) {
        OZRA_TRACE(Tracer(), kFlow) << "Libraries not loaded";
    } else if (!helpers::ReadTrafficLimitSetting(*registryFactory_)) {
        OZRA_TRACE(Tracer(), kFlow) << "Traffic limit settings disabled";
    } else {
        *active = IsConnectionMetered();
    }
    return sOk;
} catch (...) {
    ManageException(Tracer());
    return sOk;
}

bool CostAwareNetworking::IsConnectionMetered() const {
    constexpr std::wstring_view kClassName = L"Windows.Networking.Connectivity.NetworkInformation";
    const ScopedCom com;
    HSTRING_HEADER header;
    HSTRING className = nullptr;
    CheckHresult(runtime_.createStringReference(kClassName.data(), kClassName.size(), &header, &className), "hr");

    intrusive_ptr<INetworkInformationStatics> network;
    const HRESULT hr = runtime_.getActivationFactory(className, INetworkInformationStatics::kIid, network.VoidRef());
    if (hr == REGDB_E_CLASSNOTREG) {
        OZRA_TRACE(Tracer(), kError) << "Class INetworkInformationStatics not registered";
        return false;
    }
    CheckHresult(hr, "hr", "cannot get activation factory for INetworkInformationStatics");

    intrusive_ptr<IConnectionProfile> profile;
    CheckHresult(network->GetInternetConnectionProfile(profile.Ref()), "hr", "cannot get IConnectionProfile");
    if (!profile) {
        return false;
    }
    intrusive_ptr<IConnectionCost> cost;
    NetworkCostType type = NetworkCostType::kUnknown;
    CheckHresult(profile->GetConnectionCost(cost.Ref()), "hr");
    OZRA_CHECK(cost);
    CheckHresult(cost->get_NetworkCostType(&type), "hr");
    OZRA_TRACE(Tracer(), kFlow) << "Network cost type: '" << type << "'";
    return type == NetworkCostType::kFixed || type == NetworkCostType::kVariable;
}
