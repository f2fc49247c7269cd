// The program object: the program's identity, the detection of a batch run, and the
// parameter parser that sorts the command line into settings files, folders, files and
// key=value pairs and, in a batch run, fills the file list, applies the search and save
// keys and hands everything to the batch handler.
//
// The window-related duties of start-up (language, splash, menus, placement) belong to the
// GUI layer; this object holds what a run without a window needs.
//
// Lifetime: one object for the program's run; single-threaded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/keyvalue.h"
#include "core/types.h"

namespace orv {

class TFileListView;
class TSaveSettingsContainer;

class THvnProgObj {
 public:
  using TOpenFilesEvent = std::function<void(const TStrArray& files, const TStrArray& folders)>;
  using TBatchProcessEvent = std::function<void(const TStrArray& files, const TStrArray& folders,
                                                const TStrArray& parameters, TKeyValueArrayObj& keyValues)>;

  THvnProgObj();
  THvnProgObj(const THvnProgObj&) = delete;
  THvnProgObj& operator=(const THvnProgObj&) = delete;

  // ---- Identity
  std::string ProgID = "XX";
  std::string ProgName = "ProgName";
  std::string ProgNameDE;
  std::string ProgYear = "2008";
  std::string ProgFileExtSettings = "cfg";  // settings files, without dot
  // Build date, "yyyy/mm/dd" (or "dd.mm.yyyy").
  std::string ProgCompilationDate = "2026/07/31";
  // The year of the build date: its first four characters when they are a number, else its
  // last four when they are; empty for a date of 5 characters or fewer.
  std::string ProgCompilationYear() const;
  // "26.7.31" for "2026/07/31" or "31.07.2026"; the date itself when it has another form.
  std::string ProgVersion() const;
  // "260731" for the same dates; the date itself otherwise.
  std::string ProgVersionAsYYMMDD() const;

  // ---- Batch switches
  bool EnableBatchProcessor = false;  // honour "-batch" and "-cl"
  bool BatchLoadStartSettingsInBatchMode = false;
  bool BatchExcludeFilesFromParameters = true;
  bool BatchExcludeFoldersFromParameters = true;
  bool BatchExcludeKeyValuesFromParameters = true;
  // Set by Start: the batch processor is on and "-batch" or "-cl" is a parameter.
  bool BatchMode() const noexcept { return batchMode_; }

  // ---- Window start switches
  bool SplashScreenAutoShow = true;
  std::int32_t SplashScreenDuration = 2500;  // ms
  // Honour "-hide" (the window is not shown, no splash) and "-tray" (the window starts in
  // the notification area, no splash); both off in this program.
  bool EnableParameterHide = false;
  bool EnableParameterTray = false;
  // On a virtual screen larger than the limits, a window whose place was not restored is
  // made as high and as wide as the limits; off in this program. A limit of 0 or less
  // limits nothing.
  bool BigScreenLayoutEnabled = false;
  std::int32_t BigScreenLayoutScaleToFormWidthMax = 0;
  std::int32_t BigScreenLayoutScaleToFormHeightMax = 0;
  // Reads "-hide" and "-tray" among the parameters for the switches that are on: a switch
  // honoured turns SplashScreenAutoShow off. Start calls it; a window's start calls it
  // before the splash would show.
  void ApplyWindowSwitches(const TStrArray& parameters);
  bool HideParameterHonoured() const noexcept { return hideHonoured_; }
  bool TrayParameterHonoured() const noexcept { return trayHonoured_; }
  // The main window is not shown at start ("-hide" or "-tray" honoured).
  bool StartHidden() const noexcept { return hideHonoured_ || trayHonoured_; }
  // The large-screen limit applied to a window size on a virtual screen of the given size;
  // the size unchanged while BigScreenLayoutEnabled is off.
  void LimitToBigScreen(std::int32_t screenWidth, std::int32_t screenHeight, std::int32_t& width,
                        std::int32_t& height) const noexcept;
  // False lets a second start hand its parameters to the first window and end (the GUI
  // entry checks before any window exists); a batch run sets it back to true.
  bool AllowMultipleInstances = true;

  // ---- Registrations (not owned)
  // The file list of batch runs; also makes the defaults of "filter-onlytextfiles" and
  // "filter-onlybinaryfiles" those of the list.
  void SetFileList(TFileListView* list);
  void SetSaveSettingsContainer(TSaveSettingsContainer* panel) noexcept { saveSettings_ = panel; }
  const TKeyValueArrayObj& DefaultBatchKeys() const noexcept { return defaultKeys_; }

  // ---- Events
  TOpenFilesEvent OnOpenFiles;
  TBatchProcessEvent OnBatchProcess;
  // Parameters a later start handed over; batch only when the batch processor is on.
  std::function<void(const TStrArray& parameters, bool batch)> OnNewInstance;
  // Loads a settings file named among the parameters (the settings object installs it);
  // its result is the settings-loaded flag, and failure says why a file did not load (empty
  // when nothing is known). Unassigned: settings files load nothing. In a batch run a file
  // that does not load makes the parameters unusable.
  std::function<bool(const std::string& path, std::string& failure)> OnLoadSettingsFile;
  // Further checks of a batch run's pairs before anything is added (the batch handler
  // checks the conversion keys against its option controls): working holds the defaults
  // with every given pair set, explicitPairs only the given keys. Appends messages.
  std::function<void(const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs, TStrArray& errors)>
      OnCheckBatchKeys;
  // A message for the user of a batch run (an error or a failed step).
  std::function<void(const std::string& message)> OnBatchMessage;

  // ---- Start-up
  // Detects a batch run and processes the parameters (1 to the last). False in a batch
  // run (the program then ends), true otherwise.
  bool Start(const TStrArray& parameters);
  // Sorts the parameters; see the header comment.
  void ProcessParameters(bool batch, const TStrArray& parameters);
  // The parameters of a later start: raises OnNewInstance.
  void HandleNewInstanceParams(const TStrArray& parameters, bool batch);

  // ---- Outcome of a batch run
  // The parameters could not be used: nothing was added or converted.
  bool ParametersUnusable() const noexcept { return parametersUnusable_; }
  // A step failed (a parameter that names nothing, an exception in the batch handler).
  bool BatchFailed() const noexcept { return batchFailed_; }

 private:
  void Report(const std::string& message);
  void ApplySearchKeys(const TKeyValueArrayObj& working, const TStrArray& folders);
  void ApplySaveKeys(const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs, bool settingsLoaded);

  TKeyValueArrayObj defaultKeys_;
  TFileListView* fileList_ = nullptr;
  TSaveSettingsContainer* saveSettings_ = nullptr;
  bool batchMode_ = false;
  bool hideHonoured_ = false;
  bool trayHonoured_ = false;
  bool parametersUnusable_ = false;
  bool batchFailed_ = false;
};

}  // namespace orv
