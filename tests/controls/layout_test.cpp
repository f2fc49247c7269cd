// The layout layer: alignment, spacing, auto-size, anchors and mirroring.
#include "platform/gui/layout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>

#include "i18n/languages.h"
#include "qt_env.h"

namespace orv::gui {
namespace layout_test {

// A leaf with a fixed preferred size.
class TBox : public QWidget, public TSizedControl {
 public:
  // The preferred size is kept apart from the geometry, so a layout that stretches the box does
  // not change what the box asks for next time.
  TBox(QWidget* parent, int w, int h, bool wraps = false) : QWidget(parent), w_(w), h_(h), wraps_(wraps) {
    resize(w, h);
  }
  // A width of zero or less means that no width is imposed. Otherwise the height is rounded up so
  // that the area still fits: 100 x 10 at width 50 gives 20, at width 30 gives 34.
  QSize CalculatePreferredSize(int forWidth) const override {
    // Height for width: the area stays w_ * h_.
    if (wraps_ && forWidth > 0) return {w_, (w_ * h_ + forWidth - 1) / forWidth};
    return {w_, h_};
  }
  int w_, h_;
  bool wraps_;
};

TEST(LayoutTest, AlignedChildrenStackInOrderWithSpacing) {
  test::App();
  TWinControl parent;
  parent.resize(200, 100);
  parent.show();
  auto* top1 = new TBox(&parent, 10, 10);
  auto* top2 = new TBox(&parent, 10, 20);
  auto* bottom = new TBox(&parent, 10, 15);
  auto* left = new TBox(&parent, 30, 10);
  auto* right = new TBox(&parent, 25, 10);
  auto* client = new TBox(&parent, 1, 1);
  Props(top1).SetAlign(TAlign::alTop);
  Props(top2).SetAlign(TAlign::alTop);
  Props(top2).SetBorderSpacing({.Left = 2, .Top = 3, .Right = 4, .Bottom = 5});
  Props(bottom).SetAlign(TAlign::alBottom);
  Props(left).SetAlign(TAlign::alLeft);
  Props(right).SetAlign(TAlign::alRight);
  Props(right).SetSpacingAround(1);
  Props(client).SetAlign(TAlign::alClient);
  parent.AlignControls();
  // Top and bottom are cut off first across the full width, then left and right from what remains,
  // and the client gets the rest. The top stack ends at 10 + 3 + 20 + 5 = 38. The right box, with
  // 1 px around it, starts at 200 - 1 - 25 = 174, so the client runs from 30 to 173.
  struct Case {
    QWidget* w;
    QRect expected;
  } cases[] = {
      {top1, QRect(0, 0, 200, 10)},
      {top2, QRect(2, 13, 194, 20)},         // spacing 2/3/4/5
      {bottom, QRect(0, 85, 200, 15)},
      {left, QRect(0, 38, 30, 47)},          // between the top stack (38) and the bottom one (85)
      {right, QRect(174, 39, 25, 45)},
      {client, QRect(30, 38, 143, 47)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.w->geometry(), c.expected);

  // A resize re-divides at once.
  parent.resize(300, 100);
  // The side boxes keep their widths, so the client takes all of the extra 100 px.
  EXPECT_EQ(client->geometry(), QRect(30, 38, 243, 47));
  // A hidden child leaves no gap.
  top1->hide();
  // The second box moves up to its own top spacing of 3, and its width is 300 - 2 - 4.
  EXPECT_EQ(top2->geometry(), QRect(2, 3, 294, 20));
}

TEST(LayoutTest, AlignOrderLeavesOwnedWindowsAlone) {
  test::App();
  TWinControl parent;
  parent.resize(200, 100);
  // The menu is a child object of the parent but a window of its own. The layout and the
  // reordering have to pass over it, although it was added first.
  auto* menu = new QMenu(&parent);
  menu->addAction(QStringLiteral("Item"));
  auto* first = new TBox(&parent, 10, 10);
  auto* second = new TBox(&parent, 10, 20);
  for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second)}) Props(w).SetAlign(TAlign::alTop);
  parent.show();
  // Position 0 puts the second box at the top of the stack, so the first one starts below its 20
  // px.
  SetAlignOrder(second, 0);
  EXPECT_EQ(second->geometry().top(), 0);
  EXPECT_EQ(first->geometry().top(), 20);
  // The pop-up menu stays a pop-up window, hidden until it is asked for.
  EXPECT_TRUE(menu->isWindow());
  EXPECT_FALSE(menu->isVisible());
}

TEST(LayoutTest, AutoSizeUsesHeightForWidthAndConstraints) {
  test::App();
  TWinControl parent;
  parent.resize(50, 300);
  auto* wrap = new TBox(&parent, 100, 10, true);  // 1000 px of area
  Props(wrap).SetAlign(TAlign::alTop);
  Props(wrap).SetAutoSize(true);
  // 1000 px of area at the parent's width of 50 give a height of 20. The minimum set next wins
  // over that calculated height.
  EXPECT_EQ(wrap->geometry(), QRect(0, 0, 50, 20));
  Props(wrap).SetMinHeight(30);
  EXPECT_EQ(wrap->height(), 30);

  // An auto-sized container follows its children; its own parent re-places it.
  auto* inner = new TWinControl(&parent);
  Props(inner).SetAlign(TAlign::alTop);
  Props(inner).SetAutoSize(true);
  auto* a = new TBox(inner, 20, 7);
  Props(a).SetAlign(TAlign::alTop);
  Props(a).SetAutoSize(true);
  Props(a).SetSpacingBottom(3);
  // The container is as high as its child and the spacing below it, 7 + 3 = 10, and starts under
  // the 30 px box above.
  EXPECT_EQ(inner->geometry(), QRect(0, 30, 50, 10));
  // The parent is never shown in this test, so what counts is that the child was hidden
  // explicitly, not whether it is visible on screen. Its spacing disappears with it.
  a->hide();
  EXPECT_EQ(inner->height(), 0);
}

TEST(LayoutTest, AnchorsFollowTheParent) {
  test::App();
  TWinControl parent;
  parent.resize(100, 100);
  parent.show();
  auto* keepRight = new TBox(&parent, 10, 10);
  keepRight->move(80, 5);
  // Without the left anchor the box moves instead of stretching. Its gap of 10 px to the right
  // edge is kept, so x becomes 150 - 10 - 10 = 130.
  Props(keepRight).SetAnchors(akTop | akRight);
  auto* stretch = new TBox(&parent, 50, 10);
  stretch->move(10, 50);
  // Anchored on opposite sides, the box keeps both gaps and changes its size. The gaps of 40 px on
  // the right and below give a width of 150 - 10 - 40 = 100 and a height of 120 - 50 - 40 = 30.
  Props(stretch).SetAnchors(akLeft | akRight | akTop | akBottom);
  parent.resize(150, 120);
  EXPECT_EQ(keepRight->geometry(), QRect(130, 5, 10, 10));
  EXPECT_EQ(stretch->geometry(), QRect(10, 50, 100, 30));
}

TEST(LayoutTest, FlipChildrenMirrorsOnceAndBack) {
  test::App();
  TWinControl form;
  form.resize(200, 50);
  auto* left = new TBox(&form, 30, 10);
  Props(left).SetAlign(TAlign::alLeft);
  Props(left).SetBorderSpacing({.Left = 7, .Right = 1});
  auto* free = new TBox(&form, 20, 10);
  free->move(10, 5);
  Props(free).SetAnchors(akLeft | akTop);
  auto* label = new QLabel("text", &form);

  // The result says whether the form was turned over, so a left-to-right language on an unflipped
  // form gives false.
  EXPECT_FALSE(ApplyLanguageDirection(form, kLangIdEN, true));
  EXPECT_TRUE(ApplyLanguageDirection(form, kLangIdAR, true));
  EXPECT_TRUE(form.IsFlipped());
  EXPECT_EQ(Props(left).Align(), TAlign::alRight);
  // The spacing is swapped along with the side: the 7 px from the left now lie at the right edge.
  EXPECT_EQ(left->geometry(), QRect(200 - 7 - 30, 0, 30, 50));
  // A box without alignment is mirrored by its position, 200 - 10 - 20 = 170, and its left anchor
  // becomes a right one so that later resizes keep the new gap.
  EXPECT_EQ(free->geometry(), QRect(170, 5, 20, 10));
  EXPECT_EQ(Props(free).Anchors(), akRight | akTop);
  EXPECT_EQ(label->layoutDirection(), Qt::RightToLeft);  // Qt's own widgets draw mirrored
  // Only this form changes direction; the setting of the whole application is left alone.
  EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
  // A second right-to-left call must not mirror again, since that would put everything back on the
  // left.
  EXPECT_FALSE(ApplyLanguageDirection(form, kLangIdAR, true));
  EXPECT_TRUE(ApplyLanguageDirection(form, kLangIdDE, true));
  EXPECT_EQ(left->geometry(), QRect(7, 0, 30, 50));
  EXPECT_EQ(free->geometry(), QRect(10, 5, 20, 10));
  EXPECT_EQ(label->layoutDirection(), Qt::LeftToRight);
}

}  // namespace layout_test
}  // namespace orv::gui
