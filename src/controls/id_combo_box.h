// TIDComboBox: a drop-down list whose entries carry a string id and an integer id besides
// their caption. Owners add entries with ids, select by id and read the selected ids back;
// positions and captions never serve as values.
//
// Nothing selected reads as the integer id -1 and the none marker (NoneStrId(): one
// character of code 0; the empty text is a valid string id). Ids need not be unique: every
// lookup takes the first match from the top. Only the user's choice and DeleteItem raise
// events (OnSelectionChange, then OnChange); selecting by id, Clear,
// SortItems and SetItemCaption are silent. Typed text that is no entry changes no id.
// Captions come from the owner. GUI thread.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/layout.h"

namespace orv {

// The none marker of the id-keyed choosers.
const std::string& NoneStrId();

struct TIDComboBoxItem {
  std::int32_t Tag = -1;  // -1 for AddItem; the owner's number for AddItemWithTag
  std::string StrId;
  std::int32_t IntId = 0;
  std::string Caption;   // empty for AddItemWithTag
  std::string SortText;  // work field of SortItems
};
using TIDComboBoxItems = std::vector<TIDComboBoxItem>;

using TIDComboBoxChangeNotification =
    std::function<void(QObject* Sender, const std::string& AElementStrID, std::int32_t AElementIntID)>;

class TIDComboBox : public QComboBox {
 public:
  explicit TIDComboBox(QWidget* parent = nullptr);

  // Appends an entry; neither selects nor sorts. Returns its index.
  std::int32_t AddItem(std::string_view caption, std::string_view strId, std::int32_t intId);
  // Appends an entry with an empty caption; the owner sets its visible text (SetItemText).
  std::int32_t AddItemWithTag(std::int32_t tag, std::string_view strId, std::int32_t intId);
  // Removes the entry; whichever entry was selected, the entry now at its place (or the one
  // before, when it was the last) is selected with both events. Removing the only entry
  // leaves nothing shown, raises nothing and keeps the ids. False for an index outside the
  // entries.
  bool DeleteItem(std::int32_t index);
  // Deletes every entry with both ids (from the last to the first); true when any went.
  bool DeleteItemById(std::string_view strId, std::int32_t intId);
  void BeginUpdate();
  void EndUpdate();
  // Removes everything; nothing selected; no event.
  void Clear();
  // Selects the first entry by its integer id; -1 (and no change) when empty.
  std::int32_t SelectFirstItem();

  std::int32_t SelectedIntId() const { return selectedIntId_; }
  const std::string& SelectedStrId() const { return selectedStrId_; }
  // Select the first entry with the id; an unknown id or the current value changes nothing.
  void SetSelectedIntId(std::int32_t value);
  void SetSelectedStrId(std::string_view value);

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  bool AllowEditing() const { return isEditable(); }
  void SetAllowEditing(bool value);
  bool Sorted() const { return sorted_; }
  // True sorts at once (every time); later additions are appended unsorted.
  void SetSorted(bool value);
  void SortItems();

  std::int32_t GetItemTag(std::int32_t index) const;
  std::string GetItemCaption(std::int32_t index) const;
  std::int32_t GetItemIntId(std::int32_t index) const;
  std::string GetItemStrId(std::int32_t index) const;
  // The caption and the list text; the displayed text too when the entry's integer id is
  // the selected one.
  void SetItemCaption(std::int32_t index, std::string_view caption);
  // The list text only (for entries added with a tag).
  void SetItemText(std::int32_t index, std::string_view text);

  TIDComboBoxChangeNotification OnSelectionChange;
  gui::TNotifyEvent OnChange;

 private:
  void Change();
  void SetIndexSilently(int index);
  TIDComboBoxItems items_;
  std::int32_t selectedIntId_ = -1;
  std::string selectedStrId_;
  bool sorted_ = false;
  int silent_ = 0;
};

}  // namespace orv
