/*
 * Defines the exceptions that carry a broken contract, with its place and a text, to a handler,
 * and declares the lookup of the host's application start log. The two derived classes add no
 * state, only a narrower type to catch.
 */
#pragma once

#include "ozra/object/intrusive_ptr.h"
#include "product/system/threat_info.h"

namespace code_contracts {

class ContractViolationException : public std::runtime_error {
public:
    struct Violation {
        // The strings are held as bare pointers that copies of the exception share, so they must
        // outlive every copy, as string literals do.
        const char* argument;
        const char* signature;
        const char* file;
        uint32_t line;
    };

    ContractViolationException(const Violation& violation, const std::string& description);

    const Violation& Where() const noexcept { return violation_; }
    const char* Description() const noexcept { return description_.what(); }

private:
    Violation violation_;
    std::runtime_error description_;  ///< A text that can be copied without throwing.
};

class InvariantViolationException : public ContractViolationException {
public:
    using ContractViolationException::ContractViolationException;
};

}  // namespace code_contracts

namespace app_ctrl_api {

class AppControlException : public code_contracts::InvariantViolationException {
public:
    using InvariantViolationException::InvariantViolationException;
};

/// Throws `AppControlException` when the host has none.
ozra::intrusive_ptr<product::app_ctrl::IApplicationStartLog> GetAppStartLog(ozra::IServiceLocator* locator);

}  // namespace app_ctrl_api
