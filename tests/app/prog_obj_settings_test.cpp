// The program object's side of the settings object (the switches it hands over, the events
// it passes on, the storage options it mirrors), its start language, title, web pages, info
// texts and form style.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/config_folder.h"
#include "app/main_settings.h"
#include "app/main_setup.h"
#include "app/prog_obj.h"
#include "app/settings_obj.h"
#include "app/web_pages.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"
#include "i18n/lang.h"
#include "i18n/program_texts.h"

namespace orv {
namespace prog_obj_settings_test {

using test::TempTree;
using test::WriteBytes;

void LoadEnglishTexts() {
  static const bool loaded = (InitProgramTexts(), LoadLanguage(0), true);
  (void)loaded;
}

// A settings object of the main program with its two folders in a test tree.
struct TSettingsInTree {
  TSettingsInTree() : places{tree.Path("prog/"), tree.Path("config/")} {
    LoadEnglishTexts();
    EXPECT_TRUE(tree.Ok());
    EXPECT_EQ(::mkdir(places.ProgramFolder.c_str(), 0755), 0);
    EXPECT_EQ(::mkdir(places.ConfigFolder.c_str(), 0755), 0);
    ConfigureMainSettingsObj(settings);
    settings.SetPlaces(places);
  }
  TempTree tree;
  TConfigPlaces places;
  TSettingsObj settings;
};

// Every switch and option goes to the settings object's member of the same name without
// "Settings"; the identity goes along.
TEST(ProgObjSettings, HandsItsSwitchesToTheSettingsObject) {
  using TFlag = bool THvnProgObj::*;
  using TGet = std::function<bool(const TSettingsObj&)>;
  const std::pair<TFlag, TGet> flags[] = {
      {&THvnProgObj::SettingsTabCodePage, [](const TSettingsObj& s) { return s.TabCodePage; }},
      {&THvnProgObj::SettingsTabLanguage, [](const TSettingsObj& s) { return s.TabLanguage; }},
      {&THvnProgObj::SettingsTabSaveSettings, [](const TSettingsObj& s) { return s.TabSaveSettings; }},
      {&THvnProgObj::SettingsTabRegularExpressions, [](const TSettingsObj& s) { return s.TabRegularExpressions; }},
      {&THvnProgObj::SettingsTabFileAssociations, [](const TSettingsObj& s) { return s.TabFileAssociations; }},
      {&THvnProgObj::SettingsTabContextMenu, [](const TSettingsObj& s) { return s.TabContextMenu; }},
      {&THvnProgObj::SettingsTabProgramShortCut, [](const TSettingsObj& s) { return s.TabProgramShortCut; }},
      {&THvnProgObj::SettingsTabAutoStart, [](const TSettingsObj& s) { return s.TabAutoStart; }},
      {&THvnProgObj::SettingsTabAlwaysOnTop, [](const TSettingsObj& s) { return s.TabAlwaysOnTop; }},
      {&THvnProgObj::SettingsTabShowSplashScreen, [](const TSettingsObj& s) { return s.TabShowSplashScreen; }},
      {&THvnProgObj::SettingsTabTrayOnMinimizing, [](const TSettingsObj& s) { return s.TabTrayOnMinimizing; }},
      {&THvnProgObj::SettingsTabTrayOnClosing, [](const TSettingsObj& s) { return s.TabTrayOnClosing; }},
      {&THvnProgObj::SettingsSaveNoDefaultValues, [](const TSettingsObj& s) { return s.SaveNoDefaultValues; }},
      {&THvnProgObj::SettingsLoadDefaultValueIfNoKey, [](const TSettingsObj& s) { return s.LoadDefaultValueIfNoKey; }},
      {&THvnProgObj::SettingsSaveToAppDir, [](const TSettingsObj& s) { return s.SaveToAppDir(); }},
      {&THvnProgObj::SettingsSaveWindowSize, [](const TSettingsObj& s) { return s.SaveWindowSize(); }},
      {&THvnProgObj::SettingsAutoSaveOnExit, [](const TSettingsObj& s) { return s.AutoSaveOnExit(); }},
  };
  // Each switch on its own, against the others' values, both ways.
  for (std::size_t i = 0; i < std::size(flags); ++i) {
    for (const bool value : {true, false}) {
      SCOPED_TRACE("switch " + std::to_string(i) + (value ? " on" : " off"));
      THvnProgObj prog;
      for (const auto& [flag, get] : flags) prog.*flag = !value;
      prog.*flags[i].first = value;
      TSettingsObj settings;
      prog.HandToSettingsObj(settings);
      for (std::size_t j = 0; j < std::size(flags); ++j)
        EXPECT_EQ(flags[j].second(settings), j == i ? value : !value) << "switch " << j;
    }
  }
  THvnProgObj prog;
  ConfigureMainProgObj(prog);
  TSettingsObj settings;
  prog.HandToSettingsObj(settings);
  EXPECT_EQ(settings.ProgName, "Orvalis");
  EXPECT_EQ(settings.ProgNameDE, "Orvalis");
  EXPECT_EQ(settings.ProgID, "OV");
  EXPECT_EQ(settings.StartSettingsFileName(), "start.ovs");
  EXPECT_FALSE(settings.BatchLoadStartSettingsInBatchMode);
  // The main program's pages: file associations with the context menu, always on top and
  // the splash switch, language and storage.
  EXPECT_TRUE(settings.TabContextMenu);
  EXPECT_TRUE(settings.TabFileAssociations);
  EXPECT_TRUE(settings.TabAlwaysOnTop);
  EXPECT_TRUE(settings.TabShowSplashScreen);
  EXPECT_FALSE(settings.TabCodePage);
  EXPECT_FALSE(settings.TabAutoStart);
}

// The settings object's events come out as the program object's; its storage options and
// always-on-top option are followed.
TEST(ProgObjSettings, PassesTheSettingsObjectsEventsOn) {
  TSettingsInTree in;
  TSettingsObj& settings = in.settings;
  TempTree& tree = in.tree;
  THvnProgObj prog;
  const std::int32_t tab = settings.AddCustomTab(15, "general");
  const std::int32_t box = settings.AddCheckBox(tab, 708, false, "box", true, -1, false, 0, 0);
  prog.SetSettingsObj(settings);
  EXPECT_EQ(prog.SettingsObj(), &settings);
  std::vector<std::string> events;
  prog.OnSettingsCustomInputChange = [&](std::int32_t id, const std::string& value, std::int64_t number) {
    events.push_back("input " + std::to_string(id) + " " + value + " " + std::to_string(number));
  };
  prog.OnSettingsSave = [&](TConfigSaver&) { events.push_back("save"); };
  prog.OnSettingsLoad = [&](TConfigSaver&) { events.push_back("load"); };
  prog.OnSettingsReset = [&] { events.push_back("reset"); };
  prog.OnSettingsButtonClick = [&](std::int32_t id) { events.push_back("button " + std::to_string(id)); };
  std::vector<TFormStyle> styles;
  prog.OnFormStyleChange = [&](TFormStyle style) { styles.push_back(style); };

  settings.CustomControlChange(box, "0", 0);
  ASSERT_TRUE(settings.SaveSettings(ssmPath, tree.Path("s.ovs"), false));
  ASSERT_TRUE(settings.LoadSettings(tree.Path("s.ovs"), false));
  settings.ResetSettings(false);
  settings.OnButtonClick(12);
  EXPECT_EQ(events,
            (std::vector<std::string>{"input " + std::to_string(box) + " 0 0", "save", "load", "reset", "button 12"}));

  // The storage options, however they change.
  settings.SetAutoSaveOnExit(true);
  settings.SetSaveWindowSize(true);
  EXPECT_TRUE(prog.SettingsAutoSaveOnExit);
  EXPECT_TRUE(prog.SettingsSaveWindowSize);
  EXPECT_FALSE(prog.SettingsSaveToAppDir);
  settings.SetSaveToAppDir(true);
  EXPECT_TRUE(prog.SettingsSaveToAppDir);
  ASSERT_TRUE(settings.LoadSettings(tree.Path("s.ovs"), false));  // saved with both off
  EXPECT_FALSE(prog.SettingsAutoSaveOnExit);
  EXPECT_FALSE(prog.SettingsSaveWindowSize);

  EXPECT_EQ(prog.WindowFormStyle(), fsNormal);
  settings.SetAlwaysOnTop(true);
  EXPECT_EQ(prog.WindowFormStyle(), fsSystemStayOnTop);
  settings.SetAlwaysOnTop(false);
  EXPECT_EQ(prog.WindowFormStyle(), fsNormal);
  EXPECT_EQ(styles, (std::vector<TFormStyle>{fsSystemStayOnTop, fsNormal}));
}

// The start language: "lang.cfg" first, else the system's codes, an admitted language only.
TEST(ProgObjSettings, InitLanguageChoosesTheStartLanguage) {
  TSettingsInTree in;
  TSettingsObj& settings = in.settings;
  const TConfigPlaces& places = in.places;
  struct Case {
    const char* stored;  // nullptr: no lang.cfg
    const char* systemName;
    const char* systemLanguage;
    TLanguageId expected;
  };
  const Case cases[] = {
      {"lang=de\r\n", "fr_FR", "fr", kLangIdDE}, {"lang=DE\r\n", "C", "", kLangIdDE},
      {"lang=it\r\n", "de_DE", "de", kLangIdEN},  // Italian is not admitted
      {nullptr, "zh_CN", "zh", kLangIdZHSIMP},   {nullptr, "pt_BR", "pt", kLangIdEN},
      {nullptr, "ar_EG", "ar", kLangIdAR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "(no lang.cfg)") + " " + c.systemName);
    const std::string file = places.ConfigFolder + "lang.cfg";
    std::remove(file.c_str());
    if (c.stored) WriteBytes(file, c.stored);
    THvnProgObj prog;
    prog.SetSettingsObj(settings);
    EXPECT_EQ(prog.InitLanguage(c.systemName, c.systemLanguage), c.expected);
    EXPECT_EQ(prog.Language(), c.expected);
  }
  THvnProgObj alone;
  EXPECT_EQ(alone.InitLanguage("de_DE", "de"), kLangIdEN);
}

TEST(ProgObjSettings, TitleWebPagesAndInfoTexts) {
  THvnProgObj prog;
  ConfigureMainProgObj(prog);
  std::vector<std::string> titles;
  prog.OnSetTitle = [&titles](const std::string& title) { titles.push_back(title); };
  prog.SetTitle();
  EXPECT_EQ(titles, std::vector<std::string>{"Orvalis"});

  // The home pages of the address data, by edition; the web page table agrees.
  const TWebSite& site = ProgramWebSite();
  EXPECT_EQ(prog.ProgWebsiteEN, site.Home[0]);
  EXPECT_EQ(prog.ProgWebsiteDE, site.Home[1]);
  EXPECT_EQ(prog.ProgWebsiteES, site.Home[2]);
  EXPECT_EQ(prog.ProgWebsiteFR, site.Home[3]);
  for (TLanguageId language = 0; language < kLanguageIdCount; ++language)
    EXPECT_EQ(prog.ProgWebsite(language), GetWebPage(site, kWebPageHome, language)) << language;
  prog.ProgWebsiteFR = "fr.example/accueil";
  EXPECT_EQ(prog.ProgWebsite(kLangIdFR), "fr.example/accueil");

  // Numbers name texts 1150 on; anything else is skipped.
  prog.SetInfoDialogTexts(5, 6, 7, 8);
  EXPECT_EQ(prog.InfoDialogTexts(), (TIntArray{1155, 1156, 1157, 1158}));
  prog.SetInfoDialogTexts(2, std::nullopt, 0, std::nullopt);
  EXPECT_EQ(prog.InfoDialogTexts(), (TIntArray{1152, 1150}));
  EXPECT_TRUE(prog.InfoThanks.empty());

  // What this program leaves at its defaults.
  EXPECT_TRUE(prog.EnableAutoMaximizeIfProgIsTooBigForScreen);
  EXPECT_FALSE(prog.InstanceWillBeClosed);
  for (const bool tray : {prog.TrayMinimizeToTrayIcon, prog.TrayCloseToTrayIcon, prog.TrayIconAlwaysVisible,
                          prog.TrayShowOptionActive, prog.TrayStateOptionActive})
    EXPECT_FALSE(tray);
}

}  // namespace prog_obj_settings_test
}  // namespace orv
