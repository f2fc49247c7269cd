#include "filesearch/widgets/date_range_edit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <array>

#include "controls/date_time_edit.h"
#include "controls/id_combo_box.h"
#include "controls/time_shift_edit.h"
#include "core/dates.h"
#include "core/textshape.h"
#include "i18n/lang.h"

namespace orv {
namespace {

using gui::Props;
using gui::TAlign;

constexpr int kInnerSpacing = 6;

struct TMode {
  std::int32_t TextId;
  const char* StrId;
  std::int32_t IntId;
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

bool IsStamp(std::string_view text) {
  if (text.size() != 14) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

template <class T>
T* Top(T* widget) {
  Props(widget).SetAlign(TAlign::alTop);
  Props(widget).SetSpacingTop(kInnerSpacing);
  return widget;
}

}  // namespace

TDateRangeEdit::TDateRangeEdit(QWidget* parent) : gui::TWinControl(parent) {
  resize(150, height());
  Props(this).SetAutoSize(true);
  mode_ = new TIDComboBox(this);
  Props(mode_).SetAlign(TAlign::alTop);
  for (const TMode& m : kModes) mode_->AddItem(Lang(m.TextId) + (m.Dots ? "..." : ""), m.StrId, m.IntId);
  mode_->SetSelectedStrId("");
  const TDateTime now = Now();
  from_ = Top(new TDateTimeEdit(this));
  from_->SetDateTime(now - 14);
  to_ = Top(new TDateTimeEdit(this));
  to_->SetDateTime(now);
  older_ = Top(new TTimeShiftEdit(this));
  older_->SetValue("2h");
  older_->setAccessibleName(QString::fromStdString(Lang(641)));
  younger_ = Top(new TTimeShiftEdit(this));
  younger_->SetValue("4h");
  younger_->setAccessibleName(QString::fromStdString(Lang(640)));
  round_ = Top(new QCheckBox(this));
  round_->setText(QString::fromStdString(Lang(644)));
  components_ = Top(new QLineEdit(this));
  components_->setAccessibleName(QString::fromStdString(Lang(643)));
  components_->setPlaceholderText(QString::fromStdString(Lang(764) + ": y=2025:m=12"));
  kept_ = Top(new QLineEdit(this));
  kept_->setAccessibleName(QString::fromStdString(Lang(169)));

  mode_->OnChange = [this](QObject*) {
    UpdateVisibility();
    Changed();
  };
  from_->OnChange = [this](QObject*) { Changed(); };
  to_->OnChange = [this](QObject*) { Changed(); };
  older_->OnChange = [this](QObject*) { Changed(); };
  younger_->OnChange = [this](QObject*) { Changed(); };
  QObject::connect(round_, &QCheckBox::toggled, this, [this](bool) { Changed(); });
  QObject::connect(components_, &QLineEdit::textChanged, this, [this](const QString&) { Changed(); });
  QObject::connect(kept_, &QLineEdit::textChanged, this, [this](const QString&) { Changed(); });
  SetValue("");
}

void TDateRangeEdit::Changed() {
  if (quiet_ == 0 && OnChange) OnChange(this);
}

void TDateRangeEdit::UpdateVisibility() {
  const std::int32_t id = mode_->SelectedIntId();
  from_->setVisible(id == 1 || id == 3);
  to_->setVisible(id == 2 || id == 3);
  older_->setVisible(id == 5 || id == 6);
  younger_->setVisible(id == 4 || id == 6);
  round_->setVisible(id >= 4 && id <= 6);
  components_->setVisible(id == 7);
  kept_->setVisible(id == 8);
}

std::string TDateRangeEdit::Value() const {
  const std::string m = mode_->SelectedStrId();
  const std::string r = round_->isChecked() ? "-r" : "";
  if (m == "before") return m + "-" + to_->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator();
  if (m == "after") return m + "-" + from_->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator();
  if (m == "between")
    return m + "-" + from_->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() + "/" +
           to_->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator();
  if (m == "older") return m + "-" + older_->Value() + r;
  if (m == "younger") return m + "-" + younger_->Value() + r;
  if (m == "period") return m + "-" + younger_->Value() + r + "/" + older_->Value() + r;
  if (m == "components") return m + "-" + components_->text().toStdString();
  if (m == "kept") return kept_->text().toStdString();
  if (m == NoneStrId()) return {};
  return m;
}

void TDateRangeEdit::SetValue(std::string_view value) {
  ++quiet_;
  const std::string t = std::string(TrimBlanksView(value));
  std::string mode;
  bool round = false;
  bool taken = t.empty();
  static const char* const kKeywords[] = {"today",      "yesterday",  "this-week", "last-week",
                                          "this-month", "last-month", "this-year", "last-year"};
  for (const char* k : kKeywords)
    if (t == k) {
      mode = k;
      taken = true;
    }
  const std::size_t dash = t.find('-');
  if (!taken && dash != std::string::npos) {
    const std::string p = std::string(TrimBlanksView(std::string_view(t).substr(0, dash)));
    std::string r = std::string(TrimBlanksView(std::string_view(t).substr(dash + 1)));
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
      components_->setText(QString::fromStdString(r));
      taken = true;
    }
    if (taken) mode = p;
  }
  if (taken) {
    mode_->SetSelectedStrId(mode);
    round_->setChecked(round);
  } else {
    kept_->setText(QString::fromStdString(t));
    mode_->SetSelectedStrId("kept");
  }
  UpdateVisibility();
  --quiet_;
  Changed();
}

}  // namespace orv
