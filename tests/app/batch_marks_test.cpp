// The marks of rewrites in place, through the built program: a file whose mark cannot be
// set on it (no extended attributes, no room for one more) is reported, not rewritten, in
// any environment; a new file that gets the inode of a cut one is refused while the cut
// one's copy lies beside it; and a run stopped by a signal during a rewrite takes the mark
// away with the copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/bind_mount.h"
#include "app/run_program.h"
#include "app/traced_run.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace batch_marks_test {

using test::Hex;
using test::ReadBytes;
using test::TempTree;

const char* const kMarksStrace = "/usr/bin/strace";
const char* const kMarkAttribute = "user.orvalis.rewriting";
const std::string kOld = "eins\r\nzwei\r\n";
const std::string kNew = "eins\nzwei\n";

bool MarksStraceWorks() {
  return ::access(kMarksStrace, X_OK) == 0;
}

struct stat MarksStat(const std::string& path) {
  struct stat st {};
  (void)::lstat(path.c_str(), &st);
  return st;
}

bool HasMark(const std::string& path) {
  return ::getxattr(path.c_str(), kMarkAttribute, nullptr, 0) >= 0;
}

// How many entries a folder holds (none when it is missing).
std::size_t MarksEntryCount(const std::string& folder) {
  std::error_code ec;
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(folder, ec), std::filesystem::directory_iterator()));
}

// The environment of a run: its state folder, and no leak check (it cannot work under strace).
std::vector<std::string> MarksEnvironment(const std::string& stateHome, const std::string& home = {}) {
  std::vector<std::string> env = {"ORVALIS_ANSI_CODEPAGE=1252", "ASAN_OPTIONS=detect_leaks=0",
                                  "XDG_STATE_HOME=" + stateHome};
  if (!home.empty()) env.push_back("HOME=" + home);
  return env;
}

// strace with each of the injections ("fsetxattr:error=EOPNOTSUPP"), and only those calls traced.
std::vector<std::string> Injecting(const std::vector<std::string>& injections,
                                   const std::vector<std::string>& paths = {}) {
  std::vector<std::string> launcher = {kMarksStrace, "-f", "-qq", "-o", "/dev/null"};
  std::string calls;
  for (const std::string& injection : injections) {
    calls += (calls.empty() ? "" : ",") + injection.substr(0, injection.find(':'));
  }
  launcher.insert(launcher.end(), {"-e", "trace=" + calls});
  for (const std::string& injection : injections) launcher.insert(launcher.end(), {"-e", "inject=" + injection});
  for (const std::string& path : paths) launcher.insert(launcher.end(), {"-P", path});
  return launcher;
}
// A file system without extended attributes, as far as the program can tell.
const std::string kNoAttributes = "fsetxattr:error=EOPNOTSUPP";

// A file with two names, A/f.txt and B/f.txt, in the tree (or below base).
void TwoNames(const std::string& base) {
  std::filesystem::create_directories(base + "/A");
  std::filesystem::create_directories(base + "/B");
  test::WriteBytes(base + "/A/f.txt", kOld);
  ASSERT_EQ(::link((base + "/A/f.txt").c_str(), (base + "/B/f.txt").c_str()), 0);
}

// Where the mark cannot be set on the file (no extended attributes; no room for one more;
// refused), a file with two names is not rewritten in place: the line says why, both names
// keep the old text, nothing is kept anywhere else (the state folder stays empty), and
// another environment finds the same.
TEST(BatchMarks, NoRewriteInPlaceWithoutAMark) {
  if (!MarksStraceWorks()) GTEST_SKIP() << "needs strace";
  struct NoMarkCase {
    std::string name;
    std::function<void(const TempTree&)> setup;
    std::vector<std::string> injections;
    std::string why;
  };
  const std::vector<NoMarkCase> cases = {
      {"no extended attributes", {}, {kNoAttributes}, "no extended attribute (Operation not supported)"},
      {"the file's extended attributes fill its room",
       [](const TempTree& t) {
         const std::string fill(3900, 'x');
         ASSERT_EQ(::setxattr(t.Path("A/f.txt").c_str(), "user.fill", fill.data(), fill.size(), 0), 0);
       },
       {},
       "no room for the mark on the file (No space left on device)"},
      {"the mark refused", {}, {"fsetxattr:error=EPERM"}, "the mark cannot be set on the file (Operation not permitted)"},
  };
  for (const NoMarkCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    TwoNames(tree.Root());
    if (c.setup) c.setup(tree);
    for (const char* home : {"one", "two"}) {
      SCOPED_TRACE(home);
      const std::string state = tree.Folder(std::string(home) + "/state");
      const auto r = test::RunOrvalisProgram({"-batch", "lb=lf", "A/f.txt"}, tree.Folder("scratch"), tree.Root(),
                                             MarksEnvironment(state, tree.Path(home)),
                                             c.injections.empty() ? std::vector<std::string>{} : Injecting(c.injections));
      EXPECT_EQ(r.exitStatus, 1);
      EXPECT_EQ(r.err, "orvalis: " + tree.Path("A/f.txt") + ": Error - Saving Failed: not written: " +
                           tree.Path("A/f.txt") +
                           " has other names or another owner and would be rewritten in place, but no mark of the "
                           "rewrite can be kept: " +
                           c.why + "\n");
      EXPECT_EQ(Hex(ReadBytes(tree.Path("B/f.txt"))), Hex(kOld));
      EXPECT_EQ(MarksStat(tree.Path("A/f.txt")).st_ino, MarksStat(tree.Path("B/f.txt")).st_ino);
      EXPECT_EQ(MarksEntryCount(tree.Path("A")), 1u);
      EXPECT_FALSE(HasMark(tree.Path("A/f.txt")));
      EXPECT_EQ(MarksEntryCount(state), 0u);
    }
  }

  // A FUSE mount without extended attributes: no mark of a rewrite by any name can be seen
  // there, so a file with other names is not converted, written out or deleted through it.
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string source = tree.Folder("src");
  const std::string mount = tree.Folder("mnt");
  TwoNames(source);
  const test::BindMount mounted(source, mount, "--xattr-none");
  if (!mounted.Ok()) GTEST_SKIP() << "no FUSE mount can be made here";
  const auto r = test::RunOrvalisProgram({"-batch", "lb=lf", "save-folder=out", "delfile=1", "A/f.txt"},
                                         tree.Folder("scratch"), mount, MarksEnvironment(tree.Folder("state")));
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, "orvalis: " + mount +
                       "/A/f.txt: Error - Loading Failed: the file has other names, and no extended attribute can be "
                       "read here (Operation not supported), where a rewrite in place by any of its names marks it "
                       "until it is done: it is not converted, written out or deleted where that mark cannot be seen\n");
  EXPECT_EQ(Hex(ReadBytes(source + "/B/f.txt")), Hex(kOld));
  EXPECT_FALSE(std::filesystem::exists(source + "/out/f.txt"));
  EXPECT_EQ(MarksEntryCount(source + "/A"), 1u);
}

// A rewrite cut off by SIGKILL once the file was cut to nothing: every run by either name
// refuses the file and writes nothing. Then the file's names are deleted and a new file gets
// its inode number: while the old file's copy lies beside it, under the name of this one's,
// the new file is refused too (no view of the file system tells the two apart); removed, the
// new file converts.
TEST(BatchMarks, ANewFileOnTheInodeOfACutOne) {
  if (!MarksStraceWorks()) GTEST_SKIP() << "needs strace";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TwoNames(tree.Root());
  const std::string scratch = tree.Folder("scratch");
  const std::vector<std::string> environment = MarksEnvironment(tree.Folder("state"));
  const ino_t inode = MarksStat(tree.Path("A/f.txt")).st_ino;
  const std::string copy = tree.Path("A/.orvalis-old-" + std::to_string(inode));
  // The third seek is the file's own, once it was cut for its new text.
  int signal = 0;
  (void)test::FinishOrvalisProgram(test::StartOrvalisProgram({"-batch", "lb=lf", "A/f.txt"}, scratch, tree.Root(),
                                                             environment, Injecting({"lseek:signal=KILL:when=3"})),
                                   &signal);
  ASSERT_EQ(signal, SIGKILL);
  ASSERT_EQ(ReadBytes(tree.Path("A/f.txt")), "");
  ASSERT_EQ(Hex(ReadBytes(copy)), Hex(kOld));
  ASSERT_TRUE(HasMark(tree.Path("A/f.txt")));
  for (const char* name : {"A/f.txt", "B/f.txt"}) {
    const auto r = test::RunOrvalisProgram({"-batch", "lb=lf", "save-folder=out", "delfile=1", name}, scratch,
                                           tree.Root(), environment);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "orvalis: " + tree.Path(name) +
                         ": Error - Loading Failed: a rewrite of this file was cut off; its old content is kept in " +
                         copy +
                         " (copy it back and then remove the copy; if the file is as it should be, remove the copy "
                         "and the file's mark user.orvalis.rewriting)\n");
    EXPECT_FALSE(std::filesystem::exists(tree.Path("out/f.txt")));
    EXPECT_TRUE(std::filesystem::exists(tree.Path(name)));
  }
  ASSERT_EQ(::unlink(tree.Path("A/f.txt").c_str()), 0);
  ASSERT_EQ(::unlink(tree.Path("B/f.txt").c_str()), 0);
  std::string reused;
  for (int k = 0; k < 64 && reused.empty(); ++k) {
    const std::string name = "A/n" + std::to_string(k) + ".txt";
    tree.File(name, kOld);
    if (MarksStat(tree.Path(name)).st_ino == inode) reused = name;
  }
  if (reused.empty()) GTEST_SKIP() << "the file system gave the inode number to no new file";
  const auto refused = test::RunOrvalisProgram({"-batch", "lb=lf", reused}, scratch, tree.Root(), environment);
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.err, "orvalis: " + tree.Path(reused) + ": Error - Loading Failed: " + copy +
                             " beside it is named as the copy of its old content that a rewrite in place keeps until "
                             "it is done; the file is not converted, written out or deleted while it is there (if the "
                             "file lost its content, copy the copy back; then remove the copy)\n");
  EXPECT_EQ(Hex(ReadBytes(tree.Path(reused))), Hex(kOld));
  EXPECT_EQ(Hex(ReadBytes(copy)), Hex(kOld));
  ASSERT_EQ(::unlink(copy.c_str()), 0);
  const auto r = test::RunOrvalisProgram({"-batch", "lb=lf", reused}, scratch, tree.Root(), environment);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Hex(ReadBytes(tree.Path(reused))), Hex(kNew));
  EXPECT_FALSE(HasMark(tree.Path(reused)));
}

// SIGTERM while a file with two names is rewritten in place, sent as it reaches one of three
// steps: its copy gets its name (the mark made), the file is cut for the new text, the new
// text is flushed. The old text comes back, and neither copy nor the mark, which copies of
// the file would carry on, stays.
TEST(BatchMarks, AStoppedRewriteTakesItsMarkAway) {
  if (!MarksStraceWorks()) GTEST_SKIP() << "needs strace";
  struct Step {
    std::string call;
    int nth;
  };
  const std::vector<Step> steps = {{"linkat", 1}, {"ftruncate", 2}, {"fdatasync", 2}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.call);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    TwoNames(tree.Root());
    int signal = 0;
    const test::ProgramResult r = test::FinishOrvalisProgram(
        test::StartOrvalisProgram({"-batch", "lb=lf", "A/f.txt"}, tree.Folder("scratch"), tree.Root(),
                                  MarksEnvironment(tree.Folder("state")),
                                  Injecting({step.call + ":signal=TERM:when=" + std::to_string(step.nth)})),
        &signal);
    EXPECT_EQ(signal, SIGTERM);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Hex(ReadBytes(tree.Path("B/f.txt"))), Hex(kOld));
    EXPECT_EQ(MarksStat(tree.Path("A/f.txt")).st_ino, MarksStat(tree.Path("B/f.txt")).st_ino);
    EXPECT_EQ(MarksEntryCount(tree.Path("A")), 1u);
    EXPECT_FALSE(HasMark(tree.Path("A/f.txt")));
  }
}

}  // namespace batch_marks_test
}  // namespace orv
