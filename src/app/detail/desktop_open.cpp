#include "app/detail/desktop_open.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

extern char** environ;

namespace orv::app_detail {
namespace {

// The file execve gets for a program name: a name with a "/" as it is, else the first
// executable regular file of that name in PATH. Empty when there is none.
std::string FindProgram(const std::string& name) {
  const auto runnable = [](const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + name;
    if (runnable(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

pid_t WaitFor(pid_t pid, int& status) {
  pid_t done = 0;
  while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  return done;
}

}  // namespace

bool RunProgramAndWait(const TStrArray& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  (void)posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  (void)posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  (void)posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> copies(argv.begin(), argv.end());
  std::vector<char*> pointers;
  for (std::string& s : copies) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  bool ok = false;
  if (posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) == 0) {
    int status = 0;
    ok = WaitFor(pid, status) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  return ok;
}

bool StartProgramDetached(const TStrArray& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) return false;
  // Everything the children need is made before forking: between fork and exec only
  // async-signal-safe calls are allowed in a process with threads.
  std::vector<std::string> copies(argv.begin(), argv.end());
  std::vector<char*> pointers;
  for (std::string& s : copies) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  const int nul = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nul < 0) return false;
  // The grandchild reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    ::close(nul);
    return false;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    (void)::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      (void)::dup2(nul, STDIN_FILENO);
      (void)::dup2(nul, STDOUT_FILENO);
      (void)::dup2(nul, STDERR_FILENO);
      ::execve(program.c_str(), pointers.data(), environ);
      const int error = errno;
      (void)!::write(report[1], &error, sizeof error);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(report[1]);
  ::close(nul);
  bool ok = false;
  if (child > 0) {
    int status = 0;
    ok = WaitFor(child, status) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (got != 0) ok = false;
  }
  ::close(report[0]);
  return ok;
}

void OpenWithDefaultProgram(const std::string& path) {
  // A relative path could be read as an address ("https:/a.txt"): the opener gets an
  // absolute one.
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/') {
    char* here = ::getcwd(nullptr, 0);
    if (here == nullptr) return;
    absolute = std::string(here) + "/" + absolute;
    std::free(here);
  }
  (void)StartProgramDetached({"xdg-open", absolute});
}

}  // namespace orv::app_detail
