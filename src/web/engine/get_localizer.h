#pragma once

#include "ozra/object/intrusive_ptr.h"
#include "product/localization.h"

namespace product::web {

/// What the localization-information service answers. Throws when it is missing or fails.
LocalizationInfo QueryLocalizationInfo(ozra::IServiceLocator* locator);

/// Opens a section of texts, in which the parameter "Timestamp" is the local time in the locale of `info`.
ozra::intrusive_ptr<ILocalizer> GetLocalizer(ozra::IServiceLocator* locator, const ozra::wstring_t& section,
                                             const LocalizationInfo& info);

/// The Windows locale of a language in a region, else of the language alone, else the user's default.
uint32_t FindLocaleId(uint32_t languageIndex, std::string_view region) noexcept;

/// The local date and time as that locale writes them.
ozra::wstring_t FormatLocalTime(uint32_t localeId);

}  // namespace product::web
