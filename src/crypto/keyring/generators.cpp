#include "crypto/keyring/generators.h"

#include "crypto/keyring/stored_text.h"
#include "crypto/provider/crypto_helpers.h"

namespace product::cryptoutils {
namespace {

namespace provider = brivan_common::crypto_provider;

constexpr const char* kKeyPairPrefix =
    "prdt_crphlp\t[product::cryptoutils::CommonKeysGeneratorImpl::GenerateAsymmetricKeyPair] ";
constexpr uint32_t kSaltBytes = 64;

}  // namespace

ozra::result_t CommonKeysGeneratorImpl::GenerateAsymmetricKeyPair(ozra::bytes_t* privateBlob,
                                                                  ozra::bytes_t* publicBlob) try {
    if (!privateBlob || !publicBlob) {
        return ozra::eInvalidArgument;
    }
    OZRA_TRACE(Tracer(), kFlow) << kKeyPairPrefix << "\tGenerate asymmetric keyPair begins";
    const auto rsa = provider::helpers::GetRsaProvider(Locator());
    OZRA_TRACE(Tracer(), kDetail) << kKeyPairPrefix << "\t got CryptoProv";
    ozra::intrusive_ptr<provider::IAsymmetricCryptoKey> key;
    OZRA_CHECK_RESULT(rsa->GenerateCryptoKey(provider::paddingInfo::PKCS1, key.Ref()));
    OZRA_TRACE(Tracer(), kFlow) << kKeyPairPrefix << "\tGenerate asymmetric keyPair succeeded";
    OZRA_CHECK_RESULT(key->Export(provider::KeyExportMode::kPrivate, privateBlob));
    OZRA_CHECK_RESULT(key->Export(provider::KeyExportMode::kPublic, publicBlob));
    OZRA_TRACE(Tracer(), kFlow) << kKeyPairPrefix << "\tExport asymmetric keyPair succeeded";
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(), kKeyPairPrefix);
}

ozra::result_t SensitiveKeysSaltGeneratorImpl::GenerateSalt(ozra::string_t* salt) try {
    if (!salt) {
        return ozra::eInvalidArgument;
    }
    const auto factory = ozra::GetInterface<provider::ICryptoProviderFactory>(Locator());
    ozra::intrusive_ptr<provider::ISecureRandomProvider> random;
    OZRA_CHECK_RESULT(factory->CreateSecureRandomProvider(provider::randomAlgId::Default, random.Ref()));
    SecretBytes bytes(Allocator());
    OZRA_CHECK_RESULT(random->GenerateRandom(kSaltBytes, &bytes));
    const SecretText text(ToStoredText(bytes));
    salt->assign(text);
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(Tracer(),
                                 "prdt_crphlp\t[product::cryptoutils::SensitiveKeysSaltGeneratorImpl::GenerateSalt] ");
}

}  // namespace product::cryptoutils
