#include "common/localization_helpers.h"

#include "ozra/manage_exception.h"
#include "ozra/text/convert.h"
#include "platform/env_helpers.h"

namespace product {

LocalizationInfo GetLocalizationInfo(ozra::ITracer* tracer, ozra::IEnvironment* environment,
                                     ILanguageNameProvider* localizationStorage) {
    if (!environment || !localizationStorage) {
        throw ozra::InvalidArgumentException("Invalid argument", OZRA_HERE);
    }
    try {
        const ozra::wstring_t folder = ozra::ExpandEnvironment(*environment, kLocalizationFolderVariable);
        OZRA_CHECK(folder.find(u'%') == ozra::wstring_t::npos);

        LocalizationInfo info;
        OZRA_CHECK_RESULT(localizationStorage->DetectLocalization(ozra::text::ConvertUtf16ToMultibyte(folder), &info));
        return info;
    } catch (const std::exception&) {
        ozra::ManageException(tracer);
        return {kEnglishLanguageIndex, "", "en"};
    }
}

LocalizationInfo GetLocalizationInfo(ozra::IServiceLocator* locator) {
    const auto localizationStorage = ozra::GetInterface<ILanguageNameProvider>(locator);
    const auto environment = ozra::GetInterface<ozra::IEnvironment>(locator);
    const auto tracer = ozra::GetInterface<ozra::ITracer>(locator);
    return GetLocalizationInfo(tracer.get(), environment.get(), localizationStorage.get());
}

}  // namespace product
