#pragma once

#include "ozra/types/variant.h"

// Both take a flag, an integer of any width or a double, held or referred to, and throw `std::bad_cast` for the rest.

/// The low 32 bits. A double is first cut to a 64-bit integer, into which it must fit.
uint32_t VariantToUInt32(const ozra::variant_t& value);

/// Whether the number is not zero.
bool VariantToBool(const ozra::variant_t& value);
