#include "host/localization/localization.h"

namespace host {

class Localization::Localizer : public ozra::Implements<product::ILocalizer> {
public:
    Localizer(Localization* owner, std::u16string_view section, product::ILocalizerParameterProvider* parameters)
        : owner_(owner), section_(section), parameters_(parameters) {}

    ozra::result_t OZRA_CALL GetText(const ozra::wstring_t& key, ozra::wstring_t* text) override try {
        const std::optional<std::u16string> stored = owner_->FindText(section_, key);
        if (!stored) {
            return ozra::eNotFound;
        }
        ozra::wstring_t filled;
        std::u16string_view rest = *stored;
        for (size_t open = 0, close = 0; (close = rest.find(u'}', open = rest.find(u'{'))) != rest.npos;) {
            ozra::wstring_t value;
            OZRA_RETURN_IF_FAILED(
                parameters_->GetParameter(ozra::wstring_t(rest.substr(open + 1, close - open - 1)), &value));
            filled.append(rest.substr(0, open)).append(value);
            rest.remove_prefix(close + 1);
        }
        text->assign(filled.append(rest));
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(nullptr);
    }

    ozra::result_t OZRA_CALL OpenResource(const ozra::wstring_t& /*name*/, ozra::IIO** /*stream*/) override {
        return ozra::eNotFound;
    }
    ozra::result_t OZRA_CALL HasResource(const ozra::wstring_t& /*name*/) override { return ozra::eNotFound; }

private:
    const ozra::intrusive_ptr<Localization> owner_;
    const std::u16string section_;
    const ozra::intrusive_ptr<product::ILocalizerParameterProvider> parameters_;
};

ozra::result_t Localization::OpenLocalizer(const ozra::wstring_t& section, const product::LocalizationInfo& /*info*/,
                                           product::ILocalizerParameterProvider* parameters,
                                           product::ILocalizer** localizer) try {
    if (!parameters) {
        return ozra::eInvalidArgument;
    }
    *localizer = ozra::MakeObject<Localizer>(this, section, parameters).Detach();
    ++openedLocalizers_;
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(nullptr);
}

ozra::result_t Localization::DetectLocalization(const ozra::string_t& /*folder*/, product::LocalizationInfo* info) {
    const std::lock_guard lock(mutex_);
    *info = language_;
    return ozra::sOk;
}

ozra::result_t Localization::GetLanguageName(uint32_t languageIndex, ozra::string_t* name) {
    const std::lock_guard lock(mutex_);
    if (languageIndex != language_.languageIndex) {
        return ozra::eNotFound;
    }
    name->assign(language_.language);
    return ozra::sOk;
}

void Localization::SetText(std::u16string_view section, std::u16string_view key, std::u16string_view text) {
    const std::lock_guard lock(mutex_);
    sections_[std::u16string(section)][std::u16string(key)] = text;
}

void Localization::SetLanguage(const product::LocalizationInfo& info) {
    const std::lock_guard lock(mutex_);
    language_ = info;
}

std::optional<std::u16string> Localization::FindText(const std::u16string& section, std::u16string_view key) {
    const std::lock_guard lock(mutex_);
    const Texts& texts = sections_[section];
    const auto found = texts.find(key);
    return found != texts.end() ? std::optional(found->second) : std::nullopt;
}

}  // namespace host
