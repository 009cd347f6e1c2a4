#pragma once

#include "ozra/serialization/anyptr.h"
#include "product/task_descriptor.h"

namespace product {

/// Answers the requests of protection tasks. The module's resolver sends one kind to `IDedicatedRequestResolver`
/// and every other to the host's instance `kAlertsSinkPid` of this interface, and returns their results.
struct IRequestResolver : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xee0eade2;
    static constexpr uint32_t kAlertsSinkPid = 0x6915f08d;

    virtual ozra::result_t OZRA_CALL ResolveRequest(const TaskDescriptor& task, const ozra::anyptr_t& request) = 0;
    OZRA_RESERVED_SLOTS(4, 4)
};

/// Implemented by the host.
struct IDedicatedRequestResolver : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xf695031b;
    static constexpr ozra::serid_t kRequestSerId = 0x1e3b3c0d;

    virtual ozra::result_t OZRA_CALL Resolve(void* request) = 0;
};

}  // namespace product
