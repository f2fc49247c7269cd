/*
 * Combines a drop-down list and an edit field into one selection whose string id may carry typed
 * text. Signals from both parts go to PartChanged, which rebuilds the selected ids from the
 * current record, shows or hides the field and calls OnChange. Going the other way,
 * SetSelectedStrId splits a full id into an option and its value. Changes made by the code are
 * wrapped in silent_, so they never come back as user input. Records and list rows share their
 * indexes, so both must change together.
 */
#include "controls/id_combo_box_with_edit.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "controls/detail/id_sort.h"
#include "controls/id_combo_box.h"
#include "platform/gui/canvas.h"
#include "platform/utf8.h"

namespace orv {

namespace {

// Counts the bytes that do not continue a UTF-8 sequence, which have the form 10xxxxxx. A letter
// stored as C3 A9 counts once, as only C3 passes the test.
std::size_t CodePointCount(std::string_view s) {
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Byte length of the first n code points of s.
std::size_t PrefixBytes(std::string_view s, std::size_t n) {
  // Each round steps over one lead byte and then over its continuation bytes, so the cut never
  // falls inside a character. For the bytes 61 C3 A9 62 and n = 2 the result is 3. A text with
  // fewer than n characters gives its whole length.
  std::size_t i = 0;
  while (i < s.size() && n > 0) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    --n;
  }
  return i;
}

// A drop-down whose shown choice, when wider than the field, is cut at its end with an
// ellipsis, in either direction; left alone, a right-to-left field would hide its start.
class TIDComboWithEditEliding : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (!isEditable()) {
      const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
      // The icon, with a gap of 4, and another 4 pixels are taken off the field: 100 wide with a
      // 16 pixel icon leaves 76. With no room left the text is passed on uncut.
      const int room = field.width() - (option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4) - 4;
      if (room > 0) option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, room);
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
  }
};

}  // namespace

// The edit field starts hidden, matching an empty selection, and is laid out below the list that
// is aligned to the top. The focus proxy hands focus given to this control on to the list. Both
// connections check silent_, so the setters can move either part without reaching PartChanged.
TIDComboBoxWithEdit::TIDComboBoxWithEdit(QWidget* parent) : gui::TWinControl(parent), selectedStrId_(NoneStrId()) {
  setFocusPolicy(Qt::NoFocus);
  resize(100, height());
  combo_ = new TIDComboWithEditEliding(this);
  combo_->setMaxVisibleItems(16);
  gui::Props(combo_).SetAlign(gui::TAlign::alTop);
  edit_ = new QLineEdit(this);
  edit_->hide();
  gui::Props(edit_).SetSpacingTop(controlSpacing_);
  gui::Props(edit_).SetAlign(gui::TAlign::alClient);
  setFocusProxy(combo_);
  connect(combo_, &QComboBox::currentIndexChanged, this, [this](int) {
    if (silent_ == 0) PartChanged(false);
  });
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString&) {
    if (silent_ == 0) PartChanged(true);
  });
  SetAutoSize(true);
}

void TIDComboBoxWithEdit::ShowEdit(bool show) {
  // isHidden tells whether the field itself was hidden, whatever its parents do. isVisible would
  // also be false while the window is not yet shown, and the comparison would go wrong.
  if (show == !edit_->isHidden()) return;
  edit_->setVisible(show);
  // The height follows (list alone, or list, gap and edit): the owner lays out again, and
  // so do the auto-sized containers around it.
  for (QWidget* w = this; w != nullptr; w = w->parentWidget()) {
    // The walk marks this control first and goes on to the parent only if that parent sizes itself
    // to its content. The first parent of fixed size ends it, since its own size does not depend
    // on this one.
    gui::InvalidatePreferredSize(w);
    const gui::TLayoutProps* p = w->parentWidget() ? gui::FindProps(w->parentWidget()) : nullptr;
    if (p == nullptr || !p->AutoSize()) break;
  }
}

void TIDComboBoxWithEdit::SetComboIndexSilently(int index) {
  ++silent_;
  combo_->setCurrentIndex(index);
  --silent_;
}

void TIDComboBoxWithEdit::SetEditTextSilently(const std::string& text) {
  ++silent_;
  edit_->setText(gui::ToQ(text));
  --silent_;
}

std::int32_t TIDComboBoxWithEdit::AddItem(std::string_view caption, std::string_view strId, std::int32_t intId,
                                          bool hasValue) {
  items_.push_back({-1, std::string(strId), intId, std::string(caption), {}, hasValue, {}});
  ++silent_;
  // Qt selects the first row added to an empty list; putting the old index back keeps adding from
  // selecting anything.
  const int current = combo_->currentIndex();
  combo_->addItem(gui::ToQ(caption));
  if (combo_->currentIndex() != current) combo_->setCurrentIndex(current);
  --silent_;
  return Count() - 1;
}

void TIDComboBoxWithEdit::BeginUpdate() { combo_->setUpdatesEnabled(false); }

void TIDComboBoxWithEdit::EndUpdate() {
  combo_->setUpdatesEnabled(true);
  update();
}

void TIDComboBoxWithEdit::Clear() {
  items_.clear();
  ++silent_;
  combo_->clear();
  --silent_;
  selectedIntId_ = -1;
  selectedStrId_ = NoneStrId();
}

std::int32_t TIDComboBoxWithEdit::SelectFirstItem() {
  if (items_.empty()) return -1;
  SetSelectedIntId(items_.front().IntId);
  return items_.front().IntId;
}

const TIDComboBoxWithEditItem* TIDComboBoxWithEdit::Item(std::int32_t index) const {
  return index >= 0 && index < Count() ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

void TIDComboBoxWithEdit::SetSelectedIntId(std::int32_t value) {
  if (value == selectedIntId_) return;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].IntId != value) continue;
    SetComboIndexSilently(static_cast<int>(i));
    selectedIntId_ = value;
    selectedStrId_ = items_[i].StrId;
    return;
  }
}

// An option without a value needs the whole text to be equal; one with a value needs only its id
// in front, so "customstr-" matches "customstr-abc". An empty id is refused there, because it
// would be a prefix of every text. Unless ids are case sensitive, both sides are compared in lower
// case.
bool TIDComboBoxWithEdit::Matches(const TIDComboBoxWithEditItem& item, std::string_view value) const {
  std::string id = item.StrId;
  std::string s(value);
  if (!caseSensitive_) {
    id = utf8::LowerCase(id);
    s = utf8::LowerCase(s);
  }
  if (!item.HasValue) return s == id;
  return !id.empty() && s.compare(0, id.size(), id) == 0;
}

void TIDComboBoxWithEdit::SetSelectedStrId(std::string_view value) {
  if (value == selectedStrId_) return;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    TIDComboBoxWithEditItem& r = items_[i];
    if (!Matches(r, value)) continue;
    SetComboIndexSilently(static_cast<int>(i));
    selectedIntId_ = r.IntId;
    selectedStrId_ = std::string(value);
    // The match may have been made on lower-case copies whose byte lengths can differ from those
    // of the given text. The cut is therefore counted in characters: "customstr-" has ten, so
    // "CustomStr-abc" leaves "abc".
    if (r.HasValue) {
      // The id is a prefix (compared without case): drop as many characters as it has.
      std::string rest(value.substr(PrefixBytes(value, CodePointCount(r.StrId))));
      SetEditTextSilently(rest);
      // Kept as the option's value, so that switching away and back shows it again.
      r.ValueText = rest;
    }
    ShowEdit(r.HasValue);
    return;
  }
}

void TIDComboBoxWithEdit::SetControlSpacing(std::int32_t value) {
  if (value == controlSpacing_) return;
  controlSpacing_ = value;
  gui::Props(edit_).SetSpacingTop(value);
}

void TIDComboBoxWithEdit::SetSorted(bool value) {
  if (value) SortItems();
  sorted_ = value;
}

void TIDComboBoxWithEdit::SortItems() {
  if (items_.size() < 2 || static_cast<int>(items_.size()) != combo_->count()) return;
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i].SortText = gui::FromQ(combo_->itemText(static_cast<int>(i)));
  detail::SortRecordsBySortText(items_);
  ++silent_;
  for (std::size_t i = 0; i < items_.size(); ++i) combo_->setItemText(static_cast<int>(i), gui::ToQ(items_[i].SortText));
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // The selected string id may have a value behind the option's id, so plain equality would miss
    // it and Matches is used.
    if (items_[i].IntId == selectedIntId_ && Matches(items_[i], selectedStrId_)) {
      combo_->setCurrentIndex(static_cast<int>(i));
      break;
    }
  }
  --silent_;
}

// An edit stores the field's text in the record; a change of option does the reverse and puts the
// remembered text into the field. That second write must be silent, or textChanged would call this
// method again and OnChange would come twice.
void TIDComboBoxWithEdit::PartChanged(bool fromEdit) {
  const int index = combo_->currentIndex();
  if (index < 0 || index >= Count()) return;
  TIDComboBoxWithEditItem& r = items_[static_cast<std::size_t>(index)];
  selectedIntId_ = r.IntId;
  if (!r.HasValue) {
    selectedStrId_ = r.StrId;
  } else {
    if (fromEdit)
      r.ValueText = gui::FromQ(edit_->text());
    else
      SetEditTextSilently(r.ValueText);
    // With the id "customstr-" and the typed text "abc" this gives "customstr-abc", the form
    // SetSelectedStrId takes apart.
    selectedStrId_ = r.StrId + r.ValueText;
  }
  ShowEdit(r.HasValue);
  if (OnChange) OnChange(this);
}

TIDComboBoxWithEdit::TSavedSelection TIDComboBoxWithEdit::SaveSelection() const {
  TSavedSelection s;
  s.IntId = selectedIntId_;
  s.StrId = selectedStrId_;
  s.EditText = gui::FromQ(edit_->text());
  // Values are kept by integer id and not by position, so they find their options again in a list
  // refilled in another order.
  for (const TIDComboBoxWithEditItem& r : items_)
    if (r.HasValue) s.Values.emplace_back(r.IntId, r.ValueText);
  return s;
}

void TIDComboBoxWithEdit::RestoreSelection(const TSavedSelection& saved) {
  // Remembered values go back first, for all options, so they survive even when the saved
  // selection is no longer in the list.
  for (TIDComboBoxWithEditItem& r : items_)
    for (const auto& [id, value] : saved.Values)
      if (r.HasValue && r.IntId == id) r.ValueText = value;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const TIDComboBoxWithEditItem& r = items_[i];
    // Both ids must fit, and the first such entry is taken. If none does, the current selection
    // and edit text stay as they are.
    if (r.IntId != saved.IntId || !Matches(r, saved.StrId)) continue;
    SetComboIndexSilently(static_cast<int>(i));
    selectedIntId_ = saved.IntId;
    selectedStrId_ = saved.StrId;
    SetEditTextSilently(saved.EditText);
    ShowEdit(r.HasValue);
    return;
  }
}

}  // namespace orv
