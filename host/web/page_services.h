#pragma once

#include "ozra/object/object.h"
#include "ozra/text/string_ops.h"
#include "product/web/page_services.h"

namespace host {

/// The product's own values for pages and links: <ProductVersion>, and a theme that is light at first.
class PageServices : public ozra::Implements<product::IBlParameterProvider, product::IUiThemeProvider> {
public:
    ozra::result_t OZRA_CALL GetParameter(const ozra::wstring_t& name, ozra::wstring_t* value) override {
        return name == u"ProductVersion" ? ozra::AssignText(*value, u"21.17") : ozra::eNotFound;
    }

    ozra::result_t OZRA_CALL GetTheme(product::UiTheme* theme) override {
        OZRA_RETURN_IF_FAILED(themeAnswer_.load());
        *theme = theme_;
        return ozra::sOk;
    }

    /// With a failure, the theme is not given but answered so.
    void SetTheme(product::UiTheme theme, ozra::result_t answer = ozra::sOk) {
        theme_ = theme;
        themeAnswer_ = answer;
    }

private:
    std::atomic<product::UiTheme> theme_ = product::UiTheme::kLight;
    std::atomic<ozra::result_t> themeAnswer_ = ozra::sOk;
};

}  // namespace host
