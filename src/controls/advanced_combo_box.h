// TAdvancedComboBox: a plain editable combo box under a name of its own, for free-text
// choices. GUI thread.
#pragma once

#include <QComboBox>

namespace orv {

class TAdvancedComboBox : public QComboBox {
 public:
  explicit TAdvancedComboBox(QWidget* parent = nullptr) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
  }
};

}  // namespace orv
