// Runs of the built program under strace: a chosen system call is held back (or the run is
// killed there) so that a test can act while the run waits, and the calls a whole run makes
// are listed, so that a test can hold each of them in turn. LeakSanitizer cannot work under
// strace: traced runs get kTracedEnvironment.
#pragma once

#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/run_program.h"

namespace orv::test {

inline const char* const kStrace = "/usr/bin/strace";
inline bool StraceWorks() {
  return ::access(kStrace, X_OK) == 0;
}

inline const std::vector<std::string> kTracedEnvironment = {"ORVALIS_ANSI_CODEPAGE=1252",
                                                            "ASAN_OPTIONS=detect_leaks=0"};

// A launcher that holds the calls of one kind as `how` says (an inject= expression:
// "delay_enter=3000000:when=2", "signal=TERM:when=1"). Only that kind stops the run, except
// where a signal is sent, which strace does not do from a seccomp filter's stop.
inline std::vector<std::string> HeldAt(const std::string& call, const std::string& how) {
  std::vector<std::string> launcher = {
      kStrace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call, "-e", "inject=" + call + ":" + how};
  if (how.find("signal=") == std::string::npos) launcher.insert(launcher.begin() + 1, "--seccomp-bpf");
  return launcher;
}

// The orvalis program a launcher started (strace starts other children of its own first);
// -1 when none appears.
inline pid_t ChildOf(pid_t launcher) {
  const std::string children = "/proc/" + std::to_string(launcher) + "/task/" + std::to_string(launcher) + "/children";
  for (int wait = 0; wait < 20000; ++wait) {
    std::ifstream in(children);
    for (pid_t child = 0; in >> child;) {
      std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
      std::string name;
      if (comm >> name && name == "orvalis") return child;
    }
    ::usleep(1000);
  }
  return -1;
}

// Whether the process waits in the given system call (as a call held by strace does).
inline bool InSystemCall(pid_t pid, long call) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return in >> number && number == call;
}

// The state letter of a process ('R', 'S', 'D', 't' for stopped by its tracer, 'Z' ...);
// 0 when it is gone.
inline char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

// Waits until the condition holds (checked every half millisecond, timeout at most).
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(30000)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    ::usleep(500);
  }
}

// Waits until the condition holds without a break for `steady` (a moment of a call that
// strace stops only briefly does not count), looking every 2 ms.
inline bool WaitUntilSteady(const std::function<bool()>& condition, std::chrono::milliseconds steady,
                            std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  auto since = std::chrono::steady_clock::time_point::max();
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (!condition()) {
      since = std::chrono::steady_clock::time_point::max();
    } else if (since == std::chrono::steady_clock::time_point::max()) {
      since = now;
    } else if (now - since >= steady) {
      return true;
    }
    if (now >= end) return false;
    ::usleep(2000);
  }
}

// Waits until the process is held by its tracer in the given call (not only passing
// through it, nor waiting in it for the kernel); false after the timeout.
inline bool WaitUntilHeldIn(pid_t pid, long call,
                            std::chrono::milliseconds timeout = std::chrono::milliseconds(30000)) {
  return WaitUntilSteady([&] { return InSystemCall(pid, call) && ProcessState(pid) == 't'; },
                         std::chrono::milliseconds(20), timeout);
}

// Runs the program with the call held back and kills it (and strace, which would wait out its
// delay) once the condition holds; false when the run never got there.
inline bool KilledWhileHeld(const std::vector<std::string>& args, const std::string& folder,
                            const std::vector<std::string>& held, const std::function<bool()>& condition) {
  const StartedProgram run = StartOrvalisProgram(args, folder, folder, kTracedEnvironment, held);
  if (run.pid <= 0) return false;
  const pid_t program = ChildOf(run.pid);
  const bool reached = program > 0 && WaitUntil(condition);
  if (program > 0) (void)::kill(program, SIGKILL);
  (void)::kill(run.pid, SIGKILL);
  (void)FinishOrvalisProgram(run);
  return reached;
}

// One system call of a traced run: the thread that made it, its name, which call of that
// name on that thread it was (from 1, as strace's when= counts them), and strace's line.
struct TracedCall {
  pid_t thread = 0;
  std::string name;
  int index = 0;
  std::string line;
};

// The calls of a strace log written with -f (each line the thread, the call and its result).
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
    call.index = ++counts[{call.thread, call.name}];
    call.line = line;
    calls.push_back(std::move(call));
  }
  return calls;
}

// The number of a system call by the name strace gives it; -1 for one not listed here.
inline long SystemCallNumber(const std::string& name) {
  static const std::map<std::string, long> numbers = {
      {"openat", SYS_openat},       {"close", SYS_close},         {"flock", SYS_flock},
      {"fcntl", SYS_fcntl},         {"ftruncate", SYS_ftruncate}, {"write", SYS_write},
      {"pwrite64", SYS_pwrite64},   {"pread64", SYS_pread64},     {"fdatasync", SYS_fdatasync},
      {"fsync", SYS_fsync},         {"fsetxattr", SYS_fsetxattr}, {"fremovexattr", SYS_fremovexattr},
      {"fgetxattr", SYS_fgetxattr}, {"linkat", SYS_linkat},       {"renameat", SYS_renameat},
      {"renameat2", SYS_renameat2}, {"unlinkat", SYS_unlinkat},   {"newfstatat", SYS_newfstatat},
      {"fstat", SYS_fstat},         {"statx", SYS_statx},         {"faccessat2", SYS_faccessat2},
      {"fchmod", SYS_fchmod},       {"fchown", SYS_fchown},       {"utimensat", SYS_utimensat},
  };
  const auto it = numbers.find(name);
  return it == numbers.end() ? -1 : it->second;
}

// The calls of the kinds in callSet ("openat,renameat") that one run of the program makes
// in the folder, as strace lists them; the log goes through scratch.
inline std::vector<TracedCall> RecordedCalls(const std::vector<std::string>& args, const std::string& folder,
                                             const std::string& callSet, const std::string& scratch) {
  const std::string log = scratch + "/.calls";
  (void)FinishOrvalisProgram(
      StartOrvalisProgram(args, scratch, folder, kTracedEnvironment,
                          {kStrace, "--seccomp-bpf", "-f", "-qq", "-o", log, "-e", "trace=" + callSet}));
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

}  // namespace orv::test
