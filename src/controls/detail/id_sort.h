// The sort shared by the id-keyed choosers: records carry a SortText; the key is that text
// in upper case with diacritics folded, compared byte by byte. A plain quicksort over the
// index range, so records with equal keys may change their order.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/utf8.h"
#include "textproc/folding.h"

namespace orv::detail {

inline std::string IdSortKey(std::string_view text) { return RemoveDiacritics(utf8::UpperCase(text)); }

template <class TRecord>
void QuickSortRecords(std::vector<TRecord>& items, std::vector<std::string>& keys, int low, int high) {
  while (low < high) {
    int i = low;
    int j = high;
    const std::string pivot = keys[static_cast<std::size_t>((low + high) / 2)];
    while (i <= j) {
      while (keys[static_cast<std::size_t>(i)] < pivot) ++i;
      while (keys[static_cast<std::size_t>(j)] > pivot) --j;
      if (i <= j) {
        std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
        std::swap(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    }
    if (low < j) QuickSortRecords(items, keys, low, j);
    low = i;
  }
}

// Sorts records by the key of their SortText.
template <class TRecord>
void SortRecordsBySortText(std::vector<TRecord>& items) {
  std::vector<std::string> keys;
  keys.reserve(items.size());
  for (const TRecord& r : items) keys.push_back(IdSortKey(r.SortText));
  if (items.size() > 1) QuickSortRecords(items, keys, 0, static_cast<int>(items.size()) - 1);
}

// The none marker of the id-keyed choosers: one character of code 0 (not the empty text,
// which is a valid string id).
inline const std::string& NoneStrId() {
  static const std::string marker(1, '\0');
  return marker;
}

}  // namespace orv::detail
