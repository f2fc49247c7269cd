#include "codepages/coverage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <unordered_set>
#include <utility>
#include <vector>

#include "codepages/detail/utf8_sixteen.h"
#include "codepages/sbcs.h"
#include "core/primitives.h"
#include "platform/utf8.h"

namespace orv {

namespace {

// One row of the generated page table.
struct CoveragePageRow {
  std::int32_t id;
  CoverageKind kind;
  std::uint32_t limit;      // kBounded: the highest storable code point
  std::uint32_t rowOffset;  // kOwnSet, kSequences: first entry in kCoverageRows
  std::uint32_t rowCount;   // number of 256-code-point rows from U+0000 (the rest store nothing)
  std::uint32_t size;       // number of storable code points of a set
};

#include "codepages/generated/coverage_sets.inc"

constexpr bool RowsSortedAndValid() {
  for (std::size_t i = 0; i < std::size(kCoveragePageRows); ++i) {
    const CoveragePageRow& r = kCoveragePageRows[i];
    if (i > 0 && kCoveragePageRows[i - 1].id >= r.id) return false;
    if (r.rowOffset + r.rowCount > std::size(kCoverageRows) || r.rowCount > 256) return false;
  }
  for (std::uint16_t block : kCoverageRows)
    if (block >= std::size(kCoverageBlocks)) return false;
  // Each set holds the number of code points that the data states.
  for (const CoveragePageRow& r : kCoveragePageRows) {
    if (r.kind != CoverageKind::kOwnSet && r.kind != CoverageKind::kSequences) continue;
    std::uint32_t count = 0;
    for (std::uint32_t k = 0; k < r.rowCount; ++k)
      for (std::uint64_t word : kCoverageBlocks[kCoverageRows[r.rowOffset + k]])
        count += static_cast<std::uint32_t>(std::popcount(word));
    if (count != r.size) return false;
  }
  return true;
}
static_assert(RowsSortedAndValid(),
              "coverage page rows must be sorted by id and point into the tables, and the sets must hold their sizes");
// 11 Unicode forms, 22 pages bounded by a highest code point, 242 pages with sets.
static_assert(std::size(kCoveragePageRows) == 275);

const CoveragePageRow* FindRow(std::int32_t id) noexcept {
  const auto* end = std::end(kCoveragePageRows);
  const auto* it = std::lower_bound(std::begin(kCoveragePageRows), end, id,
                                    [](const CoveragePageRow& r, std::int32_t key) { return r.id < key; });
  return (it != end && it->id == id) ? it : nullptr;
}

// The row whose test a code page id takes: ids 1 and 2 take the system ANSI page's.
const CoveragePageRow* TestedRow(std::int32_t id) noexcept {
  if (id == 1 || id == 2) {
    id = CoverageAnsiCodePage();
    if (id == 1 || id == 2) return nullptr;
  }
  return FindRow(id);
}

// Membership in a generated set: a row of 256 code points names a block of 256 bits.
class StorableSet {
 public:
  explicit StorableSet(const CoveragePageRow& row) noexcept
      : rows_(kCoverageRows + row.rowOffset), rowCount_(row.rowCount) {}

  bool Contains(std::uint32_t cp) const noexcept {
    const std::uint32_t row = cp >> 8;
    if (row >= rowCount_) return false;  // also every value above U+FFFF
    return (kCoverageBlocks[rows_[row]][(cp >> 6) & 3] >> (cp & 63)) & 1;
  }
  // Bit c: U+00c is storable (c below 0x80).
  std::uint64_t AsciiLow() const noexcept { return rowCount_ > 0 ? kCoverageBlocks[rows_[0]][0] : 0; }
  std::uint64_t AsciiHigh() const noexcept { return rowCount_ > 0 ? kCoverageBlocks[rows_[0]][1] : 0; }

 private:
  const std::uint16_t* rows_;
  std::uint32_t rowCount_;
};

// ---------------------------------------------------------------------------------------
// The walk over the text. A sink receives every unstorable code point with its place in the
// text (byte offset and length) and returns false to end the walk.

std::size_t AsciiRun(const unsigned char* p, std::size_t n) noexcept {
  std::size_t i = 0;
  while (i + 8 <= n) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// The ASCII code points that a page stores, as bits (bit c of lo or hi: U+00c, U+004c+c).
struct AsciiBits {
  std::uint64_t lo;
  std::uint64_t hi;
  bool All() const noexcept { return (lo & hi) == ~0ull; }
  bool Has(unsigned c) const noexcept { return ((c & 0x40 ? hi : lo) >> (c & 63)) & 1; }
};
constexpr AsciiBits kAllAscii{~0ull, ~0ull};

#if defined(__SSE2__)
// The code points of the two- and three-byte sequences that start in the 16 bytes at p
// (p[0..31] readable), by the encoders' reading rule. carry marks the bytes at the start
// that continue a sequence of the block before. False, with nothing decoded, when the block
// holds a four-byte form or anything malformed: those take the byte-wise walk.
struct Sixteen {
  unsigned ascii;   // bit k: byte k is below 0x80
  unsigned leads;   // bit k: a sequence starts at byte k
  unsigned threes;  // bit k: the sequence at byte k has three bytes
  unsigned carry;   // bytes at the start of the next block that continue a sequence
  alignas(16) std::uint16_t values[16];
};

[[gnu::always_inline]] inline bool DecodeSixteen(const unsigned char* p, unsigned carry, Sixteen& b) noexcept {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
  b.ascii = ~high & 0xFFFF;
  if (high == 0 && carry == 0) {
    b.leads = 0;
    b.carry = 0;
    return true;
  }
  const sbcs::detail::Utf8ByteClasses c = sbcs::detail::ClassifyUtf8Bytes(v);
  if (c.lead4 != 0) return false;
  // Every continuation byte where a sequence expects one, and nowhere else; the bytes after
  // the block that the last sequences take must be continuation bytes too.
  const unsigned expected = carry | (c.lead2 << 1) | (c.lead3 << 1) | (c.lead3 << 2);
  if ((expected & 0xFFFF) != c.cont) return false;
  const unsigned after = unsigned((p[16] & 0xC0) == 0x80) | (unsigned((p[17] & 0xC0) == 0x80) << 1);
  if (((expected >> 16) & ~after) != 0) return false;
  b.leads = c.lead2 | c.lead3;
  b.threes = c.lead3;
  b.carry = expected >> 16;
  if (b.leads != 0) sbcs::detail::DecodeUtf8SequenceValues(p, v, b.values);
  return true;
}

// The block loop of both walks, while 32 bytes are left from i. accept(carry, b) decodes the
// block at i into b and says whether its sequences may be judged one by one by isStorable;
// stepTo(end) reads a refused block code point by code point, and accepted(b) follows every
// accepted block. Leaves i after the bytes that the blocks' sequences took; false when the
// sink ended the walk.
template <class Accept, class IsStorable, class StepTo, class Accepted, class Sink>
[[gnu::always_inline]] inline bool WalkBlocks(std::size_t n, std::size_t& i, Accept accept, IsStorable isStorable,
                                              StepTo stepTo, Accepted accepted, Sink& sink) {
  // i is the start of a block; its first carry bytes continue a sequence already judged.
  unsigned carry = 0;
  Sixteen b;
  while (n - i >= 32) {
    if (!accept(carry, b)) {
      const std::size_t block = i;
      i += static_cast<unsigned>(std::countr_one(carry));
      if (!stepTo(block + 16)) return false;
      carry = (1u << (i - block - 16)) - 1;
      i = block + 16;
      continue;
    }
    for (unsigned rest = b.leads; rest != 0; rest &= rest - 1) {
      const auto at = static_cast<unsigned>(std::countr_zero(rest));
      const std::uint32_t cp = b.values[at];
      if (!isStorable(cp) && !sink(cp, i + at, 2 + ((b.threes >> at) & 1))) return false;
    }
    accepted(b);
    carry = b.carry;
    i += 16;
  }
  i += static_cast<unsigned>(std::countr_one(carry));
  return true;
}
#endif

// Every code point of the text through isStorable, each unstorable one to the sink. Blocks of
// sixteen bytes are taken at once: ASCII is checked against the page's ASCII bits (or skipped
// where it stores all of ASCII) and the two- and three-byte sequences are decoded together;
// four-byte forms and malformed bytes are read one code point at a time.
template <class IsStorable, class Sink>
void WalkEach(std::string_view text, const AsciiBits& ascii, IsStorable isStorable, Sink& sink) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const bool allAscii = ascii.All();
  // Per ASCII byte: 1 when the page cannot store it.
  std::uint8_t asciiLost[128] = {};
  if (!allAscii)
    for (unsigned c = 0; c < 128; ++c) asciiLost[c] = !ascii.Has(c);
  std::size_t i = 0;
  // Reads code points from i until the read position reaches stop; false when the sink ends the walk.
  auto walkTo = [&](std::size_t stop) {
    while (i < stop) {
      if (allAscii && p[i] < 0x80) {
        i += AsciiRun(p + i, stop - i);
        continue;
      }
      const sbcs::Utf8CodePoint c = sbcs::detail::ReadUtf8(p + i, n - i);
      if (!isStorable(c.codePoint) && !sink(c.codePoint, i, c.length)) return false;
      i += c.length;
    }
    return true;
  };
#if defined(__SSE2__)
  const auto accept = [&](unsigned carry, Sixteen& b) {
    if (!DecodeSixteen(p + i, carry, b)) return false;
    if (allAscii) return true;
    unsigned lost = 0;
    for (unsigned rest = b.ascii; rest != 0; rest &= rest - 1) lost |= asciiLost[p[i + std::countr_zero(rest)]];
    return lost == 0;
  };
  const auto accepted = [](const Sixteen&) {};
  if (!WalkBlocks(n, i, accept, isStorable, walkTo, accepted, sink)) return;
#endif
  walkTo(n);
}

// The Lithuanian pages: combining marks are judged by the code point just before them, and
// an accepted dot above demands one of the accents that complete its sequence.
namespace seq {

constexpr std::uint32_t kGrave = 0x0300, kAcute = 0x0301, kTilde = 0x0303, kDotAbove = 0x0307, kCommaBelow = 0x0326;
// Pending accents after an accepted dot above.
constexpr unsigned kPendGrave = 1, kPendAcute = 2, kPendTilde = 4;

// Ą ą Ė ė Ę ę Į Ū ū Ų ų: the letters that take the acute and the tilde directly.
constexpr std::uint32_t kAcuteRow[] = {0x0104, 0x0105, 0x0116, 0x0117, 0x0118, 0x0119,
                                       0x012E, 0x016A, 0x016B, 0x0172, 0x0173};
constexpr bool InAcuteRow(std::uint32_t cp) noexcept {
  for (std::uint32_t letter : kAcuteRow)
    if (cp == letter) return true;
  return false;
}
constexpr bool InTildeRow(std::uint32_t cp) noexcept {
  return InAcuteRow(cp) || cp == 'L' || cp == 'M' || cp == 'R' || cp == 'l' || cp == 'm' || cp == 'r';
}

constexpr unsigned PendingBit(std::uint32_t cp) noexcept {
  return cp == kGrave ? kPendGrave : cp == kAcute ? kPendAcute : cp == kTilde ? kPendTilde : 0;
}

// Judges a non-ASCII code point given the one before it; sets pending after a dot above.
bool Judge(std::uint32_t cp, std::uint32_t prev, std::int32_t page, const StorableSet& singles,
           unsigned& pending) noexcept {
  if (singles.Contains(cp)) return true;
  switch (cp) {
    case kAcute:
      return InAcuteRow(prev) || prev == kDotAbove;
    case kTilde:
      return InTildeRow(prev) || prev == kDotAbove;
    case kGrave:
      return prev == kDotAbove;
    case kDotAbove:
      if (prev == 'i') {
        pending = kPendGrave | kPendAcute | kPendTilde;
      } else if (prev == 0x012F) {
        pending = kPendAcute | kPendTilde;
      } else if (prev == 'j' && (page == 778 || page == 1564 || page == 15904)) {
        pending = kPendTilde;
      } else {
        return false;
      }
      return true;
    case kCommaBelow:
      return page == 776 && prev == 'm';
    default:
      return false;
  }
}

template <class Sink>
void Walk(std::string_view text, std::int32_t page, const StorableSet& singles, Sink& sink) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::uint32_t prev = 0;  // the code point read last
  unsigned pending = 0;    // the accents that the accepted dot above at dotOffset demands
  std::size_t dotOffset = 0;
  std::size_t dotLength = 0;
  std::size_t i = 0;
  // One code point (or a run of ASCII) at a time until the read position reaches stop.
  auto stepTo = [&](std::size_t stop) {
    while (i < stop) {
      if (pending == 0 && p[i] < 0x80) {
        i += AsciiRun(p + i, stop - i);
        prev = p[i - 1];
        continue;
      }
      const sbcs::Utf8CodePoint c = sbcs::detail::ReadUtf8(p + i, n - i);
      if (pending != 0) {
        // The writer drops a dot above that no expected accent follows: the dot is listed.
        const bool expected = (PendingBit(c.codePoint) & pending) != 0;
        pending = 0;
        if (!expected && !sink(kDotAbove, dotOffset, dotLength)) return false;
      }
      if (c.codePoint >= 0x80) {
        if (!Judge(c.codePoint, prev, page, singles, pending)) {
          if (!sink(c.codePoint, i, c.length)) return false;
        } else if (pending != 0) {
          dotOffset = i;
          dotLength = c.length;
        }
      }
      prev = c.codePoint;
      i += c.length;
    }
    return true;
  };
#if defined(__SSE2__)
  // Blocks without combining marks and with no dot above pending are judged code point by
  // code point against the single code points, as on any other page.
  const auto accept = [&](unsigned carry, Sixteen& b) {
    if (pending != 0 || !DecodeSixteen(p + i, carry, b)) return false;
    for (unsigned rest = b.leads; rest != 0; rest &= rest - 1)
      if ((b.values[std::countr_zero(rest)] & 0xFF80) == 0x0300) return false;
    return true;
  };
  // The code point that ends an accepted block: the last sequence, or the ASCII after it.
  const auto accepted = [&](const Sixteen& b) {
    prev = p[i + 15];
    if (b.leads != 0) {
      const auto last = static_cast<unsigned>(31 - std::countl_zero(b.leads));
      if (last + 2 + ((b.threes >> last) & 1) >= 16) prev = b.values[last];
    }
  };
  if (!WalkBlocks(
          n, i, accept, [&singles](std::uint32_t cp) { return singles.Contains(cp); }, stepTo, accepted, sink))
    return;
#endif
  if (!stepTo(n)) return;
  // The text ends with U+0000, which no dot above expects.
  if (pending != 0) sink(kDotAbove, dotOffset, dotLength);
}

}  // namespace seq

// Runs the test of a page's row over the text, code point by code point; false for a row
// without a test (nothing is read then). Rows of every code point storable read nothing
// either.
template <class Sink>
bool WalkRow(const CoveragePageRow* row, std::string_view text, Sink& sink) {
  if (row == nullptr) return false;
  switch (row->kind) {
    case CoverageKind::kAllStorable:
      return true;
    case CoverageKind::kBounded: {
      const std::uint32_t limit = row->limit;
      WalkEach(
          text, limit >= 0x7F ? kAllAscii : AsciiBits{0, 0}, [limit](std::uint32_t cp) { return cp <= limit; }, sink);
      return true;
    }
    case CoverageKind::kOwnSet: {
      const StorableSet set(*row);
      WalkEach(
          text, AsciiBits{set.AsciiLow(), set.AsciiHigh()}, [&set](std::uint32_t cp) { return set.Contains(cp); },
          sink);
      return true;
    }
    case CoverageKind::kSequences:
      seq::Walk(text, row->id, StorableSet(*row), sink);
      return true;
    case CoverageKind::kNoTest:
    case CoverageKind::kSystemAnsi:
      break;
  }
  return false;
}

// Runs the page's test over the text; false when the id has no test.
template <class Sink>
bool Walk(std::int32_t id, std::string_view text, Sink& sink) {
  return WalkRow(TestedRow(id), text, sink);
}

// ---------------------------------------------------------------------------------------
// The system ANSI page (ids 1 and 2). The text file codec writes and reads these ids with
// the converters of one page (CoverageAnsiCodePage), which read every byte they write back
// as the character it came from and never write a look-alike; a character the page lacks
// counts as written as "?", the system's substitute, one per code point (the writer puts
// the replacement text in its place beforehand). The round trip of a text thus gives back
// each code point the page stores and "?" for every other, and the test compares the
// character groups of the text (a code point with the combining marks after it; a mark at
// the start is a group of its own) with those of its round trip: a group that starts with
// a code point the page lacks is listed once, as its text, without a code. A group with a
// combining mark the page lacks does not line up with its round trip (the mark's "?" is a
// group of its own): its code points are judged alone, as on other pages. Each group is
// judged by itself, so a text cut between lines is judged as it is whole. A "?" of the
// text always survives, so it is never listed; U+0000 is a code point like any other.
namespace ansi {

// The end of the group that starts at offset with a code point of the given length.
std::size_t AnsiGroupEnd(std::string_view text, std::size_t offset, std::size_t length) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t end = offset + length;
  while (end < text.size()) {
    const sbcs::Utf8CodePoint c = sbcs::detail::ReadUtf8(p + end, text.size() - end);
    if (!IsCombiningMark(c.codePoint)) break;
    end += c.length;
  }
  return end;
}

// A group as the UTF-8 forms of its code points.
std::string AnsiGroupText(std::string_view text, std::size_t offset, std::size_t end) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::string group;
  for (std::size_t i = offset; i < end;) {
    const sbcs::Utf8CodePoint c = sbcs::detail::ReadUtf8(p + i, text.size() - i);
    utf8::Append(group, c.codePoint);
    i += c.length;
  }
  return group;
}

}  // namespace ansi

// ---------------------------------------------------------------------------------------
// Listing.

std::string MakeEntry(std::uint32_t cp, bool withCodes) {
  // Values above U+10FFFF have no UTF-8 form: their entry is empty (or the code alone).
  std::string entry;
  utf8::Append(entry, cp);
  if (withCodes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char digits[8];
    int count = 0;
    for (std::uint32_t v = cp; v != 0 || count < 4; v >>= 4) digits[count++] = kHex[v & 0xF];
    entry += " (U+";
    while (count > 0) entry.push_back(digits[--count]);
    entry.push_back(')');
  }
  return entry;
}

// Lists each unstorable code point once. Two code points give the same entry only above
// U+10FFFF without codes (both empty), so entries are told apart by their code point.
class Lister {
 public:
  Lister(TStrArray& list, std::int32_t maxCount, bool withCodes) noexcept
      : list_(list), maxCount_(maxCount), withCodes_(withCodes) {}

  bool operator()(std::uint32_t cp, std::size_t /*offset*/, std::size_t /*length*/) {
    const std::uint32_t key = (!withCodes_ && cp > 0x10FFFF) ? 0x110000 : std::min<std::uint32_t>(cp, 0x1FFFFF);
    if (!Seen(key)) list_.push_back(MakeEntry(cp, withCodes_));
    return maxCount_ < 0 || list_.size() < static_cast<std::size_t>(maxCount_);
  }

 private:
  // A short list is searched; from kLinearLimit entries on a bit per code point is kept.
  static constexpr std::size_t kLinearLimit = 32;

  bool Seen(std::uint32_t key) {
    if (bits_.empty()) {
      if (std::find(keys_.begin(), keys_.end(), key) != keys_.end()) return true;
      keys_.push_back(key);
      if (keys_.size() == kLinearLimit) {
        bits_.assign((0x1FFFFF >> 6) + 1, 0);
        for (std::uint32_t k : keys_) bits_[k >> 6] |= 1ull << (k & 63);
      }
      return false;
    }
    std::uint64_t& word = bits_[key >> 6];
    const std::uint64_t bit = 1ull << (key & 63);
    if (word & bit) return true;
    word |= bit;
    return false;
  }

  TStrArray& list_;
  std::int32_t maxCount_;
  bool withCodes_;
  std::vector<std::uint32_t> keys_;
  std::vector<std::uint64_t> bits_;
};

namespace ansi {

// Lists what the test of ids 1 and 2 lists, from the code points the page lacks in text
// order (as its own test reports them).
class AnsiLister {
 public:
  AnsiLister(std::string_view text, TStrArray& list, std::int32_t maxCount, bool withCodes) noexcept
      : text_(text), list_(list), maxCount_(maxCount), withCodes_(withCodes) {}

  bool operator()(std::uint32_t cp, std::size_t offset, std::size_t length) {
    if (pending_ && offset < pendingEnd_) {
      // A mark of the pending group that the page lacks: its code points are judged alone.
      if (!pendingSplit_) {
        pendingSplit_ = true;
        if (!Add(MakeEntry(pendingCp_, withCodes_))) return false;
      }
      return Add(MakeEntry(cp, withCodes_));
    }
    if (!Finish()) return false;
    // A mark the page lacks after a code point it stores.
    if (offset > 0 && IsCombiningMark(cp)) return Add(MakeEntry(cp, withCodes_));
    pending_ = true;
    pendingSplit_ = false;
    pendingCp_ = cp;
    pendingStart_ = offset;
    pendingEnd_ = AnsiGroupEnd(text_, offset, length);
    return true;
  }

  // Lists the group still pending; false once the list is full.
  bool Finish() {
    if (!pending_) return !full_;
    pending_ = false;
    return pendingSplit_ || Add(AnsiGroupText(text_, pendingStart_, pendingEnd_));
  }

 private:
  bool Add(std::string entry) {
    if (full_) return false;
    if (seen_.insert(entry).second) list_.push_back(std::move(entry));
    full_ = maxCount_ >= 0 && list_.size() >= static_cast<std::size_t>(maxCount_);
    return !full_;
  }

  std::string_view text_;
  TStrArray& list_;
  std::int32_t maxCount_;
  bool withCodes_;
  std::unordered_set<std::string> seen_;
  bool full_ = false;
  bool pending_ = false;  // a group that starts with a code point the page lacks
  bool pendingSplit_ = false;
  std::uint32_t pendingCp_ = 0;
  std::size_t pendingStart_ = 0;
  std::size_t pendingEnd_ = 0;
};

// The places of what the test of ids 1 and 2 lists, from the places of the code points the
// page lacks: a group listed whole takes its marks along.
void WholeAnsiGroups(std::string_view text, std::vector<std::pair<std::size_t, std::size_t>>& spans) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const auto [offset, length] = spans[k];
    const std::uint32_t cp = sbcs::detail::ReadUtf8(p + offset, text.size() - offset).codePoint;
    if (offset > 0 && IsCombiningMark(cp)) continue;
    const std::size_t end = AnsiGroupEnd(text, offset, length);
    if (k + 1 < spans.size() && spans[k + 1].first < end) continue;  // a mark the page lacks
    spans[k].second = end - offset;
  }
}

}  // namespace ansi

// Collects the places of the unstorable code points.
struct SpanCollector {
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // byte offset and length, ascending
  bool operator()(std::uint32_t /*cp*/, std::size_t offset, std::size_t length) {
    spans.emplace_back(offset, length);
    return true;
  }
};

// Appends a piece of text that is followed by next. A piece that ends in a lead byte
// without all its continuation bytes would take continuation bytes that start next as its
// own, and the joined bytes would read as another character: the lead byte and the
// continuation bytes after it are then appended as the code points the walk reads them as
// (each byte alone, the code point of its value), so that they read as before.
void AppendCoverageSegment(std::string& out, std::string_view piece, std::string_view next) {
  const auto isContinuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  if (next.empty() || !isContinuation(static_cast<unsigned char>(next[0]))) {
    out.append(piece);
    return;
  }
  std::size_t lead = piece.size();
  for (std::size_t back = 1; back <= 3 && back <= piece.size(); ++back) {
    const auto b = static_cast<unsigned char>(piece[piece.size() - back]);
    if (isContinuation(b)) continue;
    const std::size_t needs = b >= 0xC0 && b < 0xE0 ? 1 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xF0 && b < 0xF8 ? 3 : 0;
    if (needs >= back) lead = piece.size() - back;  // its sequence is cut by the end of the piece
    break;
  }
  out.append(piece.substr(0, lead));
  for (std::size_t i = lead; i < piece.size(); ++i) utf8::Append(out, static_cast<unsigned char>(piece[i]));
}

}  // namespace

bool CoverageNeedsWholeLines(std::int32_t codePageId) noexcept {
  const CoverageKind kind = GetCoverageKind(codePageId);
  return kind == CoverageKind::kSequences || kind == CoverageKind::kSystemAnsi;
}

CoverageKind GetCoverageKind(std::int32_t codePageId) noexcept {
  if (codePageId == 1 || codePageId == 2) return CoverageKind::kSystemAnsi;
  const CoveragePageRow* row = FindRow(codePageId);
  return row != nullptr ? row->kind : CoverageKind::kNoTest;
}

bool CheckCodePageCoverage(std::int32_t codePageId, std::string_view utf8Text, TStrArray& list, std::int32_t maxCount,
                           bool withCodes) {
  if (codePageId == 1 || codePageId == 2)
    return CheckCodePageCoverageAsAnsi(CoverageAnsiCodePage(), utf8Text, list, maxCount, withCodes);
  list.clear();
  Lister lister(list, maxCount, withCodes);
  if (!Walk(codePageId, utf8Text, lister)) return false;
  return list.empty();
}

bool CheckCodePageCoverageAsAnsi(std::int32_t ansiPage, std::string_view utf8Text, TStrArray& list,
                                 std::int32_t maxCount, bool withCodes) {
  list.clear();
  if (ansiPage == 1 || ansiPage == 2) return false;
  ansi::AnsiLister lister(utf8Text, list, maxCount, withCodes);
  if (!WalkRow(FindRow(ansiPage), utf8Text, lister)) return false;
  (void)lister.Finish();
  return list.empty();
}

bool IsCodePointStorable(std::int32_t codePageId, std::uint32_t codePoint) noexcept {
  const CoveragePageRow* row = TestedRow(codePageId);
  if (row == nullptr) return false;
  switch (row->kind) {
    case CoverageKind::kAllStorable:
      return true;
    case CoverageKind::kBounded:
      return codePoint <= row->limit;
    case CoverageKind::kOwnSet:
    case CoverageKind::kSequences:
      return StorableSet(*row).Contains(codePoint);
    case CoverageKind::kNoTest:
    case CoverageKind::kSystemAnsi:
      break;
  }
  return false;
}

namespace {

// Puts replacement in place of the spans of text that the collector found.
void ReplaceCoverageSpans(std::string_view utf8Text, std::string_view replacement, SpanCollector& collector,
                          std::string& out) {
  std::string result;
  result.reserve(utf8Text.size() + collector.spans.size() * replacement.size());
  // A replacement never joins the bytes around it into another character. Deleted
  // neighbours are one deletion, so that what follows them is known.
  if (replacement.empty()) {
    auto& spans = collector.spans;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < spans.size(); ++k) {
      if (kept > 0 && spans[kept - 1].first + spans[kept - 1].second == spans[k].first)
        spans[kept - 1].second += spans[k].second;
      else
        spans[kept++] = spans[k];
    }
    spans.resize(kept);
  }
  std::size_t pos = 0;
  for (std::size_t k = 0; k < collector.spans.size(); ++k) {
    const auto [offset, length] = collector.spans[k];
    const std::size_t after = offset + length;
    const std::size_t nextSpan = k + 1 < collector.spans.size() ? collector.spans[k + 1].first : utf8Text.size();
    const std::string_view following = utf8Text.substr(after, nextSpan - after);
    AppendCoverageSegment(result, utf8Text.substr(pos, offset - pos), replacement.empty() ? following : replacement);
    if (!replacement.empty()) AppendCoverageSegment(result, replacement, following);
    pos = after;
  }
  result.append(utf8Text.substr(pos));
  out = std::move(result);
}

}  // namespace

std::string_view SubstituteCharacter(std::int32_t codePageId) {
  // The question mark; on the few 7-bit pages without one, the question mark of their script,
  // else the control character made for the purpose, SUB.
  static constexpr std::string_view kCandidates[] = {"?", "\xD8\x9F" /* U+061F */, "\xD5\x9E" /* U+055E */, "\x1A"};
  for (const std::string_view candidate : kCandidates) {
    SpanCollector collector;
    if (Walk(codePageId, candidate, collector) && collector.spans.empty()) return candidate;
  }
  return {};
}

std::string StorableReplacement(std::int32_t codePageId, std::string_view replacement) {
  std::string out(replacement);
  SpanCollector collector;
  if (!Walk(codePageId, replacement, collector) || collector.spans.empty()) return out;
  ReplaceCoverageSpans(replacement, SubstituteCharacter(codePageId), collector, out);
  return out;
}

namespace {

// Puts replacement, made storable first, in place of what the test of the page lists; with the
// system ANSI page given (ansiPage), of what the test of ids 1 and 2 lists when that page
// stands for them.
bool ReplaceSpans(std::int32_t codePageId, std::int32_t ansiPage, std::string_view utf8Text,
                  std::string_view replacement, std::string& out) {
  SpanCollector collector;
  if (!Walk(codePageId, utf8Text, collector) || collector.spans.empty()) return false;
  if (ansiPage >= 0) ansi::WholeAnsiGroups(utf8Text, collector.spans);
  ReplaceCoverageSpans(utf8Text, StorableReplacement(codePageId, replacement), collector, out);
  return true;
}

}  // namespace

bool ReplaceUnstorableChars(std::int32_t codePageId, std::string_view utf8Text, std::string_view replacement,
                            std::string& out) {
  if (codePageId == 1 || codePageId == 2)
    return ReplaceUnstorableCharsAsAnsi(CoverageAnsiCodePage(), utf8Text, replacement, out);
  return ReplaceSpans(codePageId, -1, utf8Text, replacement, out);
}

bool ReplaceUnstorableCharsAsAnsi(std::int32_t ansiPage, std::string_view utf8Text, std::string_view replacement,
                                  std::string& out) {
  if (ansiPage == 1 || ansiPage == 2) return false;
  return ReplaceSpans(ansiPage, ansiPage, utf8Text, replacement, out);
}

}  // namespace orv
