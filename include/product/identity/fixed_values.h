#pragma once

#include "ozra/system/windows.h"
#include "ozra/types/variant.h"

namespace product {

struct IConstantGuidProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x0034576f;

    /// The same value for every object and every call.
    virtual ozra::result_t OZRA_CALL GetGuid(GUID* guid) = 0;
};

struct IByteBlobProvider : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x79da0e99;

    /// Replaces the contents of `output` with a copy of `input`.
    virtual ozra::result_t OZRA_CALL GetBlob(const ozra::byte_range_t& input, ozra::bytes_t* output) = 0;
};

}  // namespace product
