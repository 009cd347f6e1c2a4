#pragma once

#include <map>

#include "ozra/environment.h"
#include "ozra/object/object.h"
#include "ozra/system/sync.h"
#include "product/localization.h"

namespace product {

/// Opens one localizer for each scope on its first use and keeps it.
class LocalizationProvider : public ozra::Implements<ILocalizationProvider> {
public:
    explicit LocalizationProvider(ozra::IServiceLocator* locator);

    ozra::result_t OZRA_CALL GetStringFromLocalizer(const ozra::wstring_t& scope, const ozra::wstring_t& key,
                                                    ozra::wstring_t* text) override;
    ozra::result_t OZRA_CALL GetStringFromLocalizerWithParameters(const ozra::wstring_t& scope,
                                                                  const ozra::wstring_t& key,
                                                                  ILocalizerParameterProvider* parameters,
                                                                  ozra::wstring_t* text) override;

private:
    /// A localizer is bound to one parameter provider for life, so it gets this one, which stands for the caller's.
    /// It counts no references: it outlives the localizers.
    class ParameterForwarder final : public ILocalizerParameterProvider {
    public:
        uint32_t OZRA_CALL AddRef() override { return 0; }
        uint32_t OZRA_CALL Release() override { return 0; }
        ozra::result_t OZRA_CALL QueryInterface(ozra::iid_t iid, void** out) override;
        ozra::result_t OZRA_CALL GetParameter(const ozra::wstring_t& name, ozra::wstring_t* value) override;

        void SetTarget(ILocalizerParameterProvider* target) noexcept { target_ = target; }

    private:
        ozra::intrusive_ptr<ILocalizerParameterProvider> target_;
    };

    ozra::intrusive_ptr<ILocalizer> LocalizerOf(const ozra::wstring_t& scope) OZRA_REQUIRES(lock_);

    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    const ozra::intrusive_ptr<ozra::IEnvironment> environment_;
    const ozra::intrusive_ptr<ILanguageNameProvider> languages_;
    const ozra::intrusive_ptr<ILocalizationStorage> storage_;
    ozra::sync::CriticalSection lock_;
    ParameterForwarder forwarder_ OZRA_GUARDED_BY(lock_);
    std::map<std::u16string, ozra::intrusive_ptr<ILocalizer>, std::less<>> localizers_ OZRA_GUARDED_BY(lock_);
};

}  // namespace product
