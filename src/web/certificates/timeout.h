#pragma once

#include <cstdint>
#include <functional>

namespace product::web {

/// Milliseconds since the system started.
uint64_t GetTickCountMs() noexcept;

/// A reading of the millisecond clock, such as `GetTickCountMs`.
using MillisecondClock = std::function<uint64_t()>;

inline constexpr uint32_t kHourMs = 3'600'000;

/// A deadline on the millisecond clock. Each operation takes the clock's present reading.
class Timeout {
public:
    /// One hour from `now`.
    explicit Timeout(uint64_t now) noexcept : deadline_(now + kHourMs != kInfinite ? now + kHourMs : 0) {}

    static Timeout Infinite() noexcept { return {}; }

    bool IsExpired(uint64_t now) const noexcept { return deadline_ != kInfinite && now >= deadline_; }

    uint32_t RemainingMs(uint64_t now) const noexcept {
        if (deadline_ == kInfinite) {
            return UINT32_MAX;
        }
        return IsExpired(now) ? 0 : static_cast<uint32_t>(deadline_ - now);
    }

private:
    static constexpr uint64_t kInfinite = UINT64_MAX;

    Timeout() noexcept = default;

    uint64_t deadline_ = kInfinite;
};

}  // namespace product::web
