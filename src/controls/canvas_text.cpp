/*
 * Fits text into a width or a box by measuring candidates on a canvas until one fits. Both
 * shorteners take their cut points from CodePointStarts, so a multi-byte character is never split,
 * and try ever shorter pieces. Wrapping gathers words greedily, while CalcFitFontSize varies the
 * font size instead of the text and so changes the canvas it is given.
 */
#include "controls/canvas_text.h"

#include <cmath>
#include <vector>

#include "core/split.h"
#include "core/textshape.h"

namespace orv {
namespace {

// Byte offsets where the code points of text begin, plus the text's length at the end.
std::vector<std::size_t> CodePointStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: the bytes 61 C3 A9 ("aé")
  // give the offsets 0, 1 and, from the length, 3.
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  starts.push_back(text.size());
  return starts;
}

}  // namespace

std::string ShortenTextAtEnd(std::string_view Text, int MaxWidth, const gui::TCanvas& Canvas,
                             std::string_view Ellipsis) {
  if (Canvas.TextWidth(Text) < MaxWidth) return std::string(Text);
  std::vector<std::size_t> starts = CodePointStarts(Text);
  int count = static_cast<int>(starts.size()) - 1;
  // A text of one code point cannot be cut, so it comes back whole even when it is too wide.
  if (count - 1 < 1) return std::string(Text);
  std::string candidate;
  for (int n = count - 1; n >= 1; --n) {
    candidate = std::string(TrimBlanksView(Text.substr(0, starts[n]))) + std::string(Ellipsis);
    if (Canvas.TextWidth(candidate) <= MaxWidth) return candidate;
  }
  return candidate;
}

std::string ShortenTextInMiddle(std::string_view Text, int MaxWidth, const gui::TCanvas& Canvas,
                                std::string_view Ellipsis) {
  if (Canvas.TextWidth(Text) < MaxWidth) return std::string(Text);
  std::vector<std::size_t> starts = CodePointStarts(Text);
  int count = static_cast<int>(starts.size()) - 1;
  // Up to three code points leave no room for a head and a tail; ten start with four on each side,
  // and the two middle ones go first.
  if (count / 2 - 1 < 1) return std::string(Text);
  std::string candidate;
  for (int n = count / 2 - 1; n >= 1; --n) {
    candidate = std::string(TrimBlanksView(Text.substr(0, starts[n]))) + std::string(Ellipsis) +
                std::string(TrimBlanksView(Text.substr(starts[count - n])));
    if (Canvas.TextWidth(candidate) <= MaxWidth) return candidate;
  }
  return candidate;
}

void WrapTextToWidth(std::string_view Text, int MaxWidth, const gui::TCanvas& Canvas, TStrArray& Lines) {
  Lines.clear();
  if (Text.empty()) return;
  TStrArray words;
  SplitString(words, " ", Text);
  std::string line;
  for (const std::string& word : words) {
    // The first word of a line is taken unmeasured, which is how a word wider than MaxWidth gets a
    // line of its own.
    if (line.empty()) {
      line = word;
    } else if (Canvas.TextWidth(line + " " + word) > MaxWidth) {
      Lines.push_back(line);
      line = word;
    } else {
      line += " ";
      line += word;
    }
  }
  if (!line.empty()) Lines.push_back(line);
}

int GetTextWidthForFont(const QFont& Font, std::string_view Text) { return gui::TCanvas(Font).TextWidth(Text); }

int CalcFitFontSize(gui::TCanvas& Canvas, std::string_view Text, int MaxWidth, int MaxHeight, int StartSize,
                    int MinSize) {
  Canvas.SetFontSize(StartSize);
  int w = Canvas.TextWidth(Text), h = Canvas.TextHeight(Text);
  if (Text.empty() || w <= 0 || h <= 0) return MinSize;
  double sw = static_cast<double>(MaxWidth) / w, sh = static_cast<double>(MaxHeight) / h;
  double scale = sw < sh ? sw : sh;
  // The tighter side decides: size 10 measuring 50 x 12 in a box of 100 x 18 has the scales 2 and
  // 1.5, so the search starts at 15.
  int size = static_cast<int>(std::floor(StartSize * scale));
  if (size < 1) size = 1;
  Canvas.SetFontSize(size);
  // Bounded: a font whose size stops growing its text would otherwise never end the loop.
  for (int guard = 0; guard < 1000 && Canvas.TextWidth(Text) <= MaxWidth && Canvas.TextHeight(Text) <= MaxHeight;
       ++guard) {
    ++size;
    Canvas.SetFontSize(size);
  }
  // The loop stops one step past the last size that fitted, hence the step back.
  return size - 1 > MinSize ? size - 1 : MinSize;
}

}  // namespace orv
