#pragma once

#include "ozra/types/guid.h"
#include "ozra/types/string.h"
#include "ozra/types/vector.h"

// What the installer and other products have recorded on this computer. Failures are exceptions.

/// The lenient parser: takes the text's hexadecimal digits in pairs and skips everything else.
/// Throws `std::runtime_error` unless that makes 16 bytes.
ozra::guid_t GuidFromString(std::u16string_view text);

/// The GUID in a product variable such as "%PCID%".
ozra::guid_t ExpandGuidVariable(ozra::IServiceLocator* locator, std::u16string_view variable);

ozra::guid_t GetProductCode(ozra::IServiceLocator* locator);

void GetInstalledPatches(ozra::IServiceLocator* locator, ozra::vector_t<ozra::guid_t>& patches);

/// The administration agent's version. Without an agent, the exception has a not-found code.
ozra::wstring_t GetCourierVersion(ozra::IServiceLocator* locator);
