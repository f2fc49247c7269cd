// TIDComboBoxWithEdit: a chooser of options keyed by ids in which some options take a typed
// value: a drop-down list on top and below it an edit field shown only while such an option
// is selected. The selected string id is the option's id followed by its value (for
// example "customstr-" and the typed text). Each value option remembers the value last
// typed or set for it while the user switches between options.
//
// Every user change of the option or of the value raises OnChange; selecting by id and
// Clear are silent. Nothing selected reads as -1 and NoneStrId(). The control never takes
// the focus itself. Captions come from the owner. GUI thread.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/layout.h"

namespace orv {

struct TIDComboBoxWithEditItem {
  std::int32_t Tag = -1;
  std::string StrId;
  std::int32_t IntId = 0;
  std::string Caption;
  std::string SortText;   // work field of SortItems
  bool HasValue = false;  // the option takes a typed value
  std::string ValueText;  // the option's value, last typed or set through SetSelectedStrId
};
using TIDComboBoxWithEditItems = std::vector<TIDComboBoxWithEditItem>;

class TIDComboBoxWithEdit : public gui::TWinControl {
 public:
  explicit TIDComboBoxWithEdit(QWidget* parent = nullptr);

  std::int32_t AddItem(std::string_view caption, std::string_view strId, std::int32_t intId, bool hasValue);
  void BeginUpdate();
  void EndUpdate();
  // Removes every option; nothing selected. The edit field keeps its text and visibility.
  void Clear();
  std::int32_t SelectFirstItem();

  std::int32_t SelectedIntId() const { return selectedIntId_; }
  const std::string& SelectedStrId() const { return selectedStrId_; }
  void SetSelectedIntId(std::int32_t value);
  // Selects the first option matching the text (an option with a value matches a text that
  // begins with its id) and shows the rest of the text as that option's value.
  void SetSelectedStrId(std::string_view value);

  bool CaseSensitiveStrIds() const { return caseSensitive_; }
  void SetCaseSensitiveStrIds(bool value) { caseSensitive_ = value; }
  std::int32_t ControlSpacing() const { return controlSpacing_; }
  void SetControlSpacing(std::int32_t value);
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);
  void SortItems();

  QComboBox* Combo() const { return combo_; }
  QLineEdit* Edit() const { return edit_; }
  const TIDComboBoxWithEditItem* Item(std::int32_t index) const;

  gui::TNotifyEvent OnChange;

 protected:
  TIDComboBoxWithEditItems& Items() { return items_; }
  // Puts the selection back as it was after a refill (same option, value and edit text);
  // keeps the values the options had.
  struct TSavedSelection {
    std::int32_t IntId = -1;
    std::string StrId;
    std::string EditText;
    std::vector<std::pair<std::int32_t, std::string>> Values;
  };
  TSavedSelection SaveSelection() const;
  void RestoreSelection(const TSavedSelection& saved);

 private:
  bool Matches(const TIDComboBoxWithEditItem& item, std::string_view value) const;
  void PartChanged(bool fromEdit);
  void ShowEdit(bool show);
  void SetEditTextSilently(const std::string& text);
  void SetComboIndexSilently(int index);
  QComboBox* combo_;
  QLineEdit* edit_;
  TIDComboBoxWithEditItems items_;
  std::int32_t selectedIntId_ = -1;
  std::string selectedStrId_;
  bool caseSensitive_ = false;
  bool sorted_ = false;
  std::int32_t controlSpacing_ = 5;
  int silent_ = 0;
};

}  // namespace orv
