#pragma once

#include <utility>

namespace ozra {

/// Calls a function when the scope ends, unless dismissed. The function must not throw.
template <class Function>
class [[nodiscard]] ScopeExitCall {
public:
    explicit ScopeExitCall(Function function) noexcept : function_(std::move(function)) {}
    ScopeExitCall(const ScopeExitCall&) = delete;
    ScopeExitCall& operator=(const ScopeExitCall&) = delete;
    ~ScopeExitCall() {
        if (!dismissed_) {
            function_();
        }
    }

    void Dismiss() noexcept { dismissed_ = true; }

private:
    Function function_;
    bool dismissed_ = false;
};

}  // namespace ozra
