// Measuring and fitting text on a canvas: shortening with an ellipsis at the end or in the
// middle, wrapping into lines of a width, measuring in a font, and the largest font size at
// which a text fits a box. Counts are code points; widths are the canvas's.
// Stateless; GUI thread (font metrics).
#pragma once

#include <QFont>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"
#include "platform/gui/canvas.h"

namespace orv {

// The text when it is strictly narrower than MaxWidth, else the longest prefix (trimmed)
// plus Ellipsis that is at most MaxWidth wide (the one-code-point prefix when none fits).
std::string ShortenTextAtEnd(std::string_view Text, int MaxWidth, const gui::TCanvas& Canvas,
                             std::string_view Ellipsis);
// As ShortenTextAtEnd, keeping equally long head and tail around Ellipsis.
std::string ShortenTextInMiddle(std::string_view Text, int MaxWidth, const gui::TCanvas& Canvas,
                                std::string_view Ellipsis);
// Lines of at most MaxWidth, broken at single spaces; a word wider than the line stands alone.
void WrapTextToWidth(std::string_view Text, int MaxWidth, const gui::TCanvas& Canvas, TStrArray& Lines);
// Width of Text in Font, without any widget.
int GetTextWidthForFont(const QFont& Font, std::string_view Text);
// The largest size (from StartSize scaled to the box) at which Text fits MaxWidth x MaxHeight,
// at least MinSize. The canvas's font is left at the last size tried. An empty text (zero
// width or height) gives MinSize.
int CalcFitFontSize(gui::TCanvas& Canvas, std::string_view Text, int MaxWidth, int MaxHeight, int StartSize,
                    int MinSize);

}  // namespace orv
