/*
 * Keeps a combo box and its context menu in step with a code page model. A picked item arrives
 * through Picked and a menu choice through MenuClick; both change the model first and then tell
 * the owner through ReportSelection. Setters called by the program change the model and refresh
 * the box without such a report. Menu entries are found by number tags, but UpdateMenu also relies
 * on their positions, so the tag table, the captions in SetLanguage and UpdateMenu have to change
 * together.
 */
#include "charmap/widgets/codepage_combo_box.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>

#include "charmap/widgets/char_map.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "platform/gui/canvas.h"

namespace orv {

namespace {

// Tags of the menu entries; 0 marks a separator.
constexpr std::int32_t kMenuTags[] = {100, 101, 102, 0, 300, 301, 302, 0, 201, 202, 203, 204, 205, 200, 0, 400};

// The Lang text with "<X>" replaced by the word.
std::string WithX(int id, std::string_view x) {
  std::string text = Lang(id);
  // Only the first marker is replaced, and a text without one comes back unchanged.
  if (const auto at = text.find("<X>"); at != std::string::npos) text.replace(at, 3, x);
  return text;
}

}  // namespace

TCodePageComboBoxSpr::TCodePageComboBoxSpr(QWidget* parent) : QComboBox(parent) {
  setMaxVisibleItems(40);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(12);
  menu_ = new QMenu(this);
  for (std::int32_t tag : kMenuTags) {
    if (tag == 0) {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(QString());
    action->setData(tag);
    action->setCheckable(tag < 400);
    connect(action, &QAction::triggered, this, [this, tag] { MenuClick(tag); });
  }
  // Qt raises activated for a choice of the user, not for setCurrentIndex, so selections made by
  // the program do not arrive here.
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { Picked(index); });
  // Comes last because it captions the actions through MenuAction, which finds them only once the
  // loop has added them.
  SetLanguage();
}

// Returns null for a tag that is not in the menu. The callers here use the result unchecked, so
// each tag they name must stay in kMenuTags.
QAction* TCodePageComboBoxSpr::MenuAction(std::int32_t tag) const {
  for (QAction* action : menu_->actions())
    if (!action->isSeparator() && action->data().toInt() == tag) return action;
  return nullptr;
}

void TCodePageComboBoxSpr::SetLanguage() {
  setToolTip(gui::ToQ(Lang(28)));
  const std::string orderBy = Lang(177) + " ";
  MenuAction(100)->setText(gui::ToQ(orderBy + Lang(610)));
  MenuAction(101)->setText(gui::ToQ(orderBy + Lang(13)));
  MenuAction(102)->setText(gui::ToQ(orderBy + Lang(293)));
  MenuAction(300)->setText(gui::ToQ(WithX(403, "ASCII")));
  MenuAction(301)->setText(gui::ToQ(WithX(403, "EBCDIC")));
  MenuAction(302)->setText(gui::ToQ(Lang(406)));
  MenuAction(201)->setText(gui::ToQ(WithX(404, "7 Bit")));
  MenuAction(202)->setText(gui::ToQ(WithX(404, "8 Bit")));
  MenuAction(203)->setText(gui::ToQ(WithX(404, Lang(1219))));  // single byte
  MenuAction(204)->setText(gui::ToQ(WithX(404, Lang(1220))));  // multi byte
  MenuAction(205)->setText(gui::ToQ(Lang(405)));
  MenuAction(200)->setText(gui::ToQ(Lang(406)));
  MenuAction(400)->setText(gui::ToQ(Lang(422) + "..."));
  FillItems();
}

void TCodePageComboBoxSpr::FillItems() {
  model_.FillItems();
  // While silent_ is above zero Picked ignores what it gets, so emptying and refilling the box
  // cannot write a passing index into the model.
  ++silent_;
  clear();
  QStringList texts;
  texts.reserve(static_cast<int>(model_.Items().size()));
  // The names as they are: the program's style draws a left-to-right name of a mirrored box
  // or list as one left-to-right run ("ASMO-449+"), and a screen reader gets no marks.
  for (const CodePageComboItem& item : model_.Items()) texts.append(gui::ToQ(item.Text));
  addItems(texts);
  setCurrentIndex(model_.SelectedIndex());
  --silent_;
}

bool TCodePageComboBoxSpr::SetCodePage(std::int32_t codePage) {
  // Being the model's current page is not enough for the short way out: the model may hold an id
  // that its list does not carry.
  if (codePage == model_.CodePage() && model_.ListsCodePage(codePage)) return true;
  if (!model_.SetCodePage(codePage)) return false;
  ++silent_;
  setCurrentIndex(model_.SelectedIndex());
  --silent_;
  return true;
}

std::string TCodePageComboBoxSpr::CodePageAsStrId() const {
  return GetCodePageKey(CodePage());
}

std::string TCodePageComboBoxSpr::CodePageAsIsoString() const {
  return GetCodePageIsoName(CodePage(), true, true);
}

std::string TCodePageComboBoxSpr::CodePageAsString() const {
  return GetCodePageDisplayName(CodePage(), false, false);
}

bool TCodePageComboBoxSpr::SetCodePageAsString(std::string_view name) {
  return SetCodePage(CodePageNameToId(name, kCodePageUtf8));
}

void TCodePageComboBoxSpr::SetShowItemAutoDetect(bool value) {
  if (value != ShowItemAutoDetect()) SetShowItems(value, ShowItemKeep());
}

void TCodePageComboBoxSpr::SetShowItemKeep(bool value) {
  if (value != ShowItemKeep()) SetShowItems(ShowItemAutoDetect(), value);
}

void TCodePageComboBoxSpr::SetItemFilter(TCodePageFilter filter) {
  if (filter == model_.ItemFilter()) return;
  model_.SetItemFilter(filter);
  FillItems();
}

void TCodePageComboBoxSpr::SetShowItems(bool autoDetect, bool keep) {
  model_.SetShowItems(autoDetect, keep);
  FillItems();
}

bool TCodePageComboBoxSpr::ShowCodePageClearingFilters(std::int32_t codePage) {
  const bool shown = model_.ShowCodePageClearingFilters(codePage);
  // Rebuilt even when the page could not be shown, since the model may have dropped filters by
  // then.
  FillItems();
  return shown;
}

void TCodePageComboBoxSpr::Picked(int index) {
  if (silent_ > 0 || !model_.SelectIndex(index)) return;
  ReportSelection();
}

void TCodePageComboBoxSpr::ReportSelection() {
  if (OnSelectionChange) OnSelectionChange(this, model_.CodePage());
  if (OnChange) OnChange(this);
}

void TCodePageComboBoxSpr::UpdateMenu() {
  const auto order = model_.ItemOrder;
  const auto user = model_.GetUserFilter();
  const auto base = model_.GetBaseFilter();
  const auto fixed = model_.ItemFilter();
  // A tag less the first tag of its group is the model's value: 101 stands for order 1, 302 for
  // base filter 2, 205 for user filter 5.
  for (std::int32_t tag = 100; tag <= 102; ++tag) MenuAction(tag)->setChecked(order == tag - 100);
  for (std::int32_t tag = 300; tag <= 302; ++tag) MenuAction(tag)->setChecked(base == tag - 300);
  for (std::int32_t tag = 200; tag <= 205; ++tag) MenuAction(tag)->setChecked(user == tag - 200);
  // Positions count from 0: 3 and 7 are separators around the base entries 4 to 6, and 14 is the
  // separator before the character map entry.
  const auto& actions = menu_->actions();
  // Entries 4 to 8 (two separators and the base entries) and 14 follow AllowUserFilter.
  for (int i = 3; i <= 7; ++i) actions[i]->setVisible(AllowUserFilter);
  MenuAction(200)->setVisible(AllowUserFilter);
  // A choice is offered only where the fixed filter leaves something to choose: 7 or 8 bit makes
  // no sense once only multi-byte pages are listed.
  const bool sevenEight = fixed == cpfAllCodePages || fixed == cpfOnlySingleByteCodePages;
  const bool singleMulti = fixed == cpfAllCodePages;
  const bool allChars = fixed == cpfAllCodePages || fixed == cpfOnlyMultiByteCodePages;
  MenuAction(201)->setVisible(AllowUserFilter && sevenEight);
  MenuAction(202)->setVisible(AllowUserFilter && sevenEight);
  MenuAction(203)->setVisible(AllowUserFilter && singleMulti);
  MenuAction(204)->setVisible(AllowUserFilter && singleMulti);
  MenuAction(205)->setVisible(AllowUserFilter && allChars);
  MenuAction(201)->setEnabled(base != kBaseFilterEbcdic);
  // The pseudo pages for detecting and keeping have no characters of their own to show.
  const bool charMap = ShowPopUpMenuCharMap && model_.CodePage() != kCodePageAuto && model_.CodePage() != kCodePageKeep;
  actions[14]->setVisible(charMap);
  MenuAction(400)->setVisible(charMap);
}

void TCodePageComboBoxSpr::contextMenuEvent(QContextMenuEvent* event) {
  // Check marks and visibility are brought up to date only here, so filters set by the program
  // need not touch the menu.
  UpdateMenu();
  menu_->popup(event->globalPos());
  event->accept();
}

// The tag ranges are tested from the top down, so each branch needs only its lower bound: 203
// fails the tests for 400 and 300 and becomes user filter 3.
void TCodePageComboBoxSpr::MenuClick(std::int32_t tag) {
  if (tag >= 400) {
    ShowCharMapDialog(model_.CodePage(), false, false, this);
    return;
  }
  // Taken before the filter changes, because the rebuild below may move the selection to another
  // page.
  const std::int32_t before = model_.CodePage();
  if (tag >= 300)
    model_.SetBaseFilter(tag - 300);
  else if (tag >= 200)
    model_.SetUserFilter(static_cast<TCodePageFilter>(tag - 200));
  else
    model_.SetItemOrder(static_cast<TCodePageComboBoxItemOrderType>(tag - 100));
  FillItems();
  // A filter that hid the page in use selected the first listed one: what is shown is what
  // is used, so the owner hears of it as of a pick.
  if (model_.CodePage() != before) ReportSelection();
}

}  // namespace orv
