#include "app/main_settings.h"

#include "app/main_setup.h"
#include "app/prog_obj.h"
#include "app/settings_obj.h"

namespace orv {

void ConfigureMainSettingsObj(TSettingsObj& settings) {
  // The identity, the pages and the storage options are the main program object's.
  THvnProgObj prog;
  ConfigureMainProgObj(prog);
  prog.HandToSettingsObj(settings);
  settings.Languages = {langEN, langDE, langES, langFR, langPL, langTR, langBG, langRU, langAR, langJA, langZHSIMP};
  settings.ColorLinks = 0x3E3EC3;
}

void RegisterMainSettings(TSettingsObj& settings, TSaveSettingsContainerSpr& saveSettings,
                          TSettingsContainerSpr& options, TFileListView& fileList, TSettingsLayoutPanel* storagePanel,
                          TSettingsLayoutPanel* splitter) {
  const std::int32_t tab = settings.AddCustomTab(15, "general");
  settings.AddLabel(tab, 313, true, false, 0, 0, -1);
  settings.AddLabel(tab, 688, false, false, 0, 0, -1);
  settings.AddColumnsButton(tab, 684, &fileList, -1, false, 0);
  settings.AddFilterButton(tab, 687, &fileList, -1, true, 0);
  settings.AddLabel(tab, 699, true, false, 0, 0, -1);
  settings.AddCheckBox(tab, 708, false, "ask_for_selected_files", true, kSoCtrlAskForSelectedFiles, false, 0, 0);
  settings.RegisterSaveSettingsContainer(&saveSettings, "storage");
  settings.RegisterSettingsContainer(&options);
  settings.RegisterFileList(&fileList, "filelist");
  // Registered without their panels too (a batch run has none), so that a file the window
  // wrote is read everywhere with the keys it holds.
  settings.RegisterCollapsiblePanel(storagePanel, "windowsize", "state_storage", true);
  settings.RegisterSplitterPanel(splitter, "windowsize", "ratio_horizontal");
}

}  // namespace orv
