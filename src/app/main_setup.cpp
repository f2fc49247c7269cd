/*
 * Fills in the starting values of a program object, a file list and a save-settings container by
 * assignments and setter calls. The three functions share no state and can run in any order. Each
 * overwrites what its argument held in the members it touches and leaves the others alone.
 */
#include "app/main_setup.h"

#include "app/prog_obj.h"
#include "app/property_readers.h"
#include "filelist/file_list.h"
#include "settingsui/save_settings.h"

namespace orv {

// The identity, the extension, BatchLoadStartSettingsInBatchMode and SettingsTabContextMenu travel
// on to the settings object through HandToSettingsObj; the other values set here stay with the
// program object.
void ConfigureMainProgObj(THvnProgObj& prog) {
  prog.ProgID = "OV";
  prog.ProgName = "Orvalis";
  prog.ProgNameDE = "Orvalis";
  prog.ProgYear = "2013";
  prog.ProgFileExtSettings = "ovs";
  prog.EnableBatchProcessor = true;
  prog.BatchLoadStartSettingsInBatchMode = false;
  prog.BatchExcludeFilesFromParameters = true;
  prog.BatchExcludeFoldersFromParameters = true;
  prog.BatchExcludeKeyValuesFromParameters = true;
  // Present but inactive here: "-hide", "-tray" and the large-screen limit.
  prog.EnableParameterHide = false;
  prog.EnableParameterTray = false;
  // With the switch off LimitToBigScreen returns at once; a maximum of 0 would also leave its own
  // dimension unlimited.
  prog.BigScreenLayoutEnabled = false;
  prog.BigScreenLayoutScaleToFormWidthMax = 0;
  prog.BigScreenLayoutScaleToFormHeightMax = 0;
  // The settings window offers the folder's context menu besides the file associations.
  prog.SettingsTabContextMenu = true;
}

void ConfigureMainFileList(TFileListView& list) {
  list.AllowDublicates = false;
  list.AddOnlyTextFiles = true;
  // SetFileList copies this into the default of "filter-onlytextfiles", so it has to be set before
  // the list is handed to the program object.
  list.AddOnlyTextFilesDefault = true;
  list.OpenFileOnDoubleClick = false;
  list.ShowFileIcons = true;
  list.ShowFilterOptOnlyTextFiles = true;
  list.ShowFilterTextFiles = true;
  list.ShowEncodingAlternatives = true;
  list.CollectFilesRemoved = true;
  list.FileListExportExt = "filelist";
  list.DateFormat = "dd.mm.yyyy hh:nn:ss";
  list.ReadOutTextInfo = true;
  list.ReadOutDates = true;
  list.PropertyReaders.Audio = ReadAudioRecord;
  list.PropertyReaders.Document = ReadDocumentRecord;
  list.PropertyReaders.Video = ReadVideoRecord;
  list.PropertyReaders.Attributes = ReadAttributeRecord;
  // The reader returned by this call is stored, while the neighbouring entries take the functions
  // themselves.
  list.PropertyReaders.Volume = MakeVolumeRecordReader();
  list.PropertyReaders.Image = ReadImageRecord;
}

void ConfigureMainSaveSettings(TSaveSettingsContainerSpr& panel) {
  // The presets first: choosing them selects items of their own.
  panel.SetStorageProfile(spTextDefFromFile);
  panel.DefaultValFolder = "<keep>";
  panel.DefaultValName = "%name%-1";
  panel.DefaultFormat = "<keep>";
  panel.SetValFolder("<keep>");
  panel.SetValName("%name%-1");
  panel.SetValFormat("<keep>");
  panel.VerticalControlDistanceSmall = 3;
  panel.VerticalControlDistanceLarge = 8;
  panel.SetCaptionFolder("Folder:");
  panel.SetCaptionName("Name:");
  panel.SetCaptionFormat("Format:");
  panel.RemovedDisallowedCharReplacement.assign(1, '_');
  panel.CaptionFormatSpr = capFileExtension;
}

}  // namespace orv
