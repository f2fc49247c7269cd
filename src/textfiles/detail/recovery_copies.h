// What a run that was killed leaves of its writes, and how later runs find it.
//
// A file rewritten in place keeps its old bytes in a copy beside it (".orvalis-old-INODE",
// mode 0600) until the rewrite is done, and carries a mark meanwhile: an extended attribute
// on the file itself, so that every name of the file shows it, or, where the file system
// keeps none, a record in the user's state folder ($XDG_STATE_HOME/Halvern/Orvalis/
// cut-off-rewrites, named by the file's inode and birth time). The mark names the copy and
// records which file it belongs to (its inode, and its birth time where the file system
// keeps one) and the size and SHA-256 of the old bytes and of the new ones.
//
// The mark exists before the copy has its name and outlives it, so a copy with no mark means
// that no rewrite began. A mark counts only for a copy this program made for that file: on
// its file system, named after its inode, a regular file of the user running with mode 0600
// and one name, holding exactly the old bytes the mark records; a record only in a folder
// that no other user can change. A mark that counts while the file holds neither the old
// bytes nor the new ones means the rewrite was cut off; every other mark is removed (a file
// found whole also loses its copy), and copies no mark names are left alone.
//
// A new file is written under a temporary name beside its target (".NAME.tmp-" and 16 hex
// digits) for a moment before it replaces the target; a killed run may leave such a file.
// Both kinds of names are never taken for files to convert by a folder search.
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

// Where a mark was made: on the file, or as a record (in a folder held open for the process).
struct MarkPlace {
  bool attribute = false;
  int recordFolder = -1;
  std::string recordName;
};

// Marks the file (open as fd) as being rewritten, or points its mark to another copy. False
// with why (for messages) when no mark can be made: no extended attribute, and no record
// (no birth time, or no state folder of the user's own that can be written).
[[nodiscard]] bool MarkRewrite(int fd, const RewriteMark& mark, MarkPlace& place, std::string& why);
// Removes the mark, as far as it can.
void ClearRewriteMark(int fd, const MarkPlace& place);

// The kept copy of a rewrite of the file (open as fd, status st) that was cut off, for
// messages; empty when there is none. Marks that do not count are removed, and so are the
// mark and copy of a file found whole.
std::string CutOffRewriteCopy(int fd, const struct stat& st);

// The temporary files beside name in folder (open as folder, shown as shownFolder, for the
// messages) that a killed run left: regular files of the user running (any user's for
// root) named as the writer names its temporary files for that name. Each folder is read
// once per process until ForgetLeftoverScans; a name is given only while its file is there.
std::vector<std::string> LeftoverTemporaries(int folder, const std::string& shownFolder, const std::string& name);
// Reads the folders again next time (a new run).
void ForgetLeftoverScans();

}  // namespace orv::textfiles::detail
