#include "app/batch_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <unordered_map>

#include "app/batch_keys.h"
#include "codepages/catalogue.h"
#include "app/conversion_options.h"
#include "app/conversion_run.h"
#include "app/detail/desktop_open.h"
#include "app/main_settings.h"
#include "app/main_setup.h"
#include "app/prog_obj.h"
#include "app/settings_obj.h"
#include "conversion/morvel.h"
#include "filelist/file_list.h"
#include "i18n/lang.h"
#include "i18n/program_texts.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"
#include "platform/utf8.h"
#include "textfiles/codepage_settings.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/dispatch.h"
#include "textfiles/textinfo.h"

namespace orv {

std::string BatchTerminalLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    char escape[8];
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      line += escape;
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // U+0080 to U+009F, the eight-bit controls.
      std::snprintf(escape, sizeof escape, "\\u%04x", next);
      line += escape;
      ++i;
    } else {
      line += static_cast<char>(c);
    }
  }
  return line;
}

TBatchRun::TBatchRun()
    : engine_(std::make_unique<TMorvelObj>()),
      list_(std::make_unique<TFileListViewSpr>()),
      options_(std::make_unique<TSettingsContainerSpr>()),
      save_(std::make_unique<TSaveSettingsContainerSpr>()),
      prog_(std::make_unique<THvnProgObj>()),
      settings_(std::make_unique<TSettingsObj>()) {
  ConfigureMainFileList(*list_);
  // Nothing of a batch run reads the text records (the "info" output reads each file
  // itself), so the files are not read a second time while they are added.
  list_->ReadOutTextInfo = false;
  DescribeConversionTabs(*options_);
  ConfigureMainSaveSettings(*save_);
  ConfigureMainProgObj(*prog_);
  prog_->SetFileList(list_.get());
  // A folder search takes text files as the run reads them.
  list_->ReadCodePage = [this] { return ConversionReadCodePage(*options_); };
  prog_->SetSaveSettingsContainer(save_.get());
  prog_->OnBatchProcess = [this](const TStrArray& files, const TStrArray& folders, const TStrArray& parameters,
                                 TKeyValueArrayObj& keyValues) { BatchProcess(files, folders, parameters, keyValues); };
  prog_->OnCheckBatchKeys = [this](const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs,
                                   TStrArray& errors) { CheckConversionKeys(working, explicitPairs, errors); };
  prog_->OnBatchMessage = [this](const std::string& message) { Error(message); };
  // The settings files named among the parameters fill the same objects the main window
  // registers; the start settings are not read in a batch run.
  ConfigureMainSettingsObj(*settings_);
  RegisterMainSettings(*settings_, *save_, *options_, *list_);
  settings_->BatchMode = true;
  prog_->OnLoadSettingsFile = [this](const std::string& path, std::string& failure, std::string& foundPath) {
    return LoadSettingsFile(path, failure, foundPath);
  };
}

TBatchRun::~TBatchRun() = default;

void TBatchRun::Error(const std::string& line) {
  if (OnError) {
    OnError(line);
    return;
  }
  std::fflush(stdout);  // keep the order of the two streams on a shared terminal
  const std::string shown = "orvalis: " + BatchTerminalLine(line) + "\n";
  std::fwrite(shown.data(), 1, shown.size(), stderr);
}

bool TBatchRun::LoadSettingsFile(const std::string& path, std::string& failure, std::string& foundPath) {
  if (!settings_->LoadNamedSettings(path)) {
    failure = settings_->LoadFailure();
    foundPath = settings_->LoadFailurePath();
    return false;
  }
  for (const std::string& problem : settings_->LoadProblems()) {
    settingsProblems_.push_back("invalid value in " + problem);
  }
  return true;
}

void TBatchRun::CheckConversionKeys(const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs,
                                    TStrArray& errors) {
  // A value of a settings file is checked as the same value given as a parameter.
  errors.insert(errors.end(), settingsProblems_.begin(), settingsProblems_.end());
  CheckBatchConversionKeys(working, explicitPairs, errors);
  // The option tabs take the keys before any file is listed (see ReadCodePage).
  std::string failure;
  if (errors.empty() && !ApplyConversionKeys(working, failure)) errors.push_back(failure);
  if (errors.empty()) {
    for (std::string& conflict : BytesOnlyConflicts()) errors.push_back(std::move(conflict));
  }
}

TStrArray TBatchRun::BytesOnlyConflicts() const {
  // A page without a decoder ("binary", "keep") reads no text: the bytes are copied, and a
  // line break or byte order mark to write would edit a text of several bytes a character
  // as single bytes. Such a run does not start.
  TStrArray conflicts;
  const std::int32_t read = ConversionReadCodePage(*options_);
  if (read == kCodePageAuto || CodePageHasDecoder(read)) return conflicts;
  const std::string readName = "enc-read=" + utf8::LowerCase(GetCodePageIsoName(read, false, false));
  const std::string why = " cannot be written: " + readName +
                          " reads no text and copies the bytes (leave the key out, or give the encoding the files are "
                          "in, or auto)";
  const std::string lineBreak = options_->GetValueStr(kCtrlWriteLineBreak, "keep");
  if (options_->GetTabActive(kTabLineBreaks) && lineBreak != "keep") conflicts.push_back("lb=" + lineBreak + why);
  const std::int32_t bom = options_->GetValueInt(kCtrlBom, kBomModeKeep);
  if (bom != kBomModeKeep) conflicts.push_back(std::string("bom=") + (bom == kBomModeNo ? "no" : "yes") + why);
  return conflicts;
}

bool TBatchRun::ApplyConversionKeys(const TKeyValueArrayObj& keyValues, std::string& failure) {
  const bool wasOn[2] = {options_->GetTabActive(kTabLineBreaks), options_->GetTabActive(kTabEncoding)};
  options_->SetTabActive(kTabLineBreaks, true);
  options_->SetTabActive(kTabEncoding, true);
  for (const TBatchConversionKey& key : kBatchConversionKeys) {
    if (wasOn[key.TabIndex] && !keyValues.HasKey(key.Key)) continue;
    const std::string given = keyValues.GetValue(key.Key, key.Default);
    const std::string value = key.Key == "bom" ? BatchBomValue(given) : given;
    if (!options_->SetValueFromStr(key.ControlId, value, false)) {
      // Checked before; a settings file may still hold such a value.
      failure = "invalid value " + std::string(key.Key) + "=\"" + given + "\"";
      return false;
    }
  }
  return true;
}

void TBatchRun::BatchProcess(const TStrArray&, const TStrArray&, const TStrArray&, TKeyValueArrayObj& keyValues) {
  TFileListView& list = *list_;
  if (list.GetFileCount() == 0) {
    // A run that converts nothing says so: a mistyped folder or filter is not a success.
    Error("no file to convert");
    failed_ = true;
    return;
  }
  std::string info;
  if (keyValues.TryGetNonEmptyValue("info", info, "")) {
    for (std::int32_t i = 0; i < list.GetFileCount(); ++i) {
      TTextInfo text({}, true);
      // The facts of the file as the run reads it (a page given with enc-read).
      text.SetReadCodePage(ConversionReadCodePage(*options_));
      if (list.Items()[static_cast<std::size_t>(i)].IsFolder) {
        text.SetFolder(list.GetItemFileName(i));
      } else {
        (void)text.ReadFile(list.GetItemFileName(i));
      }
      // A file gone since it was listed leaves no file name read.
      const std::string failure =
          !text.ReadFailure().empty() ? text.ReadFailure()
                                      : (!text.IsFolder() && text.FileName().empty() ? std::strerror(ENOENT) : "");
      if (!failure.empty()) {
        // No facts to show: an info line of made-up ones would read as the file's.
        Error(list.GetItemFileName(i) + ": no info line: the file could not be read: " + failure);
        failed_ = true;
        continue;
      }
      const std::string line = BatchTerminalLine(text.ReplacePlaceholders(info)) + "\n";
      std::fwrite(line.data(), 1, line.size(), stdout);
    }
    std::fflush(stdout);
  }
  // The option tabs hold the conversion keys already (CheckConversionKeys).
  TConversionRun run(*engine_, list, *save_, *options_);
  // Folders listed (add-folders=1) are no files to convert: they keep their place in the
  // list, and their status.
  run.IsSelected = [&list](std::int64_t index) { return !list.Items()[static_cast<std::size_t>(index)].IsFolder; };
  // One line per file that failed: its status and why.
  std::unordered_map<std::int64_t, std::string> reasons;
  run.OnEntryError = [&reasons](std::int64_t index, const std::string& message) {
    std::string& reason = reasons[index];
    reason += (reason.empty() ? "" : "; ") + message;
  };
  run.OnEntryWarning = [this, &list](std::int64_t index, const std::string& message) {
    Error(list.GetItemFileName(index) + ": warning: " + message);
  };
  run.OnOrphanedLeftover = [this](std::int64_t, const std::string& line) {
    Error(line);
    failed_ = true;
  };
  run.OpenFile = app_detail::OpenWithDefaultProgram;
  run.ConvertFiles(false, true, true);
  for (std::int64_t i = 0; i < list.GetFileCount(); ++i) {
    const TFileListViewItem& item = list.Items()[static_cast<std::size_t>(i)];
    if (item.IsFolder) continue;
    const bool done =
        item.Status == flvStatusModified || item.Status == flvStatusNotModified || item.Status == flvStatusProcessed;
    const auto reason = reasons.find(i);
    if (done && reason == reasons.end()) continue;
    std::string line = item.Path + ": ";
    if (!done) line += list.GetStatusText(item.Status);
    if (reason != reasons.end()) line += (done ? "" : ": ") + reason->second;
    Error(line);
    failed_ = true;
  }
}

int TBatchRun::Run(const TStrArray& parameters) {
  textfiles::detail::InstallTemporaryCleanup();
  InitProgramTexts();
  LoadLanguage(0);
  list_->SetLanguage(0);
  options_->SetLanguage(0);
  (void)prog_->Start(parameters);
  std::fflush(stdout);
  if (prog_->ParametersUnusable()) return kBatchExitBadParameters;
  if (failed_ || prog_->BatchFailed()) return kBatchExitFailed;
  return kBatchExitOk;
}

}  // namespace orv
