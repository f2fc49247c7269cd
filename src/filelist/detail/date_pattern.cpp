/*
 * Writes a date-time value through a pattern of field letters and builds the default pattern from
 * two system formats. FormatDateTimePattern walks the pattern once from left to right, taking a
 * quoted part or a run of one repeated character per step, and passes numeric fields to
 * AppendNumber for zero padding. BuildDefaultDateFormat works on the pattern text alone and never
 * sees a date.
 */
#include "filelist/detail/date_pattern.h"

#include <cmath>

namespace orv {
namespace {

void AppendNumber(std::string& out, std::int64_t value, std::size_t digits) {
  std::string text = std::to_string(value < 0 ? -value : value);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  out += text;
}

}  // namespace

std::string FormatDateTimePattern(std::string_view pattern, TDateTime value) {
  TDateTimeParts parts{};
  // A value that cannot be decoded is written as date-time 0, so the caller gets text and no
  // error.
  if (!TryDecodeDateTime(value, parts)) parts = DecodeDateTime(0);
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = pattern.find(c, i + 1);
      // A quote without its partner runs to the end of the pattern.
      const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
      out.append(pattern.substr(i + 1, stop - i - 1));
      i = stop == pattern.size() ? stop : stop + 1;
      continue;
    }
    const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    // A run ends where the case changes: "dD" is two one-letter runs and writes the day twice.
    std::size_t run = 1;
    while (i + run < pattern.size() && (pattern[i + run] == c)) ++run;
    switch (lower) {
      case 'd':
        AppendNumber(out, parts.Day, run >= 2 ? 2 : 1);
        break;
      case 'm':
        AppendNumber(out, parts.Month, run >= 2 ? 2 : 1);
        break;
      case 'y':
        if (run <= 2) {
          AppendNumber(out, parts.Year % 100, 2);
        } else {
          AppendNumber(out, parts.Year, 4);
        }
        break;
      case 'h':
        AppendNumber(out, parts.Hour, run >= 2 ? 2 : 1);
        break;
      case 'n':
        AppendNumber(out, parts.Minute, run >= 2 ? 2 : 1);
        break;
      case 's':
        AppendNumber(out, parts.Second, run >= 2 ? 2 : 1);
        break;
      case 'z':
        AppendNumber(out, parts.Millisecond, run >= 3 ? 3 : 1);
        break;
      default:
        out.append(pattern.substr(i, run));
        break;
    }
    i += run;
  }
  return out;
}

std::string BuildDefaultDateFormat(std::string_view shortDate, std::string_view longTime) {
  std::string format;
  format.reserve(shortDate.size() + longTime.size() + 1);
  for (const char c : shortDate) format += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  format += ' ';
  for (const char c : longTime) format += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  const auto widen = [&format](std::string_view absent, std::string_view first, std::string_view wide) {
    if (format.find(absent) != std::string::npos) return;
    const std::size_t at = format.find(first);
    if (at != std::string::npos) format.replace(at, first.size(), wide);
  };
  // The steps build on each other: "d.m.yy hh:nn:ss" becomes "dd.m.yy", "dd.mm.yy", then
  // "dd.mm.yyyy", and the last step finds "yyyy" and changes nothing.
  widen("dd", "d", "dd");
  widen("mm", "m", "mm");
  widen("yyyy", "yy", "yyyy");
  widen("yyyy", "y", "yyyy");
  return format;
}

}  // namespace orv
