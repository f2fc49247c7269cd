/*
 * Shows the save options of a model as radio buttons, combo boxes and check boxes, and passes the
 * user's changes back to it. A control's signal calls the matching User method of the model; in
 * the other direction ValuesChanged, ItemsChanged, CaptionsChanged and LayoutChanged read the
 * model again and refresh the controls. updating_ keeps the two directions apart: while it is
 * above zero, a signal comes from a refresh and is not sent to the model. The widget registers
 * itself as the model's view and signs off in its destructor.
 */
#include "settingsui/widgets/save_settings_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "controls/buttons.h"
#include "core/paths.h"
#include "i18n/languages.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"

namespace orv {
namespace {

using gui::Props;
using gui::TAlign;

// The check boxes are created in this order. The array options_ is indexed by the option's value
// instead, so changing the order here does not disturb the lookup.
constexpr std::array<TSaveSettingsOption, 4> kOptionOrder = {
    TSaveSettingsOption::SaveOnlyInCaseOfChange, TSaveSettingsOption::KeepDateOfOriginalFile,
    TSaveSettingsOption::DeleteOriginalFile, TSaveSettingsOption::OpenFileAfterCreating};

}  // namespace

TSaveSettingsWidget::TSaveSettingsWidget(TSaveSettingsContainer& model, QWidget* parent)
    : gui::TWinControl(parent), model_(model) {
  resize(250, 150);
  // Long translated captions wrap onto further lines.
  overwrite_ = new TRadioButtonML(this);
  newFile_ = new TRadioButtonML(this);
  for (QRadioButton* radio : {overwrite_, newFile_}) {
    Props(radio).SetAlign(TAlign::alTop);
    Props(radio).SetAutoSize(true);
    Props(radio).SetSpacingBottom(1);
    // The state, however it changed (a click, the keys, an assistive tool's toggle): the
    // button switched on names the choice.
    QObject::connect(radio, &QRadioButton::toggled, radio, [this, radio](bool on) {
      // A click switches one button off and the other on, which gives two signals; only the one
      // switched on is passed on. Choosing newFile_ thus makes a single call with false.
      if (on && !updating_) model_.UserSetOverwrite(radio == overwrite_);
    });
  }
  for (std::size_t i = 0; i < 3; ++i) {
    auto* row = new gui::TWinControl(this);
    Props(row).SetAlign(TAlign::alTop);
    Props(row).SetAutoSize(true);
    labels_[i] = new QLabel(row);
    labels_[i]->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    Props(labels_[i]).SetAlign(TAlign::alLeft);
    Props(labels_[i]).SetSpacingRight(8);
    boxes_[i] = new QComboBox(row);
    boxes_[i]->setEditable(true);
    boxes_[i]->setMaxVisibleItems(16);
    gui::LinkCaption(labels_[i], boxes_[i]);
    rows_[i] = row;
    // The signal comes both from typing and from picking an item, so one handler serves both.
    QObject::connect(boxes_[i], &QComboBox::currentTextChanged, boxes_[i], [this, i](const QString& text) {
      if (updating_) return;
      const std::string value = text.toStdString();
      if (i == 0) model_.UserEditFolder(value);
      if (i == 1) model_.UserEditName(value);
      if (i == 2) model_.UserEditFormat(value);
    });
  }
  folderButton_ = new QPushButton(QStringLiteral("..."), rows_[0]);
  folderButton_->setAccessibleName(QStringLiteral("..."));
  Props(folderButton_).SetAlign(TAlign::alRight);
  Props(folderButton_).SetSpacingLeft(3);
  folderButton_->setFixedWidth(folderButton_->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
  QObject::connect(folderButton_, &QPushButton::clicked, folderButton_, [this](bool) {
    // The dialog starts in the folder value only when it names an existing folder (not
    // "<keep>" or a pattern).
    const std::string start = IsExistingDirectory(model_.ValFolder()) ? model_.ValFolder() : std::string();
    std::string chosen;
    // A cancelled dialog leaves the value alone. The chosen folder goes to the model, not straight
    // into the combo box.
    if (OnChooseFolder && OnChooseFolder(start, chosen)) model_.SetValFolder(chosen);
  });
  for (std::size_t i = 0; i < 3; ++i) {
    // The box fills what the label on the left and, in the first row, the button on the right
    // leave free.
    Props(boxes_[i]).SetAlign(TAlign::alClient);
    // The rows take the places 2, 3 and 4, below the two radio buttons.
    gui::SetAlignOrder(rows_[i], static_cast<int>(2 + i));
  }
  for (std::size_t k = 0; k < kOptionOrder.size(); ++k) {
    const TSaveSettingsOption option = kOptionOrder[k];
    auto* box = new TCheckBoxML(this);
    Props(box).SetAlign(TAlign::alTop);
    Props(box).SetAutoSize(true);
    Props(box).SetSpacingTop(1);
    QObject::connect(box, &QCheckBox::toggled, box, [this, option](bool checked) {
      if (!updating_) model_.UserSetOption(option, checked);
    });
    options_[static_cast<std::size_t>(option)] = box;
  }
  // This comes after every control exists, because the refreshes that follow use them all.
  model_.SetView(this);
  ItemsChanged();
  CaptionsChanged();
  LayoutChanged();
  ValuesChanged();
}

// The model is held by reference and must outlive the widget; without this call it would keep a
// pointer to a destroyed view.
TSaveSettingsWidget::~TSaveSettingsWidget() {
  model_.SetView(nullptr);
}

void TSaveSettingsWidget::ValuesChanged() {
  // A counter rather than a flag, so that one refresh may run inside another without ending the
  // outer one's protection.
  ++updating_;
  const std::array<const std::string*, 3> values = {&model_.ValFolder(), &model_.ValName(), &model_.ValFormat()};
  for (std::size_t i = 0; i < 3; ++i)
    if (boxes_[i]->currentText().toStdString() != *values[i]) boxes_[i]->setEditText(gui::ToQ(*values[i]));
  overwrite_->setChecked(model_.OptOverwriteFile());
  // Both buttons are set because a checked exclusive radio button ignores setChecked(false);
  // switching the other one on is what clears it.
  newFile_->setChecked(!model_.OptOverwriteFile());
  for (TSaveSettingsOption option : kOptionOrder) OptionBox(option)->setChecked(model_.Option(option));
  --updating_;
}

void TSaveSettingsWidget::ItemsChanged() {
  ++updating_;
  const std::array<const TStrArray*, 3> items = {&model_.FolderItems(), &model_.NameItems(), &model_.FormatItems()};
  for (std::size_t i = 0; i < 3; ++i) {
    // clear empties the edit field, and the first item added to an empty combo box becomes the
    // current one. The saved text is put back afterwards so that neither replaces what was shown.
    const QString text = boxes_[i]->currentText();
    boxes_[i]->clear();
    for (const std::string& item : *items[i]) boxes_[i]->addItem(gui::ToQ(item));
    boxes_[i]->setEditText(text);
  }
  boxes_[2]->setEditable(model_.AllowCustomFormat());
  gui::LinkCaption(labels_[2], boxes_[2]);  // a new edit field is named too
  --updating_;
  // Runs after the counter is lowered and raises it again itself; the model's values have the last
  // word over the restored texts.
  ValuesChanged();
}

void TSaveSettingsWidget::CaptionsChanged() {
  const TSaveSettingsCaptions& c = model_.Captions();
  overwrite_->SetCaption(c.OverwriteFile);
  newFile_->SetCaption(c.SaveAsNewFile);
  labels_[0]->setText(gui::ToQ(c.Folder));
  labels_[1]->setText(gui::ToQ(c.Name));
  labels_[2]->setText(gui::ToQ(c.Format));
  for (std::size_t i = 0; i < 3; ++i) gui::LinkCaption(labels_[i], boxes_[i]);
  OptionBox(TSaveSettingsOption::SaveOnlyInCaseOfChange)->SetCaption(c.SaveOnlyInCaseOfChange);
  OptionBox(TSaveSettingsOption::KeepDateOfOriginalFile)->SetCaption(c.KeepDateOfOriginalFile);
  OptionBox(TSaveSettingsOption::DeleteOriginalFile)->SetCaption(c.DeleteOriginalFile);
  OptionBox(TSaveSettingsOption::OpenFileAfterCreating)->SetCaption(c.OpenFileAfterCreating);
  // The label width is measured from the captions, so the layout follows the new texts.
  LayoutChanged();
  // Only this kind of model carries a language id; with another one the reading direction stays as
  // it is.
  if (auto* spr = dynamic_cast<TSaveSettingsContainerSpr*>(&model_))
    (void)ApplyLanguageDirection(*this, spr->LanguageId(), true);
}

// Called for new captions as well as for changed visibility, since the label width, the indent and
// the gaps are all worked out here.
void TSaveSettingsWidget::LayoutChanged() {
  const bool overwrite = model_.ShowOverwriteFile();
  overwrite_->setVisible(overwrite);
  newFile_->setVisible(overwrite);
  // Rows under the radio buttons are indented by the width of "wo"; the labels share the
  // width of the widest caption.
  const QFontMetrics metrics(font());
  const int indent = overwrite ? metrics.horizontalAdvance(QStringLiteral("wo")) : 0;
  int widest = 0;
  for (QLabel* label : labels_) widest = std::max(widest, metrics.horizontalAdvance(label->text()));
  bool anyOption = false;
  for (TSaveSettingsOption option : kOptionOrder) {
    OptionBox(option)->setVisible(model_.ShowOption(option));
    anyOption = anyOption || model_.ShowOption(option);
  }
  const int large = model_.VerticalControlDistanceLarge;
  const int small = model_.VerticalControlDistanceSmall;
  for (std::size_t i = 0; i < 3; ++i) {
    labels_[i]->setMinimumWidth(widest);
    Props(rows_[i]).SetSpacingLeft(indent);
    // With large 10 and small 5, and both the radio buttons and an option shown, the rows get 10
    // above and 10 below, 10 and 5, 10 and 10. With neither shown they get 0 and 5, 10 and 5, 10
    // and 5: the first row then starts at the top edge.
    Props(rows_[i]).SetSpacingTop(i == 0 && !overwrite ? 0 : large);
    Props(rows_[i]).SetSpacingBottom(i == 2 && anyOption ? large : (i == 0 && overwrite ? large : small));
  }
  AlignControls();
}

}  // namespace orv
