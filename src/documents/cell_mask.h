// A Boolean flag per cell of a table whose rows may differ in length, held as one bit per
// cell. Used by one thread at a time, like the table it belongs to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/types.h"

namespace orv {

class TCellMask {
 public:
  std::size_t RowCount() const noexcept { return starts_.empty() ? 0 : starts_.size() - 1; }
  std::size_t RowLength(std::size_t row) const noexcept { return starts_[row + 1] - starts_[row]; }
  bool Empty() const noexcept { return RowCount() == 0; }

  // False outside the mask.
  bool Get(std::size_t row, std::size_t cell) const noexcept;
  // Nothing happens outside the mask.
  void Set(std::size_t row, std::size_t cell, bool value) noexcept;
  // count entries from cell on, clipped to the row.
  void SetRange(std::size_t row, std::size_t cell, std::size_t count, bool value) noexcept;
  void SetRow(std::size_t row, bool value) noexcept {
    if (row < RowCount()) SetRange(row, 0, RowLength(row), value);
  }
  void SetAll(bool value) noexcept;
  // Some entry of the row is set.
  bool RowAny(std::size_t row) const noexcept;

  // One mask row per table row, each as long as its row; entries that existed keep their
  // value, new ones are false.
  void Fit(const TStrArray2D& rows);
  // No rows.
  void Clear() noexcept;
  // The mask as rows of flags (0 or 1).
  TBooleanArray2D ToBooleanArray2D() const;

 private:
  void SetBits(std::size_t first, std::size_t count, bool value) noexcept;
  std::vector<std::uint64_t> words_;
  std::vector<std::size_t> starts_;  // bit offset of every row, and the total at the end
};

}  // namespace orv
