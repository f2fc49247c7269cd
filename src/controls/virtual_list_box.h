// TVirtualListBox: an owner-drawn list box over records with ids, whose order the user
// changes by dragging the selected rows (they move as one block in front of the row they
// are dropped on, or to the end) and which is stored and restored as a list of integer
// ids. The selection moves with the dragged rows. A drag carries the list's own marker
// (CreateDragData); only a drag from this list is accepted, and only the records move: the
// list keeps one entry per record whatever the drag's result. Delete removes the selected
// rows (asking OnDeleteItem per row); Ctrl+A selects all when several rows may be selected.
// The Qt list holds one entry per record, captioned as the record (what screen readers
// read); every row is drawn from its record. GUI thread.
#pragma once

#include <QColor>
#include <QListWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "platform/gui/layout.h"

namespace orv {

struct TVirtualListBoxItem {
  std::int32_t Tag = 0;
  std::string StrId;
  std::int32_t IntId = 0;
  std::string Caption;
  bool IsEnabled = true;
};
using TVirtualListBoxItems = std::vector<TVirtualListBoxItem>;

using TVirtualListBoxDeleteItemProc = std::function<void(QObject* Sender, std::int32_t AItemIndex, std::int32_t AIntID,
                                                         const std::string& AStrID, bool& ACanDelete)>;
using TVirtualListBoxRearrangingInitProc =
    std::function<void(QObject* Sender, const TIntArray& ANewOrder, bool& ACanRearrange)>;

class TVirtualListBox : public QListWidget, public gui::TSizedControl {
 public:
  explicit TVirtualListBox(QWidget* parent = nullptr);

  std::int32_t AddItem(std::string_view caption, std::int32_t intId, std::string_view strId, bool isEnabled,
                       std::int32_t tag);
  // Removes everything and raises OnDeletionDone.
  void Clear();
  void DeleteSelected() { DeleteItems(false); }
  // The selected rows, or with unselected true the others.
  void DeleteItems(bool unselected);
  void GetIdOrder(TIntArray& ids) const;
  // A new caption for the record at index (a language change); other indexes are ignored.
  void SetItemCaption(std::int32_t index, std::string_view caption);
  // Reorders the records to the ids; ids is adjusted in place (unknown ids removed, missing
  // ones appended). False, with the records as they were, when the ids do not name every
  // record once.
  bool SetIdOrder(TIntArray& ids);
  // What a drop of the selected rows on row target (-1: below the last) does.
  void RearrangeTo(int target);
  // The data a drag of the selected rows carries: the marker of this list.
  QMimeData* CreateDragData() const;
  // Whether the drag data came from this list.
  bool IsOwnDrag(const QMimeData* mime) const;

  const TVirtualListBoxItems& Items() const { return items_; }
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool value);
  bool AllowItemRearranging() const { return allowRearranging_; }
  void SetAllowItemRearranging(bool value);
  // Row height; 0 takes the height of "Wg".
  std::int32_t ItemHeight() const { return itemHeight_; }
  void SetItemHeight(std::int32_t value);
  int RowHeight() const;

  bool AllowDelKey = true;
  QColor ColorHighlight;
  QColor ColorFontEnabled{0, 0, 0};
  QColor ColorFontDisabled{0x80, 0x80, 0x80};
  QColor ColorFontHighlightEnabled;
  QColor ColorFontHighlightDisabled;

  TVirtualListBoxDeleteItemProc OnDeleteItem;
  gui::TNotifyEvent OnDeletionDone;
  TVirtualListBoxRearrangingInitProc OnRearrangingInit;
  gui::TNotifyEvent OnRearrangingDone;

  // Width: Qt's; height: the row height x (records + 1).
  QSize CalculatePreferredSize(int forWidth) const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;

 private:
  void SyncRows();
  void SyncCaptions();
  bool AcceptsDrag(const QDropEvent* event) const;
  void ApplyOrder(const std::vector<std::size_t>& order, const std::vector<bool>& selectedAfter);
  TVirtualListBoxItems items_;
  bool multiSelect_ = false;
  bool allowRearranging_ = true;
  std::int32_t itemHeight_ = 0;
};

}  // namespace orv
