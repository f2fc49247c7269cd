/*
 * Checks date and time values stored as a double, with whole days counted from 1899-12-30 and the
 * time of day as a fraction. DT builds such a value from calendar parts and Show turns one into
 * text, so most tests compare readable dates instead of raw numbers. The tests cover the calendar,
 * digit stamps, free and ISO text, patterns, durations in seconds and shifts by a unit. Failure is
 * reported in different ways: as false, as 0 or as the caller's default.
 */
#include "core/dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orv {
namespace dates_test {

// Uses EXPECT because the ASSERT macros need a function that returns void. A wrong date is
// therefore reported and the calling test goes on with the value left in v.
TDateTime DT(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  TDateTime v = 0;
  EXPECT_TRUE(TryEncodeDateTime({y, mo, d, h, mi, s, ms}, v)) << y << "-" << mo << "-" << d;
  return v;
}

// Prints down to milliseconds, so that tiny rounding differences in the double don't upset a
// comparison.
std::string Show(TDateTime v) {
  const TDateTimeParts p = DecodeDateTime(v);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                p.Second, p.Millisecond);
  return buf;
}

TEST(Calendar, EncodeDecode) {
  EXPECT_EQ(DT(1899, 12, 30), 0.0);
  EXPECT_EQ(DT(2024, 3, 5), 45356.0);
  EXPECT_EQ(DT(1, 1, 1), kMinDateTime);
  // kMaxDateTime is thus the midnight that ends 9999-12-31, one day after the last valid date.
  EXPECT_EQ(DT(9999, 12, 31), kMaxDateTime - 1);
  EXPECT_EQ(Show(DT(2024, 3, 5, 7, 8, 9, 10)), "2024-03-05 07:08:09.010");
  // Before the epoch the time of day still counts forward.
  EXPECT_EQ(DT(1899, 12, 29, 6), -1.25);
  // Day -1 is 1899-12-29 and the fraction 0.25 counts forward from its midnight, so -1.25 is 06:00
  // on that day, although the number is smaller than -1.
  EXPECT_EQ(Show(-1.25), "1899-12-29 06:00:00.000");
  // A value just below midnight rounds to the next day, not to 24:00.
  EXPECT_EQ(Show(45357.0 - 1e-10), "2024-03-06 00:00:00.000");
  // Starts at 1 so that the reset to 0 by a failed encoding can be seen.
  TDateTime v = 1;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
  EXPECT_FALSE(TryEncodeDate(10000, 1, 1, v));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, v));
  EXPECT_TRUE(TryEncodeDate(2024, 2, 29, v));
  EXPECT_EQ(DayOfTheWeek(DT(2024, 3, 5)), 2);  // Tuesday
  // Monday is 1, so day 0 is a Saturday. The value -1.25 belongs to day -1, a Friday; rounding it
  // down to -2 would give Thursday.
  EXPECT_EQ(DayOfTheWeek(DT(1899, 12, 30)), 6);
  EXPECT_EQ(DayOfTheWeek(-1.25), 5);
}

TEST(Calendar, DecodeNeverFailsLoudly) {
  // A failed decode still fills the parts with a usable date: day 0 for NaN, and the first or last
  // year for values that are too small or too large.
  TDateTimeParts p;
  EXPECT_FALSE(TryDecodeDateTime(std::numeric_limits<double>::quiet_NaN(), p));
  EXPECT_EQ(p.Year, 1899);
  EXPECT_FALSE(TryDecodeDateTime(1e300, p));
  EXPECT_EQ(p.Year, 9999);
  EXPECT_FALSE(TryDecodeDateTime(-1e300, p));
  EXPECT_EQ(p.Year, 1);
  EXPECT_FALSE(TryDecodeDateTime(std::numeric_limits<double>::infinity(), p));
}

TEST(Calendar, LocalTimeRoundTrip) {
  const TDateTime now = Now();
  EXPECT_GT(now, DT(2020, 1, 1));
  std::int64_t seconds = 0;
  // The value goes to Unix time and back in the same local zone, so the zone's offset cancels out
  // and the expected text doesn't depend on the machine's setting.
  ASSERT_TRUE(LocalDateTimeToUnixTime(DT(2024, 3, 5, 7, 8, 9), seconds));
  EXPECT_EQ(Show(UnixTimeToLocalDateTime(seconds)), "2024-03-05 07:08:09.000");
  // The second argument is in nanoseconds: 250000000 make 250 milliseconds.
  EXPECT_EQ(Show(UnixTimeToLocalDateTime(seconds, 250000000)), "2024-03-05 07:08:09.250");
}

TEST(Stamps, WriteAndRead) {
  EXPECT_EQ(DateTimeToStamp(DT(2024, 3, 5, 7, 8, 9)), "20240305070809");
  // A default other than 0 can't be confused with day 0 or with a cleared result.
  const TDateTime def = -5;
  EXPECT_EQ(StampToDateTimeDef("20240305070809", def), DT(2024, 3, 5, 7, 8, 9));
  EXPECT_EQ(StampToDateTimeDef("202403051230", def), DT(2024, 3, 5, 12, 30));
  EXPECT_EQ(StampToDateTimeDef("20240305", def), DT(2024, 3, 5));
  EXPECT_EQ(StampToDateTimeDef("20230230", def), def);         // 30 February
  EXPECT_EQ(StampToDateTimeDef("202403050708091", def), def);  // 15 digits
  // Missing digits count as zeros, so 202403 is read as 20240300 and fails on its day. Missing
  // time digits do no harm, since 00 is a valid hour, minute and second.
  EXPECT_EQ(StampToDateTimeDef("202403", def), def);           // day 00
  EXPECT_EQ(StampToDateTimeDef("2024030524", def), def);       // hour 24
  EXPECT_EQ(StampToDateTimeDef("2024x305", def), def);
  EXPECT_EQ(StampToDateTimeDef("", def), def);
  // FormatStamp pads with zeros in the same way but doesn't check the calendar, so month 00 and
  // day 00 are printed.
  EXPECT_EQ(FormatStamp("2024"), "2024-00-00 00:00:00");
  EXPECT_EQ(FormatStamp("20240305070809"), "2024-03-05 07:08:09");
  EXPECT_EQ(FormatStamp("2024a"), "");
  EXPECT_EQ(FormatStamp("123456789012345"), "");
}

// Separators are dropped first and the number of digits left decides the reading: 4 for a year, 6
// for year and month, 8 for a date. "2024-3-5" leaves 202435, hence month 35. An invalid time
// costs only the time, while an invalid date fails the whole text.
TEST(DigitsToDateTime, ByDigitCount) {
  struct Case {
    const char* text;
    bool ok;
    const char* shown;
  } const cases[] = {
      {"2024-03-05 12:30", true, "2024-03-05 12:30:00.000"},
      {"2024/03", true, "2024-03-01 00:00:00.000"},
      {"2024", true, "2024-01-01 00:00:00.000"},
      {"2024-3-5", false, ""},                                   // six digits: month 35
      {"20240305073099", true, "2024-03-05 00:00:00.000"},       // seconds 99: the date alone
      {"2024030507080912345", true, "2024-03-05 07:08:09.000"},  // digits beyond 14 ignored
      {"2024030507", true, "2024-03-05 00:00:00.000"},           // 10 digits: no time
      {"12345", false, ""},
      {"1234567", false, ""},
      {"123", false, ""},
      {"", false, ""},
      {"20241305", false, ""},
      {"00000101", false, ""},
  };
  for (const auto& c : cases) {
    // Starts at 99 so that a failure has to set it to 0.
    TDateTime v = 99;
    EXPECT_EQ(TryDigitsToDateTime(c.text, v), c.ok) << c.text;
    if (c.ok)
      EXPECT_EQ(Show(v), c.shown) << c.text;
    else
      EXPECT_EQ(v, 0) << c.text;
  }
}

TEST(IsoText, DateAndOptionalTime) {
  EXPECT_EQ(IsoTextToDateTime("2024-03-05"), DT(2024, 3, 5));
  EXPECT_EQ(IsoTextToDateTime(" 2024-03-05T07:08:09 "), DT(2024, 3, 5, 7, 8, 9));
  EXPECT_EQ(IsoTextToDateTime("2024-03-05 07:08:09"), DT(2024, 3, 5, 7, 8, 9));
  EXPECT_EQ(IsoTextToDateTime("2024-03-05 07:08:09Z"), DT(2024, 3, 5));  // 20 bytes: date alone
  // Hour 25 drops the time but keeps the date, which was valid on its own.
  EXPECT_EQ(IsoTextToDateTime("2024-03-05 25:08:09"), DT(2024, 3, 5));
  EXPECT_EQ(IsoTextToDateTime("2024/03/05"), DT(2024, 3, 5));
  // The parts are read at fixed places, so month and day need two digits each. The separator
  // itself may differ, as the line above shows.
  EXPECT_EQ(IsoTextToDateTime("2024-3-5"), 0);
  EXPECT_EQ(IsoTextToDateTime("2024-13-05"), 0);
  // An invalid date gives 0, also when the time is valid.
  EXPECT_EQ(IsoTextToDateTime("2024-13-05 07:08:09"), 0);
  EXPECT_EQ(IsoTextToDateTime("2023-02-29 07:08:09"), 0);
  EXPECT_EQ(IsoTextToDateTime("abcd-ef-gh"), 0);
}

// The pattern gives only the order of the fields; the numbers in the text are matched to them one
// by one. Under "dd.mm.yyyy" the text 05.03.2024 is day 5, month 3, and "m/d/y" reads 3/5/2024 as
// the same date.
TEST(DateByPattern, FieldOrder) {
  const TDateTime def = -7;
  EXPECT_EQ(StrToDateTimeByPattern("05.03.2024 07:08", "dd.mm.yyyy hh:nn", def), DT(2024, 3, 5, 7, 8));
  EXPECT_EQ(StrToDateTimeByPattern("2024-03-05", "yyyy-mm-dd", def), DT(2024, 3, 5));
  EXPECT_EQ(StrToDateTimeByPattern("20240305", "yyyymmdd", def), def);  // one run, three fields
  EXPECT_EQ(StrToDateTimeByPattern("3/5/2024", "m/d/y", def), DT(2024, 3, 5));
  EXPECT_EQ(StrToDateTimeByPattern("07:08", "hh:nn", def), def);  // no date fields
  EXPECT_EQ(StrToDateTimeByPattern("", "yyyy", def), def);
  EXPECT_EQ(StrToDateTimeByPattern("2024", "", def), def);
  // The year is too large for a 32-bit integer and must lead to the default, not to a wrapped
  // number.
  EXPECT_EQ(StrToDateTimeByPattern("99999999999-1-1", "y-m-d", def), def);
}

TEST(IsoDateTest, Separator) {
  EXPECT_TRUE(IsIsoDateText("2024-02-29", '-'));
  EXPECT_FALSE(IsIsoDateText("2023-02-29", '-'));
  EXPECT_FALSE(IsIsoDateText("2024/02/29", '-'));
  EXPECT_TRUE(IsIsoDateText("2024/02/29", '/'));
  EXPECT_FALSE(IsIsoDateText("2024-2-29", '-'));
  EXPECT_FALSE(IsIsoDateText("2024-02-2x", '-'));
  EXPECT_FALSE(IsIsoDateText("", '-'));
}

TEST(Durations, ToSeconds) {
  // 1 * 3600 + 2 * 60 + 3 = 3723. With fewer pieces the last one is still seconds, a piece that is
  // no number counts as 0, and more than three pieces give 0.
  EXPECT_EQ(DurationToSeconds("1:02:03", ":"), 3723);
  EXPECT_EQ(DurationToSeconds("2:03", ":"), 123);
  EXPECT_EQ(DurationToSeconds(" 45 ", ":"), 45);
  EXPECT_EQ(DurationToSeconds("x:30", ":"), 30);
  EXPECT_EQ(DurationToSeconds("1:2:3:4", ":"), 0);
  EXPECT_EQ(DurationToSeconds("", ":"), 0);
}

// 3725.5 seconds are 1 h 2 min 5 s 500 ms. Where the pattern has no hours the minutes take them
// over, 60 + 2 = 62. Fractions are cut, not rounded, so 1.2345 gives 1234 milliseconds. A capital
// H leaves out zero hours with their separator.
TEST(Durations, FixedPatterns) {
  struct Case {
    const char* pattern;
    double seconds;
    const char* expected;
  } const cases[] = {
      {"v", 1.2345, "1234"},
      {"s", 3725.5, "3725"},
      {"m:ss", 3725.5, "62:05"},
      {"mm:ss", 65, "01:05"},
      {"mm:ss:vvv", 3725.5, "62:05:500"},
      {"m:ss:vvv", 5.125, "0:05:125"},
      {"m", 3725.5, "62"},
      {"hh:mm:ss", 3725.5, "01:02:05"},
      {"h:mm:ss", 3725.5, "1:02:05"},
      {"h:mm", 3725.5, "1:02"},
      {"H:mm:ss", 3725.5, "1:02:05"},
      {"H:mm:ss", 125, "02:05"},
      {"H:Mm:ss", 125, "2:05"},
      {"H:Mm:ss", 3725, "1:02:05"},
      {"", 10, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.pattern, c.seconds), c.expected) << c.pattern;
}

// 18429 seconds are 5:07:09, and 104829 are one day more. A capital letter skips its field while
// it is zero and nothing has been written, along with the separator after it; a small letter
// always writes its field. Text in single quotes is copied.
TEST(Durations, FieldPatterns) {
  struct Case {
    const char* pattern;
    double seconds;
    const char* expected;
  } const cases[] = {
      {"D:hh:mm:ss", 18429, "05:07:09"},
      {"D:hh:mm:ss", 104829, "1:05:07:09"},
      {"H:mm", 18429, "5:07"},
      {"H:mm", 429, "07"},
      {"hh'h' mm'm'", 18429, "05h 07m"},
      {"HH:mm", 429, "07"},  // width 0 while nothing is written
      {"ss.vvv", 5.25, "05.250"},
      {"mm", 3725, "62"},     // no hour field: minutes take the hours' share
      {"s.v", 1.5, "1.500"},  // once something is written the run length counts
      {"'D'", 5, "D"},
      {"x'", 5, "x"},  // a trailing quote writes nothing
      {"d", 0.4, "0"},
      {"D", 0.4, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.pattern, c.seconds), c.expected) << c.pattern;
  EXPECT_EQ(FormatDuration("s", std::numeric_limits<double>::quiet_NaN()), "0");
  // Only a non-empty result is asked for, as 1e300 seconds don't fit any integer type.
  EXPECT_FALSE(FormatDuration("hh:mm:ss", 1e300).empty());
}

TEST(Durations, FixedHourFormats) {
  EXPECT_EQ(FormatSecondsHHMMSS(":", 3725), "01:02:05");
  EXPECT_EQ(FormatSecondsShortHMS(":", 3725), "01:02:05");
  EXPECT_EQ(FormatSecondsHHMMSS(":", 125), "00:02:05");
  // The short form drops the hours when they are zero; the other keeps 00.
  EXPECT_EQ(FormatSecondsShortHMS(":", 125), "02:05");
  // 360000 / 3600 = 100 hours: two digits are a minimum width, and hours aren't carried into days.
  EXPECT_EQ(FormatSecondsHHMMSS("-", 360000), "100-00-00");
}

// Rounding, by the suffix "-r" or by the parameter, moves the shifted value up to the start of the
// next unit. "2h-r" goes from 14:20 to 16:20 and then to 17:00; "-1d-r" goes back to 4 March and
// then up to midnight of 5 March. Weeks start on Monday, so "0w-r" gives 11 March. The unit letter
// must be lower case, and $ marks a hexadecimal number: $10 is 16 days.
TEST(ShiftDateTime, UnitsAndRounding) {
  const TDateTime base = DT(2024, 3, 5, 14, 20);  // a Tuesday
  struct Case {
    const char* text;
    bool rounding;
    const char* shown;  // nullptr: invalid
  } const cases[] = {
      {"-1d", false, "2024-03-04 14:20:00.000"},
      {"-1d-r", false, "2024-03-05 00:00:00.000"},
      {"-1d", true, "2024-03-05 00:00:00.000"},
      {"2h", false, "2024-03-05 16:20:00.000"},
      {"2h-r", false, "2024-03-05 17:00:00.000"},
      {"0w-r", false, "2024-03-11 00:00:00.000"},
      {"1w", false, "2024-03-12 14:20:00.000"},
      {"-1m-r", false, "2024-03-01 00:00:00.000"},
      {"1m", false, "2024-04-05 14:20:00.000"},
      {"-3i", false, "2024-03-05 14:17:00.000"},
      {"90s", false, "2024-03-05 14:21:30.000"},
      {"90s-r", false, "2024-03-05 14:21:30.000"},  // seconds are not rounded
      {" 1 y", false, "2025-03-05 14:20:00.000"},
      {"1y-r", false, "2026-01-01 00:00:00.000"},
      {"$10d", false, "2024-03-21 14:20:00.000"},
      {"10x", false, nullptr},
      {"-r", false, nullptr},
      {"d", false, nullptr},
      {"5", false, nullptr},
      {"5D", false, nullptr},
      {"1.5d", false, nullptr},
      {"1d-r-r", false, nullptr},
      {"", false, nullptr},
      // Results outside the years 1 to 9999 fail instead of raising or wrapping.
      {"99999999y", false, nullptr},
      {"9999999999d", false, nullptr},
      {"9223372036854775807s", false, nullptr},
      {"-9223372036854775808w", false, nullptr},
      {"-2024y", false, nullptr},
      {"7975y", false, "9999-03-05 14:20:00.000"},
      {"7975y-r", false, nullptr},
  };
  for (const auto& c : cases) {
    // Differs from base, so the check after a failed shift proves that base was written to v.
    TDateTime v = 0;
    const bool ok = TryShiftDateTime(c.text, base, c.rounding, v);
    EXPECT_EQ(ok, c.shown != nullptr) << c.text;
    if (c.shown)
      EXPECT_EQ(Show(v), c.shown) << c.text;
    else
      EXPECT_EQ(v, base) << c.text;
  }
}

TEST(ShiftDateTime, CalendarMonthsKeepOrClampTheDay) {
  TDateTime v = 0;
  // April has no day 31, so the day is cut to 30 and the time stays.
  ASSERT_TRUE(TryShiftDateTime("1m", DT(2024, 3, 31, 8), false, v));
  EXPECT_EQ(Show(v), "2024-04-30 08:00:00.000");
  ASSERT_TRUE(TryShiftDateTime("1y", DT(2024, 2, 29), false, v));
  EXPECT_EQ(Show(v), "2025-02-28 00:00:00.000");
  // Going back 13 months from January 2024 crosses two year ends and lands in December 2022.
  ASSERT_TRUE(TryShiftDateTime("-13m", DT(2024, 1, 15), false, v));
  EXPECT_EQ(Show(v), "2022-12-15 00:00:00.000");
  // The shift crosses day 0, where the sign of the value changes but the time of day must remain
  // 06:00.
  ASSERT_TRUE(TryShiftDateTime("1d", DT(1899, 12, 29, 6), false, v));
  EXPECT_EQ(Show(v), "1899-12-30 06:00:00.000");
  // One minute later is 10:01:30.250, which rounds up to 10:02.
  ASSERT_TRUE(TryShiftDateTime("1i-r", DT(2024, 3, 5, 10, 0, 30, 250), false, v));
  EXPECT_EQ(Show(v), "2024-03-05 10:02:00.250");  // seconds to 0, milliseconds stay
  EXPECT_FALSE(TryShiftDateTime("1d", std::numeric_limits<double>::quiet_NaN(), false, v));
}

}  // namespace dates_test
}  // namespace orv
