#include "core/filetimes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

namespace orv {

namespace {

TFileTime FromStatx(const struct statx_timestamp& ts) {
  return TFileTime{ts.tv_sec, static_cast<std::int32_t>(ts.tv_nsec)};
}

struct timespec ToTimespec(const TFileTime& time) {
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(time.Seconds);
  ts.tv_nsec = time.Nanoseconds;
  return ts;
}

bool ReadTimes(std::string_view path, TFileTimes& times, bool foldersToo) {
  times = TFileTimes{};
  if (path.empty()) return false;
  const std::string p(path);
  struct statx sx {};
  if (statx(AT_FDCWD, p.c_str(), 0, STATX_TYPE | STATX_ATIME | STATX_MTIME | STATX_BTIME, &sx) != 0) return false;
  if (!foldersToo && S_ISDIR(sx.stx_mode)) return false;
  times = FileTimesOf(sx);
  return true;
}

}  // namespace

TFileTimes FileTimesOf(const struct ::statx& sx) noexcept {
  TFileTimes times;
  times.Accessed = FromStatx(sx.stx_atime);
  times.Modified = FromStatx(sx.stx_mtime);
  times.HasCreated = (sx.stx_mask & STATX_BTIME) != 0;
  times.Created = times.HasCreated ? FromStatx(sx.stx_btime) : times.Modified;
  return times;
}

bool GetFileTimes(std::string_view path, TFileTimes& times) { return ReadTimes(path, times, true); }

bool GetFileTimesOfFile(std::string_view path, TFileTimes& times) { return ReadTimes(path, times, false); }

bool SetAccessAndModifiedTimes(std::string_view path, const TFileTime* accessed, const TFileTime* modified) {
  if (path.empty()) return false;
  struct timespec ts[2];
  ts[0].tv_sec = 0;
  ts[0].tv_nsec = UTIME_OMIT;
  ts[1] = ts[0];
  if (accessed != nullptr) ts[0] = ToTimespec(*accessed);
  if (modified != nullptr) ts[1] = ToTimespec(*modified);
  return utimensat(AT_FDCWD, std::string(path).c_str(), ts, 0) == 0;
}

bool SetFileTimes(std::string_view path, const TFileTimes& times) {
  return SetAccessAndModifiedTimes(path, &times.Accessed, &times.Modified);
}

bool CopyFileTimes(std::string_view source, std::string_view target) {
  TFileTimes times;
  return GetFileTimes(source, times) && SetFileTimes(target, times);
}

}  // namespace orv
