#include "services/principals/principal_resolver_impl.h"

#include "common/serialization_helpers.h"
#include "ozra/serialization/meta_info.h"
#include "platform/env_helpers.h"

#define TAG(name) u"[product::PrincipalResolverImpl::" name "] "

namespace product {
namespace {

using namespace ozra;
using datetime::kSecondsPerDay;
using datetime::kTicksPerSecond;

constexpr auto kConstructor = TAG("PrincipalResolverImpl");
constexpr std::string_view kKeyText = "product.PrincipalResolverCacheDataStorageKey";
constexpr char_range_t kStorageKey = {kKeyText.data(), kKeyText.data() + kKeyText.size()};

/// What it takes to turn the cache into XML and back.
struct XmlServices {
    explicit XmlServices(IServiceLocator* locator) {
        intrusive_ptr<IMetaInfoProvider> metaInfo;
        OZRA_CHECK(Succeeded(QueryService(locator, factory)) && factory);
        OZRA_CHECK(Succeeded(QueryService(locator, serializer)) && serializer);
        OZRA_CHECK(Succeeded(QueryService(locator, metaInfo)) && metaInfo);
        OZRA_CHECK_RESULT(metaInfo->GetDescriptor(SavedPrincipalCache::kSerId, &descriptor));
        OZRA_CHECK(descriptor);
    }

    intrusive_ptr<IXmlStorageFactory> factory;
    intrusive_ptr<IStorageSerializer> serializer;
    const SerObjDescriptor* descriptor = nullptr;
};

/// Callers hand the id to the system, so bytes that are not a SID must never come out of the cache.
bool IsDamaged(const PrincipalCacheEntry& entry) noexcept {
    return !IsWholeSid(entry.principalId) || entry.timestamp > INT64_MAX;
}

/// Keeps the caller's allocator.
void CopyId(const bytes_t& source, bytes_t& target) {
    target.assign(source.begin(), source.end());
}

}  // namespace

PrincipalResolverImpl::PrincipalResolverImpl(IServiceLocator* locator, PrincipalLookup lookup, datetime::Clock now)
    : ServiceLocatorHolder(locator),
      dataStorage_(GetInterface<IDataStorage>(locator)),
      environment_(GetInterface<IEnvironment>(locator)),
      lookup_(std::move(lookup)),
      now_(now),
      m_ttlRefreshForNullSid(ReadTimeToLive(u"%TtlOfRefreshUnresolvedUsers%", 2 * kSecondsPerDay)),
      m_ttlRefreshForExistingUser(ReadTimeToLive(u"%TtlOfRefreshUsers%", 7 * kSecondsPerDay)) {
    OZRA_TRACE(Tracer(), kFlow) << kConstructor
                                << "call, with m_ttlRefreshForNullSid = " << m_ttlRefreshForNullSid / kTicksPerSecond
                                << " seconds, m_ttlRefreshForExistingUser = "
                                << m_ttlRefreshForExistingUser / kTicksPerSecond << " seconds";
    vector_t<PrincipalCacheEntry> entries = Load();
    OZRA_TRACE(Tracer(), kFlow) << kConstructor << "Load principal cache from storage, cache size = " << entries.size();
    cache_ = std::make_unique<PrincipalLruCache>(std::move(entries));
}

PrincipalResolverImpl::~PrincipalResolverImpl() {
    const ozra::sync::Hold lock(lock_);
    SaveImpl();
}

template <class Operation>
result_t PrincipalResolverImpl::Serialized(const char16_t* method, Operation operation) try {
    const ozra::sync::Hold lock(lock_);
    const TraceScope scope(Tracer(), method, TraceLevel::kDetail);
    return operation();
} catch (const std::exception&) {
    return ManageException(Tracer(), method);
}

result_t PrincipalResolverImpl::Refresh(const wstring_t& name) {
    bytes_t principalId;
    uint32_t type = kInvalidAccountType;
    return Serialized(TAG("Refresh"),
                      [&]() OZRA_REQUIRES(lock_) { return RefreshImpl(name, principalId, type, nullptr); });
}

result_t PrincipalResolverImpl::Resolve(const wstring_t& name, bytes_t* principalId) {
    uint32_t type = kInvalidAccountType;
    return Serialized(TAG("Resolve"), [&]() OZRA_REQUIRES(lock_) { return ResolveImpl(name, *principalId, type); });
}

result_t PrincipalResolverImpl::ResolveWithType(const wstring_t& name, bytes_t* principalId, uint32_t* type) {
    return Serialized(TAG("ResolveWithType"),
                      [&]() OZRA_REQUIRES(lock_) { return ResolveImpl(name, *principalId, *type); });
}

uint64_t PrincipalResolverImpl::ReadTimeToLive(const char16_t* variable, int32_t defaultSeconds) const {
    return static_cast<uint32_t>(GetEnvironmentIntSetting(*environment_, Tracer(), variable, defaultSeconds)) *
           kTicksPerSecond;
}

vector_t<PrincipalCacheEntry> PrincipalResolverImpl::Load() const try {
    const XmlServices xml(Locator());
    bytes_t bytes;
    if (const result_t result = dataStorage_->GetData(kStorageKey, &bytes); result != sOk) {
        OZRA_TRACE(Tracer(), kWarning) << kConstructor << "Failed getting principal cache, error code = "
                                       << trace::FormatResult{result};
        return {};
    }
    SavedPrincipalCache saved;
    LoadFromXml(bytes, xml.factory.get(), xml.serializer.get(), anyptr_t(&saved));
    saved.entries.erase(std::remove_if(saved.entries.begin(), saved.entries.end(), IsDamaged), saved.entries.end());
    return std::move(saved.entries);
} catch (const std::exception&) {
    ManageException(Tracer(), kConstructor);
    return {};
}

void PrincipalResolverImpl::SaveImpl() noexcept try {
    const TraceScope scope(Tracer(), TAG("SaveImpl"), TraceLevel::kDetail);
    const XmlServices xml(Locator());
    SavedPrincipalCache saved;
    cache_->GetAll(saved.entries);
    OZRA_TRACE(Tracer(), kFlow) << TAG("SaveImpl") "Save principal cache in storage, cache size = "
                                << saved.entries.size();
    bytes_t bytes;
    SaveToXml(&saved, xml.descriptor, xml.factory.get(), xml.serializer.get(), bytes);
    OZRA_CHECK_RESULT(dataStorage_->SetData(kStorageKey, {bytes.begin(), bytes.end()}));
} catch (...) {
    ManageException(Tracer(), TAG("SaveImpl"));
}

bool PrincipalResolverImpl::NeedToRefresh(const PrincipalCacheEntry* entry) const {
    const TraceScope scope(Tracer(), TAG("NeedToRefresh"), TraceLevel::kDetail);
    if (!entry) {
        return true;
    }
    const bool unresolved = entry->principalId == GetNullSid();
    // Signed, so that a record from the future does not count as ancient.
    const auto age = static_cast<int64_t>(now_() - entry->timestamp);
    if (age <= static_cast<int64_t>(unresolved ? m_ttlRefreshForNullSid : m_ttlRefreshForExistingUser)) {
        return false;
    }
    OZRA_TRACE(Tracer(), kFlow) << TAG("NeedToRefresh") "TTL for PrincipalName = " << entry->name
                                << (unresolved ? " with NULLSID" : "")
                                << " was expired, timestamp: " << FormatDateTime(entry->timestamp);
    return true;
}

void PrincipalResolverImpl::AddToCache(const wstring_t& name, const bytes_t& principalId, uint32_t type) {
    OZRA_TRACE(Tracer(), kDetail) << TAG("AddToCache") "name = " << name << " add to cache";
    // The copies live on the process heap: the caller's allocator may not last as long as the cache.
    cache_->Put({wstring_t(name.view()), bytes_t(principalId.begin(), principalId.end()), type, now_()});
}

result_t PrincipalResolverImpl::GetPrincipalIdByName(const wstring_t& name, bytes_t& principalId,
                                                     uint32_t& type) const {
    const TraceScope scope(Tracer(), TAG("GetPrincipalIdByName"), TraceLevel::kDetail);
    OZRA_TRACE(Tracer(), kFlow) << TAG("GetPrincipalIdByName") "in: name = " << name;
    const result_t result = lookup_(name, principalId, &type);
    if (Succeeded(result)) {
        OZRA_TRACE(Tracer(), kFlow) << TAG("GetPrincipalIdByName") "out: id = " << FormatPrincipalId{principalId}
                                    << "; type = " << type;
    }
    return result;
}

result_t PrincipalResolverImpl::RefreshImpl(const wstring_t& name, bytes_t& principalId, uint32_t& type,
                                            const PrincipalCacheEntry* entry) try {
    constexpr auto kMethod = TAG("RefreshImpl");
    const TraceScope scope(Tracer(), kMethod, TraceLevel::kDetail);
    OZRA_TRACE(Tracer(), kFlow) << kMethod << "name = " << name;
    if (!entry) {
        OZRA_TRACE(Tracer(), kDetail) << kMethod << "cacheNode is empty";
        entry = cache_->Find(name);
        OZRA_TRACE(Tracer(), kDetail) << kMethod << (entry ? "" : "Failed to find ") << "principal name = " << name
                                      << (entry ? " was found" : "") << " in cache";
    }
    if (!NeedToRefresh(entry)) {
        CopyId(entry->principalId, principalId);
        type = entry->type;
        return sOk;
    }

    OZRA_TRACE(Tracer(), kDetail) << kMethod << "Need to refresh cacheNode";
    bytes_t found;
    uint32_t foundType = kInvalidAccountType;
    if (const result_t result = GetPrincipalIdByName(name, found, foundType); Failed(result)) {
        OZRA_TRACE(Tracer(), kWarning) << kMethod << "Failed to get PrincipalId by PrincipalName: " << name
                                       << " error: " << trace::FormatResult{result};
        found = GetNullSid();
    }
    CopyId(found, principalId);
    if (entry && found == GetNullSid()) {
        OZRA_TRACE(Tracer(), kFlow) << kMethod << "Refreshed PrincipalId is NULLSID";
        return sOk;
    }
    AddToCache(name, found, foundType);
    type = foundType;
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer(), TAG("RefreshImpl"));
}

result_t PrincipalResolverImpl::ResolveImpl(const wstring_t& name, bytes_t& principalId, uint32_t& type) try {
    const TraceScope scope(Tracer(), TAG("ResolveImpl"), TraceLevel::kDetail);
    if (const PrincipalCacheEntry* entry = cache_->Find(name); entry && entry->principalId != GetNullSid()) {
        OZRA_TRACE(Tracer(), kDetail) << TAG("ResolveImpl") "Got PrincialId from cache for PrincipalName = " << name;
        CopyId(entry->principalId, principalId);
        type = entry->type;
    } else {
        OZRA_CHECK_RESULT(RefreshImpl(name, principalId, type, entry));
    }
    if (principalId == GetNullSid()) {
        OZRA_TRACE(Tracer(), kDetail) << TAG("ResolveImpl") "principalId is NullSid";
        return sFalse;
    }
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer());
}

}  // namespace product
