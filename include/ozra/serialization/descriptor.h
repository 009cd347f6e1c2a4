#pragma once

// Static descriptors, through which the framework and the host handle a structure without knowing its type.
// Their layout is part of the binary interface. To describe a structure, at global scope:
//
//     struct Source {
//         static constexpr ozra::serid_t kSerId = 0xe6231b49;
//         uint32_t type = 0;
//         ozra::wstring_t url;
//     };
//     OZRA_DESCRIBE(Source, "Source", OZRA_FIELD("type", type), OZRA_FIELD("url", url));

#include "ozra/manage_exception.h"
#include "ozra/types/vector.h"

namespace ozra {

using serid_t = uint32_t;
inline constexpr serid_t kAnySerId = 0xffffffff;

struct SerObjDescriptor;

/// What can be done with an instance of a described type. It has no data and no reference count.
struct SerObjTypeOps {
    /// Builds a copy of `source`, or a default instance when that is null, in raw storage.
    virtual result_t OZRA_CALL Construct(void* target, const void* source) = 0;
    /// The same in a block of `allocator`; null when there is no memory.
    virtual void* OZRA_CALL Create(const void* source, IAllocator* allocator) = 0;
    /// Does not free the storage.
    virtual void OZRA_CALL Destroy(void* instance) = 0;
    virtual result_t OZRA_CALL Assign(const void* source, void* target) = 0;
    virtual bool OZRA_CALL Move(void* source, void* target) = 0;
};

/// Access to a `vector_t` of a described type. A null pointer or an index beyond the end is `eInvalidArgument`.
struct VectorOps {
    virtual result_t OZRA_CALL Resize(void* vector, uint32_t count) = 0;
    virtual result_t OZRA_CALL GetSize(const void* vector, uint32_t* count) = 0;
    virtual result_t OZRA_CALL GetAt(void* vector, uint32_t index, void** element) = 0;
    virtual result_t OZRA_CALL GetElementDescriptor(const SerObjDescriptor** descriptor) = 0;
    virtual result_t OZRA_CALL GetElementSize(uint32_t* size) = 0;
};

/// Type codes of plain fields.
namespace field_type {
inline constexpr uint32_t kInt32 = 0x12;
inline constexpr uint32_t kBool = 0x26;
inline constexpr uint32_t kInt64 = 0x27;
inline constexpr uint32_t kUtf16String = 0x40;
}  // namespace field_type

/// For all but `kPlain`, the row's type is the serialization id of the nested type.
enum class FieldFlags : uint32_t {
    kPlain = 0,
    kVector = 0x12000,
    kOwnedPointer = 0x30000,
    kNested = 0x20010000,
    kCustom = 0x60010000,
    kEndOfTable = 0xffffffff,
};

struct SerObjNestedType {
    uint32_t kind = 2;
    uint32_t reserved = 0;
    FieldFlags flags;
    uint32_t version = 2;
    uint32_t size;
    uint32_t reservedBeforeIdentity = 0;
    const uint32_t* identity;  ///< One word for each type; only its address matters.
    uint32_t reservedAfterIdentity = 0;
};
static_assert(sizeof(SerObjNestedType) == 32 && offsetof(SerObjNestedType, identity) == 24);

struct SerObjFieldDescriptor {
    uint32_t type = 0;
    const char* name = nullptr;
    FieldFlags flags = FieldFlags::kEndOfTable;
    uint32_t offset = 0;
    uint32_t size = 0;      ///< 0 for a nested structure.
    void* extra = nullptr;  ///< The handler object of a custom type.
    uint32_t reservedAfterExtra = 0;
    const void* nested = nullptr;  ///< `VectorOps` for a vector; `SerObjNestedType` for a nested or custom type.
    uint32_t reservedAfterNested = 0;
};
static_assert(sizeof(SerObjFieldDescriptor) == 36 && offsetof(SerObjFieldDescriptor, nested) == 28);

struct SerObjDescriptor {
    serid_t serId;
    const char* name;
    uint32_t size;
    const SerObjFieldDescriptor* fields;  ///< Ends with a row whose flags are `kEndOfTable`.
    SerObjTypeOps* ops;
};
static_assert(sizeof(SerObjDescriptor) == 20);

/// Holds a type's `kName` and `kFields`; written by `OZRA_DESCRIBE`.
template <class T>
struct SerObjFields;

template <class T>
class TypeOpsImpl final : public SerObjTypeOps {
public:
    result_t OZRA_CALL Construct(void* target, const void* source) override try {
        source ? ::new (target) T(*static_cast<const T*>(source)) : ::new (target) T();
        return sOk;
    } catch (...) {
        return ManageException(nullptr);
    }
    void* OZRA_CALL Create(const void* source, IAllocator* allocator) override {
        const abi_v1_allocator memory(allocator);
        void* instance = memory.allocate(sizeof(T));
        if (instance && Failed(Construct(instance, source))) {
            memory.deallocate(std::exchange(instance, nullptr));
        }
        return instance;
    }
    void OZRA_CALL Destroy(void* instance) override { static_cast<T*>(instance)->~T(); }
    result_t OZRA_CALL Assign(const void* source, void* target) override try {
        *static_cast<T*>(target) = *static_cast<const T*>(source);
        return sOk;
    } catch (...) {
        return ManageException(nullptr);
    }
    /// False when the type's move throws, which leaves both instances valid but unspecified.
    bool OZRA_CALL Move(void* source, void* target) override try {
        *static_cast<T*>(target) = std::move(*static_cast<T*>(source));
        return true;
    } catch (...) {
        return false;
    }
};

/// Descriptors are constant-initialised, links between them included, so they are complete before any code runs.
template <class T>
class SerObjDescriptorImpl {
public:
    static const SerObjDescriptor* GetDescriptor() noexcept {
        static constinit TypeOpsImpl<T> ops;
        static constexpr SerObjDescriptor kDescriptor = {T::kSerId, SerObjFields<T>::kName, sizeof(T),
                                                         SerObjFields<T>::kFields, &ops};
        return &kDescriptor;
    }
};

template <class T>
class VectorOpsImpl final : public VectorOps {
public:
    result_t OZRA_CALL Resize(void* vector, uint32_t count) override try {
        if (!vector) {
            return eInvalidArgument;
        }
        static_cast<vector_t<T>*>(vector)->resize(count);
        return sOk;
    } catch (...) {
        return ManageException(nullptr);
    }
    result_t OZRA_CALL GetSize(const void* vector, uint32_t* count) override {
        return vector ? Store(count, static_cast<const vector_t<T>*>(vector)->size()) : eInvalidArgument;
    }
    result_t OZRA_CALL GetAt(void* vector, uint32_t index, void** element) override {
        auto* elements = static_cast<vector_t<T>*>(vector);
        return elements && index < elements->size() ? Store(element, elements->data() + index) : eInvalidArgument;
    }
    result_t OZRA_CALL GetElementDescriptor(const SerObjDescriptor** descriptor) override {
        return Store(descriptor, SerObjDescriptorImpl<T>::GetDescriptor());
    }
    result_t OZRA_CALL GetElementSize(uint32_t* size) override { return Store(size, sizeof(T)); }

private:
    template <class Value>
    static result_t Store(Value* out, std::type_identity_t<Value> value) noexcept {
        if (!out) {
            return eInvalidArgument;
        }
        *out = value;
        return sOk;
    }
};

namespace detail {

template <class T>
inline constinit VectorOpsImpl<T> vectorOps;
template <class T>
inline constinit uint32_t typeIdentity = 0;
template <class T, FieldFlags kFlags>
inline constexpr SerObjNestedType kNestedType = {.flags = kFlags, .size = sizeof(T), .identity = &typeIdentity<T>};

}  // namespace detail

/// The row for a field of type `T`, without name and offset. Specialise it to describe further kinds of field.
template <class T>
struct FieldKind;

template <class T, uint32_t kType>
struct PlainField {
    static constexpr SerObjFieldDescriptor kRow = {.type = kType, .flags = FieldFlags::kPlain, .size = sizeof(T)};
};

template <>
struct FieldKind<bool> : PlainField<bool, field_type::kBool> {};
template <>
struct FieldKind<wstring_t> : PlainField<wstring_t, field_type::kUtf16String> {};
template <class T>
requires((std::is_integral_v<T> || std::is_enum_v<T>)&&(sizeof(T) == 4 || sizeof(T) == 8)) struct FieldKind<T>
    : PlainField<T, sizeof(T) == 4 ? field_type::kInt32 : field_type::kInt64> {
};

template <class T>
concept Serializable = requires {
    T::kSerId;
};

template <Serializable T>
struct FieldKind<T> {
    static constexpr SerObjFieldDescriptor kRow = {
        .type = T::kSerId, .flags = FieldFlags::kNested, .nested = &detail::kNestedType<T, FieldFlags::kNested>};
};

template <Serializable T>
struct FieldKind<vector_t<T>> {
    static constexpr SerObjFieldDescriptor kRow = {
        .type = T::kSerId, .flags = FieldFlags::kVector, .size = sizeof(vector_t<T>), .nested = &detail::vectorOps<T>};
};

template <class T>
constexpr SerObjFieldDescriptor DescribeField(const char* name, uint32_t offset) noexcept {
    SerObjFieldDescriptor row = FieldKind<T>::kRow;
    row.name = name;
    row.offset = offset;
    return row;
}

/// The nameless row which says that `handler` serializes, stores and reads the values of `T`.
template <class T>
constexpr SerObjFieldDescriptor DescribeCustomType(void* handler) noexcept {
    return {.type = T::kSerId,
            .name = "",
            .flags = FieldFlags::kCustom,
            .extra = handler,
            .nested = &detail::kNestedType<T, FieldFlags::kCustom>};
}

}  // namespace ozra

#define OZRA_DESCRIBE(Type, name, ...)                                                             \
    template <>                                                                                    \
    struct ozra::SerObjFields<Type> {                                                              \
        using Described = Type;                                                                    \
        static constexpr const char* kName = name;                                                 \
        static constexpr ::ozra::SerObjFieldDescriptor kFields[] = {__VA_ARGS__ __VA_OPT__(, ){}}; \
    }

#define OZRA_FIELD(name, member) ::ozra::DescribeField<decltype(Described::member)>(name, offsetof(Described, member))
