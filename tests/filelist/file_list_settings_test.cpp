// The file list's keys in a settings file: what is written, what a missing or odd value
// gives, what a reset restores.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "documents/ini_document.h"
#include "filelist/file_list.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace file_list_settings_test {

// The section texts written out in the tests repeat this name, and the expected problem messages
// carry it too.
constexpr std::string_view kSection = "filelist";

// The result of the parsing is dropped, so a test gets whatever was taken from the text and
// notices a bad one by its expectations.
TDocINI Parse(std::string_view text) {
  TDocINI ini;
  (void)ini.ParseText(text);
  return ini;
}

// A list as the main window sets it up: the text filter and the text-only option shown.
void Configure(TFileListView& list) {
  // The value and its default are set alike; otherwise a save of changes only would write
  // onlytextfiles for a list nobody has touched.
  list.AddOnlyTextFiles = true;
  list.AddOnlyTextFilesDefault = true;
  list.ShowFilterOptOnlyTextFiles = true;
  list.ShowFilterTextFiles = true;
  list.ShowFilterFileType = true;
}

// The last argument asks for changed values only, and a list that was just set up has none, so not
// even the section header appears.
TEST(FileListSettings, AFreshListWritesNothingWhenOnlyChangesCount) {
  TFileListView list;
  Configure(list);
  TDocINI ini;
  list.SaveToINI(ini, true, true, true, kSection, true);
  EXPECT_EQ(ini.BuildText(), "");
}

// Without the restriction to changes each key is written, in a fixed order and with its default.
// The list of defaults here is what the other tests build on.
TEST(FileListSettings, AllKeysInTheirOrderWithoutOnlyChanged) {
  TFileListView list;
  Configure(list);
  TDocINI ini;
  list.SaveToINI(ini, true, true, true, kSection, false);
  ASSERT_EQ(ini.Sections.size(), 1u);
  // Joined into one string so that a missing, additional or misplaced key fails the comparison.
  // The ";" ends each pair: in "sort_spacechars=_-.,;;" the first one belongs to the value and the
  // second is the separator.
  std::string keys;
  for (const TINIKeyValue& pair : ini.Sections[0].Keys) keys += pair.Key + "=" + pair.Value + ";";
  EXPECT_EQ(keys,
            "filter_name=;filter_name_matchcase=0;filter_name_matchall=0;filter_name_start=0;filter_name_end=0;"
            "filter_name_words=0;filter_name_words_front=0;filter_name_words_back=0;filter_name_diacritics=0;"
            "filter_name_regex=0;"
            "filter_path=;filter_path_matchcase=0;filter_path_matchall=0;filter_path_start=0;filter_path_end=0;"
            "filter_path_words=0;filter_path_words_front=0;filter_path_words_back=0;filter_path_diacritics=0;"
            "filter_path_regex=0;"
            "filter_path_level=;filter_size_min=;filter_size_max=;filter_date_created=;filter_date_modified=;"
            "filter_date_accessed=;filter_folderlevel=;filter_extension=;filter_filetype=all;filter_enc=all;"
            "filter_bom=all;filter_lb=all;onlytextfiles=1;subdirectories=1;add_folders_type=ask;hiddenfiles=0;"
            "filtersinglefiles=0;initialdir_search=;msg_rejected=1;sort_algorithm=natural;sort_stable=1;"
            "sort_textadjustments=c;sort_spacechars=_-.,;;sort_ignorablewords=the a an;sort_auto_column=none;"
            "sort_auto_order=asc;");
  TDocINI none;
  // With the third switch off nothing is written, not even though unchanged values are asked for.
  list.SaveToINI(none, true, true, false, kSection, false);
  EXPECT_EQ(none.BuildText(), "");
}

// Sets nearly everything away from its default, saves, loads the text into a second list and saves
// that one again. The options are checked one by one and the two texts as a whole.
TEST(FileListSettings, ChangedValuesRoundTrip) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  // The folder must exist, because loading refuses a start folder that does not.
  ASSERT_EQ(mkdir(tree.Path("start").c_str(), 0755), 0);
  TFileListView list;
  Configure(list);
  TFileNameFilterOptions options;
  options.MatchCase = true;
  options.WholeWordsFront = true;
  list.FileNameFilter().SetFilter("report|invoice", options, "");
  TFileNameFilterOptions pathOptions;
  pathOptions.IsRegex = true;
  list.FilePathFilter().SetFilter("src", pathOptions, "1-2");
  list.FilePathFilter().SetFilterFolderLevelStr("3");
  // 8 GiB does not fit 32 bits.
  (void)list.FileSizeFilter().SetSizeStrs("8589934592", "");
  list.FileDateFilter().SetFilters("", "2024", "");
  list.FileExtensionFilter().SetCurrentExtensions("txt|csv");
  list.FileExtensionFilter().SetFilterFileType("image,sourcecode");
  (void)list.TextFileFilter().SetFilters("utf-8", "0", "crlf");
  // Each option from here on gets a value other than its default; one left at its default would
  // not be written and so would not be tested.
  list.AddOnlyTextFiles = false;
  list.SearchSubDirectories = false;
  list.AddFoldersType = flvAddFoldersTypeBoth;
  list.AddHiddenFiles = true;
  list.ApplyFilterForSingleFiles = true;
  list.InitialDirSearch = tree.Path("start");
  list.ShowMessageRejectedFiles = false;

  TDocINI ini;
  list.SaveToINI(ini, true, false, true, kSection, true);
  const std::string text = ini.BuildText();
  // Written as the plain byte count, 8 * 1024 * 1024 * 1024 = 8589934592, without rounding or a
  // unit.
  EXPECT_NE(text.find("filter_size_min=8589934592\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("filter_name_words_front=1\r\n"), std::string::npos) << text;
  // The regex option is set for the path filter only; for the name filter it has its default and
  // must be left out.
  EXPECT_EQ(text.find("filter_name_regex"), std::string::npos) << text;

  TFileListView loaded;
  // The same setup as for the saved list, because what counts as changed is measured against it in
  // the second save.
  Configure(loaded);
  loaded.LoadFromINI(Parse(text), kSection, true, false);
  EXPECT_TRUE(loaded.SettingsLoadProblems().empty());
  EXPECT_EQ(loaded.FileNameFilter().FilterNameStr(), "report|invoice");
  EXPECT_EQ(loaded.FileNameFilter().Options(), options);
  EXPECT_EQ(loaded.FilePathFilter().Options(), pathOptions);
  EXPECT_EQ(loaded.FilePathFilter().FilterNamePathLevelStr(), "1-2");
  EXPECT_EQ(loaded.FilePathFilter().FilterFolderLevelStr(), "3");
  EXPECT_EQ(loaded.FileSizeFilter().SizeMin(), std::int64_t{8589934592});
  EXPECT_EQ(loaded.FileDateFilter().DateModifiedStr(), "2024");
  // Extensions come back in capitals, whatever case they were set in.
  EXPECT_EQ(loaded.FileExtensionFilter().GetCurrentExtensionsStr("|"), "TXT|CSV");
  EXPECT_EQ(loaded.FileExtensionFilter().FilterFileType(), "image,sourcecode");
  // 65001 is the code page number of UTF-8, and the "0" given for the byte order mark means that a
  // file must not have one.
  EXPECT_EQ(loaded.TextFileFilter().CodePageId(), 65001);
  EXPECT_EQ(loaded.TextFileFilter().BOMMode(), TTextFileFilterObj::kBomForbidden);
  EXPECT_FALSE(loaded.AddOnlyTextFiles);
  EXPECT_FALSE(loaded.SearchSubDirectories);
  EXPECT_EQ(loaded.AddFoldersType, flvAddFoldersTypeBoth);
  EXPECT_TRUE(loaded.AddHiddenFiles);
  EXPECT_TRUE(loaded.ApplyFilterForSingleFiles);
  EXPECT_EQ(loaded.InitialDirSearch, tree.Path("start"));
  EXPECT_FALSE(loaded.ShowMessageRejectedFiles);

  TDocINI again;
  loaded.SaveToINI(again, true, false, true, kSection, true);
  // Saving what was loaded must give the same text again, which also covers keys without a check
  // of their own above.
  EXPECT_EQ(again.BuildText(), text);
}

// A key the section does not have and a value that names nothing are listed with what the
// value may be (so that a batch run can refuse the file); the value is read as the Part
// reads it all the same: a switch takes its default, a filter drops it, the folder type
// becomes "ask".
TEST(FileListSettings, OddValuesAndMissingKeys) {
  // The lines of a section, the three options expected after loading them, and the problems
  // expected in exactly this order and wording.
  struct Case {
    const char* name;
    const char* section;
    TFileListViewAddFoldersType foldersType;
    bool subDirs;
    bool hidden;
    std::vector<std::string> problems;
  };
  // Problems follow the order of the lines, and valid lines among them leave no trace: "10 kb",
  // 2020 and 1-2 are not reported beside their odd neighbours. A key given twice is reported for
  // each line, as filter_size_min shows with an empty value and again with -0.
  const Case cases[] = {
      {"sub", "add_folders_type=sub", flvAddFoldersTypeSub, true, false, {}},
      {"unknown folders type", "add_folders_type=x", flvAddFoldersTypeAsk, true, false,
       {"[filelist] add_folders_type=x (use self, sub, both or ask)"}},
      {"switches other than 1 and 0 read as the default", "subdirectories=2\r\nhiddenfiles=maybe\r\nonlytextfiles=yes",
       flvAddFoldersTypeAsk, true, false,
       {"[filelist] subdirectories=2 (use 1 or 0)", "[filelist] hiddenfiles=maybe (use 1 or 0)",
        "[filelist] onlytextfiles=yes (use 1 or 0)"}},
      {"a filter option", "filter_name_regex=on", flvAddFoldersTypeAsk, true, false,
       {"[filelist] filter_name_regex=on (use 1 or 0)"}},
      {"unknown encoding", "filter_enc=utf-8|klingon", flvAddFoldersTypeAsk, true, false,
       {"[filelist] filter_enc=utf-8|klingon (use encodings such as utf8 or ansi)"}},
      {"unknown line break", "filter_lb=crlf;zigzag", flvAddFoldersTypeAsk, true, false,
       {"[filelist] filter_lb=crlf;zigzag (use line breaks such as crlf or lf)"}},
      {"byte order mark other than 1, 0, all", "filter_bom=maybe", flvAddFoldersTypeAsk, true, false,
       {"[filelist] filter_bom=maybe (use 1, 0 or all)"}},
      {"sizes, dates and levels",
       "filter_size_min=lots\r\nfilter_size_max=10 kb\r\nfilter_date_modified=someday\r\n"
       "filter_date_created=2020\r\nfilter_folderlevel=deep\r\nfilter_path_level=1-2",
       flvAddFoldersTypeAsk, true, false,
       {"[filelist] filter_size_min=lots (use a byte count such as 500, 10 kb or 2.5 MB)",
        "[filelist] filter_date_modified=someday (use a date, a range or a date pattern)",
        "[filelist] filter_folderlevel=deep (use levels from 0 up, such as 1, 0-2 or 1;3)"}},
      // No folder lies at a level below 0: such a level would make a filter that takes nothing.
      {"levels below 0", "filter_folderlevel=-1\r\nfilter_path_level=0,-2-1", flvAddFoldersTypeAsk, true, false,
       {"[filelist] filter_folderlevel=-1 (use levels from 0 up, such as 1, 0-2 or 1;3)",
        "[filelist] filter_path_level=0,-2-1 (use levels from 0 up, such as 1, 0-2 or 1;3)"}},
      {"sizes that are no byte count", "filter_size_min=\r\nfilter_size_max=0x300\r\nfilter_size_min=-0",
       flvAddFoldersTypeAsk, true, false,
       {"[filelist] filter_size_min= (use a byte count such as 500, 10 kb or 2.5 MB)",
        "[filelist] filter_size_max=0x300 (use a byte count such as 500, 10 kb or 2.5 MB)",
        "[filelist] filter_size_min=-0 (use a byte count such as 500, 10 kb or 2.5 MB)"}},
      {"file types", "filter_filetype=zzz", flvAddFoldersTypeAsk, true, false,
       {"[filelist] filter_filetype=zzz (use all or file types such as text)"}},
      {"sort keys", "sort_algorithm=foo\r\nsort_auto_order=down\r\nsort_auto_column=size", flvAddFoldersTypeAsk,
       true, false,
       {"[filelist] sort_algorithm=foo (use alphabetical, natural, system or random)",
        "[filelist] sort_auto_order=down (use keep, asc or desc)"}},
      {"a key the section does not have", "textfiles=7", flvAddFoldersTypeAsk, true, false,
       {"[filelist] textfiles=7 (unknown key)"}},
      {"known values", "filter_enc=utf-8, cp1252\r\nfilter_lb=all\r\nfilter_bom=all\r\nfilter_filetype=text,audio",
       flvAddFoldersTypeAsk, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFileListView list;
    Configure(list);
    // No case expects this value, so finding "sub" or "ask" afterwards proves that the loading set
    // it.
    list.AddFoldersType = flvAddFoldersTypeSelf;
    // Loads with the reset on, so options the section does not name take their defaults:
    // subfolders on and hidden files off.
    list.LoadFromINI(Parse("[filelist]\r\n" + std::string(c.section) + "\r\n"), kSection, true, false);
    EXPECT_EQ(list.AddFoldersType, c.foldersType);
    EXPECT_EQ(list.SearchSubDirectories, c.subDirs);
    EXPECT_EQ(list.AddHiddenFiles, c.hidden);
    EXPECT_EQ(list.SettingsLoadProblems(), c.problems);
  }
}

// The same one-key section is loaded twice, first without and then with a reset, so the difference
// between the two results is the reset alone.
TEST(FileListSettings, WithoutResetMissingKeysKeepTheCurrentOptions) {
  TFileListView list;
  Configure(list);
  TFileNameFilterOptions options;
  // Not the default, so it can be seen whether the option survives when a new filter text arrives
  // without option keys.
  options.MatchAll = true;
  list.FileNameFilter().SetFilter("old", options, "");
  TFileNameFilterOptions pathOptions;
  pathOptions.End = true;
  list.FilePathFilter().SetFilter("p", pathOptions, "2");
  list.AddHiddenFiles = true;
  list.AddFoldersType = flvAddFoldersTypeSub;

  // The third argument is the reset: off here, so the new name replaces "old" while its options
  // and the whole path filter stay.
  list.LoadFromINI(Parse("[filelist]\r\nfilter_name=new\r\n"), kSection, false, false);
  EXPECT_EQ(list.FileNameFilter().FilterNameStr(), "new");
  EXPECT_EQ(list.FileNameFilter().Options(), options);
  EXPECT_EQ(list.FilePathFilter().FilterNameStr(), "p");
  EXPECT_EQ(list.FilePathFilter().Options(), pathOptions);
  EXPECT_EQ(list.FilePathFilter().FilterNamePathLevelStr(), "2");
  EXPECT_TRUE(list.AddHiddenFiles);
  // The folder type takes "ask" for a missing key either way.
  EXPECT_EQ(list.AddFoldersType, flvAddFoldersTypeAsk);

  list.LoadFromINI(Parse("[filelist]\r\nfilter_name=new\r\n"), kSection, true, false);
  // With the reset on, even the options of the filter that is named in the section go back to
  // their defaults.
  EXPECT_EQ(list.FileNameFilter().Options(), TFileNameFilterOptions{});
  EXPECT_EQ(list.FilePathFilter().FilterNameStr(), "");
  EXPECT_FALSE(list.AddHiddenFiles);
}

// Tells three situations apart: a folder that does not exist leaves the current one in place even
// with a reset, a missing key leaves it without a reset, and a missing key with a reset clears it.
TEST(FileListSettings, InitialFolderMustExist) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  list.InitialDirSearch = tree.Root();
  // The path is never created in the tree, so the value is well formed but leads nowhere.
  list.LoadFromINI(Parse("[filelist]\r\ninitialdir_search=" + tree.Path("gone") + "\r\n"), kSection, true, false);
  EXPECT_EQ(list.InitialDirSearch, tree.Root());
  list.LoadFromINI(Parse("[filelist]\r\nmsg_rejected=1\r\n"), kSection, false, false);
  EXPECT_EQ(list.InitialDirSearch, tree.Root());
  list.LoadFromINI(Parse("[filelist]\r\nmsg_rejected=1\r\n"), kSection, true, false);
  EXPECT_EQ(list.InitialDirSearch, "");

  // Equal to its default: not written.
  list.InitialDirSearch = tree.Root();
  // Until here the default was empty, which is what the reset above restored.
  list.InitialDirSearchDefault = tree.Root();
  TDocINI ini;
  list.SaveToINI(ini, true, false, true, kSection, true);
  EXPECT_EQ(ini.BuildText(), "");
}

// The first argument stands for the filter group. The first call leaves it out and must not touch
// it; the second resets it alone.
TEST(FileListSettings, ResetRestoresTheFilterGroup) {
  TFileListView list;
  Configure(list);
  list.FileNameFilter().SetFilter("x", TFileNameFilterOptions{}, "");
  (void)list.FileSizeFilter().SetSizeStrs("1 KB", "2 KB");
  list.FileExtensionFilter().SetFilterFileType("1");
  list.AddHiddenFiles = true;
  list.AddOnlyTextFiles = false;
  list.SearchSubDirectories = false;
  list.SaveBaseDir = true;
  list.ResetSettings(false, true, true);
  // Hidden files belong to the filter group, so the other two groups' reset has left the option
  // on.
  EXPECT_TRUE(list.AddHiddenFiles);
  list.ResetSettings(true, false, false);
  EXPECT_EQ(list.FileNameFilter().FilterNameStr(), "");
  // -1 stands for no lower limit, which keeps it apart from a limit of 0 bytes.
  EXPECT_EQ(list.FileSizeFilter().SizeMin(), -1);
  EXPECT_EQ(list.FileExtensionFilter().FilterFileType(), "all");
  EXPECT_FALSE(list.AddHiddenFiles);
  // Back to the default that Configure set, which is on; a reset does not simply clear every
  // switch.
  EXPECT_TRUE(list.AddOnlyTextFiles);
  EXPECT_TRUE(list.SearchSubDirectories);
  EXPECT_FALSE(list.SaveBaseDir);
  TDocINI ini;
  // The save is a cross-check: an option that the reset had missed would count as changed and
  // appear in the text.
  list.SaveToINI(ini, true, false, true, kSection, true);
  EXPECT_EQ(ini.BuildText(), "");
}

// Name, size and status columns as a window defines them; size hidden.
void DefineColumns(TFileListView& list) {
  // Starts from an empty set, so the positions and the layout texts below depend on these three
  // columns alone.
  list.ClearColumns();
  (void)list.AddColumn(flvColName, true, 200);
  (void)list.AddColumn(flvColSize, false, 80);
  (void)list.AddColumn(flvColStatus, true, 110);
}

// Lists the visible columns in display order as key/width with a space after each, so the columns
// of DefineColumns give "name/200 status/110 ". DisplayColumns holds positions in ColumnInfos;
// hidden columns are not among them.
std::string Shown(const TFileListView& list) {
  std::string text;
  for (const std::int32_t info : list.DisplayColumns) {
    const TFileListViewColumnInfo& column = list.ColumnInfos()[static_cast<std::size_t>(info)];
    text += ColumnTypeToKey(column.ColType, column.Index) + "/" + std::to_string(column.Width) + " ";
  }
  return text;
}

// Follows a column layout through saving, a restart and a reset. The layout the window defines is
// the default, so only departures from it are written and a reset returns to it.
TEST(FileListSettings, ColumnsWidthsAndSortingComeBack) {
  TFileListView list;
  DefineColumns(list);
  TDocINI fresh;
  list.SaveToINI(fresh, true, true, true, kSection, true);
  EXPECT_EQ(fresh.BuildText(), "");

  // The positions are looked up before the order changes; SetColumns and SetColumnWidth both take
  // them.
  const std::int32_t name = list.FindColumn(flvColName, 0, false);
  const std::int32_t size = list.FindColumn(flvColSize, 0, false);
  const std::int32_t status = list.FindColumn(flvColStatus, 0, false);
  // Moves status to the front, shows size and hides name, so both order and visibility differ from
  // the definition.
  list.SetColumns(false, false, {{status, true}, {size, true}, {name, false}});
  ASSERT_TRUE(list.SetColumnWidth(status, 150));
  list.SortType = flvSortTypeSystem;
  list.SortTextAdjustments = flvSortTextAdjustmentIgnoreCase | flvSortTextAdjustmentUmlautsToAlternative;
  list.AutoSortColumn = flvColSize;
  list.AutoSortOrder = soDescending;
  TDocINI ini;
  list.SaveToINI(ini, true, true, true, kSection, true);
  EXPECT_EQ(ini.GetValue(kSection, "columns", ""), "status=1|size=1|name=0");
  // Only the width that changed, 110 to 150, is written; size and name keep theirs and are left
  // out.
  EXPECT_EQ(ini.GetValue(kSection, "columnwidths", ""), "status=150");
  EXPECT_EQ(ini.GetValue(kSection, "sort_algorithm", ""), "system");
  // One letter for each adjustment: "c" for ignoring case, which is also the default, and "u" for
  // the umlauts.
  EXPECT_EQ(ini.GetValue(kSection, "sort_textadjustments", ""), "cu");
  EXPECT_EQ(ini.GetValue(kSection, "sort_auto_column", ""), "size");
  EXPECT_EQ(ini.GetValue(kSection, "sort_auto_order", ""), "desc");

  TFileListView restarted;
  // The columns must be defined before the loading, which arranges and sizes existing ones and
  // drops keys it does not find among them.
  DefineColumns(restarted);
  restarted.LoadFromINI(ini, kSection, true, true);
  // The width of status comes from the file, that of size from the definition, as the file has
  // none for it.
  EXPECT_EQ(Shown(restarted), "status/150 size/80 ");
  EXPECT_EQ(restarted.GetColumnLayoutText(false), "status=1|size=1|name=0");
  EXPECT_EQ(restarted.SortType, flvSortTypeSystem);
  EXPECT_EQ(restarted.SortTextAdjustments, list.SortTextAdjustments);
  EXPECT_EQ(restarted.AutoSortColumn, flvColSize);
  EXPECT_EQ(restarted.AutoSortOrder, soDescending);

  // The second and third groups hold the columns and the sorting. Both return to what the window
  // defined, so the save below finds no change left.
  restarted.ResetSettings(false, true, true);
  EXPECT_EQ(Shown(restarted), "name/200 status/110 ");
  EXPECT_EQ(restarted.SortType, flvSortTypeNatural);
  EXPECT_EQ(restarted.AutoSortColumn, flvColNone);
  TDocINI after;
  restarted.SaveToINI(after, true, true, true, kSection, true);
  EXPECT_EQ(after.BuildText(), "");
}

TEST(FileListSettings, OddColumnAndSortValues) {
  // The layout is the full one with hidden columns as "=0", so the place of a hidden column is
  // checked as well.
  struct Case {
    std::string text;
    std::string layout;
  };
  // In the second case only size=1 is usable: name=yes has no valid switch, bogus names no column
  // and status has no value. Size therefore comes first, and name and status follow as defined,
  // both visible. A key without any columns leaves the layout as it was.
  const std::vector<Case> cases = {
      // Named columns first; the others follow in their previous order and visibility.
      {"[filelist]\ncolumns=status=1|name=0\n", "status=1|name=0|size=0"},
      {"[filelist]\ncolumns=name=yes|size=1|bogus=1|status\n", "size=1|name=1|status=1"},
      {"[filelist]\ncolumns=\n", "name=1|size=0|status=1"},
  };
  for (const Case& c : cases) {
    TFileListView list;
    DefineColumns(list);
    list.LoadFromINI(Parse(c.text), kSection, true, false);
    EXPECT_EQ(list.GetColumnLayoutText(false), c.layout) << c.text;
  }

  TFileListView list;
  DefineColumns(list);
  list.AutoSortColumn = flvColName;
  list.LoadFromINI(Parse("[filelist]\nsort_algorithm=foo\nsort_textadjustments=\nsort_auto_column=nonsense\n"
                         "columnwidths=name=x|status=90|size=-4\n"),
                   kSection, true, false);
  // An unknown algorithm falls back to the default, while an unknown sort column below leaves the
  // current one.
  EXPECT_EQ(list.SortType, flvSortTypeNatural);
  // A key that is present without letters switches all adjustments off; a missing one gives the
  // default, as the last check shows.
  EXPECT_EQ(list.SortTextAdjustments, 0u);
  EXPECT_EQ(list.AutoSortColumn, flvColName);  // an unknown key changes nothing
  // The width x is no number, so name keeps 200, while status takes its 90. Size is hidden and so
  // not part of this text.
  EXPECT_EQ(Shown(list), "name/200 status/90 ");
  list.LoadFromINI(Parse("[filelist]\nsort_auto_order=sideways\n"), kSection, true, false);
  EXPECT_EQ(list.AutoSortColumn, flvColNone);  // missing: the automatic sort is off
  // An unknown order is read as ascending, the default.
  EXPECT_EQ(list.AutoSortOrder, soAscending);
  EXPECT_EQ(list.SortTextAdjustments, flvSortTextAdjustmentIgnoreCase);
}

}  // namespace file_list_settings_test
}  // namespace orv
