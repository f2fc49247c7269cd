// Markup and address texts: the five XML references, URL percent-encoding, HTML tags,
// links, HTML character references (HTML 4.01 names), and the visible length of table
// cells.
//
// All texts are UTF-8; every function returns a new text and never fails: references and
// escapes it does not recognise are written back as they were. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// Every byte that is not part of a valid shortest-form UTF-8 sequence (surrogates and values
// above U+10FFFF are not valid) replaced by a blank.
std::string RepairBrokenUtf8(std::string_view text);

// & < > ' " written as &amp; &lt; &gt; &apos; &quot; (the ampersand first, so nothing is
// escaped twice); then, with fixBrokenUtf8, RepairBrokenUtf8.
std::string XmlEscape(std::string_view text, bool fixBrokenUtf8);
// The five escapes of XmlEscape appended to out (no repair).
void AppendXmlEscaped(std::string& out, std::string_view text);
// &lt; &gt; &apos; &quot; and last &amp; decoded (case-sensitive), so &amp;lt; gives &lt;.
// Numeric references and other names stay.
std::string XmlUnescape(std::string_view text);

// Every byte outside A-Z a-z 0-9 * - . @ _ written as %XX (upper-case hexadecimal).
std::string UrlEncode(std::string_view text);
// %XX escapes (either case; a single digit at the very end of the text) decoded: with
// codePage 65001 each to its byte, with 28591 each to the Latin-1 character of its value;
// any other code page decodes valid escapes to nothing. Invalid escapes stay; "+" stays.
std::string UrlDecode(std::string_view text, std::int32_t codePage);

// Everything from a "<" up to and including the next ">" removed; a "<" without a later ">"
// removes the rest of the text. No special treatment of quotes, comments or scripts.
std::string StripHtmlTags(std::string_view text);

// A break after every closing heading (</h1>, </h10> ...), </p>, <br>, <br/>, <br />, </div>
// and </li>, in any letter case (the tag keeps its letters); also where a break follows
// already. breakText is inserted literally.
std::string AddBreaksAfterHtmlBlockTags(std::string_view text, std::string_view breakText);
// Web addresses between white space turned into links: "https://www." and "http://www."
// addresses link to themselves, "www." addresses get "http://" and bare host names
// "http://www." in front of the target. An address is one host label, a top-level label of 2
// to 10 characters, an optional path segment, query of name=value pairs and fragment.
std::string AutoLinkUrls(std::string_view text);
// E-mail addresses turned into mailto links.
std::string AutoLinkEmails(std::string_view text);

// Named (HTML 4.01 subset, case-sensitive), decimal (&#233;) and hexadecimal (&#xE9;)
// references replaced by their characters. A text without "&" comes back byte for byte;
// otherwise the text is rebuilt code point by code point, a byte that begins no valid
// UTF-8 sequence being read as the Latin-1 character of its value. References of 0, of
// surrogates, of negative values and of values above U+10FFFF stay as written; so do
// unknown names and a reference without its ";".
std::string HtmlEntitiesDecode(std::string_view text);
// The characters a browser reads for the complete reference "&name;" (name given without "&"
// and ";") appended to out: a name of the table or "apos", &#decimal;, &#xhex; and &#Xhex;,
// the numbers 128 to 159 being the windows-1252 characters of those bytes. False, out
// untouched, for an unknown name and a number that names no character (0, a surrogate,
// beyond U+10FFFF).
bool AppendBrowserReference(std::string& out, std::string_view name);
// Character references replaced by their characters as AppendBrowserReference reads them,
// as a browser shows the text of a page; every other byte is copied as it is, so bytes that
// are no UTF-8 stay those bytes. A reference without its ";", an unknown name and a number
// that names no character stay as written.
std::string HtmlReferencesDecode(std::string_view text);
// " & < > as references, other ASCII copied, characters of the entity table (except the
// no-break space) by name, everything else as &#decimal;. The result is pure ASCII. Input
// bytes are read as in HtmlEntitiesDecode.
std::string HtmlEntitiesEncode(std::string_view text);

// The largest number of code points of the cells in column (0-based) over the rows that
// have it; a cell holding both "<" and ">" is measured without its tags. 0 when no row has
// the column (or for a negative column).
std::int32_t MaxCellTextLength(const TStrArray2D& rows, std::int32_t column);

}  // namespace orv
