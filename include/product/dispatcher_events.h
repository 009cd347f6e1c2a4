#pragma once

#include "product/subscription.h"

namespace product {

/// Two events of five words each, whose meaning is between those who raise them and those who subscribe.
/// The module's dispatcher passes each call on to its subscribers and ignores their results.
struct IDispatcherEvents : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xc9be0ca0;

    virtual ozra::result_t OZRA_CALL OnFirstEvent(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) = 0;
    virtual ozra::result_t OZRA_CALL OnSecondEvent(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) = 0;
};

struct IDispatcherEventsSubscription : ISubscription<IDispatcherEvents> {
    static constexpr ozra::iid_t kIid = 0x3c543fdc;
};

}  // namespace product
