/*
 * Renders an event as JSON through the locator; a null instance yields an empty string.
 */
#include "events/processors/event_access.h"

#include "platform/ozra_struct_to_json.h"

namespace product {

ozra::string_t EventJson(ozra::IServiceLocator* locator, const ozra::anyptr_t& event) {
    return event.instance ? meta::helpers::ToJson(locator, event) : ozra::string_t();
}

}  // namespace product
