// A run stopped at a state the test sees from outside, without strace: where the calls of a
// run cannot be told apart by their counts (several threads make them), the run is stopped
// (SIGSTOP, every thread) when the state is seen, and the state is looked at again while it
// is stopped, which alone confirms it. The waits end with the run at the latest.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/run_program.h"

namespace orv::test {

// Stops the program (a child of the test) and waits for the stop, an end state; false when it
// ended first.
inline bool StopProgram(pid_t pid) {
  if (::kill(pid, SIGSTOP) != 0) return false;
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WSTOPPED | WNOWAIT) != 0 ||
      info.si_code != CLD_STOPPED) {
    return false;
  }
  // The stop's report taken, so that the next wait sees the next stop or the end.
  (void)::waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED);
  return true;
}

// A file a process has open for writing: its path, size, and the descriptor's position.
struct WrittenFile {
  std::string path;
  off_t size = 0;
  off_t position = 0;
};

// The files below the folder (its canonical path) that the process has open for writing: a
// temporary file (named or not) or a file rewritten in place. Paths below `except` (the run's
// own output) are left out.
inline std::vector<WrittenFile> FilesWrittenBelow(pid_t pid, const std::string& folder, const std::string& except) {
  std::vector<WrittenFile> files;
  const std::string proc = "/proc/" + std::to_string(pid);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd", ec)) {
    std::error_code linkError;
    const std::string target = std::filesystem::read_symlink(entry.path(), linkError).string();
    if (linkError || !target.starts_with(folder + "/") || (!except.empty() && target.starts_with(except + "/"))) {
      continue;
    }
    // "pos:" comes before "flags:" in fdinfo.
    std::ifstream info(proc + "/fdinfo/" + entry.path().filename().string());
    WrittenFile file{target};
    for (std::string key; info >> key;) {
      if (key == "pos:") {
        info >> file.position;
        continue;
      }
      if (key != "flags:") continue;
      std::string flags;
      info >> flags;
      struct stat st {};
      if ((std::strtol(flags.c_str(), nullptr, 8) & O_ACCMODE) != O_RDONLY && ::stat(entry.path().c_str(), &st) == 0) {
        file.size = st.st_size;
        files.push_back(file);
      }
      break;
    }
  }
  return files;
}

// The byte count a write in a strace log asks for (its last argument), which a descriptor's
// position or a file's size reaches once the write is done.
inline off_t TracedWriteCount(const std::string& line) {
  std::size_t end = line.find(" <unfinished");
  if (end == std::string::npos) end = line.rfind(')');
  const std::size_t comma = line.rfind(", ", end);
  return comma == std::string::npos ? 0 : static_cast<off_t>(std::atoll(line.c_str() + comma + 2));
}

// Stops the program the n-th time (counted from 0) that `seen` holds while it is stopped:
// looked at while it runs, then again once it is stopped. False when it ended first.
inline bool StopWhen(pid_t pid, const std::function<bool()>& seen, int n = 0) {
  for (int count = 0;;) {
    while (!seen()) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) {
        return false;
      }
      ::usleep(200);
    }
    if (!StopProgram(pid)) return false;
    if (seen() && count++ == n) return true;
    (void)::kill(pid, SIGCONT);
  }
}

// A run of the program stopped where `seen` (given the program's process id) holds, as
// StoppedRun stops one right after a call: the test looks, then ends it (End). The object
// ends a run still going when it goes (SIGKILL) and waits for it.
class StateStoppedRun {
 public:
  StateStoppedRun(const std::vector<std::string>& args, const std::string& scratch, const std::string& workDir,
                  const std::vector<std::string>& environment, const std::function<bool(pid_t)>& seen)
      : run_(StartOrvalisProgram(args, scratch, workDir, environment)) {
    stopped_ = run_.pid > 0 && StopWhen(run_.pid, [&] { return seen(run_.pid); });
  }
  ~StateStoppedRun() {
    if (finished_ || run_.pid <= 0) return;
    (void)::kill(run_.pid, SIGKILL);
    (void)FinishOrvalisProgram(run_);
  }
  StateStoppedRun(const StateStoppedRun&) = delete;
  StateStoppedRun& operator=(const StateStoppedRun&) = delete;

  // False when the run ended before the state was seen.
  bool Stopped() const { return stopped_; }

  // Sends the signal to the stopped run (SIGCONT with it, so that it takes it) and waits for
  // its end; the signal that ended it goes to endedBy.
  ProgramResult End(int signal, int* endedBy = nullptr) {
    if (stopped_) {
      (void)::kill(run_.pid, signal);
      if (signal != SIGKILL) (void)::kill(run_.pid, SIGCONT);
    }
    finished_ = true;
    return FinishOrvalisProgram(run_, endedBy);
  }

 private:
  StartedProgram run_;
  bool stopped_ = false;
  bool finished_ = false;
};

}  // namespace orv::test
