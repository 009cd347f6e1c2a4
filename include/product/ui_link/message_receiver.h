#pragma once

#include "ozra/types/vector.h"

namespace product {

struct ITesselMessageHandler : ozra::IObject {
    /// Runs on the host's threads. `blob` is the message's serialized parameter, or empty; changes to it reach
    /// the sender.
    virtual ozra::result_t OZRA_CALL Handle(uint32_t messageClass, uint32_t messageId, uint64_t sendPoint,
                                            ozra::bytes_t* blob, bool* decided) = 0;
};

/// Hands Tessel messages to handlers. Safe to call from any thread, also from a handler.
///
/// A class of messages has one handler: a second is `eAlreadyExists`. With `flag` 0 the handler asks to decide.
/// The handle of a Tessel object is its address, as in the send point of a message.
struct ITesselMessageReceiver : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x663d2118;

    /// For messages sent through the receiver's own object.
    virtual ozra::result_t OZRA_CALL AddOwnHandler(uint32_t flag, uint32_t messageClass,
                                                   ITesselMessageHandler* handler) = 0;
    virtual ozra::result_t OZRA_CALL AddTaskManagerHandler(uint32_t flag, uint32_t messageClass,
                                                           ITesselMessageHandler* handler) = 0;
    virtual ozra::result_t OZRA_CALL AddSourceHandler(uint32_t flag, uint32_t messageClass, uint64_t source,
                                                      ITesselMessageHandler* handler) = 0;
    /// `eNotFound` unless this is the handler of the class.
    virtual ozra::result_t OZRA_CALL RemoveHandler(uint32_t messageClass, ITesselMessageHandler* handler) = 0;
    /// A client in another process can name only its own object, the task manager, and the send point of a message
    /// that one of its handlers is handling; any other handle is `eInvalidArgument`.
    virtual ozra::result_t OZRA_CALL GetObjectProperty(uint64_t object, uint32_t* value) = 0;
};

struct MessageRequest {
    uint32_t flag;
    uint32_t messageClass;
};
static_assert(sizeof(MessageRequest) == 8);

}  // namespace product
