// What a local channel between two processes of one user needs from the system: a folder
// that only the user can enter, an exclusive lock that the kernel drops when its holder
// ends (also by a crash), and the user id of the process at the other end of a socket.
//
// Plain POSIX calls; no state; any thread.
#pragma once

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

}  // namespace orv::platform
