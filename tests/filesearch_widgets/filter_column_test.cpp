// Setting filters in the filter column gives the same filter objects a batch run builds
// from the same keys; values given to the column come back unchanged when nothing is edited.
#include "filesearch/widgets/filter_column.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "app/main_setup.h"
#include "app/prog_obj.h"
#include "controls/collapsible_panel.h"
#include "controls/id_combo_box.h"
#include "controls/qt_env.h"
#include "filelist/file_list.h"
#include "filesearch/date_filter.h"
#include "filesearch/extension_filter.h"
#include "filesearch/name_filter.h"
#include "filesearch/size_filter.h"
#include "filesearch/temp_tree.h"
#include "filesearch/widgets/date_range_edit.h"
#include "filesearch/widgets/size_edit.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"
#include "settingsui/save_settings.h"

namespace orv {
namespace {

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
}

void Type(QLineEdit* edit, const char* text) {
  edit->setFocus();
  QTest::keyClicks(edit, text);
}

TEST(FilterColumnTest, EditsGiveTheFilterObjectsOfTheSameKeys) {
  test::App();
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
         c.SizeMin()->UnitList()->setCurrentIndex(1);
         Type(c.SizeMax()->NumberEdit(), "2");
         c.SizeMax()->UnitList()->setCurrentIndex(2);
       }},
      {"created today",
       {"filter-date-created=today"},
       [](TFilterColumn& c) {
         c.DateEdit(0)->ModeList()->setFocus();
         QTest::keyClick(c.DateEdit(0)->ModeList(), Qt::Key_Down);
       }},
      {"modified after a date",
       {"filter-date-modified=after-20240102030405"},
       [](TFilterColumn& c) { c.DateEdit(1)->SetValue("after-20240102030405"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFolderDialogFilters properties;
    {
      TFilterColumn column(properties);
      c.edit(column);
    }
    TFileListView dialog;
    ConfigureMainFileList(dialog);
    properties.ApplyTo(dialog.FileNameFilter(), dialog.FilePathFilter(), dialog.FileExtensionFilter(),
                       dialog.FileSizeFilter(), dialog.FileDateFilter());

    THvnProgObj prog;
    TFileListView list;
    TSaveSettingsContainerSpr save;
    ConfigureMainProgObj(prog);
    ConfigureMainFileList(list);
    ConfigureMainSaveSettings(save);
    prog.SetFileList(&list);
    prog.SetSaveSettingsContainer(&save);
    prog.OnBatchProcess = [](const TStrArray&, const TStrArray&, const TStrArray&, TKeyValueArrayObj&) {};
    prog.OnBatchMessage = [](const std::string&) {};
    TStrArray params = {"-batch", tree.Path("d")};
    params.insert(params.end(), c.keys.begin(), c.keys.end());
    (void)prog.Start(params);
    ExpectSame(list, dialog);
    // Every case sets something, so that equal defaults prove nothing.
    EXPECT_FALSE(list.FileNameFilter().FilterNameStr() + list.FilePathFilter().FilterNameStr() +
                     list.FilePathFilter().FilterFolderLevelStr() +
                     list.FileExtensionFilter().GetCurrentExtensionsStr(",") + list.FileSizeFilter().SizeMinStr() +
                     list.FileDateFilter().DateCreatedStr() + list.FileDateFilter().DateModifiedStr() ==
                 "");
  }
}

TEST(FilterColumnTest, GivenFiltersComeBackWhenNothingIsEdited) {
  test::App();
  TFolderDialogFilters properties;
  properties.FilterNameStr = "x";
  properties.FilterNameOptions.WholeWordsBack = true;
  properties.FilterFileSizeMinStr = "10 MB";
  properties.FilterFileDateModified = "last-2-weeks";  // no mode of the editor shows it
  properties.FilterFileDateCreated = "2019";
  properties.SearchSubDirs = false;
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

  column.Reset();
  EXPECT_EQ(properties.FilterNameStr, "");
  EXPECT_TRUE(properties.FilterNameOptions == TFileNameFilterOptions{});
  EXPECT_EQ(properties.FilterFileSizeMinStr, "");
  EXPECT_EQ(properties.FilterFileDateModified, "");
  EXPECT_TRUE(properties.SearchSubDirs);
}

}  // namespace
}  // namespace orv
