// The size editor: size texts in, number and unit shown, the size text re-formed from them,
// and numbers written with "." whatever the locale.
#include "filesearch/widgets/size_edit.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <clocale>

#include "controls/qt_env.h"

namespace orv {
namespace size_edit_test {

// Sets a size editor by text, by byte count and by input in its two fields, then reads the others
// back to show that they agree. A text or count put in moves the number field and the unit list;
// typing or picking a unit forms the size text again from both.
TEST(SizeEditTest, SizeTextsShowAsNumberAndUnit) {
  test::App();
  struct Case {
    const char* given;
    const char* number;
    const char* unit;
    const char* sizeStr;
  };
  const Case cases[] = {
      {"2 GB", "2", "GB", "2gb"},     {"10kb", "10", "KB", "10kb"}, {"500 byte", "500", "Byte", "500"},
      {"500b", "500", "Byte", "500"}, {"3 PB", "3", "PB", "3pb"},   {"", "", "Byte", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    TSizeEdit edit;
    // Starting from "1" makes every case change the number field, so even the empty text has
    // something to clear.
    edit.SetSizeStr("1");
    edit.SetSizeStr(c.given);
    EXPECT_EQ(edit.NumberEdit()->text().toStdString(), c.number);
    EXPECT_EQ(edit.UnitList()->currentText().toStdString(), c.unit);
    EXPECT_EQ(edit.SizeStr(), c.sizeStr);
  }
}

TEST(SizeEditTest, SameTextTwiceAndUnitOnlyChanges) {
  test::App();
  TSizeEdit edit;
  int changes = 0;
  edit.OnChange = [&](QObject*) { ++changes; };
  edit.SetSizeStr("10kb");
  EXPECT_EQ(changes, 1);
  edit.SetSizeStr("10kb");
  EXPECT_EQ(changes, 1);
  edit.SetSizeStr("10 MB");  // the number stays 10: only the unit moves
  EXPECT_EQ(edit.UnitList()->currentText(), "MB");
  // A text that leaves the number alone is kept as given, space and capitals included, whereas "2
  // GB" above became "2gb".
  EXPECT_EQ(edit.SizeStr(), "10 MB");
  EXPECT_EQ(edit.SizeInt(), 10 * 1024 * 1024);
  edit.SetSizeStr("");
  EXPECT_EQ(edit.SizeInt(), -1);
}

TEST(SizeEditTest, UserChoicesReformTheText) {
  test::App();
  TSizeEdit edit;
  QTest::keyClicks(edit.NumberEdit(), "7");
  EXPECT_EQ(edit.SizeStr(), "7");
  edit.UnitList()->setCurrentIndex(2);
  EXPECT_EQ(edit.SizeStr(), "7mb");
  edit.UnitList()->setCurrentIndex(0);
  EXPECT_EQ(edit.SizeStr(), "7");
}

TEST(SizeEditTest, NumbersAreWrittenWithAPointInAnyLocale) {
  test::App();
  // Copied at once, because a later setlocale may overwrite the returned text.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  TSizeEdit edit;
  edit.SetSizeInt(1536);
  // 1536 / 1024 = 1.5, written with three decimals; 999 below stays under 1024 and remains a plain
  // byte count.
  EXPECT_EQ(edit.NumberEdit()->text(), "1.500");
  EXPECT_EQ(edit.UnitList()->currentText(), "KB");
  EXPECT_EQ(edit.SizeInt(), 1536);
  edit.SetSizeInt(999);
  EXPECT_EQ(edit.SizeStr(), "999");
  edit.SetSizeInt(5LL * 1024 * 1024 * 1024);
  EXPECT_EQ(edit.SizeStr(), "5.000gb");
  EXPECT_EQ(edit.SizeInt(), 5LL * 1024 * 1024 * 1024);
  std::setlocale(LC_NUMERIC, saved.c_str());
  (void)german;
}

TEST(SizeEditTest, CaptionShowsOnlyWhenSet) {
  test::App();
  TSizeEdit edit;
  edit.SetCaption("Min:");
  // isHidden reads the label's own flag; isVisible would be false anyway, as the editor is never
  // shown.
  EXPECT_FALSE(edit.CaptionLabel()->isHidden());
  EXPECT_EQ(edit.CaptionLabel()->buddy(), edit.NumberEdit());
  edit.SetCaption("");
  EXPECT_TRUE(edit.CaptionLabel()->isHidden());
}

}  // namespace size_edit_test
}  // namespace orv
