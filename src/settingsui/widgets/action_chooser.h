// The two parts of every window that edits one action: the chooser of the action (a
// drop-down list, or radio buttons for a mode that asks for them) and the panel of its
// inputs, which mirrors a TActionInputs: each edit goes into the model at once, and the
// model's shape (which inputs the action has, their captions) is shown again after every
// change of the action.
//
// Neither owns the action list. GUI thread.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "settingsui/action_list_rows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QVBoxLayout;

namespace orv {

class TActionChooser : public QWidget {
 public:
  explicit TActionChooser(QWidget* parent = nullptr);

  // Fills the chooser once and selects the first action shown, without OnChange.
  void SetActionList(const TBaseActionList* list, std::int32_t mode);
  std::int32_t SelectedAction() const noexcept { return selected_; }
  // Selects without any event.
  void SetSelectedAction(std::int32_t index);
  void SetLanguage();
  // The drop-down list (null in radio style) and the radio buttons.
  QComboBox* List() const noexcept { return combo_; }
  const std::vector<QRadioButton*>& Radios() const noexcept { return radios_; }

  std::function<void(std::int32_t action)> OnChange;

 private:
  void Choose(std::int32_t index);

  const TBaseActionList* list_ = nullptr;
  std::int32_t mode_ = 0;
  std::int32_t selected_ = -1;
  std::vector<std::int32_t> shown_;  // action indexes in display order
  QVBoxLayout* layout_;
  QComboBox* combo_ = nullptr;
  std::vector<QRadioButton*> radios_;
};

class TActionPanel : public QWidget {
 public:
  explicit TActionPanel(QWidget* parent = nullptr);

  TActionInputs& Inputs() noexcept { return inputs_; }
  void SetActionList(const TBaseActionList* list, std::int32_t mode, std::int32_t action);
  void SetActionType(std::int32_t action);
  void SetValues(std::int32_t action, std::string_view scope, std::string_view param1, std::string_view param2,
                 std::string_view options);
  void ClearValues();
  // The inputs' values; when they are not valid and showMessage, says so in a message box.
  // With showMessage, a search text given as a regular expression that does not compile
  // makes them invalid too; the message names the pattern and the engine's reason.
  bool GetValues(TActionInputs::TValues& values, bool showMessage);
  // As TActionInputs, with the message on invalid input.
  bool UpdateRow(TActionRows& rows, std::int32_t tag);
  bool AppendToText(std::string& text);
  void SetLanguage();
  // Shows the model's state in the controls.
  void Refresh();

  QLabel* ParamLabel(std::int32_t n) const { return params_[n].Label; }
  QLineEdit* ParamEdit(std::int32_t n) const { return params_[n].Edit; }
  QPlainTextEdit* ParamMemo(std::int32_t n) const { return params_[n].Memo; }
  QComboBox* ParamList(std::int32_t n) const { return params_[n].List; }
  QLineEdit* ScopeEdit(std::int32_t n) const { return scopes_[n].Edit; }
  QCheckBox* ScopeAllBox(std::int32_t n) const { return scopes_[n].All; }
  QCheckBox* ScopeSelectedBox(std::int32_t n) const { return scopes_[n].Selected; }
  QCheckBox* OptionBox(TActionListOptionType type) const { return options_[type]; }

  // Fired by every edit of an input.
  std::function<void()> OnChange;

 private:
  struct TParamBlock {
    QWidget* Block = nullptr;
    QLabel* Label = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QLineEdit* Edit = nullptr;
    QComboBox* List = nullptr;
  };
  struct TScopeBlock {
    QWidget* Block = nullptr;
    QLabel* Label = nullptr;
    QLineEdit* Edit = nullptr;
    QCheckBox* All = nullptr;
    QCheckBox* Selected = nullptr;
  };
  void Changed();
  void Reorder();

  TActionInputs inputs_;
  bool refreshing_ = false;
  QVBoxLayout* layout_;
  QWidget* paramRow_;
  QWidget* optionBlock_;
  QLabel* optionLabel_;
  QWidget* scopePanel_;
  std::array<TParamBlock, 2> params_;
  std::array<TScopeBlock, 2> scopes_;
  std::array<QCheckBox*, kActionListOptionLetterCount> options_{};
};

}  // namespace orv
