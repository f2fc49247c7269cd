/*
 * Checks the container whose rows name their texts by number. The Add calls store text ids, and
 * SetLanguage then looks them up and writes captions, hints and language-dependent defaults into
 * the rows, telling the view about it. Expected values are read from Lang, so a test that wants
 * German texts calls LoadLanguage before SetLanguage and loads English again before it ends.
 */
#include "settingsui/settings_container_spr.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/primitives.h"
#include "i18n/lang.h"
#include "i18n/program_texts.h"
#include "settingsui/conversion_tabs_fixture.h"

namespace orv {
namespace settings_container_spr_test {

// Records what the container tells its view, so that a test can count captioned rows and see which
// languages were announced.
struct CaptionView : TSettingsContainerView {
  std::vector<std::int32_t> captioned;
  std::vector<TLanguageId> languages;
  std::int32_t tabChanges = 0;
  void RowCaptionChanged(std::int32_t id) override { captioned.push_back(id); }
  void LanguageChanged(TLanguageId id) override { languages.push_back(id); }
  void TabChanged(std::int32_t) override { ++tabChanges; }
};

class SprTest : public ::testing::Test {
 protected:
  // gtest calls this once for the whole suite, not before each test, so a changed language would
  // carry over to the next test.
  static void SetUpTestSuite() {
    InitProgramTexts();
    LoadLanguage(kLangIdEN);
  }
};

TEST_F(SprTest, DescriptionsByTextId) {
  TSettingsContainerSpr c;
  DescribeConversionTabs(c);
  EXPECT_EQ(c.Tab(0).Caption, Lang(180));
  EXPECT_EQ(c.Tab(0).CaptionSprId, 180);
  EXPECT_EQ(c.Tab(1).CaptionSprId, 360);
  EXPECT_EQ(c.FindControl(kDescription0)->CaptionId, 1150);
  EXPECT_EQ(c.FindControl(kDescription1)->CaptionId, 1151);
  EXPECT_EQ(c.FindControl(kReadCodePage)->CaptionId, 265);

  // A number is added to the base id 1150 after its fraction is cut towards zero: 5 gives 1155,
  // 2.9 gives 1152 and -1.5 gives 1149. A text is not read as a number, so "2" leaves the row
  // without a text id.
  const auto big = c.AddDescription(1, std::int64_t{5}, false);
  const auto floating = c.AddDescription(1, 2.9, false);
  const auto negative = c.AddDescription(1, -1.5, false);
  const auto text = c.AddDescription(1, std::string_view("2"), false);
  EXPECT_EQ(c.FindControl(big)->CaptionId, 1155);
  EXPECT_EQ(c.FindControl(floating)->CaptionId, 1152);
  EXPECT_EQ(c.FindControl(negative)->CaptionId, 1149);
  EXPECT_EQ(c.FindControl(text)->CaptionId, -1);
}

TEST_F(SprTest, SetLanguageCaptionsEveryRow) {
  LoadLanguage(kLangIdDE);
  TSettingsContainerSpr c;
  CaptionView view;
  c.SetView(&view);
  DescribeConversionTabs(c);
  c.CreateControls();
  c.SetLanguage(kLangIdDE);
  EXPECT_EQ(c.LanguageId(), kLangIdDE);
  EXPECT_EQ(c.StrCaptionOptionButtons(), Lang(27));
  EXPECT_EQ(c.Tab(0).Caption, Lang(180));
  EXPECT_EQ(c.Tab(1).Caption, Lang(360));
  EXPECT_EQ(c.FindControl(kReadLineBreak)->Caption, Lang(265) + ":");
  EXPECT_EQ(c.FindControl(kWriteCodePage)->Caption, Lang(254) + ":");
  EXPECT_EQ(c.FindControl(kBom)->Caption, Lang(383) + ":");
  EXPECT_EQ(c.FindControl(kReplacement)->Caption, Lang(396) + ":");
  EXPECT_EQ(c.FindControl(kReplacement)->Hint, Lang(397));
  // The ampersand is doubled so that, by the usual widget convention, it shows as a character
  // instead of marking a shortcut key. This caption also gets no colon.
  EXPECT_EQ(c.FindControl(kWarning)->Caption, ReplaceAll(Lang(4), "&", "&&"));
  EXPECT_EQ(c.FindControl(kWarning)->Hint, Lang(399));
  EXPECT_EQ(c.FindControl(kDescription1)->Caption, Lang(1151));
  // Without this, the comparison above would also pass if both texts were empty.
  EXPECT_FALSE(Lang(1151).empty());
  EXPECT_EQ(view.captioned.size(), 9u);
  EXPECT_EQ(view.languages, (std::vector<TLanguageId>{kLangIdDE}));
  EXPECT_EQ(c.ItemCaption(kBom, 0), Lang(171));
  EXPECT_EQ(c.ItemCaption(kBom, 2), Lang(243));
  // An index past the last item gives an empty text, not an error.
  EXPECT_EQ(c.ItemCaption(kBom, 3), "");
  LoadLanguage(kLangIdEN);
}

TEST_F(SprTest, ThreePartLabelTakesItsTwoTexts) {
  LoadLanguage(kLangIdDE);
  TSettingsContainerSpr c;
  c.AddTab(180, "t", 0);
  const auto id = c.AddControl(sckEditWithMultiLabel, 0, 349, "", true, "name", -1, 0, "", false, false);
  // Options carries the text ids for the left and the right part of the label.
  c.EditControl(id)->Options = {349, 298};
  const auto plain = c.AddControl(sckEditWithMultiLabel, 0, 349, "", true, "plain", -1, 0, "", false, false);
  c.SetLanguage(kLangIdDE);
  EXPECT_EQ(c.FindControl(id)->Caption, Lang(349) + ":");
  EXPECT_EQ(c.FindControl(id)->CaptionRight, Lang(298));
  EXPECT_EQ(c.FindControl(plain)->CaptionRight, "");  // no texts named: nothing on the right
  // The time-shift edit under a caption label gets its caption as the date-time edit does.
  const auto shift = c.AddControl(sckTimeShiftEditWithLabel, 0, 642, "", true, "shift", -1, 0, "2w", false, false);
  // The row was added after the first call, so its caption needs another one.
  c.SetLanguage(kLangIdDE);
  EXPECT_EQ(c.FindControl(shift)->Caption, Lang(642) + ":");
  LoadLanguage(kLangIdEN);
}

TEST_F(SprTest, ItemsWithoutCaptionIdShowTheirStringId) {
  TSettingsContainerSpr c;
  c.AddTab(360, "encoding", 0);
  const auto id = c.AddComboBox(0, "bom", 3, "keep", 383, -1, false, false, false, false);
  c.AddComboItem(id, 3, "keep", -1, false);
  c.AddListItemEx(id, 1, "yes", -1, "Yes please", false);
  // Here the literal "Yes please" is passed over and the string id is shown; the plain container
  // below shows the literal.
  EXPECT_EQ(c.ItemCaption(id, 0), "keep");
  EXPECT_EQ(c.ItemCaption(id, 1), "yes");
  TSettingsContainer plain;
  plain.AddTab("t", "t", 0);
  const auto p = plain.AddComboBox(0, "bom", 3, "keep", -1, -1, false, false, false, false);
  plain.AddListItemEx(p, 1, "yes", -1, "Yes please", false);
  EXPECT_EQ(plain.ItemCaption(p, 0), "Yes please");
}

TEST_F(SprTest, LanguageDefaultsFollowUntilSet) {
  TSettingsContainerSpr c;
  c.AddTab(360, "t", 0);
  // The default is given as text id 27 instead of literal text, so it can change with the
  // language.
  const auto untouched = c.AddEdit(0, "a", "", 396, -1, 27, false, -1);
  const auto chosen = c.AddEdit(0, "b", "", 396, -1, 27, false, -1);
  ASSERT_TRUE(c.SetValueFromStr(chosen, "mine", false));
  // Only the row without a value of its own takes the new default; "mine" stays until the reset.
  c.SetLanguage(kLangIdFR);
  EXPECT_EQ(c.GetValueStr(untouched, ""), Lang(27));
  EXPECT_EQ(c.FindControl(untouched)->DefaultStr, Lang(27));
  EXPECT_EQ(c.GetValueStr(chosen, ""), "mine");
  c.ResetToDefaults();
  EXPECT_EQ(c.GetValueStr(chosen, ""), Lang(27));
}

}  // namespace settings_container_spr_test
}  // namespace orv
