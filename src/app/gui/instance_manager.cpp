/*
 * Lets the holder of a lock file act as server of a local socket and a later start as its client.
 * CheckForOtherInstance tries the lock: with it, this start goes on to Listen; without it, it
 * connects and exchanges its messages. On the server side a message passes from Accept through
 * Read, which cuts the bytes into messages and answers them, to Deliver, which keeps it until
 * StartDelivering and then calls the callbacks from the event loop. ConnectInstanceManager sets
 * these callbacks, so it has to run before StartDelivering.
 */
#include "app/gui/instance_manager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdlib>
#include <map>

#include "app/batch_keys.h"
#include "app/gui/main_window.h"
#include "app/gui/tray_icon.h"
#include "app/prog_obj.h"
#include "platform/user_ipc.h"

namespace orv {
namespace {

// The same in every build, and in no other program.
constexpr const char* kNameSuffix = "K7Q2XR9W4TB8LM3ZP6D";

// Keeps ASCII letters and digits only, so that a program id can be part of a file name: "My App/2"
// gives "MyApp2".
std::string LettersAndDigits(const std::string& text) {
  std::string out;
  for (const char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
  return out;
}

bool HasBatchParameter(const TStrArray& parameters) {
  for (const std::string& p : parameters)
    if (p == kBatchParameter || p == kBatchParameterShort) return true;
  return false;
}

// Bytes read per connection until a whole message is there.
std::map<const QLocalSocket*, std::string>& Buffers() {
  // Keyed by address, which a later socket may get again; the destroyed handler in Accept
  // therefore removes the entry, or old bytes would start the next message.
  static std::map<const QLocalSocket*, std::string> buffers;
  return buffers;
}

void AddWhenIdle(TMainWindow& window, const TStrArray& parameters) {
  // The list does not change under a running conversion.
  if (window.Running()) {
    // Looks again after 250 ms with a copy of the parameters. The window is the timer's context,
    // so a window that is gone gets no call.
    QTimer::singleShot(250, &window, [&window, parameters] { AddWhenIdle(window, parameters); });
    return;
  }
  window.ProgObj().ProcessParameters(false, parameters);
}

void BringToFront(TMainWindow& window) {
  // Read before show(), after which the window counts as visible and the tray test below would
  // fail.
  const bool hidden = !window.isVisible();
  if (hidden || window.isMinimized()) {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
  }
  // A window brought back from the tray leaves the tray, unless its icon always stays.
  if (TTrayIcon* tray = window.TrayIcon(); hidden && tray != nullptr && !tray->Options.IconAlwaysVisible)
    tray->Icon()->hide();
  window.raise();
  window.activateWindow();
}

}  // namespace

TInstanceManager::TInstanceManager(const std::string& progId, const std::string& folder) {
  std::string place = folder;
  if (place.empty()) {
    place = platform::UserPrivateFolder("orvalis-" + std::to_string(::geteuid()), &error_);
  } else if (!platform::MakePrivateFolder(place, &error_)) {
    place.clear();
  }
  if (place.empty()) return;
  const std::string name = "Hvm" + LettersAndDigits(progId);
  lockPath_ = place + "/" + name + "M" + kNameSuffix + ".lock";
  socketPath_ = place + "/" + name + "F" + kNameSuffix;
}

TInstanceManager::~TInstanceManager() {
  // The socket goes while the lock is still held. The other way round, a new first instance could
  // already have its socket at this path and lose it.
  client_.reset();
  if (server_ != nullptr) server_->close();  // removes the socket file
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool TInstanceManager::Listening() const noexcept {
  return server_ != nullptr && server_->isListening();
}

bool TInstanceManager::CheckForOtherInstance() {
  handedOver_ = false;
  if (lockPath_.empty()) return false;
  switch (platform::TryLockFile(lockPath_, lockFd_, &error_)) {
    case platform::TLockResult::Failed:
      return false;
    case platform::TLockResult::Locked:
      // Without an application object the socket has to wait; RunGui calls Listen once it exists.
      if (QCoreApplication::instance() != nullptr) (void)Listen();
      return false;
    case platform::TLockResult::Busy:
      break;
  }
  // The lock is held but the socket cannot be reached: true with HandedOver false, so the caller
  // can tell this from a finished handover.
  if (!Connect()) return true;
  bool ok = true;
  if (SendStartedMessage && !(NoStartedMessageForBatch && HasBatchParameter(Parameters)))
    ok = client_->Exchange(kKindStarted, {}, AnswerTimeoutMs, &error_) == 0;
  if (ok && SendParams) ok = SendParamsToFirstInstance();
  handedOver_ = ok;
  client_.reset();
  return true;
}

bool TInstanceManager::Listen() {
  if (server_ != nullptr) return true;
  if (lockFd_ < 0) return false;
  // The lock is ours, so a socket file left there belongs to an instance that ended.
  const QString path = QString::fromStdString(socketPath_);
  QLocalServer::removeServer(path);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    error_ = socketPath_ + ": " + server_->errorString().toStdString();
    delete server_;
    server_ = nullptr;
    return false;
  }
  ::chmod(socketPath_.c_str(), 0600);
  QObject::connect(server_, &QLocalServer::newConnection, this, [this] { Accept(); });
  return true;
}

bool TInstanceManager::Connect() {
  if (client_ && client_->Connected()) return true;
  client_ = std::make_unique<platform::TLocalMessageClient>();
  if (client_->Connect(socketPath_, ConnectTimeoutMs, &error_)) return true;
  error_ = "the running instance cannot be reached: " + error_;
  client_.reset();
  return false;
}

bool TInstanceManager::SendParamsToFirstInstance() {
  if (Parameters.empty()) return true;
  if (!Connect()) return false;
  return client_->Exchange(kKindParameters, EncodeParameters(Parameters), AnswerTimeoutMs, &error_) == 1;
}

void TInstanceManager::Accept() {
  // One signal may stand for several connections, so the queue is emptied.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!platform::PeerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QObject::destroyed, [socket] { Buffers().erase(socket); });
    // Bytes that came before readyRead was connected would otherwise wait for the next arrival.
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void TInstanceManager::Read(QLocalSocket* socket) {
  std::string& buffer = Buffers()[socket];
  const QByteArray bytes = socket->readAll();
  buffer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // A read may bring part of a message or several. A block of 3 bytes makes 11 with its header;
  // with 10 there, they stay in the buffer until the last one arrives.
  while (buffer.size() >= 8) {
    const std::uint32_t kind = platform::ReadU32LE(buffer.data());
    const std::uint32_t length = platform::ReadU32LE(buffer.data() + 4);
    // Checked before the body is awaited, so a wrong length cannot make the buffer grow towards
    // it.
    if ((kind != kKindStarted && kind != kKindParameters) || length > kMaxMessage) {
      buffer.clear();
      socket->abort();
      return;
    }
    if (buffer.size() < 8 + static_cast<std::size_t>(length)) return;
    TMessage message{kind, buffer.substr(8, length)};
    buffer.erase(0, 8 + static_cast<std::size_t>(length));
    std::string answer;
    // The answer goes out before delivery: the other start waits for it and can end while this
    // window is still busy.
    platform::AppendU32LE(answer, kind == kKindParameters ? 1 : 0);
    socket->write(answer.data(), 4);
    socket->flush();
    Deliver(std::move(message));
  }
}

void TInstanceManager::Deliver(TMessage message) {
  if (!delivering_) {
    waiting_.push_back(std::move(message));
    return;
  }
  // Out of the socket's handler: the window may ask questions while it adds.
  QTimer::singleShot(0, this, [this, message] {
    if (message.Kind == kKindStarted) {
      if (OnAnotherInstanceStarted) OnAnotherInstanceStarted();
      return;
    }
    const TStrArray parameters = DecodeParameters(message.Data);
    if (OnParamsReceived) OnParamsReceived(parameters, HasBatchParameter(parameters));
  });
}

void TInstanceManager::StartDelivering() {
  // Set before the loop, or Deliver would put the messages back into waiting_.
  delivering_ = true;
  std::vector<TMessage> waiting;
  waiting.swap(waiting_);
  for (TMessage& message : waiting) Deliver(std::move(message));
}

std::string TInstanceManager::EncodeParameters(const TStrArray& parameters) {
  std::string block;
  for (const std::string& p : parameters) {
    // The parameters "a" and "bc" become a, NUL, b, c, NUL, NUL: six bytes.
    block += p;
    block += '\0';
  }
  block += '\0';
  return block;
}

TStrArray TInstanceManager::DecodeParameters(const std::string& block) {
  TStrArray parameters;
  std::size_t start = 0;
  while (start < block.size()) {
    const std::size_t end = block.find('\0', start);
    if (end == start) break;
    parameters.push_back(block.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parameters;
}

TStrArray TInstanceManager::AbsoluteParameters(const TStrArray& parameters, const std::string& folder) {
  TStrArray out;
  for (const std::string& p : parameters) {
    struct stat st {};
    // With the folder "/data", "a.txt" becomes "/data/a.txt" if that exists; an option such as
    // "-tray" normally names no file and passes unchanged.
    if (!folder.empty() && !p.empty() && p.front() != '/') {
      const std::string absolute = (folder.back() == '/' ? folder : folder + "/") + p;
      if (::stat(absolute.c_str(), &st) == 0) {
        out.push_back(absolute);
        continue;
      }
    }
    out.push_back(p);
  }
  return out;
}

// The callbacks hold references to the window and its program object, so the manager has to end
// before the window does, as RunGui sees to with its reset after exec().
void ConnectInstanceManager(TInstanceManager& manager, TMainWindow& window) {
  THvnProgObj& prog = window.ProgObj();
  prog.AllowMultipleInstances = false;
  manager.OnParamsReceived = [&prog](const TStrArray& parameters, bool batch) {
    prog.HandleNewInstanceParams(parameters, batch);
  };
  manager.OnAnotherInstanceStarted = [&window] {
    if (!window.ProgObj().BatchMode()) BringToFront(window);
  };
  prog.OnNewInstance = [&window](const TStrArray& parameters, bool batch) {
    // A batch run of a later start is that start's own business.
    if (!batch) AddWhenIdle(window, parameters);
  };
}

bool SingleInstanceRequested() {
  const char* value = std::getenv("ORVALIS_ALLOW_MULTIPLE_INSTANCES");
  return value != nullptr && std::string(value) == "0";
}

}  // namespace orv
