#include "ozra/types/value_holder.h"

#include "ozra/object/object.h"

namespace ozra::types {

ValueHolder::ValueHolder(const TypeView& type, uint32_t typeId, const void* value) : type_(type), typeId_(typeId) {
    if (type.size != 0) {
        ScopedHeapMemory storage(AllocateOrThrow(nullptr, type.size));
        CopyConstructValue(type, storage.get(), value);
        storage_ = storage.release();
    }
}

ValueHolder::~ValueHolder() {
    if (const ScopedHeapMemory storage{storage_}) {
        DestroyValue(type_, storage_);
    }
}

void ValueHolder::swap(ValueHolder& other) noexcept {
    std::swap(type_, other.type_);
    std::swap(storage_, other.storage_);
    std::swap(typeId_, other.typeId_);
}

}  // namespace ozra::types
