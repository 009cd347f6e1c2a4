#pragma once

// Objects of Tessel, the host's older object and messaging layer. Operations return Tessel codes, which
// `ozra::ResultFromTessel` turns into the framework's. Objects are not reference counted.

#include "ozra/object/interfaces.h"
#include "ozra/system/windows.h"

/// Fills slots of an object's own table, under names that differ from those of its system table.
#define TESSEL_OWN_RESERVED_SLOTS(first, last) OZRA_NAMED_SLOTS(ReservedOwn, first, last)

struct cSerObj;
struct TesselObject;
struct TesselStringObject;

namespace tessel {

inline constexpr ozra::result_t sDecided = 1;
inline constexpr ozra::result_t eKindMismatch = 0x800000c0;
inline constexpr ozra::result_t eNoObject = 0x800000c7;
inline constexpr ozra::result_t eBadRange = 0x80064001;

enum class CodePage : int32_t {
    kUtf16 = 1200,
    kNarrow = -12,  ///< Names and property texts.
    kNative = -14,  ///< The framework's narrow strings.
};

/// As a count of characters: up to the end of the text.
inline constexpr uint32_t kWholeText = 65535;
/// A text flag: the size of the source does not include a terminator.
inline constexpr uint32_t kUnterminated = 0x10000;
/// In place of the size of a message's parameter: it is a `cSerObj`.
inline constexpr uint32_t kRecordParameter = 0xffffffff;

inline constexpr uint32_t kReceiverKind = 9;
inline constexpr uint32_t kStringKind = 100;

namespace property {
inline constexpr uint32_t kMessageCallback = 0x21f01000;
inline constexpr uint32_t kContext = 0x20c01001;  ///< A pointer by which the callback finds its owner.
inline constexpr uint32_t kObjectWord = 0x21400080;
inline constexpr uint32_t kUiArguments = 0x2090100c;  ///< Of the task manager.
inline constexpr uint32_t kClientPid = 0x20401fff;
inline constexpr uint32_t kClientType = 0x205011ff;
inline constexpr uint32_t kClientSession = 0x2050100e;
}  // namespace property

/// Called on any of the host's threads. `size` is `kRecordParameter` when `parameter` is a record.
using MessageCallback = ozra::result_t(OZRA_CALL*)(TesselObject* receiver, uint32_t messageClass, uint32_t messageId,
                                                   int32_t sendPoint, uint32_t context, uint32_t receivePoint,
                                                   void* parameter, uint32_t size);

}  // namespace tessel

/// One registration of a list.
struct TesselMessageHandlerRecord {
    TesselObject* receiver = nullptr;
    uint32_t flags = 0;
    uint32_t messageClass = 0;
    uint32_t reserved[4] = {};
};
static_assert(sizeof(TesselMessageHandlerRecord) == 28);

/// The start of an object's first table, which each kind of object continues in its own way.
struct TesselOwnTable {
    TESSEL_OWN_RESERVED_SLOTS(0, 1)
};

/// The second table, the same for every object. Safe to call from any thread.
struct TesselSystemTable {
    virtual ozra::result_t OZRA_CALL GetProperty(uint32_t* written, uint32_t id, void* buffer, uint32_t size) = 0;
    virtual ozra::result_t OZRA_CALL SetProperty(uint32_t* read, uint32_t id, const void* buffer, uint32_t size) = 0;
    OZRA_RESERVED_SLOTS(2, 3)
    virtual uint32_t OZRA_CALL GetWordProperty(uint32_t id) = 0;
    OZRA_RESERVED_SLOTS(5, 18)
    /// The child gets its properties next, and then `FinishCreation`.
    virtual ozra::result_t OZRA_CALL CreateChild(TesselObject** child, uint32_t kind, uint32_t pid,
                                                 uint32_t reserved) = 0;
    virtual ozra::result_t OZRA_CALL FinishCreation() = 0;
    OZRA_RESERVED_SLOTS(21, 22)
    virtual ozra::result_t OZRA_CALL ReleaseObject() = 0;
    OZRA_RESERVED_SLOTS(24, 27)
    /// Receivers run before it returns, and may change the parameter.
    virtual ozra::result_t OZRA_CALL SendMessage(uint32_t messageClass, uint32_t messageId, uint32_t context,
                                                 void* parameter, uint32_t size) = 0;
    /// Links this object and `other` for a class of messages. The last four words are 0.
    virtual ozra::result_t OZRA_CALL RegisterForMessages(uint32_t messageClass, uint32_t idOrFlags, TesselObject* other,
                                                         uint32_t, uint32_t, uint32_t, uint32_t) = 0;
    virtual ozra::result_t OZRA_CALL UnregisterFromMessages(uint32_t messageClass, TesselObject* other) = 0;
    /// Delivers a record that has an id but no message class.
    virtual ozra::result_t OZRA_CALL DeliverRecord(uint32_t reserved, uint32_t id, cSerObj* record) = 0;
    OZRA_RESERVED_SLOTS(32, 44)
    /// Takes `kStringKind`, 0 and 0. The string is ready for use.
    virtual ozra::result_t OZRA_CALL CreateString(TesselStringObject** string, uint32_t kind, uint32_t pid,
                                                  uint32_t reserved) = 0;
    OZRA_RESERVED_SLOTS(46, 51)
    virtual ozra::result_t OZRA_CALL AllocateBlock(void** block, uint32_t size) = 0;
    /// `old` may be null, and stays valid on failure.
    virtual ozra::result_t OZRA_CALL ReallocateBlock(void** block, void* old, uint32_t size) = 0;
    virtual ozra::result_t OZRA_CALL FreeHeapBlock(void* block) = 0;
    OZRA_RESERVED_SLOTS(55, 56)
    /// Leaves the size needed in `*needed`; `eBufferTooSmall` when `size` is less.
    virtual ozra::result_t OZRA_CALL GetTextProperty(uint32_t* needed, uint32_t id, void* buffer, uint32_t size,
                                                     tessel::CodePage codePage) = 0;
    OZRA_RESERVED_SLOTS(58, 61)
    /// Null when the property is not set.
    virtual void* OZRA_CALL GetPointerProperty(uint32_t id) = 0;
    OZRA_RESERVED_SLOTS(63, 63)
    virtual ozra::result_t OZRA_CALL SetPointerProperty(uint32_t id, void* value) = 0;
    OZRA_RESERVED_SLOTS(65, 69)
    virtual ozra::result_t OZRA_CALL RegisterHandlers(const TesselMessageHandlerRecord* records, uint32_t count) = 0;
    OZRA_RESERVED_SLOTS(71, 71)
    virtual ozra::result_t OZRA_CALL UnregisterHandlers(const TesselMessageHandlerRecord* records, uint32_t count) = 0;
    /// 10-nanosecond units since 1 January of year 1.
    virtual uint64_t OZRA_CALL GetTime() = 0;
};

struct TesselObject : TesselOwnTable, TesselSystemTable {
    /// `SendMessage` with a record as the parameter.
    ozra::result_t SendRecord(uint32_t messageClass, uint32_t messageId, cSerObj& record) {
        return SendMessage(messageClass, messageId, 0, &record, tessel::kRecordParameter);
    }
};
static_assert(sizeof(TesselObject) == 8);

/// Sizes are in bytes.
struct TesselStringObject : TesselObject {
    virtual ozra::result_t OZRA_CALL Export(uint32_t* written, uint32_t count, void* buffer, uint32_t size,
                                            tessel::CodePage codePage, uint32_t flags) = 0;
    TESSEL_OWN_RESERVED_SLOTS(3, 4)
    virtual ozra::result_t OZRA_CALL Import(uint32_t* read, const void* text, uint32_t size, tessel::CodePage codePage,
                                            uint32_t flags) = 0;
    TESSEL_OWN_RESERVED_SLOTS(6, 9)
    virtual ozra::result_t OZRA_CALL GetExportSize(uint32_t* size, uint32_t count, tessel::CodePage codePage,
                                                   uint32_t flags) = 0;
};
