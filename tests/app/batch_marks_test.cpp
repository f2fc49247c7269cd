// The marks of rewrites in place, through the built program: a file that can carry no mark
// (no extended attributes, no private state folder to keep a record in) is reported, not
// rewritten; a record names the file's inode and birth, so a new file that gets the inode of
// a cut one is not refused, nor is one whose inode a stale copy is named after; and a run
// stopped by a signal during a rewrite takes the mark away with the copy.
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
const std::string kRecords = "/Halvern/Orvalis/cut-off-rewrites";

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

// The name of the record of a file (its inode and birth time).
std::string RecordNameOf(const std::string& path) {
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_INO, &sx) != 0 ||
      (sx.stx_mask & STATX_BTIME) == 0) {
    return {};
  }
  char name[96];
  std::snprintf(name, sizeof name, "%llu-%lld.%09u", static_cast<unsigned long long>(sx.stx_ino),
                static_cast<long long>(sx.stx_btime.tv_sec), static_cast<unsigned>(sx.stx_btime.tv_nsec));
  return name;
}

// Whether the file system of the tree keeps birth times, which name records; says so when not.
bool RecordsCanBeNamed(const TempTree& tree) {
  if (!RecordNameOf(tree.Path("A/f.txt")).empty()) return true;
  std::printf("skipped, the file system keeps no birth times for a record\n");
  return false;
}

// Where no mark can be made (no extended attribute, and no record: no state folder of the
// user's own that can be written, or no birth time to name a record by), a file with two
// names is not rewritten in place: the line says why, and both names keep the old text.
// Where a record can be kept instead, the file is rewritten and the record goes again.
TEST(BatchMarks, NoRewriteInPlaceWithoutAMark) {
  if (!MarksStraceWorks()) GTEST_SKIP() << "needs strace";
  struct NoMarkCase {
    std::string name;
    // Makes the state folder (below the tree) and returns the run's environment.
    std::function<std::vector<std::string>(const TempTree&)> environment;
    std::function<std::vector<std::string>(const TempTree&)> launcher;
    std::string why;  // "" when the file is rewritten; "@" stands for the tree
    bool asRoot = false;
  };
  const auto privateState = [](const TempTree& t) { return MarksEnvironment(t.Folder("state")); };
  const auto noAttributes = [](const TempTree&) { return Injecting({kNoAttributes}); };
  const std::vector<NoMarkCase> cases = {
      {"no state folder (the home is no folder)", [](const TempTree&) { return MarksEnvironment("", "/proc/version"); },
       noAttributes,
       "no extended attribute (Operation not supported) and no record: /proc/version/.local/state" + kRecords +
           ": Not a directory"},
      {"a state folder another user owns",
       [](const TempTree& t) {
         const std::string state = t.Folder("state");
         EXPECT_EQ(::chown(state.c_str(), 1234, 1234), 0);
         EXPECT_EQ(::chmod(state.c_str(), 0777), 0);
         return MarksEnvironment(state);
       },
       noAttributes,
       "no extended attribute (Operation not supported) and no record: @/state may be changed by another user", true},
      {"the state folder's file system is full", privateState,
       [](const TempTree& t) {
         // The record's writes fail, and so do the attributes of the file (traced by its path).
         return Injecting({kNoAttributes, "write:error=ENOSPC"},
                          {t.Path("state") + kRecords + "/" + RecordNameOf(t.Path("A/f.txt")), t.Path("A/f.txt")});
       },
       "no extended attribute (Operation not supported) and no record: " + std::string() + "@RECORD" +
           ": No space left on device"},
      {"a private state folder keeps a record", privateState, noAttributes, ""},
  };
  for (const NoMarkCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asRoot && ::geteuid() != 0) {
      std::printf("skipped, needs root: %s\n", c.name.c_str());
      continue;
    }
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    TwoNames(tree.Root());
    if (c.why.find("@RECORD") != std::string::npos || c.why.empty()) {
      if (RecordNameOf(tree.Path("A/f.txt")).empty()) {
        std::printf("skipped, the file system keeps no birth times: %s\n", c.name.c_str());
        continue;
      }
    }
    const std::vector<std::string> environment = c.environment(tree);
    const auto r = test::RunOrvalisProgram({"-batch", "lb=lf", "A/f.txt"}, tree.Folder("scratch"), tree.Root(),
                                           environment, c.launcher(tree));
    EXPECT_EQ(MarksStat(tree.Path("A/f.txt")).st_ino, MarksStat(tree.Path("B/f.txt")).st_ino);
    EXPECT_EQ(MarksEntryCount(tree.Path("A")), 1u);
    if (c.why.empty()) {
      EXPECT_EQ(r.exitStatus, 0) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(Hex(ReadBytes(tree.Path("B/f.txt"))), Hex(kNew));
      EXPECT_EQ(MarksEntryCount(tree.Path("state") + kRecords), 0u);
      continue;
    }
    std::string why = c.why;
    if (const std::size_t at = why.find("@RECORD"); at != std::string::npos) {
      why.replace(at, 7, RecordNameOf(tree.Path("A/f.txt")));
    }
    if (const std::size_t at = why.find('@'); at != std::string::npos) why.replace(at, 1, tree.Root());
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "orvalis: " + tree.Path("A/f.txt") +
                         ": Error - Saving Failed: not written: " + tree.Path("A/f.txt") +
                         " has other names or another owner and would be rewritten in place, but no mark of the "
                         "rewrite can be kept: " +
                         why + "\n");
    EXPECT_EQ(Hex(ReadBytes(tree.Path("B/f.txt"))), Hex(kOld));
  }

  // A FUSE mount without extended attributes that keeps no birth times either.
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string source = tree.Folder("src");
  const std::string mount = tree.Folder("mnt");
  TwoNames(source);
  const test::BindMount mounted(source, mount, "--xattr-none");
  if (!mounted.Ok()) GTEST_SKIP() << "no FUSE mount can be made here";
  const auto r = test::RunOrvalisProgram({"-batch", "lb=lf", "A/f.txt"}, tree.Folder("scratch"), mount,
                                         MarksEnvironment(tree.Folder("state")));
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("A/f.txt: Error - Saving Failed: not written: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("but no mark of the rewrite can be kept: no extended attribute (Operation not supported) and no "
                       "birth time of the file for a record\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Hex(ReadBytes(source + "/B/f.txt")), Hex(kOld));
  EXPECT_EQ(MarksEntryCount(source + "/A"), 1u);
}

// A rewrite cut off by SIGKILL once the file was cut to nothing, its mark an attribute or a
// record: every run by either name refuses the file and writes nothing. Then the file's
// names are deleted and a new file gets its inode number: it converts (the record or the
// copy beside it belong to another life of that inode), and the copy stays as it was.
TEST(BatchMarks, ANewFileOnTheInodeOfACutOne) {
  if (!MarksStraceWorks()) GTEST_SKIP() << "needs strace";
  for (const bool record : {false, true}) {
    SCOPED_TRACE(record ? "a record" : "an attribute");
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    TwoNames(tree.Root());
    if (record && !RecordsCanBeNamed(tree)) continue;
    const std::string scratch = tree.Folder("scratch");
    const std::vector<std::string> environment = MarksEnvironment(tree.Folder("state"));
    const ino_t inode = MarksStat(tree.Path("A/f.txt")).st_ino;
    const std::string copy = tree.Path("A/.orvalis-old-" + std::to_string(inode));
    // The third seek is the file's own, once it was cut for its new text.
    std::vector<std::string> injections = {"lseek:signal=KILL:when=3"};
    if (record) injections.push_back(kNoAttributes);
    int signal = 0;
    (void)test::FinishOrvalisProgram(test::StartOrvalisProgram({"-batch", "lb=lf", "A/f.txt"}, scratch, tree.Root(),
                                                               environment, Injecting(injections)),
                                     &signal);
    ASSERT_EQ(signal, SIGKILL);
    ASSERT_EQ(ReadBytes(tree.Path("A/f.txt")), "");
    ASSERT_EQ(Hex(ReadBytes(copy)), Hex(kOld));
    ASSERT_EQ(HasMark(tree.Path("A/f.txt")), !record);
    ASSERT_EQ(MarksEntryCount(tree.Path("state") + kRecords), record ? 1u : 0u);
    for (const char* name : {"A/f.txt", "B/f.txt"}) {
      const auto r = test::RunOrvalisProgram({"-batch", "lb=lf", "save-folder=out", "delfile=1", name}, scratch,
                                             tree.Root(), environment);
      EXPECT_EQ(r.exitStatus, 1);
      EXPECT_EQ(r.err, "orvalis: " + tree.Path(name) +
                           ": Error - Loading Failed: a rewrite of this file was cut off; its old content is kept in " +
                           copy + " (copy it back and then remove the copy, or remove it if the file is whole)\n");
      EXPECT_FALSE(std::filesystem::exists(tree.Path("out/f.txt")));
    }
    ASSERT_EQ(::unlink(tree.Path("A/f.txt").c_str()), 0);
    ASSERT_EQ(::unlink(tree.Path("B/f.txt").c_str()), 0);
    std::string reused;
    for (int k = 0; k < 64 && reused.empty(); ++k) {
      const std::string name = "A/n" + std::to_string(k) + ".txt";
      tree.File(name, kOld);
      if (MarksStat(tree.Path(name)).st_ino == inode) reused = name;
    }
    if (reused.empty()) {
      std::printf("%s: the file system gave the inode number to no new file\n", record ? "record" : "attribute");
      continue;
    }
    const auto r = test::RunOrvalisProgram({"-batch", "lb=lf", reused}, scratch, tree.Root(), environment);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Hex(ReadBytes(tree.Path(reused))), Hex(kNew));
    EXPECT_FALSE(HasMark(tree.Path(reused)));
    EXPECT_EQ(Hex(ReadBytes(copy)), Hex(kOld));
  }
}

// SIGTERM while a file with two names is rewritten in place, sent as it reaches one of three
// steps: its copy gets its name (the mark made), the file is cut for the new text, the new
// text is flushed. The old text comes back, and neither copy nor mark stays, whether the
// mark is an attribute, which copies of the file would carry on, or a record.
TEST(BatchMarks, AStoppedRewriteTakesItsMarkAway) {
  if (!MarksStraceWorks()) GTEST_SKIP() << "needs strace";
  struct Step {
    std::string call;
    int nth;  // with an attribute; a record's own flush comes before the file's
  };
  const std::vector<Step> steps = {{"linkat", 1}, {"ftruncate", 2}, {"fdatasync", 2}};
  for (const bool record : {false, true}) {
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(record ? "a record, " : "an attribute, ") + step.call);
      TempTree tree;
      ASSERT_TRUE(tree.Ok());
      TwoNames(tree.Root());
      if (record && !RecordsCanBeNamed(tree)) continue;
      const int nth = step.nth + (record && step.call == "fdatasync" ? 1 : 0);
      std::vector<std::string> injections = {step.call + ":signal=TERM:when=" + std::to_string(nth)};
      if (record) injections.push_back(kNoAttributes);
      int signal = 0;
      const test::ProgramResult r = test::FinishOrvalisProgram(
          test::StartOrvalisProgram({"-batch", "lb=lf", "A/f.txt"}, tree.Folder("scratch"), tree.Root(),
                                    MarksEnvironment(tree.Folder("state")), Injecting(injections)),
          &signal);
      EXPECT_EQ(signal, SIGTERM);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(Hex(ReadBytes(tree.Path("B/f.txt"))), Hex(kOld));
      EXPECT_EQ(MarksStat(tree.Path("A/f.txt")).st_ino, MarksStat(tree.Path("B/f.txt")).st_ino);
      EXPECT_EQ(MarksEntryCount(tree.Path("A")), 1u);
      EXPECT_FALSE(HasMark(tree.Path("A/f.txt")));
      EXPECT_EQ(MarksEntryCount(tree.Path("state") + kRecords), 0u);
    }
  }
}

}  // namespace batch_marks_test
}  // namespace orv
