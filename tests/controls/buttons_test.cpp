// Image check box, wrapping check box and radio button, padding button.
#include "controls/buttons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "controls/canvas_text.h"
#include "qt_env.h"

namespace orv {
namespace buttons_test {

// Rows of the icon that hold a drawn pixel, and the widest run of pixels.
struct TIconShape {
  int rows = 0;
  int widest = 0;
};

// Draws the box into a transparent image and counts the pixels that are no longer transparent. The
// window background is left out of the render flags, since it could fill whole rows and hide the
// icon's shape. The count of a row includes every drawn pixel, whether or not they touch. The box
// must be larger than its icon, or the image cuts the icon off.
TIconShape Shape(TImageCheckBox& box) {
  QImage image(box.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  TIconShape shape;
  for (int y = 0; y < image.height(); ++y) {
    int run = 0;
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) ++run;
    if (run > 0) ++shape.rows;
    shape.widest = std::max(shape.widest, run);
  }
  return shape;
}

TEST(ImageCheckBoxTest, ArrowRowsAndClicks) {
  test::App();
  TImageCheckBox box;
  box.resize(25, 25);
  // An arrow that loses two pixels a row has (size + 1) div 2 rows: 11, 9, 7, 5, 3, 1 makes six
  // and 10, 8, 6, 4, 2 makes five.
  struct Case {
    int size, rows;
  } cases[] = {{11, 6}, {10, 5}};
  for (const Case& c : cases) {
    box.SetIconSize(c.size);
    for (bool checked : {false, true}) {
      box.SetChecked(checked);
      TIconShape s = Shape(box);
      EXPECT_EQ(s.rows, c.rows) << c.size << checked;
      EXPECT_EQ(s.widest, c.size) << c.size << checked;
    }
    EXPECT_EQ(box.CalculatePreferredSize(-1), QSize(c.size + 2, c.size + 2));
  }
  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };
  bool before = box.Checked();
  QTest::mousePress(&box, Qt::RightButton);
  EXPECT_EQ(box.Checked(), before);
  EXPECT_EQ(changes, 0);
  // The state changes on the press already; no release is sent here.
  QTest::mousePress(&box, Qt::LeftButton);
  EXPECT_NE(box.Checked(), before);
  EXPECT_EQ(changes, 1);
  box.SetChecked(box.Checked());
  EXPECT_EQ(changes, 1);
}

TEST(CheckBoxMLTest, WrapsToTheWidthAndRewritesLineBreaks) {
  test::App();
  TCheckBoxML box;
  gui::TCanvas canvas(box.font());
  box.SetCaption("short");
  QSize single = box.CalculatePreferredSize(-1);
  EXPECT_EQ(box.CalculatePreferredSize(400), single);  // fits: the single-line size

  const std::string caption = "one two three four five six seven eight nine ten";
  box.SetCaption(caption);
  // The box keeps the width of "ww" for itself, so the text gets what is left: four words and 4
  // pixels to spare. The number of lines depends on the font, so it is worked out with
  // WrapTextToWidth below instead of being written down.
  int width = canvas.TextWidth("one two three four") + canvas.TextWidth("ww") + 4;
  TStrArray lines;
  WrapTextToWidth(caption, width - canvas.TextWidth("ww"), canvas, lines);
  ASSERT_GE(lines.size(), 3u);
  QSize wrapped = box.CalculatePreferredSize(width);
  EXPECT_EQ(wrapped.height(), static_cast<int>(lines.size()) * canvas.TextHeight(caption));
  EXPECT_EQ(wrapped.width(), box.sizeHint().width());

  box.SetCaption("Supercalifragilisticexpialidocious");
  EXPECT_EQ(box.CalculatePreferredSize(50).height(), canvas.TextHeight("x"));  // one word is never broken

  // The two characters of the line break together become one space. The size is asked for only to
  // have the caption processed before it is read.
  box.SetCaption("first\r\nsecond");
  (void)box.CalculatePreferredSize(200);
  EXPECT_EQ(box.Caption(), "first second");

  // In a stretched parent the box grows in height.
  gui::TWinControl parent;
  parent.resize(width, 300);
  parent.show();
  // Top alignment stretches the button to the parent's width, the same as above, so the same
  // number of lines is expected. No size is set by hand: the new caption alone must change the
  // height.
  auto* inParent = new TRadioButtonML(&parent);
  gui::Props(inParent).SetAlign(gui::TAlign::alTop);
  inParent->SetCaption(caption);
  EXPECT_EQ(inParent->height(), static_cast<int>(lines.size()) * canvas.TextHeight(caption));
}

TEST(PaddingButtonTest, CaptionPlusPadding) {
  test::App();
  TPaddingButton button;
  button.SetCaption("Convert");
  gui::TCanvas canvas(button.font());
  int w = canvas.TextWidth("Convert"), h = canvas.TextHeight("Convert");
  // The default padding is 12 on the left and right and 3 above and below. Setting a padding
  // resizes the button at once.
  EXPECT_EQ(button.size(), QSize(w + 24, h + 6));
  button.SetPaddingHorizontal(20);
  button.SetPaddingVertical(0);
  EXPECT_EQ(button.size(), QSize(w + 40, h));
}

}  // namespace buttons_test
}  // namespace orv
