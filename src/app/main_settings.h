// The settings object as the main window sets it up, so that a batch run and the window
// store the same sections and keys.
#pragma once

namespace orv {

class TFileListView;
class TSaveSettingsContainerSpr;
class TSettingsContainerSpr;
class TSettingsLayoutPanel;
class TSettingsObj;

// Control id of the check box "ask_for_selected_files" on the custom tab "general".
inline constexpr int kSoCtrlAskForSelectedFiles = 5;

// Identity "Orvalis" / "OV", settings extension "ovs", the eleven offered languages, the
// system-integration switches (file associations, context menu, always on top, splash
// screen), start settings not loaded in batch runs.
void ConfigureMainSettingsObj(TSettingsObj& settings);
// The custom tab "general" (caption 15) with its labels, the columns and filter buttons of
// the list and the check box "ask_for_selected_files" (id 5, on); then the stores in their
// order: the save settings in "storage", the option container, the file list in "filelist",
// the storage panel ("windowsize", "state_storage", open) and the splitter ("windowsize",
// "ratio_horizontal"); without the panels (a batch run) their keys are still read.
void RegisterMainSettings(TSettingsObj& settings, TSaveSettingsContainerSpr& saveSettings,
                          TSettingsContainerSpr& options, TFileListView& fileList,
                          TSettingsLayoutPanel* storagePanel = nullptr, TSettingsLayoutPanel* splitter = nullptr);

}  // namespace orv
