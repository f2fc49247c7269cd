// The time stamps of single files and folders, read and set unchanged.
//
// A file time is a UTC instant as the file system stores it (seconds and nanoseconds since
// 1970-01-01, the meaning of struct timespec). Keeping a file's dates is done by copying its
// file times, never through local time, so nothing is lost to rounding or daylight saving.
//
// Linux notes: the creation time is the birth time where the file system records it
// (statx); it cannot be set. Paths are UTF-8 (any bytes but NUL); links are followed.
// Nothing here raises. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string_view>

struct statx;

namespace orv {

struct TFileTime {
  std::int64_t Seconds = 0;      // since 1970-01-01 00:00 UTC
  std::int32_t Nanoseconds = 0;  // 0 to 999,999,999
  friend bool operator==(const TFileTime&, const TFileTime&) = default;
};

struct TFileTimes {
  TFileTime Created;        // birth time; the modification time when HasCreated is false
  TFileTime Accessed;       // last access
  TFileTime Modified;       // last write of the contents
  bool HasCreated = false;  // the file system recorded a birth time
};

// The times a statx call read (asked for STATX_ATIME, STATX_MTIME and STATX_BTIME), as
// GetFileTimes gives them.
TFileTimes FileTimesOf(const struct ::statx& sx) noexcept;
// The times of a file or folder; false when it cannot be found.
[[nodiscard]] bool GetFileTimes(std::string_view path, TFileTimes& times);
// As GetFileTimes, but false for a folder too: the times of a file about to be read.
[[nodiscard]] bool GetFileTimesOfFile(std::string_view path, TFileTimes& times);
// Sets the access and modification times (the creation time cannot be set); false on failure.
[[nodiscard]] bool SetFileTimes(std::string_view path, const TFileTimes& times);
// Sets the access time, the modification time or both; a null time stays as it is.
[[nodiscard]] bool SetAccessAndModifiedTimes(std::string_view path, const TFileTime* accessed,
                                             const TFileTime* modified);
// Gives the target the access and modification times of the source, unchanged.
[[nodiscard]] bool CopyFileTimes(std::string_view source, std::string_view target);

}  // namespace orv
