#pragma once

// Times are file times unless a name says otherwise: 100-nanosecond units since 1601, UTC.

#include "ozra/trace/trace.h"

namespace ozra {
namespace datetime {

inline constexpr uint64_t kInvalidTime = UINT64_MAX;
inline constexpr uint64_t kTicksPerMillisecond = 10'000;
inline constexpr uint64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
inline constexpr uint64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr uint64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr int32_t kSecondsPerDay = 86'400;
inline constexpr uint64_t kUnixEpoch = 116'444'736'000'000'000;  ///< 1 January 1970.

/// The seam for code that depends on the time of day; `Now` is the real one.
using Clock = uint64_t (*)();
uint64_t Now() noexcept;

constexpr FILETIME ToFileTime(uint64_t time) noexcept {
    return {static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
}
constexpr uint64_t FromFileTime(FILETIME time) noexcept {
    return uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

/// The framework's UTC time counts the same units since 15 October 1582.
uint64_t FileTimeToUtc(uint64_t time) noexcept;
/// Throws `CheckFailedException` for a time before 1601.
uint64_t UtcToFileTime(uint64_t utc);

inline constexpr uint64_t kTesselUnitsPerTick = 10;
/// Tessel time counts 10-nanosecond units since the year 1. Zero and the invalid time keep their meaning.
uint64_t FileTimeToTesselTime(uint64_t time) noexcept;

/// Throws `TimeSystemError`, as do the writers below, for a time that the system cannot convert.
void FileTimeToSystemTime(uint64_t time, SYSTEMTIME& fields);

/// "2024-03-05T07:08:09.123Z", or "invalid(18446744073709551615)".
void FormatIso8601(string_t& text, uint64_t time);
/// The same; it leaves the stream's fill character at '0'.
void FormatIso8601(trace::TraceRecordStream& stream, uint64_t time);

/// For use inside a trace statement.
struct Iso8601 {
    uint64_t time;
};
trace::TraceRecordStream& operator<<(trace::TraceRecordStream& stream, Iso8601 item);

struct ZonedTime {
    uint16_t year;
    uint16_t month;  ///< Counted from 0.
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t millisecond;
    int64_t utcOffset;
};

/// Appends "2024-03-05T07:08:09.123" and "Z" or an offset such as "-05:30". Returns the number of characters.
size_t FormatZonedIso8601(string_t& text, const ZonedTime& time);

}  // namespace datetime

/// "2024-03-05 07:08:09", or "(invalid time)".
wstring_t FormatDateTime(uint64_t time);
/// "05.03.2024 07:08:09", or "Unknown".
wstring_t FormatDate(uint64_t time);

}  // namespace ozra

namespace datetime_helpers {

/// The locale's date, a blank and its time. Throws `windows_helpers::WindowsErrorException`.
ozra::wstring_t FormatDateTime(LCID localeId, const SYSTEMTIME& dateTime);

}  // namespace datetime_helpers
