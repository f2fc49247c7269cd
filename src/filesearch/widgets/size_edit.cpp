#include "filesearch/widgets/size_edit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <charconv>
#include <cmath>

#include "core/paths.h"
#include "core/textshape.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"

namespace orv {
namespace {

using gui::Props;
using gui::TAlign;

bool IsInt32Text(std::string_view text) {
  std::int32_t v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

TSizeEdit::TSizeEdit(QWidget* parent) : gui::TWinControl(parent) {
  setFocusPolicy(Qt::NoFocus);
  resize(150, height());
  Props(this).SetAutoSize(true);
  units_ = new QComboBox(this);
  for (const char* unit : {"Byte", "KB", "MB", "GB", "TB", "PB"}) units_->addItem(QString::fromLatin1(unit));
  units_->setCurrentIndex(0);
  Props(units_).SetAlign(TAlign::alRight);
  edit_ = new QLineEdit(this);
  Props(edit_).SetAlign(TAlign::alClient);
  Props(edit_).SetSpacingRight(controlSpacing_);
  label_ = new QLabel(this);
  label_->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
  label_->setBuddy(edit_);
  label_->hide();
  Props(label_).SetAlign(TAlign::alLeft);
  Props(label_).SetSpacingBottom(1);
  Props(label_).SetSpacingRight(controlSpacing_);
  setTabOrder(edit_, units_);
  QObject::connect(units_, &QComboBox::currentIndexChanged, this, [this](int) { PartChanged(); });
  QObject::connect(edit_, &QLineEdit::textChanged, this, [this](const QString&) { PartChanged(); });
}

void TSizeEdit::PartChanged() {
  const std::string unit = units_->currentText().toLower().toStdString();
  sizeStr_ = edit_->text().toStdString();
  if (unit != "byte") sizeStr_ += unit;
  if (OnChange) OnChange(this);
}

void TSizeEdit::SetSizeStr(std::string_view value) {
  const std::string s = std::string(TrimBlanksView(value));
  if (s == sizeStr_) return;
  sizeStr_ = s;
  std::string lower = s;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  int unit = 0;
  std::string number;
  const std::size_t n = lower.size();
  if (n > 1 && lower[n - 1] == 'b') {
    const std::string units = "kmgtp";
    const std::size_t u = units.find(lower[n - 2]);
    if (u != std::string::npos) {
      unit = static_cast<int>(u) + 1;
      number = std::string(TrimBlanksView(std::string_view(lower).substr(0, n - 2)));
    }
  }
  if (unit == 0) {
    number = lower;
    if (!IsInt32Text(number)) {
      for (char& c : number)
        if (c >= 'a' && c <= 'z') c = ' ';
      number = std::string(TrimBlanksView(number));
    }
  }
  const QSignalBlocker block(units_);
  units_->setCurrentIndex(unit);
  if (edit_->text() != gui::ToQ(number)) edit_->setText(gui::ToQ(number));  // re-forms SizeStr
}

std::int64_t TSizeEdit::SizeInt() const {
  return ParseByteSize(sizeStr_, -1);
}

void TSizeEdit::SetSizeInt(std::int64_t value) {
  // Locale-free: "." and no grouping, so that the text reads back the same everywhere.
  char digits[64];
  const auto general =
      std::to_chars(digits, digits + sizeof digits, static_cast<double>(value), std::chars_format::general, 15);
  const auto d = general.ptr - digits;
  std::string text;
  if (d <= 3) {
    text = std::to_string(value) + " Byte";
  } else {
    static const char* const kUnits[] = {" KB", " MB", " GB", " TB"};
    const int step = d <= 6 ? 1 : d <= 9 ? 2 : d <= 12 ? 3 : 4;
    char scaled[64];
    const auto fixed = std::to_chars(scaled, scaled + sizeof scaled,
                                     static_cast<double>(value) / std::pow(1024.0, step), std::chars_format::fixed, 3);
    text = std::string(scaled, fixed.ptr) + kUnits[step - 1];
  }
  SetSizeStr(text);
}

void TSizeEdit::SetCaption(std::string_view value) {
  if (value == caption_) return;
  caption_ = std::string(value);
  label_->setText(gui::ToQ(caption_));
  label_->setVisible(!caption_.empty());
  if (caption_.empty()) edit_->setAccessibleName(QString());
  gui::NameField(units_, label_->text());  // the unit list belongs to the same caption
}

void TSizeEdit::SetControlSpacing(int value) {
  if (value == controlSpacing_) return;
  controlSpacing_ = value;
  Props(edit_).SetSpacingRight(value);
  Props(label_).SetSpacingRight(value);
}

void TSizeEdit::SetCaptionMinWidth(int value) {
  if (value == captionMinWidth_) return;
  captionMinWidth_ = value;
  label_->setMinimumWidth(value);
}

}  // namespace orv
