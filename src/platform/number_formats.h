// The user's decimal and thousands separators, as the process's numeric locale gives them:
// "," and "." in de_DE, "." and "," in en_US, a narrow no-break space as thousands separator
// in fr_FR. The GUI's application object sets that locale from the environment (LC_ALL,
// LC_NUMERIC, LANG) when it starts; a batch run keeps the C locale. A locale that groups no
// digits (C, POSIX) gives the program's own ","; one whose separators cannot be told apart
// gives "." and ",". Read on the GUI thread (the locale can change under other threads).
#pragma once

#include <string>

namespace orv::platform {

struct TSystemNumberSeparators {
  std::string Decimal = ".";
  std::string Thousand = ",";
};

TSystemNumberSeparators SystemNumberSeparators();

}  // namespace orv::platform
