/*
 * Checks reading, setting and copying file times on real files in a temporary folder that each
 * test gets for itself. Times are set on one file, copied to another and read back, so the three
 * calls check each other.
 */
#include "core/filetimes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/test_util.h"

namespace orv {
namespace filetimes_test {

class FileTimesFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "orv_filetimes_XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so it needs a writable buffer; dir_
    // takes the finished name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // With an error code a failed removal doesn't throw out of the clean-up.
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string dir_;
};

TEST_F(FileTimesFolder, ReadSetAndCopyUnchanged) {
  const std::string source = dir_ + "/a.txt";
  const std::string target = dir_ + "/b.txt";
  test::WriteBytes(source, "a");
  test::WriteBytes(target, "b");
  TFileTimes times;
  times.Accessed = {1000000000, 123456789};
  times.Modified = {1100000000, 5};
  ASSERT_TRUE(SetFileTimes(source, times));
  ASSERT_TRUE(CopyFileTimes(source, target));
  TFileTimes read;
  ASSERT_TRUE(GetFileTimesOfFile(target, read));
  EXPECT_EQ(read.Accessed, times.Accessed);
  EXPECT_EQ(read.Modified, times.Modified);
  // Where no creation time is available, Created carries the modification time.
  if (!read.HasCreated) {
    EXPECT_EQ(read.Created, read.Modified);
  }

  // One time set, the other left as it is.
  const TFileTime modified{1200000000, 0};
  // A null pointer means that this time stays as it is.
  ASSERT_TRUE(SetAccessAndModifiedTimes(target, nullptr, &modified));
  ASSERT_TRUE(GetFileTimes(target, read));
  EXPECT_EQ(read.Accessed, times.Accessed);
  EXPECT_EQ(read.Modified, modified);
}

TEST_F(FileTimesFolder, FoldersAndMissingPaths) {
  TFileTimes times;
  EXPECT_TRUE(GetFileTimes(dir_, times));
  EXPECT_FALSE(GetFileTimesOfFile(dir_, times));  // a folder is no file to read
  // The call before filled times, so this shows that a failed read clears them.
  EXPECT_EQ(times.Modified, TFileTime{});
  for (const std::string& path : {std::string(), dir_ + "/missing"}) {
    EXPECT_FALSE(GetFileTimes(path, times)) << path;
    EXPECT_FALSE(GetFileTimesOfFile(path, times)) << path;
    EXPECT_FALSE(SetFileTimes(path, times)) << path;
    EXPECT_FALSE(CopyFileTimes(path, dir_)) << path;
  }
}

}  // namespace filetimes_test
}  // namespace orv
