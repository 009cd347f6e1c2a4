#include "common/network_address_handlers.h"

#include <cstring>

#include "common/network_address_text.h"

namespace product {
namespace {

using ozra::result_t;

constexpr const char* kValueName = "value";

template <class Plain>
result_t PutBytes(const Plain& value, ozra::bytes_t& bytes) {
    const auto* first = reinterpret_cast<const uint8_t*>(&value);
    bytes.append(first, first + sizeof(value));
    return ozra::sOk;
}

template <class Plain>
result_t TakeBytes(Plain& value, ozra::byte_range_t& bytes) noexcept {
    if (bytes.last - bytes.first < static_cast<ptrdiff_t>(sizeof(value))) {
        return ozra::eInvalidSize;
    }
    std::memcpy(&value, bytes.first, sizeof(value));
    bytes.first += sizeof(value);
    return ozra::sOk;
}

/// How many of the address's bytes follow the family byte.
std::optional<size_t> UsedBytes(AddressFamily family) noexcept {
    switch (family) {
        case AddressFamily::kNone:
            return 0;
        case AddressFamily::kIPv4:
            return sizeof(IPv4Address);
        case AddressFamily::kIPv6:
            return sizeof(IPv6Address);
    }
    return std::nullopt;
}

result_t PutBytes(const NetworkAddress& value, ozra::bytes_t& bytes) {
    const std::optional<size_t> used = UsedBytes(value.family);
    if (!used) {
        return ozra::eNotSupported;
    }
    uint8_t form[1 + sizeof(value.address)] = {static_cast<uint8_t>(value.family)};
    std::memcpy(form + 1, &value.address, *used);
    bytes.append(form, form + 1 + *used);
    return ozra::sOk;
}

result_t TakeBytes(NetworkAddress& value, ozra::byte_range_t& bytes) noexcept {
    ozra::byte_range_t rest = bytes;
    uint8_t family = 0;
    OZRA_RETURN_IF_FAILED(TakeBytes(family, rest));
    const std::optional<size_t> used = UsedBytes(AddressFamily{family});
    if (!used) {
        return ozra::eNotSupported;
    }
    if (static_cast<size_t>(rest.last - rest.first) < *used) {
        return ozra::eInvalidSize;
    }
    value = {};
    value.family = AddressFamily{family};
    std::copy_n(rest.first, *used, reinterpret_cast<uint8_t*>(&value.address));
    bytes.first = rest.first + *used;
    return ozra::sOk;
}

template <class Address, std::optional<Address> (*kParse)(std::string_view)>
class AddressHandler final : public ozra::CustomTypeHandler {
public:
    result_t OZRA_CALL Serialize(const void* value, ozra::bytes_t* bytes) override {
        return SerializeInContext(nullptr, value, bytes);
    }
    result_t OZRA_CALL Write(const void* value, ozra::IKeyValueStorage* storage) override {
        return WriteInContext(nullptr, value, storage);
    }
    result_t OZRA_CALL Deserialize(void* value, ozra::byte_range_t* bytes) override {
        return DeserializeInContext(nullptr, value, bytes);
    }
    result_t OZRA_CALL Read(void* value, ozra::IKeyValueStorage* storage) override {
        return ReadInContext(nullptr, value, storage);
    }
    uint32_t OZRA_CALL GetVersion() override { return 2; }

    result_t OZRA_CALL WriteInContext(void* /*context*/, const void* value, ozra::IKeyValueStorage* storage) override
        try {
        if (!value || !storage) {
            return ozra::eInvalidArgument;
        }
        const NetworkAddress address = *static_cast<const Address*>(value);
        return UsedBytes(address.family) ? storage->SetValue(kValueName, FormatAddressText(address), 0)
                                         : ozra::eNotSupported;
    } catch (...) {
        return ozra::ManageException(nullptr);
    }

    result_t OZRA_CALL SerializeInContext(void* /*context*/, const void* value, ozra::bytes_t* bytes) override try {
        if (!value || !bytes) {
            return ozra::eInvalidArgument;
        }
        return PutBytes(*static_cast<const Address*>(value), *bytes);
    } catch (...) {
        return ozra::ManageException(nullptr);
    }

    result_t OZRA_CALL ReadInContext(void* /*context*/, void* value, ozra::IKeyValueStorage* storage) override try {
        if (!value || !storage) {
            return ozra::eInvalidArgument;
        }
        ozra::variant_t text = ozra::string_t();
        OZRA_RETURN_IF_FAILED(storage->GetValue(kValueName, &text, 0));
        const std::optional<Address> parsed = kParse(text.get<ozra::string_t>());
        if (!parsed) {
            return ozra::eUnspecified;
        }
        *static_cast<Address*>(value) = *parsed;
        return ozra::sOk;
    } catch (const std::exception&) {
        return ozra::ManageException(nullptr);
    }

    result_t OZRA_CALL DeserializeInContext(void* /*context*/, void* value, ozra::byte_range_t* bytes) override {
        if (!value || !bytes) {
            return ozra::eInvalidArgument;
        }
        return TakeBytes(*static_cast<Address*>(value), *bytes);
    }
};

constinit AddressHandler<IPv4Address, ParseIPv4Text> ipv4Handler;
constinit AddressHandler<IPv6Address, ParseIPv6Text> ipv6Handler;
constinit AddressHandler<NetworkAddress, ParseAddressText> addressHandler;

constexpr ozra::SerObjFieldDescriptor kRows[] = {
    ozra::DescribeCustomType<IPv4Address>(&ipv4Handler),
    ozra::DescribeCustomType<IPv6Address>(&ipv6Handler),
    ozra::DescribeCustomType<NetworkAddress>(&addressHandler),
};

}  // namespace

std::span<const ozra::SerObjFieldDescriptor> NetworkAddressTypeRows() noexcept {
    return kRows;
}

}  // namespace product
