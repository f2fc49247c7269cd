/*
 * Packs one flag per table cell into 64-bit words, with the rows laid end to end and no padding
 * between them. A cell's bit number is its row's entry in starts_ plus the cell index, and a row's
 * length is the distance to the next entry. Range writes and RowAny go through masks that cover up
 * to a whole word per step. The shape is the one taken at the last Fit, so a table that gains or
 * loses cells needs another Fit before its new cells can hold a flag.
 */
#include "documents/cell_mask.h"

#include <algorithm>

namespace orv {

bool TCellMask::Get(std::size_t row, std::size_t cell) const noexcept {
  if (row >= RowCount() || cell >= RowLength(row)) return false;
  const std::size_t bit = starts_[row] + cell;
  return (words_[bit / 64] >> (bit % 64)) & 1U;
}

void TCellMask::Set(std::size_t row, std::size_t cell, bool value) noexcept {
  if (row >= RowCount() || cell >= RowLength(row)) return;
  const std::size_t bit = starts_[row] + cell;
  const std::uint64_t flag = std::uint64_t{1} << (bit % 64);
  if (value)
    words_[bit / 64] |= flag;
  else
    words_[bit / 64] &= ~flag;
}

void TCellMask::SetBits(std::size_t first, std::size_t count, bool value) noexcept {
  while (count > 0) {
    const std::size_t offset = first % 64;
    const std::size_t n = std::min<std::size_t>(count, 64 - offset);
    // Bits first to first + n - 1 of one word. With first 60 and count 10 the first pass sets bits
    // 60 to 63, the second bits 0 to 5 of the next word. A full word is a case of its own because
    // shifting a 64-bit value by 64 is undefined.
    const std::uint64_t bits = (n == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1)) << offset;
    if (value)
      words_[first / 64] |= bits;
    else
      words_[first / 64] &= ~bits;
    first += n;
    count -= n;
  }
}

void TCellMask::SetRange(std::size_t row, std::size_t cell, std::size_t count, bool value) noexcept {
  if (row >= RowCount()) return;
  const std::size_t length = RowLength(row);
  if (cell >= length) return;
  // Clipping by length - cell, not by comparing cell + count, keeps a huge count from overflowing.
  SetBits(starts_[row] + cell, std::min(count, length - cell), value);
}

void TCellMask::SetAll(bool value) noexcept {
  if (RowCount() > 0) SetBits(0, starts_.back(), value);
}

bool TCellMask::RowAny(std::size_t row) const noexcept {
  if (row >= RowCount()) return false;
  for (std::size_t bit = starts_[row]; bit < starts_[row + 1];) {
    const std::size_t offset = bit % 64;
    const std::size_t n = std::min<std::size_t>(starts_[row + 1] - bit, 64 - offset);
    const std::uint64_t bits = (n == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1)) << offset;
    if (words_[bit / 64] & bits) return true;
    bit += n;
  }
  return false;
}

void TCellMask::Fit(const TStrArray2D& rows) {
  bool same = RowCount() == rows.size();
  for (std::size_t r = 0; same && r < rows.size(); ++r) same = RowLength(r) == rows[r].size();
  if (same) return;
  TCellMask fitted;
  fitted.starts_.resize(rows.size() + 1);
  std::size_t total = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    fitted.starts_[r] = total;
    total += rows[r].size();
  }
  fitted.starts_[rows.size()] = total;
  // Rounded up to whole words: 64 bits take one, 65 take two.
  fitted.words_.assign((total + 63) / 64, 0);
  const std::size_t keptRows = std::min(RowCount(), rows.size());
  for (std::size_t r = 0; r < keptRows; ++r) {
    const std::size_t kept = std::min(RowLength(r), rows[r].size());
    // Flags are copied one by one because a longer row shifts the bits of all rows after it: when
    // row 0 grows from 3 to 5 cells, row 1 starts at bit 5 instead of 3.
    for (std::size_t c = 0; c < kept; ++c)
      if (Get(r, c)) fitted.Set(r, c, true);
  }
  *this = std::move(fitted);
}

void TCellMask::Clear() noexcept {
  words_.clear();
  starts_.clear();
}

TBooleanArray2D TCellMask::ToBooleanArray2D() const {
  TBooleanArray2D result(RowCount());
  for (std::size_t r = 0; r < RowCount(); ++r) {
    result[r].resize(RowLength(r));
    for (std::size_t c = 0; c < RowLength(r); ++c) result[r][c] = Get(r, c) ? 1 : 0;
  }
  return result;
}

}  // namespace orv
