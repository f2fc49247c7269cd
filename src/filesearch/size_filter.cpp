#include "filesearch/size_filter.h"

#include "core/paths.h"
#include "core/textshape.h"

namespace orv {
namespace {

std::string TextOfSize(std::int64_t size) {
  if (size < 0) return {};
  std::int32_t digits = 1;
  for (std::int64_t v = size; v >= 10; v /= 10) ++digits;
  TSizeType unit = sizeTypeByte;
  if (digits >= 13)
    unit = sizeTypeTB;
  else if (digits >= 10)
    unit = sizeTypeGB;
  else if (digits >= 7)
    unit = sizeTypeMB;
  else if (digits >= 4)
    unit = sizeTypeKB;
  std::string text = FormatByteSize(unit, 3, true, size, false);
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == ' ') continue;
    result += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  return result;
}

// Any negative limit means no limit.
std::int64_t Normalised(std::int64_t value) {
  return value < 0 ? -1 : value;
}

std::int64_t ValueOfText(const std::string& text) {
  return text.empty() ? -1 : Normalised(ParseByteSize(text, -1));
}

}  // namespace

std::string SizeFilterText(std::int64_t size) {
  return TextOfSize(size);
}

TFileSizeFilterObj::TFileSizeFilterObj(std::int64_t sizeMin, std::int64_t sizeMax)
    : storedMin_(sizeMin), storedMax_(sizeMax) {
  SetSizes(sizeMin, sizeMax);
}

void TFileSizeFilterObj::SetSizeMin(std::int64_t value) {
  value = Normalised(value);
  if (value == sizeMin_) return;
  sizeMin_ = value;
  sizeMinStr_ = TextOfSize(value);
  UpdateAllowAll();
}

void TFileSizeFilterObj::SetSizeMax(std::int64_t value) {
  value = Normalised(value);
  if (value == sizeMax_) return;
  sizeMax_ = value;
  sizeMaxStr_ = TextOfSize(value);
  UpdateAllowAll();
}

bool TFileSizeFilterObj::SetSizes(std::int64_t sizeMin, std::int64_t sizeMax) {
  SetSizeMin(sizeMin);
  SetSizeMax(sizeMax);
  return true;
}

void TFileSizeFilterObj::SetSizeMinStr(std::string_view text) {
  std::string trimmed = TrimSides(text, true, true);
  if (trimmed == sizeMinStr_) return;
  sizeMinStr_ = std::move(trimmed);
  sizeMin_ = ValueOfText(sizeMinStr_);
  UpdateAllowAll();
}

void TFileSizeFilterObj::SetSizeMaxStr(std::string_view text) {
  std::string trimmed = TrimSides(text, true, true);
  if (trimmed == sizeMaxStr_) return;
  sizeMaxStr_ = std::move(trimmed);
  sizeMax_ = ValueOfText(sizeMaxStr_);
  UpdateAllowAll();
}

bool TFileSizeFilterObj::SetSizeStrs(std::string_view minText, std::string_view maxText) {
  SetSizeMinStr(minText);
  SetSizeMaxStr(maxText);
  return true;
}

void TFileSizeFilterObj::Assign(const TFileSizeFilterObj& other) {
  SetSizes(other.sizeMin_, other.sizeMax_);
}

void TFileSizeFilterObj::RestoreStored() {
  SetSizes(storedMin_, storedMax_);
}

bool TFileSizeFilterObj::IsSizeAllowed(std::int64_t size) const {
  if (allowAllSizes_) return true;
  if (size < sizeMin_) return false;
  return sizeMax_ == -1 || size <= sizeMax_;
}

void TFileSizeFilterObj::UpdateAllowAll() {
  allowAllSizes_ = !(sizeMin_ > 0 || sizeMax_ != -1);
}

}  // namespace orv
