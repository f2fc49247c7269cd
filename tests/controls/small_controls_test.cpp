// The stretched picture, the flow panel, the edit with a label and the vertical alignment
// combo box.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "controls/alignment_vertical_combo_box.h"
#include "controls/buttons.h"
#include "controls/edit_with_label.h"
#include "controls/raw_flow_panel.h"
#include "controls/stretch_image.h"
#include "qt_env.h"

namespace orv {
namespace small_controls_test {

// Checks four small controls by what they draw, where they place their children and which
// callbacks they raise. The picture tests paint into an image through Render and compare single
// pixels. The flow panel tests build a page of children, lay it out and compare positions with
// column and row arithmetic. The edit and combo box tests separate changes made by code, which
// must stay silent, from those made as a user would. Each test calls test::App() before it creates
// a control.
QImage Render(const TStretchImage& image, int width, int height) {
  QImage out(width, height, QImage::Format_ARGB32);
  out.fill(Qt::white);
  QPainter painter(&out);
  image.Draw(painter, width, height);
  return out;
}

// A 2 x 2 picture: red, green on top; blue, black below.
QImage Quad() {
  // Each of the four pixels has its own colour, so a sampled pixel tells which edge or corner was
  // repeated. A new QImage is uninitialised, so all four must be set.
  QImage picture(2, 2, QImage::Format_ARGB32);
  picture.setPixel(0, 0, qRgb(255, 0, 0));
  picture.setPixel(1, 0, qRgb(0, 255, 0));
  picture.setPixel(0, 1, qRgb(0, 0, 255));
  picture.setPixel(1, 1, qRgb(0, 0, 0));
  return picture;
}

TEST(StretchImageTest, EdgePixelsFillEverySideAndCorner) {
  test::App();
  TStretchImage image;
  // Without a picture the original width is 0.
  EXPECT_EQ(image.OriginalImageWidth(), 0);
  image.SetPicture(Quad());
  EXPECT_EQ(image.OriginalImageWidth(), 2);
  image.SetOrientationHorizontal(ohCenter);
  image.SetOrientationVertical(ovMiddle);
  // 6 x 6: the picture at (2, 2); every other pixel repeats the nearest edge pixel.
  const QImage out = Render(image, 6, 6);
  // The picture starts at (6 - 2) / 2 = 2 and covers columns and rows 2 to 3. The pixel at (5, 3),
  // for example, is nearest to the picture's bottom right pixel at (3, 3) and so is black.
  struct Case {
    int x, y;
    QRgb expected;
    const char* where;
  } cases[] = {
      {2, 2, qRgb(255, 0, 0), "picture"},
      {5, 2, qRgb(0, 255, 0), "right of the top row"},
      {5, 3, qRgb(0, 0, 0), "right of the bottom row"},
      {2, 5, qRgb(0, 0, 255), "below the left column"},
      {0, 3, qRgb(0, 0, 255), "left of the bottom row"},
      {3, 0, qRgb(0, 255, 0), "above the right column"},
      {0, 0, qRgb(255, 0, 0), "top left corner"},
      {5, 0, qRgb(0, 255, 0), "top right corner"},
      {0, 5, qRgb(0, 0, 255), "bottom left corner"},
      {5, 5, qRgb(0, 0, 0), "bottom right corner"},
  };
  for (const Case& c : cases) EXPECT_EQ(out.pixel(c.x, c.y), c.expected) << c.where;
}

TEST(StretchImageTest, NarrowHeaderRepeatsItsLastColumnAndBordersNeedAPicture) {
  test::App();
  TStretchImage image;
  // The border lines are switched on before there is a picture, so the white pixel checked below
  // shows that the missing picture suppresses them too.
  image.DrawBorderTop = image.DrawBorderBottom = true;
  image.BorderColor = QColor(10, 20, 30);
  // Without a picture nothing is drawn, border lines included.
  QImage empty = Render(image, 8, 4);
  EXPECT_EQ(empty.pixel(3, 0), qRgb(255, 255, 255));
  image.SetPicture(Quad());
  const QImage out = Render(image, 8, 4);  // left, top
  // The strip right of the picture repeats its last column; rows 0 and 3 are border lines.
  EXPECT_EQ(out.pixel(7, 1), qRgb(0, 0, 0));
  // The picture covers rows 0 and 1, so row 2 lies below it and repeats its bottom row: blue under
  // the left column, black to the right.
  EXPECT_EQ(out.pixel(0, 2), qRgb(0, 0, 255));
  EXPECT_EQ(out.pixel(7, 2), qRgb(0, 0, 0));
  EXPECT_EQ(out.pixel(4, 0), qRgb(10, 20, 30));
  EXPECT_EQ(out.pixel(4, 3), qRgb(10, 20, 30));
  // Right aligned: the strip on the left repeats the first column.
  image.DrawBorderTop = image.DrawBorderBottom = false;
  // At a width of 8 the picture now covers columns 6 and 7. Columns 0 to 5 repeat its left column,
  // red above blue.
  image.SetOrientationHorizontal(ohRight);
  const QImage right = Render(image, 8, 2);
  EXPECT_EQ(right.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(right.pixel(0, 1), qRgb(0, 0, 255));
  EXPECT_EQ(right.pixel(7, 0), qRgb(0, 255, 0));
}

// Eleven buttons at least 190 pixels wide, as the language choice has them.
struct FlowFixture {
  // The page is a plain member, so the fixture can be created only after test::App(). It is the Qt
  // parent of the flow panel, which is the parent of the buttons, so the raw pointers below must
  // not be deleted.
  gui::TWinControl page;
  TRawFlowPanel* flow;
  std::vector<TRadioButtonML*> buttons;
  explicit FlowFixture(int count) {
    page.resize(700, 600);
    flow = new TRawFlowPanel(&page);
    gui::Props(flow).SetAlign(gui::TAlign::alTop);
    gui::Props(flow).SetAutoSize(true);
    flow->SetFlowStyle(fsTopBottomLeftRight);
    for (int i = 0; i < count; ++i) {
      auto* b = new TRadioButtonML(flow);
      b->SetCaption("Language " + std::to_string(i));
      gui::Props(b).SetMinWidth(190);
      // 12 pixels on the left and on the right make each button take up 190 + 24 = 214 pixels
      // across.
      gui::Props(b).SetBorderSpacing({12, 0, 12, 0, 0});
      buttons.push_back(b);
    }
    // Pending events are delivered first and the page is aligned afterwards, so the tests read
    // finished geometry.
    QCoreApplication::sendPostedEvents();
    page.AlignControls();
  }
};

TEST(RawFlowPanelTest, ElevenButtonsInThreeColumnsAskForFourRows) {
  test::App();
  FlowFixture f(11);
  // A row counts as one pixel more than the button's preferred height.
  const int rowHeight = gui::PreferredSize(f.buttons[0]).height() + 1;
  // 700 / (190 + 24) = 3 columns.
  EXPECT_EQ(f.flow->CalculatePreferredSize(700).height(), 4 * rowHeight);
  // The panel sizes itself, so its real height has to match the height it asks for at the page's
  // width of 700.
  EXPECT_EQ(f.flow->height(), 4 * rowHeight);
  // Columns fill from the top down: 0-3 in the first column, 4 starts the second.
  EXPECT_EQ(f.buttons[3]->x(), f.buttons[0]->x());
  EXPECT_GT(f.buttons[3]->y(), f.buttons[2]->y());
  EXPECT_EQ(f.buttons[4]->y(), f.buttons[0]->y());
  EXPECT_EQ(f.buttons[4]->x(), f.buttons[0]->x() + 214);
  // With four rows, buttons 0 to 3, 4 to 7 and 8 to 10 form the columns, so button 8 starts the
  // third one at 2 * 214 = 428.
  EXPECT_EQ(f.buttons[8]->x(), f.buttons[0]->x() + 428);
  // A panel too narrow for two columns stacks every child.
  EXPECT_EQ(f.flow->CalculatePreferredSize(300).height(), 11 * rowHeight);
}

TEST(RawFlowPanelTest, RightToLeftColumnsStartAtTheRightEdge) {
  test::App();
  FlowFixture f(5);
  f.flow->SetFlowStyle(fsTopBottomRightLeft);
  // QRect::right() is the last column inside the rectangle, hence the + 1. Adding the 12 pixels of
  // border spacing has to reach the panel's edge. Nothing is aligned by hand here: changing the
  // flow style must lay the children out again.
  EXPECT_EQ(f.buttons[0]->geometry().right() + 1 + 12, f.flow->width());
  f.flow->SetFlowStyle(fsTopBottomLeftRight);
  EXPECT_EQ(f.buttons[0]->x(), 12);
}

TEST(RawFlowPanelTest, RowsWrapAtTheWidthAndRaiseToTheWidestChild) {
  test::App();
  gui::TWinControl page;
  page.resize(250, 300);
  auto* flow = new TRawFlowPanel(&page);
  flow->resize(250, 10);
  std::vector<QWidget*> kids;
  for (int i = 0; i < 3; ++i) {
    auto* w = new QWidget(flow);
    // Equal minimum and maximum values fix each child at 100 x 20.
    gui::Props(w).SetConstraints({100, 20, 100, 20});
    kids.push_back(w);
  }
  auto* wide = new QWidget(flow);
  gui::Props(wide).SetConstraints({400, 20, 400, 20});
  flow->FlowControls();
  EXPECT_EQ(kids[1]->pos(), QPoint(100, 0));
  EXPECT_EQ(kids[2]->pos(), QPoint(0, 20));  // the third does not fit beside two
  // At 400 pixels this child is wider than the panel, so it takes a row of its own and sticks out
  // instead of being squeezed.
  EXPECT_EQ(wide->pos(), QPoint(0, 40));
  // The width is raised to the widest child, but the rows still count as wrapped at 250: three
  // rows of 20 make 60. At a width of 400 the three small children would share one row and the
  // height would be 40.
  const QSize preferred = flow->CalculatePreferredSize(-1);
  EXPECT_EQ(preferred.width(), 400);
  EXPECT_EQ(preferred.height(), 60);
}

TEST(EditWithLabelTest, LabelSideFollowsPositionDirectionAndReverseFlip) {
  test::App();
  // For the left and right positions, a right-to-left layout and the reverse flag each swap the
  // side once. Both together cancel out, so lpRight with both set is at the right again.
  struct Case {
    TEditWithLabelLabelPosition position;
    bool rightToLeft;
    bool reverse;
    bool labelRight;
  } cases[] = {
      {lpRight, false, false, true}, {lpLeft, false, false, false}, {lpTop, false, false, false},
      {lpRight, true, false, false}, {lpLeft, true, false, true},   {lpRight, true, true, true},
      {lpLeft, false, true, true},
  };
  for (const Case& c : cases) {
    TEditWithLabel edit;
    edit.SetCaption("Word \\w:");
    edit.resize(300, 30);
    edit.SetLabelPosition(c.position);
    edit.SetBiDiModeReverseFlip(c.reverse);
    edit.setLayoutDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Aligning comes last, after position, flag and direction are set, because the x positions
    // compared below are read from the finished layout.
    edit.AlignControls();
    SCOPED_TRACE(testing::Message() << c.position << " rtl=" << c.rightToLeft << " reverse=" << c.reverse);
    EXPECT_EQ(edit.LabelOnRight(), c.labelRight);
    EXPECT_EQ(edit.Label()->x() > edit.Edit()->x(), c.labelRight);
  }
}

TEST(EditWithLabelTest, TypingRaisesOnChangeAndCodeDoesNot) {
  test::App();
  TEditWithLabel edit;
  EXPECT_EQ(edit.Caption(), "TEditWithLabel");
  int changes = 0;
  edit.OnChange = [&](QObject*) { ++changes; };
  // Setting the value from code updates both the text and the tool tip without raising OnChange.
  edit.SetValue("abc");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(edit.Edit()->text(), "abc");
  EXPECT_EQ(edit.Edit()->toolTip(), "abc");
  edit.Edit()->setFocus();
  // Moves the cursor to the end without selecting, so the typed keys are appended to "abc" and do
  // not replace it. Each of the two keys then raises OnChange once.
  edit.Edit()->end(false);
  QTest::keyClicks(edit.Edit(), "de");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(edit.Value(), "abcde");
  EXPECT_EQ(edit.Edit()->toolTip(), "abcde");
  // The label keeps its minimum width.
  edit.SetLabelMinWidth(95);
  edit.SetLabelPosition(lpLeft);
  edit.resize(400, 30);
  edit.AlignControls();
  EXPECT_GE(edit.Label()->width(), 95);
  // The edit starts at least 7 pixels after the label's minimum width.
  EXPECT_GE(edit.Edit()->x(), 95 + 7);
}

TEST(AlignmentVerticalComboBoxTest, ItemsTextsAndEvents) {
  test::App();
  TAlignmentVerticalComboBox box;
  ASSERT_EQ(box.count(), 3);
  EXPECT_EQ(box.itemText(0), "Top");
  EXPECT_EQ(box.itemText(1), "Bottom");
  EXPECT_EQ(box.itemText(2), "Center");
  std::vector<TAlignmentVertical> chosen;
  int changes = 0;
  box.OnSelectionChange = [&](QObject*, TAlignmentVertical a) { chosen.push_back(a); };
  box.OnChange = [&](QObject*) { ++changes; };
  // Matching is case sensitive: "Top" and the empty text are not recognised and leave the previous
  // alignment in place, while "top" is accepted.
  struct Case {
    const char* text;
    TAlignmentVertical expected;
  } cases[] = {{"bottom", tavBottom}, {"Top", tavBottom}, {"center", tavCenter}, {"", tavCenter}, {"top", tavTop}};
  for (const Case& c : cases) {
    box.SetAlignmentAsText(c.text);
    EXPECT_EQ(box.Alignment(), c.expected) << c.text;
    EXPECT_EQ(box.currentText(), box.itemText(box.currentIndex()));
  }
  EXPECT_EQ(changes, 0);
  box.SetAlignment(tavCenter);
  EXPECT_EQ(box.currentIndex(), 2);
  // The text form is the lower-case word, not the caption "Center" shown in the list.
  EXPECT_EQ(box.AlignmentAsText(), "center");
  // Qt reports an index change made by code as well, so this can stand in for a user's choice. The
  // alignment setters above must therefore keep their own index changes quiet.
  box.setCurrentIndex(1);  // as the user's choice
  EXPECT_EQ(box.Alignment(), tavBottom);
  // A single entry also shows that none of the earlier setter calls raised OnSelectionChange.
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], tavBottom);
  EXPECT_EQ(changes, 1);
  // SetTexts re-captions without changing the stored texts; the setters change both.
  box.SetTexts("Oben", "Unten", "Mitte");
  EXPECT_EQ(box.itemText(1), "Unten");
  EXPECT_EQ(box.StrAlignBottom(), "Bottom");
  box.SetStrAlignCenter("Middle");
  EXPECT_EQ(box.itemText(2), "Middle");
  EXPECT_EQ(box.StrAlignCenter(), "Middle");
  // The result is not an item index, since "bottom" gives 2 while its item is number 1. An
  // unrecognised text such as "BOTTOM" returns the second argument.
  EXPECT_EQ(StrToAlignmentVertical("bottom", 0), 2);
  EXPECT_EQ(StrToAlignmentVertical("BOTTOM", 1), 1);
}

}  // namespace small_controls_test
}  // namespace orv
