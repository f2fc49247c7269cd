/*
 * Runs the background readers of a file list against real files in a temporary tree and checks
 * what arrives in the list. The usual path is to switch on the kinds and columns, add files, start
 * the readers and drain them until they are idle, then compare records and column texts. The
 * readers work on the list they were built with, so adding, sorting, removing or destroying while
 * they run is what several tests provoke. Property readers are replaced by small functions where a
 * call has to be counted or has to fail.
 */
#include "filelist/file_list_readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "common/test_util.h"
#include "filelist/drain_readers.h"
#include "filelist/file_list.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace file_list_readers_test {

using test::TempTree;

// Joins n lines without a final line break, so the expected line count is n itself: Lines(3) is
// "line\nline\nline", and Lines(1) is the bare four bytes "line". Zero gives an empty text.
std::string Lines(std::int32_t n) {
  std::string text;
  for (std::int32_t i = 0; i < n; ++i) text += i == 0 ? "line" : "\nline";
  return text;
}

// Starts each test with text reading on and two columns, name and line count; tests of another
// kind switch text reading off again. A readers object local to a test body is gone before the
// fixture's list, so the list outlives it.
class FileListReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running without its files.
    ASSERT_TRUE(tree.Ok());
    list.ReadOutTextInfo = true;
    list.ClearColumns();
    (void)list.AddColumn(flvColName, true, 100);
    (void)list.AddColumn(flvColTextLineCount, true, 100);
  }
  // Looks the column up anew on each call, so columns added later in a test are found too. The
  // kind must be among the list's columns, since the position is passed on as it comes.
  std::string TextOf(std::int32_t entry, TFileListViewColumnType kind) {
    const std::int32_t info = list.FindColumn(kind, 0, false);
    return list.GetItemColumnText(entry, info);
  }
  TempTree tree;
  TFileListView list;
};

TEST_F(FileListReaders, FillThousandEntriesWithTextFactsAndChecksums) {
  (void)list.AddColumn(flvColCheckSumMD5, true, 100);
  (void)list.AddColumn(flvColCheckSumCRC32B, true, 100);
  list.ReadOutCheckSums = true;
  // The line counts run 1 to 7 and start over, so entries 0 and 7 have equal contents while
  // neighbours differ; a result landing one entry off would be noticed.
  for (std::int32_t i = 0; i < 1000; ++i) {
    (void)list.AddFile(tree.File("f" + std::to_string(i) + ".txt", Lines(i % 7 + 1)), false);
  }
  list.FinishAdding();
  ASSERT_EQ(list.GetFileCount(), 1000);
  TFileListReaders readers(list);
  // Counted atomically, so this callback may come from a reader's thread. The other two handlers
  // write plain locals and rely on being called by the thread that drains.
  std::atomic<int> wakeUps{0};
  readers.OnResultsQueued = [&] { ++wakeUps; };
  int doneCount = 0;
  readers.OnReadingOutDone = [&] { ++doneCount; };
  std::int32_t lastCount = 0;
  bool textReported = false;
  readers.OnReadingOutStatus = [&](std::int32_t current, std::int32_t count,
                                   const TFileListViewReadingOutStatusInfoArray& kinds) {
    EXPECT_LE(current, count);
    lastCount = count;
    // Latches on the first status that names all 1000 text files, because other status calls may
    // list other kinds or counts.
    for (const auto& kind : kinds) textReported |= kind.Caption == "Text Files" && kind.FileCount == 1000;
  };
  readers.Start(false);
  // Nothing has been drained yet, so this holds however fast the files are read only if a kind
  // counts as reading until its results are taken over.
  EXPECT_TRUE(readers.IsReading(frkText));
  ASSERT_TRUE(test::DrainReaders(readers));
  // Lower bounds only: how many wake-ups and done calls there are depends on how the results fall
  // into batches.
  EXPECT_GE(wakeUps.load(), 1);
  EXPECT_GE(doneCount, 1);
  EXPECT_TRUE(textReported);
  EXPECT_GE(lastCount, 1000);
  for (std::int32_t i = 0; i < 1000; ++i) {
    const TFileListViewTextInfo* text = list.TextInfoOf(i);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->Read) << i;
    // The list is unsorted here, so entry i is still file i: entry 10 must show 10 % 7 + 1 = 4
    // lines.
    ASSERT_EQ(TextOf(i, flvColTextLineCount), std::to_string(i % 7 + 1)) << i;
  }
  // "line": MD5 and zlib CRC-32 of four bytes.
  EXPECT_EQ(TextOf(0, flvColCheckSumMD5), "6438C669E0D0DE98E6929C2CC0FAC474");
  EXPECT_EQ(TextOf(0, flvColCheckSumCRC32B), "D114B4F6");
  // Entry 7 has 7 % 7 + 1 = 1 line, the same bytes as entry 0, and so must have the same sum.
  EXPECT_EQ(TextOf(7, flvColCheckSumMD5), TextOf(0, flvColCheckSumMD5));
  // Everything is read: a second start has nothing to do.
  readers.Start(false);
  EXPECT_TRUE(readers.IsReadingIdle());
}

// Results carry over from one state of the list to the next unless they are told apart. The
// generation has to grow on a removal, and results of an earlier one must not be written to the
// entries that now stand there.
TEST_F(FileListReaders, RemovalDuringReadingDropsStaleResults) {
  for (std::int32_t i = 0; i < 400; ++i)
    (void)list.AddFile(tree.File("a" + std::to_string(i) + ".txt", Lines(3)), false);
  TFileListReaders readers(list);
  readers.Start(true);
  (void)readers.Drain(5);
  // Taken while the reading has not been drained to its end, so the comparison below sees the
  // effect of the removal call itself.
  const std::uint64_t before = readers.Generation();
  readers.AfterItemsRemoved();  // entries remain: the kind reads them again
  EXPECT_GT(readers.Generation(), before);
  ASSERT_TRUE(test::DrainReaders(readers));
  for (std::int32_t i = 0; i < list.GetFileCount(); ++i) ASSERT_TRUE(list.TextInfoOf(i)->Read) << i;

  // Emptied and filled again while a reader runs: the records of the new entries take the
  // same positions, so the old results must not land there.
  for (std::int32_t i = 0; i < 400; ++i)
    (void)list.AddFile(tree.File("b" + std::to_string(i) + ".txt", Lines(3)), false);
  // The first 400 entries are read by now, so this start has the "b" files to work on when the
  // list is emptied.
  readers.Start(true);
  (void)readers.Drain(3);
  list.RemoveAll();
  for (std::int32_t i = 0; i < 20; ++i)
    (void)list.AddFile(tree.File("c" + std::to_string(i) + ".txt", Lines(9)), false);
  readers.Start(false);
  ASSERT_TRUE(test::DrainReaders(readers));
  ASSERT_EQ(list.GetFileCount(), 20);
  for (std::int32_t i = 0; i < 20; ++i) {
    ASSERT_TRUE(list.TextInfoOf(i)->Read) << i;
    // A stale result would show here as 3 lines from an "a" or "b" file instead of 9, and the name
    // comparison would catch it as well.
    EXPECT_EQ(list.TextInfoOf(i)->Lines, 9) << i;
    EXPECT_EQ(list.TextInfoOf(i)->FileName, list.GetItemFileName(i));
  }
}

// All three files change on disk, but only entries 0 and 2 are refreshed. The middle one must keep
// both its old count and its record's position.
TEST_F(FileListReaders, RefreshingSelectedEntriesResetsOnlyTheirRecords) {
  for (std::int32_t i = 0; i < 3; ++i) (void)list.AddFile(tree.File("r" + std::to_string(i) + ".txt", Lines(2)), false);
  TFileListReaders readers(list);
  readers.Start(false);
  ASSERT_TRUE(test::DrainReaders(readers));
  // Remembered before the refresh, to show that resetting the neighbours' records does not move
  // this one.
  const std::int32_t middleIndex = list.Items()[1].TextIndex;
  test::WriteBytes(tree.Path("r0.txt"), Lines(5));
  test::WriteBytes(tree.Path("r1.txt"), Lines(6));
  test::WriteBytes(tree.Path("r2.txt"), Lines(7));
  readers.RefreshFileProperties({0, 2});
  ASSERT_TRUE(test::DrainReaders(readers));
  EXPECT_EQ(TextOf(0, flvColTextLineCount), "5");
  // The file has 6 lines by now; 2 is the count from the first reading.
  EXPECT_EQ(TextOf(1, flvColTextLineCount), "2");  // not selected: its record stays as read
  EXPECT_EQ(list.Items()[1].TextIndex, middleIndex);
  EXPECT_EQ(TextOf(2, flvColTextLineCount), "7");
}

TEST_F(FileListReaders, EntriesSortedInFrontOfReadOnesAreReadToo) {
  // Sorted by name, files added later land in front of the entries already read; a start
  // that only looked behind the last read entry would never read them.
  list.AutoSortColumn = flvColName;
  (void)list.AddColumn(flvColCheckSumCRC32B, true, 100);
  list.ReadOutCheckSums = true;
  // FinishAdding is part of the step because the automatic sort takes effect there: after add("a",
  // 4) the first entry is a1.txt.
  const auto add = [&](const std::string& prefix, std::int32_t lines) {
    for (std::int32_t i = 1; i <= 3; ++i)
      (void)list.AddFile(tree.File(prefix + std::to_string(i) + ".txt", Lines(lines)), false);
    list.FinishAdding();
  };
  // Derives the expected count from the name rather than the position, since the sort moves
  // entries between steps. The fatal check on the record leaves just this lambda, so the test goes
  // on with its next step.
  const auto allRead = [&](const char* step) {
    for (std::int32_t i = 0; i < list.GetFileCount(); ++i) {
      const TFileListViewTextInfo* text = list.TextInfoOf(i);
      ASSERT_NE(text, nullptr) << step << " " << list.GetItemFileName(i);
      EXPECT_TRUE(text->Read) << step << " " << list.GetItemFileName(i);
      EXPECT_EQ(TextOf(i, flvColTextLineCount), TextOf(i, flvColName).starts_with("b") ? "2" : "4")
          << step << " " << list.GetItemFileName(i);
      // A CRC-32 is shown as 8 hex digits, so the length alone tells a read sum from an empty
      // cell.
      EXPECT_EQ(TextOf(i, flvColCheckSumCRC32B).size(), 8u) << step << " " << list.GetItemFileName(i);
    }
  };
  TFileListReaders readers(list);
  add("b", 2);
  readers.Start(false);
  ASSERT_TRUE(test::DrainReaders(readers));
  add("a", 4);  // a1 to a3 now stand before b1 to b3
  EXPECT_EQ(TextOf(0, flvColName), "a1.txt");
  readers.Start(false);
  ASSERT_TRUE(test::DrainReaders(readers));
  allRead("after the sort");

  // Added while the first reading still runs: the running kind takes them up when done.
  add("c", 4);
  readers.Start(false);
  // Adds a01 to a03, which sort in front of entries that may be in reading at this moment.
  add("a0", 4);
  readers.Start(false);
  ASSERT_TRUE(test::DrainReaders(readers));
  allRead("added while reading");

  // A removal, then a refresh of every entry, with the sort in between.
  ASSERT_EQ(std::remove(tree.Path("a2.txt").c_str()), 0);
  // Takes a2.txt out of the list, so later entries move up while their records must stay with
  // them.
  list.RemoveNonexistentFiles();
  add("a5", 4);
  readers.Start(false);
  ASSERT_TRUE(test::DrainReaders(readers));
  allRead("after a removal");
  TIntArray every;
  for (std::int32_t i = 0; i < list.GetFileCount(); ++i) every.push_back(i);
  readers.RefreshFileProperties(every);
  ASSERT_TRUE(test::DrainReaders(readers));
  allRead("after a refresh");
  // Three files each of b, a, c and a0 make 12; one is removed and three of a5 are added: 12 - 1 +
  // 3 = 14.
  EXPECT_EQ(list.GetFileCount(), 14);
}

// When every reader is done the list is sorted again by an automatic sort column whose
// values the readers deliver (the keys were those of unread entries at adding); by the
// facts known at adding (name to numbering, path length to the volume's drive type) not.
TEST_F(FileListReaders, ReadingDoneSortsAgainByColumnsOfReadFacts) {
  // One automatic sort column with its order, and whether the end of the reading must sort by it a
  // second time.
  struct Case {
    const char* description;
    TFileListViewColumnType column;
    TSortingOrderType order;
    bool sortedAgain;
  };
  const Case cases[] = {
      {"lines ascending", flvColTextLineCount, soAscending, true},
      {"lines descending", flvColTextLineCount, soDescending, true},
      {"words", flvColTextWordCount, soAscending, true},
      {"name", flvColName, soAscending, false},
      {"numbering", flvColNumbering, soAscending, false},
      {"path length", flvColPathLength, soAscending, false},
      {"volume drive type", flvColVolumeDriveType, soAscending, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Each case has its own files and list, so the sort counter and the records start from
    // nothing.
    TempTree files;
    TFileListView l;
    l.ReadOutTextInfo = true;
    l.AutoSortColumn = c.column;
    l.AutoSortOrder = c.order;
    int sorts = 0;
    l.OnSortingDone = [&sorts](TFileListView&) { ++sorts; };
    // The names' order is not the line counts' order.
    for (std::int32_t i = 0; i < 20; ++i)
      (void)l.AddFile(files.File("f" + std::to_string(10 + i) + ".txt", Lines((i * 7) % 20 + 1)), false);
    l.FinishAdding();
    // The one sort so far belongs to the adding; its keys for lines and words are those of unread
    // entries.
    ASSERT_EQ(sorts, 1);
    TFileListReaders readers(l);
    readers.Start(false);
    ASSERT_TRUE(test::DrainReaders(readers));
    EXPECT_EQ(sorts, c.sortedAgain ? 2 : 1);
    // The words case checks the number of sorts only; the order is compared for the two line count
    // cases.
    if (c.column != flvColTextLineCount) continue;
    std::vector<std::int64_t> lines;
    // (i * 7) % 20 + 1 gives 1, 8, 15, 2 and so on, each count from 1 to 20 once, so there are no
    // ties and the order is unambiguous.
    for (std::int32_t i = 0; i < l.GetFileCount(); ++i) lines.push_back(l.TextInfoOf(i)->Lines);
    // Turned round so that one ascending check serves both orders.
    if (c.order == soDescending) std::reverse(lines.begin(), lines.end());
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end())) << ::testing::PrintToString(lines);
  }
}

// A file that cannot be read must still end as settled; otherwise each start would queue it again
// and the readers would not come to rest.
TEST_F(FileListReaders, UnreadableFileSettlesItsChecksum) {
  list.ReadOutTextInfo = false;
  (void)list.AddColumn(flvColCheckSumSHA1, true, 100);
  list.ReadOutCheckSums = true;
  (void)list.AddFile(tree.File("gone.txt", "x"), false);
  (void)list.AddFile(tree.File("kept.txt", "x"), false);
  // Removed after adding and before the start, so the entry exists but opening its file fails.
  ASSERT_EQ(std::remove(tree.Path("gone.txt").c_str()), 0);
  TFileListReaders readers(list);
  readers.Start(false);
  ASSERT_TRUE(test::DrainReaders(readers));
  const std::int32_t info = list.FindColumn(flvColCheckSumSHA1, 0, false);
  EXPECT_EQ(list.GetItemColumnText(0, info), "");
  // A SHA-1 is shown as 40 hex digits; the failure beside it has not kept this file from being
  // read.
  EXPECT_EQ(list.GetItemColumnText(1, info).size(), 40u);
  // Settled: neither a start nor a restart queues it again.
  readers.Start(false);
  EXPECT_TRUE(readers.IsReadingIdle());
  readers.StartCheckSums(true);
  EXPECT_TRUE(readers.IsReadingIdle());
  EXPECT_FALSE(readers.HasQueued());
  // A refresh tries it again.
  test::WriteBytes(tree.Path("gone.txt"), "x");
  readers.RefreshFileProperties({0});
  ASSERT_TRUE(test::DrainReaders(readers));
  // Both files hold "x" again, so equal sums prove the refreshed entry was really read.
  EXPECT_EQ(list.GetItemColumnText(0, info), list.GetItemColumnText(1, info));
}

// An exception that leaves a thread's function ends the whole program, so it has to be caught
// where the property reader is called. The failing entry then counts as read, and the next entry
// is read as usual.
TEST_F(FileListReaders, FailingPropertyReaderLeavesNoTraceOutsideItsThread) {
  list.ReadOutTextInfo = false;
  list.ReadOutAudioInfo = true;
  list.PropertyReaders.Audio = [](const std::string& path, TFileListViewAudioInfo& record) {
    if (path.find("bad") != std::string::npos) throw std::runtime_error("broken tag");
    record.Artist = "Someone";
  };
  (void)list.AddFile(tree.File("bad.mp3", "ID3"), false);
  (void)list.AddFile(tree.File("good.mp3", "ID3"), false);
  (void)list.AddColumn(flvColAudioArtist, true, 100);
  TFileListReaders readers(list);
  readers.Start(false);
  ASSERT_TRUE(test::DrainReaders(readers));
  const std::int32_t info = list.FindColumn(flvColAudioArtist, 0, false);
  EXPECT_EQ(list.GetItemColumnText(1, info), "Someone");
  EXPECT_EQ(list.GetItemColumnText(0, info), "");  // settled with empty facts
  // Read is set although the reader threw, which is what keeps the next start from trying again.
  EXPECT_TRUE(list.AudioInfos()[static_cast<std::size_t>(list.Items()[0].AudioIndex)].Read);
  readers.Start(false);
  EXPECT_TRUE(readers.IsReadingIdle());  // not read again
}

// The files lie in ten folders, d0 to d9, on one mount. The volume's facts belong to the mount, so
// a single record and a single call serve all entries.
TEST_F(FileListReaders, TenThousandFilesOnOneMountAskTheVolumeOnce) {
  list.ReadOutTextInfo = false;
  list.ReadOutVolumeInfo = true;
  (void)list.AddColumn(flvColVolumeName, true, 100);
  // Atomic because the property reader runs on a reader's thread.
  std::atomic<int> calls{0};
  list.PropertyReaders.Volume = [&calls](const std::string&, TFileListViewVolumeInfo& record) {
    ++calls;
    record.VolumeName = "Data";
  };
  constexpr std::int32_t kFiles = 10000;
  for (std::int32_t i = 0; i < kFiles; ++i) {
    (void)list.AddFile(tree.File("d" + std::to_string(i % 10) + "/v" + std::to_string(i) + ".txt", "x"), false);
  }
  list.FinishAdding();
  ASSERT_EQ(list.GetFileCount(), kFiles);
  TFileListReaders readers(list);
  readers.Start(false);
  ASSERT_TRUE(test::DrainReaders(readers, 4096));
  EXPECT_EQ(calls.load(), 1);
  ASSERT_EQ(list.VolumeInfos().size(), 1u);
  EXPECT_TRUE(list.VolumeInfos()[0].Read);
  EXPECT_EQ(TextOf(0, flvColVolumeName), "Data");
  EXPECT_EQ(TextOf(kFiles - 1, flvColVolumeName), "Data");
  readers.Start(false);
  EXPECT_TRUE(readers.IsReadingIdle());
  EXPECT_EQ(calls.load(), 1);

  // Without threads the facts are read while adding, once for the mount as well.
  TFileListView direct;
  direct.UseThreads = false;
  direct.ReadOutVolumeInfo = true;
  // A plain integer will do here: without threads the property reader is called from within the
  // adding.
  std::int32_t directCalls = 0;
  direct.PropertyReaders.Volume = [&directCalls](const std::string&, TFileListViewVolumeInfo&) { ++directCalls; };
  // Names the files made above once more instead of creating new ones, since the first 1000 paths
  // follow the same pattern.
  for (std::int32_t i = 0; i < 1000; ++i) (void)direct.AddFile(tree.Path("d" + std::to_string(i % 10) + "/v" + std::to_string(i) + ".txt"), false);
  direct.FinishAdding();
  EXPECT_EQ(directCalls, 1);
}

// Without a function for its kind, switching the kind on makes a record but starts no reading; the
// record stays unread and the readers are idle at once.
TEST_F(FileListReaders, KindWithoutReaderKeepsItsPlaceholders) {
  list.ReadOutTextInfo = false;
  list.ReadOutVideoInfo = true;  // no video reader is installed
  (void)list.AddFile(tree.File("clip.mp4", "...."), false);
  TFileListReaders readers(list);
  readers.Start(false);
  EXPECT_TRUE(readers.IsReadingIdle());
  ASSERT_TRUE(test::DrainReaders(readers));
  ASSERT_EQ(list.VideoInfos().size(), 1u);
  EXPECT_FALSE(list.VideoInfos()[0].Read);
}

TEST_F(FileListReaders, DatesAndSizesOfEntriesAddedWithoutThem) {
  list.ReadOutTextInfo = false;
  (void)list.AddFile(tree.File("late.txt", "12"), false);
  EXPECT_EQ(list.Items()[0].ModifiedExact, 0);
  // The file grows from 2 to 5 bytes after it was added, so a size of 5 below can only come from
  // the readers.
  test::WriteBytes(tree.Path("late.txt"), "12345");
  list.ReadOutDates = true;
  TFileListReaders readers(list);
  readers.Start(false);
  ASSERT_TRUE(test::DrainReaders(readers));
  EXPECT_NE(list.Items()[0].ModifiedExact, 0);
  EXPECT_NE(list.Items()[0].Created, 0);
  EXPECT_EQ(list.Items()[0].Size, 5);
  readers.Start(true);
  EXPECT_TRUE(readers.IsReadingIdle());  // nothing left to read
}

// Without threads (batch runs) a kind switched on reads what is missing at once, inside the
// switch: entries added while it was off (-2), records made but never read, and folder facts.
TEST_F(FileListReaders, SwitchingAKindOnWithoutThreadsReadsAtOnce) {
  list.UseThreads = false;
  list.ReadOutTextInfo = false;
  list.ReadOutFolderInfo = false;
  // The sort column is one whose values arrive with the image facts, so switching that kind on
  // must also reorder the list.
  list.AutoSortColumn = flvColImageWidth;
  int widths = 0;
  list.PropertyReaders.Image = [&widths](const std::string& path, TFileListViewImageInfo& record) {
    ++widths;
    // The file added second gets the smaller width, so the new sort visibly swaps the two.
    record.Width = path.ends_with("b.png") ? 10 : 20;
  };
  (void)list.AddFile(tree.File("a.png", "x"), false);
  (void)list.AddFile(tree.File("b.png", "x"), false);
  (void)list.AddFile(tree.File("t.txt", "one\r\ntwo"), false);
  (void)tree.File("sub/inner.txt", "x");
  // These three settings together add the folder as an entry of its own, without the file inside
  // it.
  list.AddFolders = true;
  list.AddFilesFromFolders = false;
  list.AddFoldersType = flvAddFoldersTypeSelf;
  (void)list.AddFile(tree.Path("sub"), false);
  list.FinishAdding();
  ASSERT_EQ(list.GetFileCount(), 4);
  // Positions change with the sort, so entries are looked up by name each time; -1 means the name
  // is not listed.
  const auto at = [this](const std::string& name) {
    for (std::int32_t i = 0; i < list.GetFileCount(); ++i)
      if (list.Items()[static_cast<std::size_t>(i)].Name == name) return i;
    return -1;
  };
  ASSERT_EQ(list.Items()[static_cast<std::size_t>(at("a.png"))].ImageIndex, kDataIndexNotRead);
  ASSERT_EQ(list.Items()[static_cast<std::size_t>(at("sub"))].FolderIndex, kDataIndexNotRead);

  list.SetReadOut(flvReadImage, true);
  // Two calls for four entries: the text file and the folder are not passed to the image reader.
  EXPECT_EQ(widths, 2);
  // Read, and sorted again by the column of the read facts.
  EXPECT_LT(at("b.png"), at("a.png"));
  EXPECT_EQ(TextOf(at("b.png"), flvColImageWidth), "10");
  EXPECT_EQ(TextOf(at("a.png"), flvColImageWidth), "20");
  list.SetReadOut(flvReadImage, true);  // nothing missing: nothing read again
  EXPECT_EQ(widths, 2);

  // A text column shown: its facts read at once.
  (void)list.AddColumn(flvColTextLineBreakType, true, 80);
  // Turns reading on from the columns shown: the line break column alone is enough to switch the
  // text kind on.
  list.UpdateReadOutFromColumns(list.LoadedReadOut());
  EXPECT_TRUE(list.ReadOutTextInfo);
  ASSERT_NE(list.TextInfoOf(at("t.txt")), nullptr);
  EXPECT_TRUE(list.TextInfoOf(at("t.txt"))->Read);
  EXPECT_EQ(TextOf(at("t.txt"), flvColTextLineBreakType), "CRLF");

  list.SetReadOut(flvReadFolder, true);
  EXPECT_GE(list.Items()[static_cast<std::size_t>(at("sub"))].FolderIndex, 0);
  // The folder's size is that of its contents, the one byte in inner.txt.
  EXPECT_EQ(list.Items()[static_cast<std::size_t>(at("sub"))].Size, 1);
}

// The list goes first and the readers object stays behind, the reverse of the usual order.
// Draining must then take nothing over, as the entries it would write to no longer exist.
TEST_F(FileListReaders, DestroyingTheListWhileReadingStopsTheReaders) {
  auto owned = std::make_unique<TFileListView>();
  owned->ReadOutTextInfo = true;
  for (std::int32_t i = 0; i < 300; ++i)
    (void)owned->AddFile(tree.File("d" + std::to_string(i) + ".txt", Lines(4)), false);
  TFileListReaders readers(*owned);
  readers.Start(false);
  owned.reset();  // stops and waits for the reader; the readers object is left detached
  EXPECT_EQ(readers.Drain(), 0u);
  EXPECT_TRUE(readers.IsReadingIdle());
}

}  // namespace file_list_readers_test
}  // namespace orv
