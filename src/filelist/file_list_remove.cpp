// Removing entries: the compacting pass shared by every rule, single entries and the
// follow-up that keeps the duplicate set, the property records and the readers in step.
#include <sys/stat.h>

#include <algorithm>

#include "core/paths.h"
#include "filelist/file_list.h"
#include "filelist/file_list_readers.h"
#include "platform/utf8.h"
#include "textfiles/textfile.h"

namespace orv {
namespace {

// The folder that holds a path: the part before its last "/", or "/" for an entry in the root.
std::string_view FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // A path without a slash gives an empty view, so entries of that kind compare as lying in one
  // folder. Otherwise "/a/b.txt" gives "/a" and "/b.txt" gives "/".
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}

// stat follows symbolic links, so a link whose target is gone counts as absent. The kind must
// match too: a folder entry whose path now names a plain file does not exist.
bool Exists(const std::string& path, bool folder) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return folder ? S_ISDIR(st.st_mode) : !S_ISDIR(st.st_mode);
}

}  // namespace

// Compacts the list in one pass: kept entries slide down to the write position in their old order.
// The rule gets the position from before the pass, and the entry at that position has not moved
// yet, so a rule may also look it up by index or ask the view about its row.
template <typename Rule>
void TFileListView::RemoveWhere(Rule rule, bool clearSelection) {
  const std::size_t count = items_.size();
  // Maps old positions to new ones, -1 for a removed entry, and is built only when there are
  // recent additions to renumber. With four entries and entry 1 removed it holds 0, -1, 1, 2, so
  // recent additions 1 and 3 become just 2.
  std::vector<std::int64_t> newPosition;
  if (!recentlyAdded_.empty()) newPosition.assign(count, -1);
  std::size_t write = 0;
  for (std::size_t read = 0; read < count; ++read) {
    TFileListViewItem& item = items_[read];
    bool remove = rule(static_cast<std::int64_t>(read), item);
    // The handler is asked only about entries the rule has picked. Clearing canDelete keeps the
    // entry, which is then compacted like any other.
    if (remove && OnDeleteItem) {
      bool canDelete = true;
      OnDeleteItem(*this, static_cast<std::int64_t>(read), item.ID, canDelete);
      remove = canDelete;
    }
    if (remove) {
      if (CollectFilesRemoved) filesRemoved_.push_back(item.Path);
      // Must come before a later entry is moved into this slot, while the item still holds its own
      // path.
      ForgetPath(item);
      continue;
    }
    if (!newPosition.empty()) newPosition[read] = static_cast<std::int64_t>(write);
    if (write != read) items_[write] = std::move(item);
    ++write;
  }
  if (write == count) {
    // Nothing removed: only the follow-up (readers are not disturbed for nothing).
    filesRemoved_.clear();
    if (OnDeletionDone) OnDeletionDone(*this);
    return;
  }
  items_.resize(write);
  if (!newPosition.empty()) {
    TIntArray kept;
    for (const std::int32_t old : recentlyAdded_) {
      if (old >= 0 && static_cast<std::size_t>(old) < count && newPosition[static_cast<std::size_t>(old)] >= 0) {
        kept.push_back(static_cast<std::int32_t>(newPosition[static_cast<std::size_t>(old)]));
      }
    }
    recentlyAdded_ = std::move(kept);
  }
  // The view's selection refers to rows as they were before the pass, so it is dropped before the
  // follow-up announces the new rows.
  if (clearSelection && view_ != nullptr) view_->ClearSelection();
  AfterItemsRemoved();
}

void TFileListView::RemoveSelection(bool notSelected) {
  const std::int64_t count = GetFileCount();
  auto selected = [this](std::int64_t row) { return view_ != nullptr && view_->IsRowSelected(row); };
  // Without a handler that can veto, the two extremes need no pass. With 5 of 5 rows selected,
  // removing the selection empties the list and removing the rest does nothing; with none selected
  // it is the reverse. The case that does nothing returns without OnDeletionDone.
  if (!OnDeleteItem) {
    std::int64_t selectedCount = 0;
    for (std::int64_t row = 0; row < count; ++row) selectedCount += selected(row) ? 1 : 0;
    if (selectedCount == 0 || selectedCount == count) {
      if ((selectedCount == 0) == notSelected) RemoveAll();
      return;
    }
  }
  RemoveWhere([&](std::int64_t row, const TFileListViewItem&) { return selected(row) == !notSelected; }, true);
}

void TFileListView::RemoveByFolder(bool otherFolders) {
  if (view_ == nullptr) return;
  const std::int64_t current = view_->CurrentRow();
  if (!IsValidIndex(current)) return;
  // Copied into a string because FolderOf returns a view into the item's path, and the pass moves
  // items while the rule still compares with it.
  const std::string reference(FolderOf(items_[static_cast<std::size_t>(current)].Path));
  RemoveWhere(
      [&](std::int64_t, const TFileListViewItem& item) { return (FolderOf(item.Path) == reference) != otherFolders; },
      true);
}

void TFileListView::RemoveAll() {
  if (CollectFilesRemoved) {
    for (const TFileListViewItem& item : items_) filesRemoved_.push_back(item.Path);
  }
  items_.clear();
  recentlyAdded_.clear();
  AfterItemsRemoved();
}

void TFileListView::RemoveBinaryFiles() {
  if (!HasBinaryFiles()) return;
  RemoveWhere(
      [this](std::int64_t, const TFileListViewItem& item) {
        // Entries without a text record are kept, as nothing is known about their content.
        // Encoding 6 is the value ItemFilterVerdict also takes for binary.
        return item.TextIndex >= 0 && item.TextIndex < static_cast<std::int32_t>(textInfos_.size()) &&
               textInfos_[static_cast<std::size_t>(item.TextIndex)].Encoding == 6;
      },
      false);
}

TFileListView::TFilterVerdict TFileListView::ItemFilterVerdict(std::int64_t index) {
  const TFileListViewItem* item = Item(index);
  if (item == nullptr) return TFilterVerdict::kFail;
  if (item->IsFolder ? !AddFolders : !AddFiles) return TFilterVerdict::kFail;
  if (!item->IsFolder && !sizeFilter_.AllowAllSizes() && !sizeFilter_.IsSizeAllowed(item->Size)) {
    return TFilterVerdict::kFail;
  }
  // A name or path the filter cannot judge leaves the verdict open while every other test
  // passes.
  bool undecided = false;
  // The filter's undecided flag describes its last test. The allowed argument is evaluated before
  // this body runs, so the flag read here belongs to the test just made.
  const auto judged = [&undecided](const TFileNameFilterObj& filter, bool allowed) {
    undecided = undecided || filter.LastTestUndecided();
    return allowed || filter.LastTestUndecided();
  };
  if (!nameFilter_.AllowAllNames() && !judged(nameFilter_, nameFilter_.IsNameAllowed(item->Path))) {
    return TFilterVerdict::kFail;
  }
  if (!item->IsFolder && !extensionFilter_.GetAllowAll() && !extensionFilter_.IsFileAllowed(item->Ext, false)) {
    return TFilterVerdict::kFail;
  }
  if (!pathFilter_.AllowAllPaths() && !judged(pathFilter_, pathFilter_.IsPathAllowed(item->Path))) {
    return TFilterVerdict::kFail;
  }
  if (!dateFilter_.AllowAllDates() && !dateFilter_.IsFileAllowed(item->Path)) return TFilterVerdict::kFail;
  if (item->Hidden && !AddHiddenFiles) return TFilterVerdict::kFail;
  // Folders end here, since the text and binary tests below apply to files only. Those tests can
  // still turn an open verdict into a failure.
  const TFilterVerdict passed = undecided ? TFilterVerdict::kUndecided : TFilterVerdict::kPass;
  if (item->IsFolder) return passed;
  if (ShowFilterTextFiles && !textFilter_.AllowAllFiles() && !textFilter_.IsFileAllowed(item->Path)) {
    return TFilterVerdict::kFail;
  }
  if (AddOnlyTextFiles || AddOnlyBinaryFiles) {
    bool binary = false;
    // The text record was read in the detected page.
    const std::int32_t page = ContentTestCodePage();
    const TFileListViewTextInfo* text = page == kCodePageAuto ? TextInfoOf(index) : nullptr;
    if (text != nullptr && text->Read) {
      binary = text->Encoding == 6;
    } else {
      binary = IsBinaryFile(item->Path, kBinaryTestReadLimit, kBinaryTestDetectLimit, page);
    }
    if (AddOnlyTextFiles && binary) return TFilterVerdict::kFail;
    if (AddOnlyBinaryFiles && !binary) return TFilterVerdict::kFail;
  }
  return passed;
}

// An undecided entry does not match here, whereas RemoveFilteredOut keeps it and only counts it
// for the note.
bool TFileListView::ItemMatchesFilters(std::int64_t index) {
  return ItemFilterVerdict(index) == TFilterVerdict::kPass;
}

void TFileListView::RemoveFilteredOut() {
  std::int64_t undecided = 0;
  RemoveWhere(
      [this, &undecided](std::int64_t row, const TFileListViewItem&) {
        const TFilterVerdict verdict = ItemFilterVerdict(row);
        if (verdict == TFilterVerdict::kUndecided) ++undecided;
        return verdict == TFilterVerdict::kFail;
      },
      false);
  ShowFilterUndecidedNote(undecided, true);
}

void TFileListView::RemoveNonexistentFiles() {
  RemoveWhere([](std::int64_t, const TFileListViewItem& item) { return !Exists(item.Path, item.IsFolder); }, false);
}

void TFileListView::RemoveFilesByStatus(std::int32_t status, bool withStatus) {
  RemoveWhere([&](std::int64_t, const TFileListViewItem& item) { return (item.Status == status) == withStatus; },
              false);
}

void TFileListView::RemoveItem(std::int64_t index) {
  if (!IsValidIndex(index)) return;
  const auto position = static_cast<std::size_t>(index);
  if (OnDeleteItem) {
    bool canDelete = true;
    OnDeleteItem(*this, index, items_[position].ID, canDelete);
    // A veto changes nothing: the readers go on and no OnDeletionDone follows.
    if (!canDelete || !IsValidIndex(index)) return;
  }
  if (CollectFilesRemoved) filesRemoved_.push_back(items_[position].Path);
  ForgetPath(items_[position]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  TIntArray kept;
  // Positions behind the removed entry move down by one: removing 2 turns 1, 2, 4 into 1, 3.
  for (const std::int32_t added : recentlyAdded_) {
    if (added == index) continue;
    kept.push_back(added > index ? added - 1 : added);
  }
  recentlyAdded_ = std::move(kept);
  AfterItemsRemoved();
}

void TFileListView::AfterItemsRemoved() {
  // An empty list drops every record, the duplicate set and the readers' state.
  RefreshItemCount();
  if (!items_.empty() && readers_ != nullptr) readers_->AfterItemsRemoved();
  // The removed paths are cleared only after the handler has run, so they are still held during
  // the call.
  if (OnDeletionDone) OnDeletionDone(*this);
  filesRemoved_.clear();
}

}  // namespace orv
