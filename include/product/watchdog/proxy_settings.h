#pragma once

#include "ozra/object/interfaces.h"
#include "ozra/types/string.h"
#include "ozra/types/vector.h"

namespace watchdog {

enum class ProxyMode : uint32_t { kDisabled, kManual, kAuto, kAuto2 };
enum class ProxyAuthentication : uint32_t { kAuto, kBasic, kNtlm };
enum class ProxyType : uint32_t { kHttp = 1 };

struct ProxyServer {
    ozra::wstring_t host;
    uint16_t port = 0;
    ProxyAuthentication authentication = ProxyAuthentication::kAuto;
    ozra::wstring_t login;  ///< The module leaves the plain credentials empty.
    ozra::wstring_t password;
    ozra::bytes_t encryptedLogin;  ///< Sealed by the host's credential service, as is the password.
    ozra::bytes_t encryptedPassword;
    ProxyType type = ProxyType::kHttp;
};
static_assert(sizeof(ProxyServer) == 140);

/// What the proxy provider works with. Timeouts are in milliseconds.
struct ProxySettings {
    ProxyMode mode = ProxyMode::kDisabled;
    ProxyServer defaultProxy;
    bool useIeSettings = true;
    bool useProxyForLocalAddresses = false;
    uint32_t cacheEntryTimeout = 0;
    uint32_t cacheConfirmedEntryTimeout = 0;
    uint32_t cacheErrorTimeout = 0;
    uint32_t reserved[2] = {};
};
static_assert(sizeof(ProxySettings) == 168 && offsetof(ProxySettings, useIeSettings) == 144);

/// The product's own settings. Flags are set unless 0, and passwords are in the keyring's stored form.
struct ProductProxySettings {
    struct ManualAddress {
        ozra::wstring_t address;
        uint16_t port = 0;
        uint8_t useAuthentication = 0;
        ozra::wstring_t login;
        ozra::wstring_t password;
    };
    struct AutomaticAddress {
        ozra::wstring_t address;
        uint16_t port = 0;
        ozra::wstring_t login;
        ozra::wstring_t password;
    };

    uint8_t enabled = 0;
    uint8_t automatic = 1;
    uint8_t bypassForLocalAddresses = 1;
    ManualAddress manualAddress;
    AutomaticAddress automaticAddress;
};
static_assert(sizeof(ProductProxySettings) == 204 && offsetof(ProductProxySettings, automaticAddress) == 104);

/// The administration agent's settings.
struct CourierProxySettings {
    ozra::wstring_t address;
    uint16_t port = 0;
    ozra::wstring_t login;
    ozra::wstring_t password;  ///< In the keyring's stored form.
    ProxyAuthentication authentication = ProxyAuthentication::kAuto;
};
static_assert(sizeof(CourierProxySettings) == 104);

/// The watchdog host's store of settings. Also called on the registry monitor's thread.
struct IProxySettingsSource : ozra::IObject {
    OZRA_RESERVED_SLOTS(3, 3)
    virtual ozra::result_t OZRA_CALL GetProductProxySettings(ProductProxySettings* settings) = 0;
    OZRA_RESERVED_SLOTS(5, 13)
    /// `eNotFound` when the agent has none.
    virtual ozra::result_t OZRA_CALL GetCourierProxySettings(CourierProxySettings* settings) = 0;
};

/// The host's proxy provider, as the locator serves it.
struct IProxyProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x7eec5f72;
};

/// Another interface of the proxy provider.
struct IProxyProviderSettings : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x00bf4877;

    virtual ozra::result_t OZRA_CALL SetSettings(const ProxySettings& settings) = 0;
};

}  // namespace watchdog
