#pragma once

#include <span>

#include "product/web/page_config.h"
#include "web/engine/composite_resolver.h"
#include "web/engine/template_resource_data_provider.h"

namespace product::web {

/// Fills the template of one page.
///
/// Whatever enters through `params` is template text, and can name product variables and resources. Text that a site
/// or a user chose must go through `urlParams`, escaped for HTML: it is put in last and never looked at.
class HtmlGenerator {
public:
    struct Resources {
        ResourceSource images;
        ResourceSource query;
        ResourceSource bang;
    };

    /// `extraResolver` may be null.
    HtmlGenerator(ozra::IServiceLocator* locator, const LocalizationInfo& info,
                  std::span<const ozra::wstring_t> sections, ozra::string_t templateText, const Resources& resources,
                  IPlaceholderResolver* extraResolver);

    /// For the template that `names` gives, with `marker` appended to it.
    static HtmlGenerator GenerateFromResource(ozra::IServiceLocator* locator, const LocalizationInfo& info,
                                              const PageSources& sources, const TemplateNames& names,
                                              std::string_view marker);

    ozra::string_t Generate(IPlaceholderResolver* params) const;
    ozra::string_t GenerateThenApplyUrlParams(IPlaceholderResolver* params, IPlaceholderResolver* urlParams) const;

    /// Fills an administrator's message like a template, except that "Stop!Now!" stays text when there is no such
    /// resource. The result is finished, so it enters the page through `urlParams`.
    ozra::string_t FillMessage(ozra::string_t message, IPlaceholderResolver* params,
                               IPlaceholderResolver* urlParams) const;

private:
    ozra::intrusive_ptr<ozra::IServiceLocator> locator_;
    ozra::intrusive_ptr<ozra::ITracer> tracer_;  ///< Its lines start with "htmlg".
    ozra::string_t template_;
    ozra::intrusive_ptr<CompositeResolver> resolvers_;
};

}  // namespace product::web
