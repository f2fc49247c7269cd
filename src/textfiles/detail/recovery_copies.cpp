#include "textfiles/detail/recovery_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "textfiles/detail/folder_walk.h"

namespace orv::textfiles::detail {

namespace {

// The extended attribute that marks a file being rewritten; its value is the kept copy's path.
constexpr const char* kRewriteMark = "user.orvalis.rewriting";
constexpr std::string_view kBackupPrefix = ".orvalis-old-";
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporaryDigits = 16;

bool AllHexDigits(std::string_view text) noexcept {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool AllDigits(std::string_view text) noexcept {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The folder of the records of rewrites, for files whose system keeps no extended
// attributes; empty when the user has no home.
std::string RewriteRecordFolder() {
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    char buffer[4096];
    struct passwd user {};
    struct passwd* found = nullptr;
    if ((home == nullptr || home[0] != '/') && ::getpwuid_r(::geteuid(), &user, buffer, sizeof buffer, &found) == 0 &&
        found != nullptr) {
      home = user.pw_dir;
    }
    if (home == nullptr || home[0] != '/') return {};
    base = std::string(home) + "/.local/state";
  }
  return base + "/Halvern/Orvalis/cut-off-rewrites";
}

std::string RewriteRecordPath(const struct stat& st) {
  const std::string folder = RewriteRecordFolder();
  if (folder.empty()) return {};
  return folder + "/" + std::to_string(static_cast<std::uint64_t>(st.st_dev)) + "-" +
         std::to_string(static_cast<std::uint64_t>(st.st_ino));
}

// Makes the folders of a path that are missing, private to the user.
bool MakeRecordFolders(const std::string& folder) {
  for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (at == std::string::npos) return true;
  }
}

bool WriteRecord(const std::string& path, const std::string& text) {
  const std::string folder = FolderPartOf(path);
  if (!MakeRecordFolders(folder)) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && ok;
}

// The copy a mark names (attribute, else record); empty when the file has none.
std::string MarkedCopy(int fd, const struct stat& st) {
  char value[PATH_MAX];
  const ssize_t got = ::fgetxattr(fd, kRewriteMark, value, sizeof value);
  if (got > 0) return std::string(value, static_cast<std::size_t>(got));
  const std::string record = RewriteRecordPath(st);
  if (record.empty()) return {};
  const int in = ::open(record.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return {};
  const ssize_t read = ::read(in, value, sizeof value);
  ::close(in);
  return read > 0 ? std::string(value, static_cast<std::size_t>(read)) : std::string();
}

struct LeftoverScan {
  std::map<std::string, std::vector<std::string>> byTarget;  // target name: temporary names
};

std::mutex g_scanMutex;
std::map<std::pair<std::uint64_t, std::uint64_t>, LeftoverScan> g_scans;

// The target name a temporary file's name stands for; empty when it is no such name.
std::string_view TemporaryTarget(std::string_view name) noexcept {
  if (name.size() < 1 + kTemporaryInfix.size() + kTemporaryDigits || name.front() != '.') return {};
  const std::string_view digits = name.substr(name.size() - kTemporaryDigits);
  const std::string_view infix = name.substr(name.size() - kTemporaryDigits - kTemporaryInfix.size(),
                                             kTemporaryInfix.size());
  if (infix != kTemporaryInfix || !AllHexDigits(digits)) return {};
  return name.substr(1, name.size() - 1 - kTemporaryInfix.size() - kTemporaryDigits);
}

// Whether a file found beside a target is one this user's runs may have left.
bool LeftByTheUser(const struct stat& st) noexcept {
  return S_ISREG(st.st_mode) && (st.st_uid == ::geteuid() || ::geteuid() == 0);
}

}  // namespace

std::string RewriteBackupName(const struct stat& file) {
  return std::string(kBackupPrefix) + std::to_string(static_cast<std::uint64_t>(file.st_ino));
}

bool IsWriterFileName(std::string_view name) noexcept {
  if (name.starts_with(kBackupPrefix)) {
    std::string_view rest = name.substr(kBackupPrefix.size());
    const std::size_t dash = rest.find('-');
    if (dash != std::string_view::npos && !AllDigits(rest.substr(dash + 1))) return false;
    return AllDigits(rest.substr(0, dash));
  }
  return !TemporaryTarget(name).empty();
}

bool IsOwnKeptCopy(const struct stat& copy) noexcept {
  return S_ISREG(copy.st_mode) && copy.st_uid == ::geteuid() && (copy.st_mode & 07777) == 0600;
}

bool MarkRewrite(int fd, const struct stat& st, const std::string& copyPath) {
  if (::fsetxattr(fd, kRewriteMark, copyPath.data(), copyPath.size(), 0) == 0) return true;
  const std::string record = RewriteRecordPath(st);
  return !record.empty() && WriteRecord(record, copyPath);
}

void ClearRewriteMark(int fd, const struct stat& st) {
  if (::fremovexattr(fd, kRewriteMark) == 0) return;
  const std::string record = RewriteRecordPath(st);
  if (!record.empty()) (void)::unlink(record.c_str());
}

std::string CutOffRewriteCopy(int fd, const struct stat& st, int folder, const std::string& shownFolder) {
  const std::string marked = MarkedCopy(fd, st);
  if (!marked.empty()) {
    struct stat copy {};
    if (::lstat(marked.c_str(), &copy) == 0 && IsOwnKeptCopy(copy)) return marked;
    // The copy was put back and removed (or never was this program's): the mark is stale.
    ClearRewriteMark(fd, st);
  }
  const std::string beside = RewriteBackupName(st);
  struct stat copy {};
  if (::fstatat(folder, beside.c_str(), &copy, AT_SYMLINK_NOFOLLOW) == 0 && IsOwnKeptCopy(copy)) {
    return JoinShown(shownFolder, beside);
  }
  return {};
}

std::vector<std::string> LeftoverTemporaries(int folder, const std::string& shownFolder, const std::string& name) {
  struct stat dir {};
  if (::fstat(folder, &dir) != 0) return {};
  std::vector<std::string> candidates;
  {
    std::lock_guard lock(g_scanMutex);
    const FileId id = FileIdOf(dir);
    auto [it, added] = g_scans.try_emplace(std::pair{id.device, id.inode});
    if (added) {
      const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      DIR* entries = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
      if (entries == nullptr && listFd >= 0) ::close(listFd);
      while (entries != nullptr) {
        const struct dirent* entry = ::readdir(entries);
        if (entry == nullptr) break;
        const std::string_view target = TemporaryTarget(entry->d_name);
        if (!target.empty()) it->second.byTarget[std::string(target)].emplace_back(entry->d_name);
      }
      if (entries != nullptr) ::closedir(entries);
    }
    const auto found = it->second.byTarget.find(name.substr(0, 200));
    if (found != it->second.byTarget.end()) candidates = found->second;
  }
  std::vector<std::string> left;
  for (const std::string& candidate : candidates) {
    struct stat st {};
    if (::fstatat(folder, candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && LeftByTheUser(st)) {
      left.push_back(JoinShown(shownFolder, candidate));
    }
  }
  return left;
}

void ForgetLeftoverScans() {
  std::lock_guard lock(g_scanMutex);
  g_scans.clear();
}

}  // namespace orv::textfiles::detail
