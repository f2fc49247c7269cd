// Expandable panel, check panel, tabbed label and tab panel.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "controls/check_panels.h"
#include "controls/tab_panel.h"
#include "qt_env.h"

namespace orv {
namespace check_tab_test {

TEST(ExpandablePanelTest, DragStripAndPlusButton) {
  test::App();
  TExpandablePanel panel;
  panel.show();
  int plus = 0;
  panel.OnButtonPlusClick = [&](QObject*) { ++plus; };
  QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(10, 140));
  EXPECT_FALSE(panel.Resizing());
  QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(10, 141));
  EXPECT_TRUE(panel.Resizing());
  QTest::mouseMove(&panel, QPoint(10, 171));
  EXPECT_EQ(panel.height(), 180);
  QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(10, 171));
  EXPECT_FALSE(panel.Resizing());

  panel.resize(150, 150);
  QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(145, 145));
  EXPECT_TRUE(panel.Resizing());  // without the plus button: a drag
  QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(145, 145));
  panel.SetShowButtonPlus(true);
  QTest::mousePress(&panel, Qt::RightButton, {}, QPoint(145, 145));
  EXPECT_EQ(plus, 1);
  EXPECT_FALSE(panel.Resizing());
  EXPECT_TRUE(panel.InButtonPlus(139, 139));
  EXPECT_FALSE(panel.InResizeArea(139, 139));
  panel.ResizeAreaBottom = 0;
  EXPECT_FALSE(panel.InResizeArea(10, 149));
  EXPECT_TRUE(panel.InButtonPlus(145, 145));

  // The plus button: a 10 x 10 outline with a plus of two-pixel bars.
  QImage image(panel.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  panel.render(&image);
  const QRgb grey = qRgb(112, 112, 112);
  EXPECT_EQ(image.pixel(140, 140), grey);
  EXPECT_EQ(image.pixel(149, 149), grey);  // the corner of the bottom edge
  EXPECT_EQ(image.pixel(144, 142), grey);
  EXPECT_EQ(image.pixel(145, 147), grey);
  EXPECT_NE(image.pixel(144, 148), grey);  // bars leave out their end point
  EXPECT_NE(image.pixel(141, 141), grey);
}

TEST(CheckPanelTest, CheckingOpensAndClosesWithEvents) {
  test::App();
  TCheckPanel panel;
  panel.show();
  int changes = 0;
  panel.OnChange = [&](QObject*) { ++changes; };
  panel.SetOpen(false);
  changes = 0;
  panel.SetChecked(true);  // a closed group opens: two events
  EXPECT_TRUE(panel.Open());
  EXPECT_EQ(changes, 2);
  panel.SetChecked(true);
  EXPECT_EQ(changes, 2);
  panel.SetChecked(false);  // an open group closes: two events
  EXPECT_FALSE(panel.Open());
  EXPECT_EQ(changes, 4);
  panel.SetOpen(true);
  changes = 0;
  panel.SetChecked(true);  // already open: one event
  EXPECT_EQ(changes, 1);

  panel.AutoOpenOnCheck = false;
  panel.AutoCloseOnUncheck = false;
  changes = 0;
  panel.SetChecked(false);
  EXPECT_TRUE(panel.Open());
  EXPECT_EQ(changes, 1);

  QTest::mousePress(panel.Header(), Qt::LeftButton, {}, QPoint(0, 0));
  EXPECT_FALSE(panel.Open());
  EXPECT_FALSE(panel.Checked());
  QTest::mousePress(panel.Toggle(), Qt::LeftButton);
  EXPECT_TRUE(panel.Open());
  QTest::mouseClick(panel.CheckBox(), Qt::LeftButton);  // the user checks the box
  EXPECT_TRUE(panel.Checked());
}

TEST(TabbedLabelTest, EdgesHitsAndPreferredWidth) {
  test::TFixedCanvas canvas;  // each title 10 px
  TTabbedLabel label;
  label.SetTabs({"A", "B"});
  EXPECT_EQ(label.TabIndex(), 0);
  label.PaintTabs(canvas);
  EXPECT_EQ(label.RightEdges(), (std::vector<int>{25, 65}));
  struct Hit {
    int x, tab;
  } hits[] = {{24, 0}, {25, 1}, {64, 1}, {65, -1}};
  for (const Hit& h : hits) EXPECT_EQ(label.TabAt(h.x), h.tab) << h.x;
  label.TabSpacingSidewards = true;
  label.PaintTabs(canvas);
  EXPECT_EQ(label.RightEdges(), (std::vector<int>{40, 80}));

  label.SetTabs({"one"});
  label.SetTabCaption(3, "four");
  EXPECT_EQ(label.Tabs(), (TStrArray{"one", "", "", "four"}));
  label.SetTabCaption(-1, "x");
  EXPECT_EQ(label.TabCount(), 4);

  TTabbedLabel two;
  two.SetTabs({"A", "B"});
  gui::TCanvas real(two.font());
  EXPECT_EQ(two.CalculatePreferredSize(-1).width(), real.TextWidth("A") + real.TextWidth("B") + 4 * 15 - 15);

  std::vector<int> clicks;
  two.OnTabClick = [&](QObject*, std::int32_t i) {
    clicks.push_back(i);
    EXPECT_EQ(two.TabIndex(), 0);  // raised before the selection changes
  };
  two.resize(200, 25);
  two.show();
  QImage image(two.size(), QImage::Format_ARGB32);
  two.render(&image);  // lays out the edges
  QTest::mousePress(&two, Qt::LeftButton, {}, QPoint(two.RightEdges()[0] + 1, 5));
  EXPECT_EQ(clicks, std::vector<int>{1});
  EXPECT_EQ(two.TabIndex(), 1);
}

TEST(TabPanelTest, PagesTitlesAndSelection) {
  test::App();
  TTabPanel panel;
  panel.show();
  std::vector<int> changes;
  panel.OnTabChange = [&](QObject*, std::int32_t i) { changes.push_back(i); };
  TTabPanelTab* first = panel.AddTab("Files");
  EXPECT_EQ(panel.TabIndex(), 0);  // the first page is selected at once
  EXPECT_EQ(changes, std::vector<int>{0});
  panel.AddTab("Other");
  TTabPanelTab* third = panel.AddTab("");
  EXPECT_EQ(third->Caption(), "Tab3");
  first->SetCaptionNumber(12);
  EXPECT_EQ(panel.TabRow()->Tabs()[0], "Files (12)");
  first->SetCaptionNumber(0);
  EXPECT_EQ(panel.TabRow()->Tabs()[0], "Files");
  panel.SetTabIndex(5);
  EXPECT_EQ(panel.TabIndex(), 0);
  panel.SetTabIndex(2);
  EXPECT_TRUE(gui::Visible(third));
  EXPECT_FALSE(gui::Visible(first));
  auto* inner = new QWidget(first);
  panel.ShowControl(inner);
  EXPECT_EQ(panel.TabIndex(), 0);
  panel.SetTabIndex(-1);
  EXPECT_FALSE(gui::Visible(first));
  EXPECT_EQ(panel.TabRow()->TabIndex(), 0);  // the strip keeps its highlight
  EXPECT_EQ(changes, (std::vector<int>{0, 2, 0}));
  EXPECT_EQ(third->Index(), 2);
}

}  // namespace check_tab_test
}  // namespace orv
