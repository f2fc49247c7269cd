#include "textproc/natsort.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "core/primitives.h"
#include "core/sorting.h"
#include "platform/utf8.h"
#include "textproc/detail/fold.h"

namespace orv {
namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

std::int32_t Sign(int v) noexcept { return v < 0 ? -1 : v > 0 ? 1 : 0; }

std::int32_t ByteCompare(std::string_view a, std::string_view b) noexcept { return Sign(a.compare(b)); }

// Primary letter of a code point in the system order: its base letter without diacritics,
// lower-cased.
char32_t PrimaryKey(char32_t cp) noexcept {
  const std::uint32_t base = detail::FoldBase(cp);
  return utf8::ToLower(base ? static_cast<char32_t>(base) : cp);
}

// Compares two texts code point by code point through key (a prefix sorts first).
template <class Key>
std::int32_t CompareByCodePoints(std::string_view a, std::string_view b, Key key) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const utf8::CodePoint ca = utf8::Decode(a, i);
    const utf8::CodePoint cb = utf8::Decode(b, j);
    const auto ka = key(ca.value), kb = key(cb.value);
    if (ka != kb) return ka < kb ? -1 : 1;
    i += ca.size;
    j += cb.size;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// The system order of two text runs (see the header).
std::int32_t SystemCompare(std::string_view a, std::string_view b, bool ignoreCase) {
  if (std::int32_t r = CompareByCodePoints(a, b, PrimaryKey)) return r;
  if (std::int32_t r = CompareByCodePoints(a, b, [](char32_t cp) { return utf8::ToLower(cp); })) return r;
  if (ignoreCase) return 0;
  // Lower case first: an upper-case letter (one whose lower-case form differs) ranks after.
  const auto caseKey = [](char32_t cp) {
    return (static_cast<std::uint64_t>(utf8::ToLower(cp) != cp) << 32) | static_cast<std::uint64_t>(cp);
  };
  if (std::int32_t r = CompareByCodePoints(a, b, caseKey)) return r;
  return ByteCompare(a, b);
}

std::size_t RunEnd(std::string_view s, std::size_t pos) noexcept {
  while (pos < s.size() && !IsDigit(s[pos])) ++pos;
  return pos;
}

// A position at which the walk of NaturalCompare stands at the start of a step in both texts
// with nothing decided yet, so that it may begin there: a digit in both texts right after a
// byte that is neither digit nor blank, all bytes before it being equal. Such a digit ends
// the text run that holds the byte before it, in both texts alike. 0 when there is none.
std::size_t StartOfLastCommonStep(std::string_view s1, std::string_view s2) noexcept {
  const std::size_t limit = std::min(s1.size(), s2.size());
  std::size_t p = 0;
  while (p + 8 <= limit) {
    std::uint64_t a, b;
    std::memcpy(&a, s1.data() + p, 8);
    std::memcpy(&b, s2.data() + p, 8);
    if (a != b) break;
    p += 8;
  }
  while (p < limit && s1[p] == s2[p]) ++p;
  if (p == limit) --p;  // a digit at p must exist in both texts
  for (std::size_t q = p; q > 0; --q) {
    if (IsDigit(s1[q]) && IsDigit(s2[q]) && !IsDigit(s1[q - 1]) && s1[q - 1] != ' ') return q;
  }
  return 0;
}

// A comparison of two sort keys.
using KeyCompare = std::int32_t (*)(std::string_view, std::string_view);

std::int32_t CompareAlphabetical(std::string_view a, std::string_view b) { return ByteCompare(a, b); }
std::int32_t CompareNatural(std::string_view a, std::string_view b) { return NaturalCompare(a, b, false, false); }
std::int32_t CompareSystem(std::string_view a, std::string_view b) { return NaturalCompare(a, b, true, false); }
std::int32_t CompareSystemNoCase(std::string_view a, std::string_view b) { return NaturalCompare(a, b, true, true); }

KeyCompare ComparisonOf(TSortingAlgorithmType algorithm, bool ignoreCase) {
  switch (algorithm) {
    case saNatural:
      return CompareNatural;
    case saSystem:
      return ignoreCase ? CompareSystemNoCase : CompareSystem;
    default:
      return CompareAlphabetical;
  }
}

// One sort key. Keys up to kInline bytes are held inside the record, so that the partition
// scans, which walk the records in order, find the key bytes beside them instead of anywhere
// in memory; longer keys point to their text, which stays in place while the sort runs.
struct SortKey {
  static constexpr std::size_t kInline = 40;
  const char* external = nullptr;
  std::uint32_t size = 0;
  std::int32_t entry = 0;  // index of the entry the key belongs to
  char bytes[kInline];

  SortKey(std::string_view text, std::int32_t entryIndex)
      : external(text.data()), size(static_cast<std::uint32_t>(text.size())), entry(entryIndex) {
    if (size != 0 && size <= kInline) std::memcpy(bytes, text.data(), size);
  }
  std::string_view View() const noexcept {
    return size <= kInline ? std::string_view(bytes, size) : std::string_view(external, size);
  }
};

// The quicksort of the sorts: middle pivot copied once per partition, Hoare partition. It
// sorts the keys, each with the index of its entry; applying the same swaps to the entries
// would give the same arrangement. The smaller part is sorted by recursion and the larger one
// by the loop, which bounds the depth without changing the result.
void QuickSort(std::vector<SortKey>& keys, std::int32_t lo, std::int32_t hi, KeyCompare cmp, bool descending) {
  while (lo < hi) {
    const SortKey pivotKey = keys[lo + (hi - lo) / 2];
    const std::string_view pivot = pivotKey.View();
    std::int32_t i = lo, j = hi;
    do {
      if (descending) {
        while (cmp(keys[i].View(), pivot) > 0) ++i;
        while (cmp(keys[j].View(), pivot) < 0) --j;
      } else {
        while (cmp(keys[i].View(), pivot) < 0) ++i;
        while (cmp(keys[j].View(), pivot) > 0) --j;
      }
      if (i <= j) {
        std::swap(keys[i], keys[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      if (lo < j) QuickSort(keys, lo, j, cmp, descending);
      lo = i;
    } else {
      if (i < hi) QuickSort(keys, i, hi, cmp, descending);
      hi = j;
    }
  }
}

struct KeyOptions {
  bool upperCase;
  bool trim;
  std::int32_t startChar;
  std::string_view startText;
  bool Any() const { return upperCase || trim || startChar > 1 || !startText.empty(); }
};

std::string DeriveKey(std::string_view text, const KeyOptions& o) {
  if (o.trim) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) < 0x21) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x21) text.remove_suffix(1);
  }
  if (o.startChar > 1) text.remove_prefix(utf8::ByteOffset(text, static_cast<std::size_t>(o.startChar - 1)));
  if (!o.startText.empty()) {
    const std::size_t at = text.find(o.startText);
    if (at != std::string_view::npos) text.remove_prefix(at);
  }
  return o.upperCase ? utf8::UpperCase(text) : std::string(text);
}

std::mt19937& NatSortGenerator() {
  thread_local std::mt19937 generator{std::random_device{}()};
  return generator;
}

// 0 to n - 1 for n > 0, 0 for n = 0.
std::int32_t RandomBelow(std::int32_t n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<std::int32_t>(0, n - 1)(NatSortGenerator());
}

// Validates and clamps a range of a list of count entries; false when nothing qualifies.
bool ClampRange(std::int32_t count, std::int32_t& start, std::int32_t& end) {
  if (count < 2) return false;
  if (end == 0) end = count - 1;
  if (start > end) std::swap(start, end);
  if (start > count) return false;
  start = std::max(start, 0);
  end = std::min(end, count - 1);
  return start < end || start == end;
}

// The shared body of the two range sorts. keyOf(i) gives the text the key of entry i is
// derived from; move(keys, start) rearranges the entries of the range (the entry of keys[k]
// goes to position start + k).
template <class KeyOf, class Move, class SwapEntries>
bool SortRange(std::int32_t count, TSortingOrderType order, TSortingAlgorithmType algorithm, bool ignoreCase,
               bool trimKey, std::int32_t start, std::int32_t end, std::int32_t keyStartChar,
               std::string_view keyStartText, KeyOf keyOf, Move move, SwapEntries swapEntries) {
  if (!ClampRange(count, start, end)) return false;
  if (algorithm == saRandom) {
    for (std::int32_t i = start; i <= end; ++i) swapEntries(i, start + RandomBelow(end - start));
    return false;
  }
  if (order != soAscending && order != soDescending) return true;

  const KeyOptions options{ignoreCase && algorithm != saSystem, trimKey, keyStartChar, keyStartText};
  const std::int32_t n = end - start + 1;
  std::vector<std::string> derived;
  std::vector<SortKey> keys;
  keys.reserve(n);
  if (options.Any()) {
    derived.reserve(n);
    for (std::int32_t k = 0; k < n; ++k) derived.push_back(DeriveKey(keyOf(start + k), options));
    for (std::int32_t k = 0; k < n; ++k) keys.emplace_back(derived[k], start + k);
  } else {
    for (std::int32_t k = 0; k < n; ++k) keys.emplace_back(keyOf(start + k), start + k);
  }
  QuickSort(keys, 0, n - 1, ComparisonOf(algorithm, ignoreCase), order == soDescending);
  move(keys, start);
  return true;
}

// Moves the entry of keys[k] to position start + k for every k, in place along the cycles of
// the permutation (no second copy of the entries).
template <class T>
void ApplyOrder(std::vector<T>& items, const std::vector<SortKey>& keys, std::int32_t start) {
  const auto n = static_cast<std::int32_t>(keys.size());
  std::vector<std::int32_t> from(n);
  for (std::int32_t k = 0; k < n; ++k) from[k] = keys[k].entry - start;
  for (std::int32_t k = 0; k < n; ++k) {
    if (from[k] < 0 || from[k] == k) continue;
    T held = std::move(items[start + k]);
    std::int32_t at = k;
    for (;;) {
      const std::int32_t source = from[at];
      from[at] = -1;
      if (source == k) {
        items[start + at] = std::move(held);
        break;
      }
      items[start + at] = std::move(items[start + source]);
      at = source;
    }
  }
}

// The index list reduced to distinct values.
TIntArray ReduceIndexes(const TIntArray& indexes) {
  TIntArray reduced;
  if (indexes.size() < 75) {
    for (std::int32_t index : indexes)
      if (IndexOfInt(index, reduced) < 0) AddToIntArray(reduced, index);
    return reduced;
  }
  TIntArray sorted;
  AppendIntArray(sorted, indexes);
  SortIntArray(sorted);
  for (std::int32_t index : sorted)
    if (reduced.empty() || reduced.back() != index) AddToIntArray(reduced, index);
  return reduced;
}

}  // namespace

std::int32_t NaturalCompare(std::string_view s1, std::string_view s2, bool useSystemCompare, bool ignoreCase) {
  if (s1.empty()) return s2.empty() ? 0 : -1;
  if (s2.empty()) return 1;
  std::size_t i = StartOfLastCommonStep(s1, s2), j = i;
  std::int32_t r = 0;
  while (r == 0 && i < s1.size() && j < s2.size()) {
    int c1 = 0, c2 = 0;
    while (i < s1.size() && s1[i] == ' ') ++i, ++c1;
    while (j < s2.size() && s2[j] == ' ') ++j, ++c2;
    if (i < s1.size() && j < s2.size() && IsDigit(s1[i]) && IsDigit(s2[j])) {
      double v1 = 0, v2 = 0;
      for (; i < s1.size() && IsDigit(s1[i]); ++i, ++c1) v1 = v1 * 10 + (s1[i] - '0');
      for (; j < s2.size() && IsDigit(s2[j]); ++j, ++c2) v2 = v2 * 10 + (s2[j] - '0');
      r = v1 < v2 ? -1 : v1 > v2 ? 1 : -Sign(c1 - c2);
      continue;
    }
    const std::size_t e1 = RunEnd(s1, i), e2 = RunEnd(s2, j);
    const std::string_view run1 = s1.substr(i, e1 - i), run2 = s2.substr(j, e2 - j);
    if (run1 != run2) {
      if (useSystemCompare) {
        r = SystemCompare(run1, run2, ignoreCase);
      } else if (ignoreCase) {
        r = ByteCompare(utf8::UpperCase(run1), utf8::UpperCase(run2));
      } else {
        r = ByteCompare(run1, run2);
      }
    }
    i = e1;
    j = e2;
  }
  if (r == 0) r = s1.size() < s2.size() ? -1 : s1.size() > s2.size() ? 1 : 0;
  return r;
}

void SortIntStrArrayNatural(TIntStrArray& items, bool useSystemCompare, bool ignoreCase) {
  const auto n = static_cast<std::int32_t>(items.size());
  if (n < 2) return;
  std::vector<std::string> upper;
  const bool upperKeys = !useSystemCompare && ignoreCase;
  if (upperKeys) {
    upper.reserve(n);
    for (const TIntStrRec& item : items) upper.push_back(utf8::UpperCase(item.Str));
  }
  std::vector<SortKey> keys;
  keys.reserve(n);
  for (std::int32_t k = 0; k < n; ++k) keys.emplace_back(upperKeys ? std::string_view(upper[k]) : items[k].Str, k);
  QuickSort(keys, 0, n - 1, useSystemCompare ? (ignoreCase ? CompareSystemNoCase : CompareSystem) : CompareNatural,
            false);
  ApplyOrder(items, keys, 0);
}

bool SortStrArrayRange(TStrArray& items, TSortingOrderType order, TSortingAlgorithmType algorithm, bool ignoreCase,
                       bool trimKey, std::int32_t startIndex, std::int32_t endIndex, std::int32_t keyStartChar,
                       std::string_view keyStartText) {
  return SortRange(
      static_cast<std::int32_t>(items.size()), order, algorithm, ignoreCase, trimKey, startIndex, endIndex,
      keyStartChar, keyStartText, [&](std::int32_t k) { return std::string_view(items[k]); },
      [&](const std::vector<SortKey>& o, std::int32_t start) { ApplyOrder(items, o, start); },
      [&](std::int32_t a, std::int32_t b) { std::swap(items[a], items[b]); });
}

bool SortStrArray2DRange(TStrArray2D& rows, std::int32_t keyColumn, TSortingOrderType order,
                         TSortingAlgorithmType algorithm, bool ignoreCase, bool trimKey, std::int32_t startIndex,
                         std::int32_t endIndex, std::int32_t keyStartChar, std::string_view keyStartText) {
  if (rows.size() < 2) return false;
  if (keyColumn < 0 || static_cast<std::size_t>(keyColumn) >= rows[0].size()) return false;
  const auto column = static_cast<std::size_t>(keyColumn);
  return SortRange(
      static_cast<std::int32_t>(rows.size()), order, algorithm, ignoreCase, trimKey, startIndex, endIndex,
      keyStartChar, keyStartText,
      [&](std::int32_t k) { return column < rows[k].size() ? std::string_view(rows[k][column]) : std::string_view(); },
      [&](const std::vector<SortKey>& o, std::int32_t start) { ApplyOrder(rows, o, start); },
      [&](std::int32_t a, std::int32_t b) { std::swap(rows[a], rows[b]); });
}

bool SortSelectedLines(TStrArray& lines, TSortingOrderType order, TSortingAlgorithmType algorithm,
                       const TIntArray& indexes, bool ignoreCase, bool trimKey, std::int32_t keyStartChar,
                       std::string_view keyStartText) {
  if (indexes.empty()) return false;
  TStrArray work;
  TIntArray positions;
  for (std::int32_t index : ReduceIndexes(indexes)) {
    if (index < 0 || static_cast<std::size_t>(index) >= lines.size()) continue;
    work.push_back(lines[index]);
    positions.push_back(index);
  }
  if (work.empty()) return false;
  const bool result =
      SortStrArrayRange(work, order, algorithm, ignoreCase, trimKey, 0, 0, keyStartChar, keyStartText);
  for (std::size_t k = 0; k < work.size(); ++k) lines[positions[k]] = std::move(work[k]);
  return result;
}

bool SortSelectedRows(TStrArray2D& rows, std::int32_t keyColumn, TSortingOrderType order, const TIntArray& indexes,
                      TSortingAlgorithmType algorithm, bool ignoreCase, bool trimKey, std::int32_t keyStartChar,
                      std::string_view keyStartText) {
  if (indexes.empty()) return false;
  TStrArray2D work;
  TIntArray positions;
  for (std::int32_t index : ReduceIndexes(indexes)) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) continue;
    work.push_back(rows[index]);
    positions.push_back(index);
  }
  if (work.empty()) return false;
  const bool result = SortStrArray2DRange(work, keyColumn, order, algorithm, ignoreCase, trimKey, 0, 0,
                                          keyStartChar, keyStartText);
  for (std::size_t k = 0; k < work.size(); ++k) rows[positions[k]] = std::move(work[k]);
  return result;
}

}  // namespace orv
