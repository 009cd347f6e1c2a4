#pragma once

#include <list>
#include <unordered_map>

#include "product/principal_resolver.h"

namespace product {

/// At most 1000 records by exact name. When it is full, the one that was put longest ago goes; finding one does
/// not renew it. Its owner does the locking.
class PrincipalLruCache {
public:
    static constexpr uint32_t kCapacity = 1000;

    /// `entries` come oldest first.
    explicit PrincipalLruCache(ozra::vector_t<PrincipalCacheEntry> entries = {});
    PrincipalLruCache(const PrincipalLruCache&) = delete;
    PrincipalLruCache& operator=(const PrincipalLruCache&) = delete;

    /// Replaces a record of the same name.
    virtual void Put(PrincipalCacheEntry entry);
    /// Valid until the next change; null for an unknown name.
    virtual const PrincipalCacheEntry* Find(std::u16string_view name) const;
    /// Takes every record out, oldest first.
    virtual void GetAll(ozra::vector_t<PrincipalCacheEntry>& entries);
    virtual ~PrincipalLruCache() = default;

private:
    using List = std::list<PrincipalCacheEntry>;

    List newestFirst_;
    std::unordered_map<std::u16string_view, List::iterator> byName_;  ///< The keys point into the list.
};

}  // namespace product
