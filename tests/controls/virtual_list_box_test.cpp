// Virtual list box: id orders, drag reorder, deletion, drawing and size.
#include "controls/virtual_list_box.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <memory>

#include "qt_env.h"

namespace orv {
namespace virtual_list_box_test {

// The ids start at 0 on each call, so in a new box they equal the row numbers and a later order
// shows where a row came from. Filling a box that still has rows can repeat ids.
void Fill(TVirtualListBox& box, int n) {
  for (int i = 0; i < n; ++i) box.AddItem("row " + std::to_string(i), i, "", true, 0);
}

TIntArray Order(const TVirtualListBox& box) {
  TIntArray ids;
  box.GetIdOrder(ids);
  return ids;
}

// An unknown id is dropped from {2, 7, 0, 1}, and {1} is completed with the missing 0 and 2 in
// their present order. A repeated id refuses the order and leaves the list as it was. {0, 9} is
// refused too, but comes back as {0, 9, 1, 2}, so a caller must not take a changed list for
// success.
TEST(VirtualListBoxTest, SetIdOrderAdjustsTheCallersList) {
  test::App();
  struct Case {
    TIntArray ids;
    bool ok;
    TIntArray adjusted, order;
  } cases[] = {
      {{2, 0, 1}, true, {2, 0, 1}, {2, 0, 1}},    {{2, 7, 0, 1}, true, {2, 0, 1}, {2, 0, 1}},
      {{1}, true, {1, 0, 2}, {1, 0, 2}},          {{1, 1, 0}, false, {1, 1, 0}, {0, 1, 2}},
      {{0, 9}, false, {0, 9, 1, 2}, {0, 1, 2}},
  };
  // The loop variable is not const because SetIdOrder writes into the case's own list. A new box
  // per case lets a refusal be seen as the untouched order 0, 1, 2.
  for (Case& c : cases) {
    TVirtualListBox box;
    Fill(box, 3);
    EXPECT_EQ(box.SetIdOrder(c.ids), c.ok) << c.adjusted.size();
    EXPECT_EQ(c.ids, c.adjusted);
    EXPECT_EQ(Order(box), c.order);
  }
}

TEST(VirtualListBoxTest, DragMovesTheSelectedBlockAndItsSelection) {
  test::App();
  struct Case {
    int target;
    TIntArray order;
  } cases[] = {{1, {0, 3, 4, 1, 2}}, {-1, {0, 1, 2, 3, 4}}, {0, {3, 4, 0, 1, 2}}};
  for (const Case& c : cases) {
    TVirtualListBox box;
    box.SetMultiSelect(true);
    Fill(box, 5);
    box.item(3)->setSelected(true);
    box.item(4)->setSelected(true);
    int done = 0;
    box.OnRearrangingDone = [&](QObject*) { ++done; };
    // The block of rows 3 and 4 lands in front of the target row, so target 1 gives 0, 3, 4, 1, 2,
    // and -1 means the end. There the order does not change, yet OnRearrangingDone still has to
    // fire once.
    box.RearrangeTo(c.target);
    EXPECT_EQ(Order(box), c.order) << c.target;
    EXPECT_EQ(done, 1);
    // The marks follow the moved rows, so a Delete removes what was dragged.
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(Order(box), (TIntArray{0, 1, 2})) << c.target;
  }
  TVirtualListBox refused;
  Fill(refused, 3);
  refused.item(2)->setSelected(true);
  // The handler is asked with the order as it would become, 2, 0, 1, before anything moves;
  // refusing it must leave the rows in place.
  refused.OnRearrangingInit = [](QObject*, const TIntArray& order, bool& can) {
    EXPECT_EQ(order, (TIntArray{2, 0, 1}));
    can = false;
  };
  refused.RearrangeTo(0);
  EXPECT_EQ(Order(refused), (TIntArray{0, 1, 2}));
}

// A drag as the user makes it: press on a row, move past the drag distance (the list starts
// its drag), then the drag enters, moves over and drops on the target row.
void DragRow(TVirtualListBox& box, int from, int to) {
  QWidget* port = box.viewport();
  const QPoint start = box.visualItemRect(box.item(from)).center();
  const QPoint end = box.visualItemRect(box.item(to)).center();
  QTest::mousePress(port, Qt::LeftButton, {}, start);
  QTest::mouseMove(port, start + QPoint(0, 2));
  QTest::mouseMove(port, start + QPoint(0, 40));
  QTest::mouseRelease(port, Qt::LeftButton, {}, start + QPoint(0, 40));
  // The drag events are built by hand around the box's own data. They hold a plain pointer to it,
  // so the data has to outlive the three of them.
  const std::unique_ptr<QMimeData> data(box.CreateDragData());
  QDragEnterEvent enter(start, Qt::MoveAction, data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(port, &enter);
  // A failed ASSERT leaves just this helper, and the calling test goes on; the checks on the order
  // after the call then fail as well.
  ASSERT_TRUE(enter.isAccepted());
  QDragMoveEvent move(end, Qt::MoveAction, data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(port, &move);
  ASSERT_TRUE(move.isAccepted());
  QDropEvent drop(end, Qt::MoveAction, data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(port, &drop);
  EXPECT_TRUE(drop.isAccepted());
}

TEST(VirtualListBoxTest, MouseDragsKeepOneEntryPerRecord) {
  test::App();
  TVirtualListBox box;
  box.SetMultiSelect(true);
  // Five rows of 20 pixels fit into the height of 160, so the rows pressed and dropped on are in
  // view without scrolling.
  box.SetItemHeight(20);
  Fill(box, 5);
  box.resize(200, 160);
  box.show();
  int done = 0;
  box.OnRearrangingDone = [&](QObject*) { ++done; };
  DragRow(box, 3, 1);
  EXPECT_EQ(Order(box), (TIntArray{0, 3, 1, 2, 4}));
  EXPECT_EQ(box.count(), 5);
  // The second drag used to find an entry missing and crash.
  box.clearSelection();
  // Row 0 is dropped on row 4 and lands in front of it, which makes it row 3 once its old place
  // has closed up.
  DragRow(box, 0, 4);
  EXPECT_EQ(Order(box), (TIntArray{3, 1, 2, 0, 4}));
  EXPECT_EQ(box.count(), 5);
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(box.item(3)->isSelected());  // the dragged row keeps its mark

  // A drag from another list is not taken.
  TVirtualListBox other;
  Fill(other, 2);
  const std::unique_ptr<QMimeData> foreign(other.CreateDragData());
  EXPECT_FALSE(box.IsOwnDrag(foreign.get()));
  // The drop is sent without an enter event, so the drop handling itself has to refuse foreign
  // data.
  QDropEvent drop(box.visualItemRect(box.item(0)).center(), Qt::MoveAction, foreign.get(), Qt::LeftButton, {});
  QApplication::sendEvent(box.viewport(), &drop);
  EXPECT_EQ(Order(box), (TIntArray{3, 1, 2, 0, 4}));
  // Turning rearranging off has to stop a call from code as well, not just the mouse.
  box.SetAllowItemRearranging(false);
  box.item(4)->setSelected(true);
  box.RearrangeTo(0);
  EXPECT_EQ(Order(box), (TIntArray{3, 1, 2, 0, 4}));
}

TEST(VirtualListBoxTest, DeletionAsksAndReports) {
  test::App();
  TVirtualListBox box;
  box.SetMultiSelect(true);
  Fill(box, 4);
  int done = 0;
  box.OnDeletionDone = [&](QObject*) { ++done; };
  box.AllowDelKey = false;
  box.selectAll();
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(box.Count(), 4);
  box.AllowDelKey = true;
  std::vector<int> asked;
  // The indexes asked for are those before the deletion, 0 to 3, and do not shift as rows go.
  // Refusing row 1 keeps that row alone, and OnDeletionDone fires once for the run, not per row.
  box.OnDeleteItem = [&](QObject*, std::int32_t index, std::int32_t, const std::string&, bool& can) {
    asked.push_back(index);
    can = index != 1;
  };
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Order(box), (TIntArray{1}));
  EXPECT_EQ(done, 1);
  box.OnDeleteItem = nullptr;
  Fill(box, 2);
  box.selectAll();
  box.DeleteSelected();
  EXPECT_EQ(box.Count(), 0);
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(done, 2);
}

TEST(VirtualListBoxTest, PreferredHeightAndGreyRows) {
  test::App();
  TVirtualListBox box;
  box.AddItem("WWWW", 0, "", true, 0);
  box.AddItem("WWWW", 1, "", false, 0);
  box.AddItem("a", 2, "", true, 0);
  box.AddItem("b", 3, "", true, 0);
  const int wg = gui::TCanvas(box.font()).TextHeight("Wg");
  // Four rows ask for the height of five, one row to spare: 5 times the text height here, and 5 *
  // 20 = 100 with a fixed row height.
  EXPECT_EQ(box.CalculatePreferredSize(-1).height(), 5 * wg);
  box.SetItemHeight(20);
  EXPECT_EQ(box.CalculatePreferredSize(-1).height(), 100);
  box.resize(200, 120);
  box.item(1)->setSelected(true);
  QImage image(box.viewport()->size(), QImage::Format_RGB32);
  box.viewport()->render(&image);
  // With rows 20 pixels high, row n starts at pixel 20 * n, so a top of 20 scans the disabled
  // second row. It is selected on purpose, as the selection must not hide the grey.
  auto hasGrey = [&](int top) {
    for (int y = top; y < top + 20; ++y)
      for (int x = 0; x < 60; ++x)
        if (image.pixelColor(x, y) == QColor(0x80, 0x80, 0x80)) return true;
    return false;
  };
  EXPECT_FALSE(hasGrey(0));
  EXPECT_TRUE(hasGrey(20));  // disabled: grey also while selected
}

}  // namespace virtual_list_box_test
}  // namespace orv
