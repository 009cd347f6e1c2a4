#pragma once

#include <memory>

#include "ozra/exception.h"
#include "ozra/object/intrusive_ptr.h"
#include "ozra/types/vector.h"
#include "product/localization.h"

namespace product::web {

/// Neither a location nor its custom one could open the resource.
class MissingResourceException : public ozra::CheckResultFailedException {
public:
    using CheckResultFailedException::CheckResultFailedException;
};

/// The templates or resources of one location of the localization storage, or else of its "custom" sub-location.
class TemplateResourceDataProviderImpl {
public:
    TemplateResourceDataProviderImpl(ozra::IServiceLocator* locator, const LocalizationInfo& info,
                                     const ozra::wstring_t& location);

    /// Throws for a resource that is missing, cannot be read whole, or has 100 MiB or more.
    ozra::bytes_t GetData(const ozra::wstring_t& name) const;
    /// The location that holds the resource; empty when neither does.
    ozra::wstring_t GetPath(const ozra::wstring_t& name) const;

private:
    ozra::intrusive_ptr<ozra::IIO> OpenResource(const ozra::wstring_t& name) const;

    ozra::wstring_t location_;
    ozra::wstring_t customLocation_;
    ozra::intrusive_ptr<ILocalizer> localizer_;
    ozra::intrusive_ptr<ILocalizer> customLocalizer_;
};

using ResourceSource = std::shared_ptr<const TemplateResourceDataProviderImpl>;

}  // namespace product::web
