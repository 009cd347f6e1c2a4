#pragma once

#include "ozra/storage.h"

namespace ozra {

/// Serializes and stores the values of a type that has no field table. It has no data and no reference count.
struct CustomTypeHandler {
    /// Appends to `bytes`.
    virtual result_t OZRA_CALL Serialize(const void* value, bytes_t* bytes) = 0;
    virtual result_t OZRA_CALL Write(const void* value, IKeyValueStorage* storage) = 0;
    /// Takes what it reads off the front of `bytes`. Both readers leave their arguments untouched on failure.
    virtual result_t OZRA_CALL Deserialize(void* value, byte_range_t* bytes) = 0;
    virtual result_t OZRA_CALL Read(void* value, IKeyValueStorage* storage) = 0;

    /// 2 for a handler that has the operations below, which the ones above call with a null context.
    virtual uint32_t OZRA_CALL GetVersion() = 0;
    virtual result_t OZRA_CALL WriteInContext(void* context, const void* value, IKeyValueStorage* storage) = 0;
    virtual result_t OZRA_CALL SerializeInContext(void* context, const void* value, bytes_t* bytes) = 0;
    virtual result_t OZRA_CALL ReadInContext(void* context, void* value, IKeyValueStorage* storage) = 0;
    virtual result_t OZRA_CALL DeserializeInContext(void* context, void* value, byte_range_t* bytes) = 0;
};

}  // namespace ozra
