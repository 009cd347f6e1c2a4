#include "ozra/types/variant.h"

namespace ozra {
namespace {

struct ValueWriter {
    void operator()(empty_t) const { stream << "{empty}"; }
    void operator()(null_t) const { stream << "{null}"; }
    void operator()(timestamp_t time) const { stream << time.value; }
    void operator()(const intrusive_ptr<IObject>& object) const { stream << static_cast<const void*>(object.get()); }
    void operator()(const owned_anyptr_t& /*structure*/) const { stream << "{serializable structure}"; }
    void operator()(const bytes_t& bytes) const { (*this)(byte_range_t{bytes.begin(), bytes.end()}); }
    void operator()(byte_range_t bytes) const {
        text::TextWriter writer(stream, {.width = 2, .base = 16, .fill = U'0'});
        FormatRange(writer, bytes.first, bytes.last, "", false, "{empty}");
    }
    template <class T>
    void operator()(const T& value) const {
        stream << value;
    }

    trace::TraceRecordStream& stream;
};

}  // namespace

variant_t& variant_t::operator=(variant_t&& other) noexcept {
    variant_t moved(std::move(other));
    clear();
    MoveFrom(moved);
    return *this;
}

// The copy comes first, since `other` may be part of the old value.
variant_t& variant_t::assign(const variant_t& other) {
    ScopeExitCall emptyOnFailure([this] { clear(); });
    *this = variant_t(other);
    emptyOnFailure.Dismiss();
    return *this;
}

void variant_t::clear() noexcept {
    WithType(std::exchange(tag_, kTagOf<empty_t>),
             [this]<class T>(std::type_identity<T>) { std::destroy_at(reinterpret_cast<T*>(storage_)); });
}

void variant_t::CopyFrom(const variant_t& other) {
    if (!WithType(other.tag_, [&]<class T>(std::type_identity<T>) {
            ::new (storage_) T(*reinterpret_cast<const T*>(other.storage_));
        })) {
        std::copy_n(other.storage_, sizeof(void*), storage_);
    }
    tag_ = other.tag_;
}

void variant_t::MoveFrom(variant_t& other) noexcept {
    if (!WithType(other.tag_, [&]<class T>(std::type_identity<T>) {
            ::new (storage_) T(std::move(*reinterpret_cast<T*>(other.storage_)));
        })) {
        std::copy_n(other.storage_, sizeof(void*), storage_);
    }
    tag_ = other.tag_;
    other.clear();
}

void FormatValue(trace::TraceRecordStream& stream, const variant_t& value) noexcept {
    value.Visit(ValueWriter{stream});
}

}  // namespace ozra
