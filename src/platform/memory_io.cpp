/*
 * Implements a stream over a string that belongs to the caller. `Attach` must supply the string
 * before data is read or written, and the string must outlive its use here. Everything reaches it
 * through `Target`, which throws when none is attached; the stream methods catch that and return a
 * result code.
 */
#include "platform/memory_io.h"

#include <algorithm>

using ozra::result_t;

result_t MemoryIo::Create(ozra::intrusive_ptr<MemoryIo>& io) noexcept try {
    io = ozra::MakeObject<MemoryIo>();
    return ozra::sOk;
} catch (const std::bad_alloc&) {
    return ozra::eOutOfMemory;
}

void MemoryIo::Attach(ozra::string_t* target) noexcept {
    target_ = target;
    position_ = 0;
}

result_t MemoryIo::Read(void* buffer, uint32_t size, uint32_t* read) try {
    if (!read || (!buffer && size != 0)) {
        return ozra::eInvalidArgument;
    }
    *read = Available(size);
    // Reading at or past the end is a success with a count of 0.
    if (*read != 0) {
        std::copy_n(Target().data() + position_, *read, static_cast<char*>(buffer));
        position_ += *read;
    }
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

result_t MemoryIo::Write(const void* buffer, uint32_t size, uint32_t* written) try {
    if (!written || (!buffer && size != 0)) {
        return ozra::eInvalidArgument;
    }
    *written = 0;
    // Keeps `position_ + size` below from overflowing.
    if (position_ > UINT32_MAX) {
        return ozra::eOutOfMemory;
    }
    if (const uint64_t end = position_ + size; end > Target().size()) {
        // A stream that cannot change its size takes what still fits.
        const result_t result = SetSize(end);
        // After a successful resize the full size is available. If resizing is not supported, a
        // 5-byte write at position 8 of a 10-byte string is cut to 2 bytes and succeeds; with no
        // room at all, the error is returned.
        size = Available(size);
        if (ozra::Failed(result) && (result != ozra::eNotSupported || size == 0)) {
            return result;
        }
    }
    std::copy_n(static_cast<const char*>(buffer), size, Target().data() + position_);
    position_ += size;
    *written = size;
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

result_t MemoryIo::Seek(ozra::SeekOrigin origin, int64_t offset, uint64_t* position) {
    uint64_t base = origin == ozra::SeekOrigin::kCurrent ? position_ : 0;
    if (origin == ozra::SeekOrigin::kEnd) {
        OZRA_RETURN_IF_FAILED(GetSize(&base));
    }
    uint64_t moved = 0;
    // The sum is checked as a true signed result, so going below 0 counts as overflow: offset -5
    // from position 4 is refused and the position stays. A place past the end is allowed; a later
    // write fills the gap with zeros.
    if (origin <= ozra::SeekOrigin::kEnd && __builtin_add_overflow(base, offset, &moved)) {
        return ozra::eInvalidArgument;
    }
    position_ = moved;
    return position ? Tell(position) : ozra::sOk;
}

result_t MemoryIo::Tell(uint64_t* position) {
    if (!position) {
        return ozra::eInvalidArgument;
    }
    *position = position_;
    return ozra::sOk;
}

result_t MemoryIo::GetSize(uint64_t* size) try {
    if (!size) {
        return ozra::eInvalidArgument;
    }
    *size = Target().size();
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

result_t MemoryIo::SetSize(uint64_t size) try {
    if (size > UINT32_MAX) {
        return ozra::eOutOfMemory;
    }
    // Shrinking does not move `position_`, which may then lie past the end.
    Target().resize(static_cast<size_t>(size));
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

ozra::string_t& MemoryIo::Target() const {
    if (!target_) {
        throw ozra::ResultCodeException(OZRA_HERE, ozra::eNotInitialized);
    }
    return *target_;
}

uint32_t MemoryIo::Available(uint32_t size) const {
    const size_t length = Target().size();
    // The comparison comes first because the unsigned difference would wrap for a position past
    // the end.
    return position_ < length ? std::min<uint32_t>(size, length - position_) : 0;
}
