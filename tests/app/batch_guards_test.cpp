// What guards a file rewritten in place, through the built program, step by step:
// - a run killed (SIGKILL) at each call of a rewrite that changes the disk, then the file
//   reached otherwise (its copy's folder renamed, its copy given a second name, by another
//   account, through another view of the file system; always in another environment): a file left
//   neither old nor new is refused by every run, naming the copy the mark records and why it
//   cannot be used where it cannot, the mark kept; nothing is written out or deleted;
// - a run stopped (SIGSTOP) at each call that writes the new text into the file while
//   another program opens or writes the file: that program's bytes survive, or the run says
//   they may not have;
// - overlayfs, which copies a file on its first open for writing: no silent split.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/bind_mount.h"
#include "app/run_program.h"
#include "app/traced_run.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace batch_guards_test {

using test::Hex;
using test::ReadBytes;
using test::TempTree;
using test::TracedCall;

const char* const kGuardsMark = "user.orvalis.rewriting";
// The accounts: the owner of the files, another member of the owner's team.
constexpr uid_t kOwner = 65534;
constexpr gid_t kTeamGroup = 4321;
const std::vector<std::string> kAsOwner = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--groups=4321"};
const std::vector<std::string> kAsMember = {"/usr/bin/setpriv", "--reuid=1234", "--regid=4321", "--groups=4321"};

bool GuardsAccountsWork() { return ::geteuid() == 0 && ::access(kAsOwner.front().c_str(), X_OK) == 0; }

// A text the rewrite writes into the file in one piece, and what lb=lf makes of it.
const std::string kGuardsOld = "eins\r\nzwei\r\ndrei\r\n";
const std::string kGuardsNew = "eins\nzwei\ndrei\n";

// A text the rewrite writes into the file in two pieces (1 MiB each), and what lb=lf makes of it.
const std::string& GuardsLongOld() {
  static const std::string text = [] {
    std::string t;
    char line[32];
    for (int i = 0; t.size() < (std::size_t{9} << 17); ++i) {
      std::snprintf(line, sizeof line, "line %07d\r\n", i);
      t += line;
    }
    return t;
  }();
  return text;
}
const std::string& GuardsLongNew() {
  static const std::string text = [] {
    std::string t;
    for (const char c : GuardsLongOld()) {
      if (c != '\r') t += c;
    }
    return t;
  }();
  return text;
}

struct stat GuardsStat(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) st.st_ino = 0;
  return st;
}

bool GuardsMarked(const std::string& path) { return ::getxattr(path.c_str(), kGuardsMark, nullptr, 0) >= 0; }

std::string GuardsCopyOf(const std::string& folder, const std::string& file) {
  return folder + "/.orvalis-old-" + std::to_string(GuardsStat(file).st_ino);
}

void GuardsChown(const std::string& path, uid_t user, gid_t group) {
  ASSERT_EQ(::lchown(path.c_str(), user, group), 0) << path;
}

// A home of the run's own.
std::vector<std::string> GuardsHome(const std::string& home) {
  return {"HOME=" + home, "XDG_STATE_HOME=" + home + "/state"};
}

// The environment of a traced run (as traced_run.h gives it) with a home of its own.
std::vector<std::string> GuardsEnvironment(const std::string& home) {
  std::vector<std::string> environment = GuardsHome(home);
  environment.insert(environment.end(), test::kTracedEnvironment.begin(), test::kTracedEnvironment.end());
  return environment;
}

// strace in front of the program (and of the launcher given, which starts it as another
// account), tracing the calls of callSet; with log, every such call goes there.
std::vector<std::string> GuardsTraced(const std::string& callSet, const std::vector<std::string>& injections,
                                      const std::vector<std::string>& launcher, const std::string& log = "/dev/null") {
  std::vector<std::string> traced = {"-f", "-qq", "-o", log, "-e", "trace=" + callSet};
  for (const std::string& injection : injections) traced.insert(traced.end(), {"-e", "inject=" + injection});
  traced.insert(traced.end(), launcher.begin(), launcher.end());
  return test::Traced(traced);
}

const char* const kGuardsCalls = "fsetxattr,fremovexattr,linkat,renameat2,unlinkat,ftruncate,write,fdatasync,fcntl";

// The calls of one run, as strace lists them (the calls of kGuardsCalls).
std::vector<TracedCall> GuardsRecorded(const std::vector<std::string>& args, const std::string& folder,
                                       const std::string& scratch, const std::vector<std::string>& environment,
                                       const std::vector<std::string>& launcher) {
  const std::string log = scratch + "/.calls";
  const test::ProgramResult r = test::FinishOrvalisProgram(
      test::StartOrvalisProgram(args, scratch, folder, environment, GuardsTraced(kGuardsCalls, {}, launcher, log)));
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  std::vector<TracedCall> calls = test::TracedCalls(ReadBytes(log));
  ::unlink(log.c_str());
  return calls;
}

// The steps of a rewrite in place that change the disk, on the thread that rewrites it: from
// the one after the file was marked (or found no place for the mark) to the removal of the
// mark, or of the copy where the file had no mark.
std::vector<TracedCall> MarkedSteps(const std::vector<TracedCall>& calls) {
  std::vector<TracedCall> steps;
  const int marked = test::FindCall(calls, "fsetxattr", kGuardsMark);
  if (marked < 0) return steps;
  const pid_t thread = calls[static_cast<std::size_t>(marked)].thread;
  const bool hasMark = test::FindCall(calls, "fremovexattr", kGuardsMark, static_cast<std::size_t>(marked)) >= 0;
  for (std::size_t k = static_cast<std::size_t>(marked) + 1; k < calls.size(); ++k) {
    const TracedCall& c = calls[k];
    // A flush changes nothing a later run sees.
    if (c.thread != thread || c.name == "fcntl" || c.name == "fdatasync") continue;
    steps.push_back(c);
    if (c.name == "fremovexattr" || (!hasMark && c.name == "unlinkat" && c.line.find(".orvalis-old-") != std::string::npos)) {
      break;
    }
  }
  return steps;
}

// The descriptor a call names first ("ftruncate(5, 0)" gives "5").
std::string GuardsDescriptor(const std::string& line) {
  const std::size_t open = line.find('(');
  return open == std::string::npos ? std::string() : line.substr(open + 1, line.find_first_of(",)", open) - open - 1);
}

// The steps that write the new text into the file: its truncation, its writes and its flush
// (after the copy of the old text got its name), on the thread that rewrites it.
std::vector<TracedCall> CopyInSteps(const std::vector<TracedCall>& calls) {
  std::vector<TracedCall> steps;
  const int named = test::FindCall(calls, "linkat", ".orvalis-old-");
  const int renamed = test::FindCall(calls, "renameat2", ".orvalis-old-");
  const int from = named >= 0 ? named : renamed;
  if (from < 0) return steps;
  const pid_t thread = calls[static_cast<std::size_t>(from)].thread;
  std::string target;
  for (std::size_t k = static_cast<std::size_t>(from) + 1; k < calls.size(); ++k) {
    const TracedCall& c = calls[k];
    if (c.thread != thread) continue;
    if (target.empty() && c.name == "ftruncate") target = GuardsDescriptor(c.line);
    if (target.empty() || GuardsDescriptor(c.line) != target) continue;
    if (c.name == "ftruncate" || c.name == "write" || c.name == "fdatasync") steps.push_back(c);
    if (c.name == "fdatasync") break;
  }
  return steps;
}

std::string GuardsPoint(int index) { return "p" + std::to_string(index); }

// ---------------------------------------------------------------------------------------
// Killed at each step, then reached otherwise.

// What a point's file was after the kill.
struct KilledState {
  bool cut = false;     // neither the old text nor the new one
  bool marked = false;  // the mark on the file
  bool copied = false;  // a copy beside the name the later run converts
};

// One way to reach a file whose rewrite was killed.
struct ReachedCase {
  std::string name;
  // Makes the point's fixture in folder (as it lies on the disk).
  std::function<void(const std::string& folder)> make;
  std::vector<std::string> killedAs;  // launcher of the killed run (empty: root)
  std::string killedName;             // relative to the point folder
  // Done after the kill, in the point folder (on the disk).
  std::function<void(const std::string& folder)> after;
  std::vector<std::string> laterAs;
  std::vector<std::string> laterNames;  // each converted in turn, with save-folder=out and delfile=1
  // Whether a whole file is refused all the same.
  std::function<bool(const KilledState&, const std::string& laterName)> wholeRefused;
  // What the refusal of a cut file says, after "Error - Loading Failed: " (@: the point
  // folder as the later run sees it, %: as the killed run saw it); empty: not checked here.
  std::function<std::string(const std::string& laterName)> cutLine;
  // The view of the folder a run works through: the folder itself (""), or a bindfs mount
  // of it with these options ("-" for none).
  std::string killedView;
  std::string laterView;
};

std::string Placed(std::string text, const std::string& later, const std::string& killed) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + later.size())) {
    text.replace(at, 1, later);
  }
  for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + killed.size())) {
    text.replace(at, 1, killed);
  }
  return text;
}

// Two names, A/f.txt and B/f.txt, of a file of the owner's, in folders of the owner's.
void OwnersTwoNames(const std::string& folder) {
  std::filesystem::create_directories(folder + "/A");
  std::filesystem::create_directories(folder + "/B");
  test::WriteBytes(folder + "/A/f.txt", kGuardsOld);
  ASSERT_EQ(::link((folder + "/A/f.txt").c_str(), (folder + "/B/f.txt").c_str()), 0);
  for (const char* part : {"", "/A", "/B", "/A/f.txt"}) GuardsChown(folder + part, kOwner, kOwner);
}

// A team file of the owner's, team/t.txt, in a folder the team may write.
void TeamFile(const std::string& folder) {
  std::filesystem::create_directories(folder + "/team");
  test::WriteBytes(folder + "/team/t.txt", kGuardsOld);
  GuardsChown(folder, 0, kTeamGroup);
  ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
  GuardsChown(folder + "/team", 0, kTeamGroup);
  ASSERT_EQ(::chmod((folder + "/team").c_str(), 02775), 0);
  GuardsChown(folder + "/team/t.txt", kOwner, kTeamGroup);
  ASSERT_EQ(::chmod((folder + "/team/t.txt").c_str(), 0664), 0);
}

const std::string kCopyBack =
    " (copy it back and then remove the copy; if the file is as it should be, remove the copy and the file's mark "
    "user.orvalis.rewriting)";
const std::string kOthersMark =
    " (the mark user.orvalis.rewriting of another account stays until a run of that account finds the file whole, or "
    "it is removed by hand)";
const std::string kNoAttributesHere =
    "the file has other names, and no extended attribute can be read here (Operation not supported), where a rewrite "
    "in place by any of its names marks it until it is done: it is not converted, written out or deleted where that "
    "mark cannot be seen";

std::vector<ReachedCase> ReachedCases() {
  const auto never = [](const KilledState&, const std::string&) { return false; };
  const auto always = [](const KilledState&, const std::string&) { return true; };
  const auto whileCopied = [](const KilledState& s, const std::string&) { return s.copied; };
  return {
      {"the copy's folder renamed", OwnersTwoNames, kAsOwner, "A/f.txt",
       [](const std::string& p) { std::filesystem::rename(p + "/A", p + "/A2"); }, kAsOwner, {"B/f.txt", "A2/f.txt"},
       [](const KilledState& s, const std::string& name) { return name == "A2/f.txt" && s.copied; },
       [](const std::string& name) {
         std::string line =
             "a rewrite of this file was cut off; its old content was kept in %/A/.orvalis-old-#, but no file is "
             "there now";
         if (name == "A2/f.txt") return line + "; @/A2/.orvalis-old-# beside it holds it" + kCopyBack;
         return line + " (once the file is as it should be, remove its mark user.orvalis.rewriting)";
       },
       "", ""},
      {"the copy given a second name", OwnersTwoNames, kAsOwner, "A/f.txt",
       [](const std::string& p) {
         ASSERT_EQ(std::system(("/bin/cp -al " + p + "/A " + p + "/backup").c_str()), 0);
       },
       kAsOwner, {"B/f.txt"}, never,
       [](const std::string&) {
         return "a rewrite of this file was cut off; its old content is kept in %/A/.orvalis-old-#" + kCopyBack;
       },
       "", ""},
      {"a rewrite by root, the owner's run", OwnersTwoNames, {}, "A/f.txt", {}, kAsOwner, {"B/f.txt"}, always,
       [](const std::string&) {
         return "a rewrite of this file by root was cut off; its old content is kept in %/A/.orvalis-old-#, a file "
                "of root" +
                kOthersMark;
       },
       "", ""},
      {"a rewrite by another member of the team, the owner's run", TeamFile, kAsMember, "team/t.txt", {}, kAsOwner,
       {"team/t.txt"}, always,
       [](const std::string&) {
         return "a rewrite of this file by the account 1234 was cut off; its old content is kept in "
                "%/team/.orvalis-old-#, a file of the account 1234" +
                kOthersMark;
       },
       "", ""},
      {"rewritten through a FUSE view, reached past it", OwnersTwoNames, kAsOwner, "A/f.txt", {}, kAsOwner, {"B/f.txt"},
       never,
       [](const std::string&) {
         return "a rewrite of this file was cut off; its old content is kept in %/A/.orvalis-old-#" + kCopyBack;
       },
       "-", ""},
      {"reached through a view without extended attributes", OwnersTwoNames, kAsOwner, "A/f.txt", {}, kAsOwner,
       {"B/f.txt", "A/f.txt"}, always, [](const std::string&) { return kNoAttributesHere; }, "", "--xattr-none"},
      {"a team file of one name rewritten through a view without extended attributes, reached past it", TeamFile,
       kAsMember, "team/t.txt", {}, kAsOwner, {"team/t.txt"}, whileCopied,
       [](const std::string&) {
         return "@/team/.orvalis-old-# beside it is named as the copy of its old content that a rewrite in place "
                "keeps until it is done, a file of the account 1234; the file is not converted, written out or deleted "
                "while it is there (if the file lost its content, copy the copy back; then remove the copy)";
       },
       "--xattr-none", ""},
  };
}

// The points of one case: each a fresh fixture, a run killed at that step, the case's change,
// then each later run (in another environment: its own home and state folder); the state
// before each later run decides what it must do. Returns how many times a later run found
// the file cut (-1 when the case's mount cannot be made).
int EnumerateReached(const ReachedCase& c, const std::string& root) {
  const std::string real = root + "/real";
  const std::string killedMount = root + "/killed";
  const std::string laterMount = root + "/later";
  const std::string scratch = root + "/scratch";
  for (const std::string& folder : {real, killedMount, laterMount, scratch}) std::filesystem::create_directories(folder);
  ::chmod(scratch.c_str(), 0777);
  for (const char* home : {"/one", "/two"}) {
    std::filesystem::create_directories(root + home);
    ::chmod((root + home).c_str(), 0777);
  }
  ::chmod(root.c_str(), 0755);
  ::chmod(real.c_str(), 0755);
  std::optional<test::BindMount> killedView;
  std::optional<test::BindMount> laterView;
  if (!c.killedView.empty()) {
    killedView.emplace(real, killedMount, c.killedView == "-" ? std::string() : c.killedView);
    if (!killedView->Ok()) return -1;
  }
  if (!c.laterView.empty()) {
    laterView.emplace(real, laterMount, c.laterView == "-" ? std::string() : c.laterView);
    if (!laterView->Ok()) return -1;
  }
  const std::string killedFolder = c.killedView.empty() ? real : killedMount;
  const std::string laterFolder = c.laterView.empty() ? real : laterMount;
  const std::vector<std::string> killedArgs = {"-batch", "lb=lf", c.killedName};
  // The steps, from a run that is not killed.
  c.make(real + "/" + GuardsPoint(0));
  const std::vector<TracedCall> steps =
      MarkedSteps(GuardsRecorded(killedArgs, killedFolder + "/" + GuardsPoint(0), scratch,
                                 GuardsEnvironment(root + "/one"), c.killedAs));
  EXPECT_GE(steps.size(), 4u);
  int cut = 0;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const TracedCall& step = steps[k];
    const std::string point = GuardsPoint(static_cast<int>(k) + 1);
    SCOPED_TRACE(c.name + ", killed at " + step.name + " #" + std::to_string(step.index) + " (" + point + ")");
    c.make(real + "/" + point);
    if (::testing::Test::HasFatalFailure()) return cut;
    const ino_t inode = GuardsStat(real + "/" + point + "/" + c.killedName).st_ino;
    int signal = 0;
    const std::string log = scratch + "/.killed";
    (void)test::FinishOrvalisProgram(
        test::StartOrvalisProgram(
            killedArgs, scratch, killedFolder + "/" + point, GuardsEnvironment(root + "/one"),
            GuardsTraced(step.name, {step.name + ":signal=KILL:when=" + std::to_string(step.index)}, c.killedAs, log)),
        &signal);
    EXPECT_EQ(signal, SIGKILL);
    const std::optional<TracedCall> killed = test::KilledCall(ReadBytes(log));
    EXPECT_TRUE(killed && test::SameCall(*killed, step)) << "killed at " << (killed ? killed->line : "no call");
    if (c.after) c.after(real + "/" + point);
    for (const std::string& name : c.laterNames) {
      SCOPED_TRACE(name);
      const std::string file = real + "/" + point + "/" + name;
      const std::string bytes = ReadBytes(file);
      KilledState state;
      state.cut = bytes != kGuardsOld && bytes != kGuardsNew;
      state.marked = GuardsMarked(file);
      state.copied = std::filesystem::exists(GuardsCopyOf(std::filesystem::path(file).parent_path(), file));
      std::error_code ec;
      std::filesystem::remove_all(real + "/" + point + "/out", ec);
      const test::ProgramResult r = test::RunOrvalisProgram(
          {"-batch", "lb=lf", "save-folder=out", "delfile=1", name}, scratch, laterFolder + "/" + point,
          GuardsEnvironment(root + "/two"), c.laterAs);
      const std::string shown = laterFolder + "/" + point + "/" + name;
      if (!state.cut && !c.wholeRefused(state, name)) {
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Hex(ReadBytes(real + "/" + point + "/out/" + std::filesystem::path(name).filename().string())),
                  Hex(kGuardsNew));
        // A file found with the new text already is not written, nor its source deleted.
        if (bytes == kGuardsOld) {
          EXPECT_FALSE(std::filesystem::exists(file));
        }
        continue;
      }
      if (state.cut) ++cut;
      const std::string start = "orvalis: " + shown + ": Error - Loading Failed: ";
      EXPECT_TRUE(r.exitStatus == 1 && r.err.starts_with(start) && test::OutputLines(r.err).size() == 1) << r.err;
      if (state.cut) {
        std::string line = Placed(c.cutLine(name), laterFolder + "/" + point, killedFolder + "/" + point);
        for (std::size_t at = line.find('#'); at != std::string::npos; at = line.find('#')) {
          line.replace(at, 1, std::to_string(inode));
        }
        EXPECT_EQ(r.err, start + line + "\n");
      }
      // Nothing written out, nothing deleted, the mark and the file as they were.
      EXPECT_FALSE(std::filesystem::exists(real + "/" + point + "/out/f.txt"));
      EXPECT_FALSE(std::filesystem::exists(real + "/" + point + "/out/t.txt"));
      EXPECT_EQ(Hex(ReadBytes(file)), Hex(bytes));
      EXPECT_EQ(GuardsMarked(file), state.marked);
    }
    if (::testing::Test::HasFatalFailure()) return cut;
  }
  return cut;
}

// The rows of ReachedCases that work through a FUSE view, or the others; every row of them
// enumerated.
void EnumerateReachedRows(bool throughAView) {
  const auto started = std::chrono::steady_clock::now();
  for (const ReachedCase& c : ReachedCases()) {
    if ((!c.killedView.empty() || !c.laterView.empty()) != throughAView) continue;
    SCOPED_TRACE(c.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    const int cut = EnumerateReached(c, tree.Root());
    ASSERT_GE(cut, 0) << "the row's FUSE mount could not be made";
    EXPECT_GE(cut, 1) << "the file was never left cut";
    if (::testing::Test::HasFatalFailure()) return;
  }
  std::printf("%.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// Every way of reaching a cut file, at every step of the rewrite that changes the disk.
TEST(BatchGuards, ACutFileReachedOtherwiseIsRefused) {
  if (!test::StraceWorks() || !GuardsAccountsWork()) GTEST_SKIP() << "needs root, setpriv and strace";
  EnumerateReachedRows(false);
}

TEST(BatchGuards, ACutFileReachedThroughAFuseViewIsRefused) {
  if (!test::StraceWorks() || !GuardsAccountsWork()) GTEST_SKIP() << "needs root, setpriv and strace";
  if (!test::BindMountsWork()) GTEST_SKIP() << test::kNoBindMount;
  EnumerateReachedRows(true);
}

// ---------------------------------------------------------------------------------------
// Stopped at each step of the new text's way into the file while another program acts.

// Runs a shell command to its end; its exit status.
int GuardsShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

enum class StopSetup {
  kRootsFile,  // a file of root's with two names (a.txt, b.txt), rewritten by root under a lease
  kFuseView,   // the same through a bindfs mount, whose files are written past it
  kTeamFile,   // a team file of the owner's (t.txt), rewritten by another member: no lease
};
enum class OtherProgram {
  kOpensAndAppends,  // opens the file for writing (waiting for a lease) and appends "OTHER"
  kWritesPast,       // writes "ZZ" at offset 6 through the folder on the disk
  kNothing,
};

struct StopRow {
  std::string name;
  StopSetup setup;
  OtherProgram other;
  bool terminate;  // SIGTERM when the run goes on, else it just goes on
};

// The folders of a stop row: where the run works and where the file lies on the disk.
struct StopPlace {
  std::string work;
  std::string real;
  std::string name;  // the file's name in them
  std::vector<std::string> as;
};

void MakeStopFile(StopSetup setup, const std::string& real) {
  std::filesystem::create_directories(real);
  if (setup == StopSetup::kTeamFile) {
    test::WriteBytes(real + "/t.txt", GuardsLongOld());
    GuardsChown(real, 0, kTeamGroup);
    ASSERT_EQ(::chmod(real.c_str(), 02775), 0);
    GuardsChown(real + "/t.txt", kOwner, kTeamGroup);
    ASSERT_EQ(::chmod((real + "/t.txt").c_str(), 0664), 0);
    return;
  }
  test::WriteBytes(real + "/a.txt", GuardsLongOld());
  ASSERT_EQ(::link((real + "/a.txt").c_str(), (real + "/b.txt").c_str()), 0);
}

// One point of a row; what it found is checked here.
void RunStopPoint(const StopRow& row, const StopPlace& place, const std::string& point, const TracedCall& step,
                  bool last, const std::string& scratch, const std::string& home) {
  const std::string real = place.real + "/" + point;
  const std::string work = place.work + "/" + point;
  MakeStopFile(row.setup, real);
  const std::string file = real + "/" + place.name;
  // The name another program uses: the other name where there is one.
  const std::string others = real + "/" + (row.setup == StopSetup::kTeamFile ? place.name : std::string("b.txt"));
  const std::string copy = GuardsCopyOf(real, file);
  test::StoppedRun run({"-batch", "lb=lf", place.name}, scratch, work, step, place.as, {}, GuardsHome(home));
  ASSERT_TRUE(run.Stopped()) << run.Where();
  pid_t writer = -1;
  if (row.other == OtherProgram::kOpensAndAppends) {
    // A lease keeps the open waiting; one that does not wait breaks it all the same.
    const int fd = ::open(others.c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_TRUE(fd < 0 && errno == EWOULDBLOCK) << "no lease held";
    if (fd >= 0) ::close(fd);
    writer = ::fork();
    if (writer == 0) {
      const int w = ::open(others.c_str(), O_WRONLY | O_APPEND);
      ::_exit(w >= 0 && ::write(w, "OTHER", 5) == 5 && ::close(w) == 0 ? 0 : 1);
    }
    ASSERT_GT(writer, 0);
    // The open waits for the lease before the run goes on.
    ASSERT_TRUE(test::EndedOrWaitsForALease(writer));
  } else if (row.other == OtherProgram::kWritesPast) {
    ASSERT_EQ(GuardsShell("printf ZZ | dd of=" + others + " bs=1 seek=6 conv=notrunc status=none"), 0);
  }
  // Read where no lease of the run's keeps the open waiting.
  const std::string found = row.other == OtherProgram::kWritesPast ? ReadBytes(file) : std::string();
  int signal = 0;
  const test::ProgramResult r = row.terminate ? run.End(SIGTERM, &signal) : run.Continue(&signal);
  int status = 0;
  if (writer > 0) {
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string now = ReadBytes(file);
  const std::string shown = work + "/" + place.name;
  const std::string shownCopy = GuardsCopyOf(work, file);
  const bool copied = std::filesystem::exists(copy);
  const bool marked = GuardsMarked(file);
  const bool oldKept = copied && ReadBytes(copy) == GuardsLongOld() && marked;
  const bool noneLeft = !copied && !marked;
  // Where the run's view does not show other writers (FUSE), the old text goes back with a line
  // that says so.
  const std::string putBack = "orvalis: stopped while rewriting " + shown +
                              "; its old content was put back, over anything another program may have written to it "
                              "meanwhile past this view of its file system (FUSE, network), which does not show such "
                              "writes\n";
  if (row.terminate) {
    // Stopped: the old text comes back, unless another program wrote to the file; then it is
    // left as that program left it, and the line says so.
    EXPECT_EQ(signal, SIGTERM) << r.err;
    const bool fuse = row.setup == StopSetup::kFuseView;
    const bool restored = now == GuardsLongOld() && noneLeft && (r.err.empty() || (fuse && r.err == putBack));
    if (row.other == OtherProgram::kNothing) {
      EXPECT_TRUE(restored) << r.err;
      return;
    }
    const bool left = r.err == "orvalis: stopped while rewriting " + shown +
                                   ", which another program wrote to meanwhile: it is left as it is; its old content "
                                   "is kept in " +
                                   shownCopy + "\n" &&
                      now == found && oldKept;
    // Found with the old text (stopped before its cut), the file keeps what that program wrote.
    const bool untouched = r.err.empty() && now == found && noneLeft;
    EXPECT_TRUE(left || untouched || (fuse && now == GuardsLongOld() && noneLeft && r.err == putBack)) << r.err;
    return;
  }
  const std::string kept = "; the file is left as it is now, and its old content is kept in " + shownCopy + "\n";
  const auto said = [&](const char* what) {
    return r.exitStatus == 1 && r.err == "orvalis: " + shown + ": Error - Saving Failed: " + what + kept && oldKept;
  };
  if (row.other == OtherProgram::kOpensAndAppends) {
    // The open waited for the rewrite and appended after it; only a lease the kernel took
    // back (the open waited past its break time) lets it go ahead, and the run says so.
    const bool waited = r.exitStatus == 0 && r.err.empty() && now == GuardsLongNew() + "OTHER" && noneLeft;
    EXPECT_TRUE(waited || said("another program opened the file while it was rewritten") ||
                said("another program wrote to the file while it was rewritten"))
        << r.err;
    return;
  }
  // No lease: a write the rest of the new text overwrote is lost (as the README says); one
  // found at the end is reported, and the file stays as it is; one the view does not show
  // stays where it was written.
  std::string overlaid = GuardsLongNew();
  overlaid.replace(6, 2, "ZZ");
  const bool written = r.exitStatus == 0 && r.err.empty() && noneLeft;
  const bool lost = written && now == GuardsLongNew();
  const bool survived = written && now == overlaid;
  const bool reported = said("another program wrote to the file while it was rewritten") && now != GuardsLongNew();
  EXPECT_TRUE(reported || survived || (!last && lost)) << r.err;
}

// The common folders of the stop rows: a scratch folder and a home open to every account.
struct StopFolders {
  TempTree tree;
  std::string scratch;
  std::string home;
  StopFolders() {
    EXPECT_TRUE(tree.Ok());
    EXPECT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
    scratch = tree.Folder("scratch");
    EXPECT_EQ(::chmod(scratch.c_str(), 0777), 0);
    home = tree.Folder("home");
    EXPECT_EQ(::chmod(home.c_str(), 0777), 0);
  }
};

// Each row stopped at every step of the copy in; the FUSE rows work through a bindfs view,
// which must be mounted.
void RunStopRows(const std::vector<StopRow>& rows, const StopFolders& f) {
  const TempTree& tree = f.tree;
  const std::string fuseReal = tree.Folder("fuse");
  std::optional<test::BindMount> mounted;
  std::map<StopSetup, std::vector<TracedCall>> recorded;
  int row = 0;
  for (const StopRow& r : rows) {
    SCOPED_TRACE(r.name);
    StopPlace place;
    place.name = r.setup == StopSetup::kTeamFile ? "t.txt" : "a.txt";
    place.real = r.setup == StopSetup::kFuseView ? fuseReal : tree.Folder("r" + std::to_string(row));
    place.work = r.setup == StopSetup::kFuseView ? tree.Path("mnt") : place.real;
    if (r.setup == StopSetup::kTeamFile) place.as = kAsMember;
    if (r.setup == StopSetup::kFuseView && !mounted) {
      mounted.emplace(fuseReal, tree.Folder("mnt"));
      ASSERT_TRUE(mounted->Ok()) << "bindfs did not mount " << fuseReal;
    }
    const std::string prefix = "r" + std::to_string(row++) + "p";
    if (recorded.count(r.setup) == 0) {
      MakeStopFile(r.setup, place.real + "/" + prefix + "0");
      recorded[r.setup] = GuardsRecorded({"-batch", "lb=lf", place.name}, place.work + "/" + prefix + "0", f.scratch,
                                         GuardsEnvironment(f.home), place.as);
    }
    const std::vector<TracedCall> steps = CopyInSteps(recorded[r.setup]);
    ASSERT_GE(steps.size(), 4u);
    for (std::size_t k = 0; k < steps.size(); ++k) {
      SCOPED_TRACE(steps[k].name + " #" + std::to_string(steps[k].index));
      RunStopPoint(r, place, prefix + std::to_string(k + 1), steps[k], k + 1 == steps.size(), f.scratch, f.home);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(BatchGuards, AnotherProgramDuringTheCopyInThroughAFuseView) {
  if (!test::StraceWorks() || !GuardsAccountsWork()) GTEST_SKIP() << "needs root, setpriv and strace";
  if (!test::BindMountsWork()) GTEST_SKIP() << test::kNoBindMount;
  const auto started = std::chrono::steady_clock::now();
  const StopFolders folders;
  ASSERT_FALSE(::testing::Test::HasFailure());
  RunStopRows({{"a FUSE view, written past it, the run stopped", StopSetup::kFuseView, OtherProgram::kWritesPast, true},
               {"a FUSE view, nobody writes, the run stopped", StopSetup::kFuseView, OtherProgram::kNothing, true},
               {"a FUSE view, written past it", StopSetup::kFuseView, OtherProgram::kWritesPast, false}},
              folders);
  std::printf("%.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

TEST(BatchGuards, AnotherProgramDuringTheCopyIn) {
  if (!test::StraceWorks() || !GuardsAccountsWork()) GTEST_SKIP() << "needs root, setpriv and strace";
  const auto started = std::chrono::steady_clock::now();
  const StopFolders folders;
  ASSERT_FALSE(::testing::Test::HasFailure());
  RunStopRows(
      {{"an open that waits for the lease", StopSetup::kRootsFile, OtherProgram::kOpensAndAppends, false},
       {"a team file of another owner, written meanwhile", StopSetup::kTeamFile, OtherProgram::kWritesPast, false},
       {"a team file of another owner, written meanwhile, the run stopped", StopSetup::kTeamFile,
        OtherProgram::kWritesPast, true}},
      folders);
  if (::testing::Test::HasFatalFailure()) return;
  const TempTree& tree = folders.tree;
  const std::string& scratch = folders.scratch;
  const std::string& home = folders.home;

  // The lease found taken back when the rewrite is done (an open that waited past the
  // kernel's lease break time went ahead): the file stays as it is, with its copy and mark,
  // and the line says so. Whole, it converts again, and copy and mark go.
  const std::string real = tree.Folder("back");
  MakeStopFile(StopSetup::kRootsFile, real + "/p0");
  const std::vector<TracedCall> calls =
      GuardsRecorded({"-batch", "lb=lf", "a.txt"}, real + "/p0", scratch, GuardsEnvironment(home), {});
  const int copiedIn = test::FindCall(calls, "fdatasync", "", static_cast<std::size_t>(std::max(
                                                                  0, test::FindCall(calls, "linkat", ".orvalis-old-"))));
  const int released = test::FindCall(calls, "fcntl", "F_SETLEASE, F_UNLCK", static_cast<std::size_t>(std::max(0, copiedIn)));
  ASSERT_GE(copiedIn, 0);
  ASSERT_GE(released, 0);
  MakeStopFile(StopSetup::kRootsFile, real + "/p1");
  const std::string file = real + "/p1/a.txt";
  const std::string copy = GuardsCopyOf(real + "/p1", file);
  const test::ProgramResult r = test::RunOrvalisProgram(
      {"-batch", "lb=lf", "a.txt"}, scratch, real + "/p1", GuardsEnvironment(home),
      GuardsTraced("fcntl", {"fcntl:error=EAGAIN:when=" +
                             std::to_string(calls[static_cast<std::size_t>(released)].index)},
                   {}));
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, "orvalis: " + file +
                       ": Error - Saving Failed: another program opened the file while it was rewritten; the file is "
                       "left as it is now, and its old content is kept in " +
                       copy + "\n");
  EXPECT_TRUE(ReadBytes(file) == GuardsLongNew());
  EXPECT_TRUE(ReadBytes(copy) == GuardsLongOld());
  EXPECT_TRUE(GuardsMarked(file));
  const test::ProgramResult again =
      test::RunOrvalisProgram({"-batch", "lb=lf", "b.txt"}, scratch, real + "/p1", GuardsEnvironment(home));
  EXPECT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_FALSE(GuardsMarked(file));
  std::printf("%.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// ---------------------------------------------------------------------------------------
// overlayfs copies a file of its lower layer when it is first opened for writing, apart from
// its other names. A run that changes nothing never opens it so; one that would rewrite it
// finds the names parted and says so, and every name keeps the old text.
TEST(BatchGuards, OverlayFilesWithTwoNames) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount overlayfs";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string lower = tree.Folder("lower");
  for (const char* name : {"A", "B", "C", "D"}) tree.Folder(std::string("lower/") + name);
  test::WriteBytes(lower + "/A/f.txt", kGuardsNew);
  ASSERT_EQ(::link((lower + "/A/f.txt").c_str(), (lower + "/B/f.txt").c_str()), 0);
  test::WriteBytes(lower + "/C/g.txt", kGuardsOld);
  ASSERT_EQ(::link((lower + "/C/g.txt").c_str(), (lower + "/D/g.txt").c_str()), 0);
  const std::string upper = tree.Folder("upper");
  const std::string merged = tree.Folder("merged");
  const test::FuseMount overlay(
      "/usr/bin/mount",
      "-t overlay overlay -o lowerdir=" + lower + ",upperdir=" + upper + ",workdir=" + tree.Folder("work") + " " + merged,
      merged, lower);
  if (!overlay.Ok()) GTEST_SKIP() << "overlayfs cannot be mounted here";
  const std::string scratch = tree.Folder("scratch");
  const auto unchanged = test::RunOrvalisProgram({"-batch", "lb=lf", "A/f.txt"}, scratch, merged);
  EXPECT_EQ(unchanged.exitStatus, 0) << unchanged.err;
  EXPECT_EQ(unchanged.err, "");
  EXPECT_FALSE(std::filesystem::exists(upper + "/A/f.txt"));
  EXPECT_EQ(GuardsStat(merged + "/A/f.txt").st_ino, GuardsStat(merged + "/B/f.txt").st_ino);
  EXPECT_EQ(GuardsStat(merged + "/A/f.txt").st_nlink, 2u);

  const auto changed = test::RunOrvalisProgram({"-batch", "lb=lf", "C/g.txt"}, scratch, merged);
  EXPECT_EQ(changed.exitStatus, 1);
  EXPECT_EQ(changed.err, "orvalis: " + merged +
                             "/C/g.txt: Error - Saving Failed: not written: the file had 2 names and has 1 since it was "
                             "opened for writing: the file system (such as overlayfs) gave the name opened a file of "
                             "its own, and the other names keep the old content\n");
  for (const char* name : {"C/g.txt", "D/g.txt"}) EXPECT_EQ(Hex(ReadBytes(merged + "/" + name)), Hex(kGuardsOld)) << name;
  EXPECT_EQ(test::WriterFilesIn(merged + "/C"), std::vector<std::string>{});
}

}  // namespace batch_guards_test
}  // namespace orv
