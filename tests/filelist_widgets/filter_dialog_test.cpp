// The filter dialog over a list: what it shows of the list's filters, what it reads back,
// the option menus and Reset, that only OK changes the list, the follow-up question, and
// that its result decides what a folder search adds.
#include "filelist/widgets/filter_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <functional>

#include "controls/labels.h"
#include "controls/options_panel.h"
#include "controls/qt_env.h"
#include "filelist/file_list.h"
#include "filelist/widgets/file_list_widget.h"
#include "filesearch/widgets/date_range_edit.h"
#include "filesearch/widgets/size_edit.h"
#include "i18n/lang.h"
#include "temp_files.h"

namespace orv {
namespace filter_dialog_test {

using Dialog = TFileFilterOptionsDialog;

// The values of a panel's ticked boxes.
std::vector<std::string> Ticked(const TOptionsPanel* panel) {
  std::vector<std::string> values;
  // Values come back in the panel's item order, which the tests compare as well. An item may stand
  // without a box, and such an item is passed over.
  for (const TOptionItem& item : panel->Items())
    if (item.Control != nullptr && item.Control->isChecked()) values.push_back(item.Value);
  return values;
}

// Sets every box of the panel, so boxes whose value is not listed are unticked: ticking {"MD"} on
// a fully ticked panel leaves MD alone. Each item must have a box here, since Control is used
// without the null check of Ticked. A listed value that no item has goes unnoticed.
void Tick(TOptionsPanel* panel, const std::vector<std::string>& values) {
  for (const TOptionItem& item : panel->Items())
    item.Control->setChecked(std::find(values.begin(), values.end(), item.Value) != values.end());
}

// What the dialog can change in a list, as texts to compare.
std::vector<std::string> ListState(TFileListView& l) {
  const auto b = [](bool v) { return std::string(v ? "1" : "0"); };
  // One filter becomes its text, nine flags as digits, then its path and folder levels, split by
  // slashes. With MatchCase and WholeWordsFront set, the name filter "abc|de" begins
  // "abc|de/010000100/".
  const auto options = [&](const TFileNameFilterObj& f) {
    const TFileNameFilterOptions& o = f.Options();
    return f.FilterNameStr() + "/" + b(o.IsRegex) + b(o.MatchCase) + b(o.MatchAll) + b(o.Start) + b(o.End) +
           b(o.WholeWords) + b(o.WholeWordsFront) + b(o.WholeWordsBack) + b(o.IgnoreDiacritics) + "/" +
           f.FilterNamePathLevelStr() + "/" + f.FilterFolderLevelStr();
  };
  // The places are fixed, so a failing comparison shows by its position which filter differs. A
  // setting that the dialog newly changes has to be added here, or the Cancel and Reset tests will
  // not notice it. The ShowFilter flags are left out because they decide what the dialog offers,
  // not what it changes; a list with all parts shown can thus equal a fresh one.
  return {options(l.FileNameFilter()),
          options(l.FilePathFilter()),
          std::to_string(l.FileSizeFilter().SizeMin()) + "-" + std::to_string(l.FileSizeFilter().SizeMax()),
          l.FileDateFilter().DateCreatedStr() + "|" + l.FileDateFilter().DateModifiedStr() + "|" +
              l.FileDateFilter().DateAccessedStr(),
          l.FileExtensionFilter().GetCurrentExtensionsStr("|") + "/" + l.FileExtensionFilter().FilterFileType(),
          l.TextFileFilter().FilterStrEncoding() + "/" + l.TextFileFilter().FilterStrBOM() + "/" +
              l.TextFileFilter().FilterStrLineBreakType(),
          b(l.SearchSubDirectories) + b(l.AddHiddenFiles) + b(l.AddOnlyTextFiles) + b(l.AddOnlyBinaryFiles) +
              b(l.ApplyFilterForSingleFiles) + b(l.ShowMessageRejectedFiles) +
              std::to_string(l.UpdateFileListAfterFilterChange) + AddFoldersTypeToStr(l.AddFoldersType)};
}

// Works the dialog through its static OnShowing hook, which runs with the open window while
// Execute or ShowFileListFilterDialog is still on the stack. Every hook ends by pressing a button
// or Escape, because that closing is what the call reports. Checks on the controls belong in the
// hook, checks on the list or on the dialog's fields after the call.
class FilterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { test::App(); }
  // Both hooks are static and outlive the test, while their lambdas hold the fixture or references
  // to the test's locals. Left in place, they would reach destroyed objects when a later test
  // opens a window.
  void TearDown() override {
    Dialog::OnShowing = nullptr;
    TFileListWidget::OnMessageShowing = nullptr;
  }
  // Shows the list's dialog: act works the open window, then the button is pressed (none:
  // Escape). True after OK.
  bool Run(TFileListView& list, std::function<void(Dialog&)> act, const char* button) {
    // Counted anew for each run, so a test that calls Run in a loop can expect exactly 1 every
    // time.
    shown = 0;
    // The hook stays installed after Run has returned, so act is copied into it instead of being
    // referred to.
    Dialog::OnShowing = [this, act, button](Dialog& d) {
      ++shown;
      act(d);
      // Compared as a std::string because == on two char pointers would compare addresses. Any
      // other word than "ok" and "cancel" ends in Escape.
      if (std::string(button) == "ok")
        d.OkButton()->click();
      else if (std::string(button) == "cancel")
        d.CancelButton()->click();
      else
        QTest::keyClick(d.Window(), Qt::Key_Escape);
    };
    return ShowFileListFilterDialog(list);
  }
  // A list whose every filter and setting differs from a fresh list's.
  void SetEverything(TFileListView& l) {
    // The name filter gets the front half of the whole-word option and the path filter the back
    // half, so the two groups tick different boxes and a mix-up between them shows.
    TFileNameFilterOptions name;
    name.MatchCase = name.WholeWordsFront = true;
    l.FileNameFilter().SetFilter("abc|de", name, "");
    TFileNameFilterOptions path;
    path.Start = path.WholeWordsBack = path.IgnoreDiacritics = true;
    // The third argument is the path level, which the dialog shows in PathLevelEdit; the folder
    // level has a call of its own.
    l.FilePathFilter().SetFilter("src", path, "1-3");
    l.FilePathFilter().SetFilterFolderLevelStr("2;4");
    (void)l.FileSizeFilter().SetSizeStrs("10kb", "2mb");
    l.FileDateFilter().SetFilters("this-year", "", "after-2001");
    l.FileExtensionFilter().SetCurrentExtensions("txt|md");
    // These flags make the dialog build its optional parts. Without them the file type and
    // encoding panels are null, and tests that read them with Ticked would follow a null pointer.
    l.ShowFilterFileType = l.ShowFilterTextFiles = l.ShowFilterOptAddFoldersType = true;
    l.ShowFilterOptOnlyTextFiles = l.ShowFilterOptOnlyBinaryFiles = true;
    l.FileExtensionFilter().SetFilterFileType("text,image");
    (void)l.TextFileFilter().SetFilters("utf-8", "1", "crlf,lf");
    l.SearchSubDirectories = false;
    l.AddHiddenFiles = l.AddOnlyBinaryFiles = l.ApplyFilterForSingleFiles = true;
    l.ShowMessageRejectedFiles = false;
    // With "never" no question about rejected entries comes up after OK, and the value also
    // differs from the "ask" that Reset restores.
    l.UpdateFileListAfterFilterChange = anaOptNever;
    l.AddFoldersType = flvAddFoldersTypeSub;
  }

  test::TTempFiles files;
  // How often the dialog was shown. Run resets and counts it; a test that installs its own hook
  // has to do both itself.
  int shown = 0;
};

// A round trip through the controls. The state is taken after the setters have run, so spelling
// they may have changed is already part of what is compared, and OK has to write back the same
// texts.
TEST_F(FilterDialogTest, ShowsTheListsFiltersAndOkWithoutEditsKeepsThem) {
  TFileListView list;
  SetEverything(list);
  const std::vector<std::string> before = ListState(list);
  int events = 0;
  list.OnFilterChange = [&](TFileListView&, std::int32_t) { ++events; };
  ASSERT_TRUE(Run(
      list,
      [](Dialog& d) {
        EXPECT_EQ(d.Window()->windowTitle().toStdString(), "Filter");
        EXPECT_EQ(d.Window()->focusWidget(), d.OkButton());
        EXPECT_TRUE(d.OkButton()->isDefault());
        EXPECT_EQ(d.FilterEdit(false)->text().toStdString(), "abc|de");
        std::vector<bool> name, path;
        // Ties the box numbers to the options: MatchCase and WholeWordsFront tick boxes 0 and 2 of
        // the name group, while Start, WholeWordsBack and IgnoreDiacritics tick boxes 1, 3 and 4
        // of the path group.
        for (int i = 0; i < 8; ++i) {
          name.push_back(d.OptionBox(false, i)->isChecked());
          path.push_back(d.OptionBox(true, i)->isChecked());
        }
        EXPECT_EQ(name, (std::vector<bool>{true, false, true, false, false, false, false, false}));
        EXPECT_EQ(path, (std::vector<bool>{false, true, false, true, true, false, false, false}));
        EXPECT_EQ(d.PathLevelEdit()->text().toStdString(), "1-3");
        EXPECT_EQ(d.FolderLevelEdit()->text().toStdString(), "2;4");
        // The extensions were set as "txt|md"; they are shown in upper case.
        EXPECT_EQ(d.ExtensionEdit()->text().toStdString(), "TXT|MD");
        EXPECT_EQ(Ticked(d.FileTypePanel()), (std::vector<std::string>{"text", "image"}));
        EXPECT_EQ(Ticked(d.EncodingPanel()), std::vector<std::string>{"utf-8"});
        EXPECT_EQ(Ticked(d.BomPanel()), std::vector<std::string>{"1"});
        EXPECT_EQ(Ticked(d.LineBreakPanel()), (std::vector<std::string>{"crlf", "lf"}));
        EXPECT_EQ(d.DateEdit(0)->Value(), "this-year");
        EXPECT_FALSE(d.SubDirsBox()->isChecked());
        EXPECT_TRUE(d.OnlyBinaryBox()->isChecked());
        EXPECT_TRUE(d.ApplyButton(1)->isChecked());
        EXPECT_TRUE(d.UpdateButton(anaOptNever)->isChecked());
        EXPECT_TRUE(d.FoldersButton(1)->isChecked());
        // One page more than in a list that does not show the text file filters, where the count
        // is 5.
        EXPECT_EQ(d.Pages()->count(), 6);  // General, Path, Size, Date, Text Files, Settings
      },
      "ok"));
  EXPECT_EQ(ListState(list), before);
  // OK reports one change even though no value differs, so a handler can't take the event as proof
  // of a difference.
  EXPECT_EQ(events, 1);
}

TEST_F(FilterDialogTest, CancelEscapeAndResetWithCancelLeaveTheListUnchanged) {
  for (const char* button : {"cancel", "escape"}) {
    for (bool reset : {false, true}) {
      // A new list for each of the four combinations, so that a change let through by one of them
      // can't hide in the "before" of the next.
      TFileListView list;
      SetEverything(list);
      const std::vector<std::string> before = ListState(list);
      int events = 0;
      list.OnFilterChange = [&](TFileListView&, std::int32_t) { ++events; };
      EXPECT_FALSE(Run(
          list,
          [reset](Dialog& d) {
            // One edit each in the name, path, size and settings parts: a control that wrote
            // straight into the list would show in ListState.
            d.FilterEdit(false)->setText("zzz");
            d.OptionBox(true, 7)->setChecked(true);
            d.SizeEdit(false)->SetSizeStr("1");
            d.UpdateButton(anaOptAlways)->setChecked(true);
            // Reset comes after the edits and acts on the controls alone. Leaving the dialog
            // afterwards must keep the list's filters, not its defaults.
            if (reset) d.ResetButton()->click();
          },
          button))
          << button;
      EXPECT_EQ(shown, 1);
      EXPECT_EQ(ListState(list), before) << button << " reset " << reset;
      EXPECT_EQ(events, 0) << button;
    }
  }
}

// Two boxes stand for three options of which at most one is set: both ticked give WholeWords with
// front and back off, not all three. The same is checked for the name and the path group.
TEST_F(FilterDialogTest, WholeWordBoxesMapToTheThreeOptions) {
  struct Case {
    bool beginning, end;
    bool words, front, back;
  };
  const std::vector<Case> cases = {
      {true, true, true, false, false},
      {true, false, false, true, false},
      {false, true, false, false, true},
      {false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // Used without a list, the dialog takes its input from its public fields and, after OK, leaves
    // the result in them.
    Dialog d;
    Dialog::OnShowing = [&c](Dialog& open) {
      for (bool path : {false, true}) {
        open.OptionBox(path, 2)->setChecked(c.beginning);
        open.OptionBox(path, 3)->setChecked(c.end);
      }
      open.OkButton()->click();
    };
    ASSERT_EQ(d.Execute(), Dialog::kModalOk);
    // Names the case in a failure message: "10" means the beginning box ticked and the end box
    // not.
    const std::string where = std::to_string(c.beginning) + std::to_string(c.end);
    EXPECT_EQ(std::vector<bool>({d.FilterNameWholeWords, d.FilterNameWholeWordsFront, d.FilterNameWholeWordsBack}),
              std::vector<bool>({c.words, c.front, c.back}))
        << where;
    EXPECT_EQ(std::vector<bool>({d.FilterPathWholeWords, d.FilterPathWholeWordsFront, d.FilterPathWholeWordsBack}),
              std::vector<bool>({c.words, c.front, c.back}))
        << where;
  }
}

TEST_F(FilterDialogTest, ExtensionsAsFreeEditOrFormatBoxes) {
  {
    Dialog d;  // no general extensions: a free edit, read back trimmed
    d.FilterExtensionCurrent = "txt";
    Dialog::OnShowing = [](Dialog& open) {
      // Either the free edit or the format boxes exist, and the other accessor returns null. Which
      // one depends on whether FilterExtensionGeneral holds anything.
      EXPECT_EQ(open.FormatPanel(), nullptr);
      open.ExtensionEdit()->setText("  txt|md \t");
      open.OkButton()->click();
    };
    ASSERT_EQ(d.Execute(), Dialog::kModalOk);
    EXPECT_EQ(d.FilterExtensionCurrent, "txt|md");
  }
  struct Case {
    std::string current;
    std::vector<std::string> ticked;  // shown
    std::vector<std::string> tick;    // then ticked by the user
    std::string result;
  };
  // "all" ticks every box, and a full set of ticks is folded back into "all". A partial set is
  // joined with commas although the input uses bars: from "MD", ticking TXT and CSV instead gives
  // "TXT,CSV".
  const std::vector<Case> cases = {
      {"all", {"TXT", "MD", "CSV"}, {"MD"}, "MD"},
      {"TXT|CSV", {"TXT", "CSV"}, {"TXT", "MD", "CSV"}, "all"},
      {"MD", {"MD"}, {"TXT", "CSV"}, "TXT,CSV"},
  };
  for (const Case& c : cases) {
    Dialog d;
    d.FilterExtensionGeneral = "TXT|MD|CSV";
    d.FilterExtensionCurrent = c.current;
    Dialog::OnShowing = [&c](Dialog& open) {
      EXPECT_EQ(open.ExtensionEdit(), nullptr);
      EXPECT_EQ(Ticked(open.FormatPanel()), c.ticked) << c.current;
      Tick(open.FormatPanel(), c.tick);
      open.OkButton()->click();
    };
    ASSERT_EQ(d.Execute(), Dialog::kModalOk);
    EXPECT_EQ(d.FilterExtensionCurrent, c.result) << c.current;
  }
}

TEST_F(FilterDialogTest, FormatBoxesOfAListWithGeneralExtensions) {
  TFileListView list;
  // Sets general extensions but no current ones, which counts as all allowed. The boxes carry them
  // in upper case, so the values to tick must be upper case too.
  list.FileExtensionFilter().SetExtensions("", "txt|md|csv", "");
  // Every general extension allowed: every box ticked; unticking one narrows the list.
  ASSERT_TRUE(Run(
      list,
      [](Dialog& d) {
        EXPECT_EQ(Ticked(d.FormatPanel()), (std::vector<std::string>{"TXT", "MD", "CSV"}));
        Tick(d.FormatPanel(), {"TXT", "CSV"});
      },
      "ok"));
  // The dialog's comma-joined result has been split again by the list, whose getter joins with the
  // separator it is given.
  EXPECT_EQ(list.FileExtensionFilter().GetCurrentExtensionsStr("|"), "TXT|CSV");
  EXPECT_EQ(list.GetActiveFilterCount(), 1);
}

TEST_F(FilterDialogTest, ByteOrderMarkBoxes) {
  struct Case {
    std::string bom;
    std::vector<std::string> ticked;
  };
  // Ticked values follow the panel, "1" before "0". Whatever the start, ticking both afterwards
  // has to read back as "all", since both together exclude nothing.
  const std::vector<Case> cases = {{"1", {"1"}}, {"0", {"0"}}, {"all", {"1", "0"}}};
  for (const Case& c : cases) {
    Dialog d;
    d.ShowFilterTextFiles = true;
    d.FilterTextFilesBOM = c.bom;
    Dialog::OnShowing = [&c](Dialog& open) {
      EXPECT_EQ(Ticked(open.BomPanel()), c.ticked) << c.bom;
      Tick(open.BomPanel(), {"1", "0"});
      open.OkButton()->click();
    };
    ASSERT_EQ(d.Execute(), Dialog::kModalOk);
    EXPECT_EQ(d.FilterTextFilesBOM, "all");
  }
}

// Filters whose controls are not shown have to survive OK, although the dialog has nothing to read
// them back from. The second run shows the file type panel, and then its ticks do replace the
// filter.
TEST_F(FilterDialogTest, HiddenPartsLeaveTheirFiltersAsTheyWere) {
  TFileListView list;
  list.FileExtensionFilter().SetFilterFileType("text");
  (void)list.TextFileFilter().SetFilters("utf-8", "", "");
  ASSERT_TRUE(Run(
      list,
      [](Dialog& d) {
        EXPECT_EQ(d.FileTypePanel(), nullptr);
        EXPECT_EQ(d.EncodingPanel(), nullptr);
        EXPECT_EQ(d.Pages()->count(), 5);
        EXPECT_EQ(d.FoldersButton(0), nullptr);
        // This box exists but is hidden, unlike the panels, which are null. isVisibleTo asks
        // whether it would show with its window, so the result doesn't depend on the window being
        // on screen.
        EXPECT_FALSE(d.OnlyTextBox()->isVisibleTo(d.Window()));
      },
      "ok"));
  EXPECT_EQ(list.FileExtensionFilter().FilterFileType(), "text");
  EXPECT_EQ(list.TextFileFilter().FilterStrEncoding(), "UTF-8");

  list.ShowFilterFileType = true;
  ASSERT_TRUE(Run(
      list, [](Dialog& d) { Tick(d.FileTypePanel(), {"image"}); }, "ok"));
  EXPECT_EQ(list.FileExtensionFilter().FilterFileType(), "image");
}

TEST_F(FilterDialogTest, ResetSetsTheControlsToTheirDefaults) {
  TFileListView list;
  SetEverything(list);
  // Reset takes this default from the list instead of a fixed "off". SetEverything ticked the
  // binary box, so Reset has to move the tick from there to the text box.
  list.AddOnlyTextFilesDefault = true;
  ASSERT_TRUE(Run(
      list,
      [](Dialog& d) {
        d.ResetButton()->click();
        EXPECT_TRUE(d.FilterEdit(false)->text().isEmpty());
        EXPECT_FALSE(d.OptionBox(false, 0)->isChecked());
        // All 13 file types ticked means no restriction, which is why the list ends with no active
        // filter.
        EXPECT_EQ(Ticked(d.FileTypePanel()).size(), 13u);
        EXPECT_TRUE(d.SubDirsBox()->isChecked());
        EXPECT_TRUE(d.OnlyTextBox()->isChecked());
        EXPECT_FALSE(d.OnlyBinaryBox()->isChecked());
        EXPECT_TRUE(d.ApplyButton(0)->isChecked());
        EXPECT_TRUE(d.UpdateButton(anaOptAsk)->isChecked());
        EXPECT_TRUE(d.RejectedBox()->isChecked());
        EXPECT_TRUE(d.FoldersButton(3)->isChecked());
      },
      "ok"));
  TFileListView fresh;
  // The one place where the reset list differs from a fresh one, because its own default for this
  // flag was changed above.
  fresh.AddOnlyTextFiles = true;
  EXPECT_EQ(ListState(list), ListState(fresh));
  EXPECT_EQ(list.GetActiveFilterCount(), 0);
}

TEST_F(FilterDialogTest, OptionMenus) {
  Dialog d;
  d.FilterNameStr = "abc|de";
  d.FilterPathStr = "src";
  d.FilterPathLevel = "2";
  d.FilterNameMatchCase = true;
  Dialog::OnShowing = [](Dialog& open) {
    // Walks the menu entries by number, so the enum has to stay consecutive from omActivateAll to
    // omInlineFlags. QAction::isVisible tells whether an entry is offered, even while no menu is
    // open.
    const auto visible = [&](bool path) {
      std::vector<int> items;
      for (int i = Dialog::omActivateAll; i <= Dialog::omInlineFlags; ++i)
        if (open.OptionMenuItem(path, static_cast<Dialog::TOptionMenuItem>(i))->isVisible()) items.push_back(i);
      return items;
    };
    // Opened over the group: no "only this"; over a box: it is there.
    open.PrepareOptionMenu(false, open.FilterEdit(false)->parentWidget());
    // MatchCase is ticked in the name group and other boxes are not, so both "all" entries make
    // sense there. The path group below has no tick, so its "deactivate all" is missing.
    EXPECT_EQ(visible(false),
              (std::vector<int>{Dialog::omActivateAll, Dialog::omDeactivateAll, Dialog::omInlineFlags}));
    open.PrepareOptionMenu(true, open.OptionBox(true, 4));
    EXPECT_EQ(visible(true),
              (std::vector<int>{Dialog::omActivateAll, Dialog::omActivateOnlyThis, Dialog::omInlineFlags}));
    EXPECT_EQ(open.OptionMenuItem(false, Dialog::omInlineFlags)->text().toStdString(), "As " + Lang(1251));

    open.OptionMenuItem(false, Dialog::omInlineFlags)->trigger();
    // The flag is written in front of every alternative, as each part between the bars carries its
    // own: "abc|de" becomes "<c>abc|<c>de". The box stays ticked.
    EXPECT_EQ(open.FilterEdit(false)->text().toStdString(), "<c>abc|<c>de");
    EXPECT_TRUE(open.OptionBox(false, 0)->isChecked());

    open.OptionMenuItem(true, Dialog::omActivateAll)->trigger();
    // Prepared again because the ticks have changed: with all boxes on, "activate all" has gone
    // and "deactivate all" is there. The call also names box 4 as the one that "only this" refers
    // to.
    open.PrepareOptionMenu(true, open.OptionBox(true, 4));
    EXPECT_EQ(visible(true),
              (std::vector<int>{Dialog::omDeactivateAll, Dialog::omActivateOnlyThis, Dialog::omInlineFlags}));
    open.OptionMenuItem(true, Dialog::omActivateOnlyThis)->trigger();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(open.OptionBox(true, i)->isChecked(), i == 4) << i;
    // The path group writes its levels too.
    open.OptionMenuItem(true, Dialog::omInlineFlags)->trigger();
    // With box 4 alone ticked and the level "2", the prefix holds one flag and the level,
    // separated by a slash.
    EXPECT_EQ(open.FilterEdit(true)->text().toStdString(), "<b/l=2>src");
    open.OptionMenuItem(true, Dialog::omDeactivateAll)->trigger();
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(open.OptionBox(true, i)->isChecked()) << i;
    open.CancelButton()->click();
  };
  EXPECT_EQ(d.Execute(), Dialog::kModalCancel);
}

// The fields are read into the controls when the window is first built, not at each Execute. So
// "second" is not shown, and OK then overwrites it with the "first" still standing in the edit. To
// show other values, use a new dialog.
TEST_F(FilterDialogTest, ASecondExecuteShowsTheSameWindowWithoutReadingAgain) {
  Dialog d;
  d.FilterNameStr = "first";
  Dialog::OnShowing = [](Dialog& open) { open.CancelButton()->click(); };
  EXPECT_EQ(d.Execute(), Dialog::kModalCancel);
  QDialog* window = d.Window();
  d.FilterNameStr = "second";
  Dialog::OnShowing = [window](Dialog& open) {
    EXPECT_EQ(open.Window(), window);
    EXPECT_EQ(open.FilterEdit(false)->text().toStdString(), "first");
    open.OkButton()->click();
  };
  EXPECT_EQ(d.Execute(), Dialog::kModalOk);
  EXPECT_EQ(d.FilterNameStr, "first");
}

// Five files, two of which match "keep". Asked and answered No, all 5 stay although the new filter
// is in force; Yes or "always" leaves 2; "never" leaves 5 without a question.
TEST_F(FilterDialogTest, NewFiltersRemoveKeepOrAskAboutRejectedEntries) {
  struct Case {
    TAlwaysNeverAskOption update;
    const char* reply;  // the answer to the question, when asked
    int asked;
    int left;
  };
  const std::vector<Case> cases = {
      {anaOptAsk, "No", 1, 5}, {anaOptAsk, "Yes", 1, 2}, {anaOptAlways, "", 0, 2}, {anaOptNever, "", 0, 5}};
  for (const Case& c : cases) {
    TFileListView list;
    TFileListWidget view(list);
    for (const char* name : {"keep1.txt", "drop1.txt", "keep2.txt", "drop2.txt", "drop3.txt"})
      ASSERT_GE(list.AddFile(files.File(name), false), 0);
    list.FinishAdding();
    int asked = 0;
    // Clicks the button whose caption equals the reply. The empty replies belong to cases in which
    // no box may appear, so asked would show it if one did.
    TFileListWidget::OnMessageShowing = [&](QMessageBox& box) {
      ++asked;
      EXPECT_EQ(box.windowTitle().toStdString(), "Note");
      EXPECT_EQ(box.text().toStdString(),
                "Your file list contains files not matching your modified filter settings.\r\n\r\n"
                "Do you want to remove those files?");
      for (QAbstractButton* b : box.buttons())
        if (b->text().toStdString() == c.reply) b->click();
    };
    std::vector<std::int32_t> counts;
    // Collects the number passed with each event. One call with 1 is expected in every case,
    // whether entries were removed or not.
    list.OnFilterChange = [&](TFileListView&, std::int32_t n) { counts.push_back(n); };
    shown = 0;
    Dialog::OnShowing = [&](Dialog& d) {
      d.FilterEdit(false)->setText("keep");
      // The option chosen here already governs the OK that follows: "always" removes the entries
      // at once, not from the next change on.
      d.UpdateButton(c.update)->setChecked(true);
      d.OkButton()->click();
    };
    ASSERT_TRUE(view.ShowFilterDialog());
    EXPECT_EQ(asked, c.asked) << c.update << c.reply;
    EXPECT_EQ(list.GetFileCount(), c.left) << c.update << c.reply;
    EXPECT_EQ(counts, std::vector<std::int32_t>{1});
    EXPECT_EQ(list.UpdateFileListAfterFilterChange, c.update);
  }
}

TEST_F(FilterDialogTest, ThePopupMenusFilterItemOpensTheDialog) {
  TFileListView list;
  TFileListWidget view(list);
  view.SetShowStandardPopUpMenu(true);
  bool toOwner = false;
  view.OnPopupCommand = [&](std::int32_t) { toOwner = true; };
  // With the owner declining the command, the widget has to open the dialog itself, and
  // OnPopupCommand must stay silent.
  view.HandlesPopupCommand = [](std::int32_t) { return false; };  // the owner carries out none
  view.PopupMenuPopup();
  QAction* item = nullptr;
  // Found by the command number stored with the action, which leaves the caption to be checked
  // separately.
  for (QAction* a : view.PopupMenu()->actions())
    if (a->property("orvCommand").toInt() == TFileListWidget::pmFilter) item = a;
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isVisible());
  EXPECT_EQ(item->text().toStdString(), "Filter...");
  shown = 0;
  Dialog::OnShowing = [this](Dialog& d) {
    ++shown;
    d.FilterEdit(false)->setText("abc");
    d.OkButton()->click();
  };
  item->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(toOwner);
  EXPECT_EQ(list.FileNameFilter().FilterNameStr(), "abc");
}

TEST_F(FilterDialogTest, TheNameFilterSetInTheDialogDecidesWhatAFolderSearchAdds) {
  for (const char* name : {"report-1.txt", "notes.txt", "sub/report-2.txt", "sub/todo.txt"}) files.File(name);
  TFileListView list;
  TFileListWidget view(list);
  list.AddFoldersEx(true, true, {files.dir});
  // The count without a filter shows that the search finds all four files, so the smaller counts
  // below come from the dialog's settings.
  EXPECT_EQ(list.GetFileCount(), 4);
  list.RemoveAll();

  ASSERT_TRUE(Run(
      list, [](Dialog& d) { d.FilterEdit(false)->setText("report"); }, "ok"));
  // The search takes the sub-folder choice as an argument, so the list's flag, which the dialog
  // writes, has to be passed on here.
  list.AddFoldersEx(list.SearchSubDirectories, true, {files.dir});
  std::vector<std::string> names;
  for (const TFileListViewItem& item : list.Items()) names.push_back(item.Name);
  // Sorted because the order in which a folder search finds files is not part of what is tested.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"report-1.txt", "report-2.txt"}));

  // Sub-folders switched off in the dialog: only the top folder's match.
  list.RemoveAll();
  // The name filter is not touched in this run. It has to last from the first one, or notes.txt
  // would be added as well.
  ASSERT_TRUE(Run(
      list, [](Dialog& d) { d.SubDirsBox()->setChecked(false); }, "ok"));
  list.AddFoldersEx(list.SearchSubDirectories, true, {files.dir});
  ASSERT_EQ(list.GetFileCount(), 1);
  EXPECT_EQ(list.Items()[0].Name, "report-1.txt");
}

TEST_F(FilterDialogTest, TheButtonBarShowsLongCaptionsAndAddressesWhole) {
  // Long translated buttons and a long help address widen the window instead of being cut.
  Dialog d;
  d.StrCancel = "Abbrechen und alles so lassen, wie es war";
  // Every help address is set, so the test doesn't depend on which of them the link uses.
  d.HelpAddresses.fill("https://es.orvalis.example/filtros-de-archivos-y-carpetas-con-un-nombre-largo");
  Dialog::OnShowing = [](Dialog& open) {
    QDialog* window = open.Window();
    for (QWidget* w : {static_cast<QWidget*>(open.CancelButton()), static_cast<QWidget*>(open.HelpLink())}) {
      SCOPED_TRACE(w->metaObject()->className());
      // A widget at least as wide as its size hint has room for its whole caption. The next check
      // maps its right edge into the window, where at least 10 pixels must remain beside it.
      EXPECT_GE(w->width(), w->sizeHint().width());
      EXPECT_LE(w->mapTo(window, QPoint(w->width(), 0)).x(), window->width() - 10);
    }
    open.CancelButton()->click();
  };
  EXPECT_EQ(d.Execute(), Dialog::kModalCancel);
}

TEST_F(FilterDialogTest, RightToLeftMirrorsThePages) {
  Dialog d;
  d.BidiMode = Qt::RightToLeft;
  Dialog::OnShowing = [](Dialog& open) {
    EXPECT_EQ(open.Window()->layoutDirection(), Qt::RightToLeft);
    QWidget* box = open.OptionBox(false, 0);
    // Two steps up: the box sits in its group, and the group on the page.
    QWidget* page = box->parentWidget()->parentWidget();
    // The boxes keep 10 pixels to the page's right edge, where the reading starts.
    EXPECT_EQ(box->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(box->mapTo(page, QPoint(box->width(), 0)).x(), page->width() - 10);
    open.CancelButton()->click();
  };
  EXPECT_EQ(d.Execute(), Dialog::kModalCancel);
}

// On a mirrored page every heading starts at the right, also the byte order mark's heading
// whose Arabic text begins with the Latin "BOM"; encoding and line-break names keep their
// reading order ("CR (Classic Mac/C64)" keeps its bracket at its end).
TEST_F(FilterDialogTest, RightToLeftHeadingsAndNames) {
  for (const bool rightToLeft : {true, false}) {
    SCOPED_TRACE(rightToLeft ? "mirrored" : "left to right");
    Dialog d;
    d.ShowFilterTextFiles = true;
    d.BidiMode = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    Dialog::OnShowing = [rightToLeft](Dialog& open) {
      QWidget* page = open.BomPanel()->parentWidget();
      int headings = 0;
      for (QLabel* label : page->findChildren<QLabel*>()) {
        // findChildren also returns labels nested deeper in the page; bold type is what marks a
        // heading.
        if (!label->font().bold()) continue;
        ++headings;
        // The mask drops the vertical flags. AlignAbsolute matters when mirrored: without it Qt
        // swaps left and right in a right-to-left layout, and AlignRight would end up on the left.
        EXPECT_EQ(label->alignment() & (Qt::AlignAbsolute | Qt::AlignHorizontal_Mask),
                  rightToLeft ? (Qt::AlignAbsolute | Qt::AlignRight) : Qt::AlignLeft)
            << label->text().toStdString();
      }
      // Without this count the loop would also pass on a page where no heading was found.
      EXPECT_EQ(headings, 3);
      bool classicMac = false;
      for (QCheckBox* box : page->findChildren<QCheckBox*>()) {
        const QString text = box->text();
        if (!text.contains(QStringLiteral("Classic Mac"))) continue;
        classicMac = true;
        // U+2066 and U+2069 enclose the name as a left-to-right isolate. In right-to-left text the
        // closing bracket has no direction of its own and would otherwise be drawn at the wrong
        // end.
        EXPECT_EQ(text, rightToLeft ? QStringLiteral("\u2066CR (Classic Mac/C64)\u2069")
                                    : QStringLiteral("CR (Classic Mac/C64)"));
      }
      EXPECT_TRUE(classicMac);
      open.CancelButton()->click();
    };
    EXPECT_EQ(d.Execute(), Dialog::kModalCancel);
  }
}

}  // namespace filter_dialog_test
}  // namespace orv
