// A FUSE file system mounted for one test (bindfs over a folder: no RENAME_EXCHANGE, no
// O_TMPFILE; fusefat over a FAT image: no modes, owners or links), unmounted however the test
// ends. Mounting needs root and a FUSE device; a test skips when Ok() is false.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace orv::test {

class ScopedFuseMount {
 public:
  // Runs the command (paths without blanks or quotes), which mounts something on point.
  ScopedFuseMount(const std::string& command, std::string point) : point_(std::move(point)) {
    struct stat before {};
    struct stat after {};
    if (::geteuid() != 0 || ::stat(point_.c_str(), &before) != 0) return;
    mounted_ = std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    ok_ = mounted_ && ::stat(point_.c_str(), &after) == 0 && after.st_dev != before.st_dev;
  }
  ~ScopedFuseMount() {
    // Lazily: a run a failed check left behind may still hold it.
    if (mounted_) (void)std::system(("/usr/bin/umount -l " + point_ + " >/dev/null 2>&1").c_str());
  }
  ScopedFuseMount(const ScopedFuseMount&) = delete;
  ScopedFuseMount& operator=(const ScopedFuseMount&) = delete;

  bool Ok() const noexcept { return ok_; }

 private:
  std::string point_;
  bool mounted_ = false;
  bool ok_ = false;
};

// bindfs over source on point.
inline std::string BindfsCommand(const std::string& source, const std::string& point, const std::string& options = {}) {
  return "/usr/bin/bindfs " + options + (options.empty() ? "" : " ") + source + " " + point;
}

inline bool BindfsInstalled() {
  return ::access("/usr/bin/bindfs", X_OK) == 0;
}

}  // namespace orv::test
