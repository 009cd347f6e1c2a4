#pragma once

#include "ozra/trace/tracer.h"
#include "product/watchdog/proxy_settings.h"

/// `locator` is a sensitive-data locator. Failures are exceptions.
namespace helpers {

void SetProxyCacheTimeouts(watchdog::ProxySettings& settings) noexcept;

void ConvertCourierProxySettings(ozra::IServiceLocator* locator, const watchdog::CourierProxySettings& source,
                                 watchdog::ProxyServer& proxy);
void ConvertProductProxySettings(ozra::IServiceLocator* locator, const watchdog::ProductProxySettings& source,
                                 watchdog::ProxySettings& settings);

/// Of the credentials it shows only lengths and presence.
void TraceProxySettings(ozra::ITracer* tracer, const watchdog::ProxySettings& settings);

}  // namespace helpers
