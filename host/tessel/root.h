#pragma once

#include <deque>

#include "host/tessel/object_impl.h"
#include "tessel/root.h"

namespace host {

/// A record of a type that is not registered gives `eTesselNotFound`.
///
/// Records have no tables of their fields, so a blob is only the number of a copy that the root keeps.
class TesselRootImpl final : public TesselObjectImpl<TesselRoot> {
public:
    using TesselObjectImpl::TesselObjectImpl;

    result_t OZRA_CALL CreateFunction(void** function, uint32_t kind, uint32_t id, uint32_t reserved) override;
    result_t OZRA_CALL FindType(const ozra::SerObjDescriptor** descriptor, ozra::serid_t serId) override;
    result_t OZRA_CALL CreateRecord(cSerObj** record, ozra::serid_t serId) override;
    result_t OZRA_CALL FreeRecord(cSerObj* record) override;
    result_t OZRA_CALL CopyRecord(cSerObj** target, const cSerObj* source) override;
    result_t OZRA_CALL Serialize(const cSerObj* record, ozra::serid_t serId, void* buffer, uint32_t capacity,
                                 uint32_t* size, uint32_t format) override;
    result_t OZRA_CALL Deserialize(cSerObj** record, const void* bytes, uint32_t size, uint32_t reserved) override;

    template <class... Records>
    void Register() {
        const std::lock_guard lock(typesMutex_);
        ((types_[Records::kSerId] = &kDescriptor<Records>), ...);
    }

    /// Makes every blob so far unreadable.
    void ForgetBlobs();

private:
    static constexpr ozra::SerObjFieldDescriptor kNoFields = {};
    template <class T>
    static inline constinit ozra::TypeOpsImpl<T> typeOps;
    template <class T>
    static constexpr ozra::SerObjDescriptor kDescriptor = {T::kSerId, "", sizeof(T), &kNoFields, &typeOps<T>};

    result_t Construct(cSerObj** record, ozra::serid_t serId, const cSerObj* source);

    std::mutex typesMutex_;
    std::map<ozra::serid_t, const ozra::SerObjDescriptor*> types_;
    std::mutex blobsMutex_;
    std::deque<TesselRecordPtr> blobs_;
};

}  // namespace host
