// Text helpers of the XLSX and ODS packages: number texts, XML escaping with repair of
// broken UTF-8, the five-entity unescaping, tag stripping and the widest cell of a column.
// (The text-processing library will carry the general forms of the escaping routines;
// these are the package writers' own, kept private.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv::spreadsheet_detail {

// Shortest decimal text of up to 15 significant digits, "." as decimal separator, no
// thousands separators (0.125, 12, 1e+20).
std::string FormatGeneral15(double value);

// "&", "<", ">", "'" and the double quote as entity references ("&" first), then every byte
// that begins no valid shortest-form UTF-8 sequence, and every control character that XML
// 1.0 cannot hold (below 0x20 except tab, LF and CR), becomes a blank.
std::string XmlEscape(std::string_view text);

// "&lt;", "&gt;", "&apos;", "&quot;" and last "&amp;" back to their characters
// (case-sensitive); other references stay.
std::string XmlUnescape(std::string_view text);

// The text without markup: "<" starts a tag that runs to the next ">"; a "<" without a
// later ">" drops the rest.
std::string StripHtmlTags(std::string_view text);

// The largest character count of the cells at column in the rows that have it; a cell with
// both "<" and ">" is measured without its tags.
std::int64_t MaxCellTextLength(const TStrArray2D& rows, std::int32_t column);

// True for a whole decimal number that fits 32 bits: an optional "-" or "+" and digits only.
bool IsWholeInt32Text(std::string_view text) noexcept;

// The parts of a cell holding a link: before + "<a href=\"" + target + "\">" + linkText +
// "</a>" + remainder. False when the markers are not there in that order.
bool SplitLinkCell(std::string_view text, std::string& before, std::string& target, std::string& linkText,
                   std::string& remainder);

}  // namespace orv::spreadsheet_detail
