// Text, alignment, size-type, number and file format combo boxes.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStyle>
#include <QTest>

#include "controls/alignment_combo_box.h"
#include "controls/file_format_combo_box.h"
#include "controls/number_combo_box.h"
#include "controls/size_type_combo_box.h"
#include "controls/text_combo_box.h"
#include "platform/gui/application.h"
#include "qt_env.h"

namespace orv {
namespace value_combos_test {

// The raw text holds the bracketed names and the replaced text the characters they stand for. A
// language switch is expected to rename the placeholders inside the raw text, so <leerzeichen> set
// under language 1 reads <espace> under language 6.
TEST(TextComboBoxTest, PlaceholdersInEveryLanguage) {
  test::App();
  TTextComboBox box;
  std::string raw, replaced;
  int changes = 0;
  box.OnSelectionChange = [&](QObject*, const std::string& r, const std::string& t) {
    raw = r;
    replaced = t;
  };
  box.OnChange = [&](QObject*) { ++changes; };
  box.SetLanguage(1);
  box.SetTextRaw("a<leerzeichen>b");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(box.TextReplaced(), "a b");
  box.SetLanguage(6);
  EXPECT_EQ(box.TextRaw(), "a<espace>b");
  // The cases run while language 6 is set, yet use names from several languages and in mixed case,
  // so the lookup must not depend on the current language. A line break becomes CR LF, and <tab>
  // stays literal while ReplaceTab is off.
  struct Case {
    const char* raw;
    bool tab;
    const char* replaced;
  } cases[] = {
      {"x<LINEBREAK>y", true, "x\r\ny"}, {"<tab>", true, "\t"}, {"<tab>", false, "<tab>"},
      {"<Saut-de-ligne><espacio>", true, "\r\n "}, {"<vacio>", true, ""}, {"plain", true, "plain"},
  };
  for (const Case& c : cases) {
    box.ReplaceTab = c.tab;
    EXPECT_EQ(box.PlaceholdersToChars(c.raw), c.replaced) << c.raw;
  }
  box.ReplaceTab = true;
  box.SetLanguage(0);
  box.SetTextRaw("<empty>");
  box.SetLanguage(1);
  EXPECT_EQ(box.TextRaw(), "<leer>");
  EXPECT_EQ(box.TextReplaced(), "");
  // A truly empty text differs from the placeholder for it: <empty> is renamed to <leer>, but ""
  // must stay "" after the switch and not turn into a name.
  box.SetTextRaw("");
  box.SetLanguage(4);
  EXPECT_EQ(box.TextRaw(), "");
  box.ReplaceDecimalSeparatorForLanguage = true;
  box.SetLanguage(0);
  box.SetTextRaw("1.5");
  box.SetLanguage(1);
  EXPECT_EQ(box.TextRaw(), "1,5");
  box.SetLanguage(0);
  EXPECT_EQ(box.TextRaw(), "1.5");
  // Typing counts as a user edit and raises both handlers. The counter has run since the start of
  // the test, so a total of 1 also proves that the calls from code above raised no OnChange.
  QTest::keyClicks(box.lineEdit(), "x");
  EXPECT_EQ(raw, "1.5x");
  EXPECT_EQ(changes, 1);
}

TEST(ValueComboTest, AlignmentAndSizeTypeTexts) {
  test::App();
  TAlignmentComboBox align;
  EXPECT_EQ(align.AlignmentAsText(), "left");
  align.SetAlignmentAsText("Center");
  EXPECT_EQ(align.Alignment(), taLeftJustify);
  align.SetAlignmentAsText("center");
  EXPECT_EQ(align.currentIndex(), 2);
  int events = 0;
  // The expected alignment adds 1 and a wrong one 100, so a total of 1 proves one call with the
  // right value.
  align.OnSelectionChange = [&](QObject*, TAlignment a) { events += a == taLeftJustify ? 1 : 100; };
  align.setCurrentIndex(0);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(align.AlignmentAsText(), "left");

  TSizeTypeComboBox size;
  EXPECT_EQ(size.SizeTypeAsString(), "BestUnit");
  size.SetSizeTypeAsString("MB");
  EXPECT_EQ(size.currentText(), "MB");
  // The texts are matched with their case. The refused "mb" does not keep the MB chosen before but
  // falls back to the best unit.
  size.SetSizeTypeAsString("mb");
  EXPECT_EQ(size.SizeType(), sizeTypeBestUnit);
  size.SetStrBestUnit("Beste Einheit");
  EXPECT_EQ(size.itemText(0), "Beste Einheit");
}

TEST(NumberComboBoxTest, ListValueAndGuards) {
  test::App();
  TNumberComboBox box;
  EXPECT_EQ(box.count(), 11);
  EXPECT_EQ(box.currentText(), "0");
  box.SetValueMin(20);  // above the maximum: ignored
  EXPECT_EQ(box.ValueMin(), 0);
  // The maximum goes first, while the minimum is still 0. With 2 to 9 in steps of 3 the list is 2,
  // 5, 8, as 11 would pass the maximum; 4 is therefore no entry, and setting it leaves 5.
  box.SetValueMax(9);
  box.SetValueMin(2);
  box.SetValueInterval(3);
  ASSERT_EQ(box.count(), 3);
  EXPECT_EQ(box.itemText(2), "8");
  box.SetValue(5);
  EXPECT_EQ(box.currentText(), "5");
  box.SetValue(4);
  EXPECT_EQ(box.Value(), 5);
  box.SetValueInterval(0);  // refused
  box.SetValueInterval(-3);
  EXPECT_EQ(box.ValueInterval(), 3);
  box.SetValueInterval(1000000000);
  box.SetValueMax(2147483647);  // 2, 1000000002, 2000000002: the step past the top does not wrap
  EXPECT_EQ(box.count(), 3);
  box.SetAllowEditing(true);
  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };
  box.lineEdit()->clear();
  // A typed number need not be an entry of the list: 42 is taken although the list goes from 2 to
  // 1000000002. Two keys give at least two changes, and the lower bound leaves open whether
  // clear() counts too.
  QTest::keyClicks(box.lineEdit(), "42");
  EXPECT_EQ(box.Value(), 42);
  EXPECT_GE(changes, 2);
}

TEST(NumberComboBoxTest, RangeAtOnceAndTheKeptValueShown) {
  test::App();
  TNumberComboBox box;
  // Setting the minimum alone to 100 would be ignored, as the guards test shows for 20 above a
  // maximum of 10, so the limits have to arrive together.
  box.SetRange(100, 200, 50);  // above the present maximum of 10: taken whole
  ASSERT_EQ(box.count(), 3);
  EXPECT_EQ(box.itemText(0), "100");
  box.SetRange(5, 1, 1);  // minimum above maximum: refused
  EXPECT_EQ(box.ValueMin(), 100);
  // The value kept before a refill is shown again when it is set again.
  box.SetValue(150);
  box.SetRange(0, 300, 50);
  EXPECT_EQ(box.currentIndex(), -1);
  // The kept value is already 150 here while the box shows no entry. A shortcut that returned
  // early on an equal value would leave the box blank.
  box.SetValue(150);
  EXPECT_EQ(box.currentText(), "150");
  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };
  box.SetValue(200);
  EXPECT_EQ(changes, 0);  // values set from code raise nothing
}

TEST(FileFormatComboBoxTest, ExtensionsProfilesLanguages) {
  test::App();
  TFileFormatComboBox box;
  EXPECT_EQ(box.count(), 0);
  box.SetProfile(ffpImgAllNew);
  EXPECT_EQ(box.count(), 29);
  struct Case {
    const char* set;
    const char* shown;
  } cases[] = {{"jpeg", "JPEG - JPEG-Image"}, {"tif", "TIF - Tagged Image File Format"},
               {"tiff", "TIFF - Tagged Image File Format"}, {"xyz", "TIFF - Tagged Image File Format"}};
  // The order of the cases matters: "xyz" is unknown and has to leave the entry of the case before
  // it, TIFF, selected.
  for (const Case& c : cases) {
    box.SetExtension(c.set);
    EXPECT_EQ(box.currentText(), c.shown) << c.set;
  }
  box.SetExtension("jpg");
  box.SetLanguage(1);
  EXPECT_EQ(box.itemText(0), "JPG - JPEG-Bild");
  EXPECT_EQ(box.Extension(), "JPG");
  box.SetProfile(ffpTextDefNew);
  box.SetExtension("md");
  EXPECT_EQ(box.itemText(0), "TXT");
  EXPECT_EQ(box.Extension(), "md");
  // A profile with entries comes first, so that the empty list afterwards is the work of
  // ffpCustom.
  box.SetProfile(ffpImgDefNew);
  box.SetProfile(ffpCustom);
  EXPECT_EQ(box.count(), 0);
  EXPECT_FALSE(box.isEditable());
  box.SetProfileByNumber(7);
  box.SetProfileByNumber(-1);
  EXPECT_EQ(box.Profile(), ffpCustom);
}

// A combo box text that does not fit keeps its beginning and ends in "..."; mirrored, a
// text that reads left to right stays one run (the line-break names' leading "CRLF - " is
// never the part that is lost).
TEST(ComboBoxText, BeginningKeptInBothDirections) {
  test::App();
  const QFontMetrics metrics(QApplication::font());
  const QString name = QStringLiteral("CRLF - Windows, DOS, OS/2, CP/M, Symbian, Palm, Atari (0D 0A)");
  // The exact text width is the boundary that must still fit uncut; half of it forces the cut.
  const int whole = metrics.horizontalAdvance(name);
  EXPECT_EQ(gui::FitComboBoxText(name, Qt::LeftToRight, metrics, whole), name);
  const QString cut = gui::FitComboBoxText(name, Qt::LeftToRight, metrics, whole / 2);
  EXPECT_TRUE(cut.startsWith(QStringLiteral("CRLF - Windows"))) << cut.toStdString();
  EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(cut), whole / 2);
  // U+2066 and U+2069 open and close a left-to-right isolate, which keeps the cut text one run
  // inside a mirrored box. Text that is itself right to left, as the Arabic word below, comes back
  // without them.
  EXPECT_EQ(gui::FitComboBoxText(name, Qt::RightToLeft, metrics, whole / 2), QChar(0x2066) + cut + QChar(0x2069));
  const QString arabic = QStringLiteral("\u0625\u0628\u0642\u0627\u0621");
  EXPECT_EQ(gui::FitComboBoxText(arabic, Qt::RightToLeft, metrics, 500), arabic);
  // The program's style is the one the tests run with.
  EXPECT_NE(QApplication::style()->inherits("QProxyStyle"), false);
}

}  // namespace value_combos_test
}  // namespace orv
