// Date, time, size and counter placeholders of name patterns and templates ("%YYYY%",
// "%DATE%", "%size-kb%", "%num%", "%0num%", "%abs0num%" and their relatives).
//
// A placeholder is a word between percent signs. Each routine fills the placeholders it
// knows and leaves everything else, unknown placeholders included, exactly as it was.
// Date and time placeholders match without regard to case; size and counter placeholders
// are case-sensitive. Numbers are written with the fixed separators of core/paths.h and the
// time separator ":". Nothing fails. Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates.h"

namespace orv {

// Separator of hours, minutes and seconds in "%HH:MM:SS%" and "%HH:MM%".
inline constexpr std::string_view kTimeSeparator = ":";

// Fills "%YY%", "%YYYY%", "%MM%", "%M%", "%DD%", "%D%", "%HH%", "%H%", "%II%", "%I%",
// "%SS%", "%S%", "%DATE%", "%TIME%" and the others of the date table (German, Spanish and
// French synonyms included) from the date-time. In file-name mode the two placeholders
// holding ":" ("%HH:MM:SS%", "%HH:MM%") stay as written.
std::string ReplaceDatePlaceholders(std::string_view text, bool fileNameMode, TDateTime value);
// The same placeholders with the suffix (in ASCII upper case) before the closing percent
// sign: with "-m", "%YYYY-M%", "%DATE-M%" and so on.
std::string ReplaceDatePlaceholdersSuffixed(std::string_view text, std::string_view suffix, bool fileNameMode,
                                            TDateTime value);
// Fills "%size%" (FormatByteSizeAuto), "%size-b%", "%size-kb%" ... "%size-tb%" (whole
// units, cut toward zero) and "%size-kb-N%" (N 1-3), "%size-mb-N%" (1-6), "%size-gb-N%"
// (1-9), "%size-tb-N%" (1-12) with N decimals.
std::string ReplaceSizePlaceholders(std::string_view text, std::int64_t size);
// Fills "%num%" with the number and "%0num%", "%00num%" ... with the number padded with
// zeros to one more character than the placeholder has zeros.
std::string ReplaceNumberPlaceholders(std::string_view text, std::int32_t number);
// Fills "%abs0num%" with the number padded with zeros to the digit count of the total.
std::string ReplaceAbsNumberPlaceholders(std::string_view text, std::int32_t number, std::int32_t total);

// The text with every placeholder token ("%", a word without "%", "%") replaced by what
// replaceToken gives for the token alone (a std::optional<std::string>), in one pass from the
// left: what a replacement inserts (a file's name, its folder, its text) is never read as a
// placeholder again. A token it gives nothing for is no placeholder; its closing "%" may open
// the next one.
template <class TReplaceToken>
std::string ReplacePlaceholderTokens(std::string_view text, const TReplaceToken& replaceToken) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = text.find('%', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    const std::string_view token = text.substr(open, close - open + 1);
    const auto replaced = replaceToken(token);
    out.append(text.substr(at, open - at));
    if (!replaced) {
      out += '%';
      at = open + 1;
      continue;
    }
    out += *replaced;
    at = close + 1;
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace orv
