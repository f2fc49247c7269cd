/*
 * Finds a number in a text and writes it again by a pattern. The constructor parses the separators
 * and the pattern into two formats, which the other methods only read. FormatNumber lets
 * ParseNumber reduce the text to plain digits and tell a whole number from one with a fraction;
 * the value then goes through FormatInteger or FormatFloat, which both leave padding and grouping
 * to ApplyIntegerFormat. When a step fails, FormatNumber hands back the text it was given.
 */
#include "documents/number_formatter.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <vector>

#include "core/arrays.h"
#include "core/numbers.h"
#include "core/paths.h"
#include "core/primitives.h"
#include "core/textshape.h"
#include "platform/utf8.h"

namespace orv {

namespace {

const std::string kSystemDecimal(1, kDecimalSeparator);
const std::string kSystemThousand(1, kThousandSeparator);

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool IsDigit(char c) noexcept {
  return c >= '0' && c <= '9';
}

// Characters of the pattern: code points, a combining mark kept with the one before.
std::vector<std::string_view> SplitCharacters(std::string_view text) {
  // The views point into text, so it must stay alive and unchanged while they are used.
  // SetFormatStr therefore finishes its edits of the work string before splitting it.
  std::vector<std::string_view> chars;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    if (!chars.empty() && cp.wellFormed && IsCombiningMark(cp.value)) {
      const std::string_view& last = chars.back();
      chars.back() = text.substr(static_cast<std::size_t>(last.data() - text.data()), last.size() + cp.size);
    } else {
      chars.push_back(text.substr(pos, cp.size));
    }
    pos += cp.size;
  }
  return chars;
}

// Occurrences of a separator of several bytes, each search going on one byte after the
// last find.
std::int32_t CountOverlapping(std::string_view text, std::string_view sep) {
  // Finds that share bytes count separately: "aa" is found twice in "aaa".
  std::int32_t count = 0;
  for (std::size_t pos = text.find(sep); pos != std::string_view::npos; pos = text.find(sep, pos + 1)) ++count;
  return count;
}

}  // namespace

TNumberFormatterImportFormat::TNumberFormatterImportFormat(std::string_view decimalSeparator,
                                                           std::string_view thousandSeparator) {
  SetFormat(decimalSeparator, thousandSeparator);
}

// Every field is set anew, so nothing of an earlier call remains. Keywords are compared in lower
// case, while a literal separator is stored as written.
void TNumberFormatterImportFormat::SetFormat(std::string_view decimalSeparator, std::string_view thousandSeparator) {
  FormatValid = true;
  AutoDetection = AutoDetectThousandSeparator = AutoDetectDecimalSeparator = false;
  SpecialDecimalSeparator = SpecialThousandSeparator = false;
  DecimalSeparator.clear();
  ThousandSeparator.clear();
  const std::string dec = AsciiLower(decimalSeparator);
  const std::string thou = AsciiLower(thousandSeparator);
  // Equal settings only make sense as keywords: "system" stands for two different characters and
  // "auto" leaves both open. One literal character in both roles makes the format invalid.
  if (dec == thou) {
    if (dec == "system") {
      DecimalSeparator = kSystemDecimal;
      ThousandSeparator = kSystemThousand;
    } else if (dec == "auto" || dec.empty()) {
      AutoDetection = AutoDetectDecimalSeparator = AutoDetectThousandSeparator = true;
    } else {
      FormatValid = false;
    }
    return;
  }
  if (dec == "system")
    DecimalSeparator = kSystemDecimal;
  else if (dec == "auto" || dec.empty())
    AutoDetectDecimalSeparator = true;
  else
    DecimalSeparator = decimalSeparator;
  if (thou == "system")
    ThousandSeparator = kSystemThousand;
  else if (thou == "auto" || thou.empty())
    AutoDetectThousandSeparator = true;
  else
    ThousandSeparator = thousandSeparator;
  // A thousands separator of "." or "," leaves the other one for the decimals, so nothing is left
  // to detect. With "'" both stay possible.
  if (AutoDetectDecimalSeparator && !AutoDetectThousandSeparator) {
    if (ThousandSeparator == ".") {
      DecimalSeparator = ",";
      AutoDetectDecimalSeparator = false;
    } else if (ThousandSeparator == ",") {
      DecimalSeparator = ".";
      AutoDetectDecimalSeparator = false;
    }
  }
  SpecialDecimalSeparator = DecimalSeparator != "," && DecimalSeparator != ".";
  SpecialThousandSeparator =
      ThousandSeparator != " " && ThousandSeparator != "'" && ThousandSeparator != "," && ThousandSeparator != ".";
  // Different settings can still end in the same character: "," for the decimals and "system" for
  // the thousands give "," twice.
  FormatValid = DecimalSeparator != ThousandSeparator;
}

TNumberFormatterExportFormat::TNumberFormatterExportFormat(std::string_view pattern) {
  SetFormatStr(pattern);
}

// Cuts off the surrounding texts and reads the rest from right to left, because the group size is
// measured from the decimal separator. "#,##0.00" gives two decimal places, one leading zero, "."
// and "," as separators and a ThousandsSeparatorPos of -4, which means groups of three.
void TNumberFormatterExportFormat::SetFormatStr(std::string_view pattern) {
  formatStr_ = pattern;
  LeadingZeros = ThousandsSeparatorPos = DecimalPlaces = 0;
  ThousandsSeparator.clear();
  TextBefore.clear();
  TextAfter.clear();
  DecimalSeparator = kSystemDecimal;
  OmitIntPart = false;
  if (pattern.empty()) return;

  auto isFormatByte = [](char c) { return c == '#' || c == ',' || c == '.' || c == '0'; };
  std::string work(pattern);
  if (!isFormatByte(work.front())) {
    const std::size_t first = work.find_first_of("#,.0");
    if (first == std::string::npos) {
      TextBefore = work;
    } else {
      TextBefore = work.substr(0, first);
      work.erase(0, first);
    }
  }
  // A pattern without any format character has gone into TextBefore whole, so it is not searched
  // for a text after the number.
  if (!isFormatByte(work.back()) && formatStr_ != TextBefore) {
    const std::size_t last = work.find_last_of("#,.0");
    if (last != std::string::npos) {
      TextAfter = work.substr(last + 1);
      work.erase(last + 1);
    }
  }
  // ".00" is read as "0.00", and OmitIntPart makes FormatFloat drop the zero again: 0.5 is written
  // as ".50".
  if (work.front() == ',' || work.front() == '.') {
    work.insert(0, "0");
    OmitIntPart = true;
  }

  const std::vector<std::string_view> chars = SplitCharacters(work);
  const auto n = static_cast<std::int32_t>(chars.size());
  // counters[0] collects the zeros right of the first separator found, a second entry those left
  // of it. distance is how many characters the decimal separator and the decimals take up at the
  // right end, 3 for ".00".
  std::vector<std::int32_t> counters{0};
  std::size_t current = 0;
  std::vector<std::string> separators;
  bool hashSeen = false;
  bool previousWasSeparator = false;
  std::int32_t distance = 0;
  for (std::int32_t i = n - 1; i >= 0; --i) {
    const std::string_view ch = chars[static_cast<std::size_t>(i)];
    if (ch == "#") {
      hashSeen = true;
      previousWasSeparator = false;
      // A "#" met before any separator shows that the zeros so far belong to the integer part: in
      // "#,##0" the zero moves to counters[1] and no decimal places remain.
      if (separators.empty() && current == 0 && counters[0] > 0) {
        counters.push_back(counters[0]);
        counters[0] = 0;
        current = 1;
      }
    } else if (ch == "0") {
      ++counters[current];
      previousWasSeparator = false;
    } else {
      if (current == 0) {
        counters.push_back(0);
        current = counters.size() - 1;
      }
      // Neighbouring separator characters form one separator. The loop runs to the left, so each
      // goes in front, and distance grows with the decimal separator to keep measuring from its
      // left end.
      if (previousWasSeparator && !separators.empty()) {
        separators.back().insert(0, ch);
        if (separators.size() == 1) ++distance;
      } else {
        separators.emplace_back(ch);
        if (!hashSeen && distance == 0) distance = n - i;
      }
      // Without a "#" the first separator from the right is the decimal one, so "0,000" means
      // three decimals. A separator met after a "#", or a second one, sets the grouping, once. In
      // "#,##0.00" it stands at index 1, and 1 - 8 + 3 gives -4.
      if ((hashSeen || separators.size() > 1) && ThousandsSeparatorPos == 0) ThousandsSeparatorPos = i - n + distance;
      previousWasSeparator = true;
    }
  }
  if (distance != 0) {
    if (separators.size() >= 2) ThousandsSeparator = separators[1];
  } else if (!separators.empty()) {
    ThousandsSeparator = separators[0];
  }
  if (counters.size() == 2) {
    DecimalPlaces = counters[0];
    LeadingZeros = counters[1];
  } else if (counters.size() == 1 && !hashSeen) {
    LeadingZeros = counters[0];
  }
  if (!separators.empty()) DecimalSeparator = separators[0];
}

TNumberFormatter::TNumberFormatter(std::string_view importDecimalSeparator, std::string_view importThousandSeparator,
                                   std::string_view exportPattern)
    : ImportFormat(importDecimalSeparator, importThousandSeparator), ExportFormat(exportPattern) {}

// Whole numbers go through 64-bit integers and keep every digit; only fractions go through
// floating point. With detected separators and "#,##0.00", "1234,5" becomes "1,234.50".
std::string TNumberFormatter::FormatNumber(std::string_view text) const {
  std::int32_t kind = 0;
  std::string number;
  if (text.empty() || !ImportFormat.FormatValid || !ParseNumber(text, kind, number)) return std::string(text);
  if (kind == 1) {
    std::int64_t value = 0;
    if (!TryStrToInt64Strict(TrimBlanksView(number), value)) return std::string(text);
    return FormatInteger(value);
  }
  Extended value = 0;
  if (!TryStrToFloatAnySep(number, value)) return std::string(text);
  if (ExportFormat.DecimalPlaces <= 0) {
    // Rounded to a whole number the value must fit 32 bits (the rounding saturates).
    if (!(value > -2147483648.5L && value < 2147483647.5L)) return std::string(text);
  }
  return FormatFloat(value);
}

// numberText starts as the whole text and is replaced only where true is returned. The separators
// are counted first: none or one is settled directly, two or more must pass a test of their
// layout.
bool TNumberFormatter::ParseNumber(std::string_view text, std::int32_t& kind, std::string& numberText) const {
  kind = 0;
  numberText.assign(text);
  const std::size_t first = std::find_if(text.begin(), text.end(), IsDigit) - text.begin();
  if (first == text.size()) return false;
  const std::size_t last = text.find_last_of("0123456789");
  // The number runs from the first digit to the last: what stands before and after it is
  // dropped ("Total: 1.234,5 EUR" gives 1234.5), but a minus sign directly before the first
  // digit is kept, and one directly before the "," or "." of a fraction without its whole
  // part ("-,5"). Whether the digits form one number of the import format decides the rest.
  std::string number(text.substr(first, last - first + 1));
  const bool fractionMark = first > 0 && (text[first - 1] == ',' || text[first - 1] == '.');
  const bool negative = first > 0 && text[first - 1] == '-';
  const bool minusBeforeFraction = fractionMark && first > 1 && text[first - 2] == '-';
  auto withSign = [&](std::string& t) {
    if (negative) t.insert(0, "-");
  };

  const TNumberFormatterImportFormat& in = ImportFormat;
  std::int32_t decimals = 0, thousands = 0, others = 0;
  if (in.AutoDetection) {
    // A blank or "'" can only group thousands, while "," and "." may play either part and count as
    // others.
    for (char c : number) {
      if (IsDigit(c)) continue;
      if (c == ' ' || c == '\'')
        ++thousands;
      else if (c == ',' || c == '.')
        ++others;
      else
        return false;
    }
  } else {
    // Longer separators are taken out of a copy, so that the loop below does not refuse their
    // bytes; number stays whole for the later tests.
    std::string copy = number;
    std::string otherChars;
    char decimalChar = 0, thousandChar = 0;
    bool hasDecimalChar = false, hasThousandChar = false;
    // A detected (or empty) separator adds the characters it may be; one byte is the
    // character to count; a longer separator is counted and taken out of the copy.
    auto classify = [&](bool detected, const std::string& separator, std::string_view candidates, char& ch,
                        bool& hasChar, std::int32_t& counter) {
      if (detected || separator.empty()) {
        otherChars += candidates;
      } else if (separator.size() == 1) {
        ch = separator[0];
        hasChar = true;
      } else {
        counter += CountOverlapping(copy, separator);
        copy = ReplaceAll(copy, separator, "");
      }
    };
    classify(in.AutoDetectDecimalSeparator, in.DecimalSeparator, ",.", decimalChar, hasDecimalChar, decimals);
    classify(in.AutoDetectThousandSeparator, in.ThousandSeparator, " ',.", thousandChar, hasThousandChar, thousands);
    for (char c : copy) {
      if (IsDigit(c)) continue;
      if (hasDecimalChar && c == decimalChar)
        ++decimals;
      else if (hasThousandChar && c == thousandChar)
        ++thousands;
      else if (otherChars.find(c) != std::string::npos)
        ++others;
      else
        return false;
    }
  }
  // Each thousands separator needs three digits behind it, and one digit must stand before them
  // all: "1 234 567" has 9 characters and may hold (9 - 1) / 4 = 2.
  if (decimals > 1 || static_cast<std::size_t>(thousands) > (number.size() - 1) / 4) return false;

  const std::int32_t separators = decimals + thousands + others;
  if (separators == 0) {
    // A mark directly before the first digit makes a fraction: ",5" gives "0.5" and "-,5" gives
    // "-0.5". A fixed decimal separator must be that very mark.
    if (fractionMark) {
      if (!in.AutoDetectDecimalSeparator && in.DecimalSeparator != text.substr(first - 1, 1)) return false;
      numberText = (minusBeforeFraction ? "-0." : "0.") + number;
      kind = 2;
      return true;
    }
    withSign(number);
    numberText = std::move(number);
    kind = 1;
    return true;
  }
  if (separators == 1) {
    // While the decimal separator is detected, a lone "," or "." is taken for it even with three
    // digits behind: "1.234" is read as 1.234, not as 1234.
    if (in.AutoDetectDecimalSeparator && thousands == 0) {
      kind = 2;
    } else if (!in.AutoDetectDecimalSeparator && decimals == 1) {
      if (in.SpecialDecimalSeparator) number = ReplaceAll(number, in.DecimalSeparator, ",");
      kind = 2;
    } else {
      if (!in.AutoDetectThousandSeparator && thousands == 1 && in.ThousandSeparator.size() > 1)
        number = ReplaceAll(number, in.ThousandSeparator, ".");
      // One to three digits, the separator and three digits make 5 to 7 characters, with the
      // separator fourth from the end. "12.345" becomes "12345"; "12.34" has a digit at that place
      // and is refused.
      if (number.size() < 5 || number.size() > 7 || IsDigit(number[number.size() - 4])) return false;
      number.erase(number.size() - 4, 1);
      kind = 1;
    }
    withSign(number);
    numberText = std::move(number);
    return true;
  }

  // Two or more separators: their layout decides.
  std::string workDecimal = in.DecimalSeparator;
  std::string workThousand = in.ThousandSeparator;
  static constexpr std::string_view kStandIns[] = {" ", "'", "+", ",", ".", "~"};
  // The layout tests compare single characters and count each separator as one place, so a special
  // separator is swapped for a character that the number does not contain.
  if (in.SpecialDecimalSeparator) {
    for (std::string_view c : kStandIns) {
      if (c != workThousand && number.find(c) == std::string::npos) {
        number = ReplaceAll(number, workDecimal, c);
        workDecimal = c;
        break;
      }
    }
  }
  if (in.SpecialThousandSeparator) {
    for (std::string_view c : kStandIns) {
      if (c != workDecimal && c != workThousand && number.find(c) == std::string::npos) {
        number = ReplaceAll(number, workThousand, c);
        workThousand = c;
        break;
      }
    }
  }
  struct Entry {
    char ch;
    std::size_t pos;  // from the right end, the last character at 1
  };
  std::vector<Entry> entries;
  for (std::size_t i = number.size(); i-- > 0;)
    if (!IsDigit(number[i])) entries.push_back({number[i], number.size() - i});
  if (entries.size() < 2) return false;
  // The rightmost separator is the decimal one only if it differs from its neighbour:
  // "1.234.567,89" has a fraction, "1.234.567" is a whole number.
  const bool mixed = entries[0].ch != entries[1].ch;
  // Every separator but the decimal one is the thousands separator, however few there are:
  // "6,891.235.535" is no number (a layout test of four or more alone would take it, and
  // leave the "," in it).
  const char group = entries[mixed ? 1 : 0].ch;
  for (std::size_t k = mixed ? 1 : 0; k < entries.size(); ++k)
    if (entries[k].ch != group) return false;
  if (mixed && !in.AutoDetectDecimalSeparator && workDecimal != std::string_view(&entries[0].ch, 1)) return false;
  if (!in.AutoDetectThousandSeparator && workThousand != std::string_view(&entries[1].ch, 1)) return false;
  // Positions count from the right, so grouping separators stand four apart: at 4 and 8 in
  // "1.234.567", and at 7 and 11 behind the decimal "," at 3 in "1.234.567,89".
  if (!mixed) {
    for (std::size_t k = 0; k < entries.size(); ++k)
      if (entries[k].pos != 4 * (k + 1)) return false;
  } else {
    const std::size_t p = entries[0].pos;
    for (std::size_t k = 1; k < entries.size(); ++k)
      if (entries[k].pos != p + 4 * k) return false;
  }
  // At most three digits may stand before the leftmost separator.
  if (number.size() > entries.back().pos + 3) return false;
  const char groupChar = entries[1].ch;
  number.erase(std::remove(number.begin(), number.end(), groupChar), number.end());
  // The decimal separator that is left is written as ",", unless it is "," or "." already.
  if (mixed && entries[0].ch != ',' && entries[0].ch != '.')
    std::replace(number.begin(), number.end(), entries[0].ch, ',');
  // The sign goes in last, since the length and position tests must not count it.
  withSign(number);
  numberText = std::move(number);
  kind = mixed ? 2 : 1;
  return true;
}

// Padding comes before grouping, so that filled-in zeros are grouped too: with "0,000,000.00" the
// text "1234" becomes "0001234" and then "0,001,234".
std::string TNumberFormatter::ApplyIntegerFormat(std::string_view integerText) const {
  const bool negative = !integerText.empty() && integerText.front() == '-';
  std::string digits(negative ? integerText.substr(1) : integerText);
  const TNumberFormatterExportFormat& out = ExportFormat;
  if (out.LeadingZeros > 1) {
    const std::int64_t count = CountCharacters(digits);
    if (count < out.LeadingZeros) digits.insert(0, static_cast<std::size_t>(out.LeadingZeros - count), '0');
  }
  const std::int64_t group = -static_cast<std::int64_t>(out.ThousandsSeparatorPos) - 1;
  if (out.ThousandsSeparatorPos < 0 && !out.ThousandsSeparator.empty() &&
      static_cast<std::int64_t>(utf8::Length(digits)) > group) {
    std::string grouped;
    if (group == 0) {
      for (std::size_t pos = 0; pos < digits.size();) {
        const std::size_t size = utf8::CodePointSize(digits, pos);
        grouped.append(digits, pos, size);
        grouped += out.ThousandsSeparator;
        pos += size;
      }
    } else {
      TStrArray chunks;
      SplitIntoChunks(digits, chunks, static_cast<std::int32_t>(-group));
      for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (i > 0) grouped += out.ThousandsSeparator;
        grouped += chunks[i];
      }
    }
    digits = std::move(grouped);
  }
  return negative ? "-" + digits : digits;
}

std::string TNumberFormatter::FormatInteger(std::int64_t value) const {
  std::string number = ApplyIntegerFormat(std::to_string(value));
  // A whole number has no fraction, so its decimal places are zeros: 5 becomes "5.00" with two
  // places.
  if (ExportFormat.DecimalPlaces > 0) {
    number += ExportFormat.DecimalSeparator;
    number.append(static_cast<std::size_t>(ExportFormat.DecimalPlaces), '0');
  }
  return ExportFormat.TextBefore + number + ExportFormat.TextAfter;
}

std::string TNumberFormatter::FormatFloat(Extended value) const {
  if (ExportFormat.DecimalPlaces <= 0) return FormatInteger(RoundHalfAwayFromZero(value));
  const int places = std::min(ExportFormat.DecimalPlaces, 18);
  // Fixed notation without the locale; long doubles reach about 4,950 digits.
  std::string fixed(64, '\0');
  for (;;) {
    const auto res = std::to_chars(fixed.data(), fixed.data() + fixed.size(), value, std::chars_format::fixed, places);
    if (res.ec == std::errc()) {
      fixed.resize(static_cast<std::size_t>(res.ptr - fixed.data()));
      break;
    }
    // The buffer was too short; it grows from 64 to 256, 1024 and so on until the number fits.
    fixed.resize(fixed.size() * 4);
  }
  std::string number = fixed;
  // Only the part before the point is padded and grouped. The digits behind it are already rounded
  // by to_chars, and the pattern's separator replaces the point.
  const std::size_t point = fixed.find(kDecimalSeparator);
  if (point != std::string::npos) {
    std::string intPart = ApplyIntegerFormat(std::string_view(fixed).substr(0, point));
    if (ExportFormat.OmitIntPart && intPart == "0") intPart.clear();
    number = intPart + ExportFormat.DecimalSeparator + fixed.substr(point + 1);
  }
  return ExportFormat.TextBefore + number + ExportFormat.TextAfter;
}

}  // namespace orv
