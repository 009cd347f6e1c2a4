#pragma once

// Resolvers that pass a name on to one of the host's services.

#include "ozra/environment.h"
#include "product/web/page_services.h"
#include "web/engine/resolver_base.h"

namespace product::web {

/// The product variable `name`, without its percent signs. `eNotFound` when it comes back unexpanded.
[[nodiscard]] ozra::result_t ExpandVariable(ozra::IEnvironment& environment, std::string_view name,
                                            ozra::string_t& value);

/// <Name>: the product's own values.
class BlParamResolver : public TaggedResolver<> {
public:
    static ozra::intrusive_ptr<BlParamResolver> Create(ozra::IServiceLocator* locator);

    explicit BlParamResolver(ozra::IServiceLocator* locator);

private:
    bool ResolveName(std::string_view name, ozra::string_t& value) override;

    const ozra::intrusive_ptr<IBlParameterProvider> provider_;
};

/// @Name@: product variables.
class EnvironmentResolver : public TaggedResolver<> {
public:
    explicit EnvironmentResolver(ozra::IServiceLocator* locator);

private:
    bool ResolveName(std::string_view name, ozra::string_t& value) override;

    ozra::intrusive_ptr<ozra::IEnvironment> environment_;
};

/// &UiTheme&: "dark" or "light".
class UiThemeResolver : public TaggedResolver<> {
public:
    UiThemeResolver(ozra::IServiceLocator* locator, ozra::ITracer* tracer)
        : TaggedResolver('&', '&'), tracer_(tracer), locator_(locator) {}

private:
    bool ResolveName(std::string_view name, ozra::string_t& value) override;

    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    const ozra::intrusive_ptr<ozra::IServiceLocator> locator_;
};

}  // namespace product::web
