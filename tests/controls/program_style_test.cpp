// The program's style in mirrored windows while the application stays left to right: menu
// entries and the cells of item views read and align as the window does, names that read left
// to right keep their order. Checked on the pixels drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

#include "controls/qt_env.h"

namespace program_style_test {

using orv::test::App;

// The first and last column of `area` that hold anything but the background colour (taken at
// the area's top right corner); -1, -1 when none.
std::pair<int, int> InkColumns(const QImage& image, const QRect& area) {
  const QRgb background = image.pixel(area.right(), area.top());
  int first = -1, last = -1;
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (image.pixel(x, y) != background) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// Whether the ink of `shorter` is the right-hand part of the ink of `longer`, pixel for
// pixel: the text shown for `longer` ends with the text shown for `shorter`.
bool EndsWithInk(const QImage& longer, const QImage& shorter, const QRect& area) {
  const auto [first, last] = InkColumns(shorter, area);
  if (first < 0 || InkColumns(longer, area).second != last) return false;
  for (int x = first; x <= last; ++x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (longer.pixel(x, y) != shorter.pixel(x, y)) return false;
  return true;
}

struct TMirrorCase {
  const char* description;
  QString longer;   // shown in a mirrored view as
  QString shorter;  // ... this, with something on screen before it
};

// A menu entry of a mirrored menu stands at the right and reads right to left ("..." at its
// left end); in a left-to-right menu the same entry starts at the left.
TEST(ProgramStyleTest, MirroredMenuEntriesStandAtTheRightAndReadRightToLeft) {
  App();
  const QString file = QStringLiteral("\u0645\u0644\u0641");  // an Arabic word
  QRect entry;
  const auto draw = [&entry](Qt::LayoutDirection direction, const QString& text) {
    QMenu menu;
    menu.setLayoutDirection(direction);
    QAction* first = menu.addAction(text);
    menu.addAction(QStringLiteral("\u0645\u0644\u0641\u0627\u062A \u0645\u0644\u0641\u0627\u062A"));  // wider
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    entry = menu.actionGeometry(first).adjusted(2, 2, -2, -2);
    return menu.grab().toImage();
  };
  const QImage rtl = draw(Qt::RightToLeft, file + "...");
  const auto [first, last] = InkColumns(rtl, entry);
  ASSERT_GE(first, 0);
  EXPECT_GT(first - entry.left(), entry.right() - last) << "the entry stands at the left: " << first << ".." << last;
  EXPECT_TRUE(EndsWithInk(rtl, draw(Qt::RightToLeft, file), entry)) << "the dots stand at the right";
  const QImage ltr = draw(Qt::LeftToRight, file + "...");
  const auto [ltrFirst, ltrLast] = InkColumns(ltr, entry);
  EXPECT_LT(ltrFirst - entry.left(), entry.right() - ltrLast);
}

// File and folder names, paths and sizes in a mirrored tree or list keep the order they are
// written in; right-to-left texts there read right to left as before.
TEST(ProgramStyleTest, CellsOfMirroredViewsReadInTheirOwnDirection) {
  App();
  const TMirrorCase cases[] = {
      {"hidden folder", QStringLiteral(".cache"), QStringLiteral("cache")},
      {"path", QStringLiteral("/tmp/a"), QStringLiteral("a")},
      {"size", QStringLiteral("6 Byte"), QStringLiteral("Byte")},
      {"arabic with dots", QStringLiteral("\u0645\u0644\u0641..."), QStringLiteral("\u0645\u0644\u0641")},
  };
  for (const TMirrorCase& c : cases) {
    SCOPED_TRACE(c.description);
    QRect cell;
    const auto draw = [&cell](const QString& text) {
      QTreeWidget tree;
      tree.setLayoutDirection(Qt::RightToLeft);
      tree.setHeaderHidden(true);
      tree.setRootIsDecorated(false);
      tree.setFrameShape(QFrame::NoFrame);
      tree.resize(200, 60);
      auto* item = new QTreeWidgetItem(&tree, QStringList{text});
      cell = tree.visualItemRect(item).adjusted(1, 1, -1, -1);
      return tree.viewport()->grab().toImage();
    };
    const QImage longer = draw(c.longer);
    // Both texts stand at the cell's right edge: the shorter one's ink is the longer one's
    // right part exactly when the longer one reads, from left to right, ... + shorter.
    EXPECT_TRUE(EndsWithInk(longer, draw(c.shorter), cell));
  }
}

// A heading of a mirrored page stands at the right whatever the language of its text, and an
// English one at the left again when the page reads left to right; a label made to stand
// elsewhere keeps its place. Checked before the page is shown and when a shown page turns.
TEST(ProgramStyleTest, LabelsStandAtTheEdgeTheirPageReadsFrom) {
  App();
  struct TLabelCase {
    const char* description;
    QString text;
    bool wordWrap;
    int leftToRightSide;  // -1 at the left, 1 at the right (Qt's default: by the text's direction)
  };
  const TLabelCase cases[] = {
      {"English heading", QStringLiteral("File Processing"), false, -1},
      {"wrapped English description", QStringLiteral("Ask whether only these files should be processed"), true, -1},
      {"Arabic heading", QStringLiteral("\u0627\u0644\u0645\u0644\u0641"), false, 1},
  };
  // Where the label's ink stands: -1 at the left, 1 at the right.
  const auto side = [](QLabel& label) {
    const QImage image = label.grab().toImage();
    const auto [first, last] = InkColumns(image, image.rect());
    EXPECT_GE(first, 0);
    return first < image.width() - 1 - last ? -1 : 1;
  };
  for (const bool turnWhileShown : {false, true}) {
    for (const TLabelCase& c : cases) {
      SCOPED_TRACE(std::string(c.description) + (turnWhileShown ? ", turned while shown" : ""));
      QWidget page;
      page.resize(600, 60);
      if (!turnWhileShown) page.setLayoutDirection(Qt::RightToLeft);
      auto* label = new QLabel(c.text, &page);
      label->setWordWrap(c.wordWrap);
      label->setGeometry(0, 0, 600, 40);
      page.show();
      if (turnWhileShown) page.setLayoutDirection(Qt::RightToLeft);
      EXPECT_EQ(side(*label), 1);
      page.setLayoutDirection(Qt::LeftToRight);
      EXPECT_EQ(side(*label), c.leftToRightSide);
    }
  }
  // Alignments a page chose stay as they are in both directions.
  for (const Qt::Alignment chosen : {Qt::Alignment(Qt::AlignHCenter), Qt::Alignment(Qt::AlignLeft | Qt::AlignAbsolute),
                                     Qt::Alignment(Qt::AlignRight)}) {
    QWidget page;
    auto* label = new QLabel(QStringLiteral("Size"), &page);
    label->setAlignment(chosen | Qt::AlignVCenter);
    page.show();
    page.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(label->alignment(), chosen | Qt::AlignVCenter);
  }
}

}  // namespace program_style_test
