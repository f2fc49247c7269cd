// Split parts never replace a file that the run did not write, and the result counts the
// parts written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/test_util.h"
#include "conversion/morvel.h"
#include "textfiles/test_util.h"

namespace orv {
namespace split_existing_files_test {

using test::ReadBytes;
using test::RunCommand;
using test::ScratchDir;
using test::WriteBytes;

// lstat looks at the entry itself, so a symbolic link counts as existing even when its target is
// gone; stat would follow the link and report a dangling one as absent.
bool SplitTestExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

TEST(SplitExistingFiles, PartsReplaceOnlyFilesOfTheRun) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> before;  // files beside data.txt
    const char* output;                                         // probe's standard output
    std::vector<std::pair<const char*, const char*>> after;   // "" for a file that must not exist
  };
  // The text "p1;p2;p3" cut at ";" gives three parts, named after data.txt. The rows with a file
  // in the way expect 11 and a count of 0. A taken third name must also keep data-1.txt from
  // appearing, so the names are settled before the first part is written.
  const Case cases[] = {
      {"no file in the way", {}, "1\nPartsWritten=3\n", {{"data-1.txt", "p1"}, {"data-2.txt", "p2"}, {"data-3.txt", "p3"}}},
      {"an unrelated second part", {{"data-2.txt", "precious\n"}}, "11\nPartsWritten=0\n",
       {{"data-1.txt", ""}, {"data-2.txt", "precious\n"}, {"data-3.txt", ""}}},
      {"an unrelated last part", {{"data-3.txt", "precious\n"}}, "11\nPartsWritten=0\n",
       {{"data-1.txt", ""}, {"data-3.txt", "precious\n"}}},
      {"a link in the way", {{"data-1.txt", "@link"}}, "11\nPartsWritten=0\n", {{"target", "kept\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string data = dir.File("data.txt");
    WriteBytes(data, "p1;p2;p3");
    for (const auto& [name, bytes] : c.before) {
      // "@link" is a marker, not content: the name becomes a link to target. The row then expects
      // target to hold "kept\n" still, which shows that the part was not written through the link.
      if (std::string(bytes) == "@link") {
        WriteBytes(dir.File("target"), "kept\n");
        ASSERT_EQ(::symlink(dir.File("target").c_str(), dir.File(name).c_str()), 0);
      } else {
        WriteBytes(dir.File(name), bytes);
      }
    }
    // Source and target are the same path, so the parts land beside data.txt. The quotes keep the
    // shell from ending the command at ";", and the error output goes to a file so that out holds
    // standard output alone.
    const std::string out =
        RunCommand(std::string(ORVALIS_PROBE) + " export --split-text ';' " + data + " " + data + " 2>" +
                   dir.File("err"));
    EXPECT_EQ(out, c.output);
    for (const auto& [name, bytes] : c.after) {
      // An empty string stands for an absent file, so this table has no way to expect an existing
      // file of zero bytes.
      if (std::string(bytes).empty()) {
        EXPECT_FALSE(SplitTestExists(dir.File(name))) << name;
      } else {
        EXPECT_EQ(ReadBytes(dir.File(name)), bytes) << name;
      }
    }
    // The target path is that of the source, yet a split writes numbered parts, so the source must
    // keep its bytes in every row.
    EXPECT_EQ(ReadBytes(data), "p1;p2;p3");
    if (std::string(c.output).starts_with("11")) {
      EXPECT_NE(ReadBytes(dir.File("err")).find("exists and was not written by this run"), std::string::npos)
          << ReadBytes(dir.File("err"));
    }
  }
}

// The job writes its own parts again within one run; a new run starts afresh.
TEST(SplitExistingFiles, ASecondSplitOfTheRunReplacesItsOwnParts) {
  ScratchDir dir;
  const std::string data = dir.File("data.txt");
  WriteBytes(data, "a;b");
  // One job serves all three saves, because the record of files already written belongs to the
  // job.
  TMorvelObj job;
  job.ActionFileSplit = true;
  job.FileSplit.FileSplitTextActive = true;
  job.FileSplit.FileSplitTextText = ";";
  job.FileSplit.FileSplitOptTrimBegin = false;
  job.FileSplit.FileSplitOptTrimEnd = false;
  ASSERT_TRUE(job.LoadFile(data));
  EXPECT_EQ(job.SaveFile(data), crWrittenWithChanges);
  EXPECT_EQ(job.SplitPartsWritten, 2);
  // New content makes the replacement visible: data-1.txt must go from "a" to "c".
  WriteBytes(data, "c;d");
  ASSERT_TRUE(job.LoadFile(data));
  EXPECT_EQ(job.SaveFile(data), crWrittenWithChanges);
  EXPECT_EQ(ReadBytes(dir.File("data-1.txt")), "c");
  EXPECT_EQ(ReadBytes(dir.File("data-2.txt")), "d");
  // With the record cleared, data-1.txt counts as a file of someone else, so the next save fails
  // with no part written although the job itself made that file earlier.
  job.ForgetWrittenFiles();
  ASSERT_TRUE(job.LoadFile(data));
  EXPECT_EQ(job.SaveFile(data), crWriteFailed);
  EXPECT_EQ(job.SplitPartsWritten, 0);
  EXPECT_EQ(ReadBytes(dir.File("data-1.txt")), "c");
}

}  // namespace split_existing_files_test
}  // namespace orv
