#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>

#include "documents/detail/textio.h"

namespace orv::docio {

namespace {

// Closes the descriptor when it leaves scope unless released.
class Fd {
 public:
  explicit Fd(int fd) noexcept : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const noexcept { return fd_; }
  // Closes now and reports whether the close succeeded.
  bool Close() noexcept {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The file a symbolic link finally points to; the path itself for anything else.
std::string ResolveTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// A name for the temporary file beside the target that no other writer uses.
std::string TempNameFor(const std::string& folder, std::string_view baseName, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::string name = folder.empty() ? std::string() : folder + "/";
  name += '.';
  name += baseName.substr(0, 200);
  name += ".tmp";
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(counter.fetch_add(1) + attempt);
  name += '-';
  name += std::to_string(ticks % 1000000007ULL);
  return name;
}

}  // namespace

bool FileExists(std::string_view path) {
  struct stat st {};
  return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
  struct stat st {};
  return ::stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  std::string_view folder = path.substr(0, slash);
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  if (folder.empty()) return "/";
  return std::string(folder);
}

bool ForceDirectories(std::string_view folder) {
  if (folder.empty()) return true;
  if (DirectoryExists(folder)) return true;
  std::string path(folder);
  // Create each component in turn; components that exist already are passed over.
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return DirectoryExists(folder);
}

ReadStatus ReadFileBytes(std::string_view path, std::uint64_t maxBytes, std::string& bytes) {
  bytes.clear();
  const std::string name(path);
  // Non-blocking open so that a FIFO cannot hang the caller; the type is checked next.
  int raw = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (raw < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::kMissing : ReadStatus::kError;
  Fd fd(raw);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return ReadStatus::kError;
  if (S_ISDIR(st.st_mode)) return ReadStatus::kMissing;
  if (!S_ISREG(st.st_mode)) return ReadStatus::kError;
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return ReadStatus::kTooLarge;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return ReadStatus::kError;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      // The file grew while it was read.
      bytes.clear();
      return ReadStatus::kTooLarge;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return ReadStatus::kOk;
}

ReadStatus LoadTextFile(std::string_view path, std::uint64_t maxBytes, std::string& text) {
  ReadStatus status = ReadFileBytes(path, maxBytes, text);
  if (status == ReadStatus::kOk && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return status;
}

bool WriteFileAtomic(std::string_view path, std::string_view bytes) {
  if (path.empty() || path.back() == '/') return false;
  const std::string target = ResolveTarget(std::string(path));
  const std::string folder = FolderOf(target);
  const std::size_t slash = target.find_last_of('/');
  const std::string_view baseName =
      slash == std::string::npos ? std::string_view(target) : std::string_view(target).substr(slash + 1);

  // A target the caller may not write stays as it is, as an in-place write would.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) return false;

  std::string tempName;
  int raw = -1;
  for (unsigned attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    tempName = TempNameFor(folder, baseName, attempt);
    // Mode 0666 less the umask, as for any newly created file.
    raw = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) return false;
  }
  if (raw < 0) return false;
  Fd fd(raw);

  bool ok = WriteAll(fd.get(), bytes);
  struct stat old {};
  if (ok && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    // Ownership can only be handed on by a privileged process; the mode always can.
    if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
      // Keep the writer's owner.
    }
    ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
  }
  ok = ok && ::fsync(fd.get()) == 0;
  ok = fd.Close() && ok;
  ok = ok && ::rename(tempName.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tempName.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here no longer endangers the data.
  int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    (void)::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace orv::docio
