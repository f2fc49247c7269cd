// The size filter of a file search: an optional lower and upper limit in bytes, both
// inclusive, set as numbers or as size texts such as "10 KB".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// The size text of a value of 0 or more: up to 3 digits "<n>byte"; otherwise divided by
// 1024 (4-6 digits, "kb"), 1024^2 (7-9, "mb"), 1024^3 (10-12, "gb") or 1024^4 ("tb") and
// written with three decimals and "." as the decimal point: 100byte, 1.500kb, 0.954mb.
// Empty for a negative value.
std::string SizeFilterText(std::int64_t size);

// Owned by the file list and by each file finder; one thread.
class TFileSizeFilterObj {
 public:
  // Limits of -1 mean none; the given values are the stored ones RestoreStored re-applies.
  explicit TFileSizeFilterObj(std::int64_t sizeMin = -1, std::int64_t sizeMax = -1);

  std::int64_t SizeMin() const { return sizeMin_; }
  std::int64_t SizeMax() const { return sizeMax_; }
  const std::string& SizeMinStr() const { return sizeMinStr_; }
  const std::string& SizeMaxStr() const { return sizeMaxStr_; }
  // True when the lower limit is 0 or less and there is no upper limit: callers skip the test.
  bool AllowAllSizes() const { return allowAllSizes_; }
  void SetAllowAllSizes(bool value) { allowAllSizes_ = value; }

  // A new value also sets its text (SizeFilterText; empty for a negative value, which
  // means no limit and is stored as -1); the same value again changes nothing.
  void SetSizeMin(std::int64_t value);
  void SetSizeMax(std::int64_t value);
  bool SetSizes(std::int64_t sizeMin, std::int64_t sizeMax);
  // The trimmed text is kept as given and its value read by ParseByteSize; an empty,
  // unreadable or negative text means no limit (-1). The same text again changes nothing.
  void SetSizeMinStr(std::string_view text);
  void SetSizeMaxStr(std::string_view text);
  bool SetSizeStrs(std::string_view minText, std::string_view maxText);

  void Assign(const TFileSizeFilterObj& other);
  void RestoreStored();

  // The size is at least SizeMin and, unless SizeMax is -1, at most SizeMax.
  [[nodiscard]] bool IsSizeAllowed(std::int64_t size) const;

 private:
  void UpdateAllowAll();

  std::int64_t sizeMin_ = -1;
  std::int64_t sizeMax_ = -1;
  std::string sizeMinStr_;
  std::string sizeMaxStr_;
  std::int64_t storedMin_ = -1;
  std::int64_t storedMax_ = -1;
  bool allowAllSizes_ = true;
};

}  // namespace orv
