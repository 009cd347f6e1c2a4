/*
 * Maps the product's enumerations to the CryptoAPI's constants and back. Each table is a constexpr
 * list of pairs, and one linear search reads it in either direction. The `ToAlgId` overloads are a
 * separate step: they turn the algorithm ids of each kind of provider into the common
 * `CryptoAlgorithmId`. A value that is not accepted ends in an exception, not in a default.
 */
#pragma once

#include <algorithm>
#include <array>

#include "ozra/exception.h"
#include "ozra/system/windows.h"
#include "product/crypto/safe_crypto_api.h"

// Needs the types of windows.h.
#include <wincrypt.h>

/// Our enumerations and the CryptoAPI's numbers for them.
namespace brivan_common::crypto_provider {

/// A value that the table lacks throws with `eNotFound`.
template <class Ours, size_t kSize>
struct Converter {
    using Row = std::pair<Ours, DWORD>;

    DWORD ToSystem(Ours value) const { return Find(value, &Row::first).second; }
    Ours FromSystem(DWORD value) const { return Find(value, &Row::second).first; }

    // `column` is the side to compare, and the callers take the other side of the row:
    // `ToSystem(kAes256)` matches the second row on `first` and returns `CALG_AES_256`. With
    // duplicates the first row would win, so both columns need distinct values.
    template <class Value>
    const Row& Find(Value value, Value Row::*column) const {
        const Row* found = std::ranges::find(rows, value, column);
        // Must precede the dereference, as a failed search yields the end pointer.
        OZRA_CHECK_RESULT(found != std::end(rows) ? ozra::sOk : ozra::eNotFound);
        return *found;
    }

    // `kSize` has to equal the number of rows listed. Spare rows would be zero-filled, and a
    // search for 0 could find one.
    Row rows[kSize];
};

inline constexpr Converter<CryptoAlgorithmId, 4> AlgorithmIdConverter = {{
    {CryptoAlgorithmId::kRsa, CALG_RSA_KEYX},
    {CryptoAlgorithmId::kAes256, CALG_AES_256},
    {CryptoAlgorithmId::kSha1, CALG_SHA1},
    {CryptoAlgorithmId::kSha256, CALG_SHA_256},
}};

inline constexpr Converter<KeyParam, 5> KeyParamConverter = {{
    {KeyParam::kBlockLength, KP_BLOCKLEN},
    {KeyParam::kAlgorithmId, KP_ALGID},
    {KeyParam::kInitializationVector, KP_IV},
    {KeyParam::kMode, KP_MODE},
    {KeyParam::kKeyLength, KP_KEYLEN},
}};

inline constexpr Converter<CipherMode, 2> CipherModeConverter = {{
    {CipherMode::kEcb, CRYPT_MODE_ECB},
    {CipherMode::kCbc, CRYPT_MODE_CBC},
}};

inline constexpr Converter<HashParam, 3> HashParamConverter = {{
    {HashParam::kAlgorithmId, HP_ALGID},
    {HashParam::kSize, HP_HASHSIZE},
    {HashParam::kValue, HP_HASHVAL},
}};

inline constexpr Converter<KeyRepresentation, 4> BlobTypeConverter = {{
    {KeyRepresentation::kPublic, PUBLICKEYBLOB},
    {KeyRepresentation::kPrivate, PRIVATEKEYBLOB},
    {KeyRepresentation::kPlainText, PLAINTEXTKEYBLOB},
    {KeyRepresentation::kOpaque, OPAQUEKEYBLOB},
}};

inline CryptoAlgorithmId ToAlgId(asymmetricKeyAlgId id) {
    OZRA_CHECK(id == asymmetricKeyAlgId::RSA);
    return CryptoAlgorithmId::kRsa;
}

inline CryptoAlgorithmId ToAlgId(symmetricKeyAlgId id) {
    OZRA_CHECK(id == symmetricKeyAlgId::AES256);
    return CryptoAlgorithmId::kAes256;
}

inline CryptoAlgorithmId ToAlgId(hashAlgId id) {
    // Leaves two possible values, so that the choice below can take whatever is not SHA1 for
    // SHA256.
    OZRA_CHECK(id == hashAlgId::SHA1 || id == hashAlgId::SHA256);
    return id == hashAlgId::SHA1 ? CryptoAlgorithmId::kSha1 : CryptoAlgorithmId::kSha256;
}

}  // namespace brivan_common::crypto_provider
