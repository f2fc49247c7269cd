/*
 * Fills placeholders between percent signs with date, size and counter texts and returns a new
 * string. Dates go through a constant table that ties each placeholder name to a field; the value
 * is formatted from the decoded date-time only for names that occur in the text. Sizes and
 * counters use case-sensitive replacement of placeholder strings built on the spot. Replacements
 * run one placeholder after another over the result so far, so where two placeholders share a
 * percent sign, the one handled first takes it.
 */
#include "core/placeholders.h"

#include "core/basic.h"
#include "core/paths.h"
#include "core/textshape.h"

namespace orv {

namespace {

// Several table rows may map to one field, so a synonym needs no formatting code. A new enumerator
// needs its own case in DateValue, otherwise its placeholders are replaced by an empty string.
enum class DateField {
  kYear2,
  kYear4,
  kMonth2,
  kMonth,
  kDay2,
  kDay,
  kHour2,
  kHour,
  kMinute2,
  kMinute,
  kSecond2,
  kSecond,
  kDate,
  kTime,
  kDayMonthYear,
  kHourMinute,
  kHourMinuteSecondColon,
  kHourMinuteColon,
};

// hasColon marks the rows that file-name mode leaves unfilled.
struct DateRow {
  std::string_view name;  // between the percent signs, upper case
  DateField field;
  bool hasColon;
};

// Filled in this order, each row once.
constexpr DateRow kDateRows[] = {
    {"YY", DateField::kYear2, false},
    {"JJ", DateField::kYear2, false},
    {"AA", DateField::kYear2, false},
    {"YYYY", DateField::kYear4, false},
    {"JJJJ", DateField::kYear4, false},
    {"AAAA", DateField::kYear4, false},
    {"MM", DateField::kMonth2, false},
    {"M", DateField::kMonth, false},
    {"TT", DateField::kDay2, false},
    {"T", DateField::kDay, false},
    {"DD", DateField::kDay2, false},
    {"D", DateField::kDay, false},
    {"HH", DateField::kHour2, false},
    {"H", DateField::kHour, false},
    {"II", DateField::kMinute2, false},
    {"I", DateField::kMinute, false},
    {"SS", DateField::kSecond2, false},
    {"S", DateField::kSecond, false},
    {"DATE", DateField::kDate, false},
    {"TIME", DateField::kTime, false},
    {"DATUM", DateField::kDate, false},
    {"ZEIT", DateField::kTime, false},
    {"FECHA", DateField::kDate, false},
    {"TIEMPO", DateField::kTime, false},
    {"TEMPS", DateField::kTime, false},
    {"DD.MM.YYYY", DateField::kDayMonthYear, false},
    {"YYYY-MM-DD", DateField::kDate, false},
    {"HH-MM-SS", DateField::kTime, false},
    {"HH-MM", DateField::kHourMinute, false},
    {"HH:MM:SS", DateField::kHourMinuteSecondColon, true},
    {"HH:MM", DateField::kHourMinuteColon, true},
};
// Adding or removing a row stops the build until this count is changed with it.
static_assert(std::size(kDateRows) == 31);

std::string PadNumber(std::int64_t value, std::size_t width) {
  return PadLeftToCharacters(std::to_string(value), '0', static_cast<std::int64_t>(width));
}

std::string DateValue(DateField field, const TDateTimeParts& p) {
  switch (field) {
    case DateField::kYear2:
      // The remainder loses a leading zero, so padding restores it: 2007 % 100 is 7, written as
      // "07".
      return PadNumber(p.Year % 100, 2);
    case DateField::kYear4:
      return PadNumber(p.Year, 4);
    case DateField::kMonth2:
      return PadNumber(p.Month, 2);
    case DateField::kMonth:
      return std::to_string(p.Month);
    case DateField::kDay2:
      return PadNumber(p.Day, 2);
    case DateField::kDay:
      return std::to_string(p.Day);
    case DateField::kHour2:
      return PadNumber(p.Hour, 2);
    case DateField::kHour:
      return std::to_string(p.Hour);
    case DateField::kMinute2:
      return PadNumber(p.Minute, 2);
    case DateField::kMinute:
      return std::to_string(p.Minute);
    case DateField::kSecond2:
      return PadNumber(p.Second, 2);
    case DateField::kSecond:
      return std::to_string(p.Second);
    case DateField::kDate:
      return PadNumber(p.Year, 4) + "-" + PadNumber(p.Month, 2) + "-" + PadNumber(p.Day, 2);
    // Joined with dashes instead of the time separator, so this field is filled in file-name mode
    // too: 9:05:30 gives "09-05-30".
    case DateField::kTime:
      return PadNumber(p.Hour, 2) + "-" + PadNumber(p.Minute, 2) + "-" + PadNumber(p.Second, 2);
    case DateField::kDayMonthYear:
      return PadNumber(p.Day, 2) + "." + PadNumber(p.Month, 2) + "." + PadNumber(p.Year, 4);
    case DateField::kHourMinute:
      return PadNumber(p.Hour, 2) + "-" + PadNumber(p.Minute, 2);
    case DateField::kHourMinuteSecondColon:
      return PadNumber(p.Hour, 2) + std::string(kTimeSeparator) + PadNumber(p.Minute, 2) + std::string(kTimeSeparator) +
             PadNumber(p.Second, 2);
    case DateField::kHourMinuteColon:
      return PadNumber(p.Hour, 2) + std::string(kTimeSeparator) + PadNumber(p.Minute, 2);
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return {};
}

// Changes only the bytes a to z. The bytes of multi-byte UTF-8 characters lie outside that range,
// so they and the length stay as they are.
std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string ReplaceDates(std::string_view text, std::string_view upperSuffix, bool fileNameMode, TDateTime value) {
  std::string result(text);
  if (text.find('%') == std::string_view::npos) return result;
  // Taken once from the given text and not refreshed as result changes, so a hit below only says
  // that the given text held the placeholder.
  const std::string upper = AsciiUpper(text);
  const TDateTimeParts parts = DecodeDateTime(value);
  std::string placeholder;
  // Row order settles shared percent signs. In 2024, "%MM%YY%" becomes "%MM24": the YY row runs
  // first and takes the middle sign, and the later MM row finds nothing left to replace in result.
  for (const DateRow& row : kDateRows) {
    if (row.hasColon && fileNameMode) continue;
    placeholder.assign(1, '%');
    placeholder += row.name;
    placeholder += upperSuffix;
    placeholder += '%';
    if (upper.find(placeholder) == std::string::npos) continue;
    // The last argument turns case sensitivity off, so "%yyyy%" and "%Yyyy%" are filled by the
    // same row.
    result = ReplaceAllEx(result, placeholder, DateValue(row.field, parts), false);
  }
  return result;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

std::string ReplaceDatePlaceholders(std::string_view text, bool fileNameMode, TDateTime value) {
  return ReplaceDates(text, "", fileNameMode, value);
}

std::string ReplaceDatePlaceholdersSuffixed(std::string_view text, std::string_view suffix, bool fileNameMode,
                                            TDateTime value) {
  // The suffix must be upper case because ReplaceDates looks for it in the upper-cased text; "-m"
  // as given would not be found there.
  return ReplaceDates(text, AsciiUpper(suffix), fileNameMode, value);
}

std::string ReplaceSizePlaceholders(std::string_view text, std::int64_t size) {
  std::string result(text);
  if (!Contains(text, "%size")) return result;
  result = ReplaceAll(result, "%size%", FormatByteSizeAuto(size));
  static constexpr struct {
    std::string_view key;  // "%size-kb" without the closing part
    TSizeType type;
    int maxDecimals;
  } kUnits[] = {
      {"%size-b", sizeTypeByte, 0}, {"%size-kb", sizeTypeKB, 3},  {"%size-mb", sizeTypeMB, 6},
      {"%size-gb", sizeTypeGB, 9},  {"%size-tb", sizeTypeTB, 12},
  };
  for (const auto& unit : kUnits) {
    // The closing percent sign is part of the search, so "%size-kb%" is filled here while
    // "%size-kb-2%" is left for the second loop.
    const std::string whole = std::string(unit.key) + "%";
    if (Contains(result, whole)) result = ReplaceAll(result, whole, FormatByteSize(unit.type, 0, false, size, false));
  }
  for (const auto& unit : kUnits) {
    const std::string prefix = std::string(unit.key) + "-";
    // A unit with maxDecimals 0 has no decimal forms, so "%size-b-1%" stays as written.
    if (unit.maxDecimals == 0 || !Contains(result, prefix)) continue;
    // Counts outside 1 to maxDecimals are not tried: "%size-kb-4%" and "%size-kb-0%" stay in the
    // text.
    for (int n = 1; n <= unit.maxDecimals; ++n) {
      const std::string placeholder = prefix + std::to_string(n) + "%";
      if (Contains(result, placeholder))
        result = ReplaceAll(result, placeholder, FormatByteSize(unit.type, n, false, size, false));
    }
  }
  return result;
}

std::string ReplaceNumberPlaceholders(std::string_view text, std::int32_t number) {
  std::string result(text);
  if (!Contains(text, "num%")) return result;
  const std::string decimal = std::to_string(number);
  result = ReplaceAll(result, "%num%", decimal);
  // Something like "%00num%" may remain; without it the collecting step is skipped.
  if (!Contains(result, "num%")) return result;
  TStrArray placeholders;
  CollectPlaceholdersEx(text, '%', '0', "num%", true, placeholders);
  for (const auto& placeholder : placeholders) {
    // "%" + zeros + "num%": the width is the zero count plus 1.
    const auto zeros = static_cast<std::int64_t>(placeholder.size()) - 5;
    // For "%00num%" the size is 7, so zeros is 2 and the width 3: the number 42 becomes "042".
    result = ReplaceAll(result, placeholder, PadLeftToCharacters(decimal, '0', zeros + 1));
  }
  return result;
}

std::string ReplaceAbsNumberPlaceholders(std::string_view text, std::int32_t number, std::int32_t total) {
  if (!Contains(text, "%abs0num%")) return std::string(text);
  // The width is the length of the total's decimal text: with a total of 250, number 7 becomes
  // "007".
  const auto width = static_cast<std::int64_t>(std::to_string(total).size());
  return ReplaceAll(text, "%abs0num%", PadLeftToCharacters(std::to_string(number), '0', width));
}

}  // namespace orv
