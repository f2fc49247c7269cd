// The platform-table code pages: the single-byte pages 437, 850, 852, 866, 1250-1258,
// 28591, 28592 and 28605 and the double-byte pages 932, 936, 949 and 950, decoded by their
// published mappings and encoded by the inverse mapping.
//
// Decoding: bytes below 0x80 are ASCII. In the double-byte pages a single-byte entry (932's
// half-width katakana 0xA1-0xDF, 936's 0x80 = U+20AC) is one byte; a lead byte pairs with
// the byte after it. A byte the page does not define, a lead byte whose pair has no
// mapping and a lead byte at the end each become U+FFFD; after a broken pair the second
// byte is read again on its own (so a broken pair never swallows an ASCII character, a
// line break or a byte that starts the next character), as Python's codecs do. In the
// single-byte pages an unassigned byte gives nothing.
// Encoding: the text is read by the platform's UTF-8 walk; each code point with a mapping
// becomes its byte or pair, every other one the substitute byte "?"; the pages 1250-1258
// except 1256 drop such code points instead.
//
// Stateless; any thread. The encoder tables are built once, on first use, under the
// guarantee of a function-local static.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// The byte written for a character that a page cannot store (437, 850, 852, 866, 932, 936,
// 949, 950, 1256, 28591, 28592, 28605).
inline constexpr char kPlatformSubstituteByte = '?';

// True for the 20 ids above.
bool IsPlatformTablePage(std::int32_t codePage) noexcept;
// True for 932, 936, 949 and 950.
bool IsDoubleBytePage(std::int32_t codePage) noexcept;

// The text of bytes in a platform-table page; the bytes unchanged for any other id.
// replaced (when given) grows by the number of U+FFFD put for undefined bytes.
std::string PlatformPageToUtf8(std::int32_t codePage, std::string_view bytes, std::size_t* replaced = nullptr);
// The bytes of text in a platform-table page; the text unchanged for any other id.
std::string Utf8ToPlatformPage(std::int32_t codePage, std::string_view text);

// The code point of one byte 0x80-0xFF of a single-byte platform page, 0 when the byte is
// unassigned or codePage is no single-byte platform page.
char32_t PlatformPageCodePoint(std::int32_t codePage, std::uint8_t byte) noexcept;

// The bytes (one or two) that store cp in a platform-table page; empty when it has none.
// U+0000-U+007F are their own byte.
std::string PlatformPageBytesOf(std::int32_t codePage, char32_t cp);

}  // namespace orv
