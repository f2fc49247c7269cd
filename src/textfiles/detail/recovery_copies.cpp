#include "textfiles/detail/recovery_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "hashes/sha.h"
#include "textfiles/detail/folder_walk.h"

namespace orv::textfiles::detail {

const char* const kRewriteMarkAttribute = "user.orvalis.rewriting";

namespace {

constexpr std::string_view kBackupPrefix = ".orvalis-old-";
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporaryDigits = 16;
constexpr std::string_view kMarkHeader = "orvalis-rewrite 1\n";
// The longest mark read: an absolute path and the rest.
constexpr std::size_t kMarkMax = PATH_MAX + 512;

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

// Takes the line "key value" from the front of text.
bool TakeMarkLine(std::string_view& text, std::string_view key, std::string_view& value) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos || !text.starts_with(key) || text.size() <= key.size() || text[key.size()] != ' ') {
    return false;
  }
  value = text.substr(key.size() + 1, end - key.size() - 1);
  text.remove_prefix(end + 1);
  return true;
}

template <typename Number>
bool TakeMarkNumber(std::string_view& text, Number& number) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || at == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(at - text.data()));
  return true;
}

// "SIZE HASH", the hash 64 hexadecimal digits.
bool ParseSizeAndHash(std::string_view value, std::int64_t& size, std::string& hash) {
  if (!TakeMarkNumber(value, size) || size < 0 || value.size() != 65 || value[0] != ' ') return false;
  for (const char c : value.substr(1)) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  hash = std::string(value.substr(1));
  return true;
}

std::string ErrorText(int error) {
  return std::strerror(error);
}

// The state folder of the records: $XDG_STATE_HOME, else ~/.local/state, then the program's
// own part; empty when the user has no home.
const std::string& RecordFolderPath() {
  static const std::string path = [] {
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
      if (home == nullptr || home[0] != '/') return std::string();
      base = std::string(home) + "/.local/state";
    }
    return base + "/Halvern/Orvalis/cut-off-rewrites";
  }();
  return path;
}

// Whether a folder on the way to the records lets no other user swap what lies below it:
// root's or the user's, and writable by others only when sticky.
bool FolderGuardsItsEntries(const struct stat& st, int fd) {
  if (st.st_uid != 0 && st.st_uid != ::geteuid()) return false;
  return (st.st_mode & S_ISVTX) != 0 || !FolderIsShared(st, fd);
}

// Opens (with create, makes) a folder of the user's own that only the user can change,
// below folders that no other user can change, without following a link; -1 with why.
int OpenPrivateFolder(const std::string& path, bool create, std::string& why) {
  // The longest part that exists, its links resolved; the rest is made.
  std::string existing = path;
  std::string rest;
  char resolved[PATH_MAX];
  while (::realpath(existing.c_str(), resolved) == nullptr) {
    const int error = errno;
    const std::size_t slash = existing.find_last_of('/');
    if (error != ENOENT || !create || slash == std::string::npos || existing == "/") {
      why = path + ": " + ErrorText(error);
      return -1;
    }
    rest = existing.substr(slash) + rest;
    existing = slash == 0 ? "/" : existing.substr(0, slash);
  }
  std::string full = resolved;
  if (full == "/") full.clear();
  full += rest;
  UniqueFd at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::string shown;
  for (std::size_t from = 1; at && from <= full.size();) {
    std::size_t to = full.find('/', from);
    if (to == std::string::npos) to = full.size();
    const std::string part = full.substr(from, to - from);
    from = to + 1;
    if (part.empty()) continue;
    struct stat st {};
    if (::fstat(at.Get(), &st) != 0 || !FolderGuardsItsEntries(st, at.Get())) {
      why = (shown.empty() ? std::string("/") : shown) + " may be changed by another user";
      return -1;
    }
    shown += "/" + part;
    constexpr int kFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int next = ::openat(at.Get(), part.c_str(), kFlags);
    if (next < 0 && errno == ENOENT && create) {
      if (::mkdirat(at.Get(), part.c_str(), 0700) != 0 && errno != EEXIST) {
        why = shown + ": " + ErrorText(errno);
        return -1;
      }
      next = ::openat(at.Get(), part.c_str(), kFlags);
    }
    if (next < 0) {
      why = shown + ": " + ErrorText(errno);
      return -1;
    }
    at.Reset(next);
  }
  struct stat st {};
  if (!at || ::fstat(at.Get(), &st) != 0 || st.st_uid != ::geteuid() || FolderIsShared(st, at.Get())) {
    why = path + " is not a private folder of the user's own";
    return -1;
  }
  return at.Release();
}

std::mutex g_recordMutex;
int g_recordFolder = -1;  // held for the process once opened

// The folder of the records (made with create); -1 with why when there is none the user
// alone can change.
int RecordFolder(bool create, std::string& why) {
  const std::string& path = RecordFolderPath();
  if (path.empty()) {
    why = "the user has no home folder";
    return -1;
  }
  std::lock_guard lock(g_recordMutex);
  if (g_recordFolder >= 0) return g_recordFolder;
  struct stat st {};
  if (!create && ::stat(path.c_str(), &st) != 0) {
    why = path + ": " + ErrorText(errno);
    return -1;
  }
  g_recordFolder = OpenPrivateFolder(path, create, why);
  return g_recordFolder;
}

// A record's name: the file's inode and birth time.
std::string RecordName(std::uint64_t inode, std::int64_t seconds, std::uint32_t nanoseconds) {
  char name[96];
  std::snprintf(name, sizeof name, "%llu-%lld.%09u", static_cast<unsigned long long>(inode),
                static_cast<long long>(seconds), static_cast<unsigned>(nanoseconds));
  return name;
}

// The mark of a file, where it has one (text empty for one that cannot be read as text).
bool ReadMark(int fd, const struct stat& st, std::string& text, MarkPlace& place) {
  text.assign(kMarkMax, '\0');
  const ssize_t got = ::fgetxattr(fd, kRewriteMarkAttribute, text.data(), text.size());
  if (got >= 0 || errno == ERANGE) {
    text.resize(got >= 0 ? static_cast<std::size_t>(got) : 0);
    place.attribute = true;
    return true;
  }
  text.clear();
  std::string why;
  const int folder = RecordFolder(false, why);
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  if (folder < 0 || !FileBirth(fd, seconds, nanoseconds)) return false;
  const std::string name = RecordName(st.st_ino, seconds, nanoseconds);
  UniqueFd record(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!record) return false;
  place.recordFolder = folder;
  place.recordName = name;
  struct stat rs {};
  if (::fstat(record.Get(), &rs) != 0 || !S_ISREG(rs.st_mode) || rs.st_uid != ::geteuid() ||
      rs.st_size > static_cast<off_t>(kMarkMax)) {
    return true;
  }
  text.assign(kMarkMax, '\0');
  const ssize_t read = ::pread(record.Get(), text.data(), text.size(), 0);
  text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  return true;
}

bool WriteRecord(int folder, const std::string& name, const std::string& text, std::string& why) {
  UniqueFd fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
  bool ok = static_cast<bool>(fd);
  for (std::size_t at = 0; ok && at < text.size();) {
    const ssize_t done = ::write(fd.Get(), text.data() + at, text.size() - at);
    if (done < 0 && errno == EINTR) continue;
    ok = done > 0;
    if (ok) at += static_cast<std::size_t>(done);
  }
  ok = ok && ::fdatasync(fd.Get()) == 0;
  if (ok) ok = ::close(fd.Release()) == 0;
  if (!ok) {
    why = name + ": " + ErrorText(errno);
    (void)::unlinkat(folder, name.c_str(), 0);
    return false;
  }
  UniqueFd entries(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (entries) (void)::fsync(entries.Get());
  return true;
}

// Whether a name is the kept copy's name for a file's inode.
bool IsCopyNameFor(std::string_view name, std::uint64_t inode) {
  const std::string own = std::string(kBackupPrefix) + std::to_string(inode);
  if (!name.starts_with(own)) return false;
  const std::string_view rest = name.substr(own.size());
  return rest.empty() || (rest.front() == '-' && AllDigits(rest.substr(1)));
}

enum class CopyVerdict {
  kGone,        // no file under the path
  kNotOurs,     // not a copy this program made of the old bytes the mark records
  kUnreadable,  // it may be, but could not be read
  kOurs,
};

CopyVerdict CheckKeptCopy(const RewriteMark& mark, const struct stat& file, struct stat& copy) {
  if (!IsCopyNameFor(NamePartOf(mark.copy), mark.inode)) return CopyVerdict::kNotOurs;
  UniqueFd fd(::open(mark.copy.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd) {
    if (errno == ENOENT || errno == ENOTDIR) return CopyVerdict::kGone;
    return errno == EIO || errno == ENOMEM || errno == EMFILE || errno == ENFILE ? CopyVerdict::kUnreadable
                                                                                 : CopyVerdict::kNotOurs;
  }
  if (::fstat(fd.Get(), &copy) != 0) return CopyVerdict::kUnreadable;
  if (!S_ISREG(copy.st_mode) || copy.st_uid != ::geteuid() || (copy.st_mode & 07777) != 0600 || copy.st_nlink != 1 ||
      copy.st_dev != file.st_dev || copy.st_size != mark.oldSize) {
    return CopyVerdict::kNotOurs;
  }
  std::int64_t size = 0;
  std::string hash;
  if (!HashWholeFile(fd.Get(), size, hash)) return CopyVerdict::kUnreadable;
  return size == mark.oldSize && hash == mark.oldHash ? CopyVerdict::kOurs : CopyVerdict::kNotOurs;
}

// Removes a kept copy, if its path still leads to it.
void RemoveKeptCopy(const std::string& path, const struct stat& copy) {
  UniqueFd folder(::open(FolderPartOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  const std::string name(NamePartOf(path));
  struct stat now {};
  if (folder && ::fstatat(folder.Get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
      FileIdOf(now) == FileIdOf(copy)) {
    (void)::unlinkat(folder.Get(), name.c_str(), 0);
  }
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
  const std::string_view infix =
      name.substr(name.size() - kTemporaryDigits - kTemporaryInfix.size(), kTemporaryInfix.size());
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

std::string FormatRewriteMark(const RewriteMark& mark) {
  std::string text(kMarkHeader);
  text += "inode " + std::to_string(mark.inode) + "\n";
  if (mark.hasBirth) {
    char birth[64];
    std::snprintf(birth, sizeof birth, "birth %lld.%09u\n", static_cast<long long>(mark.birthSeconds),
                  static_cast<unsigned>(mark.birthNanoseconds));
    text += birth;
  } else {
    text += "birth -\n";
  }
  text += "old " + std::to_string(mark.oldSize) + " " + mark.oldHash + "\n";
  text += "new " + std::to_string(mark.newSize) + " " + mark.newHash + "\n";
  return text + "copy " + mark.copy;
}

bool ParseRewriteMark(std::string_view text, RewriteMark& mark) {
  mark = RewriteMark();
  if (!text.starts_with(kMarkHeader)) return false;
  text.remove_prefix(kMarkHeader.size());
  std::string_view value;
  if (!TakeMarkLine(text, "inode", value) || !TakeMarkNumber(value, mark.inode) || !value.empty()) return false;
  if (!TakeMarkLine(text, "birth", value)) return false;
  if (value != "-") {
    if (!TakeMarkNumber(value, mark.birthSeconds) || value.size() != 10 || value[0] != '.') return false;
    value.remove_prefix(1);
    if (!TakeMarkNumber(value, mark.birthNanoseconds) || !value.empty()) return false;
    mark.hasBirth = true;
  }
  if (!TakeMarkLine(text, "old", value) || !ParseSizeAndHash(value, mark.oldSize, mark.oldHash)) return false;
  if (!TakeMarkLine(text, "new", value) || !ParseSizeAndHash(value, mark.newSize, mark.newHash)) return false;
  // The path comes last and takes the rest, whatever it holds.
  if (!text.starts_with("copy /")) return false;
  mark.copy = std::string(text.substr(5));
  return true;
}

bool HashWholeFile(int fd, std::int64_t& size, std::string& hash) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::unique_ptr<std::uint8_t[]> buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kPiece);
  THashSHA2_256 sha;
  sha.Reset();
  size = 0;
  for (;;) {
    const ssize_t got = ::pread(fd, buffer.get(), kPiece, size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    sha.Update(buffer.get(), static_cast<std::size_t>(got));
    size += got;
  }
  hash = sha.Final().ToHex();
  return true;
}

bool FileBirth(int fd, std::int64_t& seconds, std::uint32_t& nanoseconds) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_BTIME, &sx) != 0 ||
      (sx.stx_mask & STATX_BTIME) == 0) {
    return false;
  }
  seconds = sx.stx_btime.tv_sec;
  nanoseconds = sx.stx_btime.tv_nsec;
  return true;
}

bool MarkRewrite(int fd, const RewriteMark& mark, MarkPlace& place, std::string& why) {
  const std::string text = FormatRewriteMark(mark);
  if (place.recordFolder < 0 && ::fsetxattr(fd, kRewriteMarkAttribute, text.data(), text.size(), 0) == 0) {
    place.attribute = true;
    return true;
  }
  const std::string noAttribute =
      place.recordFolder >= 0 ? std::string() : "no extended attribute (" + ErrorText(errno) + ") and ";
  if (!mark.hasBirth) {
    why = noAttribute + "no birth time of the file for a record";
    return false;
  }
  std::string failure;
  const int folder = RecordFolder(true, failure);
  const std::string name = RecordName(mark.inode, mark.birthSeconds, mark.birthNanoseconds);
  if (folder < 0 || !WriteRecord(folder, name, text, failure)) {
    why = noAttribute + "no record: " + failure;
    return false;
  }
  place.recordFolder = folder;
  place.recordName = name;
  return true;
}

void ClearRewriteMark(int fd, const MarkPlace& place) {
  if (place.attribute) (void)::fremovexattr(fd, kRewriteMarkAttribute);
  if (place.recordFolder >= 0 && !place.recordName.empty()) {
    (void)::unlinkat(place.recordFolder, place.recordName.c_str(), 0);
  }
}

std::string CutOffRewriteCopy(int fd, const struct stat& st) {
  MarkPlace place;
  std::string text;
  if (!ReadMark(fd, st, text, place)) return {};
  RewriteMark mark;
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  const bool born = FileBirth(fd, seconds, nanoseconds);
  // A mark of another file (carried over by a copy of this one, or left on an inode number
  // used again), or one this program did not write, does not count; nor does a record
  // without the birth time its name was made from.
  const bool sameFile =
      ParseRewriteMark(text, mark) && mark.inode == st.st_ino && (place.attribute || mark.hasBirth) &&
      (!mark.hasBirth || !born || (mark.birthSeconds == seconds && mark.birthNanoseconds == nanoseconds));
  struct stat copy {};
  const CopyVerdict verdict = sameFile ? CheckKeptCopy(mark, st, copy) : CopyVerdict::kNotOurs;
  if (verdict == CopyVerdict::kUnreadable) return mark.copy;
  if (verdict != CopyVerdict::kOurs) {
    ClearRewriteMark(fd, place);
    return {};
  }
  // The copy holds the old bytes: the file is whole when it holds them too (the rewrite had
  // not begun) or all of the new ones (it had ended); then neither copy nor mark is needed.
  std::int64_t size = 0;
  std::string hash;
  if (st.st_size != mark.oldSize && st.st_size != mark.newSize) return mark.copy;
  if (!HashWholeFile(fd, size, hash)) return mark.copy;
  const bool whole = (size == mark.oldSize && hash == mark.oldHash) || (size == mark.newSize && hash == mark.newHash);
  if (!whole) return mark.copy;
  RemoveKeptCopy(mark.copy, copy);
  ClearRewriteMark(fd, place);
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
