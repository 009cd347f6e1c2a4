#pragma once

#include <span>

#include "ozra/object/factory.h"

/// Every class that the module serves to its host.
std::span<const ozra::ClassEntry> ClassTable() noexcept;
