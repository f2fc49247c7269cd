// Vector kernels of the text converters: ASCII runs, single-byte pages to and from UTF-8,
// UTF-8 to and from UTF-16, and the byte searches of the line-break converters.
//
// Every kernel exists as a portable loop and, on x86-64, as SSE2, AVX2 and AVX-512 code;
// the best level the processor supports is chosen once at start (the environment variable
// ORVALIS_ISA = portable, sse2, avx2 or avx512 lowers it). All levels give the same bytes,
// malformed input included (UTF-8 is read by the walk rules of platform/utf8.h). UseIsa
// switches the level for tests and benchmarks; it must not run while other threads convert.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orv::kernels {

enum class Isa : std::uint8_t { Portable, Sse2, Avx2, Avx512 };

// The best level of this processor (AVX-512 needs F, BW, VL, VBMI and VBMI2).
Isa MachineIsa() noexcept;
Isa ActiveIsa() noexcept;
// Switches to level, at most MachineIsa(); returns the level now in use.
Isa UseIsa(Isa level) noexcept;
std::string_view IsaName(Isa level) noexcept;

// The decoders' output buffers need this many bytes beyond the stated room: vector stores
// may write past the end of the output (never past the room plus the slack). The encoders
// write inside their room.
inline constexpr std::size_t kKernelSlack = 64;

// Number of leading bytes of p[0..n) below 0x80.
std::size_t AsciiPrefixLength(const unsigned char* p, std::size_t n) noexcept;
// Copies the leading bytes of p[0..n) below 0x80 to w and returns their number; may write
// further bytes of p after them, never more than n bytes in all.
std::size_t CopyAsciiPrefix(const unsigned char* p, std::size_t n, char* w) noexcept;

// ---- Single-byte page to UTF-8 -----------------------------------------------------------

// The UTF-8 form of each byte value: its bytes in the low 24 bits (first byte lowest) and
// their count (0 to 3) in the top 8.
struct ByteToUtf8Table {
  alignas(64) std::uint8_t planes[4][256];  // UTF-8 bytes 0, 1, 2 and the count, per byte value
  std::uint32_t cells[256];
  bool lowIsAscii = false;  // bytes 0x00-0x7F stand for themselves
};
void BuildByteToUtf8Table(const std::uint32_t (&cells)[256], ByteToUtf8Table& table) noexcept;

// Writes the UTF-8 of p[0..n) to w (room: the output, at most 3 n, + kKernelSlack) and returns
// the end.
char* BytesToUtf8(const ByteToUtf8Table& table, const unsigned char* p, std::size_t n, char* w) noexcept;

// ---- UTF-8 to single-byte page -----------------------------------------------------------

// Code point (U+0000-U+FFFF) -> byte; a code point of 0x80 or above without a byte gives
// the substitute, or nothing when dropUnmapped. Code points from U+10000 have no byte.
struct Utf8ToByteTable {
  std::array<std::uint8_t, 256> stage1{};  // block of each 256 code points
  std::vector<std::uint16_t> blocks;       // 256 entries per block: 0x100 | byte, 0 = none
  char substitute = '?';
  bool dropUnmapped = false;
};
// Starts a table in which U+0000-U+007F map to themselves.
void InitUtf8ToByteTable(Utf8ToByteTable& table, char substitute, bool dropUnmapped);
void SetUtf8ToByte(Utf8ToByteTable& table, char32_t cp, std::uint8_t byte);

// Writes the bytes of text to w (room text.size()) and returns the end;
// text must not end inside a character.
char* Utf8ToBytes(const Utf8ToByteTable& table, std::string_view text, char* w) noexcept;

// ---- UTF-16 ------------------------------------------------------------------------------

// Decodes UTF-16 units from p: starts units before `units` and may read up to `limit`
// units (a surrogate pair that `units` cuts). Writes UTF-8 to w (room 3 units + kKernelSlack)
// and returns the number of units consumed; w is moved to the end. A pair gives its code
// point ('?' when ucs2), any other surrogate U+FFFD.
std::size_t Utf16ToUtf8(const unsigned char* p, std::size_t units, std::size_t limit, bool bigEndian, bool ucs2,
                        char*& w) noexcept;

// Writes the UTF-16 of text to w (room 2 text.size()) and returns the end: the
// walk's code points, pairs above U+FFFF ('?' when ucs2), U+FFFD above U+10FFFF. text must
// not end inside a character.
char* Utf8ToUtf16(std::string_view text, bool bigEndian, bool ucs2, char* w) noexcept;

// Writes the UTF-32 of text to w (room 4 text.size()) and returns the end: the walk's code
// points, U+FFFD above U+10FFFF. text must not end inside a character.
char* Utf8ToUtf32(std::string_view text, bool bigEndian, char* w) noexcept;

// Writes the UTF-8 of `units` 4-byte units at p to w (room 4 units + kKernelSlack) and returns
// the end; a surrogate or a value above U+10FFFF gives U+FFFD.
char* Utf32ToUtf8(const unsigned char* p, std::size_t units, bool bigEndian, char* w) noexcept;

// ---- Well-formed UTF-8 -------------------------------------------------------------------

// The length of the longest prefix of p[0..n) that is well-formed UTF-8 (shortest forms only,
// no surrogates, nothing above U+10FFFF): n, or where the first sequence starts that is
// ill-formed or cut off by the end.
std::size_t Utf8WellFormedLength(const unsigned char* p, std::size_t n) noexcept;

// ---- Byte searches -----------------------------------------------------------------------

// The first position in [begin, end) holding a, followed by b when pair is set (both bytes
// inside [begin, end)); nullptr when there is none.
const char* FindByteOrPair(const char* begin, const char* end, char a, char b, bool pair) noexcept;

// Kinds of line-break characters for FindLineBreakChar.
enum LineBreakKind : unsigned {
  kFindCr = 1,    // 0D
  kFindLf = 2,    // 0A
  kFindNl = 4,    // 15
  kFindFf = 8,    // 0C
  kFindVt = 16,   // 0B
  kFindNel = 32,  // C2 85
  kFindLs = 64,   // E2 80 A8
  kFindPs = 128,  // E2 80 A9
};
// The first position in [begin, end) where a whole character of one of the kinds (a set of
// LineBreakKind bits) starts; nullptr when there is none.
const char* FindLineBreakChar(const char* begin, const char* end, unsigned kinds) noexcept;

// Copies [p, stop) to w with every occurrence of from (not empty) that starts before stop
// and ends by end replaced by to, left to right without overlap. Returns where the copy
// ended: stop, or the end of an occurrence that crosses stop. w moves to the end of the
// output (room: the copied bytes + to.size() per occurrence + kKernelSlack); count grows by
// the occurrences.
const char* ReplaceSeparators(const char* p, const char* stop, const char* end, std::string_view from,
                              std::string_view to, char*& w, std::int64_t& count) noexcept;

}  // namespace orv::kernels
