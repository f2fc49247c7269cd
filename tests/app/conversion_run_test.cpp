/*
 * Runs TConversionRun on real files in a temporary tree and checks statuses, messages and bytes
 * afterwards. A run is built from an engine, a file list, save settings and conversion options;
 * ConvertFiles goes through the list and leaves each result in the entry's status. The tests cover
 * vanished sources, throwing callbacks, selected entries, and several threads whose results must
 * match a run in list order. The last test converts files in place, once whole and then piece by
 * piece, and requires the same outcome from both ways.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/conversion_options.h"
#include "app/conversion_run.h"
#include "app/main_setup.h"
#include "common/test_util.h"
#include "conversion/morvel.h"
#include "filelist/file_list.h"
#include "filesearch/temp_tree.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"

namespace orv {
namespace conversion_run_test {

using test::ReadBytes;
using test::TempTree;

TEST(ConversionRun, DifferentFilesByDeviceAndInode) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  // Both files have the same content, so the check below that they differ shows that the content
  // is not compared.
  const std::string a = tree.File("a.txt", "a");
  const std::string b = tree.File("b.txt", "a");
  tree.Link("link.txt", a);
  // A hard link has the device and inode of a.txt under another name; comparing paths would take
  // it for a second file.
  ASSERT_EQ(link(a.c_str(), tree.Path("hard.txt").c_str()), 0);
  EXPECT_TRUE(AreDifferentFiles(a, b));
  EXPECT_FALSE(AreDifferentFiles(a, a));
  EXPECT_FALSE(AreDifferentFiles(a, tree.Path("./a.txt")));
  EXPECT_FALSE(AreDifferentFiles(a, tree.Path("link.txt")));
  EXPECT_FALSE(AreDifferentFiles(a, tree.Path("hard.txt")));
  // A file that cannot be examined gives false on either side, so false does not prove that two
  // paths lead to the same file.
  EXPECT_FALSE(AreDifferentFiles(a, tree.Path("missing.txt")));
  EXPECT_FALSE(AreDifferentFiles(tree.Path("missing.txt"), a));
}

// A batch run's objects around a list of files, converting to UTF-8 into out/.
struct Fixture {
  // Settings that several tests start from; a test changes the folder or name afterwards where it
  // needs other targets.
  explicit Fixture(const TempTree& tree) {
    ConfigureMainFileList(list);
    list.DisableReaderThreads();
    ConfigureMainSaveSettings(save);
    // No test here creates this folder; the run makes it when it writes the first result.
    save.SetValFolder(tree.Path("out"));
    save.SetValName("<keep>");
    DescribeConversionTabs(options);
    // The line break tab stays inactive, which is why the CR LF in the inputs comes out unchanged.
    options.SetTabActive(kTabEncoding, true);
    // An ASSERT macro returns from its function and does not compile in a constructor, hence
    // EXPECT.
    EXPECT_TRUE(options.SetValueFromStr(kCtrlWriteCodePage, "utf-8", false));
  }
  TMorvelObj engine;
  // The run writes its statuses into this very list, where the tests read them after ConvertFiles;
  // the fixture must therefore outlive the run.
  TFileListViewSpr list;
  TSaveSettingsContainerSpr save;
  TSettingsContainerSpr options;
};

TEST(ConversionRun, StatusesOfABatchRun) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  Fixture r(tree);
  (void)r.list.AddFile(tree.File("in/a.txt", "Gr\xFC\xDF" "e\r\n"), false);
  const std::string gone = tree.File("in/gone.txt", "x");
  (void)r.list.AddFile(gone, false);
  (void)r.list.AddFile(tree.File("in/same.txt", "plain \xC3\xA9\n"), false);  // UTF-8 already
  // The file exists while it is added and is gone when the run gets to it, so the status below
  // comes from the conversion and not from adding.
  ASSERT_EQ(unlink(gone.c_str()), 0);
  TConversionRun run(r.engine, r.list, r.save, r.options);
  run.ConvertFiles(false, false, true);
  EXPECT_EQ(r.list.Items()[0].Status, flvStatusModified);
  EXPECT_EQ(r.list.Items()[1].Status, flvStatusFileNotFound);
  EXPECT_EQ(r.list.Items()[2].Status, flvStatusNotModified);
  // The source holds one byte for each umlaut and sharp s: FC becomes C3 BC and DF becomes C3 9F.
  EXPECT_EQ(ReadBytes(tree.Path("out/a.txt")), "Gr\xC3\xBC\xC3\x9F" "e\r\n");
}

TEST(ConversionRun, AnExceptionGivesTheEntryAFailureAndIsReported) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  Fixture r(tree);
  (void)r.list.AddFile(tree.File("in/a.txt", "Gr\xFC\xDF" "e\r\n"), false);
  (void)r.list.AddFile(tree.File("in/b.txt", "b\xE9\r\n"), false);
  r.save.SetOptOpenFileAfterCreating(true);
  TConversionRun run(r.engine, r.list, r.save, r.options);
  int opened = 0;
  // Throws at the first file and returns normally at the second, which shows that one failing
  // entry does not end the run.
  run.OpenFile = [&](const std::string&) {
    if (++opened == 1) throw std::runtime_error("no desktop");
  };
  std::string reported;
  std::int64_t reportedIndex = -1;
  run.OnEntryError = [&](std::int64_t index, const std::string& message) {
    reportedIndex = index;
    reported = message;
  };
  run.ConvertFiles(false, false, true);
  EXPECT_EQ(r.list.Items()[0].Status, flvStatusProcessingFailed);
  EXPECT_EQ(reportedIndex, 0);
  EXPECT_EQ(reported, "no desktop");
  EXPECT_EQ(r.list.Items()[1].Status, flvStatusModified);  // the run goes on
  // The callback was reached for the second file as well, so the failure of the first did not
  // switch it off.
  EXPECT_EQ(opened, 2);
}

TEST(ConversionRun, ThreadsGiveTheResultsOfARunInListOrder) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  Fixture r(tree);
  // Together with OptKeepSubDirs this keeps x/ and y/ below the target folder: in/x/12.txt goes to
  // out/x/12.txt.
  r.list.SaveBaseDir = true;
  r.save.OptKeepSubDirs = true;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "in/" + std::string(i % 2 == 0 ? "x/" : "y/") + std::to_string(i) + ".txt";
    (void)tree.File(name, std::to_string(i) + " \xE9\r\n");
  }
  (void)r.list.AddFile(tree.Path("in"), true);
  ASSERT_EQ(r.list.GetFileCount(), 40);
  TConversionRun run(r.engine, r.list, r.save, r.options);
  run.Threads = 4;
  run.ConvertFiles(false, false, true);
  for (std::int32_t i = 0; i < r.list.GetFileCount(); ++i) {
    // The number is taken from the path and not from i, because the list may hold the files in
    // another order than they were created. From "/x/12.txt", 9 characters, 3 are skipped for
    // "/x/" and 9 - 7 = 2 are kept, which leaves "12"; the 7 also covers ".txt".
    const std::string path = r.list.GetItemFileName(i);
    const std::string relative = path.substr(tree.Path("in").size());
    const std::string number = relative.substr(3, relative.size() - 7);
    EXPECT_EQ(r.list.Items()[i].Status, flvStatusModified) << path;
    EXPECT_EQ(ReadBytes(tree.Path("out") + relative), number + " \xC3\xA9\r\n") << path;
  }

  // A target that is the source of a later entry not read yet: the entry that would
  // overwrite it is refused; the later one converts its own content.
  Fixture chain(tree);
  chain.save.SetValFolder("<keep>");
  chain.save.SetValName("%name%x");
  // Runs of 64 neighbouring entries go to one thread: the pair straddles two runs.
  for (int i = 0; i < 63; ++i) (void)chain.list.AddFile(tree.File("chain/f" + std::to_string(i) + ".txt", "f\n"), false);
  // The 63 files above take the indexes 0 to 62, so a.txt is 63, the last of the first run of 64,
  // and ax.txt is 64, the first of the second. Two threads can thus work on the pair at the same
  // time.
  const std::string a = tree.File("chain/a.txt", "\xE9\n");
  const std::string ax = tree.File("chain/ax.txt", "old\n");
  (void)chain.list.AddFile(a, false);
  (void)chain.list.AddFile(ax, false);
  TConversionRun chained(chain.engine, chain.list, chain.save, chain.options);
  chained.Threads = 4;
  chained.ConvertFiles(false, false, true);
  // a.txt would become ax.txt, which is still to be read as a source. It is refused whichever
  // thread is faster, as it would be in a run through the list one by one.
  EXPECT_EQ(chain.list.Items()[63].Status, flvStatusTargetExists);
  EXPECT_EQ(ReadBytes(a), "\xE9\n");
  EXPECT_EQ(ReadBytes(ax), "old\n");
  // The later entry is converted from its own "old" content. The new file is written although
  // UTF-8 changes none of its bytes.
  EXPECT_EQ(ReadBytes(tree.Path("chain/axx.txt")), "old\n");
}

TEST(ConversionRun, DeletedSourcesFollowTheListOrder) {
  // ax.txt becomes axx.txt and its source goes; then a.txt becomes the new ax.txt. Deleting
  // the sources only after both were converted would delete the new ax.txt as well.
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  for (unsigned threads : {0u, 1u, 4u}) {
    SCOPED_TRACE(threads);
    // Every pass has a new fixture and a folder of its own (t0, t1, t4), since the files of the
    // previous pass are still in the tree.
    Fixture r(tree);
    r.save.SetValFolder("<keep>");
    r.save.SetValName("%name%x");
    r.save.SetOptDeleteOriginalFile(true);
    const std::string ax = tree.File("t" + std::to_string(threads) + "/ax.txt", "old \xE9\n");
    const std::string a = tree.File("t" + std::to_string(threads) + "/a.txt", "new \xE9\n");
    (void)r.list.AddFile(ax, false);
    (void)r.list.AddFile(a, false);
    TConversionRun run(r.engine, r.list, r.save, r.options);
    run.Threads = threads;
    run.ConvertFiles(false, false, true);
    EXPECT_EQ(ReadBytes(tree.Path("t" + std::to_string(threads) + "/axx.txt")), "old \xC3\xA9\n");
    // The name ax.txt exists again but now holds the content of a.txt, while the old content is in
    // axx.txt and a.txt is gone.
    EXPECT_EQ(ReadBytes(ax), "new \xC3\xA9\n");
    EXPECT_NE(access(a.c_str(), F_OK), 0);
  }
}

TEST(ConversionRun, OnlySelectedEntriesKeepTheOthersStatus) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  Fixture r(tree);
  (void)r.list.AddFile(tree.File("in/a.txt", "a\xE9\n"), false);
  (void)r.list.AddFile(tree.File("in/b.txt", "b\xE9\n"), false);
  // Set before the run to a status that a conversion of this small file would replace, so that
  // touching the unselected entry would show.
  ASSERT_TRUE(r.list.SetItemStatus(1, flvStatusCanceled));
  TConversionRun run(r.engine, r.list, r.save, r.options);
  run.IsSelected = [](std::int64_t index) { return index == 0; };
  run.ConvertFiles(true, true, false);
  EXPECT_EQ(r.list.Items()[0].Status, flvStatusModified);
  EXPECT_EQ(r.list.Items()[1].Status, flvStatusCanceled);
}

// Where two byte strings part, with a few bytes from there on (files of megabytes are not
// shown whole); empty when they are equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  // std::mismatch reads as far into the second string as the first range goes, so that range is
  // cut to the shorter length. When one string begins with the other, as "ab" and "abc", the
  // position is 2, the shorter length; substr accepts that and gives an empty piece for the
  // shorter one.
  const auto at = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first - a.begin());
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
         std::to_string(at) + ": " + test::Hex(a.substr(at, 16)) + " against " + test::Hex(b.substr(at, 16));
}

// One in-place conversion through a run: what a batch run shows of it.
struct InPlaceOutcome {
  std::int32_t status = 0;
  std::string bytes;
  std::string errors;    // the run's error messages, one a line
  std::string warnings;  // the run's warnings, one a line
};

struct InPlaceRow {
  const char* name;
  std::vector<std::pair<std::int32_t, std::string>> options;  // control id and value
  std::string input;
  std::string output;  // the whole file's result (the input itself when empty)
  // With this default and the empty warnings, a row that gives no output stands for a file that
  // must stay as it is, without a message.
  std::int32_t status = flvStatusNotModified;
  std::string warnings = {};
};

// Converts the file in place, named by the given path (another name of it, for a file with
// several), with streaming from the given size on.
InPlaceOutcome ConvertInPlace(const TempTree& tree, const InPlaceRow& row, const std::string& file,
                              const std::string& named, std::int64_t streamFrom) {
  (void)tree.File(file, row.input);
  TMorvelObj engine;
  // The size decides between the two ways: INT64_MAX keeps the test files whole, and 1 sends any
  // file that is not empty through streaming.
  engine.StreamFromBytes = streamFrom;
  TFileListViewSpr list;
  ConfigureMainFileList(list);
  list.DisableReaderThreads();
  TSaveSettingsContainerSpr save;
  ConfigureMainSaveSettings(save);
  // Keeping both folder and name makes the source its own target, which is what converting in
  // place means here.
  save.SetValFolder("<keep>");
  save.SetValName("<keep>");
  TSettingsContainerSpr options;
  DescribeConversionTabs(options);
  // Both tabs are on, so line breaks and code page are handled in the same pass and can affect
  // each other's result.
  options.SetTabActive(kTabLineBreaks, true);
  options.SetTabActive(kTabEncoding, true);
  // The function returns a value, so ASSERT cannot be used; a refused option is reported with its
  // text and the conversion still runs.
  for (const auto& [id, value] : row.options) EXPECT_TRUE(options.SetValueFromStr(id, value, false)) << value;
  (void)list.AddFile(tree.Path(named), false);
  // Declared before the run, because the callbacks below hold a reference to it.
  InPlaceOutcome out;
  TConversionRun run(engine, list, save, options);
  run.OnEntryError = [&](std::int64_t, const std::string& message) { out.errors += message + "\n"; };
  run.OnEntryWarning = [&](std::int64_t, const std::string& message) { out.warnings += message + "\n"; };
  run.ConvertFiles(false, false, true);
  // -1 marks a list that did not take exactly one file, so that the missing entry is not accessed.
  out.status = list.GetFileCount() == 1 ? list.Items()[0].Status : -1;
  // Read through the original name even when the conversion was given another one. A result that
  // reached just the other name would show up here as old content.
  out.bytes = ReadBytes(tree.Path(file));
  return out;
}

// A file converted in place piece by piece (as files from 32 MiB on are) gives the bytes,
// status and messages of the same file converted whole, on every code page family, also
// through either name of a file with two. A key that changes nothing keeps the file's own
// bytes, those its page cannot read included; a file that was changed is never said to be
// unwritten.
TEST(ConversionRunStreamed, InPlaceAsTheWholeFile) {
  const std::string kQ = "characters the target encoding cannot store were replaced by \"?\"\n";
  // Builds the expected warning in singular or plural, with the line feed that ConvertInPlace puts
  // after each message.
  const auto lost = [](int n, const std::string& page) {
    return std::to_string(n) + (n == 1 ? " byte sequence that is not valid " : " byte sequences that are not valid ") +
           page + (n == 1 ? " was" : " were") + " read as U+FFFD\n";
  };
  // The arguments are the page to read, the line break to read, the line break to write and the
  // page to write. The last defaults to "keep", so most rows ask for no change of encoding.
  const auto keys = [](std::string read, std::string lbRead, std::string lb, std::string write = "keep") {
    return std::vector<std::pair<std::int32_t, std::string>>{{kCtrlReadCodePage, std::move(read)},
                                                             {kCtrlWriteCodePage, std::move(write)},
                                                             {kCtrlReadLineBreak, std::move(lbRead)},
                                                             {kCtrlWriteLineBreak, std::move(lb)}};
  };
  // Windows-1253 defines no character for AA, while E9 and EF are ordinary letters there. The byte
  // survives as long as nothing in the file changes.
  const std::string greek = "caf\xE9 \xAA na\xEFve\n";
  const std::string greekCrLf = "caf\xE9 \xAA na\xEFve\r\n";
  // A lone surrogate D800 between A and B, then CR LF. The literal is split so that the B is not
  // read as part of the hex escape before it, and the length 10 is given because of the zero
  // bytes.
  const std::string b16 = std::string(
      "A\0\0\xD8"
      "B\0\r\0\n\0",
      10);
  // Once a line break changes, the text is written anew and unreadable bytes are lost. In
  // windows-1253 AA is read as U+FFFD, which that page cannot store, so it becomes "?" with two
  // warnings; UTF-16LE can store U+FFFD as FD FF and gives one. In the row with 3 MiB of x, the
  // first line ends in LF and the last in CR LF. The file must stay unchanged, so the break to
  // read cannot be settled from the first piece alone.
  const std::vector<InPlaceRow> rows = {
      {"windows-1253, LF kept as LF", keys("windows-1253", "auto", "lf"), greek + greek, ""},
      {"windows-1253, CR LF kept as CR LF", keys("windows-1253", "auto", "crlf"), greekCrLf, ""},
      {"windows-1253, CR LF read and written", keys("windows-1253", "crlf", "crlf"), greekCrLf, ""},
      {"windows-1253, CR LF read in an LF file", keys("windows-1253", "crlf", "lf"), greek, ""},
      {"windows-1253, named as the target", keys("windows-1253", "auto", "lf", "windows-1253"), greek, ""},
      {"windows-1253, LF to CR LF", keys("windows-1253", "auto", "crlf"), greek, "caf\xE9 ? na\xEFve\r\n",
       flvStatusModified, lost(1, "WIN-1253") + kQ},
      {"windows-1253, CR LF after LF in a later piece, kept as CR LF", keys("windows-1253", "auto", "crlf"),
       greek + std::string(std::size_t{3} << 20, 'x') + greekCrLf, ""},
      {"932, an undefined pair", keys("cp932", "auto", "lf"), "x\x82\x41y\n", ""},
      {"932, a pair of the NEC rows written again", keys("cp932", "auto", "lf"), "\xED\x40\xEE\xEF\n", ""},
      {"936, an undefined pair", keys("cp936", "auto", "crlf"),
       "ab\x81\x39"
       "cd\r\n",
       ""},
      {"949, a lead byte before a space", keys("cp949", "auto", "lf"), "x\x81 y\n", ""},
      {"950, a lead byte before C7", keys("cp950", "auto", "lf"), "A\x81\xC7Z\n", ""},
      {"GB18030, a broken pair", keys("gb18030", "auto", "lf"),
       "a\xA1\x7F"
       "b\n",
       ""},
      {"US-ASCII with a high byte", keys("us-ascii", "auto", "lf"),
       "a\x80"
       "b\n",
       ""},
      {"UTF-8, malformed", keys("utf-8", "auto", "lf"), "a\xC0\xAF\xFF\n", ""},
      {"UTF-16LE, a lone surrogate, CR LF kept", keys("utf-16le", "auto", "crlf"), b16, ""},
      {"UTF-16LE, clean, CR LF kept", keys("utf-16le", "auto", "crlf"), std::string("A\0\x3D\xD8\x00\xDE\r\0\n\0", 10),
       ""},
      {"UTF-8 with a mark, malformed, LF kept", keys("auto", "auto", "lf"), "\xEF\xBB\xBF" "a\xC0\n", ""},
      {"UTF-16LE, a lone surrogate, CR LF read and written", keys("utf-16le", "crlf", "crlf"), b16, ""},
      {"UTF-16BE, a lone surrogate and an odd byte", keys("utf-16be", "auto", "lf"), std::string("\0A\xD8\0\0\n\0", 7),
       ""},
      {"UTF-16LE, a lone surrogate, LF to CR LF", keys("utf-16le", "auto", "crlf"), std::string("A\0\0\xD8\n\0", 6),
       std::string("A\0\xFD\xFF\r\0\n\0", 8), flvStatusModified, lost(1, "UTF-16LE")},
      {"UTF-32LE, a unit above U+10FFFF and two bytes left", keys("utf-32le", "auto", "cr"),
       "au\x07"
       "EA",
       ""},
      {"UTF-32LE with a mark, a surrogate unit", keys("auto", "auto", "lf"),
       std::string("\xFF\xFE\0\0"
                   "A\0\0\0\0\xD8\0\0\n\0\0\0",
                   16),
       ""},
      {"UTF-7, a high byte", keys("utf-7", "auto", "lf"), "a\xE9\n", ""},
      {"UTF-1, a lead byte before a line feed", keys("utf-1", "auto", "lf"), "A\xA1\nB", ""},
  };
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  int n = 0;
  for (const InPlaceRow& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string folder = "r" + std::to_string(n++) + "/";
    // The whole conversion is checked against the row first and then serves as the reference for
    // the streamed ones, so a failure tells which of the two ways is wrong.
    const InPlaceOutcome whole = ConvertInPlace(tree, row, folder + "whole.txt", folder + "whole.txt", INT64_MAX);
    EXPECT_EQ(whole.status, row.status);
    // An empty output stands for the input, so this table cannot express a file that becomes
    // empty.
    EXPECT_EQ(FirstDifference(whole.bytes, row.output.empty() ? row.input : row.output), "");
    EXPECT_EQ(whole.errors, "");
    EXPECT_EQ(whole.warnings, row.warnings);
    // Piece by piece, by its own name and by the second name of a file with two.
    (void)tree.File(folder + "linked.txt");
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(linked ? "through another name" : "streamed");
      const std::string file = folder + (linked ? "linked.txt" : "streamed.txt");
      if (linked) {
        // link() needs an existing file, hence the empty linked.txt made above. ConvertInPlace
        // puts the row's input into it afterwards, and both names then lead to that content.
        ASSERT_EQ(::link(tree.Path(file).c_str(), tree.Path(folder + "other-name.txt").c_str()), 0);
      }
      // A limit of 1 streams every row, as no input is empty.
      const InPlaceOutcome streamed = ConvertInPlace(tree, row, file, linked ? folder + "other-name.txt" : file, 1);
      EXPECT_EQ(streamed.status, whole.status);
      EXPECT_EQ(FirstDifference(streamed.bytes, whole.bytes), "");
      EXPECT_EQ(streamed.errors, whole.errors);
      EXPECT_EQ(streamed.warnings, whole.warnings);
      if (linked) {
        // Both names must still show the same content. Replacing the file by a new one under a
        // single name would split the pair and leave the other name with the old bytes.
        EXPECT_EQ(FirstDifference(ReadBytes(tree.Path(folder + "other-name.txt")), streamed.bytes), "");
      }
    }
  }
}

}  // namespace conversion_run_test
}  // namespace orv
