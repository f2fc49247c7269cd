// TSizeTypeComboBox: the unit of a byte size (best unit, Byte, KB, MB, GB, TB), with the
// size-type keys as text form. The user's choice raises OnSelectionChange, then OnChange;
// values set from code raise nothing. GUI thread.
#pragma once

#include <QComboBox>
#include <functional>
#include <string>
#include <string_view>

#include "core/types.h"
#include "platform/gui/layout.h"

namespace orv {

using TSizeTypeComboBoxChangeNotification = std::function<void(QObject* Sender, TSizeType ASizeType)>;

class TSizeTypeComboBox : public QComboBox {
 public:
  explicit TSizeTypeComboBox(QWidget* parent = nullptr);

  TSizeType SizeType() const { return sizeType_; }
  // Stores the value and selects its entry (also when unchanged).
  void SetSizeType(TSizeType value);
  std::string SizeTypeAsString() const;
  // Any text other than the six keys selects the best unit.
  void SetSizeTypeAsString(std::string_view text);
  const std::string& StrBestUnit() const { return strBestUnit_; }
  void SetStrBestUnit(std::string_view text);

  TSizeTypeComboBoxChangeNotification OnSelectionChange;
  gui::TNotifyEvent OnChange;

 private:
  TSizeType sizeType_ = sizeTypeBestUnit;
  std::string strBestUnit_ = "Best Unit";
  int silent_ = 0;
};

}  // namespace orv
