// Expandable panel, check panel, tabbed label and tab panel.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <tuple>

#include "controls/check_panels.h"
#include "controls/raw_panel.h"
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
  label.SetTabSpacingSidewards(true);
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

// The panel's tab options reach the row (and its drawing); the row sits on top or below.
TEST(TabPanelTest, TabOptionsPassToTheRow) {
  test::App();
  TTabPanel panel;
  panel.resize(300, 150);
  panel.AddTab("A");
  panel.AddTab("B");
  panel.show();
  TTabbedLabel* row = panel.TabRow();
  panel.SetTabsSpacing(20);
  panel.SetTabsSpacingSidewards(true);
  panel.SetTabsStartPosition(5);
  panel.SetTabsDrawRects(true);
  panel.SetTabsDrawBorders(false);
  panel.SetTabsBorderColor(QColor(255, 0, 0));
  panel.SetTabsAlignment(taCenter);
  panel.SetCaption("Pages");
  EXPECT_EQ(std::make_tuple(row->TabSpacing(), row->TabSpacingSidewards(), row->TabStartPosition(), row->DrawTabRects(),
                            row->DrawTabBorders(), row->TabBorderColor(), row->TabAlignment(), row->Caption()),
            std::make_tuple(20, true, 5, true, false, QColor(255, 0, 0), taCenter, std::string("Pages")));
  EXPECT_EQ(panel.TabsSpacing(), 20);
  // The wider spacing asks for a wider row at once.
  gui::TCanvas canvas(row->font());
  EXPECT_EQ(row->CalculatePreferredSize(-1).width(), 5 + canvas.TextWidth("A") + canvas.TextWidth("B") + 4 * 20);
  QImage image(row->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  row->render(&image);
  EXPECT_EQ(image.pixel(0, row->height() - 1), qRgb(255, 0, 0));  // the open boxes in the border colour

  EXPECT_EQ(panel.TabsPosition(), tpTop);
  panel.SetTabsPosition(tpBottom);
  panel.SizeChanged();
  panel.AlignControls();
  EXPECT_EQ(row->geometry().bottom(), panel.height() - 1);
  panel.SetTabsPosition(tpLeft);  // left and right leave the row where it is
  panel.AlignControls();
  EXPECT_EQ(row->geometry().bottom(), panel.height() - 1);
  panel.SetTabsPosition(tpTop);
  panel.AlignControls();
  EXPECT_EQ(row->y(), 0);
}

// Pages parented later join the panel; a control on a page of an inner panel brings both
// pages to the front.
TEST(TabPanelTest, LatePagesAndNestedShowControl) {
  test::App();
  TTabPanel outer;
  outer.show();
  outer.AddTab("first");
  TTabPanelTab* second = outer.AddTab("second");
  auto* late = new TTabPanelTab;
  late->SetCaption("late");
  late->SetParent(&outer);
  EXPECT_EQ(outer.TabCount(), 3);
  EXPECT_EQ(late->Index(), 2);
  EXPECT_EQ(outer.TabRow()->Tabs().back(), "late");
  auto* plain = new TTabPanelTab;
  plain->SetCaption("plain");
  plain->setParent(&outer);  // Qt's own parenting: the page joins once the panel is laid out
  QCoreApplication::sendPostedEvents(&outer, QEvent::LayoutRequest);
  EXPECT_EQ(outer.TabCount(), 4);
  EXPECT_EQ(plain->Index(), 3);
  EXPECT_FALSE(gui::Visible(plain));

  auto* inner = new TTabPanel(second);
  inner->AddTab("x");
  TTabPanelTab* y = inner->AddTab("y");
  auto* deep = new QWidget(y);
  inner->ShowControl(deep);
  EXPECT_EQ(inner->TabIndex(), 1);
  EXPECT_EQ(outer.TabIndex(), 1);  // the outer page that holds the inner panel
  EXPECT_TRUE(deep->isVisible());
}

// A control whose inner page is already the active one still brings every enclosing page to
// the front, through any depth and through widgets between the panels; a control outside the
// panel changes nothing.
TEST(TabPanelTest, ShowControlSelectsThePagesOfEveryEnclosingPanel) {
  test::App();
  TTabPanel outer;
  outer.show();
  outer.AddTab("first");
  TTabPanelTab* second = outer.AddTab("second");
  auto* box = new QWidget(second);  // a plain widget between the panels
  auto* middle = new TTabPanel(box);
  middle->AddTab("m0");
  TTabPanelTab* m1 = middle->AddTab("m1");
  auto* inner = new TTabPanel(m1);
  TTabPanelTab* shown = inner->AddTab("x");  // the active page of the innermost panel
  inner->AddTab("y");
  auto* deep = new QLabel("deep", shown);
  struct Case {
    const char* what;
    QWidget* control;
    int outer, middle;
  } cases[] = {
      {"from the innermost panel", deep, 1, 1},
      {"the inner panel itself", inner, 1, 1},
  };
  for (const Case& c : cases) {
    outer.SetTabIndex(0);
    middle->SetTabIndex(0);
    ASSERT_EQ(inner->TabIndex(), 0);
    inner->ShowControl(c.control);
    EXPECT_EQ(outer.TabIndex(), c.outer) << c.what;
    EXPECT_EQ(middle->TabIndex(), c.middle) << c.what;
    EXPECT_EQ(inner->TabIndex(), 0) << c.what;
    EXPECT_TRUE(deep->isVisible()) << c.what;
  }
  outer.SetTabIndex(0);
  QLabel stranger("elsewhere");
  inner->ShowControl(&stranger);
  middle->ShowControl(nullptr);
  EXPECT_EQ(outer.TabIndex(), 0);
}

// Content given to the check panel itself goes into its content tab.
TEST(CheckPanelTest, ContentMovesIntoTheTab) {
  test::App();
  TCheckPanel panel;
  auto* button = new QPushButton("x", &panel);
  auto* hidden = new QPushButton("y", &panel);
  hidden->hide();
  panel.show();  // the check runs before the panel shows
  EXPECT_EQ(button->parentWidget(), panel.GetContentTab());
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(hidden->parentWidget(), panel.GetContentTab());
  EXPECT_TRUE(hidden->isHidden());  // hidden on purpose: stays hidden
  auto* header = new TRawPanel(&panel);
  QCoreApplication::sendPostedEvents(&panel, QEvent::LayoutRequest);
  EXPECT_EQ(header->parentWidget(), &panel);  // a raw panel may sit on the panel
  auto* tab = new TCheckPanelTab;
  tab->setParent(&panel);
  QCoreApplication::sendPostedEvents(&panel, QEvent::LayoutRequest);
  EXPECT_EQ(tab->parentWidget(), &panel);  // a second tab is allowed, but not adopted
  EXPECT_NE(panel.GetContentTab(), tab);
}

}  // namespace check_tab_test
}  // namespace orv
