/*
 * Converts keys between the CryptoAPI's blobs and the layout of `RsaKeyBlob`, in both directions.
 * A first word equal to one of the two RSA magics selects the RSA path; other keys only lose or
 * gain a `BLOBHEADER`. The CryptoAPI stores big numbers least significant byte first and this
 * layout the other way round, so moduli and primes are reversed. Going out, the private exponent
 * and the CRT numbers are dropped; coming in, `AppendPrivateNumbers` computes them again from the
 * primes, after `AppendRsaKey` has checked the lengths.
 */
#include "crypto/provider/rsa_key_blob.h"

#include <bit>
#include <boost/integer/mod_inverse.hpp>
#include <boost/multiprecision/cpp_int.hpp>

#include "crypto/provider/crypto_ids.h"
#include "ozra/trace/trace.h"

/// Refuses the key data unless `condition` holds. `text` is how the trace spells the condition.
#define REQUIRE_KEY_DATA(condition, text, message)                                                                     \
    if (!(condition)) {                                                                                                \
        OZRA_TRACE(tracer, kError) << ozra::trace::FormatCheckExpression{OZRA_HERE, text, "bool"} << "result = false " \
                                   << (message);                                                                       \
        return {};                                                                                                     \
    }

namespace brivan_common::crypto_provider {
namespace {

namespace mp = boost::multiprecision;
using Bytes = std::span<const uint8_t>;

/// The longest key that the CryptoAPI takes, which also bounds the arithmetic.
constexpr uint32_t kMaxBitLength = 16384;

// Overwrites a block before freeing it, so that limbs which `SecretNumber` keeps on the heap do
// not linger in freed memory.
template <class T>
struct WipingAllocator {
    using value_type = T;

    WipingAllocator() = default;
    template <class Other>
    WipingAllocator(const WipingAllocator<Other>& /*other*/) noexcept {}

    T* allocate(size_t count) { return std::allocator<T>().allocate(count); }
    void deallocate(T* block, size_t count) noexcept {
        ozra::SecureZero(block, count * sizeof(T));
        std::allocator<T>().deallocate(block, count);
    }
    // With no members to compare this is always true, so a block from one instance may be freed
    // through another.
    bool operator==(const WipingAllocator&) const = default;
};

using SecretNumber =
    mp::number<mp::cpp_int_backend<0, 0, mp::signed_magnitude, mp::unchecked, WipingAllocator<mp::limb_type>>,
               mp::et_off>;

bool IsRsaMagic(uint32_t magic) noexcept {
    return magic == RsaKeyBlob::kPublicMagic || magic == RsaKeyBlob::kPrivateMagic;
}

// Cuts the first `count` bytes off `rest` and returns a view of them, not a copy. Callers that
// want a traced refusal compare the length first.
Bytes Take(Bytes& rest, size_t count) {
    OZRA_CHECK(count <= rest.size());
    return std::exchange(rest, rest.subspan(count)).first(count);
}

template <class T>
T Take(Bytes& rest) {
    T value;
    std::memcpy(&value, Take(rest, sizeof(T)).data(), sizeof(T));
    return value;
}

// The span comes by value, so the caller's view still starts at the magic afterwards.
bool StartsWithRsaMagic(Bytes bytes) {
    return bytes.size() >= sizeof(uint32_t) && IsRsaMagic(Take<uint32_t>(bytes));
}

// A `count` below the size keeps the low-address bytes, which on little-endian Windows are the
// least significant: 65537 with a count of 3 gives 01 00 01.
template <class T>
void Append(ozra::SensitiveByteVector& out, const T& value, size_t count = sizeof(T)) {
    const auto* first = reinterpret_cast<const uint8_t*>(&value);
    out.append(first, first + count);
}

void AppendReversed(ozra::SensitiveByteVector& out, Bytes bytes) {
    out.append(bytes.rbegin(), bytes.rend());
}

SecretNumber FromBigEndian(Bytes bytes) {
    SecretNumber number;
    mp::import_bits(number, bytes.begin(), bytes.end(), CHAR_BIT);
    return number;
}

/// `number` must fit into `width` bytes.
void AppendLittleEndian(ozra::SensitiveByteVector& out, const SecretNumber& number, size_t width) {
    const size_t end = out.size() + width;
    // The export stops at the highest non-zero byte, so the resize fills up to the fixed width
    // that the blob needs: 5 in a width of 2 becomes 05 00.
    mp::export_bits(number, std::back_inserter(out), CHAR_BIT, false);
    out.resize(end);
}

// A 2048-bit key pair needs a modulus of 256 bytes and two primes of 128; a public key needs prime
// lengths of 0.
bool LengthsAgree(const RsaKeyBlob& header) noexcept {
    const bool pair = header.Magic == RsaKeyBlob::kPrivateMagic;
    const uint32_t primeLength = pair ? header.BitLength / 16 : 0;
    return header.BitLength != 0 && header.BitLength <= kMaxBitLength && header.BitLength % (pair ? 16 : 8) == 0 &&
           header.cbPublicExp != 0 && header.cbModulus == header.BitLength / 8 && header.cbPrime1 == primeLength &&
           header.cbPrime2 == primeLength;
}

/// False when the numbers make no key.
bool AppendPrivateNumbers(ozra::SensitiveByteVector& out, uint32_t exponent, Bytes modulus, Bytes prime1,
                          Bytes prime2) {
    const SecretNumber p = FromBigEndian(prime1);
    const SecretNumber q = FromBigEndian(prime2);
    // Factors above 2 keep both moduli below, (p - 1) * (q - 1) and p, at 2 or more, which
    // `mod_inverse` requires.
    if (p <= 2 || q <= 2 || p * q != FromBigEndian(modulus)) {
        return false;
    }
    // The inverse is 0 where there is none.
    const auto d = boost::integer::mod_inverse<SecretNumber>(exponent, (p - 1) * (q - 1));
    const auto coefficient = boost::integer::mod_inverse(q, p);
    if (d == 0 || coefficient == 0) {
        return false;
    }
    // The order and the widths are those of a private key blob. For p = 11, q = 5 and an exponent
    // of 3, d is 27 (3 * 27 = 2 * 40 + 1), the remainders are 7 and 3, and the coefficient is 9 (5
    // * 9 = 4 * 11 + 1).
    AppendReversed(out, prime1);
    AppendReversed(out, prime2);
    AppendLittleEndian(out, d % (p - 1), prime1.size());
    AppendLittleEndian(out, d % (q - 1), prime2.size());
    AppendLittleEndian(out, coefficient, prime1.size());
    AppendLittleEndian(out, d, modulus.size());
    return true;
}

// Each length is compared with what is left before `Take` uses it. On false, `out` may already
// hold part of a key, which `ToCryptoApiBlob` then drops.
bool AppendRsaKey(ozra::SensitiveByteVector& out, Bytes rest, ozra::ITracer* tracer) {
    REQUIRE_KEY_DATA(sizeof(RsaKeyBlob) <= rest.size(), "sizeof(RsaKeyBlob) <= data.size()", "No data for header");
    const auto header = Take<RsaKeyBlob>(rest);
    const bool pair = header.Magic == RsaKeyBlob::kPrivateMagic;

    REQUIRE_KEY_DATA(header.cbPublicExp <= rest.size(), "pValue + pRsaKeyBlob->cbPublicExp <= data.end()",
                     "No data for public exponent");
    REQUIRE_KEY_DATA(header.cbPublicExp <= sizeof(DWORD), "pRsaKeyBlob->cbPublicExp <= sizeof(DWORD)",
                     "Public exponent is too large");
    // `pubexp` starts at 0 because the exponent may be shorter than four bytes and the copy sets
    // only the low ones.
    RSAPUBKEY key = {.magic = header.Magic, .bitlen = header.BitLength, .pubexp = 0};
    std::ranges::copy(Take(rest, header.cbPublicExp), reinterpret_cast<uint8_t*>(&key.pubexp));

    REQUIRE_KEY_DATA(header.cbModulus <= rest.size(), "pValue + pRsaKeyBlob->cbModulus <= data.end()",
                     "No data for modulus");
    const Bytes modulus = Take(rest, header.cbModulus);
    Bytes prime1;
    Bytes prime2;
    if (pair) {
        REQUIRE_KEY_DATA(header.cbPrime1 <= rest.size(), "pValue + pRsaKeyBlob->cbPrime1 <= data.end()",
                         "No data for prime1");
        prime1 = Take(rest, header.cbPrime1);
        REQUIRE_KEY_DATA(header.cbPrime2 <= rest.size(), "pValue + pRsaKeyBlob->cbPrime2 <= data.end()",
                         "No data for prime2");
        prime2 = Take(rest, header.cbPrime2);
    }
    REQUIRE_KEY_DATA(rest.empty(), "pValue == data.end()", "Too many data passed");
    REQUIRE_KEY_DATA(LengthsAgree(header), "LengthsAgree(header)", "Lengths do not match the bit length");

    Append(out, key);
    AppendReversed(out, modulus);
    REQUIRE_KEY_DATA(!pair || AppendPrivateNumbers(out, key.pubexp, modulus, prime1, prime2),
                     "primeP * primeQ == modulus", "Invalid modulus or prime numbers");
    return true;
}

}  // namespace

ozra::SensitiveByteVector FromCryptoApiBlob(Bytes blob) {
    Take<BLOBHEADER>(blob);
    if (!StartsWithRsaMagic(blob)) {
        return {blob.begin(), blob.end()};
    }
    const auto key = Take<RSAPUBKEY>(blob);
    const uint32_t primeLength = key.magic == RsaKeyBlob::kPrivateMagic ? key.bitlen / 16 : 0;
    // The exponent is stored without leading zero bytes: 65537 has 17 significant bits, and (17 +
    // 7) / 8 gives 3 bytes.
    const RsaKeyBlob header = {.Magic = key.magic,
                               .BitLength = key.bitlen,
                               .cbPublicExp = static_cast<uint32_t>((std::bit_width(key.pubexp) + 7) / 8),
                               .cbModulus = key.bitlen / 8,
                               .cbPrime1 = primeLength,
                               .cbPrime2 = primeLength};
    ozra::SensitiveByteVector out;
    Append(out, header);
    Append(out, key.pubexp, header.cbPublicExp);
    // A private blob goes on with numbers that can be recomputed from these, so the rest of `blob`
    // is left unread.
    for (const uint32_t length : {header.cbModulus, header.cbPrime1, header.cbPrime2}) {
        AppendReversed(out, Take(blob, length));
    }
    return out;
}

std::optional<ozra::SensitiveByteVector> ToCryptoApiBlob(Bytes data, uint8_t blobType, uint32_t algId,
                                                         ozra::ITracer* tracer) {
    if (!OZRA_TRACE_IF_FALSE(tracer, data.size())) {
        return {};
    }
    REQUIRE_KEY_DATA(sizeof(uint32_t) <= data.size(), "sizeof(DWORD) <= data.size()", "No data for header");
    ozra::SensitiveByteVector blob;
    Append(blob, BLOBHEADER{.bType = blobType, .bVersion = CUR_BLOB_VERSION, .reserved = 0, .aiKeyAlg = algId});
    if (!StartsWithRsaMagic(data)) {
        blob.append(data.begin(), data.end());
    } else if (!AppendRsaKey(blob, data, tracer)) {
        return {};
    }
    return blob;
}

}  // namespace brivan_common::crypto_provider
