#pragma once

#include "ozra/environment.h"
#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "platform/datetime.h"
#include "product/data_storage.h"
#include "services/principals/account_lookup.h"
#include "services/principals/principal_lru_cache.h"

namespace product {

/// Resolves qualified names through a cache, which it loads when it is built and saves when it is destroyed.
class PrincipalResolverImpl : public ozra::Implements<IPrincipalResolver>, public ozra::ServiceLocatorHolder {
public:
    explicit PrincipalResolverImpl(ozra::IServiceLocator* locator, PrincipalLookup lookup = LookupPrincipalByName,
                                   ozra::datetime::Clock now = ozra::datetime::Now);
    ~PrincipalResolverImpl();

    ozra::result_t OZRA_CALL Refresh(const ozra::wstring_t& name) override;
    ozra::result_t OZRA_CALL Resolve(const ozra::wstring_t& name, ozra::bytes_t* principalId) override;
    ozra::result_t OZRA_CALL ResolveWithType(const ozra::wstring_t& name, ozra::bytes_t* principalId,
                                             uint32_t* type) override;

private:
    /// Runs an interface operation under the lock and in its trace scope.
    template <class Operation>
    ozra::result_t Serialized(const char16_t* method, Operation operation);

    uint64_t ReadTimeToLive(const char16_t* variable, int32_t defaultSeconds) const;
    /// Empty when the stored cache is missing or cannot be read.
    ozra::vector_t<PrincipalCacheEntry> Load() const;
    /// Only the destructor saves, when no other thread can reach the cache.
    void SaveImpl() noexcept OZRA_REQUIRES(lock_);

    bool NeedToRefresh(const PrincipalCacheEntry* entry) const;
    void AddToCache(const ozra::wstring_t& name, const ozra::bytes_t& principalId, uint32_t type) OZRA_REQUIRES(lock_);
    ozra::result_t GetPrincipalIdByName(const ozra::wstring_t& name, ozra::bytes_t& principalId, uint32_t& type) const;
    ozra::result_t RefreshImpl(const ozra::wstring_t& name, ozra::bytes_t& principalId, uint32_t& type,
                               const PrincipalCacheEntry* entry) OZRA_REQUIRES(lock_);
    ozra::result_t ResolveImpl(const ozra::wstring_t& name, ozra::bytes_t& principalId, uint32_t& type)
        OZRA_REQUIRES(lock_);

    const ozra::intrusive_ptr<IDataStorage> dataStorage_;
    const ozra::intrusive_ptr<ozra::IEnvironment> environment_;
    const PrincipalLookup lookup_;
    const ozra::datetime::Clock now_;
    const uint64_t m_ttlRefreshForNullSid;
    const uint64_t m_ttlRefreshForExistingUser;
    ozra::sync::CriticalSection lock_;
    std::unique_ptr<PrincipalLruCache> cache_ OZRA_PT_GUARDED_BY(lock_);
};

}  // namespace product
