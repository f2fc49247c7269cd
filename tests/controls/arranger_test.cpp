// Control arranger, control helpers and options panel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "controls/control_arranger.h"
#include "controls/control_helpers.h"
#include "controls/options_panel.h"
#include "qt_env.h"

namespace orv {
namespace arranger_test {

QWidget* Box(QWidget* parent, int h) {
  auto* w = new QWidget(parent);
  w->resize(10, h);
  return w;
}

TEST(ControlArrangerTest, PlacesWithGapsAndSkips) {
  test::App();
  QWidget form;
  TControlArranger a;
  a.Start(7, 7);
  QWidget* first = Box(&form, 21);
  a.Place(first);
  EXPECT_EQ(first->pos(), QPoint(7, 7));
  // The start at 7, the first box's height of 21 and a gap of 7 make 35.
  EXPECT_EQ(a.NextTop(), 35);
  QWidget* second = Box(&form, 23);
  a.Place(second);
  EXPECT_EQ(second->pos(), QPoint(7, 35));
  a.SkipRow();
  QWidget* third = Box(&form, 5);
  a.Place(third);
  EXPECT_EQ(third->y(), 83);  // 35 + 18 + 23 + 7: a skip adds to the gap

  // The first control after a Start gets no gap above it, so y is the half row alone: 18 div 2 =
  // 9.
  a.Start(0, 0);
  a.SkipHalfRow();
  QWidget* fourth = Box(&form, 5);
  a.Place(fourth);
  EXPECT_EQ(fourth->y(), 9);
  a.Start(0, 0);
  a.SkipThirdRow();
  EXPECT_EQ(a.CurrentTop, 6);
  a.RowStep = 20;
  // 20 div 3 is cut to 6, so the top moves from 6 to 12; rounding would give 13.
  a.SkipThirdRow();
  EXPECT_EQ(a.CurrentTop, 12);
}

TEST(ControlArrangerTest, FitsButtonsToCaptions) {
  test::TFixedCanvas canvas;  // 10 px a letter
  TControlArranger a;
  a.SetCanvas(&canvas);
  QPushButton small("ab"), wide("abcdef");
  a.FitButton(&small);
  a.FitButton(&wide);
  // The six letters take 60 and the button adds 26. Two letters would give only 20 + 26 = 46, so
  // the lower bound of 75 applies.
  EXPECT_EQ(small.width(), 75);
  EXPECT_EQ(wide.width(), 86);
  QCheckBox check("abcdef");
  check.resize(33, 20);
  EXPECT_EQ(AutoSizeControlWidth(&check, canvas, 10, 13), 85);
  EXPECT_EQ(check.width(), 33);  // a check box is measured, not changed
}

TEST(ControlHelpersTest, SilentChecksStackingAndSeparators) {
  test::App();
  int calls = 0;
  QCheckBox box;
  QObject::connect(&box, &QCheckBox::toggled, [&] { ++calls; });
  QObject::connect(&box, &QCheckBox::clicked, [&] { ++calls; });
  SetCheckedSilently(&box, true);
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(calls, 0);
  box.setChecked(false);
  EXPECT_EQ(calls, 1);  // the handlers are still attached

  QWidget form;
  QWidget* a = Box(&form, 10);
  QWidget* b = Box(&form, 20);
  QWidget* c = Box(&form, 30);
  b->hide();
  // The null entry is passed over and the hidden b takes no height, so c lands at 10, not 30. The
  // form is never shown, yet a counts with its height: being off the screen is not the same as
  // being hidden.
  StackControlsVertically({a, nullptr, b, c});
  EXPECT_EQ(a->y(), 0);
  EXPECT_EQ(c->y(), 10);

  QMenu menu;
  std::vector<QAction*> acts;
  for (const char* t : {"-", "A", "-", "-", "B", "-", "C", "-"}) {
    QAction* act = std::string(t) == "-" ? menu.addSeparator() : menu.addAction(t);
    acts.push_back(act);
  }
  // With B hidden before the separators are worked out, three of them stand in a row between A and
  // C, and one is left. Those at the start and the end go too.
  acts[4]->setVisible(false);
  HideRedundantMenuSeparators(&menu);
  std::string shown;
  for (QAction* act : menu.actions())
    if (act->isVisible()) shown += act->isSeparator() ? "-" : act->text().toStdString();
  EXPECT_EQ(shown, "A-C");
}

TEST(OptionsPanelTest, ValuesCaptionsAndValueTexts) {
  test::App();
  TOptionsPanel panel;
  // Pieces of the list are trimmed and the empty one between two semicolons is dropped, which
  // leaves a, b and c. The first argument names the value that starts checked.
  panel.AddOptions("b", " a ; b;;c ", "Alpha", "", '\0');
  ASSERT_EQ(panel.Items().size(), 3u);
  EXPECT_EQ(panel.Items()[0].Caption, "Alpha");
  EXPECT_EQ(panel.Items()[1].Caption, "b");  // fewer captions: the value
  EXPECT_EQ(panel.GetValueStr(","), "b");
  int changes = 0;
  panel.OnChange = [&](QObject*) { ++changes; };
  // b stays checked from before, so this call adds to the selection. The result lists the boxes in
  // their own order, not in the order of checking.
  panel.SetValueStr("a, c", ",", true, false, true);  // pieces are not trimmed: " c" matches nothing
  EXPECT_EQ(panel.GetValueStr("|"), "a|b");
  EXPECT_EQ(changes, 1);
  panel.SetOptionChecked("c", true, true, false);
  EXPECT_EQ(panel.GetValueStr(","), "c");
  EXPECT_EQ(changes, 1);
  panel.Items()[0].Control->setChecked(true);  // a single box passes its change on
  EXPECT_EQ(changes, 2);
  panel.SetAllChecked(true, false);
  EXPECT_EQ(panel.GetValueStr(","), "a,b,c");
  panel.UseValueStrAll = true;
  EXPECT_EQ(panel.GetValueStr(","), "all");

  TOptionsPanel empty;
  empty.UseValueStrAll = true;
  EXPECT_EQ(empty.GetValueStr(","), "all");  // no boxes: all checked

  TOptionsPanel literal;
  literal.AddOptions("all", "all,x", "", "", ',');
  EXPECT_EQ(literal.GetValueStr(","), "all");  // only the option named all
  // The text "all" could also mean that every box is checked; the unchecked x tells the two apart.
  EXPECT_FALSE(literal.Items()[1].Control->isChecked());
}

TEST(OptionsPanelTest, PopupAndGrid) {
  test::App();
  TOptionsPanel panel;
  panel.SetShowPopUpMenuSelectAll(true);
  panel.SetColumns(3);
  panel.AddOptions("", "1,2,3,4,5,6,7", "", "", ',');
  ASSERT_EQ(panel.RowPanels().size(), 3u);
  // Seven boxes in three columns give rows of 3, 3 and 1. The box at index i lies in row i div 3,
  // so index 3 opens the second row and index 6 the third.
  EXPECT_EQ(panel.Items()[3].Control->parentWidget(), panel.RowPanels()[1]);
  EXPECT_EQ(panel.Items()[6].Control->parentWidget(), panel.RowPanels()[2]);

  int changes = 0;
  panel.OnChange = [&](QObject*) { ++changes; };
  QAction* all = panel.PopupMenu()->actions()[0];
  QAction* none = panel.PopupMenu()->actions()[1];
  QAction* only = panel.PopupMenu()->actions()[2];
  panel.PopUpMenuPopup(&panel);
  EXPECT_TRUE(all->isVisible());
  EXPECT_FALSE(none->isVisible());
  EXPECT_FALSE(only->isVisible());  // not opened on a box
  panel.PopUpMenuPopup(panel.Items()[4].Control);
  EXPECT_TRUE(only->isVisible());
  // Clicks are numbered from 1, so 3 is the action at index 2. It acts on the box the menu was
  // last opened on (index 4, value 5), so the popup call has to come first.
  panel.PopUpMenuItemClick(3);
  EXPECT_EQ(panel.GetValueStr(","), "5");
  EXPECT_EQ(changes, 1);
  // Checking the other six boxes reports one change, not six. The menu is opened again because
  // that brings the visibility of its entries up to date.
  panel.PopUpMenuItemClick(1);
  panel.PopUpMenuPopup(&panel);
  EXPECT_FALSE(all->isVisible());
  EXPECT_EQ(changes, 2);

  // FixedControlWidth 1 with no columns: no division by zero, no left spacing.
  TOptionsPanel row;
  row.FixedControlWidth = 1;
  row.SetColumns(0);
  row.AddOptions("", "a,b", "", "", ',');
  row.resize(400, 50);
  row.show();
  EXPECT_EQ(gui::Props(row.Items()[1].Control).BorderSpacing().Left, 0);
}

}  // namespace arranger_test
}  // namespace orv
