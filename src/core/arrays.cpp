/*
 * Parses range texts into integer lists, cuts and joins texts, and edits text lists through lists
 * of indices. The range functions first read a text into intervals, then expand these up to a
 * fixed cap, and only then sort, remove repeats and add offsets. The block edits resolve a
 * negative position against the current length, copy the affected elements out, delete them if
 * they are being moved, and insert the block in one place. Positions are computed in 64 bits, so
 * that sums with 32-bit input do not overflow, and growth is checked before elements are removed.
 */
#include "core/arrays.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "core/detail/lists.h"
#include "core/detail/text.h"
#include "core/numbers.h"
#include "core/primitives.h"
#include "core/sorting.h"
#include "core/split.h"
#include "core/textshape.h"
#include "platform/utf8.h"

namespace orv {

namespace {

// Keeps the low 32 bits, read as two's complement: 2147483648 becomes -2147483648. The steps
// through unsigned types make the reduction explicit.
std::int32_t Wrap(std::int64_t value) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// The sum is formed in 64 bits, where two 32-bit values cannot overflow, and then reduced.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) noexcept {
  return Wrap(static_cast<std::int64_t>(a) + b);
}

// The index list with each index kept at its first occurrence.
TIntArray FirstOccurrences(const TIntArray& indices) {
  TIntArray result;
  // Repeats only make the result shorter, so this is enough room for all of it.
  result.reserve(indices.size());
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t i : indices)
    if (seen.insert(i).second) result.push_back(i);
  return result;
}

// The sign is tested before the conversion to unsigned. For an empty list no index is inside.
bool Inside(std::int64_t index, std::size_t size) noexcept {
  return index >= 0 && static_cast<std::uint64_t>(index) < size;
}

// Counts a repeated index each time, so callers that need the number of elements taken out pass a
// list without repeats.
std::int64_t CountInside(const TIntArray& indices, std::size_t size) noexcept {
  std::int64_t count = 0;
  for (std::int32_t i : indices)
    if (Inside(i, size)) ++count;
  return count;
}

// Inserts block at position p of list (0 <= p); beyond the end the gap is filled with empty
// texts. False, and nothing changed, when the gap is larger than kMaxListExpansion.
bool PutBlock(TStrArray& list, std::int64_t p, TStrArray block) {
  const auto size = static_cast<std::int64_t>(list.size());
  if (p > size) {
    // Only the gap is limited here, not the block; callers that must limit the whole growth do so
    // themselves. With 3 elements and p = 5, two empty texts are added and the block starts at
    // index 5.
    if (p - size > kMaxListExpansion) return false;
    list.resize(static_cast<std::size_t>(p));
  }
  // block is the function's own copy, so its strings can be moved out, even when the caller passed
  // the list itself.
  list.insert(list.begin() + p, std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
  return true;
}

// Copies in the order of the indices, not of the list: indices 2, 0 give the third element, then
// the first. A repeated index gives a repeated copy, and indices outside are skipped.
TStrArray Collect(const TStrArray& list, const TIntArray& indices) {
  TStrArray block;
  for (std::int32_t i : indices)
    if (Inside(i, list.size())) block.push_back(list[static_cast<std::size_t>(i)]);
  return block;
}

// Wildcard match of subject against mask: "*" any run of bytes, "?" one byte.
bool WildcardMatches(std::string_view subject, std::string_view mask) noexcept {
  // Greedy match that remembers only the latest star. With mask "a*bd" and subject "abcbd", the
  // star first takes nothing, "b" matches and "d" fails on "c"; the star is then widened until
  // "bd" meets the end. Earlier stars never need another try, as the latest one can take up any
  // further bytes.
  std::size_t s = 0, m = 0;
  std::size_t starMask = detail::npos, starSubject = 0;
  while (s < subject.size()) {
    // Tested before the literal comparison, so a "*" in the subject cannot use up the mask's star
    // as an ordinary byte.
    if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starSubject = s;
    } else if (m < mask.size() && (mask[m] == '?' || mask[m] == subject[s])) {
      ++m;
      ++s;
    } else if (starMask != detail::npos) {
      // Mismatch after a star: let the star take one more byte and try the rest of the mask again
      // from there.
      m = starMask + 1;
      s = ++starSubject;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // The subject is used up, so what is left of the mask may consist of stars only, which match
  // nothing.
  return m == mask.size();
}

bool MaskMatches(std::string_view subject, std::string_view mask, bool ignoreCase) {
  // Identical texts match whatever they contain, which also settles an empty mask against an empty
  // subject.
  if (subject == mask) return true;
  std::string collapsed;
  collapsed.reserve(mask.size());
  // A run of stars means the same as one star, so "a**b" becomes "a*b" and "***" is caught by the
  // test for a lone star.
  for (char c : mask)
    if (c != '*' || collapsed.empty() || collapsed.back() != '*') collapsed.push_back(c);
  if (collapsed == "*") return true;
  if (subject.empty() || collapsed.empty()) return false;
  // Both sides are converted, and "?" then stands for one byte of the converted subject.
  if (ignoreCase) return WildcardMatches(utf8::UpperCase(subject), utf8::UpperCase(collapsed));
  return WildcardMatches(subject, collapsed);
}

// Steps 1 to 4 of the range list parser and the sort and unique steps; false when the text
// (with ";" read as ",") is empty.
bool ParseRanges(std::string_view text, bool sort, bool unique, TIntArray& list) {
  list.clear();
  TIntIntArray ranges;
  const bool notEmpty = ParseIntRangeIntervals(text, ranges);
  const auto cap = static_cast<std::size_t>(kMaxListExpansion);
  for (const TIntIntRec& range : ranges) {
    // The counter is 64 bits wide so that a range ending at 2147483647 can step past its end and
    // stop. The cap may cut a range in the middle: "1-5000000" yields 1 to 4194304.
    for (std::int64_t v = range.Int1; v <= range.Int2 && list.size() < cap; ++v)
      list.push_back(static_cast<std::int32_t>(v));
    if (list.size() >= cap) break;
  }
  if (!notEmpty) return false;
  // Sorting and removing repeats see only the values that fitted under the cap. Sorting first also
  // leaves the result ascending in short lists, where UniqueIntArray keeps the order it is given.
  if (sort) SortIntArray(list);
  if (unique) list = UniqueIntArray(list);
  return true;
}

}  // namespace

bool ParseIntRangeIntervals(std::string_view text, TIntIntArray& ranges) {
  ranges.clear();
  std::string normalized = ReplaceAll(text, ";", ",");
  TStrArray items;
  if (normalized.find(',') == std::string::npos) {
    items.emplace_back(TrimBlanksView(normalized));
  } else {
    SplitString(items, ",", normalized);
    TrimStrArray(items);
  }
  for (const std::string& item : items) {
    std::int32_t value, from, to;
    // The whole item is tried as one number before it is split at "-", so an item that reads as a
    // number is never taken for a pair.
    if (TryStrToIntStrict(item, value)) {
      ranges.push_back({value, value});
    } else if (TrySplitIntPair(item, "-", from, to)) {
      // The expansion counts upwards from Int1 and would yield nothing for reversed bounds; "5-3"
      // is stored as 3, 5.
      if (from > to) std::swap(from, to);
      ranges.push_back({from, to});
    }
  }
  return !normalized.empty();
}

void SplitIntoChunks(std::string_view text, TStrArray& list, std::int32_t n) {
  // The text may view an element of list, and appending can reallocate the list, so only the
  // stable view is used from here on.
  detail::StableText stable(list, text);
  text = stable.view();
  // Widened before taking the absolute value, because that of -2147483648 does not fit in 32 bits.
  const std::int64_t width = std::llabs(static_cast<std::int64_t>(n));
  const auto length = static_cast<std::int64_t>(utf8::Length(text));
  // n = 0 must end here: with a width of 0 the loop at the end would never advance.
  if (n == 0 || width >= length) {
    list.emplace_back(text);
    return;
  }
  std::size_t pos = 0;
  // Counts code points but moves pos in bytes, so no chunk is cut inside a character. A count of 0
  // appends nothing.
  auto take = [&](std::int64_t count) {
    std::size_t start = pos;
    for (; count > 0 && pos < text.size(); --count) pos += utf8::CodePointSize(text, pos);
    if (pos > start) list.emplace_back(text.substr(start, pos - start));
  };
  // The remainder goes to the front: 10 characters with n = -4 give a head of 2, then 4 and 4.
  // When the length divides evenly there is no head.
  if (n < 0) take(length % width);
  while (pos < text.size()) take(width);
}

TStrArray MakeStrArray(std::initializer_list<std::string_view> texts) {
  TStrArray list;
  for (std::string_view t : texts)
    if (t != kMakeStrArrayOmitted) list.emplace_back(t);
  return list;
}

std::string JoinStrArray(const TStrArray& list, std::string_view separator) {
  // Also protects the size computation below, where size() - 1 would wrap around for an empty
  // list.
  if (list.empty()) return {};
  std::size_t size = separator.size() * (list.size() - 1);
  for (const std::string& item : list) size += item.size();
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) text.append(separator);
    text.append(list[i]);
  }
  return text;
}

void FillStrArrayFrom(std::int32_t count, bool cyclic, TStrArray& list, const TStrArray& source) {
  TStrArray copy;
  // When source is the list itself, the resize would change it while it is being read, so a copy
  // is taken first. Filling {a, b} cyclically from itself to length 5 gives a, b, a, b, a.
  const TStrArray& src = &source == &list ? (copy = source) : source;
  list.resize(static_cast<std::size_t>(std::max(count, 0)));
  if (src.empty()) return;
  if (cyclic) {
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = src[i % src.size()];
  } else {
    for (std::size_t i = 0; i < std::min(list.size(), src.size()); ++i) list[i] = src[i];
  }
}

void IntArrayOf1(std::int32_t a, TIntArray& list) { list = {a}; }
void IntArrayOf2(std::int32_t a, std::int32_t b, TIntArray& list) { list = {a, b}; }
void IntArrayOf3(std::int32_t a, std::int32_t b, std::int32_t c, TIntArray& list) { list = {a, b, c}; }
void IntArrayOf5(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e, TIntArray& list) {
  list = {a, b, c, d, e};
}

void FillIntArray(std::int32_t count, std::int32_t value, TIntArray& list) {
  // Negative counts are raised to 0 before the conversion, which would otherwise turn them into
  // huge sizes.
  list.assign(static_cast<std::size_t>(std::max(count, 0)), value);
}

void FillBooleanArray(std::int32_t count, bool value, TBooleanArray& list) {
  list.assign(static_cast<std::size_t>(std::max(count, 0)), value ? 1 : 0);
}

void FillIntArray2D(std::int32_t rows, std::int32_t columns, std::int32_t value, TIntArray2D& table) {
  table.assign(static_cast<std::size_t>(std::max(rows, 0)),
               TIntArray(static_cast<std::size_t>(std::max(columns, 0)), value));
}

void ParseIntRangeList(std::string_view text, bool sort, bool unique, std::int32_t offset, TIntArray& list) {
  if (ParseRanges(text, sort, unique, list) && offset != 0) AddToIntArrayItems(list, offset);
}

void ParseIntRangeListSigned(std::string_view text, bool sort, bool unique, std::int32_t positiveOffset,
                             std::int32_t negativeOffset, TIntArray& list) {
  ParseRanges(text, sort, unique, list);
  // A value of 0 is changed by neither offset.
  if (positiveOffset != 0) AddToPositiveIntArrayItems(list, positiveOffset);
  if (negativeOffset != 0) AddToNegativeIntArrayItems(list, negativeOffset);
}

bool ParseNumberRangeList(std::string_view text, TIntArray& integers, TFloatArray& floats, TIntIntArray& intPairs,
                          TFloatFloatArray& floatPairs, std::string_view separator) {
  integers.clear();
  floats.clear();
  intPairs.clear();
  floatPairs.clear();
  // The outputs are already cleared, so no results of an earlier call remain.
  if (text.empty()) return false;
  TStrArray pieces;
  SplitString(pieces, separator, text);
  for (const std::string& raw : pieces) {
    std::string_view piece = TrimBlanksView(raw);
    if (piece.empty()) continue;
    std::int32_t i1, i2;
    Extended f1, f2;
    // The order of the tests decides the list: an item goes to the first one whose reader accepts
    // it. Integers come before floats, as a whole number could be read as either, and single
    // numbers come before pairs.
    if (TryStrToIntStrict(piece, i1))
      integers.push_back(i1);
    else if (TryStrToFloatAnySep(piece, f1))
      floats.push_back(f1);
    else if (TrySplitIntPair(piece, "-", i1, i2))
      intPairs.push_back({i1, i2});
    else if (TrySplitFloatPair(piece, "-", f1, f2))
      floatPairs.push_back({f1, f2});
  }
  return !integers.empty() || !floats.empty() || !intPairs.empty() || !floatPairs.empty();
}

TIntArray UniqueIntArray(const TIntArray& values) {
  TIntArray result;
  // Short lists are searched linearly, which keeps the order of first occurrence; the sorting path
  // for longer ones avoids the quadratic cost but gives up that order.
  if (values.size() < 75) {
    for (std::int32_t v : values)
      if (std::find(result.begin(), result.end(), v) == result.end()) result.push_back(v);
    return result;
  }
  TIntArray sorted = values;
  SortIntArray(sorted);
  // Equal values are neighbours after sorting, so comparing with the last value kept is enough.
  for (std::int32_t v : sorted)
    if (result.empty() || result.back() != v) result.push_back(v);
  return result;
}

bool AddToIntArrayItems(TIntArray& list, std::int32_t delta) noexcept {
  for (std::int32_t& v : list) v = WrappingAdd(v, delta);
  return true;
}

bool AddToPositiveIntArrayItems(TIntArray& list, std::int32_t delta) noexcept {
  for (std::int32_t& v : list)
    if (v > 0) v = WrappingAdd(v, delta);
  return true;
}

bool AddToNegativeIntArrayItems(TIntArray& list, std::int32_t delta) noexcept {
  for (std::int32_t& v : list)
    if (v < 0) v = WrappingAdd(v, delta);
  return true;
}

bool IsArithmeticRun(std::int32_t step, const TIntArray& values, std::int32_t& first, std::int32_t& last) noexcept {
  if (values.empty()) return false;
  // The difference is taken in 64 bits so that it cannot wrap into a false match. Writing i + 1 <
  // size() avoids subtracting from the size, and a single element passes for any step.
  for (std::size_t i = 0; i + 1 < values.size(); ++i)
    if (static_cast<std::int64_t>(values[i + 1]) - step != values[i]) return false;
  first = values.front();
  last = values.back();
  return true;
}

std::int32_t SumIntArray(const TIntArray& values) noexcept {
  // Unsigned addition wraps by definition, while signed overflow would be undefined.
  std::uint32_t sum = 0;
  for (std::int32_t v : values) sum += static_cast<std::uint32_t>(v);
  return static_cast<std::int32_t>(sum);
}

bool InsertIntoStrArray(TStrArray& list, std::string_view text, std::int32_t position, bool extend) {
  // The text is copied into its own string before the list changes, so it may view an element of
  // that list.
  return InsertStrArrayIntoStrArray(list, position, extend, TStrArray{std::string(text)});
}

bool InsertStrArrayIntoStrArray(TStrArray& list, std::int32_t position, bool extend, const TStrArray& items) {
  const auto size = static_cast<std::int64_t>(list.size());
  std::int64_t p = position;
  // With 3 elements, -1 becomes 3 (append), -4 becomes 0 (front), and -5 stays negative and is
  // refused.
  if (p < 0) p += size + 1;
  if (p < 0) return false;
  if (p > size && !extend) return false;
  return PutBlock(list, p, items);
}

bool MoveStrArrayItems(TStrArray& list, std::int32_t target, bool extend, const TIntArray& indices) {
  // Without this a repeated index would be copied twice but deleted once, and the list would grow.
  const TIntArray unique = FirstOccurrences(indices);
  const auto size = static_cast<std::int64_t>(list.size());
  std::int64_t p = target;
  // With 5 elements and 2 indices, targets 0 to 2 pass and 3 is refused; the end is then reached
  // with -1.
  if (!extend && p >= size - static_cast<std::int64_t>(unique.size())) return false;
  const std::int64_t moved = CountInside(unique, list.size());
  // Counted in the list as it will be after the removal: with 5 elements, 2 of them moved, -1
  // becomes 3, the end of the remaining three.
  if (p < 0) p += size + 1 - moved;
  if (p < 0) return false;
  // Checked before anything is removed, so a refused move leaves the list as it was.
  if (p - (size - moved) > kMaxListExpansion) return false;
  // Collected before the deletion, which shifts the positions the indices refer to.
  TStrArray block = Collect(list, unique);
  DeleteStrArrayItems(list, unique);
  return PutBlock(list, p, std::move(block));
}

bool InsertStrArrayItemCopies(TStrArray& list, const TIntArray& sources, const TIntArray& targets) {
  if (sources.empty() || targets.empty()) return false;
  // Copied once, before any insertion, so every target receives the same block although the source
  // positions shift. For {a, b} with source 0 and targets 0, -1 the list becomes a, a, b and then
  // a, a, b, a.
  const TStrArray block = Collect(list, sources);
  const auto k = static_cast<std::int64_t>(block.size());
  const auto startSize = static_cast<std::int64_t>(list.size());
  for (std::int32_t target : targets) {
    const auto size = static_cast<std::int64_t>(list.size());
    std::int64_t p = target;
    if (p < 0) p += size + 1;
    if (p < 0) continue;
    // The left side is the length after this insertion, gap included, measured against the length
    // at the start, so the limit covers all targets together. A target that exceeds it is skipped
    // and later ones are still tried.
    if (std::max(p, size) + k - startSize > kMaxListExpansion) continue;
    PutBlock(list, p, block);
  }
  return true;
}

bool ExchangeStrArrayItems(TStrArray& list, const TIntArray& a, const TIntArray& b) {
  if (a.empty() || b.empty()) return false;
  const std::size_t size = list.size();
  const std::size_t common = std::min(a.size(), b.size());
  // The pairs in the order written: an index named twice takes part in two exchanges.
  for (std::size_t k = 0; k < common; ++k) {
    // A pair with an index outside the list is skipped as a whole; the other pairs are still
    // exchanged.
    if (a[k] != b[k] && Inside(a[k], size) && Inside(b[k], size))
      std::swap(list[static_cast<std::size_t>(a[k])], list[static_cast<std::size_t>(b[k])]);
  }
  if (a.size() == b.size()) return true;
  const TIntArray& longer = a.size() > b.size() ? a : b;
  const TIntArray& shorter = a.size() > b.size() ? b : a;
  // A surplus index named twice moves its element once, so the list never grows.
  const TIntArray surplus = FirstOccurrences(TIntArray(longer.begin() + static_cast<std::ptrdiff_t>(common), longer.end()));
  std::int64_t p = static_cast<std::int64_t>(shorter.back()) + 1;
  // Kept apart from p, which the loop lowers, so every index is compared with the same position.
  // For {A, B, C, D, E} with a = {0, 1} and b = {3}, the swap gives D, B, C, A, E; the target 4
  // drops to 3 because B lies before it, and the result is D, C, A, B, E.
  const std::int64_t firstTarget = p;
  for (std::int32_t i : surplus)
    if (i < firstTarget) --p;
  const std::int64_t moved = CountInside(surplus, size);
  if (p < 0) p += static_cast<std::int64_t>(size) + 1 - moved;
  if (p < 0) return true;
  // The pairs are exchanged by now, so the result stays true; the surplus elements simply keep
  // their places.
  if (p - (static_cast<std::int64_t>(size) - moved) > kMaxListExpansion) return true;
  TStrArray block = Collect(list, surplus);
  DeleteStrArrayItems(list, surplus);
  PutBlock(list, p, std::move(block));
  return true;
}

bool DeleteStrArrayItems(TStrArray& list, const TIntArray& indices) {
  if (indices.empty()) return false;
  if (indices.size() == 1) {
    // A single index outside gives false, whereas a longer index list gives true even when none of
    // its indices is inside.
    if (!Inside(indices[0], list.size())) return false;
    list.erase(list.begin() + indices[0]);
    return true;
  }
  // Marks refer to the original positions, so neither the order of the indices nor repeats matter,
  // and nothing shifts while marking.
  std::vector<bool> remove(list.size(), false);
  for (std::int32_t i : indices)
    if (Inside(i, list.size())) remove[static_cast<std::size_t>(i)] = true;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (remove[i]) continue;
    // Kept elements slide down over the removed ones in their old order. The test avoids moving a
    // string onto itself.
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  // Cuts off the tail, which holds removed or moved-from strings.
  list.resize(kept);
  return true;
}

void ReplaceAllInStrArray(TStrArray& list, std::string_view search, std::string_view replacement) {
  // search or replacement may view an element: take copies before the elements change.
  const std::string find(search);
  const std::string replace(replacement);
  for (std::string& s : list) s = ReplaceAll(s, find, replace);
}

void TrimStrArray(TStrArray& list) {
  for (std::string& s : list) {
    std::string_view trimmed = TrimBlanksView(s);
    // Trimming only shortens, so an equal size means nothing changed. The new string is built
    // before the assignment because trimmed views s itself.
    if (trimmed.size() != s.size()) s = std::string(trimmed);
  }
}

std::int32_t IndexOfWildcardMatch(std::string_view text, bool ignoreCase, bool listHoldsMasks,
                                  const TStrArray& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    // MaskMatches takes the subject first, so the arguments swap with the list's role. With masks
    // {"b?", "*"} and the text "abc", the first fails at "a" and the result is 1.
    bool match = listHoldsMasks ? MaskMatches(text, list[i], ignoreCase) : MaskMatches(list[i], text, ignoreCase);
    if (match) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace orv
