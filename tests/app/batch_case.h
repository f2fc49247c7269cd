// One batch run of the built program on a folder of files, checked for its exit status, the
// lines of standard error and the bytes of the files it leaves.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/run_program.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv::test {

// Marks a file that must not exist.
inline const std::string kBatchAbsent = "\x01(absent)";

// A run on a folder of files, for RunBatchCase.
struct BatchFolderCase {
  std::string name;
  std::function<void(const TempTree&)> setup;
  std::vector<std::string> args;  // "@" stands for the folder
  int exitStatus;
  std::vector<std::pair<std::string, std::string>> files;  // relative path, bytes or kBatchAbsent
  // Each text must be in a line of standard error, and there must be as many lines.
  std::vector<std::string> errors;
  std::function<void(const TempTree&, const ProgramResult&)> check = {};
  bool asNobody = false;
  std::string workDir = {};
};

// Runs the case's arguments ("@" stands for the folder) in its folder (c.workDir, relative
// to it, or the folder itself) with the environment entries, through the launcher when
// c.asNobody. Each of c.errors ("@" again the folder) must be in a line of standard error,
// and there must be as many lines; c.files gives each file's bytes or kBatchAbsent; c.check
// sees the rest.
template <typename Case>
void RunBatchCase(const Case& c, const TempTree& tree, const std::vector<std::string>& environment,
                  const std::vector<std::string>& asNobody) {
  const auto withRoot = [&tree](std::string a) {
    for (std::size_t at = a.find('@'); at != std::string::npos; at = a.find('@', at + tree.Root().size())) {
      a.replace(at, 1, tree.Root());
    }
    return a;
  };
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(withRoot(a));
  const std::string workDir = c.workDir.empty() ? tree.Root() : tree.Path(c.workDir);
  const ProgramResult r =
      RunOrvalisProgram(args, tree.Root(), workDir, environment, c.asNobody ? asNobody : std::vector<std::string>{});
  EXPECT_EQ(r.exitStatus, c.exitStatus) << r.err;
  const std::vector<std::string> errLines = OutputLines(r.err);
  for (const std::string& given : c.errors) {
    const std::string part = withRoot(given);
    EXPECT_TRUE(std::any_of(errLines.begin(), errLines.end(),
                            [&](const std::string& line) { return line.find(part) != std::string::npos; }))
        << "missing \"" << part << "\" in:\n"
        << r.err;
  }
  EXPECT_EQ(errLines.size(), c.errors.size()) << r.err;
  for (const auto& [path, bytes] : c.files) {
    struct stat st {};
    if (bytes == kBatchAbsent) {
      EXPECT_NE(::lstat(tree.Path(path).c_str(), &st), 0) << path;
    } else {
      EXPECT_EQ(Hex(ReadBytes(tree.Path(path))), Hex(bytes)) << path;
    }
  }
  if (c.check) c.check(tree, r);
}

}  // namespace orv::test
