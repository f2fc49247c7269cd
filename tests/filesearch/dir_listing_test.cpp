/*
 * Checks how ClassifyEntry sorts a directory entry into file, folder or other, given the type the
 * listing reported. Each table row is run through a folder descriptor and through a full path, and
 * then through the shorter overload, which must agree on the kind and the link flag. The rows
 * share one temporary tree with a file, a folder, two good links and a broken one.
 */
#include "filesearch/detail/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_tree.h"

namespace orv {
namespace dir_listing_test {

using filesearch_detail::ClassifyEntry;
using filesearch_detail::EntryKind;

// Every listing type, also none (DT_UNKNOWN, as some file systems give): the kind, whether the
// entry is a link, and whether the look-up made on the way is of what the entry leads to.
TEST(DirListing, ClassifyKeepsTheLookUpOfTheTarget) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("file.txt", "12345");
  tree.Folder("dir");
  tree.Link("to_file", tree.Path("file.txt"));
  tree.Link("to_dir", tree.Path("dir"));
  tree.Link("broken", tree.Path("nowhere"));
  // A plain type from the listing is believed without a look-up, even DT_FIFO for a name that is a
  // regular file. DT_LNK and DT_UNKNOWN need one, and it is kept when it reached the target. A
  // broken link is still reported as a link, but with nothing kept.
  const struct {
    const char* name;
    unsigned char type;
    EntryKind kind;
    bool isLink;
    bool haveStat;
    const char* target;  // whose inode the kept look-up holds
  } cases[] = {
      {"file.txt", DT_REG, EntryKind::kFile, false, false, nullptr},
      {"dir", DT_DIR, EntryKind::kFolder, false, false, nullptr},
      {"to_file", DT_LNK, EntryKind::kFile, true, true, "file.txt"},
      {"to_dir", DT_LNK, EntryKind::kFolder, true, true, "dir"},
      {"broken", DT_LNK, EntryKind::kOther, true, false, nullptr},
      {"file.txt", DT_UNKNOWN, EntryKind::kFile, false, true, "file.txt"},
      {"dir", DT_UNKNOWN, EntryKind::kFolder, false, true, "dir"},
      {"to_file", DT_UNKNOWN, EntryKind::kFile, true, true, "file.txt"},
      {"to_dir", DT_UNKNOWN, EntryKind::kFolder, true, true, "dir"},
      {"broken", DT_UNKNOWN, EntryKind::kOther, true, false, nullptr},
      {"gone", DT_UNKNOWN, EntryKind::kOther, false, false, nullptr},
      {"file.txt", DT_FIFO, EntryKind::kOther, false, false, nullptr},
  };
  const int dirFd = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dirFd, 0);
  filesearch_detail::FdCloser closer(dirFd);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(c.type));
    for (const bool byPath : {false, true}) {
      struct statx sx {};
      // Both flags start as the opposite of the expected value, so a call that forgets to set one
      // fails.
      bool isLink = !c.isLink;
      bool haveStat = !c.haveStat;
      const std::string path = tree.Path(c.name);
      // With AT_FDCWD the path stands by itself; with dirFd the bare name is resolved inside the
      // tree. Both ways must give the same answer.
      const EntryKind kind = byPath ? ClassifyEntry(AT_FDCWD, path.c_str(), c.type, isLink, STATX_INO, sx, haveStat)
                                    : ClassifyEntry(dirFd, c.name, c.type, isLink, STATX_INO, sx, haveStat);
      EXPECT_EQ(kind, c.kind);
      EXPECT_EQ(isLink, c.isLink);
      EXPECT_EQ(haveStat, c.haveStat);
      // stat follows links, so the inode is that of the target. A look-up of the link itself would
      // give a different number.
      if (c.target != nullptr && haveStat) {
        struct stat st {};
        ASSERT_EQ(::stat(tree.Path(c.target).c_str(), &st), 0);
        EXPECT_EQ(sx.stx_ino, st.st_ino);
      }
      bool plainLink = !c.isLink;
      EXPECT_EQ(ClassifyEntry(dirFd, c.name, c.type, plainLink), c.kind);
      EXPECT_EQ(plainLink, c.isLink);
    }
  }
}

}  // namespace dir_listing_test
}  // namespace orv
