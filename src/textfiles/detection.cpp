#include "textfiles/detection.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "codepages/gb18030.h"
#include "textfiles/ansi_codepage.h"
#include "textfiles/detail/detect_scan.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/detail/table_pages.h"
#include "textfiles/platform_pages.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

namespace {

// Without a popcount instruction in the target the builtin is a library call.
inline unsigned PopCount64(std::uint64_t x) noexcept {
  x -= (x >> 1) & 0x5555555555555555ULL;
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<unsigned>((x * 0x0101010101010101ULL) >> 56);
}

}  // namespace

#if defined(__SSE2__)
namespace {

// 0xFF for every byte below 0x20 but TAB, LF, VT, FF and CR.
inline __m128i KeyBytes(__m128i x) noexcept {
  const __m128i fromTab = _mm_sub_epi8(x, _mm_set1_epi8(0x09));
  const __m128i space = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab);
  const __m128i below20 = _mm_andnot_si128(_mm_cmplt_epi8(x, _mm_setzero_si128()), _mm_cmplt_epi8(x, _mm_set1_epi8(0x20)));
  return _mm_andnot_si128(space, below20);
}

}  // namespace
#endif

namespace textfiles::detail {

std::int32_t SignatureCodePage(const unsigned char (&h)[5], std::int64_t size) noexcept {
  if (h[0] == 0xEF && h[1] == 0xBB && h[2] == 0xBF) return 65001;
  if (h[0] == 0x2B && h[1] == 0x2F && h[2] == 0x76 && (h[3] == 0x38 || h[3] == 0x39 || h[3] == 0x2B || h[3] == 0x2F))
    return 65000;
  if (h[0] == 0xFF && h[1] == 0xFE && h[2] == 0x00 && h[3] == 0x00 && size > 3) return 12000;
  if (h[0] == 0x00 && h[1] == 0x00 && h[2] == 0xFE && h[3] == 0xFF) return 12001;
  if (h[0] == 0xFF && h[1] == 0xFE) return 1200;
  if (h[0] == 0xFE && h[1] == 0xFF) return 1201;
  if (h[0] == 0xF7 && h[1] == 0x64 && h[2] == 0x4C) return 100;
  if (h[0] == 0x0E && h[1] == 0xFE && h[2] == 0xFF) return 101;
  if (h[0] == 0xFB && h[1] == 0xEE && h[2] == 0x28) return 102;
  if (h[0] == 0xDD && h[1] == 0x73 && h[2] == 0x66 && h[3] == 0x73) return 1211;
  if (h[0] == 0x84 && h[1] == 0x31 && h[2] == 0x95 && h[3] == 0x33) return 54936;
  return -1;
}

DetectScan::DetectScan(std::int32_t ansiPage, bool wholeData) noexcept : wholeData_(wholeData) {
  const TablePage* page = IsDoubleBytePage(ansiPage) ? FindTablePage(ansiPage) : nullptr;
  if (page != nullptr && page->doubleByte) dbcs_ = page;
  gbFourByte_ = dbcs_ != nullptr && ansiPage == 936;
}

void DetectScan::Bad32(bool& fault, std::uint64_t& bad, std::uint64_t units) noexcept {
  bad += units;
  if (bad > kMostBrokenUnits) fault = true;
}

void DetectScan::WalkDoubleByte(const unsigned char* p, std::size_t n) noexcept {
  const TablePage& page = *dbcs_;
  for (std::size_t i = 0; i < n && !dbcsFault_; ++i) {
    // ASCII runs eight bytes at a time.
    while (dbcsPendingCount_ == 0 && i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ULL) != 0) break;
      i += 8;
    }
    if (i >= n) break;
    const unsigned char b = p[i];
    switch (dbcsPendingCount_) {
      case 0:
        if (b < 0x80) break;
        if (page.leadIndex[b] != 0) {
          dbcsPending_[0] = b;
          dbcsPendingCount_ = 1;
        } else if (page.utf8[b - 0x80] == 0) {
          dbcsFault_ = true;
        }
        break;
      case 1: {
        if (gbFourByte_ && b >= 0x30 && b <= 0x39) {
          dbcsPending_[1] = b;
          dbcsPendingCount_ = 2;
          break;
        }
        dbcsPendingCount_ = 0;
        const std::uint8_t row = page.leadIndex[dbcsPending_[0]];
        if (!page.IsTrail(b)) {
          dbcsFault_ = true;
        } else if (row == 0xFF || page.rows[row - 1][b - 0x40] == 0) {
          ++dbcsUndefined_;
        } else if (b >= 0x80) {
          ++dbcsHighPairs_;
        }
        break;
      }
      case 2:
        if (b >= 0x81 && b <= 0xFE) {
          dbcsPending_[2] = b;
          dbcsPendingCount_ = 3;
        } else {
          dbcsFault_ = true;
        }
        break;
      default: {
        const unsigned char code[4] = {dbcsPending_[0], dbcsPending_[1], dbcsPending_[2], b};
        dbcsPendingCount_ = 0;
        if (sbcs::IsGb18030FourByteCode(code)) {
          ++dbcsHighPairs_;
          gb18030_ = true;
        } else {
          dbcsFault_ = true;
        }
        break;
      }
    }
  }
  for (std::size_t i = 0; i < n && !cp1252Fault_; ++i) {
    const unsigned char b = p[i];
    cp1252Fault_ = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
  }
}

void DetectScan::Feed(const unsigned char* p, std::size_t n) noexcept {
  // Both walks take a slice while it is still in the cache.
  constexpr std::size_t kSlice = 64 << 10;
  while (n > 0) {
    const std::size_t take = n < kSlice ? n : kSlice;
    ScanBytes(p, take);
    ScanUnits(p, take);
    if (dbcs_ != nullptr && !(dbcsFault_ && cp1252Fault_)) WalkDoubleByte(p, take);
    p += take;
    n -= take;
  }
}

void DetectScan::CountZeros(const unsigned char* p, std::size_t n) noexcept {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 64 <= n; i += 64) {
    std::uint64_t m = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * k));
      m |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))} << (16 * k);
    }
    if (m != 0) {
      // Bit j stands for position position_ + j; 64 keeps the positions modulo 4.
      constexpr std::uint64_t k0 = 0x1111111111111111ULL;
      for (unsigned c = 0; c < 4; ++c) zeros_[(position_ + c) & 3] += PopCount64(m & (k0 << c));
    }
    position_ += 64;
  }
#endif
  for (; i < n; ++i, ++position_)
    if (p[i] == 0) ++zeros_[position_ & 3];
}

void DetectScan::ScanBytes(const unsigned char* p, std::size_t n) noexcept {
  std::size_t i = 0;
  while (i < n) {
    if (utf8Fault_) {
      // Not UTF-8 (and so not ASCII either): only the zero counters move from here on.
      CountZeros(p + i, n - i);
      return;
    }
#if defined(__SSE2__)
    if (pending_ == 0 && i + 16 <= n) {
      // Outside a UTF-8 sequence the ASCII bytes before the first byte of 0x80 or above
      // change only the zero counters: count them sixteen at a time.
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
      const unsigned take = high == 0 ? 16 : static_cast<unsigned>(__builtin_ctz(high));
      unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
      zeros &= take == 16 ? 0xFFFFu : ((1u << take) - 1);
      if (zeros != 0) {
        // Bit j stands for position position_ + j.
        for (unsigned c = 0; c < 4; ++c)
          zeros_[(position_ + c) & 3] += PopCount64(zeros & (0x1111u << c));
      }
      i += take;
      position_ += take;
      if (take == 16) continue;
    }
#endif
    const unsigned char b = p[i];
    if (b == 0) ++zeros_[position_ & 3];
    if (b >= 0x80) ascii_ = false;
    if (!utf8Fault_) {
      if (pending_ > 0) {
        if ((b & 0xC0) == 0x80)
          --pending_;
        else
          utf8Fault_ = true;
      } else if (b >= 0x80) {
        if ((b & 0xE0) == 0xC0)
          pending_ = 1;
        else if ((b & 0xF0) == 0xE0)
          pending_ = 2;
        else if ((b & 0xF8) == 0xF0)
          pending_ = 3;
        else
          utf8Fault_ = true;
      }
      if (utf8Fault_) pending_ = 0;
    }
    ++i;
    ++position_;
  }
}

namespace {

// High bytes of UTF-16 units that tie a run of characters to one script (zero: ASCII and
// Latin-1; 01..08 and 0E..1F: Latin Extended, Greek, Cyrillic, ...): the bytes below 0x20
// but TAB, LF, VT, FF and CR, which fill plain text.
constexpr bool IsKeyByte(unsigned char b) noexcept { return b < 0x20 && (b < 0x09 || b > 0x0D); }

void WalkUnit16(DetectScan::Utf16Walk& w, unsigned char low, unsigned char high) noexcept {
  if (w.pendingHigh) {
    w.pendingHigh = false;
    if ((high & 0xFC) != 0xDC) {
      w.Unpaired();
      w.pendingHigh = (high & 0xFC) == 0xD8;
    }
  } else if ((high & 0xFC) == 0xD8) {
    w.pendingHigh = true;
  } else if ((high & 0xFC) == 0xDC) {
    w.Unpaired();
  }
  const int key = IsKeyByte(high) && (high | low) != 0 ? high : -1;
  if (key >= 0 && key == w.lastKey) ++w.smallPairs;
  w.lastKey = key;
}

// A UTF-32 unit from its three high bytes, from the lowest up: above U+10FFFF or a surrogate.
bool Unit32Fault(unsigned char b1, unsigned char b2, unsigned char top) noexcept {
  return top != 0 || b2 > 0x10 || (b2 == 0 && (b1 & 0xF8) == 0xD8);
}

}  // namespace

// One group of four bytes: one UTF-32 unit, two UTF-16 units.
void DetectScan::Group(const unsigned char* g) noexcept {
  if ((g[0] | g[1] | g[2] | g[3]) != 0) nonZeroUnit32_ = true;
  if (Unit32Fault(g[1], g[2], g[3])) Bad32(fault32le_, bad32le_, 1);
  if (Unit32Fault(g[2], g[1], g[0])) Bad32(fault32be_, bad32be_, 1);
  WalkUnit16(le16_, g[0], g[1]);
  WalkUnit16(le16_, g[2], g[3]);
  WalkUnit16(be16_, g[1], g[0]);
  WalkUnit16(be16_, g[3], g[2]);
}

// Bytes that start a group (units32 groups) and hold no zero or other key byte and no
// surrogate where one counts: no UTF-32 unit, no unit for a pair, no low surrogate.
void DetectScan::BlockWithoutKeyBytes(unsigned units32) noexcept {
  nonZeroUnit32_ = true;
  if (!fault32le_) Bad32(fault32le_, bad32le_, units32);
  if (!fault32be_) Bad32(fault32be_, bad32be_, units32);
  if (le16_.pendingHigh) le16_.Unpaired();
  if (be16_.pendingHigh) be16_.Unpaired();
  le16_.pendingHigh = be16_.pendingHigh = false;
  le16_.lastKey = be16_.lastKey = -1;
}

// The positions where a byte of D8-DF can still change a result (k0 has a bit at the start
// of each group): the high bytes of the UTF-16 units and the second bytes of the UTF-32
// units of the forms that decode so far. Elsewhere the block paths treat it as any byte.
std::uint64_t DetectScan::SurrogatePositions(std::uint64_t k0) const noexcept {
  std::uint64_t m = 0;
  if (!le16_.fault) m |= (k0 << 1) | (k0 << 3);
  if (!be16_.fault) m |= k0 | (k0 << 2);
  if (!fault32le_) m |= k0 << 1;
  if (!fault32be_) m |= k0 << 2;
  return m;
}

// Sixteen bytes that start a group: the same as four calls of Group.
void DetectScan::Block(const unsigned char* p) noexcept {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const unsigned surrogateBytes = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xF8))),
                                       _mm_set1_epi8(static_cast<char>(0xD8)))));
  if ((surrogateBytes & SurrogatePositions(0x1111u)) != 0) {
    // Rare outside UTF-16 text with pairs: walk the units one by one.
    for (int k = 0; k < 16; k += 4) Group(p + k);
    return;
  }
  // Zero bytes are key bytes: without key bytes only the faults move.
  const unsigned small = static_cast<unsigned>(_mm_movemask_epi8(KeyBytes(v)));
  if (small == 0) {
    BlockWithoutKeyBytes(4);
    return;
  }
  const unsigned zero = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
  if (zero != 0xFFFF) nonZeroUnit32_ = true;
  if (!fault32le_ || !fault32be_) {
    // A unit is broken when its top byte is not zero or the byte below it is above 0x10
    // (no surrogate is here where one counts).
    const unsigned upTo10 = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x10)), v)));
    const unsigned badLe = ((~zero >> 3) | (~upTo10 >> 2)) & 0x1111u;
    const unsigned badBe = (~zero | (~upTo10 >> 1)) & 0x1111u;
    if (badLe != 0 && !fault32le_) Bad32(fault32le_, bad32le_, PopCount64(badLe));
    if (badBe != 0 && !fault32be_) Bad32(fault32be_, bad32be_, PopCount64(badBe));
  }
  // No surrogate here: a high surrogate waiting from before is unpaired.
  if (le16_.pendingHigh) le16_.Unpaired();
  if (be16_.pendingHigh) be16_.Unpaired();
  le16_.pendingHigh = be16_.pendingHigh = false;
  // Units with a key high byte that are not U+0000: the high byte's bit (odd bits for
  // UTF-16LE, even bits for UTF-16BE). A pair is such a unit whose high byte equals that of
  // the unit before it.
  const unsigned same =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_slli_si128(v, 2))));
  const unsigned keyLe = small & ~(zero & (zero << 1)) & 0xAAAAu;
  const unsigned keyBe = small & ~(zero & (zero >> 1)) & 0x5555u;
  le16_.smallPairs += PopCount64(same & keyLe & (keyLe << 2) & 0xAAA8u) +
                      ((keyLe & 0x2u) != 0 && le16_.lastKey == p[1] ? 1u : 0u);
  be16_.smallPairs += PopCount64(same & keyBe & (keyBe << 2) & 0x5554u) +
                      ((keyBe & 0x1u) != 0 && be16_.lastKey == p[0] ? 1u : 0u);
  le16_.lastKey = (keyLe & 0x8000u) != 0 ? p[15] : -1;
  be16_.lastKey = (keyBe & 0x4000u) != 0 ? p[14] : -1;
#else
  for (int k = 0; k < 16; k += 4) Group(p + k);
#endif
}

#if defined(__SSE2__)
namespace {

// Bit j of the result: byte j of the 64 bytes at p passes the test.
template <class Test>
std::uint64_t Mask64(const __m128i (&v)[4], Test test) noexcept {
  std::uint64_t m = 0;
  for (int k = 0; k < 4; ++k) m |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(test(v[k], k)))} << (16 * k);
  return m;
}

}  // namespace
#endif

// Sixty-four bytes that start a group: the same as sixteen calls of Group.
void DetectScan::Block64(const unsigned char* p) noexcept {
#if defined(__SSE2__)
  __m128i v[4];
  for (int k = 0; k < 4; ++k) v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
  // Key bytes and bytes of 0x80 or above (negative as signed): none in plain ASCII text.
  __m128i unusual[4];
  for (int k = 0; k < 4; ++k) {
    const __m128i fromTab = _mm_sub_epi8(v[k], _mm_set1_epi8(0x09));
    const __m128i space = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab);
    unusual[k] = _mm_andnot_si128(space, _mm_cmplt_epi8(v[k], _mm_set1_epi8(0x20)));
  }
  if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(unusual[0], unusual[1]), _mm_or_si128(unusual[2], unusual[3]))) ==
      0) {
    BlockWithoutKeyBytes(16);
    return;
  }
  const __m128i f8 = _mm_set1_epi8(static_cast<char>(0xF8)), d8 = _mm_set1_epi8(static_cast<char>(0xD8));
  if ((Mask64(v, [&](__m128i x, int) { return _mm_cmpeq_epi8(_mm_and_si128(x, f8), d8); }) &
       SurrogatePositions(0x1111111111111111ULL)) != 0) {
    for (int k = 0; k < 64; k += 16) Block(p + k);
    return;
  }
  const std::uint64_t small =
      Mask64(unusual, [](__m128i x, int) { return x; }) & ~Mask64(v, [](__m128i x, int) { return x; });
  if (small == 0) {
    BlockWithoutKeyBytes(16);
    return;
  }
  const __m128i zeroVector = _mm_setzero_si128();
  const std::uint64_t zero = Mask64(v, [&](__m128i x, int) { return _mm_cmpeq_epi8(x, zeroVector); });
  if (zero != ~std::uint64_t{0}) nonZeroUnit32_ = true;
  if (!fault32le_ || !fault32be_) {
    const __m128i limit = _mm_set1_epi8(0x10);
    const std::uint64_t upTo10 =
        Mask64(v, [&](__m128i x, int) { return _mm_cmpeq_epi8(_mm_min_epu8(x, limit), x); });
    constexpr std::uint64_t k0 = 0x1111111111111111ULL;
    const std::uint64_t badLe = ((~zero >> 3) | (~upTo10 >> 2)) & k0;
    const std::uint64_t badBe = (~zero | (~upTo10 >> 1)) & k0;
    if (badLe != 0 && !fault32le_) Bad32(fault32le_, bad32le_, PopCount64(badLe));
    if (badBe != 0 && !fault32be_) Bad32(fault32be_, bad32be_, PopCount64(badBe));
  }
  if (le16_.pendingHigh) le16_.Unpaired();
  if (be16_.pendingHigh) be16_.Unpaired();
  le16_.pendingHigh = be16_.pendingHigh = false;
  // As in Block, over sixty-four bytes: bit j of same says byte j equals byte j - 2.
  const std::uint64_t same = Mask64(v, [&](__m128i x, int k) {
    const __m128i before = k == 0 ? _mm_slli_si128(x, 2) : _mm_or_si128(_mm_slli_si128(x, 2), _mm_srli_si128(v[k - 1], 14));
    return _mm_cmpeq_epi8(x, before);
  });
  constexpr std::uint64_t kOdd = 0xAAAAAAAAAAAAAAAAULL, kEven = 0x5555555555555555ULL;
  const std::uint64_t keyLe = small & ~(zero & (zero << 1)) & kOdd;
  const std::uint64_t keyBe = small & ~(zero & (zero >> 1)) & kEven;
  // Most blocks hold no pair: no count then.
  if (const std::uint64_t pairs = same & keyLe & (keyLe << 2) & ~std::uint64_t{3}; pairs != 0)
    le16_.smallPairs += PopCount64(pairs);
  if (const std::uint64_t pairs = same & keyBe & (keyBe << 2) & ~std::uint64_t{3}; pairs != 0)
    be16_.smallPairs += PopCount64(pairs);
  if ((keyLe & 0x2u) != 0 && le16_.lastKey == p[1]) ++le16_.smallPairs;
  if ((keyBe & 0x1u) != 0 && be16_.lastKey == p[0]) ++be16_.smallPairs;
  le16_.lastKey = (keyLe >> 63) != 0 ? p[63] : -1;
  be16_.lastKey = ((keyBe >> 62) & 1) != 0 ? p[62] : -1;
#else
  for (int k = 0; k < 64; k += 16) Block(p + k);
#endif
}

void DetectScan::ScanUnits(const unsigned char* p, std::size_t n) noexcept {
  // Once no form can decode the data its remaining counts decide nothing.
  if (fault32le_ && fault32be_ && le16_.fault && be16_.fault) return;
  std::size_t i = 0;
  while (groupFill_ != 0 && i < n) {
    group_[groupFill_++ & 3] = p[i++];
    if (groupFill_ == 4) {
      Group(group_);
      groupFill_ = 0;
    }
  }
  for (; i + 64 <= n; i += 64) Block64(p + i);
  for (; i + 16 <= n; i += 16) Block(p + i);
  for (; i + 4 <= n; i += 4) Group(p + i);
  while (i < n) group_[groupFill_++ & 3] = p[i++];
}

std::int32_t DetectScan::Result() const noexcept {
  const std::uint64_t c0 = zeros_[0], c1 = zeros_[1], c2 = zeros_[2], c3 = zeros_[3];
  // The end of the data may cut a unit or a surrogate pair: of an unfinished group only a
  // whole UTF-16 unit counts.
  Utf16Walk le = le16_, be = be16_;
  if (groupFill_ >= 2) {
    WalkUnit16(le, group_[0], group_[1]);
    WalkUnit16(be, group_[1], group_[0]);
  }
  // Broken units in a form: one for 128 bytes that are not zero (rounded), and no more than
  // the most the scan follows.
  const std::uint64_t allowed = std::min<std::uint64_t>(kMostBrokenUnits, (position_ - (c0 + c1 + c2 + c3) + 64) / 128);
  const bool utf16le = !le.fault && le.unpaired <= allowed, utf16be = !be.fault && be.unpaired <= allowed;
  const bool utf32le = bad32le_ <= allowed, utf32be = bad32be_ <= allowed;
  // The rules of the zero positions, each standing when the data decode in its form.
  if (c0 == 0 && c1 > 0 && c2 == 0 && c3 > 0 && utf16le) return 1200;
  if (c0 > 0 && c1 == 0 && c2 > 0 && c3 == 0 && utf16be) return 1201;
  if (c0 == 0 && c1 > 0 && c2 > 0 && c3 > 0 && utf32le) return 12000;
  if (c0 > 0 && c1 > 0 && c2 > 0 && c3 == 0 && utf32be) return 12001;
  if (c0 + c1 + c2 + c3 > 0) {
    // A form that decodes, with most zero bytes in the high bytes of its units. UTF-32 comes
    // first: its text decodes as UTF-16 too, never the other way round. Single-byte text
    // with stray zero bytes decodes as UTF-16 as well, so UTF-16 also needs more runs of
    // characters below U+2000 that share their high byte (as "abc", CR LF or Cyrillic
    // words) in its byte order than in the other.
    const bool units32 = position_ >= 4 && nonZeroUnit32_;
    if (utf32le && units32 && c2 + c3 > c0 + c1) return 12000;
    if (utf32be && units32 && c0 + c1 > c2 + c3) return 12001;
    if (utf16le && c1 + c3 > c0 + c2 && le.smallPairs > be.smallPairs) return 1200;
    if (utf16be && c0 + c2 > c1 + c3 && be.smallPairs > le.smallPairs) return 1201;
  }
  if (ascii_) return 0;
  if (!utf8Fault_ && pending_ == 0) return 65001;
  if (dbcs_ != nullptr) {
    // A double-byte ANSI page is not chosen for data it cannot read: bytes outside its code
    // structure. A well-formed pair it leaves undefined and a character cut by the end of the
    // data are read as U+FFFD (and reported); they are slips in text of the page only while
    // its characters of two bytes above 0x7F, which single-byte text seldom holds (an
    // accented letter is mostly followed by ASCII), outnumber them.
    const std::uint64_t slips = dbcsUndefined_ + (wholeData_ && dbcsPendingCount_ != 0 ? 1 : 0);
    if (dbcsFault_ || (slips > 0 && dbcsHighPairs_ <= slips)) return cp1252Fault_ ? 28591 : 1252;
    // Text of 936 with codes of its superset GB18030 is GB18030 text.
    if (gb18030_) return 54936;
  }
  return 1;
}

}  // namespace textfiles::detail

namespace {

using textfiles::detail::DetectScan;
using textfiles::detail::SignatureCodePage;

constexpr std::size_t kChunk = 1 << 20;

std::int64_t ExaminedBytes(std::int64_t size, std::int64_t maxBytes) {
  return maxBytes > 0 ? std::min(size, maxBytes) : size;
}

std::int32_t WithMarker(std::int32_t id, bool withBom) { return withBom ? id + kBomMarker : id; }

}  // namespace

std::int32_t DetectBufferCodePage(std::string_view data, bool withBom, std::int64_t maxBytes) {
  const auto size = static_cast<std::int64_t>(data.size());
  if (size <= 1) return 0;
  unsigned char head[5] = {0, 0, 0, 0, 0};
  std::memcpy(head, data.data(), static_cast<std::size_t>(std::min<std::int64_t>(size, 5)));
  const std::int32_t signature = SignatureCodePage(head, size);
  if (signature >= 0) return WithMarker(signature, withBom);
  DetectScan scan(GetAnsiCodePage(), ExaminedBytes(size, maxBytes) == size);
  scan.Feed(reinterpret_cast<const unsigned char*>(data.data()), static_cast<std::size_t>(ExaminedBytes(size, maxBytes)));
  return scan.Result();
}

std::int32_t DetectStreamCodePage(std::istream& stream, bool withBom, std::int64_t maxBytes) {
  stream.clear();
  std::int64_t size = -1;
  if (stream.seekg(0, std::ios::end)) {
    size = static_cast<std::int64_t>(stream.tellg());
  }
  stream.clear();
  stream.seekg(0, std::ios::beg);
  const auto buffer = std::make_unique_for_overwrite<char[]>(
      size < 0 ? kChunk : static_cast<std::size_t>(std::clamp<std::int64_t>(ExaminedBytes(size, maxBytes), 1, kChunk)));
  unsigned char head[5] = {0, 0, 0, 0, 0};
  if (size < 0) {
    // Not seekable: the head decides nothing until the size is known, so read everything
    // the tests may look at.
    std::vector<char> all;
    while (stream.read(buffer.get(), static_cast<std::streamsize>(kChunk)) || stream.gcount() > 0) {
      all.insert(all.end(), buffer.get(), buffer.get() + stream.gcount());
      if (maxBytes > 0 && static_cast<std::int64_t>(all.size()) > std::max<std::int64_t>(maxBytes, 5)) break;
    }
    stream.clear();
    return DetectBufferCodePage(std::string_view(all.data(), all.size()), withBom, maxBytes);
  }
  if (size <= 1) return 0;
  stream.read(reinterpret_cast<char*>(head), 5);
  const std::int32_t signature = SignatureCodePage(head, size);
  stream.clear();
  stream.seekg(0, std::ios::beg);
  if (signature >= 0) return WithMarker(signature, withBom);
  DetectScan scan(GetAnsiCodePage(), ExaminedBytes(size, maxBytes) == size);
  std::int64_t left = ExaminedBytes(size, maxBytes);
  while (left > 0) {
    stream.read(buffer.get(), static_cast<std::streamsize>(std::min<std::int64_t>(left, kChunk)));
    const std::streamsize got = stream.gcount();
    if (got <= 0) break;
    scan.Feed(reinterpret_cast<const unsigned char*>(buffer.get()), static_cast<std::size_t>(got));
    left -= got;
  }
  stream.clear();
  stream.seekg(0, std::ios::beg);
  return scan.Result();
}

std::int32_t DetectFileCodePage(std::string_view fileName, bool withBom, std::int64_t maxBytes,
                                TextFileStatus* status) {
  auto report = [&](TextFileStatus s) {
    if (status != nullptr) *status = s;
    return 0;
  };
  textfiles::detail::InputFile file;
  const TextFileStatus opened = file.Open(fileName);
  if (opened != TextFileStatus::Ok) return report(opened == TextFileStatus::NotFound ? TextFileStatus::NotFound : opened);
  report(TextFileStatus::Ok);
  const std::int64_t size = file.Size();
  if (size <= 1) return 0;
  unsigned char head[5] = {0, 0, 0, 0, 0};
  std::size_t got = 0;
  if (!file.ReadAt(0, head, 5, got)) return report(TextFileStatus::ReadFailed);
  const std::int32_t signature = SignatureCodePage(head, size);
  if (signature >= 0) return WithMarker(signature, withBom);
  const std::int64_t examined = ExaminedBytes(size, maxBytes);
  DetectScan scan(GetAnsiCodePage(), examined == size);
  const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(
      static_cast<std::size_t>(std::min<std::int64_t>(examined, kChunk)));
  for (std::int64_t offset = 0; offset < examined;) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(examined - offset, kChunk));
    if (!file.ReadAt(offset, buffer.get(), want, got)) return report(TextFileStatus::ReadFailed);
    if (got == 0) break;  // the file shrank meanwhile
    scan.Feed(buffer.get(), got);
    offset += static_cast<std::int64_t>(got);
  }
  return scan.Result();
}

bool DetectFileCodePageAndBom(std::string_view fileName, std::int32_t& codePage, bool& hasBom) {
  TextFileStatus status = TextFileStatus::Ok;
  const std::int32_t result = DetectFileCodePage(fileName, true, 0, &status);
  hasBom = result > kBomMarker;
  codePage = hasBom ? result - kBomMarker : result;
  return status == TextFileStatus::Ok || status == TextFileStatus::NotFound;
}

}  // namespace orv
