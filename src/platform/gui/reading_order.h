// Keyboard focus in reading order: Tab and Shift+Tab go through a window's fields in the order
// a reader meets them on screen, whatever order they were made or added in, and mirrored
// windows are read from the right.
//
// Reading order is found level by level: the visible children of a widget are read line by
// line from the top (two children whose heights overlap by at least half the smaller one
// stand on one line), and within a line from the left, or from the right when the widget is
// mirrored (its layout direction is right-to-left). Two panels side by side are therefore
// read one after the other, each from its top to its bottom. A stop is a visible, enabled
// widget that takes the focus by Tab and passes it to no proxy; the inside of a list, table,
// text area or other stop that scrolls belongs to that stop (not so a scroll area over
// widgets).
//
// A window uses it from its focusNextPrevChild. GUI thread.
#pragma once

#include <QWidget>
#include <vector>

namespace orv::gui {

// The widgets of root's window inside root that Tab stops at, in reading order.
std::vector<QWidget*> ReadingOrderStops(QWidget* root);

// Moves the focus to the stop after (next false: before) the one that holds the focus, from
// the last to the first and back, and scrolls it into view in every scroll area around it.
// Without a focused stop the first (the last) one takes it. False when window has no stop.
bool FocusNextInReadingOrder(QWidget* window, bool next);

}  // namespace orv::gui
