#pragma once

#include "ozra/object/interfaces.h"

namespace product::update {

inline constexpr uint32_t kMaxUpdateTarget = 0x3ffff;

/// The 18-bit number by which updates choose this computer. Safe to call from any thread.
/// A failure leaves `target` untouched.
struct IUpdateTarget : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xac4ef3f1;

    /// The computer's own target, which follows from its id.
    virtual ozra::result_t OZRA_CALL GetUpdateTarget(uint32_t* target) = 0;
    /// The number that the administration server has set, or `kMaxUpdateTarget` when it cannot be had.
    virtual ozra::result_t OZRA_CALL GetHarborUpdateTarget(uint32_t* target) = 0;
    /// The server's target when an administration agent is installed, else the computer's own.
    virtual ozra::result_t OZRA_CALL GetCommonUpdateTarget(uint32_t* target) = 0;
    /// The same as `GetUpdateTarget`.
    virtual ozra::result_t OZRA_CALL GetStandaloneUpdateTarget(uint32_t* target) = 0;
};

}  // namespace product::update
