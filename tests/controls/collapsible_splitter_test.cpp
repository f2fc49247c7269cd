#include "controls/collapsible_splitter_panel.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "qt_env.h"
#include "splitter_layout.h"

namespace orv {
namespace collapsible_splitter_test {

class CollapsibleSplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel_.resize(1000, 400);
    panel_.show();
    panel_.SetSplitterPosition(300);
  }
  bool app_ = (test::App(), true);
  TCollapsibleSplitterPanel panel_;
};

TEST_F(CollapsibleSplitterTest, CollapsingTurnsVerticalAndRestoresTheRatio) {
  int before = panel_.GetRatioAsInt();
  EXPECT_EQ(before, RoundHalfEven((300 + 2.5) / 1000 * 10000));
  int changes = 0;
  panel_.OnChange = [&](QObject*) { ++changes; };
  panel_.Side(0)->SetOpen(false);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(panel_.GetOpenSidesState(), 3);
  EXPECT_EQ(panel_.SplitterOrientation(), soVertical);
  // Side A is a caption bar docked at the top, side B fills the rest.
  EXPECT_EQ(panel_.Side(0)->y(), 0);
  EXPECT_EQ(panel_.Side(0)->height(), panel_.Side(0)->Header()->height());
  EXPECT_EQ(panel_.Side(1)->height(), 400 - panel_.Side(0)->height());
  EXPECT_FALSE(gui::Visible(panel_.Splitter()));
  EXPECT_EQ(panel_.GetRatioAsInt(), before);  // the ratio from before the fold

  panel_.Side(0)->SetOpen(true);
  EXPECT_EQ(panel_.SplitterOrientation(), soHorizontal);
  EXPECT_EQ(panel_.GetOpenSidesState(), 1);
  EXPECT_EQ(panel_.Side(0)->width(), 300);
  EXPECT_TRUE(gui::Visible(panel_.Splitter()));
}

TEST_F(CollapsibleSplitterTest, OpenSidesStates) {
  panel_.SetOpenSidesState(0);  // collapsing B re-opens A
  EXPECT_EQ(panel_.GetOpenSidesState(), 2);
  panel_.SetOpenSidesState(1);
  EXPECT_EQ(panel_.GetOpenSidesState(), 1);
  panel_.SetOpenSidesState(3);
  EXPECT_EQ(panel_.GetOpenSidesState(), 3);
  panel_.SetOpenSidesState(-1);
  panel_.SetOpenSidesState(4);
  EXPECT_EQ(panel_.GetOpenSidesState(), 3);
  panel_.SetOpenSidesState(2);
  EXPECT_EQ(panel_.GetOpenSidesState(), 2);
  EXPECT_EQ(panel_.Side(1)->y() + panel_.Side(1)->height(), 400);  // side B docked at the bottom
}

TEST_F(CollapsibleSplitterTest, BothCollapsedSideBySideAndRefusal) {
  panel_.OpenSideOnCollapsingOtherSide = false;
  panel_.Side(0)->SetOpen(false);
  panel_.Side(1)->SetOpen(false);
  EXPECT_EQ(panel_.GetOpenSidesState(), 0);
  EXPECT_TRUE(panel_.BothCollapsedSideBySide());
  EXPECT_EQ(panel_.SplitterOrientation(), soHorizontal);
  EXPECT_EQ(panel_.Side(0)->width(), 500);
  panel_.resize(800, 400);
  EXPECT_EQ(panel_.Side(0)->width(), 400);

  int changes = 0;
  panel_.OnChange = [&](QObject*) { ++changes; };
  panel_.OnCanCollapse = [](QObject*, std::int32_t, bool, bool& allow) { allow = false; };
  QTest::mousePress(panel_.Side(0)->Toggle(), Qt::LeftButton);
  EXPECT_FALSE(panel_.Side(0)->Open());
  EXPECT_FALSE(panel_.Side(0)->Toggle()->Checked());  // the arrow shows the real state
  EXPECT_EQ(changes, 0);

  TCollapsibleSplitterPanelSide orphan;
  orphan.SetOpen(false);
  EXPECT_TRUE(orphan.Open());  // without a panel nothing changes
}

// Back from an auto-sized side the saved ratio applies, also when the position stored before
// equals the target (the auto-sized side was laid out without it).
TEST(CollapsibleSplitterAutoSizeTest, BackToNoSideRestoresTheRatio) {
  test::App();
  TCollapsibleSplitterPanel panel;
  panel.resize(700, 300);
  panel.show();
  panel.SetSplitterPosition(234);
  ASSERT_EQ(panel.Side(0)->width(), 234);
  EXPECT_EQ(panel.GetRatioAsInt(), 3379);
  panel.SetAutoSizeSide(cspSideA);
  EXPECT_NE(panel.Side(0)->width(), 234);
  panel.SetAutoSizeSide(cspNoSide);
  EXPECT_EQ(panel.Side(0)->width(), 234);
  EXPECT_EQ(panel.GetRatioAsInt(), 3379);
}

// Turned on a shown panel with both sides open, the panel is laid out as a splitter panel
// is, mirrored or not, and keeps its ratio; the auto-sized side B stays docked.
TEST_F(CollapsibleSplitterTest, OrientationBothWaysWithBothSidesOpen) {
  panel_.resize(700, 600);
  panel_.SetRatioAsInt(5000);
  const int ratio = panel_.GetRatioAsInt();
  for (bool mirrored : {false, true}) {
    if (mirrored) panel_.FlipChildren(true);
    panel_.SetSplitterOrientation(soVertical);
    EXPECT_TRUE(test::Tiled(panel_, mirrored)) << mirrored;
    panel_.SetSplitterOrientation(soHorizontal);
    EXPECT_TRUE(test::Tiled(panel_, mirrored)) << mirrored;
    EXPECT_NEAR(panel_.GetRatioAsInt(), ratio, 20) << mirrored;
  }
  panel_.SetAutoSizeSide(cspSideB);
  panel_.SetSplitterOrientation(soVertical);
  EXPECT_EQ(panel_.Side(1)->y() + panel_.Side(1)->height(), 600);  // docked at the bottom
  EXPECT_EQ(panel_.Side(0)->y(), 0);
  EXPECT_FALSE(gui::Visible(panel_.Splitter()));
  panel_.SetAutoSizeSide(cspNoSide);
  EXPECT_TRUE(test::Tiled(panel_, true));
  EXPECT_NEAR(panel_.GetRatioAsInt(), ratio, 20);
}

// Stacked, a small side A still holds its header and its content's minimum height.
TEST_F(CollapsibleSplitterTest, StackedSidesHoldHeaderAndContent) {
  panel_.resize(700, 600);
  panel_.SetRatioAsInt(500);
  panel_.SetSplitterOrientation(soVertical);
  TCollapsibleSplitterPanelSide* a = panel_.Side(0);
  EXPECT_TRUE(test::Tiled(panel_));
  EXPECT_GE(a->height(), a->Header()->height() + 50);
  EXPECT_LE(a->GetContentTab()->geometry().bottom(), a->height() - 1);
}

// While a side is folded, the orientation asked for is the one the panel takes when both
// sides are open again; the folded layout is made for it where the collapse behaviour lets it.
TEST_F(CollapsibleSplitterTest, OrientationWhileFolded) {
  const int ratio = panel_.GetRatioAsInt();
  panel_.Side(0)->SetOpen(false);  // a horizontal panel stacks: A a caption bar on top
  ASSERT_EQ(panel_.SplitterOrientation(), soVertical);
  panel_.SetSplitterOrientation(soHorizontal);
  EXPECT_EQ(panel_.SplitterOrientation(), soVertical);  // still stacked while A is folded
  panel_.Side(0)->SetOpen(true);
  EXPECT_EQ(panel_.SplitterOrientation(), soHorizontal);
  EXPECT_TRUE(test::Tiled(panel_));
  EXPECT_EQ(panel_.GetRatioAsInt(), ratio);

  panel_.Side(1)->SetOpen(false);
  panel_.SetSplitterOrientation(soVertical);  // vertical for good
  panel_.Side(1)->SetOpen(true);
  EXPECT_EQ(panel_.SplitterOrientation(), soVertical);
  EXPECT_TRUE(test::Tiled(panel_));

  // Both folded: stacked caption bars when vertical, side by side when horizontal.
  panel_.OpenSideOnCollapsingOtherSide = false;
  panel_.Side(0)->SetOpen(false);
  panel_.Side(1)->SetOpen(false);
  const int bar = panel_.Side(0)->Header()->height();
  EXPECT_FALSE(panel_.BothCollapsedSideBySide());
  EXPECT_EQ(panel_.Side(0)->geometry(), QRect(0, 0, 1000, bar));
  panel_.SetSplitterOrientation(soHorizontal);
  EXPECT_TRUE(panel_.BothCollapsedSideBySide());
  EXPECT_EQ(panel_.Side(0)->geometry(), QRect(0, 0, 500, 400));
  EXPECT_EQ(panel_.Side(1)->geometry(), QRect(500, 0, 500, 400));
  panel_.SetSplitterOrientation(soVertical);
  EXPECT_FALSE(panel_.BothCollapsedSideBySide());
  EXPECT_EQ(panel_.Side(0)->geometry(), QRect(0, 0, 1000, bar));
  EXPECT_EQ(panel_.Side(1)->y(), bar);
  EXPECT_FALSE(gui::Visible(panel_.Splitter()));
  panel_.Side(0)->SetOpen(true);
  panel_.Side(1)->SetOpen(true);
  EXPECT_EQ(panel_.SplitterOrientation(), soVertical);
  EXPECT_TRUE(test::Tiled(panel_));
}

// Widgets given to a side or to the panel itself go into a content tab.
TEST_F(CollapsibleSplitterTest, ContentMovesIntoTheSideTabs) {
  auto* onSide = new QPushButton("x", panel_.Side(1));
  auto* onPanel = new QPushButton("y", &panel_);
  QCoreApplication::sendPostedEvents(panel_.Side(1), QEvent::LayoutRequest);
  QCoreApplication::sendPostedEvents(&panel_, QEvent::LayoutRequest);
  EXPECT_EQ(onSide->parentWidget(), panel_.Side(1)->GetContentTab());
  EXPECT_EQ(onPanel->parentWidget(), panel_.Side(0)->GetContentTab());
  EXPECT_EQ(panel_.Side(0)->Header()->parentWidget(), panel_.Side(0));

  // A side whose content tab was deleted keeps working, and keeps what it is given.
  delete panel_.Side(1)->GetContentTab();
  EXPECT_EQ(panel_.Side(1)->GetContentTab(), nullptr);
  panel_.SetAutoSizeSide(cspSideB);
  panel_.SetAutoSizeSide(cspNoSide);
  panel_.Side(1)->SetOpen(false);
  panel_.Side(1)->SetOpen(true);
  auto* stays = new QPushButton("z", panel_.Side(1));
  QCoreApplication::sendPostedEvents(panel_.Side(1), QEvent::LayoutRequest);
  EXPECT_EQ(stays->parentWidget(), panel_.Side(1));
}

}  // namespace collapsible_splitter_test
}  // namespace orv
