#include "services/identity/crypto_module_type_provider.h"

#include "common/registry_paths.h"
#include "platform/registry.h"

using namespace ozra;
using product::CryptoModuleType;

result_t CryptoModuleTypeProvider::GetCryptoModuleType(CryptoModuleType* type) try {
    if (!type) {
        return eInvalidArgument;
    }
    *type = CryptoModuleType::kUnknown;
    wstring_t name;
    OZRA_CHECK_RESULT(ResultFromWin32Error(
        RegReadLocalMachineString(product::registry::kInstallerSubKey, KEY_READ, u"CryptoModuleTypeName", name)));
    if (name != u"aes56" && name != u"aes256") {
        return eUnexpected;
    }
    *type = name == u"aes56" ? CryptoModuleType::kAes56 : CryptoModuleType::kAes256;
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer());
}
