#pragma once

#include <memory>

#include "product/web/page_services.h"
#include "web/engine/resolver_base.h"
#include "web/engine/template_resource_data_provider.h"

namespace product::web {

struct IResourceResolver : IPlaceholderResolver {
    /// The text that stands for a resource in the page.
    virtual void OZRA_CALL Encode(const ozra::string_t& name, const ozra::bytes_t& bytes, ozra::string_t* value) = 0;
};

/// Inlines a resource as it is. One that cannot be read throws.
class ResourceResolver : public TaggedResolver<IResourceResolver> {
public:
    ResourceResolver(ozra::IServiceLocator* locator, char delimiter, ResourceSource source);

    void OZRA_CALL Encode(const ozra::string_t& name, const ozra::bytes_t& bytes, ozra::string_t* value) override;

private:
    bool ResolveName(std::string_view name, ozra::string_t& value) override;

    const ResourceSource source_;
    ozra::intrusive_ptr<IResourceUseObserver> observer_;
};

/// #name#: inlines an image as a data address, whose type is the name's extension.
class ImageResourceResolver : public ResourceResolver {
public:
    ImageResourceResolver(ozra::IServiceLocator* locator, ResourceSource source)
        : ResourceResolver(locator, '#', std::move(source)) {}

    void OZRA_CALL Encode(const ozra::string_t& name, const ozra::bytes_t& bytes, ozra::string_t* value) override;
};

}  // namespace product::web
