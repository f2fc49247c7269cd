// Settings sections: the option tabs and the save settings written to an INI document and
// read back.
#include <gtest/gtest.h>

#include <string>

#include "core/keyvalue.h"
#include "documents/ini_document.h"
#include "settingsui/conversion_tabs_fixture.h"
#include "settingsui/save_settings.h"

namespace orv {
namespace settings_ini_test {

// These tests drive SaveToINI and LoadFromINI from both ends: some fill a container, save it and
// load a second one from the result, others parse hand-written INI text and check which values
// loading accepts. Round trips through this helper turn the document into text and parse it again,
// so the escaping of values is covered and not just the keys in memory. A tab container has its
// tabs and controls described before either call, because sections and keys come from that
// description. Its first flag means "leave out defaults" when saving and "take defaults for
// missing or rejected keys" when loading.
std::string Text(const TDocINI& ini) {
  return ini.BuildText();
}

TEST(SettingsIni, TabsRoundTrip) {
  TSettingsContainer saved;
  DescribeConversionTabs(saved);
  // The two tabs get different states, so a mixed-up tab index or a swap of active and open shows
  // in the comparison below.
  saved.SetTabActive(1, true);
  saved.SetTabOpen(0, true);
  ASSERT_TRUE(saved.SetValueFromStr(kReadLineBreak, "lf", false));
  ASSERT_TRUE(saved.SetValueFromStr(kReadCodePage, "iso-8859-2", false));
  ASSERT_TRUE(saved.SetValueFromStr(kWriteCodePage, "utf-8", false));
  ASSERT_TRUE(saved.SetValueFromStr(kBom, "no", false));
  // This value holds a real line feed and also a backslash followed by the letter n. Both must
  // come back distinct, so the text form has to escape the backslash as well as the line break.
  ASSERT_TRUE(saved.SetValueFromStr(kReplacement, "line1\nline2\\n", false));
  ASSERT_TRUE(saved.SetValue(kWarning, "0", 0, false, 0));
  TDocINI ini;
  saved.SaveToINI(ini, false);

  TDocINI reread;
  ASSERT_TRUE(reread.ParseText(Text(ini)));
  TSettingsContainer loaded;
  DescribeConversionTabs(loaded);
  loaded.LoadFromINI(reread, true, false);
  EXPECT_TRUE(loaded.LoadProblems().empty());
  // Text and number are compared separately because a control keeps both, and loading has to
  // restore the number from what the key holds.
  for (std::int32_t id = 0; id < saved.ControlCount(); ++id) {
    EXPECT_EQ(loaded.GetValueStr(id, "-"), saved.GetValueStr(id, "-")) << id;
    EXPECT_EQ(loaded.GetValueInt(id, -9), saved.GetValueInt(id, -9)) << id;
  }
  for (std::int32_t tab = 0; tab < 2; ++tab) {
    EXPECT_EQ(loaded.Tab(tab).TabActive, saved.Tab(tab).TabActive) << tab;
    EXPECT_EQ(loaded.Tab(tab).TabOpen, saved.Tab(tab).TabOpen) << tab;
  }
  EXPECT_EQ(ini.GetValue("encoding", "bom", ""), "no");
  EXPECT_EQ(ini.GetValue("linebreaks", "export", ""), "keep");
  EXPECT_EQ(ini.GetValue("encoding", "warning", ""), "0");
  EXPECT_TRUE(loaded.FindControl(kBom)->ValueSet);
}

TEST(SettingsIni, CommandLineOverridesLoadedValues) {
  TSettingsContainer c;
  DescribeConversionTabs(c);
  TDocINI ini;
  ASSERT_TRUE(ini.ParseText("[encoding]\r\nactive=1\r\nimport=iso-8859-2\r\nexport=utf-8\r\nbom=yes\r\n"));
  c.LoadFromINI(ini, true, false);
  TKeyValueArrayObj params;
  params.Add("enc", "utf-16le");
  params.Add("bom", "no");
  static constexpr TSettingsParamBinding kBindings[] = {
      {"enc-read", kReadCodePage}, {"enc", kWriteCodePage}, {"bom", kBom}};
  // The order matters: parameters are applied after the document is loaded and replace its values.
  // A binding whose parameter is absent, here "enc-read", leaves its control alone.
  EXPECT_TRUE(c.SetValuesFromParams(params, kBindings, true));
  EXPECT_EQ(c.GetValueInt(kReadCodePage, 0), CodePageNameToId("iso-8859-2", 0));  // loaded, not given
  EXPECT_EQ(c.GetValueInt(kWriteCodePage, 0), CodePageNameToId("utf-16le", 0));
  EXPECT_EQ(c.GetValueStr(kBom, ""), "no");
  // The number follows the text: "no" is stored with 2, so an override that changed only the text
  // would fail here.
  EXPECT_EQ(c.GetValueInt(kBom, 0), 2);
}

TEST(SettingsIni, SkippingDefaults) {
  TSettingsContainer c;
  DescribeConversionTabs(c);
  TDocINI ini;
  // An untouched container has nothing but defaults, so not even an empty section is created.
  c.SaveToINI(ini, true);
  EXPECT_FALSE(ini.HasSection("linebreaks"));
  EXPECT_FALSE(ini.HasSection("encoding"));
  c.SaveToINI(ini, false);
  for (const char* key : {"active", "open", "import", "export", "bom", "replacement", "warning"})
    EXPECT_GE(ini.FindKey("encoding", key), 0) << key;
  for (const char* key : {"active", "open", "import", "export"}) EXPECT_GE(ini.FindKey("linebreaks", key), 0) << key;
  // The code page is stored by its key name, not by its numeric id.
  EXPECT_EQ(ini.GetValue("encoding", "import", ""), GetCodePageKey(kCodePageAuto));

  // Keys of rows that are not written stay as the document has them.
  TDocINI kept;
  ASSERT_TRUE(kept.ParseText("[encoding]\r\nbom=yes\r\nother=1\r\n"));
  c.SaveToINI(kept, true);
  // The container holds the default for this row, yet the document still says "yes" and would load
  // as that. Leaving out defaults never resets a key, so a caller who wants only the current
  // values starts from an empty document.
  EXPECT_EQ(kept.GetValue("encoding", "bom", ""), "yes");
  EXPECT_EQ(kept.GetValue("encoding", "other", ""), "1");
}

TEST(SettingsIni, LoadingFallbacks) {
  TSettingsContainer c;
  DescribeConversionTabs(c);
  // Both values are moved off their defaults first; otherwise a kept value could not be told from
  // a default one.
  c.SetTabActive(1, true);
  ASSERT_TRUE(c.SetValueFromStr(kReplacement, "#", false));
  TDocINI ini;
  ASSERT_TRUE(ini.ParseText("[encoding]\r\nactive=yes\r\nopen=1\r\nbom=no\r\n"));
  c.LoadFromINI(ini, false, false);
  EXPECT_TRUE(c.GetTabActive(1));  // "yes" is no Boolean: the current state stays
  EXPECT_TRUE(c.Tab(1).TabOpen);
  EXPECT_EQ(c.GetValueStr(kReplacement, ""), "#");  // missing key, no defaults taken
  EXPECT_EQ(c.GetValueInt(kBom, 0), 2);
  c.LoadFromINI(ini, true, false);
  EXPECT_FALSE(c.GetTabActive(1));  // now the default
  EXPECT_EQ(c.GetValueStr(kReplacement, ""), "?");
  // Tab 0 has no section in this document at all and still ends up with its default state.
  EXPECT_FALSE(c.GetTabActive(0));
}

TEST(SettingsIni, ValuesThatNameNothingAreNotTaken) {
  TSettingsContainer c;
  DescribeConversionTabs(c);
  ASSERT_TRUE(c.SetValueFromStr(kWriteCodePage, "utf-8", false));
  TDocINI ini;
  ASSERT_TRUE(
      ini.ParseText("[encoding]\r\nimport=no-such-page\r\nexport=koi8-q\r\nbom=perhaps\r\nreplacement=x\r\n"
                    "[linebreaks]\r\nimport=crlf\r\nexport=lf-cr\r\n"));
  c.LoadFromINI(ini, false, false);
  // Four of the six keys are rejected: both code pages, "perhaps" and "lf-cr". The valid "crlf"
  // and "x" are still taken, so one bad value does not stop the load.
  EXPECT_EQ(c.LoadProblems().size(), 4u);
  EXPECT_EQ(c.GetValueStr(kReadLineBreak, ""), "crlf");
  EXPECT_EQ(c.GetValueStr(kWriteLineBreak, ""), "keep");
  EXPECT_EQ(c.GetValueInt(kReadCodePage, 0), kCodePageAuto);
  EXPECT_EQ(c.GetValueInt(kWriteCodePage, 0), kCodePageUtf8);
  EXPECT_EQ(c.GetValueStr(kBom, ""), "keep");
  EXPECT_EQ(c.GetValueStr(kReplacement, ""), "x");
  c.LoadFromINI(ini, true, false);
  EXPECT_EQ(c.GetValueInt(kWriteCodePage, 0), kCodePageKeep);  // the default, not UTF-8
  // Problems come in the order of the described tabs, not of the text: the line break tab is
  // first, so its rejected export has index 0 although [encoding] stands first in the document.
  EXPECT_EQ(c.LoadProblems()[1], "[encoding] import=no-such-page");
  TDocINI clean;
  // Each load starts a new problem list, so a document without bad values empties it.
  c.LoadFromINI(clean, true, false);
  EXPECT_TRUE(c.LoadProblems().empty());
}

TEST(SettingsIni, AColourThatIsNoneIsNotTaken) {
  TSettingsContainer c;
  c.AddTab("t", "t", 0);
  // The number has the bytes of the text in reverse: "#5472B5" is red 54, green 72, blue B5, while
  // 0xB57254 has blue in the highest byte.
  const auto color = c.AddControl(sckColorEdit, 0, -1, "", true, "color", -1, 0xB57254, "#5472B5", false, false);
  TDocINI ini;
  ASSERT_TRUE(ini.ParseText("[t]\r\ncolor=#zz\r\n"));
  c.LoadFromINI(ini, true, false);
  EXPECT_EQ(c.GetValueStr(color, ""), "#5472B5");
  EXPECT_EQ(c.GetValueInt(color, 0), 0xB57254);
  ASSERT_EQ(c.LoadProblems().size(), 1u);
  ASSERT_TRUE(ini.ParseText("[t]\r\ncolor=#00FF00\r\n"));
  c.LoadFromINI(ini, true, false);
  EXPECT_EQ(c.GetValueInt(color, 0), 0x00FF00);
  EXPECT_TRUE(c.LoadProblems().empty());
}

TEST(SettingsIni, LabelTabsHaveNoActiveKey) {
  TSettingsContainer c;
  c.AddTab("Always", "always", 0, false, false, scTabTypeLabel);
  c.AddEdit(0, "text", "a", -1, -1, -1, false, -1);
  TDocINI ini;
  // Defaults are written here, so the missing key comes from the tab's type and not from a skipped
  // default.
  c.SaveToINI(ini, false);
  EXPECT_LT(ini.FindKey("always", "active"), 0);
  EXPECT_GE(ini.FindKey("always", "open"), 0);
  ASSERT_TRUE(ini.ParseText("[always]\r\nactive=0\r\n"));
  c.LoadFromINI(ini, true, false);
  // The stored 0 is ignored on loading too: a label tab stays active.
  EXPECT_TRUE(c.GetTabActive(0));
}

TEST(SettingsIni, SaveSettingsRoundTrip) {
  TSaveSettingsContainer s;
  s.SetValFolder("/out/%date%");
  s.SetValName("%name%_%num%");
  s.SetValFormat("csv");
  s.SetOptOverwriteFile(true);
  s.SetOptKeepDateOfOriginalFile(true);
  TDocINI ini;
  s.SaveToINI(ini, "storage", true);
  EXPECT_LT(ini.FindKey("storage", "delete_original_file"), 0);
  EXPECT_EQ(ini.GetValueRaw("storage", "keep_file_date", ""), "1");
  TSaveSettingsContainer loaded;
  loaded.LoadFromINI(ini, "storage", true);
  EXPECT_EQ(loaded.ValFolder(), "/out/%date%");
  EXPECT_EQ(loaded.ValName(), "%name%_%num%");
  EXPECT_EQ(loaded.ValFormat(), "csv");
  EXPECT_TRUE(loaded.OptOverwriteFile());
  EXPECT_TRUE(loaded.OptKeepDateOfOriginalFile());
  EXPECT_FALSE(loaded.OptDeleteOriginalFile());

  TSaveSettingsContainer defaults;
  TDocINI empty;
  defaults.SaveToINI(empty, "storage", true);
  EXPECT_FALSE(empty.HasSection("storage"));
  // An option that is not shown gets no key even when defaults are written, while the shown ones
  // are stored as "0".
  defaults.SetShowOption(TSaveSettingsOption::DeleteOriginalFile, false);
  defaults.SaveToINI(empty, "storage", false);
  EXPECT_EQ(empty.FindKey("storage", "delete_original_file"), -1);
  EXPECT_EQ(empty.GetValueRaw("storage", "open_file_after_creating", ""), "0");

  // Without defaults only present keys apply; "yes" is no Boolean and reads as false.
  TDocINI partial;
  ASSERT_TRUE(partial.ParseText("[storage]\r\nname=x\r\nopen_file_after_creating=yes\r\n"));
  // Set to true first, so the false below proves that the key was applied. This differs from the
  // tab flags, where an unreadable Boolean leaves the current state.
  loaded.SetOptOpenFileAfterCreating(true);
  loaded.LoadFromINI(partial, "storage", false);
  EXPECT_EQ(loaded.ValName(), "x");
  EXPECT_EQ(loaded.ValFolder(), "/out/%date%");
  EXPECT_FALSE(loaded.OptOpenFileAfterCreating());
}

TEST(SettingsIni, SaveSettingsStoredInEnglish) {
  TSaveSettingsContainerSpr s;
  s.SetStorageProfile(spTextDefFromFile);
  s.SetLanguage(kLangIdDE);
  s.SetValFolder("%ordner%/neu");
  s.SetValName("%jjjj%-%mm%-%tt%");
  TDocINI ini;
  s.SaveToINI(ini, "storage", false);
  // Saving translates placeholders and the plain word after the slash: "%ordner%/neu" becomes
  // "%folder%/new". In the name, jjjj becomes yyyy and tt becomes dd, while mm is the same in both
  // languages.
  EXPECT_EQ(ini.GetValueRaw("storage", "folder", ""), "%folder%/new");
  EXPECT_EQ(ini.GetValueRaw("storage", "name", ""), "%yyyy%-%mm%-%dd%");
  EXPECT_EQ(ini.GetValueRaw("storage", "format", ""), "<keep>");
  EXPECT_EQ(s.ValFolder(), "%ordner%/neu");  // the shown values come back
  // Overwriting the folder makes sure that the German text checked next comes from the document,
  // translated back on loading.
  s.SetValFolder("<keep>");
  s.LoadFromINI(ini, "storage", true);
  EXPECT_EQ(s.ValFolder(), "%ordner%/neu");
  EXPECT_EQ(s.ValFormat(), "<beibehalten>");
}

TEST(SettingsIni, ActionListAreaKeepsItsDefaultList) {
  const auto describe = [](TSettingsContainer& c) {
    c.AddTab("Lists", "lists", 0, true, true);
    c.AddControl(sckActionList, 0, -1, "", true, "list", 0, 2, "default", false, false);
  };
  TSettingsContainer saved;
  describe(saved);
  saved.SetActionListDefault(0, "NOTE\r\nSET k:ALL \"a b\"\r\n");
  ASSERT_TRUE(saved.SetValue(0, "b.al", 3, false, 0));
  TDocINI ini;
  // The list is written although defaults are left out, since it is not empty. Its line breaks and
  // quotes have to survive as a single key's value.
  saved.SaveToINI(ini, true);
  TDocINI reread;
  ASSERT_TRUE(reread.ParseText(Text(ini)));

  TSettingsContainer loaded;
  describe(loaded);
  loaded.LoadFromINI(reread, true, false);
  EXPECT_EQ(loaded.GetActionListDefault(0), saved.GetActionListDefault(0));
  EXPECT_EQ(loaded.GetValueStr(0, ""), "b.al");

  // Missing: emptied when defaults are taken, kept otherwise.
  TDocINI empty;
  loaded.LoadFromINI(empty, false, false);
  EXPECT_EQ(loaded.GetActionListDefault(0), saved.GetActionListDefault(0));
  loaded.LoadFromINI(empty, true, false);
  EXPECT_EQ(loaded.GetActionListDefault(0), "");
  TDocINI none;
  loaded.SaveToINI(none, false);
  // An empty list writes no key, even when defaults are written.
  EXPECT_EQ(Text(none).find("default="), std::string::npos);
}

// The list panel's height: stored unless it is the default height for the screen, read back
// divided by the screen's scale when asked, the default when missing and defaults are taken;
// a value that is no whole number is not taken, and the settings object hears why.
TEST(SettingsIni, ActionListAreaKeepsItsPanelHeight) {
  const auto describe = [](TSettingsContainer& c) {
    c.AddTab("Lists", "lists", 0, true, true);
    c.AddControl(sckActionList, 0, -1, "", true, "list", 0, 2, "default", false, false);
  };
  TSettingsContainer c;
  describe(c);
  EXPECT_EQ(c.GetActionListHeight(0), 140);
  EXPECT_EQ(c.GetActionListHeight(7), 140);  // no such row
  // Each call saves into a fresh document, because a skipped key would otherwise keep the height
  // of an earlier save.
  const auto saved = [&c] {
    TDocINI ini;
    c.SaveToINI(ini, true);
    return ini.GetValueRaw("lists", "height", "(none)");
  };
  EXPECT_EQ(saved(), "(none)");
  c.SetActionListHeight(0, 230);
  EXPECT_EQ(saved(), "230");
  // On a screen of 144 pixels per inch the key holds the screen's pixels: the default height
  // is 210 there.
  c.ScreenPixelsPerInch = 144;
  c.SetActionListHeight(0, 140);
  EXPECT_EQ(saved(), "(none)");
  c.SetActionListHeight(0, 230);
  // The scale is 210 / 140 = 1.5, so 230 is stored as 345.
  EXPECT_EQ(saved(), "345");

  struct Case {
    const char* stored;  // nullptr: no key
    bool takeDefaults;
    bool scale;
    std::int32_t expected;
  };
  // Scaled loading divides by 1.5 and rounds to the nearest whole number: 300 gives 200, and 301
  // gives 200.67 and so 201. A missing or unreadable height gives 140 with defaults taken and
  // otherwise leaves the 77 set before each load.
  const Case cases[] = {
      {"300", false, false, 300},  {"300", false, true, 200},  {"301", true, true, 201},   {nullptr, true, false, 140},
      {nullptr, false, false, 77}, {"tall", true, false, 140}, {"tall", false, false, 77},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.stored ? k.stored : "(none)") + (k.takeDefaults ? " defaults" : "") +
                 (k.scale ? " scaled" : ""));
    TDocINI ini;
    if (k.stored) ini.SetValue("lists", "height", k.stored);
    c.SetActionListHeight(0, 77);
    c.LoadFromINI(ini, k.takeDefaults, k.scale);
    EXPECT_EQ(c.GetActionListHeight(0), k.expected);
  }
  bool isText = true;
  std::string problem;
  // The result is true for the good and the bad value alike, so it does not tell whether the value
  // is usable; the problem text does, and it is empty for a usable one. isText starts as true to
  // show that the call clears it.
  EXPECT_TRUE(c.JudgeStoredValue("lists", "height", "180", isText, problem));
  EXPECT_FALSE(isText);
  EXPECT_EQ(problem, "");
  EXPECT_TRUE(c.JudgeStoredValue("lists", "height", "tall", isText, problem));
  EXPECT_EQ(problem, "use a whole number");
}

}  // namespace settings_ini_test
}  // namespace orv
