/*
 * Creates hash objects and imports asymmetric keys. A hash starts as an empty `ContextHandle`,
 * which the proxy fills and which then moves into a `CryptoHashImpl` that forwards its calls to
 * the proxy. The handle carries a share of the provider's context, so a hash can outlive the
 * provider that made it. Import goes through the base class's `MakeKey` and supplies only the step
 * that fills the handle.
 */
#include "crypto/provider/crypto_providers.h"

namespace brivan_common::crypto_provider {
namespace {

class CryptoHashImpl : public ozra::Implements<ICryptoHash> {
public:
    // A zero handle means that no hash was made, so it is refused here and not at first use.
    explicit CryptoHashImpl(ContextHandle&& hash) : hash_(std::move(hash)) { OZRA_CHECK(hash_.get() != 0); }

    ozra::result_t OZRA_CALL HashData(const ozra::bytes_t& data) override {
        return hash_.Api().HashData(hash_.get(), data, 0);
    }

    ozra::result_t OZRA_CALL GetHashValue(ozra::bytes_t* value) override {
        return hash_.Api().GetHashValue(hash_.get(), value);
    }

private:
    const ContextHandle hash_;
};

}  // namespace

ozra::result_t AsymmetricKeysCryptoKeyProvider::ImportCryptoKeyFromData(const ozra::bytes_t& keyData,
                                                                        paddingInfo padding,
                                                                        KeyExportMode representationMode,
                                                                        IAsymmetricCryptoKey** key) {
    // The lambda traces its own failure because `MakeKey` returns the result of this step
    // untraced.
    return MakeKey(padding, key, [&](auto* generationStrategy, ContextHandle& keyHandle) {
        return OZRA_TRACE_IF_FAILED_AS(Tracer(),
                                       "generationStrategy->ImportKeyPairData( *GetCryptoAPI(), GetProviderHandle(), "
                                       "keyData, representationMode, keyHandle)",
                                       generationStrategy->ImportKeyPairData(keyData, representationMode, keyHandle));
    });
}

// `*hash` is written only after every step has succeeded.
ozra::result_t CryptoHashProviderImpl::CreateCryptoHash(ICryptoHash** hash) try {
    if (!OZRA_TRACE_IF_FALSE(Tracer(), hash)) {
        return ozra::eInvalidArgument;
    }
    // Owns the hash from the moment the proxy writes through `Ref()`, so an exception while the
    // object is made still destroys it.
    ContextHandle hashHandle(context_, ContextHandle::Kind::kHash);
    OZRA_RETURN_IF_FAILED(
        OZRA_TRACE_IF_FAILED_AS(Tracer(), "GetCryptoAPI()->CreateHash(GetProviderHandle(), m_algoType, 0, hashHandle)",
                                GetCryptoAPI()->CreateHash(GetProviderHandle(), algoType_, 0, hashHandle.Ref())));
    *hash = ozra::MakeObject<CryptoHashImpl>(std::move(hashHandle)).Detach();
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(
        Tracer(), "crypto_provider\t[brivan_common::crypto_provider::CryptoHashProviderImpl::CreateCryptoHash] ");
}

}  // namespace brivan_common::crypto_provider
