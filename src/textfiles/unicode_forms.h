// The Unicode transformation formats the codec converts itself: UTF-16 and UCS-2, UTF-32
// and UCS-4 (both byte orders), UTF-7 and UTF-1, plus small helpers around them.
//
// Texts are UTF-8 byte strings read by the platform's walk rules (platform/utf8.h): a byte
// outside a well-formed sequence is the code point of its own value, an over-long form is
// U+0000. Byte strings are std::string_view / std::string holding raw bytes. Byte order
// marks are not handled here: the reader and writer (textfiles/textfile.h) and the
// byte-array converters (textfiles/dispatch.h) skip and write them.
//
// Everything here is a pure function and may run on any thread; the UTF-7 tables are
// constants built at compile time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// ---- UTF-16 and UCS-2 ----------------------------------------------------------------

// Swaps the two bytes of every unit in place.
void SwapUtf16ByteOrder(std::u16string& units) noexcept;

// One code point as UTF-16: one unit below U+10000, a surrogate pair up to U+10FFFF, and
// "?" for a surrogate value or anything above U+10FFFF.
std::u16string CodePointToUtf16(char32_t codePoint);

// UTF-16 bytes (bytes.size() div 2 units, an odd last byte ignored) to UTF-8. Pairs join;
// an unpaired surrogate becomes U+FFFD. With ucs2 every supplementary character (a pair)
// becomes "?".
std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian, bool ucs2);

// Appends the UTF-16 bytes of text: code points above U+FFFF as pairs (ucs2: as "?"),
// values above U+10FFFF as U+FFFD (ucs2: "?"); surrogate values are written as units.
void AppendUtf8AsUtf16Bytes(std::string_view text, bool bigEndian, bool ucs2, std::string& out);

// ---- UTF-32 and UCS-4 ----------------------------------------------------------------

// Every complete 4-byte unit as a code point; a surrogate value or a value above U+10FFFF
// gives U+FFFD, and so do one to three bytes after the last complete unit.
std::string Utf32BytesToUtf8(std::string_view bytes, bool bigEndian);

// Appends four bytes per code point of text (a value above U+10FFFF as U+FFFD).
void AppendUtf8AsUtf32Bytes(std::string_view text, bool bigEndian, std::string& out);

// ---- UTF-7 (RFC 2152; the optional direct characters written directly) -----------------

// UTF-16 units to UTF-7 bytes; a base64 run is closed with "-" only where needed.
std::string Utf7Encode(std::u16string_view units);
// UTF-7 bytes to UTF-16 units; bytes above 0x7F outside a run are units of their value,
// leftover bits of a run are dropped.
std::u16string Utf7Decode(std::string_view bytes);

// UTF-7 bytes straight to UTF-8, read as Python's "utf-7" codec with the "replace" error
// handler reads them: a surrogate pair inside a run becomes its supplementary character; a
// byte above 0x7F, a "+" before a byte that is neither base64 nor "-", a run that ends
// inside a unit or with padding bits that are not zero (with the byte that ends it), and an
// unpaired surrogate each become one U+FFFD, counted in replaced (when given).
std::string Utf7BytesToUtf8(std::string_view bytes, std::size_t* replaced = nullptr);
// UTF-8 text to UTF-7 bytes: with replaceAbove every code point above U+FFFF is written as
// "?" first (UTF-7 and the byte-array converters), without it as a surrogate pair (UTF-7
// ANSI in files); with withBom U+FEFF is put before the text.
std::string Utf8ToUtf7Bytes(std::string_view text, bool replaceAbove, bool withBom);

// ---- UTF-1 (ISO/IEC 10646-1:1993 annex G) ----------------------------------------------

// The byte transform T (value 0-255, taken modulo 256) and its inverse U.
std::uint8_t Utf1ValueToByte(std::uint32_t value) noexcept;
std::uint32_t Utf1ByteToValue(std::uint8_t byte) noexcept;

// UTF-8 text to UTF-1 bytes, code point by code point (no signature).
std::string Utf8ToUtf1Bytes(std::string_view text);
// UTF-1 bytes (after any signature) to UTF-8; a sequence cut by the end gives nothing.
// A lead byte followed by a byte that cannot follow it (A0 by a byte below A0, the other
// leads by a byte outside 21-7E and A0-FF, whose value is not 0-189) gives one U+FFFD, and
// decoding goes on at that byte.
// Decoded values that are no Unicode scalar value (surrogates, above U+10FFFF) give U+FFFD.
// With replaced (a file's reading), the cut sequence gives one U+FFFD too, and every U+FFFD
// so put is counted.
std::string Utf1BytesToUtf8(std::string_view bytes, std::size_t* replaced = nullptr);
// The bytes of p[0..n), from the start of a sequence, that Utf1BytesToUtf8 reads as whole
// sequences (broken ones included): all but a sequence the end cuts off, so that the bytes
// may be decoded in two parts as in one.
std::size_t Utf1WholeSequences(const unsigned char* p, std::size_t n) noexcept;

// ---- Small helpers ----------------------------------------------------------------------

// The code point of a GB18030 four-byte sequence in the supplementary range 90 30 81 30 to
// FE 39 FE 39, else 0. Past E3 32 9A 35 (U+10FFFF) the values exceed U+10FFFF.
std::uint32_t Gb18030FourBytesToCodePoint(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                                          std::uint8_t b4) noexcept;

// Windows-1252 bytes to UTF-8; the five unassigned bytes (81, 8D, 8F, 90, 9D) give the code
// point of the same value, a zero byte gives nothing.
std::string Cp1252BytesToUtf8(std::string_view bytes);

}  // namespace orv
