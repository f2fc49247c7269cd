// The settings the main window gives its program object, file list and save settings, so
// that a batch run and the window start from the same objects.
#pragma once

namespace orv {

class THvnProgObj;
class TFileListView;
class TSaveSettingsContainerSpr;

// Identity "OV" / "Orvalis", settings extension "ovs", batch processor on, the context-menu
// section of the settings window, start settings not loaded in batch runs.
void ConfigureMainProgObj(THvnProgObj& prog);
// No duplicates, only text files from folders (also by default), text facts and exact
// dates read, export extension "filelist", the text filter and the text-only option shown.
void ConfigureMainFileList(TFileListView& list);
// Text presets; folder "<keep>", name "%name%-1", format "<keep>" (also as defaults);
// removed characters become "_"; the format row is captioned as the file extension.
void ConfigureMainSaveSettings(TSaveSettingsContainerSpr& panel);

}  // namespace orv
