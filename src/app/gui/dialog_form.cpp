/*
 * Builds small modal dialogs from code: callers add panels, labels and buttons below one root
 * control, size the dialog with Fit and show it with Run. The root is kept as large as the dialog,
 * and a button's modal result becomes the return value of Run.
 */
#include "app/gui/dialog_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "controls/dialogs.h"
#include "controls/raw_panel.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "platform/gui/canvas.h"

namespace orv {

// Without a parent the active window is used, so the dialog still has an owner to be modal to.
TDialogForm::TDialogForm(QWidget* parent, std::string_view caption)
    : gui::TDialog(parent != nullptr ? parent : QApplication::activeWindow()), root_(new gui::TWinControl(this)) {
  setWindowTitle(gui::ToQ(caption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
}

void TDialogForm::Fit(int minWidth) {
  const int width = std::max(minWidth, gui::PreferredSize(root_).width());
  // The height is asked for at the final width because labels wrap: a narrower dialog needs more
  // lines.
  const int height = gui::PreferredSize(root_, width).height();
  setMinimumWidth(minWidth);
  resize(width, height);
  // Qt delays the resize event of a hidden dialog until it is shown, so the root gets its size
  // here.
  root_->setGeometry(0, 0, width, height);
  root_->SizeChanged();
}

int TDialogForm::Run() {
  // Right to left the layer mirrors the built content once.
  (void)ApplyLanguageDirection(*root_, CurrentLanguageId(), true);
  // Runs before exec, which blocks until the dialog is closed.
  if (RunTimeFormHook) RunTimeFormHook(*this);
  return exec();
}

TRawPanel* TDialogForm::AddPanel(QWidget* parent, gui::TAlign align) {
  auto* panel = new TRawPanel(parent);
  gui::TLayoutProps& p = gui::Props(panel);
  p.SetAlign(align);
  p.SetAutoSize(true);
  p.SetBorderSpacing({10, 0, 10, 0, 0});
  return panel;
}

TRawPanel* TDialogForm::AddRowPanel(QWidget* parent) {
  auto* panel = new TRawPanel(parent);
  gui::Props(panel).SetAlign(gui::TAlign::alTop);
  gui::Props(panel).SetAutoSize(true);
  return panel;
}

QLabel* TDialogForm::AddLabel(QWidget* parent, std::string_view caption, bool heading) {
  auto* label = new QLabel(gui::ToQ(caption), parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  gui::TLayoutProps& p = gui::Props(label);
  p.SetAlign(gui::TAlign::alTop);
  p.SetAutoSize(true);
  p.SetBorderSpacing({0, heading ? 10 : 0, 0, 5, 0});
  if (heading) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

QPushButton* TDialogForm::AddButton(QWidget* parent, std::string_view caption, gui::TAlign align, int modalResult) {
  auto* button = new QPushButton(gui::ToQ(caption), parent);
  // Qt makes buttons in a dialog auto-default, which would let Enter press one of them.
  button->setAutoDefault(false);
  gui::TLayoutProps& p = gui::Props(button);
  p.SetAlign(align);
  p.SetAutoSize(true);
  const bool left = align == gui::TAlign::alLeft;
  // The 5 pixel side gap goes opposite the edge the button is aligned to.
  p.SetBorderSpacing({left ? 0 : 5, 5, left ? 5 : 0, 10, 0});
  // With mrNone a click does not close the dialog; the caller connects its own action.
  if (modalResult != mrNone)
    QObject::connect(button, &QPushButton::clicked, this, [this, modalResult] { done(modalResult); });
  return button;
}

void TDialogForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TDialogForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  root_->setGeometry(rect());
}

}  // namespace orv
