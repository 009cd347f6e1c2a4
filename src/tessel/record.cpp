/*
 * Rebuilds records in place and gives TesselRecordPtr its rules for copying and moving. The root
 * makes the new records and copies; Create and CopyFrom report its failures as results, while copy
 * assignment throws them.
 */
#include "tessel/record.h"

ozra::result_t cSerObj::ResetToDefaults() {
    TesselRoot* root = TesselRoot::Get();
    if (!root) {
        return ozra::eNotInitialized;
    }
    const ozra::SerObjDescriptor* descriptor = nullptr;
    // A type without a descriptor is no error: the record stays as it is.
    if (ozra::Failed(root->FindType(&descriptor, GetSerId())) || !descriptor) {
        return ozra::sOk;
    }
    // Taken out during the rebuild and put back even if Construct fails, so the record keeps its
    // header.
    const uint32_t saved = std::exchange(header, 0);
    descriptor->ops->Destroy(this);
    const ozra::result_t result = descriptor->ops->Construct(this, nullptr);
    header = saved;
    return result;
}

TesselRecordPtr& TesselRecordPtr::operator=(const TesselRecordPtr& other) {
    if (this == &other) {
        return *this;
    }
    OZRA_CHECK_RESULT(AssignOrReset(other.record_));
    return *this;
}

TesselRecordPtr& TesselRecordPtr::operator=(TesselRecordPtr&& other) noexcept {
    // Emptying the source first lets a move onto itself end with the same record.
    cSerObj* taken = std::exchange(other.record_, nullptr);
    *Ref() = taken;
    return *this;
}

ozra::result_t TesselRecordPtr::Create(ozra::serid_t serId) {
    TesselRoot* root = TesselRoot::Get();
    TesselRecordPtr created;
    OZRA_RETURN_IF_FAILED(root ? root->CreateRecord(created.Ref(), serId) : ozra::eNotInitialized);
    // Success must mean a record is there.
    if (!created) {
        return ozra::eUnexpected;
    }
    *this = std::move(created);
    return ozra::sOk;
}

ozra::result_t TesselRecordPtr::CopyFrom(const cSerObj& source) {
    TesselRoot* root = TesselRoot::Get();
    if (!root) {
        return ozra::eNotInitialized;
    }
    // A record of the same type is handed to the root as the target; another type, or none, needs
    // a new record.
    if (record_ && record_->GetSerId() == source.GetSerId()) {
        return root->CopyRecord(&record_, &source);
    }
    // The old record goes last: a failure must not lose it, and it may own the source.
    TesselRecordPtr copy;
    OZRA_RETURN_IF_FAILED(root->CopyRecord(copy.Ref(), &source));
    *this = std::move(copy);
    return ozra::sOk;
}

ozra::result_t TesselRecordPtr::AssignOrReset(const cSerObj* source) {
    if (!source) {
        reset();
        return ozra::sOk;
    }
    return source == record_ ? ozra::sOk : CopyFrom(*source);
}
