// TOptionsPanel: a list of options shown as check boxes in one column (Columns 1), one row
// (Columns 0) or a grid of Columns columns, read and written as one separated text of the
// checked options' values. An optional popup checks all, none, or only the box under the
// mouse; its captions come from the owner (texts 55, 53, 54). AddOptions is meant to be
// called once. GUI thread.
#pragma once

#include <QCheckBox>
#include <QMenu>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/raw_panel.h"
#include "platform/gui/layout.h"

namespace orv {

struct TOptionItem {
  std::int32_t Kind = 0;  // 0 a check box; other values leave an empty cell
  std::string Caption;
  std::string Value;
  std::int32_t Data = 0;
  std::string Hint;
  bool Checked = false;
  QCheckBox* Control = nullptr;
};

// Appends an item without control; returns its index.
std::int32_t AddOptionItem(std::vector<TOptionItem>& items, std::int32_t Kind, std::string_view Caption,
                           std::string_view Hint, std::string_view Value, std::int32_t Data, bool Checked);

class TOptionsPanel : public gui::TWinControl {
 public:
  explicit TOptionsPanel(QWidget* parent = nullptr);
  ~TOptionsPanel() override;

  std::int32_t Columns() const { return columns_; }
  // Stored only: the layout is made by AddOptions.
  void SetColumns(std::int32_t value) { columns_ = value; }
  std::int32_t FixedControlWidth = 0;
  bool UseValueStrAll = false;
  bool ShowPopUpMenuSelectAll() const { return showPopup_; }
  void SetShowPopUpMenuSelectAll(bool value);
  void SetPopUpMenuCaptions(std::string_view OnlyActivateThis, std::string_view ActivateAll,
                            std::string_view DeactivateAll);

  // Separator 0 cuts at ",", ";" and "|".
  void AddOptions(std::string_view CheckedValues, std::string_view Values, std::string_view Captions,
                  std::string_view Hints, char Separator);
  std::string GetValueStr(std::string_view Separator) const;
  void SetValueStr(std::string_view ValueStr, std::string_view Separator, bool Checked, bool OthersOpposite,
                   bool Notify);
  void SetOptionChecked(std::string_view Value, bool Checked, bool OthersOpposite, bool Notify);
  void SetAllChecked(bool Checked, bool Notify);
  bool AllChecked() const;

  const std::vector<TOptionItem>& Items() const { return items_; }
  const std::vector<TRawPanel*>& RowPanels() const { return rows_; }
  QMenu* PopupMenu() const { return popup_; }
  // The popup's preparation for a component (a box or the panel), and a chosen entry
  // (1 activate all, 2 deactivate all, 3 only this).
  void PopUpMenuPopup(QWidget* component);
  void PopUpMenuItemClick(int tag);

  gui::TNotifyEvent OnChange;

 protected:
  void Resize() override;

 private:
  void BuildControls();
  void Notify(bool notify);
  QAction* onlyThis_ = nullptr;
  QAction* all_ = nullptr;
  QAction* none_ = nullptr;
  QMenu* popup_ = nullptr;
  QWidget* popupComponent_ = nullptr;
  std::vector<TOptionItem> items_;
  std::vector<TRawPanel*> rows_;
  std::int32_t columns_ = 1;
  bool showPopup_ = false;
  bool updating_ = false;
};

}  // namespace orv
