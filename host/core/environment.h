#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "ozra/environment.h"
#include "ozra/object/object.h"

namespace host {

/// The product's variables. An unknown one stays in the text, and values are not expanded again.
class Environment : public ozra::Implements<ozra::IEnvironment> {
public:
    ozra::result_t OZRA_CALL ExpandEnvironmentVars(const ozra::wstring_t& text, ozra::wstring_t* expanded) override;

    /// `name` comes without its percent signs.
    void Set(std::u16string_view name, std::u16string_view value);
    void Unset(std::u16string_view name);
    /// Makes every expansion fail with `result`, after it has written its text, until that is `sOk` again: a caller
    /// that takes the text of a failed expansion shows.
    void FailExpansions(ozra::result_t result) { failure_ = result; }

private:
    std::mutex mutex_;
    std::map<std::u16string, std::u16string, std::less<>> variables_;
    std::atomic<ozra::result_t> failure_ = ozra::sOk;
};

}  // namespace host
