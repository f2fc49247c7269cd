// The conversion run: every listed file (or the selected ones) is converted with the
// engine and written where the save settings say; each entry gets its status; a written
// file's source is deleted or the result opened when the save settings ask for it.
//
// An interactive run shows its progress and asks before overwriting through
// TConversionProgress; a batch run has none: existing targets are overwritten and
// characters that cannot be stored are replaced.
//
// Single-threaded: the run, the engine, the list and the settings belong to one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace orv {

class TFileListView;
class TMorvelObj;
class TSaveSettingsContainer;
class TSettingsContainer;

// The progress window of an interactive run.
class TConversionProgress {
 public:
  virtual ~TConversionProgress() = default;
  // The file about to be converted and its target.
  virtual void UpdateFile(const std::string& source, const std::string& target) {}
  // The target exists: true to overwrite it.
  virtual bool AskOverwrite(const std::string& target) { return true; }
  // The user asked to stop after the current file.
  virtual bool Canceled() const { return false; }
};

class TConversionRun {
 public:
  TConversionRun(TMorvelObj& engine, TFileListView& list, TSaveSettingsContainer& saveSettings,
                 const TSettingsContainer& options);

  // Whether an entry is selected (for runs over the selected entries only).
  std::function<bool(std::int64_t index)> IsSelected;
  // The "warning" option: interactive runs ask before characters are lost.
  bool WarnBeforeLoss = true;
  // An exception left the conversion of an entry: the entry has its failure status
  // already (9 while loading, 11 while saving, 10 otherwise); message is its text.
  std::function<void(std::int64_t index, const std::string& message)> OnEntryError;
  // Opens a written file with the program the desktop associates with it (the save
  // setting "open file after creating"). Unassigned: nothing is opened.
  std::function<void(const std::string& path)> OpenFile;

  // The work loop. interactive: with progress (which may be none); onlySelected: entries
  // IsSelected rejects are skipped and keep their status; batch: base folders are handed
  // to the save settings and files rewritten in place are not read again.
  void ConvertFiles(bool interactive, bool onlySelected, bool batch, TConversionProgress* progress = nullptr);

 private:
  TMorvelObj& engine_;
  TFileListView& list_;
  TSaveSettingsContainer& save_;
  const TSettingsContainer& options_;
};

// True when both paths name existing files and they are different files (device and
// inode): the only case in which deleting the source cannot lose the written target.
[[nodiscard]] bool AreDifferentFiles(const std::string& source, const std::string& target);

}  // namespace orv
