// TAlignmentComboBox: left, right or center, with the text form "left", "right", "center".
// The user's choice raises OnSelectionChange, then OnChange; values set from code raise
// nothing. Captions come from the owner (English defaults). GUI thread.
#pragma once

#include <QComboBox>
#include <functional>
#include <string>
#include <string_view>

#include "controls/alignment.h"
#include "platform/gui/layout.h"

namespace orv {

using TAlignmentComboBoxChangeNotification = std::function<void(QObject* Sender, TAlignment AAlignment)>;

class TAlignmentComboBox : public QComboBox {
 public:
  explicit TAlignmentComboBox(QWidget* parent = nullptr);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  std::string AlignmentAsText() const;
  // "left", "right", "center" exactly; any other text is ignored.
  void SetAlignmentAsText(std::string_view text);
  void SetStrAlignLeft(std::string_view text);
  void SetStrAlignRight(std::string_view text);
  void SetStrAlignCenter(std::string_view text);
  const std::string& StrAlignLeft() const { return captions_[0]; }
  // Captions of the three entries, without changing the stored StrAlign texts.
  void SetItemCaptions(std::string_view left, std::string_view right, std::string_view center);

  TAlignmentComboBoxChangeNotification OnSelectionChange;
  gui::TNotifyEvent OnChange;

 private:
  void SetCaption(int entry, std::string_view text);
  TAlignment alignment_ = taLeftJustify;
  std::string captions_[3] = {"Left", "Right", "Center"};
  int silent_ = 0;
};

}  // namespace orv
