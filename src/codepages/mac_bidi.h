// Mac Hebrew (10005) and Mac Arabic (10004). These pages hold the space and most ASCII
// punctuation (Mac Hebrew also the digits) twice: in the low half as left-to-right and in the
// high half as right-to-left characters, both the same code point in Unicode. The decoders
// wrap every run of bytes of one direction class in U+202D (left-to-right override) or
// U+202E (right-to-left override) and U+202C (pop directional formatting); the encoder reads
// those marks as its state and writes the high byte of a pair inside a right-to-left run.
// Decoding any bytes and encoding the result gives the same bytes back.
//
// Nothing fails: code points a page cannot store are dropped, direction marks are consumed.
// Stateless between calls and re-entrant.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::sbcs {

// A mapper of these pages: the byte storing codePoint (the high byte of a pair when
// rightToLeft), or -1.
using BidiMapperFunction = std::int32_t (*)(std::uint32_t codePoint, bool rightToLeft) noexcept;

// Every code point is read by ReadUtf8CodePoint. U+202C sets the state to none, U+202D to
// left-to-right, U+202E to right-to-left, and is not written; every other code point goes to
// the mapper, asked for the right-to-left byte exactly while the state is right-to-left.
std::string Utf8ToMacBidiBytes(std::string_view text, BidiMapperFunction mapper);

std::string Cp10005ToUtf8(std::string_view bytes);
// Besides the table: U+05F2 gives 0x81, U+F86A 0xC0 and U+F87F 0xDE.
std::int32_t UnicodeCharToCp10005(std::uint32_t codePoint, bool rightToLeft) noexcept;
// Folds U+05F2 U+05B7 to U+05F2, U+F86A U+05DC U+05B9 to U+F86A and U+05B8 U+F87F to U+05C7
// (in this order, each over the whole text), then runs Utf8ToMacBidiBytes.
std::string Utf8ToCp10005(std::string_view text);

std::string Cp10004ToUtf8(std::string_view bytes);
std::int32_t UnicodeCharToCp10004(std::uint32_t codePoint, bool rightToLeft) noexcept;
std::string Utf8ToCp10004(std::string_view text);

}  // namespace orv::sbcs
