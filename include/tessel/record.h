#pragma once

// Records that are handed to the Tessel layer as live objects, so that their layout is a format. A record names
// its id and its base and lists its fields; the twelve operations follow from that.
//
//     struct Report : TesselRecord<Report, 0x40ed0100, ReportEventBase> {
//         uint32_t level = 1;
//         TesselString url;
//         TesselVector<uint32_t> categories;
//     };
//     static_assert(sizeof(Report) == 88 && offsetof(Report, url) == 60);
//
// Copying a record is deep, and throws when the root's heap fails. The first field lies at `sizeof` the base.

#include "tessel/string.h"
#include "tessel/vector.h"

struct cSerObj {
    static constexpr ozra::serid_t kSerId = ozra::kAnySerId;

    cSerObj() noexcept = default;
    /// The header belongs to the instance: it is not copied.
    cSerObj(const cSerObj&) noexcept {}
    cSerObj& operator=(const cSerObj&) noexcept { return *this; }

    virtual ozra::serid_t OZRA_CALL GetSerId() const { return kSerId; }
    /// True for the record's own id, those of its bases, and `kAnySerId`.
    virtual bool OZRA_CALL IsKindOf(ozra::serid_t serId) const { return serId == kSerId; }
    /// Copies a record of this kind. Another gives `tessel::eKindMismatch` when `exact`, and otherwise fills the
    /// base that both share (`eInvalidType` without one). A failure, like a `dryRun`, changes nothing.
    virtual ozra::result_t OZRA_CALL AssignFrom(const cSerObj& /*other*/, bool /*exact*/, bool /*dryRun*/) {
        return ozra::eInvalidType;
    }
    virtual ozra::result_t OZRA_CALL AssignTo(cSerObj& /*other*/, bool /*exact*/) const { return ozra::eInvalidType; }
    virtual uint32_t OZRA_CALL GetSize() const { return sizeof(cSerObj); }
    virtual uint32_t OZRA_CALL Reserved5() { return 0; }
    virtual void OZRA_CALL Clear() {}
    /// Builds the record anew in place, if the root knows its type.
    virtual ozra::result_t OZRA_CALL ResetToDefaults();
    /// The serializer calls these two with the number of a field.
    virtual void OZRA_CALL OnFieldHook(void* /*context*/, uint32_t /*field*/) {}
    virtual void OZRA_CALL OnSecondFieldHook(void* /*context*/, uint32_t /*field*/) {}
    /// The plain structure that the record wraps, if any. Overriding the first serves both.
    virtual void* OZRA_CALL GetDataPtr() { return nullptr; }
    virtual const void* OZRA_CALL GetConstDataPtr() const { return const_cast<cSerObj*>(this)->GetDataPtr(); }

    uint32_t header = 1;
};
static_assert(sizeof(cSerObj) == 8);

template <class Derived, ozra::serid_t kId, class Base = cSerObj>
struct TesselRecord : Base {
    static constexpr ozra::serid_t kSerId = kId;

    ozra::serid_t OZRA_CALL GetSerId() const override { return kId; }
    bool OZRA_CALL IsKindOf(ozra::serid_t serId) const override { return serId == kId || Base::IsKindOf(serId); }
    uint32_t OZRA_CALL GetSize() const override { return sizeof(Derived); }

    ozra::result_t OZRA_CALL AssignFrom(const cSerObj& other, bool exact, bool dryRun) override try {
        if (!other.IsKindOf(kId)) {
            return exact ? tessel::eKindMismatch : Base::AssignFrom(other, false, dryRun);
        }
        if (!dryRun && &other != this) {
            auto& self = static_cast<Derived&>(*this);
            Derived before(self);
            ozra::ScopeExitCall undo([&] { self = std::move(before); });
            self = static_cast<const Derived&>(other);
            undo.Dismiss();
        }
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(nullptr);
    }
    ozra::result_t OZRA_CALL AssignTo(cSerObj& other, bool exact) const override {
        return other.AssignFrom(*this, exact, false);
    }

private:
    // Takes no room, but keeps the compiler from placing fields in the padding at the end of the base.
    struct alignas(Base) EndOfBase {
        EndOfBase() noexcept {}
        EndOfBase(const EndOfBase&) noexcept {}
        EndOfBase& operator=(const EndOfBase&) noexcept { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
        char none[0];
    } endOfBase_;
};

/// `record` as a `T` when it is of that kind, else null. `record` may be null.
template <class T, class Record>
auto* record_cast(Record* record) {
    using Result = std::conditional_t<std::is_const_v<Record>, const T, T>;
    return record && record->IsKindOf(T::kSerId) ? static_cast<Result*>(record) : nullptr;
}

/// Owns a record of any type that the root made, or nothing. Copying is deep, and throws on failure.
class TesselRecordPtr {
public:
    TesselRecordPtr() noexcept = default;
    TesselRecordPtr(const TesselRecordPtr& other) : TesselRecordPtr() { *this = other; }
    TesselRecordPtr(TesselRecordPtr&& other) noexcept { std::swap(record_, other.record_); }
    TesselRecordPtr& operator=(const TesselRecordPtr& other);
    TesselRecordPtr& operator=(TesselRecordPtr&& other) noexcept;
    ~TesselRecordPtr() { reset(); }

    /// A default record of a type that the root knows, in place of the one held.
    [[nodiscard]] ozra::result_t Create(ozra::serid_t serId);
    /// Null empties the pointer. False when the copy failed.
    [[nodiscard]] bool Assign(const cSerObj* source) { return ozra::Succeeded(AssignOrReset(source)); }
    [[nodiscard]] ozra::result_t CopyFrom(const cSerObj& source);
    void reset() noexcept { TesselRoot::FreeBlock(&record_); }
    /// Frees what is held and gives the place for the root to store a record.
    cSerObj** Ref() noexcept {
        reset();
        return &record_;
    }

    cSerObj* get() const noexcept { return record_; }
    cSerObj* operator->() const noexcept { return record_; }
    explicit operator bool() const noexcept { return record_ != nullptr; }

private:
    ozra::result_t AssignOrReset(const cSerObj* source);

    cSerObj* record_ = nullptr;
};
static_assert(sizeof(TesselRecordPtr) == 4);

/// Owns a `T` that the root made, or nothing. Copying is deep, and throws on failure.
template <class T>
class TesselOwnedPtr {
public:
    TesselOwnedPtr() noexcept = default;
    explicit TesselOwnedPtr(const T& source) { OZRA_CHECK_RESULT(Assign(&source)); }
    TesselOwnedPtr(const TesselOwnedPtr& other) { *this = other; }
    TesselOwnedPtr(TesselOwnedPtr&&) noexcept = default;
    TesselOwnedPtr& operator=(const TesselOwnedPtr& other) {
        OZRA_CHECK_RESULT(Assign(other.record_.get()));
        return *this;
    }
    TesselOwnedPtr& operator=(TesselOwnedPtr&&) noexcept = default;

    /// Null empties the pointer; a record of another kind is `eInvalidArgument`.
    [[nodiscard]] ozra::result_t Assign(const cSerObj* source) {
        if (!source) {
            reset();
            return ozra::sOk;
        }
        if (!source->IsKindOf(T::kSerId)) {
            return ozra::eInvalidArgument;
        }
        OZRA_RETURN_IF_FAILED(record_ ? ozra::sOk : record_.Create(T::kSerId));
        return record_->AssignFrom(*source, false, false);
    }
    void reset() noexcept { record_.reset(); }

    /// Null also when the host stored a record of another kind.
    T* get() const { return record_cast<T>(record_.get()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    TesselRecordPtr record_;
};
