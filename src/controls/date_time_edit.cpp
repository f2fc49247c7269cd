#include "controls/date_time_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/textshape.h"
#include "platform/gui/canvas.h"

namespace orv {

namespace {

// The separator a gap between two fields of a format gives: its one character once blanks,
// commas and marks (such as U+200F, which keeps the order of an Arabic date) are left out;
// none when a word stands there ("H\u6642mm\u5206", "HH 'h' mm") or nothing is left.
char32_t GapSeparator(const std::u32string& gap) {
  char32_t found = 0;
  for (char32_t c : gap) {
    const QChar::Category k = QChar::category(c);
    if (c == U',' || QChar::isSpace(c) || k == QChar::Other_Format || k == QChar::Mark_NonSpacing ||
        k == QChar::Mark_Enclosing || k == QChar::Mark_SpacingCombining)
      continue;
    if (found != 0 || QChar::isLetterOrNumber(c)) return 0;
    found = c;
  }
  return found;
}

// The fields of a Qt date or time format in their order, each once, and the separator of the
// first gap between two of them that has one: letters maps a format letter to its pattern
// letter (0: no field; such runs, like quoted text, count as words of the gap).
void ReadQtFormatFields(std::string_view qtFormat, char (*letters)(char c, std::size_t run), std::string& order,
                        char32_t& separator) {
  const std::u32string format = gui::ToQ(qtFormat).toStdU32String();
  std::u32string gap;
  bool quoted = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char32_t c = format[i];
    if (c == U'\'') {
      quoted = !quoted;
      gap += U'x';  // quoted text is a word, even when it is empty ('' is a quote)
      continue;
    }
    std::size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    if (!quoted && c < 128 && std::isalpha(static_cast<int>(c))) {
      i += run - 1;
      const char f = letters(static_cast<char>(c), run);
      if (f == 0 || order.find(f) != std::string::npos) {
        gap += U'x';
        continue;
      }
      if (!order.empty() && separator == 0) separator = GapSeparator(gap);
      order += f;
      gap.clear();
    } else {
      gap += c;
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

std::string PatternFields(std::string order, const char* all, const std::string& separator) {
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
  char32_t dateSeparator = 0, timeSeparator = 0;
  ReadQtFormatFields(qtDateFormat, DateFieldLetter, dateOrder, dateSeparator);
  ReadQtFormatFields(qtTimeFormat, TimeFieldLetter, timeOrder, timeSeparator);
  const auto utf8 = [](char32_t c, char fallback) {
    return c != 0 ? gui::FromQ(QString::fromUcs4(&c, 1)) : std::string(1, fallback);
  };
  return PatternFields(dateOrder, "dmy", utf8(dateSeparator, '.')) + " " +
         PatternFields(timeOrder, "hns", utf8(timeSeparator, ':'));
}

std::string TimeFormatWithoutZone(std::string_view qtTimeFormat) {
  QString kept;
  bool quoted = false;
  for (QChar c : gui::ToQ(qtTimeFormat)) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    kept += c;
  }
  kept.remove(QLatin1String("()"));
  kept.remove(QLatin1String("[]"));
  const auto loose = [](QChar c) { return c.isSpace() || c == QLatin1Char(','); };
  while (!kept.isEmpty() && loose(kept.back())) kept.chop(1);
  while (!kept.isEmpty() && loose(kept.front())) kept.remove(0, 1);
  return gui::FromQ(kept);
}

QString LongTimeFormatWithoutZone(const QLocale& locale) {
  return gui::ToQ(TimeFormatWithoutZone(gui::FromQ(locale.timeFormat(QLocale::LongFormat))));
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
  PutDigits(QApplication::clipboard()->text(), hasSelectedText() ? selectionStart() : cursorPosition());
}

void TDateTimeEdit::PutDigits(const QString& text, int position) {
  const std::string digits = KeepOrRemoveDigits(gui::FromQ(text), false);
  if (digits.empty() || isReadOnly()) return;
  // Positions count UTF-16 units, as the text does, so a separator of several bytes takes
  // one place.
  const QString pattern = gui::ToQ(pattern_);
  QString shown = displayText();
  int pos = position;
  const auto isPlace = [&](int i) { return QStringView(u"dmyhns").contains(pattern.at(i)); };
  for (char d : digits) {
    while (pos < pattern.size() && !isPlace(pos)) ++pos;
    if (pos >= pattern.size() || pos >= shown.size()) break;
    shown[pos] = QChar(d);
    ++pos;
  }
  setText(shown);
  setCursorPosition(pos);
}

void TDateTimeEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  for (QAction* action : menu->actions())
    if (QObject::disconnect(action, SIGNAL(triggered()), this, SLOT(paste())))
      connect(action, &QAction::triggered, this, [this] { PasteDigits(); });
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TDateTimeEdit::dropEvent(QDropEvent* event) {
  if (isReadOnly() || !event->mimeData()->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  PutDigits(event->mimeData()->text(), cursorPositionAt(event->position().toPoint()));
  event->acceptProposedAction();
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
