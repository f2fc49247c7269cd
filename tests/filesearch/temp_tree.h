// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace orv::test {

class TempTree {
 public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-fs-XXXXXX").string();
    root_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~TempTree() {
    if (root_.empty()) return;
    // Give back permissions a test took away so that everything can be removed.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
    }
    chmod(root_.c_str(), 0755);
    std::filesystem::remove_all(root_, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  bool Ok() const { return !root_.empty(); }
  // The root without trailing "/".
  const std::string& Root() const { return root_; }
  std::string Path(std::string_view relative) const { return root_ + "/" + std::string(relative); }

  // Creates the file (and its folders) with the given contents.
  std::string File(std::string_view relative, std::string_view contents = {}) const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      if (!contents.empty() && write(fd, contents.data(), contents.size()) < 0) contents = {};
      close(fd);
    }
    return path;
  }
  std::string Folder(std::string_view relative) const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(path);
    return path;
  }
  // A symbolic link at relative pointing to target (taken as written).
  std::string Link(std::string_view relative, std::string_view target) const {
    const std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::error_code ec;
    std::filesystem::create_symlink(std::string(target), path, ec);
    return path;
  }

 private:
  std::string root_;
};

inline bool RunningAsRoot() {
  return geteuid() == 0;
}

}  // namespace orv::test
