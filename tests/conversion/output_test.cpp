/*
 * Drives whole conversions through TMorvelObj on files in a scratch folder and checks three
 * things: the result code, the bytes on disk and which files must not exist. Settings are placed
 * on the job first, then LoadFile and SaveFile run in that order. A split turns one save into
 * several numbered files, a join keeps text in the job over several load and save pairs until the
 * entry marked as last, and an export replaces the text by a picture, sheet or document chosen by
 * the target's extension. The write hook and the image renderer are shared by the whole process,
 * so the tests that set them also reset them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "conversion/morvel.h"
#include "documents/xlsx.h"
#include "documents/zip.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/test_util.h"

namespace orv {
namespace output_test {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// The files of a folder with their contents, sorted by name.
std::vector<std::pair<std::string, std::string>> Files(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    out.emplace_back(e.path().filename().string(), ReadBytes(e.path().string()));
  // A directory iterator yields entries in no fixed order, so the list is sorted before it can be
  // compared with an expected one.
  std::sort(out.begin(), out.end());
  return out;
}

// Converts one file with the job and returns the result.
TConversionResult Convert(TMorvelObj& job, const std::string& source, const std::string& target) {
  // A failed load is recorded but does not stop the save, because the fatal ASSERT macros cannot
  // be used in a function that returns a value.
  EXPECT_TRUE(job.LoadFile(source)) << source;
  return job.SaveFile(target);
}

struct SplitCase {
  const char* description;
  const char* text;
  std::function<void(TFileSplitSettings&)> set;
  // The complete content of the folder, so a surplus file fails the case just as a missing one
  // does.
  std::vector<std::pair<std::string, std::string>> files;  // under out/
};

TEST(SplitOutput, PartsAndNames) {
  const SplitCase cases[] = {
      {"at a text",
       "a;b;c",
       [](TFileSplitSettings& s) {
         s.FileSplitTextActive = true;
         s.FileSplitTextText = ";";
       },
       {{"out-1.txt", "a"}, {"out-2.txt", "b"}, {"out-3.txt", "c"}}},
      {"keep the text at the end",
       "a;b;c",
       [](TFileSplitSettings& s) {
         s.FileSplitTextActive = true;
         s.FileSplitTextText = ";";
         // The separator stays with the part before it, so the last part, which no separator
         // follows, is a plain "c".
         s.FileSplitTextKeepTextEnd = true;
       },
       {{"out-1.txt", "a;"}, {"out-2.txt", "b;"}, {"out-3.txt", "c"}}},
      {"keep the text at the beginning",
       "a;b;c",
       [](TFileSplitSettings& s) {
         s.FileSplitTextActive = true;
         s.FileSplitTextText = ";";
         // Here the separator moves to the part after it, so the first part is the one without it.
         s.FileSplitTextKeepTextBegin = true;
       },
       {{"out-1.txt", "a"}, {"out-2.txt", ";b"}, {"out-3.txt", ";c"}}},
      {"regular expression keeps the match at the end",
       "a1b22c",
       [](TFileSplitSettings& s) {
         s.FileSplitTextActive = true;
         s.FileSplitTextText = "[0-9]+";
         // The match is kept as a whole: "22" is one separator of two digits, which gives "b22"
         // and not a cut between the digits.
         s.FileSplitTextRegex = true;
         s.FileSplitTextKeepTextEnd = true;
       },
       {{"out-1.txt", "a1"}, {"out-2.txt", "b22"}, {"out-3.txt", "c"}}},
      {"two lines a part",
       "1\n2\n3\n4\n5",
       [](TFileSplitSettings& s) {
         s.FileSplitLineBreakActive = true;
         // Five lines at two a part make 2 + 2 + 1. The line break at a cut ends up in neither
         // neighbour, so the first part is "1\n2" without a final break.
         s.FileSplitLineBreakNumberOfLinebreaks = 2;
       },
       {{"out-1.txt", "1\n2"}, {"out-2.txt", "3\n4"}, {"out-3.txt", "5"}}},
      {"after the line holding END; the empty rest is skipped",
       "x\nEND\ny\nz END\n",
       [](TFileSplitSettings& s) {
         s.FileSplitTextActive = true;
         s.FileSplitTextText = "END";
         // Mode 2 cuts after the line that contains the text, not at the text itself: "z END"
         // stays whole, and END remains in the output.
         s.FileSplitTextMode = 2;
         // The expected parts end with a line break, which trimming would have to leave alone for
         // this case to hold.
         s.FileSplitOptTrimEnd = false;
       },
       {{"out-1.txt", "x\nEND\n"}, {"out-2.txt", "y\nz END\n"}}},
      {"short parts take no number but count for the width",
       "ab;abcd;xyz",
       [](TFileSplitSettings& s) {
         s.FileSplitTextActive = true;
         s.FileSplitTextText = ";";
         // "ab" has two characters and is dropped, so "abcd" becomes number 1 although it is the
         // second piece of the text.
         s.FileSplitOptMinChars = 3;
       },
       {{"out-1.txt", "abcd"}, {"out-2.txt", "xyz"}}},
      {"by characters",
       "abcdefg",
       [](TFileSplitSettings& s) {
         s.FileSplitNumActive = true;
         s.FileSplitNumNumberOfChars = 3;
       },
       {{"out-1.txt", "abc"}, {"out-2.txt", "def"}, {"out-3.txt", "g"}}},
      {"by characters, ASCII runs and longer characters",
       "ab\u00e4\u20accdefgh\U0001F600i",
       [](TFileSplitSettings& s) {
         s.FileSplitNumActive = true;
         s.FileSplitNumNumberOfChars = 3;
       },
       {{"out-1.txt", "ab\u00e4"}, {"out-2.txt", "\u20accd"}, {"out-3.txt", "efg"}, {"out-4.txt", "h\U0001F600i"}}},
      {"a text mode other than 1 and 2 writes nothing",
       "a;b",
       [](TFileSplitSettings& s) {
         s.FileSplitTextActive = true;
         s.FileSplitTextText = ";";
         // The folder has to stay empty: an unsupported mode does not fall back to writing the
         // whole text to out.txt.
         s.FileSplitTextMode = 3;
       },
       {}},
      {"no method in force writes the whole",
       "a;b",
       [](TFileSplitSettings& s) { s.FileSplitTextActive = true; },
       {{"out.txt", "a;b"}}},
  };
  for (const SplitCase& c : cases) {
    // A fresh folder for each case keeps the parts of one case out of the next one's listing.
    ScratchDir dir;
    WriteBytes(dir.File("in.txt"), c.text);
    // The parts get a folder of their own so that in.txt is not listed with them. It is made up
    // front because listing a missing folder throws, and one case writes nothing into it.
    std::filesystem::create_directory(dir.File("out"));
    TMorvelObj job;
    job.ActionFileSplit = true;
    c.set(job.FileSplit);
    const TConversionResult result = Convert(job, dir.File("in.txt"), dir.File("out/out.txt"));
    // The table pins down the files, not the exact code: either of the two successful results will
    // do, since some cases change nothing in the text.
    EXPECT_TRUE(result == crWrittenWithChanges || result == crUnchanged) << c.description << ": " << result;
    EXPECT_EQ(Files(dir.File("out")), c.files) << c.description;
  }
}

TEST(SplitOutput, NumberedNamesAndPlaceholders) {
  ScratchDir dir;
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "part " + std::to_string(i) + ";";
  // Drops the last separator, so the text ends with "part 12" and not with an empty thirteenth
  // piece.
  text.pop_back();
  WriteBytes(dir.File("in.txt"), text);
  // The first target has no part placeholder and gets "-01" and so on added before the extension.
  // The second places the number itself, so nothing further is added to its name.
  for (const char* target : {"a/out.txt", "b/out_%part_num%_of_%part_abs%.txt"}) {
    TMorvelObj job;
    job.ActionFileSplit = true;
    job.FileSplit.FileSplitTextActive = true;
    job.FileSplit.FileSplitTextText = ";";
    // Needed for the second target, whose name contains placeholders.
    job.Numbering.PlaceholdersActive = true;
    ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
    // The parts are written under new names, though each holds text as loaded.
    EXPECT_EQ(job.SaveFile(dir.File(target)), crWrittenWithChanges);
    EXPECT_EQ(job.SplitPartsWritten, 12);
  }
  const auto a = Files(dir.File("a"));
  ASSERT_EQ(a.size(), 12u);
  // Twelve parts need two digits, so part 1 is written as 01. The padding also makes the sort by
  // name agree with the order of the parts, which front and back rely on.
  EXPECT_EQ(a.front(), (std::pair<std::string, std::string>{"out-01.txt", "part 1"}));
  EXPECT_EQ(a.back(), (std::pair<std::string, std::string>{"out-12.txt", "part 12"}));
  const auto b = Files(dir.File("b"));
  ASSERT_EQ(b.size(), 12u);
  EXPECT_EQ(b.front().first, "out_01_of_12.txt");
  EXPECT_EQ(b.back().first, "out_12_of_12.txt");

  // Part placeholders in the content, and numbers only where a name is taken.
  ScratchDir dir2;
  WriteBytes(dir2.File("in.txt"), "%part_num%/%part_abs%;x;y");
  TMorvelObj job;
  job.ActionFileSplit = true;
  job.FileSplit.FileSplitTextActive = true;
  job.FileSplit.FileSplitTextText = ";";
  // The first part can take out.txt as it stands. The second finds that name used and gets its
  // part number, 2, and the third gets 3.
  job.FileSplit.FileSplitOptNumberFilesOnlyIfNecessary = true;
  job.Numbering.PlaceholdersActive = true;
  ASSERT_TRUE(job.LoadFile(dir2.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir2.File("out.txt")), crWrittenWithChanges);
  // The placeholders sit in the first of three pieces, so they expand to part 1 of 3 inside the
  // text.
  EXPECT_EQ(ReadBytes(dir2.File("out.txt")), "1/3");
  EXPECT_EQ(ReadBytes(dir2.File("out-2.txt")), "x");
  EXPECT_EQ(ReadBytes(dir2.File("out-3.txt")), "y");
}

TEST(SplitOutput, ActionsAfterKeepTheLineBreakConversion) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "a\nb;c\nd");
  TMorvelObj job;
  // The source has bare LF breaks, so a CRLF in a part shows that the conversion reached the split
  // output, and did so once.
  job.LineBreakType().Write().SetParamStr("crlf");
  job.ActionFileSplit = true;
  job.FileSplit.FileSplitTextActive = true;
  job.FileSplit.FileSplitTextText = ";";
  (void)Convert(job, dir.File("in.txt"), dir.File("out.txt"));
  EXPECT_EQ(ReadBytes(dir.File("out-1.txt")), "a\r\nb");
  EXPECT_EQ(ReadBytes(dir.File("out-2.txt")), "c\r\nd");
}

TEST(SplitOutput, FailedPartStopsTheWriteWithResult11) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "a;b;c");
  // The second part's name is a folder: found before any part is written.
  std::filesystem::create_directory(dir.File("out-2.txt"));
  TMorvelObj job;
  job.ActionFileSplit = true;
  job.FileSplit.FileSplitTextActive = true;
  job.FileSplit.FileSplitTextText = ";";
  EXPECT_EQ(Convert(job, dir.File("in.txt"), dir.File("out.txt")), crWriteFailed);
  // Part 1 could have been written, but the folder in the way of part 2 is found first, so the
  // save ends with no part on disk and a count of 0.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out-1.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("out-3.txt")));
  EXPECT_EQ(job.SplitPartsWritten, 0);
  // A part that fails while it is written stops the later ones; those before stay.
  std::filesystem::remove(dir.File("out-2.txt"));
  // Static storage lets the lambda below use the counter without a capture. The assignment after
  // it resets the count when the test is repeated in one process, as the initializer runs only
  // once.
  static std::atomic<int> writes{0};
  writes = 0;
  // Lets the first write through and fails the later ones as a full disk would. This relies on
  // part 1, a single byte, needing just one call to write.
  textfiles::detail::Hooks().write = [](int fd, const void* data, std::size_t n) -> ssize_t {
    if (++writes > 1) {
      errno = ENOSPC;
      return -1;
    }
    return ::write(fd, data, n);
  };
  TMorvelObj second;
  second.ActionFileSplit = true;
  second.FileSplit.FileSplitTextActive = true;
  second.FileSplit.FileSplitTextText = ";";
  const TConversionResult result = Convert(second, dir.File("in.txt"), dir.File("out.txt"));
  // Removed before the checks, because the hook serves the whole process and would go on failing
  // the writes of later tests.
  textfiles::detail::Hooks().write = nullptr;
  EXPECT_EQ(result, crWriteFailed);
  EXPECT_EQ(ReadBytes(dir.File("out-1.txt")), "a");
  // The part that failed leaves no file under its name, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out-2.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("out-3.txt")));
  // The reason carries the system's message for ENOSPC, the errno set by the hook.
  EXPECT_NE(second.FailureReason.find("No space left on device"), std::string::npos) << second.FailureReason;
  // Only the finished part is counted, not the one that failed.
  EXPECT_EQ(second.SplitPartsWritten, 1);
}

TEST(SplitOutput, DeclinedLossWritesNoPart) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "a;\xE2\x82\xAC;b");  // the euro sign is not in ISO 8859-1
  TMorvelObj job;
  // 28591 is the code page number of ISO 8859-1.
  job.CodePage().SetTargetCodePage(28591);
  job.CanStoreWithoutLossCheck = true;
  int asked = 0;
  // The callback counts its calls and declines, so the test can tell a single question from one
  // for each part.
  job.OnCanStoreLossless = [&](std::string_view, std::uint32_t, const TStrArray&, std::string&) {
    ++asked;
    return 7;  // no
  };
  job.ActionFileSplit = true;
  job.FileSplit.FileSplitTextActive = true;
  job.FileSplit.FileSplitTextText = ";";
  EXPECT_EQ(Convert(job, dir.File("in.txt"), dir.File("out.txt")), crCanceledLossy);
  EXPECT_EQ(asked, 1);
  // Part 1 is a plain "a" and would lose nothing, yet it is missing too: the question covers the
  // whole output and comes before the first part is written.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out-1.txt")));
}

// Joins the files in order, each entry saved to the same target; returns the results.
std::vector<TConversionResult> JoinRun(TMorvelObj& job, const std::vector<std::string>& sources,
                                       const std::string& target) {
  // All entries must go through the same job, which carries the joined text from one call to the
  // next. Callers that use back() on the result need to pass at least one source.
  std::vector<TConversionResult> results;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    TItemTextInfo info;
    info.Index = static_cast<std::int32_t>(i);
    // The last entry is the one whose save writes the target; with three sources that is index 2.
    info.IsLast = i + 1 == sources.size();
    // Set before the load, so that the job already knows the entry's place in the run when it
    // handles the file.
    job.SetFileListInfo(info);
    EXPECT_TRUE(job.LoadFile(sources[i]));
    results.push_back(job.SaveFile(target));
  }
  return results;
}

TEST(JoinOutput, AccumulatesOverTheRunAndWritesOnceAtTheLastEntry) {
  ScratchDir dir;
  WriteBytes(dir.File("1.txt"), "  one\r\nline\r\n");
  WriteBytes(dir.File("2.txt"), "two\n");
  WriteBytes(dir.File("3.txt"), "three");
  TMorvelObj job;
  job.ActionFilesJoin = true;
  // The sources and the inserted texts mix CRLF and LF; the expected result has LF throughout, so
  // the inserted texts are converted as well.
  job.LineBreakType().Write().SetParamStr("lf");
  job.FileJoin.FileJoinInsertTextBefore = true;
  job.FileJoin.FileJoinInsertTextBeforeText = "begin\r\n";
  job.FileJoin.FileJoinInsertTextBetween = true;
  job.FileJoin.FileJoinInsertTextBetweenText = "--\r\n";
  job.FileJoin.FileJoinInsertTextAfter = true;
  // With FileNumber and FileCount both 3, the placeholders in this inserted text become 3/3.
  job.FileJoin.FileJoinInsertTextAfterText = "\r\nend %num%/%abs%";
  job.Numbering.PlaceholdersActive = true;
  job.Numbering.FileNumber = 3;
  job.Numbering.FileCount = 3;
  const auto results = JoinRun(job, {dir.File("1.txt"), dir.File("2.txt"), dir.File("3.txt")}, dir.File("all.txt"));
  // The first two saves only collect text and report no change. The write happens in the third,
  // which reports the result for the joined file.
  EXPECT_EQ(results, (std::vector<TConversionResult>{crUnchanged, crUnchanged, crWrittenAsExport}));
  // The pieces are joined without their outer white space: the leading spaces of "one" and the
  // final breaks are gone. The break after "line" comes from the join, which by default puts one
  // between pieces, ahead of the "--" text.
  EXPECT_EQ(ReadBytes(dir.File("all.txt")), "begin\none\nline\n--\ntwo\n--\nthree\nend 3/3");

  // The next run starts empty.
  WriteBytes(dir.File("4.txt"), "four");
  // Drops the inserted texts but keeps the job, so anything left over from the first run would
  // show up in next.txt.
  job.FileJoin = TFileJoinSettings{};
  EXPECT_EQ(JoinRun(job, {dir.File("4.txt")}, dir.File("next.txt")).back(), crUnchanged);  // as loaded
  EXPECT_EQ(ReadBytes(dir.File("next.txt")), "four");
}

// Every piece gets the write line break once, whether the actions run on each piece, on the
// joined text, or not at all.
TEST(JoinOutput, EachPieceGetsTheWriteLineBreakOnce) {
  ScratchDir dir;
  WriteBytes(dir.File("1.txt"), "a\nb");
  WriteBytes(dir.File("2.txt"), "c\nd");
  // This source already has CRLF, so a second conversion to CRLF would show as a doubled CR.
  WriteBytes(dir.File("3.txt"), "e\r\nf");
  const struct {
    const char* write;
    const char* joined;
  } breaks[] = {{"crlf", "a\r\nb\r\nc\r\nd\r\ne\r\nf"}, {"lf", "a\nb\nc\nd\ne\nf"}, {"cr", "a\rb\rc\rd\re\rf"}};
  for (const auto& lb : breaks) {
    // Together with the inner loop this covers the four combinations of actions before and after
    // the join, and the expected bytes are the same for each of them.
    for (const bool before : {true, false}) {
      for (const bool after : {false, true}) {
        TMorvelObj job;
        job.ActionFilesJoin = true;
        job.LineBreakType().Write().SetParamStr(lb.write);
        job.FileJoin.FileJoinActionsBefore = before;
        job.FileJoin.FileJoinActionsAfter = after;
        (void)JoinRun(job, {dir.File("1.txt"), dir.File("2.txt"), dir.File("3.txt")}, dir.File("all.txt"));
        // Compared as hex so that a failure shows CR and LF, which are hard to tell apart in plain
        // output.
        EXPECT_EQ(test::Hex(ReadBytes(dir.File("all.txt"))), test::Hex(lb.joined))
            << lb.write << " before " << before << " after " << after;
      }
    }
  }
}

// A search of the actions that ran out of steps on one piece, or a split pattern that did,
// leaves the output unwritten and says why; the same settings on texts the search can
// finish write as usual.
TEST(JoinOutput, ASearchOutOfStepsWritesNoOutput) {
  ScratchDir dir;
  // The pattern (x+x+)+yz cannot match at the long run of x, as "y" is followed by a blank, and a
  // backtracking search tries every way to divide the run, roughly doubling the work with each x.
  // 12 of them can be finished, 26 exhaust the step limit. The "xxyz" at the end is a real match
  // for the quick text.
  const std::string slow = std::string(26, 'x') + "y xxyz", quick = std::string(12, 'x') + "y xxyz";
  WriteBytes(dir.File("slow.txt"), slow);
  WriteBytes(dir.File("quick.txt"), quick);
  for (const bool stalled : {false, true}) {
    SCOPED_TRACE(stalled);
    TMorvelObj job;
    job.ActionFilesJoin = true;
    ASSERT_TRUE(job.ActionListGeneral1.LoadFromText("REPLACE \"(x+x+)+yz\" Z -r\r\n", true));
    // The slow piece sits in the middle, so the failure has to be remembered past a last entry
    // that would succeed by itself.
    const std::string middle = stalled ? dir.File("slow.txt") : dir.File("quick.txt");
    // The pass before may have written all.txt; without the removal the existence check below
    // would see that old file.
    std::filesystem::remove(dir.File("all.txt"));
    const auto results = JoinRun(job, {dir.File("quick.txt"), middle, dir.File("quick.txt")}, dir.File("all.txt"));
    EXPECT_EQ(results.back(), stalled ? crActionsFailed : crWrittenAsExport);
    EXPECT_EQ(std::filesystem::exists(dir.File("all.txt")), !stalled);
    if (stalled) {
      // The reason names the source file that failed and the action by its position, counted from
      // 1.
      EXPECT_EQ(job.FailureReason, middle + ": action 1 (REPLACE): " + kRegexCutShortReason);
    }
    // The next run of the job starts clean.
    EXPECT_EQ(JoinRun(job, {dir.File("quick.txt")}, dir.File("next.txt")).back(), crWrittenAsExport);
  }

  // Split at a regular expression that cannot be searched to the end: no part.
  for (const bool stalled : {false, true}) {
    SCOPED_TRACE(stalled);
    WriteBytes(dir.File("in.txt"), (stalled ? slow : quick) + ";tail");
    // Clears the parts of the first pass, as the second one expects that none are written.
    for (const char* part : {"part-1.txt", "part-2.txt"}) std::filesystem::remove(dir.File(part));
    TMorvelObj job;
    job.ActionFileSplit = true;
    job.FileSplit.FileSplitTextActive = true;
    job.FileSplit.FileSplitTextRegex = true;
    job.FileSplit.FileSplitTextText = "(x+x+)+yz";
    EXPECT_EQ(Convert(job, dir.File("in.txt"), dir.File("part.txt")), stalled ? crActionsFailed : crWrittenWithChanges);
    EXPECT_EQ(std::filesystem::exists(dir.File("part-1.txt")), !stalled);
    if (stalled) {
      EXPECT_EQ(job.FailureReason, std::string("the split's ") + kRegexCutShortReason);
    }
  }
}

TEST(JoinOutput, NothingWrittenBeforeTheLastEntry) {
  ScratchDir dir;
  WriteBytes(dir.File("1.txt"), "one");
  WriteBytes(dir.File("2.txt"), "two");
  TMorvelObj job;
  job.ActionFilesJoin = true;
  // Left at its defaults, the info does not mark the entry as last, so the save below must only
  // collect.
  TItemTextInfo info;
  job.SetFileListInfo(info);
  ASSERT_TRUE(job.LoadFile(dir.File("1.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("all.txt")), crUnchanged);
  EXPECT_FALSE(std::filesystem::exists(dir.File("all.txt")));

  // A run that stopped before its last entry leaves nothing for the next run.
  job.FileJoin.FileJoinInsertLinebreakBetween = false;
  EXPECT_EQ(JoinRun(job, {dir.File("2.txt"), dir.File("1.txt")}, dir.File("all.txt")).back(), crWrittenAsExport);
  EXPECT_EQ(ReadBytes(dir.File("all.txt")), "twoone");
}

// Writes a recognisable picture: the format's name, the settings' font and the text.
class FakeRenderer : public TImageExportRenderer {
 public:
  bool RenderText(const TImageExportSettings& settings, std::string_view text, TImageFileFormat format,
                  std::string& bytes) override {
    // Returns before bytes is touched, like a renderer that produced nothing.
    if (fail) return false;
    bytes = format == TImageFileFormat::png ? "PNG" : format == TImageFileFormat::jpeg ? "JPEG" : "BMP";
    bytes += ":" + settings.ImageExportFontName + ":" + std::string(text);
    return true;
  }
  bool fail = false;
};

// The registered pointer refers to a member of the fixture, so TearDown clears it before that
// member is destroyed. Each test gets a new fixture, hence a renderer with fail set to false.
class ExportOutput : public ::testing::Test {
 protected:
  void SetUp() override { SetImageExportRenderer(&renderer_); }
  void TearDown() override { SetImageExportRenderer(nullptr); }
  FakeRenderer renderer_;
};

TEST_F(ExportOutput, KindsFollowTheAllowedFamilies) {
  struct KindCase {
    const char* target;
    TExportPermissions allowed;
    TOutputKind kind;
  };
  // The flags stand for images, spreadsheets and documents, in this order.
  const TExportPermissions none, images{true, false, false}, sheets{false, true, false}, docs{false, false, true};
  const KindCase cases[] = {
      {"x.png", none, okText},    {"x.png", images, okImage},  {"x.PNG", images, okImage},
      {"x.jpg", images, okImage}, {"x.jpeg", images, okImage}, {"x.bmp", images, okImage},
      {"x.gif", images, okText},  {"x.xlsx", sheets, okXLSX},  {"x.ods", sheets, okODS},
      {"x.docx", sheets, okText}, {"x.odt", sheets, okText},   {"x.docx", docs, okDOCX},
      {"x.Odt", docs, okODT},     {"x.png", sheets, okText},   {"dir.png/x", images, okText},
  };
  // The table shows three rules: the case of the extension does not matter, a family that is not
  // allowed yields text, and only the file name counts, so "dir.png/x" has no extension.
  for (const KindCase& c : cases) EXPECT_EQ(OutputKindFromExtension(c.target, c.allowed), c.kind) << c.target;
}

TEST_F(ExportOutput, ImagesAreWrittenAndReport4) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "a\nb");
  {
    TMorvelObj job;  // exports off: text, result by the text rules
    EXPECT_EQ(Convert(job, dir.File("in.txt"), dir.File("x.png")), crUnchanged);
    EXPECT_EQ(ReadBytes(dir.File("x.png")), "a\nb");
  }
  TMorvelObj job;
  job.Export.AllowExportAsImage = true;
  const std::pair<const char*, const char*> cases[] = {
      {"a.png", "PNG"}, {"b.PNG", "PNG"}, {"c.jpg", "JPEG"}, {"d.jpeg", "JPEG"}, {"e.bmp", "BMP"}};
  for (const auto& [name, format] : cases) {
    EXPECT_EQ(Convert(job, dir.File("in.txt"), dir.File(name)), crWrittenAsExport) << name;
    EXPECT_EQ(ReadBytes(dir.File(name)), std::string(format) + ":Consolas:a\nb") << name;
  }
  // An extension outside the known picture formats is written as text even with image export on.
  EXPECT_EQ(Convert(job, dir.File("in.txt"), dir.File("f.gif")), crUnchanged);
  EXPECT_EQ(ReadBytes(dir.File("f.gif")), "a\nb");

  // A failed picture leaves an existing target as it was.
  WriteBytes(dir.File("keep.png"), "old");
  renderer_.fail = true;
  EXPECT_EQ(Convert(job, dir.File("in.txt"), dir.File("keep.png")), crWriteFailed);
  EXPECT_EQ(ReadBytes(dir.File("keep.png")), "old");
  // With no renderer registered the save fails too, and it does not fall back to writing text
  // under a picture's name.
  SetImageExportRenderer(nullptr);
  EXPECT_EQ(Convert(job, dir.File("in.txt"), dir.File("none.png")), crWriteFailed);
  EXPECT_FALSE(std::filesystem::exists(dir.File("none.png")));
}

TEST_F(ExportOutput, SheetsAndDocuments) {
  ScratchDir dir;
  WriteBytes(dir.File("in.csv"), "a,b\n1,2\n3,4\n");
  TMorvelObj job;
  job.Export.AllowExportAsSpreadsheet = true;
  EXPECT_EQ(Convert(job, dir.File("in.csv"), dir.File("Sales 2024.xlsx")), crWrittenAsExport);
  TDocXLSXMinimal sheet;
  ASSERT_TRUE(sheet.LoadFromFile(dir.File("Sales 2024.xlsx")));
  const TStrArray2D& rows = sheet.GetRows();
  // Fatal, because the lines below index rows 0 and 2 and would read out of range on a shorter
  // sheet.
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], (TStrArray{"a", "b"}));
  EXPECT_EQ(rows[2], (TStrArray{"3", "4"}));
  std::string workbook;
  ASSERT_EQ(TZipFileExtractor(dir.File("Sales 2024.xlsx")).ExtractToString("xl/workbook.xml", workbook),
            ZipReadStatus::Ok);
  // The sheet is named after the target file without its extension, blank included.
  EXPECT_NE(workbook.find("name=\"Sales 2024\""), std::string::npos);
  EXPECT_EQ(Convert(job, dir.File("in.csv"), dir.File("s.ods")), crWrittenAsExport);
  EXPECT_EQ(Convert(job, dir.File("in.csv"), dir.File("d.docx")), crUnchanged);  // documents off: text
  EXPECT_EQ(ReadBytes(dir.File("d.docx")), "a,b\n1,2\n3,4\n");

  // The empty middle line has to become a paragraph of its own, which makes three.
  WriteBytes(dir.File("in.txt"), "one\n\nthree");
  job.Export.AllowExportAsDocument = true;
  EXPECT_EQ(Convert(job, dir.File("in.txt"), dir.File("d.docx")), crWrittenAsExport);
  std::string document;
  ASSERT_EQ(TZipFileExtractor(dir.File("d.docx")).ExtractToString("word/document.xml", document), ZipReadStatus::Ok);
  // A paragraph may open as "<w:p>", "<w:p " with attributes or "<w:p/>" when empty. The character
  // after "p" differs, so no paragraph is counted twice and tags such as "<w:pPr>" are not counted
  // at all.
  std::size_t paragraphs = 0;
  for (std::size_t at = document.find("<w:p>"); at != std::string::npos; at = document.find("<w:p>", at + 1))
    ++paragraphs;
  for (std::size_t at = document.find("<w:p "); at != std::string::npos; at = document.find("<w:p ", at + 1))
    ++paragraphs;
  for (std::size_t at = document.find("<w:p/>"); at != std::string::npos; at = document.find("<w:p/>", at + 1))
    ++paragraphs;
  EXPECT_EQ(paragraphs, 3u);
  EXPECT_EQ(Convert(job, dir.File("in.txt"), dir.File("d.odt")), crWrittenAsExport);
}

// Files large enough to be streamed from source to target are read whole when the output
// needs the text: placeholders, splits, joins and exports.
TEST_F(ExportOutput, StreamedSaveGivesWayToTheOutputSteps) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "n=%num%;x\n");
  struct StreamCase {
    const char* description;
    std::function<void(TMorvelObj&)> set;
    const char* target;
    const char* file;
    std::string expected;
  };
  const StreamCase cases[] = {
      {"placeholders",
       [](TMorvelObj& j) {
         j.Numbering.PlaceholdersActive = true;
         j.Numbering.PlaceholdersReplaceAfterProcessing = true;
       },
       "p.txt", "p.txt", "n=1;x\n"},
      {"split",
       [](TMorvelObj& j) {
         j.ActionFileSplit = true;
         j.FileSplit.FileSplitTextActive = true;
         j.FileSplit.FileSplitTextText = ";";
       },
       "s.txt", "s-2.txt", "x"},
      {"image", [](TMorvelObj& j) { j.Export.AllowExportAsImage = true; }, "i.png", "i.png",
       "PNG:Consolas:n=%num%;x\n"},
      {"join", [](TMorvelObj& j) { j.ActionFilesJoin = true; }, "j.txt", "j.txt", "n=%num%;x"},
  };
  for (const StreamCase& c : cases) {
    TMorvelObj job;
    // Lowers the size limit for streaming to one byte, so that this ten-byte file already
    // qualifies.
    job.StreamFromBytes = 1;
    TItemTextInfo info;
    // Needed by the join case, which writes nothing until the last entry; it is set for all cases
    // alike.
    info.IsLast = true;
    job.SetFileListInfo(info);
    c.set(job);
    const TConversionResult result = Convert(job, dir.File("in.txt"), dir.File(c.target));
    EXPECT_TRUE(IsWrittenResult(result) || result == crUnchanged) << c.description << ": " << result;
    // Streamed bytes would equal the source. Each expected text differs from it: the number filled
    // in, one part, the picture's prefix, or the final break trimmed by the join.
    EXPECT_EQ(ReadBytes(dir.File(c.file)), c.expected) << c.description;
  }
}

TEST_F(ExportOutput, SplitPartsAsImages) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "a;b");
  TMorvelObj job;
  job.Export.AllowExportAsImage = true;
  job.ActionFileSplit = true;
  job.FileSplit.FileSplitTextActive = true;
  job.FileSplit.FileSplitTextText = ";";
  // Each part goes through the image export under its own numbered name, and the save reports the
  // export result, not the one for changed text.
  EXPECT_EQ(Convert(job, dir.File("in.txt"), dir.File("p.png")), crWrittenAsExport);
  EXPECT_EQ(ReadBytes(dir.File("p-1.png")), "PNG:Consolas:a");
  EXPECT_EQ(ReadBytes(dir.File("p-2.png")), "PNG:Consolas:b");
}

}  // namespace output_test
}  // namespace orv
