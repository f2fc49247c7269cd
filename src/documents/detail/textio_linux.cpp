#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "documents/detail/textio.h"

namespace orv::docio {

std::int64_t RegularFileSize(std::string_view path) {
  struct stat st {};
  if (path.empty() || ::stat(std::string(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool IsWriteProtected(std::string_view path) {
  const std::string name(path);
  return ::access(name.c_str(), F_OK) == 0 && ::access(name.c_str(), W_OK) != 0;
}

}  // namespace orv::docio
