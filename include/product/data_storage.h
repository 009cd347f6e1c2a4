#pragma once

#include "ozra/types/variant.h"

namespace product {

struct char_range_t {
    const char* first;
    const char* last;
};

/// Blocks of bytes that survive a restart. Implemented by the host.
struct IDataStorage : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0xb40a643b;

    virtual ozra::result_t OZRA_CALL GetData(const char_range_t& key, ozra::bytes_t* data) = 0;
    virtual ozra::result_t OZRA_CALL SetData(const char_range_t& key, const ozra::byte_range_t& data) = 0;
};

}  // namespace product
