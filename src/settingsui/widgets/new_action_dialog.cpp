/*
 * Collects the inputs of one action and adds them to a target that the owner names through
 * TargetOf. The chooser decides which action the panel shows inputs for, and AddAction lets the
 * panel write them into rows or into a text. The window holds no list contents of its own, so it
 * can stay open for one action after another. TargetOf and OnUnregister are set by the owner, and
 * Execute has to run before the first add, since it supplies the control index and the action
 * list.
 */
#include "settingsui/widgets/new_action_dialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "i18n/lang.h"
#include "i18n/languages.h"
#include "settingsui/widgets/action_chooser.h"
#include "settingsui/widgets/memo_dialog.h"

namespace orv {

TSettingsContainerActionListNewActionDialogSpr::TSettingsContainerActionListNewActionDialogSpr(QWidget* mainForm)
    : gui::TReadingOrder<QWidget>(mainForm, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      mainForm_(mainForm) {
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumWidth(450);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(10, 10, 10, 0);
  outer->setSpacing(0);
  typeLabel_ = new QLabel(this);
  QFont bold = typeLabel_->font();
  bold.setBold(true);
  typeLabel_->setFont(bold);
  typeLabel_->setContentsMargins(0, 0, 0, 3);
  chooser_ = new TActionChooser(this);
  panel_ = new TActionPanel(this);
  outer->addWidget(typeLabel_);
  outer->addWidget(chooser_);
  outer->addWidget(panel_);
  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(0, 7, 0, 10);
  strip->addStretch(1);
  add_ = new QPushButton(this);
  cancel_ = new QPushButton(this);
  for (QPushButton* b : {add_, cancel_}) {
    b->setMinimumWidth(100);
    b->setAutoDefault(false);
  }
  strip->addWidget(add_);
  strip->addSpacing(5);
  strip->addWidget(cancel_);
  outer->addLayout(strip);
  outer->addStretch(1);
  // The shortcut works wherever the focus is in the window, but only once addAction has attached
  // it. keyPressEvent covers an Escape that arrives as a plain key event.
  auto* escape = new QAction(this);
  escape->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(escape, &QAction::triggered, this, &QWidget::close);
  addAction(escape);
  connect(add_, &QPushButton::clicked, this, [this] { (void)AddAction(); });
  connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
  chooser_->OnChange = [this](std::int32_t action) { panel_->SetActionType(action); };
}

void TSettingsContainerActionListNewActionDialogSpr::Execute(std::int32_t registrationIndex,
                                                             std::int32_t controlIndex, const TBaseActionList* list,
                                                             std::int32_t mode) {
  registrationIndex_ = registrationIndex;
  controlIndex_ = controlIndex;
  // Only the pointer is stored, so the list has to stay alive while the window uses it.
  list_ = list;
  mode_ = mode;
  // The captions come first because sizeHint below depends on them: a hint of 430 gives a width of
  // 450, a hint of 520 gives 520.
  SetLanguage();
  chooser_->SetActionList(list, mode);
  // The panel starts with the action selected in the chooser, so the chooser must have its list
  // before this call.
  panel_->SetActionList(list, mode, chooser_->SelectedAction());
  resize(std::max(450, sizeHint().width()), 500);
  CenterOnMainForm(this, mainForm_);
  show();
}

void TSettingsContainerActionListNewActionDialogSpr::SetLanguage() {
  setLayoutDirection(IsRightToLeftLanguage(CurrentLanguageId()) ? Qt::RightToLeft : Qt::LeftToRight);
  setWindowTitle(QString::fromStdString(Lang(897)));
  typeLabel_->setText(QString::fromStdString(Lang(878)));
  add_->setText(QString::fromStdString(Lang(896)));
  cancel_->setText(QString::fromStdString(Lang(249)));
  chooser_->SetLanguage();
  panel_->SetLanguage();
}

// Without TargetOf, or with a target that has neither rows nor text, nothing is added and the
// result is false. Rows win when both are set. Changed runs for either kind, but only after a
// successful add.
bool TSettingsContainerActionListNewActionDialogSpr::AddAction() {
  if (!TargetOf) return false;
  const TActionListTarget target = TargetOf(controlIndex_);
  bool added = false;
  if (target.Rows != nullptr)
    added = panel_->UpdateRow(*target.Rows, -1);
  else if (target.Text != nullptr)
    added = panel_->AppendToText(*target.Text);
  if (added && target.Changed) target.Changed();
  return added;
}

void TSettingsContainerActionListNewActionDialogSpr::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
    close();
  else
    QWidget::keyPressEvent(event);
}

void TSettingsContainerActionListNewActionDialogSpr::closeEvent(QCloseEvent* event) {
  // The callback receives registrationIndex_, not controlIndex_. It is cleared afterwards so that
  // a second close event cannot unregister twice.
  if (OnUnregister) OnUnregister(this, registrationIndex_);
  OnUnregister = nullptr;
  event->accept();
}

}  // namespace orv
