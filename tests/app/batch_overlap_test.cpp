// Batch runs of the built program that overlap with another run, with another program
// writing to the same file, or with a signal that stops them: runs never mix one file, a
// change by anyone else is found and reported (the file kept as it is), a stopped run
// leaves no temporary file, and a rewrite cut off by SIGKILL leaves the old content where
// the next run finds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace batch_overlap_test {

using test::ReadBytes;
using test::TempTree;

const std::vector<std::string> kOverlapEnvironment = {"ORVALIS_ANSI_CODEPAGE=1252"};

struct stat OverlapStat(const std::string& path) {
  struct stat st {};
  (void)::lstat(path.c_str(), &st);
  return st;
}

// The names in a folder that a run left behind: its temporary files and kept old contents.
std::vector<std::string> LeftOver(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos || name.starts_with(".orvalis-old-")) names.push_back(name);
  }
  return names;
}

// Whether a process has the file open.
bool OverlapOpenedBy(pid_t pid, const std::string& path) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    if (std::filesystem::read_symlink(entry.path(), ec).string() == path) return true;
  }
  return false;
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
    EXPECT_EQ(LeftOver(tree.Root()), std::vector<std::string>{});
  }
}

// Another program appends a line while a run rewrites the file: the line is never lost.
// Appended before the run read the file, it is converted with the rest; after the run
// replaced the file, it follows the new text; in between, the run reports the change and
// leaves the file as it is, with the line. The moment is random over the time the run holds
// the file, or the moment the run is seen rewriting a file with a second name in place; the
// other program opens the file for each line, or keeps it open from before the run (so that
// no lease keeps it waiting).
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
    for (;;) {
      siginfo_t ended {};
      if (OverlapOpenedBy(run.pid, tree.Path("f.txt")) ||
          ::waitid(P_PID, static_cast<id_t>(run.pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0) {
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
    for (int trial = 0; trial < 4; ++trial) {
      TempTree tree;
      ASSERT_TRUE(tree.Ok());
      tree.File("f.txt", text);
      if (c.linked) {
        ASSERT_EQ(::link(tree.Path("f.txt").c_str(), tree.Path("g.txt").c_str()), 0);
      }
      const int keptOpen = c.keptOpen ? ::open(tree.Path("f.txt").c_str(), O_WRONLY | O_APPEND) : -1;
      const test::StartedProgram run = startAndWaitForTheOpen(tree);
      if (c.whileRewritten) {
        siginfo_t ended {};
        while (OverlapStat(tree.Path("g.txt")).st_size == static_cast<off_t>(text.size()) &&
               ::waitid(P_PID, static_cast<id_t>(run.pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               ended.si_pid == 0) {
        }
      } else {
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<std::int64_t>(0, heldMicros)(random)));
      }
      const int fd = keptOpen >= 0 ? keptOpen : ::open(tree.Path("f.txt").c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
      ::close(fd);
      const test::ProgramResult r = test::FinishOrvalisProgram(run);
      const std::string bytes = ReadBytes(tree.Path("f.txt"));
      if (r.exitStatus == 0) {
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(bytes == converted || bytes == after) << "trial " << trial << ", " << bytes.size() << " bytes";
        ++seen[bytes == converted ? 0 : 2];
      } else {
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_NE(r.err.find("f.txt: Error - Saving Failed: the file changed while it was converted"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(test::OutputLines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(bytes == kept) << "trial " << trial << ", " << bytes.size() << " bytes";
        ++seen[1];
      }
      if (c.linked) {
        EXPECT_EQ(OverlapStat(tree.Path("f.txt")).st_ino, OverlapStat(tree.Path("g.txt")).st_ino);
      }
      EXPECT_EQ(LeftOver(tree.Root()), std::vector<std::string>{});
    }
    std::printf("%s: appended before the read %d, while converted %d, after the write %d\n", c.name.c_str(), seen[0],
                seen[1], seen[2]);
  }
}

// SIGTERM at moments spread over runs that rewrite many files in place on several threads
// (some with a second name): every file keeps its old bytes or has all its new ones, and no
// temporary file or old content stays unless a line names it, whole and escaped.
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
  std::int64_t runMicros = 0;
  {
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    setup(tree);
    const auto start = std::chrono::steady_clock::now();
    const auto r = test::RunOrvalisProgram(args, tree.Root(), tree.Root(), kOverlapEnvironment);
    runMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.exitStatus, 0) << r.err;
  }
  std::mt19937 random(15);
  int stopped = 0;
  for (int trial = 0; trial < 10; ++trial) {
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    setup(tree);
    // The run writes its output to files outside the folder it converts.
    const std::string scratch = tree.Folder(".scratch");
    const auto delay = std::uniform_int_distribution<std::int64_t>(0, runMicros)(random);
    const test::StartedProgram run = test::StartOrvalisProgram(args, scratch, tree.Root(), kOverlapEnvironment);
    ::usleep(static_cast<useconds_t>(delay));
    (void)::kill(run.pid, SIGTERM);
    int signal = 0;
    const test::ProgramResult r = test::FinishOrvalisProgram(run, &signal);
    if (signal == SIGTERM) ++stopped;
    EXPECT_TRUE(signal == SIGTERM || r.exitStatus == 0) << "trial " << trial << ": " << r.err;
    for (const std::string& name : LeftOver(tree.Root())) {
      EXPECT_NE(r.err.find(name), std::string::npos) << "trial " << trial << ": " << name << " is left unnamed";
    }
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    for (const std::string& errLine : test::OutputLines(r.err)) {
      // Only a file whose old bytes could not go back is named, with both names whole.
      EXPECT_TRUE(errLine.starts_with("orvalis: stopped while rewriting " + tree.Root() + "/") &&
                  errLine.find("; its old content is kept in " + tree.Root() + "/.orvalis-old-") != std::string::npos)
          << errLine;
    }
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = fileName(i);
      const std::string bytes = ReadBytes(tree.Path(name));
      EXPECT_TRUE(bytes == text || bytes == converted) << "trial " << trial << ": " << name << ", " << bytes.size();
      if (i % 10 == 0) {
        EXPECT_EQ(OverlapStat(tree.Path(name)).st_ino, OverlapStat(tree.Path("h" + std::to_string(i) + ".txt")).st_ino);
      }
    }
  }
  std::printf("%d of 10 runs stopped by the signal\n", stopped);
}

// SIGKILL while a file with two names is rewritten in place: its old bytes stay under the
// name the next run looks for, and the next run over the file (by either name) says where
// they are and leaves both alone.
TEST(BatchOverlap, AKilledRewriteLeavesItsOldContentForTheNextRun) {
  std::string text;
  while (text.size() < (std::size_t{24} << 20)) text += "K\xF6ln und Gr\xFC\xDF" "e\r\n";
  for (int attempt = 0; attempt < 3; ++attempt) {
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    tree.File("d/f.txt", text);
    ASSERT_EQ(::link(tree.Path("d/f.txt").c_str(), tree.Path("d/h.txt").c_str()), 0);
    const ino_t inode = OverlapStat(tree.Path("d/f.txt")).st_ino;
    const test::StartedProgram run = test::StartOrvalisProgram(
        {"-batch", "enc-read=windows-1252", "enc=utf-16le", "f.txt"}, tree.Root(), tree.Path("d"), kOverlapEnvironment);
    // Once the file's length changes, the rewrite has begun.
    bool seen = false;
    for (int i = 0; i < 4000000 && !seen; ++i) {
      seen = OverlapStat(tree.Path("d/h.txt")).st_size != static_cast<off_t>(text.size());
      if (!seen && ::waitpid(run.pid, nullptr, WNOHANG) != 0) break;
    }
    (void)::kill(run.pid, SIGKILL);
    int signal = 0;
    (void)test::FinishOrvalisProgram(run, &signal);
    const std::string after = ReadBytes(tree.Path("d/f.txt"));
    if (!seen || signal != SIGKILL || after == text || after.size() == 2 * text.size()) {
      std::printf("attempt %d: the kill did not come during the rewrite\n", attempt);
      continue;
    }
    const std::string backup = ".orvalis-old-" + std::to_string(inode);
    EXPECT_EQ(LeftOver(tree.Path("d")), std::vector<std::string>{backup});
    EXPECT_TRUE(ReadBytes(tree.Path("d/" + backup)) == text);
    for (const char* name : {"f.txt", "h.txt"}) {
      SCOPED_TRACE(name);
      const auto r = test::RunOrvalisProgram({"-batch", "enc-read=windows-1252", "enc=utf-16le", name}, tree.Root(),
                                             tree.Path("d"), kOverlapEnvironment);
      EXPECT_EQ(r.exitStatus, 1);
      EXPECT_EQ(test::OutputLines(r.err).size(), 1u) << r.err;
      EXPECT_NE(r.err.find(std::string(name) + ": Error - Loading Failed: a rewrite of this file was cut off; its old "
                                               "content is kept in " +
                           tree.Path("d/" + backup)),
                std::string::npos)
          << r.err;
      EXPECT_TRUE(ReadBytes(tree.Path("d/f.txt")) == after);
      EXPECT_TRUE(ReadBytes(tree.Path("d/" + backup)) == text);
    }
    return;
  }
  GTEST_SKIP() << "the kill never came during the rewrite";
}

}  // namespace batch_overlap_test
}  // namespace orv
