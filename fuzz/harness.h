// What the harnesses share: the scratch folder of a harness process, made with mkdtemp on
// first use (in memory when /dev/shm can take it, so that the writers' syncs cost nothing)
// and removed with everything in it when the process ends (harnesses write only below it);
// file helpers; the cutting of an input into fields.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

namespace detail {

// A plain buffer: it must outlive the static destructors, which run before the handler
// registered while the folder was made.
inline char scratchPath[64] = {};

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  (void)::remove(path);
  return 0;
}

inline int RemoveChild(const char* path, const struct stat*, int, struct FTW* walk) {
  if (walk->level > 0) (void)::remove(path);
  return 0;
}

inline void RemoveScratch() {
  if (scratchPath[0] != '\0') (void)::nftw(scratchPath, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace detail

// The folder, without a trailing "/".
inline std::string ScratchFolder() {
  static const bool made = [] {
    for (const char* place : {"/dev/shm", "/tmp"}) {
      std::snprintf(detail::scratchPath, sizeof detail::scratchPath, "%s/orvalis-fuzz-XXXXXX", place);
      if (::mkdtemp(detail::scratchPath) != nullptr) {
        std::atexit(detail::RemoveScratch);
        return true;
      }
    }
    std::perror("mkdtemp");
    std::abort();
  }();
  (void)made;
  return detail::scratchPath;
}

// A path below the folder.
inline std::string ScratchFile(std::string_view name) {
  return ScratchFolder() + "/" + std::string(name);
}

// Empties the folder (links are removed, never followed).
inline void ClearScratch() {
  (void)::nftw(ScratchFolder().c_str(), detail::RemoveChild, 16, FTW_DEPTH | FTW_PHYS);
}

// Writes the bytes to the path; false when the file could not be written whole.
inline bool WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The whole file; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

// The files below a folder (links included, folders not), as paths relative to it.
inline std::vector<std::string> ListFiles(const std::string& folder, const std::string& relative = {}) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::vector<std::string> files;
  for (const std::string& name : names) {
    struct stat st {};
    if (::lstat((folder + "/" + name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      for (std::string& file : ListFiles(folder + "/" + name, relative + name + "/")) files.push_back(std::move(file));
    } else {
      files.push_back(relative + name);
    }
  }
  return files;
}

// No temporary file of an atomic write (".<name>.tmp-<suffix>") is left in the folder.
inline bool NoTemporaryFiles(const std::string& folder) {
  for (const std::string& file : ListFiles(folder)) {
    const std::size_t slash = file.rfind('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (name[0] == '.' && name.find(".tmp-") != std::string::npos) return false;
  }
  return true;
}

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// A path, parameter or list line that could name something outside the folder it is taken
// from: absolute, from a home folder or through "..".
inline bool MayLeave(std::string_view text) {
  return !text.empty() && (text[0] == '/' || text[0] == '~' || text.find("..") != std::string_view::npos);
}

// The working folder is the given one while the object lives (relative paths of the code
// under test stay inside); libFuzzer writes its files after it is back.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : previous_(::open(".", O_RDONLY | O_DIRECTORY)) {
    if (previous_ < 0 || ::chdir(folder.c_str()) != 0) std::abort();
  }
  ~InFolder() {
    if (::fchdir(previous_) != 0) std::abort();
    ::close(previous_);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  int previous_;
};

// The input cut at its first count - 1 NUL bytes; fields the input does not reach keep
// their values.
template <std::size_t count>
void SplitFields(std::string_view input, std::string_view (&fields)[count]) {
  for (std::size_t field = 0; field < count; ++field) {
    const std::size_t cut = field + 1 < count ? input.find('\0') : std::string_view::npos;
    fields[field] = input.substr(0, cut);
    if (cut == std::string_view::npos) break;
    input.remove_prefix(cut + 1);
  }
}

// Stops the process as a found fault (libFuzzer reports the input).
inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace fuzz
