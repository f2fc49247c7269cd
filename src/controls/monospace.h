// Monospace font choice: the first installed family of a fixed list of monospace fonts,
// and the font size at which a family reaches a text height. GUI thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The candidates in order of preference.
const std::vector<std::string>& MonospaceFontCandidates();
// The first candidate that fonts holds (exact, case-sensitive), else Default.
std::string GetMonospaceFontName(std::string_view Default, const std::vector<std::string>& fonts);
// As above with the installed screen fonts.
std::string GetMonospaceFontName(std::string_view Default);
// The smallest size in points (at least 1) at which "Wg" in FontName is at least Height
// pixels high; stops at kMaxFontSizeForHeight when no size reaches it.
int CalcFontSizeForHeight(std::string_view FontName, int Height);
inline constexpr int kMaxFontSizeForHeight = 1000;

}  // namespace orv
