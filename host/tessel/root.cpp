#include "host/tessel/root.h"

#include <cstring>

namespace host {
namespace {

struct Blob {
    static constexpr uint32_t kSignature = 0x424c5354;

    uint32_t signature = kSignature;
    uint32_t index = 0;
};

}  // namespace

ozra::result_t TesselRootImpl::CreateFunction(void** function, uint32_t kind, uint32_t id, uint32_t) {
    *function = kind == tessel::kFunctionKind ? FindTextFunction(id) : nullptr;
    return *function ? ozra::sOk : ozra::eTesselNotFound;
}

ozra::result_t TesselRootImpl::FindType(const ozra::SerObjDescriptor** descriptor, ozra::serid_t serId) {
    const std::lock_guard lock(typesMutex_);
    const auto found = types_.find(serId);
    *descriptor = found != types_.end() ? found->second : nullptr;
    return *descriptor ? ozra::sOk : ozra::eTesselNotFound;
}

ozra::result_t TesselRootImpl::Construct(cSerObj** record, ozra::serid_t serId, const cSerObj* source) {
    const ozra::SerObjDescriptor* type = nullptr;
    OZRA_RETURN_IF_FAILED(FindType(&type, serId));
    void* block = nullptr;
    OZRA_RETURN_IF_FAILED(AllocateBlock(&block, type->size));
    const result_t result = type->ops->Construct(block, source);
    if (ozra::Failed(result)) {
        FreeHeapBlock(block);
    } else {
        *record = static_cast<cSerObj*>(block);
    }
    return result;
}

ozra::result_t TesselRootImpl::CreateRecord(cSerObj** record, ozra::serid_t serId) {
    return Construct(record, serId, nullptr);
}

ozra::result_t TesselRootImpl::FreeRecord(cSerObj* record) {
    const ozra::SerObjDescriptor* type = nullptr;
    OZRA_RETURN_IF_FAILED(FindType(&type, record->GetSerId()));
    type->ops->Destroy(record);
    return FreeHeapBlock(record);
}

ozra::result_t TesselRootImpl::CopyRecord(cSerObj** target, const cSerObj* source) {
    return *target ? (*target)->AssignFrom(*source, false, false) : Construct(target, source->GetSerId(), source);
}

ozra::result_t TesselRootImpl::Serialize(const cSerObj* record, ozra::serid_t, void* buffer, uint32_t capacity,
                                         uint32_t* size, uint32_t) {
    *size = sizeof(Blob);
    if (!buffer) {
        return ozra::sOk;
    }
    TesselRecordPtr copy;
    OZRA_RETURN_IF_FAILED(copy.CopyFrom(*record));
    const std::lock_guard lock(blobsMutex_);
    const Blob blob{.index = blobs_.size()};
    blobs_.push_back(std::move(copy));
    return CopyOut({reinterpret_cast<const char*>(&blob), sizeof(blob)}, buffer, capacity, size);
}

ozra::result_t TesselRootImpl::Deserialize(cSerObj** record, const void* bytes, uint32_t size, uint32_t) {
    if (size != sizeof(Blob)) {
        return ozra::eInvalidSize;
    }
    Blob blob;
    std::memcpy(&blob, bytes, size);
    const std::lock_guard lock(blobsMutex_);
    if (blob.signature != Blob::kSignature || blob.index >= blobs_.size()) {
        return ozra::eInvalidSignature;
    }
    return CopyRecord(record, blobs_[blob.index].get());
}

void TesselRootImpl::ForgetBlobs() {
    const std::lock_guard lock(blobsMutex_);
    blobs_.clear();
}

}  // namespace host
