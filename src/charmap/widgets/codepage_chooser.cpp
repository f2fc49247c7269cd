/*
 * Joins a code page combo box and a "..." button into one field and keeps the chosen page in
 * codePage_. A pick in the combo box or a confirmed dialog updates codePage_ first and then calls
 * OnChange, so the handler reads the new value; the setters here do not call OnChange themselves.
 * Filter and item settings are passed through to the combo box, whose model also configures the
 * dialog. The children are placed by hand, so size and layout direction changes both lead to
 * PlaceChildren.
 */
#include "charmap/widgets/codepage_chooser.h"

#include <QEvent>
#include <QFocusEvent>
#include <QToolButton>

#include "charmap/widgets/codepage_combo_box.h"
#include "charmap/widgets/codepage_dialog.h"

namespace orv {

namespace {
// Pixels between combo box and button; PlaceChildren and minimumSizeHint must use the same value.
constexpr int kButtonGap = 3;
}

TCodePageComboBoxWithDialogSpr::TCodePageComboBoxWithDialogSpr(QWidget* parent) : QWidget(parent) {
  // The container is no tab stop of its own; setFocusProxy below sends focus given to it on to the
  // combo box.
  setFocusPolicy(Qt::NoFocus);
  combo_ = new TCodePageComboBoxSpr(this);
  // Set before OnSelectionChange is attached, so this initial choice does not reach the handler.
  combo_->SetCodePage(kCodePageUtf8);
  button_ = new QToolButton(this);
  button_->setText(QStringLiteral("..."));
  button_->setAutoRaise(true);
  setFocusProxy(combo_);
  combo_->OnSelectionChange = [this](TCodePageComboBoxSpr*, std::int32_t codePage) {
    codePage_ = codePage;
    if (OnChange) OnChange(this);
  };
  QObject::connect(button_, &QToolButton::clicked, this, [this] { ExecuteDialog(); });
  resize(150, sizeHint().height());
  // Called directly because Qt holds back the resize event of a hidden widget until it is shown.
  // Both children must exist by now, as sizeHint reads them too.
  PlaceChildren();
}

TCodePageComboBoxWithDialogSpr::~TCodePageComboBoxWithDialogSpr() = default;

void TCodePageComboBoxWithDialogSpr::SetCodePage(std::int32_t codePage) {
  // Stored whether or not the combo box can show the page, unlike in SetCodePageAsString.
  codePage_ = codePage;
  combo_->SetCodePage(codePage);
}

void TCodePageComboBoxWithDialogSpr::SetCodePageAsString(std::string_view name) {
  // Only an id the combo box lists is taken; any other leaves CodePage as it is (also when
  // CodePage is an id the combo box cannot show).
  const std::int32_t id = CodePageNameToId(name, kCodePageUtf8);
  if (combo_->SetCodePage(id)) codePage_ = id;
}

std::string TCodePageComboBoxWithDialogSpr::CodePageAsStrId() const {
  return GetCodePageKey(codePage_);
}
std::string TCodePageComboBoxWithDialogSpr::CodePageAsIsoString() const {
  return GetCodePageIsoName(codePage_, true, true);
}
std::string TCodePageComboBoxWithDialogSpr::CodePageAsString() const {
  return GetCodePageDisplayName(codePage_, false, false);
}

void TCodePageComboBoxWithDialogSpr::SetShowItems(bool autoDetect, bool keep) {
  combo_->SetShowItems(autoDetect, keep);
  // Changing the special items changes the list, so the page in use is selected again.
  combo_->SetCodePage(codePage_);
}
bool TCodePageComboBoxWithDialogSpr::ShowItemAutoDetect() const {
  return combo_->Model().ShowItemAutoDetect();
}
bool TCodePageComboBoxWithDialogSpr::ShowItemKeep() const {
  return combo_->Model().ShowItemKeep();
}
TCodePageComboBoxItemOrderType TCodePageComboBoxWithDialogSpr::ItemOrder() const {
  return combo_->Model().ItemOrder;
}
void TCodePageComboBoxWithDialogSpr::SetItemOrder(TCodePageComboBoxItemOrderType order) {
  combo_->Model().ItemOrder = order;
}
TCodePageFilter TCodePageComboBoxWithDialogSpr::ItemFilter() const {
  return combo_->Model().ItemFilter();
}
void TCodePageComboBoxWithDialogSpr::SetItemFilter(TCodePageFilter filter) {
  combo_->SetItemFilter(filter);
}
bool TCodePageComboBoxWithDialogSpr::AllowUserFilter() const {
  return combo_->AllowUserFilter;
}
void TCodePageComboBoxWithDialogSpr::SetAllowUserFilter(bool value) {
  combo_->AllowUserFilter = value;
}

void TCodePageComboBoxWithDialogSpr::SetLanguage() {
  combo_->SetLanguage();
}

// Runs the dialog with the combo box's settings and the view state of the last run. Returns true,
// after OnChange, only when the user confirmed; on cancel codePage_ stays as it was.
bool TCodePageComboBoxWithDialogSpr::ExecuteDialog() {
  TCodePageDialogSpr dialog(ItemFilter());
  CodePageDialogModel& model = dialog.Model();
  combo_->Model().ConfigureDialog(model);
  // These values come after ConfigureDialog so that they are the ones that hold. Empty size or
  // width lists mean nothing was remembered yet, and the model keeps its own.
  model.CodePage = codePage_;
  model.SetShowAliasesIndividually(showAliasesIndividually_);
  if (!lastWindowSizes_.empty()) model.LastWindowSizes = lastWindowSizes_;
  if (!lastColumnWidths_.empty()) model.LastColumnWidths = lastColumnWidths_;
  dialog.RightToLeft = layoutDirection() == Qt::RightToLeft;
  // Called last before the dialog opens, so the owner can still change anything set above.
  if (OnDialogShowing) OnDialogShowing(dialog);
  const bool ok = dialog.Execute();
  // The view state is kept even after a cancel, and it must be read here because the model belongs
  // to the local dialog.
  showAliasesIndividually_ = model.ShowAliasesIndividually();
  lastWindowSizes_ = model.LastWindowSizes;
  lastColumnWidths_ = model.LastColumnWidths;
  if (!ok) return false;
  codePage_ = model.CodePage;
  // The combo box always shows the page in use: filters of its menu that hide it are cleared.
  combo_->ShowCodePageClearingFilters(codePage_);
  if (OnChange) OnChange(this);
  return true;
}

QSize TCodePageComboBoxWithDialogSpr::sizeHint() const {
  const QSize combo = combo_->sizeHint();
  const QSize button = button_->sizeHint();
  return {150, std::max(combo.height(), button.height())};
}

QSize TCodePageComboBoxWithDialogSpr::minimumSizeHint() const {
  return {combo_->minimumSizeHint().width() + kButtonGap + button_->sizeHint().width(), sizeHint().height()};
}

void TCodePageComboBoxWithDialogSpr::PlaceChildren() {
  const int h = height();
  const int bw = std::max(button_->sizeHint().width(), h);
  // The button is at least square and the combo box gets the rest. At 150 x 24 with a button hint
  // of 20, bw is 24 and cw is 150 - 24 - 3 = 123, so the button starts at 126, or the combo box at
  // 27 from right to left. A field too narrow for both gives width 0, not a negative one.
  const int cw = std::max(0, width() - bw - kButtonGap);
  if (layoutDirection() == Qt::RightToLeft) {
    button_->setGeometry(0, 0, bw, h);
    combo_->setGeometry(bw + kButtonGap, 0, cw, h);
  } else {
    combo_->setGeometry(0, 0, cw, h);
    button_->setGeometry(cw + kButtonGap, 0, bw, h);
  }
}

void TCodePageComboBoxWithDialogSpr::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceChildren();
}

void TCodePageComboBoxWithDialogSpr::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt does not mirror children placed by setGeometry, so they are placed again.
  if (event->type() == QEvent::LayoutDirectionChange) PlaceChildren();
}

void TCodePageComboBoxWithDialogSpr::focusInEvent(QFocusEvent* event) {
  // Passing the reason on lets the combo box tell Tab from a mouse click.
  combo_->setFocus(event->reason());
}

}  // namespace orv
