// Every row kind a description may use gets a working control: value kinds take what the
// user enters through the model, labels and panels show their captions.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "controls/buttons.h"
#include "controls/qt_env.h"
#include "settingsui/settings_container.h"
#include "settingsui/widgets/settings_container_widget.h"

namespace orv {
namespace row_kinds_test {

struct RowKindsTest : ::testing::Test {
  void SetUp() override {
    test::App();
    model.AddTab("Tab", "tab", 0, true, true);
    for (std::int32_t kind = 0; kind < kSettingsControlKindCount; ++kind)
      model.AddControl(kind, 0, -1, "Row " + std::to_string(kind), true, "k" + std::to_string(kind), kind, 0, "", false,
                       false);
  }
  TSettingsContainer model;
};

TEST_F(RowKindsTest, EveryKindGetsAControl) {
  TSettingsContainerWidget view(model);
  model.CreateControls();
  for (std::int32_t kind = 0; kind < kSettingsControlKindCount; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_NE(view.RowControl(kind), nullptr);
    const TSettingsCaptionPlace place = SettingsControlKindInfo(kind).Caption;
    const bool labelled = place == TSettingsCaptionPlace::Label || place == TSettingsCaptionPlace::LabelIndented ||
                          place == TSettingsCaptionPlace::MultiLabel;
    if (labelled) {
      ASSERT_NE(view.RowCaption(kind), nullptr);
      EXPECT_EQ(view.RowCaption(kind)->text().toStdString(), "Row " + std::to_string(kind));
      EXPECT_EQ(view.RowCaption(kind)->buddy(), view.RowControl(kind));
    }
  }
  EXPECT_EQ(dynamic_cast<QLabel*>(view.RowControl(sckLabel))->text(), "Row 0");
  EXPECT_EQ(dynamic_cast<TPaddingButton*>(view.RowControl(sckButton))->text(), "Row 10");
}

TEST_F(RowKindsTest, EnteredValuesReachTheModelOrAreRefused) {
  TSettingsContainerWidget view(model);
  model.CreateControls();
  struct Case {
    std::int32_t kind;
    const char* typed;
    const char* stored;  // nullptr: refused, the value stays
  };
  const Case cases[] = {
      {sckEdit, "abc", "abc"},           {sckEditWithLabel, " 42", " 42"},       {sckNumberBox, "12", "12"},
      {sckLineBreakBox, "crlf", "crlf"}, {sckLineBreakBox, "nonsense", nullptr}, {sckAlignmentBox, "right", "right"},
      {sckTimeShiftEdit, "-2w", "-2w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.typed);
    auto* edit = dynamic_cast<QLineEdit*>(view.RowControl(c.kind));
    ASSERT_NE(edit, nullptr);
    const std::string before = model.GetValueStr(c.kind, "");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, c.typed);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(model.GetValueStr(c.kind, "?"), c.stored ? std::string(c.stored) : before);
    EXPECT_EQ(edit->property("refused").toBool(), c.stored == nullptr);
  }
  EXPECT_EQ(model.GetValueInt(sckEditWithLabel, -1), 42);

  auto* memo = dynamic_cast<QPlainTextEdit*>(view.RowControl(sckMemo));
  ASSERT_NE(memo, nullptr);
  QTest::keyClicks(memo, "m");
  EXPECT_EQ(model.GetValueStr(sckMemo, ""), "m");

  auto* free = dynamic_cast<QComboBox*>(view.RowControl(sckComboBox));
  ASSERT_NE(free, nullptr);
  QTest::keyClicks(free->lineEdit(), "7");
  EXPECT_EQ(model.GetValueStr(sckComboBox, ""), "7");
  EXPECT_EQ(model.GetValueInt(sckComboBox, -1), 7);

  auto* check = dynamic_cast<TCheckBoxML*>(view.RowControl(sckCheckBox));
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_TRUE(model.GetValueBool(sckCheckBox, false));
}

TEST(RadioGroupRowsTest, CheckingAMemberGivesTheGroupItsValue) {
  test::App();
  TSettingsContainer model;
  model.AddTab("Tab", "tab", 0, true, true);
  const std::int32_t group = model.AddControl(sckRadioGroup, 0, -1, "Group", true, "g", -1, 1, "one", false, false);
  for (std::int32_t v : {1, 2, 3}) {
    const std::int32_t id =
        model.AddControl(sckRadioGroupButton, 0, -1, "Item " + std::to_string(v), false, "", -1, 0, "", false, false);
    TSettingsContainerControl* row = model.EditControl(id);
    row->GroupIndex = group;
    row->ItemValueInt = v;
    row->ItemValueStr = v == 1 ? "one" : v == 2 ? "two" : "three";
    model.EditControl(group)->Members.push_back(id);
  }
  TSettingsContainerWidget view(model);
  model.CreateControls();
  auto* first = dynamic_cast<QAbstractButton*>(view.RowControl(group + 1));
  auto* third = dynamic_cast<QAbstractButton*>(view.RowControl(group + 3));
  ASSERT_TRUE(first && third);
  EXPECT_TRUE(first->isChecked());
  QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(model.GetValueStr(group, ""), "three");
  EXPECT_EQ(model.GetValueInt(group, 0), 3);
  EXPECT_FALSE(first->isChecked());
}

}  // namespace row_kinds_test
}  // namespace orv
