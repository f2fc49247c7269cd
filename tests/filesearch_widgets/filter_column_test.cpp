// Setting filters in the filter column gives the same filter objects a batch run builds
// from the same keys; values given to the column come back unchanged when nothing is edited.
#include "filesearch/widgets/filter_column.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "app/main_setup.h"
#include "app/prog_obj.h"
#include "batch_search.h"
#include "controls/collapsible_panel.h"
#include "controls/date_time_edit.h"
#include "controls/id_combo_box.h"
#include "controls/options_panel.h"
#include "controls/qt_env.h"
#include "controls/time_shift_edit.h"
#include "filelist/file_list.h"
#include "filesearch/date_filter.h"
#include "filesearch/extension_filter.h"
#include "filesearch/name_filter.h"
#include "filesearch/size_filter.h"
#include "filesearch/temp_tree.h"
#include "filesearch/text_filter.h"
#include "filesearch/widgets/date_range_edit.h"
#include "filesearch/widgets/size_edit.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"
#include "settingsui/save_settings.h"

namespace orv {
namespace filter_column_test {

// Compares the filter settings of two lists by their getters, not the files they found. The checks
// are EXPECT, so one difference doesn't hide the next. The option sets go through EXPECT_TRUE with
// ==, so a failure there prints no values, only the caller's SCOPED_TRACE text. A new filter
// setting needs its own line here, or the two sides can drift apart unnoticed.
void ExpectSame(TFileListView& list, TFileListView& dialog) {
  EXPECT_EQ(list.FileNameFilter().FilterNameStr(), dialog.FileNameFilter().FilterNameStr());
  EXPECT_TRUE(list.FileNameFilter().Options() == dialog.FileNameFilter().Options());
  EXPECT_EQ(list.FilePathFilter().FilterNameStr(), dialog.FilePathFilter().FilterNameStr());
  EXPECT_TRUE(list.FilePathFilter().Options() == dialog.FilePathFilter().Options());
  EXPECT_EQ(list.FilePathFilter().FilterNamePathLevelStr(), dialog.FilePathFilter().FilterNamePathLevelStr());
  EXPECT_EQ(list.FilePathFilter().FilterFolderLevelStr(), dialog.FilePathFilter().FilterFolderLevelStr());
  EXPECT_EQ(list.FileExtensionFilter().GetCurrentExtensionsStr(","),
            dialog.FileExtensionFilter().GetCurrentExtensionsStr(","));
  EXPECT_EQ(list.FileSizeFilter().SizeMinStr(), dialog.FileSizeFilter().SizeMinStr());
  EXPECT_EQ(list.FileSizeFilter().SizeMaxStr(), dialog.FileSizeFilter().SizeMaxStr());
  EXPECT_EQ(list.FileSizeFilter().AllowAllSizes(), dialog.FileSizeFilter().AllowAllSizes());
  EXPECT_EQ(list.FileDateFilter().DateCreatedStr(), dialog.FileDateFilter().DateCreatedStr());
  EXPECT_EQ(list.FileDateFilter().DateModifiedStr(), dialog.FileDateFilter().DateModifiedStr());
  EXPECT_EQ(list.FileDateFilter().DateAccessedStr(), dialog.FileDateFilter().DateAccessedStr());
  EXPECT_EQ(list.FileExtensionFilter().FilterFileType(), dialog.FileExtensionFilter().FilterFileType());
  EXPECT_EQ(list.FileExtensionFilter().AllowAllFileTypes(), dialog.FileExtensionFilter().AllowAllFileTypes());
  EXPECT_EQ(list.TextFileFilter().FilterStrEncoding(), dialog.TextFileFilter().FilterStrEncoding());
  EXPECT_EQ(list.TextFileFilter().FilterStrBOM(), dialog.TextFileFilter().FilterStrBOM());
  EXPECT_EQ(list.TextFileFilter().FilterStrLineBreakType(), dialog.TextFileFilter().FilterStrLineBreakType());
  EXPECT_EQ(list.TextFileFilter().GetFilterCount(), dialog.TextFileFilter().GetFilterCount());
}

// Looks a box up by the value it stands for, so tests don't depend on the order of the boxes. A
// value that is not in the list adds a failure and gives nullptr. The callers use the result
// without a check, so they must pass values the list holds.
QCheckBox* Box(TOptionsPanel* list, std::string_view value) {
  for (const TOptionItem& item : list->Items())
    if (item.Value == value) return item.Control;
  ADD_FAILURE() << "no box " << value;
  return nullptr;
}

// The list's own "activate only this" on the first value, then a click on each other one.
void CheckOnly(TOptionsPanel* list, std::initializer_list<std::string_view> values) {
  // The popup call comes first because it tells the list which box the menu item then acts on.
  // That leaves one box checked, so each later click switches a box on. With {"text", "image"} the
  // list holds only "text" after the menu and "text,image" after the click. The values must not be
  // empty, since the first one is read at once, and a repeated value would be switched off again.
  list->PopUpMenuPopup(Box(list, *values.begin()));
  list->PopUpMenuItemClick(3);
  for (auto it = values.begin() + 1; it != values.end(); ++it) Box(list, *it)->click();
}

// Sends key events instead of calling setText, so the edit also emits textEdited, as it does for a
// user. Text already in the edit is not cleared first; the tests here type into edits that are
// still empty.
void Type(QLineEdit* edit, const char* text) {
  edit->setFocus();
  QTest::keyClicks(edit, text);
}

// The column in a scroll area as the folder dialog holds it.
struct ScrolledColumn {
  // The column keeps working on the given filters after construction, so they must outlive this
  // object. The tests declare them first, which makes them go last.
  explicit ScrolledColumn(TFolderDialogFilters& filters, int height) {
    // Lets the area fit the column to its viewport and follow the column's size as sections open.
    // Without it the column would keep its own size and the height checks would say nothing about
    // scrolling.
    scroll.setWidgetResizable(true);
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column = new TFilterColumn(filters);
    // The scroll area takes ownership here, so the column is deleted with it and must not be
    // deleted by hand.
    scroll.setWidget(column);
    // There is no horizontal scroll bar, so the area has to be wide enough for the whole column,
    // with 30 pixels to spare beside it. A needed width of 400 gives 430, while 300 gives the
    // minimum of 380.
    scroll.resize(std::max(380, column->NeededWidth() + 30), height);
    scroll.show();
    Settle();
  }
  static void Settle() {
    // Layout changes travel as posted events, and handling one can post another, from a section up
    // to the column and on to the scroll area. Several rounds let the sizes come to rest before a
    // test measures them.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // The widget's bottom edge in the column's coordinates.
  int Bottom(QWidget* widget) const { return widget->mapTo(column, QPoint(0, widget->height())).y(); }
  QScrollArea scroll;
  TFilterColumn* column;
};

// Uses a low area of 300 pixels so that scrolling is needed from the start, and shows the optional
// file type and text file sections so that the loop opens those as well. Heights are read only
// after Settle, because SetOpen alone need not have moved the layout yet.
TEST(FilterColumnTest, ColumnScrollsToEverySectionItOpens) {
  test::App();
  TFolderDialogFilters filters;
  filters.ShowFilterFileType = true;
  filters.ShowFilterTextFiles = true;
  ScrolledColumn view(filters, 300);
  // Only the name section is open: the column is taller than the area already.
  EXPECT_GT(view.scroll.verticalScrollBar()->maximum(), 0);
  for (int i = 0; i < TFilterColumn::kSectionCount; ++i)
    view.column->Section(static_cast<TFilterColumn::TSection>(i))->SetOpen(true);
  view.Settle();
  // The column grows with what opened, so the last section's options can be scrolled to.
  EXPECT_GE(view.column->height(), view.column->heightForWidth(view.column->width()));
  EXPECT_LE(view.Bottom(view.column->HiddenBox()), view.column->height());
  EXPECT_LE(view.Bottom(view.column->Section(TFilterColumn::secOptions)), view.column->height());
  // The scroll range has to be exactly the part that doesn't fit: a column of 900 pixels in a
  // viewport of 300 would give a maximum of 600. A smaller range would cut off the end, a larger
  // one would scroll into nothing.
  EXPECT_EQ(view.scroll.verticalScrollBar()->maximum(), view.column->height() - view.scroll.viewport()->height());
  view.scroll.verticalScrollBar()->setValue(view.scroll.verticalScrollBar()->maximum());
  EXPECT_TRUE(view.column->SubDirsBox()->visibleRegion().boundingRect().isValid());
  // The wheel over a list that has no focus scrolls the column and leaves the list's value.
  view.scroll.verticalScrollBar()->setValue(0);
  // The bar was put back to 0 just before, so a value above 0 further down can only come from the
  // wheel event.
  QComboBox* modes = view.column->DateEdit(0)->ModeList();
  const int mode = modes->currentIndex();
  // An angle of -120 is one notch downwards. A plain QComboBox would take it and step to its next
  // entry, so the index is remembered first.
  QWheelEvent down(QPointF(5, 5), modes->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  // sendEvent delivers at once, so no Settle is needed before the checks. The scroll area gets the
  // event only if the list ignores it, because Qt then passes it on to the parent widgets.
  QCoreApplication::sendEvent(modes, &down);
  EXPECT_EQ(modes->currentIndex(), mode);
  EXPECT_GT(view.scroll.verticalScrollBar()->value(), 0);
  // Closing them again shrinks the column.
  const int open = view.column->height();
  for (int i = 0; i < TFilterColumn::kSectionCount; ++i)
    view.column->Section(static_cast<TFilterColumn::TSection>(i))->SetOpen(false);
  view.Settle();
  EXPECT_LT(view.column->height(), open);
}

// Choosing a mode must make room for its inputs without a further action. Each case measures the
// section with no mode set, picks the mode, and measures again.
TEST(FilterColumnTest, DateModesShowTheirInputsAtOnce) {
  test::App();
  TFolderDialogFilters filters;
  ScrolledColumn view(filters, 600);
  TCollapsiblePanel* section = view.column->Section(TFilterColumn::secModified);
  section->SetOpen(true);
  view.Settle();
  TDateRangeEdit* edit = view.column->DateEdit(1);
  struct Case {
    const char* mode;
    // A function rather than a pointer, so the widget is asked for only after the mode has been
    // chosen.
    std::function<QWidget*()> input;
  } cases[] = {
      {"between", [edit] { return static_cast<QWidget*>(edit->ToDate()); }},
      {"before", [edit] { return static_cast<QWidget*>(edit->ToDate()); }},
      {"period", [edit] { return static_cast<QWidget*>(edit->YoungerThan()); }},
      {"components", [edit] { return edit->ComponentPanel(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Goes back to no filter before each case. "between" and "before" both show the same ToDate
    // input, so without this the second one would start with the input already open and the
    // section would not grow.
    edit->SetValue("");
    view.Settle();
    const int closedHeight = section->height();
    // The user's choice in the mode list.
    int index = -1;
    // Finds the mode by its string id, not by position or caption, and stops at the first match.
    // If none matches, index stays -1 and the ASSERT below ends the test before a mode is set.
    for (int i = 0; i < edit->ModeList()->Count() && index < 0; ++i)
      if (edit->ModeList()->GetItemStrId(i) == c.mode) index = i;
    ASSERT_GE(index, 0);
    edit->ModeList()->setCurrentIndex(index);
    view.Settle();
    QWidget* input = c.input();
    // Has to hold before the geometry is checked, since the position of a hidden widget proves
    // nothing.
    ASSERT_TRUE(input->isVisible());
    EXPECT_GT(section->height(), closedHeight);
    // The input lies inside the section (not cut off below it) and the next section follows.
    EXPECT_LE(input->mapTo(section, QPoint(0, input->height())).y(), section->height());
    EXPECT_GE(view.column->Section(TFilterColumn::secAccessed)->y(), section->y() + section->height());
  }
}

// Each case describes one filter twice, as batch keys and as actions on the column. The actions
// fill properties, ApplyTo carries them into one list's filters, the batch run sets up the other
// list, and ExpectSame compares the two.
TEST(FilterColumnTest, EditsGiveTheFilterObjectsOfTheSameKeys) {
  test::App();
  // The static makes the setup run once per process, even if the test is repeated. The comma
  // operator drops the results of the two calls and leaves true as the value.
  static const bool once = (InitProgramTexts(), LoadLanguage(kLangIdEN), true);
  (void)once;
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("d/a.txt", "a");

  struct Case {
    const char* what;
    TStrArray keys;
    std::function<void(TFilterColumn&)> edit;
  };
  const Case cases[] = {
      {"name and match case",
       {"filter-name=report", "filter-name-matchcase=1"},
       [](TFilterColumn& c) {
         Type(c.NameEdit(), "report");
         // The first argument picks the section, false for the name and true for the path. The
         // second is the position of the box, so the cases depend on the order of the option
         // boxes.
         c.OptionBox(false, 0)->click();
       }},
      {"whole words at the beginning",
       {"filter-name=a|b", "filter-name-words=front"},
       [](TFilterColumn& c) {
         Type(c.NameEdit(), "a|b");
         c.OptionBox(false, 2)->click();
       }},
      {"whole words",
       {"filter-name=ab", "filter-name-words=1", "filter-name-diacritics=1"},
       [](TFilterColumn& c) {
         Type(c.NameEdit(), "ab");
         // Boxes 2 and 3 together make up "filter-name-words=1", while box 2 alone gives "front"
         // as in the case above. Box 1 stands for the diacritics key.
         c.OptionBox(false, 2)->click();
         c.OptionBox(false, 3)->click();
         c.OptionBox(false, 1)->click();
       }},
      {"path with levels and regex",
       {"filter-path=^do", "filter-path-level=1-3", "filter-path-regex=1"},
       [](TFilterColumn& c) {
         Type(c.PathEdit(), "^do");
         Type(c.PathLevelEdit(), "1-3");
         c.OptionBox(true, 7)->click();
       }},
      {"folder levels", {"filter-folderlevel=2;4"}, [](TFilterColumn& c) { Type(c.FolderLevelEdit(), "2;4"); }},
      {"extensions", {"filter-ext=txt,csv"}, [](TFilterColumn& c) { Type(c.ExtensionEdit(), "txt,csv"); }},
      {"sizes",
       {"filter-size-min=10kb", "filter-size-max=2mb"},
       [](TFilterColumn& c) {
         Type(c.SizeMin()->NumberEdit(), "10");
         // The unit is chosen by position: 1 has to match "kb" here and 2 has to match "mb" below.
         c.SizeMin()->UnitList()->setCurrentIndex(1);
         Type(c.SizeMax()->NumberEdit(), "2");
         c.SizeMax()->UnitList()->setCurrentIndex(2);
       }},
      {"created today",
       {"filter-date-created=today"},
       [](TFilterColumn& c) {
         c.DateEdit(0)->ModeList()->setFocus();
         // One step down from the starting entry has to reach "today", so an entry placed between
         // them would break this case.
         QTest::keyClick(c.DateEdit(0)->ModeList(), Qt::Key_Down);
       }},
      {"modified after a date",
       {"filter-date-modified=after-20240102030405"},
       [](TFilterColumn& c) { c.DateEdit(1)->SetValue("after-20240102030405"); }},
      {"file types",
       {"filter-type=text,image"},
       [](TFilterColumn& c) {
         CheckOnly(c.List(TFilterColumn::secFileType), {"text", "image"});
       }},
      {"one encoding",
       {"filter-enc=utf-8"},
       [](TFilterColumn& c) { CheckOnly(c.List(TFilterColumn::secEncoding), {"utf-8"}); }},
      {"without byte order mark",
       {"filter-bom=0"},
       [](TFilterColumn& c) { Box(c.List(TFilterColumn::secBom), "1")->click(); }},
      {"two line breaks and an encoding",
       {"filter-lb=crlf,lf", "filter-enc=utf-16le,utf-16be"},
       [](TFilterColumn& c) {
         CheckOnly(c.List(TFilterColumn::secLineBreak), {"crlf", "lf"});
         CheckOnly(c.List(TFilterColumn::secEncoding), {"utf-16le", "utf-16be"});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFolderDialogFilters properties;
    properties.ShowFilterFileType = true;
    properties.ShowFilterTextFiles = true;
    {
      // The column lives only in this block. What the dialog list gets afterwards therefore comes
      // from properties alone, and an edit that stayed in a widget would show up as a difference.
      TFilterColumn column(properties);
      c.edit(column);
    }
    TFileListView dialog;
    ConfigureMainFileList(dialog);
    properties.ApplyTo(dialog.FileNameFilter(), dialog.FilePathFilter(), dialog.FileExtensionFilter(),
                       dialog.FileSizeFilter(), dialog.FileDateFilter(), dialog.TextFileFilter());

    TFileListView list;
    test::RunBatchSearch(list, {tree.Path("d")}, c.keys);
    ExpectSame(list, dialog);
    // Every case sets something, so that equal defaults prove nothing.
    EXPECT_FALSE(list.FileNameFilter().FilterNameStr() + list.FilePathFilter().FilterNameStr() +
                         list.FilePathFilter().FilterFolderLevelStr() +
                         list.FileExtensionFilter().GetCurrentExtensionsStr(",") + list.FileSizeFilter().SizeMinStr() +
                         list.FileDateFilter().DateCreatedStr() + list.FileDateFilter().DateModifiedStr() ==
                     "" &&
                 list.FileExtensionFilter().AllowAllFileTypes() && list.TextFileFilter().GetFilterCount() == 0);
  }
}

// Building the column loads values into its editors, which could write them back in another form.
// Values such as "10 MB" and "last-2-weeks" must survive that as they were spelled.
TEST(FilterColumnTest, GivenFiltersComeBackWhenNothingIsEdited) {
  test::App();
  TFolderDialogFilters properties;
  properties.FilterNameStr = "x";
  properties.FilterNameOptions.WholeWordsBack = true;
  properties.FilterFileSizeMinStr = "10 MB";
  properties.FilterFileDateModified = "last-2-weeks";  // no mode of the editor shows it
  properties.FilterFileDateCreated = "2019";
  properties.SearchSubDirs = false;
  // Copied before the column is built, because the column works on properties itself and would
  // change both sides of the comparison.
  const TFolderDialogFilters given = properties;
  TFilterColumn column(properties);
  EXPECT_EQ(properties.FilterNameStr, given.FilterNameStr);
  EXPECT_TRUE(properties.FilterNameOptions == given.FilterNameOptions);
  EXPECT_EQ(properties.FilterFileSizeMinStr, "10 MB");
  EXPECT_EQ(properties.FilterFileDateModified, "last-2-weeks");
  EXPECT_EQ(properties.FilterFileDateCreated, "2019");
  EXPECT_FALSE(properties.SearchSubDirs);
  EXPECT_TRUE(column.Section(TFilterColumn::secModified)->GetOpenAsInt() == 1);
  EXPECT_TRUE(column.Section(TFilterColumn::secSize)->GetOpenAsInt() == 1);
  EXPECT_FALSE(column.Section(TFilterColumn::secPath)->GetOpenAsInt() == 1);

  // Reset also has to clear the modified date, although the editor had no mode to show it.
  column.Reset();
  EXPECT_EQ(properties.FilterNameStr, "");
  EXPECT_TRUE(properties.FilterNameOptions == TFileNameFilterOptions{});
  EXPECT_EQ(properties.FilterFileSizeMinStr, "");
  EXPECT_EQ(properties.FilterFileDateModified, "");
  EXPECT_TRUE(properties.SearchSubDirs);
}

TEST(FilterColumnTest, CheckBoxListsWriteTheirValuesOrAll) {
  test::App();
  TFolderDialogFilters properties;
  properties.ShowFilterFileType = true;
  properties.ShowFilterTextFiles = true;
  // With a general list set, the extension section stays hidden and the format section offers a
  // box for each entry. The current list equals the general one, so nothing is filtered and that
  // section starts closed.
  properties.FilterExtensionGeneral = "txt,csv,xml";
  properties.FilterExtensionCurrent = "txt,csv,xml";
  properties.FilterTextFilesBOM = "1";
  TFilterColumn column(properties);
  // Lists that filter nothing start closed with every box checked; others open as given.
  EXPECT_FALSE(column.Section(TFilterColumn::secExtension)->isVisibleTo(&column));
  EXPECT_FALSE(column.Section(TFilterColumn::secFormat)->Open());
  EXPECT_FALSE(column.Section(TFilterColumn::secFileType)->Open());
  EXPECT_TRUE(column.Section(TFilterColumn::secBom)->Open());
  TOptionsPanel* types = column.List(TFilterColumn::secFileType);
  ASSERT_EQ(types->Items().size(), 13u);
  EXPECT_TRUE(types->AllChecked());

  struct Case {
    const char* what;
    std::function<void()> act;
    std::string TFolderDialogFilters::*field;
    const char* expected;
  };
  // The cases share one column and run in order, each starting from the boxes the one before left.
  // Full lists are written as "all", not as the names: switching "font" off leaves twelve names,
  // and switching it on again gives "all".
  const Case cases[] = {
      {"one type off", [&] { Box(types, "font")->click(); }, &TFolderDialogFilters::FilterFileType,
       "audio,text,archive,video,document,executable,image,spreadsheet,sourcecode,website,playlist,other"},
      {"back on", [&] { Box(types, "font")->click(); }, &TFolderDialogFilters::FilterFileType, "all"},
      {"only without BOM",
       [&] {
         // The list starts with only "1" checked. Checking "0" first means there is never a moment
         // with no box checked, which the opposite order would pass through.
         Box(column.List(TFilterColumn::secBom), "0")->click();
         Box(column.List(TFilterColumn::secBom), "1")->click();
       },
       &TFolderDialogFilters::FilterTextFilesBOM, "0"},
      {"both BOM boxes", [&] { Box(column.List(TFilterColumn::secBom), "1")->click(); },
       &TFolderDialogFilters::FilterTextFilesBOM, "all"},
      {"one extension off", [&] { Box(column.List(TFilterColumn::secFormat), "csv")->click(); },
       &TFolderDialogFilters::FilterExtensionCurrent, "txt,xml"},
      {"unknown line breaks only", [&] { CheckOnly(column.List(TFilterColumn::secLineBreak), {"unknown"}); },
       &TFolderDialogFilters::FilterTextFilesLineBreakType, "unknown"},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(properties.*c.field, c.expected) << c.what;
  }

  // Reset checks every list box again and gives the two text options their defaults.
  properties.AddOnlyTextFilesDefault = true;
  // The default for text files was just set to true, so the false checked below shows that Reset
  // leaves out the default of an option that is not shown.
  column.Reset();
  EXPECT_EQ(properties.FilterFileType, "all");
  EXPECT_EQ(properties.FilterTextFilesBOM, "all");
  EXPECT_EQ(properties.FilterTextFilesLineBreakType, "all");
  EXPECT_EQ(properties.FilterExtensionCurrent, "all");
  EXPECT_FALSE(properties.AddOnlyTextFiles);                   // its box is not shown
  EXPECT_TRUE(column.Section(TFilterColumn::secBom)->Open());  // sections keep their state
}

// The counterpart with both text options shown: Reset takes AddOnlyTextFiles from its default,
// which is true here, and turns AddOnlyBinaryFiles off, since no default was set for it. Hidden
// files and sub-folders start at the opposite of their reset values, so that a Reset that skipped
// them would fail.
TEST(FilterColumnTest, ResetGivesShownTextOptionsTheirDefaults) {
  test::App();
  TFolderDialogFilters properties;
  properties.ShowOptionOnlyTextFiles = true;
  properties.ShowOptionOnlyBinaryFiles = true;
  properties.AddOnlyTextFilesDefault = true;
  properties.AddOnlyBinaryFiles = true;
  properties.AddHiddenFiles = true;
  properties.SearchSubDirs = false;
  TFilterColumn column(properties);
  EXPECT_TRUE(column.Section(TFilterColumn::secOptions)->Open());
  column.Reset();
  EXPECT_TRUE(properties.AddOnlyTextFiles);
  EXPECT_FALSE(properties.AddOnlyBinaryFiles);
  EXPECT_FALSE(properties.AddHiddenFiles);
  EXPECT_TRUE(properties.SearchSubDirs);

  // The dialog's top box sets this one without a report back.
  int reports = 0;
  // Set only after Reset, so the count covers just the silent setter and the click.
  column.OnSearchSubDirsChange = [&](bool) { ++reports; };
  column.SetSearchSubDirs(false);
  EXPECT_FALSE(properties.SearchSubDirs);
  EXPECT_FALSE(column.SubDirsBox()->isChecked());
  EXPECT_EQ(reports, 0);
  column.SubDirsBox()->click();
  EXPECT_TRUE(properties.SearchSubDirs);
  EXPECT_EQ(reports, 1);
}

TEST(FilterColumnTest, OptionMenusActOnTheirSection) {
  test::App();
  TFolderDialogFilters properties;
  TFilterColumn column(properties);
  // Reads the visible flag of the menu action, which PrepareOptionMenu sets, so the menu never has
  // to pop up in the test.
  const auto visible = [&](bool path, TFilterColumn::TOptionMenuItem item) {
    return column.OptionMenuItem(path, item)->isVisible();
  };
  // The second argument is the widget the menu is opened on. An edit belongs to no single box, so
  // "only this" is hidden, and with no option on there is nothing to deactivate.
  column.PrepareOptionMenu(false, column.NameEdit());
  EXPECT_TRUE(visible(false, TFilterColumn::omActivateAll));
  EXPECT_FALSE(visible(false, TFilterColumn::omDeactivateAll));
  EXPECT_FALSE(visible(false, TFilterColumn::omActivateOnlyThis));

  column.PrepareOptionMenu(false, column.OptionBox(false, 0));
  column.OptionMenuItem(false, TFilterColumn::omActivateAll)->trigger();
  EXPECT_TRUE(properties.FilterNameOptions.MatchCase && properties.FilterNameOptions.IsRegex &&
              properties.FilterNameOptions.WholeWords);
  EXPECT_TRUE(properties.FilterPathOptions == TFileNameFilterOptions{});  // the other section stays
  // Now all options are on and the menu belongs to box 1, so the visible items change. "Only this"
  // must then leave just IgnoreDiacritics.
  column.PrepareOptionMenu(false, column.OptionBox(false, 1));
  EXPECT_FALSE(visible(false, TFilterColumn::omActivateAll));
  EXPECT_TRUE(visible(false, TFilterColumn::omActivateOnlyThis));
  column.OptionMenuItem(false, TFilterColumn::omActivateOnlyThis)->trigger();
  TFileNameFilterOptions only;
  only.IgnoreDiacritics = true;
  EXPECT_TRUE(properties.FilterNameOptions == only);

  // Inline flags: the options go into the text as prefixes; the boxes stay.
  Type(column.PathEdit(), "-abc|de");
  Type(column.PathLevelEdit(), "2");
  column.OptionBox(true, 0)->click();
  column.OptionBox(true, 5)->click();
  column.PrepareOptionMenu(true, column.PathEdit());
  column.OptionMenuItem(true, TFilterColumn::omInlineFlags)->trigger();
  // The expected text can be computed after the trigger because the boxes, and with them the
  // options, stay as they were.
  EXPECT_EQ(properties.FilterPathStr, ApplyFilterOptionsToTerms("-abc|de", properties.FilterPathOptions, "2"));
  // Checks a literal piece too, as the line above only compares with the helper's own result. The
  // level "2" from its separate edit ends up inside the prefix, and the leading '-' stays in front
  // of it.
  EXPECT_NE(properties.FilterPathStr.find("<ce/l=2>"), std::string::npos) << properties.FilterPathStr;
  EXPECT_EQ(properties.FilterPathStr.front(), '-');
  EXPECT_TRUE(column.OptionBox(true, 0)->isChecked());
  column.OptionMenuItem(true, TFilterColumn::omDeactivateAll)->trigger();
  EXPECT_TRUE(properties.FilterPathOptions == TFileNameFilterOptions{});
}

}  // namespace filter_column_test
}  // namespace orv
