/*
 * Makes RSA and AES keys and wraps them in objects that encrypt and decrypt through the proxy. One
 * factory object plays three roles: the strategy that a provider holds, the generator that fills a
 * `ContextHandle`, and the maker of the key object. For an AES key the order matters: the handle
 * is filled from a random seed, the mode is set, and the `AesKey` constructor then sets a random
 * initialization vector. RSA keys can also be imported and exported, AES keys can do neither. The
 * factories hold no key handles, so one instance serves many keys.
 */
#include "crypto/provider/key_factories.h"

#include <climits>

#include "crypto/provider/parameter_values.h"
#include "crypto/provider/secret_bytes.h"

namespace brivan_common::crypto_provider {
namespace {

using ozra::bytes_t;
using ozra::result_t;

// The table is indexed by the enumeration's value: 0 gives public, 1 private, 2 opaque. A change
// to the order of `KeyExportMode` needs the same change here, or keys are exported and imported in
// the wrong form.
KeyRepresentation ToRepresentation(KeyExportMode mode) {
    constexpr KeyRepresentation kByMode[] = {KeyRepresentation::kPublic, KeyRepresentation::kPrivate,
                                             KeyRepresentation::kOpaque};
    // Unsigned, so that one comparison refuses negative values as well: -1 becomes 4294967295. The
    // first value refused above the range is 3.
    const auto index = static_cast<uint32_t>(mode);
    OZRA_CHECK(index < std::size(kByMode));
    return kByMode[index];
}

// The proxy methods are template arguments, so both kinds of key share this code and differ in the
// calls: blockable for RSA, streamable for AES. The padding is fixed when the key is made, as
// `Encrypt` and `Decrypt` have no parameter for it.
template <class Key, auto kEncrypt, auto kDecrypt>
class CryptoKeyBaseImpl : public ozra::Implements<Key> {
public:
    CryptoKeyBaseImpl(ContextHandle&& key, paddingInfo padding) : key_(std::move(key)), padding_(padding) {
        OZRA_CHECK(key_.get() != 0);
    }

    result_t OZRA_CALL Encrypt(const bytes_t& data, bytes_t* out) override {
        return (key_.Api().*kEncrypt)(key_.get(), padding_, data, 0, out);
    }

    result_t OZRA_CALL Decrypt(const bytes_t& data, bytes_t* out) override {
        return (key_.Api().*kDecrypt)(key_.get(), padding_, data, 0, out);
    }

protected:
    const ContextHandle key_;
    const paddingInfo padding_;
};

class RsaKey : public CryptoKeyBaseImpl<IAsymmetricCryptoKey, &ISafeCryptoAPI::EncryptBlockable,
                                        &ISafeCryptoAPI::DecryptBlockable> {
public:
    using CryptoKeyBaseImpl::CryptoKeyBaseImpl;

    // The `try` is there for `ToRepresentation`, which throws on a mode outside its table.
    result_t OZRA_CALL Export(KeyExportMode mode, bytes_t* out) override try {
        return key_.Api().ExportKey(key_.get(), 0, ToRepresentation(mode), 0, out);
    } catch (const std::exception&) {
        return ozra::ManageException(key_.Context().Tracer(), "crypto_provider\t");
    }
};

class AesKey : public CryptoKeyBaseImpl<ISymmetricCryptoKey, &ISafeCryptoAPI::EncryptStreamable,
                                        &ISafeCryptoAPI::DecryptStreamable> {
public:
    // If a step in the body throws, the base is already complete, and its `key_` destroys the key.
    AesKey(ContextHandle&& key, paddingInfo padding, ISecureRandomProvider& random, ozra::IAllocator* memory)
        : CryptoKeyBaseImpl(std::move(key), padding) {
        bytes_t blockBits;
        OZRA_CHECK_RESULT(key_.Api().GetKeyParam(key_.get(), KeyParam::kBlockLength, &blockBits, 0));
        SecretBytes iv(memory);
        // The parameter is a 32-bit count of bits held in a byte vector. An AES block has 128
        // bits, so 128 / 8 asks for 16 random bytes.
        OZRA_CHECK_RESULT(random.GenerateRandom(FromParameterValue(blockBits) / CHAR_BIT, &iv));
        // Done in the constructor, so that no call to `Encrypt` can come before it.
        OZRA_CHECK_RESULT(key_.Api().SetKeyParam(key_.get(), KeyParam::kInitializationVector, iv, 0));
    }

    // With no import either, an AES key lives only as long as its object.
    result_t OZRA_CALL Export(KeyExportMode /*mode*/, bytes_t* /*out*/) override { return ozra::eNotImplemented; }
};

template <class Key>
class KeyFactoryBase
    : public ozra::Implements<IKeyProcessingStrategy<Key>, IKeyHandleGenerationStrategy<Key>, ICryptoKeyFactory<Key>> {
public:
    explicit KeyFactoryBase(ozra::ITracer* tracer) noexcept : tracer_(tracer) {}

    result_t OZRA_CALL GetKeyHandleGenerationStrategy(IKeyHandleGenerationStrategy<Key>** strategy) override {
        return Self(strategy);
    }
    result_t OZRA_CALL GetCryptoKeyFactory(ICryptoKeyFactory<Key>** factory) override { return Self(factory); }

protected:
    // Meant for `catch` blocks: it passes no exception on, so `ManageException` has to take the
    // one being handled.
    result_t Fail(const char* operation) const noexcept {
        return ozra::ManageException(tracer_.get(),
                                     "crypto_provider\t[brivan_common::crypto_provider::`anonymous-namespace'::",
                                     kIsRsa<Key> ? "RSAKeyFactory::" : "AESCBCKeyFactory::", operation, "] ");
    }

private:
    template <class I>
    result_t Self(I** out) {
        // The object has several base interfaces, whose addresses can differ. `QueryInterface`
        // picks the right one by `kIid`, which is why each interface needs a distinct id.
        return this->QueryInterface(I::kIid, reinterpret_cast<void**>(out));
    }

    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
};

class RSAKeyFactory : public KeyFactoryBase<IAsymmetricCryptoKey> {
public:
    using KeyFactoryBase::KeyFactoryBase;

    // The context comes with the handle, so the factory needs none of its own.
    result_t OZRA_CALL GenerateKeyHandle(ContextHandle& key) override {
        return key.Api().GenerateKeyPair(key.Context().GetProviderHandle(), asymmetricKeyAlgId::RSA, 0, key.Ref());
    }

    result_t OZRA_CALL ImportKeyPairData(const bytes_t& keyData, KeyExportMode representation,
                                         ContextHandle& key) override try {
        return key.Api().ImportKey(key.Context().GetProviderHandle(), keyData, CryptoAlgorithmId::kRsa,
                                   ToRepresentation(representation), 0, key.Ref());
    } catch (const std::exception&) {
        return Fail(__func__);
    }

    result_t OZRA_CALL CreateCryptoKey(ContextHandle&& keyHandle, paddingInfo padding,
                                       IAsymmetricCryptoKey** key) override try {
        *key = ozra::MakeObject<RsaKey>(std::move(keyHandle), padding).Detach();
        return ozra::sOk;
    } catch (const std::exception&) {
        return Fail(__func__);
    }
};

class AESCBCKeyFactory : public KeyFactoryBase<ISymmetricCryptoKey> {
public:
    AESCBCKeyFactory(ozra::ITracer* tracer, ISecureRandomProvider* random, ozra::IAllocator* memory) noexcept
        : KeyFactoryBase(tracer), random_(random), memory_(memory) {}

    result_t OZRA_CALL GenerateKeyHandle(ContextHandle& key) override try {
        // 32 bytes are 256 bits, the size of an AES-256 key.
        constexpr uint32_t kSeedLength = 32;
        SecretBytes seed(memory_.get());
        OZRA_CHECK_RESULT(random_->GenerateRandom(kSeedLength, &seed));
        // Creates the key that the next call needs, and `key` owns it at once. If setting the mode
        // then fails, the caller's handle still destroys the key.
        OZRA_CHECK_RESULT(key.Api().GenerateSymmetricKeyFromData(key.Context().GetProviderHandle(),
                                                                 symmetricKeyAlgId::AES256, seed, 0, key.Ref()));
        return key.Api().SetKeyParam(key.get(), KeyParam::kMode, ToParameterValue(CipherMode::kCbc), 0);
    } catch (const std::exception&) {
        return Fail(__func__);
    }

    result_t OZRA_CALL ImportKeyPairData(const bytes_t& /*keyData*/, KeyExportMode /*representation*/,
                                         ContextHandle& /*key*/) override {
        // The interface requires this method, but the symmetric provider has no import that would
        // call it.
        return ozra::eNotImplemented;
    }

    // The initialization vector is drawn and set in the `AesKey` constructor, so this step can
    // fail even with a good handle. `*key` is then left as it was.
    result_t OZRA_CALL CreateCryptoKey(ContextHandle&& keyHandle, paddingInfo padding,
                                       ISymmetricCryptoKey** key) override try {
        *key = ozra::MakeObject<AesKey>(std::move(keyHandle), padding, *random_, memory_.get()).Detach();
        return ozra::sOk;
    } catch (const std::exception&) {
        return Fail(__func__);
    }

private:
    // Supplies both the seed of a key and its initialization vector.
    const ozra::intrusive_ptr<ISecureRandomProvider> random_;
    const ozra::intrusive_ptr<ozra::IAllocator> memory_;
};

}  // namespace

ozra::intrusive_ptr<IKeyProcessingStrategy<IAsymmetricCryptoKey>> CreateRSAKeyFactory(ozra::ITracer* tracer) {
    return ozra::MakeObject<RSAKeyFactory>(tracer);
}

ozra::intrusive_ptr<IKeyProcessingStrategy<ISymmetricCryptoKey>> CreateAESCBCKeyFactory(ozra::ITracer* tracer,
                                                                                        ISecureRandomProvider* random,
                                                                                        ozra::IAllocator* memory) {
    return ozra::MakeObject<AESCBCKeyFactory>(tracer, random, memory);
}

}  // namespace brivan_common::crypto_provider
