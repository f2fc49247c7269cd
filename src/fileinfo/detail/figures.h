// The ranges of the figures the audio and video facts show: what a damaged or hostile file
// makes of a duration, a count or a rate outside them is shown as 0.
#pragma once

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

// The largest figures a stream header may give: well above what recordings reach (radio
// receivers store tens of millions of samples a second, research microphone arrays some
// hundreds of channels, high-speed cameras thousands of frames a second). A header beyond
// them is damaged or made up; every reader and front-end shows its figure as 0.
inline constexpr std::int64_t kMaxSampleRate = 1'000'000'000;
inline constexpr std::int64_t kMaxChannelCount = 1024;
inline constexpr double kMaxFrameRate = 100'000;

// A sample rate in Hz from 1 to kMaxSampleRate; anything else gives 0.
inline std::int32_t ShownSampleRate(std::int64_t rate) noexcept {
  return rate >= 1 && rate <= kMaxSampleRate ? static_cast<std::int32_t>(rate) : 0;
}

// A channel count from 1 to kMaxChannelCount; anything else gives 0.
inline std::int32_t ShownChannelCount(std::int64_t count) noexcept {
  return count >= 1 && count <= kMaxChannelCount ? static_cast<std::int32_t>(count) : 0;
}

// Frames a second, above 0 up to kMaxFrameRate; anything else (NaN, infinite) gives 0.
inline double ShownRate(double value) noexcept {
  return value > 0 && value <= kMaxFrameRate ? value : 0;
}

}  // namespace orv::fileinfo_detail
