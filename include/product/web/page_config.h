#pragma once

// What the page providers have in common.
//
// A provider is configured once, through its Construct interface, and may then be asked from any thread. A page is
// UTF-8 HTML that ends with a marker comment; on failure the caller's text is left untouched.

#include "ozra/types/string.h"
#include "ozra/types/vector.h"

namespace product {

/// Locations in the localization storage. What a location lacks is sought in its "custom" sub-location.
struct TemplateRecord {
    ozra::wstring_t templateLocation;
    ozra::wstring_t bangLocation;   ///< For !name! resources.
    ozra::wstring_t queryLocation;  ///< For ?name? resources.
    ozra::wstring_t imageLocation;  ///< For #name# images.
};
static_assert(sizeof(TemplateRecord) == 128);

struct TemplateNames {
    ozra::wstring_t fileName;
    ozra::wstring_t section;  ///< When set, searched for $Key$ texts before the provider's sections.
};
static_assert(sizeof(TemplateNames) == 64);

/// The head of every provider's configuration.
struct PageSources {
    ozra::vector_t<ozra::wstring_t> sections;  ///< Searched in order for $Key$ texts.
    TemplateRecord locations;
};
static_assert(sizeof(PageSources) == 144);

}  // namespace product
