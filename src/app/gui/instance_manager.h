// TInstanceManager: lets the window run once per user. The first start holds an exclusive
// lock and listens on a local socket; a later start finds the lock taken, connects, tells
// the first that another start happened (the first window comes to the front) and hands
// over its parameters, then ends.
//
// Both live in the user's private folder (UserPrivateFolder "orvalis-<uid>": mode 0700, the
// socket 0600), and each side checks that the other end runs as the same user. The lock
// goes with its holder, so a crashed first instance leaves nothing that blocks a start; its
// socket file is replaced.
//
// Messages over the socket: a 32-bit kind, a 32-bit length and that many bytes (all
// little-endian); the first instance answers each with a 32-bit value. The parameters go
// as one message, each followed by a NUL byte, with one more NUL at the end.
//
// A later start needs no event loop and no application object: it can check and hand over
// before the window's application connects to the display. The first instance listens once
// an application object exists (Listen).
//
// Lifetime: made before the main window; lives as long as the program, and ends before the
// application object. GUI thread.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/types.h"

class QLocalServer;
class QLocalSocket;

namespace orv {

namespace platform {
class TLocalMessageClient;
}
class TMainWindow;

class TInstanceManager : public QObject {
 public:
  // Kinds of the messages.
  static constexpr std::uint32_t kKindStarted = 0x4F560501;     // another start happened; answer 0
  static constexpr std::uint32_t kKindParameters = 0x4F560502;  // the parameters; answer 1
  // The largest message accepted.
  static constexpr std::uint32_t kMaxMessage = 4u * 1024 * 1024;

  // progId names the lock and the socket ("Hvm", its letters and digits, a fixed suffix);
  // folder is where they lie (empty: the user's private folder).
  explicit TInstanceManager(const std::string& progId, const std::string& folder = {});
  ~TInstanceManager() override;

  // Switches: send the parameters (on), tell the first instance that another start happened
  // (off), but not when this start is a batch run, "-cl" or "-batch" among its parameters (on).
  bool SendParams = true;
  bool SendStartedMessage = false;
  bool NoStartedMessageForBatch = true;
  // This start's parameters (1 to the last), as handed over.
  TStrArray Parameters;
  // How long a later start tries to reach the first instance, which may hold the lock a
  // moment before it listens.
  int ConnectTimeoutMs = 5000;
  // How long a later start waits for the first instance to answer a message.
  int AnswerTimeoutMs = 10000;

  // True when another instance holds the lock: the messages are sent then (HandedOver
  // tells whether they arrived). False makes this the first instance, listening (at once
  // when an application object exists, else at Listen), or, when the folder, the lock or
  // the socket cannot be had (Error), one that runs on its own.
  bool CheckForOtherInstance();
  // The first instance starts listening (once); false (Error) when it cannot.
  bool Listen();
  // The parameters to the first instance; true when it answered 1 or there are none.
  bool SendParamsToFirstInstance();
  bool HandedOver() const noexcept { return handedOver_; }
  bool Listening() const noexcept;
  const std::string& Error() const noexcept { return error_; }
  const std::string& SocketPath() const noexcept { return socketPath_; }
  const std::string& LockPath() const noexcept { return lockPath_; }

  // Callbacks of the first instance, called from the event loop once StartDelivering ran;
  // what arrives earlier waits.
  std::function<void(const TStrArray& parameters, bool batch)> OnParamsReceived;
  std::function<void()> OnAnotherInstanceStarted;
  void StartDelivering();

  // NUL-separated block of the parameters and its reading (until an empty text).
  static std::string EncodeParameters(const TStrArray& parameters);
  static TStrArray DecodeParameters(const std::string& block);
  // The parameters with those that name an existing file or folder relative to folder made
  // absolute, so that the first instance finds them from its own working folder.
  static TStrArray AbsoluteParameters(const TStrArray& parameters, const std::string& folder);

 private:
  struct TMessage {
    std::uint32_t Kind;
    std::string Data;
  };
  void Accept();
  void Read(QLocalSocket* socket);
  void Deliver(TMessage message);
  bool Connect();

  std::string socketPath_;
  std::string lockPath_;
  std::string error_;
  int lockFd_ = -1;
  QLocalServer* server_ = nullptr;
  std::unique_ptr<platform::TLocalMessageClient> client_;
  bool delivering_ = false;
  bool handedOver_ = false;
  std::vector<TMessage> waiting_;
};

// A later start's parameters added to the window as files and folders named on the command
// line (after a running conversion has ended); the window comes to the front when another
// start happened.
void ConnectInstanceManager(TInstanceManager& manager, TMainWindow& window);

// The window start asks for a single instance: the variable ORVALIS_ALLOW_MULTIPLE_INSTANCES
// is "0".
bool SingleInstanceRequested();

}  // namespace orv
