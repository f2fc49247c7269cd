// The date range editor: every filter text it can show comes back from Value unchanged,
// and a text it cannot show (a period keyword it has no entry for, a date number) is kept
// as it is instead of being dropped.
#include "filesearch/widgets/date_range_edit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QLocale>

#include "controls/date_time_edit.h"
#include "controls/id_combo_box.h"
#include "controls/qt_env.h"
#include "controls/time_shift_edit.h"
#include "core/dates.h"
#include "filesearch/date_filter.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"
#include "textproc/case_modes.h"

namespace orv {
namespace date_range_edit_test {

// The editor's clock in the tests that show the day: 2031-03-15 10:30, a year whose two
// digits also stand in "31/12".
TDateTime FixedNow() {
  // The value starts at zero, so the function returns something defined although the result of the
  // encode call is discarded.
  TDateTime value = 0;
  (void)TryEncodeDateTime({2031, 3, 15, 10, 30, 0, 0}, value);
  return value;
}

// Each test gets the Qt application object and the English texts. The loaded language is state
// shared by all tests, so a test that loads another one has to load English again before it ends.
struct DateRangeEditTest : ::testing::Test {
  void SetUp() override {
    test::App();
    // The comma expression runs in order and only for the first test: program texts first, then
    // the language, then true as the value kept in the static. Later tests skip it.
    static const bool once = (InitProgramTexts(), LoadLanguage(kLangIdEN), true);
    (void)once;
  }
};

// Loads each language before creating the editor, so the unit names are those the constructor
// picks up, and no existing editor has to translate itself.
TEST_F(DateRangeEditTest, SpanUnitsAreInTheInterfaceLanguage) {
  for (const TLanguageId language : {kLangIdDE, kLangIdAR, kLangIdEN}) {
    SCOPED_TRACE(language);
    LoadLanguage(language);
    TDateRangeEdit edit;
    for (TTimeShiftEdit* span : {edit.OlderThan(), edit.YoungerThan()}) {
      // An ASSERT, because the loop below reads items 0 to 6 by index. Unit 0 pairs texts 613 and
      // 614, unit 6 pairs 613 + 12 = 625 and 626.
      ASSERT_EQ(span->Combo()->count(), 7);
      // Seconds ... Years, each as singular and plural of texts 613 to 626.
      for (int unit = 0; unit < 7; ++unit)
        EXPECT_EQ(span->Combo()->itemText(unit).toStdString(),
                  CombineSingularPlural(Lang(613 + 2 * unit), Lang(614 + 2 * unit)))
            << unit;
    }
  }
  LoadLanguage(kLangIdEN);
}

TEST_F(DateRangeEditTest, FilterTextsComeBackUnchanged) {
  struct Case {
    const char* text;
    const char* mode;
  };
  // The second column is the id of the mode selected for the text. "kept" is the mode for anything
  // the inputs cannot express, such as a "between-" with only one of its two dates.
  const Case cases[] = {
      {"", ""},
      {"today", "today"},
      {"last-month", "last-month"},
      {"before-20240102030405", "before"},
      {"after-20231231235959", "after"},
      {"between-20240101000000/20240131235959", "between"},
      {"older-3d", "older"},
      {"younger-2h-r", "younger"},
      {"period-1d-r/3d-r", "period"},
      {"components-y=2019:m=1-6", "components"},
      // Texts the inputs cannot show stay as they are.
      {"last-2-weeks", "kept"},
      {"last-5-years", "kept"},
      {"2019", "kept"},
      {"201905", "kept"},
      {"between-20240101000000", "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TDateRangeEdit edit;
    int changes = 0;
    // Set before SetValue in order to count its notifications: exactly one is expected however
    // many inputs the text fills, and also for the empty text, which leaves a new editor as it
    // was.
    edit.OnChange = [&](QObject*) { ++changes; };
    edit.SetValue(c.text);
    EXPECT_EQ(edit.Value(), c.text);
    EXPECT_EQ(edit.ModeList()->SelectedStrId(), c.mode);
    EXPECT_EQ(changes, 1);
  }
}

TEST_F(DateRangeEditTest, KeptTextsStillFilterAsTheFilterReadsThem) {
  TDateRangeEdit edit;
  edit.SetValue("last-2-weeks");
  // These tests ask isHidden and not isVisible, because the editor is never shown and isVisible
  // would be false for every child.
  EXPECT_FALSE(edit.KeptEdit()->isHidden());
  TFileDateFilterObj filter;
  filter.SetDateModifiedStr(edit.Value());
  EXPECT_EQ(filter.DateModifiedStr(), "last-2-weeks");
  // The filter restricts the dates, so the keyword means something to it even though the editor
  // has no entry for it. Dropping the text would have widened the search.
  EXPECT_FALSE(filter.AllowAllDates());
}

TEST_F(DateRangeEditTest, InputsShowForTheirModesAndComposeTheText) {
  TDateRangeEdit edit;
  edit.SetValue("younger-4h");
  EXPECT_FALSE(edit.YoungerThan()->isHidden());
  EXPECT_TRUE(edit.OlderThan()->isHidden());
  EXPECT_TRUE(edit.FromDate()->isHidden());
  edit.RoundBox()->setChecked(true);
  EXPECT_EQ(edit.Value(), "younger-4h-r");
  edit.SetValue("components-y=2020");
  EXPECT_FALSE(edit.ComponentPanel()->isHidden());
  EXPECT_TRUE(edit.YoungerThan()->isHidden());
  // Looked up by its text, so the test does not depend on the position of the range in the list.
  edit.ComponentList(1)->setCurrentIndex(edit.ComponentList(1)->findText("7-12"));
  edit.ComponentEdit()->setText("h=1");
  // List parts are joined with ":" and the custom text follows after "|". With the year back at
  // "All" and the custom edit empty, both the "y=" part and the "|" disappear, which leaves
  // "components-m=7-12".
  EXPECT_EQ(edit.Value(), "components-y=2020:m=7-12|h=1");
  edit.ComponentList(0)->setCurrentIndex(0);  // "All"
  edit.ComponentEdit()->clear();
  EXPECT_EQ(edit.Value(), "components-m=7-12");
  edit.SetValue("");
  EXPECT_EQ(edit.Value(), "");
}

// The gap above each inner part is InnerSpacing: 6 at first, and a new value moves the
// parts at once (the date edits, the span rows, the component rows).
TEST_F(DateRangeEditTest, InnerSpacingIsTheGapAboveEachPart) {
  TDateRangeEdit edit;
  edit.resize(300, edit.height());
  // Returns four gaps in this order: mode list to first date, first to second date, older-than row
  // to younger-than row, year row to month row. AlignControls follows each SetValue because a new
  // mode shows other parts, and nothing else lays them out in a window that is not shown.
  const auto gaps = [&edit] {
    edit.AlignControls();
    const auto gap = [](const QWidget* upper, const QWidget* lower) {
      // QRect::bottom is top + height - 1, hence the extra 1. An upper part at 0 with height 20
      // has bottom 19, and with the lower one at 26 the gap is 26 - 19 - 1 = 6.
      return lower->geometry().top() - upper->geometry().bottom() - 1;
    };
    std::vector<int> found;
    edit.SetValue("between-20240101000000/20240131235959");
    edit.AlignControls();
    found.push_back(gap(edit.ModeList(), edit.FromDate()));
    found.push_back(gap(edit.FromDate(), edit.ToDate()));
    edit.SetValue("period-1d-r/3d-r");
    edit.AlignControls();
    found.push_back(gap(edit.OlderThan()->parentWidget(), edit.YoungerThan()->parentWidget()));
    edit.SetValue("components-y=2019");
    edit.AlignControls();
    // The panel places its own rows, so aligning the editor alone is not enough to measure them.
    if (auto* panel = dynamic_cast<gui::TWinControl*>(edit.ComponentPanel())) panel->AlignControls();
    found.push_back(gap(edit.ComponentList(0)->parentWidget(), edit.ComponentList(1)->parentWidget()));
    return found;
  };
  EXPECT_EQ(edit.InnerSpacing(), 6);
  EXPECT_EQ(gaps(), (std::vector<int>{6, 6, 6, 6}));
  edit.SetInnerSpacing(15);
  EXPECT_EQ(edit.InnerSpacing(), 15);
  EXPECT_EQ(gaps(), (std::vector<int>{15, 15, 15, 15}));
}

TEST_F(DateRangeEditTest, ComponentTextsGoToTheirLists) {
  struct Case {
    const char* value;
    const char* year;
    const char* month;
    const char* custom;
    const char* back;
  };
  // A number without a letter is read as the year and written back as "y=". Unknown letters such
  // as "x" are dropped, and letters are case-sensitive: "M=3" is not the month and is lost.
  const Case cases[] = {
      {"components-y=2020", "2020", nullptr, "", "components-y=2020"},
      {"components-2019", "2019", nullptr, "", "components-y=2019"},
      {"components-y=2024:m=1-6:x=5", "2024", "1-6", "", "components-y=2024:m=1-6"},
      {"components-M=3:s=7", nullptr, nullptr, "", "components-s=7"},
      // A letter twice, or a "|", puts the whole text into the custom edit.
      {"components-y=2020:y=2021", nullptr, nullptr, "y=2020:y=2021", "components-y=2020:y=2021"},
      {"components-y=2020|m=1", nullptr, nullptr, "y=2020|m=1", "components-y=2020|m=1"},
      {"components-", nullptr, nullptr, "", "components-"},
  };
  // One editor serves all cases, so every SetValue must also clear what the case before it left in
  // the lists and the custom edit. The fixed clock makes the year list predictable.
  TDateRangeEdit edit(nullptr, FixedNow);
  const QString all = edit.ComponentList(0)->itemText(0);
  EXPECT_EQ(all.toStdString(), Lang(481));
  for (const Case& c : cases) {
    edit.SetValue(c.value);
    EXPECT_EQ(edit.ComponentList(0)->currentText(), c.year ? QString(c.year) : all) << c.value;
    EXPECT_EQ(edit.ComponentList(1)->currentText(), c.month ? QString(c.month) : all) << c.value;
    EXPECT_EQ(edit.ComponentEdit()->text().toStdString(), c.custom) << c.value;
    EXPECT_EQ(edit.Value(), c.back) << c.value;
  }
  // The lists offer the current year first and the ranges after the single values.
  EXPECT_EQ(edit.ComponentList(0)->itemText(1).toStdString(), "2031");
  EXPECT_EQ(edit.ComponentList(0)->itemText(edit.ComponentList(0)->count() - 1).toStdString(), "2030,2031");
  // One "All" entry, 24 single values and 8 ranges, 33 in all; the list below has 1 + 60 + 6 = 67.
  EXPECT_EQ(edit.ComponentList(3)->count(), 1 + 24 + 8);
  EXPECT_EQ(edit.ComponentList(5)->count(), 1 + 60 + 6);
}

TEST_F(DateRangeEditTest, RoundBoxNamesTheUnitsItRoundsTo) {
  struct Case {
    const char* value;
    const char* units;  // nullptr: the box is hidden
  };
  const Case cases[] = {
      {"older-2h-r", "618"},   {"period-4h/2d", "620/618"},                            // older-than unit first
      {"period-3d/2d", "620"}, {"younger-2w", "622"},       {"younger-30s", nullptr},  // no unit name for seconds
      {"today", nullptr},
  };
  TDateRangeEdit edit;
  for (const Case& c : cases) {
    edit.SetValue(c.value);
    EXPECT_EQ(!edit.RoundBox()->isHidden(), c.units != nullptr) << c.value;
    if (!c.units) continue;
    std::string names;
    // Walks the three-digit ids. For "620/618" atoi stops at the slash and gives 620, the step of
    // 3 lands on the slash, which is skipped, and the next round reads 618 and ends at the
    // terminator.
    for (const char* id = c.units; *id;) {
      names += (names.empty() ? "" : "/") + Lang(std::atoi(id));
      id += 3;
      if (*id == '/') ++id;
    }
    std::string caption = Lang(644);
    caption.replace(caption.find("<X>"), 3, names);
    EXPECT_EQ(edit.RoundBox()->text().toStdString(), caption) << c.value;
  }
  // A checked box hidden by a span in seconds still rounds.
  edit.SetValue("younger-2h-r");
  // Changes the span itself instead of calling SetValue on the editor, so the check mark set by
  // "-r" stays on while the box is hidden.
  edit.YoungerThan()->SetValue("30s");
  EXPECT_TRUE(edit.RoundBox()->isHidden());
  EXPECT_EQ(edit.Value(), "younger-30s-r");
}

TEST_F(DateRangeEditTest, ModeHintShowsTheDaysAndSpans) {
  TDateRangeEdit edit(nullptr, FixedNow);
  const auto day = [](int y, int m, int d) { return QLocale::system().toString(QDate(y, m, d), QLocale::ShortFormat); };
  // Seen from 15 March 2031, a period of one day shows a single date and a longer one its first
  // and last day. 2031 is no leap year, so last month ends on 28 February.
  const struct {
    const char* value;
    QString hint;
  } periods[] = {
      {"today", day(2031, 3, 15)},
      {"yesterday", day(2031, 3, 14)},
      {"last-month", day(2031, 2, 1) + " - " + day(2031, 2, 28)},
      {"this-year", day(2031, 1, 1) + " - " + day(2031, 12, 31)},
  };
  for (const auto& p : periods) {
    edit.SetValue(p.value);
    EXPECT_EQ(edit.ModeList()->toolTip().toStdString(), p.hint.toStdString()) << p.value;
  }
  edit.SetValue("younger-2h");
  EXPECT_EQ(edit.ModeList()->toolTip(), "> " + edit.YoungerThan()->toolTip());
  EXPECT_FALSE(edit.YoungerThan()->toolTip().isEmpty());
  EXPECT_TRUE(edit.SpanLabel(false)->isHidden());
  edit.SetValue("period-4h/2d");
  // The hint names the younger-than end first, the reverse of the filter text: in "period-4h/2d"
  // the 2d limit is the earlier moment, so the hint runs forward in time.
  EXPECT_EQ(edit.ModeList()->toolTip(), edit.YoungerThan()->toolTip() + " - " + edit.OlderThan()->toolTip());
  EXPECT_FALSE(edit.SpanLabel(false)->isHidden());
  EXPECT_FALSE(edit.SpanLabel(true)->isHidden());
  edit.SetValue("between-20240101000000/20240201000000");
  // The two dates are already visible in their edits, and the hint of the span mode before must
  // not stay behind.
  EXPECT_EQ(edit.ModeList()->toolTip(), "");
}

}  // namespace date_range_edit_test
}  // namespace orv
