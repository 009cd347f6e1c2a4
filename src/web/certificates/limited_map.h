#pragma once

#include <algorithm>
#include <map>
#include <utility>

#include "ozra/object/service_access.h"
#include "ozra/trace/trace.h"
#include "web/certificates/timeout.h"

namespace product::web {

/// At most 100 items. A new key that finds it full drives out the items untouched for more than an hour or, when
/// there is none, the one untouched for longest. The owner locks.
template <class Key, class Value>
class LimitedMap {
public:
    explicit LimitedMap(ozra::IServiceLocator* locator, MillisecondClock clock = GetTickCountMs)
        : tracer_(ozra::GetInterface<ozra::ITracer>(locator)), clock_(std::move(clock)) {}

    /// Copies out the key's value and counts that as a touch. False, with `value` as it was, for an absent key.
    bool Update(const Key& key, Value& value) {
        const auto found = items_.find(key);
        if (found == items_.end()) {
            return false;
        }
        value = found->second.value;
        Touch(found->second);
        return true;
    }

    void AddOrUpdate(const Key& key, const Value& value) {
        if (const auto found = items_.find(key); found != items_.end()) {
            found->second.value = value;
            Touch(found->second);
            return;
        }
        if (items_.size() >= kMaxItems) {
            Cleanup();
        }
        const Item item{value, clock_()};
        OZRA_TRACE(tracer_, kDetail) << kPrefix << "Add item with access time: " << item.accessTime;
        items_.emplace(key, item);
    }

private:
    static constexpr size_t kMaxItems = 100;
    static constexpr uint32_t kMaxAgeMs = kHourMs;
    static constexpr const char* kPrefix = "bl\tLimitedMap: ";

    struct Item {
        Value value;
        uint64_t accessTime;
    };

    void Touch(Item& item) {
        const uint64_t before = std::exchange(item.accessTime, clock_());
        OZRA_TRACE(tracer_, kDetail) << kPrefix << "Update item with access time: " << before << " -> "
                                     << item.accessTime;
    }

    void Cleanup() {
        const auto age = [now = clock_()](const auto& entry) { return now - entry.second.accessTime; };
        std::erase_if(items_, [&](const auto& entry) {
            const bool outdated = age(entry) > kMaxAgeMs;
            if (outdated) {
                OZRA_TRACE(tracer_, kDetail)
                    << kPrefix << "Delete outdated item with access time: " << entry.second.accessTime;
            }
            return outdated;
        });
        if (items_.size() >= kMaxItems) {
            const auto oldest = std::ranges::max_element(items_, {}, age);
            OZRA_TRACE(tracer_, kDetail) << kPrefix
                                         << "Delete oldest item with access time: " << oldest->second.accessTime;
            items_.erase(oldest);
        }
    }

    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    const MillisecondClock clock_;
    std::map<Key, Item> items_;
};

}  // namespace product::web
