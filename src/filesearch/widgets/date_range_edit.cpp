/*
 * Builds an editor for one date-filter text out of a mode list and the inputs behind each mode.
 * SetValue parses a text into those inputs and picks the mode; Value looks at the selected mode
 * and composes the text again from the inputs that mode uses. Changes made in an input run through
 * its signal, refresh the round box and the mode list's hint where they depend on it, and end in
 * Changed, which calls OnChange. While SetValue fills the inputs it keeps quiet_ above zero, so
 * loading a text gives one notification at the end instead of one per input. Inputs are hidden
 * rather than cleared on a mode change, so their contents survive switching modes.
 */
#include "filesearch/widgets/date_range_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <vector>

#include "controls/date_time_edit.h"
#include "controls/id_combo_box.h"
#include "controls/time_shift_edit.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/textshape.h"
#include "filesearch/date_filter.h"
#include "i18n/lang.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"

namespace orv {
namespace {

using gui::Props;
using gui::TAlign;

// One row of the mode list. StrId is both the list's string id and the word the filter text starts
// with, so Value and SetValue depend on its spelling. IntId groups the modes by the inputs they
// need and drives UpdateVisibility and ApplyRoundRule; the fixed periods share 0 because they need
// none.
struct TMode {
  std::int32_t TextId;
  const char* StrId;
  std::int32_t IntId;
  // Adds "..." to the caption, for the modes that open further inputs.
  bool Dots;
};
// Integer ids: 0 fixed, 1 after, 2 before, 3 between, 4 younger, 5 older, 6 period,
// 7 components, 8 a text kept as given.
constexpr std::array<TMode, 17> kModes = {{
    {628, "", 0, false},
    {629, "today", 0, false},
    {630, "yesterday", 0, false},
    {631, "this-week", 0, false},
    {632, "last-week", 0, false},
    {633, "this-month", 0, false},
    {634, "last-month", 0, false},
    {635, "this-year", 0, false},
    {636, "last-year", 0, false},
    {637, "before", 2, true},
    {638, "after", 1, true},
    {639, "between", 3, true},
    {641, "older", 5, true},
    {640, "younger", 4, true},
    {642, "period", 6, true},
    {643, "components", 7, true},
    {169, "kept", 8, false},
}};

// Tests the form only: exactly fourteen digits, as in "20240131235959". "2024-01-31" fails on its
// length, and SetValue then keeps the whole filter text as custom text.
bool IsStamp(std::string_view text) {
  if (text.size() != 14) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The items of a component list after "All".
QStringList ComponentItems(int list, int year) {
  // The list number is the index into lists_ and kComponentLetters, so the cases must stay in that
  // order.
  QStringList items;
  const auto range = [&](int from, int to) {
    for (int i = from; i <= to; ++i) items << QString::number(i);
  };
  switch (list) {
    case 0:
      // For 2024 this gives 2024 down to 2019, then the five-year blocks 2020-2024, 2015-2019,
      // 2010-2014 and 2005-2009, and last "2023,2024".
      for (int y = year; y >= year - 5; --y) items << QString::number(y);
      for (int back : {0, 5, 10, 15}) items << QStringLiteral("%1-%2").arg(year - back - 4).arg(year - back);
      items << QStringLiteral("%1,%2").arg(year - 1).arg(year);
      break;
    case 1:
      range(1, 12);
      // A span across the turn of the year is written as two ranges joined by a comma,
      // "10-12,1-3", since each range runs upwards.
      items << "1-6"
            << "7-12"
            << "1-3"
            << "4-6"
            << "7-9"
            << "10-12"
            << "4-9"
            << "10-12,1-3";
      break;
    case 2:
      range(1, 31);
      items << "1-10"
            << "11-20"
            << "21-30";
      break;
    case 3:
      range(0, 23);
      // The night hours need two ranges for the same reason: "17-23,0-5".
      items << "0-11"
            << "12-23"
            << "0-5"
            << "6-11"
            << "12-16"
            << "17-23"
            << "6-16"
            << "17-23,0-5";
      break;
    default:
      // Minutes and seconds (lists 4 and 5) share these items.
      range(0, 59);
      items << "0-29"
            << "30-59"
            << "0-14"
            << "15-29"
            << "30-44"
            << "45-59";
      break;
  }
  return items;
}

// The letter at index i belongs to lists_[i]; ComponentText writes it and SetComponentText looks
// it up.
constexpr std::array<char, 6> kComponentLetters = {'y', 'm', 'd', 'h', 'i', 's'};
// Text ids in the row order of the component panel: the singular unit names from year to second,
// then the caption of the custom edit. The week (621) is left out because it has no list.
constexpr std::array<std::int32_t, 7> kComponentLabels = {625, 623, 619, 617, 615, 613, 169};

}  // namespace

// Returns the widget it was given, so the constructor can create, align and store a part in one
// expression.
template <class T>
T* TDateRangeEdit::Top(T* widget) {
  Props(widget).SetAlign(TAlign::alTop);
  Spaced(widget);
  return widget;
}

// The part is also recorded in spaced_ and never taken out again, so it has to live as long as the
// editor; the parts are its children or grandchildren.
void TDateRangeEdit::Spaced(QWidget* part) {
  Props(part).SetSpacingTop(innerSpacing_);
  spaced_.push_back(part);
}

void TDateRangeEdit::SetInnerSpacing(std::int32_t value) {
  if (value == innerSpacing_) return;
  innerSpacing_ = value;
  for (QWidget* part : spaced_) Props(part).SetSpacingTop(value);
}

// Creates every input first and hooks up most handlers at the end, because the handlers reach
// across several inputs. A null clock falls back to Now.
TDateRangeEdit::TDateRangeEdit(QWidget* parent, TDateTime (*clock)())
    : gui::TWinControl(parent), clock_(clock != nullptr ? clock : &Now) {
  resize(150, height());
  Props(this).SetAutoSize(true);
  mode_ = new TIDComboBox(this);
  Props(mode_).SetAlign(TAlign::alTop);
  // Focusing the editor focuses its mode list, and the editor has the focus while the list has.
  setFocusPolicy(Qt::NoFocus);
  setFocusProxy(mode_);
  for (const TMode& m : kModes) mode_->AddItem(Lang(m.TextId) + (m.Dots ? "..." : ""), m.StrId, m.IntId);
  mode_->SetSelectedStrId("");
  const TDateTime now = clock_();
  from_ = Top(new TDateTimeEdit(this));
  // A TDateTime counts days, so the range offered at first is the last two weeks.
  from_->SetDateTime(now - 14);
  to_ = Top(new TDateTimeEdit(this));
  to_->SetDateTime(now);
  // The span rows: a label (shown for a period only) and the edit filling the rest.
  for (bool older : {true, false}) {
    // The older row is made first and therefore stands above the younger one when a period shows
    // both.
    auto* row = Top(new gui::TWinControl(this));
    Props(row).SetAutoSize(true);
    auto* label = new QLabel(QString::fromStdString(Lang(older ? 641 : 640) + ":"), row);
    Props(label).SetAlign(TAlign::alLeft);
    Props(label).SetSpacingTop(1);
    Props(label).SetSpacingBottom(1);
    label->setMinimumWidth(75);
    auto* span = new TTimeShiftEdit(row);
    Props(span).SetAlign(TAlign::alClient);
    span->SetValue(older ? "2h" : "4h");
    // Second, Seconds, Minute, ... Years: the units in the interface language.
    std::string units[14];
    // Relies on the fourteen unit texts having consecutive ids, 613 to 626, singular and plural in
    // turn from second to year.
    for (int i = 0; i < 14; ++i) units[i] = Lang(613 + i);
    span->SetUnitCaptions(units);
    gui::LinkCaption(label, span);
    Props(row).SetMinHeight(span->sizeHint().height());
    (older ? older_ : younger_) = span;
    (older ? olderRow_ : youngerRow_) = row;
    (older ? olderLabel_ : youngerLabel_) = label;
  }
  round_ = Top(new QCheckBox(this));
  round_->setText(QString::fromStdString(Lang(644)));
  // Component rows: a label at the left, the input filling the rest.
  auto* panel = Top(new gui::TWinControl(this));
  Props(panel).SetAutoSize(true);
  componentPanel_ = panel;
  const int year = DecodeDateTime(now).Year;
  std::array<QLabel*, 7> labels{};
  // Rows 0 to 5 hold the component lists, row 6 the custom edit.
  for (int i = 0; i < 7; ++i) {
    auto* row = new gui::TWinControl(panel);
    Props(row).SetAlign(TAlign::alTop);
    Props(row).SetAutoSize(true);
    // The panel already has the inner gap above it, so a gap on its first row would double the
    // distance.
    if (i == 0)
      Props(row).SetSpacingTop(0);
    else
      Spaced(row);
    auto* label = new QLabel(QString::fromStdString(Lang(kComponentLabels[static_cast<std::size_t>(i)]) + ":"), row);
    Props(label).SetAlign(TAlign::alLeft);
    Props(label).SetSpacingTop(1);
    Props(label).SetSpacingBottom(1);
    labels[static_cast<std::size_t>(i)] = label;
    QWidget* input = nullptr;
    if (i < 6) {
      auto* list = new QComboBox(row);
      list->setEditable(true);
      list->setMaxVisibleItems(25);
      // Has to stay the first item: ComponentText takes a list showing itemText(0) as not set, and
      // SetComponentText resets a list by selecting index 0.
      list->addItem(QString::fromStdString(Lang(481)));
      list->addItems(ComponentItems(i, year));
      QObject::connect(list, &QComboBox::currentTextChanged, this, [this](const QString&) { Changed(); });
      lists_[static_cast<std::size_t>(i)] = list;
      input = list;
    } else {
      components_ = new QLineEdit(row);
      // U+01C0 stands for "|" in the example, as typed it would end the list part.
      components_->setPlaceholderText(QString::fromStdString(Lang(764) + ": y=" + std::to_string(year - 1) +
                                                             ":m=12\u01C0y=" + std::to_string(year) + ":m=1"));
      QObject::connect(components_, &QLineEdit::textChanged, this, [this](const QString&) { Changed(); });
      input = components_;
    }
    Props(input).SetAlign(TAlign::alClient);
    Props(input).SetMinHeight(input->sizeHint().height());
    gui::LinkCaption(label, input);
    Props(row).SetMinHeight(input->sizeHint().height());
  }
  // One width for the seven labels: 60 up to ten characters, else 5.75 a character, plus 3.
  int longest = 0;
  // Counts code points, so a character that takes two UTF-16 units counts once.
  for (QLabel* label : labels) longest = std::max<int>(longest, static_cast<int>(label->text().toUcs4().size()));
  const int labelWidth = (longest <= 10 ? 60 : static_cast<int>(std::lround(longest * 5.75))) + 3;
  // The floor of 75 decides for up to twelve characters (12 gives 69 + 3 = 72). Fourteen
  // characters give 80.5, rounded to 81, plus 3, so 84.
  for (QLabel* label : labels) label->setFixedWidth(std::max(75, labelWidth));
  kept_ = Top(new QLineEdit(this));
  kept_->setAccessibleName(QString::fromStdString(Lang(169)));
  SetCaption("");

  // Changed comes last, so a listener finds the visible inputs and the hint already matching the
  // new mode.
  mode_->OnChange = [this](QObject*) {
    UpdateVisibility();
    UpdateModeHint();
    Changed();
  };
  from_->OnChange = [this](QObject*) { Changed(); };
  to_->OnChange = [this](QObject*) { Changed(); };
  for (TTimeShiftEdit* span : {older_, younger_}) {
    span->SetHintType(tseHintDateTillNowExact);
    // A new span can have another unit, which changes the caption of the round box or hides it, as
    // well as the dates in the hint.
    span->OnChange = [this](QObject*) {
      ApplyRoundRule();
      UpdateModeHint();
      Changed();
    };
  }
  QObject::connect(round_, &QCheckBox::toggled, this, [this](bool on) {
    // Both spans switch their hint type before UpdateModeHint runs, because it copies their
    // tooltips.
    for (TTimeShiftEdit* span : {older_, younger_})
      span->SetHintType(on ? tseHintDateTillNowRounded : tseHintDateTillNowExact);
    UpdateModeHint();
    Changed();
  });
  QObject::connect(kept_, &QLineEdit::textChanged, this, [this](const QString&) { Changed(); });
  // Runs once all inputs exist, since it sets the visibility of each for the mode "all dates".
  // OnChange is still empty here, so nobody is notified.
  SetValue("");
}

// An empty caption leaves the name of the mode list as it is and names only the date edits.
void TDateRangeEdit::SetCaption(std::string_view caption) {
  const std::string lead = caption.empty() ? std::string() : std::string(caption) + " - ";
  if (!caption.empty()) gui::NameField(mode_, gui::ToQ(caption));
  gui::NameField(from_, gui::ToQ(lead + Lang(638)));
  gui::NameField(to_, gui::ToQ(lead + Lang(637)));
}

// quiet_ is a counter, so each increment needs its decrement on every path out.
void TDateRangeEdit::Changed() {
  if (quiet_ == 0 && OnChange) OnChange(this);
}

// Shows just the inputs of the selected mode. Between uses both date edits, and a period uses both
// span rows; only then are the span labels needed to tell the two apart.
void TDateRangeEdit::UpdateVisibility() {
  const std::int32_t id = mode_->SelectedIntId();
  from_->setVisible(id == 1 || id == 3);
  to_->setVisible(id == 2 || id == 3);
  for (QWidget* w : {olderRow_, static_cast<QWidget*>(older_)}) w->setVisible(id == 5 || id == 6);
  for (QWidget* w : {youngerRow_, static_cast<QWidget*>(younger_)}) w->setVisible(id == 4 || id == 6);
  olderLabel_->setVisible(id == 6);
  youngerLabel_->setVisible(id == 6);
  ApplyRoundRule();
  componentPanel_->setVisible(id == 7);
  kept_->setVisible(id == 8);
}

// Reads only the inputs of the selected mode, so leftovers in hidden ones never get into the text.
// A fixed period is its own id, and "all dates" gives an empty text.
std::string TDateRangeEdit::Value() const {
  const std::string m = mode_->SelectedStrId();
  // The suffix goes on each span: a period with 4h, 2h and the box on gives "period-4h-r/2h-r".
  const std::string r = round_->isChecked() ? "-r" : "";
  if (m == "before") return m + "-" + to_->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator();
  if (m == "after") return m + "-" + from_->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator();
  if (m == "between")
    return m + "-" + from_->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() + "/" +
           to_->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator();
  if (m == "older") return m + "-" + older_->Value() + r;
  if (m == "younger") return m + "-" + younger_->Value() + r;
  // The younger span stands before the slash and the older one after it; SetValue reads them back
  // in that order.
  if (m == "period") return m + "-" + younger_->Value() + r + "/" + older_->Value() + r;
  if (m == "components") return m + "-" + ComponentText();
  if (m == "kept") return kept_->text().toStdString();
  if (m == NoneStrId()) return {};
  return m;
}

// Modes without a branch here end with an empty hint, which clears the one of the previous mode.
void TDateRangeEdit::UpdateModeHint() {
  const std::string m = mode_->SelectedStrId();
  QString hint;
  if (m == "younger") {
    hint = QStringLiteral("> ") + younger_->toolTip();
  } else if (m == "older") {
    hint = QStringLiteral("< ") + older_->toolTip();
  } else if (m == "period") {
    hint = younger_->toolTip() + QStringLiteral(" - ") + older_->toolTip();
  } else if (mode_->SelectedIntId() == 0 && !m.empty() && m != NoneStrId()) {
    // The fixed periods: their first and last day as the date filter computes them.
    TFileDateFilterObj filter;
    // Uses the editor's own clock, so the days in the hint agree with the lists and first dates
    // when a test fixes the day.
    filter.SetClock(clock_);
    filter.SetDateModifiedStr(m);
    const auto day = [](TDateTime t) {
      // Day 0 of a TDateTime is 30 December 1899, and floor drops the time of day.
      return QLocale::system().toString(QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(t))),
                                        QLocale::ShortFormat);
    };
    const QString first = day(filter.StampFrom(TFileDateFilterObj::kModified));
    // One day is taken off the end stamp to get the last day included. For "today" both ends then
    // name the same day, and the hint shows it once.
    const QString last = day(filter.StampTo(TFileDateFilterObj::kModified) - 1);
    hint = first == last ? first : first + QStringLiteral(" - ") + last;
  }
  mode_->setToolTip(hint);
}

// Takes the last character of each span as its unit, "2h" giving h, and builds the caption from
// these letters. Modes without spans collect no letters, so the box is hidden.
void TDateRangeEdit::ApplyRoundRule() {
  const std::int32_t id = mode_->SelectedIntId();
  std::vector<std::string> spans;
  if (id == 4) spans = {younger_->Value()};
  if (id == 5) spans = {older_->Value()};
  if (id == 6) spans = {older_->Value(), younger_->Value()};
  std::string letters;
  for (const std::string& span : spans) {
    if (span.empty()) return;  // nothing to round yet: the box stays as it is
    letters += span.back();
  }
  // Two spans with the same unit name it once; 2d and 4h leave "dh" and name both, joined by a
  // slash.
  if (letters.size() == 2 && letters[0] == letters[1]) letters.pop_back();
  std::string names;
  for (char letter : letters) {
    // Here m is the month and i the minute, as in kComponentLetters. Units without an entry, such
    // as seconds, add no name; if none is left, the box disappears.
    const std::int32_t textId = letter == 'y'   ? 626
                                : letter == 'm' ? 624
                                : letter == 'w' ? 622
                                : letter == 'd' ? 620
                                : letter == 'h' ? 618
                                : letter == 'i' ? 616
                                                : -1;
    if (textId < 0) continue;
    names += (names.empty() ? "" : "/") + Lang(textId);
  }
  // The box keeps its state while hidden: Value still reads it.
  round_->setVisible(!names.empty());
  if (!names.empty()) {
    std::string caption = Lang(644);
    if (const std::size_t at = caption.find("<X>"); at != std::string::npos) caption.replace(at, 3, names);
    round_->setText(gui::ToQ(caption));
  }
}

// Joins the lists that are set with ":" and puts the custom text after "|". With only the custom
// edit filled, its text stands alone without the bar.
std::string TDateRangeEdit::ComponentText() const {
  std::string text;
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    const QComboBox* list = lists_[i];
    const QString shown = list->currentText();
    const bool all = shown == list->itemText(0);
    // An entry without a digit selects nothing, so a half-typed "All" is left out like the
    // complete one.
    if (all || !shown.contains(QRegularExpression(QStringLiteral("[0-9]")))) continue;
    if (!text.empty()) text += ':';
    text += std::string(1, kComponentLetters[i]) + "=" + gui::FromQ(shown);
  }
  const std::string custom = gui::FromQ(components_->text());
  if (!custom.empty()) text += (text.empty() ? "" : "|") + custom;
  return text;
}

// Spreads a component text over the lists if each component appears at most once and there is no
// alternative after "|"; otherwise all of it goes into the custom edit.
void TDateRangeEdit::SetComponentText(const std::string& text) {
  for (QComboBox* list : lists_) list->setCurrentIndex(0);
  components_->clear();
  // The lists go back to "All" as well, so ComponentText returns exactly the text put into the
  // custom edit, with no list parts in front.
  const auto whole = [&] {
    for (QComboBox* list : lists_) list->setCurrentIndex(0);
    components_->setText(gui::ToQ(text));
  };
  if (text.find('|') != std::string::npos) return whole();
  std::int32_t number = 0;
  // A bare year such as "2024" goes into the year list, and ComponentText then gives it as
  // "y=2024".
  if (text.size() == 4 && TryStrToIntStrict(text, number)) {
    lists_[0]->setEditText(gui::ToQ(text));
    return;
  }
  std::array<int, 6> seen{};
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(':', start);
    const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The shortest piece that fits is three characters long, like "m=1": a letter, the equals sign
    // and a value.
    if (piece.size() >= 3 && piece[1] == '=') {
      for (std::size_t i = 0; i < kComponentLetters.size(); ++i)
        if (piece[0] == kComponentLetters[i]) {
          ++seen[i];
          lists_[i]->setEditText(gui::ToQ(piece.substr(2)));
        }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // One list cannot hold two values for the same letter, so "m=1:m=3" is moved to the custom edit;
  // whole also undoes the list entries made above.
  for (int count : seen)
    if (count > 1) return whole();
}

// Works out the mode and fills its inputs, with taken telling whether they can show the text.
// There must be no early return between raising and lowering quiet_, or later changes would go
// unreported.
void TDateRangeEdit::SetValue(std::string_view value) {
  ++quiet_;
  const std::string t = std::string(TrimBlanksView(value));
  std::string mode;
  bool round = false;
  // An empty text is taken at once with an empty mode, which is "all dates".
  bool taken = t.empty();
  static const char* const kKeywords[] = {"today",      "yesterday",  "this-week", "last-week",
                                          "this-month", "last-month", "this-year", "last-year"};
  // Compared before the split at the dash, because most of these keywords contain one themselves.
  for (const char* k : kKeywords)
    if (t == k) {
      mode = k;
      taken = true;
    }
  const std::size_t dash = t.find('-');
  if (!taken && dash != std::string::npos) {
    const std::string p = std::string(TrimBlanksView(std::string_view(t).substr(0, dash)));
    std::string r = std::string(TrimBlanksView(std::string_view(t).substr(dash + 1)));
    // Removes every "-r" before the spans are read: "4h-r/2h-r" becomes "4h/2h" with round set.
    // There is one box for both spans, so a single suffix rounds both.
    for (std::size_t at; (at = r.find("-r")) != std::string::npos;) {
      r.erase(at, 2);
      round = true;
    }
    const std::size_t slash = r.find('/');
    const std::string first = std::string(TrimBlanksView(std::string_view(r).substr(0, slash)));
    const std::string second =
        slash == std::string::npos ? "" : std::string(TrimBlanksView(std::string_view(r).substr(slash + 1)));
    // Only what the inputs show as given is taken; anything else is kept as text.
    if ((p == "younger" || p == "older") && !r.empty()) {
      (p == "younger" ? younger_ : older_)->SetValue(r);
      // Reading the value back is the test: if the span edit gives anything other than what was
      // put in, the text goes to the custom edit.
      taken = (p == "younger" ? younger_ : older_)->Value() == r;
    } else if (p == "period" && slash != std::string::npos) {
      younger_->SetValue(first);
      older_->SetValue(second);
      taken = younger_->Value() == first && older_->Value() == second;
    } else if (p == "between" && slash != std::string::npos && IsStamp(first) && IsStamp(second)) {
      from_->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(first);
      to_->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(second);
      taken = true;
    } else if ((p == "before" || p == "after") && IsStamp(r)) {
      (p == "before" ? to_ : from_)->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(r);
      taken = true;
    } else if (p == "components") {
      SetComponentText(r);
      taken = true;
    }
    // The prefix before the dash is also the string id of its mode.
    if (taken) mode = p;
  }
  if (taken) {
    mode_->SetSelectedStrId(mode);
    round_->setChecked(round);
  } else {
    // Keeps the whole trimmed text, including any "-r" cut from the working copy above.
    kept_->setText(QString::fromStdString(t));
    mode_->SetSelectedStrId("kept");
  }
  UpdateVisibility();
  UpdateModeHint();
  // Lowered before Changed, so that this one notification gets through.
  --quiet_;
  Changed();
}

}  // namespace orv
