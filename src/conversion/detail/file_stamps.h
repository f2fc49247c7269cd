// The time stamps of a file, taken from the file system and given back unchanged (no trip
// through local time, so nothing is lost to rounding or daylight saving).
#pragma once

#include <ctime>
#include <string>

namespace orv::conversion::detail {

struct FileStamps {
  std::timespec accessed{};
  std::timespec modified{};
  bool valid = false;  // read from an existing file
};

// Examines what is at path (links followed): false when nothing is there or it is a folder;
// otherwise true, with its stamps.
bool ReadFileStamps(const std::string& path, FileStamps& stamps);
// Gives the file at path the access and modification times; false when that fails or the
// stamps are invalid. (The creation time of a file cannot be set on Linux.)
bool ApplyFileStamps(const std::string& path, const FileStamps& stamps);

}  // namespace orv::conversion::detail
