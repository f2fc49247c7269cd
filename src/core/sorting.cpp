#include "core/sorting.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "platform/utf8.h"

namespace orv {

namespace {

// The quicksort of the library: pivot the middle element's key, Hoare partition exchanging
// also equal elements, the left range first. The two ranges of a pass are independent, so
// the smaller one is sorted by recursion and the larger one by the loop, which bounds the
// depth without changing the result. key(item) gives what is compared.
template <typename Item, typename Key>
void HoareSort(std::vector<Item>& items, std::ptrdiff_t left, std::ptrdiff_t right, bool descending, Key key) {
  while (left < right) {
    std::ptrdiff_t i = left;
    std::ptrdiff_t j = right;
    // A copy: the elements move during the pass.
    const std::string pivotKey(key(items[static_cast<std::size_t>(left + (right - left) / 2)]));
    const std::string_view pivot = pivotKey;
    auto at = [&](std::ptrdiff_t k) -> decltype(auto) { return key(items[static_cast<std::size_t>(k)]); };
    do {
      if (descending) {
        while (pivot < at(i)) ++i;
        while (at(j) < pivot) --j;
      } else {
        while (at(i) < pivot) ++i;
        while (pivot < at(j)) --j;
      }
      if (i <= j) {
        std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - left < right - i) {
      if (left < j) HoareSort(items, left, j, descending, key);
      left = i;
    } else {
      if (i < right) HoareSort(items, i, right, descending, key);
      right = j;
    }
  }
}

bool ClipBounds(std::size_t size, std::int32_t& left, std::int32_t& right) noexcept {
  if (size == 0) return false;
  left = std::max(left, 0);
  right = std::min<std::int64_t>(right, static_cast<std::int64_t>(size) - 1);
  return left < right;
}

struct KeyedText {
  std::string key;  // the upper-case form that is compared
  std::string text;
};

void SortTexts(TStrArray& list, bool ignoreCase, std::int32_t left, std::int32_t right, bool descending) {
  if (!ClipBounds(list.size(), left, right)) return;
  auto first = list.begin() + left;
  auto last = list.begin() + right + 1;
  if (!ignoreCase) {
    // Texts that compare equal are byte-identical, so every correct sort gives this result.
    if (descending)
      std::sort(first, last, std::greater<>());
    else
      std::sort(first, last);
    return;
  }
  // Upper-case keys computed once per element give the same comparisons as converting at
  // every comparison.
  std::vector<KeyedText> keyed;
  keyed.reserve(static_cast<std::size_t>(right - left + 1));
  for (auto it = first; it != last; ++it) keyed.push_back({utf8::UpperCase(*it), std::move(*it)});
  HoareSort(keyed, 0, static_cast<std::ptrdiff_t>(keyed.size()) - 1, descending,
            [](const KeyedText& k) -> std::string_view { return k.key; });
  for (auto& k : keyed) *first++ = std::move(k.text);
}

std::size_t LongestRow(const TStrArray2D& table) noexcept {
  std::size_t width = 0;
  for (const TStrArray& row : table) width = std::max(width, row.size());
  return width;
}

TStrArray2D Mirrored(bool mirrorRows, bool reverseRowOrder, const TStrArray2D& source) {
  TStrArray2D result;
  if (mirrorRows) {
    const std::size_t width = LongestRow(source);
    result.reserve(source.size());
    for (const TStrArray& row : source) {
      TStrArray mirrored(width);
      for (std::size_t c = 0; c < row.size(); ++c) mirrored[width - 1 - c] = row[c];
      result.push_back(std::move(mirrored));
    }
  } else {
    result = source;
  }
  if (reverseRowOrder) std::reverse(result.begin(), result.end());
  return result;
}

TStrArray2D Transposed(const TStrArray2D& source) {
  const std::size_t width = LongestRow(source);
  TStrArray2D result(width, TStrArray(width > 0 ? source.size() : 0));
  for (std::size_t k = 0; k < source.size(); ++k)
    for (std::size_t j = 0; j < source[k].size(); ++j) result[j][k] = source[k][j];
  return result;
}

}  // namespace

void SortStrArray(TStrArray& list, bool ignoreCase) {
  QuickSortStrArray(list, ignoreCase, 0, static_cast<std::int32_t>(list.size()) - 1);
}

void SortStrArrayDesc(TStrArray& list, bool ignoreCase) {
  QuickSortStrArrayDesc(list, ignoreCase, 0, static_cast<std::int32_t>(list.size()) - 1);
}

void SortIntArray(TIntArray& list) { QuickSortIntArray(list, 0, static_cast<std::int32_t>(list.size()) - 1); }

void SortIntStrArrayByStr(TIntStrArray& list) {
  QuickSortIntStrArray(list, 0, static_cast<std::int32_t>(list.size()) - 1);
}

void QuickSortStrArray(TStrArray& list, bool ignoreCase, std::int32_t left, std::int32_t right) {
  SortTexts(list, ignoreCase, left, right, false);
}

void QuickSortStrArrayDesc(TStrArray& list, bool ignoreCase, std::int32_t left, std::int32_t right) {
  SortTexts(list, ignoreCase, left, right, true);
}

void QuickSortIntArray(TIntArray& list, std::int32_t left, std::int32_t right) {
  // Equal integers cannot be told apart, so any correct sort gives this result.
  if (ClipBounds(list.size(), left, right)) std::sort(list.begin() + left, list.begin() + right + 1);
}

void QuickSortIntStrArray(TIntStrArray& list, std::int32_t left, std::int32_t right) {
  if (!ClipBounds(list.size(), left, right)) return;
  struct KeyedRec {
    std::string key;
    TIntStrRec rec;
  };
  std::vector<KeyedRec> keyed;
  keyed.reserve(static_cast<std::size_t>(right - left + 1));
  for (auto it = list.begin() + left; it != list.begin() + right + 1; ++it)
    keyed.push_back({utf8::UpperCase(it->Str), std::move(*it)});
  HoareSort(keyed, 0, static_cast<std::ptrdiff_t>(keyed.size()) - 1, false,
            [](const KeyedRec& k) -> std::string_view { return k.key; });
  auto out = list.begin() + left;
  for (auto& k : keyed) *out++ = std::move(k.rec);
}

void MirrorStrArray2D(bool mirrorRows, bool reverseRowOrder, TStrArray2D& result, const TStrArray2D& source) {
  result = Mirrored(mirrorRows, reverseRowOrder, source);
}

void TransposeRowsAndColumns(TStrArray2D& result, const TStrArray2D& source) { result = Transposed(source); }

void RotateStrArray2D(std::int32_t degrees, TStrArray2D& result, const TStrArray2D& source) {
  switch (degrees) {
    case 90:
      result = Transposed(Mirrored(false, true, source));
      break;
    case 180:
      result = Mirrored(true, true, source);
      break;
    case 270:
      result = Mirrored(false, true, Transposed(source));
      break;
    default:
      if (&result != &source) result = source;
      break;
  }
}

void FillOrClearRepeatedCells(TStrArray2D& table, bool fill) {
  if (table.size() < 2) return;
  if (fill) {
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
      const TStrArray& above = table[i];
      TStrArray& row = table[i + 1];
      for (std::size_t j = 0; j < row.size() && j < above.size(); ++j)
        if (row[j].empty()) row[j] = above[j];
    }
    return;
  }
  for (std::size_t i = table.size() - 1; i >= 1; --i) {
    const TStrArray& above = table[i - 1];
    TStrArray& row = table[i];
    for (std::size_t j = 0; j < row.size(); ++j) {
      std::string_view upper = j < above.size() ? std::string_view(above[j]) : std::string_view();
      if (row[j] == upper) row[j].clear();
    }
  }
}

void ReorderTableColumns(bool onlyListed, TStrArray2D& result, const TIntArray& order, const TStrArray2D& source) {
  if (source.empty() || source.front().size() < 2) {
    // Nothing to reorder: the table comes back as it was, never emptied.
    if (&result != &source) result = source;
    return;
  }
  TIntArray columns = order;
  if (!onlyListed) {
    const auto width = static_cast<std::int32_t>(source.front().size());
    std::vector<bool> listed(static_cast<std::size_t>(width), false);
    for (std::int32_t c : order)
      if (c >= 0 && c < width) listed[static_cast<std::size_t>(c)] = true;
    for (std::int32_t c = 0; c < width; ++c)
      if (!listed[static_cast<std::size_t>(c)]) columns.push_back(c);
  }
  TStrArray2D reordered;
  reordered.reserve(source.size());
  for (const TStrArray& row : source) {
    TStrArray cells;
    cells.reserve(columns.size());
    for (std::int32_t c : columns)
      cells.push_back(c >= 0 && static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)]
                                                                          : std::string());
    reordered.push_back(std::move(cells));
  }
  result = std::move(reordered);
}

}  // namespace orv
