#pragma once

// How the user interface and other clients reach the legacy task manager. Safe to call from any thread.

#include "ozra/object/interfaces.h"
#include "ozra/types/string.h"
#include "product/ui_link/message_receiver.h"

namespace product {

/// One client's view of `TesselTaskManager`, which says what the operations do. Results are the framework's.
///
/// A `blob` is a serialized record, or empty for none; one that cannot be read is `eInvalidArgument`. The record is
/// written back to it, also after a failure. When that cannot be done, an operation that only reads fails; the others
/// have had their effect, and keep their result.
struct IRemoteTesselClient : ITesselMessageReceiver {
    static constexpr ozra::iid_t kIid = 0xac94c1a7;
    using result_t = ozra::result_t;
    using Name = ozra::string_t;
    using Requests = ozra::vector_t<MessageRequest>;

    /// Both do all of the list or nothing.
    virtual result_t OZRA_CALL AddTmMessageHandler(const Requests& requests, ITesselMessageHandler* handler) = 0;
    virtual result_t OZRA_CALL RemoveTmMessageHandler(const Requests& requests, ITesselMessageHandler* handler) = 0;
    virtual result_t OZRA_CALL RegisterClient() = 0;
    /// A user-interface process whose facade is released without this is started again.
    virtual result_t OZRA_CALL UnregisterClient() = 0;
    virtual result_t OZRA_CALL GetProfileInfo(const Name& name, ozra::bytes_t* blob) = 0;
    /// `eProhibited` when the security controller refuses a user-interface client.
    virtual result_t OZRA_CALL SetProfileInfo(const Name& name, ozra::bytes_t* blob, uint32_t value) = 0;
    virtual result_t OZRA_CALL IsProfileEnabled(const Name& name, bool* enabled) = 0;
    virtual result_t OZRA_CALL EnableProfile(const Name& name, uint8_t enable, uint8_t option) = 0;
    virtual result_t OZRA_CALL DeleteProfile(const Name& name) = 0;
    /// The record must be a `cProfile`.
    virtual result_t OZRA_CALL CloneProfile(const Name& name, uint32_t value, ozra::bytes_t* blob) = 0;
    virtual result_t OZRA_CALL SetProfileState(const Name& name, uint32_t state, uint32_t option, uint32_t wait) = 0;
    virtual result_t OZRA_CALL SetProfileStateAsync(const Name& name, uint32_t state, uint32_t option) = 0;
    virtual result_t OZRA_CALL GetSettingsByLevel(const Name& name, int32_t level, uint8_t option,
                                                  ozra::bytes_t* blob) = 0;
    virtual result_t OZRA_CALL OpenTask(uint32_t* task, const Name& name, uint32_t option) = 0;
    virtual result_t OZRA_CALL CloseTask(uint32_t task) = 0;
    virtual result_t OZRA_CALL SetTaskState(uint32_t task, uint32_t state, uint32_t option) = 0;
    virtual result_t OZRA_CALL GetTaskState(uint32_t task, uint32_t* state) = 0;
    virtual result_t OZRA_CALL GetTaskInfo(uint32_t task, ozra::bytes_t* blob) = 0;
    virtual result_t OZRA_CALL GetTaskDetails(uint32_t task, ozra::bytes_t* blob) = 0;
    virtual result_t OZRA_CALL AskAction(uint32_t action, uint32_t parameter, ozra::bytes_t* blob) = 0;
    virtual result_t OZRA_CALL SysSendMessage(uint32_t messageClass, uint32_t messageId, ozra::bytes_t* blob) = 0;
    /// Sends the text in a message and, on success, takes what the receivers made of it.
    virtual result_t OZRA_CALL ExchangeText(ozra::wstring_t* text) = 0;
    virtual result_t OZRA_CALL Signal() = 0;
    /// Ends the product. `eProhibited` when the user of a user-interface client does not agree.
    virtual result_t OZRA_CALL Exit() = 0;
};

/// This and the next give `eProhibited` after `Shutdown`.
struct IUiSessionTmFacadeFactory : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x07f616c9;

    virtual ozra::result_t OZRA_CALL CreateUiTmFacadeForSession(IRemoteTesselClient** facade) = 0;
};

struct IUiProcessTmFacadeFactory : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x7d3d1feb;

    /// `eAlreadyExists` when the process's terminal session has a user interface already. Call it impersonating the
    /// client, or with the pid of the connection's own process, never one that the client gives: impersonating, a
    /// process of another user or session than the impersonated token's gives `eAccessDenied`.
    virtual ozra::result_t OZRA_CALL CreateUiTmFacadeForProcess(uint32_t pid, IRemoteTesselClient** facade) = 0;
};

/// The start of the caller's own record.
struct ClientDescription {
    uint32_t words[2] = {};
    uint8_t flag = 0;
};
static_assert(offsetof(ClientDescription, flag) == 8);

struct IClientTmFacadeFactory : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x0ef191f5;

    virtual ozra::result_t OZRA_CALL CreateClientTmFacade(uint32_t pid, const ClientDescription& description,
                                                          IRemoteTesselClient** facade) = 0;
};

struct IOwnProcessTmFacadeFactory : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xec6c3a30;

    virtual ozra::result_t OZRA_CALL CreateOwnProcessTmFacade(IRemoteTesselClient** facade) = 0;
};

struct ITesselMessageReceiverFactory : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xebb6f7b7;

    virtual ozra::result_t OZRA_CALL CreateMessageReceiver(ITesselMessageReceiver** receiver) = 0;
};

struct IRemoteTesselClientFactoryControl : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xfe614bf3;

    /// From now on no user interface is accepted or restarted.
    virtual ozra::result_t OZRA_CALL Shutdown() = 0;
};

// The host's part.

struct IUiProcessVisibility : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x627f77e7;

    OZRA_RESERVED_SLOTS(3, 4)
    virtual ozra::result_t OZRA_CALL SetInvisible(uint32_t pid, uint32_t invisible) = 0;
};

struct IExitFacade : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x152b3ecd;

    virtual ozra::result_t OZRA_CALL Exit(const uint32_t& reason) = 0;
};

/// Converts the protected field of a profile between a client's bytes and the task manager's text.
/// `eNotSupported` from the first step of a conversion means that the field needs none.
struct IProfileFieldProtection : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x11fd027e;
    enum class Direction : uint32_t { kToTaskManager = 0, kFromTaskManager = 1 };

    OZRA_RESERVED_SLOTS(3, 3)
    virtual ozra::result_t OZRA_CALL ToClientBytes(const ozra::wstring_t& text, ozra::bytes_t* bytes) = 0;
    virtual ozra::result_t OZRA_CALL FromClientBytes(const ozra::bytes_t& bytes, ozra::wstring_t* text) = 0;
    OZRA_RESERVED_SLOTS(6, 9)
    virtual ozra::result_t OZRA_CALL Convert(ozra::wstring_t* text, Direction direction) = 0;
};

}  // namespace product
