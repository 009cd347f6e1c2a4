#include "common/storage_copy.h"

#include <charconv>

namespace product {
namespace {

using namespace ozra;

/// Asks `get(buffer, size)` for the size, then for the name.
template <class Get>
result_t ReadName(string_t& name, Get get) {
    uint32_t size = 0;
    if (const result_t result = get(nullptr, &size); Failed(result) && result != eBufferTooSmall) {
        return result;
    }
    name.resize(size);
    OZRA_RETURN_IF_FAILED(get(name.data(), &size));
    name.resize(std::string_view(name.c_str()).size());
    return sOk;
}

result_t CheckName(const string_t& name, uint64_t itemCount) noexcept {
    uint64_t index = 0;
    const auto [end, error] = std::from_chars(name.begin(), name.end(), index);
    const bool numeric = !name.empty() && end == name.end();
    return numeric && (error != std::errc() || index >= itemCount) ? eOutOfRange : sOk;
}

}  // namespace

result_t ReadStorageName(IKeyValueStorage& storage, string_t& name) {
    return ReadName(name, [&](char* buffer, uint32_t* size) { return storage.GetStorageName(buffer, size); });
}

result_t ClearSubStorages(IKeyValueStorage& storage) {
    uint32_t count = 0;
    OZRA_RETURN_IF_FAILED(storage.GetSubStorageCount(&count));
    for (string_t name; count > 0; --count) {
        OZRA_RETURN_IF_FAILED(
            ReadName(name, [&](char* buffer, uint32_t* size) { return storage.GetSubStorageName(0, buffer, size); }));
        OZRA_RETURN_IF_FAILED(storage.DeleteSubStorage(name.c_str()));
    }
    return sOk;
}

result_t CopyStorage(IKeyValueStorage& source, IKeyValueStorage& target) {
    uint32_t subStorages = 0;
    uint32_t values = 0;
    OZRA_RETURN_IF_FAILED(source.GetSubStorageCount(&subStorages));
    OZRA_RETURN_IF_FAILED(source.GetValueCount(&values));
    const uint64_t items = uint64_t{subStorages} + values;

    result_t last = sOk;
    string_t name;
    for (uint32_t i = 0; i < subStorages; ++i) {
        intrusive_ptr<IKeyValueStorage> from;
        intrusive_ptr<IKeyValueStorage> to;
        OZRA_RETURN_IF_FAILED(source.OpenSubStorageByIndex(i, from.Ref()));
        OZRA_RETURN_IF_FAILED(ReadStorageName(*from, name));
        OZRA_RETURN_IF_FAILED(CheckName(name, items));
        OZRA_RETURN_IF_FAILED(target.CreateSubStorage(name.c_str(), to.Ref()));
        OZRA_RETURN_IF_FAILED(last = CopyStorage(*from, *to));
    }
    for (uint32_t i = 0; i < values; ++i) {
        variant_t value;
        OZRA_RETURN_IF_FAILED(source.GetValueByIndex(i, &value, 0));
        OZRA_RETURN_IF_FAILED(
            ReadName(name, [&](char* buffer, uint32_t* size) { return source.GetValueName(i, buffer, size); }));
        OZRA_RETURN_IF_FAILED(CheckName(name, items));
        OZRA_RETURN_IF_FAILED(last = target.SetValue(name.c_str(), value, 0));
    }

    string_t text;
    variant_t unnamed = variant_t::Reference(text);
    const string_t* read = Succeeded(source.GetValue("", &unnamed, 0)) ? unnamed.get_if<string_t>() : nullptr;
    return read && !read->empty() ? target.SetValue("", unnamed, 0) : last;
}

}  // namespace product
