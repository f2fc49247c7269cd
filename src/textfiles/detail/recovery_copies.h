// What a run that was killed leaves of its writes, and how later runs find it.
//
// A file rewritten in place keeps its old bytes in a copy beside it (".orvalis-old-INODE",
// mode 0600) until the rewrite is done, and carries a mark naming that copy meanwhile: an
// extended attribute on the file itself, so that every name of the file shows it, or, where
// the file system keeps none, a record in the user's state folder
// ($XDG_STATE_HOME/Halvern/Orvalis/cut-off-rewrites, keyed by device and inode). A mark whose
// copy is still there means the rewrite was cut off and the file may be half written; one
// whose copy is gone was dealt with by the user. Only a copy this program made counts: a
// regular file of the user running with mode 0600, so that another user cannot plant one.
//
// A new file is written under a temporary name beside its target (".NAME.tmp-" and 16 hex
// digits) for a moment before it replaces the target; a killed run may leave such a file.
// Both kinds of names are never taken for files to convert by a folder search.
//
// Functions only; any thread.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace orv::textfiles::detail {

// The name a file's old content is kept under, beside it, while it is rewritten in place.
std::string RewriteBackupName(const struct stat& file);

// Whether a name is one the writer gives its own files beside a target: a temporary file
// (".NAME.tmp-" and 16 hex digits) or a kept copy (".orvalis-old-" and digits, perhaps with
// "-N" after them).
bool IsWriterFileName(std::string_view name) noexcept;

// Whether a kept copy is one this program made: a regular file of the user running, mode 0600.
bool IsOwnKeptCopy(const struct stat& copy) noexcept;

// Marks the file (open as fd, status st) as being rewritten, its old bytes kept at copyPath
// (an absolute path where one is known). False when neither mark could be made.
bool MarkRewrite(int fd, const struct stat& st, const std::string& copyPath);
// Removes the mark of the file (status st), as far as it can.
void ClearRewriteMark(int fd, const struct stat& st);

// The kept copy of a rewrite of the file (open as fd, status st, its name in folder, shown
// as shownFolder) that was cut off, for messages: the copy its mark names, else one under
// RewriteBackupName beside the name. Empty when there is none; a mark whose copy is gone
// (or not one this program made) is removed.
std::string CutOffRewriteCopy(int fd, const struct stat& st, int folder, const std::string& shownFolder);

// The temporary files beside name in folder (open as folder, shown as shownFolder, for the
// messages) that a killed run left: regular files of the user running (any user's for
// root) named as the writer names its temporary files for that name. Each folder is read
// once per process until ForgetLeftoverScans; a name is given only while its file is there.
std::vector<std::string> LeftoverTemporaries(int folder, const std::string& shownFolder, const std::string& name);
// Reads the folders again next time (a new run).
void ForgetLeftoverScans();

}  // namespace orv::textfiles::detail
