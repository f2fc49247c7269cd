// Runs of the built program under strace, so that a test acts at a chosen step of a run with
// no clock running, and the calls a whole run makes, so that a test can take each in turn.
//
// Record the calls of one run, and take the one to act at (a call is its thread's n-th call of
// that name, as strace's when= counts them: per thread):
//     const std::vector<TracedCall> calls = RecordedCalls(args, folder, "renameat,linkat", scratch);
//     const TracedCall& at = calls[FindCall(calls, "renameat", "\"a.txt\", ")];
//   (a call of a run with several threads can be chosen by its count only where
//   OnlyThisCallCounts; the other threads' counts would get there first)
// Stop a run right after that call; every thread of it stays stopped until it is let go:
//     StoppedRun run(args, scratch, folder, at);
//     ASSERT_TRUE(run.Stopped()) << run.Where();  // false: it ended, or stopped at another call
//     ... act: the run makes no step meanwhile ...
//     const ProgramResult r = run.Continue();     // or run.End(SIGTERM), run.End(SIGKILL)
//   To act just before a call, stop after the one before it on its thread: StepBefore(calls, k).
//   Another program that acts meanwhile may have to wait for the run's lease: wait for
//   EndedOrWaitsForALease(its pid) before the run goes on.
// Kill a run as it enters a call (the call is not made), and see where it died:
//     StartOrvalisProgram(args, scratch, folder, kTracedEnvironment, KilledAt(at, log));
//     KilledCall(ReadBytes(log)) and SameCall(*killed, at)
// Fail or signal a call by its count: InjectedAt("fchmod", "error=EIO") as the launcher.
// Which calls change what is on the disk: DiskEffectOf(call) says kChanges, kLeaves, or
//   kUnknown for a call the lists below do not know yet (a test should fail on it, so that no
//   step that changes the disk is missed). A trace made with strace -y (RecordedCalls with
//   withPaths) shows what each descriptor is, so that a write into a pipe does not count.
//
// How the stop works: strace (without --seccomp-bpf, which cannot deliver signals) sends
// SIGSTOP as the thread enters the chosen call; the call is made (a call that would wait, such
// as an open that breaks a lease, is interrupted and made again after SIGCONT), then every
// thread of the process enters a group stop that only SIGCONT or SIGKILL ends. strace writes
// "--- stopped by SIGSTOP ---" for each thread as it stops: Stopped() waits for that line of
// every thread of the process, an end state, with a bound only against a hang (120 s).
// /proc shows each stopped thread in state 't' (tracing stop), as it does for a thread that
// merely passes a traced call, which is why the state letter alone does not tell a stop.
// Every launcher here starts strace without address space randomisation (Traced), and traced
// runs get kTracedEnvironment, so that a recorded run and the runs that act by its counts
// make the same calls.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_program.h"

namespace orv::test {

inline const char* const kStrace = "/usr/bin/strace";
inline bool StraceWorks() {
  return ::access(kStrace, X_OK) == 0;
}

// strace with the arguments, started without address space randomisation (setarch -R, where
// it is there), so that the calls a sanitizer makes for its own checks (a cache keyed by
// addresses, missed now and then) come the same in a recorded run and in the runs that stop
// or kill at its calls by their counts.
inline std::vector<std::string> Traced(std::vector<std::string> straceArguments) {
  straceArguments.insert(straceArguments.begin(), kStrace);
  if (::access("/usr/bin/setarch", X_OK) == 0) {
    straceArguments.insert(straceArguments.begin(), {"/usr/bin/setarch", "-R"});
  }
  return straceArguments;
}

// LeakSanitizer cannot work under strace. Nor are the program's globals registered for
// AddressSanitizer (report_globals=0): that takes a thousand calls at each start, which strace
// stops at twice each, and traced runs test the steps on files, which the same code takes in
// the untraced runs of the other tests with every check on.
inline const std::vector<std::string> kTracedEnvironment = {"ORVALIS_ANSI_CODEPAGE=1252",
                                                            "ASAN_OPTIONS=detect_leaks=0:report_globals=0"};

// A launcher that treats the calls of one kind as `how` says (an inject= expression:
// "error=ENOSYS", "signal=TERM:when=1"). Only that kind stops the run, except where a signal
// is sent, which strace does not do from a seccomp filter's stop.
inline std::vector<std::string> InjectedAt(const std::string& call, const std::string& how) {
  std::vector<std::string> arguments = {"-f", "-qq",           "-o", "/dev/null",
                                        "-e", "trace=" + call, "-e", "inject=" + call + ":" + how};
  if (how.find("signal=") == std::string::npos) arguments.insert(arguments.begin(), "--seccomp-bpf");
  return Traced(arguments);
}

// One system call of a traced run: the thread that made it, its name, which call of that
// name on that thread it was (from 1, as strace's when= counts them), and strace's line.
struct TracedCall {
  pid_t thread = 0;
  std::string name;
  int index = 0;
  std::string line;
};

// The calls of a strace log written with -f (each line the thread, the call and its result;
// a call another thread's line cut in two counts where it began).
inline std::vector<TracedCall> TracedCalls(const std::string& log) {
  std::vector<TracedCall> calls;
  std::map<std::pair<pid_t, std::string>, int> counts;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    TracedCall call;
    std::string rest;
    if (!(fields >> call.thread) || !(fields >> rest)) continue;
    const std::size_t paren = rest.find('(');
    if (paren == std::string::npos || paren == 0) continue;
    call.name = rest.substr(0, paren);
    if (call.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) continue;
    call.index = ++counts[{call.thread, call.name}];
    call.line = line;
    calls.push_back(std::move(call));
  }
  return calls;
}

// A call's line without what differs from one run to the next: its thread and result, the
// folders of the paths it names and what strace -y says of its descriptors, numbers
// (descriptors, sizes, inodes, addresses) and the random part of temporary names.
inline std::string CallShape(const std::string& line) {
  std::size_t start = line.find_first_not_of("0123456789");
  start = start == std::string::npos ? line.size() : line.find_first_not_of(' ', start);
  if (start == std::string::npos) start = line.size();
  std::size_t end = line.rfind(" = ");
  const std::size_t unfinished = line.rfind(" <unfinished ...>");
  if (unfinished != std::string::npos && (end == std::string::npos || unfinished > end)) end = unfinished;
  std::string text = line.substr(start, (end == std::string::npos ? line.size() : end) - start);
  // strace pads short calls to a column before their result; a call another thread's line cut
  // in two ("<unfinished ...>") has no closing parenthesis.
  text.erase(text.find_last_not_of(' ') + 1);
  if (!text.empty() && text.back() == ')') text.pop_back();
  std::string shape;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      std::size_t close = at + 1;
      while (close < text.size() && text[close] != '"') close += text[close] == '\\' ? 2 : 1;
      std::string inner = text.substr(at + 1, std::min(close, text.size()) - at - 1);
      inner = inner.substr(inner.rfind('/') == std::string::npos ? 0 : inner.rfind('/') + 1);
      const std::size_t temporary = inner.find(".tmp-");
      if (temporary != std::string::npos) inner = inner.substr(0, temporary + 5) + "*";
      std::string masked;
      for (std::size_t k = 0; k < inner.size(); ++k) {
        if (std::isdigit(static_cast<unsigned char>(inner[k])) == 0) {
          masked += inner[k];
        } else if (masked.empty() || masked.back() != '#') {
          masked += '#';
        }
      }
      shape += '"' + masked + '"';
      at = close;
    } else if (c == '<' && at > 0 && std::isalnum(static_cast<unsigned char>(text[at - 1])) != 0) {
      const std::size_t close = text.find('>', at);
      at = close == std::string::npos ? text.size() : close;
      if (text.compare(at + 1, 9, "(deleted)") == 0) at += 9;
    } else if (c == '0' && at + 1 < text.size() && text[at + 1] == 'x') {
      shape += "0x#";
      for (at += 2; at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])) != 0; ++at) {
      }
      --at;
    } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      if (shape.empty() || shape.back() != '#') shape += '#';
    } else {
      shape += c;
    }
  }
  return shape;
}

// Whether two traced calls are the same step of two runs of the same work: the same name,
// the same count on their thread, and the same shape (CallShape).
inline bool SameCall(const TracedCall& a, const TracedCall& b) {
  return a.name == b.name && a.index == b.index && CallShape(a.line) == CallShape(b.line);
}

// What a call does to the disk, as far as a later run (or another program) can see.
enum class DiskEffect {
  kChanges,  // it may change a file's bytes, size, names, attributes, mode, owner or times
  kLeaves,   // it changes none of these
  kUnknown,  // a call neither list below knows: classify it before trusting an enumeration
};

// The calls that change the disk: writes into files (not into pipes, sockets or devices, where
// strace -y shows the descriptor), truncation and space, links, names and folders, extended
// attributes, modes, owners and times, copies and clones between files, and opens that create
// or truncate, unless the call failed. Flushes (fsync, fdatasync, sync_file_range, syncfs) are
// not among them: they leave the same bytes and names before and after, and only a power cut
// could tell them apart.
inline DiskEffect DiskEffectOf(const TracedCall& call) {
  static const std::set<std::string> kChanging = {
      "write",        "pwrite64",     "writev",          "pwritev",        "pwritev2",  "ftruncate",
      "truncate",     "fallocate",    "copy_file_range", "sendfile",       "splice",    "tee",
      "link",         "linkat",       "rename",          "renameat",       "renameat2", "unlink",
      "unlinkat",     "rmdir",        "mkdir",           "mkdirat",        "symlink",   "symlinkat",
      "mknod",        "mknodat",      "setxattr",        "lsetxattr",      "fsetxattr", "removexattr",
      "lremovexattr", "fremovexattr", "chmod",           "fchmod",         "fchmodat",  "fchmodat2",
      "chown",        "lchown",       "fchown",          "fchownat",       "utime",     "utimes",
      "futimesat",    "utimensat",    "creat",           "io_uring_enter", "io_submit", "name_to_handle_at"};
  static const std::set<std::string> kLeaving = {
      // Reads, looks and names of what is there.
      "read", "pread64", "readv", "preadv", "preadv2", "lseek", "stat", "lstat", "fstat", "newfstatat", "statx",
      "statfs", "fstatfs", "access", "faccessat", "faccessat2", "readlink", "readlinkat", "getdents64", "getxattr",
      "lgetxattr", "fgetxattr", "listxattr", "llistxattr", "flistxattr", "getcwd", "chdir", "fchdir",
      // Descriptors, locks and leases (gone with the process), flushes.
      "close", "close_range", "dup", "dup2", "dup3", "fcntl", "flock", "pipe", "pipe2", "socket", "socketpair",
      "connect", "sendto", "sendmsg", "recvfrom", "recvmsg", "eventfd2", "inotify_init1", "inotify_add_watch",
      "inotify_rm_watch", "poll", "ppoll", "select", "pselect6", "epoll_create1", "epoll_ctl", "epoll_wait",
      "epoll_pwait", "fsync", "fdatasync", "sync_file_range", "syncfs", "fadvise64", "readahead",
      // Memory, threads, signals, time and the process.
      "mmap", "munmap", "mprotect", "mremap", "madvise", "brk", "mlock", "munlock", "membarrier", "futex",
      "set_robust_list", "get_robust_list", "rseq", "clone", "clone3", "fork", "vfork", "execve", "execveat", "exit",
      "exit_group", "wait4", "waitid", "kill", "tgkill", "tkill", "rt_sigaction", "rt_sigprocmask", "rt_sigreturn",
      "rt_sigtimedwait", "rt_sigqueueinfo", "sigaltstack", "restart_syscall", "getpid", "getppid", "gettid", "getuid",
      "geteuid", "getgid", "getegid", "getgroups", "getresuid", "getresgid", "setresuid", "setresgid", "setgroups",
      "setuid", "setgid", "capget", "capset", "prctl", "arch_prctl", "set_tid_address", "getrandom", "getrlimit",
      "setrlimit", "prlimit64", "getrusage", "sysinfo", "uname", "umask", "times", "clock_gettime", "clock_getres",
      "clock_nanosleep", "nanosleep", "gettimeofday", "sched_yield", "sched_getaffinity", "sched_setaffinity",
      "sched_getparam", "sched_getscheduler", "getpriority", "setpriority", "personality", "getcpu", "ioprio_get",
      "ioprio_set", "statmount", "listmount"};
  const auto descriptorIsNoFile = [&] {
    // strace -y writes "write(9<pipe:[1234]>, ...": only a file's path begins with '/'.
    const std::size_t open = call.line.find('(');
    const std::size_t angle = call.line.find_first_not_of("0123456789", open + 1);
    return open != std::string::npos && angle != std::string::npos && call.line[angle] == '<' &&
           (call.line.compare(angle, 6, "<pipe:") == 0 || call.line.compare(angle, 8, "<socket:") == 0 ||
            call.line.compare(angle, 12, "<anon_inode:") == 0 || call.line.compare(angle, 6, "</dev/") == 0);
  };
  // A call that failed changed nothing (a write that wrote part says how much).
  if (call.line.find(" = -1 ") != std::string::npos) return DiskEffect::kLeaves;
  if (call.name == "openat" || call.name == "open" || call.name == "openat2") {
    const bool makes = call.line.find("O_CREAT") != std::string::npos ||
                       call.line.find("O_TRUNC") != std::string::npos ||
                       call.line.find("O_TMPFILE") != std::string::npos;
    return makes ? DiskEffect::kChanges : DiskEffect::kLeaves;
  }
  if (call.name == "ioctl") {
    const bool changes = call.line.find("FICLONE") != std::string::npos ||
                         call.line.find("FIDEDUPERANGE") != std::string::npos ||
                         call.line.find("FS_IOC_SET") != std::string::npos;
    return changes ? DiskEffect::kChanges : DiskEffect::kLeaves;
  }
  if (kChanging.count(call.name) != 0) return descriptorIsNoFile() ? DiskEffect::kLeaves : DiskEffect::kChanges;
  if (kLeaving.count(call.name) != 0) return DiskEffect::kLeaves;
  return DiskEffect::kUnknown;
}

// The calls of the kinds in callSet ("openat,renameat", or "all") that one run of the program
// makes in the folder, as strace lists them (withPaths: with what each descriptor is, strace
// -y); the log goes through scratch. A launcher (setpriv with a user) runs under strace too,
// as it must where the runs that stop or kill by these calls have it.
inline std::vector<TracedCall> RecordedCalls(const std::vector<std::string>& args, const std::string& folder,
                                             const std::string& callSet, const std::string& scratch,
                                             bool withPaths = false, const std::vector<std::string>& launcher = {}) {
  const std::string log = scratch + "/.calls";
  std::vector<std::string> arguments = {"--seccomp-bpf", "-f", "-qq", "-o", log, "-e", "trace=" + callSet};
  if (withPaths) arguments.push_back("-y");
  arguments.insert(arguments.end(), launcher.begin(), launcher.end());
  (void)FinishOrvalisProgram(StartOrvalisProgram(args, scratch, folder, kTracedEnvironment, Traced(arguments)));
  std::string text = ReadBytes(log);
  ::unlink(log.c_str());
  return TracedCalls(text);
}

// The first call at or after `from` of that name whose line holds `part`; -1 when none.
inline int FindCall(const std::vector<TracedCall>& calls, const std::string& name, const std::string& part,
                    std::size_t from = 0) {
  for (std::size_t k = from; k < calls.size(); ++k) {
    if (calls[k].name == name && calls[k].line.find(part) != std::string::npos) return static_cast<int>(k);
  }
  return -1;
}

// Whether a stop or a kill by the call's name and count comes at that call only: no other
// thread of the recorded run makes as many calls of that name (strace counts per thread and
// acts on the first thread that gets there). A call where this is not so cannot be chosen
// by its count: choose another on its thread, or leave it out and say so.
inline bool OnlyThisCallCounts(const std::vector<TracedCall>& calls, const TracedCall& call) {
  for (const TracedCall& other : calls) {
    if (other.thread != call.thread && other.name == call.name && other.index >= call.index) return false;
  }
  return true;
}

// The call its thread made just before calls[k] among the recorded ones (a stop after it is a
// stop before calls[k], as far as calls of the recorded kinds go); -1 when there is none.
inline int StepBefore(const std::vector<TracedCall>& calls, int k) {
  for (int before = k - 1; before >= 0; --before) {
    if (calls[static_cast<std::size_t>(before)].thread == calls[static_cast<std::size_t>(k)].thread) return before;
  }
  return -1;
}

// A launcher that kills the program (SIGKILL) as one of its threads enters its when-th call of
// that name: the call is not made. strace writes the calls of that name to the log.
inline std::vector<std::string> KilledAt(const std::string& call, int when, const std::string& log) {
  return Traced({"-f", "-qq", "-o", log, "-e", "trace=" + call, "-e",
                 "inject=" + call + ":signal=KILL:when=" + std::to_string(when)});
}
inline std::vector<std::string> KilledAt(const TracedCall& at, const std::string& log) {
  return KilledAt(at.name, at.index, log);
}

// The call a run started with KilledAt died in, from strace's log (the call that never
// returned); nothing when the run was not killed in a call of the log.
inline std::optional<TracedCall> KilledCall(const std::string& log) {
  std::optional<TracedCall> killed;
  for (const TracedCall& call : TracedCalls(log)) {
    if (call.line.ends_with(" = ?") || call.line.ends_with("<unfinished ...>")) killed = call;
  }
  return killed;
}

// A launcher that stops the program (every thread, until SIGCONT) right after one of its
// threads made its when-th call of that name; strace writes the calls of that name and the
// stops to the log. alsoInject are more inject= expressions for the same run, such as
// "fcntl:error=EINVAL:when=3" (their calls are traced and logged too).
inline std::vector<std::string> StoppedAfter(const std::string& call, int when, const std::string& log,
                                             const std::vector<std::string>& alsoInject = {}) {
  std::string calls = call;
  for (const std::string& inject : alsoInject) calls += "," + inject.substr(0, inject.find(':'));
  std::vector<std::string> arguments = {"-f", "-qq",
                                        "-o", log,
                                        "-e", "trace=" + calls,
                                        "-e", "inject=" + call + ":signal=STOP:when=" + std::to_string(when)};
  for (const std::string& inject : alsoInject) arguments.insert(arguments.end(), {"-e", "inject=" + inject});
  return Traced(arguments);
}

// The thread strace stopped first, and the call it stopped after, from the log of a run
// started with StoppedAfter; the threads that have stopped go to `stopped`.
inline std::optional<TracedCall> StoppedCall(const std::string& log, std::set<pid_t>* stopped = nullptr) {
  std::optional<TracedCall> at;
  std::map<pid_t, TracedCall> last;  // each thread's latest call
  std::map<std::pair<pid_t, std::string>, int> counts;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    pid_t thread = 0;
    std::string rest;
    if (!(fields >> thread) || !(fields >> rest)) continue;
    if (rest == "---") {
      if (line.find("--- stopped by SIGSTOP ---") != std::string::npos) {
        if (stopped != nullptr) stopped->insert(thread);
      } else if (line.find("--- SIGSTOP ") != std::string::npos && !at && last.count(thread) != 0) {
        at = last[thread];
      }
      continue;
    }
    const std::vector<TracedCall> one = TracedCalls(line);
    if (one.empty()) continue;
    TracedCall call = one.front();
    call.index = ++counts[{thread, call.name}];
    last[thread] = call;
  }
  return at;
}

// Whether a process or one of its descendants waits in the kernel for a lease to be given
// up (an open of a file that a stopped run holds a lease on).
inline bool WaitsForALease(pid_t pid) {
  std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
  std::string where;
  if (wchan >> where && where == "__break_lease") return true;
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (pid_t child = 0; children >> child;) {
    if (WaitsForALease(child)) return true;
  }
  return false;
}

// Waits for the end state of another program (a child of the test) that acts while a run is
// stopped: it ended, or it waits for the stopped run's lease (it goes on once the run does);
// false only after the bound against a hang.
inline bool EndedOrWaitsForALease(pid_t other) {
  const auto end = std::chrono::steady_clock::now() + kHangBound;
  for (useconds_t pause = 500;; pause = std::min<useconds_t>(2 * pause, 16000)) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(other), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0 ||
        WaitsForALease(other)) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    ::usleep(pause);
  }
}

// A run of the program stopped right after a chosen call (StoppedAfter): the test waits for
// the stop (Stopped), acts, and lets the run go on (Continue) or ends it (End). The object
// ends a run still going when it goes (SIGKILL) and waits for it.
class StoppedRun {
 public:
  // Starts the program with the arguments in workDir (stdout, stderr and strace's log in
  // scratch) under strace, to be stopped after the call `at`; launcher runs under strace
  // too, before the program (setpriv with a user); alsoInject as for StoppedAfter; the
  // environment is kTracedEnvironment with the given entries ("HOME=...") before it.
  StoppedRun(const std::vector<std::string>& args, const std::string& scratch, const std::string& workDir,
             const TracedCall& at, const std::vector<std::string>& launcher = {},
             const std::vector<std::string>& alsoInject = {}, const std::vector<std::string>& environment = {})
      : at_(at), log_(scratch + "/.stops") {
    std::vector<std::string> traced = StoppedAfter(at.name, at.index, log_, alsoInject);
    traced.insert(traced.end(), launcher.begin(), launcher.end());
    std::vector<std::string> entries = environment;
    entries.insert(entries.end(), kTracedEnvironment.begin(), kTracedEnvironment.end());
    run_ = StartOrvalisProgram(args, scratch, workDir, entries, traced);
  }
  ~StoppedRun() {
    if (finished_ || run_.pid <= 0) return;
    const pid_t program = Program();
    if (program > 0) (void)::kill(program, SIGKILL);
    (void)FinishOrvalisProgram(run_);
    ::unlink(log_.c_str());
  }
  StoppedRun(const StoppedRun&) = delete;
  StoppedRun& operator=(const StoppedRun&) = delete;

  // Waits for the end state: true once every thread of the program has stopped right after
  // the chosen call; false when the run ended first, stopped after another call, or hung.
  bool Stopped() {
    if (checked_) return stopped_;
    checked_ = true;
    // Woken by each line strace writes to the log (and the run's output beside it) and by
    // strace's end, not by a clock; a look every 20 ms besides costs nothing and covers a
    // missed wake.
    const int changes = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (changes >= 0) {
      (void)::inotify_add_watch(changes, log_.substr(0, log_.rfind('/')).c_str(), IN_CREATE | IN_MODIFY);
    }
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, run_.pid, 0));
    const auto end = std::chrono::steady_clock::now() + kHangBound;
    for (;;) {
      if (LookForTheStop()) break;
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(run_.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) {
        // What it said and the last calls strace saw, so that a run that took another way
        // than the recorded one shows which.
        const std::vector<TracedCall> calls = TracedCalls(ReadBytes(log_));
        seen_ = "the run ended without stopping; it wrote \"" + ReadBytes(run_.errPath).substr(0, 600) +
                "\"; its last calls of that kind:";
        for (std::size_t k = calls.size() > 6 ? calls.size() - 6 : 0; k < calls.size(); ++k) {
          seen_ += "\n  " + calls[k].line.substr(0, 160);
        }
        break;
      }
      if (std::chrono::steady_clock::now() >= end) {
        seen_ = "no stop within " + std::to_string(kHangBound.count()) + " s";
        break;
      }
      struct pollfd wakes[2] = {{changes, POLLIN, 0}, {ended, POLLIN, 0}};
      (void)::poll(wakes, 2, 20);
      char drained[4096];
      while (changes >= 0 && ::read(changes, drained, sizeof drained) > 0) {
      }
    }
    if (changes >= 0) ::close(changes);
    if (ended >= 0) ::close(ended);
    return stopped_;
  }

  // Where the run stopped, or why it did not: for failure messages.
  std::string Where() const {
    return "stopping after " + at_.line + ": " + (seen_.empty() ? std::string("not looked at") : seen_);
  }

  // The stopped program's process id (-1 before a stop was seen).
  pid_t Program() const {
    if (program_ > 0) return program_;
    std::ifstream in("/proc/" + std::to_string(run_.pid) + "/task/" + std::to_string(run_.pid) + "/children");
    pid_t child = -1;
    return in >> child ? child : -1;
  }

  // Lets the run go on and waits for its end.
  ProgramResult Continue(int* signal = nullptr) {
    const pid_t program = Program();
    if (program > 0) (void)::kill(program, SIGCONT);
    return Finish(signal);
  }

  // Sends the signal to the run (SIGCONT with it, so that a stopped run takes it) and waits
  // for its end; the signal that ended it goes to endedBy.
  ProgramResult End(int signal, int* endedBy = nullptr) {
    const pid_t program = Program();
    if (program > 0) {
      (void)::kill(program, signal);
      if (signal != SIGKILL) (void)::kill(program, SIGCONT);
    }
    return Finish(endedBy);
  }

 private:
  // Whether strace's log shows every thread of the program stopped; then stopped_ says
  // whether after the chosen call.
  bool LookForTheStop() {
    // The log grows by a line for each traced call the program makes on its way to the
    // stop; it is parsed only once the stop is in it.
    const std::string log = ReadBytes(log_);
    if (log.find("--- SIGSTOP ") == std::string::npos) return false;
    std::set<pid_t> stoppedThreads;
    const std::optional<TracedCall> at = StoppedCall(log, &stoppedThreads);
    if (!at) return false;
    seen_ = at->line;
    const pid_t program = ProgramOf(at->thread);
    bool all = program > 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(program) + "/task", ec)) {
      all = all && stoppedThreads.count(static_cast<pid_t>(std::stol(task.path().filename().string()))) != 0;
    }
    if (!all || ec) return false;
    program_ = program;
    stopped_ = SameCall(*at, at_);
    if (!stopped_) seen_ = "another call: " + at->line;
    return true;
  }

  static pid_t ProgramOf(pid_t thread) {
    std::ifstream in("/proc/" + std::to_string(thread) + "/status");
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("Tgid:")) return static_cast<pid_t>(std::stol(line.substr(5)));
    }
    return -1;
  }

  ProgramResult Finish(int* signal) {
    finished_ = true;
    ProgramResult result = FinishOrvalisProgram(run_, signal);
    ::unlink(log_.c_str());
    return result;
  }

  TracedCall at_;
  std::string log_;
  StartedProgram run_;
  pid_t program_ = -1;
  bool checked_ = false;
  bool stopped_ = false;
  bool finished_ = false;
  std::string seen_;
};

}  // namespace orv::test
