#pragma once

#include "ozra/object/object.h"
#include "product/system/request_resolver.h"

namespace product {

class RequestResolver : public ozra::Implements<IRequestResolver>, public ozra::ServiceLocatorHolder {
public:
    explicit RequestResolver(ozra::IServiceLocator* locator)
        : ServiceLocatorHolder(locator), alertsSink_(ozra::GetInterface<IRequestResolver>(locator, kAlertsSinkPid)) {}

    ozra::result_t OZRA_CALL ResolveRequest(const TaskDescriptor& task, const ozra::anyptr_t& request) override;

private:
    const ozra::intrusive_ptr<IRequestResolver> alertsSink_;
};

}  // namespace product
