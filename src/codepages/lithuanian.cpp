#include "codepages/lithuanian.h"

#include "codepages/generated/sbcs_lithuanian.h"

namespace orv::sbcs {

namespace {

constexpr char32_t kDotAbove = 0x0307;

// The byte of the cell {letter, mark} or {letter, U+0307, mark}; -1 when the page has none.
int FindCell(std::span<const detail::SequenceCell> sequences, char32_t letter, bool dotted, char32_t mark) {
  for (const detail::SequenceCell& s : sequences) {
    const char32_t* c = s.codePoints;
    if (c[0] != letter) continue;
    if (dotted ? (c[1] == kDotAbove && c[2] == mark) : (c[1] == mark && c[2] == kEmptyCell)) return s.byte;
  }
  return -1;
}

bool EndsACell(std::span<const detail::SequenceCell> sequences, char32_t cp) {
  for (const detail::SequenceCell& s : sequences)
    if ((s.codePoints[2] == kEmptyCell ? s.codePoints[1] : s.codePoints[2]) == cp) return true;
  return false;
}

bool TakesTheDot(std::span<const detail::SequenceCell> sequences, char32_t cp) {
  for (const detail::SequenceCell& s : sequences)
    if (s.codePoints[1] == kDotAbove && s.codePoints[0] == cp) return true;
  return false;
}

}  // namespace

std::string Utf8ToBytesComposingAccents(std::string_view text, const CodePointMapper& mapper,
                                        std::span<const detail::SequenceCell> sequences) {
  const std::size_t n = text.size();
  if (n == 0) return {};
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  std::string out(n, '\0');  // no character gives more than one byte
  std::size_t k = 0;
  char32_t last = 0;
  char32_t beforeLast = 0;
  for (std::size_t i = 0; i < n;) {
    if (in[i] < 0x80) {
      out[k++] = static_cast<char>(in[i]);
      beforeLast = last;
      last = in[i++];
      continue;
    }
    const Utf8CodePoint cp = detail::ReadUtf8(in + i, n - i);
    i += cp.length;
    const char32_t c = cp.codePoint;
    // Every mark of a cell lies in U+0300-U+036F; the range test keeps the searches off the
    // common path.
    if (c >= 0x0300 && c <= 0x036F && c != kDotAbove && EndsACell(sequences, c)) {
      // The history stays: a later mark after the same letter composes again and wins.
      int byte = last == kDotAbove ? FindCell(sequences, beforeLast, true, c) : -1;
      if (byte < 0) byte = FindCell(sequences, last, false, c);
      if (byte >= 0 && k > 0) out[k - 1] = static_cast<char>(byte);
      continue;
    }
    if (c == kDotAbove) {
      if (TakesTheDot(sequences, last)) {
        beforeLast = last;
        last = kDotAbove;
      }
      continue;
    }
    const std::int32_t byte = mapper(c);
    if (byte >= 0) out[k++] = static_cast<char>(byte);
    beforeLast = last;
    last = c;
  }
  out.resize(k);
  return out;
}

#define ORV_LITHUANIAN_PAGE(N)                                                           \
  std::string Cp##N##ToUtf8(std::string_view bytes) {                                    \
    return HighHalfTableToUtf8(bytes, detail::kTable##N);                                \
  }                                                                                      \
  std::int32_t UnicodeCharToCp##N(std::uint32_t codePoint) noexcept {                    \
    return detail::kMapper##N(codePoint);                                                \
  }                                                                                      \
  std::string Utf8ToCp##N(std::string_view text) {                                       \
    return Utf8ToBytesComposingAccents(text, detail::kMapper##N, detail::kSequences##N); \
  }

ORV_LITHUANIAN_PAGE(1564)
ORV_LITHUANIAN_PAGE(15904)
ORV_LITHUANIAN_PAGE(776)
ORV_LITHUANIAN_PAGE(777)
ORV_LITHUANIAN_PAGE(778)

#undef ORV_LITHUANIAN_PAGE

}  // namespace orv::sbcs
