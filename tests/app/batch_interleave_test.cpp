// Batch runs of the built program stopped after each of their steps on a file in turn (strace
// stops the whole run there until it is let go) while another program acts on that file:
// writes into it, cuts it, saves a new file under its name or gives it another name. Whatever the moment, that
// program's bytes are never lost, moved or overlaid, a file the run could not finish safely is reported and keeps what
// it had, and a file with several names stays one file. Also the cases these steps meet on their own: a name added
// while a file is converted, and file systems without modes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/bind_mount.h"
#include "app/run_program.h"
#include "app/traced_run.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace batch_interleave_test {

using test::Hex;
using test::ReadBytes;
using test::TempTree;
using test::TracedCall;

const std::vector<std::string> kInterleaveEnvironment = {"ORVALIS_ANSI_CODEPAGE=1252"};

const std::string kOld = "one\r\ntwo\r\nthree\r\n";
const std::string kNew = "one\ntwo\nthree\n";
const std::string kSaved = "saved\r\n";
const std::string kSavedNew = "saved\n";
// Where the other program writes, and what: inside both the old and the new text, so that
// where its bytes end up shows which text they went into (the commands below say the same).
constexpr off_t kWriteAt = 6;
const std::string kWritten = "ZZ";
constexpr off_t kCutAt = 7;

std::string Overlaid(std::string bytes, std::size_t at, std::string_view with) {
  return bytes.replace(at, with.size(), with);
}

std::string CrLfToLf(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) out += text[at];
  }
  return out;
}

struct stat InterleaveStat(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) st.st_ino = 0;
  return st;
}

// A temporary tree with a scratch folder, and its folder src mounted through bindfs on mnt
// (mounted.Ok() is false where no FUSE mount can be made).
struct TreeWithMount {
  TempTree tree;
  std::string scratch = tree.Folder("scratch");
  std::string source = tree.Folder("src");
  std::string mount = tree.Folder("mnt");
  test::BindMount mounted{source, mount};
};

enum class Kind {
  kInPlace,          // a file with two names (a.txt, b.txt), rewritten in place
  kReplaced,         // a file with one name, replaced by a new file (RENAME_EXCHANGE)
  kWithoutExchange,  // the same on a FUSE mount without RENAME_EXCHANGE
};
enum class Action { kWrites, kCuts, kSaves, kLinks };
const char* const kActionNames[] = {"writes", "cuts", "saves", "links"};

// The other program: a shell that acts on the file in the folder (an open of it may wait
// for the run's lease) and exits with 0 when it could.
pid_t StartOtherProgram(Action action, const std::string& folder) {
  static const char* const kCommands[] = {
      "printf ZZ | dd of=a.txt bs=1 seek=6 conv=notrunc status=none",
      "truncate -s 7 a.txt",
      "printf 'saved\\r\\n' > .a.edit && mv .a.edit a.txt",
      "ln a.txt c.txt",
  };
  const std::string command = "cd " + folder + " && " + kCommands[static_cast<int>(action)];
  const char* const argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, const_cast<char* const*>(argv), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// The steps of a run that another program's action can fall between: the calls of the
// converting thread from its opening of the file on (and the call before it) that touch the
// file, its folder's entries of the file and of the writer's own files, or descriptors of
// these. The reading
// of the file is one step (its first read: what comes between its reads changes nothing
// the checks after it do not see); the program's other output is left out.
std::vector<TracedCall> RunSteps(const std::vector<TracedCall>& calls) {
  std::vector<TracedCall> steps;
  std::size_t from = 0;
  while (from < calls.size() && !(calls[from].name == "openat" &&
                                  calls[from].line.find("\"a.txt\", O_RDONLY|O_NOCTTY") != std::string::npos)) {
    ++from;
  }
  if (from == calls.size()) return steps;
  const pid_t thread = calls[from].thread;
  // A stop after a step is a stop before the next: the first is the call before the opening.
  const int before = test::StepBefore(calls, static_cast<int>(from));
  if (before >= 0) steps.push_back(calls[static_cast<std::size_t>(before)]);
  std::set<std::string> files;  // descriptors of the file and the writer's files, as strace writes them
  const auto descriptor = [](const std::string& line) {
    const std::size_t open = line.find('(');
    return line.substr(open + 1, line.find_first_of(",)", open) - open - 1);
  };
  const auto result = [](const std::string& line) {
    const std::size_t equals = line.rfind(" = ");
    return equals == std::string::npos ? std::string()
                                       : line.substr(equals + 3, line.find(' ', equals + 3) - equals - 3);
  };
  bool read = false;
  bool reading = false;
  for (std::size_t k = from; k < calls.size(); ++k) {
    const TracedCall& c = calls[k];
    if (c.thread != thread) continue;
    const bool named = c.line.find("a.txt") != std::string::npos || c.line.find(".orvalis-old-") != std::string::npos ||
                       c.line.find("O_TMPFILE") != std::string::npos;
    // Reading ends where writing begins: the write access check, or a new file.
    if (reading && (c.name == "faccessat2" || c.line.find("O_TMPFILE") != std::string::npos ||
                    c.line.find(".tmp-") != std::string::npos)) {
      reading = false;
    }
    const bool onFile = files.count(descriptor(c.line)) != 0;
    bool step = false;
    if (c.name == "openat") {
      step = named;
      if (named && result(c.line).find_first_not_of("0123456789") == std::string::npos) files.insert(result(c.line));
    } else if (c.name == "fcntl") {
      if (onFile && c.line.find("F_DUPFD") != std::string::npos) files.insert(result(c.line));
      step = onFile && c.line.find("LEASE") != std::string::npos;
    } else if (c.name == "close") {
      step = onFile;
      files.erase(descriptor(c.line));
    } else if (c.name == "pread64") {
      step = onFile && !read;
      reading = reading || (onFile && !read);
      read = read || onFile;
    } else if (c.name == "newfstatat" || c.name == "statx") {
      step = named || (onFile && c.line.find("\"\"") != std::string::npos);
    } else if (c.name == "linkat" || c.name == "renameat" || c.name == "renameat2" || c.name == "unlinkat" ||
               c.name == "faccessat2") {
      step = named || c.line.find(".tmp-") != std::string::npos;
    } else {
      step = onFile;  // flock, ftruncate, write, fdatasync, fsetxattr ...
    }
    if (step && (!reading || c.name == "pread64")) steps.push_back(c);
  }
  return steps;
}

const char* const kStepCalls =
    "openat,close,flock,fcntl,ftruncate,write,pread64,fdatasync,fsync,fsetxattr,fremovexattr,fgetxattr,linkat,"
    "renameat,renameat2,unlinkat,newfstatat,statx,faccessat2";

// One point: a run stopped after one step while the other program acts, and what came of it.
struct PointResult {
  test::ProgramResult run;
  bool held = false;     // the run stopped right after the step
  bool settled = false;  // the other program ended, or waits for the run's lease
  bool acted = false;    // the other program's action succeeded
  std::string where;     // where the run stopped, or why it did not
};

const std::vector<std::string> kInPlaceArgs = {"-batch", "lb=lf", "a.txt"};

PointResult RunPoint(const TracedCall& step, Action action, const std::string& folder, const std::string& scratch,
                     const std::vector<std::string>& args = kInPlaceArgs) {
  PointResult p;
  test::StoppedRun run(args, scratch, folder, step);
  p.held = run.Stopped();
  p.where = run.Where();
  if (!p.held) {
    p.run = run.Continue();
    return p;
  }
  const pid_t other = StartOtherProgram(action, folder);
  p.settled = other > 0 && test::EndedOrWaitsForALease(other);
  p.run = run.Continue();
  int status = 0;
  if (other > 0 && !test::EndedWithin(other, test::kHangBound)) test::KillProcessTree(other);
  while (other > 0 && ::waitpid(other, &status, 0) < 0 && errno == EINTR) {
  }
  p.acted = other > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return p;
}

// Why a point tested another moment than the one it names; empty when it did not.
std::string NotTheMomentNamed(const PointResult& p) {
  if (!p.held) return "the run never stopped there (" + p.where + ")";
  if (!p.settled) return "the other program neither ended nor waited for the run";
  return {};
}

// What the name (and the file's other names) must hold after the other program's action:
// empty when it does, else what is wrong (oneOf compares with the bytes of a.txt).
template <typename OneOf>
std::string ExpectedAfterAction(Kind kind, Action action, bool acted, bool ok, const std::string& folder,
                                const OneOf& oneOf) {
  const std::string a = ReadBytes(folder + "/a.txt");
  std::string wrong;
  switch (action) {
    case Action::kWrites: {
      const std::string before = Overlaid(kOld, kWriteAt, kWritten);
      wrong = !acted ? oneOf(a, {ok ? kNew : kOld})
              : ok   ? oneOf(a, {CrLfToLf(before), Overlaid(kNew, kWriteAt, kWritten)})
                     : oneOf(a, {before});
      break;
    }
    case Action::kCuts:
      wrong = !acted ? oneOf(a, {ok ? kNew : kOld})
              : ok   ? oneOf(a, {CrLfToLf(kOld.substr(0, kCutAt)), kNew.substr(0, kCutAt)})
                     : oneOf(a, {kOld.substr(0, kCutAt)});
      break;
    case Action::kSaves:
      // The saved file is never touched once it has the name.
      wrong = !acted ? oneOf(a, {ok ? kNew : kOld}) : oneOf(a, {kSaved, ok ? kSavedNew : kSaved});
      if (wrong.empty() && acted && kind == Kind::kInPlace) {
        const std::string b = ReadBytes(folder + "/b.txt");
        const bool fine = ok ? (a == kSaved && b == kNew) || (a == kSavedNew && b == kOld) : b == kOld;
        if (!fine) wrong = "the other name holds " + Hex(b);
      }
      break;
    case Action::kLinks:
      wrong = oneOf(a, {ok ? kNew : kOld});
      if (wrong.empty() && acted &&
          InterleaveStat(folder + "/c.txt").st_ino != InterleaveStat(folder + "/a.txt").st_ino) {
        wrong = "the new name is another file, holding " + Hex(ReadBytes(folder + "/c.txt"));
      }
      break;
  }
  return wrong;
}

// What may be found after a point; empty when all is well, else what is wrong.
std::string CheckPoint(Kind kind, Action action, const PointResult& p, const std::string& folder,
                       const std::string& physical) {
  const std::string a = ReadBytes(folder + "/a.txt");
  const bool ok = p.run.exitStatus == 0 && p.run.err.empty();
  const std::vector<std::string> lines = test::OutputLines(p.run.err);
  const bool reported =
      p.run.exitStatus == 1 && lines.size() == 1 && lines[0].starts_with("orvalis: " + folder + "/a.txt: Error - ");
  if (!ok && !reported) return "exit " + std::to_string(p.run.exitStatus) + ": " + p.run.err;
  const auto oneOf = [&](const std::string& bytes, std::initializer_list<std::string> allowed) {
    for (const std::string& x : allowed) {
      if (bytes == x) return std::string();
    }
    return (ok ? "written, " : "reported, ") + std::string("found ") + Hex(bytes);
  };
  std::string wrong;
  const bool acted = p.acted;
  // Where a file the other program made under the name while the old one was moved aside
  // (it opened the name it found missing) keeps the name, the old file is kept and named.
  const std::size_t keptAt = p.run.err.find(" is kept in ");
  if (reported && keptAt != std::string::npos) {
    const std::string kept = p.run.err.substr(keptAt + 12, p.run.err.find('\n', keptAt) - keptAt - 12);
    const std::string old = ReadBytes(kept);
    if (old != kOld && old != Overlaid(kOld, kWriteAt, kWritten) && old != kOld.substr(0, kCutAt)) {
      return "the file kept holds " + Hex(old);
    }
    wrong = oneOf(a, {std::string(kWriteAt, '\0') + kWritten, std::string(kCutAt, '\0'), kSaved});
  } else {
    wrong = ExpectedAfterAction(kind, action, acted, ok, folder, oneOf);
  }
  if (!wrong.empty()) return wrong;
  if (kind == Kind::kInPlace && !(action == Action::kSaves && acted) &&
      InterleaveStat(folder + "/b.txt").st_ino != InterleaveStat(folder + "/a.txt").st_ino) {
    return "the two names are two files";
  }
  for (const std::string& left : test::WriterFilesIn(physical)) {
    if (p.run.err.find(left) == std::string::npos) return left + " is left unnamed";
  }
  if (::getxattr((folder + "/a.txt").c_str(), "user.orvalis.rewriting", nullptr, 0) >= 0) return "the mark stayed";
  return {};
}

// Three kinds of writes, each stopped after every step in turn while another program writes
// into the file, cuts it, saves another file under its name or gives it another name (each
// point a fresh file and run; several at once). Every point must stop where it says and the
// other program must have acted (or wait for the run) before the run goes on.
TEST(BatchInterleave, EveryStepAgainstAnotherProgram) {
  if (!test::StraceWorks()) GTEST_SKIP() << "needs strace";
  const auto start = std::chrono::steady_clock::now();
  const TreeWithMount t;
  ASSERT_TRUE(t.tree.Ok());
  const TempTree& tree = t.tree;
  const std::string& scratch = t.scratch;
  const std::string& source = t.source;
  const std::string& mount = t.mount;
  const test::BindMount& mounted = t.mounted;
  struct KindSetup {
    Kind kind;
    std::string name;
    std::string folder;    // where the run and the other program see the points' folders
    std::string physical;  // the same folders as they lie on the disk
  };
  std::vector<KindSetup> kinds = {{Kind::kInPlace, "a file with two names", tree.Folder("inplace"), ""},
                                  {Kind::kReplaced, "a file with one name", tree.Folder("replaced"), ""}};
  if (mounted.Ok()) {
    kinds.push_back({Kind::kWithoutExchange, "a file with one name on a mount without exchange", mount, source});
  } else {
    std::printf("no FUSE mount here: the kind without exchange is left out\n");
  }
  const auto makeFile = [](Kind kind, const std::string& folder) {
    std::filesystem::create_directories(folder);
    test::WriteBytes(folder + "/a.txt", kOld);
    if (kind == Kind::kInPlace) (void)::link((folder + "/a.txt").c_str(), (folder + "/b.txt").c_str());
  };
  struct Point {
    std::size_t kind;
    TracedCall step;
    Action action;
    std::string folder;
    std::string physical;
  };
  std::vector<Point> points;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    KindSetup& setup = kinds[k];
    if (setup.physical.empty()) setup.physical = setup.folder;
    makeFile(setup.kind, setup.folder + "/recorded");
    const std::vector<TracedCall> calls =
        test::RecordedCalls({"-batch", "lb=lf", "a.txt"}, setup.folder + "/recorded", kStepCalls, scratch);
    const std::vector<TracedCall> steps = RunSteps(calls);
    ASSERT_GT(steps.size(), 10u) << setup.name;
    for (const TracedCall& step : steps) {
      EXPECT_TRUE(test::OnlyThisCallCounts(calls, step)) << "another thread makes as many: " << step.line;
    }
    ASSERT_EQ(ReadBytes(setup.folder + "/recorded/a.txt"), kNew) << setup.name;
    std::printf("%s: %zu steps\n", setup.name.c_str(), steps.size());
    for (const TracedCall& step : steps) {
      for (const Action action : {Action::kWrites, Action::kCuts, Action::kSaves, Action::kLinks}) {
        const std::string name = "p" + std::to_string(points.size());
        points.push_back({k, step, action, setup.folder + "/" + name, setup.physical + "/" + name});
        makeFile(setup.kind, points.back().folder);
      }
    }
  }
  std::mutex mutex;
  std::vector<std::string> failures;
  std::map<std::string, int> seen;  // outcomes by kind and action
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < points.size();) {
      const Point& pt = points[i];
      const std::string own = scratch + "/w" + std::to_string(i);
      std::filesystem::create_directories(own);
      const PointResult p = RunPoint(pt.step, pt.action, pt.folder, own);
      std::string wrong = NotTheMomentNamed(p);
      if (wrong.empty()) wrong = CheckPoint(kinds[pt.kind].kind, pt.action, p, pt.folder, pt.physical);
      const std::lock_guard lock(mutex);
      const std::string where = kinds[pt.kind].name + ", stopped after " + pt.step.line.substr(0, 120) +
                                ", another program " + kActionNames[static_cast<int>(pt.action)];
      if (!wrong.empty()) failures.push_back(where + ": " + wrong);
      ++seen[kinds[pt.kind].name + ", " + kActionNames[static_cast<int>(pt.action)] +
             (p.run.exitStatus == 0 ? ": written" : ": reported")];
    }
  };
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
  for (const auto& [what, count] : seen) std::printf("%s %d\n", what.c_str(), count);
  std::printf("%zu points, each run stopped after its step while the other program acted, %.1f s\n", points.size(),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  EXPECT_EQ(failures, std::vector<std::string>{});
  if (!mounted.Ok()) GTEST_SKIP() << "the kind on a mount without exchange needs a FUSE mount (root)";
}

// The source deleted after its conversion into another folder (delfile=1): stopped after each
// step from the one before the run's last look at the written file on, while another program
// writes into the source, cuts it, saves another file under its name or gives it another
// name. The converted file is always complete; the other program's bytes are never deleted
// with the source (the source stays, with a line, or went before it acted, which then made a
// new file); a file saved under the name always keeps it. Every point must stop where it says.
TEST(BatchInterleave, TheSourceDeletedAfterItsConversion) {
  if (!test::StraceWorks()) GTEST_SKIP() << "needs strace";
  const auto start = std::chrono::steady_clock::now();
  const TreeWithMount t;
  ASSERT_TRUE(t.tree.Ok());
  const std::vector<std::string> args = {"-batch", "lb=lf", "save-folder=out", "delfile=1", "a.txt"};
  struct Where {
    std::string name;
    std::string folder;    // as the run sees it
    std::string physical;  // on the disk
  };
  std::vector<Where> places = {{"ext4", t.tree.Folder("local"), ""}};
  if (t.mounted.Ok()) places.push_back({"a mount without exchange", t.mount, t.source});
  struct Point {
    std::size_t place;
    TracedCall step;
    Action action;
    std::string folder;
    std::string physical;
  };
  std::vector<Point> points;
  for (std::size_t k = 0; k < places.size(); ++k) {
    Where& place = places[k];
    if (place.physical.empty()) place.physical = place.folder;
    std::filesystem::create_directories(place.folder + "/recorded");
    test::WriteBytes(place.folder + "/recorded/a.txt", kOld);
    const std::vector<TracedCall> calls = test::RecordedCalls(args, place.folder + "/recorded", kStepCalls, t.scratch);
    const std::vector<TracedCall> steps = RunSteps(calls);
    ASSERT_EQ(ReadBytes(place.folder + "/recorded/out/a.txt"), kNew) << place.name;
    ASSERT_FALSE(std::filesystem::exists(place.folder + "/recorded/a.txt")) << place.name;
    // The deletion begins where the written file is looked at through the link it may be.
    std::size_t first = 0;
    while (first < steps.size() &&
           !(steps[first].name == "newfstatat" && steps[first].line.find("\"a.txt\", {") != std::string::npos &&
             steps[first].line.find("}, 0) = 0") != std::string::npos)) {
      ++first;
    }
    ASSERT_LT(first + 4, steps.size()) << place.name;
    // A stop after the step before it is a stop before that look.
    if (first > 0) --first;
    std::printf("%s: %zu steps\n", place.name.c_str(), steps.size() - first);
    for (std::size_t i = first; i < steps.size(); ++i) {
      EXPECT_TRUE(test::OnlyThisCallCounts(calls, steps[i])) << "another thread makes as many: " << steps[i].line;
      for (const Action action : {Action::kWrites, Action::kCuts, Action::kSaves, Action::kLinks}) {
        const std::string name = "d" + std::to_string(points.size());
        points.push_back({k, steps[i], action, place.folder + "/" + name, place.physical + "/" + name});
        std::filesystem::create_directories(points.back().folder);
        test::WriteBytes(points.back().folder + "/a.txt", kOld);
      }
    }
  }
  std::mutex mutex;
  std::vector<std::string> failures;
  std::map<std::string, int> seen;
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < points.size();) {
      const Point& pt = points[i];
      const std::string own = t.scratch + "/d" + std::to_string(i);
      std::filesystem::create_directories(own);
      const PointResult p = RunPoint(pt.step, pt.action, pt.folder, own, args);
      std::string wrong = NotTheMomentNamed(p);
      const bool deleted = p.run.exitStatus == 0 && p.run.err.empty();
      const std::vector<std::string> lines = test::OutputLines(p.run.err);
      const bool reported =
          p.run.exitStatus == 1 && lines.size() == 1 && lines[0].starts_with("orvalis: " + pt.folder + "/a.txt: ");
      const auto bytesOf = [](const std::string& path) {
        return std::filesystem::exists(path) ? ReadBytes(path) : std::string("-");
      };
      const std::string a = bytesOf(pt.folder + "/a.txt");
      const std::string out = bytesOf(pt.folder + "/out/a.txt");
      if (wrong.empty() && !deleted && !reported) wrong = "exit " + std::to_string(p.run.exitStatus) + ": " + p.run.err;
      // The other program's bytes are under the name: in the source it changed, or in a file
      // it made there once the source was gone. What was written is whole.
      std::string after = kOld;  // the source once the other program acted on it
      std::string made = "-";    // what it made under a missing name
      if (p.acted && pt.action == Action::kWrites) {
        after = Overlaid(kOld, kWriteAt, kWritten);
        made = std::string(kWriteAt, '\0') + kWritten;
      } else if (p.acted && pt.action == Action::kCuts) {
        after = kOld.substr(0, kCutAt);
        made = std::string(kCutAt, '\0');
      } else if (p.acted && pt.action == Action::kSaves) {
        after = made = kSaved;
      }
      const bool inName = a == after || (a == made && made != "-") || (after == kOld && a == "-");
      if (wrong.empty() && !(inName && (out == kNew || out == "-"))) {
        wrong = "found " + Hex(a) + " under the name and " + Hex(out) + " written";
      }
      if (wrong.empty() && deleted && out == "-") wrong = "nothing was written";
      if (wrong.empty() && p.acted && pt.action == Action::kLinks && ReadBytes(pt.folder + "/c.txt") != kOld) {
        wrong = "the new name lost the file";
      }
      for (const std::string& left : test::WriterFilesIn(pt.physical)) {
        if (wrong.empty() && p.run.err.find(left) == std::string::npos) wrong = left + " is left unnamed";
      }
      const std::lock_guard lock(mutex);
      if (!wrong.empty()) {
        failures.push_back(places[pt.place].name + ", stopped after " + pt.step.line.substr(0, 120) +
                           ", another program " + kActionNames[static_cast<int>(pt.action)] + ": " + wrong);
      }
      ++seen[places[pt.place].name + ", " + kActionNames[static_cast<int>(pt.action)] +
             (deleted ? ": deleted" : ": reported")];
    }
  };
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
  for (const auto& [what, count] : seen) std::printf("%s %d\n", what.c_str(), count);
  std::printf("%zu points, each run stopped after its step while the other program acted, %.1f s\n", points.size(),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  EXPECT_EQ(failures, std::vector<std::string>{});
  if (!t.mounted.Ok()) GTEST_SKIP() << "the mount without exchange needs a FUSE mount (root)";
}

// A second name made for a file while a run converts it. Made after the run opened the file
// for reading (with its lease against writers), the file is rewritten in place and both
// names show the new text: the run's own lease and descriptor do not stand in its way.
// Made once the run has chosen to replace the file (up to its exchange, or while it moves
// the old file aside where there is no exchange), the name would keep the old text: the run
// says so and writes nothing.
TEST(BatchInterleave, ANameMadeWhileAFileIsConverted) {
  if (!test::StraceWorks()) GTEST_SKIP() << "needs strace";
  const TreeWithMount t;
  ASSERT_TRUE(t.tree.Ok());
  const TempTree& tree = t.tree;
  const std::string& scratch = t.scratch;
  struct Where {
    std::string name;
    std::string folder;    // as the run sees it
    std::string physical;  // on the disk
  };
  std::vector<Where> places = {{"ext4", tree.Folder("local"), ""}};
  if (t.mounted.Ok()) places.push_back({"a mount without exchange", t.mount, t.source});
  const std::string split =
      ": Error - Saving Failed: not written: the file got another name while it was converted, "
      "which a new file in its place would not have\n";
  for (Where& place : places) {
    SCOPED_TRACE(place.name);
    if (place.physical.empty()) place.physical = place.folder;
    std::filesystem::create_directories(place.folder + "/recorded");
    test::WriteBytes(place.folder + "/recorded/a.txt", kOld);
    const std::vector<TracedCall> calls =
        test::RecordedCalls({"-batch", "lb=lf", "a.txt"}, place.folder + "/recorded", kStepCalls, scratch);
    const int exchange = test::FindCall(calls, "renameat2", "RENAME_EXCHANGE");
    const int moveAside = test::FindCall(calls, "renameat", "\"a.txt\", ");
    const int access = test::FindCall(calls, "faccessat2", "\"a.txt\"");
    const int lease = test::FindCall(calls, "fcntl", "F_SETLEASE, F_RDLCK");
    ASSERT_GE(lease, 0);
    const int afterLease = test::FindCall(calls, "statx", "", static_cast<std::size_t>(lease));
    ASSERT_GE(access, 0);
    ASSERT_GE(afterLease, 0);
    ASSERT_GE(place.name == "ext4" ? exchange : moveAside, 0);
    struct NameCase {
      std::string name;
      int call;         // the name is made just before it: the run stops after the call before
      std::string err;  // after the file's path
      std::string bytes;
    };
    const std::vector<NameCase> cases = {
        {"after the file was opened for reading", afterLease, "", kNew},
        {"after the run looked at its names", access, split, kOld},
        {"while the file is replaced", place.name == "ext4" ? exchange : moveAside, split, kOld},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const NameCase& c = cases[k];
      SCOPED_TRACE(c.name);
      const std::string folder = place.folder + "/c" + std::to_string(k);
      std::filesystem::create_directories(folder);
      test::WriteBytes(folder + "/a.txt", kOld);
      const int before = test::StepBefore(calls, c.call);
      ASSERT_GE(before, 0);
      test::StoppedRun run({"-batch", "lb=lf", "a.txt"}, scratch, folder, calls[static_cast<std::size_t>(before)]);
      ASSERT_TRUE(run.Stopped()) << run.Where();
      ASSERT_EQ(::link((folder + "/a.txt").c_str(), (folder + "/c.txt").c_str()), 0);
      const test::ProgramResult r = run.Continue();
      // A mount may answer with the file's attributes as they were for a while (FUSE keeps
      // them up to a second): a run that looks again right after the name was made finds it
      // only later, and then refuses as for a name made later; both keep one file.
      const bool stale = k == 0 && place.name != "ext4" && r.err == "orvalis: " + folder + "/a.txt" + split;
      EXPECT_EQ(r.exitStatus, c.err.empty() && !stale ? 0 : 1);
      EXPECT_EQ(r.err, c.err.empty() && !stale ? "" : "orvalis: " + folder + "/a.txt" + (stale ? split : c.err));
      EXPECT_EQ(Hex(ReadBytes(folder + "/a.txt")), Hex(stale ? kOld : c.bytes));
      EXPECT_EQ(InterleaveStat(folder + "/a.txt").st_ino, InterleaveStat(folder + "/c.txt").st_ino);
      EXPECT_EQ(test::WriterFilesIn(place.physical + "/c" + std::to_string(k)), std::vector<std::string>{});
    }
  }
  if (!t.mounted.Ok()) GTEST_SKIP() << "the mount without exchange needs a FUSE mount (root)";
}

// File systems that keep no modes: a FAT image through fusefat (chmod and chown: ENOSYS), a
// folder through bindfs that denies every chmod (EPERM), and a chmod that ENOSYS fails
// (strace). A file is written all the same, in place and as a new file, with a warning that
// names the file when it is not the one listed; a chmod that fails for another reason (EIO)
// still fails the write and leaves the file as it was.
TEST(BatchInterleave, FileSystemsWithoutModes) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string scratch = tree.Folder("scratch");
  const std::string image = tree.Path("fat.img");
  const std::string fat = tree.Folder("fat");
  const std::string denying = tree.Folder("denying");
  const bool fatTools = ::access("/usr/bin/fusefat", X_OK) == 0 && ::access("/sbin/mkfs.vfat", X_OK) == 0;
  if (fatTools) {
    test::WriteBytes(image, "");
    ASSERT_EQ(::truncate(image.c_str(), 4 << 20), 0);
    ASSERT_EQ(std::system(("/sbin/mkfs.vfat " + image + " >/dev/null 2>&1").c_str()), 0);
  }
  const test::FatMount fatMount(fatTools ? image : tree.Path("no-image"), fat);
  const test::BindMount denyMount(tree.Folder("denied"), denying, "--chmod-deny");
  struct ModeCase {
    std::string name;
    std::string folder;
    std::vector<std::string> launcher;
    std::string reason;  // of the warning; empty when the write fails
  };
  std::vector<ModeCase> cases;
  if (fatMount.Ok()) cases.push_back({"fusefat", fat, {}, "Function not implemented"});
  if (denyMount.Ok()) cases.push_back({"bindfs --chmod-deny", denying, {}, "Operation not permitted"});
  if (test::StraceWorks()) {
    cases.push_back({"chmod failing with ENOSYS", tree.Folder("nosys"), test::InjectedAt("fchmod", "error=ENOSYS"),
                     "Function not implemented"});
    cases.push_back({"chmod failing with EIO", tree.Folder("eio"), test::InjectedAt("fchmod", "error=EIO"), ""});
  }
  if (cases.empty()) GTEST_SKIP() << "needs fusefat, bindfs (root) or strace";
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteBytes(c.folder + "/f.txt", kOld);
    const auto environment = c.launcher.empty() ? kInterleaveEnvironment : test::kTracedEnvironment;
    const auto r = test::RunOrvalisProgram({"-batch", "lb=lf", "f.txt"}, scratch, c.folder, environment, c.launcher);
    const auto made = test::RunOrvalisProgram({"-batch", "lb=crlf", "save-name=%name%-new", "f.txt"}, scratch, c.folder,
                                              environment, c.launcher);
    const std::string path = c.folder + "/f.txt";
    if (c.reason.empty()) {
      EXPECT_EQ(r.exitStatus, 1);
      EXPECT_EQ(r.err, "orvalis: " + path + ": Error - Saving Failed: cannot set the mode: Input/output error\n");
      EXPECT_EQ(ReadBytes(path), kOld);
      EXPECT_EQ(made.exitStatus, 1);
      EXPECT_FALSE(std::filesystem::exists(c.folder + "/f-new.txt"));
    } else {
      const std::string warning = "written without its mode, which the file system does not keep (" + c.reason + ")\n";
      EXPECT_EQ(r.exitStatus, 0) << r.err;
      EXPECT_EQ(r.err, "orvalis: " + path + ": warning: " + warning);
      EXPECT_EQ(ReadBytes(path), kNew);
      EXPECT_EQ(made.exitStatus, 0) << made.err;
      EXPECT_EQ(made.err, "orvalis: " + path + ": warning: " + c.folder + "/f-new.txt: " + warning);
      EXPECT_EQ(ReadBytes(c.folder + "/f-new.txt"), kOld);
    }
    EXPECT_EQ(test::WriterFilesIn(c.folder), std::vector<std::string>{});
  }
  if (!fatMount.Ok() || !denyMount.Ok()) GTEST_SKIP() << "fusefat and bindfs need FUSE mounts (root) and fusefat";
}

}  // namespace batch_interleave_test
}  // namespace orv
