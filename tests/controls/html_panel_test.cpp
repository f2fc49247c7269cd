/*
 * Feeds short pieces of markup to a THTMLPanel and checks the measured height, the link and hint
 * areas, the addresses and the painted pixels. Expected positions come from the panel's own font,
 * so they hold for whatever font is in use. Rendering fills the areas anew, so a test renders
 * first and then reads them, clicks in them or looks up a point. Settings stay on the panel until
 * the test changes them, which makes the order of steps within a test matter.
 */
#include "controls/html_panel.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "qt_env.h"

namespace orv {
namespace html_panel_test {

class HTMLPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // With this size the point (299, 99), used by some tests as a place without link or hint, is
    // the bottom right corner.
    panel_.resize(300, 100);
  }
  int Line() const { return QFontMetrics(panel_.font()).height(); }
  // Works on a copy of the font, so measuring bold text does not change the panel.
  int W(const char* text, bool bold = false) const {
    QFont f = panel_.font();
    f.setBold(bold);
    return gui::TCanvas(f).TextWidth(text);
  }
  int Render(const char* html) {
    panel_.SetHTML(html);
    // Without a canvas the text is laid out and measured but not drawn. The width is read at this
    // moment, so a resize must come before Render.
    return panel_.RenderHTML(panel_.width(), nullptr);
  }
  // The panel is a member and is built before SetUp runs, so the application has to be created by
  // a member declared ahead of it.
  bool app_ = (test::App(), true);
  THTMLPanel panel_;
};

TEST_F(HTMLPanelTest, HeightsOfBreaksAndPaddings) {
  panel_.Padding = 2;
  panel_.PaddingTop = 3;
  panel_.StartY = 4;
  panel_.PaddingBottom = 5;
  // Above the text lie Padding 2, PaddingTop 3 and StartY 4, below it Padding 2 and PaddingBottom
  // 5, together 16.
  const int base = 2 + 3 + 4 + 2 + 5;
  struct Case {
    const char* html;
    // A paragraph break adds 10 pixels to the new line, a <br> none. <sety=50> sets the position
    // outright, so the paddings above drop out and 50, one line, 2 and 5 remain.
    int expected;
  } cases[] = {
      {"", base + Line()},
      {"a<p>b", base + 2 * Line() + 10},
      {"a<p2>b", base + 2 * Line() + 10},
      {"a<br>b", base + 2 * Line()},
      {"a < b and no end", base + Line()},  // a "<" without ">" is text: no endless loop
      {"<", base + Line()},
      {"<sety=50>x", 50 + Line() + 2 + 5},
  };
  for (const Case& c : cases) EXPECT_EQ(Render(c.html), c.expected) << c.html;
  // With no paragraph height <p> takes the same space as <br>.
  panel_.ParagraphHeight = 0;
  EXPECT_EQ(Render("a<p>b"), base + 2 * Line());
}

TEST_F(HTMLPanelTest, MeasuresWithItsOwnFont) {
  QFont big("DejaVu Sans", 30);
  panel_.setFont(big);
  EXPECT_EQ(Render("x"), QFontMetrics(big).height());
  // The preferred size has to agree with the rendered height, or a layout would give the panel the
  // wrong room.
  EXPECT_EQ(panel_.CalculatePreferredSize(300).height(), QFontMetrics(big).height());
}

TEST_F(HTMLPanelTest, SpacesBetweenTagsAndLiteralTags) {
  Render("<a=uu>a</a> <a=vv>b</a>");
  ASSERT_EQ(panel_.LinkAreas().size(), 2u);
  EXPECT_EQ(panel_.LinkAreas()[1].Rect.left(), W("a"));  // the lone space vanished
  Render("<col=12345><a=uu>x</a>");                        // five digits: drawn as text
  EXPECT_EQ(panel_.LinkAreas()[0].Rect.left(), W("<col=12345>"));
  Render("</a><a=uu>x</a>");  // a closing tag with no open link is text
  EXPECT_EQ(panel_.LinkAreas()[0].Rect.left(), W("</a>"));
  Render("<b>ab</b><a=uu>x</a>");
  // Measured in bold, because the text before the link was laid out in bold.
  EXPECT_EQ(panel_.LinkAreas()[0].Rect.left(), W("ab", true));
}

TEST_F(HTMLPanelTest, WrapsAndSplitsLinkAreas) {
  // Two pixels more than three words need, so "four" goes to the next line and the link is split
  // into an area per line.
  panel_.resize(W("one two three") + 2, 100);
  Render("<a=example.com/x>one two three four five</a>");
  ASSERT_GE(panel_.LinkAreas().size(), 2u);
  // Both references point into the panel's own list, so they are used up before the next Render.
  const THTMLPanelArea& first = panel_.LinkAreas()[0];
  const THTMLPanelArea& second = panel_.LinkAreas()[1];
  EXPECT_EQ(first.Text, second.Text);
  EXPECT_EQ(second.Rect.left(), 0);
  EXPECT_EQ(second.Rect.top(), first.Rect.top() + Line());

  // Ideographs break between any two; one long word breaks where it stops fitting.
  panel_.resize(W("\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80") + 1, 100);
  // Six ideographs at the width of three make two lines, although there is no blank to break at.
  EXPECT_EQ(Render("\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80"), 2 * Line());
  panel_.resize(W("abcd") + 1, 100);
  // Four letters fit: abcd, abcd and ab make three lines.
  EXPECT_EQ(Render("abcdabcdab"), 3 * Line());
  // A column edge at the left edge: every run on a line of its own, unbroken.
  EXPECT_EQ(Render("<column=0>abcdefgh"), 2 * Line());
}

TEST_F(HTMLPanelTest, LinkAddressesAndProgramLinks) {
  Render("<a=example.com/p>a</a> <a=es.example.com/p>b</a> <a=de.example.com/p>c</a> <a=https://x.org>d</a> "
         "<a=www.x.org>e</a> <a=link:7>f</a> <a=link:x>g</a>");
  const char* expected[] = {"https://www.example.com/p", "https://es.example.com/p", "https://www.de.example.com/p",
                            "https://x.org", "https://www.x.org", "link:7", "link:x"};
  ASSERT_EQ(panel_.LinkAreas().size(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(panel_.GetLinkURL(i, true), expected[i]) << i;
  // The seven links have the indexes 0 to 6, so 7 is out of range and gives an empty string.
  EXPECT_EQ(panel_.GetLinkURL(7, true), "");

  panel_.URLAppendix = "?lang=en";
  // The appendix goes to addresses that contain this part, whatever the letter case: example.com
  // gets it, x.org does not.
  panel_.URLAppendixForURLPart = "EXAMPLE";
  EXPECT_EQ(panel_.GetLinkURL(0, true), "https://www.example.com/p?lang=en");
  EXPECT_EQ(panel_.GetLinkURL(0, false), "https://www.example.com/p");  // copying: no appendix
  EXPECT_EQ(panel_.GetLinkURL(3, true), "https://x.org");

  std::vector<int> clicked;
  panel_.OnLinkClick = [&](QObject*, std::int32_t id) { clicked.push_back(id); };
  panel_.ClickAt(panel_.LinkAreas()[5].Rect.center());
  panel_.ClickAt(panel_.LinkAreas()[6].Rect.center());  // not a number: nothing
  EXPECT_EQ(clicked, std::vector<int>{7});
  // The menu is for web addresses; a program link and a point without any link refuse it.
  EXPECT_FALSE(panel_.PopUpMenuPopup(panel_.LinkAreas()[5].Rect.center()));
  EXPECT_TRUE(panel_.PopUpMenuPopup(panel_.LinkAreas()[0].Rect.center()));
  EXPECT_FALSE(panel_.PopUpMenuPopup(QPoint(299, 99)));
}

TEST_F(HTMLPanelTest, RightToLeftLinesRunFromTheRightMargin) {
  // Right to left, a lead-in comes first at the right margin and its link follows to the left,
  // where the link is drawn and clicked.
  std::vector<int> clicked;
  panel_.OnLinkClick = [&](QObject*, std::int32_t id) { clicked.push_back(id); };
  const int lead = W("More on "), link = W("the page");
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    panel_.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    Render("More on <a=link:1>the page</a>");
    ASSERT_EQ(panel_.LinkAreas().size(), 1u);
    const QRect area = panel_.LinkAreas()[0].Rect;
    // Right to left, the lead-in takes the right end. With a width of 300, a lead-in of 60 and a
    // link of 70 pixels, the link starts at 170.
    EXPECT_EQ(area.left(), rtl ? panel_.width() - lead - link : lead);
    EXPECT_EQ(area.width(), link);

    const QImage image = panel_.grab().toImage();
    // Each minimum starts at the image width and each maximum at -1, so the first matching pixel
    // sets both. A maximum still at -1 means that no such pixel was found.
    int linkMin = image.width(), linkMax = -1, textMin = image.width(), textMax = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Strong blue counts as link and near black as text; the pale edge pixels of smoothed
        // letters match neither and are passed over.
        if (c.blue() > 150 && c.red() < 100 && c.green() < 100) {
          linkMin = std::min(linkMin, x);
          linkMax = std::max(linkMax, x);
        } else if (c.red() < 100 && c.green() < 100 && c.blue() < 100) {
          textMin = std::min(textMin, x);
          textMax = std::max(textMax, x);
        }
      }
    ASSERT_GE(linkMax, 0);
    ASSERT_GE(textMax, 0);
    // A blank's width apart.
    const int gap = W(" ") / 2;
    if (rtl) {
      EXPECT_LT(linkMax + gap, textMin);
      EXPECT_GT(textMax, panel_.width() - lead);
    } else {
      EXPECT_LT(textMax + gap, linkMin);
    }
    EXPECT_TRUE(area.contains(QPoint((linkMin + linkMax) / 2, area.center().y())));
    panel_.ClickAt(area.center());
  }
  // One click in each direction hit the link where it was drawn.
  EXPECT_EQ(clicked, (std::vector<int>{1, 1}));
}

TEST_F(HTMLPanelTest, HintsAndPreparedText) {
  // Moving back by 20 pixels puts the second hint partly over the first, so one point lies in
  // both.
  Render("<hint=one>aaaa</hint><movex=-20><hint=two>bb</hint>");
  ASSERT_EQ(panel_.HintAreas().size(), 2u);
  QPoint overlap(panel_.HintAreas()[1].Rect.left() + 1, 2);
  EXPECT_EQ(panel_.HintAt(overlap), "two");  // the later area wins
  EXPECT_EQ(panel_.HintAt(QPoint(299, 99)), "");

  panel_.AutoCreateLinks = true;
  panel_.AutoCreateLineBreaks = true;
  // The full stop after "page" ends the sentence and stays outside the link, and the pair \r\n
  // becomes a single <p>.
  EXPECT_EQ(panel_.PrepareHTML("see example.com/page. Next\r\nline example.org/a"),
            "see <a=example.com/page>example.com/page</a>. Next<p>line <a=example.org/a>example.org/a</a>");
  // The top-level part has 2 to 4 letters: longer ones and a path without one stay text.
  const struct {
    const char* text;
    // "info" has four letters and is linked, "online" has six and is not, and the "b" of "a.b/c"
    // is too short.
    const char* prepared;
  } cases[] = {
      {"at host.info/page", "at <a=host.info/page>host.info/page</a>"},
      {"at host.online/page", "at host.online/page"},
      {"at orvalis.example/newline", "at orvalis.example/newline"},
      {"in folder/sub and a.b/c", "in folder/sub and a.b/c"},
  };
  for (const auto& c : cases) EXPECT_EQ(panel_.PrepareHTML(c.text), c.prepared) << c.text;
}

// Images come from the image folder by name in any letter case; bitmaps may have a
// transparent colour.
TEST_F(HTMLPanelTest, ImagesByNameInAnyCase) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage logo(12, 30, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(dir.filePath("Logo.png")));
  QImage mark(4, 4, QImage::Format_RGB32);
  mark.fill(Qt::white);
  mark.setPixel(1, 1, qRgb(0, 0, 0));
  ASSERT_TRUE(mark.save(dir.filePath("mark.bmp")));
  // The image folder is static and shared by all panels, so its old value is kept and put back at
  // the end.
  const QString saved = THTMLPanel::ImageFolder;
  THTMLPanel::ImageFolder = dir.path();

  EXPECT_EQ(panel_.LoadImageResource("logo").size(), QSize(12, 30));
  EXPECT_EQ(panel_.LoadImageResource("LOGO").size(), QSize(12, 30));
  // Letter case is ignored, but the name must match as a whole; "log" is just the beginning of
  // "Logo".
  EXPECT_TRUE(panel_.LoadImageResource("log").isNull());
  EXPECT_EQ(Render("<img=LoGo>"), 30);  // the next line begins below the image
  EXPECT_EQ(Render("<img=none>"), Line());  // nothing drawn, nothing moved

  EXPECT_EQ(panel_.LoadImageResource("Mark").pixel(0, 0), qRgb(255, 255, 255));  // opaque by default
  panel_.TransparentColorBitmapRes = QColor(255, 255, 255);
  // Loaded again after the colour is set: white pixels now come out transparent, while the black
  // one at (1, 1) keeps its colour.
  const QImage clear = panel_.LoadImageResource("Mark");
  EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0);
  EXPECT_EQ(clear.pixel(1, 1), qRgb(0, 0, 0));
  logo.save(dir.filePath("Mark.png"));  // another format before the bitmap
  // The two files differ in size, so 12 x 30 proves that the PNG was taken and not the 4 x 4
  // bitmap.
  EXPECT_EQ(panel_.LoadImageResource("mark").size(), QSize(12, 30));
  THTMLPanel::ImageFolder = saved;
}

}  // namespace html_panel_test
}  // namespace orv
