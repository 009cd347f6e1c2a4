#pragma once

// For reading events, whose publishers are not trusted to get the type or the pointer right.

#include "ozra/serialization/anyptr.h"

namespace product {

/// Throws unless the event is a `T`.
template <ozra::Serializable T, class AnyPointer>
const T& EventAs(const AnyPointer& event) {
    const T* structure = ozra::anyptr_cast<T>(event);
    OZRA_CHECK(structure);
    return *structure;
}

/// Null for an event of another type.
template <ozra::Serializable T>
const T* EventIf(const ozra::anyptr_t& event) {
    return event.serId == T::kSerId ? &EventAs<T>(event) : nullptr;
}

/// An event whose id was found in a table of the types with this layout.
template <class Layout>
const Layout& EventWithLayout(const ozra::anyptr_t& event) {
    OZRA_CHECK(event.instance);
    return *static_cast<const Layout*>(event.instance);
}

/// An exception with `eInvalidArgument`, for an event that a processor does not know.
#define INVALID_EVENT_ERROR() \
    ::ozra::CheckResultFailedException(OZRA_HERE, ::ozra::kExpressionFailed, ::ozra::eInvalidArgument)

/// For the trace; empty when the host cannot describe the event.
ozra::string_t EventJson(ozra::IServiceLocator* locator, const ozra::anyptr_t& event);

}  // namespace product
