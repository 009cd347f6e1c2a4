#include "product/reports/notify_ids.h"

#include "ozra/text/format.h"

namespace product {

ozra::wstring_t ToString(const enNotifyIds& id) {
    const auto name = [id]() -> const char16_t* {
        switch (id) {
#define PRODUCT_NOTIFY_ID(name, value) \
    case name:                         \
        return u"" #name;
#include "product/reports/notify_ids.inc"
#undef PRODUCT_NOTIFY_ID
        }
        return nullptr;
    }();
    if (name) {
        return name;
    }
    ozra::wstring_t text;
    ozra::text::TextWriter(text) << "convert to string undefined. type:'enNotifyIds' value:"
                                 << static_cast<int32_t>(id);
    return text;
}

}  // namespace product
