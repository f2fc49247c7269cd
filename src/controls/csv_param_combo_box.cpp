/*
 * Rebuilds the list from the flag array in one routine, FillItems, which the constructor, both
 * flag setters and the refresh share; they differ in what they do with the selection around it.
 */
#include "controls/csv_param_combo_box.h"

#include "textfiles/csvsep.h"

namespace orv {

TCSVParamComboBox::TCSVParamComboBox(QWidget* parent) : TIDComboBoxWithEdit(parent) {
  FillItems();
  SelectFirstItem();
}

void TCSVParamComboBox::SetItemOption(TFlag flag, bool value) {
  if (flags_[flag] == value) return;
  flags_[flag] = value;
  FillItems();
}

void TCSVParamComboBox::SetItemOptions(const TFlags& flags) {
  flags_ = flags;
  FillItems();
}

void TCSVParamComboBox::RefreshItems() {
  // The selection has to be taken before FillItems, because the refill clears the entries it
  // refers to.
  const TSavedSelection saved = SaveSelection();
  FillItems();
  RestoreSelection(saved);
}

void TCSVParamComboBox::FillItems() {
  TCSVParamArray params;
  GetCsvSeparatorParamItems(flags_[fAutoDetect], flags_[fKeep], flags_[fFieldSeparatorSystem],
                            flags_[fFieldSeparators], flags_[fQuotes], flags_[fCustomStr], flags_[fCustomStrs],
                            flags_[fCustomCP], flags_[fCustomCPs], flags_[fFixedLength], flags_[fNoChar], params);
  BeginUpdate();
  Clear();
  for (const TCSVParamItem& p : params) {
    std::string caption;
    // ItemTextProc is still unset while the constructor fills the list, so captions from it show
    // up only after a later refill, such as RefreshItems.
    if (ItemTextProc) ItemTextProc(p.ID, caption);
    if (caption.empty()) caption = p.Caption;
    // Space and tab are not shown as characters.
    if (!p.Chars.empty() && p.ID != kCsvSpace && p.ID != kCsvTab) caption += " " + p.Chars;
    if (p.NeedsValue) caption += ":";
    AddItem(caption, p.Key, p.ID, p.NeedsValue);
  }
  EndUpdate();
}

}  // namespace orv
