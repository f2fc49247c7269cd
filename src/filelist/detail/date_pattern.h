// Date-time values written with a pattern of field letters.
#pragma once

#include <string>
#include <string_view>

#include "core/dates.h"

namespace orv {

// d dd (day), m mm (month), yy yyyy (year), h hh (hour), n nn (minute), s ss (second),
// z zzz (milliseconds); "..." and '...' quote, any other character is copied.
std::string FormatDateTimePattern(std::string_view pattern, TDateTime value);

// The list's default DateFormat from a short date and a long time format: both joined by a
// blank and lower-cased; then the first "d" widened to "dd" when "dd" is absent, the first "m"
// to "mm" when "mm" is absent, the first "yy" to "yyyy" when "yyyy" is absent, and then the
// first "y" to "yyyy" when "yyyy" is still absent.
std::string BuildDefaultDateFormat(std::string_view shortDate, std::string_view longTime);

}  // namespace orv
