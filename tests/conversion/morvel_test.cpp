/*
 * Exercises a conversion job end to end: files are written into a scratch folder, loaded,
 * converted and saved, and the bytes, result codes and states the job leaves are compared with
 * expected ones. Settings are put on the job with Apply() before LoadFile(), and SaveFile() works
 * on what that load took in, so the tests load again before a further save unless they check a
 * save without a usable load. Most behaviour is run on two paths, chosen by StreamFromBytes: the
 * text loaded whole, or passed from source to target in pieces. Process-wide hooks in the file
 * layer simulate a full disk and a low size limit; they are set back before results are checked,
 * since they would otherwise reach later tests.
 */
#include "conversion/morvel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "codepages/catalogue.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/linebreaks.h"
#include "textfiles/test_util.h"
#include "textfiles/textfile.h"

namespace orv {
namespace morvel_test {

using test::Bytes;
using test::EntryCount;
using test::Hex;
using test::ReadBytes;
using test::ScratchDir;
using test::U8;
using test::WriteBytes;

// The options the main window copies into the job before a run.
struct Options {
  // These defaults equal the settings of a new job, as NewJobHasItsDefaults checks, so applying an
  // empty Options changes nothing on a fresh job. The order of the fields matters: the tables name
  // fields in declaration order, as designated initializers require, and
  // BytesReadAsNoTextAreCopiedOrRefused fills the first five by position.
  std::int32_t source = kCodePageAuto;
  std::int32_t target = kCodePageKeep;
  std::int32_t bomMode = kBomModeKeep;
  const char* lbRead = "auto";
  const char* lbWrite = "keep";
  std::string replacement = "?";
};

// Writes each setting on every call, so a field that a test leaves out goes back to its default
// instead of keeping the value of an earlier Apply(). Flags such as SaveOnlyIfChanged, the loss
// check and StreamFromBytes are outside Options and keep their values. Call it before LoadFile(),
// because the source code page decides how the bytes are read.
void Apply(TMorvelObj& job, const Options& o) {
  job.CodePage().SetSourceCodePage(o.source);
  job.CodePage().SetTargetCodePage(o.target);
  job.CodePage().SetBomMode(o.bomMode);
  job.CodePage().SetReplacementForNonStorableChars(o.replacement);
  job.LineBreakType().Read().SetParamStr(o.lbRead);
  job.LineBreakType().Write().SetParamStr(o.lbWrite);
}

// Uses EXPECT rather than ASSERT because the ASSERT macros return without a value and so cannot
// stand in a function that returns one. When stat fails, the zeroed structure gives time 0, and
// the failure is recorded with the path.
struct timespec MTime(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mtim;
}

// Tells a file left alone from one replaced by another file under the same name, which the bytes
// and restored time stamps cannot show.
ino_t Inode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// The access time comes first and the modification time second, the order utimensat expects. The
// ASSERT ends just this helper when the call fails; the calling test goes on with the failure
// recorded.
void SetStamps(const std::string& path, struct timespec accessed, struct timespec modified) {
  const struct timespec times[2] = {accessed, modified};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << std::strerror(errno);
}

// timespec has no comparison of its own. Both parts must match, so a time kept to the second but
// cut below it counts as different.
bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// ---------------------------------------------------------------------------------------
// Whole conversions of small files: exact bytes and result codes.

struct ConversionCase {
  // The description is also the source of the test's name, with every character other than a
  // letter or digit turned into "_". Two descriptions must therefore still differ after that
  // change, or the names of the parameterized tests collide.
  const char* description;
  Options options;
  std::string input;
  std::string expected;
  TConversionResult result;
};

// Three bytes in UTF-8, E2 82 AC. One euro sign thus shows at once whether a text was written as
// UTF-8, as a single byte 80 in windows-1252, or as the replacement in Latin-1, which lacks it.
const std::string kEuro = U8({0x20AC});

// Built once on the first call and kept, so the reference stays valid for the parameterized tests
// and for OneJobConvertsEveryFixtureInTurn. One row traced: "a\rb\nc" read with "lf" is cut into
// "a\rb" and "c"; joined with "cr" it gives "a\rb\rc", where the first CR was never a break but
// part of a line.
const std::vector<ConversionCase>& ConversionCases() {
  static const std::vector<ConversionCase> cases = {
      {"LF to CRLF", {.lbWrite = "crlf"}, "a\nb\n", "a\r\nb\r\n", crWrittenWithChanges},
      {"CRLF to LF", {.lbWrite = "lf"}, "a\r\nb", "a\nb", crWrittenWithChanges},
      {"CR to CRLF", {.lbWrite = "crlf"}, "a\rb\r", "a\r\nb\r\n", crWrittenWithChanges},
      {"line breaks already as asked", {.lbWrite = "lf"}, "a\nb\n", "a\nb\n", crUnchanged},
      {"text without line break, CRLF asked", {.lbWrite = "crlf"}, "abc", "abc", crUnchanged},
      // The line break of a mixed text is its first kind by priority; the others stay.
      {"mixed CRLF and LF, CRLF asked", {.lbWrite = "crlf"}, "a\r\nb\nc", "a\r\nb\nc", crUnchanged},
      {"mixed CRLF and LF, LF asked", {.lbWrite = "lf"}, "a\r\nb\nc", "a\nb\nc", crWrittenWithChanges},
      {"given read line break: only LF is cut",
       {.lbRead = "lf", .lbWrite = "cr"},
       "a\rb\nc",
       "a\rb\rc",
       crWrittenWithChanges},
      {"UTF-16LE with BOM kept, LF to CRLF",
       {.lbWrite = "crlf"},
       Bytes({0xFF, 0xFE, 0x61, 0x00, 0x0A, 0x00, 0x62, 0x00}),
       Bytes({0xFF, 0xFE, 0x61, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x62, 0x00}),
       crWrittenWithChanges},
      {"UTF-16LE with BOM kept as it is",
       {},
       Bytes({0xFF, 0xFE, 0x61, 0x00, 0xAC, 0x20, 0x0A, 0x00}),
       Bytes({0xFF, 0xFE, 0x61, 0x00, 0xAC, 0x20, 0x0A, 0x00}),
       crUnchanged},
      {"UTF-16LE without BOM (found by its zeros) to UTF-8",
       {.target = 65001},
       Bytes({0x61, 0x00, 0x0A, 0x00}),
       "a\n",
       crWrittenWithChanges},
      {"UTF-8 BOM removed",
       {.bomMode = kBomModeNo},
       Bytes({0xEF, 0xBB, 0xBF, 0x61, 0xC3, 0xA9, 0x0A}),
       Bytes({0x61, 0xC3, 0xA9, 0x0A}),
       crWrittenWithChanges},
      {"UTF-8 BOM added",
       {.bomMode = kBomModeYes},
       Bytes({0x61, 0xC3, 0xA9}),
       Bytes({0xEF, 0xBB, 0xBF, 0x61, 0xC3, 0xA9}),
       crWrittenWithChanges},
      {"UTF-8 to UTF-16BE with BOM",
       {.target = 1201, .bomMode = kBomModeYes},
       "a" + kEuro,
       Bytes({0xFE, 0xFF, 0x00, 0x61, 0x20, 0xAC}),
       crWrittenWithChanges},
      {"windows-1252 to UTF-8 with CRLF",
       {.source = 1252, .target = 65001, .lbWrite = "crlf"},
       Bytes({0x63, 0x61, 0x66, 0xE9, 0x0A, 0x80}),
       "caf" + U8({0xE9}) + "\r\n" + kEuro,
       crWrittenWithChanges},
      // With the source code page given only the mark is looked for: kept, it is written again.
      {"UTF-8 given, its BOM kept",
       {.source = 65001},
       Bytes({0xEF, 0xBB, 0xBF, 0x61, 0xC3, 0xA9}),
       Bytes({0xEF, 0xBB, 0xBF, 0x61, 0xC3, 0xA9}),
       crUnchanged},
      {"UTF-16LE given, its BOM kept in UTF-8",
       {.source = 1200, .target = 65001},
       Bytes({0xFF, 0xFE, 0x61, 0x00, 0xAC, 0x20}),
       Bytes({0xEF, 0xBB, 0xBF, 0x61}) + kEuro,
       crWrittenWithChanges},
      {"windows-1252 given for bytes that look like a UTF-8 BOM",
       {.source = 1252, .target = 65001, .bomMode = kBomModeNo},
       Bytes({0xEF, 0xBB, 0xBF, 0x61}),
       U8({0xEF, 0xBB, 0xBF}) + "a",
       crWrittenWithChanges},
      {"euro to Latin-1 with the replacement text",
       {.target = 28591},
       "1 " + kEuro + " " + U8({0xE9}) + "\n",
       Bytes({0x31, 0x20, 0x3F, 0x20, 0xE9, 0x0A}),
       crWrittenWithChanges},
      {"euro to Latin-1 with a longer replacement",
       {.target = 28591, .replacement = "EUR"},
       kEuro + kEuro,
       "EUREUR",
       crWrittenWithChanges},
      {"euro to Latin-1 with the empty replacement",
       {.target = 28591, .replacement = ""},
       "a" + kEuro + "b",
       "ab",
       crWrittenWithChanges},
      // Keep never counts as a change of code page, even when ASCII is written as UTF-8.
      {"ASCII kept (written as UTF-8)", {}, "abc\n", "abc\n", crUnchanged},
      {"ASCII to UTF-8 given", {.target = 65001}, "abc\n", "abc\n", crWrittenWithChanges},
      {"empty file", {.lbWrite = "crlf"}, "", "", crUnchanged},
  };
  return cases;
}

// Each table row runs twice through this fixture, once into a new file and once over its own
// source, with the same expected bytes and result.
class ConversionTest : public testing::TestWithParam<ConversionCase> {};

// SaveOnlyIfChanged is off here, so out.txt must exist with the expected bytes even in the rows
// whose result is crUnchanged. The last check makes sure that the job has left its saving state
// when SaveFile() returns, since a job is used for many files.
TEST_P(ConversionTest, WritesExactBytes) {
  const ConversionCase& c = GetParam();
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), c.input);
  TMorvelObj job;
  Apply(job, c.options);
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), c.result);
  EXPECT_EQ(Hex(ReadBytes(dir.File("out.txt"))), Hex(c.expected)) << "input " << Hex(c.input);
  EXPECT_FALSE(job.InSaveFile());
}

// Source and target are the same path, so the job must have finished with the old bytes before the
// new ones take their place. The single folder entry expected at the end is in.txt itself.
TEST_P(ConversionTest, OverwritesTheSourceInPlace) {
  const ConversionCase& c = GetParam();
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), c.input);
  TMorvelObj job;
  Apply(job, c.options);
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("in.txt")), c.result);
  EXPECT_EQ(Hex(ReadBytes(dir.File("in.txt"))), Hex(c.expected));
  EXPECT_EQ(EntryCount(dir.Path()), 1u);  // no temporary file left behind
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ConversionTest, testing::ValuesIn(ConversionCases()),
                         [](const testing::TestParamInfo<ConversionCase>& param) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "LF to CRLF" becomes "LF_to_CRLF". The cast to unsigned
                           // char is needed because isalnum is undefined for negative values other
                           // than EOF, which a plain char can hold.
                           std::string name;
                           for (const char* p = param.param.description; *p != 0; ++p)
                             name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           return name;
                         });

// One job reused for every file, as in a run: nothing of one file leaks into the next.
// A file that cannot be loaded is named with its reason, before or after detection, and the
// job's next load works; a given source code page takes the same path.
TEST(MorvelJob, LoadFailuresGiveTheirReason) {
  ScratchDir dir;
  WriteBytes(dir.File("good.txt"), "abc\n");
  WriteBytes(dir.File("closed.txt"), "abc\n");
  std::filesystem::create_directory(dir.File("folder"));
  // Opening a FIFO for reading blocks until a writer appears, and none ever does here. The load
  // has to turn the path down by its kind; a plain blocking open would hang the test.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  ::chmod(dir.File("closed.txt").c_str(), 0);
  // A privileged user may read a file whatever its mode, so removing the permissions proves
  // nothing there. The access check finds this out at run time, and the row for closed.txt is
  // added only when reading is really refused.
  const bool privileged = ::access(dir.File("closed.txt").c_str(), R_OK) == 0;
  struct Row {
    const char* name;
    std::string reason;
  };
  // The expected reasons come from strerror, so they follow the C library's wording for the same
  // error. The FIFO has no errno of its own to report, hence the fixed text.
  std::vector<Row> rows = {{"missing.txt", std::strerror(ENOENT)}, {"folder", std::strerror(EISDIR)},
                           {"fifo", "not a regular file"}};
  if (!privileged) rows.push_back({"closed.txt", std::strerror(EACCES)});
  // With the automatic page the file is first looked at for detection, while a given page skips
  // that choice, so a failure can arise at a different step. The reason must be the same for both.
  // The braces give both list elements the type std::int32_t, which the range needs.
  for (const std::int32_t source : {kCodePageAuto, std::int32_t{65001}}) {
    TMorvelObj job;
    Options options;
    options.source = source;
    Apply(job, options);
    for (const Row& row : rows) {
      EXPECT_FALSE(job.LoadFile(dir.File(row.name))) << row.name;
      EXPECT_EQ(job.FailureReason, row.reason) << row.name << " read with " << source;
      // A good load after each failing one shows that the failure leaves the job usable and that
      // the old reason is cleared rather than carried into the next file.
      ASSERT_TRUE(job.LoadFile(dir.File("good.txt"))) << job.FailureReason;
      EXPECT_TRUE(job.FailureReason.empty());
    }
  }
  ::chmod(dir.File("closed.txt").c_str(), 0600);
}

// Bytes read in a page without a decoder (binary, keep) are no text: a line break or byte
// order mark to write fails the load instead of editing a text of several bytes a character
// as single bytes; with neither, the bytes are copied.
TEST(MorvelJob, BytesReadAsNoTextAreCopiedOrRefused) {
  ScratchDir dir;
  // "\u0A68A" in UTF-16LE with its mark: the character's low byte is 0x0A.
  const std::string bytes("\xFF\xFE\x68\x0A\x41\x00", 6);
  WriteBytes(dir.File("in.txt"), bytes);
  for (const std::int32_t source : {kCodePageBinary, kCodePageKeep}) {
    // Each row asks for a single edit, either a line break or a change of the byte order mark, so
    // each must be refused on its own. Cut as single bytes, FF FE 68 0A 41 00 would break at 0A,
    // which is half of a character; writing 0D 0A there would give seven bytes and shift the pairs
    // after it.
    const Options refused[] = {{source, kCodePageKeep, kBomModeKeep, "auto", "crlf"},
                               {source, kCodePageKeep, kBomModeKeep, "auto", "cr"},
                               {source, kCodePageKeep, kBomModeNo, "auto", "keep"},
                               {source, kCodePageKeep, kBomModeYes, "auto", "keep"}};
    for (const Options& options : refused) {
      TMorvelObj job;
      Apply(job, options);
      EXPECT_FALSE(job.LoadFile(dir.File("in.txt"))) << source << " " << options.lbWrite << " " << options.bomMode;
      EXPECT_NE(job.FailureReason.find("line breaks and byte order mark cannot be changed"), std::string::npos)
          << job.FailureReason;
    }
    // With break and mark both kept there is nothing to edit, so the load succeeds. The result
    // code is deliberately dropped: what counts is that the six bytes, the zero byte included,
    // come out as they went in.
    TMorvelObj job;
    Apply(job, {source, kCodePageKeep, kBomModeKeep, "auto", "keep"});
    ASSERT_TRUE(job.LoadFile(dir.File("in.txt"))) << job.FailureReason;
    (void)job.SaveFile(dir.File("out.txt"));
    EXPECT_EQ(Hex(ReadBytes(dir.File("out.txt"))), Hex(bytes)) << source;
  }
}

// Unlike the parameterized tests, this one keeps the same job for the whole table. A detected code
// page, byte order mark, line break or replacement text left from one row would show as wrong
// bytes in a later one. Detected states have to be renewed by LoadFile() itself, because Apply()
// sets just the options.
TEST(MorvelJob, OneJobConvertsEveryFixtureInTurn) {
  ScratchDir dir;
  TMorvelObj job;
  int n = 0;
  for (const ConversionCase& c : ConversionCases()) {
    SCOPED_TRACE(c.description);
    const std::string in = dir.File("in" + std::to_string(n) + ".txt");
    // The counter moves on only here, after the source name was made, so both names of a row share
    // one number: in0 and out0, then in1 and out1. Separate names keep a row from finding the
    // output of an earlier one.
    const std::string out = dir.File("out" + std::to_string(n++) + ".txt");
    WriteBytes(in, c.input);
    Apply(job, c.options);
    ASSERT_TRUE(job.LoadFile(in));
    EXPECT_EQ(job.SaveFile(out), c.result);
    EXPECT_EQ(Hex(ReadBytes(out)), Hex(c.expected));
  }
}

// ---------------------------------------------------------------------------------------
// Result codes around the write.

TEST(MorvelSave, UnchangedFileIsNotWrittenWhenSaveOnlyIfChanged) {
  ScratchDir dir;
  const std::string in = dir.File("in.txt");
  WriteBytes(in, "a\nb\n");
  // A fixed time in the past with a few nanoseconds cannot be confused with the time of a fresh
  // write.
  SetStamps(in, {1000000000, 5}, {1000000000, 5});
  TMorvelObj job;
  Apply(job, {.lbWrite = "lf"});
  job.SaveOnlyIfChanged = true;
  job.KeepDateOfOriginalFile = true;
  // KeepDateOfOriginalFile is on, so a rewritten file could carry the old time stamps again and
  // look untouched. Comparing the inode shows whether the file was replaced all the same.
  const ino_t inode = Inode(in);

  ASSERT_TRUE(job.LoadFile(in));
  // With nothing to change and SaveOnlyIfChanged set, a save under another name creates no file at
  // all. A caller that expects an output after crUnchanged has to take this flag into account.
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crUnchanged);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
  ASSERT_TRUE(job.LoadFile(in));
  EXPECT_EQ(job.SaveFile(in), crUnchanged);
  EXPECT_EQ(Inode(in), inode);  // not replaced
  EXPECT_TRUE(SameTime(MTime(in), {1000000000, 5}));

  // A change of the byte order mark alone is a change.
  Apply(job, {.bomMode = kBomModeYes, .lbWrite = "lf"});
  ASSERT_TRUE(job.LoadFile(in));
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crWrittenWithChanges);
  EXPECT_EQ(ReadBytes(dir.File("out.txt")),
            "\xEF\xBB\xBF"
            "a\nb\n");
}

// The job runs with its defaults, without Apply(). crUnchanged speaks of the content and not of
// the disk: here the target is written although the result is the same as in the test before,
// where nothing was.
TEST(MorvelSave, UnchangedFileIsWrittenAndReportedUnchangedOtherwise) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "a\nb\n");
  TMorvelObj job;
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crUnchanged);
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), "a\nb\n");
}

TEST(MorvelSave, WriteFailuresGiveElevenAndLeaveFilesAlone) {
  ScratchDir dir;
  const std::string in = dir.File("in.txt");
  WriteBytes(in, "a\nb\n");
  TMorvelObj job;
  Apply(job, {.lbWrite = "crlf"});

  // A target folder that cannot be made (a file stands in its way) and a target that is a folder.
  ASSERT_TRUE(job.LoadFile(in));
  // in.txt is a plain file, so a folder cannot be created beneath it. The job is expected to
  // report this as a failed write and not as a failed load, since the source was read without
  // trouble.
  EXPECT_EQ(job.SaveFile(dir.File("in.txt/sub/out.txt")), crWriteFailed);
  std::filesystem::create_directory(dir.File("folder"));
  ASSERT_TRUE(job.LoadFile(in));
  EXPECT_EQ(job.SaveFile(dir.File("folder")), crWriteFailed);

  // A write that fails half-way over the source: the source keeps its bytes and its dates.
  SetStamps(in, {1000000000, 7}, {1100000000, 9});
  job.KeepDateOfOriginalFile = true;
  ASSERT_TRUE(job.LoadFile(in));
  // The hooks belong to the whole process and not to the job. While the write hook is set, writes
  // that go through it fail as on a full disk, so it is put in place after the load and taken away
  // right after the save.
  auto& hooks = textfiles::detail::Hooks();
  hooks.write.store([](int, const void*, std::size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  });
  // The result is kept in a variable so that the hook is gone before the checks run. A failing
  // check inside the hooked stretch, or a forgotten reset, would spoil the writes of the tests
  // that follow.
  const TConversionResult result = job.SaveFile(in);
  hooks.write.store(nullptr);
  EXPECT_EQ(result, crWriteFailed);
  EXPECT_EQ(ReadBytes(in), "a\nb\n");
  EXPECT_TRUE(SameTime(MTime(in), {1100000000, 9}));
  EXPECT_EQ(EntryCount(dir.Path()), 2u);  // in.txt and folder: no temporary file left
}

// Two ways to have nothing to save: a job that never loaded a file, and a job whose latest load
// failed after an earlier one succeeded. In the second case the text of in.txt must be given up,
// otherwise out.txt would receive the content of the wrong file.
TEST(MorvelSave, SaveWithoutLoadedFileWritesNothing) {
  ScratchDir dir;
  TMorvelObj job;
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crLoadingFailed);
  WriteBytes(dir.File("in.txt"), "old\n");
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_FALSE(job.LoadFile(dir.File("missing.txt")));
  // The previous file's content is never written under a new name.
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crLoadingFailed);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
}

TEST(MorvelSave, KeepsTheSourceTimeStampsExactly) {
  ScratchDir dir;
  const std::string in = dir.File("in.txt");
  WriteBytes(in, "a\nb\n");
  // The two times differ from each other, so swapping them would show, and their nanoseconds use
  // all nine digits, so rounding to seconds or microseconds would show too.
  const struct timespec accessed = {1000000000, 123456789};
  const struct timespec modified = {1100000000, 987654321};
  SetStamps(in, accessed, modified);
  TMorvelObj job;
  Apply(job, {.lbWrite = "crlf"});
  job.KeepDateOfOriginalFile = true;

  // The separate target comes first because the second pass overwrites the source with CR LF. In
  // the other order the second load would find nothing left to change, and the save would not give
  // crWrittenWithChanges.
  for (const std::string& out : {dir.File("out.txt"), in}) {
    SCOPED_TRACE(out);
    ASSERT_TRUE(job.LoadFile(in));
    ASSERT_EQ(job.SaveFile(out), crWrittenWithChanges);
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_TRUE(SameTime(st.st_atim, accessed));
    EXPECT_TRUE(SameTime(st.st_mtim, modified));
    // Reading the source may move its access time, so both stamps are set again before the next
    // pass loads it.
    SetStamps(in, accessed, modified);
  }

  // Off: the written file has a time of its own.
  WriteBytes(in, "a\nb\n");
  job.KeepDateOfOriginalFile = false;
  // The source was written with LF again just before, because the in-place pass had left CR LF in
  // it; asking for CR LF then counts as a change once more.
  ASSERT_TRUE(job.LoadFile(in));
  ASSERT_EQ(job.SaveFile(dir.File("out2.txt")), crWrittenWithChanges);
  EXPECT_FALSE(SameTime(MTime(dir.File("out2.txt")), modified));
}

// PrepareOutputFileName() edits its argument in place, so each path is copied first and compared
// with the original. The job has a replacement for disallowed characters, "_" by default, yet
// colons, quotes, backslashes, tabs and blanks must all stay, as Linux permits them in names.
TEST(MorvelSave, TargetPathKeepsEveryCharacterALinuxNameMayHold) {
  const char* const paths[] = {"/tmp/x/a:b*c?.txt", "dir/<a>|\"b\".txt", "dir\\sub/ a\tb .txt"};
  TMorvelObj job;
  for (const char* given : paths) {
    std::string path = given;
    job.PrepareOutputFileName(path);
    EXPECT_EQ(path, given);
  }

  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "x");
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  // The same rule through a real save: a leading blank and a colon reach the file system as given.
  // Neither is trimmed or replaced.
  EXPECT_EQ(job.SaveFile(dir.File(" a:b.txt")), crUnchanged);
  EXPECT_EQ(ReadBytes(dir.File(" a:b.txt")), "x");
}

// ---------------------------------------------------------------------------------------
// Loading.

TEST(MorvelLoad, FilesThatCannotBeLoadedGiveFalse) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  // A signature of a code page without a decoder: its bytes cannot become text for UTF-8.
  WriteBytes(dir.File("scsu.txt"), Bytes({0x0E, 0xFE, 0xFF, 0x41, 0x42}));
  // One job takes all the failing loads in a row and must still load scsu.txt afterwards, so
  // failures may not add up to a lasting state. The target is set directly, leaving the other
  // settings at their defaults.
  TMorvelObj job;
  job.CodePage().SetTargetCodePage(65001);
  EXPECT_FALSE(job.LoadFile(dir.File("missing.txt")));
  EXPECT_FALSE(job.LoadFile(dir.File("folder")));
  EXPECT_FALSE(job.LoadFile(""));
  EXPECT_FALSE(job.LoadFile(dir.File("scsu.txt")));

  // Kept in its own code page the same bytes pass through unchanged.
  job.CodePage().SetTargetCodePage(kCodePageKeep);
  // The same five bytes that failed for UTF-8 now load, because a kept code page needs no text in
  // between: the bytes are passed on without being decoded.
  ASSERT_TRUE(job.LoadFile(dir.File("scsu.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crUnchanged);
  EXPECT_EQ(Hex(ReadBytes(dir.File("out.txt"))), Hex(Bytes({0x0E, 0xFE, 0xFF, 0x41, 0x42})));

  // A file larger than a load may hold.
  WriteBytes(dir.File("big.txt"), std::string(4096, 'a'));
  auto& hooks = textfiles::detail::Hooks();
  // The limit is lowered to 1024 bytes so that a file of 4096 is too large without a huge fixture.
  // The outcome is stored first and the limit set back to 0, which removes it, before the check,
  // so that later loads meet the usual limit.
  hooks.maxLoadSize.store(1024);
  const bool loaded = job.LoadFile(dir.File("big.txt"));
  hooks.maxLoadSize.store(0);
  EXPECT_FALSE(loaded);
}

TEST(MorvelLoad, FailedDetectionNeverKeepsThePreviousFilesCodePage) {
  ScratchDir dir;
  WriteBytes(dir.File("utf16.txt"), Bytes({0xFF, 0xFE, 0x61, 0x00}));
  // A socket exists but cannot be opened for reading: detection fails.
  const std::string socketPath = dir.File("sock");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a short array of fixed size. The size of the path must be below it, not equal to
  // it, because the copy two lines further down also takes the terminating zero, one byte more
  // than the size.
  ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  // Binding creates the socket's entry in the folder. The path then exists and can be looked up,
  // but opening it as a file fails, which is the state the test needs.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << std::strerror(errno);

  TMorvelObj job;
  // The first load leaves page 1200 and a found mark in the job. If the failed load kept them, a
  // later step would take these values for those of the socket, so both must return to "not
  // detected" and the save must refuse to write.
  ASSERT_TRUE(job.LoadFile(dir.File("utf16.txt")));
  EXPECT_EQ(job.CodePage().DetectedCodePage(), 1200);
  EXPECT_TRUE(job.CodePage().DetectedBom());
  EXPECT_FALSE(job.LoadFile(socketPath));
  EXPECT_EQ(job.CodePage().DetectedCodePage(), kCodePageNotDetected);
  EXPECT_FALSE(job.CodePage().DetectedBom());
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crLoadingFailed);
  ::close(fd);
}

// No detection is needed when the page is given, yet the job reports the given page as the
// detected one, so keep has something to refer to. Byte C4 read as 1251 is U+0414; kept, it is
// written as C4 again and not as its two UTF-8 bytes.
TEST(MorvelLoad, GivenSourceCodePageBecomesTheDetectedOne) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), Bytes({0x41, 0xC4, 0x0D, 0x0A}));
  TMorvelObj job;
  job.CodePage().SetSourceCodePage(1251);
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.CodePage().DetectedCodePage(), 1251);
  EXPECT_EQ(job.LoadedText(), "A" + U8({0x0414}) + "\r\n");
  EXPECT_EQ(job.LineBreakType().LineBreakOldFile(), kLineBreakCrLf);
  EXPECT_EQ(job.FileName, dir.File("in.txt"));
  // Keep writes it back in the code page it was read with.
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crUnchanged);
  EXPECT_EQ(Hex(ReadBytes(dir.File("out.txt"))), Hex(Bytes({0x41, 0xC4, 0x0D, 0x0A})));
}

// ---------------------------------------------------------------------------------------
// The question before characters are lost.

struct Question {
  // The counter adds up over all questions, while the other fields hold just the latest one. A
  // test that reuses the object therefore compares counts before and after a save.
  int calls = 0;
  std::string fileName;
  std::uint32_t codePage = 0;
  TStrArray characters;
  std::string presetReplacement;
};

// The question is captured by reference, so it must live as long as the job may call the handler.
// A null newReplacement leaves the text handed in untouched, whereas "" sets it to the empty text;
// the job treats the two differently. The tests that expect a cancel pass 7 as the reply.
TCanStoreLosslessFunc Handler(Question& q, std::int32_t reply, const char* newReplacement = nullptr) {
  return [&q, reply, newReplacement](std::string_view fileName, std::uint32_t codePage, const TStrArray& characters,
                                     std::string& replacement) {
    ++q.calls;
    q.fileName = fileName;
    q.codePage = codePage;
    q.characters = characters;
    q.presetReplacement = replacement;
    if (newReplacement != nullptr) replacement = newReplacement;
    return reply;
  };
}

// Stands in for the progress window with a fixed answer and records what it was asked. The name is
// copied into a string, because a string_view need not stay valid after the call. The job holds
// only a pointer to the object, so the object has to outlive the saves.
class ProgressQuestion : public TLossyEncodingQuestion {
 public:
  explicit ProgressQuestion(bool answer) : answer_(answer) {}
  bool AskLossyEncoding(std::string_view codePageName, const TStrArray& characters) override {
    ++calls;
    name = codePageName;
    count = characters.size();
    return answer_;
  }
  int calls = 0;
  std::string name;
  std::size_t count = 0;

 private:
  bool answer_;
};

// The parameter is the size from which files are streamed: 32 MB, far above this fixture, keeps
// the whole-load path, and 1 sends it through the streaming path. Both must ask the same question
// and give up without leaving a file.
void ListsAtMostFifteenCharactersAndNoCancels(std::int64_t streamFrom) {
  ScratchDir dir;
  std::string text = "x";
  for (char32_t cp = 0x100; cp < 0x114; ++cp) text += U8({cp, cp});  // 20 distinct, each twice
  WriteBytes(dir.File("in.txt"), text);
  TMorvelObj job;
  job.StreamFromBytes = streamFrom;
  Apply(job, {.target = 28591});
  job.CanStoreWithoutLossCheck = true;
  Question q;
  job.OnCanStoreLossless = Handler(q, 7);

  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crCanceledLossy);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
  EXPECT_EQ(q.calls, 1);
  EXPECT_EQ(q.fileName, dir.File("out.txt"));
  EXPECT_EQ(q.codePage, 28591u);
  // The handler first sees the marker for "no replacement" and not the job's own text. That is how
  // the job can later tell a handler that changed nothing from one that asked for the empty text.
  EXPECT_EQ(q.presetReplacement, std::string(kNoReplacement));
  // The 20 characters run from U+0100 to U+0113, each doubled. Listed once each in order of
  // appearance and cut after 15, the list ends with 0x100 + 14 = U+010E.
  ASSERT_EQ(q.characters.size(), 15u);
  EXPECT_EQ(q.characters.front(), U8({0x100}) + " (U+0100)");
  EXPECT_EQ(q.characters.back(), U8({0x10E}) + " (U+010E)");

  // Cancelled in place: the source stays as it was.
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  // Source and target are now one file, so a cancel that came after writing had begun would
  // destroy the only copy.
  EXPECT_EQ(job.SaveFile(dir.File("in.txt")), crCanceledLossy);
  EXPECT_EQ(ReadBytes(dir.File("in.txt")), text);
}

// Loaded whole and streamed from source to target alike.
TEST(MorvelQuestion, ListsAtMostFifteenCharactersAndNoCancels) {
  ListsAtMostFifteenCharactersAndNoCancels(std::int64_t{32} << 20);
  ListsAtMostFifteenCharactersAndNoCancels(1);
}

// One job and one question object go through four saves, and each reply builds on the state the
// last one left, so the order of the steps matters. The source is the same each time; a change in
// the output comes from the replacement or from the check being switched off.
void RepliesAndReplacementCarryOver(std::int64_t streamFrom) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "a" + kEuro + "b");
  TMorvelObj job;
  job.StreamFromBytes = streamFrom;
  Apply(job, {.target = 28591});
  job.CanStoreWithoutLossCheck = true;
  Question q;

  // Yes, untouched replacement: the job's own replacement is used.
  job.OnCanStoreLossless = Handler(q, kLossyReplyYes);
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  // The handler leaves the marker for "no replacement" as it is, so the answer Yes falls back on
  // "?", the job's setting, and "a€b" becomes "a?b".
  EXPECT_EQ(job.SaveFile(dir.File("out1.txt")), crWrittenWithChanges);
  EXPECT_EQ(ReadBytes(dir.File("out1.txt")), "a?b");

  // Yes with the empty replacement: the characters are dropped, for later files too.
  job.OnCanStoreLossless = Handler(q, kLossyReplyYes, "");
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  // Here the handler returns a real empty text, which is an answer and not a missing one. It is
  // stored in the job's settings, while a plain Yes leaves the loss check on, so the next file is
  // asked about again.
  EXPECT_EQ(job.SaveFile(dir.File("out2.txt")), crWrittenWithChanges);
  EXPECT_EQ(ReadBytes(dir.File("out2.txt")), "ab");
  EXPECT_EQ(job.CodePage().ReplacementForNonStorableChars(), "");
  EXPECT_TRUE(job.CanStoreWithoutLossCheck);

  // Yes to all: no more questions for the following files.
  job.OnCanStoreLossless = Handler(q, kLossyReplyYesToAll, "#");
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out3.txt")), crWrittenWithChanges);
  EXPECT_EQ(ReadBytes(dir.File("out3.txt")), "a#b");
  EXPECT_FALSE(job.CanStoreWithoutLossCheck);
  // The count is taken after the reply "yes to all" and must stay the same over the next save. The
  // "#" given with that reply is still used there, so the job remembers both the permission and
  // the text.
  const int calls = q.calls;
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out4.txt")), crWrittenWithChanges);
  EXPECT_EQ(q.calls, calls);
  EXPECT_EQ(ReadBytes(dir.File("out4.txt")), "a#b");
}

// Loaded whole and streamed from source to target alike.
TEST(MorvelQuestion, RepliesAndReplacementCarryOver) {
  RepliesAndReplacementCarryOver(std::int64_t{32} << 20);
  RepliesAndReplacementCarryOver(1);
}

TEST(MorvelQuestion, ProgressWindowIsAskedFirst) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), kEuro);
  TMorvelObj job;
  Apply(job, {.target = 28591});
  job.CanStoreWithoutLossCheck = true;
  Question q;
  job.OnCanStoreLossless = Handler(q, kLossyReplyYes);

  ProgressQuestion no(false);
  // The job keeps a plain pointer to a local object. It is moved to the second object before the
  // next load, and both objects stay alive until the test ends, although the job was created
  // before them.
  job.ProgressDialogRef = &no;
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  // The refusal of the progress window ends the save at once: the handler is not called, although
  // it would have answered yes.
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crCanceledLossy);
  EXPECT_EQ(no.calls, 1);
  EXPECT_EQ(no.name, GetCodePageIsoName(28591, true, true));
  EXPECT_EQ(no.count, 1u);
  EXPECT_EQ(q.calls, 0);

  ProgressQuestion yes(true);
  job.ProgressDialogRef = &yes;
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  // Agreement in the progress window is not enough by itself. The handler is asked next, and both
  // must agree before the file is written, hence one call each.
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crWrittenWithChanges);
  EXPECT_EQ(yes.calls, 1);
  EXPECT_EQ(q.calls, 1);
}

TEST(MorvelQuestion, AskedOnlyWhereCharactersCanBeLost) {
  ScratchDir dir;
  // U+1F600 lies above U+FFFF. That separates the forms that can hold all of Unicode from UCS-2,
  // which has no surrogate pairs to store it with.
  const std::string emoji = U8({0x1F600});
  WriteBytes(dir.File("in.txt"), "a" + emoji);
  TMorvelObj job;
  Question q;
  job.OnCanStoreLossless = Handler(q, 7);

  // The check is off: replaced without a question.
  Apply(job, {.target = 28591});
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crWrittenWithChanges);
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), "a?");
  EXPECT_EQ(q.calls, 0);

  job.CanStoreWithoutLossCheck = true;
  // Full Unicode forms store everything.
  for (std::int32_t target : {65001, 1200, 12000, 54936}) {
    Apply(job, {.target = target});
    ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
    // Only a cancel is ruled out, because the result may rightly differ by target: UTF-8 to UTF-8
    // need not count as a change, while the other targets rewrite the bytes.
    EXPECT_NE(job.SaveFile(dir.File("out.txt")), crCanceledLossy) << target;
  }
  EXPECT_EQ(q.calls, 0);
  // UCS-2 cannot hold characters above U+FFFF.
  Apply(job, {.target = 13491});
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crCanceledLossy);
  ASSERT_EQ(q.characters.size(), 1u);
  EXPECT_EQ(q.characters[0], emoji + " (U+1F600)");
  // A text the page can store asks nothing.
  WriteBytes(dir.File("plain.txt"), "abc");
  Apply(job, {.target = 28591});
  ASSERT_TRUE(job.LoadFile(dir.File("plain.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crWrittenWithChanges);
  // The count is still the 1 of the UCS-2 question. A target such as Latin-1 does not lead to a
  // question by itself; the text has to contain a character it lacks.
  EXPECT_EQ(q.calls, 1);
}

// ---------------------------------------------------------------------------------------
// Working representations and the action run.

TEST(MorvelRepresentation, NewJobHasItsDefaults) {
  // Several tests here use a job without Apply() and rely on these values, and Options repeats the
  // ones it covers. A changed default has to be followed in both places.
  TMorvelObj job;
  EXPECT_EQ(job.Representation(), repText);
  EXPECT_TRUE(job.LoadedText().empty());
  EXPECT_TRUE(job.WorkingText().empty());
  EXPECT_EQ(job.CodePage().SourceCodePage(), kCodePageAuto);
  EXPECT_EQ(job.CodePage().TargetCodePage(), kCodePageKeep);
  EXPECT_EQ(job.CodePage().BomMode(), kBomModeKeep);
  EXPECT_EQ(job.CodePage().ReplacementForNonStorableChars(), "?");
  EXPECT_EQ(job.LineBreakType().Read().LineBreakType(), kLineBreakAuto);
  EXPECT_EQ(job.LineBreakType().Write().LineBreakType(), kLineBreakKeep);
  EXPECT_EQ(job.CSVParams().FieldSeparator().Read().ParamType(), kCsvAuto);
  EXPECT_EQ(job.CSVParams().QuoteCharacter().Write().ParamType(), kCsvKeep);
  EXPECT_TRUE(job.CSVParams().QuoteOnlyIfNecessary);
  EXPECT_EQ(job.FileNameDisallowedCharReplacement, "_");
  EXPECT_FALSE(job.CanStoreWithoutLossCheck || job.SaveOnlyIfChanged || job.KeepDateOfOriginalFile);
  EXPECT_EQ(job.ProgressDialogRef, nullptr);
  EXPECT_FALSE(static_cast<bool>(job.OnCanStoreLossless));
}

// Reads with LF and writes CR on a text that holds both. The CR in "a\rb" is therefore plain
// content and stays inside the first line, and the two lines join to "a\rb\rc".
TEST(MorvelRepresentation, LineBreakStepGoesToLinesOnlyWhenBreaksChange) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "a\rb\nc");
  TMorvelObj job;
  Apply(job, {.lbRead = "lf", .lbWrite = "cr"});
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_TRUE(job.RunActions());
  EXPECT_EQ(job.Representation(), repLines);
  // The flag shows that the old line break of this file is now settled, which a write setting of
  // keep refers to.
  EXPECT_TRUE(job.LineBreakType().FirstReadDone());
  EXPECT_EQ(job.WorkingLines(), (TStrArray{"a\rb", "c"}));
  EXPECT_TRUE(job.SetRepresentation(repLines, false));  // already there: nothing changes
  EXPECT_EQ(job.WorkingLines(), (TStrArray{"a\rb", "c"}));
  EXPECT_TRUE(job.SetRepresentation(repText, false));
  EXPECT_EQ(job.WorkingText(), "a\rb\rc");
  // The working text and the loaded text are separate: the converted content appears in the first,
  // while the second still shows the file as it was read.
  EXPECT_EQ(job.LoadedText(), "a\rb\nc");

  // Write keep: the content stays text.
  Apply(job, {});
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_TRUE(job.RunActions());
  EXPECT_EQ(job.Representation(), repText);
  EXPECT_EQ(job.WorkingText(), "a\rb\nc");
}

// Lines do not carry a break of their own. The content is cut under "crlf", the setting then moves
// to "cr", and the join must use "cr", giving "a\rb\rc". The second round reads WorkingLines() in
// between to make sure that looking at the lines does not fix the earlier break.
TEST(MorvelRepresentation, LinesJoinWithTheWriteBreakInForceWhenJoined) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "a\nb\nc");
  for (bool lookAtLines : {false, true}) {
    SCOPED_TRACE(lookAtLines);
    TMorvelObj job;
    Apply(job, {.lbWrite = "crlf"});
    ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
    ASSERT_TRUE(job.RunActions());
    if (lookAtLines) {
      EXPECT_EQ(job.WorkingLines().size(), 3u);
    }
    job.LineBreakType().Write().SetParamStr("cr");
    EXPECT_TRUE(job.SetRepresentation(repText, false));
    EXPECT_EQ(job.WorkingText(), "a\rb\rc");
  }
}

// The job cuts and joins lines as the line-break settings' own Explode and Implode do, whether
// or not anyone looks at the lines in between.
TEST(MorvelRepresentation, LinesAreTheLineBreakSettingsOwnCut) {
  // Names the two settings in the form SetParamStr() takes, with a text to cut. The expected lines
  // are not written down; they come from a separate line-break manager, so the table can be
  // extended without working out results by hand.
  struct Case {
    const char* read;
    const char* write;
    std::string text;
  };
  const std::string nel = U8({0x85});
  const Case cases[] = {
      {"auto", "crlf", "a\r\nb\nc\r\n"},
      {"auto", "lf", "a\r\nb\r\n"},
      {"lf", "cr", "a\rb\nc"},
      {"cr", "lf", "a\rb\nc\r"},
      {"auto", "nochar", "a\nb\n"},
      {"auto", "nel", "a\nb" + nel + "c"},
      {"nel", "lf", "a\nb" + nel + "c"},
      {"auto", "crlf", "no break"},
      {"auto", "crlf", ""},
      {"customstr-XY", "lf", "aXYbXYc\n"},
      {"customstrs-;,|", "crlf", "a;b|c"},
      {"fixedlength-2", "lf", "abcde"},
      {"fixedlength-0", "lf", "abcde"},  // cannot be cut: the job stays in text
      {"nochar", "lf", "a\nb"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    for (bool lookAtLines : {false, true}) {
      SCOPED_TRACE(std::string(c.read) + " -> " + c.write + ", text " + Hex(c.text) + (lookAtLines ? ", lines" : ""));
      WriteBytes(dir.File("in.txt"), c.text);
      TMorvelObj job;
      Apply(job, {.lbRead = c.read, .lbWrite = c.write});
      ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));

      // Repeats by hand what the job does on a load: set read and write, then tell the manager
      // which break the text holds. Without that last step, "auto" would have nothing to cut by.
      TLineBreakManagerObj reference(kLineBreakAuto, kLineBreakKeep);
      reference.Read().SetParamStr(c.read);
      reference.Write().SetParamStr(c.write);
      reference.SetLineBreakOldFile(DetectLineBreakInText(c.text));
      TStrArray lines;
      // The return value says whether the text can be cut at all. It is used below as the expected
      // result of the job's own change to lines, so a setting that cannot cut has to fail in both.
      const bool cut = reference.Explode(lines, c.text, 1);
      // Joined before the last empty line is dropped, because the join needs it. "a\r\nb\r\n" is
      // cut into "a", "b" and ""; written with LF that gives "a\nb\n", and without the empty line
      // the final break would be lost. The single empty line of an empty text is kept, and
      // fixed-length cutting has no final break to allow for.
      std::string joined;
      reference.Implode(joined, lines);
      // A line break at the very end ends the last line: the job holds no empty line after it.
      if (reference.GetCurrentType() != kLineBreakFixedLength && lines.size() >= 2 && lines.back().empty())
        lines.pop_back();

      ASSERT_EQ(job.SetRepresentation(repLines, false), cut);
      EXPECT_EQ(job.Representation(), cut ? repLines : repText);
      if (!cut) continue;
      if (lookAtLines) {
        EXPECT_EQ(job.WorkingLines(), lines);
      }
      ASSERT_TRUE(job.SetRepresentation(repText, false));
      // Compared as hex so that a failure shows which break characters differ, which would be
      // invisible or confusing in plain text.
      EXPECT_EQ(Hex(job.WorkingText()), Hex(joined));
    }
  }
}

TEST(MorvelRepresentation, DocumentTree) {
  ScratchDir dir;
  WriteBytes(dir.File("in.xml"), "<a>b</a>\n<c/>");
  WriteBytes(dir.File("empty.xml"), "");
  TMorvelObj job;
  Apply(job, {.lbWrite = "crlf"});
  ASSERT_TRUE(job.LoadFile(dir.File("in.xml")));
  // Asking for CR LF makes the line-break step run, which takes the job to lines. The test needs
  // this starting point, because it checks that filling the tree does not lose the lines.
  ASSERT_TRUE(job.RunActions());
  ASSERT_EQ(job.Representation(), repLines);

  // Filled without committing: the job stays in lines, which survive.
  EXPECT_TRUE(job.SetRepresentation(repDOM, true));
  EXPECT_EQ(job.Representation(), repLines);
  EXPECT_EQ(job.WorkingLines(), (TStrArray{"<a>b</a>", "<c/>"}));
  // Shows that the call really parsed the document although the representation did not move. With
  // true as the second argument the target is filled; with false the job also changes over to it.
  EXPECT_GT(job.DocDOM().Document->Count(), 0);

  EXPECT_TRUE(job.SetRepresentation(repDOM, false));
  EXPECT_EQ(job.Representation(), repDOM);
  EXPECT_TRUE(job.SetRepresentation(repText, false));
  // The break is CR LF and not the LF of the file, since the tree was built from content whose
  // lines were already joined with the new break.
  EXPECT_EQ(job.WorkingText(), "<a>b</a>\r\n<c/>");

  // A parse without any node fails and the job stays where it was.
  ASSERT_TRUE(job.LoadFile(dir.File("empty.xml")));
  EXPECT_FALSE(job.SetRepresentation(repDOM, false));
  EXPECT_EQ(job.Representation(), repText);
}

TEST(MorvelRepresentation, CsvTableReadsWithTheJobsSettings) {
  ScratchDir dir;
  WriteBytes(dir.File("in.csv"), "a;b\nc;d");
  TMorvelObj job;
  // Set before the load and different from the ";" in the file, so that reading with the detected
  // separator and writing with the chosen one can be told apart: "a;b" must come out as "a,b".
  job.CSVParams().FieldSeparator().Write().SetParamStr("comma");
  ASSERT_TRUE(job.LoadFile(dir.File("in.csv")));
  ASSERT_TRUE(job.SetRepresentation(repCSV, false));
  EXPECT_EQ(job.Representation(), repCSV);
  EXPECT_EQ(job.DocCSV().Rows, (TStrArray2D{{"a", "b"}, {"c", "d"}}));
  // The separator the table found now stands for keep.
  EXPECT_TRUE(job.CSVParams().FirstReadDone);
  EXPECT_TRUE(job.LineBreakType().FirstReadDone());
  EXPECT_EQ(job.CSVParams().FieldSeparator().OldFileChar(), ";");
  ASSERT_TRUE(job.SetRepresentation(repText, false));
  // The separator changes but the LF stays, because the line-break setting is still keep. The two
  // settings act independently on the same table.
  EXPECT_EQ(job.WorkingText(), "a,b\nc,d");

  // From lines: the text holder is refreshed from the lines on the way.
  job.CSVParams().FieldSeparator().Write().SetParamStr("keep");
  Apply(job, {.lbWrite = "crlf"});
  ASSERT_TRUE(job.LoadFile(dir.File("in.csv")));
  ASSERT_TRUE(job.RunActions());
  ASSERT_EQ(job.Representation(), repLines);
  ASSERT_TRUE(job.SetRepresentation(repCSV, false));
  // The job is in the table now, yet the text already has CR LF. Going from lines to the table
  // passes through the text, which is joined from the lines on the way, and the separator kept is
  // the ";" just found.
  EXPECT_EQ(job.WorkingText(), "a;b\r\nc;d");
  EXPECT_EQ(job.DocCSV().Rows, (TStrArray2D{{"a", "b"}, {"c", "d"}}));
  ASSERT_TRUE(job.SetRepresentation(repLines, false));
  EXPECT_EQ(job.WorkingLines(), (TStrArray{"a;b", "c;d"}));
  ASSERT_TRUE(job.SetRepresentation(repText, false));
  EXPECT_EQ(job.WorkingText(), "a;b\r\nc;d");
}

// Runs the actions without a save, as a caller that only wants to see the result would. The
// working text then already shows what Latin-1 can hold, "1?2", although no file is written and
// the loss check is off; the loaded text keeps the euro sign.
TEST(MorvelRepresentation, ActionRunOutsideSaveReplacesUnstorableCharacters) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "1" + kEuro + "2");
  TMorvelObj job;
  Apply(job, {.target = 28591});
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_TRUE(job.RunActions());
  EXPECT_EQ(job.WorkingText(), "1?2");
  EXPECT_EQ(job.LoadedText(), "1" + kEuro + "2");

  Apply(job, {.target = 65001});
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_TRUE(job.RunActions());
  EXPECT_EQ(job.WorkingText(), "1" + kEuro + "2");

  // The replacement that means "replace nothing".
  Apply(job, {.target = 28591, .replacement = std::string(kNoReplacement)});
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_TRUE(job.RunActions());
  EXPECT_EQ(job.WorkingText(), "1" + kEuro + "2");
}

// ---------------------------------------------------------------------------------------
// Large files converted from source to target piece by piece (StreamFromBytes lowered so
// that small fixtures take the path).

struct StreamCase {
  // Only a label for failure messages here. All rows run inside one test, so unlike the
  // descriptions of ConversionCase it does not have to form a distinct test name.
  const char* description;
  Options options;
  std::string input;
  bool streamed;  // SaveFile converted it without holding the text
  bool saveOnlyIfChanged = false;
};

// Filler of n bytes without any line-break character.
std::string Filler(std::size_t n) {
  // One character is one byte in the sources these rows use, so n is also the number of bytes by
  // which the following text is moved. The rows below rely on that to put a break at an exact
  // offset.
  return std::string(n, 'x');
}

// Bytes around the first piece boundary of the stream (1 MB of a single-byte source).
constexpr std::size_t kPiece = 1 << 20;

// Converts each row twice, once by a full load and once streamed, and takes the first run as the
// expected outcome. What the rows vary is where a break falls. With "a\n" and kPiece - 3 bytes of
// filler, the CR sits at offset 2 + 1048573 = 1048575, the last byte of the first piece, and its
// LF opens the second.
TEST(MorvelStream, StreamedFilesGiveTheBytesAndResultsOfAFullLoad) {
  // Bytes E9 and 80 lie outside ASCII, so converting the page really changes the content. The
  // blank after \x80 is needed: a hexadecimal escape takes every hex digit that follows, and the 1
  // would otherwise become part of it.
  const std::string crlfText = "caf" + Bytes({0xE9}) + " \x80 1\r\n2\r\n";
  // The first 64 KB decide nothing unless they hold a CR LF.
  const std::string lfThenCrLf = "a\n" + Filler(100000) + "b\r\nc";
  // The flag after the input is false where the job is expected to fall back on holding the text:
  // when nothing changes and only changes are to be written, and for a single line too long for
  // the UTF-7 pieces.
  const std::vector<StreamCase> cases = {
      {"windows-1252 to UTF-8", {.source = 1252, .target = 65001}, crlfText, true},
      {"windows-1252 to UTF-8 with BOM", {.source = 1252, .target = 65001, .bomMode = kBomModeYes}, crlfText, true},
      {"UTF-16LE with its BOM kept in UTF-8",
       {.source = 1200, .target = 65001},
       Bytes({0xFF, 0xFE, 0x61, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x3D, 0xD8, 0x00, 0xDE}),
       true},
      {"ASCII kept as UTF-8: unchanged", {.source = 0}, "a\r\nb", true},
      {"ASCII kept, only written when changed", {.source = 0}, "a\r\nb", false, true},
      {"LF only", {.source = 1252, .target = 65001}, "a" + Bytes({0x80}) + "\nb\n", true},
      {"CR only", {.source = 1252, .target = 65001}, "a\rb\r", true},
      {"LF and CR, no CR LF", {.source = 1252, .target = 65001}, "a\nb\r", true},
      {"no line break", {.source = 1252, .target = 65001}, "ab" + Bytes({0xE9}), true},
      {"CR LF after the first 64 KB", {.source = 1252, .target = 65001}, lfThenCrLf, true},
      {"CR after the first 64 KB", {.source = 1252, .target = 65001}, "a" + Filler(100000) + "\rb", true},
      {"LF after CRs", {.source = 1252, .target = 65001}, "a\r" + Filler(100000) + "\nb", true},
      {"CR LF split between two pieces",
       {.source = 1252, .target = 65001},
       "a\n" + Filler(kPiece - 3) + "\r\n" + Filler(10),
       true},
      {"CR ends a piece, LF further on",
       {.source = 1252, .target = 65001},
       Filler(kPiece - 1) + "\r" + Filler(10) + "\n",
       true},
      {"LF starts a piece after a CR", {.source = 1252, .target = 65001}, "a\r" + Filler(kPiece - 2) + "\nb", true},
      {"CR LF in the third piece", {.source = 1252, .target = 65001}, "\n" + Filler(2 * kPiece) + "\r\n", true},
      {"next line and form feed", {.source = 28591, .target = 65001}, "a" + Bytes({0x85}) + "b\x0C", true},
      {"read line break given, written as kept", {.source = 1252, .target = 65001, .lbRead = "lf"}, lfThenCrLf, true},
      {"line break asked: the line-break step runs",
       {.source = 1252, .target = 65001, .lbWrite = "crlf"},
       crlfText,
       true},
      {"LF written: the step runs", {.source = 1252, .target = 65001, .lbWrite = "lf"}, lfThenCrLf, true},
      {"CR LF written to an LF file", {.source = 1252, .target = 65001, .lbWrite = "crlf"}, "a\nb\n", true},
      {"CR LF across a piece join written as LF",
       {.source = 1252, .target = 65001, .lbWrite = "lf"},
       "a\n" + Filler(kPiece - 3) + "\r\n" + Filler(10) + "\r\n",
       true},
      {"auto written", {.source = 1252, .target = 65001, .lbWrite = "auto"}, "a\nb\n", true},
      {"line breaks converted", {.source = 1252, .target = 65001, .lbWrite = "lf"}, crlfText, true},
      {"line breaks converted, code page kept, only written when changed",
       {.source = 1252, .lbWrite = "lf"},
       crlfText,
       true,
       true},
      {"line break read that the file lacks: not modified",
       {.source = 1252, .lbRead = "cr", .lbWrite = "lf"},
       "a\nb\n",
       false,
       true},
      {"line break read that the file lacks: written, unchanged",
       {.source = 1252, .lbRead = "cr", .lbWrite = "lf"},
       "a\nb\n",
       true},
      {"line break written as its own kind: not modified", {.source = 1252, .lbWrite = "crlf"}, crlfText, false, true},
      {"target not UTF-8", {.source = 1252, .target = 1200}, crlfText, true},
      {"UTF-8 into windows-1252, unstorable characters replaced",
       {.source = 65001, .target = 1252, .lbWrite = "crlf", .replacement = "<?>"},
       "a" + kEuro + U8({0x3A9, 0x65E5, 0x1F600}) + "\nb\n",
       true},
      {"UTF-8 into UTF-7 with CR line breaks",
       {.source = 65001, .target = 65000, .bomMode = kBomModeYes, .lbWrite = "cr"},
       U8({0x65E5, 0x2D}) + "\n+-~\n" + U8({0x1F600}),
       true},
      {"a line longer than UTF-7 pieces may hold: converted whole",
       {.source = 1252, .target = 65000, .lbWrite = "crlf"},
       "a\n" + Filler(std::size_t{5} << 20),
       false},
      {"source detected", {.target = 65001}, crlfText, true},
      {"source detected, UTF-16 with a mark written", {.target = 1201, .bomMode = kBomModeYes}, crlfText, true},
      {"UTF-16 detected by its mark, written as UTF-8 with LF",
       {.target = 65001, .lbWrite = "lf"},
       Bytes({0xFF, 0xFE, 0x61, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x62, 0x00}),
       true},
  };
  ScratchDir dir;
  for (const StreamCase& c : cases) {
    WriteBytes(dir.File("in.txt"), c.input);
    // Keeps the usual streaming threshold, which these small fixtures stay under, and so supplies
    // the reference. Both jobs get the same options and differ only in StreamFromBytes.
    TMorvelObj full;
    Apply(full, c.options);
    full.SaveOnlyIfChanged = c.saveOnlyIfChanged;
    ASSERT_TRUE(full.LoadFile(dir.File("in.txt"))) << c.description;
    const TConversionResult expected = full.SaveFile(dir.File("full.txt"));

    TMorvelObj job;
    Apply(job, c.options);
    job.SaveOnlyIfChanged = c.saveOnlyIfChanged;
    job.StreamFromBytes = 1;
    ASSERT_TRUE(job.LoadFile(dir.File("in.txt"))) << c.description;
    // An output left by the row before would pass for one written now. Removing it first lets the
    // test see when a row writes nothing, which is right for an unchanged file with
    // SaveOnlyIfChanged.
    std::filesystem::remove(dir.File("out.txt"));
    // The states below are read after the save on purpose. Asking a streamed job for its line
    // break before that makes it read the whole text, and the save would no longer take the path
    // under test.
    EXPECT_EQ(job.SaveFile(dir.File("out.txt")), expected) << c.description;
    EXPECT_EQ(std::filesystem::exists(dir.File("out.txt")), std::filesystem::exists(dir.File("full.txt")))
        << c.description;
    if (std::filesystem::exists(dir.File("full.txt"))) {
      // Compared inside EXPECT_TRUE, so a mismatch prints the description and not megabytes of
      // filler.
      EXPECT_TRUE(ReadBytes(dir.File("out.txt")) == ReadBytes(dir.File("full.txt"))) << c.description;
    }
    // The states a full load leaves, the line break found on the way included.
    EXPECT_EQ(job.LineBreakType().LineBreakOldFile(), full.LineBreakType().LineBreakOldFile()) << c.description;
    EXPECT_EQ(job.LineBreakType().FirstReadDone(), full.LineBreakType().FirstReadDone()) << c.description;
    EXPECT_EQ(job.CodePage().DetectedCodePage(), full.CodePage().DetectedCodePage()) << c.description;
    EXPECT_EQ(job.CodePage().DetectedBom(), full.CodePage().DetectedBom()) << c.description;
    // A streamed file leaves no content behind; any other keeps its text.
    EXPECT_EQ(job.LoadedText().empty(), c.streamed) << c.description;
    std::filesystem::remove(dir.File("full.txt"));
  }
}

// Covers a source that another program touches between load and save. Overwriting it would destroy
// content the job never saw, so the save must fail, leave the new state as it is and name the
// change as its reason.
TEST(MorvelSave, ASourceChangedAfterItWasReadIsNotOverwritten) {
  ScratchDir dir;
  const std::string path = dir.File("in.txt");
  const std::string old = "K\xF6ln\n" + Filler(1000);
  const struct {
    const char* what;
    // Runs between the load and the save. The lambdas capture the folder and the path by reference
    // and act on the file system directly, as another program would.
    std::function<void()> change;
    std::string after;  // the file's bytes afterwards; empty when it is gone
  } cases[] = {
      {"appended", [&] { std::ofstream(path, std::ios::app) << "more"; }, old + "more"},
      {"truncated", [&] { std::filesystem::resize_file(path, 2); }, old.substr(0, 2)},
      {"deleted", [&] { std::filesystem::remove(path); }, ""},
      {"replaced by another file of its size",
       [&] {
         // The new file has the same length and differs in its first byte only, and it arrives by
         // a rename. Comparing sizes would miss it; the job has to notice that the name now stands
         // for another file.
         WriteBytes(dir.File("other"), "X" + old.substr(1));
         std::filesystem::rename(dir.File("other"), path);
       },
       "X" + old.substr(1)},
  };
  for (const bool streamed : {false, true}) {
    for (const auto& c : cases) {
      WriteBytes(path, old);
      TMorvelObj job;
      Apply(job, {.source = 1252, .target = 65001});
      if (streamed) job.StreamFromBytes = 1;
      ASSERT_TRUE(job.LoadFile(path)) << c.what;
      c.change();
      // A streamed file that is gone cannot be read on.
      const TConversionResult expected = streamed && c.after.empty() ? crLoadingFailed : crWriteFailed;
      EXPECT_EQ(job.SaveFile(path), expected) << c.what << streamed;
      // The reason must speak of a change in both cases, whether the result is a failed write or a
      // failed load, so the user learns why the file was left out.
      EXPECT_NE(job.FailureReason.find("changed"), std::string::npos) << job.FailureReason;
      if (c.after.empty()) {
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what << streamed;
      } else {
        EXPECT_EQ(ReadBytes(path), c.after) << c.what << streamed;
      }
      // Counts what is left in the folder: just the changed source, or nothing when it was
      // deleted. The save may neither bring a deleted file back nor leave a temporary one.
      EXPECT_EQ(EntryCount(dir.Path()), c.after.empty() ? 0u : 1u) << c.what << streamed;
    }
  }
}

TEST(MorvelStream, LineBreakNotKnownYetIsReadWhenAskedFor) {
  ScratchDir dir;
  // The first break is an LF and the CR LF comes only after 100000 bytes. An answer drawn from the
  // beginning would be LF, while CR LF has priority in a mixed text, so the whole file has to be
  // read to know it.
  WriteBytes(dir.File("in.txt"), "a\n" + Filler(100000) + "b\r\n");
  TMorvelObj job;
  Apply(job, {.source = 1252, .target = 65001});
  job.StreamFromBytes = 1;
  // Asking for the line break reads the text: the answer is the file's, not its first piece's.
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.LineBreakType().LineBreakOldFile(), kLineBreakCrLf);
  EXPECT_FALSE(job.LoadedText().empty());

  // A write line break set between load and save converts as a full load does.
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  // The load deferred the text while the setting was still keep. The save has to go by the setting
  // in force now: the CR LF becomes LF, and the LF near the start stays.
  job.LineBreakType().Write().SetParamStr("lf");
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crWrittenWithChanges);
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), "a\n" + Filler(100000) + "b\n");
}

TEST(MorvelStream, DeferredTextIsReadWhenAskedFor) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "caf" + Bytes({0xE9}) + "\r\n");
  TMorvelObj job;
  Apply(job, {.source = 1252, .target = 65001});
  job.StreamFromBytes = 1;
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  // Asking for the text makes the job read it, after which the file is no longer streamed. This is
  // why the text is still there after the save below, unlike in a job that streamed.
  EXPECT_EQ(job.LoadedText(), "caf" + U8({0xE9}) + "\r\n");
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crWrittenWithChanges);
  EXPECT_EQ(ReadBytes(dir.File("out.txt")), "caf" + U8({0xE9}) + "\r\n");
  EXPECT_EQ(job.LoadedText(), "caf" + U8({0xE9}) + "\r\n");

  // A file larger than a load may hold still fails to load.
  auto& hooks = textfiles::detail::Hooks();
  // The file has 6 bytes: three letters, E9, CR and LF. A limit of 4 must make LoadFile() fail at
  // once, even though streaming would put off reading the text.
  hooks.maxLoadSize.store(4);
  const bool tooLarge = job.LoadFile(dir.File("in.txt"));
  hooks.maxLoadSize.store(0);
  EXPECT_FALSE(tooLarge);

  // A source gone before its text is read: nothing is written, the load counts as failed.
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  // The source vanishes after a successful load. As its text was not read yet, the missing file is
  // noticed only in SaveFile(), which reports a failed load and creates no target.
  std::filesystem::rename(dir.File("in.txt"), dir.File("moved.txt"));
  EXPECT_EQ(job.SaveFile(dir.File("new.txt")), crLoadingFailed);
  EXPECT_FALSE(std::filesystem::exists(dir.File("new.txt")));
  std::filesystem::rename(dir.File("moved.txt"), dir.File("in.txt"));
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  std::filesystem::remove(dir.File("in.txt"));
  EXPECT_TRUE(job.WorkingText().empty());
  // Here the failed read happened earlier, when WorkingText() asked for the text and got an empty
  // one. The save must remember that failure; taking the empty text for the content would write an
  // empty file.
  EXPECT_EQ(job.SaveFile(dir.File("new.txt")), crLoadingFailed);
  EXPECT_FALSE(std::filesystem::exists(dir.File("new.txt")));
}

TEST(MorvelStream, InPlaceWithTimeStampsAndFailedWrites) {
  ScratchDir dir;
  const std::string path = dir.File("in.txt");
  WriteBytes(path, "a" + Bytes({0x80}) + "\r\n");
  // The access and modification times differ and carry full nanoseconds, so an in-place conversion
  // that restored the wrong one or rounded it would be noticed.
  SetStamps(path, {1000000000, 123456789}, {1100000000, 987654321});
  TMorvelObj job;
  Apply(job, {.source = 1252, .target = 65001});
  job.StreamFromBytes = 1;
  job.KeepDateOfOriginalFile = true;
  ASSERT_TRUE(job.LoadFile(path));
  EXPECT_EQ(job.SaveFile(path), crWrittenWithChanges);
  EXPECT_EQ(ReadBytes(path), "a" + kEuro + "\r\n");
  EXPECT_TRUE(SameTime(MTime(path), {1100000000, 987654321}));
  // The job does not read the converted file as its old content again.
  EXPECT_TRUE(job.LoadedText().empty());
  // A second save without a new load is refused. The file now holds UTF-8, and reading it once
  // more as windows-1252 would turn the three bytes E2 82 AC of the euro sign into three separate
  // characters.
  EXPECT_EQ(job.SaveFile(path), crLoadingFailed);
  EXPECT_EQ(ReadBytes(path), "a" + kEuro + "\r\n");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);

  // A write that fails leaves the target as it was.
  WriteBytes(dir.File("src.txt"), "b" + Bytes({0x80}) + "\r\n");
  ASSERT_TRUE(job.LoadFile(dir.File("src.txt")));
  std::filesystem::create_directory(dir.File("folder"));
  // The target is an existing folder, which a file cannot replace. The streaming path must report
  // this like the full one and leave the folder in place.
  EXPECT_EQ(job.SaveFile(dir.File("folder")), crWriteFailed);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
}

}  // namespace morvel_test
}  // namespace orv

namespace orv {
namespace morvel_test {

// A source read with losses is asked about as unstorable characters are, whatever the
// target, and both conversion paths count what was read as U+FFFD and what was replaced.
void ReadLossesAreAskedAndCounted(std::int64_t streamFrom) {
  SCOPED_TRACE(streamFrom);
  ScratchDir dir;
  // In page 932 the byte 82 starts a pair. 41 cannot complete it, so 82 becomes U+FFFD and the "A"
  // survives; 82 A0 is a valid pair, U+3042; the last 82 is cut off by the end of the file and
  // becomes U+FFFD too. That makes two losses.
  WriteBytes(dir.File("in.txt"), Bytes({'x', 0x82, 0x41, 0x82, 0xA0, '\n', 0x82}));
  const std::string r = U8({0xFFFD});
  TMorvelObj job;
  job.StreamFromBytes = streamFrom;
  Question q;
  job.OnCanStoreLossless = Handler(q, 7);
  job.CanStoreWithoutLossCheck = true;
  Apply(job, {.source = 932, .target = 65001});
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crCanceledLossy);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));
  // Two sequences were lost, but the question lists distinct characters, so U+FFFD appears once.
  // It is asked although the target is UTF-8, which can store U+FFFD: what was lost was lost in
  // reading.
  EXPECT_EQ(q.characters, TStrArray{r + " (U+FFFD)"});

  job.CanStoreWithoutLossCheck = false;
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crWrittenWithChanges);
  EXPECT_EQ(Hex(ReadBytes(dir.File("out.txt"))), Hex("x" + r + "A" + U8({0x3042}) + "\n" + r));
  EXPECT_EQ(job.BytesReplacedOnRead, 2);
  // Losses in reading and losses in writing are counted apart. UTF-8 can store the text with its
  // U+FFFD marks, so nothing was replaced on the way out.
  EXPECT_FALSE(job.CharactersReplaced);
  EXPECT_EQ(job.ReadLossWarning(), "2 byte sequences that are not valid WIN-932 were read as U+FFFD");

  // Into Latin-1 the kana and U+FFFD are replaced as well; an empty replacement deletes them.
  Apply(job, {.source = 932, .target = 28591, .replacement = ""});
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crWrittenWithChanges);
  EXPECT_EQ(Hex(ReadBytes(dir.File("out.txt"))), Hex("xA\n"));
  EXPECT_TRUE(job.CharactersReplaced);

  // Clean text: nothing to report.
  WriteBytes(dir.File("in.txt"), Bytes({0x82, 0xA0}));
  ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
  // The options of the step before still apply, so the kana itself is deleted in writing. The two
  // checks that follow concern reading alone: the count and the warning must start afresh with
  // each load and not keep the 2 from the earlier file.
  EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crWrittenWithChanges);
  EXPECT_EQ(job.BytesReplacedOnRead, 0);
  EXPECT_EQ(job.ReadLossWarning(), "");
}

TEST(MorvelQuestion, ReadLossesAreAskedAndCounted) {
  ReadLossesAreAskedAndCounted(std::int64_t{32} << 20);
  ReadLossesAreAskedAndCounted(1);
}

// Bytes read as U+FFFD in UTF-8 written in another form, UTF-32, UTF-7, UTF-1, UTF-EBCDIC,
// US-ASCII and a single-byte page are asked about and counted on both paths; UTF-8 written
// as UTF-8 keeps its bytes and asks nothing.
TEST(MorvelQuestion, ReadLossesOfEveryKind) {
  const std::string r = U8({0xFFFD});
  // The number is the expected BytesReplacedOnRead and also decides whether a question is due.
  // UTF-32 cut short, for example, has 9 bytes: two whole units of four, and one byte left over
  // that counts as a single loss. C0 AF in UTF-8 gives two, one for each byte.
  const struct {
    const char* what;
    std::int32_t source;
    std::int32_t target;
    std::string bytes;
    std::int64_t replaced;
    std::string written;
  } cases[] = {
      {"UTF-8 into UTF-16LE", 65001, 1200, "a\xC0\xAF\n", 2, Bytes({'a', 0, 0xFD, 0xFF, 0xFD, 0xFF, '\n', 0})},
      {"UTF-8 kept", 65001, kCodePageKeep, "a\xC0\xAF\n", 0, "a\xC0\xAF\n"},
      {"UTF-8 into UTF-8", 65001, 65001, "a\xFF\n", 0, "a\xFF\n"},
      {"UTF-32LE cut", 12000, 65001, Bytes({'A', 0, 0, 0, '\n', 0, 0, 0, 'B'}), 1, "A\n" + r},
      {"UTF-7 high byte", 65000, 65001, "a\xE9\n", 1, "a" + r + "\n"},
      {"US-ASCII", 0, 65001, "a\xE9\n", 1, "a" + r + "\n"},
      {"ISO-8859-3", 28593, 65001, "a\xA5\n", 1, "a" + r + "\n"},
      {"UTF-1 cut by the end", 100, 65001, "A\n\xF6\x21", 1, "A\n" + r},
      {"UTF-EBCDIC lead byte at the end", 1211, 65001, "\xC1\x25\xDD", 1, "A\xC2\x85" + r},
  };
  for (const auto& c : cases) {
    // Both thresholds run on every row in a new folder with a new job, so the whole and the
    // streamed path are held to the same fixed numbers and not merely to each other.
    for (const std::int64_t streamFrom : {std::int64_t{32} << 20, std::int64_t{1}}) {
      SCOPED_TRACE(std::string(c.what) + (streamFrom == 1 ? ", streamed" : ", whole"));
      ScratchDir dir;
      WriteBytes(dir.File("in.txt"), c.bytes);
      TMorvelObj job;
      job.StreamFromBytes = streamFrom;
      Question q;
      job.OnCanStoreLossless = Handler(q, 7);
      job.CanStoreWithoutLossCheck = true;
      Apply(job, {.source = c.source, .target = c.target});
      ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
      const TConversionResult asked = job.SaveFile(dir.File("out.txt"));
      // Rows without a loss are UTF-8 into UTF-8, where the malformed bytes pass through as they
      // are. With nothing altered, the result is crUnchanged and the list of characters stays
      // empty.
      EXPECT_EQ(asked, c.replaced > 0 ? crCanceledLossy : crUnchanged);
      EXPECT_EQ(q.characters, c.replaced > 0 ? TStrArray{r + " (U+FFFD)"} : TStrArray{});

      // The second round repeats the conversion with the check off, since the first was cancelled
      // in the rows with losses and left no output to compare. The result code is not looked at
      // here; the bytes and the count are.
      job.CanStoreWithoutLossCheck = false;
      ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
      (void)job.SaveFile(dir.File("out.txt"));
      EXPECT_EQ(Hex(ReadBytes(dir.File("out.txt"))), Hex(c.written));
      EXPECT_EQ(job.BytesReplacedOnRead, c.replaced);
    }
  }
}

// Both paths write the same bytes for malformed UTF-8 with any replacement, and report the
// replaced characters alike.
TEST(MorvelStream, MalformedTextGivesTheBytesOfTheWholeFile) {
  // Three malformed texts and one valid text to compare with. They hold lead bytes without what
  // should follow, stray continuation bytes, and sequences broken off by a line end or by the end
  // of the file, which are the places where cutting a text into pieces could change how it is
  // read.
  const std::string inputs[] = {
      Bytes({0xDD, 0xF5, 0x90, 0x90, 0x90, 0x90}),
      Bytes({0xE9, 0x0A, 0x04, 0x15, 0x90, 0x90, 0xDD, 0x90, 0x90, 0xDD, 0xDD, 0xF5, 0x90, 0x90, 0x90, 0x90}),
      Bytes({'a', 0xF0, 0x9F, 0x98, '\n', 0xC3}),
      "a" + U8({0x20AC}) + "b\n" + U8({0x1F600}),
  };
  for (const std::string& input : inputs) {
    for (const char* replacement : {"", "?", "<>"}) {
      // Four texts, three replacements and five targets make 60 combinations, each converted on
      // both paths. The trace line names the combination, as the loops would otherwise hide which
      // one failed.
      for (const std::int32_t target : {28591, 1252, 932, 437, 13491}) {
        SCOPED_TRACE(Hex(input) + " -> " + std::to_string(target) + " with \"" + replacement + "\"");
        ScratchDir dir;
        WriteBytes(dir.File("in.txt"), input);
        std::string bytes[2];
        bool replaced[2] = {false, false};
        for (int k = 0; k < 2; ++k) {
          TMorvelObj job;
          // Index 0 is the file loaded whole and index 1 the streamed one. The shift binds tighter
          // than the conditional, so the first value is 32 MB.
          job.StreamFromBytes = k == 0 ? std::int64_t{32} << 20 : 1;
          Apply(job, {.source = 65001, .target = target, .replacement = replacement});
          ASSERT_TRUE(job.LoadFile(dir.File("in.txt")));
          EXPECT_EQ(job.SaveFile(dir.File("out.txt")), crWrittenWithChanges);
          bytes[k] = ReadBytes(dir.File("out.txt"));
          replaced[k] = job.CharactersReplaced;
        }
        // The paths are compared with each other, not with fixed bytes: the test asks for
        // agreement, whatever the replacement makes of the malformed parts. The flags are compared
        // as well, because equal bytes could still come with different reports to the user.
        EXPECT_EQ(Hex(bytes[1]), Hex(bytes[0]));
        EXPECT_EQ(replaced[1], replaced[0]);
      }
    }
  }
}

}  // namespace morvel_test
}  // namespace orv
