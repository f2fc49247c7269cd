// Runs a batch start ("-batch", folders, keys) into a file list as the program does, without
// converting: what the command line's keys make of the list and its filters.
#pragma once

#include "app/main_setup.h"
#include "app/prog_obj.h"
#include "filelist/file_list.h"
#include "settingsui/save_settings.h"

namespace orv::test {

inline void RunBatchSearch(TFileListView& list, const TStrArray& folders, const TStrArray& keys) {
  THvnProgObj prog;
  TSaveSettingsContainerSpr save;
  ConfigureMainProgObj(prog);
  ConfigureMainFileList(list);
  ConfigureMainSaveSettings(save);
  prog.SetFileList(&list);
  prog.SetSaveSettingsContainer(&save);
  prog.OnBatchProcess = [](const TStrArray&, const TStrArray&, const TStrArray&, TKeyValueArrayObj&) {};
  prog.OnBatchMessage = [](const std::string&) {};
  TStrArray params = {"-batch"};
  params.insert(params.end(), folders.begin(), folders.end());
  params.insert(params.end(), keys.begin(), keys.end());
  (void)prog.Start(params);
}

}  // namespace orv::test
