/*
 * Drives the file list model without a window: files made in a temporary tree are added or
 * imported, and the entries, texts and records the list then holds are checked. Property records
 * stand in arrays beside the entries, and an entry names its record by index, so a check goes from
 * Items() to an array such as AudioInfos(). With reader threads on, a record stays an unread
 * placeholder; after DisableReaderThreads() it is filled while it is prepared. Language, locale
 * and working folder belong to the whole process, so the tests that change them put them back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/scoped_env.h"
#include "common/test_util.h"
#include "filelist/detail/date_pattern.h"
#include "filelist/file_formats.h"
#include "filelist/file_list.h"
#include "filelist/list_paths.h"
#include "filesearch/file_categories.h"
#include "filesearch/temp_tree.h"
#include "i18n/lang.h"
#include "i18n/program_texts.h"

namespace orv {
namespace file_list_model_test {

using test::TempTree;

using test::Paths;

TEST(FileListModel, StatusAccessorsAndEntryInfo) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  list.ReadOutDates = true;
  (void)list.AddFile(tree.File("a.txt", "a"), false);
  (void)list.AddFile(tree.File("b.txt", "bb"), false);
  // Two entries were added, so -1 and 2 are the nearest indexes outside the list on either side.
  EXPECT_FALSE(list.SetItemStatus(-1, 1));
  EXPECT_FALSE(list.SetItemStatus(2, 1));
  EXPECT_TRUE(list.SetItemStatus(1, flvStatusSavingFailed));
  EXPECT_EQ(list.Items()[1].Status, flvStatusSavingFailed);
  // The status texts are numbered 0 to 12, so 13 is the first number without one.
  EXPECT_EQ(list.GetStatusText(13), "?");
  EXPECT_EQ(list.GetStatusText(-1), "?");
  EXPECT_EQ(list.GetItemFileName(5), "");
  EXPECT_EQ(list.GetItemFileName(0), tree.Path("a.txt"));

  TFileListViewEntryInfo info;
  // 77 is no row of this list; finding it again after the call for row 9 shows that Index was not
  // written.
  info.Index = 77;
  list.GetItemTextInfo(9, info);
  EXPECT_EQ(info.Index, 77);  // untouched outside the list
  list.GetItemTextInfo(0, info);
  EXPECT_EQ(info.Index, 0);
  EXPECT_FALSE(info.IsLast);
  EXPECT_EQ(info.Size, 1);
  EXPECT_EQ(info.Modified, list.Items()[0].ModifiedExact);
  // ReadOutDates is on, so Modified carries the exact time of the entry, while SpareDate remains
  // 0.
  EXPECT_EQ(info.SpareDate, 0);
  list.GetItemTextInfo(1, info);
  EXPECT_TRUE(info.IsLast);
  EXPECT_EQ(info.Flag, 0);
}

TEST(FileListModel, StatusTextsFollowTheLanguage) {
  InitProgramTexts();
  LoadLanguage(0);
  TFileListViewSpr list;
  list.SetLanguage(0);
  const std::vector<std::string> expected = {"New",
                                             "Modified",
                                             "Not Modified",
                                             "Canceled",
                                             "Processed",
                                             "Error",
                                             "Error - File not found",
                                             "Error - Invalid Filename",
                                             "Canceled - File already exists",
                                             "Error - Loading Failed",
                                             "Error - Processing Failed",
                                             "Error - Saving Failed",
                                             "Skipped - Binary File"};
  // The status number is the index into the expected texts, so their order must follow the status
  // constants. A new status needs its text here too, or the subscript would run past the end of
  // the vector.
  for (std::int32_t status = 0; status < kFileListStatusCount; ++status) {
    EXPECT_EQ(list.GetStatusText(status), expected[static_cast<std::size_t>(status)]) << status;
  }
  // The second argument chooses the plural: false gives "Playlist", true "Playlists". The category
  // for all other files has one text for both.
  EXPECT_EQ(list.GetCategoryName(fcWebsite, false), "Web Page");
  EXPECT_EQ(list.GetCategoryName(fcPlaylist, true), "Playlists");
  EXPECT_EQ(list.GetCategoryName(fcOther, false), list.GetCategoryName(fcOther, true));
  LoadLanguage(1);
  list.SetLanguage(1);
  EXPECT_EQ(list.GetCategoryName(fcPlaylist, false), "Playlist");  // fixed in every language
  // Loaded texts are shared by the process; later tests that expect the English ones depend on
  // this.
  LoadLanguage(0);
}

TEST(FileListModel, ExtensionAndCategoryLists) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  // b.txt and c.TXT differ only in the case of their extension and must count as one, so five
  // files give four extensions.
  for (const char* name : {"b.txt", "x.zz", "c.TXT", "d.png", "e.csv"}) (void)list.AddFile(tree.File(name, "x"), false);
  TStrArray extensions;
  list.GetExtensionList(false, extensions);
  // Without sorting, extensions come in the order of their first file; sorted, CSV moves from last
  // to first.
  EXPECT_EQ(extensions, (TStrArray{"TXT", "ZZ", "PNG", "CSV"}));
  list.GetExtensionList(true, extensions);
  EXPECT_EQ(extensions, (TStrArray{"CSV", "PNG", "TXT", "ZZ"}));
  TIntStrArray categories;
  list.GetCategoryList(true, categories);
  // Four different extensions give four categories, so .csv does not share the one of .txt.
  ASSERT_EQ(categories.size(), 4u);
  EXPECT_EQ(categories.back().Int, fcOther);  // other always last
  EXPECT_EQ(categories.front().Str, "Images");
}

TEST(FileListModel, PropertyRecordsThreadsOnHoldPlaceholders) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;  // threads on
  list.ReadOutTextInfo = true;
  list.ReadOutAudioInfo = true;
  list.ReadOutVideoInfo = true;
  (void)list.AddFile(tree.File("a.txt", "text\n"), false);
  (void)list.AddFile(tree.File("Band - Intro.mp3", "x"), false);
  (void)list.AddFile(tree.File("03 - Intro.mp3", "x"), false);
  (void)list.AddFile(tree.File("song.mid", "x"), false);
  (void)list.AddFile(tree.File("clip.asf", "x"), false);
  const TFileListViewTextInfo* text = list.TextInfoOf(0);
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->Read);
  EXPECT_EQ(text->Lines, 0);
  const auto& items = list.Items();
  // Checked before use as a subscript: a negative index cast to size_t would point far beyond the
  // array.
  ASSERT_GE(items[1].AudioIndex, 0);
  EXPECT_EQ(list.AudioInfos()[static_cast<std::size_t>(items[1].AudioIndex)].Artist, "Band");
  EXPECT_EQ(list.AudioInfos()[static_cast<std::size_t>(items[1].AudioIndex)].Title, "Intro");
  EXPECT_EQ(list.AudioInfos()[static_cast<std::size_t>(items[2].AudioIndex)].Artist, "");
  EXPECT_EQ(list.AudioInfos()[static_cast<std::size_t>(items[2].AudioIndex)].Title, "03 - Intro");
  EXPECT_EQ(items[3].AudioIndex, kDataIndexNone);  // audio, but not a readable format
  // An .asf file gets no video record, in keeping with IsReadableVideoExtension, which refuses
  // that extension.
  EXPECT_EQ(items[4].VideoIndex, kDataIndexNone);
}

TEST(FileListModel, AudioTitleGuesses) {
  struct Case {
    const char* name;
    const char* artist;
    const char* title;
  };
  // The name without its extension is split at the first " - ", so "A - B - C" gives "A" and "B -
  // C". A number in front is no artist and stays in the title. An empty part in front leaves the
  // artist empty, and the separator is dropped.
  const Case cases[] = {{"Band - Song.mp3", "Band", "Song"},
                        {"07 - Song.mp3", "", "07 - Song"},
                        {"A - B - C.mp3", "A", "B - C"},
                        {"Song.mp3", "", "Song"},
                        {" - Song.mp3", "", "Song"}};
  TFileListView list;
  list.ReadOutAudioInfo = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the name matters for the guess, so the path need not exist. kDataIndexNone asks for a
    // new record for each case.
    const std::int32_t index = list.PrepareAudioInfo(std::string("/music/") + c.name, kDataIndexNone);
    EXPECT_EQ(list.AudioInfos()[static_cast<std::size_t>(index)].Artist, c.artist);
    EXPECT_EQ(list.AudioInfos()[static_cast<std::size_t>(index)].Title, c.title);
  }
}

TEST(FileListModel, PrepareReusesOrAppends) {
  TFileListView list;
  // An index of -1 appends, so the five calls return 0 to 4.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.PrepareImageInfo("/p/" + std::to_string(i) + ".png", -1), i);
  EXPECT_EQ(list.PrepareImageInfo("/p/x.png", 5), 5);  // past the end: appended
  EXPECT_EQ(list.PrepareImageInfo("/p/y.png", 3), 3);  // reused
  // Five appended, one more appended for index 5, and none for index 3, which was overwritten in
  // place.
  EXPECT_EQ(list.ImageInfos().size(), 6u);
  EXPECT_EQ(list.ImageInfos()[3].FileName, "/p/y.png");
  // The reused record holds the new name along with the values of an image that was not read: an
  // unknown color space and one image.
  EXPECT_EQ(list.ImageInfos()[3].ColorSpace, "Unknown");
  EXPECT_EQ(list.ImageInfos()[3].ImageCount, 1);
  // Volume records are shared per mount point, read or not.
  const std::int32_t first = list.PrepareVolumeInfo("/p/a.txt", -1);
  // -1 would append an image record, but here both paths lie on the same mount point and get the
  // same index.
  EXPECT_EQ(list.PrepareVolumeInfo("/p/b.txt", -1), first);
  EXPECT_EQ(list.VolumeInfos().size(), 1u);
}

TEST(FileListModel, ReadersFillRecordsWhenThreadsAreOff) {
  TFileListView list;
  // Without threads the Prepare call runs the reader itself, so the record is complete when the
  // call returns.
  list.DisableReaderThreads();
  list.ReadOutDocumentInfo = true;
  list.PropertyReaders.Document = [](const std::string&, TFileListViewDocumentInfo& record) { record.PageCount = 12; };
  const std::int32_t index = list.PrepareDocumentInfo("/d/a.pdf", -1);
  EXPECT_TRUE(list.DocumentInfos()[static_cast<std::size_t>(index)].Read);
  EXPECT_EQ(list.DocumentInfos()[static_cast<std::size_t>(index)].PageCount, 12);
  EXPECT_EQ(list.DocumentInfos()[static_cast<std::size_t>(index)].FileName, "/d/a.pdf");
}

TEST(FileListModel, RereadTextInfoAfterARewrite) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string path = tree.File("a.txt", "one\n");
  TFileListView list;
  list.DisableReaderThreads();
  list.ReadOutTextInfo = true;
  (void)list.AddFile(path, false);
  // LineBreak holds the decimal codes of the break's characters one after the other: LF is 10, CR
  // LF is 13 and 10, hence 1310 after the rewrite.
  EXPECT_EQ(list.TextInfoOf(0)->LineBreak, 10);
  tree.File("a.txt", "one\r\ntwo\r\n");
  EXPECT_TRUE(list.RereadTextInfo(0, true, false));
  EXPECT_EQ(list.TextInfoOf(0)->LineBreak, 1310);
  // Two breaks make three lines, as the empty one after the last break counts. The size is 3 + 2 +
  // 3 + 2 = 10 bytes.
  EXPECT_EQ(list.TextInfoOf(0)->Lines, 3);
  EXPECT_EQ(list.Items()[0].Size, 10);
  unlink(path.c_str());
  // A deleted file is no failure of the call: the entry stays in the list and its size becomes -1.
  // False is returned for an index outside the list, or when the entry has no text record, as in
  // noText below.
  EXPECT_TRUE(list.RereadTextInfo(0, true, false));
  EXPECT_EQ(list.Items()[0].Size, -1);
  EXPECT_FALSE(list.RereadTextInfo(1, true, false));
  TFileListView noText;
  (void)noText.AddFile(tree.File("b.txt", "b"), false);
  EXPECT_FALSE(noText.RereadTextInfo(0, true, false));
}

// The default date format of a list comes from the system's short date and long time formats.
TEST(FileListModel, DefaultDateFormatFromTheSystemFormats) {
  // The two formats are lowercased and joined by a blank, which stays even when the time is empty.
  // A short year becomes yyyy and a single d or m is doubled, unless "mm" already occurs anywhere
  // in the joined text. A single h of the hours is kept.
  const struct {
    const char* shortDate;
    const char* longTime;
    const char* expected;
  } cases[] = {
      {"mm/dd/yy", "hh:nn:ss", "mm/dd/yyyy hh:nn:ss"},
      {"dd.mm.yyyy", "hh:nn:ss", "dd.mm.yyyy hh:nn:ss"},
      {"d/m/yy", "h:nn:ss", "dd/mm/yyyy h:nn:ss"},
      {"d.m.y", "hh:nn", "dd.mm.yyyy hh:nn"},
      {"M/d/yyyy", "h:mm:ss", "m/dd/yyyy h:mm:ss"},  // "mm" of the minutes counts: the month stays
      {"YYYY-MM-DD", "HH:NN:SS", "yyyy-mm-dd hh:nn:ss"},
      {"yyyy-mm-dd", "", "yyyy-mm-dd "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuildDefaultDateFormat(c.shortDate, c.longTime), c.expected) << c.shortDate << " " << c.longTime;
  // Must come before the list is made, because its constructor derives DateFormat from the locale.
  // The short date of the C locale is month/day/two-digit year, as in the first case above.
  test::ScopedEnv locale("LC_ALL", "C");
  EXPECT_EQ(TFileListView().DateFormat, "mm/dd/yyyy hh:nn:ss");
}

TEST(FileListModel, ClearAllEmptiesRecordsAndDuplicates) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", "a");
  TFileListView list;
  // With duplicates refused, adding the same path again at the end succeeds only if ClearAll also
  // forgot which paths were listed.
  list.AllowDublicates = false;
  list.ReadOutTextInfo = true;
  (void)list.AddFile(a, false);
  list.ClearAll();
  EXPECT_EQ(list.GetFileCount(), 0);
  EXPECT_TRUE(list.TextInfos().empty());
  EXPECT_FALSE(list.IsInList(a));
  EXPECT_EQ(list.AddFile(a, false), 0);
}

TEST(FileListImport, ExportThenImportKeepsOrder) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  for (const char* name : {"c.txt", "a.txt", "b b.txt"}) (void)list.AddFile(tree.File(name, "x"), false);
  const std::string exported = tree.Path("out/list.filelist");
  ASSERT_TRUE(list.ExportFileList(exported));
  // Each path ends in CR LF, the last one too, with no byte order mark before the first. The names
  // were added unsorted, so an export or import that sorted them would be noticed.
  EXPECT_EQ(test::ReadBytes(exported),
            tree.Path("c.txt") + "\r\n" + tree.Path("a.txt") + "\r\n" + tree.Path("b b.txt") + "\r\n");
  TFileListView imported;
  EXPECT_TRUE(imported.ImportFileList(exported, true));
  EXPECT_EQ(Paths(imported), Paths(list));

  TFileListView empty;
  // An empty list is still exported, as a file of no bytes.
  ASSERT_TRUE(empty.ExportFileList(tree.Path("empty.filelist")));
  EXPECT_EQ(test::ReadBytes(tree.Path("empty.filelist")), "");
}

TEST(FileListImport, LineReaderDetectsEncoding) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", "a");
  const std::string folder = tree.Folder("dir");
  tree.File("dir/in.txt", "x");
  // UTF-16LE with byte order mark, CR LF lines, a missing path.
  std::string utf8 = a + "\r\n" + tree.Path("missing.txt") + "\r\n" + folder + "\r\n";
  std::string utf16 = "\xFF\xFE";
  // A zero byte after each character is UTF-16LE only for ASCII, which these paths are expected to
  // be.
  for (char c : utf8) utf16 += std::string{c, '\0'};
  const std::string list16 = tree.File("paths.txt", utf16);
  TFileListView list;
  EXPECT_TRUE(list.ImportFileList(list16, false));
  // The missing path is left out without failing the import, and the folder line is replaced by
  // the file inside it. Only a list file that cannot be read returns false.
  EXPECT_EQ(Paths(list), (std::vector<std::string>{a, tree.Path("dir/in.txt")}));
  EXPECT_FALSE(list.ImportFileList(tree.Path("nothing.filelist"), false));
}

// The same list gives nothing, then one entry, with only the working folder changed: the folder of
// the list file does not count, unlike for the entries of an .m3u playlist.
TEST(FileListImport, RelativeLinesCountFromTheCurrentFolder) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("here/a.txt", "a");
  const std::string listFile = tree.File("here/list.filelist", "a.txt\n");
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  TFileListView list;
  EXPECT_TRUE(list.ImportFileList(listFile, false));  // "a.txt" does not exist in the current folder
  EXPECT_EQ(list.GetFileCount(), 0);
  ASSERT_EQ(chdir(tree.Path("here").c_str()), 0);
  EXPECT_TRUE(list.ImportFileList(listFile, false));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{tree.Path("here/a.txt")}));
  ASSERT_EQ(chdir(old), 0);
}

TEST(FileListImport, ListsInALoopAreReadOnce) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", "a");
  const std::string b = tree.File("b.txt", "b");
  const std::string self = tree.Path("self.filelist");
  // The list names itself in two spellings, plain and with "./"; both must be recognized as the
  // file being read, or the import would not end.
  tree.File("self.filelist", a + "\n" + self + "\n" + tree.Path("./self.filelist") + "\n");
  const std::string one = tree.Path("one.FileList");
  const std::string two = tree.Path("two.filelist");
  tree.File("one.FileList", a + "\n" + two + "\n");
  tree.File("two.filelist", b + "\n" + one + "\n" + a + "\n");
  {
    TFileListView list;                        // duplicates allowed: a list read twice would show its paths twice
    EXPECT_EQ(list.AddFile(self, false), -1);  // imported, not added
    EXPECT_EQ(Paths(list), (std::vector<std::string>{a}));
  }
  {
    TFileListView list;
    (void)list.AddFile(one, false);
    // Reading one gives a and enters two, which gives b, skips one as already read, and gives a
    // again. Only list files are read once; ordinary paths may repeat.
    EXPECT_EQ(Paths(list), (std::vector<std::string>{a, b, a}));
  }
  {
    TFileListView list;
    list.AllowFileListImport = false;
    EXPECT_EQ(list.AddFile(self, false), 0);  // the list file itself
  }
}

TEST(FileListImport, FolderSearchAddsListFilesAsFiles) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("d/a.txt", "a");
  tree.File("d/x.filelist", tree.Path("d/a.txt") + "\n");
  TFileListView list;
  list.AddFolderList({tree.Path("d")});
  auto paths = Paths(list);
  // The order in which a folder search finds files is not fixed, so the paths are sorted before
  // comparing. Had x.filelist been imported, a.txt would appear twice and the list file not at
  // all.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{tree.Path("d/a.txt"), tree.Path("d/x.filelist")}));
  EXPECT_TRUE(list.AllowFileListImport);
}

// Being readable is a separate question from the category: .mid counts as audio, yet no reader
// takes it. Letter case does not matter, and an empty or overlong extension is simply not
// readable.
TEST(FileFormats, ReadableAudioAndVideoExtensions) {
  EXPECT_TRUE(IsReadableAudioExtension("mp3"));
  EXPECT_TRUE(IsReadableAudioExtension("Flac"));
  EXPECT_FALSE(IsReadableAudioExtension("MID"));
  EXPECT_FALSE(IsReadableAudioExtension(""));
  EXPECT_TRUE(IsReadableVideoExtension("3gpp"));
  EXPECT_FALSE(IsReadableVideoExtension("ASF"));
  EXPECT_FALSE(IsReadableVideoExtension("VERYLONGEXT"));
  EXPECT_EQ(GetFileCategoryByExtension("3gv"), fcOther);  // listed as readable, never a video
}

}  // namespace file_list_model_test
}  // namespace orv
