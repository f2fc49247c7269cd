#include "platform/number_formats.h"

#include <langinfo.h>
#include <locale.h>

namespace orv::platform {

TSystemNumberSeparators SystemNumberSeparators() {
  TSystemNumberSeparators separators;
  if (locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0)); user != static_cast<locale_t>(0)) {
    const char* decimal = ::nl_langinfo_l(RADIXCHAR, user);
    const char* thousand = ::nl_langinfo_l(THOUSEP, user);
    // A separator that equals the other would make numbers unreadable: the locale is not used.
    if (decimal != nullptr && *decimal != '\0' && (thousand == nullptr || std::string(thousand) != decimal)) {
      separators.Decimal = decimal;
      if (thousand != nullptr && *thousand != '\0') separators.Thousand = thousand;
    }
    ::freelocale(user);
  }
  if (separators.Thousand == separators.Decimal) separators.Thousand = separators.Decimal == "," ? "." : ",";
  return separators;
}

}  // namespace orv::platform
