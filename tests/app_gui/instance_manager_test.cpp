// One window per user: a later start hands its parameters to the first and ends; what the
// first does with them; the private folder, stale sockets and broken messages.
#include "app/gui/instance_manager.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "app/conversion_options.h"
#include "app/gui/main_window.h"
#include "app/gui/tray_icon.h"
#include "app/prog_obj.h"
#include "common/test_util.h"
#include "controls/event_waits.h"
#include "filelist/file_list.h"
#include "filelist/widgets/progress_window.h"
#include "platform/user_ipc.h"
#include "settingsui/settings_container_spr.h"
#include "window_fixture.h"

namespace orv {
namespace instance_manager_test {

mode_t Mode(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// What a first instance receives.
struct Received {
  std::vector<std::string> order;  // "started" or "params"
  TStrArray parameters;
  bool batch = false;
  void Attach(TInstanceManager& manager) {
    manager.OnAnotherInstanceStarted = [this] { order.push_back("started"); };
    manager.OnParamsReceived = [this](const TStrArray& p, bool b) {
      order.push_back("params");
      parameters = p;
      batch = b;
    };
  }
};

struct SecondStart {
  bool other = false;
  bool handedOver = false;
  std::string error;
};

class InstanceTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    std::filesystem::create_directories(dir + "/run");
    folder = dir + "/run/orvalis";
  }
  // A later start in a thread of its own (it waits for answers), while this thread runs the
  // first instance's event loop. It waits for the first as long as a hang allows: a slow
  // machine answers late, never not at all.
  SecondStart RunSecond(const TStrArray& parameters, bool startedMessage = true, int connectMs = test::kHangBoundMs) {
    SecondStart result;
    std::atomic<bool> done{false};
    std::thread second([&] {
      TInstanceManager manager("OV", folder);
      manager.SendStartedMessage = startedMessage;
      manager.Parameters = parameters;
      manager.ConnectTimeoutMs = connectMs;
      manager.AnswerTimeoutMs = test::kHangBoundMs;
      result.other = manager.CheckForOtherInstance();
      result.handedOver = manager.HandedOver();
      result.error = manager.Error();
      done = true;
    });
    const bool ended = test::WaitUntil([&done] { return done.load(); });
    second.join();
    EXPECT_TRUE(ended) << "the later start hangs";
    return result;
  }
  std::string folder;
};

TEST_F(InstanceTest, ParameterBlock) {
  struct Case {
    const char* what;
    TStrArray parameters;
    std::string block;
  };
  const Case cases[] = {
      {"two paths", {"/a b.txt", "x=1"}, std::string("/a b.txt\0x=1\0\0", 14)},
      {"none", {}, std::string("\0", 1)},
      {"UTF-8 kept", {"/\xC3\xA4.txt"}, std::string("/\xC3\xA4.txt\0\0", 9)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::Hex(TInstanceManager::EncodeParameters(c.parameters)), test::Hex(c.block)) << c.what;
    EXPECT_EQ(TInstanceManager::DecodeParameters(c.block), c.parameters) << c.what;
  }
  // Reading stops at the first empty text and at the end of the block.
  EXPECT_EQ(TInstanceManager::DecodeParameters(std::string("a\0\0b\0\0", 6)), (TStrArray{"a"}));
  EXPECT_EQ(TInstanceManager::DecodeParameters("a"), (TStrArray{"a"}));
  EXPECT_TRUE(TInstanceManager::DecodeParameters("").empty());
}

TEST_F(InstanceTest, RelativePathsBecomeAbsolute) {
  const std::string here = dir + "/program";
  test::WriteBytes(here + "/a.txt", "a");
  std::filesystem::create_directories(here + "/sub");
  const TStrArray given = {"a.txt", "missing.txt", "enc=utf-8", "/etc", "-batch", "sub", "../program/a.txt"};
  const TStrArray expected = {here + "/a.txt",           "missing.txt", "enc=utf-8", "/etc", "-batch", here + "/sub",
                              here + "/../program/a.txt"};
  EXPECT_EQ(TInstanceManager::AbsoluteParameters(given, here), expected);
  EXPECT_EQ(TInstanceManager::AbsoluteParameters(given, ""), given) << "no working folder: left as given";
}

TEST_F(InstanceTest, SecondStartHandsItsParametersToTheFirst) {
  TInstanceManager first("OV", folder);
  Received received;
  received.Attach(first);
  ASSERT_FALSE(first.CheckForOtherInstance()) << first.Error();
  ASSERT_TRUE(first.Listening());
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(first.SocketPath()), 0600u);
  EXPECT_EQ(first.SocketPath(), folder + "/HvmOVFK7Q2XR9W4TB8LM3ZP6D");

  const SecondStart second = RunSecond({"/data/a.txt", "/data/b dir", "enc=utf-8"});
  EXPECT_TRUE(second.other);
  EXPECT_TRUE(second.handedOver) << second.error;
  // Nothing reaches the window before it is ready.
  test::ProcessPendingEvents();
  EXPECT_TRUE(received.order.empty());
  first.StartDelivering();
  ASSERT_TRUE(test::WaitUntil([&] { return received.order.size() >= 2; }));
  EXPECT_EQ(received.order, (std::vector<std::string>{"started", "params"}));
  EXPECT_EQ(received.parameters, (TStrArray{"/data/a.txt", "/data/b dir", "enc=utf-8"}));
  EXPECT_FALSE(received.batch);

  // Once ready, later starts arrive directly; a batch start sends no started message.
  received.order.clear();
  const SecondStart batch = RunSecond({"-batch", "/data/c.txt"});
  EXPECT_TRUE(batch.handedOver) << batch.error;
  ASSERT_TRUE(test::WaitUntil([&] { return !received.order.empty(); }));
  EXPECT_EQ(received.order, (std::vector<std::string>{"params"}));
  EXPECT_TRUE(received.batch);

  // Without parameters only the window comes to the front.
  received.order.clear();
  EXPECT_TRUE(RunSecond({}).handedOver);
  ASSERT_TRUE(test::WaitUntil([&] { return !received.order.empty(); }));
  EXPECT_EQ(received.order, (std::vector<std::string>{"started"}));
}

TEST_F(InstanceTest, EndedFirstInstanceBlocksNothing) {
  ASSERT_TRUE(platform::MakePrivateFolder(folder));
  {
    // A socket file left by an instance that crashed.
    TInstanceManager probe("OV", folder);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, probe.SocketPath().c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  {
    TInstanceManager first("OV", folder);
    EXPECT_FALSE(first.CheckForOtherInstance());
    EXPECT_TRUE(first.Listening()) << first.Error();
  }
  // The first one ended: the next start is first again.
  TInstanceManager next("OV", folder);
  EXPECT_FALSE(next.CheckForOtherInstance());
  EXPECT_TRUE(next.Listening()) << next.Error();
}

TEST_F(InstanceTest, UnreachableFirstInstanceIsNotAHandOver) {
  // The lock is held, nobody listens.
  TInstanceManager names("OV", folder);
  int fd = -1;
  ASSERT_EQ(platform::TryLockFile(names.LockPath(), fd), platform::TLockResult::Locked);
  const SecondStart second = RunSecond({"/data/a.txt"}, true, 200);
  EXPECT_TRUE(second.other);
  EXPECT_FALSE(second.handedOver);
  EXPECT_FALSE(second.error.empty());
  ::close(fd);
}

TEST_F(InstanceTest, BrokenMessagesAreDropped) {
  TInstanceManager first("OV", folder);
  Received received;
  received.Attach(first);
  ASSERT_FALSE(first.CheckForOtherInstance());
  first.StartDelivering();
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string tooLong = std::string("\x02\x05\x56\x4F", 4) + std::string("\xFF\xFF\xFF\x7F", 4);
  const Case cases[] = {{"unknown kind", std::string("\x09\x09\x09\x09\x01\x00\x00\x00x", 9)},
                        {"longer than allowed", tooLong}};
  for (const Case& c : cases) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(first.SocketPath()));
    ASSERT_TRUE(socket.waitForConnected(test::kHangBoundMs)) << c.what;
    socket.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
    socket.flush();
    // The first instance hangs up.
    ASSERT_TRUE(test::WaitUntil([&socket] { return socket.state() == QLocalSocket::UnconnectedState; })) << c.what;
    EXPECT_EQ(socket.bytesAvailable(), 0) << c.what;
  }
  test::ProcessPendingEvents();
  EXPECT_TRUE(received.order.empty());
  // The server still takes a good start afterwards.
  EXPECT_TRUE(RunSecond({"/data/a.txt"}).handedOver);
  ASSERT_TRUE(test::WaitUntil([&] { return received.order.size() >= 2; }));
  EXPECT_EQ(received.order, (std::vector<std::string>{"started", "params"}));
}

TEST_F(InstanceTest, WindowAddsHandedOverFilesAndFolders) {
  const std::string file = dir + "/program/a.txt";
  test::WriteBytes(file, "one\r\ntwo\r\n");
  std::filesystem::create_directories(dir + "/program/sub");
  test::WriteBytes(dir + "/program/sub/b.txt", "b\n");
  window = NewWindow();
  window->Start({});
  TInstanceManager first("OV", folder);
  ASSERT_FALSE(first.CheckForOtherInstance());
  ConnectInstanceManager(first, *window);
  EXPECT_FALSE(window->ProgObj().AllowMultipleInstances);
  first.StartDelivering();
  const SecondStart second = RunSecond({file, dir + "/program/sub", dir + "/program/missing.txt", "x.ovs"});
  ASSERT_TRUE(second.handedOver) << second.error;
  ASSERT_TRUE(test::WaitUntil([&] { return window->FileList().GetFileCount() >= 2; }));
  TStrArray paths;
  for (const TFileListViewItem& item : window->FileList().Items()) paths.push_back(item.Path);
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (TStrArray{file, dir + "/program/sub/b.txt"}));
  EXPECT_TRUE(window->isVisible()) << "the started message brings the window";
  EXPECT_TRUE(messages.empty());

  // Parameters of a batch run are not the window's to add: a window start handed over after
  // them comes in alone.
  const std::string c = dir + "/program/c.txt", d = dir + "/program/d.txt";
  test::WriteBytes(c, "c\n");
  test::WriteBytes(d, "d\n");
  window->ProgObj().HandleNewInstanceParams({"-batch", c}, true);
  window->ProgObj().HandleNewInstanceParams({d}, false);
  ASSERT_TRUE(test::WaitUntil([&] { return window->FileList().GetFileCount() >= 3; }));
  EXPECT_EQ(window->FileList().GetFileCount(), 3);
  EXPECT_FALSE(window->FileList().IsInList(c));
  EXPECT_TRUE(window->FileList().IsInList(d));
}

// A later start brings back a window closed to the tray: shown, in front, and its tray icon
// hidden unless the icon always stays.
TEST_F(InstanceTest, LaterStartBringsBackAWindowFromTheTray) {
  for (const bool alwaysVisible : {false, true}) {
    SCOPED_TRACE(alwaysVisible ? "icon always visible" : "icon only while hidden");
    window = NewWindow();
    window->TrayOptions.CloseToTrayIcon = true;
    window->TrayOptions.IconAlwaysVisible = alwaysVisible;
    window->Start({});
    window->show();
    ASSERT_NE(window->TrayIcon(), nullptr);
    EXPECT_FALSE(window->close());  // to the tray
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->TrayIcon()->Icon()->isVisible());
    TInstanceManager first("OV", folder);
    ASSERT_FALSE(first.CheckForOtherInstance());
    ConnectInstanceManager(first, *window);
    // Counts the started messages the window has handled.
    int started = 0;
    first.OnAnotherInstanceStarted = [bringToFront = first.OnAnotherInstanceStarted, &started] {
      bringToFront();
      ++started;
    };
    first.StartDelivering();
    const SecondStart second = RunSecond({});
    EXPECT_TRUE(second.other);
    ASSERT_TRUE(test::WaitUntil([&started] { return started == 1; }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->TrayIcon()->Icon()->isVisible(), alwaysVisible);
    // Visible already: only brought to the front; the icon stays as it is.
    window->TrayIcon()->Icon()->show();
    (void)RunSecond({});
    ASSERT_TRUE(test::WaitUntil([&started] { return started == 2; }));
    EXPECT_TRUE(window->TrayIcon()->Icon()->isVisible());
    window->TrayIcon()->Options.CloseToTrayIcon = false;
    window.reset();
  }
}

TEST_F(InstanceTest, HandedOverFilesWaitForARunningConversion) {
  const std::string a = dir + "/program/a.txt", b = dir + "/program/b.txt";
  test::WriteBytes(a, "a\n");
  test::WriteBytes(b, "b\n");
  window = NewWindow();
  window->Start({a});
  TSettingsContainerSpr& options = window->Options();
  options.SetTabActive(kTabEncoding, true);
  ASSERT_TRUE(options.SetValueFromStr(kCtrlWriteCodePage, "utf-8", false));
  TInstanceManager first("OV", folder);
  ConnectInstanceManager(first, *window);
  int countDuringRun = -1;
  window->OnProgressShown = [&](TFileProcessProgressWindow& progress) {
    progress.RefreshGUIInterval = 0;
    QTimer::singleShot(0, progress.Window(), [&] {
      window->ProgObj().HandleNewInstanceParams({b}, false);
      countDuringRun = window->FileList().GetFileCount();
    });
  };
  window->Convert();
  EXPECT_EQ(countDuringRun, 1);
  EXPECT_EQ(window->FileList().Items()[0].Status, flvStatusModified);
  // Added once the run has ended.
  ASSERT_TRUE(test::WaitUntil([&] { return window->FileList().GetFileCount() >= 2; }));
  EXPECT_EQ(window->FileList().GetFileCount(), 2);
  EXPECT_EQ(window->FileList().Items()[1].Path, b);
}

}  // namespace instance_manager_test
}  // namespace orv
