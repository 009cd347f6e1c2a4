#pragma once

#include "ozra/object/intrusive_ptr.h"
#include "product/registry_monitor.h"

namespace registry_monitor {

inline constexpr ozra::clsid_t kRegistryMonitorFactoryClsid = 0xadb8af51;

/// The entry for `ozra::CreateInstanceDirect`. The module's export does not serve this class.
ozra::result_t OZRA_CALL GetRegistryMonitorFactory(ozra::IServiceLocator* locator, ozra::clsid_t clsid,
                                                   ozra::IObjectFactory** factory);

/// A new monitor from a new factory; never null. Throws on failure.
ozra::intrusive_ptr<IRegistryMonitor> CreateRegistryMonitor(ozra::IServiceLocator* locator);

}  // namespace registry_monitor
