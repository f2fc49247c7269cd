// Edit with button, edit with slider, colour edit, date-time edit, time-shift edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>
#include <set>
#include <utility>

#include "controls/color_edit.h"
#include "controls/date_time_edit.h"
#include "controls/edit_with_button.h"
#include "controls/edit_with_slider.h"
#include "controls/time_shift_edit.h"
#include "controls/virtual_list_view.h"
#include "qt_env.h"

namespace orv {
namespace composite_edits_test {

// The composite forwards the events of its inner widgets. OnChange comes from a change of the
// edit's text, so setting the same path twice counts once. The click counter only adds up when the
// sender is the composite itself, not the inner button.
TEST(EditWithButtonTest, ValueTooltipAndEvents) {
  test::App();
  TEditWithButton box;
  int changes = 0, clicks = 0;
  box.OnChange = [&](QObject*) { ++changes; };
  box.OnButtonClick = [&](QObject* s) { clicks += s == &box; };
  box.SetValue("/a/long/path");
  EXPECT_EQ(changes, 1);  // through the edit
  EXPECT_EQ(box.Edit()->toolTip(), "/a/long/path");
  box.SetValue("/a/long/path");
  EXPECT_EQ(changes, 1);
  QTest::keyClicks(box.Edit(), "x");
  EXPECT_EQ(box.Value(), "/a/long/pathx");
  box.Button()->click();
  EXPECT_EQ(clicks, 1);
  // The composite asks for no width of its own and takes no focus itself; keyboard input belongs
  // to its inner parts.
  EXPECT_EQ(box.CalculatePreferredSize(-1).width(), 0);
  EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
}

// The slider, the edit and Value() are kept in step, but the events are not symmetric: a value set
// from code raises no OnChange, while a moved slider raises one.
TEST(EditWithSliderTest, SyncPageSizeAndClamp) {
  test::App();
  TEditWithSlider box;
  struct Case {
    // The page step grows with max - min: a span of 49 gives 2, 50 gives 5 and 100 gives 10, so 49
    // and 50 pin the border between two steps.
    int min, max, page;
  } cases[] = {{-50, 50, 10}, {0, 49, 2}, {0, 50, 5}};
  for (const Case& c : cases) {
    // The maximum is set before and after the minimum, so the final range does not depend on how a
    // bound is treated while the old and new limits are mixed.
    box.SetMax(c.max);
    box.SetMin(c.min);
    box.SetMax(c.max);
    EXPECT_EQ(box.Slider()->pageStep(), c.page) << c.min << ".." << c.max;
  }
  box.SetMin(0);
  box.SetMax(10);
  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };
  box.SetValue(4);
  EXPECT_EQ(box.Slider()->value(), 4);
  EXPECT_EQ(changes, 0);
  box.Slider()->setValue(7);
  EXPECT_EQ(box.Value(), 7);
  EXPECT_EQ(box.Edit()->text(), "7");
  EXPECT_EQ(changes, 1);
  box.Edit()->clear();
  // Of the five keys only 2, 0 and 0 get through. The resulting 200 is above the maximum of 10 and
  // still counts as the value while typing, whereas the slider already stops at 10.
  QTest::keyClicks(box.Edit(), "2a0-0");  // letters and signs are swallowed
  EXPECT_EQ(box.Edit()->text(), "200");
  EXPECT_EQ(box.Value(), 200);  // while typing
  EXPECT_EQ(box.Slider()->value(), 10);
  // Qt sends this signal on Enter or when focus leaves. It is raised by hand here because this is
  // the moment the typed 200 is cut to the maximum, in the value and in the text.
  Q_EMIT box.Edit()->editingFinished();
  EXPECT_EQ(box.Value(), 10);
  EXPECT_EQ(box.Edit()->text(), "10");
}

// TColor holds red in its lowest byte, the reverse of the hex text, so typed FF8000 reads back as
// 0x0080FF. Both forms are checked in each direction to catch swapped bytes.
TEST(ColorEditTest, TypedColoursAndHexForms) {
  test::App();
  TColorEdit box;
  EXPECT_EQ(box.Edit()->text(), "#FFFFFF");
  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };
  box.Edit()->clear();
  // Six keys raise OnChange once: the incomplete texts on the way are no colour yet. The edit also
  // adds the # and turns the letters to upper case.
  QTest::keyClicks(box.Edit(), "ff8000");
  EXPECT_EQ(box.Edit()->text(), "#FF8000");
  EXPECT_EQ(box.ColorAsTColor(), 0x0080FF);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(box.Edit()->palette().color(QPalette::Text), QColor(0, 0, 0));
  EXPECT_EQ(box.Edit()->palette().color(QPalette::Base), QColor(0xFF, 0x80, 0));
  // Five digits, a letter beyond F, a # in the middle and an empty text are all refused, and a
  // refused text leaves the previous colour in place.
  for (const char* bad : {"#12345", "12345G", "1#23456", ""}) {
    EXPECT_FALSE(IsValidColorText(bad)) << bad;
    box.SetColorAsHexColor(bad);
    EXPECT_EQ(box.ColorAsTColor(), 0x0080FF) << bad;
  }
  box.SetColorAsTColor(0x0000FF);
  EXPECT_EQ(box.ColorAsHexColor(), "FF0000");
  // Blanks around the text, a leading # and lower-case digits are accepted from code.
  box.SetColorAsHexColor("  #00ff00 ");
  EXPECT_EQ(box.ColorAsTColor(), 0x00FF00);
  EXPECT_EQ(changes, 1);  // values from code raise nothing
  // This callback takes the place of the real dialog, which would block the test in its modal
  // loop. Returning true accepts the colour: 0x123456 has blue 12, green 34 and red 56, hence the
  // hex text 563412.
  box.ExecuteColorDialog = [](TColor& c) {
    c = 0x123456;
    return true;
  };
  box.Button()->click();
  EXPECT_EQ(box.ColorAsHexColor(), "563412");
}

// A system colour (high byte 0x80, the number in the low byte) is painted as the system's
// own, alike in the colour edit and in the list view; its text is the low bytes.
TEST(ColorEditTest, SystemColoursPaintAsTheSystemsOwn) {
  test::App();
  TColorEdit box;
  TVirtualListView list;
  list.AddColumn(vlvColCustomStr, 0, "c", 80, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
  list.AddItem(1, false, {"x"}, {});
  const QPalette& palette = box.palette();
  struct Case {
    // Unsigned, since a constant such as 0x8000000F does not fit a signed 32-bit field and would
    // be a narrowing error inside the braces.
    std::uint32_t color;
    QColor shown;
    const char* text;
  } cases[] = {
      {0x8000000F, palette.color(QPalette::Button), "#0F0000"},
      {0x8000000D, palette.color(QPalette::Highlight), "#0D0000"},
      {0x80000005, palette.color(QPalette::Base), "#050000"},
      {0x80000008, palette.color(QPalette::Text), "#080000"},
      {0x80000018, palette.color(QPalette::ToolTipBase), "#180000"},
      {0x800000FF, palette.color(QPalette::Window), "#FF0000"},  // no such system colour
      {0x0080FF, QColor(0xFF, 0x80, 0), "#FF8000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gui::ColorToQColor(c.color, palette), c.shown) << std::hex << c.color;
    box.SetColorAsTColor(static_cast<TColor>(c.color));
    // The number is kept as given and not resolved to the painted colour, so it can follow the
    // palette. 0x8000000F therefore shows the text #0F0000 while the background is the palette's
    // button colour.
    EXPECT_EQ(box.ColorAsTColor(), static_cast<TColor>(c.color));
    EXPECT_EQ(gui::FromQ(box.Edit()->text()), c.text) << std::hex << c.color;
    EXPECT_EQ(box.Edit()->palette().color(QPalette::Base), c.shown) << std::hex << c.color;
    const QColor ink = box.Edit()->palette().color(QPalette::Text);
    // The text colour depends on the weighted brightness of the colour shown. For FF8000 this is
    // 0.25 * 255 + 0.625 * 128 + 0 = 143.75, above 128, so the ink is black; at 128 or below it is
    // white.
    const bool light = 0.25 * c.shown.red() + 0.625 * c.shown.green() + 0.125 * c.shown.blue() > 128;
    EXPECT_EQ(ink, light ? QColor(0, 0, 0) : QColor(255, 255, 255)) << std::hex << c.color;
    // The item's field is written directly and the model is asked afterwards, so the list must
    // resolve the system colour when its data is read.
    list.VirtualItems[0].FontColor = c.color;
    EXPECT_EQ(list.model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), c.shown) << std::hex << c.color;
  }
}

// The pattern always has two-digit days and months, a four-digit year and a 24-hour time, whatever
// lengths Qt's formats use; only field order and separators are taken from them. Minutes are
// written nn because mm already stands for the month.
TEST(DateTimeEditTest, PatternsFromDateAndTimeFormats) {
  struct Case {
    const char* date;
    const char* time;
    const char* pattern;
  } cases[] = {
      {"dd.MM.yyyy", "HH:mm:ss", "dd.mm.yyyy hh:nn:ss"},
      {"M/d/yy", "h:mm:ss AP t", "mm/dd/yyyy hh:nn:ss"},  // 24-hour, no designator, no zone
      {"yyyy-MM-dd", "HH:mm:ss t", "yyyy-mm-dd hh:nn:ss"},
      {"dddd, d MMMM yyyy", "H.mm.ss", "dd.mm.yyyy hh.nn.ss"},  // the time's own separator
      {"d MMM yyyy", "HH 'h' mm 'min' ss 's'", "dd.mm.yyyy hh:nn:ss"},
      {"d/M/yy", "mm:ss", "dd/mm/yyyy nn:ss:hh"},  // a missing field follows
      {"d/M/yy", "", "dd/mm/yyyy hh:nn:ss"},
      // Marks are left out; a separator of several bytes is taken whole; words between the
      // fields are no separator.
      {"d\u200F/M\u200F/yyyy", "h:mm:ss AP", "dd/mm/yyyy hh:nn:ss"},       // ar_EG
      {"yy. M. d.", "AP h\uC2DC m\uBD84 s\uCD08", "yyyy.mm.dd hh:nn:ss"},  // ko_KR
      {"yyyy/MM/dd", "H\u6642mm\u5206ss\u79D2", "yyyy/mm/dd hh:nn:ss"},    // ja_JP
      {"d/M/yy", "H \u0E19\u0E32\u0E2C\u0E34\u0E01\u0E32 mm \u0E19\u0E32\u0E17\u0E35 ss", "dd/mm/yyyy hh:nn:ss"},
      {"yyyy-MM-dd", "\u0F46\u0F74\u0F0B h \u0F66\u0F90\u0F62\u0F0B\u0F58\u0F0B mm:ss AP", "yyyy-mm-dd hh:nn:ss"},
      {"yy-MM-dd", "H-'a' 'horo' 'kaj' m:ss", "yyyy-mm-dd hh:nn:ss"},
      {"dd\u2215MM\u2215yyyy", "HH\uFF1Amm\uFF1Ass", "dd\u2215mm\u2215yyyy hh\uFF1Ann\uFF1Ass"},
      {"d.M.yyyy'.'", "HH'.'mm", "dd.mm.yyyy hh:nn:ss"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimePatternFromQtFormats(c.date, c.time), c.pattern) << c.date << " " << c.time;
  // Each field letter becomes 0, an optional digit in a Qt input mask, and separators are copied
  // as they are. The part after the semicolon makes the underscore the sign for an empty place.
  EXPECT_EQ(DateTimeMaskFromPattern("dd.mm.yyyy hh:nn:ss"), "00.00.0000 00:00:00;_");
  EXPECT_EQ(DateTimeMaskFromPattern("dd.mm.yyyy hh.nn.ss"), "00.00.0000 00.00.00;_");
  EXPECT_EQ(DateTimeMaskFromPattern("dd\u2215mm\u2215yyyy hh:nn:ss"), "00\u221500\u22150000 00:00:00;_");
  // The zone goes together with the brackets, comma or blank that set it off, at either end of the
  // format. Quoted words such as 'min' are literal text and stay.
  struct Zone {
    const char* format;
    const char* kept;
  } zones[] = {{"HH:mm:ss t", "HH:mm:ss"},     {"HH:mm:ss (t)", "HH:mm:ss"},
               {"APh:mm:ss [t]", "APh:mm:ss"}, {"h:mm:ss AP, t", "h:mm:ss AP"},
               {"t HH:mm:ss", "HH:mm:ss"},     {"HH 'h' mm 'min' ss 's' t", "HH 'h' mm 'min' ss 's'"}};
  for (const Zone& z : zones) EXPECT_EQ(TimeFormatWithoutZone(z.format), z.kept) << z.format;
  EXPECT_EQ(SystemLongTimeFormat().find('t'), std::string::npos);  // no time zone
}

// Every date and time format Qt knows gives a layout with each field once, separators of one
// whole character, a mask that takes the shown text, and a text that reads back as the value.
TEST(DateTimeEditTest, EveryLocaleGivesAWholeLayout) {
  test::App();
  TDateTimeEdit edit;
  // The back references \2 and \6 demand that both separators of the date, and both of the time,
  // are the same character. A repeated field would still match, which is why the sets below count
  // three different fields in each half.
  const QRegularExpression layout(
      QStringLiteral("^(dd|mm|yyyy)(.)(dd|mm|yyyy)\\2(dd|mm|yyyy) (hh|nn|ss)(.)(hh|nn|ss)\\6(hh|nn|ss)$"));
  // Many locales share their formats; the set tries each pair of date and time format once.
  std::set<std::pair<QString, QString>> formats;
  for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
    formats.insert({l.dateFormat(QLocale::ShortFormat), l.timeFormat(QLocale::LongFormat)});
  // Guards against a run that passes because Qt returned hardly any locales.
  ASSERT_GT(formats.size(), 50u);
  for (const auto& [date, time] : formats) {
    const std::string d = gui::FromQ(date), t = TimeFormatWithoutZone(gui::FromQ(time));
    const QString pattern = gui::ToQ(DateTimePatternFromQtFormats(d, t));
    const QRegularExpressionMatch m = layout.match(pattern);
    ASSERT_TRUE(m.hasMatch()) << d << " | " << t << ": " << gui::FromQ(pattern);
    EXPECT_EQ(QSet<QString>({m.captured(1), m.captured(3), m.captured(4)}).size(), 3) << gui::FromQ(pattern);
    EXPECT_EQ(QSet<QString>({m.captured(5), m.captured(7), m.captured(8)}).size(), 3) << gui::FromQ(pattern);
    // Groups 2 and 6 are the two separators. Letters and digits are ruled out because they could
    // be read as fields, typed digits or input mask codes.
    for (int i : {2, 6}) {
      const QChar c = m.captured(i).at(0);
      EXPECT_FALSE(c.isLetterOrNumber() || c.isSpace() || c.isMark() || c.category() == QChar::Other_Format ||
                   c == QChar::ReplacementCharacter)
          << d << " | " << t << ": " << gui::FromQ(pattern);
    }
    edit.SetDateFormat(d, t);
    // Day 5, month 8, hour 14, minute 30 and second 7 all differ, so two swapped fields show up in
    // the text.
    edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20190805143007");
    const QString shown = edit.text();
    EXPECT_EQ(shown, gui::ToQ(FormatDateTimeByPattern(edit.DateTime(), gui::FromQ(pattern)))) << gui::FromQ(pattern);
    EXPECT_EQ(edit.displayText(), shown) << gui::FromQ(pattern);
    EXPECT_TRUE(edit.hasAcceptableInput()) << gui::FromQ(shown);
    EXPECT_EQ(edit.toolTip(), pattern);
    // Moves the edit to another value first, so the final comparison can only succeed if the shown
    // text was really read back.
    edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20000101000000");
    edit.setText(shown);  // as typed
    EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20190805143007") << gui::FromQ(shown);
  }
}

// Chooses Paste in the edit's context menu, as a user does.
void PasteFromMenu(TDateTimeEdit& edit) {
  // The event is sent synchronously and the edit opens its menu without waiting for a choice, so
  // the menu can be fetched as the active popup right afterwards.
  QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&edit, &open);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  // A failed ASSERT leaves only this helper; the calling test goes on and then reports the
  // unchanged text as well.
  ASSERT_NE(menu, nullptr);
  // Only the start of the caption is compared, because Qt may append the shortcut to it.
  for (QAction* action : menu->actions())
    if (action->text().startsWith("&Paste")) action->trigger();
  // An open popup would stay the active one and take the input meant for the next case.
  menu->close();
}

// A paste fills the digit places from the selection's start (whichever way it was made),
// else from the cursor, by keys and by the context menu alike; the places it does not reach
// keep their digits.
TEST(DateTimeEditTest, PasteStartsAtTheSelection) {
  test::App();
  // Digits run on across separators. With the cursor at 3, "1231" puts 12 in the month and 31 in
  // the first half of the year, which keeps its last two zeros: 3100. A negative length selects
  // backwards and leaves the cursor at the start of the selection, a positive one at its end, so
  // the cursor alone cannot tell where to begin.
  struct Case {
    const char* what;
    const char* dateFormat;
    int start, length;  // a selection; length 0: the cursor at start
    const char* clipboard;
    const char* shown;
  } cases[] = {
      {"all (Ctrl+A)", "dd.MM.yyyy", -1, 0, "05.08.2019 14:30", "05.08.2019 14:30:00"},
      {"the date", "dd.MM.yyyy", 0, 10, "05.08.2019", "05.08.2019 00:00:00"},
      {"the date from its end", "dd.MM.yyyy", 10, -10, "05.08.2019", "05.08.2019 00:00:00"},
      {"the time", "dd.MM.yyyy", 11, 8, "14:30", "01.01.2000 14:30:00"},
      {"the year and on", "dd.MM.yyyy", 6, 13, "2019 14:30:15", "01.01.2019 14:30:15"},
      {"cursor in the month", "dd.MM.yyyy", 3, 0, "1231", "01.12.3100 00:00:00"},
      {"wide separators", "dd\u2215MM\u2215yyyy", 0, 0, "05.08.2019 14:30", "05\u221508\u22152019 14:30:00"},
      {"wide separators, the time", "dd\u2215MM\u2215yyyy", 11, 8, "14:30", "01\u221501\u22152000 14:30:00"},
  };
  const std::pair<const char*, std::function<void(TDateTimeEdit&)>> ways[] = {
      {"Ctrl+V", [](TDateTimeEdit& e) { QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier); }},
      {"Shift+Insert", [](TDateTimeEdit& e) { QTest::keyClick(&e, Qt::Key_Insert, Qt::ShiftModifier); }},
      {"menu", PasteFromMenu},
  };
  for (const auto& [way, paste] : ways) {
    for (const Case& c : cases) {
      // A new edit for each case, so no selection, cursor or value carries over.
      TDateTimeEdit edit;
      edit.show();
      edit.SetDateFormat(c.dateFormat, "HH:mm:ss");
      edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20000101000000");
      QApplication::clipboard()->setText(c.clipboard);
      if (c.start < 0)
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
      else if (c.length == 0)
        edit.setCursorPosition(c.start);
      else
        edit.setSelection(c.start, c.length);
      paste(edit);
      EXPECT_EQ(gui::FromQ(edit.text()), c.shown) << way << ": " << c.what;
      // The text alone is not enough: the stored date and time must have followed the paste.
      EXPECT_EQ(gui::FromQ(edit.text()), FormatDateTimeByPattern(edit.DateTime(), edit.Pattern()))
          << way << ": " << c.what;
      // Pasting must not leave an adapted text, such as one with the edit's own separators, on the
      // user's clipboard.
      EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard) << way << ": " << c.what;
    }
  }
  // Text dropped on the edit fills the places from where it lands; a read-only edit takes
  // nothing.
  TDateTimeEdit edit;
  edit.show();
  edit.SetDateFormat("dd.MM.yyyy", "HH:mm:ss");
  edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20000101000000");
  // Looks for a pixel over cursor position 11, the first hour digit after the ten characters of
  // the date and a blank. The point stays null when no pixel fits.
  QPoint hour;
  for (int x = 0; x < edit.width() && hour.isNull(); ++x)
    if (edit.cursorPositionAt(QPoint(x, edit.height() / 2)) == 11) hour = QPoint(x, edit.height() / 2);
  ASSERT_FALSE(hour.isNull());
  // The cursor is put elsewhere, so the time can only land in the hour if the drop position is
  // used.
  edit.setCursorPosition(0);
  QMimeData dropped;
  dropped.setText("14:30");
  // Enter, move and drop are sent in the order of a real drag. The mime data must outlive all
  // three events, which only point to it.
  QDragEnterEvent enter(hour, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&edit, &enter);
  QDragMoveEvent move(hour, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&edit, &move);
  QDropEvent drop(hour, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&edit, &drop);
  EXPECT_EQ(edit.text(), "01.01.2000 14:30:00");
  EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20000101143000");
  edit.setReadOnly(true);
  QApplication::clipboard()->setText("05.08.2019");
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "01.01.2000 14:30:00");
}

// A value is a number followed by a unit letter, split between the edit and the combo. The steps
// build on each other: each check relies on the number and unit left by the one before.
TEST(TimeShiftEditTest, ValuesUnitsAndWidths) {
  test::App();
  TTimeShiftEdit box;
  EXPECT_EQ(box.Value(), "0h");
  EXPECT_EQ(box.Combo()->currentText(), "Hours");
  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };
  box.SetValue("15i");
  EXPECT_EQ(box.Edit()->text(), "15");
  EXPECT_EQ(box.Combo()->currentText(), "Minutes");
  EXPECT_EQ(box.Value(), "15i");
  EXPECT_EQ(changes, 1);  // through the edit's change
  // A text without a number or without a unit is ignored as a whole.
  for (const char* ignored : {"x", "5"}) box.SetValue(ignored);
  EXPECT_EQ(box.Value(), "15i");
  // An unknown unit letter does not reject the number: 3 is taken and the unit stays at minutes,
  // giving 3i.
  box.SetValue("3q");
  EXPECT_EQ(box.Value(), "3i");
  box.SetValue("-2d");
  EXPECT_EQ(box.Value(), "-2d");
  // Neither a swallowed letter nor an emptied edit counts as a change.
  changes = 0;
  QTest::keyClicks(box.Edit(), "a");
  EXPECT_EQ(box.Value(), "-2d");
  box.Edit()->clear();
  EXPECT_EQ(changes, 0);
  box.SetValue("2d");
  box.SetHintType(tseHintDateTillNowExact);
  EXPECT_FALSE(box.toolTip().isEmpty());
  box.SetValue("-2d");
  EXPECT_TRUE(box.toolTip().isEmpty());  // "--2d" is no shift
  box.SetValue("2d");
  const QString hint = box.toolTip();
  box.SetHintType(tseHintNone);  // no tooltip any more, on any part
  EXPECT_TRUE(box.toolTip().isEmpty());
  EXPECT_TRUE(box.Edit()->toolTip().isEmpty());
  EXPECT_TRUE(box.Combo()->toolTip().isEmpty());
  box.SetValue("3d");
  EXPECT_TRUE(box.toolTip().isEmpty());
  EXPECT_EQ(box.Hint(), gui::FromQ(hint));  // kept for a later type
  // Choosing a type again works the hint out from the current value, so it now speaks of 3d
  // although the text kept meanwhile was for 2d.
  box.SetHintType(tseHintDateTillNowExact);
  EXPECT_FALSE(box.toolTip().isEmpty());
  EXPECT_NE(box.toolTip(), hint);  // three days, not two
  // Seven units, each as a singular and plural pair. The combo merges a pair into one entry, Day
  // and Days into Day(s), and new captions keep the selected unit.
  const std::string captions[14] = {"Second", "Seconds", "Minute", "Minutes", "Hour", "Hours", "Day",
                                    "Days",   "Week",    "Weeks",  "Month",   "Months", "Year", "Years"};
  box.SetUnitCaptions(captions);
  EXPECT_EQ(box.Combo()->currentText(), "Day(s)");
  // Up to a width of 150 the combo gets two thirds (100 of 150, 66 of 99); above that it gets
  // half, rounded down, so 151 gives 75.
  struct Case {
    int width, combo;
  } widths[] = {{150, 100}, {151, 75}, {99, 66}};
  for (const Case& c : widths) {
    box.resize(c.width, 30);
    box.SizeChanged();
    EXPECT_EQ(box.Combo()->width(), c.combo) << c.width;
  }
}

}  // namespace composite_edits_test
}  // namespace orv

namespace orv {
namespace composite_edits_test {

// In an auto-sized row the composites are as high as their edit, not as a fresh window.
TEST(CompositeEditsTest, RowHeightFollowsTheEdit) {
  // The row starts 10 pixels high and must size itself from its child. A plain line edit supplies
  // the expected height, so the check holds for any style or font; 4 pixels are left for margins.
  test::App();
  gui::TWinControl row;
  row.resize(300, 10);
  gui::Props(&row).SetAutoSize(true);
  auto* box = new TEditWithButton;
  box->setParent(&row);
  gui::Props(box).SetAlign(gui::TAlign::alClient);
  const int edit = QLineEdit().sizeHint().height();
  EXPECT_LE(box->CalculatePreferredSize(-1).height(), edit + 4);
  EXPECT_LE(gui::PreferredSize(&row, 300).height(), edit + 4);
}

}  // namespace composite_edits_test
}  // namespace orv

namespace orv {
namespace composite_edits_test {

// The edit covers pixels 0 to 59, then 7 pixels stay free, and the slider takes the rest up to
// 299, the last pixel of the 300.
TEST(CompositeEditsTest, SliderEditAtTheLeftWithItsWidth) {
  test::App();
  TEditWithSlider box;
  box.SetAutoSize(false);  // a window of its own would take its preferred width, 0
  box.resize(300, 40);
  box.SetEditMinWidth(60);
  box.SizeChanged();
  EXPECT_EQ(box.Edit()->geometry().left(), 0);
  EXPECT_EQ(box.Edit()->width(), 60);
  EXPECT_EQ(box.Slider()->geometry().left(), 67);
  EXPECT_EQ(box.Slider()->geometry().right(), 299);
}

}  // namespace composite_edits_test
}  // namespace orv

namespace orv {
namespace composite_edits_test {

// Mirroring puts the button on the left, unless the reverse flip keeps it on the right.
TEST(CompositeEditsTest, MirroredButtonSide) {
  test::App();
  for (bool reverse : {false, true}) {
    gui::TWinControl owner;
    owner.resize(300, 40);
    auto* box = new TEditWithButton(&owner);
    gui::Props(box).SetAlign(gui::TAlign::alTop);
    // Set before the flip, since it decides how the composite answers the mirroring of its owner.
    box->SetBiDiModeReverseFlip(reverse);
    owner.SizeChanged();
    owner.FlipChildren(true);
    box->AlignControls();
    const bool left = box->Button()->x() < box->Edit()->x();
    EXPECT_EQ(left, !reverse) << reverse;
    // On the left, the button needs its gap of 3 on the right, towards the edit; kept on the
    // right, it needs none on that side.
    EXPECT_EQ(gui::Props(box->Button()).BorderSpacing().Right, reverse ? 0 : 3);
    // Flipping toggles: the same call a second time undoes the mirroring, and the button must be
    // on the right again in both cases.
    owner.FlipChildren(true);
    box->AlignControls();
    EXPECT_GT(box->Button()->x(), box->Edit()->x()) << reverse;
  }
}

}  // namespace composite_edits_test
}  // namespace orv
