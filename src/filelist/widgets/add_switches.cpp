// The row pictures of the list (file icons, check boxes) and the properties of entries.
#include <sys/stat.h>

#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "filelist/widgets/file_list_widget.h"
#include "filelist/widgets/file_properties_window.h"

namespace orv {

// The icon source is made the first time icons are switched on and kept when they are switched
// off, so switching them back on reuses it. RowImage therefore tests the flag as well as the
// pointer.
void TFileListWidget::SetShowFileIcons(bool value) {
  list_.ShowFileIcons = value;
  if (value && !fileIcons_) fileIcons_ = std::make_unique<TSysIconsImageList>();
  viewport()->update();
}

bool TFileListWidget::RowChecked(std::int32_t row) const {
  const TFileListViewItem* item = list_.Item(row);
  return item != nullptr && item->Checked;
}

// OnCheckFileItem fires only when SetItemChecked returns true, and the item is dereferenced
// without a null test on the strength of that result.
void TFileListWidget::SetRowChecked(std::int32_t row, bool checked) {
  if (!list_.SetItemChecked(row, checked)) return;
  const TFileListViewItem& item = *list_.Item(row);
  if (OnCheckFileItem) OnCheckFileItem(row, checked, item.ID, item.Path);
}

QPixmap TFileListWidget::RowImage(std::int32_t row) const {
  const TFileListViewItem* item = list_.Item(row);
  if (item == nullptr || !list_.ShowFileIcons || !fileIcons_) return {};
  const std::int32_t index =
      item->IsFolder ? fileIcons_->GetFolderIconIndex(item->Path) : fileIcons_->GetFileIconIndex(item->Path);
  QPixmap icon;
  if (index >= 0) {
    // The cache is indexed by icon number and grows on demand: index 7 with an empty cache makes 8
    // slots. A null slot means no picture has been stored yet, so it is looked up again at the
    // next call.
    if (static_cast<std::size_t>(index) >= iconPixmaps_.size()) iconPixmaps_.resize(static_cast<std::size_t>(index) + 1);
    QPixmap& cached = iconPixmaps_[static_cast<std::size_t>(index)];
    if (cached.isNull()) cached = fileIcons_->Icon(index).pixmap(TSysIconsImageList::kIconSize);
    icon = cached;
  }
  if (icon.isNull()) {
    // No icon theme, or one without a picture of that size (a bare X server, a minimal
    // desktop): the style's plain file and folder.
    QPixmap& plain = item->IsFolder ? plainFolderIcon_ : plainFileIcon_;
    if (plain.isNull()) {
      plain = style()
                  ->standardIcon(item->IsFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon)
                  .pixmap(TSysIconsImageList::kIconSize);
    }
    icon = plain;
  }
  const std::size_t box = item->Checked ? 1 : 0;
  // Images[0] is the cleared box and Images[1] the ticked one. Without such a picture the row gets
  // its icon alone.
  if (!GetCheckboxes() || box >= Images.size()) return icon;
  // The check box first, where a click toggles it, then the icon.
  const QPixmap& check = Images[box];
  const int size = TSysIconsImageList::kIconSize;
  // Both pictures are centred vertically with a gap of 2 between them. A 13 by 13 box beside an
  // icon size of 16 gives a 31 by 16 pixmap, the box at y = 1 and the icon at x = 15.
  QPixmap both(check.width() + 2 + size, std::max(check.height(), size));
  both.fill(Qt::transparent);
  QPainter painter(&both);
  painter.drawPixmap(0, (both.height() - check.height()) / 2, check);
  if (!icon.isNull()) painter.drawPixmap(check.width() + 2, (both.height() - icon.height()) / 2, icon);
  return both;
}

// An entry whose path cannot be read by stat is passed over silently. ShowPropertiesOf, when set,
// takes the place of the window.
void TFileListWidget::ShowItemProperties(std::int64_t index) {
  const TFileListViewItem* item = list_.Item(index);
  struct stat st {};
  if (item == nullptr || ::stat(item->Path.c_str(), &st) != 0) return;
  if (ShowPropertiesOf) {
    ShowPropertiesOf(item->Path);
    return;
  }
  (void)ShowFilePropertiesWindow(list_, index, this);
}

void TFileListWidget::ShowSelectedProperties() {
  for (const std::int32_t index : SelectedIndexes()) ShowItemProperties(index);
}

}  // namespace orv
