#include "crypto/provider/ciphers.h"

#include <climits>

namespace brivan_common::crypto_provider {
namespace {

constexpr size_t kPkcs1Overhead = 11;
constexpr size_t kOaepOverhead = 42;
/// What an RSA key reports as its cipher mode.
constexpr DWORD kNoMode = 0;

DWORD GetKeyNumber(HCRYPTKEY key, DWORD parameter) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    OZRA_CHECK_SYSTEM(CryptGetKeyParam(key, parameter, reinterpret_cast<BYTE*>(&value), &size, 0));
    return value;
}

/// Empty data is one empty chunk.
template <class Process>
void ForEachChunk(std::span<const uint8_t> data, size_t chunkSize, Process process) {
    do {
        const size_t size = std::min(chunkSize, data.size());
        process(data.first(size));
        data = data.subspan(size);
    } while (!data.empty());
}

}  // namespace

size_t GetBlockLength(HCRYPTKEY key) {
    return GetKeyNumber(key, KP_BLOCKLEN) / CHAR_BIT;
}

Cipher::Cipher(HCRYPTKEY key, paddingInfo padding, DWORD flags)
    : key_(key),
      padding_(padding),
      flags_(padding == paddingInfo::OAEP ? flags | CRYPT_OAEP : flags),
      blockLength_(GetBlockLength(key)) {
    OZRA_CHECK(blockLength_ != 0);
}

size_t Cipher::PaddingLength() const noexcept {
    return padding_ == paddingInfo::OAEP ? kOaepOverhead : kPkcs1Overhead;
}

void Cipher::EncryptChunk(std::span<const uint8_t> chunk, ozra::SensitiveByteVector& out) const {
    OZRA_CHECK(!chunk.empty());
    DWORD room = chunk.size();
    OZRA_CHECK_SYSTEM(CryptEncrypt(key_, 0, TRUE, flags_, nullptr, &room, 0));
    // In the memory of the output, as every copy of the plaintext is.
    ozra::SensitiveByteVector buffer(std::max<size_t>(room, chunk.size()), out.get_allocator());
    std::ranges::copy(chunk, buffer.begin());
    DWORD length = chunk.size();
    const BOOL res = CryptEncrypt(key_, 0, TRUE, flags_, buffer.data(), &length, room);
    OZRA_CHECK_SYSTEM(res);
    out.append(std::reverse_iterator(buffer.begin() + length), std::reverse_iterator(buffer.begin()));
}

void Cipher::DecryptChunk(std::span<const uint8_t> chunk, ozra::SensitiveByteVector& out) const {
    OZRA_CHECK(!chunk.empty());
    // Not every provider checks this before it reads a whole block.
    if (chunk.size() % blockLength_ != 0) {
        throw ozra::SystemException(NTE_BAD_LEN, "chunk.size() % blockLength == 0");
    }
    ozra::SensitiveByteVector buffer(chunk.rbegin(), chunk.rend(), out.get_allocator());
    DWORD length = buffer.size();
    OZRA_CHECK_SYSTEM(CryptDecrypt(key_, 0, TRUE, flags_, buffer.data(), &length));
    out.append(buffer.begin(), buffer.begin() + length);
}

void Cipher::EncryptBlocks(std::span<const uint8_t> data, ozra::SensitiveByteVector& out) const {
    OZRA_CHECK(blockLength_ > PaddingLength());
    ForEachChunk(data, blockLength_ - PaddingLength(), [&](auto chunk) { EncryptChunk(chunk, out); });
}

void Cipher::DecryptBlocks(std::span<const uint8_t> data, ozra::SensitiveByteVector& out) const {
    const DWORD mode = GetKeyNumber(key_, KP_MODE);
    OZRA_CHECK(mode == kNoMode || mode == CRYPT_MODE_CBC);
    ForEachChunk(data, mode == kNoMode ? blockLength_ : 2 * blockLength_,
                 [&](auto chunk) { DecryptChunk(chunk, out); });
}

}  // namespace brivan_common::crypto_provider
