/*
 * Rewrites a text in place by a function keyword, and cuts a separator setting into its two
 * halves. A keyword is looked up in one table, and its position there picks the switch case that
 * does the work, so table and switch must keep the same order. The two hexadecimal conversions can
 * refuse a text and then leave it untouched; every other known keyword replaces the text and
 * reports success. No state is kept between calls.
 */
#include "conversion/text_functions.h"

#include <array>
#include <cstdint>

#include "core/codepoints.h"
#include "core/numbers.h"
#include "core/textshape.h"
#include "platform/utf8.h"
#include "textproc/case_modes.h"
#include "textproc/folding.h"
#include "textproc/markup.h"

namespace orv {

namespace {

// The position is the case number in ApplyTextFunction: "INT_TO_HEX" is entry 17 and runs case 17.
// Add new names at the end and raise the size with them, since a spare entry would be an empty
// view that matches an empty keyword.
constexpr std::array<std::string_view, 23> kFunctions = {
    "REMOVE_DOUBLE_SPACES", "REMOVE_DOUBLE_TABS",  "REMOVE_DOUBLE_LINEBREAKS", "REMOVE_DOUBLE_WHITESPACE",
    "REPLACE_DIACRITICS",   "REMOVE_DIACRITICS",   "SEPARATE_CAMELCASE",       "CREATE_URL",
    "ENCODE_URL",           "DECODE_URL",          "ENCODE_HTMLENTITIES",      "DECODE_HTMLENTITIES",
    "ENCODE_XMLCHARS",      "DECODE_XMLCHARS",     "CODEPOINTS_TO_STRING",     "STRING_TO_CODEPOINTS_DEC",
    "STRING_TO_CODEPOINTS_HEX", "INT_TO_HEX",      "HEX_TO_INT",               "INSERT_LINEBREAKS_AFTER_BREAKING_HTML_TAGS",
    "REMOVE_TAGS",          "LINK_WEBSITES",       "LINK_EMAILS"};

std::int32_t FunctionIndex(std::string_view keyword) noexcept {
  for (std::size_t i = 0; i < kFunctions.size(); ++i)
    if (kFunctions[i] == keyword) return static_cast<std::int32_t>(i);
  return -1;
}

bool IntToHex(std::string& text) {
  std::int64_t value = 0;
  // The longest 64-bit decimal, -9223372036854775808, has exactly 20 characters.
  if (text.size() > 20 || !TryStrToInt64Strict(text, value)) return false;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // The unsigned copy makes the shift fill with zeros, so the loop ends for negative values too:
  // -1 gives sixteen F.
  std::uint64_t bits = static_cast<std::uint64_t>(value);
  std::string hex;
  do {
    hex.insert(hex.begin(), kDigits[bits & 15]);
    bits >>= 4;
  } while (bits != 0);
  // Whole bytes are written: 10 becomes "0A", and 0 becomes "00" because the loop runs at least
  // once.
  if (hex.size() % 2 != 0) hex.insert(hex.begin(), '0');
  text = std::move(hex);
  return true;
}

bool HexToInt(std::string& text) {
  std::string digits;
  // '#', blanks and tabs are dropped anywhere, so "#F F" is read as FF and gives 255.
  for (const char ch : text)
    if (ch != '#' && ch != ' ' && ch != '\t') digits += ch;
  if (digits.size() % 2 != 0) digits.insert(digits.begin(), '0');
  // The limit counts leading zeros and the padding: 15 digits pass as 16, 17 fail as 18.
  if (digits.empty() || digits.size() > 16 || !IsHexStr(digits, false)) return false;
  std::uint64_t bits = 0;
  for (const char ch : digits) {
    // Works only on checked hex digits; setting bit 0x20 folds 'A' to 'a', which gives 10.
    const int nibble = ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10;
    bits = (bits << 4) | static_cast<std::uint64_t>(nibble);
  }
  // The top bit becomes the sign, so sixteen F give -1, the reverse of IntToHex.
  text = std::to_string(static_cast<std::int64_t>(bits));
  return true;
}

}  // namespace

bool IsTextFunction(std::string_view keyword) noexcept { return FunctionIndex(keyword) >= 0; }

bool ApplyTextFunction(std::string& text, std::string_view keyword, std::string_view lineBreak) {
  switch (FunctionIndex(keyword)) {
    case 0: text = CollapseSpaces(text); break;
    case 1: text = CollapseWhitespaceRuns(text, false, false, true); break;
    case 2: text = CollapseWhitespaceRuns(text, true, false, false); break;
    case 3: text = CollapseWhitespaceRuns(text, true, true, true); break;
    case 4: text = ReplaceUmlauts(text, true); break;
    case 5: text = RemoveDiacritics(text); break;
    case 6: text = SeparateCamelCase(text, " "); break;
    case 7: text = TextToSlug(text, false); break;
    case 8: text = UrlDecode(text, 65001); break;
    case 9: text = UrlEncode(text); break;
    case 10: text = HtmlEntitiesEncode(text); break;
    case 11: text = HtmlEntitiesDecode(text); break;
    case 12: text = XmlEscape(text, true); break;
    case 13: text = XmlUnescape(text); break;
    case 14: text = CodePointsToString(text); break;
    case 15: text = StringToCodePointList(text, false, false, false, false, " ", ""); break;
    case 16: text = StringToCodePointList(text, true, false, false, false, " ", "#"); break;
    case 17: return IntToHex(text);
    case 18: return HexToInt(text);
    case 19: text = AddBreaksAfterHtmlBlockTags(text, lineBreak); break;
    case 20: text = StripHtmlTags(text); break;
    case 21: text = AutoLinkUrls(text); break;
    case 22: text = AutoLinkEmails(text); break;
    default: return false;
  }
  return true;
}

bool SplitSeparatorPair(std::string_view text, std::string& first, std::string& second) {
  // Both results are emptied first, so they stay empty on failure; text must not view into either
  // of them.
  first.clear();
  second.clear();
  const std::size_t chars = utf8::Length(text);
  if (text.empty()) return true;
  if (chars == 1) {
    first = text;
    return true;
  }
  if (chars == 2) {
    // Two characters in two bytes split at 1; otherwise the byte offset of the second character is
    // needed.
    const std::size_t split = text.size() == 2 ? 1 : utf8::ByteOffset(text, 1);
    first = text.substr(0, split);
    second = text.substr(split);
    return true;
  }
  const std::size_t restStart = utf8::ByteOffset(text, 1);
  const std::string_view delimiter = text.substr(0, restStart);
  const std::string_view rest = text.substr(restStart);
  const std::size_t hit = rest.find(delimiter);
  if (hit == std::string_view::npos) return false;
  first = rest.substr(0, hit);
  // Only the next delimiter cuts: "||," gives an empty first part and ",", while "|.|,|" leaves
  // ",|" as the second.
  second = rest.substr(hit + delimiter.size());
  return true;
}

}  // namespace orv
