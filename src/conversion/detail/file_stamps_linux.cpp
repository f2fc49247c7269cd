#include <fcntl.h>
#include <sys/stat.h>

#include "conversion/detail/file_stamps.h"

namespace orv::conversion::detail {

bool ReadFileStamps(const std::string& path, FileStamps& stamps) {
  stamps = FileStamps();
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  stamps.accessed = st.st_atim;
  stamps.modified = st.st_mtim;
  stamps.valid = true;
  return true;
}

bool ApplyFileStamps(const std::string& path, const FileStamps& stamps) {
  if (!stamps.valid) return false;
  const struct timespec times[2] = {stamps.accessed, stamps.modified};
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace orv::conversion::detail
