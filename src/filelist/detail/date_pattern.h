// Date-time values written with a pattern of field letters.
#pragma once

#include <string>
#include <string_view>

#include "core/dates.h"

namespace orv {

// d dd (day), m mm (month), yy yyyy (year), h hh (hour), n nn (minute), s ss (second),
// z zzz (milliseconds); "..." and '...' quote, any other character is copied.
std::string FormatDateTimePattern(std::string_view pattern, TDateTime value);

}  // namespace orv
