// TAlignmentVerticalComboBox: top, center or bottom, with the text form "top", "center",
// "bottom". The items stand in the order Top, Bottom, Center. The user's choice raises
// OnSelectionChange, then OnChange; values set from code raise nothing. Captions come from
// the owner (English defaults). GUI thread.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/types.h"
#include "platform/gui/layout.h"

namespace orv {

using TAlignmentVerticalComboBoxChangeNotification =
    std::function<void(QObject* Sender, TAlignmentVertical AAlignment)>;

// "top", "center", "bottom" as 0, 1, 2; anything else (other case too) gives the default.
std::int32_t StrToAlignmentVertical(std::string_view text, std::int32_t defaultValue);

class TAlignmentVerticalComboBox : public QComboBox {
 public:
  explicit TAlignmentVerticalComboBox(QWidget* parent = nullptr);

  TAlignmentVertical Alignment() const { return alignment_; }
  void SetAlignment(TAlignmentVertical value);
  std::string AlignmentAsText() const;
  // "top", "center", "bottom" exactly; any other text changes nothing.
  void SetAlignmentAsText(std::string_view text);
  const std::string& StrAlignTop() const { return captions_[tavTop]; }
  const std::string& StrAlignBottom() const { return captions_[tavBottom]; }
  const std::string& StrAlignCenter() const { return captions_[tavCenter]; }
  void SetStrAlignTop(std::string_view text);
  void SetStrAlignBottom(std::string_view text);
  void SetStrAlignCenter(std::string_view text);
  // Captions of the three items, without changing the stored StrAlign texts.
  void SetTexts(std::string_view top, std::string_view bottom, std::string_view center);

  TAlignmentVerticalComboBoxChangeNotification OnSelectionChange;
  gui::TNotifyEvent OnChange;

 private:
  int ItemOf(TAlignmentVertical value) const { return itemOf_[value]; }
  void SetCaption(TAlignmentVertical entry, std::string_view text);

  TAlignmentVertical alignment_ = tavTop;
  std::string captions_[3] = {"Top", "Center", "Bottom"};
  int itemOf_[3] = {0, 0, 0};
  int silent_ = 0;
};

}  // namespace orv
