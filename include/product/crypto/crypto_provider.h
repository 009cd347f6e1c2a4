#pragma once

#include "product/crypto/safe_crypto_api.h"

/// Keys, hashes and random bytes as objects. Each may outlive whatever made it, and be called from any thread.
namespace brivan_common::crypto_provider {

enum class KeyExportMode : uint32_t { kPublic, kPrivate, kOpaque };
enum class randomAlgId : uint32_t { Default };

struct ICryptoKey : ozra::IObject {
    /// Both append to `out`.
    virtual ozra::result_t OZRA_CALL Encrypt(const ozra::bytes_t& data, ozra::bytes_t* out) = 0;
    virtual ozra::result_t OZRA_CALL Decrypt(const ozra::bytes_t& data, ozra::bytes_t* out) = 0;
    virtual ozra::result_t OZRA_CALL Export(KeyExportMode mode, ozra::bytes_t* out) = 0;
};

/// An RSA key pair, or its public half.
struct IAsymmetricCryptoKey : ICryptoKey {
    static constexpr ozra::iid_t kIid = 0x8ea3310b;
};

/// An AES-256 key in CBC mode with its own initialisation vector. It cannot be exported.
struct ISymmetricCryptoKey : ICryptoKey {
    static constexpr ozra::iid_t kIid = 0xabbde3a9;
};

struct ICryptoHash : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x3f7968f8;

    virtual ozra::result_t OZRA_CALL HashData(const ozra::bytes_t& data) = 0;
    /// Ends the hash: it takes no more data.
    virtual ozra::result_t OZRA_CALL GetHashValue(ozra::bytes_t* value) = 0;
};

struct ISymmetricKeysCryptoKeyProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x02610aef;

    virtual ozra::result_t OZRA_CALL GenerateCryptoKey(paddingInfo padding, ISymmetricCryptoKey** key) = 0;
};

struct IAsymmetricKeysCryptoKeyProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x0f3d2a72;

    /// A pair of 1024 bits.
    virtual ozra::result_t OZRA_CALL GenerateCryptoKey(paddingInfo padding, IAsymmetricCryptoKey** key) = 0;
    virtual ozra::result_t OZRA_CALL ImportCryptoKeyFromData(const ozra::bytes_t& keyData, paddingInfo padding,
                                                             KeyExportMode representation,
                                                             IAsymmetricCryptoKey** key) = 0;
};

struct ICryptoHashProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x54d49e5d;

    virtual ozra::result_t OZRA_CALL CreateCryptoHash(ICryptoHash** hash) = 0;
};

struct ISecureRandomProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xf47371aa;

    virtual ozra::result_t OZRA_CALL GenerateRandom(uint32_t length, ozra::bytes_t* bytes) = 0;
};

/// Hands out the same provider each time that it is asked for the same algorithm.
struct ICryptoProviderFactory : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x734e9259;

    virtual ozra::result_t OZRA_CALL
    CreateSymmetricKeysCryptoKeyProvider(symmetricKeyAlgId algoType, ISymmetricKeysCryptoKeyProvider** provider) = 0;
    virtual ozra::result_t OZRA_CALL
    CreateAsymmetricKeysCryptoKeyProvider(asymmetricKeyAlgId algoType, IAsymmetricKeysCryptoKeyProvider** provider) = 0;
    virtual ozra::result_t OZRA_CALL CreateCryptoHashProvider(hashAlgId algId, ICryptoHashProvider** provider) = 0;
    virtual ozra::result_t OZRA_CALL CreateSecureRandomProvider(randomAlgId algoType,
                                                                ISecureRandomProvider** provider) = 0;
};

}  // namespace brivan_common::crypto_provider
