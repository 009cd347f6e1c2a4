#pragma once

#include "ozra/object/object.h"
#include "product/principal_resolver.h"

namespace product {

/// Resolves local names itself, without a lock, and hands qualified ones to `PrincipalResolverImpl`.
class PrincipalResolver : public ozra::Implements<IPrincipalResolver>, public ozra::ServiceLocatorHolder {
public:
    explicit PrincipalResolver(ozra::IServiceLocator* locator);

    ozra::result_t OZRA_CALL Refresh(const ozra::wstring_t& name) override;
    ozra::result_t OZRA_CALL Resolve(const ozra::wstring_t& name, ozra::bytes_t* principalId) override;
    ozra::result_t OZRA_CALL ResolveWithType(const ozra::wstring_t& name, ozra::bytes_t* principalId,
                                             uint32_t* type) override;

private:
    /// `sFalse`, with the NULL SID, when the name does not resolve.
    ozra::result_t GetPrincipalIdByNameForLocalUser(const ozra::wstring_t& name, ozra::bytes_t& principalId,
                                                    uint32_t& type) const;

    ozra::intrusive_ptr<IPrincipalResolver> inner_;
};

}  // namespace product
