// The steps the files of the safe writer (file_io.h) share: writing produced bytes into a
// descriptor, the reason a write of this thread failed, where a write goes, and the rewrite
// of a file in place. Internal to the writer.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

#include "textfiles/detail/file_io.h"
#include "textfiles/detail/folder_walk.h"

namespace orv::textfiles::detail {

// Writes every byte (through the write hook when one is set); false with errno set.
bool WriteAll(int fd, std::string_view bytes);

// Records why this thread's write failed (the text, then the system's reason for error when
// it is not 0) and returns false.
bool WriteFail(std::string what, int error = 0);
// Whether this thread's write has recorded a reason already.
bool WriteFailureKnown();
// Forgets the reason of this thread's last write (a new write begins).
void ClearWriteFailure();

// Writes through the producer into fd; false when a write failed (the reason recorded).
bool ProduceInto(int fd, const ByteProducer& produce);

// The text of a write given up because the source changed between its reading and the
// replacement of the target.
extern const char* const kWriteSourceChanged;

// The text of a replacement given up because the file got another name (a hard link)
// meanwhile, which would have kept the old content.
extern const char* const kWriteSecondName;

// Whether a failed chmod of a file of this process's own says that the file system keeps
// no modes (a FUSE file system without them: ENOSYS, EOPNOTSUPP, EPERM).
bool NoModesHere(int error);

// "/proc/self/fd/N" (and a name below it): a path for the calls that take no descriptor.
std::string DescriptorPath(int fd, std::string_view name = {});

// Flushes a folder's entries to the disk; best effort.
void SyncFolder(int folder);

// Renames a name of this program's own (a temporary file, a file moved aside) within a
// folder unless the new name exists (EEXIST then): where the file system lacks
// RENAME_NOREPLACE, by a link and the removal of the old name; false with errno set.
bool RenameNoReplace(int folder, const std::string& from, const std::string& to);

// Moves whatever is under name in the folder to a fresh name of this program's (aside),
// which nothing else uses; nothing is ever replaced. False with errno set.
bool MoveAside(int folder, const std::string& name, const std::string& aside);

// Records a warning about this thread's write that succeeded all the same (TakeWriteWarning).
void WriteWarn(std::string what);

// Where a write goes: a folder held open and the name of the file in it.
struct WriteTarget {
  UniqueFd owned;  // when the folder was opened for this write
  bool isSource = false;  // the source of this thread's conversion, rewritten
  int folder = -1;
  std::string shownFolder;
  std::string name;
  // What ResolveWriteTarget found under the name (lstat), when it looked: found, or errno.
  bool looked = false;
  int lookError = 0;
  struct stat found {};
  std::string Shown() const { return JoinShown(shownFolder, name); }
};

// Pieces in which a file is copied.
constexpr std::size_t kCopyPiece = std::size_t{1} << 20;

// Copies the whole of one file into another from their starts; false when a step failed.
// The stop point is called before each piece.
bool CopyBytes(int from, int to, const std::function<void()>& stopPoint = {});

// Said where the old bytes of a file rewritten in place went back on a file system whose
// files are also written past the view the run has of them (FUSE, network).
extern const char* const kPutBackUnseen;

// Why a file is not rewritten that lost names when it was opened for writing (before and
// after that open): a file system that copies a file for writing (overlayfs) parts it from
// its other names.
std::string NamesLostOnOpening(const struct stat& before, const struct stat& after);

// A file with several names (or of another owner): the new bytes (complete in newFd) are
// copied into the file itself (rewrite_in_place.cpp).
bool RewriteInPlace(const WriteTarget& t, const struct stat& examined, int newFd, const WriteChecks& checks);

}  // namespace orv::textfiles::detail
