// Batch runs of the built program that overlap with another run, with another program
// writing to the same file, or with a signal that stops them: runs never mix one file, a
// change by anyone else is found and reported (the file kept as it is), a stopped run
// leaves no temporary file, and a rewrite cut off by SIGKILL leaves the old content where
// the next run finds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/bind_mount.h"
#include "app/run_program.h"
#include "app/stopped_by_state.h"
#include "app/traced_run.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace batch_overlap_test {

using test::Hex;
using test::InjectedAt;
using test::kTracedEnvironment;
using test::ReadBytes;
using test::StraceWorks;
using test::TempTree;

const std::vector<std::string> kOverlapEnvironment = {"ORVALIS_ANSI_CODEPAGE=1252"};
// The calls of a run on files, folders and descriptors, to record a run's steps by.
const char* const kOverlapFileCalls =
    "openat,close,flock,fcntl,ftruncate,write,pread64,fdatasync,fsync,fsetxattr,fremovexattr,fgetxattr,linkat,"
    "renameat,renameat2,unlinkat,newfstatat,statx,faccessat2";

struct stat OverlapStat(const std::string& path) {
  struct stat st {};
  (void)::lstat(path.c_str(), &st);
  return st;
}

// Whether a process has the file open.
bool OverlapOpenedBy(pid_t pid, const std::string& path) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    if (std::filesystem::read_symlink(entry.path(), ec).string() == path) return true;
  }
  return false;
}

// Whether the run has a file below the folder open for writing: a rewrite under way.
bool OverlapWritesBelow(pid_t pid, const std::string& folder, const std::string& except) {
  return !test::FilesWrittenBelow(pid, folder, except).empty();
}

// Stops the run the n-th time (from 0) it is seen writing a file below the folder; false when
// it ended first.
bool OverlapStopWhileWriting(pid_t pid, const std::string& folder, const std::string& except, int n) {
  return test::StopWhen(
      pid, [&] { return OverlapWritesBelow(pid, folder, except); }, n);
}

// Text as UTF-16LE.
std::string Utf16Le(std::string_view latin1) {
  std::string bytes;
  for (const char c : latin1) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Two runs over the same files at once, one changing the encoding and one the line breaks:
// each file ends as both made it, in whichever order they took it; neither says anything.
TEST(BatchOverlap, TwoRunsOverTheSameFiles) {
  constexpr int kFiles = 6;
  std::string text;
  while (text.size() < (std::size_t{3} << 20)) text += "Grussworte und Zahlen 12345, noch eine Zeile\r\n";
  std::string expected = "\xFF\xFE";
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r') continue;
    expected += text[at];
    expected += '\0';
  }
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "files with a second name" : "files with one name");
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    std::vector<std::string> args = {"-batch"};
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "f" + std::to_string(i) + ".txt";
      tree.File(name, text);
      if (linked) {
        ASSERT_EQ(::link(tree.Path(name).c_str(), tree.Path("second-" + name).c_str()), 0);
      }
      args.push_back(name);
    }
    std::vector<std::string> encoding = args;
    encoding.insert(encoding.end(), {"enc-read=windows-1252", "enc=utf-16le", "bom=1"});
    std::vector<std::string> lineBreaks = args;
    lineBreaks.push_back("lb=lf");
    tree.Folder("a");
    tree.Folder("b");
    const test::StartedProgram first =
        test::StartOrvalisProgram(encoding, tree.Path("a"), tree.Root(), kOverlapEnvironment);
    const test::StartedProgram second =
        test::StartOrvalisProgram(lineBreaks, tree.Path("b"), tree.Root(), kOverlapEnvironment);
    const test::ProgramResult a = test::FinishOrvalisProgram(first);
    const test::ProgramResult b = test::FinishOrvalisProgram(second);
    EXPECT_EQ(a.exitStatus, 0) << a.err;
    EXPECT_EQ(b.exitStatus, 0) << b.err;
    EXPECT_EQ(a.err + b.err, "");
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "f" + std::to_string(i) + ".txt";
      const std::string bytes = ReadBytes(tree.Path(name));
      EXPECT_EQ(bytes.size(), expected.size()) << name;
      EXPECT_TRUE(bytes == expected) << name;
      if (linked) {
        EXPECT_EQ(OverlapStat(tree.Path(name)).st_ino, OverlapStat(tree.Path("second-" + name)).st_ino);
      }
    }
    EXPECT_EQ(test::WriterFilesIn(tree.Root()), std::vector<std::string>{});
  }
}

// Another program appends a line while a run rewrites the file: the line is never lost.
// Appended before the run read the file, it is converted with the rest; after the run
// replaced the file, it follows the new text; in between, the run reports the change and
// leaves the file as it is, with the line. The moment is random over the time the run holds
// the file, the run stopped there (every thread) until the line is in, with one trial of each
// such row stopped where the run is seen writing the file; or the moment the run is seen
// rewriting a file with a second name in place. The other program opens the file for each
// line (a rewrite in place keeps it waiting), or keeps it open from before the run: a file
// with a second name is then not rewritten at all.
TEST(BatchOverlap, AnotherProgramAppendsDuringARun) {
  std::string text;
  while (text.size() < (std::size_t{4} << 20)) text += "eine Zeile mit etwas Text darin\n";
  const std::string line = "appended by another program\n";
  const std::string converted = WithCrLf(text + line);
  const std::string after = WithCrLf(text) + line;
  const std::string kept = text + line;
  struct AppendCase {
    std::string name;
    bool linked;
    bool whileRewritten;  // when the file is seen shorter than it was: the rewrite has begun
    bool keptOpen;
  };
  const std::vector<AppendCase> cases = {{"one name, a random moment", false, false, false},
                                         {"two names, a random moment", true, false, false},
                                         {"two names, while rewritten in place", true, true, false},
                                         {"two names, kept open, while rewritten in place", true, true, true}};
  std::mt19937 random(65);
  // Starts a run and returns once it is seen holding the file open.
  const auto startAndWaitForTheOpen = [](const TempTree& tree) {
    const test::StartedProgram run =
        test::StartOrvalisProgram({"-batch", "lb=crlf", "f.txt"}, tree.Root(), tree.Root(), kOverlapEnvironment);
    const auto hang = std::chrono::steady_clock::now() + test::kHangBound;
    for (;;) {
      siginfo_t ended {};
      if (OverlapOpenedBy(run.pid, tree.Path("f.txt")) ||
          ::waitid(P_PID, static_cast<id_t>(run.pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0) {
        break;
      }
      if (std::chrono::steady_clock::now() >= hang) {
        ADD_FAILURE() << "the run neither opened the file nor ended";
        break;
      }
      ::usleep(100);
    }
    return run;
  };
  // How long a run holds the file open here, so that the moments spread over that time.
  std::int64_t heldMicros = 0;
  {
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    tree.File("f.txt", text);
    const test::StartedProgram run = startAndWaitForTheOpen(tree);
    const auto start = std::chrono::steady_clock::now();
    const test::ProgramResult r = test::FinishOrvalisProgram(run);
    heldMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.exitStatus, 0) << r.err;
  }
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.name);
    int seen[3] = {0, 0, 0};
    int cut = 0;  // trials whose line went in while the run was writing the file
    for (int trial = 0, attempts = 0; trial < 4; ++attempts) {
      ASSERT_LT(attempts, 40) << "the runs ended before the moments drawn";
      TempTree tree;
      ASSERT_TRUE(tree.Ok());
      tree.File("f.txt", text);
      if (c.linked) {
        ASSERT_EQ(::link(tree.Path("f.txt").c_str(), tree.Path("g.txt").c_str()), 0);
      }
      const int keptOpen = c.keptOpen ? ::open(tree.Path("f.txt").c_str(), O_WRONLY | O_APPEND) : -1;
      const test::StartedProgram run = startAndWaitForTheOpen(tree);
      const std::string root = std::filesystem::canonical(tree.Root()).string();
      // A random moment stops the run (every thread) there, so that the line goes in while it
      // holds the file; the last trial's moment is one the run is seen writing the file.
      bool stopped = false;
      if (!c.whileRewritten && trial < 3) {
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<std::int64_t>(0, heldMicros)(random)));
        stopped = test::StopProgram(run.pid);
        if (!stopped) {
          // Ended before the moment: drawn again.
          (void)test::FinishOrvalisProgram(run);
          if (keptOpen >= 0) ::close(keptOpen);
          continue;
        }
        if (OverlapWritesBelow(run.pid, root, root + "/.none")) ++cut;
      } else if (!c.whileRewritten) {
        stopped = OverlapStopWhileWriting(run.pid, root, root + "/.none", 0);
        if (!stopped) {
          // Ended before it was seen writing the file: run again.
          (void)test::FinishOrvalisProgram(run);
          if (keptOpen >= 0) ::close(keptOpen);
          continue;
        }
        ++cut;
      }
      if (c.whileRewritten) {
        siginfo_t ended {};
        const auto hang = std::chrono::steady_clock::now() + test::kHangBound;
        while (OverlapStat(tree.Path("g.txt")).st_size == static_cast<off_t>(text.size()) &&
               ::waitid(P_PID, static_cast<id_t>(run.pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               ended.si_pid == 0) {
          if (std::chrono::steady_clock::now() >= hang) {
            ADD_FAILURE() << "the run neither began the rewrite nor ended";
            break;
          }
        }
      }
      if (stopped) {
        // Another process appends (its open may wait for the run's lease); the run goes on
        // once it has, or waits.
        const pid_t writer = ::fork();
        if (writer == 0) {
          const int fd = keptOpen >= 0 ? keptOpen : ::open(tree.Path("f.txt").c_str(), O_WRONLY | O_APPEND);
          ::_exit(fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0 : 1);
        }
        EXPECT_GT(writer, 0);
        EXPECT_TRUE(writer > 0 && test::EndedOrWaitsForALease(writer));
        (void)::kill(run.pid, SIGCONT);
        int status = 0;
        EXPECT_TRUE(writer > 0 && ::waitpid(writer, &status, 0) == writer && WIFEXITED(status) &&
                    WEXITSTATUS(status) == 0);
        if (keptOpen >= 0) ::close(keptOpen);
      } else {
        const int fd = keptOpen >= 0 ? keptOpen : ::open(tree.Path("f.txt").c_str(), O_WRONLY | O_APPEND);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        if (fd >= 0) ::close(fd);
      }
      const test::ProgramResult r = test::FinishOrvalisProgram(run);
      const std::string bytes = ReadBytes(tree.Path("f.txt"));
      if (r.exitStatus == 0) {
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(bytes == converted || bytes == after) << "trial " << trial << ", " << bytes.size() << " bytes";
        ++seen[bytes == converted ? 0 : 2];
      } else {
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_NE(r.err.find(c.keptOpen ? "f.txt: Error - Saving Failed: not written: another program has the file open"
                                        : "f.txt: Error - Saving Failed: the file changed while it was converted"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(test::OutputLines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(bytes == kept) << "trial " << trial << ", " << bytes.size() << " bytes";
        ++seen[1];
      }
      if (c.linked) {
        EXPECT_EQ(OverlapStat(tree.Path("f.txt")).st_ino, OverlapStat(tree.Path("g.txt")).st_ino);
      }
      EXPECT_EQ(test::WriterFilesIn(tree.Root()), std::vector<std::string>{});
      ++trial;
    }
    if (!c.whileRewritten) EXPECT_GE(cut, 1) << "no line went in while the run wrote the file";
    std::printf("%s: appended before the read %d, while converted %d, after the write %d; %d while it wrote\n",
                c.name.c_str(), seen[0], seen[1], seen[2], cut);
  }
}

// SIGTERM at moments spread over runs that rewrite many files on several threads (some with a
// second name, rewritten in place), each a moment the run is stopped (every thread) with a
// file open for writing: every file keeps its old bytes or has all its new ones, and no
// temporary file or old content stays unless a line names it, whole and escaped. The moment is
// the n-th time the run is seen so, n drawn at random (earlier for a run that ended before);
// every other trial is cut off in a rewrite in place. Runs are cut off in a rewrite in place
// and in one of a new file, at least once each.
TEST(BatchOverlap, SigtermAtRandomMoments) {
  constexpr int kFiles = 240;
  std::string text;
  while (text.size() < 12000) text += "K\xF6ln und Gr\xFC\xDF" "e\r\n";
  const std::string converted = Utf16Le(text);
  // Some names hold a terminal's control sequence, which a line naming them must not pass on.
  const auto fileName = [](int i) {
    return (i % 20 == 0 ? "f\x1b[7m" : "f") + std::to_string(i) + (i % 30 == 0 ? "\n.txt" : ".txt");
  };
  const auto setup = [&](const TempTree& tree) {
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = fileName(i);
      tree.File(name, text);
      if (i % 10 == 0) (void)::link(tree.Path(name).c_str(), tree.Path("h" + std::to_string(i) + ".txt").c_str());
    }
  };
  const std::vector<std::string> args = {"-batch", ".", "filter-ext=txt", "enc-read=windows-1252", "enc=utf-16le"};
  std::mt19937 random(15);
  int cutRuns = 0;
  int cutInPlace = 0;
  for (int trial = 0; trial < 10; ++trial) {
    // Every other trial is cut off in a rewrite in place (a file with a second name written
    // through its own name, not a temporary file or the copy of its old bytes).
    const bool inPlace = trial % 2 == 0;
    // A run that ends before the moment drawn is run again with an earlier one, down to the
    // first time it is seen so; a run that ends even before that has converted every file.
    for (int skip = std::uniform_int_distribution<int>(0, 30)(random);; skip /= 2) {
      TempTree tree;
      ASSERT_TRUE(tree.Ok());
      setup(tree);
      // The run writes its output to files outside the folder it converts.
      const std::string scratch = tree.Folder(".scratch");
      const std::string root = std::filesystem::canonical(tree.Root()).string();
      const test::StartedProgram run = test::StartOrvalisProgram(args, scratch, tree.Root(), kOverlapEnvironment);
      const bool cut = test::StopWhen(
          run.pid,
          [&] {
            for (const test::WrittenFile& file : test::FilesWrittenBelow(run.pid, root, root + "/.scratch")) {
              const std::string name = std::filesystem::path(file.path).filename().string();
              if (!inPlace || (!name.starts_with("#") && name.find(".tmp-") == std::string::npos &&
                               !name.starts_with(".orvalis-old-"))) {
                return true;
              }
            }
            return false;
          },
          skip);
      if (cut) {
        (void)::kill(run.pid, SIGTERM);
        (void)::kill(run.pid, SIGCONT);
        ++cutRuns;
        if (inPlace) ++cutInPlace;
      }
      int signal = 0;
      const test::ProgramResult r = test::FinishOrvalisProgram(run, &signal);
      const std::string where = "trial " + std::to_string(trial) + (cut ? ", cut off at sighting " : ", ended before sighting ") +
                                std::to_string(skip + 1) + ": ";
      EXPECT_EQ(signal, cut ? SIGTERM : 0) << where << r.err;
      if (!cut) EXPECT_EQ(r.exitStatus, 0) << where << r.err;
      for (const std::string& name : test::WriterFilesIn(tree.Root())) {
        EXPECT_NE(r.err.find(name), std::string::npos) << where << name << " is left unnamed";
      }
      EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
      for (const std::string& errLine : test::OutputLines(r.err)) {
        // The second names of files are named, as the search leaves them out.
        if (errLine.find(": skipped: another name of the listed file " + tree.Root() + "/") != std::string::npos) continue;
        // Only a file whose old bytes could not go back is named, with both names whole.
        EXPECT_TRUE(errLine.starts_with("orvalis: stopped while rewriting " + tree.Root() + "/") &&
                    errLine.find("; its old content is kept in " + tree.Root() + "/.orvalis-old-") != std::string::npos)
            << errLine;
      }
      for (int i = 0; i < kFiles; ++i) {
        const std::string name = fileName(i);
        const std::string bytes = ReadBytes(tree.Path(name));
        EXPECT_TRUE(bytes == converted || (cut && bytes == text)) << where << name << ", " << bytes.size();
        if (i % 10 == 0) {
          EXPECT_EQ(OverlapStat(tree.Path(name)).st_ino, OverlapStat(tree.Path("h" + std::to_string(i) + ".txt")).st_ino);
        }
      }
      if (cut || skip == 0) break;
    }
  }
  EXPECT_GE(cutInPlace, 1) << "no run was cut off in a rewrite in place";
  EXPECT_GE(cutRuns - cutInPlace, 1) << "no run was cut off in a rewrite";
  std::printf("%d of the trials cut off in a rewrite, %d of them in place\n", cutRuns, cutInPlace);
}

// SIGKILL while a file with two names is rewritten in place, between the two pieces of its
// new text (the run is killed as it begins the second): its old bytes stay under the name the
// next run looks for, and the next run over the file (by either name) says where they are and
// leaves both alone.
TEST(BatchOverlap, AKilledRewriteLeavesItsOldContentForTheNextRun) {
  if (!StraceWorks()) GTEST_SKIP() << "needs strace";
  const std::string text = test::TextWrittenInPieces();
  const std::vector<std::string> args = {"-batch", "enc-read=windows-1252", "enc=utf-16le", "f.txt"};
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("r/f.txt", text);
  ASSERT_EQ(::link(tree.Path("r/f.txt").c_str(), tree.Path("r/h.txt").c_str()), 0);
  const std::vector<test::TracedCall> calls = test::RecordedCalls(args, tree.Path("r"), "write", tree.Root(), true);
  const std::string converted = ReadBytes(tree.Path("r/f.txt"));
  const int first = test::FindCall(calls, "write", "/r/f.txt>");
  ASSERT_GE(first, 0);
  const int second = test::FindCall(calls, "write", "/r/f.txt>", static_cast<std::size_t>(first) + 1);
  ASSERT_GE(second, 0) << "the new text went in in one piece";
  const test::TracedCall& at = calls[static_cast<std::size_t>(second)];
  ASSERT_TRUE(test::OnlyThisCallCounts(calls, at)) << at.line;
  const std::size_t firstPiece = static_cast<std::size_t>(std::stoll(calls[static_cast<std::size_t>(first)].line.substr(
      calls[static_cast<std::size_t>(first)].line.rfind(" = ") + 3)));

  tree.File("d/f.txt", text);
  ASSERT_EQ(::link(tree.Path("d/f.txt").c_str(), tree.Path("d/h.txt").c_str()), 0);
  const ino_t inode = OverlapStat(tree.Path("d/f.txt")).st_ino;
  const std::string log = tree.Path("killed");
  int signal = 0;
  (void)test::FinishOrvalisProgram(
      test::StartOrvalisProgram(args, tree.Root(), tree.Path("d"), kTracedEnvironment, test::KilledAt(at, log)),
      &signal);
  ASSERT_EQ(signal, SIGKILL);
  const std::optional<test::TracedCall> killed = test::KilledCall(ReadBytes(log));
  ASSERT_TRUE(killed && test::SameCall(*killed, at)) << (killed ? killed->line : "no call");
  const std::string after = ReadBytes(tree.Path("d/f.txt"));
  ASSERT_EQ(after.size(), firstPiece);
  ASSERT_TRUE(after == converted.substr(0, firstPiece));
  const std::string backup = ".orvalis-old-" + std::to_string(inode);
  EXPECT_EQ(test::WriterFilesIn(tree.Path("d")), std::vector<std::string>{backup});
  EXPECT_TRUE(ReadBytes(tree.Path("d/" + backup)) == text);
  for (const char* name : {"f.txt", "h.txt"}) {
    SCOPED_TRACE(name);
    const auto r = test::RunOrvalisProgram({"-batch", "enc-read=windows-1252", "enc=utf-16le", name}, tree.Root(),
                                           tree.Path("d"), kOverlapEnvironment);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(test::OutputLines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(std::string(name) +
                         ": Error - Loading Failed: a rewrite of this file was cut off; its old "
                         "content is kept in " +
                         tree.Path("d/" + backup)),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(ReadBytes(tree.Path("d/f.txt")) == after);
    EXPECT_TRUE(ReadBytes(tree.Path("d/" + backup)) == text);
  }
}

// A run lists a folder while another run replaces a file of it: the listing run is stopped
// (strace) just after it opened that file for the first time, and the other run converts
// the folder meanwhile. Whatever the listing reads of the file is of one file, the one it
// opened, so the file is listed, and converted by both runs in turn; neither says
// anything. Also where a filter of the listing reads the file's text.
TEST(BatchOverlap, AFileReplacedWhileAnotherRunListsIt) {
  if (!StraceWorks()) GTEST_SKIP() << "needs strace";
  const std::string text = "eins\nzwei\n";
  const std::string both = test::Utf16LeWithBom(u"eins\r\nzwei\r\n");
  struct ListingCase {
    std::string name;
    std::vector<std::string> keys;
  };
  const std::vector<ListingCase> cases = {{"the content test", {}}, {"a filter of line breaks", {"filter-lb=lf"}}};
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    std::vector<std::string> keys = {"lb=crlf"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    tree.File("r/d/f.txt", text);
    tree.File("r/d/g.txt", text);
    std::vector<std::string> listing = {"-batch", tree.Path("r/d")};
    listing.insert(listing.end(), keys.begin(), keys.end());
    const std::vector<test::TracedCall> calls = test::RecordedCalls(listing, tree.Root(), "openat", tree.Folder("s"));
    const int opened = test::FindCall(calls, "openat", "f.txt\"");
    ASSERT_GE(opened, 0);
    ASSERT_TRUE(test::OnlyThisCallCounts(calls, calls[static_cast<std::size_t>(opened)]));

    tree.File("d/f.txt", text);
    tree.File("d/g.txt", text);
    listing = {"-batch", tree.Path("d")};
    listing.insert(listing.end(), keys.begin(), keys.end());
    test::StoppedRun run(listing, tree.Folder("a"), tree.Root(), calls[static_cast<std::size_t>(opened)]);
    ASSERT_TRUE(run.Stopped()) << run.Where();
    const test::ProgramResult other = test::RunOrvalisProgram({"-batch", tree.Path("d"), "enc=utf-16le", "bom=1"},
                                                              tree.Folder("b"), tree.Root(), kOverlapEnvironment);
    const test::ProgramResult r = run.Continue();
    EXPECT_EQ(other.exitStatus, 0) << other.err;
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(other.err + r.err, "");
    for (const char* name : {"d/f.txt", "d/g.txt"}) EXPECT_EQ(Hex(ReadBytes(tree.Path(name))), Hex(both)) << name;
    EXPECT_EQ(test::WriterFilesIn(tree.Path("d")), std::vector<std::string>{});
  }
}

std::vector<std::string> TemporariesOf(const std::string& folder, const std::string& name) {
  std::vector<std::string> found;
  for (const std::string& left : test::WriterFilesIn(folder)) {
    if (left.starts_with("." + name + ".tmp-")) found.push_back(left);
  }
  return found;
}

std::string NumberedCrLfLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

std::string WithoutCr(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

// SIGKILL while a file with two names is rewritten in place (stopped just after it was cut
// to nothing): every name of the file shows the cut-off rewrite from then on, also once the
// other name is gone, so that no run converts the half-written file, writes it elsewhere or
// deletes it; the line names the copy of the old content. Copied back and the copy removed,
// the file converts again.
TEST(BatchOverlap, AKilledRewriteIsFoundByEveryName) {
  if (!StraceWorks()) GTEST_SKIP() << "needs strace";
  const std::string text = NumberedCrLfLines(20000);
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("d1/a.txt", text);
  tree.Folder("d2");
  tree.Folder("out");
  ASSERT_EQ(::link(tree.Path("d1/a.txt").c_str(), tree.Path("d2/b.txt").c_str()), 0);
  const std::string copy = "d1/.orvalis-old-" + std::to_string(OverlapStat(tree.Path("d1/a.txt")).st_ino);
  // Where the file itself is cut, when its rewrite begins.
  tree.File("r/a.txt", text);
  ASSERT_EQ(::link(tree.Path("r/a.txt").c_str(), tree.Path("r/b.txt").c_str()), 0);
  const std::vector<test::TracedCall> calls =
      test::RecordedCalls({"-batch", "lb=lf", "r/a.txt"}, tree.Root(), "ftruncate", tree.Folder("s"), true);
  const int cut = test::FindCall(calls, "ftruncate", "/r/a.txt>");
  ASSERT_GE(cut, 0);
  {
    test::StoppedRun run({"-batch", "lb=lf", "d1/a.txt"}, tree.Folder("s"), tree.Root(),
                         calls[static_cast<std::size_t>(cut)]);
    ASSERT_TRUE(run.Stopped()) << run.Where();
    ASSERT_EQ(OverlapStat(tree.Path("d2/b.txt")).st_size, 0);
    int signal = 0;
    (void)run.End(SIGKILL, &signal);
    ASSERT_EQ(signal, SIGKILL);
  }
  ASSERT_EQ(Hex(ReadBytes(tree.Path(copy))), Hex(text));
  ASSERT_EQ(ReadBytes(tree.Path("d1/a.txt")), "");

  const std::string refusal = ": Error - Loading Failed: a rewrite of this file was cut off; its old content is kept in " +
                              tree.Path(copy) +
                              " (copy it back and then remove the copy; if the file is as it should be, remove the "
                              "copy and the file's mark user.orvalis.rewriting)";
  struct KilledCase {
    std::string name;
    std::function<void()> before;
    std::vector<std::string> args;
    std::string listed;  // the entry the line names
  };
  const std::vector<KilledCase> cases = {
      {"the other name, into another folder, the source deleted", [] {},
       {"-batch", "enc=utf-16le", "save-folder=out", "delfile=1", "d2/b.txt"}, "d2/b.txt"},
      {"the name rewritten, the only one left", [&] { ASSERT_EQ(::unlink(tree.Path("d2/b.txt").c_str()), 0); },
       {"-batch", "lb=lf", "d1/a.txt"}, "d1/a.txt"},
  };
  for (const KilledCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    const auto r = test::RunOrvalisProgram(c.args, tree.Root(), tree.Root(), kOverlapEnvironment);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "orvalis: " + tree.Path(c.listed) + refusal + "\n");
    EXPECT_EQ(ReadBytes(tree.Path("d1/a.txt")), "");
    EXPECT_EQ(Hex(ReadBytes(tree.Path(copy))), Hex(text));
    EXPECT_EQ(test::WriterFilesIn(tree.Path("out")), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(tree.Path("out/b.txt")));
  }
  // Put back as the line says: the file converts again.
  test::WriteBytes(tree.Path("d1/a.txt"), ReadBytes(tree.Path(copy)));
  ASSERT_EQ(::unlink(tree.Path(copy).c_str()), 0);
  const auto r = test::RunOrvalisProgram({"-batch", "lb=lf", "d1/a.txt"}, tree.Root(), tree.Root(), kOverlapEnvironment);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(ReadBytes(tree.Path("d1/a.txt")) == WithoutCr(text));
  EXPECT_EQ(test::WriterFilesIn(tree.Path("d1")), std::vector<std::string>{});
}

// SIGKILL between the moment the new file got its temporary name and the moment it replaced
// the file: the temporary file stays. A folder search never takes it for a file to convert,
// and each later run over the file names it.
TEST(BatchOverlap, AKilledReplacementLeavesATemporaryTheNextRunNames) {
  if (!StraceWorks()) GTEST_SKIP() << "needs strace";
  const std::string text = "eins\r\nzwei\r\n";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("d/f.txt", text);
  // Killed as it begins the exchange, its first renameat2.
  const std::string log = tree.Path("killed");
  int signal = 0;
  (void)test::FinishOrvalisProgram(
      test::StartOrvalisProgram({"-batch", "lb=lf", "d/f.txt"}, tree.Folder("s"), tree.Root(), kTracedEnvironment,
                                test::KilledAt("renameat2", 1, log)),
      &signal);
  ASSERT_EQ(signal, SIGKILL);
  const std::optional<test::TracedCall> killed = test::KilledCall(ReadBytes(log));
  ASSERT_TRUE(killed && killed->line.find("RENAME_EXCHANGE") != std::string::npos) << (killed ? killed->line : "");
  const std::vector<std::string> left = TemporariesOf(tree.Path("d"), "f.txt");
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(ReadBytes(tree.Path("d/f.txt")), text);
  const std::string named = "orvalis: " + tree.Path("d/f.txt") + ": warning: a run that was killed left " +
                            tree.Path("d/" + left[0]) + "; remove it once the file is as it should be\n";
  struct LaterCase {
    std::string name;
    std::vector<std::string> args;
    std::string out;
    std::string bytes;
  };
  const std::vector<LaterCase> cases = {
      {"a search with hidden files", {"-batch", "d", "filter-hiddenfiles=1", "info=%filename%"}, "f.txt\n", text},
      {"a conversion of the file", {"-batch", "lb=lf", "d/f.txt"}, "", "eins\nzwei\n"},
  };
  for (const LaterCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = test::RunOrvalisProgram(c.args, tree.Root(), tree.Root(), kOverlapEnvironment);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, named);
    EXPECT_EQ(ReadBytes(tree.Path("d/f.txt")), c.bytes);
    EXPECT_EQ(TemporariesOf(tree.Path("d"), "f.txt"), left);
  }
}

// A file system without RENAME_EXCHANGE and O_TMPFILE (a FUSE mount, as NFS and CIFS are):
// what is under the name is moved aside before the new file takes the name, and looked at
// there. Another program's write into the old file just before that move, or a file it saves
// under the name (a new file renamed over it) while the run waits in the move or in the step
// that gives the new file the name, is found: the old file with that write comes back, or
// the other program's file stays (the old one kept beside it, named), and the run says so.
// SIGTERM in the move puts the old file back. Without them the file is converted. No other
// temporary file stays.
TEST(BatchOverlap, AnotherProgramOnAFileSystemWithoutExchange) {
  if (!StraceWorks()) GTEST_SKIP() << "needs strace";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string source = tree.Folder("src");
  const std::string mount = tree.Folder("mnt");
  const test::BindMount mounted(source, mount);
  if (!mounted.Ok()) GTEST_SKIP() << "needs a bindfs mount (root, bindfs, FUSE)";
  const std::string text = NumberedCrLfLines(2000);
  const std::string line = "appended by another program\n";
  const std::string saved = "saved by an editor\n";
  // Which renameat moves the old file aside, and which linkat gives the new one the name
  // (among the calls on files, so that the one before each is known), for a file named as
  // the cases' files are ("c0.txt" ...).
  test::WriteBytes(source + "/c9.txt", text);
  const std::vector<test::TracedCall> calls =
      test::RecordedCalls({"-batch", "lb=lf", "c9.txt"}, mount, kOverlapFileCalls, tree.Root());
  const int moveAside = test::FindCall(calls, "renameat", "\"c9.txt\", ");
  const int place = test::FindCall(calls, "linkat", ", \"c9.txt\", 0)");
  ASSERT_GE(moveAside, 0);
  ASSERT_GE(place, 0);
  const int lookAside = test::FindCall(calls, "newfstatat", "", static_cast<std::size_t>(moveAside) + 1);
  ASSERT_GE(lookAside, 0);
  enum class Other { kNothing, kAppends, kSaves };
  struct RenameCase {
    std::string name;
    int call;  // the other program acts just before it (-1: none)
    Other other;
    int signal;
    std::string err;  // after the file's path
    std::string bytes;
  };
  const std::string changed = ": Error - Saving Failed: the file changed while it was converted; nothing was written\n";
  const std::vector<RenameCase> cases = {
      {"nobody else", -1, Other::kNothing, 0, "", WithoutCr(text)},
      {"a write just before the move", moveAside, Other::kAppends, 0, changed, text + line},
      {"a save just before the move", moveAside, Other::kSaves, 0, changed, saved},
      {"a save just before the new file takes the name", place, Other::kSaves, 0,
       ": Error - Saving Failed: not written: another program put a file under its name meanwhile; the file that was "
       "under its name is kept in ",
       saved},
      {"SIGTERM in the move", moveAside, Other::kNothing, SIGTERM, "", text},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const RenameCase& c = cases[k];
    SCOPED_TRACE(c.name);
    // A file of its own for each case: the mount may still hold the attributes an earlier
    // case left on a name.
    const std::string name = "c" + std::to_string(k) + ".txt";
    test::WriteBytes(source + "/" + name, text);
    test::ProgramResult r;
    int signal = 0;
    if (c.other != Other::kNothing) {
      // The run stops after the call before; the other program acts: it writes to the old
      // file where it lies (as another client of a network share would), or saves a new file
      // under the name through the mount.
      const int before = test::StepBefore(calls, c.call);
      ASSERT_GE(before, 0);
      test::StoppedRun run({"-batch", "lb=lf", name}, tree.Folder("s" + std::to_string(k)), mount,
                           calls[static_cast<std::size_t>(before)]);
      ASSERT_TRUE(run.Stopped()) << run.Where();
      if (c.other == Other::kAppends) {
        const int fd = ::open((source + "/" + name).c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        ::close(fd);
      } else {
        test::WriteBytes(mount + "/.edit", saved);
        ASSERT_EQ(::rename((mount + "/.edit").c_str(), (mount + "/" + name).c_str()), 0);
      }
      r = run.Continue(&signal);
    } else {
      // SIGTERM as the move begins (it is made, then the signal is taken).
      const test::TracedCall* at = c.call >= 0 ? &calls[static_cast<std::size_t>(c.call)] : nullptr;
      r = test::FinishOrvalisProgram(
          test::StartOrvalisProgram({"-batch", "lb=lf", name}, tree.Root(), mount, kTracedEnvironment,
                                    at != nullptr
                                        ? InjectedAt(at->name, "signal=TERM:when=" + std::to_string(at->index))
                                        : std::vector<std::string>{}),
          &signal);
    }
    EXPECT_EQ(signal, c.signal);
    if (c.signal == 0) {
      EXPECT_EQ(r.exitStatus, c.err.empty() ? 0 : 1);
    }
    const std::string bytes = ReadBytes(source + "/" + name);
    EXPECT_TRUE(bytes == c.bytes) << Hex(bytes.substr(0, 100)) << " ... (" << bytes.size() << " bytes)";
    if (!c.err.ends_with(" is kept in ")) {
      EXPECT_EQ(r.err, c.err.empty() ? "" : "orvalis: " + mount + "/" + name + c.err);
      EXPECT_EQ(test::WriterFilesIn(source), std::vector<std::string>{});
      continue;
    }
    // The old file, whole, under the name the line gives.
    const std::vector<std::string> left = test::WriterFilesIn(source);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(r.err, "orvalis: " + mount + "/" + name + c.err + mount + "/" + left[0] + "\n");
    EXPECT_TRUE(ReadBytes(source + "/" + left[0]) == text);
    ASSERT_EQ(::unlink((source + "/" + left[0]).c_str()), 0);
  }
  // SIGKILL once the old file is aside: the name is missing, and a run over it names the files
  // the killed run left, the old file whole among them.
  test::WriteBytes(source + "/k.txt", text);
  const test::TracedCall& killedAt = calls[static_cast<std::size_t>(lookAside)];
  int signal = 0;
  (void)test::FinishOrvalisProgram(
      test::StartOrvalisProgram({"-batch", "lb=lf", "k.txt"}, tree.Root(), mount, kTracedEnvironment,
                                InjectedAt(killedAt.name, "signal=KILL:when=" + std::to_string(killedAt.index))),
      &signal);
  ASSERT_EQ(signal, SIGKILL);
  ASSERT_FALSE(std::filesystem::exists(source + "/k.txt"));
  const std::vector<std::string> left = TemporariesOf(source, "k.txt");
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(ReadBytes(source + "/" + left[0]) == text || ReadBytes(source + "/" + left[1]) == text);
  const auto r = test::RunOrvalisProgram({"-batch", "lb=lf", "k.txt"}, tree.Root(), mount, kOverlapEnvironment);
  EXPECT_EQ(r.exitStatus, 1);
  const std::vector<std::string> lines = test::OutputLines(r.err);
  ASSERT_FALSE(lines.empty());
  const std::string named = "orvalis: " + mount +
                            "/k.txt: No such file or directory; a run that was killed while it "
                            "replaced the file left ";
  EXPECT_TRUE(lines[0] == named + mount + "/" + left[0] + ", " + mount + "/" + left[1] + ", one of which is the file" ||
              lines[0] == named + mount + "/" + left[1] + ", " + mount + "/" + left[0] + ", one of which is the file")
      << r.err;
}

// A file with two names that another program holds open is not rewritten in place (that
// program could write into it at any moment): the run says so and leaves the file as it is,
// with what that program writes meanwhile where it wrote it, also past the end of the new
// text, or cut; closed, the file converts. Where no lease can be had at all (a file system
// without them, here a lease call made to fail), the file is read back after its rewrite: a
// write found there leaves the file as it is, that write where it was made, and its old
// content in the copy the line names, which a later run by the other name names too.
TEST(BatchOverlap, AFileWithTwoNamesThatAnotherProgramHasOpen) {
  if (!StraceWorks()) GTEST_SKIP() << "needs strace";
  const std::string text = NumberedCrLfLines(20000);
  const std::string converted = WithoutCr(text);
  const off_t pastTheNewEnd = static_cast<off_t>(text.size()) - 100;
  const auto overlaid = [](std::string bytes, std::size_t at, std::string_view with) {
    return bytes.replace(at, with.size(), with);
  };
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  // Which fcntl asks for the write lease, and which flush ends the new text's copy into the
  // file (the first after the file is marked). A file the other program holds open for
  // writing gets no read lease either, and the run makes fewer calls before the write lease:
  // the calls of those runs are recorded with the file held so.
  const auto recorded = [&](const std::string& name, int holds) {
    tree.File(name + "/a.txt", text);
    EXPECT_EQ(::link(tree.Path(name + "/a.txt").c_str(), tree.Path(name + "/b.txt").c_str()), 0);
    const int held = holds >= 0 ? ::open(tree.Path(name + "/a.txt").c_str(), holds) : -1;
    std::vector<test::TracedCall> made =
        test::RecordedCalls({"-batch", "lb=lf", "a.txt"}, tree.Path(name), kOverlapFileCalls, tree.Root());
    if (held >= 0) ::close(held);
    return made;
  };
  const std::vector<test::TracedCall> calls = recorded("r", -1);
  const std::vector<test::TracedCall> heldCalls = recorded("rh", O_RDWR);
  const int lease = test::FindCall(calls, "fcntl", "F_SETLEASE, F_WRLCK");
  const int heldLease = test::FindCall(heldCalls, "fcntl", "F_SETLEASE, F_WRLCK");
  const int marked = test::FindCall(calls, "fsetxattr", "user.orvalis.rewriting");
  ASSERT_GE(lease, 0);
  ASSERT_GE(heldLease, 0);
  ASSERT_GE(marked, 0);
  const int copiedIn = test::FindCall(calls, "fdatasync", "", static_cast<std::size_t>(marked));
  ASSERT_GE(copiedIn, 0);
  // The run stops after the call before the lease is asked for, or after the last call before
  // that flush; or it finds no lease to be had.
  const int beforeTheLease = test::StepBefore(heldCalls, heldLease);
  const int beforeTheFlush = test::StepBefore(calls, copiedIn);
  ASSERT_GE(beforeTheLease, 0);
  ASSERT_GE(beforeTheFlush, 0);
  const test::TracedCall& stopBeforeTheLease = heldCalls[static_cast<std::size_t>(beforeTheLease)];
  const test::TracedCall& stopBeforeTheFlush = calls[static_cast<std::size_t>(beforeTheFlush)];
  ASSERT_TRUE(test::OnlyThisCallCounts(heldCalls, stopBeforeTheLease)) << stopBeforeTheLease.line;
  ASSERT_TRUE(test::OnlyThisCallCounts(calls, stopBeforeTheFlush)) << stopBeforeTheFlush.line;
  const std::string noLease = "fcntl:error=EINVAL:when=" + std::to_string(calls[static_cast<std::size_t>(lease)].index);
  const std::string open =
      ": Error - Saving Failed: not written: another program has the file open (a file with "
      "several names is rewritten in place only while no other program has it open)\n";
  struct OpenCase {
    std::string name;
    int holds;                              // how the other program has the file open from before the run (-1: not)
    const test::TracedCall* stop;           // the call the run stops after while the other program acts
    bool noLease;                           // no lease to be had
    std::function<void(int fd)> meanwhile;  // what it does while the run is stopped
    std::string err;                        // after the file's path; "*" for the read-back line
    std::string bytes;
  };
  const std::vector<OpenCase> cases = {
      {"open for reading", O_RDONLY, nullptr, false, {}, open, text},
      {"open for writing, written past the new end", O_RDWR, &stopBeforeTheLease, false,
       [&](int fd) { ASSERT_EQ(::pwrite(fd, "ZZZZ", 4, pastTheNewEnd), 4); }, open,
       overlaid(text, static_cast<std::size_t>(pastTheNewEnd), "ZZZZ")},
      {"open for writing, cut", O_RDWR, &stopBeforeTheLease, false,
       [](int fd) { ASSERT_EQ(::ftruncate(fd, 1000), 0); },
       open, text.substr(0, 1000)},
      {"no lease to be had, nobody writes", -1, nullptr, true, {}, "", converted},
      {"no lease to be had, written while the new text goes in", -1, &stopBeforeTheFlush, true,
       [](int fd) { ASSERT_EQ(::pwrite(fd, "ZZZZ", 4, 8), 4); }, "*", overlaid(converted, 8, "ZZZZ")},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const OpenCase& c = cases[k];
    SCOPED_TRACE(c.name);
    const std::string folder = tree.Folder("c" + std::to_string(k));
    tree.File("c" + std::to_string(k) + "/a.txt", text);
    ASSERT_EQ(::link((folder + "/a.txt").c_str(), (folder + "/b.txt").c_str()), 0);
    const std::string copy = folder + "/.orvalis-old-" + std::to_string(OverlapStat(folder + "/a.txt").st_ino);
    const int held = c.holds >= 0 ? ::open((folder + "/a.txt").c_str(), c.holds) : -1;
    const std::vector<std::string> args = {"-batch", "lb=lf", "a.txt"};
    const std::string scratch = tree.Folder("s" + std::to_string(k));
    test::ProgramResult r;
    if (c.stop != nullptr) {
      test::StoppedRun run(args, scratch, folder, *c.stop, {},
                           c.noLease ? std::vector<std::string>{noLease} : std::vector<std::string>{});
      ASSERT_TRUE(run.Stopped()) << run.Where();
      const int fd = held >= 0 ? held : ::open((folder + "/b.txt").c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      c.meanwhile(fd);
      if (fd != held) ::close(fd);
      r = run.Continue();
    } else if (c.noLease) {
      r = test::RunOrvalisProgram(args, scratch, folder, kTracedEnvironment, InjectedAt("fcntl", noLease.substr(6)));
    } else {
      r = test::RunOrvalisProgram(args, scratch, folder, kOverlapEnvironment);
    }
    if (held >= 0) ::close(held);
    EXPECT_EQ(r.exitStatus, c.err.empty() ? 0 : 1);
    EXPECT_TRUE(ReadBytes(folder + "/a.txt") == c.bytes) << ReadBytes(folder + "/a.txt").size();
    EXPECT_EQ(OverlapStat(folder + "/a.txt").st_ino, OverlapStat(folder + "/b.txt").st_ino);
    if (c.err != "*") {
      EXPECT_EQ(r.err, c.err.empty() ? "" : "orvalis: " + folder + "/a.txt" + c.err);
      EXPECT_EQ(test::WriterFilesIn(folder), std::vector<std::string>{});
      EXPECT_LT(::getxattr((folder + "/a.txt").c_str(), "user.orvalis.rewriting", nullptr, 0), 0);
      continue;
    }
    EXPECT_EQ(r.err, "orvalis: " + folder +
                         "/a.txt: Error - Saving Failed: another program wrote to the file while it was rewritten; "
                         "the file is left as it is now, and its old content is kept in " +
                         copy + "\n");
    EXPECT_TRUE(ReadBytes(copy) == text);
    const auto later = test::RunOrvalisProgram({"-batch", "lb=lf", "b.txt"}, tree.Root(), folder, kOverlapEnvironment);
    EXPECT_EQ(later.exitStatus, 1);
    EXPECT_NE(later.err.find("b.txt: Error - Loading Failed: a rewrite of this file was cut off; its old content is "
                             "kept in " +
                             copy),
              std::string::npos)
        << later.err;
  }
  // Closed, the file converts.
  const auto r =
      test::RunOrvalisProgram({"-batch", "lb=lf", "a.txt"}, tree.Root(), tree.Path("c0"), kOverlapEnvironment);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(ReadBytes(tree.Path("c0/a.txt")) == converted);
}

// Another program replaces the files of a folder (a new file renamed over each, again and
// again) while a run searches and converts it: inodes are freed and given to the next new
// files, and no listed file is left out or refused for an inode another entry had once.
// Then two runs over the same files a few milliseconds apart: each file ends as both made it.
TEST(BatchOverlap, FilesReplacedByAnotherProgramDuringARun) {
  constexpr int kFiles = 1000;
  const auto fileName = [](int i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%04d", i);
    return std::string(name);
  };
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  for (int i = 0; i < kFiles; ++i) tree.File("d/" + fileName(i) + ".txt", "a\r\nb\r\n");
  tree.Folder("spare");
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  const pid_t replacer = ::fork();
  ASSERT_GE(replacer, 0);
  if (replacer == 0) {
    ::close(stop[1]);
    const std::string spare = tree.Path("spare/next");
    for (int round = 0;; ++round) {
      const int i = round % kFiles;
      const int fd = ::open(spare.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::write(fd, "a\r\nb\r\n", 6) != 6 || ::close(fd) != 0) ::_exit(2);
      (void)::rename(spare.c_str(), tree.Path("d/" + fileName(i) + ".txt").c_str());
      struct pollfd ended = {stop[0], POLLIN, 0};
      if (round % 16 == 0 && ::poll(&ended, 1, 0) > 0) ::_exit(0);
    }
  }
  ::close(stop[0]);
  const auto r = test::RunOrvalisProgram({"-batch", "d", "lb=lf", "info=%name%"}, tree.Path("spare"), tree.Root(),
                                         kOverlapEnvironment);
  ::close(stop[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(replacer, &status, 0), replacer);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::vector<std::string> listed = test::OutputLines(r.out);
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> expected;
  for (int i = 0; i < kFiles; ++i) expected.push_back(fileName(i));
  EXPECT_EQ(listed, expected);
  const std::vector<std::string> lines = test::OutputLines(r.err);
  for (const std::string& line : lines) {
    EXPECT_NE(line.find("changed while it was converted"), std::string::npos) << line;
  }
  EXPECT_EQ(r.exitStatus, lines.empty() ? 0 : 1);

  // Two runs over the same files, the second 10 to 20 milliseconds after the first.
  std::mt19937 random(73);
  for (int trial = 0; trial < 2; ++trial) {
    TempTree two;
    ASSERT_TRUE(two.Ok());
    for (int i = 0; i < 300; ++i) two.File("d/" + fileName(i) + ".txt", "K\xF6ln\r\n");
    two.Folder("a");
    two.Folder("b");
    const test::StartedProgram first = test::StartOrvalisProgram(
        {"-batch", "d", "enc-read=windows-1252", "enc=utf-16le", "bom=0"}, two.Path("a"), two.Root(),
        kOverlapEnvironment);
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(10000, 20000)(random)));
    const test::StartedProgram second =
        test::StartOrvalisProgram({"-batch", "d", "lb=lf"}, two.Path("b"), two.Root(), kOverlapEnvironment);
    const test::ProgramResult a = test::FinishOrvalisProgram(first);
    const test::ProgramResult b = test::FinishOrvalisProgram(second);
    EXPECT_EQ(a.exitStatus, 0) << a.err;
    EXPECT_EQ(b.exitStatus, 0) << b.err;
    const std::string both = Utf16Le("K\xF6ln\n");
    for (int i = 0; i < 300; ++i) {
      EXPECT_EQ(Hex(ReadBytes(two.Path("d/" + fileName(i) + ".txt"))), Hex(both)) << "trial " << trial << ", " << i;
    }
  }
}

}  // namespace batch_overlap_test
}  // namespace orv
