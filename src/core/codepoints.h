// Code point lists and #hex codes of parameter values, the test for characters whose
// letter-case forms differ in length, insertion of a text every N characters, and the
// per-entry information record that the file list hands to the conversion engine.
//
// Texts are UTF-8; nothing here checks validity (a byte outside a valid sequence counts as
// one code point). Code points convert to text only up to U+10FFFF and never as
// surrogates. Nothing fails. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/dates.h"

namespace orv {

// The record that the file list fills for one entry and the conversion engine copies.
struct TItemTextInfo {
  std::uint8_t Flag = 0;    // a flag of the list entry, carried along
  TDateTime Created = 0;    // the file's creation time, local ("-c" placeholders)
  TDateTime Modified = 0;   // last write, local ("-m")
  TDateTime Accessed = 0;   // last access, local ("-a")
  TDateTime SpareDate = 0;  // always 0
  std::int64_t Size = 0;    // file size in bytes
  std::int32_t Index = 0;   // 0-based index of the entry in the list
  bool IsLast = false;      // the entry is the last of the list
  // The last access exactly as the list read it, before anything of the run read the file
  // (reading moves it): the time a conversion that keeps the dates gives back.
  bool HasAccessedTime = false;
  std::int64_t AccessedSeconds = 0;
  std::int32_t AccessedNanoseconds = 0;
};

// The characters a code point list names: decimal numbers, #hex and U+hex numbers, ranges
// with "-" (65-70), delimiters (TAB LF CR space # , - : ;), literal text in single quotes
// ('' is one quote) or between percent signs (kept with them), and the characters
// $ ( ) * + . / ? [ \ ] ^ { | } copied as they are. Tokens that are not numbers, are 0,
// lie above U+10FFFF or are surrogates add nothing; ranges never fill in surrogates.
std::string CodePointsToString(std::string_view text);
// The same for a list that must name characters and nothing else (a line break given as
// code points): false, chars untouched, when the list names no character or a piece of it
// names none (a token that is no number, 0, above U+10FFFF or a surrogate; "-" without a
// number on both sides; a copied character outside quotes and percent signs).
[[nodiscard]] bool TryCodePointsToString(std::string_view text, std::string& chars);
// The code points of the text as a list: decimal, or hexadecimal with the prefix ("U+"
// gives at least 4 digits in pairs: U+0041, U+01F600; other prefixes at least 2: #41);
// optionally sorted, unique (in first-occurrence order below 75 code points, ascending
// from 75 on) and with runs of three or more written first-last.
std::string StringToCodePointList(std::string_view text, bool asHexadecimal, bool sort, bool unique, bool useRanges,
                                  std::string_view separator, std::string_view prefix);
// Every # followed by hexadecimal digits replaced by that character; a value of 0, above
// U+10FFFF or a surrogate, and a run that does not convert, stay as written.
std::string DecodeHexCharCodes(std::string_view text);
// True when the text holds a character whose lower-case form has another UTF-8 length
// (taken from the case table; U+0130, U+023A, U+1E9E, U+2126, U+A7C5 ...).
[[nodiscard]] bool HasCaseLengthChangingChars(std::string_view text);
// Clears the flag, the four date-times and the size; the index and IsLast stay.
void InitItemTextInfo(TItemTextInfo& info) noexcept;
// Inserts the text every n code points (n > 0 from the start, n < 0 aligned to the end;
// 1 and -1 before and after every code point) or, without repeat, once after n - 1 code
// points (n > 0) or before the last -n - 1 (n < 0). False, with the text unchanged, for an
// empty insert or n = 0.
bool InsertEveryNCharacters(std::string& text, std::string_view insert, std::int32_t n, bool repeat);

}  // namespace orv
