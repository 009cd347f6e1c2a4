#include "web/engine/service_resolvers.h"

#include "ozra/text/convert.h"
#include "web/text/page_text.h"

namespace product::web {

using platform::util::Utf8ToWide;

ozra::result_t ExpandVariable(ozra::IEnvironment& environment, std::string_view name, ozra::string_t& value) {
    const ozra::wstring_t variable = u"%" + Utf8ToWide(name) + u"%";
    ozra::wstring_t expanded;
    OZRA_RETURN_IF_FAILED(environment.ExpandEnvironmentVars(variable, &expanded));
    if (expanded == variable) {
        return ozra::eNotFound;
    }
    value = ToPageText(expanded);
    return ozra::sOk;
}

ozra::intrusive_ptr<BlParamResolver> BlParamResolver::Create(ozra::IServiceLocator* locator) {
    return ozra::MakeObject<BlParamResolver>(locator);
}

BlParamResolver::BlParamResolver(ozra::IServiceLocator* locator)
    : TaggedResolver('<', '>'), provider_(ozra::GetInterface<IBlParameterProvider>(locator)) {}

bool BlParamResolver::ResolveName(std::string_view name, ozra::string_t& value) {
    ozra::wstring_t parameter;
    if (ozra::Failed(provider_->GetParameter(Utf8ToWide(name), &parameter))) {
        return false;
    }
    value = ToPageText(parameter);
    return true;
}

EnvironmentResolver::EnvironmentResolver(ozra::IServiceLocator* locator) : TaggedResolver('@', '@') {
    OZRA_CHECK_RESULT(ozra::QueryService(locator, environment_));
}

bool EnvironmentResolver::ResolveName(std::string_view name, ozra::string_t& value) {
    return ozra::Succeeded(ExpandVariable(*environment_, name, value));
}

bool UiThemeResolver::ResolveName(std::string_view name, ozra::string_t& value) {
    ozra::intrusive_ptr<IUiThemeProvider> provider;
    UiTheme theme = UiTheme::kLight;
    if (name != "UiTheme" ||
        ozra::Failed(OZRA_TRACE_IF_FAILED(tracer_, ozra::QueryService(locator_.get(), provider))) ||
        ozra::Failed(provider->GetTheme(&theme))) {
        return false;
    }
    value = theme == UiTheme::kDark ? "dark" : "light";
    return true;
}

}  // namespace product::web
