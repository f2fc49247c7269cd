/*
 * Turns the save-settings model's state into output paths and keeps an attached view informed. The
 * setters store a value and notify the view; the User... operations go through those setters and
 * then raise OnChange, so values set by code never reach the user's handler. GetTargetFileName
 * hands the current patterns and FileInfo values to the one shared path creator and then, on
 * request, has CheckTarget make the missing folder. The Spr class lies on top and rewrites the
 * stored patterns and preset items into the interface language, so its stored values are display
 * texts.
 */
#include "settingsui/save_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "core/basic.h"
#include "core/paths.h"
#include "core/textshape.h"
#include "i18n/lang.h"
#include "textfiles/detail/folder_walk.h"

namespace orv {
namespace {

// SetStorageProfile selects the first entry as the folder value, so "<keep>" has to stay in front.
constexpr std::string_view kFromFileFolders[] = {"<keep>", "%folder%/new", "%folder%/%yyyy%-%mm%-%tt%",
                                                 "%folder%/%date%/%time%"};
// The order matters: a "from file" profile selects the entry at index 1, "%name%-1".
constexpr std::string_view kFromFileNames[] = {
    "<keep>",          "%name%-1",         "%name%",         "%num%",         "%abs0num%",           "%abs0num%-%abs%",
    "%folder1%-%num%", "%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%", "%date% %time%", "%name%_%date%_%time%"};
// The "new" profiles offer these names alone, and no folder presets go with them.
constexpr std::string_view kNewNames[] = {"%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%", "%date% %time%"};

constexpr std::string_view kImageFormats[] = {"JPG", "PNG", "BMP"};
// The extension has to stand before " - ". FormatOfChooserText cuts there, and GetTargetFileName
// cuts a stored value at its first space, so an entry in another form would give a wrong
// extension.
constexpr std::string_view kAllImageFormats[] = {
    "JPG - JPEG-Image",
    "PNG - Portable Network Graphics",
    "BMP - Bitmap",
    "DIP - Bitmap",
    "GIF - Graphics Interchange Format",
    "TIF - Tagged Image File Format",
    "TIFF - Tagged Image File Format",
    "ICO - Windows Icon",
    "ICNS - MacOS Icon",
    "CUR - Windows Cursor",
    "PSD - Photoshop Document",
    "PDD - Photoshop Document",
    "JFIF - JPEG-Image",
    "JPEG - JPEG-Image",
    "JPE - JPEG-Image",
    "JIF - JPEG-Image",
    "MNG - Multiple-Image Network Graphics",
    "JNG - JPEG Network Graphics",
    "PGM - Portable Gray Map",
    "PPM - Portable Pixel Map",
    "PAM - Portable Arbitrary Map",
    "PFM - Portable Float Map",
    "JP2 - JPEG2000",
    "J2K - JPEG2000",
    "J2C - JPEG2000",
    "JPX - JPEG2000",
    "JPC - JPEG2000",
    "DDS - DirectDraw Surface",
    "TGA - TrueVision Targa Image",
};
constexpr std::string_view kTextFormats[] = {"TXT", "DAT"};
constexpr std::string_view kTextAndImageFormats[] = {"TXT", "DAT", "JPG", "PNG", "BMP"};
constexpr std::string_view kSpreadsheetFormats[] = {"TXT", "DAT", "XLSX", "ODS", "JPG", "PNG", "BMP"};
constexpr std::string_view kDocumentFormats[] = {"TXT", "DAT", "DOCX", "ODT", "XLSX", "ODS", "JPG", "PNG", "BMP"};

// Adds behind what the list already holds, which is how a "<keep>" pushed beforehand stays the
// first item.
template <std::size_t N>
void Append(TStrArray& list, const std::string_view (&items)[N]) {
  for (std::string_view item : items) list.emplace_back(item);
}

// The enum value is the index into options_ and showOptions_ without a range check. A fifth option
// needs both arrays of four enlarged, and the table and loop in ResetToDefaults too.
std::size_t OptionIndex(TSaveSettingsOption option) {
  return static_cast<std::size_t>(option);
}

// The format a chooser text stands for: "JPG - JPEG-Image" gives JPG.
std::string FormatOfChooserText(std::string_view text) {
  // The separator includes its blanks, so a bare hyphen does not split the text. Without a
  // separator the whole text is used, trimmed.
  const std::size_t dash = text.find(" - ");
  return TrimSides(dash == std::string_view::npos ? text : text.substr(0, dash), true, true);
}

}  // namespace

TSaveSettingsContainer::TSaveSettingsContainer() = default;

void TSaveSettingsContainer::SetValFolder(std::string_view value) {
  // An equal value ends here, so the view hears about real changes only; the other value setters
  // with this test work alike.
  if (value == valFolder_) return;
  valFolder_ = std::string(value);
  if (view_) view_->ValuesChanged();
}

void TSaveSettingsContainer::SetValName(std::string_view value) {
  if (value == valName_) return;
  valName_ = std::string(value);
  if (view_) view_->ValuesChanged();
}

void TSaveSettingsContainer::SetValFormat(std::string_view value) {
  if (value == valFormat_) return;
  valFormat_ = std::string(value);
  if (view_) view_->ValuesChanged();
}

void TSaveSettingsContainer::SetOptOverwriteFile(bool value) {
  if (value == optOverwriteFile_) return;
  optOverwriteFile_ = value;
  if (view_) view_->ValuesChanged();
}

bool TSaveSettingsContainer::Option(TSaveSettingsOption option) const noexcept {
  return options_[OptionIndex(option)];
}

// Unlike the pattern setters this one does not compare first, so the view is told even when the
// option keeps its state.
void TSaveSettingsContainer::SetOption(TSaveSettingsOption option, bool value) {
  options_[OptionIndex(option)] = value;
  if (view_) view_->ValuesChanged();
}

void TSaveSettingsContainer::SetShowOverwriteFile(bool value) {
  showOverwriteFile_ = value;
  if (view_) view_->LayoutChanged();
}

bool TSaveSettingsContainer::ShowOption(TSaveSettingsOption option) const noexcept {
  return showOptions_[OptionIndex(option)];
}

void TSaveSettingsContainer::SetShowOption(TSaveSettingsOption option, bool value) {
  showOptions_[OptionIndex(option)] = value;
  if (view_) view_->LayoutChanged();
}

void TSaveSettingsContainer::SetAllowCustomFormat(bool value) {
  allowCustomFormat_ = value;
  if (view_) view_->ItemsChanged();
}

void TSaveSettingsContainer::SetCaptionFolder(std::string_view caption) {
  captions_.Folder = std::string(caption);
  if (view_) view_->CaptionsChanged();
}

void TSaveSettingsContainer::SetCaptionName(std::string_view caption) {
  captions_.Name = std::string(caption);
  if (view_) view_->CaptionsChanged();
}

void TSaveSettingsContainer::SetCaptionFormat(std::string_view caption) {
  captions_.Format = std::string(caption);
  if (view_) view_->CaptionsChanged();
}

// Swaps the three lists together and sends one notification. The current values are not touched
// and may therefore be missing from the new lists.
void TSaveSettingsContainer::SetItems(TStrArray folders, TStrArray names, TStrArray formats) {
  folderItems_ = std::move(folders);
  nameItems_ = std::move(names);
  formatItems_ = std::move(formats);
  if (view_) view_->ItemsChanged();
}

// The profile number is decoded by arithmetic, so the enum order is part of the logic.
// spImgAllFromFile is 3: odd means "from file", and (3 + 1) / 2 = 2 picks the full image list.
// spImgAllNew is 4: even means "new", and (4 + 1) / 2 is again 2.
void TSaveSettingsContainer::SetStorageProfile(TSaveSettingsContainerStorageProfile profile) {
  // spCustom does not clear storageProfile_, so asking for the same preset again after spCustom
  // still changes nothing.
  if (profile == storageProfile_ || profile == spCustom || profile < spCustom ||
      profile > spTextDocImgSpreadsheetDefNew)
    return;
  storageProfile_ = profile;
  // The image profiles, 1 to 4, allow listed formats only. The field is set directly because
  // SetItems below sends the ItemsChanged that covers it.
  allowCustomFormat_ = profile >= spTextDefFromFile;
  const bool fromFile = profile % 2 == 1;
  TStrArray folders, names, formats;
  if (fromFile) {
    Append(folders, kFromFileFolders);
    Append(names, kFromFileNames);
    formats.emplace_back("<keep>");
  } else {
    // The folder list stays empty for a "new" profile, and the folder and name values keep what
    // they had.
    Append(names, kNewNames);
  }
  switch ((profile + 1) / 2) {
    case 1:
      Append(formats, kImageFormats);
      break;
    case 2:
      Append(formats, kAllImageFormats);
      break;
    case 3:
      Append(formats, kTextFormats);
      break;
    case 4:
      Append(formats, kTextAndImageFormats);
      break;
    case 5:
      Append(formats, kSpreadsheetFormats);
      break;
    default:
      Append(formats, kDocumentFormats);
      break;
  }
  // The items must be in place before the selections below, which read the member lists; the local
  // lists are moved from after this call.
  SetItems(std::move(folders), std::move(names), std::move(formats));
  if (fromFile) {
    SetValFolder(folderItems_[0]);
    // With the folder kept, "%name%-1" gives the new file a name different from its source's.
    SetValName(nameItems_[1]);
  }
  // Selects "<keep>" for a "from file" profile, otherwise the first real format, such as JPG or
  // TXT.
  if (!formatItems_.empty()) SetValFormat(formatItems_[0]);
}

// OnChange follows even when the setter found the text unchanged, so a handler must not take it as
// proof of a new value.
void TSaveSettingsContainer::UserEditFolder(std::string_view text) {
  SetValFolder(text);
  if (OnChange) OnChange(*this);
}

void TSaveSettingsContainer::UserEditName(std::string_view text) {
  SetValName(text);
  if (OnChange) OnChange(*this);
}

void TSaveSettingsContainer::UserEditFormat(std::string_view text) {
  SetValFormat(FormatOfChooserText(text));
  if (OnChange) OnChange(*this);
}

void TSaveSettingsContainer::UserSetOverwrite(bool overwriteChecked) {
  SetOptOverwriteFile(overwriteChecked);
  if (OnChange) OnChange(*this);
}

void TSaveSettingsContainer::UserSetOption(TSaveSettingsOption option, bool checked) {
  SetOption(option, checked);
  if (OnChange) OnChange(*this);
}

// False means that a missing folder could not be made or examined. True does not promise a
// writable target, since a refused link also gives true and is left to the writer.
bool TSaveSettingsContainer::CheckTarget(const std::string& target) const {
  if (!CreateFolderIfNotExists) return true;
  // The folder the target is actually written to: on this system the characters other
  // systems forbid are valid names, so nothing is taken out of it first.
  const std::size_t slash = target.rfind(kPathDelimiter);
  // A bare file name has no folder part, so there is nothing to create.
  if (slash == std::string::npos) return true;
  // For "/a.txt" the slash is at 0 and the part before it is empty, so the root is named
  // explicitly. "/out/x/a.txt" gives "/out/x".
  const std::string folder = slash == 0 ? std::string("/") : target.substr(0, slash);
  if (IsExistingDirectory(folder)) return true;
  // Made part by part below each folder found, with links judged as the writer judges them.
  // A link the rule refuses is left to the writer, which says so.
  using textfiles::detail::FolderWalk;
  std::string failure;
  textfiles::detail::UniqueFd folderFd(textfiles::detail::OpenFolderByParts(folder, FolderWalk{false, "written"}, failure));
  if (folderFd || textfiles::detail::IsLinkRefusal(failure)) return true;
  // Only a missing part leads to the second walk, the one that may create folders. errno still
  // comes from the first walk, so no call that changes it may be put in between.
  if (errno != ENOENT) return false;
  folderFd.Reset(textfiles::detail::OpenFolderByParts(folder, FolderWalk{true, "written"}, failure));
  return folderFd || textfiles::detail::IsLinkRefusal(failure);
}

bool TSaveSettingsContainer::GetTargetFileName(std::string_view sourcePath, std::string& target, bool check) {
  // While the storage-mode buttons are hidden, a stored overwrite flag has no effect and the
  // patterns are used.
  if (showOverwriteFile_ && optOverwriteFile_) {
    target = std::string(sourcePath);
    // Overwrite mode runs the folder check whatever the check argument says.
    return CheckTarget(target);
  }
  // The creator is reused from file to file, so its inputs are cleared and set again on each call.
  // A new input belongs in this block, or it would carry over or be missing.
  creator_.Clear();
  creator_.SetFolderNew(valFolder_);
  creator_.SetNameNew(valName_);
  // The value may be a full chooser text that was set without UserEditFormat. "JPG - JPEG-Image"
  // is cut at the first space to "JPG".
  std::string format = TrimSides(valFormat_, true, true);
  const std::size_t space = format.find(' ');
  if (space != std::string::npos) format.resize(space);
  creator_.SetExtensionNew(format);
  creator_.FileCount = FileInfoFileCount;
  creator_.FileNumber = FileInfoFileNumber;
  creator_.KeepSubDirs = OptKeepSubDirs;
  creator_.SetKeepSubDirsBaseDir(FileInfoBaseDir);
  creator_.RemoveDisallowedChars = RemoveDisallowedChars;
  creator_.DisallowedCharReplacement = RemovedDisallowedCharReplacement;
  if (!creator_.GetFileName(sourcePath, target)) return false;
  // Without check the path is only computed and CheckTarget creates no folder.
  return !check || CheckTarget(target);
}

bool TSaveSettingsContainer::SetValuesFromPath(std::string_view path) {
  if (path.empty()) return false;
  std::string folder, name, extension;
  if (SplitFilePath(path, folder, name, extension)) {
    if (folder.empty()) folder = "/";  // a file in the root
    SetValFolder(folder);
    SetValName(name);
    SetValFormat(extension);
    return true;
  }
  // A name without a folder leaves the folder pattern as it stands.
  if (SplitFileExt(path, name, extension)) {
    SetValName(name);
    SetValFormat(extension);
    return true;
  }
  return false;
}

void TSaveSettingsContainer::ResetToDefaults() {
  SetValFolder(DefaultValFolder);
  SetValName(DefaultValName);
  SetValFormat(DefaultFormat);
  if (showOverwriteFile_) SetOptOverwriteFile(DefaultOptOverwriteFile);
  // The order must be that of TSaveSettingsOption, because the loop below casts the index to the
  // option. Hidden options keep their state.
  const bool defaults[4] = {DefaultOptDeleteOriginalFile, DefaultOptOpenFileAfterCreating,
                            DefaultOptSaveOnlyInCaseOfChange, DefaultOptKeepDateOfOriginalFile};
  for (std::size_t i = 0; i < 4; ++i)
    if (showOptions_[i]) SetOption(static_cast<TSaveSettingsOption>(i), defaults[i]);
}

// ---------------------------------------------------------------------------------------
// Language

std::string FormatCaptionText(TCaptionFormatSpr kind, std::string_view formatText, std::string_view fileExtensionText,
                              std::string_view extensionText) {
  // The limit counts bytes, not letters, so accented UTF-8 text reaches it sooner. "File
  // Extension" has 14 bytes and is kept.
  const std::string_view word = fileExtensionText.size() > 17 ? extensionText : fileExtensionText;
  switch (kind) {
    case capFileExtension:
      return std::string(word) + ":";
    case capFormatAndFileExt:
      return std::string(formatText) + "/" + std::string(word) + ":";
    default:
      return std::string(formatText) + ":";
  }
}

std::string TSaveSettingsContainerSpr::TranslateForDisplay(std::string_view pattern, TLanguageId languageId) const {
  if (pattern.empty()) return {};
  std::string out(pattern);
  // The folder suggestions replaced here begin with "%/", so a pattern without a percent sign can
  // skip the step.
  if (TranslateSuggestionDirNew && out.find('%') != std::string::npos) {
    // Known translations go back to "new" first, so a pattern can pass from one language straight
    // to another. For French, "%folder%/neu" becomes "%folder%/new" and then "%folder%/nouveau";
    // the placeholder itself is translated at the end.
    for (std::string_view suggestion : {"%/neu", "%/nuevo", "%/nouveau"}) out = ReplaceAll(out, suggestion, "%/new");
    switch (languageId) {
      case kLangIdDE:
        out = ReplaceAll(out, "%/new", "%/neu");
        break;
      case kLangIdES:
        out = ReplaceAll(out, "%/new", "%/nuevo");
        break;
      case kLangIdFR:
        out = ReplaceAll(out, "%/new", "%/nouveau");
        break;
      // English and the remaining languages keep "new", which is how SaveToINI gets the English
      // spelling back.
      default:
        break;
    }
  }
  return TranslateFileNamePlaceholders(out, languageId);
}

// Values and preset items go through the same translation, so a selected value still equals its
// item afterwards. The lists are changed in place, hence the single ItemsChanged at the end.
void TSaveSettingsContainerSpr::TranslateChoosers(TLanguageId languageId) {
  SetValFolder(TranslateForDisplay(ValFolder(), languageId));
  SetValName(TranslateForDisplay(ValName(), languageId));
  SetValFormat(TranslateForDisplay(ValFormat(), languageId));
  for (TStrArray* items : {&MutableFolderItems(), &MutableNameItems(), &MutableFormatItems()})
    for (std::string& item : *items) item = TranslateForDisplay(item, languageId);
  if (View()) View()->ItemsChanged();
}

void TSaveSettingsContainerSpr::SetLanguage(TLanguageId languageId) {
  languageId_ = languageId;
  // With an empty text table the captions stay as they are, but the patterns are still translated.
  if (LangLength() > 0) {
    TSaveSettingsCaptions& c = MutableCaptions();
    c.OverwriteFile = Lang(666);
    c.SaveAsNewFile = Lang(664) + ":";
    c.Folder = Lang(307) + ":";
    c.Name = Lang(293) + ":";
    // No colon is added here because FormatCaptionText puts one at the end of each form.
    c.Format = FormatCaptionText(CaptionFormatSpr, Lang(358), Lang(362), Lang(363));
    c.OpenFileAfterCreating = Lang(237);
    c.DeleteOriginalFile = Lang(667);
    c.SaveOnlyInCaseOfChange = Lang(240);
    c.KeepDateOfOriginalFile = Lang(668);
    if (View()) View()->CaptionsChanged();
  }
  TranslateChoosers(languageId);
}

void TSaveSettingsContainerSpr::ResetToDefaults() {
  TSaveSettingsContainer::ResetToDefaults();
  // The defaults are spelled in English, so the base reset has to be followed by a new
  // translation.
  TranslateChoosers(languageId_);
}

}  // namespace orv
