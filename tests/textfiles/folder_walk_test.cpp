// Folders opened part by part: which links in shared folders are followed, which files there
// are never written, and what a walk reports.
#include "textfiles/detail/folder_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "textfiles/test_util.h"

namespace orv {
namespace folder_walk_test {

using textfiles::detail::FolderWalk;
using textfiles::detail::UniqueFd;

struct stat Status(mode_t mode, uid_t owner, gid_t group = ::getegid()) {
  struct stat st {};
  st.st_mode = mode;
  st.st_uid = owner;
  st.st_gid = group;
  return st;
}

// The rule for links and files of another user, by the folder's mode, group and owner and
// the owner of the link or file. The folder's group is the user's own unless said otherwise.
TEST(FolderWalk, SharedFolderRule) {
  const uid_t me = ::geteuid();
  const uid_t other = me + 1000;
  const uid_t folderOwner = me + 2000;
  const gid_t othersGroup = 54321;  // no group of the user's
  struct RuleCase {
    const char* name;
    mode_t folderMode;
    gid_t folderGroup;
    uid_t entryOwner;
    bool linkFollowed;
    bool fileRefused;
  };
  const gid_t own = ::getegid();
  const RuleCase cases[] = {
      {"sticky, writable by all, another user's", S_IFDIR | 01777, own, other, false, true},
      {"sticky, writable by all, the user's own", S_IFDIR | 01777, own, me, true, false},
      {"sticky, writable by all, the folder owner's", S_IFDIR | 01777, own, folderOwner, true, true},
      {"sticky, writable by the user's group", S_IFDIR | 01770, own, other, true, true},
      {"sticky, writable by another group", S_IFDIR | 01770, othersGroup, other, false, true},
      {"writable by all, not sticky", S_IFDIR | 0777, own, other, false, false},
      {"writable by all, not sticky, the folder owner's", S_IFDIR | 0777, own, folderOwner, false, false},
      {"writable by all, not sticky, root's", S_IFDIR | 0777, own, 0, true, false},
      {"writable by another group, not sticky", S_IFDIR | 0775, othersGroup, other, false, false},
      {"writable by the owner alone", S_IFDIR | 0755, othersGroup, other, true, false},
      {"sticky, not writable by others", S_IFDIR | 01755, own, other, true, false},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const struct stat folder = Status(c.folderMode, folderOwner, c.folderGroup);
    EXPECT_EQ(textfiles::detail::LinkMayBeFollowed(folder, Status(S_IFLNK | 0777, c.entryOwner)), c.linkFollowed);
    EXPECT_EQ(textfiles::detail::IsForeignFileInSharedFolder(folder, Status(S_IFREG | 0666, c.entryOwner)),
              c.fileRefused);
  }
}

// Links along the way are followed (relative, absolute, chains, ".." after a link as the
// system reads it); missing folders are made only when asked; a file on the way, a loop and
// a link that leads nowhere are reported with the part at fault.
TEST(FolderWalk, OpensFoldersPartByPart) {
  test::ScratchDir dir;
  const std::string root = dir.Path();
  ASSERT_EQ(::mkdir((root + "/a").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((root + "/a/b").c_str(), 0755), 0);
  test::WriteBytes(root + "/a/b/f.txt", "x");
  ASSERT_EQ(::symlink("a/b", (root + "/rel").c_str()), 0);
  ASSERT_EQ(::symlink((root + "/a").c_str(), (root + "/abs").c_str()), 0);
  ASSERT_EQ(::symlink("rel", (root + "/chain").c_str()), 0);
  ASSERT_EQ(::symlink("loop2", (root + "/loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", (root + "/loop2").c_str()), 0);
  ASSERT_EQ(::symlink("gone", (root + "/dangling").c_str()), 0);
  struct stat b {};
  ASSERT_EQ(::stat((root + "/a/b").c_str(), &b), 0);
  const auto opens = [&](const std::string& path, const FolderWalk& walk) {
    std::string failure;
    const UniqueFd fd(textfiles::detail::OpenFolderByParts(path, walk, failure));
    struct stat st {};
    return fd && ::fstat(fd.Get(), &st) == 0 && st.st_ino == b.st_ino && failure.empty();
  };
  for (const std::string path : {"/a/b", "/rel", "/abs/b", "/chain", "/chain/../b", "/a/./b//"}) {
    EXPECT_TRUE(opens(root + path, FolderWalk{})) << path;
  }
  struct Failing {
    std::string path;
    std::string failure;
    int error;
  };
  const Failing failing[] = {
      {"/a/b/f.txt/c", root + "/a/b/f.txt is not a folder", ENOTDIR},
      {"/loop1/x", root + "/loop", ELOOP},
      {"/dangling/x", root + "/gone: ", ENOENT},
      {"/new/deeper", root + "/new/deeper: ", ENOENT},
  };
  for (const Failing& f : failing) {
    std::string failure;
    const UniqueFd fd(textfiles::detail::OpenFolderByParts(root + f.path, FolderWalk{}, failure));
    EXPECT_FALSE(fd) << f.path;
    EXPECT_EQ(errno, f.error) << f.path;
    EXPECT_NE(failure.find(f.failure), std::string::npos) << f.path << ": " << failure;
    EXPECT_FALSE(textfiles::detail::IsLinkRefusal(failure)) << failure;
  }
  std::string failure;
  {
    const UniqueFd made(textfiles::detail::OpenFolderByParts(root + "/new/deeper", FolderWalk{true, "written"}, failure));
    EXPECT_TRUE(made) << failure;
  }
  struct stat made {};
  EXPECT_EQ(::stat((root + "/new/deeper").c_str(), &made), 0);
  EXPECT_TRUE(S_ISDIR(made.st_mode));

  // The last part: a link is followed to the file it leads to; one that leads nowhere is no
  // file to be made.
  UniqueFd folder(textfiles::detail::OpenFolderByParts(root, FolderWalk{}, failure));
  ASSERT_EQ(::symlink("a/b/f.txt", (root + "/file-link").c_str()), 0);
  std::string shown = root;
  std::string name = "file-link";
  ASSERT_TRUE(textfiles::detail::FollowLinksAt(folder, shown, name, FolderWalk{}, failure)) << failure;
  EXPECT_EQ(shown, root + "/a/b");
  EXPECT_EQ(name, "f.txt");
  shown = root;
  name = "dangling";
  folder.Reset(textfiles::detail::OpenFolderByParts(root, FolderWalk{}, failure));
  EXPECT_FALSE(textfiles::detail::FollowLinksAt(folder, shown, name, FolderWalk{}, failure));
  EXPECT_NE(failure.find("cannot follow the symbolic link " + root + "/dangling"), std::string::npos) << failure;
}

}  // namespace folder_walk_test
}  // namespace orv
