#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "ozra/object/object.h"
#include "product/localization.h"

namespace host {

/// The product's localization, in one language. Any section can be opened; what it lacks gives `eNotFound`.
///
/// Its folder has the texts in texts.ini, and a sub-folder of resources for each location.
/// In a text, "{Name}" is a parameter. One that the parameter provider refuses fails the text with its code.
class Localization : public ozra::Implements<product::ILocalizationStorage, product::ILanguageNameProvider> {
public:
    explicit Localization(std::u16string folder) : folder_(std::move(folder)) {}

    ozra::result_t OZRA_CALL OpenLocalizer(const ozra::wstring_t& section, const product::LocalizationInfo& info,
                                           product::ILocalizerParameterProvider* parameters,
                                           product::ILocalizer** localizer) override;
    ozra::result_t OZRA_CALL DetectLocalization(const ozra::string_t& folder, product::LocalizationInfo* info) override;
    ozra::result_t OZRA_CALL GetLanguageName(uint32_t languageIndex, ozra::string_t* name) override;

    /// Also seen by the localizers that are already open.
    void SetText(std::u16string_view section, std::u16string_view key, std::u16string_view text);
    /// Hides a file of that name.
    void SetResource(std::u16string_view location, std::u16string_view name, std::string_view bytes);
    /// At first it is English, for the region US.
    void SetLanguage(const product::LocalizationInfo& info);
    size_t OpenedLocalizers() const noexcept { return openedLocalizers_; }
    /// The next detection of the language, or the next opening of a localizer, gives `result` and nothing else.
    void FailNextDetection(ozra::result_t result);
    void FailNextOpening(ozra::result_t result);
    /// What the last localizer opened would get from its parameter provider now, outside any call for a text.
    ozra::result_t AskParametersOfLastLocalizer(const ozra::wstring_t& name, ozra::wstring_t* value);

private:
    class Localizer;
    using Texts = std::map<std::u16string, std::u16string, std::less<>>;

    std::optional<std::u16string> FindText(const std::u16string& section, std::u16string_view key);
    std::optional<ozra::string_t> FindResource(const std::u16string& location, std::u16string_view name);
    void LoadTexts();

    const std::u16string folder_;
    std::mutex mutex_;
    bool textsLoaded_ = false;
    product::LocalizationInfo language_ = {product::kEnglishLanguageIndex, "US", "en"};
    std::map<std::u16string, Texts> sections_;
    std::map<std::u16string, ozra::string_t> resources_;  ///< By their paths.
    std::atomic<size_t> openedLocalizers_ = 0;
    Localizer* lastLocalizer_ = nullptr;  ///< Until it goes.
    ozra::result_t nextDetection_ = ozra::sOk;
    ozra::result_t nextOpening_ = ozra::sOk;
};

}  // namespace host
