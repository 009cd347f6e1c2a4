#include "host/core/locator.h"

namespace host {

ozra::result_t Locator::GetInterface(ozra::iid_t iid, uint32_t pid, void** out) {
    *out = nullptr;
    std::unique_lock lock(mutex_);
    requests_.insert(iid);
    const auto found = providers_.find({iid, pid});
    if (found == providers_.end() || withheld_.contains(iid)) {
        return ozra::eNotFound;
    }
    const Provider provider = found->second;
    lock.unlock();
    return provider(iid, out);
}

// Here and in Clear, old services go after the lock is released: their destructors may use the locator.
void Locator::Register(ozra::iid_t iid, uint32_t pid, Provider provider) {
    const std::lock_guard lock(mutex_);
    providers_[{iid, pid}].swap(provider);
}

void Locator::Clear() {
    decltype(providers_) old;
    const std::lock_guard lock(mutex_);
    providers_.swap(old);
}

void Locator::Withhold(ozra::iid_t iid) {
    const std::lock_guard lock(mutex_);
    withheld_.insert(iid);
}

void Locator::Restore(ozra::iid_t iid) {
    const std::lock_guard lock(mutex_);
    withheld_.erase(iid);
}

std::set<ozra::iid_t> Locator::TakeRequests() {
    const std::lock_guard lock(mutex_);
    return std::exchange(requests_, {});
}

}  // namespace host
