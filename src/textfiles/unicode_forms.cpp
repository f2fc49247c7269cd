/*
 * Converts text between UTF-8 and UTF-16, UTF-32, UTF-7 and UTF-1, with a few small helpers for
 * GB18030 and Windows-1252. UTF-16 and UTF-32 go through block loops that grow the output to a
 * worst case, let a kernel write through a raw pointer and trim the rest, while UTF-7 and UTF-1
 * are handled code by code here. The chunk decoders return how many bytes they used; when more
 * data is to come, the caller must present the unused tail again in front of it. Malformed input
 * becomes U+FFFD and is counted where a counter is passed. No mutable state outlives a call: the
 * UTF-7 tables are compile-time constants.
 */
#include "textfiles/unicode_forms.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/utf8.h"
#include "core/text_kernels.h"
#include "textfiles/detail/unicode_kernels.h"
#include "textfiles/platform_pages.h"

namespace orv {

using textfiles::detail::AppendScalar;

namespace {

constexpr char32_t kReplacementChar = 0xFFFD;

inline bool IsHighSurrogate(char32_t u) noexcept { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t u) noexcept { return u >= 0xDC00 && u <= 0xDFFF; }

// Builds the unit from single bytes, so p needs no alignment and the result does not depend on the
// host's byte order.
inline char16_t LoadUnit(const unsigned char* p, bool bigEndian) noexcept {
  return bigEndian ? static_cast<char16_t>((p[0] << 8) | p[1]) : static_cast<char16_t>((p[1] << 8) | p[0]);
}

// Appends to out through a raw pointer: grows out by `worst` bytes, lets fill write at most
// that many and returns the end it reached; out is trimmed to it.
template <typename Fill>
void AppendRaw(std::string& out, std::size_t worst, Fill fill) {
  const std::size_t old = out.size();
  out.resize(old + worst);
  // Taken only after the resize, which may move the buffer. For the same reason fill must not
  // touch out itself, and worst must be a true upper bound, since nothing checks the writes.
  char* begin = out.data() + old;
  char* end = fill(begin);
  out.resize(old + static_cast<std::size_t>(end - begin));
}

inline char32_t Scalar(char32_t cp) noexcept {
  return (cp > utf8::kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) ? kReplacementChar : cp;
}

// ---- UTF-7 tables -------------------------------------------------------------------------

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kSetD = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'(),-./:?";
constexpr unsigned char kSetO[] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2A, 0x3B, 0x3C, 0x3D,
                                   0x3E, 0x40, 0x5B, 0x5D, 0x5E, 0x5F, 0x60, 0x7B, 0x7C, 0x7D};
constexpr unsigned char kWhiteSpace[] = {0x09, 0x0D, 0x0A, 0x20};

struct Utf7Tables {
  std::array<bool, 128> mustEncode{};
  std::array<signed char, 256> base64Value{};
};

constexpr Utf7Tables MakeUtf7Tables() {
  Utf7Tables t{};
  // Starting from true leaves whatever the three lists omit to be encoded: the other control
  // characters, DEL, "+", "\" and "~".
  for (auto& f : t.mustEncode) f = true;
  for (char c : kSetD) t.mustEncode[static_cast<unsigned char>(c)] = false;
  for (unsigned char c : kSetO) t.mustEncode[c] = false;
  for (unsigned char c : kWhiteSpace) t.mustEncode[c] = false;
  // All 256 entries are set, so the decoders can index with a raw byte and need no range check; a
  // negative value means "not base64".
  for (auto& v : t.base64Value) v = -1;
  for (std::size_t i = 0; i < kBase64.size(); ++i) t.base64Value[static_cast<unsigned char>(kBase64[i])] = static_cast<signed char>(i);
  return t;
}

constexpr Utf7Tables kUtf7 = MakeUtf7Tables();
static_assert(kSetD.size() == 71 && sizeof(kSetO) == 20 && kBase64.size() == 64);
static_assert(!kUtf7.mustEncode['A'] && !kUtf7.mustEncode['!'] && kUtf7.mustEncode['+'] && kUtf7.mustEncode['~'] &&
              kUtf7.mustEncode['\\']);

// The bound comes first: without it a unit above 255 would index past the table.
inline bool IsBase64(char32_t u) noexcept { return u < 128 && kUtf7.base64Value[u] >= 0; }

// The run-length state of the UTF-7 encoder; units go in one by one.
class Utf7Writer {
 public:
  explicit Utf7Writer(std::string& out) : out_(out) {}

  // u must be a UTF-16 unit (at most 0xFFFF), because Step makes room for 16 bits only;
  // supplementary characters go in as two surrogates.
  void Put(char32_t u) { Step(u, false); }
  // Must follow the last Put: up to four bits of an open run are still held back and would be
  // lost.
  void Finish() { Step(0, true); }

 private:
  // Opens, extends or closes a base64 run for one unit. U+00E9 alone opens with "+"; its 16 bits
  // give the values 0 and 14, and the four bits left over are padded to 36 at the end, so the
  // output is "+AOk".
  void Step(char32_t u, bool end) {
    // The test for u > 0x7F guards the 128-entry table.
    const bool needs = !end && (u > 0x7F || kUtf7.mustEncode[u]);
    if (needs && !inRun_) {
      out_.push_back('+');
      // Outside a run a plus has the short form "+-". Inside a run it is encoded in base64 like
      // other units, as the table marks it.
      if (u == '+') {
        out_.push_back('-');
        return;
      }
      inRun_ = true;
    }
    if (inRun_) {
      if (needs) {
        // After each unit 0, 2 or 4 bits stay pending, so at most 20 bits matter here. Bits
        // already written drift off the top and are masked out below.
        bits_ = (bits_ << 16) | u;
        count_ += 16;
      } else {
        // Zero bits fill the last character: 4 pending bits get 2 more, 2 get 4, and 0 get none.
        const int pad = (6 - count_ % 6) % 6;
        bits_ <<= pad;
        count_ += pad;
      }
      while (count_ >= 6) {
        count_ -= 6;
        out_.push_back(kBase64[(bits_ >> count_) & 0x3F]);
      }
      if (!needs) {
        // The closing "-" is needed when the next character would be read as part of the run, or
        // is itself a "-", which the decoder would swallow as the closing mark. At the end of the
        // text none is written.
        if (!end && (IsBase64(u) || u == '-')) out_.push_back('-');
        inRun_ = false;
        bits_ = 0;
        count_ = 0;
      }
    }
    if (!needs && !end) out_.push_back(static_cast<char>(u));
  }

  std::string& out_;
  bool inRun_ = false;
  std::uint32_t bits_ = 0;
  int count_ = 0;
};

// Decodes UTF-7 and hands every unit to sink in order.
template <typename Sink>
void Utf7DecodeUnits(std::string_view bytes, Sink sink) {
  bool inRun = false;
  // Tells "+-", which stands for a plus, from a "-" that closes a run with content.
  bool justOpened = false;
  std::uint32_t bits = 0;
  int count = 0;
  for (unsigned char b : bytes) {
    if (inRun) {
      const int v = kUtf7.base64Value[b];
      if (v >= 0) {
        justOpened = false;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        count += 6;
        if (count >= 16) {
          count -= 16;
          sink(static_cast<char16_t>((bits >> count) & 0xFFFF));
        }
        continue;
      }
      // Leftover bits are dropped here without notice. A "-" is consumed with the run; other bytes
      // fall through and are read as direct text, so a "+" can open the next run at once.
      inRun = false;
      bits = 0;
      count = 0;
      if (b == '-') {
        if (justOpened) sink(u'+');
        continue;
      }
    }
    if (b == '+') {
      inRun = true;
      justOpened = true;
    } else {
      sink(static_cast<char16_t>(b));
    }
  }
}

// The unpaired surrogates among the units, which the decoder reads as U+FFFD.
std::size_t Utf16UnpairedSurrogates(const unsigned char* p, std::size_t units, bool bigEndian) noexcept {
  // Most texts hold no surrogate at all: a first pass over four units at a time finds that.
  std::uint64_t any = 0;
  std::size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // A unit's high byte is the upper half of its lane when the units are little-endian.
    const std::uint64_t mask = bigEndian ? 0x00F800F800F800F8ULL : 0xF800F800F800F800ULL;
    const std::uint64_t surrogate = bigEndian ? 0x00D800D800D800D8ULL : 0xD800D800D800D800ULL;
    for (; k + 4 <= units; k += 4) {
      std::uint64_t word;
      std::memcpy(&word, p + 2 * k, 8);
      const std::uint64_t v = (word & mask) ^ surrogate;  // a lane of 0: a surrogate
      // The zero-lane test: subtracting 1 from a lane of 0 gives 0xFFFF, whose top bit survives
      // the mask. The borrow may also mark the lane above, but only when a real zero lane exists,
      // so testing any against 0 stays exact.
      any |= (v - 0x0001000100010001ULL) & ~v & 0x8000800080008000ULL;
    }
  }
  // Handles the last one to three units, or all of them on a host that is not little-endian.
  for (; k < units; ++k) any |= (LoadUnit(p + 2 * k, bigEndian) & 0xF800) == 0xD800 ? 1U : 0U;
  if (any == 0) return 0;
  std::size_t lone = 0;
  for (k = 0; k < units; ++k) {
    const char16_t u = LoadUnit(p + 2 * k, bigEndian);
    if (u < 0xD800 || u > 0xDFFF) continue;
    // A proper pair is skipped as a whole. Otherwise only the first unit is counted and the next
    // is judged afresh: D800 D800 DC00 holds one unpaired unit.
    if (IsHighSurrogate(u) && k + 1 < units && IsLowSurrogate(LoadUnit(p + 2 * (k + 1), bigEndian))) {
      ++k;
      continue;
    }
    ++lone;
  }
  return lone;
}

// The units above U+10FFFF or in the surrogate range, which the decoder reads as U+FFFD.
std::size_t Utf32UnitsOutOfRange(const unsigned char* p, std::size_t units, bool bigEndian) noexcept {
  std::size_t bad = 0;
  for (std::size_t k = 0; k < units; ++k) {
    std::uint32_t v;
    std::memcpy(&v, p + 4 * k, 4);
    if (bigEndian) v = __builtin_bswap32(v);
    // The mask drops the low 11 bits, so one comparison covers D800 to DFFF.
    bad += (v > 0x10FFFF || (v & 0xFFFFF800U) == 0xD800) ? 1 : 0;
  }
  return bad;
}

}  // namespace

// ---- Kernels ------------------------------------------------------------------------------

namespace textfiles::detail {

void AppendScalar(std::string& out, char32_t cp) { utf8::Append(out, Scalar(cp)); }

// Moves k back to the nearest byte that is not a continuation byte, three bytes at most. For 61 C3
// A9 and k = 2 the byte A9 is passed over and the result is 1, so C3 A9 stays together. The result
// can be 0, and a k at or past the end gives the full size.
std::size_t SafeUtf8Cut(std::string_view text, std::size_t k) noexcept {
  if (k >= text.size()) return text.size();
  for (std::size_t back = 0; back < 4 && back <= k; ++back) {
    if ((static_cast<unsigned char>(text[k - back]) & 0xC0) != 0x80) return k - back;
  }
  // Only continuation bytes before k: no sequence can span position k.
  return k;
}

// Returns the bytes consumed. Unless final is set, an odd last byte and a high surrogate in the
// last unit are left for the next call: seven bytes whose third unit is D83D give 4. With final
// set it returns n, and an odd byte yields one U+FFFD.
std::size_t DecodeUtf16Chunk(const unsigned char* p, std::size_t n, bool bigEndian, bool ucs2, bool final,
                             std::string& out, std::size_t* replaced) {
  std::size_t units = n / 2;
  // A high surrogate in the last unit waits for its partner; at the end of the data, when a
  // byte of a unit follows it, the two are one broken pair (one U+FFFD, as Python reads it).
  if ((!final || n % 2 != 0) && units > 0 && IsHighSurrogate(LoadUnit(p + 2 * (units - 1), bigEndian))) --units;
  // Room for one output byte per unit plus a quarter; text that needs more grows in AppendRaw.
  if (out.capacity() < out.size() + units) out.reserve(out.size() + units + units / 4);
  constexpr std::size_t kBlock = 1 << 15;  // units per step; output grows step by step
  std::size_t i = 0;
  while (i < units) {
    const std::size_t blockEnd = std::min(units, i + kBlock);
    const std::size_t from = i;
    // A unit takes at most three UTF-8 bytes, since a pair makes four out of two units. The kernel
    // is also told how many units remain beyond the block, and i moves by the count it returns,
    // not to blockEnd.
    AppendRaw(out, (blockEnd - i) * 3 + kernels::kKernelSlack, [&](char* w) {
      i += kernels::Utf16ToUtf8(p + 2 * i, blockEnd - i, units - i, bigEndian, ucs2, w);
      return w;
    });
    // Counts over exactly the units the kernel consumed. A block that ended between the halves of
    // a pair would make both count as unpaired.
    if (replaced != nullptr) *replaced += Utf16UnpairedSurrogates(p + 2 * from, i - from, bigEndian);
  }
  // A last byte without its partner stands for a broken unit (after a high surrogate, for
  // the broken pair).
  if (final && n % 2 != 0) {
    out.append("\xEF\xBF\xBD");
    if (replaced != nullptr) ++*replaced;
  }
  return final ? n : 2 * units;
}

// Returns the bytes consumed: without final, the one to three bytes of an incomplete unit are left
// to the caller; with it, they become one U+FFFD together.
std::size_t DecodeUtf32Chunk(const unsigned char* p, std::size_t n, bool bigEndian, bool final, std::string& out,
                             std::size_t* replaced) {
  const std::size_t units = n / 4;
  constexpr std::size_t kBlock = 1 << 14;
  std::size_t i = 0;
  while (i < units) {
    const std::size_t blockEnd = std::min(units, i + kBlock);
    // Must run before AppendRaw, whose lambda moves i to the end of the block.
    if (replaced != nullptr) *replaced += Utf32UnitsOutOfRange(p + 4 * i, blockEnd - i, bigEndian);
    AppendRaw(out, (blockEnd - i) * 4 + kernels::kKernelSlack, [&](char* w) {
      w = kernels::Utf32ToUtf8(p + 4 * i, blockEnd - i, bigEndian, w);
      i = blockEnd;
      return w;
    });
  }
  if (!final) return units * 4;
  // The bytes of a unit the end cut off.
  if (n % 4 != 0) {
    out.append("\xEF\xBF\xBD");
    if (replaced != nullptr) ++*replaced;
  }
  return n;
}

// Gives the length of the ill-formed part at p that one U+FFFD replaces; rest must be at least 1.
// E2 82 41 gives 2, and reading goes on at 41. If the data ends after E2 82, the result is also 2
// but cut is set, because more bytes could complete the sequence. Bytes that can start no sequence
// give 1.
std::size_t Utf8MaximalSubpart(const unsigned char* p, std::size_t rest, bool& cut) noexcept {
  const unsigned b = p[0];
  const std::size_t need = (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
  cut = false;
  if (need == 0) return 1;
  std::size_t k = 1;
  if (k < rest) {
    const unsigned c = p[1];
    // The narrower ranges shut out over-long forms (after E0 and F0), surrogates (after ED) and
    // values above U+10FFFF (after F4).
    const bool second = b == 0xE0   ? (c >= 0xA0 && c <= 0xBF)
                        : b == 0xED ? (c >= 0x80 && c <= 0x9F)
                        : b == 0xF0 ? (c >= 0x90 && c <= 0xBF)
                        : b == 0xF4 ? (c >= 0x80 && c <= 0x8F)
                                    : (c & 0xC0) == 0x80;
    if (second) {
      k = 2;
      while (k < need && k < rest && (p[k] & 0xC0) == 0x80) ++k;
    }
  }
  cut = k == rest && k < need;
  return k;
}

// Alternates between copying a well-formed stretch in bulk and replacing one ill-formed part. Each
// part is at least one byte long, so the loop always advances.
std::size_t CheckUtf8Chunk(const unsigned char* p, std::size_t n, bool final, std::string& out,
                           std::size_t& replaced) {
  std::size_t i = 0;
  while (i < n) {
    const std::size_t ok = kernels::Utf8WellFormedLength(p + i, n - i);
    out.append(reinterpret_cast<const char*>(p + i), ok);
    i += ok;
    if (i == n) break;
    bool cut = false;
    const std::size_t part = Utf8MaximalSubpart(p + i, n - i, cut);
    // The truncated sequence is neither copied nor counted; the caller passes it again from this
    // offset with the bytes that follow.
    if (cut && !final) return i;
    out.append("\xEF\xBF\xBD");
    ++replaced;
    i += part;
  }
  return n;
}

// Well-formed text is left untouched and costs no allocation.
void CheckUtf8Text(std::string& text, std::size_t& replaced) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t ok = kernels::Utf8WellFormedLength(p, text.size());
  if (ok == text.size()) return;
  std::string checked;
  checked.reserve(text.size() + text.size() / 8 + 16);
  checked.append(text, 0, ok);
  // p still points into text, so the result is built in a separate string and swapped in only
  // afterwards.
  CheckUtf8Chunk(p + ok, text.size() - ok, true, checked, replaced);
  text.swap(checked);
}

}  // namespace textfiles::detail

// ---- UTF-16 -------------------------------------------------------------------------------

void SwapUtf16ByteOrder(std::u16string& units) noexcept {
  for (char16_t& u : units) u = static_cast<char16_t>(((u & 0xFF) << 8) | (u >> 8));
}

std::u16string CodePointToUtf16(char32_t codePoint) {
  if (codePoint > utf8::kMaxCodePoint || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return u"?";
  if (codePoint < 0x10000) return std::u16string(1, static_cast<char16_t>(codePoint));
  // Splits the 20-bit offset into two halves of ten bits: U+1F600 gives v = 0xF600, then 0x3D and
  // 0x200, hence D83D DE00.
  const char32_t v = codePoint - 0x10000;
  return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian, bool ucs2) {
  std::string out;
  out.reserve(bytes.size() / 2 * 3);
  // The data is passed as final, so nothing is held back, and an odd last byte comes out as
  // U+FFFD.
  textfiles::detail::DecodeUtf16Chunk(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), bigEndian,
                                      ucs2, true, out);
  return out;
}

namespace textfiles::detail {

// w must have room for the whole result; AppendEncoded provides two bytes per byte of text and
// eight more.
char* Utf8ToUtf16Raw(std::string_view text, bool bigEndian, bool ucs2, char* w) {
  return kernels::Utf8ToUtf16(text, bigEndian, ucs2, w);
}

char* Utf8ToUtf32Raw(std::string_view text, bool bigEndian, char* w) {
  return kernels::Utf8ToUtf32(text, bigEndian, w);
}

}  // namespace textfiles::detail

namespace {

// Appends the output of a raw encoder block by block (cut between characters), growing out
// by the encoder's worst case per block.
template <typename Raw>
void AppendEncoded(std::string_view text, std::size_t perByte, std::string& out, Raw raw) {
  constexpr std::size_t kBlock = 1 << 16;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = textfiles::detail::SafeUtf8Cut(text, std::min(text.size(), i + kBlock));
    // Keeps the loop advancing: a cut at or before i would give an empty piece.
    if (end <= i) end = std::min(text.size(), i + kBlock);
    const std::string_view piece = text.substr(i, end - i);
    // ASCII is the worst case, one input byte making a whole unit of 2 or 4 bytes; longer
    // sequences need less per input byte.
    AppendRaw(out, perByte * piece.size() + 8, [&](char* w) { return raw(piece, w); });
    i = end;
  }
}

}  // namespace

// Adds to what out already holds, so a byte order mark may be put there first.
void AppendUtf8AsUtf16Bytes(std::string_view text, bool bigEndian, bool ucs2, std::string& out) {
  AppendEncoded(text, 2, out, [&](std::string_view piece, char* w) {
    return textfiles::detail::Utf8ToUtf16Raw(piece, bigEndian, ucs2, w);
  });
}

// ---- UTF-32 -------------------------------------------------------------------------------

std::string Utf32BytesToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  // Four input bytes never need more than four UTF-8 bytes.
  out.reserve(bytes.size());
  textfiles::detail::DecodeUtf32Chunk(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), bigEndian,
                                      true, out);
  return out;
}

void AppendUtf8AsUtf32Bytes(std::string_view text, bool bigEndian, std::string& out) {
  AppendEncoded(text, 4, out, [&](std::string_view piece, char* w) {
    return textfiles::detail::Utf8ToUtf32Raw(piece, bigEndian, w);
  });
}

// ---- UTF-7 --------------------------------------------------------------------------------

std::string Utf7Encode(std::u16string_view units) {
  std::string out;
  if (units.empty()) return out;
  out.reserve(units.size() * 3);
  Utf7Writer writer(out);
  for (char16_t u : units) writer.Put(u);
  writer.Finish();
  return out;
}

// The lenient decoder: it reports no errors, and surrogates pass through as units, paired or not.
// Utf7BytesToUtf8 is the strict counterpart.
std::u16string Utf7Decode(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  Utf7DecodeUnits(bytes, [&](char16_t u) { out.push_back(u); });
  return out;
}

// Inside a run, bits collect in buffer until a unit is complete, and a high surrogate waits in
// high for the next unit. In "+2D3eAA-" the first three characters give D83D with two bits over,
// the next three complete DE00 with four zero bits over, and the pair becomes U+1F600.
std::string Utf7BytesToUtf8(std::string_view bytes, std::size_t* replaced) {
  std::string out;
  out.reserve(bytes.size() * 2);
  std::size_t bad = 0;
  // A unit outside a pair becomes U+FFFD, as does each malformed part of the bytes.
  const auto put = [&](char32_t cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacementChar;
      ++bad;
    }
    utf8::Append(out, cp);
  };
  const auto malformed = [&] {
    utf8::Append(out, kReplacementChar);
    ++bad;
  };
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  bool inRun = false;
  std::uint32_t buffer = 0;
  int bits = 0;
  char32_t high = 0;  // a high surrogate waiting for its low one
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (inRun) {
      const int v = kUtf7.base64Value[b];
      if (v >= 0) {
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        ++i;
        if (bits >= 16) {
          const auto u = static_cast<char32_t>((buffer >> (bits - 16)) & 0xFFFF);
          bits -= 16;
          // Clears the bits already used, so that the later test for non-zero padding sees only
          // the leftover ones.
          buffer &= (1U << bits) - 1;
          if (high != 0) {
            if (IsLowSurrogate(u)) {
              put(0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
              high = 0;
              continue;
            }
            // The waiting surrogate found no partner and becomes U+FFFD; the current unit is then
            // judged on its own and may itself be a new high surrogate.
            put(high);
            high = 0;
          }
          if (IsHighSurrogate(u))
            high = u;
          else
            put(u);
        }
        continue;
      }
      inRun = false;
      // Bits of a unit left over, or padding bits that are not zero: the run and the byte
      // that closes it are one malformed part.
      if (bits >= 6 || (bits > 0 && buffer != 0)) {
        ++i;
        // The waiting surrogate belongs to the same malformed part and must not yield a second
        // U+FFFD.
        high = 0;
        malformed();
        continue;
      }
      // Before a byte above 0x7F the surrogate is dropped silently: that byte is read again
      // outside the run and reports one U+FFFD for both.
      if (high != 0 && b < 0x80) put(high);
      high = 0;
      // Only "-" is consumed. Other bytes are read again as direct text, where a "+" opens a new
      // run.
      if (b == '-') ++i;
      continue;
    }
    ++i;
    if (b == '+') {
      if (i < n && s[i] == '-') {
        ++i;
        put('+');
      } else if (i < n && kUtf7.base64Value[s[i]] < 0) {
        ++i;  // "+" before a byte that can start no run
        malformed();
      } else {
        // A "+" as the very last byte also gets here; its empty run passes the check after the
        // loop without a U+FFFD.
        inRun = true;
        buffer = 0;
        bits = 0;
        high = 0;
      }
    } else if (b < 0x80) {
      put(b);
    } else {
      malformed();
    }
  }
  // A run cut off by the end inside a unit or a pair.
  if (inRun && (high != 0 || bits >= 6 || (bits > 0 && buffer != 0))) malformed();
  if (replaced != nullptr) *replaced += bad;
  return out;
}

std::string Utf8ToUtf7Bytes(std::string_view text, bool replaceAbove, bool withBom) {
  std::string out;
  if (text.empty() && !withBom) return out;
  out.reserve(text.size() + text.size() / 2 + 8);
  Utf7Writer writer(out);
  // The mark goes through the same writer, so it shares a run with following text that needs
  // encoding. Alone it gives "+/v8".
  if (withBom) writer.Put(0xFEFF);
  for (std::size_t i = 0; i < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, i);
    i += cp.size;
    char32_t v = cp.value;
    // With replaceAbove everything above U+FFFF turns into "?", otherwise only values above
    // U+10FFFF change. What is still above U+FFFF afterwards therefore fits a surrogate pair.
    if (v > 0xFFFF && (replaceAbove || v > utf8::kMaxCodePoint)) v = replaceAbove ? U'?' : kReplacementChar;
    if (v > 0xFFFF) {
      v -= 0x10000;
      writer.Put(0xD800 + (v >> 10));
      writer.Put(0xDC00 + (v & 0x3FF));
    } else {
      writer.Put(v);
    }
  }
  writer.Finish();
  return out;
}

// ---- UTF-1 --------------------------------------------------------------------------------

std::uint8_t Utf1ValueToByte(std::uint32_t value) noexcept {
  // Maps 0-93 to 21-7E, 94-189 to A0-FF, 190-222 to 00-20 and 223-255 to 7F-9F. The encoder passes
  // only 0-189, so its trail bytes are never control characters or spaces.
  const std::uint32_t z = value & 0xFF;
  if (z <= 0x5D) return static_cast<std::uint8_t>(z + 0x21);
  if (z <= 0xBD) return static_cast<std::uint8_t>(z + 0x42);
  if (z <= 0xDE) return static_cast<std::uint8_t>(z - 0xBE);
  return static_cast<std::uint8_t>(z - 0x60);
}

std::uint32_t Utf1ByteToValue(std::uint8_t byte) noexcept {
  // The four ranges are tested in ascending order, each undoing one branch of Utf1ValueToByte: A0
  // gives 94 again.
  if (byte <= 0x20) return byte + 0xBEu;
  if (byte <= 0x7E) return byte - 0x21u;
  if (byte <= 0x9F) return byte + 0x60u;
  return byte - 0x42u;
}

std::string Utf8ToUtf1Bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  constexpr std::uint64_t k190 = 190, k190p2 = k190 * k190, k190p3 = k190p2 * k190, k190p4 = k190p3 * k190;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, i);
    i += cp.size;
    const std::uint64_t c = cp.value;
    if (c < 0xA0) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x100) {
      out.push_back(static_cast<char>(0xA0));
      out.push_back(static_cast<char>(c));
    } else if (c < 0x4016) {
      // Two bytes hold a base-190 number offset by 0x100: U+0100 becomes A1 21, and U+4015, with
      // quotient 84 and remainder 189, becomes F5 FF.
      const std::uint64_t y = c - 0x100;
      out.push_back(static_cast<char>(0xA1 + y / k190));
      out.push_back(static_cast<char>(Utf1ValueToByte(static_cast<std::uint32_t>(y % k190))));
    } else if (c < 0x38E2E) {
      const std::uint64_t y = c - 0x4016;
      // The offset stays below 6 * 190 * 190 = 216600, so the lead byte lies between F6 and FB.
      out.push_back(static_cast<char>(0xF6 + y / k190p2));
      out.push_back(static_cast<char>(Utf1ValueToByte(static_cast<std::uint32_t>((y / k190) % k190))));
      out.push_back(static_cast<char>(Utf1ValueToByte(static_cast<std::uint32_t>(y % k190))));
    } else {
      const std::uint64_t y = c - 0x38E2E;
      // Up to U+10FFFF the offset is below 190 to the fourth power, so the lead byte is FC.
      out.push_back(static_cast<char>(0xFC + y / k190p4));
      out.push_back(static_cast<char>(Utf1ValueToByte(static_cast<std::uint32_t>((y / k190p3) % k190))));
      out.push_back(static_cast<char>(Utf1ValueToByte(static_cast<std::uint32_t>((y / k190p2) % k190))));
      out.push_back(static_cast<char>(Utf1ValueToByte(static_cast<std::uint32_t>((y / k190) % k190))));
      out.push_back(static_cast<char>(Utf1ValueToByte(static_cast<std::uint32_t>(y % k190))));
    }
  }
  return out;
}

namespace {

// Accepts exactly the bytes that Utf1ValueToByte gives for 0-189.
bool IsUtf1Trail(std::uint8_t byte) noexcept {
  return (byte >= 0x21 && byte <= 0x7E) || byte >= 0xA0;
}

// One UTF-1 sequence at s[i] of n bytes: its length; broken when a byte that cannot follow
// its lead ends it before its length (length then counts the bytes before that byte), cut
// when the end of the data does.
struct Utf1Sequence {
  std::size_t length = 1;
  bool broken = false;
  bool cut = false;
};

// i must be below n. The length is at least 1, which keeps the callers' loops advancing, and
// broken and cut are never both set. A1 21 has length 2; A1 05 is broken with length 1; A1 as the
// last byte is cut.
Utf1Sequence ReadUtf1Sequence(const unsigned char* s, std::size_t i, std::size_t n) noexcept {
  Utf1Sequence q;
  const unsigned b = s[i];
  if (b < 0xA0) return q;
  const std::size_t length = b < 0xF6 ? 2 : b < 0xFC ? 3 : 5;
  // The second byte of A0 is the code point itself (A0-FF); the other leads take values
  // 0-189 (bytes 21-7E and A0-FF).
  std::size_t k = 1;
  while (k < length && i + k < n && (b == 0xA0 ? s[i + k] >= 0xA0 : IsUtf1Trail(s[i + k]))) ++k;
  q.length = k;
  q.cut = k < length && i + k == n;
  q.broken = k < length && !q.cut;
  return q;
}

}  // namespace

std::size_t Utf1WholeSequences(const unsigned char* p, std::size_t n) noexcept {
  std::size_t i = 0;
  while (i < n) {
    const Utf1Sequence q = ReadUtf1Sequence(p, i, n);
    if (q.cut) break;
    i += q.length;
  }
  return i;
}

std::string Utf1BytesToUtf8(std::string_view bytes, std::size_t* replaced) {
  std::string out;
  out.reserve(bytes.size() * 2);
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  constexpr std::uint64_t k190 = 190;
  const auto bad = [&] {
    AppendScalar(out, kReplacementChar);
    if (replaced != nullptr) ++*replaced;
  };
  std::size_t i = 0;
  while (i < n) {
    const unsigned b = s[i];
    const Utf1Sequence q = ReadUtf1Sequence(s, i, n);
    if (q.cut) {
      // Cut by the end: nothing, or one U+FFFD when replacements are counted.
      if (replaced != nullptr) bad();
      break;
    }
    // Moved first, so the code below finds the sequence by counting back from i. After a broken
    // one, i stands on the offending byte, which is then read as a new start.
    i += q.length;
    if (q.broken) {
      bad();
      continue;
    }
    std::uint64_t c = b;
    if (b == 0xA0) {
      c = s[i - 1];
    } else if (b > 0xA0) {
      c = b < 0xF6 ? b - 0xA1 : b < 0xFC ? b - 0xF6 : b - 0xFC;
      // Gathers the base-190 digits from the lead on: A2 22 gives 1 * 190 + 1 = 191, and adding
      // 0x100 makes U+01BF. The sum needs 64 bits, since leads up to FF can pass 2 to the 32nd and
      // would otherwise wrap into the valid range.
      for (std::size_t t = i - q.length + 1; t < i; ++t) c = c * k190 + Utf1ByteToValue(s[t]);
      c += b < 0xF6 ? 0x100 : b < 0xFC ? 0x4016 : 0x38E2E;
    }
    if (c > utf8::kMaxCodePoint || (c >= 0xD800 && c <= 0xDFFF))
      bad();
    else
      utf8::Append(out, static_cast<char32_t>(c));
  }
  return out;
}

// ---- Helpers ------------------------------------------------------------------------------

std::uint32_t Gb18030FourBytesToCodePoint(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                                          std::uint8_t b4) noexcept {
  // Numbers the sequences with digits of 10, 126 and 10 values below the first byte. 90 30 81 30
  // gives 15 * 12600 = 189000, hence U+10000; E3 32 9A 35 gives 1237575, hence U+10FFFF. Signed
  // arithmetic makes too small bytes count downwards instead of wrapping, and only the sum is
  // range-checked.
  const std::int64_t linear = (std::int64_t{b1} - 0x81) * 12600 + (std::int64_t{b2} - 0x30) * 1260 +
                              (std::int64_t{b3} - 0x81) * 10 + (std::int64_t{b4} - 0x30);
  if (linear < 189000 || linear > 1587599) return 0;
  return static_cast<std::uint32_t>(linear - 189000 + 0x10000);
}

std::string Cp1252BytesToUtf8(std::string_view bytes) {
  std::string out;
  // Three bytes is the most one character takes here, as for 80, the euro sign U+20AC.
  out.reserve(bytes.size() * 3);
  for (unsigned char b : bytes) {
    if (b == 0) continue;
    utf8::Append(out, b < 0x80 ? char32_t{b} : PlatformPageCodePoint(1252, b));
  }
  return out;
}

}  // namespace orv
