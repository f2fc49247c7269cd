#include "app/conversion_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <exception>

#include "app/conversion_options.h"
#include "conversion/morvel.h"
#include "core/enums.h"
#include "filelist/file_list.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container.h"

namespace orv {

bool AreDifferentFiles(const std::string& source, const std::string& target) {
  struct stat a {};
  struct stat b {};
  if (::stat(source.c_str(), &a) != 0 || ::stat(target.c_str(), &b) != 0) return false;
  return a.st_dev != b.st_dev || a.st_ino != b.st_ino;
}

TConversionRun::TConversionRun(TMorvelObj& engine, TFileListView& list, TSaveSettingsContainer& saveSettings,
                               const TSettingsContainer& options)
    : engine_(engine), list_(list), save_(saveSettings), options_(options) {}

void TConversionRun::ConvertFiles(bool interactive, bool onlySelected, bool batch, TConversionProgress* progress) {
  UpdateConverterSettings(engine_, options_);
  const std::int64_t count = list_.GetFileCount();
  save_.FileInfoFileCount = static_cast<std::int32_t>(count);
  save_.BeginRun();
  engine_.SaveOnlyIfChanged = save_.OptSaveOnlyInCaseOfChange();
  engine_.KeepDateOfOriginalFile = save_.OptKeepDateOfOriginalFile();
  engine_.CanStoreWithoutLossCheck = interactive && WarnBeforeLoss;

  for (std::int64_t i = 0; i < count; ++i) {
    if (onlySelected && (!IsSelected || !IsSelected(i))) continue;
    // Which failure an exception stands for depends on where it left the conversion.
    std::int32_t failure = flvStatusProcessingFailed;
    std::int32_t status = flvStatusProcessingFailed;
    try {
      if (batch) save_.FileInfoBaseDir = list_.GetItemBaseDir(i);
      save_.FileInfoFileNumber = static_cast<std::int32_t>(i + 1);
      TFileListViewEntryInfo info;
      list_.GetItemTextInfo(i, info);
      engine_.SetFileListInfo(info);
      const std::string source = list_.GetItemFileName(i);
      std::string target;
      const bool targetOk = save_.GetTargetFileName(source, target, true);
      if (interactive && progress != nullptr) progress->UpdateFile(source, target);
      struct stat st {};
      if (!targetOk) {
        status = flvStatusInvalidFileName;
      } else if (::stat(source.c_str(), &st) != 0) {
        status = flvStatusFileNotFound;
      } else if (interactive && progress != nullptr && ::stat(target.c_str(), &st) == 0 &&
                 !progress->AskOverwrite(target)) {
        status = flvStatusTargetExists;
      } else {
        failure = flvStatusLoadingFailed;
        const bool loaded = engine_.LoadFile(source);
        failure = flvStatusSavingFailed;
        status = loaded ? engine_.SaveFile(target) : flvStatusLoadingFailed;
        failure = flvStatusProcessingFailed;
      }
      if (IsWrittenSaveResult(status)) {
        if (target == source && !batch) (void)list_.RereadTextInfo(i, true, true);
        if (save_.OptDeleteOriginalFile() && AreDifferentFiles(source, target)) (void)::unlink(source.c_str());
        if (save_.OptOpenFileAfterCreating() && OpenFile) OpenFile(target);
      }
    } catch (const std::exception& e) {
      status = failure;
      (void)list_.SetItemStatus(i, status);
      if (OnEntryError) OnEntryError(i, e.what());
    } catch (...) {
      status = failure;
      (void)list_.SetItemStatus(i, status);
      if (OnEntryError) OnEntryError(i, "unknown error");
    }
    (void)list_.SetItemStatus(i, status);
    if (interactive && progress != nullptr && progress->Canceled()) break;
  }
  if (list_.View() != nullptr) list_.View()->Repaint();
}

}  // namespace orv
