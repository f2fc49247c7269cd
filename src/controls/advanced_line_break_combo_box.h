// TAdvancedLineBreakComboBox: the line-break chooser with a value field. Its options come
// from the codec's line-break parameter items, chosen by twelve flags (in this order: auto
// detect, keep, system, standard, extended, tab, custom string, custom strings, custom code
// point, custom code points, fixed line length, no character); its SelectedStrId is the
// parameter text the codec reads ("auto", "crlf", "customstr-" and a value ...).
// Changing a flag refills the list and leaves nothing selected; RefreshItems refills for
// new captions and keeps the selection and the values. GUI thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/id_combo_box_with_edit.h"

namespace orv {

// Caption of a line-break id; an empty result keeps the codec's own caption.
using TLineBreakItemTextProc = std::function<void(std::int32_t id, bool forDisplay, std::string& text)>;

class TAdvancedLineBreakComboBox : public TIDComboBoxWithEdit {
 public:
  enum TFlag : std::uint8_t {
    fAutoDetect, fKeep, fSystem, fStandard, fExtended, fTab,
    fCustomStr, fCustomStrs, fCustomCP, fCustomCPs, fFixedLineLength, fNoChar, kFlagCount
  };
  using TFlags = std::array<bool, kFlagCount>;

  explicit TAdvancedLineBreakComboBox(QWidget* parent = nullptr);

  const TFlags& ItemOptions() const { return flags_; }
  bool ItemOption(TFlag flag) const { return flags_[flag]; }
  // Refills when the flag changes.
  void SetItemOption(TFlag flag, bool value);
  void SetItemOptions(const TFlags& flags);
  void SetItemOptions(bool autoDetect, bool keep, bool system, bool standard, bool extended, bool tab, bool customStr,
                      bool customStrs, bool customCP, bool customCPs, bool fixedLineLength, bool noChar);
  void RefreshItems();

  TLineBreakItemTextProc ItemTextProc;

 private:
  void FillItems();
  TFlags flags_{false, false, false, true, true, false, false, false, false, false, false, false};
};

}  // namespace orv
