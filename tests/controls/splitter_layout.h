// Whether a splitter panel with both sides open is laid out soundly: side A, the splitter
// and side B follow each other along the split axis without gap or overlap, from the
// panel's leading edge (the right one in a mirrored horizontal panel) to the other, and each
// spans the whole panel across.
#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <string>

#include "controls/splitter_panel.h"

namespace orv::test {

inline ::testing::AssertionResult Tiled(TSplitterPanel& panel, bool mirrored = false) {
  const bool horizontal = panel.SplitterOrientation() == soHorizontal;
  const QRect a = panel.GetSide(0)->geometry(), s = panel.Splitter()->geometry(), b = panel.GetSide(1)->geometry();
  const auto text = [&] {
    const auto r = [](const QRect& q) {
      return std::to_string(q.x()) + "," + std::to_string(q.y()) + " " + std::to_string(q.width()) + "x" +
             std::to_string(q.height());
    };
    return "A " + r(a) + ", splitter " + r(s) + ", B " + r(b) + " in " + std::to_string(panel.width()) + "x" +
           std::to_string(panel.height());
  };
  // Along the axis (start, length) and across it (start, length) of each part.
  const auto along = [&](const QRect& q) {
    return horizontal ? std::make_pair(q.x(), q.width()) : std::make_pair(q.y(), q.height());
  };
  const auto across = [&](const QRect& q) {
    return horizontal ? std::make_pair(q.y(), q.height()) : std::make_pair(q.x(), q.width());
  };
  const int extent = horizontal ? panel.width() : panel.height();
  const std::pair<int, int> full(0, horizontal ? panel.height() : panel.width());
  if (across(a) != full || across(s) != full || across(b) != full) return ::testing::AssertionFailure() << text();
  if (along(s).second != 5 || along(a).second < 1 || along(b).second < 1)
    return ::testing::AssertionFailure() << text();
  const bool reversed = mirrored && horizontal;
  const QRect first = reversed ? b : a, last = reversed ? a : b;
  if (along(first).first != 0 || along(s).first != along(first).first + along(first).second ||
      along(last).first != along(s).first + 5 || along(last).first + along(last).second != extent)
    return ::testing::AssertionFailure() << text();
  return ::testing::AssertionSuccess();
}

}  // namespace orv::test
