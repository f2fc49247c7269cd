// Collapsible panel and splitter panel.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>

#include "controls/collapsible_panel.h"
#include "controls/splitter_panel.h"
#include "qt_env.h"
#include "splitter_layout.h"

namespace orv {
namespace panels_test {

// Drives a collapsible panel, a splitter panel and a bare splitter through setters, simulated
// mouse input and resizes, then reads back geometry, state and callbacks. Widgets need a
// QApplication, so test::App() has to run before the first one is built. The splitter numbers
// share one rule: the ratio is the middle of the 5 pixel splitter divided by the panel's extent,
// so side A is extent times ratio minus 2.5, rounded to a whole pixel. Dragging, resizing and
// turning the panel must keep side A, the stored position and the ratio in step with that rule.
TEST(CollapsiblePanelTest, OpenStateEventsAndPersistence) {
  test::App();
  TCollapsiblePanel panel;
  panel.show();
  int changes = 0;
  panel.OnChange = [&](QObject* sender) {
    EXPECT_EQ(sender, &panel);
    ++changes;
  };
  QAction action;
  // The link works both ways: the action's check mark follows the panel, and triggering the action
  // toggles the panel.
  panel.SetMenuItem(&action);
  ASSERT_NE(panel.GetContentTab(), nullptr);
  auto* button = new QPushButton("x", panel.GetContentTab());
  (void)button;

  panel.SetOpen(true);  // unchanged: nothing
  EXPECT_EQ(changes, 0);
  // Any button on the header or the caption toggles; only the left one on the arrow.
  QTest::mousePress(panel.Header(), Qt::RightButton, {}, QPoint(1, 1));
  EXPECT_FALSE(panel.Open());
  EXPECT_FALSE(gui::Visible(panel.GetContentTab()));
  EXPECT_FALSE(action.isChecked());
  QTest::mousePress(panel.CaptionLabel(), Qt::MiddleButton);
  EXPECT_TRUE(panel.Open());
  EXPECT_TRUE(action.isChecked());
  QTest::mousePress(panel.Toggle(), Qt::RightButton);
  EXPECT_TRUE(panel.Open());
  QTest::mousePress(panel.Toggle(), Qt::LeftButton);
  EXPECT_FALSE(panel.Open());
  action.trigger();
  EXPECT_TRUE(panel.Open());
  // Four real toggles: header, caption, left press on the arrow, and the action. The SetOpen(true)
  // on an open panel and the right press on the arrow add nothing.
  EXPECT_EQ(changes, 4);

  // Of these values 1 opens and the others close, -1 and 2 included. The second 1 reopens the
  // panel so that 2 has something to close.
  struct Case {
    int value;
    bool open;
  } cases[] = {{0, false}, {1, true}, {-1, false}, {1, true}, {2, false}};
  for (const Case& c : cases) {
    panel.SetOpenAsInt(c.value);
    EXPECT_EQ(panel.Open(), c.open) << c.value;
    EXPECT_EQ(panel.GetOpenAsInt(), c.open ? 1 : 0);
  }
}

TEST(CollapsiblePanelTest, ShrinkingSpacingAndMirroredHeader) {
  test::App();
  TCollapsiblePanel panel;
  panel.resize(300, 200);
  panel.show();
  panel.SetCaptionBorderSpacingBottom(3);
  panel.SetCollapseBehaviorCaptionBorderSpacing(cbcbsShrink);
  // This height includes the spacing of 3. Closing drops those 3 pixels; a new spacing of 5 is
  // then added to the shrunken height, giving openHeight - 3 + 5 = openHeight + 2. Reopening must
  // not add it a second time.
  int openHeight = panel.Header()->height();
  panel.SetOpen(false);
  EXPECT_EQ(panel.Header()->height(), openHeight - 3);
  panel.SetCaptionBorderSpacingBottom(5);  // applies at once, also while closed
  EXPECT_EQ(panel.Header()->height(), openHeight + 2);
  panel.SetOpen(true);
  EXPECT_EQ(panel.Header()->height(), openHeight + 2);

  // Right to left: the arrow at the left, the caption at the right.
  EXPECT_GT(panel.Toggle()->x(), panel.CaptionLabel()->x());
  // Each call mirrors the present layout instead of setting a state, so a second call with the
  // same argument puts the arrow back at the right.
  panel.FlipChildren(true);
  EXPECT_LT(panel.Toggle()->x(), panel.CaptionLabel()->x());
  EXPECT_EQ(panel.Toggle()->x(), 0);
  panel.FlipChildren(true);
  EXPECT_GT(panel.Toggle()->x(), panel.CaptionLabel()->x());
}

// Ownership of the content tab: a tab taken away from the panel belongs to the caller, and a tab
// brought from outside outlives the panel it was put on.
TEST(CollapsiblePanelTest, FreesOnlyTheTabItMade) {
  test::App();
  QPointer<TCollapsiblePanelTab> made;
  auto* outside = new TCollapsiblePanelTab(nullptr);
  {
    TCollapsiblePanel panel;
    made = panel.GetContentTab();
    made->SetParent(nullptr);  // the panel forgets it
    EXPECT_EQ(panel.GetContentTab(), nullptr);
    outside->SetParent(&panel);
    EXPECT_EQ(panel.GetContentTab(), outside);
    delete made.data();
  }
  // A Qt parent deletes its remaining children, so the panel has to release a foreign tab while it
  // is being destroyed. If it did not, this line would read a freed widget and the delete below
  // would free it twice.
  EXPECT_EQ(outside->parentWidget(), nullptr);
  delete outside;
}

// Only the header and the content tab sit on the panel: other content moves into the tab.
TEST(CollapsiblePanelTest, ContentMovesIntoTheTab) {
  test::App();
  TCollapsiblePanel panel;
  auto* button = new QPushButton("x", &panel);
  // No event loop runs in the test, so the pending LayoutRequest is delivered by hand before the
  // button's parent is checked.
  QCoreApplication::sendPostedEvents(&panel, QEvent::LayoutRequest);
  EXPECT_EQ(button->parentWidget(), panel.GetContentTab());
  panel.show();
  EXPECT_TRUE(button->isVisible());
  panel.SetOpen(false);
  EXPECT_FALSE(button->isVisible());  // folds with the content
  // A widget that arrives while the panel is closed has to end up in the tab as well.
  auto* later = new QPushButton("y");
  later->setParent(&panel);
  QCoreApplication::sendPostedEvents(&panel, QEvent::LayoutRequest);
  EXPECT_EQ(later->parentWidget(), panel.GetContentTab());

  // Without a content tab the widget stays where it was put.
  TCollapsiblePanel bare;
  delete bare.GetContentTab();
  auto* stays = new QPushButton("z", &bare);
  QCoreApplication::sendPostedEvents(&bare, QEvent::LayoutRequest);
  EXPECT_EQ(stays->parentWidget(), &bare);
}

class SplitterPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // 1212 divides evenly by 2 and by 3, which keeps the expected positions below easy to work
    // out.
    panel_.resize(1212, 400);
    panel_.show();
  }
  int SideA() { return panel_.GetSide(0)->width(); }
  // Members are initialised in the order they are declared, so this creates the QApplication
  // before panel_. It must stay above panel_: SetUp runs only after both have been constructed.
  bool app_ = (test::App(), true);
  TSplitterPanel panel_;
};

TEST_F(SplitterPanelTest, MainWindowRatio) {
  panel_.SetSplitterPosition(800);
  EXPECT_EQ(SideA(), 800);
  EXPECT_NEAR(panel_.GetRatio(), 802.5 / 1212, 1e-12);
  // 802.5 / 1212 is 0.66213, stored as 6621 ten-thousandths.
  EXPECT_EQ(panel_.GetRatioAsInt(), 6621);
  panel_.SetSplitterPosition(300);
  // The integer form is coarser but still finds the same pixel: 0.6621 * 1212 - 2.5 = 799.97,
  // which rounds to 800.
  panel_.SetRatioAsInt(6621);
  EXPECT_EQ(SideA(), 800);
  EXPECT_EQ(panel_.GetSplitterPosition(), 800);

  // Side B is 1212 - 800 - 5 = 407 pixels wide at this moment, and that width is what the next
  // resize has to preserve.
  panel_.SetResizeBehavior(rbFixedSideB);
  panel_.resize(1400, 400);
  EXPECT_EQ(SideA(), 1400 - 407 - 5);
  EXPECT_EQ(panel_.GetSide(1)->width(), 407);
}

TEST_F(SplitterPanelTest, BehavioursAndLimits) {
  // The exact results are 603.5, 401.5 and 805.5. Each is a tie that goes to the even neighbour,
  // so the table also pins the rounding.
  struct Case {
    TSplitterPanelResizeBehavior behavior;
    int expected;
  } cases[] = {{rbMiddle, 604}, {rbThirdOne, 402}, {rbThirdTwo, 806}};
  for (const Case& c : cases) {
    // Going back to proportional makes each case a real change of behaviour. The two resizes then
    // put it through a change of extent before the width is read.
    panel_.SetResizeBehavior(rbProportional);
    panel_.SetResizeBehavior(c.behavior);
    panel_.resize(1000, 400);
    panel_.resize(1212, 400);
    EXPECT_EQ(SideA(), c.expected) << c.behavior;
  }
  panel_.SetResizeBehavior(rbProportional);
  panel_.SetSplitterPosition(500);
  // -1 and 10000 lie outside the accepted range and leave the split at 500. Zero is accepted
  // below, but the side's minimum then limits the result.
  panel_.SetRatioAsInt(-1);
  panel_.SetRatioAsInt(10000);
  EXPECT_EQ(SideA(), 500);
  EXPECT_FALSE(panel_.SetRatio(1.0));
  panel_.SetRatioAsInt(0);
  EXPECT_EQ(SideA(), 50);  // side A's minimum
  // The ratio itself is valid, so the call succeeds, although 1212 * 0.999 - 2.5 = 1208 is beyond
  // the limit and gets cut back.
  EXPECT_TRUE(panel_.SetRatio(0.999));
  EXPECT_EQ(SideA(), 1212 - 50);  // E minus side B's minimum
  // After a position that cannot be reached, the getter has to report where the split really
  // stands, not the -20 asked for.
  panel_.SetSplitterPosition(-20);
  EXPECT_EQ(panel_.GetSplitterPosition(), SideA());
}

TEST_F(SplitterPanelTest, NoExtentKeepsTheStoredRatio) {
  panel_.SetSplitterPosition(600);
  double before = panel_.GetRatio();
  // With an extent of 0 a ratio worked out from the geometry would divide by zero, so the earlier
  // value, about 0.497, has to survive.
  panel_.resize(0, 0);
  EXPECT_TRUE(std::isfinite(panel_.GetRatio()));
  EXPECT_GT(panel_.GetRatioAsInt(), 0);
  EXPECT_NEAR(panel_.GetRatio(), before, 0.01);
}

TEST(SplitterPanelOrthTest, ScaledLinePosition) {
  // At 96 ppi the position passes unchanged. At the other densities the result lies above the
  // plain scaling: 10 at 144 ppi gives 16 rather than 15, and 0 at 120 ppi gives 1.
  struct Case {
    int pos, ppi, expected;
  } cases[] = {{10, 96, 10}, {10, 120, 13}, {10, 144, 16}, {0, 120, 1}};
  for (const Case& c : cases) EXPECT_EQ(ScaleOrthLinePos(c.pos, c.ppi), c.expected) << c.ppi;
  test::App();
  TStyleSplitter splitter;
  EXPECT_EQ(splitter.ScaledOrthLinePos(), 0);  // left at 0 until set
  splitter.SetOrthLinePos(10);
  EXPECT_EQ(splitter.ScaledOrthLinePos(), 10);
}

}  // namespace panels_test
}  // namespace orv

namespace orv {
namespace panels_test {

TEST(StyleSplitterTest, DotsAndDragging) {
  test::App();
  gui::TWinControl parent;
  parent.resize(200, 101);
  parent.show();
  auto* left = new gui::TWinControl(&parent);
  gui::Props(left).SetAlign(gui::TAlign::alLeft);
  left->resize(60, 101);
  // The splitter gets no alignment here, yet it has to settle against the right edge of left and
  // pick left as the control it resizes.
  auto* splitter = new TStyleSplitter(&parent);
  splitter->Style = ssStyleDots;
  splitter->resize(5, 101);
  auto* rest = new gui::TWinControl(&parent);
  gui::Props(rest).SetAlign(gui::TAlign::alClient);
  parent.AlignControls();
  EXPECT_EQ(splitter->geometry(), QRect(60, 0, 5, 101));
  EXPECT_EQ(splitter->ResizeControl(), left);

  QImage image(splitter->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  splitter->render(&image);
  const QRgb shadow = splitter->palette().color(QPalette::Dark).rgb();
  // Column 2 is the middle of the 5 pixel width and row 50 the middle of the 101 pixel height.
  // Five dots stand 3 pixels apart around it, on rows 44 to 56, so row 51 lies in a gap.
  for (int dy : {-6, -3, 0, 3, 6}) EXPECT_EQ(image.pixel(2, 50 + dy), shadow) << dy;
  EXPECT_NE(image.pixel(2, 50 + 1), shadow);

  int moved = 0;
  bool dragging = false;
  // The pointer travels from 2 to 22, so the proposed size is 60 + 20 = 80. The handler leaves
  // size and the flag as they are, which lets the drag go through.
  splitter->OnCanResize = [&](QObject*, int& size, bool&) {
    dragging = true;
    EXPECT_EQ(size, 80);
  };
  splitter->OnMoved = [&](QObject*) { ++moved; };
  QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 10));
  QTest::mouseMove(splitter, QPoint(22, 10));
  QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(22, 10));
  EXPECT_TRUE(dragging);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(left->width(), 80);
  EXPECT_EQ(splitter->x(), 80);
}

// After a drag the ratio and the position are compared with where the split stands now,
// not with the position stored before the drag.
TEST_F(SplitterPanelTest, RatioOrPositionAfterADragMovesTheSplit) {
  // Three ways to ask for the same split at 600. The integer one passes 4971, since 602.5 / 1212 =
  // 0.49711.
  const std::function<void()> setters[] = {
      [this] { EXPECT_TRUE(panel_.SetRatio(602.5 / 1212)); },  // the target is the old stored position, 600
      [this] { panel_.SetSplitterPosition(600); },
      [this] { panel_.SetRatioAsInt(RoundHalfEven(602.5 / 1212 * 10000)); },
  };
  for (std::size_t i = 0; i < std::size(setters); ++i) {
    // Stores 600 before the drag moves side A to 700. A setter that compared its target with this
    // old value would see no change and leave the split at 700.
    panel_.SetSplitterPosition(600);
    TStyleSplitter* s = panel_.Splitter();
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseMove(s, QPoint(102, 10));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(102, 10));
    ASSERT_EQ(SideA(), 700) << i;
    setters[i]();
    EXPECT_EQ(SideA(), 600) << i;
    // Holds for the integer setter too, although 0.4971 differs from this ratio by about 0.00001:
    // the ratio has to be taken again from the pixel reached.
    EXPECT_NEAR(panel_.GetRatio(), 602.5 / 1212, 1e-9) << i;
    EXPECT_EQ(panel_.GetSplitterPosition(), 600) << i;
  }
}

// A shown panel turned to the other axis and back is laid out soundly each time, mirrored or
// not, and a proportional panel keeps its ratio.
TEST_F(SplitterPanelTest, OrientationBothWaysOnAShownPanel) {
  panel_.resize(700, 600);
  panel_.SetRatioAsInt(5000);
  // 700 * 0.5 - 2.5 = 347.5, a tie that rounds to the even 348.
  ASSERT_EQ(SideA(), 348);
  const double ratio = panel_.GetRatio();
  for (bool mirrored : {false, true}) {
    if (mirrored) panel_.FlipChildren(true);
    ASSERT_TRUE(test::Tiled(panel_, mirrored));
    panel_.SetSplitterOrientation(soVertical);
    EXPECT_TRUE(test::Tiled(panel_, mirrored)) << mirrored;
    EXPECT_EQ(panel_.GetSide(0)->height(), RoundHalfEven(600 * ratio - 2.5)) << mirrored;
    EXPECT_EQ(panel_.Splitter()->cursor().shape(), Qt::SplitVCursor);
    panel_.SetSplitterOrientation(soHorizontal);
    EXPECT_TRUE(test::Tiled(panel_, mirrored)) << mirrored;
    EXPECT_EQ(SideA(), 348) << mirrored;
    // Each turn rounds side A to a whole pixel, and one pixel of the 600 high panel is worth about
    // 0.0017 of the ratio, hence the tolerance.
    EXPECT_NEAR(panel_.GetRatio(), ratio, 0.002) << mirrored;
  }
  // A side A longer than the new extent; a fixed side keeps its size.
  panel_.FlipChildren(true);
  // The position of 800 set next is larger than the height of 300, so turning must go by the
  // ratio: 300 * 0.6621 - 2.5 gives 196.
  panel_.resize(1212, 300);
  panel_.SetSplitterPosition(800);
  panel_.SetSplitterOrientation(soVertical);
  EXPECT_TRUE(test::Tiled(panel_));
  EXPECT_EQ(panel_.GetSide(0)->height(), RoundHalfEven(300 * (802.5 / 1212) - 2.5));
  panel_.SetSplitterOrientation(soHorizontal);
  // The height has to hold the fixed 500 pixels, the splitter and side B's minimum, or side A
  // could not keep its size.
  panel_.resize(1212, 600);
  panel_.SetResizeBehavior(rbFixedSideA);
  panel_.SetSplitterPosition(500);
  panel_.SetSplitterOrientation(soVertical);
  EXPECT_TRUE(test::Tiled(panel_));
  EXPECT_EQ(panel_.GetSide(0)->height(), 500);
  panel_.SetSplitterOrientation(soHorizontal);
  EXPECT_TRUE(test::Tiled(panel_));
  EXPECT_EQ(SideA(), 500);
}

// Widgets given to the panel itself go into side A.
TEST_F(SplitterPanelTest, ContentMovesIntoSideA) {
  auto* button = new QPushButton("x", &panel_);
  QCoreApplication::sendPostedEvents(&panel_, QEvent::LayoutRequest);
  EXPECT_EQ(button->parentWidget(), panel_.GetSide(0));
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(panel_.Splitter()->parentWidget(), &panel_);
}

TEST_F(SplitterPanelTest, DragSetsTheRatio) {
  panel_.SetSplitterPosition(600);
  TStyleSplitter* s = panel_.Splitter();
  QTest::mousePress(s, Qt::LeftButton, {}, QPoint(2, 10));
  QTest::mouseMove(s, QPoint(102, 10));
  QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(102, 10));
  EXPECT_EQ(SideA(), 700);
  EXPECT_NEAR(panel_.GetRatio(), 702.5 / 1212, 1e-9);
  // Twice the width puts the splitter's middle at 1405, so side A comes to about 1402.5 before
  // rounding.
  panel_.resize(2424, 400);  // proportional: the new ratio holds
  EXPECT_EQ(SideA(), RoundHalfEven(2424 * (702.5 / 1212) - 2.5));
}

}  // namespace panels_test
}  // namespace orv
