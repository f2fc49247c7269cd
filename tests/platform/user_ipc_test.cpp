/*
 * Exercises private folders, exclusive lock files, the check of who is at the other end of a
 * socket, and a message client, all on real files and Unix sockets. The fixture gives each test a
 * fresh folder under /tmp and removes it afterwards, and Listening opens server sockets inside it.
 * The message client talks to a small server thread, while the foreign-user check forks a child
 * that changes its identity. Steps that need a second user run only as root, because an ordinary
 * user can neither give files away nor become somebody else.
 */
#include "platform/user_ipc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace orv::platform {
namespace user_ipc_test {

// Stands for a user other than the one running the tests. chown, setgid and setuid work on the
// bare number, so no account has to exist for it.
constexpr uid_t kNobody = 65534;

// A stream socket listening at path (address filled); -1 when it cannot be made.
int Listening(const std::string& path, sockaddr_un& address) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  address = {};
  address.sun_family = AF_UNIX;
  // The address was zeroed above and the copy stops one byte short of the end, so the path stays
  // null-terminated. A longer path would be cut, so callers keep theirs short.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // bind creates the socket file and fails when the path already exists.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 2) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

class UserIpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/orv_ipc_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Gives the permission bits without the file type. lstat looks at a link itself and not at its
  // target; a path that cannot be examined gives 0, which no test expects.
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }
  std::string dir;
};

TEST_F(UserIpcTest, PrivateFolderIsClosedToOthers) {
  const std::string fresh = dir + "/fresh";
  ASSERT_TRUE(MakePrivateFolder(fresh));
  EXPECT_EQ(Mode(fresh), 0700u);
  // An existing folder of the user loses group and other access.
  const std::string open = dir + "/open";
  ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
  // The umask trims the mode given to mkdir, commonly to 0755, so only chmod opens the folder to
  // everybody.
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  ASSERT_TRUE(MakePrivateFolder(open));
  EXPECT_EQ(Mode(open), 0700u);

  const std::string link = dir + "/link";
  ASSERT_EQ(::symlink(open.c_str(), link.c_str()), 0);
  const std::string file = dir + "/file";
  ASSERT_EQ(::close(::creat(file.c_str(), 0600)), 0);
  struct Case {
    const char* what;
    std::string path;
  };
  const Case refused[] = {{"a link to a folder", link}, {"a file", file}, {"a relative path", "relative/folder"}};
  for (const Case& c : refused) {
    std::string error;
    EXPECT_FALSE(MakePrivateFolder(c.path, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  EXPECT_EQ(Mode(open), 0700u) << "the link's target is left alone";

  // Giving a folder away needs root. Its mode is already 0700, so the owner alone must be the
  // reason for the refusal.
  if (::geteuid() == 0) {
    const std::string foreign = dir + "/foreign";
    ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
    ASSERT_EQ(::chown(foreign.c_str(), kNobody, kNobody), 0);
    EXPECT_FALSE(MakePrivateFolder(foreign)) << "a folder of another user";
  }
}

TEST_F(UserIpcTest, UserFolderFallsBackWhenTheRuntimeFolderIsOpen) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // setenv may invalidate what getenv returned, so the values are copied first. Later the pointers
  // only tell an unset variable from an empty one.
  const std::string savedValue = saved ? saved : "";
  const char* savedTmp = std::getenv("TMPDIR");
  const std::string savedTmpValue = savedTmp ? savedTmp : "";
  const std::string runtime = dir + "/runtime", tmp = dir + "/tmp";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(tmp.c_str(), 0700), 0);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("TMPDIR", tmp.c_str(), 1);
  EXPECT_EQ(UserPrivateFolder("orvalis-test"), runtime + "/orvalis-test");
  // With 0700 the runtime folder was preferred over TMPDIR. 0755 lets others in, so the same call
  // must now end up below TMPDIR.
  ASSERT_EQ(::chmod(runtime.c_str(), 0755), 0);
  EXPECT_EQ(UserPrivateFolder("orvalis-test"), tmp + "/orvalis-test");
  EXPECT_EQ(Mode(tmp + "/orvalis-test"), 0700u);
  if (saved)
    ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
  if (savedTmp)
    ::setenv("TMPDIR", savedTmpValue.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

TEST_F(UserIpcTest, LockIsExclusiveAndEndsWithItsHolder) {
  const std::string path = dir + "/lock";
  int first = -1, second = -1;
  ASSERT_EQ(TryLockFile(path, first), TLockResult::Locked);
  EXPECT_EQ(Mode(path), 0600u);
  // Both attempts come from one process, so the lock has to belong to the open file. A classic
  // fcntl lock belongs to the process and would let the second attempt through.
  EXPECT_EQ(TryLockFile(path, second), TLockResult::Busy);
  EXPECT_EQ(second, -1);
  ::close(first);
  // Closing the descriptor is what releases the lock; the file itself stays and can be locked
  // again.
  ASSERT_EQ(TryLockFile(path, second), TLockResult::Locked);
  ::close(second);
  // A link planted in place of the lock file is not followed.
  const std::string link = dir + "/link";
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  std::string error;
  EXPECT_EQ(TryLockFile(link, second, &error), TLockResult::Failed);
  EXPECT_FALSE(error.empty());
}

TEST_F(UserIpcTest, PeerOfAnotherUserIsTold) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // Both ends of a socket pair belong to this process, so the peer is the same user.
  EXPECT_TRUE(PeerIsSameUser(pair[0]));
  ::close(pair[0]);
  ::close(pair[1]);
  EXPECT_FALSE(PeerIsSameUser(-1));
  if (::geteuid() != 0) GTEST_SKIP() << "connecting as another user needs root";

  // A socket that everybody may reach, and a client running as nobody.
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  const std::string path = dir + "/s";
  sockaddr_un address{};
  const int server = Listening(path, address);
  ASSERT_GE(server, 0);
  // Connecting to a Unix socket on Linux needs write permission on its file as well as access to
  // the folder, which was opened above.
  ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it does not run the fixture's cleanup and remove the folder
  // under the parent.
  if (child == 0) {
    const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The group changes first, because after setuid the process no longer has the right to change
    // it. Both come before connect, since the kernel records the peer's identity at that moment.
    const bool ok = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
                    ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    char byte = 0;
    // Blocks until the parent closes its end, which keeps the client connected while the parent
    // examines the socket.
    if (ok) (void)::read(client, &byte, 1);
    ::_exit(ok ? 0 : 1);
  }
  // A child that fails before connecting would leave accept waiting forever; the ten-second limit
  // turns that into a test failure.
  pollfd waiting{server, POLLIN, 0};
  ASSERT_EQ(::poll(&waiting, 1, 10000), 1) << "the client did not connect";
  const int accepted = ::accept(server, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  EXPECT_FALSE(PeerIsSameUser(accepted));
  ::close(accepted);
  ::close(server);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Exit code 0 confirms that the child really changed its user and connected.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(UserIpcTest, MessageClientExchangesAndReportsFailures) {
  const std::string path = dir + "/s";
  sockaddr_un address{};
  const int server = Listening(path, address);
  ASSERT_GE(server, 0);
  // Answers the first message with its length plus 1; closes the second connection unanswered.
  std::string received;
  // A message is an 8-byte header, two little-endian 32-bit numbers, followed by the body; the
  // second number is the body's length. The answer is one such number. The thread fills received,
  // so the test reads it only after join.
  std::thread peer([&] {
    int c = ::accept(server, nullptr, nullptr);
    char header[8];
    if (::recv(c, header, 8, MSG_WAITALL) == 8) {
      received.resize(ReadU32LE(header + 4));
      if (!received.empty()) (void)::recv(c, received.data(), received.size(), MSG_WAITALL);
      std::string answer;
      AppendU32LE(answer, static_cast<std::uint32_t>(received.size()) + 1);
      (void)::send(c, answer.data(), 4, 0);
      // Puts the header's first number before the body, so that one comparison at the end covers
      // both.
      received = std::to_string(ReadU32LE(header)) + ":" + received;
    }
    ::close(c);
    c = ::accept(server, nullptr, nullptr);
    (void)::recv(c, header, 8, MSG_WAITALL);
    ::close(c);
  });
  TLocalMessageClient client;
  ASSERT_TRUE(client.Connect(path, 1000));
  // The zero byte in the middle shows that the length counts and not a terminator: 3 bytes are
  // sent and 3 + 1 = 4 comes back.
  EXPECT_EQ(client.Exchange(42, std::string("a\0b", 3), 5000), 4);
  client.Close();
  ASSERT_TRUE(client.Connect(path, 1000));
  std::string error;
  EXPECT_EQ(client.Exchange(1, "x", 5000, &error), -1);
  EXPECT_FALSE(error.empty());
  peer.join();
  ::close(server);
  EXPECT_EQ(received, std::string("42:a\0b", 6));

  struct Case {
    const char* what;
    std::string path;
  };
  // sun_path holds 108 bytes on Linux, so a name of 120 characters cannot fit.
  const Case refused[] = {{"nobody listens", dir + "/none"}, {"path too long", dir + "/" + std::string(120, 'x')}};
  for (const Case& c : refused) {
    error.clear();
    EXPECT_FALSE(client.Connect(c.path, 150, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_FALSE(client.Connected()) << c.what;
  }
  EXPECT_EQ(client.Exchange(1, "x", 100), -1) << "not connected";
}

}  // namespace user_ipc_test
}  // namespace orv::platform
