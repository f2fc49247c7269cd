// Runs the built orvalis program with arguments and collects its exit status and output.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/test_util.h"

extern char** environ;

namespace orv::test {

// The lines of a program's output, without their line breaks.
inline std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct ProgramResult {
  int exitStatus = -1;  // -1 when the program could not run or did not exit normally
  std::string out;
  std::string err;
};

// The environment of the program: this process's without a display (a batch run must not
// need one), with the extra "NAME=value" entries in front.
inline std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env = extra;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY") continue;
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || x.substr(0, x.find('=')) == name;
    if (!replaced) env.push_back(entry);
  }
  return env;
}

// A started run of ORVALIS_PROGRAM (StartOrvalisProgram); FinishOrvalisProgram waits for it.
struct StartedProgram {
  pid_t pid = -1;
  std::string outPath;
  std::string errPath;
};

// Starts ORVALIS_PROGRAM with the arguments in the folder workDir (the current folder when
// empty), without a display and with the extra environment entries; stdout and stderr go
// to files in scratchDir. A launcher (a program and its arguments, such as setpriv with a
// user) starts the program when given.
inline StartedProgram StartOrvalisProgram(const std::vector<std::string>& args, const std::string& scratchDir,
                                          const std::string& workDir = {},
                                          const std::vector<std::string>& extraEnvironment = {},
                                          const std::vector<std::string>& launcher = {}) {
  StartedProgram started;
  started.outPath = scratchDir + "/.stdout";
  started.errPath = scratchDir + "/.stderr";
  std::vector<std::string> argv0 = launcher;
  argv0.push_back(ORVALIS_PROGRAM);
  argv0.insert(argv0.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv0) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, started.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, started.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  std::vector<std::string> envStrings = ProgramEnvironment(extraEnvironment);
  std::vector<char*> env;
  for (std::string& e : envStrings) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv0.front().c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) started.pid = pid;
  return started;
}

// How long a wait for an end state goes on before it counts as a hang.
inline constexpr std::chrono::seconds kHangBound{120};

// Waits until the child process has ended (it is not reaped), for at most the bound; false
// when it still runs then.
inline bool EndedWithin(pid_t pid, std::chrono::seconds bound) {
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  const auto end = std::chrono::steady_clock::now() + bound;
  bool done = false;
  for (useconds_t pause = 1000;; pause = std::min<useconds_t>(2 * pause, 50000)) {
    siginfo_t info{};
    const int looked = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (looked != 0 && errno == EINTR) continue;
    // Ended, or no child of that id is left to wait for.
    if (looked != 0 || info.si_pid != 0) {
      done = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (ended >= 0) {
      struct pollfd wake = {ended, POLLIN, 0};
      (void)::poll(&wake, 1, static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 60000)));
    } else {
      ::usleep(pause);
    }
  }
  if (ended >= 0) ::close(ended);
  return done;
}

// Kills a process and every process under it (SIGKILL), the ones under it first, so that
// none of them goes on in another parent's care.
inline void KillProcessTree(pid_t pid) {
  (void)::kill(pid, SIGSTOP);
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream children(task.path() / "children");
    for (pid_t child = 0; children >> child;) KillProcessTree(child);
  }
  (void)::kill(pid, SIGKILL);
}

// Waits for a started run; its exit status (-1 when it did not exit normally), output and
// the signal that ended it, if one did. A run that has not ended after kHangBound is killed
// with everything it started, and the test fails.
inline ProgramResult FinishOrvalisProgram(const StartedProgram& started, int* signal = nullptr) {
  ProgramResult result;
  if (signal != nullptr) *signal = 0;
  if (started.pid <= 0) return result;
  if (!EndedWithin(started.pid, kHangBound)) {
    KillProcessTree(started.pid);
    ADD_FAILURE() << "the program (pid " << started.pid << ") did not end within " << kHangBound.count()
                  << " s: killed";
  }
  int status = 0;
  pid_t reaped = -1;
  while ((reaped = ::waitpid(started.pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (reaped == started.pid) {
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status) && signal != nullptr) *signal = WTERMSIG(status);
  } else {
    ADD_FAILURE() << "the program's end (pid " << started.pid << ") was taken by another wait";
  }
  result.out = ReadBytes(started.outPath);
  result.err = ReadBytes(started.errPath);
  unlink(started.outPath.c_str());
  unlink(started.errPath.c_str());
  return result;
}

// Runs ORVALIS_PROGRAM as StartOrvalisProgram starts it and waits for it.
inline ProgramResult RunOrvalisProgram(const std::vector<std::string>& args, const std::string& scratchDir,
                                       const std::string& workDir = {},
                                       const std::vector<std::string>& extraEnvironment = {},
                                       const std::vector<std::string>& launcher = {}) {
  return FinishOrvalisProgram(StartOrvalisProgram(args, scratchDir, workDir, extraEnvironment, launcher));
}

// Waits until the path exists (a file another process makes whole and then names, as a
// program started detached does); false only after kHangBound, a bound against a hang.
inline bool WaitForFile(const std::string& path) {
  const auto end = std::chrono::steady_clock::now() + kHangBound;
  std::error_code ec;
  while (!std::filesystem::exists(path, ec)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    ::usleep(5000);
  }
  return true;
}

// The names in a folder that the safe writer gives its own files (temporary files, kept
// copies of old content), sorted: what a run left behind.
inline std::vector<std::string> WriterFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos || name.starts_with(".orvalis-old-")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// "Grüße" and a euro sign in windows-1252, CR LF lines: the fixture text of the batch tests.
inline const std::string kCp1252Text = "Gr\xFC\xDF" "e \x80" "5\r\nzwei\r\n";

// "K\u00f6ln und Gr\u00fc\u00dfe" lines in windows-1252 (CR LF), 600,000 bytes: over 1 MiB once
// converted to UTF-16, so that the new text is written in more than one piece.
inline std::string TextWrittenInPieces() {
  std::string text;
  while (text.size() < 600000) text += "K\366ln und Gr\374\337e\r\n";
  return text;
}

// Text as UTF-16LE with byte order mark.
inline std::string Utf16LeWithBom(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

}  // namespace orv::test
