#pragma once

#include "ozra/object/interfaces.h"

namespace product {

struct ICostAwareNetworking : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x0013d1d5;

    /// True when the user wants traffic saved and the internet connection is metered; false also when that cannot
    /// be found out. Safe to call from any thread.
    virtual ozra::result_t OZRA_CALL IsTrafficLimitActive(bool* active) = 0;
};

}  // namespace product
