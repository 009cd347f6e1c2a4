#include "watchdog/update_target/harbor_target_provider_impl.h"

#include "common/registry_paths.h"
#include "common/registry_values.h"
#include "common/variant_conversions.h"
#include "ozra/object/object.h"
#include "product/feature_flags.h"

namespace product::update {
namespace {

constexpr const char* kTag = "upd_target\t";
constexpr const char* kProviderPrefix =
    "upd_target\t[product::update::HarborTargetProviderImpl::GetHarborUpdateTarget] ";
constexpr std::string_view kFeature = "product.update.features.UseHarborUpdateTarget";
constexpr ozra::StorageAccess kWatchdogKeyAccess{124};

struct IHarborTargetReader : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xf1e1136f;

    virtual ozra::result_t OZRA_CALL ReadHarborUpdateTarget(uint32_t* target) = 0;
};

class HarborTargetReaderImpl : public ozra::Implements<IHarborTargetReader>, public ozra::LocatorBoundBase {
public:
    explicit HarborTargetReaderImpl(ozra::IServiceLocator* locator) : LocatorBoundBase(locator) {}

    ozra::result_t OZRA_CALL ReadHarborUpdateTarget(uint32_t* target) override try {
        ozra::variant_t value;
        OZRA_CHECK_RESULT(
            ReadRegistryValue(Locator(), registry::kWatchdogKey, kWatchdogKeyAccess, "HarborUpdateTarget", value));
        *target = VariantToUInt32(value);
        OZRA_TRACE(Tracer(), kFlow) << kTag << "[product::update::HarborTargetReaderImpl::ReadHarborUpdateTarget] "
                                    << "Read HARBOR Target value: " << *target;
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageExceptionWithLocator(Locator(), kTag);
    }
};

class HarborTargetProviderImpl : public ozra::Implements<IHarborTargetProvider>, public ozra::LocatorBoundBase {
public:
    explicit HarborTargetProviderImpl(ozra::IServiceLocator* locator)
        : LocatorBoundBase(locator), reader_(ozra::MakeObjectIn<HarborTargetReaderImpl>(Allocator(), locator)) {
        OZRA_CHECK_RESULT(ozra::QueryService(locator, features_));
        OZRA_CHECK(features_);
    }

    ozra::result_t OZRA_CALL GetHarborUpdateTarget(uint32_t* target) override try {
        // A flag that cannot be read counts as on.
        if (features_->IsEnabled(kFeature.data(), kFeature.size()) == ozra::sFalse) {
            OZRA_TRACE(Tracer(), kFlow) << kProviderPrefix << "UseHarborUpdateTarget feature is disabled";
            return ozra::eNotReady;
        }
        const ozra::result_t result = reader_->ReadHarborUpdateTarget(target);
        if (ozra::IsNotFoundResult(result)) {
            OZRA_TRACE(Tracer(), kFlow) << kProviderPrefix << "Can't read harbor update target, value not found.";
            return ozra::eNotReady;
        }
        OZRA_CHECK_RESULT(result);
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageExceptionWithLocator(Locator(), kTag);
    }

private:
    const ozra::intrusive_ptr<IHarborTargetReader> reader_;
    ozra::intrusive_ptr<IFeatureFlags> features_;
};

}  // namespace

ozra::intrusive_ptr<IHarborTargetProvider> CreateHarborTargetProvider(ozra::IServiceLocator* locator) {
    return ozra::MakeObjectIn<HarborTargetProviderImpl>(ozra::GetInterface<ozra::IAllocator>(locator).get(), locator);
}

}  // namespace product::update
