#pragma once

#include "ozra/object/interfaces.h"

namespace product {

struct IExternalTrustedTimeProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x96a2e859;

    /// A file time that does not depend on this machine's clock: the release date of the anti-malware bases.
    /// Safe to call from any thread. Leaves `time` untouched on failure.
    virtual ozra::result_t OZRA_CALL GetLastKnownTrustedTimeUtc(uint64_t* time) = 0;
};

namespace update {

/// Implemented by the host.
struct IBasesInfoFacade : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x41750592;

    virtual ozra::result_t OZRA_CALL GetBasesDate(uint64_t* time) = 0;
};

}  // namespace update

struct TaskStateSubject {
    const char* type;
    uint32_t typeLength;
};

struct TaskStateValue {
    uint32_t state;
    uint32_t detail;
};

struct ITaskStateEvents : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x939628d5;

    virtual ozra::result_t OZRA_CALL OnTaskStateChanged(void* source, const TaskStateSubject& task,
                                                        const TaskStateValue& oldState,
                                                        const TaskStateValue& newState) = 0;
};

/// Implemented by the host.
struct ITaskStateEventSource : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x7c1a1510;

    virtual ozra::result_t OZRA_CALL Subscribe(ITaskStateEvents* listener) = 0;
    OZRA_RESERVED_SLOTS(4, 4)
    virtual ozra::result_t OZRA_CALL Unsubscribe(ITaskStateEvents* listener) = 0;
};

}  // namespace product
