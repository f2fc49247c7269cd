// Text helpers of the XLSX and ODS packages: number texts, attributes, the escaping of cell
// texts, whole numbers and link cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv::spreadsheet_detail {

// Shortest decimal text of up to 15 significant digits, "." as decimal separator, no
// thousands separators (0.125, 12, 1e+20).
std::string FormatGeneral15(double value);

// Attribute text: one blank, the name, "=" and the value in double quotes (the value as
// given, escaped by the caller where needed).
std::string Attr(std::string_view name, std::string_view value);

// XmlEscape with every character that XML 1.0 cannot hold written as a blank (bytes of
// broken UTF-8, control characters other than tab, LF and CR, U+FFFE and U+FFFF: see
// BlankNonXmlCharacters), so that no cell text can make a part that spreadsheet programs
// reject. CR is written as "&#13;": XML readers turn a raw one into LF.
std::string XmlEscape(std::string_view text);
// The same for attribute values, with TAB and LF also as "&#9;" and "&#10;": XML readers
// turn raw ones into blanks.
std::string XmlAttrEscape(std::string_view text);
// The named entities of XML and decimal or hexadecimal character references decoded in one
// pass; a reference to a character XML cannot hold stays as it is.
std::string XmlDecodeText(std::string_view text);

// A cell text in SpreadsheetML's own escape (the form its strings take in XLSX parts): a
// "_" that begins "_x", four hexadecimal digits and "_" is written "_x005F_", so that
// spreadsheet programs do not read the text as an escape, and a character XML cannot hold
// (NUL and the other control characters but tab, LF and CR, U+FFFE, U+FFFF) as its escape
// ("_x0001_"), which spreadsheet programs read back as that character. The caller
// XML-escapes (which blanks broken UTF-8, as in every export).
std::string XlsxEscapeString(std::string_view text);
// The reverse, for the text of a string read from an XLSX part: each "_xHHHH_" (digits in
// either case) becomes the character of its UTF-16 unit, two that form a surrogate pair one
// character; a lone surrogate stays as written.
std::string XlsxUnescapeString(std::string_view text);

// A character XML 1.0 can hold: tab, LF, CR, U+0020-U+D7FF, U+E000-U+FFFD, U+10000-U+10FFFF.
bool IsXmlChar(std::uint32_t cp) noexcept;

// True for a whole decimal number that fits 32 bits: an optional "-" or "+" and digits only.
bool IsWholeInt32Text(std::string_view text) noexcept;

// The parts of a cell holding a link: before + "<a href=\"" + target + "\">" + linkText +
// "</a>" + remainder. False when the markers are not there in that order.
bool SplitLinkCell(std::string_view text, std::string& before, std::string& target, std::string& linkText,
                   std::string& remainder);

}  // namespace orv::spreadsheet_detail
