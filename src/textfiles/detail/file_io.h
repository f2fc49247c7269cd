// POSIX file access of the codec: positional reads, and writes that never leave a user's
// file half-written (the bytes go to a temporary file in the target folder that then
// replaces the target; an append that fails is cut back to the old length), below folders
// opened part by part (folder_walk.h) or held by the conversion (source_file.h).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "textfiles/file_status.h"

namespace orv::textfiles::detail {

// A file opened for reading; closed by the destructor. The source of this thread's
// conversion is read through the source's own descriptor: such an InputFile must not
// outlive the conversion.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Opens a regular file. NotFound for a missing path or a folder. A regular file whose size
  // reads 0 (those of /proc) is read to its end here, and Size is what it held (more than
  // MaxLoadSize bytes are not read: Size is then MaxLoadSize + 1).
  [[nodiscard]] TextFileStatus Open(std::string_view path);
  std::int64_t Size() const noexcept { return size_; }
  // Reads up to n bytes at offset; got is what was read (less at the end of the file).
  [[nodiscard]] bool ReadAt(std::int64_t offset, void* buffer, std::size_t n, std::size_t& got) const;

 private:
  int fd_ = -1;
  bool borrowed_ = false;  // the conversion source's own descriptor, not closed here
  std::int64_t size_ = 0;
  bool held_ = false;  // the bytes are in heldBytes_
  std::string heldBytes_;
};

// Binds a path to a descriptor of the file it names now, for every InputFile::Open of that
// path on this thread until UnbindSameFile (SameFileScope of textfile.h). -1, and nothing
// bound, when the path cannot be opened or this thread reads it through a descriptor
// already (a binding, the conversion source).
int BindSameFile(std::string_view path);
void UnbindSameFile(int fd);

// Reads the range [pos, end) of a file piece by piece, each piece in order and at most
// `piece` bytes long. When the range holds more than one piece, the next piece is read on a
// second thread while the caller works on the current one (unless readAhead is off: for
// work so light that handing pieces between threads costs more). Every piece has `front`
// bytes of room before it, where Next puts the bytes the caller left over from the piece before.
class PieceReader {
 public:
  PieceReader(const InputFile& file, std::int64_t pos, std::int64_t end, std::size_t piece, std::size_t front,
              bool readAhead = true);
  PieceReader(const PieceReader&) = delete;
  PieceReader& operator=(const PieceReader&) = delete;
  ~PieceReader();

  // The next piece, after the last `carry` bytes of the piece before (at most front of them):
  // data points to the carried bytes, size counts them and the new ones. last is set when
  // nothing follows (the range ended, or the file ended early); Next is not called again
  // then. False when a read failed.
  [[nodiscard]] bool Next(std::size_t carry, const unsigned char*& data, std::size_t& size, bool& last);

 private:
  struct Slot;
  void Run();
  bool ReadInto(Slot& slot);

  const InputFile& file_;
  std::int64_t pos_;
  std::int64_t end_;
  std::size_t piece_;
  std::size_t front_;
  struct State;
  std::unique_ptr<State> state_;
};

// Produces the bytes of a file: calls sink with consecutive pieces and returns false when
// sink did (the write failed); nothing is written after that. Large files are written on a
// second thread while the producer makes the next piece; sink never keeps a piece.
using ByteSink = std::function<bool(std::string_view)>;
using ByteProducer = std::function<bool(const ByteSink&)>;

// Writes the produced bytes to path. Append with an existing file: in place at its end, cut
// back to the old length when a write fails. Otherwise: missing folders are created, the
// bytes go to a new temporary file in the target folder, which replaces the target only
// after every byte was written (and, when a file is replaced, flushed to the disk). False
// when anything failed; the existing file is then unchanged.
//
// The folder is opened part by part and everything happens below it (folder_walk.h): a
// link on the way, or in the last part, is followed only by the rule for links in shared
// folders; the folder of this thread's conversion source, or one pinned (source_file.h), is
// taken as it is held. A file of another user in a shared sticky folder is never written.
//
// Replacing an existing file: a file the user may not write is refused; the new file gets
// the old one's owner and group (where permitted), mode and extended attributes (ACLs
// included). A file with several hard links, or one of another owner (unless the process
// is root), is not replaced but rewritten, and only where the rewrite can be marked: its old
// bytes are kept beside it first under the name RewriteBackupName gives, put back when the
// rewrite fails, and left there with the mark (and found by the next conversion of the file)
// when the process is killed (recovery_copies.h). A temporary file stays
// 0600 until it is complete; a run ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT removes it
// (InstallTemporaryCleanup).
[[nodiscard]] bool WriteFileSafely(std::string_view path, bool append, const ByteProducer& produce);

// What a write checks besides the above.
struct WriteChecks {
  // Called once every byte is written, just before the target is replaced or rewritten;
  // false fails the write (the target stays as it was). Not used by appends.
  std::function<bool()> beforeReplace;
  // The permission bits a new file is created with (a conversion's: its source's, as cp
  // gives them); the creation mask or the folder's default ACL applies to them as to any
  // file created there. -1: 0666.
  int newFileMode = -1;
};
[[nodiscard]] bool WriteFileSafely(std::string_view path, bool append, const ByteProducer& produce,
                                   const WriteChecks& checks);

// Applies the checks to every WriteFileSafely call of this thread while the scope lasts
// (for writes made through the codec's functions, which take no checks of their own).
class ScopedWriteChecks {
 public:
  explicit ScopedWriteChecks(WriteChecks checks);
  ~ScopedWriteChecks();
  ScopedWriteChecks(const ScopedWriteChecks&) = delete;
  ScopedWriteChecks& operator=(const ScopedWriteChecks&) = delete;

 private:
  WriteChecks checks_;
  const WriteChecks* before_;
};

// Why the last failed write of this thread failed ("Permission denied", "the source file
// changed while it was converted"); empty after a write that succeeded.
const std::string& LastWriteFailure();
// What this thread's writes had to be warned of since the last call (a file written without
// its mode on a file system that keeps none); empty when nothing.
std::string TakeWriteWarning();

// Installs handlers of SIGINT, SIGTERM, SIGHUP and SIGQUIT that remove the temporary files
// being written, put back the old bytes of a file half rewritten in place, and then end the
// process as the first signal would; further ones wait meanwhile. Once per process; idempotent.
void InstallTemporaryCleanup();

// The status of a file (statx with the mask): of this thread's conversion source through
// its descriptor, of a file in a pinned folder below that folder; false with errno set.
[[nodiscard]] bool StatxFile(std::string_view path, unsigned mask, struct statx& sx);
// The same as stat (follow) or lstat, below a pinned folder when the path has one.
[[nodiscard]] bool StatFile(std::string_view path, struct stat& st, bool follow);
// False when path is this thread's conversion source and its name no longer leads to it,
// or another program waits to open it for writing.
bool SourceStillNamed(std::string_view path);
// Sets the access and modification times of a written file (below its pinned folder when
// there is one; a link is not followed there).
[[nodiscard]] bool SetWrittenFileTimes(std::string_view path, const struct timespec times[2]);

// Reserves room for n bytes in text. For large buffers the memory is marked for huge pages
// first: filling many fresh small pages costs a fault each, which is far slower than the
// copying itself on some machines. populate faults every page in at once; without it only
// the pages written are touched (for room that may stay unused).
void ReserveLarge(std::string& text, std::size_t n, bool populate = true);

// True when path names an existing regular file (symbolic links followed).
bool RegularFileExists(std::string_view path);

// Test hooks (process-wide). write: called in place of write(2) when set. maxLoadSize: the
// largest byte count a load may hold, 0 for the default (a quarter of the physical memory).
struct FileHooks {
  std::atomic<ssize_t (*)(int fd, const void* data, std::size_t n)> write{nullptr};
  // Called as soon as a temporary file has a name.
  std::atomic<void (*)()> temporaryCreated{nullptr};
  std::atomic<std::int64_t> maxLoadSize{0};
};
FileHooks& Hooks();

// The largest byte count a load may read or produce.
std::int64_t MaxLoadSize();

}  // namespace orv::textfiles::detail
