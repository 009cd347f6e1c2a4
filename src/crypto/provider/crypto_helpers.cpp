/*
 * Wraps the locator's cryptographic services in calls that return a value or throw. The provider
 * getters and the two data protection calls fetch the interface they need from the locator and
 * check its result code. Protecting and unprotecting share one body and differ in the proxy method
 * they pass to it. No state is kept between calls.
 */
#include "crypto/provider/crypto_helpers.h"

#include "ozra/manage_exception.h"

namespace brivan_common::crypto_provider::helpers {
namespace {

// Both operations have the same signature, so a pointer to member selects one of them;
// `description` tells them apart in the trace.
SecretBytes CallDpapi(decltype(&ISafeCryptoAPI::ProtectData) operation, const char* description,
                      const ozra::bytes_t& data, const ozra::bytes_t& entropy, ozra::IServiceLocator* locator) {
    OZRA_CHECK(locator);
    SecretBytes out(ozra::GetInterface<ozra::IAllocator>(locator).get());
    const ozra::result_t result = (*ozra::GetInterface<ISafeCryptoAPI>(locator).*operation)(data, entropy, 0, &out);
    // Has to come before the check below, which throws. A locator without a tracer loses the trace
    // line but not the failure. The trace gets the sizes, not the bytes.
    if (ozra::intrusive_ptr<ozra::ITracer> tracer;
        ozra::Failed(result) && ozra::Succeeded(ozra::QueryService(locator, tracer))) {
        OZRA_TRACE(tracer, kError) << "brivan_common::crypto_provider::helpers::" << description
                                   << " size=" << data.size() << ", enthropy size=" << entropy.size();
    }
    OZRA_CHECK_RESULT(result);
    return out;
}

}  // namespace

ozra::intrusive_ptr<ICryptoHashProvider> GetSha1Provider(ozra::IServiceLocator* locator) {
    ozra::intrusive_ptr<ICryptoHashProvider> provider;
    OZRA_CHECK_RESULT(
        ozra::GetInterface<ICryptoProviderFactory>(locator)->CreateCryptoHashProvider(hashAlgId::SHA1, provider.Ref()));
    return provider;
}

ozra::intrusive_ptr<IAsymmetricKeysCryptoKeyProvider> GetRsaProvider(ozra::IServiceLocator* locator) {
    const auto factory = ozra::GetInterface<ICryptoProviderFactory>(locator);
    ozra::intrusive_ptr<IAsymmetricKeysCryptoKeyProvider> provider;
    OZRA_CHECK_RESULT(factory->CreateAsymmetricKeysCryptoKeyProvider(asymmetricKeyAlgId::RSA, provider.Ref()));
    return provider;
}

// Makes a new hash object for each call, so that no earlier data gets into the digest and the
// provider can be used again. The span is copied first because `HashData` takes a byte vector.
SecretBytes ComputeDigest(std::span<const uint8_t> data, ICryptoHashProvider& hashProvider) {
    SecretBytes input;
    ReplaceSecret(input, data);
    ozra::intrusive_ptr<ICryptoHash> hash;
    OZRA_CHECK_RESULT(hashProvider.CreateCryptoHash(hash.Ref()));
    OZRA_CHECK_RESULT(hash->HashData(input));
    SecretBytes digest;
    OZRA_CHECK_RESULT(hash->GetHashValue(&digest));
    return digest;
}

SecretBytes ProtectData(const ozra::bytes_t& plain, const ozra::bytes_t& entropy, ozra::IServiceLocator* locator) {
    return CallDpapi(&ISafeCryptoAPI::ProtectData, "ProtectData plainData", plain, entropy, locator);
}

SecretBytes UnProtectData(const ozra::bytes_t& sealed, const ozra::bytes_t& entropy, ozra::IServiceLocator* locator) {
    return CallDpapi(&ISafeCryptoAPI::UnprotectData, "UnProtectData protectedData", sealed, entropy, locator);
}

}  // namespace brivan_common::crypto_provider::helpers
