// GB18030 (54936), the Chinese Unicode transformation format: ASCII in one byte, most of the
// BMP's CJK and symbols in two bytes (lead 0x81-0xFE, trail 0x40-0x7E or 0x80-0xFE), every
// other code point in four (0x81-0xFE, 0x30-0x39, 0x81-0xFE, 0x30-0x39). The mapping is the
// one of Python 3.11's gb18030 codec (generated tables), so every code point U+0000-U+10FFFF
// but the surrogates has exactly one code, and the private-use assignments of the two-byte
// table (such as FE51 = U+E816 and A8BC = U+E7C7) are kept.
//
// The byte order mark (84 31 95 33) is the caller's business: neither function looks for it
// or writes it. Both are stateless and re-entrant; the tables are built on first use (thread
// safe) and then only read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::sbcs {

// Bytes to UTF-8. Every malformed or unassigned code gives U+FFFD and decoding goes on: a
// lead byte whose following bytes do not form a code (a well-formed four-byte code that
// stands for no code point included) gives U+FFFD for the lead byte alone, so a line break
// or letter after it is kept; bytes 0x80 and 0xFF give U+FFFD; the start of a four-byte code
// cut by the end of the data (a lead byte and a digit, and a lead byte after them) gives one
// U+FFFD. These are the replacements of Python's gb18030 codec, except that a cut code whose
// bytes cannot start a four-byte code only loses its lead byte. The result is valid UTF-8.
// replaced (when given) grows by the number of U+FFFD put.
std::string Gb18030ToUtf8(std::string_view bytes);
std::string Gb18030ToUtf8(std::string_view bytes, std::size_t* replaced);

// True when the four bytes at code form a four-byte code (0x81-0xFE, 0x30-0x39, 0x81-0xFE,
// 0x30-0x39) that stands for a code point.
bool IsGb18030FourByteCode(const unsigned char* code) noexcept;

// UTF-8 to bytes. Code points are read by ReadUtf8CodePoint; each Unicode scalar value is
// written, surrogates and values above U+10FFFF (which only malformed input gives) are left
// out. A stray byte 0x80-0xFF is the code point of its value, like on every page.
std::string Utf8ToGb18030(std::string_view text);

}  // namespace orv::sbcs
