#pragma once

#include "ozra/types/variant.h"

namespace product {

/// Where a database keeps a record.
struct RecordIndex {
    uint32_t words[2] = {};
};

/// A file of records. Implemented by the host.
struct IKeyValueDatabase : ozra::IObject {
    virtual ozra::result_t OZRA_CALL Get(const ozra::byte_range_t& key, ozra::bytes_t& value, RecordIndex& index) = 0;
};

struct IKeyValueDatabaseFactory : ozra::IObject {
    static constexpr ozra::iid_t kIid = 0x5b27b9c0;

    virtual ozra::result_t OZRA_CALL Open(const ozra::wstring_t& path, IKeyValueDatabase** database) = 0;
};

}  // namespace product
