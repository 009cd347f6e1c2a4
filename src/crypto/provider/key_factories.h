#pragma once

#include "crypto/provider/provider_context.h"
#include "product/crypto/crypto_provider.h"

/// How each kind of key is generated, imported and wrapped into an object. `Key` is the object's interface.
namespace brivan_common::crypto_provider {

template <class Key>
inline constexpr bool kIsRsa = std::is_same_v<Key, IAsymmetricCryptoKey>;

template <class Key>
struct IKeyHandleGenerationStrategy : ozra::IObject {
    static constexpr ozra::iid_t kIid = kIsRsa<Key> ? 0x08bf4e4d : 0xbefeaf0d;

    virtual ozra::result_t OZRA_CALL GenerateKeyHandle(ContextHandle& keyHandle) = 0;
    virtual ozra::result_t OZRA_CALL ImportKeyPairData(const ozra::bytes_t& keyData, KeyExportMode representation,
                                                       ContextHandle& keyHandle) = 0;
};

template <class Key>
struct ICryptoKeyFactory : ozra::IObject {
    static constexpr ozra::iid_t kIid = kIsRsa<Key> ? 0x4fd5a489 : 0x482a1e37;

    virtual ozra::result_t OZRA_CALL CreateCryptoKey(ContextHandle&& keyHandle, paddingInfo padding, Key** key) = 0;
};

template <class Key>
struct IKeyProcessingStrategy : ozra::IObject {
    static constexpr ozra::iid_t kIid = kIsRsa<Key> ? 0x0440caad : 0x8d55bd6a;

    virtual ozra::result_t OZRA_CALL GetKeyHandleGenerationStrategy(IKeyHandleGenerationStrategy<Key>** strategy) = 0;
    virtual ozra::result_t OZRA_CALL GetCryptoKeyFactory(ICryptoKeyFactory<Key>** factory) = 0;
};

ozra::intrusive_ptr<IKeyProcessingStrategy<IAsymmetricCryptoKey>> CreateRSAKeyFactory(ozra::ITracer* tracer);
/// The random seed of each key and its chaining start take `memory`, so that the host sees them wiped.
ozra::intrusive_ptr<IKeyProcessingStrategy<ISymmetricCryptoKey>> CreateAESCBCKeyFactory(ozra::ITracer* tracer,
                                                                                        ISecureRandomProvider* random,
                                                                                        ozra::IAllocator* memory);

}  // namespace brivan_common::crypto_provider
