/*
 * Builds the memo window, fills it and hands its text to a callback. Typing, the first button and
 * the discard button all go through Report, which calls OnChange with the control index, so the
 * owner receives a stream of texts and no separate result at the end. While Fill sets the text,
 * filling_ keeps that stream quiet. CenterOnMainForm stands apart from the class and places other
 * windows as well.
 */
#include "settingsui/widgets/memo_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "controls/advanced_memo.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "platform/gui/application.h"

namespace orv {

// Half the window's size is taken from the centre of the area: a form at (100, 100) of 800 x 600
// has its centre at (499, 399), so a window of 500 x 250 moves to (249, 274). With neither a form
// nor a screen the area stays invalid and the window is not moved.
void CenterOnMainForm(QWidget* window, QWidget* mainForm) {
  QRect area;
  if (mainForm != nullptr)
    area = mainForm->frameGeometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  if (area.isValid()) window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

TSettingsContainerMemoDialogSpr::TSettingsContainerMemoDialogSpr(QWidget* mainForm)
    : gui::TDialog(mainForm, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromStdString(Lang(32)));
  setLayoutDirection(IsRightToLeftLanguage(CurrentLanguageId()) ? Qt::RightToLeft : Qt::LeftToRight);
  setMinimumSize(400, 200);
  resize(500, 250);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  memo_ = new TAdvancedMemo(this);
  auto* content = new QVBoxLayout;
  content->setContentsMargins(10, 10, 10, 2);
  content->addWidget(memo_);
  outer->addLayout(content, 1);
  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(10, 5, 10, 10);
  strip->setSpacing(10);
  ok_ = new QPushButton(QString::fromStdString(Lang(241)), this);
  discard_ = new QPushButton(QString::fromStdString(Lang(80)), this);
  for (QPushButton* b : {ok_, discard_}) {
    b->setMinimumWidth(80);
    // Buttons in a dialog are auto-default in Qt; switched off, Enter does not press one of them
    // by accident.
    b->setAutoDefault(false);
    strip->addWidget(b);
  }
  strip->addStretch(1);
  outer->addLayout(strip);
  setTabOrder(memo_, ok_);
  setTabOrder(ok_, discard_);
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
    if (!filling_) Report(memo_->toPlainText().toStdString());
  });
  // The text is reported once more even when nothing was typed, so OnChange runs at least once on
  // this way out. The title-bar button runs neither handler; edits reported before it stay in
  // force.
  connect(ok_, &QPushButton::clicked, this, [this] {
    Report(memo_->toPlainText().toStdString());
    close();
  });
  connect(discard_, &QPushButton::clicked, this, [this] {
    Report(initialText_);
    close();
  });
}

void TSettingsContainerMemoDialogSpr::Fill(std::int32_t controlIndex, std::string_view caption, std::string_view text,
                                           std::string_view fontName, std::int32_t fontSize) {
  if (!caption.empty()) setWindowTitle(QString::fromUtf8(caption.data(), static_cast<int>(caption.size())));
  // The text is heard by the window's caption, the only text on screen that names it.
  gui::NameField(memo_, windowTitle());
  controlIndex_ = controlIndex;
  // The copy is what the discard button reports later, so a further Fill also moves the point that
  // discarding returns to.
  initialText_ = std::string(text);
  // setPlainText emits textChanged before it returns; without the flag the fill would be reported
  // as an edit.
  filling_ = true;
  memo_->setPlainText(QString::fromStdString(initialText_));
  filling_ = false;
  QFont font = memo_->font();
  if (!fontName.empty()) font.setFamily(QString::fromUtf8(fontName.data(), static_cast<int>(fontName.size())));
  if (fontSize > 0) font.setPointSize(fontSize);
  memo_->setFont(font);
}

void TSettingsContainerMemoDialogSpr::Report(const std::string& text) {
  if (OnChange) OnChange(this, controlIndex_, text);
}

TSettingsContainerMemoDialogSpr* ShowSettingsContainerMemoDialog(std::int32_t controlIndex, std::string_view caption,
                                                                 std::string_view text, std::string_view fontName,
                                                                 std::int32_t fontSize,
                                                                 TSettingsContainerMemoDialogSprChange onChange,
                                                                 QWidget* mainForm) {
  auto* dialog = new TSettingsContainerMemoDialogSpr(mainForm);
  dialog->Fill(controlIndex, caption, text, fontName, fontSize);
  // The window deletes itself on closing, so the pointer returned below is valid only until then.
  dialog->OnChange = std::move(onChange);
  CenterOnMainForm(dialog, mainForm);
  dialog->show();
  return dialog;
}

}  // namespace orv
