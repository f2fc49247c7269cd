/*
 * Checks three kinds of label: one that sets tabbed text in columns, one that fits up to three
 * captions on a line, and one that turns its caption into a web address. Positions are worked out
 * by calling the measuring methods directly on a canvas with fixed letter widths, so the expected
 * pixels can be calculated by hand. Drawing is checked through a rendered image and by counting
 * paint events. The link test swaps in its own URL handler, which is shared by the whole program
 * and therefore has to be cleared again before the test ends.
 */
#include "controls/labels.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <functional>
#include <tuple>

#include "platform/gui/application.h"
#include "qt_env.h"

namespace orv {
namespace labels_test {

TEST(ColumnLabelTest, ColumnsRowsAndMarks) {
  test::TFixedCanvas canvas;  // 10 px a letter
  TColumnLabel label;
  label.SetCaption("ab\tx\r\nabcd\ty");
  EXPECT_EQ(label.CellX(1, canvas), 60);  // the wider first cell + 20
  // The mark is cut off the cell text and takes the cell out of the width calculation. Only "ab"
  // counts, so column 1 starts at 2 * 10 + 20 = 40.
  label.SetCaption("#CLS#a very long marked cell\tx\r\nab\ty");
  EXPECT_EQ(label.Cells()[0][0], "a very long marked cell");
  EXPECT_EQ(label.CellX(1, canvas), 40);  // a marked cell does not widen its column
  label.SetFixedColumnWidth(100);
  // A fixed width replaces measuring altogether: column 2 starts at 2 * 100, even though the
  // caption has only two cells in a row.
  EXPECT_EQ(label.CellX(2, canvas), 200);

  gui::TCanvas real(label.font());
  const int line = real.TextHeight("Wg");
  // Only "\r\n" starts a new row; a lone "\n" does not. A trailing break adds an empty row, and an
  // empty caption still takes the height of one.
  struct Case {
    const char* caption;
    int rows;
  } cases[] = {{"", 1}, {"a\tb", 1}, {"a\r\nb", 2}, {"a\r\n", 2}, {"a\nb", 1}};
  for (const Case& c : cases) {
    label.SetCaption(c.caption);
    EXPECT_EQ(label.CalculatePreferredSize(-1).height(), c.rows * line) << c.caption;
  }
}

TEST(ColumnLabelTest, FormattingPrefix) {
  test::App();
  TColumnLabel label;
  label.resize(200, 40);
  label.SetFormattingEnabled(true);
  label.SetCaption("\\b\\c007500 WWWW");
  QImage image(label.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  label.render(&image);
  bool green = false;
  for (int y = 0; y < image.height() && !green; ++y)
    for (int x = 0; x < image.width(); ++x) {
      QColor c = image.pixelColor(x, y);
      // The range leaves room for smoothing around 0x75, which is 117. The image was filled white
      // first, so a match can only come from the label's drawing.
      if (c.red() < 40 && c.green() > 100 && c.green() < 140 && c.blue() < 40) green = true;
    }
  EXPECT_TRUE(green);  // drawn dark green (0, 0x75, 0)
}

TEST(MultiLabelTest, ShorteningAndMirroring) {
  test::TFixedCanvas canvas;
  TMultiLabel label;
  // The left caption needs 160 px. Of 150 px the right one takes 30 and the gap 10, which leaves
  // 110, or eleven letters: eight of the caption and three dots.
  label.SetCaptions("abcdefghijklmnop", "", "xyz");
  label.SetWordWrapLeft(mwtDotsRight);
  TMultiLabel::TPlacement p = label.Arrange(canvas, 150, false);
  EXPECT_LE(canvas.TextWidth(p.Near) + 10, 150 - canvas.TextWidth("xyz"));  // ends 10 px before the right one
  EXPECT_EQ(p.Near, "abcdefgh...");
  EXPECT_EQ(p.FarX, 120);

  // Near and Far are sides of the line, not captions, so mirroring swaps their texts. Far now
  // starts at 150 - 110 = 40.
  p = label.Arrange(canvas, 150, true);  // right to left: the left caption at the right edge
  EXPECT_EQ(p.Far, "abcdefgh...");
  EXPECT_EQ(p.Near, "xyz");
  EXPECT_EQ(p.FarX, 150 - canvas.TextWidth("abcdefgh..."));

  label.SetCaptions("abcdef", "", "abcdefghijklmn");
  p = label.Arrange(canvas, 150, false);
  // The dots stay even when there is no room for them, so the result is never an empty caption.
  EXPECT_EQ(p.Near, "...");  // room 150 - 140 - 10 = 0

  label.SetCaptions("/home/user/docs/file.txt", "", "ab");
  label.SetWordWrapLeft(mwtMinimizeFileName);
  p = label.Arrange(canvas, 200, false);
  // The room is 200 - 20 - 10 = 170 px, exactly the 17 letters of this result. Leading folders are
  // dropped first, and the file name stays whole.
  EXPECT_EQ(p.Near, ".../docs/file.txt");

  // The left caption alone needs 200 px of 150, so this mode gives it the whole line and empties
  // the other two.
  label.SetCaptions("abcdefghijklmnopqrst", "mid", "xyz");
  label.SetWordWrapLeft(mwtDotsRightAndHideOthers);
  p = label.Arrange(canvas, 150, false);
  EXPECT_EQ(p.Far, "");
  EXPECT_EQ(p.Center, "");
}

// Every setter repaints a changed value, and only a changed one.
TEST(MultiLabelTest, SettersRepaint) {
  test::App();
  TMultiLabel label;
  label.resize(200, 25);
  label.show();
  int paints = 0;
  struct Counter : QObject {
    int& n;
    explicit Counter(int& count) : n(count) {}
    // Returning false lets each event go on to the label, so counting does not stop the painting.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++n;
      return false;
    }
  } counter(paints);
  label.installEventFilter(&counter);
  // Qt collects repaint requests and delivers them from the event loop. The first run clears those
  // left from showing the label or an earlier change, and the second delivers what this change
  // caused.
  const auto paintsAfter = [&](const std::function<void()>& change) {
    QCoreApplication::processEvents();
    paints = 0;
    change();
    QCoreApplication::processEvents();
    return paints;
  };
  const std::function<void()> changes[] = {
      [&] { label.SetCaptionLeft("left text"); },        [&] { label.SetCaptionCenter("mid"); },
      [&] { label.SetCaptionRight("right text"); },      [&] { label.SetWordWrapLeft(mwtDotsRight); },
      [&] { label.SetWordWrapRight(mwtMinimizeFileName); }, [&] { label.SetWordWrapCenter(mwtDotsRight); },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    // Qt may split one change into several paints, so at least one is expected. The same call
    // repeated has to cause none.
    EXPECT_GE(paintsAfter(changes[i]), 1) << i;
    EXPECT_EQ(paintsAfter(changes[i]), 0) << i << ": unchanged";
  }
  // Reading all six back shows that no setter wrote into another one's field.
  EXPECT_EQ(std::make_tuple(label.CaptionLeft(), label.CaptionCenter(), label.CaptionRight(), label.WordWrapLeft(),
                            label.WordWrapCenter(), label.WordWrapRight()),
            std::make_tuple(std::string("left text"), std::string("mid"), std::string("right text"), mwtDotsRight,
                            mwtDotsRight, mwtMinimizeFileName));
}

TEST(LinkLabelTest, AddressesFromCaptions) {
  struct Case {
    const char* caption;
    const char* url;
  } cases[] = {
      {"example.com/help - the help page", "https://www.example.com/help"},
      {"de.example.com/x", "https://de.example.com/x"},
      {"en.example.com/x", "https://en.example.com/x"},
      {"www.example.com", "https://www.example.com"},
      {"https://example.com/a", "https://example.com/a"},
      {"HTTPS://example.com", "https://www.HTTPS://example.com"},
      {" - description", "https://www."},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkCaptionToURL(c.caption), c.url) << c.caption;

  test::App();
  std::vector<std::string> opened;
  gui::SetOpenURLHandler([&](std::string_view url) {
    opened.emplace_back(url);
    return true;
  });
  TLinkLabel label;
  label.SetCaption("example.com/help - the help page");
  // It looks like a link: the palette's link colour, not the plain text colour.
  EXPECT_EQ(label.palette().color(label.foregroundRole()), label.palette().color(QPalette::Link));
  EXPECT_NE(label.palette().color(label.foregroundRole()), label.palette().color(QPalette::WindowText));
  int clicks = 0;
  label.OnClick = [&](QObject*) { ++clicks; };
  QTest::mouseClick(&label, Qt::LeftButton);
  // Between them the two menu entries open the address a second time and copy it, which is why two
  // addresses are recorded but OnClick counts only the mouse click.
  label.PopupMenu()->actions()[1]->trigger();
  label.PopupMenu()->actions()[0]->trigger();
  // The handler refers to the local list, so it must not outlive this test.
  gui::SetOpenURLHandler({});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.example.com/help", "https://www.example.com/help"}));
  EXPECT_EQ(gui::ClipboardText(), "https://www.example.com/help");
}

}  // namespace labels_test
}  // namespace orv
