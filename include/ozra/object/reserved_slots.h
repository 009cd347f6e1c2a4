#pragma once

#include <boost/preprocessor/repetition/repeat_from_to.hpp>

#include "ozra/result.h"

// Used inside interfaces, where `ozra/object/interfaces.h`, which includes this header, gives `OZRA_CALL`.

#define OZRA_RESERVED_SLOT(z, slot, name)             \
    virtual ::ozra::result_t OZRA_CALL name##slot() { \
        return ::ozra::eNotImplemented;               \
    }
#define OZRA_NAMED_SLOTS(name, first, last) BOOST_PP_REPEAT_FROM_TO(first, BOOST_PP_INC(last), OZRA_RESERVED_SLOT, name)

/// Fills the slots `first` to `last` of an interface, which the module never calls and a host need not implement.
#define OZRA_RESERVED_SLOTS(first, last) OZRA_NAMED_SLOTS(Reserved, first, last)
