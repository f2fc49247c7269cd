// What follows a change of the filter options: the count of active conditions for the
// owner, and the entries the new filters reject (removed, kept or asked about).
#include "filelist/file_list.h"

namespace orv {

std::int32_t TFileListView::GetActiveFilterCount() const {
  std::int32_t count = 0;
  if (pathFilter_.HasFilterFolderLevel()) ++count;
  if (!nameFilter_.FilterNameStr().empty()) ++count;
  if (!pathFilter_.FilterNameStr().empty()) ++count;
  if (!sizeFilter_.AllowAllSizes()) ++count;
  if (!dateFilter_.AllowAllDates()) count += dateFilter_.GetFilterCount();
  if (!textFilter_.AllowAllFiles()) count += textFilter_.GetFilterCount();
  const TFileExtensionFilterObj& extensions = extensionFilter_;
  if (!extensions.AllowAllExtensions()) {
    // With a general list, an empty current list allows every general extension: no condition.
    if (!extensions.ContainsGeneralAllowedExtensions() || extensions.ContainsBlacklistedExtensions() ||
        (extensions.ContainsCurrentAllowedExtensions() && !extensions.CurrentEqualsGeneral()))
      ++count;
  }
  if (!extensions.AllowAllFileTypes()) ++count;
  if (ShowFilterOptOnlyTextFiles && AddOnlyTextFiles && !AddOnlyTextFilesDefault) ++count;
  if (ShowFilterOptOnlyBinaryFiles && AddOnlyBinaryFiles && !AddOnlyBinaryFilesDefault) ++count;
  return count;
}

void TFileListView::NotifyFilterChange() {
  if (OnFilterChange) OnFilterChange(*this, GetActiveFilterCount());
}

bool TFileListView::HasFilteredOutItems() {
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(items_.size()); ++i)
    if (ItemFilterVerdict(i) == TFilterVerdict::kFail) return true;
  return false;
}

void TFileListView::AskRemoveFilteredOut() {
  if (view_ == nullptr || !HasFilteredOutItems()) return;
  if (view_->AskRemoveFilteredOut()) RemoveFilteredOut();
}

void TFileListView::ApplyFilterChange() {
  NotifyFilterChange();
  switch (UpdateFileListAfterFilterChange) {
    case anaOptAlways:
      if (HasFilteredOutItems()) RemoveFilteredOut();
      break;
    case anaOptNever:
      break;
    case anaOptAsk:
      AskRemoveFilteredOut();
      break;
  }
}

}  // namespace orv
