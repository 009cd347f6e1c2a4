#pragma once

#include "crypto/provider/crypto_ids.h"

/// Encryption and decryption with a CryptoAPI key. Ciphertext is the reverse of the CryptoAPI's, chunk by chunk.
/// Failures are exceptions.
namespace brivan_common::crypto_provider {

class Cipher {
public:
    Cipher(HCRYPTKEY key, paddingInfo padding, DWORD flags);

    size_t BlockLength() const noexcept { return blockLength_; }
    /// What the padding takes of an RSA block.
    size_t PaddingLength() const noexcept;

    // Each appends to `out`.
    void EncryptChunk(std::span<const uint8_t> chunk, ozra::SensitiveByteVector& out) const;
    void DecryptChunk(std::span<const uint8_t> chunk, ozra::SensitiveByteVector& out) const;
    void EncryptBlocks(std::span<const uint8_t> data, ozra::SensitiveByteVector& out) const;
    void DecryptBlocks(std::span<const uint8_t> data, ozra::SensitiveByteVector& out) const;

private:
    const HCRYPTKEY key_;
    const paddingInfo padding_;
    const DWORD flags_;
    const size_t blockLength_;
};

/// In bytes.
size_t GetBlockLength(HCRYPTKEY key);

}  // namespace brivan_common::crypto_provider
