#include "web/engine/template_resource_data_provider.h"

#include "ozra/object/object.h"
#include "ozra/text/string_ops.h"

namespace product::web {
namespace {

constexpr uint64_t kResourceSizeLimit = 100 << 20;

class NoParameters : public ozra::Implements<ILocalizerParameterProvider> {
public:
    ozra::result_t OZRA_CALL GetParameter(const ozra::wstring_t& /*name*/, ozra::wstring_t* /*value*/) override {
        return ozra::eNotImplemented;
    }
};

}  // namespace

TemplateResourceDataProviderImpl::TemplateResourceDataProviderImpl(ozra::IServiceLocator* locator,
                                                                   const LocalizationInfo& info,
                                                                   const ozra::wstring_t& location)
    : location_(location), customLocation_(location) {
    const auto parameters = ozra::MakeObject<NoParameters>();
    ozra::intrusive_ptr<ILocalizationStorage> storage;
    OZRA_CHECK_RESULT(ozra::QueryService(locator, storage));
    OZRA_CHECK_RESULT(storage->OpenLocalizer(location_, info, parameters.get(), localizer_.Ref()));
    ozra::text::AppendPath(customLocation_, u"custom");
    OZRA_CHECK_RESULT(storage->OpenLocalizer(customLocation_, info, parameters.get(), customLocalizer_.Ref()));
    OZRA_CHECK(localizer_ && customLocalizer_);
}

ozra::bytes_t TemplateResourceDataProviderImpl::GetData(const ozra::wstring_t& name) const {
    OZRA_CHECK(!name.empty());
    const ozra::intrusive_ptr<ozra::IIO> stream = OpenResource(name);
    uint64_t size = 0;
    OZRA_CHECK_RESULT(stream->GetSize(&size));
    OZRA_CHECK(size < kResourceSizeLimit);

    ozra::bytes_t bytes(static_cast<size_t>(size));
    if (!bytes.empty()) {
        uint32_t read = 0;
        OZRA_CHECK_RESULT(stream->Read(bytes.data(), bytes.size(), &read));
        OZRA_CHECK(read == bytes.size());
    }
    return bytes;
}

ozra::wstring_t TemplateResourceDataProviderImpl::GetPath(const ozra::wstring_t& name) const {
    if (localizer_->HasResource(name) == ozra::sOk) {
        return location_;
    }
    return customLocalizer_->HasResource(name) == ozra::sOk ? customLocation_ : ozra::wstring_t();
}

ozra::intrusive_ptr<ozra::IIO> TemplateResourceDataProviderImpl::OpenResource(const ozra::wstring_t& name) const {
    ozra::intrusive_ptr<ozra::IIO> stream;
    if (ozra::Failed(localizer_->OpenResource(name, stream.Ref()))) {
        if (const ozra::result_t result = customLocalizer_->OpenResource(name, stream.Ref()); ozra::Failed(result)) {
            throw MissingResourceException(OZRA_HERE, ozra::kExpressionFailed, result) << "No resource " << name;
        }
    }
    OZRA_CHECK(stream);
    return stream;
}

}  // namespace product::web
