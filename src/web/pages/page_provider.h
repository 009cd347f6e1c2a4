#pragma once

#include "common/localization_helpers.h"
#include "ozra/object/object.h"
#include "web/engine/html_generator.h"

namespace product::web {

/// The localization key of the product's full name.
inline constexpr std::string_view kProductNameKey = "ProductName_ZMT_Full";

/// What every provider of pages does: it answers `Interfaces`, and keeps the `Config` that one of them is handed.
template <class Config, class... Interfaces>
class PageProvider : public ozra::Implements<Interfaces...>, public ozra::LocatorBoundBase {
public:
    explicit PageProvider(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL Construct(const Config& config) final try {
        OZRA_TRACE(Tracer(), kFlow) << "Construct";
        config_ = Config(config);
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer());
    }

protected:
    const Config& config() const noexcept { return config_; }

    HtmlGenerator CreateGenerator(const TemplateNames& names, std::string_view marker) const {
        return HtmlGenerator::GenerateFromResource(Locator(), GetLocalizationInfo(Locator()), config_.sources, names,
                                                   marker);
    }

    /// The boundary of a page operation: hands the caller what `build()` returns, or the code of what it throws.
    template <class Build>
    ozra::result_t Deliver(ozra::string_t* page, Build build) const try {
        if (!page) {
            return ozra::eInvalidArgument;
        }
        page->assign(build());
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(Tracer());
    }

private:
    Config config_;
};

}  // namespace product::web
