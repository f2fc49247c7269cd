#include "core/enums.h"

namespace orv {

bool IsWrittenSaveResult(std::int32_t saveResult) noexcept {
  return saveResult == 1 || saveResult == 4;
}

std::string FontStyleTypeToStr(TFontStyleType value) {
  switch (value) {
    case fstBold:
      return "bold";
    case fstItalic:
      return "italic";
    case fstBoldItalic:
      return "bold-italic";
    default:
      return "regular";
  }
}

TFontStyleType StrToFontStyleType(std::string_view text) noexcept {
  if (text == "regular") return fstRegular;
  if (text == "italic") return fstItalic;
  if (text == "bold-italic") return fstBoldItalic;
  if (text == "bold") return fstBold;
  return fstRegular;
}

TFontStyleType IntToFontStyleType(std::int32_t value) noexcept {
  if (value >= fstRegular && value <= fstBoldItalic) return static_cast<TFontStyleType>(value);
  return static_cast<TFontStyleType>(-1);
}

TSortingOrderType IntToSortingOrderType(std::int32_t value) noexcept {
  if (value == 0) return soKeep;
  if (value == 2) return soDescending;
  return soAscending;
}

TSortingOrderType StrToSortingOrderType(std::string_view text, TSortingOrderType defaultValue) noexcept {
  if (text == "keep") return soKeep;
  if (text == "desc") return soDescending;
  if (text == "asc") return soAscending;
  return defaultValue;
}

std::string SortingOrderTypeToStr(TSortingOrderType value) {
  if (value == soKeep) return "keep";
  if (value == soDescending) return "desc";
  return "asc";
}

}  // namespace orv
