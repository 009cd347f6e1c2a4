#pragma once

#include <span>

#include "ozra/serialization/custom_type.h"
#include "ozra/serialization/descriptor.h"

namespace product {

/// The custom-type rows of `IPv4Address`, `IPv6Address` and `NetworkAddress`, in this order. The `extra` word of
/// each is its `ozra::CustomTypeHandler`, which keeps an address in a storage as the text named "value".
std::span<const ozra::SerObjFieldDescriptor> NetworkAddressTypeRows() noexcept;

}  // namespace product
