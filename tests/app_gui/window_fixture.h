// A fixture for tests of the main window: the program's texts in English, a temporary folder
// with "program" and "config" below it (removed afterwards), and the messages the settings
// object shows.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/config_folder.h"
#include "app/gui/main_window.h"
#include "app/settings_obj.h"
#include "controls/qt_env.h"
#include "i18n/lang.h"
#include "i18n/program_texts.h"

namespace orv::test {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    static const bool once = (InitProgramTexts(), true);
    (void)once;
    LoadLanguage(kLangIdEN);
    char pattern[] = "/tmp/orv_window_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    std::filesystem::create_directories(dir + "/config");
    std::filesystem::create_directories(dir + "/program");
    places = {dir + "/program/", dir + "/config/"};
  }
  void TearDown() override {
    window.reset();
    LoadLanguage(kLangIdEN);
    std::filesystem::remove_all(dir);
  }
  // A window; with usePlaces its folders are the temporary ones, else the user's own.
  std::unique_ptr<TMainWindow> NewWindow(bool usePlaces = true) {
    auto w = std::make_unique<TMainWindow>();
    if (usePlaces) w->Settings().SetPlaces(places);
    w->Settings().OnShowMessage = [this](TSettingsObj::TMessageKind, const std::string&, const std::string& text) {
      messages.push_back(text);
    };
    return w;
  }

  std::string dir;
  TConfigPlaces places;
  std::unique_ptr<TMainWindow> window;
  std::vector<std::string> messages;
};

}  // namespace orv::test
