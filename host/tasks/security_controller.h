#pragma once

#include "ozra/object/object.h"
#include "product/tasks/settings_controller.h"

namespace host {

/// Judges every change alike. At first it approves, and asks for no authorization.
class SecurityController : public ozra::Implements<product::ISecurityController> {
public:
    ozra::result_t OZRA_CALL Approve(const ozra::string_t&, const cSerObj&, bool* approved) override {
        *approved = approves;
        return ozra::sOk;
    }
    ozra::result_t OZRA_CALL GetRequirement(const ozra::string_t&, const cSerObj&,
                                            product::AuthorizationRequirement* out) override {
        *out = requirement;
        return ozra::sOk;
    }

    bool approves = true;
    product::AuthorizationRequirement requirement;
};

}  // namespace host
