#include <sstream>

#include "ozra/trace/std_manipulators.h"
#include "ozra/types/variant.h"
#include "tests/support/host_test.h"

namespace {

using namespace ozra;
using namespace std::string_view_literals;
using platform::util::Utf8ToWide;
using text::FormatSpec;

TEST(Utf8, RoundTripsPairsAndLoneSurrogates) {
    const std::u16string wide = u"a\u00e9\u20ac\U0001f600" + std::u16string(1, 0xd800) + u"z";
    const std::string_view narrow = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xed\xa0\x80z";
    EXPECT_EQ(text::ToUtf8(wide), narrow);
    EXPECT_EQ(Utf8ToWide(narrow), wide);
}

TEST(Utf8, BadInputIsRefusedByOneDecoderAndReplacedByTheOther) {
    const std::pair<std::string_view, std::u16string_view> cases[] = {
        {"\xc3\x28!", u"\ufffd!"},       {"\x80!", u"\ufffd!"}, {"!\xe2\x82", u"!\ufffd"},
        {"\xf4\x90\x80\x80", u"\ufffd"}, {"\xf8!", u"\ufffd!"},
    };
    for (const auto& [bytes, lenient] : cases) {
        EXPECT_RESULT(test::ThrownResult([text = bytes] { Utf8ToWide(text); }), eInvalidArgument);
        wstring_t result;
        text::Utf8ToUtf16(bytes, result);
        EXPECT_EQ(result, lenient);
    }
    for (const char* overlong : {"\xc0\xae", "\xe0\x80\xae", "\xf0\x80\x80\xae"}) {
        EXPECT_THROW(Utf8ToWide(overlong), CheckResultFailedException);
    }
}

TEST(Utf8, EachLengthEndsAtItsBoundary) {
    const std::pair<std::u16string_view, std::string_view> rows[] = {
        {u"\u007f", "\x7f"},
        {u"\u0080", "\xc2\x80"},
        {u"\u07ff", "\xdf\xbf"},
        {u"\u0800", "\xe0\xa0\x80"},
        {u"\uffff", "\xef\xbf\xbf"},
        {u"\U00010000", "\xf0\x90\x80\x80"},
        {u"\U0010ffff", "\xf4\x8f\xbf\xbf"},
    };
    for (const auto& [wide, narrow] : rows) {
        EXPECT_EQ(text::ToUtf8(wide), narrow);
        EXPECT_EQ(Utf8ToWide(narrow), wide);
        wstring_t lenient;
        text::Utf8ToUtf16(narrow, lenient);
        EXPECT_EQ(lenient, wide);
    }
}

// The lenient decoder reads a lead byte by its range alone, and checks only the form of the bytes that follow.
TEST(Utf8, TheLenientDecoderTakesEachLeadByteByItsRange) {
    const std::pair<std::string_view, std::u16string_view> rows[] = {
        {"\0"sv, u"\0"sv},
        {"\x7f", u"\u007f"},
        {"\x80", u"\ufffd"},
        {"\xbf\x80", u"\ufffd\ufffd"},
        {"\xc0\x81", u"\u0001"},
        {"\xdf\xbf", u"\u07ff"},
        {"\xe0\x80\x81", u"\u0001"},
        {"\xef\xbf\xbf", u"\uffff"},
        {"\xf0\x80\x80\x81", u"\u0001"},
        {"\xf7\x80\x80\x80", u"\ufffd"},
        {"\xf8\x80", u"\ufffd\ufffd"},
        {"\xff", u"\ufffd"},
    };
    for (const auto& [bytes, expected] : rows) {
        wstring_t result;
        text::Utf8ToUtf16(bytes, result);
        EXPECT_EQ(result, expected) << testing::PrintToString(bytes);
    }
}

TEST(Multibyte, FollowsTheCLocale) {
    EXPECT_EQ(text::ConvertUtf16ToMultibyte(u"a\0b"sv), "a\0b"sv);
    EXPECT_THROW(text::ConvertUtf16ToMultibyteStd(u"\u4e2d"), std::bad_cast);
    wstring_t wide = u"keep this";
    EXPECT_OK(text::MultibyteToUtf16("a\0b"sv, wide, 4));
    EXPECT_EQ(wide, u"keepa\0b"sv);
    ScopedHeapMemory block;
    ASSERT_OK(text::MultibyteToUtf16("abc", block));
    EXPECT_EQ(static_cast<const char16_t*>(block.get()), u"abc"sv);
}

using TextTargets = test::HostTest;

// A target that cannot grow is out of memory, told apart from text that cannot be converted.
TEST_F(TextTargets, ATargetThatCannotGrowIsOutOfMemory) {
    constexpr std::string_view kLong = "longer than any inline buffer of a string";
    wstring_t wide(HostMemory());
    allocator().FailRequest(1);
    EXPECT_RESULT(text::MultibyteToUtf16(kLong, wide, 0), eOutOfMemory);
    string_t narrow(HostMemory());
    allocator().FailRequest(1);
    EXPECT_RESULT(text::Utf16ToUtf8(u"longer than any inline buffer of a string", narrow), eOutOfMemory);
    ASSERT_OK(text::MultibyteToUtf16(kLong, wide, 0));
    EXPECT_EQ(text::ToUtf8(wide), kLong);
}

template <class T>
std::string Format(T value, const FormatSpec& spec) {
    std::string result;
    const size_t written = text::TextWriter(result, spec).Write(value);
    EXPECT_EQ(written, result.size());
    return result;
}

TEST(Formatter, PadsAndConverts) {
    FormatSpec padded{.width = 6, .base = 16, .fill = U'0', .showBase = true};
    EXPECT_EQ(Format(255, padded), "000xff");
    padded.alignment = FormatSpec::kInternal;
    EXPECT_EQ(Format(255, padded), "0x00ff");
    padded.alignment = FormatSpec::kLeft;
    EXPECT_EQ(Format(255, padded), "0xff00");
    EXPECT_EQ(Format(-42, {.base = 16}), "ffffffd6");
    EXPECT_EQ(Format(INT64_MIN, {}), "-9223372036854775808");
    EXPECT_EQ(Format(35, {.base = 40}), "z");
    EXPECT_EQ(Format(1, {.width = 3, .fill = U'\u4e2d'}), "1");
    EXPECT_EQ(Format("abcdef", {.precision = 3}), "abc");

    wstring_t wide;
    text::TextWriter writer(wide, {.width = 2});
    const int numbers[] = {1, 20};
    FormatRange(writer, std::begin(numbers), std::end(numbers), ",", true);
    FormatInteger(wide, 8, {}, 8, "#");
    EXPECT_EQ(wide, u", 1,20#10");

    std::wostringstream stream;
    text::WriteHex(stream, 0x1f);
    text::WriteHex(stream, bytes_t{0x0a, 0xff});
    EXPECT_EQ(stream.str(), L"0x0000001f0aff");
}

class Tracing : public test::HostTest {
protected:
    template <class... Items>
    std::string Line(const Items&... items) {
        tracer().Clear();
        {
            TraceRecordHolder record;
            trace::TraceRecordStream stream(*trace::OpenRecord(record, &tracer(), TraceLevel::kFlow));
            stream.SetFill('_');
            (stream << ... << items);
        }
        return tracer().Lines().at(0).text;
    }
};

TEST_F(Tracing, ADisabledStatementEvaluatesNothing) {
    int evaluated = 0;
    tracer().SetLevel(TraceLevel::kWarning);
    OZRA_TRACE(&tracer(), kFlow) << ++evaluated;
    OZRA_TRACE(intrusive_ptr<ITracer>(), kError) << ++evaluated;
    OZRA_TRACE(&tracer(), kWarning) << ++evaluated;
    EXPECT_EQ(tracer().Text(), "500 1\n");
}

TEST_F(Tracing, WritesEachKindOfValue) {
    using namespace trace;
    EXPECT_EQ(Line(-5, ' ', hex, -5, ' ', int8_t{-1}, ' ', showbase, 0, ' ', oct, 8), "-5 fffffffb ff 0x0 010");
    EXPECT_EQ(
        Line(hex, showbase, internal, std::setw(6), 255, left, std::setw(3), u"\u00e9", right, std::setw(2), "a", "b"),
        "0x__ff\xc3\xa9___ab");
    EXPECT_EQ(Line(std::setprecision(2), 1.5, ' ', scientific, 1500.0), "1.50 1.50e+03");
    EXPECT_EQ(Line(1e300).size(), 127U);
    EXPECT_EQ(Line(static_cast<const char16_t*>(nullptr), std::optional<uint64_t>(), uint8_t{65}), "(null){nullopt}65");
    EXPECT_EQ(Line(FormatResult{eNotFound}, FormatHex{1}, ' ', FormatValueWithHex{-1}, 10),
              "0x8000004c (Not found)0x00000001 -1 (0xffffffff)10");

    const wstring_t text = u"text";
    EXPECT_EQ(Line(variant_t(), variant_t(null_t{}), variant_t(true), variant_t(int8_t{-2}), variant_t::Reference(text),
                   variant_t(bytes_t{0x0a, 0xff}), variant_t(bytes_t{})),
              "{empty}{null}1-2text0aff{empty}");
}

TEST_F(Tracing, WritesEachTagOfAValue) {
    const uint8_t bytes[] = {0x0a, 0x1b, 0xff};
    const wstring_t wide = u"\u00e9";
    const intrusive_ptr<IObject> object(&tracer());
    char address[16];
    std::snprintf(address, sizeof(address), "0x%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(object.get())));
    const std::pair<variant_t, std::string> rows[] = {
        {variant_t(), "{empty}"},
        {variant_t(null_t{}), "{null}"},
        {variant_t(true), "1"},
        {variant_t(int8_t{-128}), "-128"},
        {variant_t(int16_t{-32768}), "-32768"},
        {variant_t(int32_t{INT32_MIN}), "-2147483648"},
        {variant_t(int64_t{INT64_MIN}), "-9223372036854775808"},
        {variant_t(uint8_t{255}), "255"},
        {variant_t(uint16_t{65535}), "65535"},
        {variant_t(uint32_t{UINT32_MAX}), "4294967295"},
        {variant_t(uint64_t{UINT64_MAX}), "18446744073709551615"},
        {variant_t(0.25), "0.250000"},
        {variant_t(timestamp_t{UINT64_MAX}), "18446744073709551615"},
        {variant_t(object), address},
        {variant_t(string_t("a\xc3")), "a\xc3"},
        {variant_t(wide), "\xc3\xa9"},
        {variant_t::Reference(wide), "\xc3\xa9"},
        {variant_t(byte_range_t{std::begin(bytes), std::end(bytes)}), "0a1bff"},
        {variant_t(byte_range_t{bytes, bytes}), "{empty}"},
        {variant_t(owned_anyptr_t()), "{serializable structure}"},
        {variant_t(bytes_t{0x0a, 0x1b, 0xff}), "0a1bff"},
        {variant_t(bytes_t{}), "{empty}"},
    };
    for (const auto& [value, text] : rows) {
        EXPECT_EQ(Line(value), text);
    }
    // A byte-sized value follows the stream's base.
    EXPECT_EQ(Line(trace::hex, variant_t(true), ' ', variant_t(uint8_t{255})), "1 ff");
}

TEST_F(Tracing, ARecordGrowsOrLosesItsText) {
    const std::string text(600, 'x');
    tracer().LimitRecordSize(1024);
    EXPECT_EQ(Line("a", text), "a" + text);
    EXPECT_EQ(Line(text, text, "after"), "after");
}

TEST_F(Tracing, AScopeBracketsItsLines) {
    {
        const TraceScope scope(&tracer(), u"Run");
        EXPECT_FALSE(OZRA_TRACE_IF_FALSE(&tracer(), 1 > 2));
    }
    EXPECT_THAT(
        tracer().Text(),
        testing::MatchesRegex(
            R"(700 Run begin\n300 tests/ozra/text_test.cpp:\d+\(1 > 2\),\(bool\) failed: result = false\n700 Run end\n)"));
}

}  // namespace
