/*
 * Lets programs of one user find and talk to each other on one machine: a folder only that user
 * can enter, a lock file that one holder at a time can have, and a client that sends a message
 * over a Unix socket and waits for a number in reply. The client must connect before it exchanges,
 * and the connection counts only once the peer proves to run as the same user. Failures come back
 * as return values, with a text when the caller passes a place for it.
 */
#include "platform/user_ipc.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace orv::platform {
namespace {

void SetError(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
}

// Any permission bit for group or others disqualifies the folder: 0700 passes, 0750 fails because
// 0750 & 077 is 050.
bool ClosedToOthers(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

bool MakePrivateFolder(const std::string& path, std::string* error) {
  if (path.empty() || path.front() != '/') {
    if (error) *error = "not an absolute path: " + path;
    return false;
  }
  // EEXIST is no failure, but it does not tell what exists there: a file, a link or another user's
  // folder is sorted out below.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    SetError(error, path, errno);
    return false;
  }
  // Opened without following a link, so the checks and the mode change hit the folder itself.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, path, errno);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    SetError(error, path, errno);
  } else if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    if (error) *error = path + ": not a folder of this user";
    ok = false;
  } else if ((st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 0700) != 0) {
    SetError(error, path, errno);
    ok = false;
  }
  ::close(fd);
  return ok;
}

std::string UserPrivateFolder(std::string_view name, std::string* error) {
  std::string base;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    struct stat st {};
    // A runtime folder that fails the test is passed over for the temporary folder, where the
    // folder made below carries the protection by itself.
    if (::stat(runtime, &st) == 0 && ClosedToOthers(st)) base = runtime;
  }
  if (base.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string path = (base == "/" ? std::string() : base) + "/" + std::string(name);
  if (!MakePrivateFolder(path, error)) return {};
  return path;
}

// The lock lasts as long as the open descriptor, so on Locked the caller must keep fd open; on the
// other results fd is -1. The file's existence means nothing, only the lock on it does.
TLockResult TryLockFile(const std::string& path, int& fd, std::string* error) {
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetError(error, path, errno);
    return TLockResult::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return TLockResult::Locked;
  // Kept before close, which may change errno.
  const int code = errno;
  ::close(fd);
  fd = -1;
  if (code == EWOULDBLOCK) return TLockResult::Busy;
  SetError(error, path, code);
  return TLockResult::Failed;
}

bool PeerIsSameUser(int fd) noexcept {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  // The kernel supplies these credentials, the peer cannot choose them.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) return false;
  return credentials.uid == ::geteuid();
}

void AppendU32LE(std::string& out, std::uint32_t value) {
  // Lowest byte first on any machine: 0x01020304 is appended as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t ReadU32LE(const char* bytes) noexcept {
  std::uint32_t value = 0;
  // Without the step through unsigned char, a byte such as 0xFF could be sign-extended and set all
  // the higher bits.
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return value;
}

bool TLocalMessageClient::Connect(const std::string& path, int timeoutMs, std::string* error) {
  Close();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An equal length is refused too, so that the zeroed address keeps a terminating null after the
  // path.
  if (path.size() >= sizeof address.sun_path) {
    if (error) *error = path + ": path too long for a socket";
    return false;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    // Each attempt gets a new socket, as one whose connect failed is not reliably usable again.
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
      SetError(error, "socket", errno);
      return false;
    }
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
    const int code = errno;
    Close();
    // Nobody listens yet: the listener may take its lock a moment before it listens.
    const bool retry = code == ENOENT || code == ECONNREFUSED || code == EAGAIN;
    // The time is checked after an attempt, so even a timeout of 0 tries once.
    if (!retry || std::chrono::steady_clock::now() >= deadline) {
      SetError(error, path, code);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Checked before Connect succeeds, so no message goes to a process of another user.
  if (!PeerIsSameUser(fd_)) {
    Close();
    if (error) *error = path + ": the socket belongs to another user";
    return false;
  }
  return true;
}

// Sends kind, length and data, then reads a four-byte answer. Kind 2 with "abc" goes out as 02 00
// 00 00 03 00 00 00 61 62 63. The result is 64 bits wide so that -1 stays distinct from every
// 32-bit answer.
std::int64_t TLocalMessageClient::Exchange(std::uint32_t kind, std::string_view data, int timeoutMs,
                                           std::string* error) {
  if (fd_ < 0 || data.size() > 0xFFFFFFFFu) {
    if (error) *error = "not connected";
    return -1;
  }
  std::string message;
  AppendU32LE(message, kind);
  AppendU32LE(message, static_cast<std::uint32_t>(data.size()));
  message.append(data);
  // One deadline covers sending and receiving together; each wait gets only what is left of it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const auto wait = [&](short events) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, events, 0};
    return ::poll(&p, 1, static_cast<int>(left.count())) == 1 && (p.revents & events) != 0;
  };
  std::size_t sent = 0;
  while (sent < message.size()) {
    if (!wait(POLLOUT)) {
      if (error) *error = "the message could not be sent";
      return -1;
    }
    // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE that would end
    // the process. MSG_DONTWAIT keeps a large message from blocking past the deadline; what was
    // not taken goes out in the next round.
    const ssize_t n = ::send(fd_, message.data() + sent, message.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      SetError(error, "send", errno);
      return -1;
    }
    if (n > 0) sent += static_cast<std::size_t>(n);
  }
  char answer[4];
  std::size_t got = 0;
  while (got < sizeof answer) {
    if (!wait(POLLIN)) {
      if (error) *error = "no answer";
      return -1;
    }
    const ssize_t n = ::recv(fd_, answer + got, sizeof answer - got, MSG_DONTWAIT);
    // Zero bytes mean the peer closed its end, so a partly received answer is dropped.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
      if (error) *error = "the connection ended without an answer";
      return -1;
    }
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  return ReadU32LE(answer);
}

// May be called repeatedly: the -1 keeps a second call from closing a descriptor number that has
// since been reused.
void TLocalMessageClient::Close() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace orv::platform
