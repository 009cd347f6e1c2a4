#pragma once

#include "ozra/environment.h"
#include "ozra/trace/tracer.h"
#include "product/localization.h"

namespace product {

inline constexpr const char16_t* kLocalizationFolderVariable = u"%Localization%";

/// What the host detects in the product's localization folder. Any failure on the way is traced and gives English.
/// Throws `InvalidArgumentException` for a null service.
LocalizationInfo GetLocalizationInfo(ozra::ITracer* tracer, ozra::IEnvironment* environment,
                                     ILanguageNameProvider* localizationStorage);

/// The same with the locator's services. Throws `GetInterfaceException` when one is missing.
LocalizationInfo GetLocalizationInfo(ozra::IServiceLocator* locator);

}  // namespace product
