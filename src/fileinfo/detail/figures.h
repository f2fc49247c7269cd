// The ranges of the figures the audio and video facts show: what a damaged or hostile file
// makes of a duration, a count or a rate outside them is shown as 0.
#pragma once

#include <cfloat>
#include <cstdint>

namespace orv::fileinfo_detail {

// Seconds from 0 up to the largest whole number of seconds the 32-bit duration field holds;
// anything else (negative, NaN, infinite, larger) gives 0.
inline double ShownDuration(double seconds) noexcept {
  return seconds >= 0 && seconds <= 2147483647.0 ? seconds : 0;
}

// A count, size or rate that cannot be negative; a negative one gives 0.
inline std::int32_t ShownCount(std::int32_t value) noexcept {
  return value < 0 ? 0 : value;
}

// A rate in units per second, finite and not negative; anything else gives 0.
inline double ShownRate(double value) noexcept {
  return value >= 0 && value <= DBL_MAX ? value : 0;
}

}  // namespace orv::fileinfo_detail
