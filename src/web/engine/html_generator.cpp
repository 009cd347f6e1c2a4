#include "web/engine/html_generator.h"

#include "ozra/text/string_ops.h"
#include "platform/prefix_tracer.h"
#include "web/engine/localized_text_resolver.h"
#include "web/engine/param_map_resolver.h"
#include "web/engine/resource_resolver.h"
#include "web/engine/service_resolvers.h"
#include "web/engine/template_processor.h"

namespace product::web {
namespace {

using ozra::MakeObject;
using Mode = TemplateProcessor::Mode;

/// To this composite, a missing resource is an unknown placeholder.
class MessageResolver : public CompositeResolver {
public:
    bool OZRA_CALL Resolve(const ozra::string_t& name, const ozra::string_t& placeholder,
                           ozra::string_t* value) override try {
        return CompositeResolver::Resolve(name, placeholder, value);
    } catch (const MissingResourceException&) {
        return false;
    }
};

}  // namespace

HtmlGenerator::HtmlGenerator(ozra::IServiceLocator* locator, const LocalizationInfo& info,
                             std::span<const ozra::wstring_t> sections, ozra::string_t templateText,
                             const Resources& resources, IPlaceholderResolver* extraResolver)
    : locator_(locator),
      tracer_(ozra::MakePrefixTracer(ozra::GetInterface<ozra::ITracer>(locator).get(), "htmlg\t")),
      template_(std::move(templateText)),
      resolvers_(MakeObject<CompositeResolver>()) {
    resolvers_->Add(MakeObject<ProductNameResolver>(locator, tracer_.get()));
    resolvers_->Add(MakeObject<ImageResourceResolver>(locator, resources.images));
    resolvers_->Add(MakeObject<EnvironmentResolver>(locator));
    resolvers_->Add(MakeObject<UiThemeResolver>(locator, tracer_.get()));
    resolvers_->Add(extraResolver);
    resolvers_->Add(MakeObject<LocalizedTextResolver>(locator, sections, info));
    resolvers_->Add(MakeObject<ResourceResolver>(locator, '?', resources.query));
    resolvers_->Add(MakeObject<ResourceResolver>(locator, '!', resources.bang));
}

HtmlGenerator HtmlGenerator::GenerateFromResource(ozra::IServiceLocator* locator, const LocalizationInfo& info,
                                                  const PageSources& sources, const TemplateNames& names,
                                                  std::string_view marker) {
    const auto open = [&](const ozra::wstring_t& location) {
        return std::make_shared<const TemplateResourceDataProviderImpl>(locator, info, location);
    };
    const TemplateRecord& locations = sources.locations;
    ozra::string_t text(ozra::AsText(open(locations.templateLocation)->GetData(names.fileName)));
    text += marker;
    const Resources resources{open(locations.imageLocation), open(locations.queryLocation),
                              open(locations.bangLocation)};

    ozra::vector_t<ozra::wstring_t> sections;
    if (!names.section.empty()) {
        sections.push_back(names.section);
    }
    sections.append(sources.sections.begin(), sources.sections.end());
    return {locator, info, sections, std::move(text), resources, nullptr};
}

ozra::string_t HtmlGenerator::Generate(IPlaceholderResolver* params) const {
    ozra::string_t page = template_;
    TemplateProcessor::Process(page, CompositeResolver::Create({params, resolvers_}).get());
    return page;
}

ozra::string_t HtmlGenerator::GenerateThenApplyUrlParams(IPlaceholderResolver* params,
                                                         IPlaceholderResolver* urlParams) const {
    ozra::string_t page = Generate(params);
    TemplateProcessor::Process(page, urlParams, Mode::kSinglePass);
    return page;
}

ozra::string_t HtmlGenerator::FillMessage(ozra::string_t message, IPlaceholderResolver* params,
                                          IPlaceholderResolver* urlParams) const {
    const auto resolver = MakeObject<MessageResolver>();
    resolver->Add(params);
    resolver->Add(resolvers_);
    TemplateProcessor::Process(message, resolver.get(), Mode::kProse);
    TemplateProcessor::Process(message, urlParams, Mode::kSinglePass);
    return message;
}

}  // namespace product::web
