/*
 * Answers questions about files and memory from POSIX calls, keeping no state.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
  // A missing file counts as not protected, so a save may create it. access judges by the real
  // user id, not the effective one.
  return ::access(name.c_str(), F_OK) == 0 && ::access(name.c_str(), W_OK) != 0;
}

std::uint64_t UsableMemory() {
  // Zero stands for "not known" until one of the two sources gives a value.
  std::uint64_t memory = 0;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) memory = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    memory = memory == 0 ? limit.rlim_cur : std::min<std::uint64_t>(memory, limit.rlim_cur);
  return memory > 0 ? memory : std::uint64_t{4} << 30;
}

}  // namespace orv::docio
