// The text of a rewrite's mark, which another user may plant on a file: only the program's
// own form is taken, and its hashes are SHA-256 of the file's bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/test_util.h"
#include "textfiles/detail/recovery_copies.h"

namespace orv {
namespace rewrite_marks_test {

using textfiles::detail::FormatRewriteMark;
using textfiles::detail::ParseRewriteMark;
using textfiles::detail::RewriteMark;

const std::string kEmptyHash = "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855";
const std::string kAbcHash = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";

RewriteMark SampleMark() {
  RewriteMark mark;
  mark.inode = 1234567;
  mark.hasBirth = true;
  mark.birthSeconds = 1700000000;
  mark.birthNanoseconds = 5;
  mark.user = 1000;
  mark.oldSize = 3;
  mark.oldHash = kAbcHash;
  mark.newSize = 0;
  mark.newHash = kEmptyHash;
  mark.copy = "/home/u/notes/.orvalis-old-1234567";
  return mark;
}

TEST(RewriteMarks, TheProgramsOwnFormReadsBack) {
  for (const bool born : {true, false}) {
    RewriteMark mark = SampleMark();
    mark.hasBirth = born;
    // A path may hold any byte but NUL, a line break and "copy " included.
    mark.copy = "/a b/\ncopy /x/.orvalis-old-1234567";
    RewriteMark read;
    ASSERT_TRUE(ParseRewriteMark(FormatRewriteMark(mark), read)) << FormatRewriteMark(mark);
    EXPECT_EQ(read.inode, mark.inode);
    EXPECT_EQ(read.hasBirth, born);
    EXPECT_EQ(read.birthSeconds, born ? mark.birthSeconds : 0);
    EXPECT_EQ(read.birthNanoseconds, born ? mark.birthNanoseconds : 0u);
    EXPECT_EQ(read.user, 1000u);
    EXPECT_EQ(read.oldSize, 3);
    EXPECT_EQ(read.oldHash, kAbcHash);
    EXPECT_EQ(read.newSize, 0);
    EXPECT_EQ(read.newHash, kEmptyHash);
    EXPECT_EQ(read.copy, mark.copy);
  }
}

TEST(RewriteMarks, AnyOtherTextIsNoMark) {
  const std::string good = FormatRewriteMark(SampleMark());
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Bad {
    std::string name;
    std::string text;
  };
  const std::vector<Bad> cases = {
      {"a bare path (an older program's mark)", "/home/u/notes/.orvalis-old-1234567"},
      {"empty", ""},
      {"an older version, which names no account", replaced("orvalis-rewrite 2", "orvalis-rewrite 1")},
      {"no account", replaced("user 1000\n", "")},
      {"an account that is no number", replaced("user 1000", "user root")},
      {"an account past 32 bits", replaced("user 1000", "user 4294967296")},
      {"no inode", replaced("inode 1234567\n", "")},
      {"an inode that is no number", replaced("inode 1234567", "inode 12x")},
      {"a negative inode", replaced("inode 1234567", "inode -1")},
      {"nanoseconds of eight digits", replaced("1700000000.000000005", "1700000000.00000005")},
      {"a birth without nanoseconds", replaced("1700000000.000000005", "1700000000")},
      {"a negative size", replaced("old 3 ", "old -3 ")},
      {"a short hash", replaced(kAbcHash, kAbcHash.substr(1))},
      {"a hash in lower case", replaced(kAbcHash, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")},
      {"lines swapped",
       replaced("old 3 " + kAbcHash + "\nnew 0 " + kEmptyHash, "new 0 " + kEmptyHash + "\nold 3 " + kAbcHash)},
      {"a relative copy", replaced("copy /home", "copy home")},
      {"no copy", good.substr(0, good.find("copy "))},
      {"a size past 64 bits", replaced("old 3 ", "old 99999999999999999999 ")},
  };
  for (const Bad& c : cases) {
    RewriteMark read;
    EXPECT_FALSE(ParseRewriteMark(c.text, read)) << c.name << ": " << test::Hex(c.text);
  }
}

TEST(RewriteMarks, HashesAreSha256OfTheWholeFile) {
  char path[] = "/tmp/orvalis-mark-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::unlink(path);
  struct Sample {
    std::string bytes;
    std::string hash;
  };
  // The published vectors, and one of several pieces of the reader (1 MiB each).
  const std::vector<Sample> samples = {
      {"", kEmptyHash},
      {"abc", kAbcHash},
      {std::string(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
      {std::string(3000000, 'a'), "2A152C894398719C0570F83FAC34AC03A0F6E8E474B995C2403AA5434F7B9DD4"},
  };
  for (const Sample& s : samples) {
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    ASSERT_EQ(::pwrite(fd, s.bytes.data(), s.bytes.size(), 0), static_cast<ssize_t>(s.bytes.size()));
    std::int64_t size = -1;
    std::string hash;
    ASSERT_TRUE(textfiles::detail::HashWholeFile(fd, size, hash));
    EXPECT_EQ(size, static_cast<std::int64_t>(s.bytes.size()));
    EXPECT_EQ(hash, s.hash) << s.bytes.size();
  }
  ::close(fd);
}

}  // namespace rewrite_marks_test
}  // namespace orv
