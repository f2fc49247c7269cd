/*
 * Picks a font family by walking a fixed preference list, and finds a point size by trial
 * measurement.
 */
#include "controls/monospace.h"

#include <algorithm>

#include "platform/gui/application.h"
#include "platform/gui/canvas.h"

namespace orv {

const std::vector<std::string>& MonospaceFontCandidates() {
  static const std::vector<std::string> kCandidates = {
      "Consolas",         "Lucida Console",      "Courier New",
      "Menlo",            "Andale Mono",         "Courier 10 Pitch",
      "Courier 10 Pitch BT", "Courier 10 Pitch BT Roman", "Liberation Mono",
      "FreeMono",         "Courier"};
  return kCandidates;
}

std::string GetMonospaceFontName(std::string_view Default, const std::vector<std::string>& fonts) {
  // The order of the candidates decides, not the order of fonts: with "Courier" and "Menlo"
  // installed the result is "Menlo".
  for (const std::string& c : MonospaceFontCandidates())
    if (std::find(fonts.begin(), fonts.end(), c) != fonts.end()) return c;
  return std::string(Default);
}

std::string GetMonospaceFontName(std::string_view Default) { return GetMonospaceFontName(Default, gui::ScreenFonts()); }

int CalcFontSizeForHeight(std::string_view FontName, int Height) {
  QFont font(gui::ToQ(FontName));
  gui::TCanvas canvas(font);
  int size = 0;
  // Sizes grow one point at a time, so the first that reaches Height is the smallest. The test
  // comes after the first measurement, so a Height of 0 or less gives 1.
  do {
    ++size;
    canvas.SetFontSize(size);
  } while (canvas.TextHeight("Wg") < Height && size < kMaxFontSizeForHeight);
  return size;
}

}  // namespace orv
