#include "services/localization/localization_provider_impl.h"

#include "common/localization_helpers.h"
#include "ozra/text/convert.h"
#include "platform/env_helpers.h"

namespace product {
namespace {

constexpr const char* kTracePrefix = "localization\tproduct::LocalizationProvider::GetStringFromLocalizer: ";

}  // namespace

ozra::result_t LocalizationProvider::ParameterForwarder::QueryInterface(ozra::iid_t iid, void** out) {
    if (!out) {
        return ozra::eInvalidArgument;
    }
    if (iid != IObject::kIid && iid != kIid) {
        return ozra::eNoInterface;
    }
    *out = this;
    return ozra::sOk;
}

ozra::result_t LocalizationProvider::ParameterForwarder::GetParameter(const ozra::wstring_t& name,
                                                                      ozra::wstring_t* value) {
    return target_ ? target_->GetParameter(name, value) : ozra::eNotImplemented;
}

LocalizationProvider::LocalizationProvider(ozra::IServiceLocator* locator)
    : tracer_(ozra::GetInterface<ozra::ITracer>(locator)),
      environment_(ozra::GetInterface<ozra::IEnvironment>(locator)),
      languages_(ozra::GetInterface<ILanguageNameProvider>(locator)),
      storage_(ozra::GetInterface<ILocalizationStorage>(locator)) {}

ozra::result_t LocalizationProvider::GetStringFromLocalizer(const ozra::wstring_t& scope, const ozra::wstring_t& key,
                                                            ozra::wstring_t* text) {
    return GetStringFromLocalizerWithParameters(scope, key, nullptr, text);
}

ozra::result_t LocalizationProvider::GetStringFromLocalizerWithParameters(const ozra::wstring_t& scope,
                                                                          const ozra::wstring_t& key,
                                                                          ILocalizerParameterProvider* parameters,
                                                                          ozra::wstring_t* text) try {
    if (!text) {
        return ozra::eInvalidArgument;
    }
    const ozra::sync::Hold lock(lock_);
    const ozra::intrusive_ptr<ILocalizer> localizer = LocalizerOf(scope);
    forwarder_.SetTarget(parameters);
    const ozra::ScopeExitCall clearTarget([this]() OZRA_REQUIRES(lock_) { forwarder_.SetTarget(nullptr); });

    text->assign(key);
    if (const ozra::result_t result = localizer->GetText(key, text); ozra::Failed(result)) {
        throw ozra::CheckResultFailedException(OZRA_HERE, ozra::kExpressionFailed, result)
            << kTracePrefix << "Failed to get localized string for key: '" << key << "' in scope: '" << scope << "'.";
    }
    return ozra::sOk;
} catch (const std::exception&) {
    return ozra::ManageException(tracer_.get(), kTracePrefix);
}

ozra::intrusive_ptr<ILocalizer> LocalizationProvider::LocalizerOf(const ozra::wstring_t& scope) {
    if (const auto found = localizers_.find(scope.view()); found != localizers_.end()) {
        return found->second;
    }
    const ozra::wstring_t folder = ozra::ExpandEnvironment(*environment_, kLocalizationFolderVariable);
    LocalizationInfo info;
    OZRA_CHECK_RESULT(languages_->DetectLocalization(ozra::text::ConvertUtf16ToMultibyte(folder), &info));
    ozra::intrusive_ptr<ILocalizer> localizer;
    OZRA_CHECK_RESULT(storage_->OpenLocalizer(scope, info, &forwarder_, localizer.Ref()));
    OZRA_CHECK(localizer);
    localizers_.emplace(scope.view(), localizer);
    return localizer;
}

}  // namespace product
