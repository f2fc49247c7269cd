// TDateTimeEdit: a masked edit for one date and time. The layout follows the order and the
// separator of the numeric fields of the system's short date format, with a four-digit year,
// then those of the system's long time format, always two digits each and on the 24-hour
// clock (day and month names, AM/PM designators and time zones are not used). The value is
// kept as a date-time and offered as a 14-digit stamp. Typing updates the value silently;
// finishing the edit raises OnDateTimeChange when the value changed. Pasting takes the
// digits of the clipboard's text into the mask from the selection's start (or the cursor)
// on and leaves the clipboard as it was. Values set from code raise nothing. GUI thread.
#pragma once

#include <QLineEdit>
#include <QLocale>
#include <functional>
#include <string>
#include <string_view>

#include "core/dates.h"
#include "platform/gui/layout.h"

namespace orv {

enum TDateTimeEditFormat : std::int32_t { defDefault };

using TDateTimeEditChangeNotification = std::function<void(QObject* Sender, TDateTime ADateTime)>;

// Pattern in the letters d, m, y, h, n, s from a short date format and a long time format in
// Qt's notation ("dd.MM.yyyy", "M/d/yy", "yyyy-MM-dd"; "HH:mm:ss", "h.mm.ss AP t"): the date
// fields in their order (a month name counts as the month, a weekday is left out) with their
// separator, written "dd", "mm", "yyyy"; a blank; the hour, minute and second in their order
// with their separator, written "hh", "nn", "ss". A part's separator is the one character
// (of any script) of the first gap between two fields that holds one, blanks, commas and
// marks such as U+200F left out; a gap holding a word ("H\u6642mm\u5206ss\u79D2") or nothing
// else gives none, and then "." or ":" stands. Fields a format lacks follow in the usual order.
std::string DateTimePatternFromQtFormats(std::string_view qtDateFormat, std::string_view qtTimeFormat);
// A time format in Qt's notation without its time zone ("t") and the brackets, comma and
// blanks that only set the zone apart: "HH:mm:ss (t)" gives "HH:mm:ss".
std::string TimeFormatWithoutZone(std::string_view qtTimeFormat);
// The system's long time format so.
std::string SystemLongTimeFormat();
// A locale's long time format so.
QString LongTimeFormatWithoutZone(const QLocale& locale);
// The input mask (Qt notation) of such a pattern: every field letter an optional digit
// place ("0"), blanks shown as "_".
std::string DateTimeMaskFromPattern(std::string_view pattern);
// The value written by the pattern (dd mm yyyy hh nn ss).
std::string FormatDateTimeByPattern(TDateTime value, std::string_view pattern);

class TDateTimeEdit : public QLineEdit {
 public:
  explicit TDateTimeEdit(QWidget* parent = nullptr);

  TDateTime DateTime() const { return value_; }
  void SetDateTime(TDateTime value);
  std::string DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator() const { return DateTimeToStamp(value_); }
  // An unusable stamp leaves the value.
  void SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(std::string_view stamp);
  TDateTimeEditFormat Format() const { return format_; }
  void SetFormat(TDateTimeEditFormat value);
  // The layout from a short date format and a long time format in Qt's notation (the
  // system's by default).
  void SetDateFormat(std::string_view qtShortDateFormat, std::string_view qtLongTimeFormat);
  const std::string& Pattern() const { return pattern_; }
  // Pastes the digits of the clipboard's text from the selection's start, else from the
  // cursor, over the digit places that follow; the clipboard keeps its text. Ctrl+V,
  // Shift+Insert and the context menu's Paste do this; text dropped on the edit goes the
  // same way from the place it is dropped at.
  void PasteDigits();

  TDateTimeEditChangeNotification OnDateTimeChange;
  gui::TNotifyEvent OnChange;
  gui::TNotifyEvent OnEditingDone;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool Parse();
  // The digits of text into the digit places from position on; the others keep theirs.
  void PutDigits(const QString& text, int position);
  TDateTimeEditFormat format_ = defDefault;
  TDateTime value_ = 0;
  std::string pattern_;
  int silent_ = 0;
};

}  // namespace orv
