// Runs the built orvalis program with arguments and collects its exit status and output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/test_util.h"

extern char** environ;

namespace orv::test {

struct ProgramResult {
  int exitStatus = -1;  // -1 when the program could not run or did not exit normally
  std::string out;
  std::string err;
};

// Runs ORVALIS_PROGRAM with the arguments in the folder workDir (the current folder when
// empty); stdout and stderr go to files in scratchDir.
inline ProgramResult RunOrvalisProgram(const std::vector<std::string>& args, const std::string& scratchDir,
                                       const std::string& workDir = {}) {
  ProgramResult result;
  const std::string outPath = scratchDir + "/.stdout";
  const std::string errPath = scratchDir + "/.stderr";
  std::vector<std::string> argv0 = {ORVALIS_PROGRAM};
  argv0.insert(argv0.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv0) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, ORVALIS_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return result;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}

}  // namespace orv::test
