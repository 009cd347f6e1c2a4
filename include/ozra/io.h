#pragma once

#include "ozra/object/interfaces.h"

namespace ozra {

enum class SeekOrigin : uint32_t { kBegin, kCurrent, kEnd };

/// A stream of bytes, for one thread at a time.
struct IIO : IObject {
    static constexpr iid_t kIid = 10;

    /// Reads fewer bytes than asked for only at the end of the stream.
    virtual result_t OZRA_CALL Read(void* buffer, uint32_t size, uint32_t* read) = 0;
    virtual result_t OZRA_CALL Write(const void* buffer, uint32_t size, uint32_t* written) = 0;
    /// `position` may be null.
    virtual result_t OZRA_CALL Seek(SeekOrigin origin, int64_t offset, uint64_t* position) = 0;
    virtual result_t OZRA_CALL Tell(uint64_t* position) = 0;
    virtual result_t OZRA_CALL GetSize(uint64_t* size) = 0;
    virtual result_t OZRA_CALL SetSize(uint64_t size) = 0;
    virtual result_t OZRA_CALL Flush() = 0;
};

}  // namespace ozra
