// The user's date and time formats, as the C library's locale of the environment gives them
// (LC_ALL, LC_TIME, LANG), written with the date pattern letters of the program: d and dd
// (day), m and mm (month), yy and yyyy (year), h and hh (hour), n and nn (minute), s and ss
// (second); literal letters are quoted ("...").
//
// Names of months and weekdays have no letters of their own: a month name is written as its
// number, a weekday and the am/pm mark are left out (times read 24-hour). Without a usable
// locale the C locale's formats are taken. Thread-safe (reads the environment once a call).
#pragma once

#include <string>
#include <string_view>

namespace orv::platform {

struct TSystemDateFormats {
  std::string ShortDate;  // "%x": "mm/dd/yy" in the C locale, "dd.mm.yyyy" in de_DE
  std::string LongTime;   // "%X": "hh:nn:ss"
};

TSystemDateFormats SystemDateFormats();

// A strftime format ("%d.%m.%Y", "%r") in the pattern letters above.
std::string DatePatternFromStrftime(std::string_view format);

}  // namespace orv::platform
