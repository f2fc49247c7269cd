#include "platform/number_formats.h"

#include <clocale>

namespace orv::platform {

TSystemNumberSeparators SystemNumberSeparators() {
  TSystemNumberSeparators separators;
  // localeconv, not newlocale from the environment: newlocale loses memory each call while
  // LOCPATH is set, and the application object has set the process's locale from it.
  const std::lconv* numbers = std::localeconv();
  if (numbers == nullptr || numbers->decimal_point == nullptr || *numbers->decimal_point == '\0') return separators;
  const std::string decimal = numbers->decimal_point;
  const std::string thousand = numbers->thousands_sep != nullptr ? numbers->thousands_sep : "";
  if (thousand == decimal) return separators;
  separators.Decimal = decimal;
  if (!thousand.empty()) separators.Thousand = thousand;
  if (separators.Thousand == separators.Decimal) separators.Thousand = decimal == "," ? "." : ",";
  return separators;
}

}  // namespace orv::platform
