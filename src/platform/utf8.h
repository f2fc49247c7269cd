// UTF-8 primitives of the whole program.
//
// Texts are UTF-8 byte strings that may hold malformed bytes. Decoding follows the
// program's own walk rules, which differ from a strict decoder:
//  - a byte below 0xC0 is one code point of its own value (stray continuation bytes too);
//  - a lead byte 0xC0-0xF7 followed by the right number of continuation bytes gives the
//    decoded value; an over-long form gives code point 0 (with its full length);
//  - any other byte (a lead byte without its continuation bytes, 0xF8-0xFF) is one code
//    point of its own value.
// Encoding writes standard UTF-8 and nothing for a value above U+10FFFF.
// Case mapping is the simple one-to-one mapping of Unicode 15.0, language-neutral.
// Everything here is stateless and may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv::utf8 {

inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

struct CodePoint {
  char32_t value;      // decoded value by the walk rules
  std::uint32_t size;  // bytes taken from the text (1 to 4)
  bool wellFormed;     // a complete multi-byte form or ASCII; false for a byte taken alone
};

// Decodes the code point that starts at byte offset pos (pos < text.size()).
CodePoint Decode(std::string_view text, std::size_t pos) noexcept;

// Byte length of the code point at pos by the walk rules (1 to 4); 0 when pos is at the end.
std::size_t CodePointSize(std::string_view text, std::size_t pos) noexcept;

// Number of code points of the text (every byte outside a well-formed sequence counts one).
std::size_t Length(std::string_view text) noexcept;

// Byte offset of the code point with 0-based index n; text.size() when n is past the end.
std::size_t ByteOffset(std::string_view text, std::size_t n) noexcept;

// count code points from code point index start (both 0-based), clipped to the text.
std::string_view Copy(std::string_view text, std::size_t start, std::size_t count) noexcept;

// Inserts piece before code point index n (appends when n is past the end).
void Insert(std::string& text, std::size_t n, std::string_view piece);

// Appends the UTF-8 form of cp; nothing for a value above U+10FFFF.
void Append(std::string& out, char32_t cp);
std::string Encode(char32_t cp);
inline constexpr std::size_t EncodedSize(char32_t cp) noexcept {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : cp <= kMaxCodePoint ? 4 : 0;
}

// Strict validation: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValid(std::string_view text) noexcept;

// UTF-16 code units (host order) to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view text);
// UTF-8 to UTF-16 code units by the walk rules; code points above U+FFFF become pairs,
// values above U+10FFFF become U+FFFD.
std::u16string ToUtf16(std::string_view text);

// Simple one-to-one case mapping (Unicode 15.0).
char32_t ToLower(char32_t cp) noexcept;
char32_t ToUpper(char32_t cp) noexcept;
// Case forms of texts. Bytes outside well-formed sequences are copied unchanged.
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
// True when the lower-case form of cp has another UTF-8 byte length than cp itself.
bool LowerCaseChangesLength(char32_t cp) noexcept;

}  // namespace orv::utf8
