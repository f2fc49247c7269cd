#include "documents/detail/zip_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace orv::zip_detail {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

bool FileHandle::Close() noexcept {
  if (fd_ < 0) return true;
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0;
}

FileHandle OpenRegularFileForReading(const std::string& path, std::uint64_t& size) {
  size = 0;
  // O_NONBLOCK: opening a FIFO or a device must not wait; only regular files are read.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.IsOpen()) return file;
  struct stat st {};
  if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return FileHandle();
  const int flags = ::fcntl(file.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);
  size = static_cast<std::uint64_t>(st.st_size);
  return file;
}

bool ReadAt(int fd, std::uint64_t offset, void* buffer, std::size_t size) {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t got = ::pread(fd, out, size, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return false;
    out += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

std::int64_t ReadSome(int fd, void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* in = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::write(fd, in, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    in += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool WriteAt(int fd, std::uint64_t offset, const void* data, std::size_t size) {
  const auto* in = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::pwrite(fd, in, size, static_cast<off_t>(offset));
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    in += put;
    offset += static_cast<std::uint64_t>(put);
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool RegularFileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool WriteNewFile(const std::string& path, std::string_view bytes) {
  FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!file.IsOpen()) return false;
  bool ok = WriteAll(file.Get(), bytes.data(), bytes.size());
  ok = ::fsync(file.Get()) == 0 && ok;
  ok = file.Close() && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

bool WorkFolder::Create(const std::string& target) {
  Remove();
  std::string pattern = target + ".temp-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    // A name near the length limit leaves no room for the suffix: use a short name beside it.
    if (errno != ENAMETOOLONG) return false;
    const std::size_t slash = target.rfind('/');
    pattern = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".temp-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return false;
  }
  root_ = std::move(pattern);
  return true;
}

bool WorkFolder::MakeFolder(std::string_view relative) {
  if (root_.empty()) return false;
  std::string path = root_ + "/" + std::string(relative);
  if (::mkdir(path.c_str(), 0777) != 0) return false;
  folders_.push_back(std::move(path));
  return true;
}

bool WorkFolder::WriteFile(std::string_view relative, std::string_view bytes, std::vector<std::string>& files) {
  if (root_.empty()) return false;
  std::string path = root_ + "/" + std::string(relative);
  FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!file.IsOpen()) return false;
  files_.push_back(path);
  bool ok = WriteAll(file.Get(), bytes.data(), bytes.size());
  ok = file.Close() && ok;
  if (ok) files.push_back(std::move(path));
  return ok;
}

std::string WorkFolder::ReserveFile(std::string_view relative) {
  std::string path = root_ + "/" + std::string(relative);
  files_.push_back(path);
  return path;
}

void WorkFolder::Remove() noexcept {
  if (root_.empty()) return;
  for (auto it = files_.rbegin(); it != files_.rend(); ++it) ::unlink(it->c_str());
  for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) ::rmdir(it->c_str());
  ::rmdir(root_.c_str());
  files_.clear();
  folders_.clear();
  root_.clear();
}

bool ReplaceFile(const std::string& from, const std::string& to) {
  FileHandle file(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen() || ::fsync(file.Get()) != 0) return false;
  file.Close();
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void DosDateTime(std::int64_t unixSeconds, std::uint16_t& dosDate, std::uint16_t& dosTime) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr || local.tm_year < 80) {
    dosDate = (1 << 5) | 1;  // 1980-01-01
    dosTime = 0;
    return;
  }
  if (local.tm_year > 207) {
    dosDate = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
    dosTime = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  dosDate = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  dosTime = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

}  // namespace orv::zip_detail
