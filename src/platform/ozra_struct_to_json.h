#pragma once

// Structures as text for logs and reports. The host does the encoding.

#include "ozra/serialization/anyptr.h"
#include "ozra/serialization/json.h"

namespace meta::helpers {

/// UTF-8 JSON. A failure is traced and gives an empty or partial text.
ozra::string_t ToJson(ozra::IServiceLocator* locator, ozra::anyptr_t structure,
                      const ozra::JsonWriterOptions& options = {});

template <ozra::Serializable T>
ozra::string_t ToJson(ozra::IServiceLocator* locator, const T& structure, const ozra::JsonWriterOptions& options = {}) {
    return ToJson(locator, ozra::anyptr_t(&structure), options);
}

}  // namespace meta::helpers

void StructToJsonWalker(ozra::string_t& json, ozra::IServiceLocator* locator, const ozra::SerObjRef& structure,
                        const ozra::JsonWriterOptions& options);

[[nodiscard]] ozra::result_t GetStructTypeName(ozra::IServiceLocator* locator, ozra::serid_t serId,
                                               ozra::string_t& name);
ozra::string_t GetStructTypeNameOrDefault(ozra::IServiceLocator* locator, ozra::serid_t serId);
/// "FileInfo (0x224bc44f)"
ozra::string_t FormatStructTypeName(ozra::IServiceLocator* locator, ozra::serid_t serId);
