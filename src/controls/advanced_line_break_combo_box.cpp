/*
 * Builds the list from GetLineBreakParamItems, which receives the twelve flags from flags_. The
 * flag setters store their values and call FillItems, which rebuilds the whole list; the
 * constructor then selects the first entry, while RefreshItems puts the earlier selection back.
 * ItemTextProc is not yet set during construction, so an owner that assigns it later must call
 * RefreshItems to get its captions shown.
 */
#include "controls/advanced_line_break_combo_box.h"

#include <algorithm>

#include "textfiles/linebreaks.h"

namespace orv {

namespace {

// Changes A to Z alone, whatever the locale, so the bytes of a multi-byte UTF-8 character stay as
// they are.
std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

TAdvancedLineBreakComboBox::TAdvancedLineBreakComboBox(QWidget* parent) : TIDComboBoxWithEdit(parent) {
  FillItems();
  SelectFirstItem();
}

void TAdvancedLineBreakComboBox::SetItemOption(TFlag flag, bool value) {
  if (flags_[flag] == value) return;
  flags_[flag] = value;
  FillItems();
}

void TAdvancedLineBreakComboBox::SetItemOptions(const TFlags& flags) {
  flags_ = flags;
  FillItems();
}

void TAdvancedLineBreakComboBox::SetItemOptions(bool autoDetect, bool keep, bool system, bool standard, bool extended,
                                                bool tab, bool customStr, bool customStrs, bool customCP,
                                                bool customCPs, bool fixedLineLength, bool noChar) {
  SetItemOptions(TFlags{autoDetect, keep, system, standard, extended, tab, customStr, customStrs, customCP, customCPs,
                        fixedLineLength, noChar});
}

void TAdvancedLineBreakComboBox::RefreshItems() {
  // Must come before FillItems, which clears the list.
  const TSavedSelection saved = SaveSelection();
  FillItems();
  RestoreSelection(saved);
}

void TAdvancedLineBreakComboBox::FillItems() {
  TLineBreakParamArray params;
  GetLineBreakParamItems(flags_[fAutoDetect], flags_[fKeep], flags_[fSystem], flags_[fStandard], flags_[fExtended],
                         flags_[fTab], flags_[fCustomStr], flags_[fCustomStrs], flags_[fCustomCP], flags_[fCustomCPs],
                         flags_[fFixedLineLength], flags_[fNoChar], params);
  BeginUpdate();
  Clear();
  for (const TLineBreakParamItem& p : params) {
    std::string caption;
    if (ItemTextProc) ItemTextProc(p.ID, true, caption);
    if (caption.empty()) caption = p.Caption;
    // Added after the caption is chosen, so a text from ItemTextProc gets the colon too.
    if (p.NeedsValue) caption += ":";
    AddItem(caption, AsciiLower(p.Key), p.ID, p.NeedsValue);
  }
  EndUpdate();
  // The popup makes room for the whole list, and for one row when the list is empty.
  Combo()->setMaxVisibleItems(std::max(1, Count()));
}

}  // namespace orv
