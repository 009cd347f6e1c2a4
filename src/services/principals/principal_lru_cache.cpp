#include "services/principals/principal_lru_cache.h"

namespace product {

PrincipalLruCache::PrincipalLruCache(ozra::vector_t<PrincipalCacheEntry> entries) {
    byName_.reserve(2 * kCapacity);
    for (PrincipalCacheEntry& entry : entries) {
        PrincipalLruCache::Put(std::move(entry));
    }
}

void PrincipalLruCache::Put(PrincipalCacheEntry entry) {
    List added;
    added.push_back(std::move(entry));
    auto old = byName_.find(added.front().name);
    if (old == byName_.end() && newestFirst_.size() >= kCapacity) {
        old = byName_.find(newestFirst_.back().name);
    }
    if (old != byName_.end()) {
        newestFirst_.erase(byName_.extract(old).mapped());
    }
    // The list changes last, by a step that cannot fail, so that it and the map always hold the same names.
    byName_.emplace(added.front().name, added.begin());
    newestFirst_.splice(newestFirst_.begin(), added);
}

const PrincipalCacheEntry* PrincipalLruCache::Find(std::u16string_view name) const {
    const auto found = byName_.find(name);
    return found != byName_.end() ? &*found->second : nullptr;
}

void PrincipalLruCache::GetAll(ozra::vector_t<PrincipalCacheEntry>& entries) {
    entries.resize(newestFirst_.size());
    byName_.clear();
    std::move(newestFirst_.rbegin(), newestFirst_.rend(), entries.begin());
    newestFirst_.clear();
}

}  // namespace product
