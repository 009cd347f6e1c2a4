#include "services/principals/principal_resolver.h"

#include "services/principals/principal_resolver_impl.h"

#define TAG(name) u"[product::PrincipalResolver::" name "] "

namespace product {

using namespace ozra;

PrincipalResolver::PrincipalResolver(IServiceLocator* locator) : ServiceLocatorHolder(locator) {
    OZRA_TRACE(Tracer(), kFlow) << TAG("PrincipalResolver") "call";
    inner_ = MakeObject<PrincipalResolverImpl>(locator);
}

result_t PrincipalResolver::Refresh(const wstring_t& name) try {
    const TraceScope scope(Tracer(), TAG("Refresh"), TraceLevel::kDetail);
    if (IsQualifiedPrincipalName(name)) {
        return inner_->Refresh(name);
    }
    OZRA_TRACE(Tracer(), kFlow) << TAG("Refresh") "Cannot refresh principal name = " << name << " for local user";
    return sOk;
} catch (const std::exception&) {
    return ManageException(Tracer(), TAG("Refresh"));
}

result_t PrincipalResolver::Resolve(const wstring_t& name, bytes_t* principalId) try {
    if (!principalId) {
        return eInvalidArgument;
    }
    const TraceScope scope(Tracer(), TAG("Resolve"), TraceLevel::kDetail);
    uint32_t type = kInvalidAccountType;
    return IsQualifiedPrincipalName(name) ? inner_->Resolve(name, principalId)
                                          : GetPrincipalIdByNameForLocalUser(name, *principalId, type);
} catch (const std::exception&) {
    return ManageException(Tracer(), TAG("Resolve"));
}

result_t PrincipalResolver::ResolveWithType(const wstring_t& name, bytes_t* principalId, uint32_t* type) try {
    if (!principalId || !type) {
        return eInvalidArgument;
    }
    const TraceScope scope(Tracer(), TAG("ResolveWithType"), TraceLevel::kDetail);
    return IsQualifiedPrincipalName(name) ? inner_->ResolveWithType(name, principalId, type)
                                          : GetPrincipalIdByNameForLocalUser(name, *principalId, *type);
} catch (const std::exception&) {
    return ManageException(Tracer(), TAG("ResolveWithType"));
}

result_t PrincipalResolver::GetPrincipalIdByNameForLocalUser(const wstring_t& name, bytes_t& principalId,
                                                             uint32_t& type) const {
    constexpr auto kMethod = TAG("GetPrincipalIdByNameForLocalUser");
    const TraceScope scope(Tracer(), kMethod, TraceLevel::kDetail);
    OZRA_TRACE(Tracer(), kFlow) << kMethod << "in: name = " << name;
    if (const result_t result = ResolveLocalPrincipal(name, principalId, &type); Failed(result)) {
        OZRA_TRACE(Tracer(), kWarning) << kMethod
                                       << "Failed to get PrincipalId for local principal by PrincipalName: " << name
                                       << " error: " << trace::FormatResult{result};
        principalId.assign(GetNullSid().begin(), GetNullSid().end());
        type = kInvalidAccountType;
        return sFalse;
    }
    OZRA_TRACE(Tracer(), kFlow) << kMethod << "out: id = " << FormatPrincipalId{principalId} << "; type = " << type;
    return sOk;
}

}  // namespace product
