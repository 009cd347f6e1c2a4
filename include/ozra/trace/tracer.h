#pragma once

#include "ozra/object/interfaces.h"

namespace ozra {

/// A lower number is more important.
enum class TraceLevel : uint32_t {
    kCritical = 100,  ///< A failure in a destructor, which has no other way to report it.
    kError = 300,
    kWarning = 500,
    kNotice = 600,  ///< A notable decision or start.
    kFlow = 700,
    kDetail = 800,
    kEnlargeRecord = 1000,  ///< Not a level: see `ITracer::AllocRecord`.
};

struct ITracer;

/// An open trace record.
struct TraceRecordHolder {
    char* buffer = nullptr;
    ITracer* tracer = nullptr;
};
static_assert(sizeof(TraceRecordHolder) == 8);

/// The host's log. Safe to call from any thread.
struct ITracer : IObject {
    static constexpr iid_t kIid = 0x6ef3329b;

    /// When `level` is enabled, stores a buffer of at least `size` bytes in the holder and answers `sOk`.
    /// With `kEnlargeRecord` it grows the holder's buffer and keeps its bytes.
    /// With no holder and size 0 it only answers `eTraceLevelOk` for an enabled level.
    virtual result_t OZRA_CALL AllocRecord(TraceLevel level, TraceRecordHolder* holder, uint32_t size) = 0;
    /// Takes back the buffer, whose first `length` bytes are the record's text.
    virtual result_t OZRA_CALL CommitRecord(char* buffer, uint32_t length) = 0;
};

}  // namespace ozra
