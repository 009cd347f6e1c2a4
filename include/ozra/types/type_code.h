#pragma once

// Copying and destroying values whose type is known only from a compact description.
//
// An encoded description is a varint length, a flags byte, a varint value size, and an opcode with its operands.
// An inline type is the same without the length: it runs to the end of the description that holds it.

#include <cstdint>
#include <span>
#include <string_view>

namespace ozra {
namespace serialization {

/// Reads seven bits a byte, low bits first, and advances `cursor`. A fifth byte that asks for more makes it 0.
uint32_t ReadVarUint(const uint8_t*& cursor) noexcept;

}  // namespace serialization

namespace types {

enum class TypeCode : uint8_t {
    kReference,       ///< index into the reference table
    kPrimitive,       ///< a `PrimitiveCode`
    kOpaque,          ///< an inline type; the value is left alone
    kArray,           ///< the inline element type
    kStruct,          ///< one byte, then a length-prefixed list of field records
    kTwoListStruct,   ///< one byte, then two such lists
    kInterface,       ///< a counted interface pointer
    kVector,          ///< the inline element type
    kOptional,        ///< the inline element type; a presence byte follows the element
    kInterfaceAlias,  ///< index of a `kInterface` type
    kAnnotated,       ///< two length-prefixed blocks and an inline type; the value is left alone
    kCustom,          ///< the fifth word of the reference table points to a `SerObjTypeOps`
};

/// Every code not named here is a value of plain bytes.
enum class PrimitiveCode : uint8_t {
    kEmpty = 0,
    kString = 7,
    kUtf16String = 8,
    kUtf32String = 9,
    kInt32 = 20,
    kUInt32 = 21,
    kInt64 = 22,
    kUInt64 = 23,
    kValueHolder = 32,
};

inline constexpr uint8_t kNeedsNoDestruction = 4;
inline constexpr uint8_t kCopiesAsBytes = 8;
/// Set in our constant descriptions; nothing here reads them.
inline constexpr uint8_t kConstantTypeFlags = 1 | 2 | 16;

/// An encoded description with its own reference table.
struct TypeRef {
    const uint8_t* encoded;
    const TypeRef* references;
};

struct TypeView {
    const TypeRef* references;
    uint32_t size;
    uint32_t flags;
    const uint8_t* code;
    uint32_t codeLength;
};
static_assert(sizeof(TypeRef) == 8 && sizeof(TypeView) == 20);

TypeView DecodeType(TypeRef type) noexcept;

struct FieldRecord {
    std::string_view name;
    uint32_t offset;
    TypeView type;
};
/// Advances `cursor` past the record.
FieldRecord ReadFieldRecord(const uint8_t*& cursor, const TypeRef* references) noexcept;

/// When a copy throws, what it had built is destroyed again.
void CopyConstructValue(const TypeView& type, void* target, const void* source);
void CopyConstructRange(const TypeView& type, const void* first, const void* last, void* target);
void DestroyValue(const TypeView& type, void* value) noexcept;
/// From the last element to the first.
void DestroyRange(const TypeView& type, void* first, void* last) noexcept;

}  // namespace types
}  // namespace ozra
