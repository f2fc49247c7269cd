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
#include <vector>

namespace orv {

class TFileListView;
class TLossyEncodingQuestion;
class TMorvelObj;
class TSaveSettingsContainer;
class TSettingsContainer;
struct TConversionPlanEntry;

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
  // The "warning" option: interactive runs ask before characters are lost, through this
  // question (the progress window's; not owned) and the engine's own handler.
  bool WarnBeforeLoss = true;
  TLossyEncodingQuestion* LossyQuestion = nullptr;
  // Why an entry failed, in the system's words (an exception that left its conversion: 9
  // while loading, 11 while saving, 10 otherwise; a file that could not be read or written;
  // a batch target refused), or why a step after a successful write failed (deleting the
  // source). Called once the entry has its status.
  std::function<void(std::int64_t index, const std::string& message)> OnEntryError;
  // An entry was written with characters replaced that the target encoding cannot store.
  std::function<void(std::int64_t index, const std::string& message)> OnEntryWarning;
  // A file a killed run left in the folder the entry is written into, whose own file has no
  // name there now ("PATH: why"; textfiles/detail/recovery_copies.h); once a run for each.
  std::function<void(std::int64_t index, const std::string& line)> OnOrphanedLeftover;
  // Opens a written file with the program the desktop associates with it (the save
  // setting "open file after creating"). Unassigned: nothing is opened.
  std::function<void(const std::string& path)> OpenFile;

  // Threads of a batch run: 0 chooses (the processors, at most 8, from 32 files on), 1
  // converts one file after the other.
  unsigned Threads = 0;

  // The work loop. interactive: with progress (which may be none); onlySelected: entries
  // IsSelected rejects are skipped and keep their status; batch: base folders are handed
  // to the save settings and files rewritten in place are not read again.
  //
  // A run (batch or interactive) never writes one file twice and never writes over the
  // source of another entry, converted or not (device and inode): such an entry gets status
  // 8 with a line that names the target, and keeps its source.
  //
  // Every run works below the folders of the listed files and of the targets, held from
  // the first entry that needs each: an entry whose folder (or link) is not the one listed
  // fails with a line. Each source is locked from before it is read until its target
  // replaced it, so that runs of this program take turns on one file
  // (textfiles/detail/source_file.h).
  //
  // A batch run with more than one thread first makes every target (in list order,
  // creating missing folders); when no file is written twice and no target is the source
  // of another entry, so that the order cannot change any result, it converts on several
  // threads with a job of its own each (files above 16 MiB one after the other), then
  // sets statuses, deletes sources, opens results and reports errors in list order.
  // Otherwise every entry is converted and followed up before the next one.
  void ConvertFiles(bool interactive, bool onlySelected, bool batch, TConversionProgress* progress = nullptr);

 private:
  void PrepareEngine(TMorvelObj& engine, bool interactive) const;
  // Re-reads the entry, reports why its source could not be deleted (the conversion deleted
  // it while it held it) and opens the result.
  // The status and reason of an entry whose target name could not be made: 11 when only its
  // folder could not be made, 7 otherwise.
  static void UnusableTarget(const std::string& source, const std::string& target, std::int32_t& status,
                             std::string& error);
  void FollowUp(std::int64_t index, const std::string& source, const std::string& writtenTarget, std::int32_t status,
                bool batch, const std::string& deleteError);
  void ConvertInterleaved(bool interactive, bool onlySelected, bool batch, TConversionProgress* progress);
  void ConvertPlanned(bool onlySelected, unsigned threads);
  // Threads of a batch run over this many entries.
  unsigned ThreadCount(std::int64_t entries) const;
  // No entry's result can depend on another's: the planned entries may run in any order.
  static bool OrderFree(const std::vector<TConversionPlanEntry>& plan);
  // The warning for a file in which characters were replaced by the text written.
  static std::string ReplacedWarning(const std::string& written);

  TMorvelObj& engine_;
  TFileListView& list_;
  TSaveSettingsContainer& save_;
  const TSettingsContainer& options_;
};

// True when both paths name existing files and they are different files (device and
// inode): the only case in which deleting the source cannot lose the written target.
[[nodiscard]] bool AreDifferentFiles(const std::string& source, const std::string& target);

}  // namespace orv
