#include "common/network_address_handlers.h"
#include "common/network_address_text.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using namespace product;
using namespace std::string_view_literals;

TEST(NetworkAddressText, ReadsEachFormAndWritesTheUsualOne) {
    const std::pair<std::string_view, const char*> kCases[] = {
        {"", ""},
        {"10.0.0.1:8080", "10.0.0.1"},
        {"0x0A.010.0.0377", "10.8.0.255"},
        {"1.2.3.4\0junk"sv, "1.2.3.4"},
        {"::", "::"},
        {"::1", "::1"},
        {"2001:DB8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},
        {"1:0:0:2:0:0:0:3", "1::2:0:0:0:3"},
        {"1:0:0:0:0:0:0:0", "1::"},
        {"1:2:3:4:5:6:7:0", "1:2:3:4:5:6:7:0"},
        {"::ffff:a01:203", "::ffff:10.1.2.3"},
        {"::ffff:0:0.0.0.0", "::ffff:0:0.0.0.0"},
        {"::1:0", "::0.1.0.0"},
        {"::ffff", "::ffff"},
        {"0xff.0377.255.0XfF", "255.255.255.255"},
        {"1:2:3:4:5:5efe:102:304", "1:2:3:4:5:5efe:1.2.3.4"},
        {"[fe80::1%4294967295]:65535", "fe80::1"},
    };
    for (const auto& [text, expected] : kCases) {
        const std::optional<NetworkAddress> address = ParseAddressText(text);
        ASSERT_TRUE(address) << text;
        EXPECT_EQ(FormatAddressText(*address), expected);
    }
}

TEST(NetworkAddressText, RefusesMalformedText) {
    for (const char* text : {"256.1.1.1",
                             "0x100.1.1.1",
                             "0400.1.1.1",
                             "08.1.1.1",
                             "0x.1.1.1",
                             "1.2.3",
                             "1.2.3.4.5",
                             "1..2.3",
                             "1.2.3.4:",
                             "1.2.3.4:65536",
                             "-1.2.3.4",
                             ":",
                             ":::",
                             "1::2::3",
                             "1:2:3:4:5:6:7",
                             "1:2:3:4:5:6:7:8:9",
                             "1:2:3:4:5:6:7::",
                             "::00001",
                             "::1:",
                             "1.2.3.4::",
                             "::1.2.3.4:5",
                             "1:2:3:4:5:6:7:1.2.3.4",
                             "::1%",
                             "::1%4294967296",
                             "[::1",
                             "::1]",
                             "[::1]80"}) {
        EXPECT_FALSE(ParseAddressText(text)) << text;
    }
}

TEST(NetworkAddressText, WritesPortAndScopeOnlyWhenSet) {
    EXPECT_EQ(FormatIPv6Text({1, 0xfe80ULL << 48}, 3, 443), "[fe80::1%3]:443");
    EXPECT_EQ(FormatEndpointText({{0x0a000001, 0}, 3, 80, AddressFamily::kIPv4}), "10.0.0.1:80");
    EXPECT_EQ(FormatEndpointText({{1, 0}, 0, 80, AddressFamily{5}}), "");
}

CustomTypeHandler& HandlerOf(serid_t serId) {
    return *static_cast<CustomTypeHandler*>(
        std::ranges::find(NetworkAddressTypeRows(), serId, &SerObjFieldDescriptor::type)->extra);
}

TEST(NetworkAddressHandlers, BytesFollowEachOtherAndBadOnesAreRefused) {
    CustomTypeHandler& handler = HandlerOf(0xb1550054);
    const NetworkAddress addresses[] = {IPv4Address{0x01020304}, {}, IPv6Address{1, 2}};
    bytes_t bytes;
    for (const NetworkAddress& address : addresses) {
        ASSERT_OK(handler.Serialize(&address, &bytes));
    }
    EXPECT_EQ(bytes, (bytes_t{4, 4, 3, 2, 1, 0, 6, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));

    NetworkAddress read;
    byte_range_t rest{bytes.begin(), bytes.end()};
    for (const NetworkAddress& address : addresses) {
        ASSERT_OK(handler.Deserialize(&read, &rest));
        EXPECT_EQ(FormatAddressText(read), FormatAddressText(address));
    }
    EXPECT_RESULT(handler.Deserialize(&read, &rest), eInvalidSize);
    rest = {bytes.begin(), bytes.begin() + 4};
    EXPECT_RESULT(handler.Deserialize(&read, &rest), eInvalidSize);
    EXPECT_RESULT(HandlerOf(0x5b61765e).Deserialize(&read.address, &rest), eInvalidSize);
    rest.first += 2;
    EXPECT_RESULT(handler.Deserialize(&read, &rest), eNotSupported);
    read.family = AddressFamily{5};
    EXPECT_RESULT(handler.Serialize(&read, &bytes), eNotSupported);
}

using StoredNetworkAddress = test::HostTest;

TEST_F(StoredNetworkAddress, IsItsText) {
    intrusive_ptr<IKeyValueStorage> storage;
    ASSERT_OK(GetInterface<IRegistryStorageFactory>(&locator())
                  ->CreateStorage3("HKLM\\Software\\Address", StorageAccess::kReadWrite, true, storage.Ref()));
    IPv4Address v4{0x0a000001};
    EXPECT_RESULT(HandlerOf(0x58e5a230).Read(&v4, storage.get()), eFileNotFound);
    ASSERT_OK(HandlerOf(0x58e5a230).Write(&v4, storage.get()));

    NetworkAddress any;
    ASSERT_OK(HandlerOf(0xb1550054).Read(&any, storage.get()));
    EXPECT_EQ(FormatAddressText(any), "10.0.0.1");
    EXPECT_RESULT(HandlerOf(0x5b61765e).Read(&any.address, storage.get()), eUnspecified);
}

}  // namespace
