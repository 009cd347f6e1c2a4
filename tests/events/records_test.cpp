#include "tests/events/sink_test.h"

namespace test {
namespace {

using Records = HostTest;

TEST(NotifyIds, HaveTheirNamesAndOthersSaySo) {
    EXPECT_EQ(ToString(enNotifyIds{-1}), u"eNotify_InvalideTaskId");
    EXPECT_EQ(ToString(enNotifyIds{3303}), u"eNotify_HarborServerBinding_ProductBindingDisabled");
    EXPECT_EQ(ToString(enNotifyIds{205}), u"convert to string undefined. type:'enNotifyIds' value:205");
    EXPECT_EQ(ToString(enNotifyIds{-2}), u"convert to string undefined. type:'enNotifyIds' value:-2");
}

TEST_F(Records, AnAddressIsReadFromTextAndARefusedTextChangesNothing) {
    for (const char* text : {"10.0.0.1", "167772161", "0xA000001", "012.0.00.01"}) {
        NetworkAddressRecord record;
        EXPECT_TRUE(record.SetFromText(text)) << text;
        ExpectFields(&record, {U32(8, 4), U32(12, 0x0a000001)});
    }

    NetworkAddressRecord record;
    ASSERT_TRUE(record.SetFromText("::ffff:10.0.0.1"));
    ExpectFields(&record, {U32(8, 6), U64(24, 0xffff0a000001), U64(32, 0), Text(44, u"")});
    ASSERT_TRUE(record.SetFromText("1:2:3:4:5:6:7:8"));
    ExpectFields(&record, {U32(8, 6), U64(24, 0x0005000600070008), U64(32, 0x0001000200030004)});
    ASSERT_TRUE(record.SetFromText("::1"));
    ExpectFields(&record, {U64(24, 1), U64(32, 0)});
    ASSERT_TRUE(record.SetFromText("fe80::1%fifteen-letters"));
    for (const char* text :
         {"", "1.2.3", "1.2.3.4.5", "1.2.3.256", "1..2.3", "08.1.1.1", "4294967296", "1.2.3.4:80", "1:2:3:4:5:6:7",
          "1:2:3:4:5:6:7:8:9", "1::2:3:4:5:6:7:8", "1::2::3", "12345::", "::2%", "::2%sixteen--letters", "1.2.3.4%a"}) {
        EXPECT_FALSE(record.SetFromText(text)) << text;
    }
    ExpectFields(&record,
                 {U32(8, 6), U32(12, 0), U64(24, 1), U64(32, 0xfe80000000000000), Text(44, u"fifteen-letters")});
}

TEST_F(Records, AFullAddressVectorGrowsToTwiceItsCountAndTwoAndKeepsItsElements) {
    TesselVector<NetworkAddressRecord> addresses;
    NetworkAddressRecord scoped;
    ASSERT_TRUE(scoped.SetFromText("fe80::1%eth0"));
    addresses.push_back(scoped);
    addresses.push_back(NetworkAddressRecord(IPv4Address{7}));
    EXPECT_EQ(addresses.capacity(), 2U);
    addresses.push_back(NetworkAddressRecord());
    EXPECT_EQ(addresses.capacity(), 6U);
    ASSERT_EQ(addresses.size(), 3U);
    ExpectFields(addresses.data(), {U32(8, 6), Text(44, u"eth0"), U32(56 + 8, 4), U32(56 + 12, 7), U32(112 + 8, 0)});
}

TEST_F(Records, FieldHooksRebuildTheScopeTextAndTheLegacyAddress) {
    IdsReportEvent report;
    ASSERT_TRUE(report.address.SetFromText("::1%eth0"));
    NetworkEndpoint& endpoint = report.address.ipv6;
    endpoint.scopeId = 4294967295;
    endpoint.OnFieldHook(nullptr, 7);
    ExpectFields(&endpoint, {Text(28, u"eth0")});
    endpoint.OnSecondFieldHook(nullptr, 7);
    ExpectFields(&endpoint, {Text(28, u"4294967295")});
    endpoint.scopeId = 3;
    endpoint.OnFieldHook(nullptr, 3);
    ExpectFields(&endpoint, {U32(24, 3), Text(28, u"3")});

    report.legacyAddress = {0x01020304};
    report.OnFieldHook(nullptr, 9);
    ExpectFields(&report.address, {U32(8, 4), U32(12, 0x01020304), U64(24, 0), Text(44, u"")});
}

TEST_F(Records, ADetectionRecordStartsWithItsDefaults) {
    const DetectReportEventBase record;
    ExpectFields(&record, {U32(4, 1), U32(64, 1), U32(68, -1), U32(400, 1), U32(460, -1), U64(840, UINT64_MAX),
                           U32(908, 512), U32(924, 512), U32(932, 10000), U32(936, 1)});

    const std::map<size_t, uint32_t> kNotZero = {
        {44, 1},     {48, 1},  {52, 1},    {56, 1},  {60, 1},  {64, 1},   {68, 1},  {76, 1},
        {84, 4},     {88, 15}, {92, 9216}, {96, 1},  {100, 1}, {108, 1},  {116, 1}, {120, 1},
        {128, 1},    {136, 1}, {144, 100}, {152, 1}, {212, 1}, {220, -1}, {272, 1}, {280, 1},
        {292, 1000}, {304, 3}, {312, 15},  {316, 1}, {72, 1},  {340, 1},  {348, 1}};
    const void* object = &record.object;
    for (size_t offset = 8; offset < 360; offset += 4) {
        if (offset != 324) {
            ExpectFields(object, {U32(offset, kNotZero.contains(offset) ? kNotZero.at(offset) : 0)});
        }
    }
    ExpectFields(object, {U16(324, 1), U8(360, 1)});
}

TEST_F(Records, AShorterDetectionRecordFillsTheCommonPartDeeply) {
    DetectReportEventBase target;
    target.decision = 16;
    target.optionalValue.present = 1;
    {
        WebAvReportPart source;
        source.objectName = TesselString::FromNative(u"name");
        source.optionalValue.value = 5;
        source.object.thirdList.push_back({}).text = TesselString::FromNative(u"part");
        source.object.extension = TesselOwnedPtr(WebAvObjectExtension());
        EXPECT_RESULT(target.AssignFrom(source, true, false), 0x800000c0);
        ASSERT_OK(target.AssignFrom(source, false, false));
    }
    ExpectFields(&target, {Text(72, u"name"), U64(328, 0), U32(336, 0), U32(908, 16)});
    ExpectFields(target.object.thirdList.data(), {Text(12, u"part")});
    EXPECT_TRUE(target.object.extension);
    EXPECT_RESULT(target.AssignFrom(NetworkReportPart(), false, false), 0x8000005d);
}

}  // namespace
}  // namespace test
