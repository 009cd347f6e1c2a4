#include "ozra/types/type_code.h"

#include <cstring>

#include "ozra/serialization/descriptor.h"
#include "ozra/types/value_holder.h"

namespace ozra {

uint32_t serialization::ReadVarUint(const uint8_t*& cursor) noexcept {
    uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        const uint32_t byte = *cursor++;
        value |= (byte & 0x7f) << shift;
        if (byte < 0x80) {
            return value;
        }
    }
    return 0;
}

namespace types {
namespace {

using serialization::ReadVarUint;

/// A `vector_t` of elements that only a description knows.
struct RawVector {
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    uint8_t* capacityEnd = nullptr;
    abi_v1_allocator allocator;
};
static_assert(sizeof(RawVector) == sizeof(bytes_t));

uint8_t* At(void* value, uint32_t offset) noexcept {
    return static_cast<uint8_t*>(value) + offset;
}

const uint8_t* At(const void* value, uint32_t offset) noexcept {
    return static_cast<const uint8_t*>(value) + offset;
}

TypeView DecodeInline(const uint8_t* cursor, const uint8_t* end, const TypeRef* references) noexcept {
    const uint32_t flags = *cursor++;
    const uint32_t size = ReadVarUint(cursor);
    return {references, size, flags, cursor, static_cast<uint32_t>(end - cursor)};
}

TypeCode Opcode(const TypeView& type) noexcept {
    return static_cast<TypeCode>(type.code[0]);
}

TypeView Referenced(const TypeView& type) noexcept {
    return DecodeType(type.references[type.code[1]]);
}

TypeView Element(const TypeView& type) noexcept {
    return DecodeInline(type.code + 1, type.code + type.codeLength, type.references);
}

bool IsInterface(const TypeView& type) noexcept {
    return Opcode(type) == TypeCode::kInterface || Opcode(Referenced(type)) == TypeCode::kInterface;
}

SerObjTypeOps& CustomOperations(const TypeView& type) noexcept {
    constexpr size_t kOperationsWord = 4;
    return *reinterpret_cast<SerObjTypeOps* const*>(type.references)[kOperationsWord];
}

/// Calls `action(std::type_identity<T>)` when the primitive is one with a constructor and a destructor.
template <class Action>
bool WithOwningPrimitive(const TypeView& type, Action action) {
    switch (static_cast<PrimitiveCode>(type.code[1])) {
        case PrimitiveCode::kString:
            action(std::type_identity<string_t>{});
            return true;
        case PrimitiveCode::kUtf16String:
            action(std::type_identity<wstring_t>{});
            return true;
        case PrimitiveCode::kUtf32String:
            action(std::type_identity<u32string_t>{});
            return true;
        case PrimitiveCode::kValueHolder:
            action(std::type_identity<ValueHolder>{});
            return true;
        default:
            return false;
    }
}

template <class Action>
void ForEachField(const TypeView& type, Action action) {
    const uint8_t* cursor = type.code + 2;
    for (int lists = Opcode(type) == TypeCode::kStruct ? 1 : 2; lists > 0; --lists) {
        const uint32_t length = ReadVarUint(cursor);
        for (const uint8_t* end = cursor + length; cursor < end;) {
            action(ReadFieldRecord(cursor, type.references));
        }
    }
}

void DestroyFields(const TypeView& type, void* value, size_t count) noexcept {
    size_t index = 0;
    ForEachField(type, [&](const FieldRecord& field) {
        if (index++ < count) {
            DestroyValue(field.type, At(value, field.offset));
        }
    });
}

void CopyFields(const TypeView& type, void* target, const void* source) {
    size_t built = 0;
    ScopeExitCall undo([&] { DestroyFields(type, target, built); });
    ForEachField(type, [&](const FieldRecord& field) {
        CopyConstructValue(field.type, At(target, field.offset), At(source, field.offset));
        ++built;
    });
    undo.Dismiss();
}

void CopyVector(const TypeView& element, void* target, const RawVector& source) {
    RawVector copy{.allocator = source.allocator};
    if (const size_t size = source.end - source.begin; size != 0) {
        copy.begin = static_cast<uint8_t*>(copy.allocator.allocate(size));
        if (!copy.begin) {
            throw std::bad_alloc();
        }
        ScopeExitCall undo([&] { copy.allocator.deallocate(copy.begin); });
        CopyConstructRange(element, source.begin, source.end, copy.begin);
        undo.Dismiss();
        copy.end = copy.capacityEnd = copy.begin + size;
    }
    ::new (target) RawVector(copy);
}

void DestroyVector(const TypeView& element, RawVector& vector) noexcept {
    if (vector.begin) {
        DestroyRange(element, vector.begin, vector.end);
        vector.allocator.deallocate(vector.begin);
    }
    std::destroy_at(&vector);
}

template <class T>
void CopyAs(void* target, const void* source) {
    ::new (target) T(*static_cast<const T*>(source));
}

}  // namespace

TypeView DecodeType(TypeRef type) noexcept {
    const uint32_t length = ReadVarUint(type.encoded);
    return DecodeInline(type.encoded, type.encoded + length, type.references);
}

FieldRecord ReadFieldRecord(const uint8_t*& cursor, const TypeRef* references) noexcept {
    const std::string_view name(reinterpret_cast<const char*>(cursor + 1), *cursor);
    cursor += 1 + name.size();
    const uint32_t offset = ReadVarUint(cursor);
    const TypeView type = DecodeType({cursor, references});
    cursor = type.code + type.codeLength;
    return {name, offset, type};
}

void CopyConstructValue(const TypeView& type, void* target, const void* source) {
    if (type.flags & kCopiesAsBytes) {
        std::copy_n(At(source, 0), type.size, At(target, 0));
        return;
    }
    switch (Opcode(type)) {
        case TypeCode::kReference:
            CopyConstructValue(Referenced(type), target, source);
            break;
        case TypeCode::kPrimitive:
            if (!WithOwningPrimitive(type, [&]<class T>(std::type_identity<T>) { CopyAs<T>(target, source); })) {
                std::copy_n(At(source, 0), type.size, At(target, 0));
            }
            break;
        case TypeCode::kArray:
            CopyConstructRange(Element(type), source, At(source, type.size), target);
            break;
        case TypeCode::kStruct:
        case TypeCode::kTwoListStruct:
            CopyFields(type, target, source);
            break;
        case TypeCode::kInterface:
        case TypeCode::kInterfaceAlias:
            if (IsInterface(type)) {
                CopyAs<intrusive_ptr<IObject>>(target, source);
            }
            break;
        case TypeCode::kVector:
            CopyVector(Element(type), target, *static_cast<const RawVector*>(source));
            break;
        case TypeCode::kOptional: {
            const TypeView element = Element(type);
            const uint8_t present = *At(target, element.size) = *At(source, element.size);
            if (present) {
                CopyConstructValue(element, target, source);
            }
            break;
        }
        case TypeCode::kCustom:
            OZRA_CHECK_RESULT(CustomOperations(type).Construct(target, source));
            break;
        default:
            break;
    }
}

void CopyConstructRange(const TypeView& type, const void* first, const void* last, void* target) {
    const size_t size = At(last, 0) - At(first, 0);
    if (type.flags & kCopiesAsBytes) {
        std::copy_n(At(first, 0), size, At(target, 0));
        return;
    }
    size_t built = 0;
    ScopeExitCall undo([&] { DestroyRange(type, target, At(target, built)); });
    for (; type.size != 0 && size - built >= type.size; built += type.size) {
        CopyConstructValue(type, At(target, built), At(first, built));
    }
    undo.Dismiss();
}

void DestroyValue(const TypeView& type, void* value) noexcept {
    if (type.flags & kNeedsNoDestruction) {
        return;
    }
    switch (Opcode(type)) {
        case TypeCode::kReference:
            DestroyValue(Referenced(type), value);
            break;
        case TypeCode::kPrimitive:
            WithOwningPrimitive(type, [&]<class T>(std::type_identity<T>) { std::destroy_at(static_cast<T*>(value)); });
            break;
        case TypeCode::kArray:
            DestroyRange(Element(type), value, At(value, type.size));
            break;
        case TypeCode::kStruct:
        case TypeCode::kTwoListStruct:
            DestroyFields(type, value, SIZE_MAX);
            break;
        case TypeCode::kInterface:
        case TypeCode::kInterfaceAlias:
            if (IsInterface(type)) {
                std::destroy_at(static_cast<intrusive_ptr<IObject>*>(value));
            }
            break;
        case TypeCode::kVector:
            DestroyVector(Element(type), *static_cast<RawVector*>(value));
            break;
        case TypeCode::kOptional:
            if (const TypeView element = Element(type); *At(value, element.size)) {
                DestroyValue(element, value);
            }
            break;
        case TypeCode::kCustom:
            CustomOperations(type).Destroy(value);
            break;
        default:
            break;
    }
}

void DestroyRange(const TypeView& type, void* first, void* last) noexcept {
    if ((type.flags & kNeedsNoDestruction) || type.size == 0) {
        return;
    }
    for (size_t count = (At(last, 0) - At(first, 0)) / type.size; count > 0; --count) {
        DestroyValue(type, At(first, (count - 1) * type.size));
    }
}

}  // namespace types
}  // namespace ozra
