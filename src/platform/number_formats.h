// The user's decimal and thousands separators, as the C library's locale of the environment
// gives them (LC_ALL, LC_NUMERIC, LANG): "," and "." in de_DE, "." and "," in en_US, a
// narrow no-break space as thousands separator in fr_FR. A locale that groups no digits
// (C, POSIX) gives the program's own "," and an unusable one "." and ",". Thread-safe (reads
// the environment once a call).
#pragma once

#include <string>

namespace orv::platform {

struct TSystemNumberSeparators {
  std::string Decimal = ".";
  std::string Thousand = ",";
};

TSystemNumberSeparators SystemNumberSeparators();

}  // namespace orv::platform
