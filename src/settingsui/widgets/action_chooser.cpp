#include "settingsui/widgets/action_chooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "controls/advanced_edit.h"
#include "controls/advanced_memo.h"
#include "controls/dialogs.h"
#include "controls/monospace.h"
#include "core/split.h"
#include "core/textshape.h"
#include "i18n/lang.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "textproc/regex_utils.h"

namespace orv {

namespace {

QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setWordWrap(true);
  label->setContentsMargins(0, 10, 0, 3);
  return label;
}

QVBoxLayout* Column(QWidget* w) {
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

}  // namespace

// ---- chooser

TActionChooser::TActionChooser(QWidget* parent) : QWidget(parent), layout_(Column(this)) {}

void TActionChooser::SetActionList(const TBaseActionList* list, std::int32_t mode) {
  list_ = list;
  mode_ = mode;
  selected_ = -1;
  if (list == nullptr) return;
  const auto& modes = list->ModeDefinitions();
  const bool radio = mode != 0 && mode < static_cast<std::int32_t>(modes.size()) &&
                     modes[static_cast<std::size_t>(mode)].ControlType != aleControlTypeComboBox;
  for (std::int32_t i = 0; i < list->ActionDefinitionsCount(); ++i) {
    const TActionListActionDefinition& d = list->ActionDefinitions()[static_cast<std::size_t>(i)];
    if (d.Keyword.empty()) continue;
    if (mode < 1 || d.Mode == 0 || d.Mode == mode) shown_.push_back(i);
  }
  if (radio) {
    for (const std::int32_t index : shown_) {
      auto* button = new QRadioButton(this);
      button->setProperty("actionIndex", index);
      layout_->addWidget(button);
      radios_.push_back(button);
      connect(button, &QRadioButton::toggled, this, [this, index](bool on) {
        if (on) Choose(index);
      });
    }
  } else {
    combo_ = new QComboBox(this);
    combo_->setMaxVisibleItems(40);
    combo_->setEditable(false);
    layout_->addWidget(combo_);
    layout_->addSpacing(3);
    for (const std::int32_t index : shown_) combo_->addItem(QString(), index);
    connect(combo_, &QComboBox::activated, this, [this](int row) { Choose(combo_->itemData(row).toInt()); });
  }
  SetLanguage();
  if (!shown_.empty()) SetSelectedAction(shown_.front());
}

void TActionChooser::Choose(std::int32_t index) {
  if (index == selected_) return;
  selected_ = index;
  if (OnChange) OnChange(index);
}

void TActionChooser::SetSelectedAction(std::int32_t index) {
  if (index == selected_) return;
  selected_ = index;
  if (combo_ != nullptr) {
    const QSignalBlocker block(combo_);
    combo_->setCurrentIndex(combo_->findData(index));
  }
  for (QRadioButton* button : radios_) {
    const QSignalBlocker block(button);
    button->setChecked(button->property("actionIndex").toInt() == index);
  }
}

void TActionChooser::SetLanguage() {
  if (list_ == nullptr) return;
  // The list has no caption of its own on screen: a screen reader hears it as "Action".
  if (combo_ != nullptr) gui::NameField(combo_, gui::ToQ(Lang(878)));
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const QString caption = gui::ToQ(TActionInputs::ActionCaption(*list_, mode_, shown_[i]));
    if (combo_ != nullptr) combo_->setItemText(static_cast<int>(i), caption);
    if (i < radios_.size()) radios_[i]->setText(caption);
  }
}

// ---- panel

TActionPanel::TActionPanel(QWidget* parent) : QWidget(parent), layout_(Column(this)) {
  const QFont mono(gui::ToQ(GetMonospaceFontName("Monospace")));
  paramRow_ = new QWidget(this);
  auto* paramLayout = new QHBoxLayout(paramRow_);
  paramLayout->setContentsMargins(0, 0, 0, 0);
  for (std::int32_t n = 0; n < 2; ++n) {
    TParamBlock& p = params_[static_cast<std::size_t>(n)];
    p.Block = new QWidget(paramRow_);
    auto* column = Column(p.Block);
    p.Label = BoldLabel(n == 0 ? "Param 1" : "Param 2", p.Block);
    p.Memo = new TAdvancedMemo(p.Block);
    p.Memo->setMinimumHeight(80);
    p.Memo->setFont(mono);
    p.Edit = new TAdvancedEdit(p.Block);
    p.List = new QComboBox(p.Block);
    p.List->setMaxVisibleItems(30);
    p.Label->setBuddy(p.Edit);
    for (QWidget* w : {static_cast<QWidget*>(p.Label), static_cast<QWidget*>(p.Memo), static_cast<QWidget*>(p.Edit),
                       static_cast<QWidget*>(p.List)})
      column->addWidget(w);
    paramLayout->addWidget(p.Block, 1);
    connect(p.Memo, &QPlainTextEdit::textChanged, this, [this, n] {
      if (refreshing_) return;
      inputs_.Param(n).Text = params_[static_cast<std::size_t>(n)].Memo->toPlainText().toStdString();
      Changed();
    });
    connect(p.Edit, &QLineEdit::textEdited, this, [this, n](const QString& text) {
      TActionParamInput& input = inputs_.Param(n);
      const std::string value = text.toStdString();
      if (!ParamInputAccepts(input.Type, value)) {
        const QSignalBlocker block(params_[static_cast<std::size_t>(n)].Edit);
        params_[static_cast<std::size_t>(n)].Edit->setText(gui::ToQ(input.Text));
        return;
      }
      input.Text = value;
      Changed();
    });
    connect(p.List, &QComboBox::activated, this, [this, n](int row) {
      inputs_.ChooseParamValue(n, row);
      Refresh();
      Changed();
    });
  }

  optionBlock_ = new QWidget(this);
  auto* optionLayout = Column(optionBlock_);
  optionLabel_ = BoldLabel("", optionBlock_);
  optionLayout->addWidget(optionLabel_);
  static const char* const kNames[kActionListOptionLetterCount] = {
      "cb_case",   "cb_diacritics", "cb_words",       "cb_words_front", "cb_words_back",
      "cb_regex",  "cb_codepoints", "cb_match_begin", "cb_match_end",   "cb_match_all",
      "cb_repeat", "cb_include",    "cb_exclude"};
  for (std::int32_t i = 0; i < kActionListOptionLetterCount; ++i) {
    auto* box = new QCheckBox(kNames[i], optionBlock_);
    box->setObjectName(kNames[i]);
    optionLayout->addWidget(box);
    options_[static_cast<std::size_t>(i)] = box;
    connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
      if (refreshing_) return;
      inputs_.SetOptionChecked(static_cast<TActionListOptionType>(i), on);
      Changed();
    });
  }

  scopePanel_ = new QWidget(this);
  auto* scopeLayout = new QHBoxLayout(scopePanel_);
  scopeLayout->setContentsMargins(0, 0, 0, 0);
  for (std::int32_t n = 0; n < 2; ++n) {
    TScopeBlock& s = scopes_[static_cast<std::size_t>(n)];
    s.Block = new QWidget(scopePanel_);
    auto* column = Column(s.Block);
    s.Label = BoldLabel(n == 0 ? "Scope 1" : "Scope 2", s.Block);
    s.Edit = new QLineEdit(s.Block);
    s.Label->setBuddy(s.Edit);
    s.All = new QCheckBox(s.Block);
    s.All->setObjectName(n == 0 ? "cb_scope_all1" : "cb_scope_all2");
    s.Selected = new QCheckBox(s.Block);
    s.Selected->setObjectName(n == 0 ? "cb_scope_selected1" : "cb_scope_selected2");
    for (QWidget* w : {static_cast<QWidget*>(s.Label), static_cast<QWidget*>(s.Edit), static_cast<QWidget*>(s.All),
                       static_cast<QWidget*>(s.Selected)})
      column->addWidget(w);
    scopeLayout->addWidget(s.Block, 1);
    connect(s.Edit, &QLineEdit::textEdited, this, [this, n](const QString& text) {
      inputs_.Scope(n).Text = text.toStdString();
      Changed();
    });
    for (const bool allBox : {true, false}) {
      QCheckBox* box = allBox ? s.All : s.Selected;
      connect(box, &QCheckBox::toggled, this, [this, n, allBox](bool on) {
        if (refreshing_) return;
        inputs_.SetScopeBox(n, allBox, on);
        Refresh();
        Changed();
      });
    }
  }
  layout_->addWidget(paramRow_);
  layout_->addWidget(optionBlock_);
  layout_->addWidget(scopePanel_);
  Refresh();
}

void TActionPanel::Changed() {
  if (OnChange) OnChange();
}

void TActionPanel::SetActionList(const TBaseActionList* list, std::int32_t mode, std::int32_t action) {
  inputs_.SetActionList(list, mode, action);
  SetLanguage();
}

void TActionPanel::SetActionType(std::int32_t action) {
  inputs_.SetActionType(action);
  SetLanguage();
}

void TActionPanel::SetValues(std::int32_t action, std::string_view scope, std::string_view param1,
                             std::string_view param2, std::string_view options) {
  inputs_.SetValues(action, scope, param1, param2, options);
  SetLanguage();
}

void TActionPanel::ClearValues() {
  inputs_.ClearValues();
  Refresh();
}

bool TActionPanel::GetValues(TActionInputs::TValues& values, bool showMessage) {
  const bool valid = inputs_.GetValues(values);
  if (!valid && showMessage && inputs_.List() != nullptr) MessageForm(Lang(8), Lang(133), Lang(241));
  if (!valid || !showMessage) return valid;
  // A regular expression that does not compile would find nothing when the list runs: the
  // row is not made, and the message says why.
  const TActionListActionDefinition& d =
      inputs_.List()->ActionDefinitions()[static_cast<std::size_t>(values.ActionIndex)];
  std::string pattern;
  if (ActionItemRegex(d.Keyword, values.Param1, values.Param2, TBaseActionList::ParseOptionLetters(values.Options),
                      pattern)) {
    const std::string error = RegexPatternError(pattern);
    if (!error.empty()) {
      MessageForm(Lang(8), Lang(151) + ": " + pattern + "\n\n" + error, Lang(241));
      return false;
    }
  }
  return true;
}

bool TActionPanel::UpdateRow(TActionRows& rows, std::int32_t tag) {
  TActionInputs::TValues values;
  return GetValues(values, true) && inputs_.UpdateRow(rows, tag);
}

bool TActionPanel::AppendToText(std::string& text) {
  TActionInputs::TValues values;
  return GetValues(values, true) && inputs_.AppendToText(text);
}

void TActionPanel::SetLanguage() {
  if (inputs_.List() == nullptr || inputs_.ActionType() < 0) {
    Refresh();
    return;
  }
  optionLabel_->setText(gui::ToQ(Lang(27)));
  for (std::int32_t i = 0; i < kActionListOptionLetterCount; ++i)
    options_[static_cast<std::size_t>(i)]->setText(
        gui::ToQ(inputs_.OptionCaption(static_cast<TActionListOptionType>(i))));
  TByteSet blank;
  blank.set(' ');
  options_[alOptTypeCodePoints]->setToolTip(
      gui::ToQ(WrapText(Lang(425), 100, blank, "\n") + "\n\n" + WrapText(Lang(426), 100, blank, "\n")));
  for (std::int32_t n = 0; n < 2; ++n) {
    TScopeBlock& s = scopes_[static_cast<std::size_t>(n)];
    s.Label->setText(gui::ToQ(inputs_.ScopeLabel(n)));
    s.All->setText(gui::ToQ(inputs_.ScopeAllCaption(n)));
    s.Selected->setText(gui::ToQ(inputs_.ScopeSelectedCaption(n)));
  }
  Refresh();
}

void TActionPanel::Reorder() {
  for (QWidget* w : {paramRow_, optionBlock_, scopePanel_}) layout_->removeWidget(w);
  const auto order = inputs_.PartOrder();
  const bool scopesFirst = !order.empty() && order.front() == TActionInputs::TPart::Scopes;
  if (scopesFirst) layout_->addWidget(scopePanel_);
  layout_->addWidget(paramRow_);
  layout_->addWidget(optionBlock_);
  if (!scopesFirst) layout_->addWidget(scopePanel_);
}

void TActionPanel::Refresh() {
  refreshing_ = true;
  for (std::int32_t n = 0; n < 2; ++n) {
    TParamBlock& p = params_[static_cast<std::size_t>(n)];
    const TActionParamInput& in = inputs_.Param(n);
    p.Block->setVisible(in.Visible);
    p.Label->setText(gui::ToQ(inputs_.ParamLabel(n)));
    const bool memo = in.Type == alParamTypeTextMultiLine, list = in.Type == alParamTypeOptions;
    p.Memo->setVisible(memo);
    p.List->setVisible(list);
    p.Edit->setVisible(!memo && !list && in.Type != alParamTypeNone);
    p.Label->setBuddy(memo ? static_cast<QWidget*>(p.Memo) : list ? static_cast<QWidget*>(p.List) : p.Edit);
    // Whichever of the three fields the action shows, a screen reader hears it by the label.
    for (QWidget* field : {static_cast<QWidget*>(p.Memo), static_cast<QWidget*>(p.List), static_cast<QWidget*>(p.Edit)})
      gui::NameField(field, p.Label->text());
    if (memo && p.Memo->toPlainText().toStdString() != in.Text) p.Memo->setPlainText(gui::ToQ(in.Text));
    if (!memo && !list && p.Edit->text().toStdString() != in.Text) p.Edit->setText(gui::ToQ(in.Text));
    const QSignalBlocker block(p.List);
    if (list) {
      if (p.List->count() != static_cast<int>(in.ValueIndexes.size())) p.List->clear();
      for (std::int32_t i = 0; i < static_cast<std::int32_t>(in.ValueIndexes.size()); ++i) {
        const QString caption = gui::ToQ(inputs_.ValueCaption(n, i));
        if (i < p.List->count())
          p.List->setItemText(i, caption);
        else
          p.List->addItem(caption);
      }
      p.List->setCurrentIndex(in.Chosen);
    }
  }
  paramRow_->setVisible(inputs_.ParamsVisible());
  optionBlock_->setVisible(inputs_.OptionsVisible());
  for (std::int32_t i = 0; i < kActionListOptionLetterCount; ++i) {
    const auto type = static_cast<TActionListOptionType>(i);
    options_[static_cast<std::size_t>(i)]->setVisible(inputs_.OptionVisible(type));
    options_[static_cast<std::size_t>(i)]->setChecked(inputs_.OptionChecked(type));
  }
  for (std::int32_t n = 0; n < 2; ++n) {
    TScopeBlock& s = scopes_[static_cast<std::size_t>(n)];
    const TActionScopeInput& in = inputs_.Scope(n);
    s.Block->setVisible(in.Visible);
    s.All->setVisible(in.AllVisible);
    s.Selected->setVisible(in.SelectedVisible);
    s.All->setChecked(in.All);
    s.Selected->setChecked(in.Selected);
    if (s.Edit->text().toStdString() != in.Text) s.Edit->setText(gui::ToQ(in.Text));
  }
  scopePanel_->setVisible(inputs_.ScopesVisible());
  Reorder();
  if (parentWidget() != nullptr) setVisible(inputs_.Visible() || inputs_.List() == nullptr);
  refreshing_ = false;
}

}  // namespace orv
