/*
 * Sorts the command line into a batch run or a window start and links the program's values with
 * the settings object. Start picks the mode and passes the parameters to ProcessParameters, which
 * splits them into files, folders, missing names and key=value pairs. A window start only gets its
 * files and folders through OnOpenFiles; a batch run is checked first, then fills the file list,
 * applies the save keys and calls OnBatchProcess. The file list and the save settings may be null,
 * which skips their step, so they must be set before Start to take part. Results are kept in
 * batchFailed_ and parametersUnusable_.
 */
#include "app/prog_obj.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "app/batch_keys.h"
#include "app/config_folder.h"
#include "app/settings_obj.h"
#include "app/web_pages.h"
#include "core/numbers.h"
#include "core/paths.h"
#include "core/textshape.h"
#include "filelist/file_list.h"
#include "filesearch/filter_terms.h"
#include "settingsui/filename_creator.h"
#include "settingsui/save_settings.h"
#include "textfiles/detail/folder_walk.h"
#include "textfiles/detail/recovery_copies.h"
#include "textproc/regex.h"

namespace orv {
namespace {

// Characters from (1-based) position, count of them, when the text is long enough.
std::string_view Part(std::string_view text, std::size_t position, std::size_t count) {
  // Position 0 or a range past the end gives an empty view, not a shortened one, so IsNumber
  // rejects it. In "2024-05-07" position 6 with count 2 starts at index 5 and gives "05".
  if (position == 0 || position - 1 + count > text.size()) return {};
  return text.substr(position - 1, count);
}

// A number is what TryStrToIntStrict can put into 32 bits; the empty text is ruled out before it
// is asked.
bool IsNumber(std::string_view text) {
  std::int32_t value = 0;
  return !text.empty() && TryStrToIntStrict(text, value);
}

// The way through an integer drops leading zeros: "05" becomes "5". Text that does not parse comes
// back as it is.
std::string NumberText(std::string_view text) {
  std::int32_t value = 0;
  return TryStrToIntStrict(text, value) ? std::to_string(value) : std::string(text);
}

// One character is always left, so the root "/" survives, while "dir//" becomes "dir".
std::string WithoutTrailingDelimiter(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

// A missing key reads as empty, so callers treat it like a key given without a value.
std::string Trimmed(const TKeyValueArrayObj& list, std::string_view key) {
  return TrimSides(list.GetValue(key, ""), true, true);
}

// The comparison is exact and untrimmed: "true" or " 1" counts as off, just like a missing key.
bool IsOne(const TKeyValueArrayObj& list, std::string_view key) {
  return list.GetValue(key, "") == "1";
}

// "-", "/", ";" and "|" become ",".
std::string CommaSeparated(std::string text) {
  // Every separator is replaced one for one, so "txt;csv|log" becomes "txt,csv,log". The hyphen
  // counts as a separator as well, so "a-b" turns into two entries.
  for (char& c : text) {
    if (c == '-' || c == '/' || c == ';' || c == '|') c = ',';
  }
  return text;
}

// The options of a name or path filter from "<prefix>-regex" and its six siblings.
TFileNameFilterOptions FilterOptions(const TKeyValueArrayObj& list, const std::string& prefix) {
  TFileNameFilterOptions options;
  options.IsRegex = IsOne(list, prefix + "-regex");
  options.MatchCase = IsOne(list, prefix + "-matchcase");
  options.MatchAll = IsOne(list, prefix + "-matchall");
  options.Start = IsOne(list, prefix + "-start");
  options.End = IsOne(list, prefix + "-end");
  // One key serves three options, so at most one of them is set; any value besides "1", "front"
  // and "back" leaves all three off.
  const std::string words = list.GetValue(prefix + "-words", "");
  options.WholeWords = words == "1";
  options.WholeWordsFront = words == "front";
  options.WholeWordsBack = words == "back";
  options.IgnoreDiacritics = IsOne(list, prefix + "-diacritics");
  return options;
}

// For a file named that is missing: the files a run killed while it replaced the file left
// beside its name (the old file moved aside, the new one not yet named), one of which is the
// file; empty when there are none.
std::string KilledReplacementLeftovers(const std::string& path) {
  const std::string shown = AbsolutePathAsGiven(path);
  const std::string folder = textfiles::detail::FolderPartOf(shown);
  const textfiles::detail::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that cannot be opened only means that the caller's message goes without this
  // addition.
  if (!fd) return {};
  const std::vector<std::string> left =
      textfiles::detail::LeftoverTemporaries(fd.Get(), folder, std::string(textfiles::detail::NamePartOf(shown)));
  if (left.empty()) return {};
  textfiles::detail::NoteLeftoversNamed(left);
  // The text begins with "; " because it is appended to a finished error message. With the
  // leftovers a and b it ends in "left a, b, one of which is the file".
  std::string text = "; a run that was killed while it replaced the file left ";
  for (std::size_t k = 0; k < left.size(); ++k) text += (k == 0 ? "" : ", ") + left[k];
  return text + (left.size() == 1 ? ", which is the file" : ", one of which is the file");
}

// "keep" and the empty value stand for the panel's "<keep>".
std::string KeepOr(const TKeyValueArrayObj& list, std::string_view key) {
  // Trimming comes before the comparison, so "keep" with spaces around it counts too; another
  // value is passed on trimmed.
  const std::string value = Trimmed(list, key);
  return value.empty() || value == "keep" ? std::string("<keep>") : value;
}

}  // namespace

// The site's home pages are read in the order English, German, Spanish, French, the same numbering
// that ProgWebsite switches on. The default keys filled here are the base ProcessParameters copies
// for each call.
THvnProgObj::THvnProgObj() {
  FillDefaultBatchKeys(defaultKeys_);
  const TWebSite& site = ProgramWebSite();
  ProgWebsiteEN = site.Home[0];
  ProgWebsiteDE = site.Home[1];
  ProgWebsiteES = site.Home[2];
  ProgWebsiteFR = site.Home[3];
}

// The reference points at a member, so it shows later changes and must not outlive this object.
// Editions other than 1 to 3 get the English page.
const std::string& THvnProgObj::ProgWebsite(TLanguageId language) const noexcept {
  switch (WebEdition(language)) {
    case 1:
      return ProgWebsiteDE;
    case 2:
      return ProgWebsiteES;
    case 3:
      return ProgWebsiteFR;
    default:
      return ProgWebsiteEN;
  }
}

void THvnProgObj::SetTitle() {
  if (OnSetTitle) OnSetTitle(ProgName);
}

// Each call replaces the earlier list. Absent texts leave no gap: 1, none, 3, none stores 1151 and
// 1153.
void THvnProgObj::SetInfoDialogTexts(std::optional<std::int32_t> text1, std::optional<std::int32_t> text2,
                                     std::optional<std::int32_t> text3, std::optional<std::int32_t> text4) {
  infoDialogTexts_.clear();
  for (const std::optional<std::int32_t>& text : {text1, text2, text3, text4})
    if (text) infoDialogTexts_.push_back(*text + 1150);
}

// SetSettingsObj has to come first, because the stored language code and the offered languages
// come from the settings object. Without one the result is English whatever the system reports.
TLanguageId THvnProgObj::InitLanguage(std::string_view systemName, std::string_view systemLanguage) {
  language_ = settings_ == nullptr ? kLangIdEN
                                   : ChooseStartLanguage(ReadLanguageFileCode(settings_->Places()), systemName,
                                                         systemLanguage, settings_->Languages);
  return language_;
}

// The style is stored before the callback runs, so a handler that reads it back sees the new one.
// The callback also runs when the value has not changed.
void THvnProgObj::SetAlwaysOnTop(bool value) {
  windowFormStyle_ = value ? fsSystemStayOnTop : fsNormal;
  if (OnFormStyleChange) OnFormStyleChange(windowFormStyle_);
}

// This is a one-time copy: later changes to the program object do not follow by themselves. A new
// member that the settings object needs must be added here too. The way back exists only for the
// three save options, through the handler SetSettingsObj installs.
void THvnProgObj::HandToSettingsObj(TSettingsObj& settings) const {
  settings.ProgName = ProgName;
  settings.ProgNameDE = ProgNameDE;
  settings.ProgID = ProgID;
  settings.SetProgFileExtSettings(ProgFileExtSettings);
  settings.BatchLoadStartSettingsInBatchMode = BatchLoadStartSettingsInBatchMode;
  settings.TabCodePage = SettingsTabCodePage;
  settings.TabLanguage = SettingsTabLanguage;
  settings.TabSaveSettings = SettingsTabSaveSettings;
  settings.TabRegularExpressions = SettingsTabRegularExpressions;
  settings.TabFileAssociations = SettingsTabFileAssociations;
  settings.TabContextMenu = SettingsTabContextMenu;
  settings.TabProgramShortCut = SettingsTabProgramShortCut;
  settings.TabAutoStart = SettingsTabAutoStart;
  settings.TabAlwaysOnTop = SettingsTabAlwaysOnTop;
  settings.TabShowSplashScreen = SettingsTabShowSplashScreen;
  settings.TabTrayOnMinimizing = SettingsTabTrayOnMinimizing;
  settings.TabTrayOnClosing = SettingsTabTrayOnClosing;
  settings.SaveNoDefaultValues = SettingsSaveNoDefaultValues;
  settings.LoadDefaultValueIfNoKey = SettingsLoadDefaultValueIfNoKey;
  settings.SetSaveToAppDir(SettingsSaveToAppDir);
  settings.SetSaveWindowSize(SettingsSaveWindowSize);
  settings.SetAutoSaveOnExit(SettingsAutoSaveOnExit);
}

// The handlers capture this, so the program object must stay at its address and live as long as
// the settings object may call them. Handlers set on these members earlier are replaced.
void THvnProgObj::SetSettingsObj(TSettingsObj& settings) {
  settings_ = &settings;
  // Reads all three options back together, so the program object's copies stay in step whichever
  // of them changed.
  settings.OnSaveSettingsChange = [this] {
    SettingsSaveToAppDir = settings_->SaveToAppDir();
    SettingsSaveWindowSize = settings_->SaveWindowSize();
    SettingsAutoSaveOnExit = settings_->AutoSaveOnExit();
  };
  settings.OnAlwaysOnTopChange = [this](bool value) { SetAlwaysOnTop(value); };
  // The forwarding handlers look at the program object's own callback at the moment of the call,
  // so it can be set or replaced after SetSettingsObj has run.
  settings.OnCustomControlChange = [this](std::int32_t controlId, const std::string& value, std::int64_t valueInt) {
    if (OnSettingsCustomInputChange) OnSettingsCustomInputChange(controlId, value, valueInt);
  };
  settings.OnLoadSettings = [this](TConfigSaver& document) {
    if (OnSettingsLoad) OnSettingsLoad(document);
  };
  settings.OnSaveSettings = [this](TConfigSaver& document) {
    if (OnSettingsSave) OnSettingsSave(document);
  };
  settings.OnResetSettings = [this] {
    if (OnSettingsReset) OnSettingsReset();
  };
  settings.OnButtonClick = [this](std::int32_t controlId) {
    if (OnSettingsButtonClick) OnSettingsButtonClick(controlId);
  };
}

// Looks for the year at the front, then at the end: "2024-05-07" matches at once, while
// "07.05.2024" starts with "07.0", which is no number, and gives its last four characters. A date
// of five characters or fewer, or one without a year at either place, gives an empty text.
std::string THvnProgObj::ProgCompilationYear() const {
  const std::string_view date = ProgCompilationDate;
  if (date.size() <= 5) return {};
  if (IsNumber(date.substr(0, 4))) return std::string(date.substr(0, 4));
  if (IsNumber(date.substr(date.size() - 4))) return std::string(date.substr(date.size() - 4));
  return {};
}

// Accepts a date with the year first or last, told apart by where digits stand. "2024-05-07" has
// 24, 05 and 07 at positions 3, 6 and 9 and gives "24.5.7"; "07.05.2024" fails there and is read
// from positions 9, 4 and 1 with the same result. Other dates, and those under ten characters, are
// returned unchanged.
std::string THvnProgObj::ProgVersion() const {
  const std::string_view date = ProgCompilationDate;
  if (date.size() <= 9) return std::string(date);
  if (IsNumber(Part(date, 3, 2)) && IsNumber(Part(date, 6, 2)) && IsNumber(Part(date, 9, 2))) {
    return std::string(Part(date, 3, 2)) + "." + NumberText(Part(date, 6, 2)) + "." + NumberText(Part(date, 9, 2));
  }
  if (IsNumber(Part(date, 1, 2)) && IsNumber(Part(date, 4, 2)) && IsNumber(Part(date, 9, 2))) {
    return std::string(Part(date, 9, 2)) + "." + NumberText(Part(date, 4, 2)) + "." + NumberText(Part(date, 1, 2));
  }
  return std::string(date);
}

// Recognises the same two layouts as ProgVersion but keeps the leading zeros, so both "2024-05-07"
// and "07.05.2024" give the fixed-width "240507".
std::string THvnProgObj::ProgVersionAsYYMMDD() const {
  const std::string_view date = ProgCompilationDate;
  if (date.size() <= 9) return std::string(date);
  if (IsNumber(Part(date, 3, 2)) && IsNumber(Part(date, 6, 2)) && IsNumber(Part(date, 9, 2))) {
    return std::string(Part(date, 3, 2)) + std::string(Part(date, 6, 2)) + std::string(Part(date, 9, 2));
  }
  if (IsNumber(Part(date, 1, 2)) && IsNumber(Part(date, 4, 2)) && IsNumber(Part(date, 9, 2))) {
    return std::string(Part(date, 9, 2)) + std::string(Part(date, 4, 2)) + std::string(Part(date, 1, 2));
  }
  return std::string(date);
}

// The list's own defaults become key defaults because ApplySearchKeys writes both keys back to the
// list even if the command line names neither. Null detaches the list and leaves the two keys as
// they were.
void THvnProgObj::SetFileList(TFileListView* list) {
  fileList_ = list;
  if (list == nullptr) return;
  defaultKeys_.SetValue("filter-onlytextfiles", list->AddOnlyTextFilesDefault ? "1" : "0");
  defaultKeys_.SetValue("filter-onlybinaryfiles", list->AddOnlyBinaryFilesDefault ? "1" : "0");
}

// Without a handler the message is dropped. Reporting does not mark the run as failed, since notes
// pass through here too; callers set the flag themselves.
void THvnProgObj::Report(const std::string& message) {
  if (OnBatchMessage) OnBatchMessage(message);
}

// Gives true when a window is to be shown. The whole command line is searched for the batch
// parameter before anything is processed, so it may stand at any position, even after the files it
// concerns.
bool THvnProgObj::Start(const TStrArray& parameters) {
  batchMode_ = false;
  if (EnableBatchProcessor) {
    for (const std::string& p : parameters) {
      if (p == kBatchParameter || p == kBatchParameterShort) batchMode_ = true;
    }
  }
  if (batchMode_) AllowMultipleInstances = true;
  ApplyWindowSwitches(parameters);
  if (batchMode_) SplashScreenAutoShow = false;
  // This has to precede ProcessParameters, because that is where files enter the list.
  if (batchMode_ && fileList_ != nullptr) fileList_->DisableReaderThreads();
  if (!parameters.empty()) ProcessParameters(batchMode_, parameters);
  return !batchMode_;
}

// A switch counts only while its Enable member is on. ProcessParameters skips it under the same
// condition, so the two tests must be changed together; a switch that is not enabled is treated
// there like any other parameter.
void THvnProgObj::ApplyWindowSwitches(const TStrArray& parameters) {
  for (const std::string& p : parameters) {
    if (EnableParameterHide && p == kHideParameter) hideHonoured_ = true;
    if (EnableParameterTray && p == kTrayParameter) trayHonoured_ = true;
  }
  if (hideHonoured_ || trayHonoured_) SplashScreenAutoShow = false;
}

// The screen is compared but the window size is assigned: with a maximum width of 1600, a screen
// 1920 wide sets width to 1600 whatever it held, and a screen 1600 wide leaves it alone. Height is
// judged separately.
void THvnProgObj::LimitToBigScreen(std::int32_t screenWidth, std::int32_t screenHeight, std::int32_t& width,
                                   std::int32_t& height) const noexcept {
  if (!BigScreenLayoutEnabled) return;
  if (BigScreenLayoutScaleToFormHeightMax > 0 && screenHeight > BigScreenLayoutScaleToFormHeightMax)
    height = BigScreenLayoutScaleToFormHeightMax;
  if (BigScreenLayoutScaleToFormWidthMax > 0 && screenWidth > BigScreenLayoutScaleToFormWidthMax)
    width = BigScreenLayoutScaleToFormWidthMax;
}

void THvnProgObj::HandleNewInstanceParams(const TStrArray& parameters, bool batch) {
  // The receiver is told of a batch start only if this program has its batch processor enabled.
  if (OnNewInstance) OnNewInstance(parameters, batch && EnableBatchProcessor);
}

// Parameters are all sorted before any is acted on, except settings files, which load as they are
// met. That lets the checks below see the complete set of keys, whatever their order.
void THvnProgObj::ProcessParameters(bool batch, const TStrArray& parameters) {
  TStrArray files, folders, remaining;
  TKeyValueArrayObj working = defaultKeys_;
  // In working a typed value can no longer be told from a default, so the typed pairs are kept
  // here as well; the checks and ApplySaveKeys depend on the difference.
  TKeyValueArrayObj explicitPairs;
  bool settingsLoaded = false;
  TStrArray missing;
  TStrArray unloaded;
  for (const std::string& s : parameters) {
    struct stat st {};
    const bool exists = !s.empty() && ::stat(s.c_str(), &st) == 0;
    // The error is saved at once, since later calls may overwrite errno before the message is
    // built.
    const int statError = exists ? 0 : errno;
    // "save-folder=out" beside a file of that name: which one was meant cannot be told
    // ("./save-folder=out" names the file).
    const std::size_t equals = s.find('=');
    if (batch && exists && equals != std::string::npos && s.find('/') == std::string::npos &&
        IsKnownBatchKey(s.substr(0, equals))) {
      unloaded.push_back(s + ": both a key=value parameter and a file in the working folder; write ./" + s +
                         " for the file");
      continue;
    }
    // The extension is tested before existence, so a settings name that stat did not find still
    // reaches the loader instead of the missing names. With several settings files the flag holds
    // the result of the last.
    if (HasFileExt(s, ProgFileExtSettings)) {
      std::string failure;
      std::string foundPath;
      settingsLoaded = OnLoadSettingsFile ? OnLoadSettingsFile(s, failure, foundPath) : false;
      if (batch && !settingsLoaded) {
        unloaded.push_back((foundPath.empty() ? AbsolutePathAsGiven(s) : foundPath) +
                           ": the settings file could not be loaded" +
                           (failure.empty() ? std::string() : ": " + failure));
      }
    } else if (exists && S_ISDIR(st.st_mode)) {
      folders.push_back(WithoutTrailingDelimiter(s));
      if (!BatchExcludeFoldersFromParameters) remaining.push_back(s);
    } else if (exists) {
      files.push_back(s);
      if (!BatchExcludeFilesFromParameters) remaining.push_back(s);
    } else if (s == kBatchParameter || s == kBatchParameterShort || (EnableParameterHide && s == kHideParameter) ||
               (EnableParameterTray && s == kTrayParameter)) {
      continue;
    } else if (s.find('=') == std::string::npos) {
      remaining.push_back(s);
      // For an empty parameter stat was not called and errno says nothing about it, so ENOENT is
      // used for the text. Leftovers are searched for only if the name does not exist, not after,
      // say, a permission error.
      missing.push_back(AbsolutePathAsGiven(s) + ": " + std::strerror(s.empty() ? ENOENT : statError) +
                        (statError == ENOENT ? KilledReplacementLeftovers(s) : std::string()));
    } else {
      // The first "=" separates, so a value may contain more of them: "save-name=a=b" gives the
      // key "save-name" and the value "a=b".
      const std::size_t eq = s.find('=');
      const std::string key = s.substr(0, eq);
      // One value serves the check and the run.
      const std::string value = batch ? BatchParameterValue(key, s.substr(eq + 1)) : s.substr(eq + 1);
      // A repeated key overwrites the earlier value in working, so the last one counts for the
      // run.
      working.SetValue(key, value);
      explicitPairs.AppendToValue(key, value);
      if (!BatchExcludeKeyValuesFromParameters) remaining.push_back(s);
    }
  }

  // A window start ends here: key=value pairs and missing names have no further effect, while
  // settings files have already been loaded.
  if (!batch) {
    if (OnOpenFiles && (!files.empty() || !folders.empty())) OnOpenFiles(files, folders);
    return;
  }

  // A value that would be ignored or replaced silently stops the run before anything is
  // added or written.
  // A settings file that does not load would leave every setting at its default (for the
  // save settings: each file rewritten in place), so it stops the run too.
  TStrArray errors = unloaded;
  (void)CheckBatchKeys(working, explicitPairs, errors);
  const std::string save = Trimmed(working, "save");
  if (explicitPairs.HasKey("save") && !save.empty()) {
    // The path is tried on a throwaway container, so an unusable one is found while the real save
    // settings are still untouched.
    TSaveSettingsContainer probe;
    if (!probe.SetValuesFromPath(save)) errors.push_back("invalid value save=\"" + save + "\" (an output path needs a file extension)");
  }
  if (OnCheckBatchKeys) OnCheckBatchKeys(working, explicitPairs, errors);
  // All errors are reported in one go rather than just the first. The missing names are not
  // reported in this case, as the return comes before them.
  if (!errors.empty()) {
    for (const std::string& error : errors) Report(error);
    parametersUnusable_ = true;
    return;
  }
  // A missing name does not stop the run: with a.txt present and b.txt missing, a.txt is still
  // processed and the run ends as failed.
  for (const std::string& s : missing) {
    Report(s);
    batchFailed_ = true;
  }

  try {
    if (fileList_ != nullptr) {
      // Both handlers stay on the list after this call and use this, so the list must not add
      // files once the program object is gone.
      fileList_->OnAddProblem = [this](const std::string& path, const std::string& reason) {
        Report(path + ": " + reason);
        batchFailed_ = true;
      };
      // The file is converted under the name listed: a word, no failure.
      fileList_->OnAddNote = [this](const std::string& path, const std::string& note) { Report(path + ": " + note); };
      // Files named directly are listed whatever they hold; the key decides whether one that
      // is no text is converted.
      if (explicitPairs.HasKey("filter-onlytextfiles")) {
        // Without a typed key the list keeps its current setting for the files named directly;
        // ApplySearchKeys later sets it from working, defaults included, if there are folders.
        fileList_->AddOnlyTextFiles = IsOne(working, "filter-onlytextfiles");
      }
      fileList_->ShowFileSearchProgressDialog = false;
      fileList_->ShowFileIcons = false;
      // A name the filter's regular expression could not be tried on to the end (in a folder)
      // was left out without knowing whether it matches: the run goes on, but does not succeed.
      const std::uint64_t cutShortBefore = RegexSearchesCutShort();
      {
        // Files named directly are always taken, hidden ones too: the filters of a settings
        // file ("filtersinglefiles") judge only what a folder search finds.
        const bool filterSingleFiles = fileList_->ApplyFilterForSingleFiles;
        fileList_->ApplyFilterForSingleFiles = false;
        for (const std::string& file : files) (void)fileList_->AddFile(file, false);
        // The setting is put back before the folders are searched, where it may apply again.
        fileList_->ApplyFilterForSingleFiles = filterSingleFiles;
      }
      if (!folders.empty()) ApplySearchKeys(working, folders);
      // Comparing with the count taken before the files were added keeps searches cut short
      // earlier from failing this run.
      if (RegexSearchesCutShort() != cutShortBefore) {
        Report("a regular expression of the filters took too many steps on some names and was stopped: "
               "files may be missing from the run");
        batchFailed_ = true;
      }
    }
    // Comes after the list is filled and before OnBatchProcess, so the handler finds the list and
    // the save settings complete.
    if (saveSettings_ != nullptr) ApplySaveKeys(working, explicitPairs, settingsLoaded);
    if (OnBatchProcess) OnBatchProcess(files, folders, remaining, working);
  } catch (const std::exception& e) {
    // Exceptions end here as a message and a failed run, so Start still returns its normal result
    // to the caller.
    Report(std::string("batch run stopped: ") + e.what());
    batchFailed_ = true;
  } catch (...) {
    Report("batch run stopped by an unknown error");
    batchFailed_ = true;
  }
}

// Needs a list, which the caller has checked. Filters given as text are touched only when their
// key has a value, so those from a settings file stay in force otherwise.
void THvnProgObj::ApplySearchKeys(const TKeyValueArrayObj& working, const TStrArray& folders) {
  TFileListView& list = *fileList_;
  const std::string extensions = Trimmed(working, "filter-ext");
  if (!extensions.empty()) list.FileExtensionFilter().AddCurrentExtensions(CommaSeparated(extensions), ',', true);
  const std::string types = Trimmed(working, "filter-type");
  if (!types.empty()) list.FileExtensionFilter().SetFilterFileType(CommaSeparated(types));
  const std::string name = Trimmed(working, "filter-name");
  if (!name.empty()) list.FileNameFilter().SetFilter(name, FilterOptions(working, "filter-name"), "");
  const std::string path = Trimmed(working, "filter-path");
  if (!path.empty()) {
    list.FilePathFilter().SetFilter(path, FilterOptions(working, "filter-path"),
                                    working.GetValue("filter-path-level", ""));
  }
  const std::string created = Trimmed(working, "filter-date-created");
  const std::string modified = Trimmed(working, "filter-date-modified");
  const std::string accessed = Trimmed(working, "filter-date-accessed");
  // The three dates are set by one call: if only one is given, the others go in as empty texts.
  // The text-file and size filters below work the same way.
  if (!created.empty() || !modified.empty() || !accessed.empty()) {
    list.FileDateFilter().SetFilters(created, modified, accessed);
  }
  const std::string encodings = Trimmed(working, "filter-enc");
  const std::string bom = Trimmed(working, "filter-bom");
  const std::string lineBreaks = Trimmed(working, "filter-lb");
  if (!encodings.empty() || !bom.empty() || !lineBreaks.empty()) {
    (void)list.TextFileFilter().SetFilters(encodings, bom, lineBreaks);
  }
  const std::string folderLevels = Trimmed(working, "filter-folderlevel");
  if (!folderLevels.empty()) list.FilePathFilter().SetFilterFolderLevelStr(folderLevels);
  const std::string sizeMin = Trimmed(working, "filter-size-min");
  const std::string sizeMax = Trimmed(working, "filter-size-max");
  if (!sizeMin.empty() || !sizeMax.empty()) (void)list.FileSizeFilter().SetSizeStrs(sizeMin, sizeMax);
  const std::string addFiles = Trimmed(working, "add-files");
  // Three cases: no value leaves the list's setting, "1" turns it on, anything else turns it off.
  if (!addFiles.empty()) list.AddFiles = addFiles == "1";
  const std::string addFolders = Trimmed(working, "add-folders");
  if (!addFolders.empty()) list.AddFolders = addFolders == "1";
  const std::string addFoldersType = Trimmed(working, "add-folders-type");
  if (!addFoldersType.empty()) list.AddFoldersType = StrToAddFoldersType(addFoldersType);
  // From here the keys are written without asking whether they were typed, so a default from
  // working replaces what a settings file set.
  list.SearchSubDirectories = IsOne(working, "search-subdirs");
  list.AddHiddenFiles = IsOne(working, "filter-hiddenfiles");
  list.AddOnlyTextFiles = IsOne(working, "filter-onlytextfiles");
  list.AddOnlyBinaryFiles = IsOne(working, "filter-onlybinaryfiles");
  list.SaveBaseDir = IsOne(working, "keep-subdirs");
  // Has to stay last, because the folders are added under the filters and switches set above.
  list.AddFolderList(folders);
}

void THvnProgObj::ApplySaveKeys(const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs,
                                bool settingsLoaded) {
  TSaveSettingsContainer& panel = *saveSettings_;
  // Without a settings file each key applies, defaults included. After one was loaded its values
  // stand and only typed keys override them: a settings file plus "delfile=1" changes just the
  // deletion of the original.
  const auto applies = [&](std::string_view key) { return !settingsLoaded || explicitPairs.HasKey(key); };
  if (applies("save-folder")) panel.SetValFolder(KeepOr(working, "save-folder"));
  if (applies("save-name")) panel.SetValName(KeepOr(working, "save-name"));
  if (applies("save-ext") || applies("save-format")) {
    // "save-format" takes precedence: "csv" there means "save-ext" is not looked at, while "keep"
    // or no value falls back to "save-ext". Typing either key is enough to set the format anew.
    const std::string format = KeepOr(working, "save-format");
    panel.SetValFormat(format == "<keep>" ? KeepOr(working, "save-ext") : format);
  }
  // Only the exact value "keep" turns the option on; "auto" and a missing key both turn it off.
  if (applies("date")) panel.SetOptKeepDateOfOriginalFile(working.GetValue("date", "auto") == "keep");
  if (applies("openfile")) panel.SetOptOpenFileAfterCreating(IsOne(working, "openfile"));
  if (applies("delfile")) panel.SetOptDeleteOriginalFile(IsOne(working, "delfile"));
  // The same key also sets SaveBaseDir of the list in ApplySearchKeys, so a change to its meaning
  // concerns both places.
  if (applies("keep-subdirs")) panel.OptKeepSubDirs = IsOne(working, "keep-subdirs");
  // Stands last so that what the container takes from the path replaces the values of the single
  // keys above. An empty value leaves them as they are.
  if (applies("save")) {
    const std::string save = Trimmed(working, "save");
    if (!save.empty()) (void)panel.SetValuesFromPath(save);
  }
}

}  // namespace orv
