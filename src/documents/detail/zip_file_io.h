// POSIX file helpers of the ZIP code and the package writers: a descriptor that closes
// itself, reads and writes that retry interrupted and short calls, and the fresh work
// folder of a package writer with its exact record of what it created.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::zip_detail {

class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) noexcept : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  FileHandle(FileHandle&& other) noexcept : fd_(other.Release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  ~FileHandle() { Close(); }

  int Get() const noexcept { return fd_; }
  bool IsOpen() const noexcept { return fd_ >= 0; }
  int Release() noexcept {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor; false when close reported an error (a lost write).
  bool Close() noexcept;

 private:
  int fd_ = -1;
};

// Opens an existing regular file for reading; not open for folders and missing files.
FileHandle OpenRegularFileForReading(const std::string& path, std::uint64_t& size);

// Reads exactly size bytes at offset; false on an error or when the file ends first.
[[nodiscard]] bool ReadAt(int fd, std::uint64_t offset, void* buffer, std::size_t size);
// Reads up to size bytes at the current position; -1 on an error, 0 at the end.
[[nodiscard]] std::int64_t ReadSome(int fd, void* buffer, std::size_t size);
[[nodiscard]] bool WriteAll(int fd, const void* data, std::size_t size);
[[nodiscard]] bool WriteAt(int fd, std::uint64_t offset, const void* data, std::size_t size);

// True when something (file, folder, link) exists at the path.
bool PathExists(const std::string& path);
// True when a regular file exists at the path (links followed).
bool RegularFileExists(const std::string& path);

// Writes the bytes as a new file (it must not exist yet), flushed to disk.
[[nodiscard]] bool WriteNewFile(const std::string& path, std::string_view bytes);

// A fresh folder made by mkdtemp beside a target, holding the parts of a package. It records
// every file and folder it creates and removes exactly those, deepest first, and never
// anything else that may appear in it.
class WorkFolder {
 public:
  WorkFolder() = default;
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  ~WorkFolder() { Remove(); }

  // Makes "<target>.temp-XXXXXX" in the target's folder (".temp-XXXXXX" there when the
  // target's name is too long for the suffix); false when it cannot.
  [[nodiscard]] bool Create(const std::string& target);
  const std::string& Path() const noexcept { return root_; }

  // A folder relative to the work folder ("xl/worksheets"); its parent must exist.
  [[nodiscard]] bool MakeFolder(std::string_view relative);
  // A new file relative to the work folder; its full path is appended to files.
  [[nodiscard]] bool WriteFile(std::string_view relative, std::string_view bytes, std::vector<std::string>& files);
  // A path inside the work folder that nothing holds yet, remembered as a created file so
  // that Remove deletes whatever is written there.
  std::string ReserveFile(std::string_view relative);

  // Deletes what was created, in reverse order, then the work folder itself.
  void Remove() noexcept;

 private:
  std::string root_;
  std::vector<std::string> files_;
  std::vector<std::string> folders_;
};

// Renames from over to, after flushing from's contents; false when either step fails.
[[nodiscard]] bool ReplaceFile(const std::string& from, const std::string& to);

// 1980-based DOS date and time words of a file time (local time, clamped to 1980..2107).
void DosDateTime(std::int64_t unixSeconds, std::uint16_t& dosDate, std::uint16_t& dosTime);

}  // namespace orv::zip_detail
