// The writer that replaces a user's file: temporary files, links, owners, modes,
// attributes, the check before the replacement and the copy kept for a file with several
// names.
#include "textfiles/detail/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "textfiles/test_util.h"

namespace orv {
namespace file_io_test {

using textfiles::detail::ByteSink;
using textfiles::detail::Hooks;
using textfiles::detail::LastWriteFailure;
using textfiles::detail::ScopedWriteChecks;
using textfiles::detail::WriteChecks;
using textfiles::detail::WriteFileSafely;
using test::EntryCount;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  (void)::lstat(path.c_str(), &st);
  return st;
}

// Writes the text and notes the mode of the temporary file while it is being written.
bool Write(const std::string& path, const std::string& text, mode_t* modeWhileWriting = nullptr,
           const WriteChecks& checks = {}) {
  const std::string folder = path.substr(0, path.find_last_of('/'));
  return WriteFileSafely(
      path, false,
      [&](const ByteSink& sink) {
        if (modeWhileWriting != nullptr) {
          for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
              *modeWhileWriting = StatOf(entry.path().string()).st_mode & 07777;
            }
          }
        }
        return sink(text);
      },
      checks);
}

std::atomic<int> g_writes{0};
std::atomic<int> g_failingWrite{0};
// Fails the n-th write (counted from 1) and lets every other one through.
ssize_t FailNthWrite(int fd, const void* data, std::size_t n) {
  if (++g_writes == g_failingWrite) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, data, n);
}

// While the bytes are written nobody else can read them: the temporary file has no name
// yet (0 below: none seen), or is readable by its owner only where a file system cannot make
// files without a name.
TEST(SafeWrite, TemporaryFileIsPrivateUntilComplete) {
  ScratchDir dir;
  mode_t mode = 0;
  ASSERT_TRUE(Write(dir.File("new.txt"), "new\n", &mode));
  EXPECT_TRUE(mode == 0 || mode == 0600u) << mode;
  EXPECT_EQ(ReadBytes(dir.File("new.txt")), "new\n");
  // A new file gets the mode the creation mask allows.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(StatOf(dir.File("new.txt")).st_mode & 0777, 0666u & ~mask);

  // A replaced one gets its old mode back once it is complete.
  WriteBytes(dir.File("old.txt"), "old\n");
  ASSERT_EQ(::chmod(dir.File("old.txt").c_str(), 0751), 0);
  mode = 0;
  ASSERT_TRUE(Write(dir.File("old.txt"), "new\n", &mode));
  EXPECT_TRUE(mode == 0 || mode == 0600u) << mode;
  EXPECT_EQ(StatOf(dir.File("old.txt")).st_mode & 07777, 0751u);
  EXPECT_EQ(EntryCount(dir.Path()), 2u);
}

TEST(SafeWrite, KeepsOwnerGroupAndAttributes) {
  if (::geteuid() != 0) GTEST_SKIP() << "changing a file's owner needs root";
  ScratchDir dir;
  const std::string path = dir.File("f.txt");
  WriteBytes(path, "old\n");
  ASSERT_EQ(::chown(path.c_str(), 1234, 2345), 0);
  const bool xattrs = ::setxattr(path.c_str(), "user.note", "kept", 4, 0) == 0;
  test::NotRunHere notRun;
  // An access ACL in the kernel's form: version 2, then tag, permissions and id of each
  // entry (owner rw, user 1234 r, group r, mask r, others r).
  const std::uint32_t acl[] = {2,      0x00060001, 0xFFFFFFFF, 0x00040002, 1234,      0x00040004,
                               0xFFFFFFFF, 0x00040010, 0xFFFFFFFF, 0x00040020, 0xFFFFFFFF};
  const bool acls = ::setxattr(path.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) == 0;
  ASSERT_TRUE(Write(path, "new\n"));
  if (acls) {
    std::uint32_t kept[16] = {};
    ASSERT_EQ(::getxattr(path.c_str(), "system.posix_acl_access", kept, sizeof kept), static_cast<ssize_t>(sizeof acl));
    EXPECT_EQ(std::memcmp(kept, acl, sizeof acl), 0);
  } else {
    notRun.Add("ACLs are not supported in " + dir.Path());
  }
  EXPECT_EQ(StatOf(path).st_uid, 1234u);
  EXPECT_EQ(StatOf(path).st_gid, 2345u);
  if (xattrs) {
    char value[16] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
  } else {
    notRun.Add("user extended attributes are not supported in " + dir.Path());
  }
  if (!notRun.Empty()) GTEST_SKIP() << notRun.Text();
}

TEST(SafeWrite, FollowsASymbolicLinkToItsFile) {
  ScratchDir dir;
  WriteBytes(dir.File("real.txt"), "old\n");
  ASSERT_EQ(::symlink("real.txt", dir.File("link.txt").c_str()), 0);
  ASSERT_TRUE(Write(dir.File("link.txt"), "new\n"));
  EXPECT_TRUE(S_ISLNK(StatOf(dir.File("link.txt")).st_mode));
  EXPECT_EQ(ReadBytes(dir.File("real.txt")), "new\n");
  // A link that points nowhere is not replaced by a file.
  ASSERT_EQ(::symlink("gone.txt", dir.File("dangling.txt").c_str()), 0);
  EXPECT_FALSE(Write(dir.File("dangling.txt"), "new\n"));
  EXPECT_TRUE(S_ISLNK(StatOf(dir.File("dangling.txt")).st_mode));
  EXPECT_FALSE(LastWriteFailure().empty());
}

TEST(SafeWrite, TheCheckBeforeTheReplacementCanStopIt) {
  ScratchDir dir;
  const std::string path = dir.File("f.txt");
  WriteBytes(path, "old\n");
  (void)::link(path.c_str(), dir.File("second.txt").c_str());
  for (const bool linked : {true, false}) {
    if (!linked) ::unlink(dir.File("second.txt").c_str());
    WriteChecks refuse;
    refuse.beforeReplace = [] { return false; };
    EXPECT_FALSE(Write(path, "new\n", nullptr, refuse)) << linked;
    EXPECT_EQ(ReadBytes(path), "old\n") << linked;
    // The checks of a scope apply to writes without their own.
    {
      const ScopedWriteChecks scoped(refuse);
      EXPECT_FALSE(WriteFileSafely(path, false, [](const ByteSink& sink) { return sink("new\n"); }));
    }
    EXPECT_EQ(ReadBytes(path), "old\n");
    EXPECT_EQ(EntryCount(dir.Path()), linked ? 2u : 1u);
    EXPECT_TRUE(WriteFileSafely(path, false, [](const ByteSink& sink) { return sink("new\n"); }));
    EXPECT_EQ(ReadBytes(path), "new\n");
    WriteBytes(path, "old\n");
  }
}

TEST(SafeWrite, HardLinksStayOneFileAndGetTheirBytesBackOnFailure) {
  ScratchDir dir;
  const std::string path = dir.File("f.txt");
  const std::string other = dir.File("other.txt");
  WriteBytes(path, "old content\n");
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  const ino_t inode = StatOf(path).st_ino;
  ASSERT_TRUE(Write(path, "new\n"));
  EXPECT_EQ(StatOf(path).st_ino, inode);
  EXPECT_EQ(StatOf(path).st_nlink, 2u);
  EXPECT_EQ(ReadBytes(other), "new\n");
  EXPECT_EQ(EntryCount(dir.Path()), 2u);

  // Writes: 1 the new text into the temporary file, 2 the old bytes into the copy, 3 the
  // new text into the file, 4 the old bytes back.
  for (const int failing : {1, 2, 3}) {
    WriteBytes(path, "old content\n");
    g_writes = 0;
    g_failingWrite = failing;
    Hooks().write = &FailNthWrite;
    const bool ok = Write(path, "new\n");
    Hooks().write = nullptr;
    EXPECT_FALSE(ok) << failing;
    EXPECT_EQ(ReadBytes(other), "old content\n") << failing;
    EXPECT_EQ(StatOf(path).st_ino, inode) << failing;
    EXPECT_EQ(EntryCount(dir.Path()), 2u) << failing;
    EXPECT_NE(LastWriteFailure().find("No space left on device"), std::string::npos) << LastWriteFailure();
  }
}

TEST(SafeWrite, RefusesAFileTheUserMayNotWrite) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file; the program test runs this as another user";
  ScratchDir dir;
  const std::string path = dir.File("f.txt");
  WriteBytes(path, "old\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(Write(path, "new\n"));
  EXPECT_EQ(ReadBytes(path), "old\n");
  EXPECT_EQ(LastWriteFailure(), std::strerror(EACCES));
}

}  // namespace file_io_test
}  // namespace orv
