#include "controls/date_time_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/textshape.h"
#include "platform/gui/canvas.h"

namespace orv {

namespace {

// The fields of a Qt date or time format in their order, each once, and the first separator
// between two of them: letters maps a format letter to its pattern letter (0: no field);
// runs of a letter that give a name rather than a number are skipped.
void ReadQtFormatFields(std::string_view qtFormat, char (*letters)(char c, std::size_t run), std::string& order,
                        char& separator) {
  bool quoted = false;
  for (std::size_t i = 0; i < qtFormat.size(); ++i) {
    const char c = qtFormat[i];
    if (c == '\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    std::size_t run = 1;
    while (i + run < qtFormat.size() && qtFormat[i + run] == c) ++run;
    if (std::isalpha(static_cast<unsigned char>(c))) {
      i += run - 1;
      const char f = letters(c, run);
      if (f != 0 && order.find(f) == std::string::npos) order += f;
    } else if (!order.empty() && separator == 0 && order.size() < 3 && c != ' ' && c != ',') {
      separator = c;
    }
  }
}

char DateFieldLetter(char c, std::size_t run) {
  // A weekday name is no field; a month name is shown as the month's number.
  if (c == 'd') return run >= 3 ? 0 : 'd';
  return c == 'M' ? 'm' : c == 'y' ? 'y' : 0;
}

char TimeFieldLetter(char c, std::size_t) {
  // AM/PM designators, time zones and fractions of a second are no fields.
  return c == 'h' || c == 'H' ? 'h' : c == 'm' ? 'n' : c == 's' ? 's' : 0;
}

std::string PatternFields(std::string order, const char* all, char separator) {
  for (const char* f = all; *f != 0; ++f)
    if (order.find(*f) == std::string::npos) order += *f;
  std::string pattern;
  for (char f : order) {
    if (!pattern.empty()) pattern += separator;
    pattern += f == 'y' ? "yyyy" : std::string(2, f);
  }
  return pattern;
}

}  // namespace

std::string DateTimePatternFromQtFormats(std::string_view qtDateFormat, std::string_view qtTimeFormat) {
  std::string dateOrder, timeOrder;
  char dateSeparator = 0, timeSeparator = 0;
  ReadQtFormatFields(qtDateFormat, DateFieldLetter, dateOrder, dateSeparator);
  ReadQtFormatFields(qtTimeFormat, TimeFieldLetter, timeOrder, timeSeparator);
  return PatternFields(dateOrder, "dmy", dateSeparator != 0 ? dateSeparator : '.') + " " +
         PatternFields(timeOrder, "hns", timeSeparator != 0 ? timeSeparator : ':');
}

QString LongTimeFormatWithoutZone(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString kept;
  bool quoted = false;
  for (QChar c : format) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    kept += c;
  }
  return kept.trimmed();
}

std::string SystemLongTimeFormat() {
  return gui::FromQ(LongTimeFormatWithoutZone(QLocale::system()));
}

std::string DateTimeMaskFromPattern(std::string_view pattern) {
  std::string mask;
  for (char c : pattern) {
    if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's') {
      mask += '0';  // a digit place that may stay blank
    } else {
      if (std::string_view("ANaXx90Dd#HhBb><!{}[]\\").find(c) != std::string_view::npos) mask += '\\';
      mask += c;
    }
  }
  return mask + ";_";
}

std::string FormatDateTimeByPattern(TDateTime value, std::string_view pattern) {
  const TDateTimeParts p = DecodeDateTime(value);
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    int v = -1;
    switch (c) {
      case 'd': v = p.Day; break;
      case 'm': v = p.Month; break;
      case 'y': v = p.Year; break;
      case 'h': v = p.Hour; break;
      case 'n': v = p.Minute; break;
      case 's': v = p.Second; break;
      default: break;
    }
    if (v < 0) {
      out.append(run, c);
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%0*d", static_cast<int>(run), v);
      out += buf;
    }
    i += run;
  }
  return out;
}

TDateTimeEdit::TDateTimeEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this](const QString&) {
    if (silent_ != 0) return;
    (void)Parse();
    if (OnChange) OnChange(this);
  });
  connect(this, &QLineEdit::editingFinished, this, [this] {
    if (Parse() && OnDateTimeChange) OnDateTimeChange(this, value_);
    if (OnEditingDone && !isReadOnly()) OnEditingDone(this);
  });
  SetFormat(defDefault);
  value_ = std::nan("");  // so that the first write always shows
  SetDateTime(Now());
}

void TDateTimeEdit::SetDateFormat(std::string_view qtShortDateFormat, std::string_view qtLongTimeFormat) {
  pattern_ = DateTimePatternFromQtFormats(qtShortDateFormat, qtLongTimeFormat);
  ++silent_;
  setInputMask(gui::ToQ(DateTimeMaskFromPattern(pattern_)));
  if (!std::isnan(value_)) setText(gui::ToQ(FormatDateTimeByPattern(value_, pattern_)));
  --silent_;
  setToolTip(gui::ToQ(pattern_));
}

void TDateTimeEdit::SetFormat(TDateTimeEditFormat value) {
  format_ = value;
  SetDateFormat(gui::FromQ(QLocale::system().dateFormat(QLocale::ShortFormat)), SystemLongTimeFormat());
}

void TDateTimeEdit::SetDateTime(TDateTime value) {
  if (value == value_) return;
  value_ = value;
  ++silent_;
  setText(gui::ToQ(FormatDateTimeByPattern(value, pattern_)));
  --silent_;
}

void TDateTimeEdit::SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(std::string_view stamp) {
  SetDateTime(StampToDateTimeDef(stamp, value_));
}

bool TDateTimeEdit::Parse() {
  const TDateTime before = value_;
  value_ = StrToDateTimeByPattern(gui::FromQ(text()), pattern_, value_);
  return value_ != before;
}

void TDateTimeEdit::PasteDigits() {
  const std::string digits = KeepOrRemoveDigits(gui::FromQ(QApplication::clipboard()->text()), false);
  if (digits.empty()) return;
  // Each digit goes to the next digit place of the mask from the cursor on.
  QString shown = displayText();
  int pos = cursorPosition();
  for (char d : digits) {
    while (pos < static_cast<int>(pattern_.size()) && std::string_view("dmyhns").find(pattern_[static_cast<std::size_t>(pos)]) == std::string_view::npos)
      ++pos;
    if (pos >= static_cast<int>(pattern_.size()) || pos >= shown.size()) break;
    shown[pos] = QChar(d);
    ++pos;
  }
  setText(shown);
  setCursorPosition(pos);
}

void TDateTimeEdit::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    PasteDigits();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace orv
