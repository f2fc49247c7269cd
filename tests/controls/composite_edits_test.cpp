// Edit with button, edit with slider, colour edit, date-time edit, time-shift edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "controls/color_edit.h"
#include "controls/date_time_edit.h"
#include "controls/edit_with_button.h"
#include "controls/edit_with_slider.h"
#include "controls/time_shift_edit.h"
#include "qt_env.h"

namespace orv {
namespace composite_edits_test {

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
  EXPECT_EQ(box.CalculatePreferredSize(-1).width(), 0);
  EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
}

TEST(EditWithSliderTest, SyncPageSizeAndClamp) {
  test::App();
  TEditWithSlider box;
  struct Case {
    int min, max, page;
  } cases[] = {{-50, 50, 10}, {0, 49, 2}, {0, 50, 5}};
  for (const Case& c : cases) {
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
  QTest::keyClicks(box.Edit(), "2a0-0");  // letters and signs are swallowed
  EXPECT_EQ(box.Edit()->text(), "200");
  EXPECT_EQ(box.Value(), 200);  // while typing
  EXPECT_EQ(box.Slider()->value(), 10);
  Q_EMIT box.Edit()->editingFinished();
  EXPECT_EQ(box.Value(), 10);
  EXPECT_EQ(box.Edit()->text(), "10");
}

TEST(ColorEditTest, TypedColoursAndHexForms) {
  test::App();
  TColorEdit box;
  EXPECT_EQ(box.Edit()->text(), "#FFFFFF");
  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };
  box.Edit()->clear();
  QTest::keyClicks(box.Edit(), "ff8000");
  EXPECT_EQ(box.Edit()->text(), "#FF8000");
  EXPECT_EQ(box.ColorAsTColor(), 0x0080FF);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(box.Edit()->palette().color(QPalette::Text), QColor(0, 0, 0));
  EXPECT_EQ(box.Edit()->palette().color(QPalette::Base), QColor(0xFF, 0x80, 0));
  for (const char* bad : {"#12345", "12345G", "1#23456", ""}) {
    EXPECT_FALSE(IsValidColorText(bad)) << bad;
    box.SetColorAsHexColor(bad);
    EXPECT_EQ(box.ColorAsTColor(), 0x0080FF) << bad;
  }
  box.SetColorAsTColor(0x0000FF);
  EXPECT_EQ(box.ColorAsHexColor(), "FF0000");
  box.SetColorAsHexColor("  #00ff00 ");
  EXPECT_EQ(box.ColorAsTColor(), 0x00FF00);
  EXPECT_EQ(changes, 1);  // values from code raise nothing
  box.ExecuteColorDialog = [](TColor& c) {
    c = 0x123456;
    return true;
  };
  box.Button()->click();
  EXPECT_EQ(box.ColorAsHexColor(), "563412");
}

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
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimePatternFromQtFormats(c.date, c.time), c.pattern) << c.date << " " << c.time;
  EXPECT_EQ(DateTimeMaskFromPattern("dd.mm.yyyy hh:nn:ss"), "00.00.0000 00:00:00;_");
  EXPECT_EQ(DateTimeMaskFromPattern("dd.mm.yyyy hh.nn.ss"), "00.00.0000 00.00.00;_");
  EXPECT_EQ(SystemLongTimeFormat().find('t'), std::string::npos);  // no time zone
}

TEST(DateTimeEditTest, StampsTypingAndPaste) {
  test::App();
  TDateTimeEdit edit;
  edit.SetDateFormat("dd.MM.yyyy", "H.mm.ss");
  edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20190805143000");
  EXPECT_EQ(edit.text(), "05.08.2019 14.30.00");
  edit.SetDateFormat("dd.MM.yyyy", "HH:mm:ss");
  EXPECT_EQ(edit.text(), "05.08.2019 14:30:00");
  for (const char* bad : {"2019080514300a", "201908051430001"}) {
    edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(bad);
    EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20190805143000") << bad;
  }
  int reported = 0;
  edit.OnDateTimeChange = [&](QObject*, TDateTime) { ++reported; };
  QApplication::clipboard()->setText("06.09.2020 10:15");
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "06.09.2020 10:15");  // left as it was
  EXPECT_EQ(edit.text(), "06.09.2020 10:15:00");
  EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20200906101500");
  Q_EMIT edit.editingFinished();
  EXPECT_EQ(reported, 0);  // the text changes already took the value
  edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20200906101501");
  EXPECT_EQ(reported, 0);
}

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
  for (const char* ignored : {"x", "5"}) box.SetValue(ignored);
  EXPECT_EQ(box.Value(), "15i");
  box.SetValue("3q");
  EXPECT_EQ(box.Value(), "3i");
  box.SetValue("-2d");
  EXPECT_EQ(box.Value(), "-2d");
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
  box.SetHintType(tseHintDateTillNowExact);
  EXPECT_FALSE(box.toolTip().isEmpty());
  EXPECT_NE(box.toolTip(), hint);  // three days, not two
  const std::string captions[14] = {"Second", "Seconds", "Minute", "Minutes", "Hour", "Hours", "Day",
                                    "Days",   "Week",    "Weeks",  "Month",   "Months", "Year", "Years"};
  box.SetUnitCaptions(captions);
  EXPECT_EQ(box.Combo()->currentText(), "Day(s)");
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
    box->SetBiDiModeReverseFlip(reverse);
    owner.SizeChanged();
    owner.FlipChildren(true);
    box->AlignControls();
    const bool left = box->Button()->x() < box->Edit()->x();
    EXPECT_EQ(left, !reverse) << reverse;
    EXPECT_EQ(gui::Props(box->Button()).BorderSpacing().Right, reverse ? 0 : 3);
    owner.FlipChildren(true);
    box->AlignControls();
    EXPECT_GT(box->Button()->x(), box->Edit()->x()) << reverse;
  }
}

}  // namespace composite_edits_test
}  // namespace orv
