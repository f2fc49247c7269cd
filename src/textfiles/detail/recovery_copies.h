// What a run that was killed leaves of its writes, and how later runs find it.
//
// A file rewritten in place keeps its old bytes in a copy beside it (".orvalis-old-INODE",
// mode 0600) until the rewrite is done, and carries a mark meanwhile: an extended attribute
// on the file itself, so that every name of the file shows it. The mark names the copy and
// records which file it belongs to (its inode, and its birth time where the file system
// keeps one), the account that rewrote it, and the size and SHA-256 of the old bytes and of
// the new ones. The mark exists before the copy has its name and outlives it.
//
// A file that carries a mark and holds neither the old bytes nor the new ones is not
// converted, written out or deleted: the mark stays until the file holds one of them again
// or the user removes it. A mark of another account is never removed. The copy beside a
// file is a mark of its own that any view of the file system sees, also one that shows no
// extended attributes: while the file's folder holds a copy named for the file's inode, the
// file is not converted either. Where no extended attribute can be read, a file with other
// names (whose folders may hold such a copy) is not converted at all.
//
// A new file is written under a temporary name beside its target (".NAME.tmp-" and 16 hex
// digits) for a moment before it replaces the target; a killed run may leave such a file.
// Both kinds of names are never taken for files to convert by a folder search; one whose
// file has no name any more is named by the search and by a run that writes into its folder.
//
// Functions only; any thread.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::textfiles::detail {

// The extended attribute that marks a file being rewritten in place.
extern const char* const kRewriteMarkAttribute;

// The name a file's old content is kept under, beside it, while it is rewritten in place.
std::string RewriteBackupName(const struct stat& file);

// Whether a name is one the writer gives its own files beside a target: a temporary file
// (".NAME.tmp-" and 16 hex digits) or a kept copy (".orvalis-old-" and digits, perhaps with
// "-N" after them).
bool IsWriterFileName(std::string_view name) noexcept;

// What the mark of a rewrite in place says.
struct RewriteMark {
  std::uint64_t inode = 0;
  bool hasBirth = false;  // the file system keeps birth times
  std::int64_t birthSeconds = 0;
  std::uint32_t birthNanoseconds = 0;
  std::uint32_t user = 0;  // the account whose run rewrote the file
  std::int64_t oldSize = 0;
  std::string oldHash;  // SHA-256 in hexadecimal
  std::int64_t newSize = 0;
  std::string newHash;
  std::string copy;  // the kept copy's absolute path
};
std::string FormatRewriteMark(const RewriteMark& mark);
// False when the text is no mark this program writes.
[[nodiscard]] bool ParseRewriteMark(std::string_view text, RewriteMark& mark);

// The size and SHA-256 of an open file's bytes from its start; false when a read failed.
[[nodiscard]] bool HashWholeFile(int fd, std::int64_t& size, std::string& hash);
// The birth time of an open file; false where the file system keeps none.
[[nodiscard]] bool FileBirth(int fd, std::int64_t& seconds, std::uint32_t& nanoseconds);

// Marks the file (open as fd) as being rewritten, or points its mark to another copy. False
// with why (for messages) when the mark cannot be set on the file; unsupported is set when
// the file system (or this view of it) keeps no extended attributes at all.
[[nodiscard]] bool MarkRewrite(int fd, const RewriteMark& mark, bool& unsupported, std::string& why);
// Removes the mark, as far as it can.
void ClearRewriteMark(int fd);

// Why the file (open as fd, status st, its folder held as folder and shown as shownFolder)
// may not be converted, written out or deleted now, for messages: a rewrite in place of it
// was cut off (its mark found on it, or its copy beside it), or its mark cannot be looked
// at here while it has other names. Empty when nothing stands in the way. A mark of the
// user's own on a file that holds the old or the new bytes goes (with its copy, when that
// is exactly the one this program made for the file).
std::string RewriteRefusal(int fd, const struct stat& st, int folder, const std::string& shownFolder);

// The same for the file name in folder, looked at without opening it unless it carries a
// mark or has a copy beside it (a file that is about to be replaced).
std::string RewriteRefusalAt(int folder, const std::string& shownFolder, const std::string& name,
                             const struct stat& st);

// The temporary files beside name in folder (open as folder, shown as shownFolder, for the
// messages) that a killed run left: regular files of the user running (any user's for
// root) named as the writer names its temporary files for that name. Each folder is read
// once per process until ForgetLeftoverScans; a name is given only while its file is there.
std::vector<std::string> LeftoverTemporaries(int folder, const std::string& shownFolder, const std::string& name);
// Reads the folders again next time (a new run).
void ForgetLeftoverScans();

// Why the file name in folder (open as folder, shown as shownFolder), one of the writer's
// own names (IsWriterFileName), stands there alone: a regular file of the user's (any
// user's for root) that a killed run left while the file it belongs to has no name in the
// folder now (a temporary file whose target name is missing; a kept copy whose inode no
// file of the folder has). Empty otherwise, and for a file this process named already (by
// this function, OrphanedLeftoversIn or NoteLeftoversNamed), so that each is named once.
std::string OrphanedLeftover(int folder, const std::string& shownFolder, const std::string& name);
// The same for every such file in the folder, as LeftoverTemporaries lists the folder (once
// until ForgetLeftoverScans): "PATH: why" lines.
std::vector<std::string> OrphanedLeftoversIn(int folder, const std::string& shownFolder);
// Files of the folder named already in another line (LeftoverTemporaries' paths).
void NoteLeftoversNamed(const std::vector<std::string>& paths);
// Names every leftover again (a new run of the window).
void ForgetNamedLeftovers();

}  // namespace orv::textfiles::detail
