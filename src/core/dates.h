// Dates, time stamps and durations.
//
// A date-time (TDateTime) is a double: the days since 1899-12-30 00:00, the time of day as
// the fraction. Days before that epoch are negative and their time still counts forward:
// -1.25 is 1899-12-29 06:00. Valid values lie in the years 1 to 9999 of the proleptic
// Gregorian calendar. Values are local time unless a routine says otherwise; conversions to
// and from Unix time use the C library's local time zone.
//
// Nothing here raises: parsers give false, 0 or the caller's default. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

using TDateTime = double;

inline constexpr std::int64_t kMsPerDay = 86400000;
inline constexpr TDateTime kMinDateTime = -693593.0;  // 0001-01-01 00:00
inline constexpr TDateTime kMaxDateTime = 2958466.0;  // 10000-01-01 00:00 (exclusive)

// Calendar fields of a date-time.
struct TDateTimeParts {
  std::int32_t Year = 1899;
  std::int32_t Month = 12;
  std::int32_t Day = 30;
  std::int32_t Hour = 0;
  std::int32_t Minute = 0;
  std::int32_t Second = 0;
  std::int32_t Millisecond = 0;
};

// Year 1 to 9999, month 1 to 12, a day the month has.
[[nodiscard]] bool IsValidDate(std::int32_t year, std::int32_t month, std::int32_t day) noexcept;
std::int32_t DaysInMonth(std::int32_t year, std::int32_t month) noexcept;
// The date at 00:00; false (and 0) for an impossible date.
[[nodiscard]] bool TryEncodeDate(std::int32_t year, std::int32_t month, std::int32_t day, TDateTime& value) noexcept;
// The time of day as a fraction; false (and 0) unless hour < 24, minute and second < 60, ms < 1000.
[[nodiscard]] bool TryEncodeTime(std::int32_t hour, std::int32_t minute, std::int32_t second, std::int32_t millisecond,
                                 TDateTime& value) noexcept;
// Date and time joined (for days before the epoch the time is subtracted, see above).
TDateTime ComposeDateTime(TDateTime date, TDateTime time) noexcept;
[[nodiscard]] bool TryEncodeDateTime(const TDateTimeParts& parts, TDateTime& value) noexcept;
// The fields, rounded to the millisecond. False for a value that is not a number or lies
// outside the years 1 to 9999; the parts are then those of the nearest valid value (0 for
// a value that is not a number).
[[nodiscard]] bool TryDecodeDateTime(TDateTime value, TDateTimeParts& parts) noexcept;
TDateTimeParts DecodeDateTime(TDateTime value) noexcept;
// 1 Monday ... 7 Sunday.
std::int32_t DayOfTheWeek(TDateTime value) noexcept;

// The current local date-time.
TDateTime Now();
// Seconds (and nanoseconds) since 1970-01-01 UTC as local date-time.
TDateTime UnixTimeToLocalDateTime(std::int64_t seconds, std::int32_t nanoseconds = 0);
// Local date-time to seconds since 1970-01-01 UTC (through mktime); false when invalid.
[[nodiscard]] bool LocalDateTimeToUnixTime(TDateTime value, std::int64_t& seconds);

// Stamps: 14 decimal digits, year (4), month, day, hour, minute, second (2 each).
std::string DateTimeToStamp(TDateTime value);
// A stamp of up to 14 digits (shorter ones filled with "0" at the end) as a date-time;
// the default when it is longer, holds a non-digit, or names an impossible date or time.
TDateTime StampToDateTimeDef(std::string_view text, TDateTime defaultValue);
// The stamp as "yyyy-mm-dd hh:nn:ss" without checking the fields; empty when invalid.
std::string FormatStamp(std::string_view text);

// The decimal digits of the text as a date: 4 digits a year, 6 a year and month, 8 or
// more a date, 12 or more with hour and minute, 14 with seconds (a time out of range is
// ignored). False (and 0) otherwise.
[[nodiscard]] bool TryDigitsToDateTime(std::string_view text, TDateTime& value);
// yyyy?mm?dd, or yyyy?mm?dd?hh?nn?ss (exactly 19 bytes), any separators, after trimming.
// 0 unless the date part is a valid date; an invalid time is left out.
TDateTime IsoTextToDateTime(std::string_view text);
// The runs of digits of the text read by the order of the field letters y m d h n s in the
// pattern (m month, n minute); the default unless both match in count and form a valid
// date and time.
TDateTime StrToDateTimeByPattern(std::string_view text, std::string_view pattern, TDateTime defaultValue);
// Exactly yyyy, separator, mm, separator, dd forming a valid date.
[[nodiscard]] bool IsIsoDateText(std::string_view text, char separator);

// Up to three numbers (hours, minutes, seconds, the last one the seconds) joined by the
// separator; a piece that is not a number counts 0; more than three pieces give 0.
std::int64_t DurationToSeconds(std::string_view text, std::string_view separator);
// The duration written by the pattern: twelve fixed patterns ("v", "s", "mm:ss:vvv",
// "mm:ss", "m:ss:vvv", "m:ss", "m", "hh:mm:ss", "h:mm:ss", "h:mm", "H:mm:ss", "H:Mm:ss"),
// otherwise field letters D H M S V (days ... milliseconds; lower case pads while nothing
// is written yet, a ' quotes the next character).
std::string FormatDuration(std::string_view pattern, double seconds);
// Hours (not limited to 24), minutes and seconds, each at least two digits.
std::string FormatSecondsHHMMSS(std::string_view separator, std::int64_t seconds);
// As FormatSecondsHHMMSS, without the hours while they are 0.
std::string FormatSecondsShortHMS(std::string_view separator, std::int64_t seconds);

// Shifts the base by a text such as "-1d", "2h", "0w-r": a signed 64-bit number and a
// lower-case unit d, w, h, i (minutes), s, m (calendar months) or y (calendar years); a
// trailing "-r" (or rounding) moves the result to the start of the next unit. False (and
// the base) for an invalid text or a result outside the years 1 to 9999.
[[nodiscard]] bool TryShiftDateTime(std::string_view text, TDateTime base, bool rounding, TDateTime& value);

}  // namespace orv
