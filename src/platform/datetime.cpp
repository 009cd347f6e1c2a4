/*
 * Converts 64-bit file times to other time scales and to text. The scale conversions are plain
 * arithmetic on the epoch and the unit. The text functions for a raw time first answer for
 * `kInvalidTime`, then have `Calendar` split the time into fields through Windows and write those
 * fields with shared helpers. The test must come first, because `Calendar` throws for that value.
 * The locale-dependent text at the end starts from a `SYSTEMTIME` and leaves all formatting to
 * Windows.
 */
#include "platform/datetime.h"

#include <memory>

#include "platform/checks.h"

namespace ozra {
namespace {

constexpr uint64_t kUtcAt1601 = 5'748'192'000'000'000;
constexpr uint64_t kTicksFromYear1To1601 = 504'911'232'000'000'000;

constexpr text::Formatted<uint32_t> Padded(uint32_t value, uint32_t width = 2) noexcept {
    return text::Decimal(value, width, U'0');
}

datetime::ZonedTime Calendar(uint64_t time) {
    SYSTEMTIME fields;
    datetime::FileTimeToSystemTime(time, fields);
    // Taken from the ticks and cut, not rounded: 12'349'999 ticks are 1234 whole milliseconds,
    // which leaves 234.
    const auto millisecond = static_cast<uint16_t>(time / datetime::kTicksPerMillisecond % 1000);
    // Windows counts months from 1 and `ZonedTime` from 0, so the writers add the 1 back. The
    // offset of 0 makes `FormatZonedIso8601` end in "Z".
    return {fields.wYear,   static_cast<uint16_t>(fields.wMonth - 1),
            fields.wDay,    fields.wHour,
            fields.wMinute, fields.wSecond,
            millisecond,    0};
}

template <class Writer>
void WriteTimeOfDay(Writer& writer, const datetime::ZonedTime& time) {
    writer << Padded(time.hour) << ':' << Padded(time.minute) << ':' << Padded(time.second);
}

template <class Writer>
void WriteYearFirst(Writer& writer, const datetime::ZonedTime& time, char separator) {
    writer << Padded(time.year, 4) << '-' << Padded(time.month + 1) << '-' << Padded(time.day) << separator;
    WriteTimeOfDay(writer, time);
}

}  // namespace

namespace datetime {

uint64_t Now() noexcept {
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return FromFileTime(now);
}

uint64_t FileTimeToUtc(uint64_t time) noexcept {
    return time + kUtcAt1601;
}

uint64_t UtcToFileTime(uint64_t utc) {
    // The subtraction is unsigned, so an earlier time would wrap to a huge file time instead of
    // going negative.
    if (utc < kUtcAt1601) {
        throw CheckFailedException(OZRA_HERE, u"Invalid utc timestamp for windows platform");
    }
    return utc - kUtcAt1601;
}

uint64_t FileTimeToTesselTime(uint64_t time) noexcept {
    // The shift comes before the scaling because the constant is in ticks: a time of 1 becomes
    // 504'911'232'000'000'001 * 10.
    return time == 0 || time == kInvalidTime ? time : (time + kTicksFromYear1To1601) * kTesselUnitsPerTick;
}

void FileTimeToSystemTime(uint64_t time, SYSTEMTIME& fields) {
    const FILETIME fileTime = ToFileTime(time);
    // Windows refuses a value with the top bit set; not every implementation of the call checks for it.
    const bool inRange = time <= INT64_MAX;
    if (!inRange || !::FileTimeToSystemTime(&fileTime, &fields)) {
        // The last error is read before the message is built, since building it may allocate and
        // change it. A value stopped by the range check never reached Windows, so it gets an error
        // of its own.
        const DWORD error = inRange ? ::GetLastError() : ERROR_INVALID_PARAMETER;
        string_t message;
        text::TextWriter(message) << "Cannot convert a file time to system time format: " << time;
        throw TimeSystemError(OZRA_HERE, message, ResultFromWin32Error(error), error);
    }
}

void FormatIso8601(string_t& text, uint64_t time) {
    if (time == kInvalidTime) {
        text::TextWriter(text) << "invalid(" << time << ")";
    } else {
        FormatZonedIso8601(text, Calendar(time));
    }
}

void FormatIso8601(trace::TraceRecordStream& stream, uint64_t time) {
    // The text is complete before the stream is touched, so a time that cannot be converted throws
    // without changing the fill or writing half a record.
    string_t text;
    FormatIso8601(text, time);
    stream.SetFill('0');
    stream << text;
}

trace::TraceRecordStream& operator<<(trace::TraceRecordStream& stream, Iso8601 item) {
    FormatIso8601(stream, item.time);
    return stream;
}

size_t FormatZonedIso8601(string_t& text, const ZonedTime& time) {
    // `text` may already hold characters, and only the appended ones are counted.
    const size_t start = text.size();
    text::TextWriter writer(text);
    WriteYearFirst(writer, time, 'T');
    writer << '.' << Padded(time.millisecond, 3);
    if (time.utcOffset == 0) {
        writer << 'Z';
    } else {
        // Negating in unsigned arithmetic also works for the lowest `int64_t`, which has no
        // positive counterpart. An offset of -198'000'000'000 ticks gives 5 whole hours and 330
        // whole minutes, of which 330 % 60 = 30 are printed: "-05:30".
        const uint64_t distance = time.utcOffset > 0 ? time.utcOffset : 0 - static_cast<uint64_t>(time.utcOffset);
        writer << (time.utcOffset > 0 ? '+' : '-') << Padded(distance / kTicksPerHour % 24) << ':'
               << Padded(distance / kTicksPerMinute % 60);
    }
    return text.size() - start;
}

}  // namespace datetime

wstring_t FormatDateTime(uint64_t time) {
    if (time == datetime::kInvalidTime) {
        return u"(invalid time)";
    }
    wstring_t text;
    text::TextWriter writer(text);
    WriteYearFirst(writer, Calendar(time), ' ');
    return text;
}

wstring_t FormatDate(uint64_t time) {
    if (time == datetime::kInvalidTime) {
        return u"Unknown";
    }
    const datetime::ZonedTime fields = Calendar(time);
    wstring_t text;
    text::TextWriter writer(text);
    writer << Padded(fields.day) << '.' << Padded(fields.month + 1) << '.' << Padded(fields.year, 4) << ' ';
    WriteTimeOfDay(writer, fields);
    return text;
}

}  // namespace ozra

ozra::wstring_t datetime_helpers::FormatDateTime(LCID localeId, const SYSTEMTIME& dateTime) {
    // With no buffer, the call returns the size needed including the terminating null, and 0 means
    // failure. The second call fills a buffer of exactly that size, and the null ends the text
    // when it is converted below. The time part follows the same two steps.
    const int dateCharCount = ::GetDateFormatW(localeId, 0, &dateTime, nullptr, nullptr, 0);
    CHECK_WINDOWS_CALL(dateCharCount);
    const auto dateBuf = std::make_unique<wchar_t[]>(dateCharCount);
    CHECK_WINDOWS_CALL(::GetDateFormatW(localeId, 0, &dateTime, nullptr, dateBuf.get(), dateCharCount));

    const int timeCharCount = ::GetTimeFormatW(localeId, 0, &dateTime, nullptr, nullptr, 0);
    CHECK_WINDOWS_CALL(timeCharCount);
    const auto timeBuf = std::make_unique<wchar_t[]>(timeCharCount);
    CHECK_WINDOWS_CALL(::GetTimeFormatW(localeId, 0, &dateTime, nullptr, timeBuf.get(), timeCharCount));

    return ozra::wstring_t(ozra::AsUtf16(dateBuf.get())) + u" " + ozra::AsUtf16(timeBuf.get());
}
