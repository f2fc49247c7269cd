// TCSVParamComboBox: the chooser of a CSV field separator or quote character with a value
// field. Its options come from the codec's CSV parameter items, chosen by eleven flags (in
// this order: auto detect, keep, system field separator, field separators, quotes, custom
// string, custom strings, custom code point, custom code points, fixed length, no
// character); its SelectedStrId is the parameter text the codec reads. Changing a flag
// refills the list and leaves nothing selected; RefreshItems keeps the selection. GUI thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/id_combo_box_with_edit.h"

namespace orv {

// Caption of a CSV parameter id; an empty result keeps the codec's own caption.
using TCSVParamItemTextProc = std::function<void(std::int32_t id, std::string& text)>;

class TCSVParamComboBox : public TIDComboBoxWithEdit {
 public:
  enum TFlag : std::uint8_t {
    fAutoDetect, fKeep, fFieldSeparatorSystem, fFieldSeparators, fQuotes,
    fCustomStr, fCustomStrs, fCustomCP, fCustomCPs, fFixedLength, fNoChar, kFlagCount
  };
  using TFlags = std::array<bool, kFlagCount>;

  explicit TCSVParamComboBox(QWidget* parent = nullptr);

  const TFlags& ItemOptions() const { return flags_; }
  bool ItemOption(TFlag flag) const { return flags_[flag]; }
  void SetItemOption(TFlag flag, bool value);
  void SetItemOptions(const TFlags& flags);
  void RefreshItems();

  TCSVParamItemTextProc ItemTextProc;

 private:
  void FillItems();
  TFlags flags_{false, false, false, true, false, false, false, false, false, false, false};
};

}  // namespace orv
