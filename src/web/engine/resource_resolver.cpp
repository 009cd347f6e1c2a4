#include "web/engine/resource_resolver.h"

#include "ozra/text/convert.h"
#include "ozra/text/string_ops.h"
#include "platform/base64.h"

namespace product::web {

ResourceResolver::ResourceResolver(ozra::IServiceLocator* locator, char delimiter, ResourceSource source)
    : TaggedResolver(delimiter, delimiter), source_(std::move(source)) {
    static_cast<void>(ozra::QueryService(locator, observer_));
}

void ResourceResolver::Encode(const ozra::string_t& /*name*/, const ozra::bytes_t& bytes, ozra::string_t* value) {
    value->assign(ozra::AsText(bytes));
}

bool ResourceResolver::ResolveName(std::string_view name, ozra::string_t& value) {
    const ozra::wstring_t resource = platform::util::Utf8ToWide(name);
    Encode(ozra::string_t(name), source_->GetData(resource), &value);
    if (observer_) {
        observer_->OnResourceUsed(source_->GetPath(resource), resource, {});
    }
    return true;
}

void ImageResourceResolver::Encode(const ozra::string_t& name, const ozra::bytes_t& bytes, ozra::string_t* value) {
    const size_t dot = name.view().rfind('.');
    const std::string_view extension = dot != std::string_view::npos ? name.view().substr(dot + 1) : "";
    *value = ozra::string_t("data:image/") + extension + ";base64," + ozra::base64::Encode(bytes).view();
}

}  // namespace product::web
