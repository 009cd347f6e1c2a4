#pragma once

#include "host/storage/memory_storage.h"
#include "product/data_storage.h"

namespace host {

/// Keeps its blocks for as long as the host lives.
class DataStorage : public ozra::Implements<product::IDataStorage> {
public:
    ozra::result_t OZRA_CALL GetData(const product::char_range_t& key, ozra::bytes_t* data) override {
        ozra::variant_t target = ozra::variant_t::Reference(*data);
        return blocks_->GetValue(std::string(key.first, key.last).c_str(), &target, 0);
    }

    ozra::result_t OZRA_CALL SetData(const product::char_range_t& key, const ozra::byte_range_t& data) override {
        return blocks_->SetValue(std::string(key.first, key.last).c_str(), data, 0);
    }

    /// Each block is a byte vector under its key.
    MemoryStorage& Blocks() noexcept { return *blocks_; }

private:
    ozra::intrusive_ptr<MemoryStorage> blocks_ = ozra::MakeObject<MemoryStorage>();
};

}  // namespace host
