#include "textfiles/detail/recovery_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "hashes/sha.h"
#include "textfiles/detail/folder_walk.h"
#include "textfiles/detail/temporary_files.h"
#include "textfiles/detail/write_steps.h"

namespace orv::textfiles::detail {

const char* const kRewriteMarkAttribute = "user.orvalis.rewriting";

namespace {

constexpr std::string_view kBackupPrefix = ".orvalis-old-";
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporaryDigits = 16;
constexpr std::string_view kMarkHeader = "orvalis-rewrite 2\n";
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

// Whether a name is the kept copy's name for a file's inode.
bool IsCopyNameFor(std::string_view name, std::uint64_t inode) {
  const std::string own = std::string(kBackupPrefix) + std::to_string(inode);
  if (!name.starts_with(own)) return false;
  const std::string_view rest = name.substr(own.size());
  return rest.empty() || (rest.front() == '-' && AllDigits(rest.substr(1)));
}

// What is found at the path a mark names as its copy.
struct CopyLook {
  enum Kind {
    kGone,        // no file there
    kNotRegular,  // something else than a regular file
    kUnreadable,  // a file that cannot be read (error)
    kDiffers,     // a file that does not hold the old bytes the mark records
    kHoldsOld,    // a file that holds exactly those bytes
  };
  Kind kind = kGone;
  int error = 0;
  bool found = false;  // st holds what is there
  struct stat st {};
  // A copy this program made of the file: a regular file of the user's with mode 0600 and
  // one name, on the file's file system, named after the file's inode, holding the old bytes.
  bool exactlyOurs = false;
};

CopyLook LookAtCopy(const std::string& path, const RewriteMark& mark, const struct stat& file) {
  CopyLook look;
  look.found = ::lstat(path.c_str(), &look.st) == 0;
  if (!look.found) {
    look.error = errno;
    look.kind = errno == ENOENT || errno == ENOTDIR ? CopyLook::kGone : CopyLook::kUnreadable;
    return look;
  }
  if (!S_ISREG(look.st.st_mode)) {
    look.kind = CopyLook::kNotRegular;
    return look;
  }
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat st {};
  if (!fd || ::fstat(fd.Get(), &st) != 0) {
    look.error = errno;
    look.kind = CopyLook::kUnreadable;
    return look;
  }
  look.st = st;
  if (!S_ISREG(st.st_mode)) {
    look.kind = CopyLook::kNotRegular;
    return look;
  }
  look.kind = CopyLook::kDiffers;
  if (st.st_size != mark.oldSize) return look;
  std::int64_t size = 0;
  std::string hash;
  if (!HashWholeFile(fd.Get(), size, hash)) {
    look.error = errno;
    look.kind = CopyLook::kUnreadable;
    return look;
  }
  if (size != mark.oldSize || hash != mark.oldHash) return look;
  look.kind = CopyLook::kHoldsOld;
  look.exactlyOurs = st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0600 && st.st_nlink == 1 &&
                     st.st_dev == file.st_dev && mark.inode == file.st_ino &&
                     IsCopyNameFor(NamePartOf(path), mark.inode);
  return look;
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
  std::vector<std::string> writerNames;                      // every name of the writer's own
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
  text += "user " + std::to_string(mark.user) + "\n";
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
  if (!TakeMarkLine(text, "user", value) || !TakeMarkNumber(value, mark.user) || !value.empty()) return false;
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

bool MarkRewrite(int fd, const RewriteMark& mark, bool& unsupported, std::string& why) {
  unsupported = false;
  const std::string text = FormatRewriteMark(mark);
  if (::fsetxattr(fd, kRewriteMarkAttribute, text.data(), text.size(), 0) == 0) return true;
  const int error = errno;
  if (error == EOPNOTSUPP) {
    unsupported = true;
    why = "no extended attribute (" + ErrorText(error) + ")";
  } else if (error == ENOSPC || error == E2BIG || error == EDQUOT || error == ERANGE) {
    why = "no room for the mark on the file (" + ErrorText(error) + ")";
  } else {
    why = "the mark cannot be set on the file (" + ErrorText(error) + ")";
  }
  return false;
}

void ClearRewriteMark(int fd) { (void)::fremovexattr(fd, kRewriteMarkAttribute); }

namespace {

// How a mark reads on a file: found (text), none, or not at all (error).
enum class MarkRead { kNone, kFound, kUnreadable };

MarkRead ReadMark(int fd, std::string& text, int& error) {
  text.assign(kMarkMax, '\0');
  const ssize_t got = ::fgetxattr(fd, kRewriteMarkAttribute, text.data(), text.size());
  error = got >= 0 ? 0 : errno;
  if (got >= 0 || error == ERANGE) {
    // One too long for a mark of this program's is no such mark.
    text.resize(got >= 0 ? static_cast<std::size_t>(got) : 0);
    return MarkRead::kFound;
  }
  text.clear();
  return error == ENODATA ? MarkRead::kNone : MarkRead::kUnreadable;
}

// The account's name for messages.
std::string AccountName(std::uint32_t uid) {
  char buffer[4096];
  struct passwd user {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(static_cast<uid_t>(uid), &user, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && found->pw_name[0] != 0) {
    return found->pw_name;
  }
  return "the account " + std::to_string(uid);
}

// ", a file of ACCOUNT" for a file of another account than the user's.
std::string OwnerNote(const struct stat& st) {
  return st.st_uid == ::geteuid() ? std::string() : ", a file of " + AccountName(st.st_uid);
}

// The copy a mark names, with whose file it is or that none is there.
std::string CopyShown(const std::string& path, const CopyLook& copy) {
  if (copy.found) return path + OwnerNote(copy.st);
  return path + (copy.kind == CopyLook::kGone ? ", where no file is now" : "");
}

const char* const kCopyBackAdvice =
    " (copy it back and then remove the copy; if the file is as it should be, remove the copy and the file's mark "
    "user.orvalis.rewriting)";

// Whether the file holds the old bytes or all of the new ones the mark records (the
// rewrite had not begun, or had ended); false when it could not be read.
bool HoldsOldOrNew(int fd, const struct stat& st, const RewriteMark& mark) {
  if (st.st_size != mark.oldSize && st.st_size != mark.newSize) return false;
  std::int64_t size = 0;
  std::string hash;
  if (!HashWholeFile(fd, size, hash)) return false;
  return (size == mark.oldSize && hash == mark.oldHash) || (size == mark.newSize && hash == mark.newHash);
}

// The refusal of a file that a rewrite of the user's left neither old nor new.
std::string CutOffRefusal(const RewriteMark& mark, const CopyLook& copy, int folder, const std::string& shownFolder,
                          const struct stat& st) {
  std::string text = "a rewrite of this file was cut off; its old content ";
  if (copy.kind == CopyLook::kHoldsOld) return text + "is kept in " + CopyShown(mark.copy, copy) + kCopyBackAdvice;
  text += "was kept in " + mark.copy + ", but ";
  switch (copy.kind) {
    case CopyLook::kGone:
      text += "no file is there now";
      break;
    case CopyLook::kNotRegular:
      text += "that is no regular file now";
      break;
    case CopyLook::kUnreadable:
      text += "that file cannot be read (" + ErrorText(copy.error) + ")" + (copy.found ? OwnerNote(copy.st) : "");
      break;
    default:
      text += "that file no longer holds it";
      break;
  }
  // A copy of the file's own name beside it (its folder renamed, or the mark written
  // through another view of the file system).
  const std::string besideName = RewriteBackupName(st);
  const std::string beside = JoinShown(shownFolder, besideName);
  struct stat found {};
  if (beside != mark.copy && ::fstatat(folder, besideName.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0) {
    const CopyLook other = LookAtCopy(DescriptorPath(folder, besideName), mark, st);
    if (other.kind == CopyLook::kHoldsOld) {
      return text + "; " + beside + " beside it holds it" + OwnerNote(other.st) + kCopyBackAdvice;
    }
    text += "; " + beside + " beside it does not hold it either";
  }
  return text + " (once the file is as it should be, remove its mark user.orvalis.rewriting)";
}

const char* const kAnotherAccountsMark =
    " (the mark user.orvalis.rewriting of another account stays until a run of that account finds the file whole, or "
    "it is removed by hand)";

}  // namespace

std::string RewriteRefusal(int fd, const struct stat& st, int folder, const std::string& shownFolder) {
  std::string text;
  int error = 0;
  const MarkRead read = ReadMark(fd, text, error);
  if (read == MarkRead::kFound) {
    RewriteMark mark;
    if (!ParseRewriteMark(text, mark)) {
      return "the file carries a mark user.orvalis.rewriting that is not this program's (a rewrite in place marks "
             "a file with it until it is done): remove it once the file is as it should be";
    }
    const bool whole = HoldsOldOrNew(fd, st, mark);
    const CopyLook copy = LookAtCopy(mark.copy, mark, st);
    if (mark.user != ::geteuid()) {
      const std::string account = AccountName(mark.user);
      if (whole) {
        return "the file is whole, but carries the mark of a rewrite by " + account +
               " that was cut off, whose copy of its old content is " + CopyShown(mark.copy, copy) +
               kAnotherAccountsMark;
      }
      return "a rewrite of this file by " + account + " was cut off; its old content is kept in " +
             CopyShown(mark.copy, copy) + kAnotherAccountsMark;
    }
    if (!whole) return CutOffRefusal(mark, copy, folder, shownFolder, st);
    // The rewrite had not begun or had ended: its copy goes, where it is exactly the one made
    // for this very file (not one a copy of the file carried its mark to), and so does the mark.
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    const bool sameLife = !mark.hasBirth || !FileBirth(fd, seconds, nanoseconds) ||
                          (seconds == mark.birthSeconds && nanoseconds == mark.birthNanoseconds);
    if (copy.exactlyOurs && sameLife) RemoveKeptCopy(mark.copy, copy.st);
    ClearRewriteMark(fd);
  } else if (read == MarkRead::kUnreadable && st.st_nlink > 1) {
    return "the file has other names, and no extended attribute can be read here (" + ErrorText(error) +
           "), where a rewrite in place by any of its names marks it until it is done: it is not converted, written "
           "out or deleted where that mark cannot be seen";
  }
  const std::string besideName = RewriteBackupName(st);
  struct stat beside {};
  if (::fstatat(folder, besideName.c_str(), &beside, AT_SYMLINK_NOFOLLOW) == 0) {
    return JoinShown(shownFolder, besideName) + " beside it is named as the copy of its old content that a rewrite " +
           "in place keeps until it is done" + OwnerNote(beside) +
           "; the file is not converted, written out or deleted while it is there (if the file lost its content, " +
           "copy the copy back; then remove the copy)";
  }
  return {};
}

std::string RewriteRefusalAt(int folder, const std::string& shownFolder, const std::string& name,
                             const struct stat& st) {
  const ssize_t got = ::lgetxattr(DescriptorPath(folder, name).c_str(), kRewriteMarkAttribute, nullptr, 0);
  const int error = got >= 0 ? 0 : errno;
  const bool marked = got >= 0 || error == ERANGE;
  struct stat beside {};
  const bool copied = ::fstatat(folder, RewriteBackupName(st).c_str(), &beside, AT_SYMLINK_NOFOLLOW) == 0;
  const bool unseen = !marked && error != ENODATA && st.st_nlink > 1;
  if (!marked && !copied && !unseen) return {};
  UniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat now {};
  if (!fd || ::fstat(fd.Get(), &now) != 0) {
    return "the file carries the mark of a rewrite in place, or has a copy beside it, and cannot be read to see "
           "whether that rewrite was cut off (" +
           ErrorText(errno) + ")";
  }
  // Another file under the name meanwhile: the writer's own checks find it.
  if (FileIdOf(now) != FileIdOf(st)) return {};
  return RewriteRefusal(fd.Get(), now, folder, shownFolder);
}

namespace {

// The folder's scan, read the first time it is asked for (g_scanMutex held).
const LeftoverScan* LeftoverScanOf(int folder) {
  struct stat dir {};
  if (::fstat(folder, &dir) != 0) return nullptr;
  const FileId id = FileIdOf(dir);
  auto [it, added] = g_scans.try_emplace(std::pair{id.device, id.inode});
  if (!added) return &it->second;
  const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (entries == nullptr && listFd >= 0) ::close(listFd);
  while (entries != nullptr) {
    const struct dirent* entry = ::readdir(entries);
    if (entry == nullptr) break;
    if (entry->d_name[0] != '.' || !IsWriterFileName(entry->d_name)) continue;
    it->second.writerNames.emplace_back(entry->d_name);
    const std::string_view target = TemporaryTarget(entry->d_name);
    if (!target.empty()) it->second.byTarget[std::string(target)].emplace_back(entry->d_name);
  }
  if (entries != nullptr) ::closedir(entries);
  return &it->second;
}

}  // namespace

std::vector<std::string> LeftoverTemporaries(int folder, const std::string& shownFolder, const std::string& name) {
  std::vector<std::string> candidates;
  {
    std::lock_guard lock(g_scanMutex);
    const LeftoverScan* scan = LeftoverScanOf(folder);
    if (scan == nullptr) return {};
    const auto found = scan->byTarget.find(name.substr(0, 200));
    if (found != scan->byTarget.end()) candidates = found->second;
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

namespace {

std::mutex g_namedMutex;
std::set<std::pair<std::uint64_t, std::uint64_t>> g_namedLeftovers;

// Whether the leftover was named before; it counts as named from now on.
bool LeftoverNamedBefore(const struct stat& st) {
  const FileId id = FileIdOf(st);
  std::lock_guard lock(g_namedMutex);
  return !g_namedLeftovers.emplace(id.device, id.inode).second;
}

// Whether a file of the folder other than the writer's own has that inode.
bool FolderHoldsInode(int folder, std::uint64_t inode) {
  const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (entries == nullptr) {
    if (listFd >= 0) ::close(listFd);
    return true;  // cannot tell: not named
  }
  bool found = false;
  std::vector<std::string> unsure;  // names whose listed inode may not be the file's own
  while (!found) {
    const struct dirent* entry = ::readdir(entries);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || IsWriterFileName(name)) continue;
    if (static_cast<std::uint64_t>(entry->d_ino) == inode) {
      found = true;
    } else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_REG) {
      unsure.emplace_back(name);
    }
  }
  // Some file systems (overlayfs) list other inode numbers than a look-up gives.
  struct stat st {};
  for (std::size_t k = 0; !found && k < unsure.size(); ++k) {
    found = ::fstatat(::dirfd(entries), unsure[k].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_ino == inode;
  }
  ::closedir(entries);
  return found;
}

}  // namespace

std::string OrphanedLeftover(int folder, const std::string& shownFolder, const std::string& name) {
  struct stat st {};
  // One that this process, or a run that converts its file now (holding the lock of the
  // source it moved aside), is writing is no leftover.
  if (!IsWriterFileName(name) || IsOwnTemporary(name) ||
      ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !LeftByTheUser(st)) {
    return {};
  }
  std::string why;
  const std::string_view target = TemporaryTarget(name);
  if (!target.empty()) {
    struct stat named {};
    // A name cut to fit (TemporaryNameFor) is not looked for: it cannot be told.
    if (target.size() >= 200 || ::fstatat(folder, std::string(target).c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 ||
        errno != ENOENT) {
      return {};
    }
    const std::string file = JoinShown(shownFolder, std::string(target));
    why = "left by a run that was killed while it replaced or deleted " + file +
          ", whose name is missing now: it holds the old or the new content of that file (give it that name again, "
          "or remove it)";
  } else {
    std::uint64_t inode = 0;
    const std::string_view digits = std::string_view(name).substr(kBackupPrefix.size());
    (void)std::from_chars(digits.data(), digits.data() + digits.size(), inode);
    if (FolderHoldsInode(folder, inode)) return {};
    why =
        "left by a run that was killed while it rewrote a file in place: it holds the old content of that file "
        "(inode " +
        std::to_string(inode) + "), which has no name in " + shownFolder +
        " now (copy it back where that file is, or remove it)";
  }
  const UniqueFd leftover(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (leftover && ::flock(leftover.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) return {};
  return LeftoverNamedBefore(st) ? std::string() : why;
}

std::vector<std::string> OrphanedLeftoversIn(int folder, const std::string& shownFolder) {
  std::vector<std::string> writerNames;
  {
    std::lock_guard lock(g_scanMutex);
    const LeftoverScan* scan = LeftoverScanOf(folder);
    if (scan != nullptr) writerNames = scan->writerNames;
  }
  std::vector<std::string> lines;
  for (const std::string& name : writerNames) {
    const std::string why = OrphanedLeftover(folder, shownFolder, name);
    if (!why.empty()) lines.push_back(JoinShown(shownFolder, name) + ": " + why);
  }
  return lines;
}

void NoteLeftoversNamed(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) (void)LeftoverNamedBefore(st);
  }
}

void ForgetNamedLeftovers() {
  std::lock_guard lock(g_namedMutex);
  g_namedLeftovers.clear();
}

}  // namespace orv::textfiles::detail
