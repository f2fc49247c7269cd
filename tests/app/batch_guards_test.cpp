// What guards a file rewritten in place, through the built program, step by step:
// - a run killed (SIGKILL) at each call of a rewrite that changes the disk, then the file
//   reached otherwise (its copy's folder renamed, its copy given a second name, by another
//   account, through another view of the file system, in another environment): a file left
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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
constexpr uid_t kMember = 1234;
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

// The run's environment: no leak check (it cannot work under strace), a home of its own.
std::vector<std::string> GuardsEnvironment(const std::string& home) {
  return {"ORVALIS_ANSI_CODEPAGE=1252", "ASAN_OPTIONS=detect_leaks=0", "HOME=" + home,
          "XDG_STATE_HOME=" + home + "/state"};
}

// strace in front of the program (and of the launcher given, which starts it as another
// account), tracing the calls of callSet; with log, every such call goes there.
std::vector<std::string> GuardsTraced(const std::string& callSet, const std::vector<std::string>& injections,
                                      const std::vector<std::string>& launcher, const std::string& log = "/dev/null") {
  std::vector<std::string> traced = {test::kStrace, "-f", "-qq", "-o", log, "-e", "trace=" + callSet};
  for (const std::string& injection : injections) traced.insert(traced.end(), {"-e", "inject=" + injection});
  traced.insert(traced.end(), launcher.begin(), launcher.end());
  return traced;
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
       }},
      {"the copy given a second name", OwnersTwoNames, kAsOwner, "A/f.txt",
       [](const std::string& p) {
         ASSERT_EQ(std::system(("/bin/cp -al " + p + "/A " + p + "/backup").c_str()), 0);
       },
       kAsOwner, {"B/f.txt"}, never,
       [](const std::string&) {
         return "a rewrite of this file was cut off; its old content is kept in %/A/.orvalis-old-#" + kCopyBack;
       }},
      {"a rewrite by root, the owner's run", OwnersTwoNames, {}, "A/f.txt", {}, kAsOwner, {"B/f.txt"}, always,
       [](const std::string&) {
         return "a rewrite of this file by root was cut off; its old content is kept in %/A/.orvalis-old-#, a file "
                "of root" +
                kOthersMark;
       }},
      {"a rewrite by another member of the team, the owner's run", TeamFile, kAsMember, "team/t.txt", {}, kAsOwner,
       {"team/t.txt"}, always,
       [](const std::string&) {
         return "a rewrite of this file by the account 1234 was cut off; its old content is kept in "
                "%/team/.orvalis-old-#, a file of the account 1234" +
                kOthersMark;
       }},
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
    (void)test::FinishOrvalisProgram(
        test::StartOrvalisProgram(
            killedArgs, scratch, killedFolder + "/" + point, GuardsEnvironment(root + "/one"),
            GuardsTraced(step.name, {step.name + ":signal=KILL:when=" + std::to_string(step.index)}, c.killedAs)),
        &signal);
    EXPECT_EQ(signal, SIGKILL);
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
        if (bytes == kGuardsOld) EXPECT_FALSE(std::filesystem::exists(file));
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

// Every way of reaching a cut file, at every step of the rewrite that changes the disk.
TEST(BatchGuards, ACutFileReachedOtherwiseIsRefused) {
  if (!test::StraceWorks() || !GuardsAccountsWork()) GTEST_SKIP() << "needs root, setpriv and strace";
  const auto started = std::chrono::steady_clock::now();
  for (const ReachedCase& c : ReachedCases()) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    const int cut = EnumerateReached(c, tree.Root());
    if (cut < 0) {
      std::printf("skipped, no FUSE mount can be made here: %s\n", c.name.c_str());
      continue;
    }
    EXPECT_GE(cut, 1) << "the file was never left cut";
    if (::testing::Test::HasFatalFailure()) return;
  }
  std::printf("%.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

}  // namespace batch_guards_test
}  // namespace orv
