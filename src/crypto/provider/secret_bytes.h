#pragma once

#include "ozra/types/string.h"
#include "ozra/types/vector.h"

/// A `bytes_t` to hand to an interface, wiped when it goes. Growing it leaves a copy behind, so a secret is
/// built in an `ozra::SensitiveByteVector` and put here with `ReplaceSecret`.
struct SecretBytes : ozra::bytes_t {
    SecretBytes() noexcept = default;
    /// In the memory of `memory` (the process heap when it is null), so that the module's host sees the wipe.
    explicit SecretBytes(ozra::IAllocator* memory) noexcept : ozra::bytes_t(ozra::abi_v1_allocator(memory)) {}
    SecretBytes(SecretBytes&&) noexcept = default;
    ~SecretBytes() { ozra::SecureZero(data(), capacity()); }
};

/// The same for a text.
template <class Char>
struct SecretText : ozra::types::basic_string_t<Char> {
    SecretText() noexcept = default;
    explicit SecretText(ozra::IAllocator* memory) noexcept
        : ozra::types::basic_string_t<Char>(ozra::abi_v1_allocator(memory)) {}
    explicit SecretText(ozra::types::basic_string_t<Char> text) noexcept
        : ozra::types::basic_string_t<Char>(std::move(text)) {}
    ~SecretText() { ozra::SecureZero(this->data(), this->capacity() * sizeof(Char)); }
};

/// Gives `target` a copy of `contents` and wipes the block that it had. When it throws, nothing has changed.
inline void ReplaceSecret(ozra::bytes_t& target, std::span<const uint8_t> contents) {
    ozra::bytes_t block(contents.begin(), contents.end(), target.get_allocator());
    target.swap(block);
    ozra::SecureZero(block.data(), block.capacity());
}
