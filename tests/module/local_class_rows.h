/*
 * Adds rows for classes that are reached through entry functions linked into the test program, not
 * through the module's export. They run through the same creation tests as kClassRows, while the
 * reload test does not use them.
 */
#pragma once

#include "crypto/keyring/keyring_factory.h"
#include "crypto/keyring/sensitive_data_service_locator.h"
#include "host/storage/registry_storage.h"
#include "registry_monitor/registry_monitor_factory.h"
#include "tests/module/class_rows.h"

namespace test {

// Most rows below share this entry and differ by class id. The locator function beside it fits the
// prepare field, so it wraps the host's locator anew for each creation.
inline constexpr auto kKeyringEntry = ozraGetObjectFactory_ProductCryptoKeyRingHelper;
inline constexpr auto kKeyringLocator = product::cryptoutils::CreateSensitiveDataServiceLocator;

/// So that every creator has a key pair to make.
inline ozra::intrusive_ptr<ozra::IServiceLocator> KeyringWithoutKeys(ozra::IServiceLocator* host) {
    // Written again before each creation, because an earlier one in the same test may have changed
    // what is stored.
    host::SetRegistryValue(R"(HKLM\Software\VeltaroLab\protected\ZMT.21.17\Data\SensitiveDataMetaInfo)", "SALT",
                           ozra::wstring_t());
    return kKeyringLocator(host);
}

/// The classes that the module makes only for itself.
// clang-format off
inline const std::vector<ClassRow> kLocalClassRows = {
    {"RegistryMonitorFactory", 0xadb8af51, kInAllocator, {0xaeb4490a}, {}, true, registry_monitor::GetRegistryMonitorFactory},
    {"Encryptor", 0x99b49fa8, kInAllocator, {0xbf813ab3}, {}, true, kKeyringEntry, kKeyringLocator},
    {"KeysGenerator", 0x4ee8312c, kInAllocator, {0x6a47f58d}, {}, true, kKeyringEntry, kKeyringLocator},
    {"SaltGenerator", 0x593474d8, kInAllocator, {0xbf920533}, {}, true, kKeyringEntry, kKeyringLocator},
    {"DummyEncryptor", 0x22eb553e, kWithNew, {0xbf813ab3}, {}, true, kKeyringEntry, kKeyringLocator, false},
    {"KeyPairCreator", 0x391fe5aa, kInAllocator, {0x3eff88c0}, {0x0707fe14}, true, kKeyringEntry, KeyringWithoutKeys},
    {"KeyPairGetter", 0xd786ce73, kInAllocator, {0x3eff88c0}, {}, true, kKeyringEntry, kKeyringLocator},
};
// clang-format on

}  // namespace test
