// Folders reached part by part: a path is opened one folder at a time below the folder
// before, so that every symbolic link met on the way is seen and judged, and the folder
// reached is held by a descriptor that later work happens below (openat, renameat and the
// like), whatever is renamed by its name afterwards.
//
// The rule for links in shared folders: a symbolic link in a folder that users besides its
// owner and the user running may write to (everyone, or an account that its group or an ACL
// entry lets write) may have been put there by another user to lead a program elsewhere. It
// is followed only when it belongs to the user running, or to the folder's owner where the
// folder is sticky (such as /tmp: the kernel's own rule), or to root where it is not (there
// anyone who may write the folder can put any entry under any name). The rule holds for
// every part of a path, whatever the kernel's own switch says.
//
// Functions only; any thread.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace orv::textfiles::detail {

// An open descriptor, closed by the destructor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  int Release() noexcept { return std::exchange(fd_, -1); }
  void Reset(int fd = -1) noexcept;

 private:
  int fd_ = -1;
};

// Device and inode: which file a name or descriptor stands for.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};
FileId FileIdOf(const struct stat& st) noexcept;

// Whether users besides its owner and the user running may change a folder's entries: it
// is writable by everyone, or it lets an account write through its group or an entry of its
// ACL (read through folderFd when it is not -1; an ACL's mask limits those entries as it
// limits the group bits, and a user's own entry decides that user's rights). A group's
// holders are the accounts whose primary group it is (the user database) and its listed
// members; root, who may write anywhere, is not counted; a group that is not in the group
// database, or lists a member that is no account, counts as others.
bool FolderIsShared(const struct stat& folder, int folderFd = -1);

// Whether a link (its own status, not its target's) in a folder may be followed (the rule
// above); folderFd as for FolderIsShared.
bool LinkMayBeFollowed(const struct stat& folder, const struct stat& link, int folderFd = -1);

// Whether a file lies in a sticky folder that others may write to and belongs to another
// user: such a file may have been put there for this program to write its text into, and
// is never written, truncated or replaced.
bool IsForeignFileInSharedFolder(const struct stat& folder, const struct stat& file) noexcept;

struct FolderWalk {
  bool create = false;           // missing folders are made (0777 less the creation mask)
  const char* verb = "written";  // the refusal says "not <verb> through the symbolic link ..."
};

// Opens a folder part by part from the current folder (a relative path) or the root.
// Returns a descriptor opened with O_PATH; -1 with errno set and failure saying why (a
// link the rule refuses, named with the path up to it; a part that is no folder; the
// error of the part that failed).
int OpenFolderByParts(std::string_view folder, const FolderWalk& walk, std::string& failure);

// The same below an open folder (shown: its path, for messages); an absolute path starts
// at the root.
int OpenFolderByPartsAt(int base, std::string_view shownBase, std::string_view folder, const FolderWalk& walk,
                        std::string& failure);

// Whether a failure of the functions below is the refusal of a link by the rule (errno is
// EACCES then, as for any other denied access).
bool IsLinkRefusal(std::string_view failure) noexcept;

// Follows the entry name of folder while it is a symbolic link (the rule applies to each):
// folder, shown (the folder's path for messages) and name become those of the entry the
// chain ends at, which need not exist. False with errno and failure set.
bool FollowLinksAt(UniqueFd& folder, std::string& shown, std::string& name, const FolderWalk& walk,
                   std::string& failure);

// Whether the ".." parts of a path lead through no link the rule refuses to a folder: the
// path up to its last ".." part is opened part by part (a ".." after a link goes up from the
// folder the link led to, as the system reads it). True when the path has no such part
// (reached -1) or the walk ended in a folder (reached holds it). False with errno and failure
// set: the refusal (IsLinkRefusal), or why the walk failed (a part that is no folder or
// missing: the path names nothing, although its lexical form may).
bool ParentPartsPassLinkRule(std::string_view path, const FolderWalk& walk, std::string& failure, UniqueFd& reached);

// The folder part of a path ("." for a bare name, "/" for the root) and its last part.
std::string FolderPartOf(std::string_view path);
std::string_view NamePartOf(std::string_view path);
// A folder's path and a name joined for messages.
std::string JoinShown(std::string_view folder, std::string_view name);

}  // namespace orv::textfiles::detail
