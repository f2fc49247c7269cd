/*
 * Holds the entries of the file list and keeps their side data in step with them. Facts about
 * text, audio, volumes and so on live in separate vectors, and an entry refers to its records by
 * index; SetDataIndexes hands these out. paths_ and files_ count the paths and file identities of
 * the entries, so a change of an entry's path or identity has to reach them too. Facts are read on
 * the spot when UseThreads is off, otherwise the records wait for the readers. After entries are
 * removed, RefreshItemCount has to run: it drops the side data of an emptied list and informs the
 * view.
 */
#include "filelist/file_list.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "core/numbers.h"
#include "core/filetimes.h"
#include "core/paths.h"
#include "core/sorting.h"
#include "core/textshape.h"
#include "filelist/detail/date_pattern.h"
#include "filelist/file_formats.h"
#include "filelist/file_list_readers.h"
#include "filesearch/file_categories.h"
#include "filesearch/folder_functions.h"
#include "i18n/lang.h"
#include "platform/date_formats.h"
#include "platform/number_formats.h"
#include "platform/volume_root.h"
#include "textfiles/detail/folder_walk.h"
#include "textfiles/textinfo.h"

namespace orv {
namespace {

using textfiles::detail::UniqueFd;

// A status number is the index into this table and into StatusTexts, which starts as a copy of it.
// Changing the order changes the text shown for a status already set.
constexpr std::array<std::string_view, kFileListStatusCount> kEnglishStatusTexts = {"New",
                                                                                    "Modified",
                                                                                    "Not Modified",
                                                                                    "Canceled",
                                                                                    "Processed",
                                                                                    "Error",
                                                                                    "Error - File not found",
                                                                                    "Error - Invalid Filename",
                                                                                    "Canceled - File already exists",
                                                                                    "Error - Loading Failed",
                                                                                    "Error - Processing Failed",
                                                                                    "Error - Saving Failed",
                                                                                    "Skipped - Binary File"};

// The position of a key is the numeric value of its TFileListViewAddFoldersType; both conversions
// cast between the two, so enum and table must keep the same order.
constexpr std::array<std::string_view, 4> kAddFoldersTypeKeys = {"self", "sub", "both", "ask"};

}  // namespace

// The facts a text reading found, into the entry's text record.
void CopyTextFacts(const TTextInfo& info, TFileListViewTextInfo& record) {
  // FileName and Read are not touched here: PrepareTextInfo sets them itself, and RereadTextInfo
  // keeps those of the existing record.
  record.Encoding = info.Encoding();
  record.LineBreak = static_cast<std::int32_t>(info.LineBreak());
  record.Lines = info.Lines();
  record.Chars = info.Chars();
  record.Words = info.Words();
  record.BOM = info.BOM();
  record.FirstChars = info.FirstChars();
}

namespace {

// Returns dataIndex when it names an existing record, otherwise appends one. Appending may move
// the vector's contents, so callers take their reference to a record after this call, not before.
template <typename Record>
std::int32_t ChooseRecord(std::vector<Record>& records, std::int32_t dataIndex) {
  if (dataIndex >= 0 && dataIndex < static_cast<std::int32_t>(records.size())) return dataIndex;
  records.emplace_back();
  return static_cast<std::int32_t>(records.size() - 1);
}

// A fresh record for the path in a chosen slot, read at once when reading is on, runs
// without threads and a reader is installed.
template <typename Record, typename Reader>
std::int32_t PrepareRecord(std::vector<Record>& records, const std::string& path, std::int32_t dataIndex, bool readNow,
                           const Reader& reader) {
  const std::int32_t index = ChooseRecord(records, dataIndex);
  Record& record = records[static_cast<std::size_t>(index)];
  // A reused slot still holds the facts of its former use; resetting it keeps them from mixing
  // with the new ones.
  record = Record{};
  record.FileName = path;
  if (readNow && reader) {
    reader(path, record);
    // The reader is handed the whole record and may overwrite the name, so it is set again. Read
    // then means that a reader ran, not that it found anything.
    record.FileName = path;
    record.Read = true;
  }
  return index;
}

// Artist and title guessed from a file name "Artist - Title" (a leading number is a
// track, not an artist).
void GuessArtistAndTitle(const std::string& path, TFileListViewAudioInfo& record) {
  // The first " - " divides the name: "Band - Song - Live" gives artist "Band" and title "Song -
  // Live". "3 - Intro" keeps the whole name as title and an empty artist, because its left part is
  // a number.
  const std::string name = ExtractFileNameNoExt(path);
  record.Artist.clear();
  record.Title = name;
  const std::size_t dash = name.find(" - ");
  if (dash == std::string::npos) return;
  const std::string left = TrimSides(std::string_view(name).substr(0, dash), true, true);
  const std::string right = TrimSides(std::string_view(name).substr(dash + 3), true, true);
  std::int32_t number = 0;
  if (!left.empty() && TryStrToIntStrict(left, number)) return;
  record.Artist = left;
  record.Title = right;
}

}  // namespace

// The range test guards the table access: a value cast from a foreign number is written as "ask".
std::string AddFoldersTypeToStr(TFileListViewAddFoldersType value) {
  if (value < flvAddFoldersTypeSelf || value > flvAddFoldersTypeAsk) return "ask";
  return std::string(kAddFoldersTypeKeys[static_cast<std::size_t>(value)]);
}

TFileListViewAddFoldersType StrToAddFoldersType(std::string_view text) {
  TFileListViewAddFoldersType value = flvAddFoldersTypeAsk;
  return TryStrToAddFoldersType(text, value) ? value : flvAddFoldersTypeAsk;
}

// The comparison is exact, including case. On failure value keeps what the caller put there, which
// lets a caller tell an unknown key from a real "ask"; StrToAddFoldersType cannot make that
// difference.
bool TryStrToAddFoldersType(std::string_view text, TFileListViewAddFoldersType& value) {
  for (std::size_t i = 0; i < kAddFoldersTypeKeys.size(); ++i) {
    if (text == kAddFoldersTypeKeys[i]) {
      value = static_cast<TFileListViewAddFoldersType>(i);
      return true;
    }
  }
  return false;
}

TFileListView::TFileListView() {
  const platform::TSystemDateFormats system = platform::SystemDateFormats();
  DateFormat = BuildDefaultDateFormat(system.ShortDate, system.LongTime);
  platform::TSystemNumberSeparators separators = platform::SystemNumberSeparators();
  DecimalSeparator = std::move(separators.Decimal);
  ThousandSeparator = std::move(separators.Thousand);
  RegisterColumnDefaults();
  SetDisplayColumnKindList(flvColName, flvColDate, flvColSize, flvColPath);
  StatusTexts.assign(kEnglishStatusTexts.begin(), kEnglishStatusTexts.end());
  // The names start as the built-in captions, so the list has usable texts without a loaded
  // language. The bound 14 matches the checks in GetCategoryName and GetCategoryList.
  for (std::int32_t category = 0; category < 14; ++category) {
    CategoryNames[static_cast<std::size_t>(category)] = GetFileCategoryCaption(category, false);
    CategoryNamesPlural[static_cast<std::size_t>(category)] = GetFileCategoryCaption(category, true);
  }
}

TFileListView::~TFileListView() {
  // The destructor body runs before the members are destroyed, so the readers are detached while
  // the entries and records still exist.
  if (readers_ != nullptr) readers_->Detach();
}

// The pointer leads into items_ and goes stale when entries are added or removed. The getters
// below rely on the null result for an index out of range.
const TFileListViewItem* TFileListView::Item(std::int64_t index) const noexcept {
  return IsValidIndex(index) ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

std::string TFileListView::GetItemFileName(std::int64_t index) const {
  const TFileListViewItem* item = Item(index);
  return item != nullptr ? item->Path : std::string();
}

std::string TFileListView::GetItemBaseDir(std::int64_t index) const {
  const TFileListViewItem* item = Item(index);
  return item != nullptr ? item->BaseDir : std::string();
}

// An invalid index leaves info as the caller passed it, so a caller that reuses one structure
// would see the facts of the previous entry.
void TFileListView::GetItemTextInfo(std::int64_t index, TFileListViewEntryInfo& info) const {
  const TFileListViewItem* item = Item(index);
  if (item == nullptr) return;
  info.Flag = item->IsFolder ? 1 : 0;
  info.Created = item->Created;
  // Takes the time converted from the file times, not item.Modified, which is filled separately
  // from the stat facts.
  info.Modified = item->ModifiedExact;
  info.Accessed = item->Accessed;
  info.HasAccessedTime = item->HasAccessedTime;
  info.AccessedSeconds = item->AccessedTime.Seconds;
  info.AccessedNanoseconds = item->AccessedTime.Nanoseconds;
  info.SpareDate = 0;
  info.Size = item->Size;
  info.Index = static_cast<std::int32_t>(index);
  info.IsLast = index == static_cast<std::int64_t>(items_.size()) - 1;
}

// Changes the stored number only; no repaint is started here, so a caller that wants the change
// shown has to see to that.
bool TFileListView::SetItemStatus(std::int64_t index, std::int32_t status) {
  if (!IsValidIndex(index)) return false;
  items_[static_cast<std::size_t>(index)].Status = status;
  return true;
}

std::string TFileListView::GetStatusText(std::int32_t status) const {
  if (status < 0 || status >= static_cast<std::int32_t>(StatusTexts.size())) return "?";
  return StatusTexts[static_cast<std::size_t>(status)];
}

// A negative TextIndex means that the entry has no text record. The pointer leads into textInfos_
// and goes stale when PrepareTextInfo appends a record.
const TFileListViewTextInfo* TFileListView::TextInfoOf(std::int64_t index) const noexcept {
  const TFileListViewItem* item = Item(index);
  if (item == nullptr || item->TextIndex < 0 || item->TextIndex >= static_cast<std::int32_t>(textInfos_.size())) {
    return nullptr;
  }
  return &textInfos_[static_cast<std::size_t>(item->TextIndex)];
}

// Returns true once the entry is known to have a text index, even if its file could not be read
// again.
bool TFileListView::RereadTextInfo(std::int64_t index, bool updateSize, bool repaint) {
  const TFileListViewItem* entry = Item(index);
  if (entry == nullptr || entry->TextIndex < 0) return false;
  TFileListViewItem& item = items_[static_cast<std::size_t>(index)];
  if (item.TextIndex < static_cast<std::int32_t>(textInfos_.size())) {
    TTextInfo info({}, true);
    // On a failed reading the record keeps its former facts, since they are copied only after
    // success.
    if (info.ReadFile(item.Path)) {
      CopyTextFacts(info, textInfos_[static_cast<std::size_t>(item.TextIndex)]);
    }
  }
  if (updateSize) {
    struct stat st {};
    // A size of -1 marks a file that could not be examined, which keeps it apart from an empty
    // file with size 0.
    item.Size = ::stat(item.Path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
  }
  if (repaint && view_ != nullptr) view_->Repaint();
  return true;
}

// If the path cannot be examined, the entry is left unchanged and the result is false. The text
// and other property records are not read again here.
bool TFileListView::RefreshItemFacts(std::int64_t index, bool repaint) {
  if (!IsValidIndex(index)) return false;
  TFileListViewItem& item = items_[static_cast<std::size_t>(index)];
  FileFacts facts;
  mode_t mode = 0;
  if (!StatPath(item.Path, facts, mode)) return false;
  // The size of a folder entry is the total of its contents, set by ReadFolderFacts; the size stat
  // gives for a directory would overwrite it.
  if (!S_ISDIR(mode)) item.Size = facts.size;
  item.Modified = facts.modified;
  // Trailing slashes are dropped first, or the last part of "/home/.cache/" would be empty and the
  // folder would not count as hidden. The length test leaves "/" itself intact.
  std::string_view name = item.Path;
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  const std::size_t slash = name.rfind('/');
  item.Hidden = name.substr(slash == std::string_view::npos ? 0 : slash + 1).starts_with('.');
  item.ReadOnly = facts.readOnly;
  TFileTimes times = facts.times;
  // GetFileTimes is asked only when the stat facts came without times. If neither source has them,
  // the three exact dates keep their former values.
  if (facts.hasTimes || GetFileTimes(item.Path, times)) {
    item.Created = FileTimeToLocalDateTime(times.Created);
    item.Accessed = FileTimeToLocalDateTime(times.Accessed);
    item.ModifiedExact = FileTimeToLocalDateTime(times.Modified);
  }
  if (repaint && view_ != nullptr) view_->Repaint();
  return true;
}

// Moves entries at or below oldFolder to newFolder. With "/a/b" and "/x/c", "/a/b" becomes "/x/c"
// and is renamed to "c", "/a/b/f.txt" becomes "/x/c/f.txt" and keeps its name, and "/a/bc" stays.
// Nothing is renamed on disk, and an empty folder name on either side changes nothing.
void TFileListView::ReplaceFolderInPaths(std::string_view oldFolder, std::string_view newFolder, bool repaint) {
  const auto without = [](std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    return std::string(folder);
  };
  const std::string oldWithout = without(oldFolder);
  const std::string newWithout = without(newFolder);
  if (oldWithout.empty() || newWithout.empty()) return;
  // The root already ends in its slash; adding another would give "//", which no path below the
  // root starts with.
  const std::string oldWith = oldWithout == "/" ? oldWithout : oldWithout + "/";
  const std::string newWith = newWithout == "/" ? newWithout : newWithout + "/";
  const std::size_t newSlash = newWithout.rfind('/');
  const std::string newName = newSlash == std::string::npos || newWithout == "/" ? newWithout
                                                                                : newWithout.substr(newSlash + 1);
  for (TFileListViewItem& item : items_) {
    if (!item.Path.starts_with(oldWithout)) continue;
    std::string path;
    if (item.Path == oldWithout) {
      path = newWithout;
      item.Name = newName;
    } else if (item.Path == oldWith) {
      path = newWith;
      item.Name = newName;
    } else if (item.Path.starts_with(oldWith)) {
      path = newWith + item.Path.substr(oldWith.size());
    } else {
      continue;  // a sibling whose name begins with the old folder's name
    }
    // The duplicate set holds paths: it follows the entry.
    paths_.Remove(item.Path);
    // The old path has to leave the set before this move, as the key to remove it by is lost
    // afterwards. The identity counts in files_ do not depend on the path text and are not
    // changed.
    item.Path = std::move(path);
    paths_.Add(item.Path);
    item.PathLength = static_cast<std::int32_t>(CountCharacters(item.Path));
    item.PathLevel = CountPathLevels(item.Path);
  }
  if (repaint && view_ != nullptr) view_->Repaint();
}

// Entries without a text record are passed over, so the answer covers just the files for which one
// was made.
bool TFileListView::HasBinaryFiles() const noexcept {
  for (const TFileListViewItem& item : items_) {
    if (item.TextIndex >= 0 && item.TextIndex < static_cast<std::int32_t>(textInfos_.size()) &&
        textInfos_[static_cast<std::size_t>(item.TextIndex)].Encoding == 6) {
      return true;
    }
  }
  return false;
}

namespace {

// stat follows symbolic links, so a link and its target have the same identity, as do two hard
// links. On failure identity is left unchanged.
bool FileIdentity(const std::string& path, std::pair<std::uint64_t, std::uint64_t>& identity) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return true;
}

}  // namespace

// The path is compared byte for byte first, which needs no disk access. The identity then finds
// the same file under another spelling or link; with no identities recorded, the stat call is
// skipped.
bool TFileListView::IsInList(std::string_view path) const {
  if (paths_.Contains(path)) return true;
  std::pair<std::uint64_t, std::uint64_t> identity;
  return !files_.Empty() && FileIdentity(std::string(path), identity) && files_.Contains(identity);
}

// Looks again at the entries recorded under this identity and moves those whose path now leads to
// another file. files_ must hold one count for each entry with HasIdentity set, so one count is
// taken away per changed entry and one added for its new identity.
void TFileListView::RefreshIdentity(const std::pair<std::uint64_t, std::uint64_t>& identity) {
  for (TFileListViewItem& item : items_) {
    if (!item.HasIdentity || item.FileDevice != identity.first || item.FileInode != identity.second) continue;
    std::pair<std::uint64_t, std::uint64_t> now;
    if (FileIdentity(item.Path, now) && now == identity) continue;
    // The entry's file was replaced or removed since it was listed.
    files_.Remove(identity);
    // If the path no longer leads anywhere, the flag goes false. ForgetPath then does not take
    // away a second time the count removed just above.
    item.HasIdentity = FileIdentity(item.Path, now);
    if (item.HasIdentity) {
      item.FileDevice = now.first;
      item.FileInode = now.second;
      files_.Add(now);
    }
  }
}

// Decides from facts gathered earlier whether a path is already listed, checking the disk again
// before an identity match is believed. listedAs is filled only when the match came through the
// identity; for an equal path it stays as it was.
bool TFileListView::IsListed(std::string_view path, const FileFacts& facts, std::string* listedAs) {
  if (!facts.hasIdentity) return IsInList(path);
  if (paths_.Contains(path)) return true;
  const std::pair<std::uint64_t, std::uint64_t> identity{facts.device, facts.inode};
  if (!files_.Contains(identity)) return false;
  // The identity was read a while ago, and either file may have been replaced since (its
  // inode then given to a new file): the path and each entry's path are looked at again,
  // both held open at once, so that they name one file only when they truly do.
  RefreshIdentity(identity);
  // O_PATH gives a descriptor without needing read permission on the file. While it is open the
  // inode cannot be given to a new file, so the numbers compared below stay valid.
  const UniqueFd named(::open(std::string(path).c_str(), O_PATH | O_CLOEXEC));
  struct stat st {};
  if (!named || ::fstat(named.Get(), &st) != 0) return false;
  const std::pair<std::uint64_t, std::uint64_t> now{static_cast<std::uint64_t>(st.st_dev),
                                                    static_cast<std::uint64_t>(st.st_ino)};
  // The path may lead to a different file by now, and entries recorded under that file's numbers
  // may be outdated as well.
  if (now != identity) RefreshIdentity(now);
  if (!files_.Contains(now)) return false;
  for (const TFileListViewItem& item : items_) {
    if (!item.HasIdentity || item.FileDevice != now.first || item.FileInode != now.second) continue;
    const UniqueFd listed(::open(item.Path.c_str(), O_PATH | O_CLOEXEC));
    struct stat other {};
    // The entry's file is compared while both descriptors are open; stored numbers alone could
    // belong to a file that is gone.
    if (listed && ::fstat(listed.Get(), &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino) {
      if (listedAs != nullptr) *listedAs = item.Path;
      return true;
    }
  }
  return false;
}

// Has to be paired with ForgetPath when the entry goes. The path is counted in any case; the
// identity comes from the facts if they carry one, otherwise from a fresh stat, and if that fails
// too the entry is known by its path alone.
void TFileListView::RememberPath(TFileListViewItem& item, const FileFacts& facts) {
  paths_.Add(item.Path);
  std::pair<std::uint64_t, std::uint64_t> identity{facts.device, facts.inode};
  if (facts.hasIdentity || FileIdentity(item.Path, identity)) {
    files_.Add(identity);
    item.HasIdentity = true;
    item.FileDevice = identity.first;
    item.FileInode = identity.second;
  }
}

// Undoes RememberPath with the values now in the entry, so it must run before Path or the identity
// fields change. The entry itself is not altered: a second call would take away the count of
// another entry with the same path.
void TFileListView::ForgetPath(const TFileListViewItem& item) {
  paths_.Remove(item.Path);
  if (item.HasIdentity) files_.Remove({item.FileDevice, item.FileInode});
}

std::string SortTypeToStr(TFileListViewSortType value) {
  switch (value) {
    case flvSortTypeAlphabetical:
      return "alphabetical";
    case flvSortTypeSystem:
      return "system";
    case flvSortTypeRandom:
      return "random";
    default:
      return "natural";
  }
}

// Unknown text gives the natural order, the same choice SortTypeToStr makes for an unknown value,
// so a stored setting always yields a valid order.
TFileListViewSortType StrToSortType(std::string_view text) {
  if (text == "alphabetical") return flvSortTypeAlphabetical;
  if (text == "system") return flvSortTypeSystem;
  if (text == "random") return flvSortTypeRandom;
  return flvSortTypeNatural;
}

// The callback is told of the problem inside and outside an import; the lists below are filled
// only while importDepth_ is above zero.
void TFileListView::AddProblem(const std::string& path, const std::string& reason) {
  if (OnAddProblem) OnAddProblem(path, reason);
  if (importDepth_ == 0) return;
  // A line of an imported list that was not added: the window names it after the import.
  if (ImportProblems.size() < kShownImportProblems) {
    // The reason arrives as text, so a missing file is recognised by comparing with the system's
    // own message for ENOENT. A reason worded differently is shown as it stands.
    const bool missing = reason == std::strerror(ENOENT);
    ImportProblems.push_back(path + ": " + (missing ? StrRes.TxtNoSuchFileOrFolder : reason));
  }
  // Counted beyond the limit of the shown lines, so the number of problems not named can be worked
  // out.
  ++ImportProblemCount;
}

// Has to follow a change in the number of entries. Records are dropped only when the list is
// empty: entries refer to them by position, so removing single records would shift the others.
void TFileListView::RefreshItemCount() {
  if (items_.empty()) {
    // The readers hear of it before the record vectors are cleared, as they work on this list's
    // records.
    if (readers_ != nullptr) readers_->ListEmptied();
    textInfos_.clear();
    audioInfos_.clear();
    videoInfos_.clear();
    imageInfos_.clear();
    documentInfos_.clear();
    attributeInfos_.clear();
    volumeInfos_.clear();
    checkSumInfos_.clear();
    folderInfos_.clear();
    ForgetAllPaths();
    if (AutoItemIDResetOnDeletion) idCounter_ = 1;
  }
  if (view_ != nullptr) view_->RowCountChanged(GetFileCount());
}

void TFileListView::ClearAll() {
  items_.clear();
  recentlyAdded_.clear();
  DisplayColumns.clear();
  ColumnOrder.clear();
  ApplyColumns(true, true, true);
  // Emptying items_ first is what makes this call drop the records, the path sets and, if so set,
  // the ID counter.
  RefreshItemCount();
}

void TFileListView::GetExtensionList(bool sort, TStrArray& list) const {
  list.clear();
  // The views refer to the Ext strings inside items_, which do not change during the loop, so no
  // text is copied for the test. Unsorted, the result follows the first appearance in the list.
  std::unordered_set<std::string_view> seen;
  for (const TFileListViewItem& item : items_) {
    if (seen.insert(item.Ext).second) list.push_back(item.Ext);
  }
  if (sort) SortStrArray(list, true);
}

void TFileListView::GetCategoryList(bool sort, TIntStrArray& list) const {
  list.clear();
  std::array<bool, 14> seen{};
  for (const TFileListViewItem& item : items_) {
    if (item.Category < 0 || item.Category >= 14 || seen[static_cast<std::size_t>(item.Category)]) continue;
    seen[static_cast<std::size_t>(item.Category)] = true;
    list.push_back({item.Category, GetCategoryName(item.Category, true)});
  }
  if (!sort) return;
  SortIntStrArrayByStr(list);
  const auto other = std::find_if(list.begin(), list.end(), [](const TIntStrRec& r) { return r.Int == fcOther; });
  // Moves the fcOther category to the end and keeps the order of the rest: A, Other, Z becomes A,
  // Z, Other.
  if (other != list.end()) std::rotate(other, other + 1, list.end());
}

std::string TFileListView::GetCategoryName(std::int32_t category, bool plural) const {
  if (category < 0 || category >= 14) return {};
  return plural ? CategoryNamesPlural[static_cast<std::size_t>(category)]
                : CategoryNames[static_cast<std::size_t>(category)];
}

std::int64_t TFileListView::RejectedCount(TFileListViewRejectReason reason) const noexcept {
  if (reason < 0 || reason >= kFileListRejectReasonCount) return 0;
  return rejected_[static_cast<std::size_t>(reason)];
}

std::int64_t TFileListView::FilterRejectedTotal() const noexcept {
  std::int64_t total = 0;
  // The filter reasons must be the first ones in the reject enum; a reason placed after them is
  // left out of this sum.
  for (std::int32_t i = 0; i < kFileListFilterReasonCount; ++i) total += rejected_[static_cast<std::size_t>(i)];
  return total;
}

// ---- Property records

std::int32_t TFileListView::PrepareTextInfo(const std::string& path, std::int32_t dataIndex) {
  const std::int32_t index = ChooseRecord(textInfos_, dataIndex);
  TFileListViewTextInfo& record = textInfos_[static_cast<std::size_t>(index)];
  record = TFileListViewTextInfo{};
  record.FileName = path;
  // With threads on, the record is returned empty with Read false and is left for the readers to
  // fill.
  if (ReadOutTextInfo && !UseThreads) {
    TTextInfo info({}, true);
    (void)info.ReadFile(path);  // a file that cannot be read leaves empty facts
    CopyTextFacts(info, record);
    record.Read = true;
  }
  return index;
}

std::int32_t TFileListView::PrepareAudioInfo(const std::string& path, std::int32_t dataIndex) {
  const std::int32_t index =
      PrepareRecord(audioInfos_, path, dataIndex, ReadOutAudioInfo && !UseThreads, PropertyReaders.Audio);
  TFileListViewAudioInfo& record = audioInfos_[static_cast<std::size_t>(index)];
  // The guess from the file name stands in until a reader has run; after a reading, even empty
  // tags are kept.
  if (!record.Read) GuessArtistAndTitle(path, record);
  return index;
}

std::int32_t TFileListView::PrepareVideoInfo(const std::string& path, std::int32_t dataIndex) {
  return PrepareRecord(videoInfos_, path, dataIndex, ReadOutVideoInfo && !UseThreads, PropertyReaders.Video);
}

std::int32_t TFileListView::PrepareImageInfo(const std::string& path, std::int32_t dataIndex) {
  return PrepareRecord(imageInfos_, path, dataIndex, ReadOutImageInfo && !UseThreads, PropertyReaders.Image);
}

std::int32_t TFileListView::PrepareDocumentInfo(const std::string& path, std::int32_t dataIndex) {
  return PrepareRecord(documentInfos_, path, dataIndex, ReadOutDocumentInfo && !UseThreads, PropertyReaders.Document);
}

std::int32_t TFileListView::PrepareAttributeInfo(const std::string& path, std::int32_t dataIndex) {
  return PrepareRecord(attributeInfos_, path, dataIndex, ReadOutAttributes && !UseThreads, PropertyReaders.Attributes);
}

std::int32_t TFileListView::PrepareVolumeInfo(const std::string& path, std::int32_t dataIndex) {
  std::int32_t index = -1;
  if (dataIndex >= 0 && dataIndex < static_cast<std::int32_t>(volumeInfos_.size())) {
    index = dataIndex;
  } else {
    const std::string drive = platform::VolumeRootOf(path);
    for (std::size_t i = 0; i < volumeInfos_.size(); ++i) {
      // Entries on one volume share a record, so it is returned as it is, without reading again.
      // Its FileName therefore stays the path for which it was made, while a valid dataIndex
      // refreshes the record in place.
      if (volumeInfos_[i].Drive == drive) return static_cast<std::int32_t>(i);
    }
    volumeInfos_.emplace_back();
    index = static_cast<std::int32_t>(volumeInfos_.size() - 1);
  }
  TFileListViewVolumeInfo& record = volumeInfos_[static_cast<std::size_t>(index)];
  record = TFileListViewVolumeInfo{};
  record.FileName = path;
  record.Drive = platform::VolumeRootOf(path);
  if (ReadOutVolumeInfo && !UseThreads && PropertyReaders.Volume) {
    PropertyReaders.Volume(path, record);
    record.FileName = path;
    record.Drive = platform::VolumeRootOf(path);
    record.Read = true;
  }
  return index;
}

std::int32_t TFileListView::AddFolderInfo(std::int32_t fileCountAll, std::int32_t fileCountDirect,
                                          std::int32_t folderCountAll, std::int32_t folderCountDirect,
                                          std::int32_t folderDeepness, std::int64_t folderSizeDirect) {
  TFileListViewFolderInfo record;
  record.FileCountAll = fileCountAll;
  record.FileCountDirect = fileCountDirect;
  record.FolderCountAll = folderCountAll;
  record.FolderCountDirect = folderCountDirect;
  record.FolderDeepness = folderDeepness;
  record.FolderSizeDirect = folderSizeDirect;
  folderInfos_.push_back(record);
  return static_cast<std::int32_t>(folderInfos_.size() - 1);
}

void TFileListView::ReadFolderFacts(TFileListViewItem& item) {
  // Set before the attempt, so that a folder not read or not readable keeps this mark;
  // ReadOutSwitchedOn looks for it and tries again.
  item.FolderIndex = kDataIndexNotRead;
  TFolderInfo info;
  if (ReadOutFolderInfo && GetFolderInfo(item.Path, info, false)) {
    // The counts are 64 bits wide and the record's are 32: 3000000000 files are stored as
    // 2147483647, not as a negative number.
    const auto clamp = [](std::int64_t v) { return static_cast<std::int32_t>(std::min<std::int64_t>(v, INT32_MAX)); };
    item.FolderIndex = AddFolderInfo(clamp(info.FileCountAll), clamp(info.FileCountDirect), clamp(info.FolderCountAll),
                                     clamp(info.FolderCountDirect), info.Depth, info.SizeDirect);
    item.Size = info.SizeAll;
  }
}

void TFileListView::SetReadOut(TFileListViewReadKind kind, bool on) {
  bool* setting = nullptr;
  switch (kind) {
    case flvReadFolder: setting = &ReadOutFolderInfo; break;
    case flvReadVolume: setting = &ReadOutVolumeInfo; break;
    case flvReadDates: setting = &ReadOutDates; break;
    case flvReadText: setting = &ReadOutTextInfo; break;
    case flvReadImage: setting = &ReadOutImageInfo; break;
    case flvReadAudio: setting = &ReadOutAudioInfo; break;
    case flvReadVideo: setting = &ReadOutVideoInfo; break;
    case flvReadDocument: setting = &ReadOutDocumentInfo; break;
    case flvReadAttributes: setting = &ReadOutAttributes; break;
    case flvReadCheckSums: setting = &ReadOutCheckSums; break;
    default: return;
  }
  // Switching off stops no reader and keeps the records; the folder and volume switches
  // repeat their effect when set on again.
  const bool turnedOn = on && (!*setting || kind == flvReadFolder || kind == flvReadVolume);
  *setting = on;
  // The setting must be stored before this call, because ReadOutSwitchedOn tests ReadOutFolderInfo
  // and would otherwise skip the folders.
  if (turnedOn) ReadOutSwitchedOn(kind);
}

// reads is a set of kind bits, so several kinds can be started in one call. Folders are handled
// here on the calling thread even when UseThreads is on, and only those still marked as not read.
void TFileListView::ReadOutSwitchedOn(std::uint32_t reads) {
  if ((reads & flvReadFolder) != 0 && ReadOutFolderInfo) {
    for (TFileListViewItem& item : items_)
      if (item.IsFolder && item.FolderIndex == kDataIndexNotRead) ReadFolderFacts(item);
    if (view_ != nullptr) view_->Repaint();
  }
  // The folder bit is done with; if it was the only one, no reader is needed.
  reads &= ~static_cast<std::uint32_t>(flvReadFolder);
  if (reads == 0 || items_.empty()) return;
  if (UseThreads) {
    // Without attached readers nothing starts here, though the setting stays on.
    if (readers_ != nullptr) readers_->StartKinds(reads, true);
    return;
  }
  // Without threads the facts are read now, through the list's readers or ones made for it.
  if (readers_ != nullptr) {
    readers_->ReadAtOnce(reads);
  } else {
    TFileListReaders once(*this);
    once.ReadAtOnce(reads);
  }
  if (view_ != nullptr) view_->Repaint();
}

// Gives an entry its property records when its path and category are known. A category kind that
// is switched off gets the mark for not read; an audio or video file with an unsupported extension
// gets no record, and its index stays as it was.
void TFileListView::SetDataIndexes(TFileListViewItem& item) {
  // Folder first: its facts also give the entry's size.
  if (item.IsFolder) {
    ReadFolderFacts(item);
  } else {
    item.FolderIndex = kDataIndexNone;
  }
  const std::int32_t category = item.Category;
  if (category == fcAudio) {
    if (!ReadOutAudioInfo) {
      item.AudioIndex = kDataIndexNotRead;
    } else if (IsReadableAudioExtension(item.Ext)) {
      item.AudioIndex = PrepareAudioInfo(item.Path, kDataIndexNone);
    }
  }
  if (category == fcVideo) {
    if (!ReadOutVideoInfo) {
      item.VideoIndex = kDataIndexNotRead;
    } else if (IsReadableVideoExtension(item.Ext)) {
      item.VideoIndex = PrepareVideoInfo(item.Path, kDataIndexNone);
    }
  }
  if (category == fcImage) {
    item.ImageIndex = ReadOutImageInfo ? PrepareImageInfo(item.Path, kDataIndexNone) : kDataIndexNotRead;
  }
  if (category == fcDocument || category == fcSpreadsheet || category == fcWebsite) {
    item.DocumentIndex = ReadOutDocumentInfo ? PrepareDocumentInfo(item.Path, kDataIndexNone) : kDataIndexNotRead;
  }
  // Text, attributes and volume do not depend on the category, so folders get these records too.
  // When a switch is off, the index keeps its former value.
  if (ReadOutTextInfo) item.TextIndex = PrepareTextInfo(item.Path, kDataIndexNone);
  if (ReadOutAttributes) item.AttributeIndex = PrepareAttributeInfo(item.Path, kDataIndexNone);
  if (ReadOutVolumeInfo) item.VolumeIndex = PrepareVolumeInfo(item.Path, kDataIndexNone);
  item.CheckSumIndex = kDataIndexNone;  // made by the checksum reader
}

}  // namespace orv
