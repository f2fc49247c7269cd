// Byte arrays: bytes from hex text, from streams, and as text by their byte order mark.
//
// Stateless; any thread. Nothing here fails: invalid hex gives 0 bytes.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// A growable array of bytes (file heads, decoded hex input).
using TByteArr = std::vector<std::uint8_t>;

// The bytes written in hex: with an empty separator the text is read in pairs of digits
// (an odd last digit is ignored); otherwise one byte per piece between separators. A pair
// or piece that is not hexadecimal (no blanks, sign or prefix) gives 0; a larger value
// gives its low 8 bits. The array is emptied first.
void HexToByteArr(std::string_view text, std::string_view separator, TByteArr& bytes);
// The bytes of HexToByteArr read as by BytesToInt64.
std::int64_t HexToInt64(std::string_view text, std::string_view separator);
// 1 to 8 bytes as one unsigned big-endian number (8 bytes from 0x80 on come out negative);
// 0 for any other count.
std::int64_t BytesToInt64(const TByteArr& bytes) noexcept;

// The bytes unchanged as a text.
void BytesToString(std::string& text, const TByteArr& bytes);
// 1200 for FF FE (UTF-16 LE, also the UTF-32 LE mark), 1201 for FE FF, 65001 for EF BB BF,
// otherwise 0.
std::int32_t DetectBomCodePage(const TByteArr& bytes) noexcept;
// The bytes as UTF-8 by their mark: unchanged without a mark or with the UTF-8 mark; UTF-16
// (the mark becoming U+FEFF at the start, an odd last byte ignored, unpaired surrogates
// U+FFFD) for the UTF-16 marks; empty for a UTF-16 mark alone.
void BytesToStringByBom(std::string& text, const TByteArr& bytes);

// The whole stream: positioned at 0, read to its end, positioned at 0 again. A stream that
// cannot seek or read gives the bytes that could be read (possibly none).
void StreamToByteArr(std::istream& stream, TByteArr& bytes);

}  // namespace orv
