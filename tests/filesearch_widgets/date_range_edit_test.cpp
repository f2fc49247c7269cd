// The date range editor: every filter text it can show comes back from Value unchanged,
// and a text it cannot show (a period keyword it has no entry for, a date number) is kept
// as it is instead of being dropped.
#include "filesearch/widgets/date_range_edit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "controls/date_time_edit.h"
#include "controls/id_combo_box.h"
#include "controls/qt_env.h"
#include "controls/time_shift_edit.h"
#include "filesearch/date_filter.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"

namespace orv {
namespace {

struct DateRangeEditTest : ::testing::Test {
  void SetUp() override {
    test::App();
    static const bool once = (InitProgramTexts(), LoadLanguage(kLangIdEN), true);
    (void)once;
  }
};

TEST_F(DateRangeEditTest, FilterTextsComeBackUnchanged) {
  struct Case {
    const char* text;
    const char* mode;
  };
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
  EXPECT_FALSE(edit.KeptEdit()->isHidden());
  TFileDateFilterObj filter;
  filter.SetDateModifiedStr(edit.Value());
  EXPECT_EQ(filter.DateModifiedStr(), "last-2-weeks");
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
  EXPECT_FALSE(edit.ComponentEdit()->isHidden());
  edit.ComponentEdit()->setText("y=2021:d=1-10");
  EXPECT_EQ(edit.Value(), "components-y=2021:d=1-10");
  edit.SetValue("");
  EXPECT_EQ(edit.Value(), "");
}

}  // namespace
}  // namespace orv
