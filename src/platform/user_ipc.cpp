#include "platform/user_ipc.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orv::platform {
namespace {

void SetError(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
}

bool ClosedToOthers(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

bool MakePrivateFolder(const std::string& path, std::string* error) {
  if (path.empty() || path.front() != '/') {
    if (error) *error = "not an absolute path: " + path;
    return false;
  }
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

TLockResult TryLockFile(const std::string& path, int& fd, std::string* error) {
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetError(error, path, errno);
    return TLockResult::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return TLockResult::Locked;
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
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) return false;
  return credentials.uid == ::geteuid();
}

}  // namespace orv::platform
