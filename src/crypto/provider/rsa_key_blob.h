#pragma once

#include <optional>

#include "ozra/trace/tracer.h"
#include "ozra/types/vector.h"

/// Between the CryptoAPI's key blobs and the product's own.
namespace brivan_common::crypto_provider {

/// Followed by the public exponent, least significant byte first, and then by the modulus and, for a key pair, the
/// two primes, most significant byte first. The other private numbers are computed from these.
struct RsaKeyBlob {
    static constexpr uint32_t kPublicMagic = 0x31415352;   // "RSA1"
    static constexpr uint32_t kPrivateMagic = 0x32415352;  // "RSA2"

    uint32_t Magic;
    uint32_t BitLength;
    uint32_t cbPublicExp;
    uint32_t cbModulus;
    uint32_t cbPrime1;
    uint32_t cbPrime2;
};
static_assert(sizeof(RsaKeyBlob) == 24);

/// A key of another kind than RSA only loses its header.
ozra::SensitiveByteVector FromCryptoApiBlob(std::span<const uint8_t> blob);

/// Nothing, after a trace that says why, for malformed data. A key of another kind than RSA only gains a header.
std::optional<ozra::SensitiveByteVector> ToCryptoApiBlob(std::span<const uint8_t> data, uint8_t blobType,
                                                         uint32_t algId, ozra::ITracer* tracer);

}  // namespace brivan_common::crypto_provider
