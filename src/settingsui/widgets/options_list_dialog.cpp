/*
 * Turns a list of described entries into a window of labels, text fields and check boxes. AddItem
 * only collects; Execute walks the entries in the order they were added and creates the controls
 * for each by its kind. window_ is a QPointer, so it becomes null by itself when the window is
 * deleted, and the next Execute then builds a new one from the entries.
 */
#include "settingsui/widgets/options_list_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/advanced_edit.h"
#include "controls/advanced_memo.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "settingsui/widgets/memo_dialog.h"
#include "platform/gui/canvas.h"
#include "platform/gui/reading_order.h"

namespace orv {

namespace {


QLabel* BoldLabel(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(gui::ToQ(text), parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// The index counts from 0 in the order of adding: the third entry gets 2. Entries added while a
// window exists do not appear in it, because the controls are created only when a window is built.
std::int32_t TSettingsContainerVirtualListViewDialog::AddItem(std::int32_t kind, std::string_view caption,
                                                              std::string_view value) {
  items_.push_back({kind, std::string(caption), std::string(value)});
  return static_cast<std::int32_t>(items_.size()) - 1;
}

bool TSettingsContainerVirtualListViewDialog::Execute() {
  if (window_ != nullptr) {
    window_->show();
    window_->raise();
    return true;
  }
  auto* w = new gui::TDialog(mainForm_, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  window_ = w;
  // Both buttons end the dialog through accept or reject, which also deletes it because of this
  // attribute.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setWindowTitle(gui::ToQ(StrCaption));
  w->setLayoutDirection(IsRightToLeftLanguage(CurrentLanguageId()) ? Qt::RightToLeft : Qt::LeftToRight);
  w->setMinimumSize(400, 100);
  w->resize(400, 500);
  auto* outer = new QVBoxLayout(w);
  outer->setContentsMargins(10, 10, 10, 10);
  outer->setSpacing(10);
  auto* strip = new QHBoxLayout;
  strip->setSpacing(6);
  // Empty button texts have fallbacks, while an empty StrCaption is used as it is.
  auto* cancel = new QPushButton(gui::ToQ(StrCancel.empty() ? Lang(249) : StrCancel), w);
  auto* ok = new QPushButton(gui::ToQ(StrOk.empty() ? std::string("OK") : StrOk), w);
  // Enter in a single-line field presses this button.
  ok->setDefault(true);
  QObject::connect(cancel, &QPushButton::clicked, w, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, w, &QDialog::accept);
  strip->addWidget(cancel);
  strip->addWidget(ok);
  strip->addStretch(1);
  // The buttons are added before the entries and so stand above them.
  outer->addLayout(strip);
  auto* panel = new QVBoxLayout;
  panel->setSpacing(5);
  bool optionsShown = false;
  for (const TSettingsContainerVirtualListViewDialogControl& item : items_) {
    switch (item.Kind) {
      case 0: {
        panel->addWidget(BoldLabel(item.Caption, w));
        auto* memo = new TAdvancedMemo(w);
        memo->setPlainText(gui::ToQ(item.Value));
        memo->setMinimumHeight(120);
        panel->addWidget(memo);
        break;
      }
      case 1: {
        QLabel* label = BoldLabel(item.Caption, w);
        auto* edit = new TAdvancedEdit(w);
        edit->setText(gui::ToQ(item.Value));
        label->setBuddy(edit);
        panel->addWidget(label);
        panel->addWidget(edit);
        break;
      }
      case 2: {
        // The heading appears once, before the first check box. With the kinds 2, 1, 2 the second
        // box follows the text field without another heading.
        if (!optionsShown) panel->addWidget(BoldLabel(Lang(27), w));
        optionsShown = true;
        auto* box = new QCheckBox(gui::ToQ(item.Caption), w);
        // Only the exact text "1" checks the box; an empty value or "true" leaves it unchecked.
        box->setChecked(item.Value == "1");
        panel->addWidget(box);
        break;
      }
      // An unknown kind creates no control but keeps its place in the indexes.
      default: break;
    }
  }
  outer->addLayout(panel);
  // The stretch takes up spare height, which keeps the entries together at the top.
  outer->addStretch(1);
  CenterOnMainForm(w, mainForm_);
  w->show();
  return true;
}

}  // namespace orv
