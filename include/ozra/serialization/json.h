#pragma once

#include "ozra/io.h"
#include "ozra/serialization/meta_info.h"

namespace ozra {

/// Passed through to the host's writer, which gives them their meaning.
struct JsonWriterOptions {
    uint32_t first = 0xffffffff;
    uint32_t second = 0xffffffff;
    uint8_t flag = 1;
};
static_assert(sizeof(JsonWriterOptions) == 12);

/// Only the host's serializer uses the first twelve operations.
struct IJsonWriter : IObject {
    OZRA_RESERVED_SLOTS(3, 14)
    /// After it, the whole text is in the stream.
    virtual result_t OZRA_CALL Finish() = 0;
};

struct IJsonWriterFactory : IObject {
    static constexpr iid_t kIid = 0x2d52630a;

    virtual result_t OZRA_CALL CreateWriter(IIO* io, const JsonWriterOptions& options, IJsonWriter** writer) = 0;
};

struct IStructSerializer : IObject {
    static constexpr iid_t kIid = 0x7cc64bff;

    /// The module always passes 1 and 0.
    virtual result_t OZRA_CALL Serialize(const SerObjRef& structure, IJsonWriter* writer, uint32_t mode,
                                         uint32_t flags) = 0;
};

}  // namespace ozra
