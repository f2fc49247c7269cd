// What a local channel between two processes of one user needs from the system: a folder
// that only the user can enter, an exclusive lock that the kernel drops when its holder
// ends (also by a crash), the user id of the process at the other end of a socket, and a
// client that exchanges short messages over such a socket.
//
// Plain POSIX calls; the functions keep no state and run on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::platform {

// Makes sure path is a folder of the effective user that nobody else can enter: made with
// mode 0700 when missing; an existing one must be a real folder (not a link) owned by the
// user, and group and other access is taken away. False (error set when given) otherwise.
[[nodiscard]] bool MakePrivateFolder(const std::string& path, std::string* error = nullptr);

// The user's private folder named name: below $XDG_RUNTIME_DIR when that is an absolute
// path to a folder of the user closed to others, else below $TMPDIR or /tmp; made and
// checked by MakePrivateFolder. Empty (error set when given) when neither can be had.
std::string UserPrivateFolder(std::string_view name, std::string* error = nullptr);

// The result of TryLockFile.
enum class TLockResult {
  Locked,  // this process holds the lock now; fd is open
  Busy,    // another open file description holds it
  Failed,  // the file could not be opened or locked (error set)
};

// Opens (creating, mode 0600, links not followed) and locks path exclusively without
// waiting. On Locked, fd stays open and holds the lock until it is closed.
TLockResult TryLockFile(const std::string& path, int& fd, std::string* error = nullptr);

// True when the process at the other end of the connected local socket fd runs as the
// effective user of this one.
[[nodiscard]] bool PeerIsSameUser(int fd) noexcept;

// 32-bit values of the local messages, little-endian.
void AppendU32LE(std::string& out, std::uint32_t value);
std::uint32_t ReadU32LE(const char* bytes) noexcept;

// The client end of a local stream socket for short exchanges of messages: each message is
// a 32-bit kind, a 32-bit length and that many bytes, and is answered with a 32-bit value.
// Plain POSIX: it needs no event loop. One thread at a time.
class TLocalMessageClient {
 public:
  TLocalMessageClient() = default;
  TLocalMessageClient(const TLocalMessageClient&) = delete;
  TLocalMessageClient& operator=(const TLocalMessageClient&) = delete;
  ~TLocalMessageClient() { Close(); }

  // Connects to the socket at path, trying again for timeoutMs while nobody listens there
  // yet. False (error set) when that fails or the listener runs as another user.
  [[nodiscard]] bool Connect(const std::string& path, int timeoutMs, std::string* error = nullptr);
  // Sends one message and waits up to timeoutMs for its answer; -1 (error set) on failure.
  std::int64_t Exchange(std::uint32_t kind, std::string_view data, int timeoutMs, std::string* error = nullptr);
  bool Connected() const noexcept { return fd_ >= 0; }
  void Close() noexcept;

 private:
  int fd_ = -1;
};

}  // namespace orv::platform
