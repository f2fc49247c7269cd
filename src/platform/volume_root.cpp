#include "platform/volume_root.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace orv::platform {
namespace {

// The folder part of an absolute path without trailing "/" ("/" for the root).
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::string VolumeRootOf(std::string_view path) {
  std::string absolute(path);
  if (absolute.empty() || absolute.front() != '/') {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) return {};
    absolute = std::string(buffer) + (absolute.empty() ? "" : "/" + absolute);
  }
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  struct stat st {};
  if (::stat(absolute.c_str(), &st) != 0) return ParentOf(absolute);
  const dev_t device = st.st_dev;
  std::string current = absolute;
  while (current != "/") {
    const std::string parent = ParentOf(current);
    if (::stat(parent.c_str(), &st) != 0 || st.st_dev != device) break;
    current = parent;
  }
  return current;
}

}  // namespace orv::platform
