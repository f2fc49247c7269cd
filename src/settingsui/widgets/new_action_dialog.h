// A small window that adds single actions to an action list shown elsewhere (as rows or
// as text), without the full editor: the action chooser, the inputs and two buttons. It
// stays open for further actions; Cancel, Esc and the title-bar button close it, and a
// closed window deletes itself after OnUnregister. GUI thread.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "settingsui/action_list_rows.h"
#include "platform/gui/reading_order.h"

class QLabel;
class QPushButton;

namespace orv {

class TActionChooser;
class TActionPanel;

// Where the added actions go: the rows of a view (then Changed is called) or a text.
struct TActionListTarget {
  TActionRows* Rows = nullptr;
  std::string* Text = nullptr;
  std::function<void()> Changed;
};

class TSettingsContainerActionListNewActionDialogSpr : public gui::TReadingOrder<QWidget> {
 public:
  explicit TSettingsContainerActionListNewActionDialogSpr(QWidget* mainForm = nullptr);

  // The view of the area that receives the actions (asked at every Add Action).
  std::function<TActionListTarget(std::int32_t AControlIndex)> TargetOf;

  void Execute(std::int32_t registrationIndex, std::int32_t controlIndex, const TBaseActionList* list,
               std::int32_t mode);
  void SetLanguage();
  // Adds the inputs as an action to the target; false when nothing was added.
  bool AddAction();

  TActionChooser* Chooser() const noexcept { return chooser_; }
  TActionPanel* Panel() const noexcept { return panel_; }
  QPushButton* AddButton() const noexcept { return add_; }
  QPushButton* CancelButton() const noexcept { return cancel_; }

  std::function<void(TSettingsContainerActionListNewActionDialogSpr* Sender, std::int32_t AControlIndex)> OnUnregister;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* mainForm_;
  std::int32_t registrationIndex_ = -1;
  std::int32_t controlIndex_ = -1;
  const TBaseActionList* list_ = nullptr;
  std::int32_t mode_ = 0;
  QLabel* typeLabel_;
  TActionChooser* chooser_;
  TActionPanel* panel_;
  QPushButton* add_;
  QPushButton* cancel_;
};

}  // namespace orv
