// Starting helper programs: the desktop's opener runs detached (the caller goes on while it
// runs, nothing is left to reap, its arguments arrive untouched), the helpers whose result
// matters are waited for. A fake "xdg-open" on PATH stands in for the desktop's.
#include "app/detail/desktop_open.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "app/run_program.h"
#include "common/scoped_env.h"
#include "common/test_util.h"

namespace orv {
namespace desktop_open_test {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// An opener that writes its arguments one a line to "args", then waits for the file "go"
// (giving up after two minutes, a bound against a hang, with the file "gave-up") and ends
// with "finished".
constexpr const char* kFakeOpener = R"(#!/bin/sh
dir=$(dirname "$0")
for a in "$@"; do printf '%s\n' "$a"; done > "$dir/args.tmp" && mv "$dir/args.tmp" "$dir/args"
i=0
while [ ! -e "$dir/go" ]; do
  i=$((i+1))
  if [ $i -gt 2400 ]; then : > "$dir/gave-up"; exit 1; fi
  sleep 0.05
done
: > "$dir/finished"
)";

class DesktopOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree.Ok());
    bin = tree.Folder("bin");
    test::WriteBytes(bin + "/xdg-open", kFakeOpener);
    ASSERT_EQ(::chmod((bin + "/xdg-open").c_str(), 0755), 0);
    const char* old = std::getenv("PATH");
    path.emplace("PATH", (bin + ":" + (old != nullptr ? old : "/usr/bin:/bin")).c_str());
  }
  void TearDown() override {
    // Lets a still waiting opener end.
    test::WriteBytes(bin + "/go", "");
  }

  test::TempTree tree;
  std::string bin;
  std::optional<test::ScopedEnv> path;
};

TEST_F(DesktopOpenTest, OpenerRunsDetachedWithItsArgumentUntouched) {
  // Characters a shell would act on stay part of the one argument.
  const std::string target = tree.Path("a b;$(touch pwned)'\"`x`.txt");
  app_detail::OpenWithDefaultProgram(target);
  // Back while the opener still waits for "go".
  EXPECT_FALSE(Exists(bin + "/finished"));
  EXPECT_FALSE(Exists(bin + "/gave-up"));
  // The opener is no child of ours: nothing to reap, no zombie.
  int status = 0;
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  ASSERT_TRUE(test::WaitForFile(bin + "/args"));
  EXPECT_EQ(test::ReadBytes(bin + "/args"), target + "\n");
  test::WriteBytes(bin + "/go", "");
  EXPECT_TRUE(test::WaitForFile(bin + "/finished"));
  EXPECT_FALSE(Exists(bin + "/gave-up"));
  EXPECT_FALSE(Exists(tree.Path("pwned")));
  EXPECT_FALSE(Exists("pwned"));
}

TEST_F(DesktopOpenTest, DetachedStartReportsWhatCouldNotBeStarted) {
  test::WriteBytes(bin + "/not-executable", "#!/bin/sh\n");
  ASSERT_EQ(::chmod((bin + "/not-executable").c_str(), 0644), 0);
  test::WriteBytes(bin + "/no-interpreter", "#!/nonexistent/shell\n");
  ASSERT_EQ(::chmod((bin + "/no-interpreter").c_str(), 0755), 0);
  const struct {
    const char* what;
    TStrArray argv;
    bool started;
  } cases[] = {
      {"found through PATH", {"xdg-open", "x"}, true},
      {"a path", {bin + "/xdg-open", "x"}, true},
      {"nothing", {}, false},
      {"empty name", {""}, false},
      {"not on PATH", {"orvalis-no-such-program"}, false},
      {"a folder", {bin}, false},
      {"not executable", {"not-executable"}, false},
      {"exec fails", {"no-interpreter"}, false},
  };
  test::WriteBytes(bin + "/go", "");
  for (const auto& c : cases) EXPECT_EQ(app_detail::StartProgramDetached(c.argv), c.started) << c.what;
  int status = 0;
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
}

TEST_F(DesktopOpenTest, WaitingFormWaitsForTheResult) {
  test::WriteBytes(bin + "/go", "");
  EXPECT_TRUE(app_detail::RunProgramAndWait({"xdg-open", "x"}));
  EXPECT_TRUE(Exists(bin + "/finished"));
  EXPECT_FALSE(app_detail::RunProgramAndWait({"false"}));
  EXPECT_FALSE(app_detail::RunProgramAndWait({"orvalis-no-such-program"}));
}

}  // namespace desktop_open_test
}  // namespace orv
