// A bindfs mount of a folder for the tests of file systems without RENAME_EXCHANGE,
// O_TMPFILE (and, with --xattr-none, extended attributes), as NFS, CIFS and other FUSE
// mounts are; unmounted at the end of its scope, however the test ends.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace orv::test {

class BindMount {
 public:
  // Mounts source at mount (both existing folders) with bindfs and its options; Ok() is
  // false where that cannot be done (no root, no bindfs, no FUSE).
  BindMount(const std::string& source, const std::string& mount, const std::string& options = {}) : mount_(mount) {
    struct stat a {};
    struct stat b {};
    mounted_ = ::geteuid() == 0 && ::access("/usr/bin/bindfs", X_OK) == 0 &&
               std::system(("/usr/bin/bindfs " + options + " " + source + " " + mount + " 2>/dev/null").c_str()) == 0 &&
               ::stat(mount.c_str(), &a) == 0 && ::stat(source.c_str(), &b) == 0 && a.st_dev != b.st_dev;
  }
  ~BindMount() {
    if (mounted_) (void)std::system(("/usr/bin/umount " + mount_).c_str());
  }
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;

  bool Ok() const { return mounted_; }

 private:
  std::string mount_;
  bool mounted_ = false;
};

}  // namespace orv::test
