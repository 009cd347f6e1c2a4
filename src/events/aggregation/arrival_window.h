#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>

namespace product::event_aggregator {

/// Counts the arrivals of each hash within a sliding period. All hashes share one queue, so an arrival costs constant
/// amortised time and nothing is kept of arrivals that have left the period.
class ArrivalWindow {
public:
    explicit ArrivalWindow(uint64_t period) : period_(period) {}

    /// Notes an arrival and returns how many of this hash lie within the period; one exactly a period old does.
    uint32_t Add(uint32_t hash, uint64_t now);
    /// Makes the hash start from nothing.
    void Forget(uint32_t hash) noexcept { counts_.erase(hash); }

    size_t HashCount() const noexcept { return counts_.size(); }
    size_t ArrivalCount() const noexcept { return arrivals_.size(); }

private:
    struct Arrival {
        uint64_t time;
        uint32_t hash;
    };
    struct Count {
        uint64_t firstSerial;  ///< Earlier arrivals of the hash were forgotten and are not part of `value`.
        uint32_t value;
    };

    void DropExpired(uint64_t now) noexcept;

    uint64_t period_;
    std::deque<Arrival> arrivals_;
    uint64_t frontSerial_ = 0;  ///< Arrivals are numbered in order.
    std::unordered_map<uint32_t, Count> counts_;
};

}  // namespace product::event_aggregator
