#include "events/aggregation/arrival_window.h"

#include "ozra/scope_exit.h"

namespace product::event_aggregator {

uint32_t ArrivalWindow::Add(uint32_t hash, uint64_t now) {
    DropExpired(now);
    const uint64_t serial = frontSerial_ + arrivals_.size();
    arrivals_.push_back({now, hash});
    ozra::ScopeExitCall undo([this] { arrivals_.pop_back(); });
    Count& count = counts_.try_emplace(hash, Count{serial, 0}).first->second;
    undo.Dismiss();
    return ++count.value;
}

void ArrivalWindow::DropExpired(uint64_t now) noexcept {
    for (; !arrivals_.empty(); arrivals_.pop_front(), ++frontSerial_) {
        // After the clock was set back, an arrival far in the future would hold up every one behind it.
        const Arrival& oldest = arrivals_.front();
        if ((now > oldest.time ? now - oldest.time : oldest.time - now) <= period_) {
            return;
        }
        const auto found = counts_.find(oldest.hash);
        if (found != counts_.end() && found->second.firstSerial <= frontSerial_ && --found->second.value == 0) {
            counts_.erase(found);
        }
    }
}

}  // namespace product::event_aggregator
