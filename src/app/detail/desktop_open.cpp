#include "app/detail/desktop_open.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace orv::app_detail {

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
    pid_t done = 0;
    while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    ok = done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  return ok;
}

void OpenWithDefaultProgram(const std::string& path) {
  (void)RunProgramAndWait({"xdg-open", path});
}

}  // namespace orv::app_detail
