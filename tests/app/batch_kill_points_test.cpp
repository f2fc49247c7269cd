// A run killed (SIGKILL) before each system call of its own that changes the disk on its way
// through one file (and once after the last), one point a run: a file with two names
// rewritten in place, a file with one name replaced, and one replaced on a FUSE mount without
// RENAME_EXCHANGE. Killed before a call, the run leaves the disk as it was after the previous
// change, so these points leave every state the disk goes through; which calls change the
// disk, and which do not, is listed in traced_run.h (DiskEffectOf), and a call neither list
// knows fails the test. After every kill a later run over the file (by its other name, where
// it has one) finds it whole, old or new, and converts it; or finds it cut, refuses it by
// every name and names a copy that holds exactly the old text, and once that copy is put
// back as the line says, the file converts. A whole file is never refused.
// BatchStopSignals: a second stop signal while a stopped run puts a file back, and what
// killed runs leave of files whose names are then missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/bind_mount.h"
#include "app/run_program.h"
#include "app/traced_run.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace batch_kill_points_test {

using test::Hex;
using test::ReadBytes;
using test::TempTree;
using test::WriterFilesIn;

// The runs that look at what a killed run left (they are not traced).
const std::vector<std::string> kKillEnvironment = {"ORVALIS_ANSI_CODEPAGE=1252", "ASAN_OPTIONS=detect_leaks=0"};
const std::string kOldText = "eins\r\nzwei\r\ndrei\r\n";
const std::string kNewText = "eins\nzwei\ndrei\n";
const std::string kRefusal =
    ": Error - Loading Failed: a rewrite of this file was cut off; its old content is kept in ";
const std::string kRefusalEnd =
    " (copy it back and then remove the copy; if the file is as it should be, remove the copy and the file's mark "
    "user.orvalis.rewriting)";

struct stat KillStat(const std::string& path) {
  struct stat st {};
  (void)::lstat(path.c_str(), &st);
  return st;
}

// The points of a traced run (every call, strace -f -y), from the first call that names the
// file to the last that names a path below root (the ones whose count another thread could
// reach first are told apart by OnlyThisCallCounts): each call that changes the disk, and the
// call after the last of them. A call of the run that neither list of traced_run.h knows is
// a failure.
std::vector<test::TracedCall> PointsOf(const std::vector<test::TracedCall>& calls, std::size_t first,
                                       std::size_t last) {
  std::vector<test::TracedCall> points;
  std::size_t lastChange = calls.size();
  for (std::size_t i = first; i <= last && i < calls.size(); ++i) {
    const test::DiskEffect effect = test::DiskEffectOf(calls[i]);
    EXPECT_NE(effect, test::DiskEffect::kUnknown) << "a call to classify in traced_run.h: " << calls[i].line;
    if (effect != test::DiskEffect::kChanges) continue;
    EXPECT_TRUE(test::OnlyThisCallCounts(calls, calls[i])) << "another thread makes as many: " << calls[i].line;
    points.push_back(calls[i]);
    lastChange = i;
  }
  for (std::size_t i = lastChange + 1; i < calls.size(); ++i) {
    if (calls[i].thread == calls[lastChange].thread) {
      points.push_back(calls[i]);
      break;
    }
  }
  return points;
}

// Kills a run before the point (the call is not made): whether it was killed there.
bool KilledBefore(const test::TracedCall& point, const std::vector<std::string>& args, const std::string& scratch,
                  const std::string& workDir) {
  const std::string log = scratch + "/killed";
  int signal = 0;
  (void)test::FinishOrvalisProgram(
      test::StartOrvalisProgram(args, scratch, workDir, test::kTracedEnvironment, test::KilledAt(point, log)), &signal);
  const std::optional<test::TracedCall> killed = test::KilledCall(ReadBytes(log));
  ::unlink(log.c_str());
  EXPECT_EQ(signal, SIGKILL);
  EXPECT_TRUE(killed && test::SameCall(*killed, point)) << "killed at " << (killed ? killed->line : "no call");
  return signal == SIGKILL && killed && test::SameCall(*killed, point);
}

// One kind of write, enumerated point by point in folders of the work folder ("p001" ...).
struct KillScenario {
  std::string name;
  std::string work;     // where the runs work (a mount, or the real folder)
  std::string real;     // the same folder, read past the mount
  bool linked = false;  // the file has a second name, B/f.txt beside A/f.txt; else only f.txt
};

std::string PointFolder(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "p%03d", index);
  return name;
}

// The file's names in a point's folder: the one the killed run converts, and the other.
std::string ConvertedName(const KillScenario& s, const std::string& point) {
  return point + (s.linked ? "/A/f.txt" : "/f.txt");
}
std::string OtherName(const KillScenario& s, const std::string& point) {
  return point + (s.linked ? "/B/f.txt" : "/f.txt");
}

void MakeKillFixture(const KillScenario& s, const std::string& point) {
  const std::string folder = s.real + "/" + point;
  if (!s.linked) {
    std::filesystem::create_directories(folder);
    test::WriteBytes(folder + "/f.txt", kOldText);
    return;
  }
  std::filesystem::create_directories(folder + "/A");
  std::filesystem::create_directories(folder + "/B");
  test::WriteBytes(folder + "/A/f.txt", kOldText);
  ASSERT_EQ(::link((folder + "/A/f.txt").c_str(), (folder + "/B/f.txt").c_str()), 0);
}

test::ProgramResult RunKillCase(const KillScenario& s, const std::string& scratch, std::vector<std::string> args) {
  args.insert(args.begin(), "-batch");
  return test::RunOrvalisProgram(args, scratch, s.work, kKillEnvironment);
}

// The folders of a point's file.
std::vector<std::string> KillFolders(const KillScenario& s, const std::string& point) {
  if (!s.linked) return {s.real + "/" + point};
  return {s.real + "/" + point + "/A", s.real + "/" + point + "/B"};
}

// A run that found the file whole: it converts it, names each temporary file a killed run
// left, and leaves no copy and no mark.
void ExpectConverted(const KillScenario& s, const std::string& point, const test::ProgramResult& r) {
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  const std::string file = s.work + "/" + OtherName(s, point);
  for (const std::string& line : test::OutputLines(r.err)) {
    EXPECT_TRUE(line.starts_with("orvalis: " + file + ": warning: a run that was killed left ") &&
                (line.ends_with("; remove it once the file is as it should be") ||
                 line.ends_with("; remove them once the file is as it should be")))
        << line;
  }
  EXPECT_EQ(Hex(ReadBytes(s.real + "/" + OtherName(s, point))), Hex(kNewText));
  for (const std::string& folder : KillFolders(s, point)) {
    for (const std::string& left : WriterFilesIn(folder)) {
      EXPECT_FALSE(left.starts_with(".orvalis-old-")) << left;
      // Still there: the run named it.
      EXPECT_NE(r.err.find(left), std::string::npos) << left << " is not named";
    }
  }
  EXPECT_LT(::getxattr((s.work + "/" + OtherName(s, point)).c_str(), "user.orvalis.rewriting", nullptr, 0), 0);
}

// A run that found the file cut: every run by any name refuses it with one line naming a
// copy of the old text, writes nothing and deletes nothing; put back, it converts.
void ExpectRefusedUntilPutBack(const KillScenario& s, const std::string& scratch, const std::string& point,
                               const test::ProgramResult& r) {
  const std::string cut = ReadBytes(s.real + "/" + OtherName(s, point));
  const std::string start = "orvalis: " + s.work + "/" + OtherName(s, point) + kRefusal;
  ASSERT_TRUE(r.exitStatus == 1 && r.err.starts_with(start) && r.err.ends_with(kRefusalEnd + "\n")) << r.err;
  const std::string copy = r.err.substr(start.size(), r.err.size() - start.size() - kRefusalEnd.size() - 1);
  ASSERT_EQ(Hex(ReadBytes(copy)), Hex(kOldText)) << copy;
  const auto again = RunKillCase(s, scratch, {"lb=lf", "save-folder=out", "delfile=1", ConvertedName(s, point)});
  EXPECT_EQ(again.exitStatus, 1);
  EXPECT_EQ(again.err, "orvalis: " + s.work + "/" + ConvertedName(s, point) + kRefusal + copy + kRefusalEnd + "\n");
  EXPECT_FALSE(std::filesystem::exists(s.real + "/out/f.txt"));
  EXPECT_EQ(Hex(ReadBytes(s.real + "/" + ConvertedName(s, point))), Hex(cut));
  // As the line says: the copy's bytes into the file (keeping its names), then the copy goes.
  const int fd = ::open((s.work + "/" + ConvertedName(s, point)).c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, kOldText.data(), kOldText.size()), static_cast<ssize_t>(kOldText.size()));
  ::close(fd);
  ASSERT_EQ(::unlink(copy.c_str()), 0);
  ExpectConverted(s, point, RunKillCase(s, scratch, {"lb=lf", OtherName(s, point)}));
}

// A run killed while the old file was moved aside (a file system without exchange): the name
// is missing, and a run over it names the files the killed run left beside it, each the old
// or the new text whole, the old one among them. Given its name again, the file converts.
void ExpectMissingButNamed(const KillScenario& s, const std::string& scratch, const std::string& point,
                           const test::ProgramResult& r) {
  const std::string named = "orvalis: " + s.work + "/" + OtherName(s, point) +
                            ": No such file or directory; a run that was killed while it replaced the file left ";
  const std::vector<std::string> lines = test::OutputLines(r.err);
  ASSERT_TRUE(r.exitStatus == 1 && !lines.empty() && lines[0].starts_with(named)) << r.err;
  std::string old;
  for (const std::string& left : WriterFilesIn(s.real + "/" + point)) {
    EXPECT_NE(lines[0].find(s.work + "/" + point + "/" + left), std::string::npos) << left << " is not named";
    const std::string bytes = ReadBytes(s.real + "/" + point + "/" + left);
    EXPECT_TRUE(bytes == kOldText || bytes == kNewText) << left << ": " << Hex(bytes);
    if (bytes == kOldText) old = left;
  }
  ASSERT_FALSE(old.empty());
  ASSERT_EQ(::rename((s.real + "/" + point + "/" + old).c_str(), (s.real + "/" + OtherName(s, point)).c_str()), 0);
  for (const std::string& left : WriterFilesIn(s.real + "/" + point)) {
    ASSERT_EQ(::unlink((s.real + "/" + point + "/" + left).c_str()), 0);
  }
  ExpectConverted(s, point, RunKillCase(s, scratch, {"lb=lf", OtherName(s, point)}));
}

// Traces one run, then kills a run at each of its points and checks what the next run finds.
void EnumerateKillPoints(const KillScenario& s, const std::string& scratch) {
  const auto started = std::chrono::steady_clock::now();
  const std::string traced = PointFolder(0);
  MakeKillFixture(s, traced);
  const std::vector<test::TracedCall> calls =
      test::RecordedCalls({"-batch", "lb=lf", ConvertedName(s, traced)}, s.work, "all", scratch, true);
  ASSERT_EQ(Hex(ReadBytes(s.real + "/" + OtherName(s, traced))), Hex(kNewText));
  // From the first call that names the file (the program's own arguments are no step of its
  // way) to the last that names a path below the folder.
  std::size_t first = calls.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (first == calls.size() && calls[i].name != "execve" && calls[i].line.find("f.txt\"") != std::string::npos) {
      first = i;
    }
    if (calls[i].line.find("\"" + s.work + "/") != std::string::npos) last = i;
  }
  const std::vector<test::TracedCall> points = PointsOf(calls, first, last);
  ASSERT_GT(points.size(), 4u);
  int cut = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const test::TracedCall& p = points[i];
    const std::string point = PointFolder(static_cast<int>(i) + 1);
    SCOPED_TRACE(s.name + ", killed before " + p.line + " (" + point + ")");
    MakeKillFixture(s, point);
    if (!KilledBefore(p, {"-batch", "lb=lf", ConvertedName(s, point)}, scratch, s.work)) return;
    const std::string bytes = ReadBytes(s.real + "/" + OtherName(s, point));
    if (s.linked) {
      EXPECT_EQ(KillStat(s.real + "/" + ConvertedName(s, point)).st_ino,
                KillStat(s.real + "/" + OtherName(s, point)).st_ino);
    }
    const auto later = RunKillCase(s, scratch, {"lb=lf", OtherName(s, point)});
    if (!s.linked && !std::filesystem::exists(s.real + "/" + OtherName(s, point))) {
      ExpectMissingButNamed(s, scratch, point, later);
    } else if (bytes == kOldText || bytes == kNewText) {
      ExpectConverted(s, point, later);
    } else {
      ++cut;
      ExpectRefusedUntilPutBack(s, scratch, point, later);
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
  // A kill between the cut for the rewrite and its write leaves the file cut: that state, and
  // its refusal, are among the points.
  if (s.linked) EXPECT_GT(cut, 0) << "no point left the file cut";
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "%s: %zu calls, %zu points (each call that changes the disk, and the end), %d left the file cut, "
      "%.1f s\n",
      s.name.c_str(), last + 1 - first, points.size(), cut, seconds);
}

// A run that deletes the source after its conversion into another folder (delfile=1),
// killed before each call that changes the disk from its last look at the written file on
// (and once after the last). The converted file is always whole; the source is whole under
// its name, or gone, or (killed while it was moved aside) whole under a temporary name that
// the next run over its name names.
void EnumerateDeletionKillPoints(const KillScenario& s, const std::string& scratch) {
  const auto started = std::chrono::steady_clock::now();
  const std::vector<std::string> run = {"-batch", "lb=lf", "save-folder=out", "delfile=1", "f.txt"};
  const std::string traced = s.real + "/" + PointFolder(0);
  std::filesystem::create_directories(traced);
  test::WriteBytes(traced + "/f.txt", kOldText);
  const std::vector<test::TracedCall> calls =
      test::RecordedCalls(run, s.work + "/" + PointFolder(0), "all", scratch, true);
  ASSERT_EQ(Hex(ReadBytes(traced + "/out/f.txt")), Hex(kNewText));
  ASSERT_FALSE(std::filesystem::exists(traced + "/f.txt"));
  // From the look at the written file, the first that follows a link (no call before it
  // deletes anything), to the last call that names the file.
  std::size_t first = calls.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string& line = calls[i].line;
    if (first == calls.size() && calls[i].name == "newfstatat" && line.find("(AT_FDCWD") == std::string::npos &&
        line.find("\"f.txt\", {") != std::string::npos && line.find("}, 0) = 0") != std::string::npos) {
      first = i;
    }
    if (first != calls.size() && line.find("f.txt") != std::string::npos) last = i;
  }
  ASSERT_LT(first, calls.size());
  const std::vector<test::TracedCall> points = PointsOf(calls, first, last);
  ASSERT_GT(points.size(), 1u);
  int kept = 0;   // the source whole under its name
  int aside = 0;  // under a temporary name
  for (std::size_t i = 0; i < points.size(); ++i) {
    const test::TracedCall& p = points[i];
    const std::string point = PointFolder(static_cast<int>(i) + 1);
    SCOPED_TRACE(s.name + ", killed before " + p.line + " (" + point + ")");
    const std::string folder = s.real + "/" + point;
    std::filesystem::create_directories(folder);
    test::WriteBytes(folder + "/f.txt", kOldText);
    if (!KilledBefore(p, run, scratch, s.work + "/" + point)) return;
    EXPECT_EQ(Hex(ReadBytes(folder + "/out/f.txt")), Hex(kNewText));
    const std::vector<std::string> left = WriterFilesIn(folder);
    const auto later = RunKillCase(s, scratch, {"lb=lf", "save-folder=out", point + "/f.txt"});
    if (std::filesystem::exists(folder + "/f.txt")) {
      ++kept;
      EXPECT_EQ(Hex(ReadBytes(folder + "/f.txt")), Hex(kOldText));
      EXPECT_EQ(left, std::vector<std::string>{});
      EXPECT_EQ(later.exitStatus, 0) << later.err;
      EXPECT_EQ(later.err, "");
    } else {
      EXPECT_LE(left.size(), 1u);
      aside += static_cast<int>(left.size());
      for (const std::string& name : left) {
        EXPECT_EQ(Hex(ReadBytes(folder + "/" + name)), Hex(kOldText)) << name;
        EXPECT_EQ(later.exitStatus, 1);
        EXPECT_NE(later.err.find(s.work + "/" + point + "/" + name), std::string::npos) << later.err;
      }
    }
  }
  std::printf("%s: %zu calls, %zu points, %d kept the source, %d left it aside, %.1f s\n", s.name.c_str(),
              last + 1 - first, points.size(), kept, aside,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

bool KillPointsWork() {
  return test::StraceWorks();
}

TEST(BatchKillPoints, AFileWithTwoNamesRewrittenInPlace) {
  if (!KillPointsWork()) GTEST_SKIP() << "needs strace";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string scratch = tree.Folder("scratch");
  EnumerateKillPoints({"two names", tree.Folder("work"), tree.Path("work"), true}, scratch);
}

TEST(BatchKillPoints, AFileWithOneNameReplaced) {
  if (!KillPointsWork()) GTEST_SKIP() << "needs strace";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string scratch = tree.Folder("scratch");
  EnumerateKillPoints({"one name", tree.Folder("work"), tree.Path("work"), false}, scratch);
}

TEST(BatchKillPoints, AFileReplacedOnAMountWithoutExchange) {
  if (!KillPointsWork()) GTEST_SKIP() << "needs strace";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string scratch = tree.Folder("scratch");
  const std::string source = tree.Folder("src");
  const std::string mount = tree.Folder("mnt");
  const test::BindMount mounted(source, mount);
  if (!mounted.Ok()) GTEST_SKIP() << "needs root, bindfs and FUSE for a mount";
  EnumerateKillPoints({"one name on a mount without exchange", mount, source, false}, scratch);
}

TEST(BatchKillPoints, ASourceDeletedAfterItsConversion) {
  if (!KillPointsWork()) GTEST_SKIP() << "needs strace";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string scratch = tree.Folder("scratch");
  EnumerateDeletionKillPoints({"deletion", tree.Folder("work"), tree.Path("work"), false}, scratch);
  const std::string source = tree.Folder("src");
  const std::string mount = tree.Folder("mnt");
  const test::BindMount mounted(source, mount);
  if (!mounted.Ok()) GTEST_SKIP() << "needs root, bindfs and FUSE for a mount";
  EnumerateDeletionKillPoints({"deletion on a mount without exchange", mount, source, false}, scratch);
}

// A stop signal ends a run at a chosen call (the first call named `call` whose line holds
// `part`, from the first whose line holds `after`); a second stop signal comes after each call
// that its handler makes to put the file back (as enumerated from one run, up to the
// handler's own end). The second signal waits: the file ends with its old bytes, by every
// name, without copy, temporary file or mark, and the run ends as the first signal ends a
// program.
const char* const kStopSignalNames[] = {"INT", "TERM", "HUP", "QUIT"};
const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void SecondSignalAtEachStep(const KillScenario& s, const std::string& scratch, const std::string& after,
                            const std::string& call, const std::string& part) {
  // SIGQUIT's default action dumps core.
  const struct rlimit noCore = {0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
  const auto runOf = [&](const std::string& point) {
    return std::vector<std::string>{"-batch", "lb=lf", ConvertedName(s, point)};
  };
  MakeKillFixture(s, PointFolder(0));
  const std::vector<test::TracedCall> plain = test::RecordedCalls(runOf(PointFolder(0)), s.work, "all", scratch, true);
  int from = 0;
  for (std::size_t k = 0; k < plain.size() && !after.empty(); ++k) {
    if (plain[k].line.find(after) != std::string::npos) {
      from = static_cast<int>(k);
      break;
    }
  }
  const int at = test::FindCall(plain, call, part, static_cast<std::size_t>(from));
  ASSERT_GE(at, 0);
  const auto firstSignal = [&](int k) {
    return call + ":signal=" + kStopSignalNames[k] +
           ":when=" + std::to_string(plain[static_cast<std::size_t>(at)].index);
  };

  // The handler's calls, from one run stopped by the first signal alone.
  MakeKillFixture(s, PointFolder(1));
  const std::string log = scratch + "/signalled";
  int endedBy = 0;
  (void)test::FinishOrvalisProgram(
      test::StartOrvalisProgram(
          runOf(PointFolder(1)), scratch, s.work, test::kTracedEnvironment,
          test::Traced({"-f", "-qq", "-y", "-o", log, "-e", "trace=all", "-e", "inject=" + firstSignal(0)})),
      &endedBy);
  ASSERT_EQ(endedBy, SIGINT);
  ASSERT_EQ(Hex(ReadBytes(s.real + "/" + OtherName(s, PointFolder(1)))), Hex(kOldText));
  const std::string text = ReadBytes(log);
  const std::size_t delivered = text.find(" --- SIGINT ");
  ASSERT_NE(delivered, std::string::npos) << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
  const std::size_t lineStart = text.rfind('\n', delivered);
  const pid_t handlerThread =
      static_cast<pid_t>(std::stol(text.substr(lineStart == std::string::npos ? 0 : lineStart + 1)));
  const std::vector<test::TracedCall> calls = test::TracedCalls(text);
  std::vector<test::TracedCall> steps;
  bool changes = false;
  for (std::size_t k = test::TracedCalls(text.substr(0, delivered)).size(); k < calls.size(); ++k) {
    const test::TracedCall& step = calls[k];
    if (step.thread != handlerThread) continue;
    // The handler ends the process from here on: the file is back.
    if (step.name == "rt_sigaction" && step.line.find("SIG_DFL") != std::string::npos) break;
    EXPECT_TRUE(test::OnlyThisCallCounts(calls, step)) << "another thread makes as many: " << step.line;
    changes = changes || test::DiskEffectOf(step) == test::DiskEffect::kChanges;
    steps.push_back(step);
  }
  ASSERT_TRUE(changes) << "the handler put nothing back";

  // After every step one second signal, the four in turn; after a step that changes the
  // disk each of the four.
  int point = 2;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const bool changing = test::DiskEffectOf(steps[k]) == test::DiskEffect::kChanges;
    for (int turn = 0; turn < (changing ? 4 : 1); ++turn) {
      const int first = static_cast<int>((k + 1) % 4);
      const int second = static_cast<int>((k + static_cast<std::size_t>(turn)) % 4);
      const std::string folder = PointFolder(point++);
      SCOPED_TRACE(s.name + ": SIG" + kStopSignalNames[first] + ", then SIG" + kStopSignalNames[second] + " after " +
                   steps[k].line + " (" + folder + ")");
      MakeKillFixture(s, folder);
      test::StoppedRun run(runOf(folder), scratch, s.work, steps[k], {}, {firstSignal(first)});
      ASSERT_TRUE(run.Stopped()) << run.Where();
      int signal = 0;
      const test::ProgramResult r = run.End(kStopSignals[second], &signal);
      EXPECT_EQ(signal, kStopSignals[first]) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(Hex(ReadBytes(s.real + "/" + ConvertedName(s, folder))), Hex(kOldText));
      EXPECT_EQ(KillStat(s.real + "/" + ConvertedName(s, folder)).st_ino,
                KillStat(s.real + "/" + OtherName(s, folder)).st_ino);
      for (const std::string& named : KillFolders(s, folder)) {
        EXPECT_EQ(WriterFilesIn(named), std::vector<std::string>{});
      }
      EXPECT_LT(::getxattr((s.real + "/" + OtherName(s, folder)).c_str(), "user.orvalis.rewriting", nullptr, 0), 0);
    }
  }
  std::printf("%s: %zu steps of the handler, %d runs\n", s.name.c_str(), steps.size(), point - 2);
}

// A file with two names, stopped just after it was cut for its rewrite in place (at the seek
// to its start that follows): the old bytes go back.
TEST(BatchStopSignals, ASecondSignalWaitsForTheRestore) {
  if (!KillPointsWork()) GTEST_SKIP() << "needs strace";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  SecondSignalAtEachStep({"two names", tree.Folder("work"), tree.Path("work"), true}, tree.Folder("scratch"),
                         "/A/f.txt>, 0) = 0", "lseek", "/A/f.txt>");
}

// A file replaced on a mount without exchange, stopped just after its old file was moved
// aside: the old file goes back under its name.
TEST(BatchStopSignals, ASecondSignalWaitsForTheOldFileToGoBack) {
  if (!KillPointsWork()) GTEST_SKIP() << "needs strace";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string source = tree.Folder("src");
  const std::string mount = tree.Folder("mnt");
  const test::BindMount mounted(source, mount);
  if (!mounted.Ok()) GTEST_SKIP() << "needs root, bindfs and FUSE for a mount";
  SecondSignalAtEachStep({"one name on a mount without exchange", mount, source, false}, tree.Folder("scratch"), "",
                         "renameat", "\"f.txt\", ");
}

// A run over a folder of many files converts them on several threads: the first stop signal
// comes as the file with two names among them was cut for its rewrite in place, the second,
// sent to the process, after the handler's write of the old bytes back. The thread that
// handles the first blocks the second, so another thread takes it: that one waits too.
TEST(BatchStopSignals, ASecondSignalOnAnotherThreadWaitsToo) {
  if (!KillPointsWork()) GTEST_SKIP() << "needs strace";
  const struct rlimit noCore = {0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string scratch = tree.Folder("scratch");
  const KillScenario s{"many files", tree.Folder("work"), tree.Path("work"), true};
  constexpr int kFiles = 200;
  const auto fixture = [&](const std::string& point) {
    MakeKillFixture(s, point);
    for (int k = 0; k < kFiles; ++k) test::WriteBytes(s.real + "/" + point + "/A/g" + std::to_string(k), kOldText);
  };
  const auto runOf = [&](const std::string& point) {
    return std::vector<std::string>{"-batch", "lb=lf", point + "/A"};
  };
  // Only the rewrite in place cuts files: its copy first, then the file.
  const auto firstSignal = [&](int k) { return std::string("ftruncate:signal=") + kStopSignalNames[k] + ":when=2"; };
  fixture(PointFolder(0));
  const std::string log = scratch + "/signalled";
  int endedBy = 0;
  (void)test::FinishOrvalisProgram(
      test::StartOrvalisProgram(
          runOf(PointFolder(0)), scratch, s.work, test::kTracedEnvironment,
          test::Traced({"-f", "-qq", "-y", "-o", log, "-e", "trace=all", "-e", "inject=" + firstSignal(0)})),
      &endedBy);
  ASSERT_EQ(endedBy, SIGINT);
  const std::string text = ReadBytes(log);
  const std::size_t delivered = text.find(" --- SIGINT ");
  ASSERT_NE(delivered, std::string::npos);
  const std::size_t lineStart = text.rfind('\n', delivered);
  const pid_t handlerThread =
      static_cast<pid_t>(std::stol(text.substr(lineStart == std::string::npos ? 0 : lineStart + 1)));
  const std::vector<test::TracedCall> calls = test::TracedCalls(text);
  std::optional<test::TracedCall> restore;
  for (std::size_t k = test::TracedCalls(text.substr(0, delivered)).size(); k < calls.size() && !restore; ++k) {
    if (calls[k].thread == handlerThread && calls[k].name == "pwrite64") restore = calls[k];
  }
  ASSERT_TRUE(restore) << "the handler wrote nothing back";
  ASSERT_TRUE(test::OnlyThisCallCounts(calls, *restore)) << restore->line;

  // The same signal twice (Ctrl-C pressed again, the two hang-ups of a closed terminal), and
  // one after another.
  for (int pair = 0; pair < 5; ++pair) {
    const int first = pair % 4;
    const int second = pair < 4 ? first : 3;
    const std::string point = PointFolder(pair + 1);
    SCOPED_TRACE(std::string("SIG") + kStopSignalNames[first] + ", then SIG" + kStopSignalNames[second] + " (" +
                 point + ")");
    fixture(point);
    test::StoppedRun run(runOf(point), scratch, s.work, *restore, {}, {firstSignal(first)});
    ASSERT_TRUE(run.Stopped()) << run.Where();
    std::error_code ec;
    const auto tasks = std::distance(
        std::filesystem::directory_iterator("/proc/" + std::to_string(run.Program()) + "/task", ec),
        std::filesystem::directory_iterator());
    if (tasks < 2) GTEST_SKIP() << "one processor: the run converts on one thread";
    int signal = 0;
    const test::ProgramResult r = run.End(kStopSignals[second], &signal);
    EXPECT_EQ(signal, kStopSignals[first]) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Hex(ReadBytes(s.real + "/" + OtherName(s, point))), Hex(kOldText));
    EXPECT_EQ(KillStat(s.real + "/" + ConvertedName(s, point)).st_ino,
              KillStat(s.real + "/" + OtherName(s, point)).st_ino);
    for (const std::string& named : KillFolders(s, point)) EXPECT_EQ(WriterFilesIn(named), std::vector<std::string>{});
    EXPECT_LT(::getxattr((s.real + "/" + OtherName(s, point)).c_str(), "user.orvalis.rewriting", nullptr, 0), 0);
    for (int k = 0; k < kFiles; ++k) {
      const std::string bytes = ReadBytes(s.real + "/" + point + "/A/g" + std::to_string(k));
      EXPECT_TRUE(bytes == kOldText || bytes == kNewText) << k << ": " << Hex(bytes);
    }
  }
}

// What a killed run leaves of a file whose name is then missing: a later run over its
// folder, a folder search or a run that writes into it, names each such file with the file
// it belongs to, fails, and neither converts nor removes it.
struct LeftoverCase {
  std::string name;
  bool onMount = false;                // a FUSE mount without RENAME_EXCHANGE
  std::vector<std::string> killedRun;  // in the work folder, after -batch
  std::string calls;                   // the kinds recorded
  std::string call;                    // the call the run is killed at: the last of that kind
  std::string part;                    // whose line holds this
  std::string removedAfter;            // a name the user removes afterwards
  std::string belongsTo;               // the file the leftovers belong to ("" for a kept copy)
};

TEST(BatchStopSignals, LeftoversOfAMissingFileAreNamedByRunsOverTheirFolder) {
  if (!KillPointsWork()) GTEST_SKIP() << "needs strace";
  const std::vector<LeftoverCase> cases = {
      {"the source of delfile=1 moved aside, not yet removed", false,
       {"lb=lf", "save-folder=out", "delfile=1", "src/a.txt"}, "renameat2,unlinkat,linkat", "unlinkat", ".a.txt.tmp-",
       "", "src/a.txt"},
      {"the same on a mount without exchange", true, {"lb=lf", "save-folder=out", "delfile=1", "src/a.txt"},
       "renameat,renameat2,unlinkat,linkat", "unlinkat", ".a.txt.tmp-", "", "src/a.txt"},
      {"the old file moved aside on a mount without exchange, the new one not yet named", true, {"lb=lf", "src/a.txt"},
       "renameat,renameat2,unlinkat,linkat", "linkat", "\"a.txt\", 0)", "", "src/a.txt"},
      {"a file with two names rewritten in place, its copy kept, the name rewritten by removed", false,
       {"lb=lf", "src/a.txt"}, "ftruncate", "ftruncate", "/src/a.txt>", "src/a.txt", ""},
  };
  std::string notRun;
  for (const LeftoverCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    const std::string scratch = tree.Folder("scratch");
    const std::string real = tree.Folder("work");
    std::string work = real;
    std::optional<test::BindMount> mounted;
    if (c.onMount) {
      work = tree.Folder("mnt");
      mounted.emplace(real, work);
      if (!mounted->Ok()) {
        notRun += (notRun.empty() ? "" : "; ") + c.name;
        continue;
      }
    }
    const auto fixture = [&](const std::string& at) {
      std::filesystem::create_directories(real + "/" + at + "/src");
      std::filesystem::create_directories(real + "/" + at + "/other");
      test::WriteBytes(real + "/" + at + "/src/a.txt", kOldText);
      test::WriteBytes(real + "/" + at + "/src/b.txt", kOldText);
      test::WriteBytes(real + "/" + at + "/src/c.txt", kOldText);
      if (c.removedAfter.empty()) return;
      ASSERT_EQ(::link((real + "/" + at + "/src/a.txt").c_str(), (real + "/" + at + "/other/a.txt").c_str()), 0);
    };
    std::vector<std::string> killed = c.killedRun;
    killed.insert(killed.begin(), "-batch");
    fixture("traced");
    const std::vector<test::TracedCall> calls =
        test::RecordedCalls(killed, work + "/traced", c.calls, scratch, c.call == "ftruncate");
    int at = -1;
    for (int k = test::FindCall(calls, c.call, c.part); k >= 0;
         k = test::FindCall(calls, c.call, c.part, static_cast<std::size_t>(k) + 1)) {
      at = k;
    }
    ASSERT_GE(at, 0);
    fixture("run");
    ASSERT_TRUE(KilledBefore(calls[static_cast<std::size_t>(at)], killed, scratch, work + "/run"));
    if (!c.removedAfter.empty()) ASSERT_EQ(::unlink((real + "/run/" + c.removedAfter).c_str()), 0);
    const std::string src = real + "/run/src";
    ASSERT_FALSE(std::filesystem::exists(src + "/a.txt"));
    const std::vector<std::string> left = WriterFilesIn(src);
    ASSERT_FALSE(left.empty());
    std::vector<std::string> bytes;
    for (const std::string& name : left) bytes.push_back(ReadBytes(src + "/" + name));

    // A run that writes into the folder, and a folder search (hidden files too).
    const std::vector<std::vector<std::string>> later = {
        {"-batch", "lb=lf", "src/b.txt"}, {"-batch", "lb=lf", "filter-hiddenfiles=1", "src"}};
    for (const std::vector<std::string>& args : later) {
      SCOPED_TRACE(args.back());
      const test::ProgramResult r = test::RunOrvalisProgram(args, scratch, work + "/run", kKillEnvironment);
      EXPECT_EQ(r.exitStatus, 1) << r.err;
      const std::vector<std::string> lines = test::OutputLines(r.err);
      EXPECT_EQ(lines.size(), left.size()) << r.err;
      for (std::size_t k = 0; k < left.size(); ++k) {
        const std::string start = "orvalis: " + work + "/run/src/" + left[k] + ": left by a run that was killed while ";
        const std::string names = c.belongsTo.empty()
                                      ? "), which has no name in " + work + "/run/src now"
                                      : " " + work + "/run/" + c.belongsTo + ", whose name is missing now";
        const bool named = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
          return line.starts_with(start) && line.find(names) != std::string::npos;
        });
        EXPECT_TRUE(named) << left[k] << " is not named with " << names << ":\n" << r.err;
        // Neither converted nor removed.
        EXPECT_EQ(Hex(ReadBytes(src + "/" + left[k])), Hex(bytes[k])) << left[k];
      }
      EXPECT_EQ(WriterFilesIn(src), left);
      EXPECT_EQ(Hex(ReadBytes(src + "/b.txt")), Hex(kNewText));
    }
    EXPECT_EQ(Hex(ReadBytes(src + "/c.txt")), Hex(kNewText));
  }
  if (!notRun.empty()) GTEST_SKIP() << "needs root, bindfs and FUSE for a mount: " << notRun;
}

}  // namespace batch_kill_points_test
}  // namespace orv
