#include "web/engine/localized_text_resolver.h"

#include "ozra/text/convert.h"
#include "web/engine/get_localizer.h"
#include "web/text/page_text.h"

namespace product::web {
namespace {

constexpr uint32_t kArabic = 0;
constexpr uint32_t kPersian = 10;

}  // namespace

LocalizedTextResolver::LocalizedTextResolver(ozra::IServiceLocator* locator, std::span<const ozra::wstring_t> sections,
                                             const LocalizationInfo& info)
    : TaggedResolver('$', '$'), tracer_(ozra::GetInterface<ozra::ITracer>(locator)), locator_(locator) {
    ozra::intrusive_ptr<ILanguageNameProvider> languages;
    OZRA_CHECK_RESULT(ozra::QueryService(locator, languages));
    OZRA_CHECK_RESULT(languages->GetLanguageName(info.languageIndex, &fixedTexts_["Language"]));

    const bool rightToLeft = info.languageIndex == kArabic || info.languageIndex == kPersian;
    fixedTexts_["TextDirection"] = rightToLeft ? "rtl" : "ltr";
    fixedTexts_["TextBeginning"] = rightToLeft ? "right" : "left";
    fixedTexts_["TextEnding"] = rightToLeft ? "left" : "right";

    for (const ozra::wstring_t& section : sections) {
        sources_.push_back({section, GetLocalizer(locator, section, info)});
    }
    static_cast<void>(ozra::QueryService(locator, observer_));
}

bool LocalizedTextResolver::ResolveName(std::string_view name, ozra::string_t& value) {
    if (const auto fixed = fixedTexts_.find(name); fixed != fixedTexts_.end()) {
        value.assign(fixed->second);
        return true;
    }
    ozra::intrusive_ptr<ozra::ITracer> tracer;
    OZRA_CHECK_RESULT(ozra::QueryService(locator_.get(), tracer));
    const ozra::wstring_t key = platform::util::Utf8ToWide(name);
    for (const auto& [section, localizer] : sources_) {
        if (ozra::wstring_t text; ozra::Succeeded(localizer->GetText(key, &text))) {
            value = ToPageText(text);
            if (observer_) {
                observer_->OnResourceUsed(section, key, text);
            }
            return true;
        }
    }
    OZRA_TRACE(tracer, kWarning) << "Cannot find localized value for " << name;
    return false;
}

}  // namespace product::web
