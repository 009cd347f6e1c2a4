#pragma once

#include <map>
#include <span>
#include <vector>

#include "product/localization.h"
#include "product/web/page_services.h"
#include "web/engine/resolver_base.h"

namespace product::web {

/// $Key$: the text of the first section that has the key, and the language's name and writing direction.
class LocalizedTextResolver : public TaggedResolver<> {
public:
    LocalizedTextResolver(ozra::IServiceLocator* locator, std::span<const ozra::wstring_t> sections,
                          const LocalizationInfo& info);

private:
    struct Source {
        ozra::wstring_t section;
        ozra::intrusive_ptr<ILocalizer> localizer;
    };

    bool ResolveName(std::string_view name, ozra::string_t& value) override;

    const ozra::intrusive_ptr<ozra::ITracer> tracer_;
    std::map<std::string_view, ozra::string_t> fixedTexts_;
    std::vector<Source> sources_;
    const ozra::intrusive_ptr<ozra::IServiceLocator> locator_;  ///< For the tracer of the moment.
    ozra::intrusive_ptr<IResourceUseObserver> observer_;
};

}  // namespace product::web
