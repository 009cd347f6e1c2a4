#include "platform/base64.h"
#include "platform/crc32.h"
#include "platform/datetime.h"
#include "platform/guid.h"
#include "tests/support/freed_blocks.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using namespace std::string_view_literals;

TEST(Base64, EncodesAndDecodesLeniently) {
    for (const auto& [plain, encoded] :
         {std::pair{"", ""}, {"A", "QQ=="}, {"AB", "QUI="}, {"ABC\xfb\xff\xbf", "QUJD+/+/"}}) {
        EXPECT_EQ(base64::Encode(AsBytes(plain)), encoded);
        EXPECT_EQ(AsText(base64::Decode(encoded, 0)), plain);
    }
    EXPECT_EQ(AsText(base64::Decode("Q U\xe9\nI")), "AB");
    EXPECT_EQ(AsText(base64::Decode("QQ==QQ==")), "\x41\x04\x10");
}

// Every character of the alphabet at its index, and every other byte refused by the strict form.
TEST(Base64, ReadsEachCharacterByTheAlphabet) {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr std::string_view kBytes =
        "\x00\x10\x83\x10\x51\x87\x20\x92\x8b\x30\xd3\x8f\x41\x14\x93\x51\x55\x97\x61\x96\x9b\x71\xd7\x9f"
        "\x82\x18\xa3\x92\x59\xa7\xa2\x9a\xab\xb2\xdb\xaf\xc3\x1c\xb3\xd3\x5d\xb7\xe3\x9e\xbb\xf3\xdf\xbf"sv;
    EXPECT_EQ(AsText(base64::Decode(kAlphabet, 0)), kBytes);
    EXPECT_EQ(base64::Encode(AsBytes(kBytes)), kAlphabet);
    bytes_t bytes;
    ASSERT_OK(text::Base64Decode(kAlphabet, bytes));
    EXPECT_EQ(AsText(bytes), kBytes);
    for (int byte = 0; byte < 256; ++byte) {
        const char character = static_cast<char>(byte);
        if (character == '=' || kAlphabet.find(character) != std::string_view::npos) {
            continue;
        }
        const std::string text = std::string("QQ") + character + "==";
        EXPECT_THROW(base64::Decode(text, 0), text::bad_base64_character_exception) << byte;
        EXPECT_EQ(AsText(base64::Decode(text)), "A") << byte;
    }
}

TEST(Base64, TheStrictFormRefusesBadText) {
    for (const char* text : {"Q", "QQ", "QUI", "QUI=QQ=="}) {
        EXPECT_THROW(base64::Decode(text, 0), std::out_of_range) << text;
    }
    for (const char* text : {"=QQQ", "Q=QQ", "QQ!Q", "QQQ!", "QQ=Q"}) {
        EXPECT_THROW(base64::Decode(text, 0), text::bad_base64_character_exception) << text;
    }
}

TEST(Base64, TheUnpaddedFormKeepsZerosAndNeverReadsPastTheEnd) {
    bytes_t bytes;
    ASSERT_OK(text::Base64Decode("QUI", bytes));
    EXPECT_EQ(AsText(bytes), "AB");
    ASSERT_OK(text::Base64Decode("QQ==", bytes));
    for (const char* text : {"Q", "QUJDQ", "QU!D",
                             "QU\xe9"
                             "D"}) {
        EXPECT_RESULT(text::Base64Decode(text, bytes), eInvalidArgument) << text;
    }
    EXPECT_EQ(AsText(bytes), "A\0\0"sv);
}

using Base64Memory = test::HostTest;

// What a decoding leaves behind, the bytes that it replaced or those that it read before a bad character, is wiped
// before its block is freed.
TEST_F(Base64Memory, WhatADecodingLeavesBehindIsWiped) {
    const test::FreedBlocks freed(allocator());
    {
        bytes_t bytes(HostMemory());
        ASSERT_OK(text::Base64Decode("c2VjcmV0", bytes));
        EXPECT_EQ(AsText(bytes), "secret");
        ASSERT_OK(text::Base64Decode("QQ==", bytes));
        EXPECT_RESULT(text::Base64Decode("c2VjcmV0!!!!", bytes), eInvalidArgument);
        EXPECT_EQ(AsText(bytes), "A\0\0"sv);
    }
    EXPECT_FALSE(freed.Held("secret"));
}

TEST(Crc32, HasNoInversions) {
    EXPECT_EQ(Crc32Update(0, AsBytes("abc")), 0xca6598d0);
    EXPECT_EQ(~Crc32Update(~0U, AsBytes("123456789")), 0xcbf43926);
    // From 0 one byte picks its table entry.
    const uint8_t one[] = {0x01}, high[] = {0x80};
    EXPECT_EQ(Crc32Update(0, one), 0x77073096);
    EXPECT_EQ(Crc32Update(0, high), 0xedb88320);
    // Every entry of the table, against the bitwise form of the same reflected polynomial.
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t expected = byte;
        for (int bit = 0; bit < 8; ++bit) {
            expected = (expected & 1) != 0 ? (expected >> 1) ^ 0xedb88320 : expected >> 1;
        }
        const uint8_t single[] = {static_cast<uint8_t>(byte)};
        EXPECT_EQ(Crc32Update(0, single), expected) << byte;
    }
    // Callers go on from an earlier value, which is taken as it came out.
    EXPECT_EQ(Crc32Update(0x12345678, {}), 0x12345678U);
    EXPECT_EQ(Crc32Update(0x12345678, AsBytes("abc")), 0x5dd2af4d);
    EXPECT_EQ(Crc32Update(Crc32Update(0, AsBytes("ab")), AsBytes("c")), 0xca6598d0);
}

TEST(Guids, AreInTextOrder) {
    const guid_t guid =
        GuidFromPlatform(GUID{0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}});
    EXPECT_EQ(guid.bytes[1], 0x11);
    EXPECT_EQ(text::GuidToWideString(guid), u"00112233-4455-6677-8899-AABBCCDDEEFF");
    EXPECT_EQ(ParseGuidText("{00112233-4455-6677-8899-aabbccDDEEFF}"), guid);
    EXPECT_EQ(ParseGuidText("00112233-4455-6677-8899-AABBCCddeeff"), guid);
    for (const char* text : {"00112233-4455-6677-8899-aabbccddeef", "{00112233-4455-6677-8899-aabbccddeeff}0",
                             "000112233-4455-6677-8899-aabbccddeeff"}) {
        EXPECT_THROW(ParseGuidText(text), std::runtime_error) << text;
    }
    for (const char* text : {"", "{00112233-4455-6677-8899-aabbccddeeff", "00112233-4455-6677-8899+aabbccddeeff",
                             "00112233-4455-6677-8899-aabbccddeefg"}) {
        EXPECT_THROW(ParseGuidText(text), std::runtime_error) << text;
    }
}

TEST(Dates, HaveTheirTextForms) {
    constexpr uint64_t kTime = 133540960890050000;  // 2024-03-05 07:08:09.005
    string_t text;
    datetime::FormatIso8601(text, kTime);
    datetime::FormatIso8601(text, datetime::kInvalidTime);
    EXPECT_EQ(text, "2024-03-05T07:08:09.005Zinvalid(18446744073709551615)");
    text.clear();
    EXPECT_EQ(datetime::FormatZonedIso8601(text, {2024, 0, 2, 3, 4, 5, 6, -198'000'000'000}), 29U);
    EXPECT_EQ(text, "2024-01-02T03:04:05.006-05:30");
    EXPECT_EQ(FormatDateTime(0), u"1601-01-01 00:00:00");
    EXPECT_EQ(FormatDate(kTime), u"05.03.2024 07:08:09");
    EXPECT_EQ(FormatDate(datetime::kInvalidTime), u"Unknown");
    EXPECT_THROW(FormatDateTime(UINT64_MAX - 1), datetime::TimeSystemError);
    // Only the one value of all ones is the invalid time; the one below it is refused by the conversion.
    EXPECT_EQ(FormatDateTime(datetime::kInvalidTime), u"(invalid time)");
    EXPECT_THROW(FormatDate(UINT64_MAX - 1), datetime::TimeSystemError);
    EXPECT_THROW(datetime::FormatIso8601(text, UINT64_MAX - 1), datetime::TimeSystemError);
    text.clear();
    EXPECT_EQ(datetime::FormatZonedIso8601(text, {2024, 11, 31, 23, 59, 59, 999, 0}), 24U);
    EXPECT_EQ(text, "2024-12-31T23:59:59.999Z");

    SYSTEMTIME fields;
    datetime::FileTimeToSystemTime(kTime, fields);
    EXPECT_EQ(datetime_helpers::FormatDateTime(LOCALE_INVARIANT, fields), u"03/05/2024 07:08:09");
    fields.wMonth = 13;
    EXPECT_THROW(datetime_helpers::FormatDateTime(LOCALE_INVARIANT, fields), windows_helpers::WindowsErrorException);
}

TEST(Dates, ConvertBetweenScales) {
    constexpr uint64_t k1970 = 116444736000000000;
    EXPECT_EQ(datetime::FileTimeToTesselTime(k1970), 6'213'559'680'000'000'000U);
    EXPECT_EQ(datetime::FileTimeToTesselTime(0), 0U);
    EXPECT_EQ(datetime::UtcToFileTime(0x01b21dd213814000), k1970);
    EXPECT_THROW(datetime::UtcToFileTime(1), CheckFailedException);
    // 15 October 1582 to 1 January 1601: the first time that has a file time, and the last that has none.
    constexpr uint64_t kUtcAt1601 = 5'748'192'000'000'000;
    EXPECT_EQ(datetime::UtcToFileTime(kUtcAt1601), 0U);
    EXPECT_THROW(datetime::UtcToFileTime(kUtcAt1601 - 1), CheckFailedException);
}

}  // namespace
