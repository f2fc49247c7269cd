// FUSE mounts for the tests of other file systems, unmounted at the end of their scope,
// however the test ends: a bindfs mount of a folder, without RENAME_EXCHANGE, O_TMPFILE (and,
// with --xattr-none, extended attributes), as NFS, CIFS and other FUSE mounts are; a FAT
// image through fusefat, which keeps no modes, owners or links.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace orv::test {

// A mount that a FUSE program makes on an existing folder.
class FuseMount {
 public:
  // Runs the program with its arguments (paths without blanks); Ok() is false where that
  // cannot be done (no root, no such program, no FUSE) or the folder did not change its file
  // system (the one of `beside`, what is mounted).
  FuseMount(const std::string& program, const std::string& arguments, const std::string& mount,
            const std::string& beside)
      : mount_(mount) {
    struct stat a {};
    struct stat b {};
    mounted_ = ::geteuid() == 0 && ::access(program.c_str(), X_OK) == 0 &&
               std::system((program + " " + arguments + " >/dev/null 2>&1").c_str()) == 0 &&
               ::stat(mount.c_str(), &a) == 0 && ::stat(beside.c_str(), &b) == 0 && a.st_dev != b.st_dev;
  }
  ~FuseMount() {
    if (mounted_) (void)std::system(("/usr/bin/umount " + mount_).c_str());
  }
  FuseMount(const FuseMount&) = delete;
  FuseMount& operator=(const FuseMount&) = delete;

  bool Ok() const { return mounted_; }

 private:
  std::string mount_;
  bool mounted_ = false;
};

// Mounts source at mount (both existing folders) with bindfs and its options.
class BindMount : public FuseMount {
 public:
  BindMount(const std::string& source, const std::string& mount, const std::string& options = {})
      : FuseMount("/usr/bin/bindfs", options + " " + source + " " + mount, mount, source) {}
};

// Mounts a FAT image at mount with fusefat, for writing (chmod and chown fail with ENOSYS).
class FatMount : public FuseMount {
 public:
  FatMount(const std::string& image, const std::string& mount)
      : FuseMount("/usr/bin/fusefat", "-o rw+ " + image + " " + mount, mount, image) {}
};

// Whether a bindfs mount can be made here, found out once with a mount of an empty folder.
inline bool BindMountsWork() {
  static const bool works = [] {
    char folder[] = "/tmp/orvalis-bindfs-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return false;
    const std::string source = std::string(folder) + "/source";
    const std::string mount = std::string(folder) + "/mount";
    bool mounted = ::mkdir(source.c_str(), 0700) == 0 && ::mkdir(mount.c_str(), 0700) == 0;
    if (mounted) mounted = BindMount(source, mount).Ok();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return mounted;
  }();
  return works;
}

// Why a test of a FUSE view is skipped.
inline constexpr const char* kNoBindMount = "no FUSE mount can be made here (needs root, bindfs and /dev/fuse)";

}  // namespace orv::test
