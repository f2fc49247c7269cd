#include "core/dates.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <vector>

#include "core/basic.h"
#include "core/detail/text.h"
#include "core/textshape.h"

namespace orv {

namespace {

constexpr std::int64_t kEpochDaysFrom1970 = -25569;  // 1899-12-30 counted from 1970-01-01
constexpr std::int64_t kMinDay = -693593;            // 0001-01-01
constexpr std::int64_t kMaxDay = 2958465;            // 9999-12-31
constexpr std::int64_t kMinLinear = kMinDay * kMsPerDay;
constexpr std::int64_t kMaxLinear = (kMaxDay + 1) * kMsPerDay - 1;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) noexcept {
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int32_t& year, std::int32_t& month, std::int32_t& day) noexcept {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<std::int32_t>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<std::int32_t>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<std::int32_t>(yoe + era * 400 + (month <= 2));
}

// A date-time as milliseconds since 1899-12-30 00:00 on a straight time line. False for a
// value that is not a number or lies outside the years 1 to 9999 (linear is then clamped).
bool ToLinear(TDateTime value, std::int64_t& linear) noexcept {
  if (std::isnan(value)) {
    linear = 0;
    return false;
  }
  if (value <= kMinDateTime - 1.0 || value >= kMaxDateTime + 1.0) {
    linear = value < 0 ? kMinLinear : kMaxLinear;
    return false;
  }
  const double whole = std::trunc(value);
  auto day = static_cast<std::int64_t>(whole);
  auto ms = static_cast<std::int64_t>(std::llround(std::fabs(value - whole) * static_cast<double>(kMsPerDay)));
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    ++day;
  }
  linear = day * kMsPerDay + ms;
  if (linear < kMinLinear) {
    linear = kMinLinear;
    return false;
  }
  if (linear > kMaxLinear) {
    linear = kMaxLinear;
    return false;
  }
  return true;
}

TDateTime FromLinear(std::int64_t linear) noexcept {
  const std::int64_t day = FloorDiv(linear, kMsPerDay);
  const std::int64_t ms = linear - day * kMsPerDay;
  const double fraction = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
  return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

void PartsFromLinear(std::int64_t linear, TDateTimeParts& parts) noexcept {
  const std::int64_t day = FloorDiv(linear, kMsPerDay);
  std::int64_t ms = linear - day * kMsPerDay;
  CivilFromDays(day + kEpochDaysFrom1970, parts.Year, parts.Month, parts.Day);
  parts.Hour = static_cast<std::int32_t>(ms / 3600000);
  ms %= 3600000;
  parts.Minute = static_cast<std::int32_t>(ms / 60000);
  ms %= 60000;
  parts.Second = static_cast<std::int32_t>(ms / 1000);
  parts.Millisecond = static_cast<std::int32_t>(ms % 1000);
}

std::int64_t LinearFromParts(const TDateTimeParts& p) noexcept {
  const std::int64_t day = DaysFromCivil(p.Year, p.Month, p.Day) - kEpochDaysFrom1970;
  return day * kMsPerDay + std::int64_t(p.Hour) * 3600000 + std::int64_t(p.Minute) * 60000 +
         std::int64_t(p.Second) * 1000 + p.Millisecond;
}

std::string Pad(std::int64_t value, std::size_t width) {
  std::string s = std::to_string(value);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

bool IsDigit(char c) noexcept {
  return c >= '0' && c <= '9';
}

// The date and time of the fields, each checked by its encoder.
bool TryEncodeDateAndTime(std::int32_t y, std::int32_t mo, std::int32_t d, std::int32_t h, std::int32_t mi,
                          std::int32_t s, TDateTime& value) noexcept {
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(y, mo, d, date) || !TryEncodeTime(h, mi, s, 0, time)) return false;
  value = ComposeDateTime(date, time);
  return true;
}

}  // namespace

bool IsValidDate(std::int32_t year, std::int32_t month, std::int32_t day) noexcept {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

std::int32_t DaysInMonth(std::int32_t year, std::int32_t month) noexcept {
  static constexpr std::int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) return 29;
  return kDays[month - 1];
}

bool TryEncodeDate(std::int32_t year, std::int32_t month, std::int32_t day, TDateTime& value) noexcept {
  value = 0;
  if (!IsValidDate(year, month, day)) return false;
  value = static_cast<double>(DaysFromCivil(year, month, day) - kEpochDaysFrom1970);
  return true;
}

bool TryEncodeTime(std::int32_t hour, std::int32_t minute, std::int32_t second, std::int32_t millisecond,
                   TDateTime& value) noexcept {
  value = 0;
  if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || millisecond < 0 ||
      millisecond >= 1000)
    return false;
  value = static_cast<double>(std::int64_t(hour) * 3600000 + std::int64_t(minute) * 60000 +
                              std::int64_t(second) * 1000 + millisecond) /
          static_cast<double>(kMsPerDay);
  return true;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) noexcept {
  return date < 0 ? date - std::fabs(time) : date + std::fabs(time);
}

bool TryEncodeDateTime(const TDateTimeParts& parts, TDateTime& value) noexcept {
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(parts.Year, parts.Month, parts.Day, date) ||
      !TryEncodeTime(parts.Hour, parts.Minute, parts.Second, parts.Millisecond, time)) {
    value = 0;
    return false;
  }
  value = ComposeDateTime(date, time);
  return true;
}

bool TryDecodeDateTime(TDateTime value, TDateTimeParts& parts) noexcept {
  std::int64_t linear = 0;
  const bool ok = ToLinear(value, linear);
  PartsFromLinear(linear, parts);
  return ok;
}

TDateTimeParts DecodeDateTime(TDateTime value) noexcept {
  TDateTimeParts parts;
  (void)TryDecodeDateTime(value, parts);
  return parts;
}

std::int32_t DayOfTheWeek(TDateTime value) noexcept {
  std::int64_t linear = 0;
  (void)ToLinear(value, linear);
  // 1899-12-30 was a Saturday (6).
  const std::int64_t day = FloorDiv(linear, kMsPerDay);
  return static_cast<std::int32_t>(((day + 5) % 7 + 7) % 7 + 1);
}

TDateTime UnixTimeToLocalDateTime(std::int64_t seconds, std::int32_t nanoseconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return 0;
  TDateTimeParts p;
  p.Year = tm.tm_year + 1900;
  p.Month = tm.tm_mon + 1;
  p.Day = tm.tm_mday;
  p.Hour = tm.tm_hour;
  p.Minute = tm.tm_min;
  p.Second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second is shown as :59
  p.Millisecond = nanoseconds > 0 && nanoseconds < 1000000000 ? nanoseconds / 1000000 : 0;
  TDateTime value = 0;
  return TryEncodeDateTime(p, value) ? value : 0;
}

TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return UnixTimeToLocalDateTime(ts.tv_sec, static_cast<std::int32_t>(ts.tv_nsec));
}

bool LocalDateTimeToUnixTime(TDateTime value, std::int64_t& seconds) {
  seconds = 0;
  TDateTimeParts p;
  if (!TryDecodeDateTime(value, p)) return false;
  std::tm tm{};
  tm.tm_year = p.Year - 1900;
  tm.tm_mon = p.Month - 1;
  tm.tm_mday = p.Day;
  tm.tm_hour = p.Hour;
  tm.tm_min = p.Minute;
  tm.tm_sec = p.Second;
  tm.tm_isdst = -1;
  errno = 0;
  const std::time_t t = mktime(&tm);
  if (t == static_cast<std::time_t>(-1) && errno != 0) return false;
  seconds = static_cast<std::int64_t>(t);
  return true;
}

std::string DateTimeToStamp(TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  return Pad(p.Year, 4) + Pad(p.Month, 2) + Pad(p.Day, 2) + Pad(p.Hour, 2) + Pad(p.Minute, 2) + Pad(p.Second, 2);
}

namespace {

// The text brought to 14 digits, or false.
bool NormalizeStamp(std::string_view text, std::string& stamp) {
  if (text.size() > 14) return false;
  stamp.assign(text);
  stamp.append(14 - stamp.size(), '0');
  for (char c : stamp)
    if (!IsDigit(c)) return false;
  return true;
}

std::int32_t DigitsValue(std::string_view digits) noexcept {
  std::int32_t v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

TDateTime StampToDateTimeDef(std::string_view text, TDateTime defaultValue) {
  std::string s;
  if (!NormalizeStamp(text, s)) return defaultValue;
  TDateTime value = 0;
  const std::string_view v = s;
  if (!TryEncodeDateAndTime(DigitsValue(v.substr(0, 4)), DigitsValue(v.substr(4, 2)), DigitsValue(v.substr(6, 2)),
                            DigitsValue(v.substr(8, 2)), DigitsValue(v.substr(10, 2)), DigitsValue(v.substr(12, 2)),
                            value))
    return defaultValue;
  return value;
}

std::string FormatStamp(std::string_view text) {
  std::string s;
  if (!NormalizeStamp(text, s)) return {};
  return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + " " + s.substr(8, 2) + ":" + s.substr(10, 2) +
         ":" + s.substr(12, 2);
}

bool TryDigitsToDateTime(std::string_view text, TDateTime& value) {
  value = 0;
  const std::string digits = KeepDigits(text);
  const std::string_view d = digits;
  const std::size_t n = d.size();
  if (n == 4) return TryEncodeDate(DigitsValue(d), 1, 1, value);
  if (n == 6) return TryEncodeDate(DigitsValue(d.substr(0, 4)), DigitsValue(d.substr(4, 2)), 1, value);
  if (n < 8) return false;
  const std::int32_t year = DigitsValue(d.substr(0, 4));
  const std::int32_t month = DigitsValue(d.substr(4, 2));
  const std::int32_t day = DigitsValue(d.substr(6, 2));
  if (year >= 10000 || month >= 13 || day >= 60) return false;
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) return false;
  value = date;
  if (n >= 12) {
    const std::int32_t hour = DigitsValue(d.substr(8, 2));
    const std::int32_t minute = DigitsValue(d.substr(10, 2));
    const std::int32_t second = n >= 14 ? DigitsValue(d.substr(12, 2)) : 0;
    TDateTime time = 0;
    if (hour < 24 && minute < 60 && second < 60 && TryEncodeTime(hour, minute, second, 0, time))
      value = ComposeDateTime(date, time);
  }
  return true;
}

TDateTime IsoTextToDateTime(std::string_view text) {
  const std::string_view s = TrimBlanksView(text);
  if (s.size() <= 9) return 0;
  std::int32_t year = 0, month = 0, day = 0;
  if (!TryStrToIntStrict(s.substr(0, 4), year) || !TryStrToIntStrict(s.substr(5, 2), month) ||
      !TryStrToIntStrict(s.substr(8, 2), day))
    return 0;
  TDateTime date = 0;
  if (year >= 10000 || month >= 13 || day >= 60 || !TryEncodeDate(year, month, day, date)) return 0;
  if (s.size() == 19) {
    std::int32_t hour = 0, minute = 0, second = 0;
    TDateTime time = 0;
    if (TryStrToIntStrict(s.substr(11, 2), hour) && TryStrToIntStrict(s.substr(14, 2), minute) &&
        TryStrToIntStrict(s.substr(17, 2), second) && hour < 24 && minute < 60 && second < 60 &&
        TryEncodeTime(hour, minute, second, 0, time))
      return ComposeDateTime(date, time);
  }
  return date;
}

TDateTime StrToDateTimeByPattern(std::string_view text, std::string_view pattern, TDateTime defaultValue) {
  if (text.empty() || pattern.empty()) return defaultValue;
  std::string fields;
  for (char c : pattern) {
    if ((c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's') &&
        (fields.empty() || fields.back() != c))
      fields += c;
  }
  std::vector<std::string_view> runs;
  for (std::size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && IsDigit(text[j])) ++j;
    runs.push_back(text.substr(i, j - i));
    i = j;
  }
  if (runs.size() != fields.size()) return defaultValue;
  std::int32_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    std::int32_t v = 0;
    if (!TryStrToIntStrict(runs[k], v)) return defaultValue;
    switch (fields[k]) {
      case 'y':
        y = v;
        break;
      case 'm':
        mo = v;
        break;
      case 'd':
        d = v;
        break;
      case 'h':
        h = v;
        break;
      case 'n':
        mi = v;
        break;
      default:
        s = v;
        break;
    }
  }
  TDateTime value = 0;
  return TryEncodeDateAndTime(y, mo, d, h, mi, s, value) ? value : defaultValue;
}

bool IsIsoDateText(std::string_view text, char separator) {
  if (text.size() != 10 || text[4] != separator || text[7] != separator) return false;
  for (std::size_t i = 0; i < 10; ++i)
    if (i != 4 && i != 7 && !IsDigit(text[i])) return false;
  return IsValidDate(DigitsValue(text.substr(0, 4)), DigitsValue(text.substr(5, 2)), DigitsValue(text.substr(8, 2)));
}

std::int64_t DurationToSeconds(std::string_view text, std::string_view separator) {
  TStrArray pieces;
  SplitString(pieces, separator, TrimBlanksView(text));
  if (pieces.size() > 3) return 0;
  static constexpr std::int64_t kFactor[3] = {1, 60, 3600};
  std::int64_t total = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    std::int32_t v = 0;
    if (TryStrToIntStrict(pieces[pieces.size() - 1 - k], v)) total += v * kFactor[k];
  }
  return total;
}

namespace {

enum class FieldKind { kLiteral, kDay, kHour, kMinute, kSecond, kMilli };

FieldKind KindOf(char c) noexcept {
  switch (c) {
    case 'D':
    case 'd':
      return FieldKind::kDay;
    case 'H':
    case 'h':
      return FieldKind::kHour;
    case 'M':
    case 'm':
      return FieldKind::kMinute;
    case 'S':
    case 's':
      return FieldKind::kSecond;
    case 'V':
    case 'v':
      return FieldKind::kMilli;
    default:
      return FieldKind::kLiteral;
  }
}

struct Run {
  FieldKind kind;
  std::string text;
  std::size_t lower = 0;  // lower-case field letters in the run
};

std::string FormatDurationByFields(std::string_view pattern, std::int64_t whole, double fraction) {
  std::vector<Run> runs;
  bool has[6] = {};
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    FieldKind kind = FieldKind::kLiteral;
    if (c == '\'') {
      if (i + 1 >= pattern.size()) break;
      c = pattern[++i];
    } else {
      kind = KindOf(c);
    }
    if (runs.empty() || runs.back().kind != kind) runs.push_back({kind, {}, 0});
    runs.back().text += c;
    if (kind != FieldKind::kLiteral) {
      has[static_cast<int>(kind)] = true;
      if (c >= 'a' && c <= 'z') ++runs.back().lower;
    }
  }
  std::int64_t rest = whole;
  std::int64_t value[6] = {};
  if (has[static_cast<int>(FieldKind::kDay)]) value[1] = rest / 86400, rest -= value[1] * 86400;
  if (has[static_cast<int>(FieldKind::kHour)]) value[2] = rest / 3600, rest -= value[2] * 3600;
  if (has[static_cast<int>(FieldKind::kMinute)]) value[3] = rest / 60, rest -= value[3] * 60;
  if (has[static_cast<int>(FieldKind::kSecond)]) value[4] = rest, rest = 0;
  value[5] = static_cast<std::int64_t>(std::nearbyint((static_cast<double>(rest) + fraction) * 1000.0));

  std::string out;
  bool skipLiteral = false;
  for (const Run& run : runs) {
    if (run.kind == FieldKind::kLiteral) {
      if (!skipLiteral) out += run.text;
      skipLiteral = false;
      continue;
    }
    skipLiteral = false;
    const std::int64_t v = value[static_cast<int>(run.kind)];
    const std::size_t width = out.empty() ? run.lower : run.text.size();
    if (width >= 1)
      out += Pad(v, width);
    else if (v > 0)
      out += std::to_string(v);
    else if (v == 0)
      skipLiteral = true;
    else
      out += std::to_string(v);
  }
  return out;
}

}  // namespace

std::string FormatDuration(std::string_view pattern, double seconds) {
  if (!std::isfinite(seconds)) seconds = 0;
  // Clamp to what a 64-bit count of milliseconds can hold.
  if (seconds > 9.2e15) seconds = 9.2e15;
  if (seconds < -9.2e15) seconds = -9.2e15;
  const auto s = static_cast<std::int64_t>(std::trunc(seconds));
  const double f = seconds - std::trunc(seconds);
  const auto ms3 = static_cast<std::int64_t>(std::trunc(f * 1000.0));
  const std::int64_t hours = s / 3600;
  const std::int64_t minutes = (s % 3600) / 60;
  const std::int64_t secs = s % 60;
  if (pattern == "v") return std::to_string(static_cast<std::int64_t>(std::trunc(seconds * 1000.0)));
  if (pattern == "s") return std::to_string(s);
  if (pattern == "mm:ss:vvv") return Pad(s / 60, 2) + ":" + Pad(s % 60, 2) + ":" + Pad(ms3, 3);
  if (pattern == "mm:ss") return Pad(s / 60, 2) + ":" + Pad(s % 60, 2);
  if (pattern == "m:ss:vvv") return std::to_string(s / 60) + ":" + Pad(s % 60, 2) + ":" + Pad(ms3, 3);
  if (pattern == "m:ss") return std::to_string(s / 60) + ":" + Pad(s % 60, 2);
  if (pattern == "m") return std::to_string(s / 60);
  if (pattern == "hh:mm:ss") return Pad(hours, 2) + ":" + Pad(minutes, 2) + ":" + Pad(secs, 2);
  if (pattern == "h:mm:ss") return std::to_string(hours) + ":" + Pad(minutes, 2) + ":" + Pad(secs, 2);
  if (pattern == "h:mm") return std::to_string(hours) + ":" + Pad(minutes, 2);
  if (pattern == "H:mm:ss")
    return (hours > 0 ? std::to_string(hours) + ":" : std::string()) + Pad(minutes, 2) + ":" + Pad(secs, 2);
  if (pattern == "H:Mm:ss")
    return (hours > 0 ? std::to_string(hours) + ":" + Pad(minutes, 2) : std::to_string(minutes)) + ":" + Pad(secs, 2);
  return FormatDurationByFields(pattern, s, f);
}

std::string FormatSecondsHHMMSS(std::string_view separator, std::int64_t seconds) {
  std::string out = Pad(seconds / 3600, 2);
  out += separator;
  out += Pad((seconds % 3600) / 60, 2);
  out += separator;
  out += Pad(seconds % 60, 2);
  return out;
}

std::string FormatSecondsShortHMS(std::string_view separator, std::int64_t seconds) {
  if (seconds / 3600 > 0) return FormatSecondsHHMMSS(separator, seconds);
  std::string out = Pad((seconds % 3600) / 60, 2);
  out += separator;
  out += Pad(seconds % 60, 2);
  return out;
}

bool TryShiftDateTime(std::string_view text, TDateTime base, bool rounding, TDateTime& value) {
  value = base;
  std::string_view s = text;
  const std::size_t r = s.find("-r");
  if (r != std::string_view::npos && r + 2 == s.size()) {
    s.remove_suffix(2);
    rounding = true;
  }
  if (s.size() < 2) return false;
  const char unit = s.back();
  std::int64_t n = 0;
  if (!TryStrToInt64Strict(TrimBlanksView(s.substr(0, s.size() - 1)), n)) return false;
  std::int64_t linear = 0;
  if (!ToLinear(base, linear)) return false;

  // 128-bit arithmetic: n may be any 64-bit number, the range test comes after.
  __int128 shifted = linear;
  TDateTimeParts p;
  PartsFromLinear(linear, p);
  switch (unit) {
    case 'd':
      shifted += static_cast<__int128>(n) * kMsPerDay;
      break;
    case 'w':
      shifted += static_cast<__int128>(n) * 7 * kMsPerDay;
      break;
    case 'h':
      shifted += static_cast<__int128>(n) * 3600000;
      break;
    case 'i':
      shifted += static_cast<__int128>(n) * 60000;
      break;
    case 's':
      shifted += static_cast<__int128>(n) * 1000;
      break;
    case 'm':
    case 'y': {
      const __int128 months =
          static_cast<__int128>(p.Year) * 12 + (p.Month - 1) + static_cast<__int128>(n) * (unit == 'y' ? 12 : 1);
      if (months < 12 || months >= static_cast<__int128>(10000) * 12) return false;
      p.Year = static_cast<std::int32_t>(months / 12);
      p.Month = static_cast<std::int32_t>(months % 12) + 1;
      if (p.Day > DaysInMonth(p.Year, p.Month)) p.Day = DaysInMonth(p.Year, p.Month);
      shifted = LinearFromParts(p);
      break;
    }
    default:
      return false;
  }
  if (shifted < kMinLinear || shifted > kMaxLinear) return false;
  std::int64_t result = static_cast<std::int64_t>(shifted);

  if (rounding && unit != 's') {
    const std::int64_t day = FloorDiv(result, kMsPerDay);
    PartsFromLinear(result, p);
    switch (unit) {
      case 'd':
        result = (day + 1) * kMsPerDay;
        break;
      case 'h':
        result = FloorDiv(result, 3600000) * 3600000 + 3600000;
        break;
      case 'i':
        result = result - std::int64_t(p.Second) * 1000 + 60000;
        break;
      case 'w': {
        const std::int64_t monday = day - ((day + 5) % 7 + 7) % 7;
        result = (monday + 7) * kMsPerDay;
        break;
      }
      case 'm': {
        p.Day = 1;
        p.Hour = p.Minute = p.Second = p.Millisecond = 0;
        if (++p.Month > 12) p.Month = 1, ++p.Year;
        if (p.Year > 9999) return false;
        result = LinearFromParts(p);
        break;
      }
      default: {  // 'y'
        if (p.Year + 1 > 9999) return false;
        p.Year += 1;
        p.Month = p.Day = 1;
        p.Hour = p.Minute = p.Second = p.Millisecond = 0;
        result = LinearFromParts(p);
        break;
      }
    }
    if (result < kMinLinear || result > kMaxLinear) return false;
  }
  value = FromLinear(result);
  return true;
}

}  // namespace orv
