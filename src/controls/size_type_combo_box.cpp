/*
 * Entry index and TSizeType are converted by a plain cast, so the entries must keep the order of
 * the enum. While silent_ is above zero, index changes made by code pass the handler unreported.
 */
#include "controls/size_type_combo_box.h"

#include "core/numbers.h"
#include "platform/gui/canvas.h"

namespace orv {

TSizeTypeComboBox::TSizeTypeComboBox(QWidget* parent) : QComboBox(parent) {
  ++silent_;
  for (const char* c : {"Best Unit", "Byte", "KB", "MB", "GB", "TB"}) addItem(QString::fromUtf8(c));
  --silent_;
  SetSizeType(sizeTypeBestUnit);
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (silent_ != 0 || index < 0) return;
    // Stored before the callbacks, so both handlers already read the new type.
    sizeType_ = static_cast<TSizeType>(index);
    if (OnSelectionChange) OnSelectionChange(this, sizeType_);
    if (OnChange) OnChange(this);
  });
}

void TSizeTypeComboBox::SetSizeType(TSizeType value) {
  sizeType_ = value;
  ++silent_;
  setCurrentIndex(static_cast<int>(value));
  --silent_;
}

std::string TSizeTypeComboBox::SizeTypeAsString() const { return SizeTypeToStr(sizeType_); }

void TSizeTypeComboBox::SetSizeTypeAsString(std::string_view text) {
  SetSizeType(StrToSizeType(text, sizeTypeBestUnit));
}

void TSizeTypeComboBox::SetStrBestUnit(std::string_view text) {
  if (text == strBestUnit_) return;
  strBestUnit_ = std::string(text);
  // Only the caption of entry 0 changes; the selection and the stored type stay.
  setItemText(0, gui::ToQ(text));
}

}  // namespace orv
