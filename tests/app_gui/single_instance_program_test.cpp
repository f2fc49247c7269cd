// The built program with a single window asked for: a second start hands its file to the
// running one and ends with status 0; after the first was killed, the next start runs a
// window of its own despite the socket file left behind, and takes over the hand-overs.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/gui/instance_manager.h"
#include "app/run_program.h"
#include "common/test_util.h"
#include "platform/user_ipc.h"

namespace orv {
namespace single_instance_program_test {

namespace fs = std::filesystem;

class SingleInstanceProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orv_single_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    for (const char* sub : {"home", "work", "run"}) fs::create_directories(dir + "/" + sub);
    ASSERT_EQ(::chmod((dir + "/run").c_str(), 0700), 0);
    test::WriteBytes(dir + "/work/a.txt", "a\n");
    // No splash: painting it runs the event loop while the window is still being built, and
    // an answer from there (WaitForListener) would come before the window is ready.
    fs::create_directories(dir + "/home/.config/Halvern/Orvalis");
    test::WriteBytes(dir + "/home/.config/Halvern/Orvalis/start.ovs", "[systemintegration]\nshowsplash=0\n");
    environment = {"QT_QPA_PLATFORM=offscreen",
                   "HOME=" + dir + "/home",
                   "XDG_CONFIG_HOME=" + dir + "/home/.config",
                   "XDG_RUNTIME_DIR=" + dir + "/run",
                   "ORVALIS_ALLOW_MULTIPLE_INSTANCES=0",
                   "ASAN_OPTIONS=detect_leaks=0"};
    socket = dir + "/run/orvalis-" + std::to_string(::geteuid()) + "/HvmOVFK7Q2XR9W4TB8LM3ZP6D";
  }
  void TearDown() override {
    for (pid_t pid : windows) Stop(pid, SIGKILL);
    fs::remove_all(dir);
  }
  // A window start in the background.
  pid_t StartWindow() {
    std::vector<std::string> args = {ORVALIS_PROGRAM};
    std::vector<char*> argv = {args[0].data(), nullptr};
    std::vector<std::string> envStrings = test::ProgramEnvironment(environment);
    std::vector<char*> env;
    for (std::string& e : envStrings) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, ORVALIS_PROGRAM, &actions, nullptr, argv.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid > 0) windows.push_back(pid);
    return pid;
  }
  void Stop(pid_t pid, int signal) {
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    windows.erase(std::remove(windows.begin(), windows.end(), pid), windows.end());
  }
  // A window answers on the socket: its event loop runs, so a start that hands over gets its
  // answer at once. A start message only raises the window. Bounded against a hang only.
  bool WaitForListener() {
    platform::TLocalMessageClient probe;
    for (int i = 0; i < 1200; ++i) {
      if (probe.Connect(socket, 0) && probe.Exchange(TInstanceManager::kKindStarted, {}, 120000) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // A start that should hand over and end; one that opens a window of its own instead is
  // killed after the bound, so the test fails rather than hangs.
  test::ProgramResult HandOver() {
    const test::StartedProgram started = test::StartOrvalisProgram({"a.txt"}, dir, dir + "/work", environment);
    const auto ended = [&] {
      siginfo_t info{};
      return ::waitid(P_PID, static_cast<id_t>(started.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
             info.si_pid != 0;
    };
    for (int i = 0; i < 1200 && started.pid > 0 && !ended(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (started.pid > 0 && !ended()) ::kill(started.pid, SIGKILL);
    return test::FinishOrvalisProgram(started);
  }
  bool Running(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
  }

  std::string dir, socket;
  std::vector<std::string> environment;
  std::vector<pid_t> windows;
};

TEST_F(SingleInstanceProgramTest, SecondStartHandsOverAndEnds) {
  const pid_t first = StartWindow();
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForListener()) << "the first window does not listen";

  // A relative path, from another working folder than the first window's.
  test::ProgramResult second = HandOver();
  EXPECT_EQ(second.exitStatus, 0) << second.err;
  EXPECT_EQ(second.err, "");
  EXPECT_TRUE(Running(first));

  // A crash leaves the socket file; the next start is a window of its own.
  Stop(first, SIGKILL);
  ASSERT_TRUE(fs::exists(socket));
  const pid_t next = StartWindow();
  ASSERT_GT(next, 0);
  ASSERT_TRUE(WaitForListener()) << "the next window does not listen";
  EXPECT_TRUE(Running(next));
  second = HandOver();
  EXPECT_EQ(second.exitStatus, 0) << second.err;
  EXPECT_TRUE(Running(next));
}

}  // namespace single_instance_program_test
}  // namespace orv
