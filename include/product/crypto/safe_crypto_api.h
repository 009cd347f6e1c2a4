#pragma once

#include "ozra/object/interfaces.h"
#include "ozra/types/vector.h"

namespace brivan_common::crypto_provider {

using ProviderHandle = uint64_t;
using KeyHandle = uint64_t;
using HashHandle = uint64_t;

enum class asymmetricKeyAlgId : uint32_t { RSA };
enum class symmetricKeyAlgId : uint32_t { AES256 };
enum class hashAlgId : uint32_t { SHA1, SHA256 };
enum class paddingInfo : uint32_t { PKCS1 = 1, OAEP = 2 };

enum class CryptoAlgorithmId : uint32_t { kRsa, kAes256, kSha1, kSha256, kRandom };
enum class KeyRepresentation : uint32_t { kPublic, kPrivate, kPlainText, kOpaque };
enum class CipherMode : uint32_t { kDefault, kEcb, kCbc };

/// Lengths count bits. All values but the vector are 4 bytes: a number, a `CryptoAlgorithmId` or a `CipherMode`.
enum class KeyParam : uint32_t { kBlockLength, kAlgorithmId, kInitializationVector, kMode, kKeyLength };
enum class HashParam : uint32_t { kAlgorithmId, kSize, kValue };

/// The system's CryptoAPI and DPAPI, one call at a time. Safe to call from any thread.
///
/// `flags` are the system's own. The caller closes the handles that it gets. A failure leaves outputs untouched.
/// RSA keys travel in the product's blob format, and ciphertext has its most significant byte first.
struct ISafeCryptoAPI : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xeee14441;

    /// Derives the key from the SHA-256 of `data`.
    virtual ozra::result_t OZRA_CALL GenerateSymmetricKeyFromData(ProviderHandle provider, symmetricKeyAlgId algoType,
                                                                  const ozra::bytes_t& data, uint32_t flags,
                                                                  KeyHandle* key) = 0;
    virtual ozra::result_t OZRA_CALL GenerateKeyPair(ProviderHandle provider, asymmetricKeyAlgId algoType,
                                                     uint32_t flags, KeyHandle* key) = 0;
    virtual ozra::result_t OZRA_CALL DestroyKey(KeyHandle key) = 0;
    /// `eInvalidArgument` for malformed key data.
    virtual ozra::result_t OZRA_CALL ImportKey(ProviderHandle provider, const ozra::bytes_t& keyData,
                                               CryptoAlgorithmId algorithmId, KeyRepresentation representation,
                                               uint32_t flags, KeyHandle* key) = 0;
    virtual ozra::result_t OZRA_CALL ExportKey(KeyHandle key, KeyHandle protectionKey, KeyRepresentation representation,
                                               uint32_t flags, ozra::bytes_t* out) = 0;

    virtual ozra::result_t OZRA_CALL CreateHash(ProviderHandle provider, hashAlgId algId, uint32_t flags,
                                                HashHandle* hash) = 0;
    virtual ozra::result_t OZRA_CALL GetHashParam(HashHandle hash, HashParam type, uint32_t flags,
                                                  ozra::bytes_t* value) = 0;
    virtual ozra::result_t OZRA_CALL GetHashValue(HashHandle hash, ozra::bytes_t* value) = 0;
    virtual ozra::result_t OZRA_CALL GetKeyParam(KeyHandle key, KeyParam type, ozra::bytes_t* value,
                                                 uint32_t flags) = 0;
    virtual ozra::result_t OZRA_CALL SetKeyParam(KeyHandle key, KeyParam type, const ozra::bytes_t& value,
                                                 uint32_t flags) = 0;
    /// `eInvalidArgument` for empty data.
    virtual ozra::result_t OZRA_CALL HashData(HashHandle hash, const ozra::bytes_t& data, uint32_t flags) = 0;
    virtual ozra::result_t OZRA_CALL DestroyHash(HashHandle hash) = 0;

    /// These four append to `out` and refuse empty data. The first two work block by block, as RSA needs; the
    /// others take the data as a whole and leave the key's chaining state as it was.
    virtual ozra::result_t OZRA_CALL EncryptBlockable(KeyHandle key, paddingInfo padding, const ozra::bytes_t& data,
                                                      uint32_t flags, ozra::bytes_t* out) = 0;
    virtual ozra::result_t OZRA_CALL DecryptBlockable(KeyHandle key, paddingInfo padding, const ozra::bytes_t& data,
                                                      uint32_t flags, ozra::bytes_t* out) = 0;
    virtual ozra::result_t OZRA_CALL EncryptStreamable(KeyHandle key, paddingInfo padding, const ozra::bytes_t& data,
                                                       uint32_t flags, ozra::bytes_t* out) = 0;
    virtual ozra::result_t OZRA_CALL DecryptStreamable(KeyHandle key, paddingInfo padding, const ozra::bytes_t& data,
                                                       uint32_t flags, ozra::bytes_t* out) = 0;

    virtual ozra::result_t OZRA_CALL GenerateRandom(ProviderHandle provider, uint32_t length, ozra::bytes_t* out) = 0;
    virtual ozra::result_t OZRA_CALL OpenAlgorithmProvider(ProviderHandle* provider) = 0;
    virtual ozra::result_t OZRA_CALL CloseAlgorithmProvider(ProviderHandle provider) = 0;

    /// Both give `eInvalidArgument` when `out` shares its bytes with an input.
    virtual ozra::result_t OZRA_CALL ProtectData(const ozra::bytes_t& data, const ozra::bytes_t& entropy,
                                                 uint32_t flags, ozra::bytes_t* out) = 0;
    virtual ozra::result_t OZRA_CALL UnprotectData(const ozra::bytes_t& data, const ozra::bytes_t& entropy,
                                                   uint32_t flags, ozra::bytes_t* out) = 0;
};

}  // namespace brivan_common::crypto_provider
