// A batch run: the program object, the file list, the two option tabs, the save settings
// and the conversion engine as the main window sets them up, without any window. Run
// sorts the parameters, fills the list, prints the "info" line of every entry, sets the
// option tabs from the conversion keys and converts every entry.
//
// Console: "info" lines on standard output; errors and one line per failed file ("path:
// status text") on standard error.
// Exit status: 0 when every entry was converted (written with changes or unchanged),
// 1 when an entry failed or a step of the run failed, 2 when the parameters cannot be used
// (nothing is converted then).
//
// Lifetime: one object per run; single-threaded. It needs no display and no Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/keyvalue.h"
#include "core/types.h"

namespace orv {

class THvnProgObj;
class TFileListViewSpr;
class TMorvelObj;
class TSaveSettingsContainerSpr;
class TSettingsContainerSpr;
class TSettingsObj;

// A line for the terminal: control characters (of file names above all) are written as
// escapes ("\n", "\x1b", "\u0085"), so that none reaches the terminal and a line stays one.
std::string BatchTerminalLine(std::string_view text);

// Exit statuses of a batch run.
inline constexpr int kBatchExitOk = 0;             // every listed file was converted
inline constexpr int kBatchExitFailed = 1;         // a file or a step failed
inline constexpr int kBatchExitBadParameters = 2;  // unusable parameters; nothing converted

class TBatchRun {
 public:
  TBatchRun();
  ~TBatchRun();
  TBatchRun(const TBatchRun&) = delete;
  TBatchRun& operator=(const TBatchRun&) = delete;

  // The objects of the run, for the settings object to register before Run.
  THvnProgObj& ProgObj() noexcept { return *prog_; }
  TFileListViewSpr& FileList() noexcept { return *list_; }
  TSettingsContainerSpr& Options() noexcept { return *options_; }
  TSaveSettingsContainerSpr& SaveSettings() noexcept { return *save_; }
  TMorvelObj& Engine() noexcept { return *engine_; }
  // Loads the settings files named among the parameters into the objects above.
  TSettingsObj& Settings() noexcept { return *settings_; }

  // Where messages and failed files are reported (standard error by default).
  std::function<void(const std::string& line)> OnError;

  // Runs with the parameters 1 to the last; the exit status.
  int Run(const TStrArray& parameters);

 private:
  void BatchProcess(const TStrArray& files, const TStrArray& folders, const TStrArray& parameters,
                    TKeyValueArrayObj& keyValues);
  void CheckConversionKeys(const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs,
                           TStrArray& errors);
  // Sets the option tabs from the conversion keys (a tab a settings file switched on keeps
  // what the keys leave out); false, with the reason, for a value a control refuses.
  bool ApplyConversionKeys(const TKeyValueArrayObj& keyValues, std::string& failure);
  // The line break and byte order mark the option tabs would write although the files are
  // read as bytes alone ("binary", "keep"), one message each.
  TStrArray BytesOnlyConflicts() const;
  void Error(const std::string& line);
  bool LoadSettingsFile(const std::string& path, std::string& failure, std::string& foundPath);

  std::unique_ptr<TMorvelObj> engine_;
  std::unique_ptr<TFileListViewSpr> list_;
  std::unique_ptr<TSettingsContainerSpr> options_;
  std::unique_ptr<TSaveSettingsContainerSpr> save_;
  std::unique_ptr<THvnProgObj> prog_;
  std::unique_ptr<TSettingsObj> settings_;
  // Values of the loaded settings files that name nothing: "<file>: [section] key=value".
  TStrArray settingsProblems_;
  bool failed_ = false;
};

}  // namespace orv
