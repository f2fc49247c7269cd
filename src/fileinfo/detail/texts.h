// Text helpers the tag readers share.
#pragma once

#include <cmath>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

namespace orv::fileinfo_detail {

// The bytes as UTF-8, every byte of an invalid sequence becoming U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);
// A Latin-1 text: as Latin-1 when no byte lies in 0x7F-0x9F, otherwise through the system
// ANSI page.
std::string DecodeLatin1OrAnsi(std::string_view bytes);
// The text before its first zero byte (all of it without one): a zero ends a stored text,
// and what a damaged length adds after it (other fields, other structures) is no part of
// it. In UTF-8 only U+0000 holds a zero byte, so no text cut so holds U+0000.
inline std::string_view BeforeZero(std::string_view text) noexcept { return text.substr(0, text.find('\0')); }
// Every zero byte of a UTF-8 text as U+FFFD: a character markup may not hold, as HTML
// and lenient XML readers show it.
std::string ZerosAsReplacement(std::string_view text);
// The values of a list (ID3v2 and APE items hold several, a zero unit between two) joined
// as one text: the non-empty ones, a blank between two.
std::string JoinTextValues(std::span<const std::string> values);
// Standard trim: bytes 0 to 32 removed at both ends.
std::string TrimBlanks(std::string_view text);
// Upper-cases the ASCII letters.
std::string UpperAscii(std::string_view text);
// "Error [" + class name + "]: " + message of an exception a reader front-end caught.
std::string ReaderErrorText(std::exception_ptr error);
// Big- or little-endian integers of a byte buffer.
inline std::uint32_t Be32(const std::uint8_t* p) noexcept {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline std::uint32_t Be24(const std::uint8_t* p) noexcept {
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}
inline std::uint32_t Le32(const std::uint8_t* p) noexcept {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
inline std::uint16_t Be16(const std::uint8_t* p) noexcept { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline std::uint16_t Le16(const std::uint8_t* p) noexcept { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint64_t Be64(const std::uint8_t* p) noexcept { return (std::uint64_t{Be32(p)} << 32) | Be32(p + 4); }
inline std::uint64_t Le64(const std::uint8_t* p) noexcept { return Le32(p) | (std::uint64_t{Le32(p + 4)} << 32); }
// The value rounded to the nearest integer; 0 when it lies outside 32 bits (or is NaN).
inline std::int32_t RoundToInt32(double value) noexcept {
  if (!(value > -2147483648.0 && value < 2147483647.0)) return 0;
  return static_cast<std::int32_t>(std::nearbyint(value));
}
// Four 7-bit groups, most significant first (the high bit of each byte ignored).
inline std::uint32_t Syncsafe32(const std::uint8_t* p) noexcept {
  return (std::uint32_t{p[0] & 0x7Fu} << 21) | (std::uint32_t{p[1] & 0x7Fu} << 14) | (std::uint32_t{p[2] & 0x7Fu} << 7) |
         (p[3] & 0x7Fu);
}
inline std::string_view AsChars(std::span<const std::uint8_t> bytes) noexcept {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace orv::fileinfo_detail
