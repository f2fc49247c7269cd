// The objects whose settings a settings file holds, set up as the main window sets them up,
// with the interface texts loaded once.
#pragma once

#include "app/config_folder.h"
#include "app/conversion_options.h"
#include "app/main_settings.h"
#include "app/main_setup.h"
#include "app/settings_obj.h"
#include "filelist/file_list.h"
#include "i18n/lang.h"
#include "i18n/program_texts.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"

namespace fuzz {

struct MainObjects {
  orv::TSaveSettingsContainerSpr save;
  orv::TSettingsContainerSpr options;
  orv::TFileListViewSpr list;
  orv::TSettingsObj settings;
  // Only the files below the given folders (none when empty) and those named are touched.
  explicit MainObjects(const orv::TConfigPlaces& places) {
    static const bool texts = [] {
      orv::InitProgramTexts();
      orv::LoadLanguage(0);
      return true;
    }();
    (void)texts;
    orv::ConfigureMainSaveSettings(save);
    orv::DescribeConversionTabs(options);
    orv::ConfigureMainFileList(list);
    orv::ConfigureMainSettingsObj(settings);
    orv::RegisterMainSettings(settings, save, options, list);
    settings.SetPlaces(places);
  }
};

}  // namespace fuzz
