#pragma once

#include "ozra/io.h"
#include "ozra/types/string.h"

namespace product {

inline constexpr uint32_t kEnglishLanguageIndex = 8;

/// Which localization the user interface uses. Both texts are UTF-8.
struct LocalizationInfo {
    uint32_t languageIndex = kEnglishLanguageIndex;  ///< The position in the product's list of languages.
    ozra::string_t region;                           ///< Two letters, such as "US"; may be empty.
    ozra::string_t language;
};
static_assert(sizeof(LocalizationInfo) == 68 && offsetof(LocalizationInfo, language) == 36);

/// Supplies the values that a localizer puts into a text.
struct ILocalizerParameterProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x571e794d;

    virtual ozra::result_t OZRA_CALL GetParameter(const ozra::wstring_t& name, ozra::wstring_t* value) = 0;
};

/// The texts of one section, or the resources of one location. Implemented by the host.
struct ILocalizer : ozra::IObject {
    virtual ozra::result_t OZRA_CALL GetText(const ozra::wstring_t& key, ozra::wstring_t* text) = 0;
    virtual ozra::result_t OZRA_CALL OpenResource(const ozra::wstring_t& name, ozra::IIO** stream) = 0;
    /// `sOk`, and no other success code, when the resource is there.
    virtual ozra::result_t OZRA_CALL HasResource(const ozra::wstring_t& name) = 0;
};

/// The product's localized texts and resources. Implemented by the host.
struct ILocalizationStorage : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x9e168f3f;

    OZRA_RESERVED_SLOTS(3, 3)
    /// The localizer keeps a reference on `parameters`.
    virtual ozra::result_t OZRA_CALL OpenLocalizer(const ozra::wstring_t& section, const LocalizationInfo& info,
                                                   ILocalizerParameterProvider* parameters, ILocalizer** localizer) = 0;
};

/// Knows the product's languages. Implemented by the host.
struct ILanguageNameProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x465ebe3f;

    /// Fills `info` for the localization in `folder`, which is multibyte text of the C locale.
    virtual ozra::result_t OZRA_CALL DetectLocalization(const ozra::string_t& folder, LocalizationInfo* info) = 0;
    virtual ozra::result_t OZRA_CALL GetLanguageName(uint32_t languageIndex, ozra::string_t* name) = 0;
};

/// Safe to call from any thread.
struct ILocalizationInfo : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x01c01373;

    /// English when the localization cannot be detected. Fails, leaving `info` untouched, only for a missing service.
    virtual ozra::result_t OZRA_CALL GetLocalizationInfo(LocalizationInfo* info) = 0;
};

/// Localized texts by scope and key. Calls from several threads take turns.
struct ILocalizationProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x47a5b0d6;

    /// For a key that the scope lacks, the call fails and `text` holds the key.
    virtual ozra::result_t OZRA_CALL GetStringFromLocalizer(const ozra::wstring_t& scope, const ozra::wstring_t& key,
                                                            ozra::wstring_t* text) = 0;
    /// `parameters` may be null, is used during this call only, and must not call back into this provider.
    virtual ozra::result_t OZRA_CALL GetStringFromLocalizerWithParameters(const ozra::wstring_t& scope,
                                                                          const ozra::wstring_t& key,
                                                                          ILocalizerParameterProvider* parameters,
                                                                          ozra::wstring_t* text) = 0;
};

}  // namespace product
