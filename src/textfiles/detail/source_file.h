// The source file of one conversion, opened once below its folder and locked for the time
// it is read, checked and replaced, and the folders a conversion writes into.
//
// While a ConversionSource is open, the file functions of its thread (InputFile::Open,
// WriteFileSafely, StatxFile) take its path for this very file: they read through its
// descriptor and write below its folder, so that a folder or name renamed meanwhile cannot
// lead them to another file. A ScopedFolderPin does the same for a folder the conversion
// writes into.
//
// The lock is an advisory lock (flock) on the file: runs of this program never read, check
// and replace one file at the same time. Other programs do not take it; their changes are
// found by the checks of the writer (StillUnchanged).
//
// Lifetime: one conversion on one thread; a source or pin made later on the same thread
// is looked at first until it ends. Not shared between threads.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "textfiles/detail/folder_walk.h"
#include "textfiles/detail/recovery_copies.h"

namespace orv::textfiles::detail {

// What was known of a file when it was listed.
struct ListedFile {
  bool hasFolder = false;  // the folder of its path (links followed)
  FileId folder;
  bool hasFile = false;    // the file itself (a link followed)
  FileId file;
};

// A folder the caller holds open for a run (see ConversionSource::Open), and its identity.
struct HeldFolder {
  int fd = -1;
  FileId id;
};

class ConversionSource {
 public:
  ConversionSource();
  ~ConversionSource();
  ConversionSource(const ConversionSource&) = delete;
  ConversionSource& operator=(const ConversionSource&) = delete;

  // Opens path for a conversion: its folder part by part (links judged by the rule of
  // folder_walk.h) unless the caller holds it (held, the same folder path), checked to be
  // the folder it was when listed; a link in its last part followed (by the same rule) only
  // to the file it led to when listed; the file opened without following anything more,
  // locked, and opened again when another run replaced it meanwhile; opened for reading
  // alone (a rewrite in place opens it for writing once it is decided: ReopenForWriting).
  // While another program holds a lease of the file (another run rewriting it), the open
  // waits. A file that a rewrite in place left cut (recovery_copies.h) is refused. False
  // with failure (and errno: ENOENT when the file is gone) when it cannot be converted;
  // nothing is bound then.
  [[nodiscard]] bool Open(std::string_view path, const ListedFile& listed, std::string& failure,
                          const HeldFolder* held = nullptr);
  bool IsOpen() const noexcept { return fd_.Get() >= 0; }

  const std::string& Path() const noexcept { return path_; }    // as given to Open
  const std::string& Shown() const noexcept { return shown_; }  // the file reached, for messages
  const std::string& ShownFolder() const noexcept { return shownFolder_; }
  const std::string& Name() const noexcept { return name_; }    // its name in Folder()
  int Fd() const noexcept { return fd_.Get(); }                 // open for writing when Writable
  bool Writable() const noexcept { return writable_; }
  int Folder() const noexcept { return folderFd_; }
  FileId Id() const noexcept { return FileIdOf(status_); }
  const struct stat& Status() const noexcept { return status_; }  // when it was locked

  // Whether the path stands for this source (as given, or as reached).
  bool Names(std::string_view path) const noexcept { return IsOpen() && (path == path_ || path == shown_); }
  // The folder descriptor this source holds for a folder path (the listed folder or the
  // one a link led to); -1 when it holds none for it.
  int FolderFor(std::string_view folder) const noexcept;

  // From now on keeps every other program's open of the file for writing waiting, under a
  // read lease (where the kernel grants one: the file open for writing nowhere, and the
  // user's own), until the source is closed: such an open is then found by the last checks
  // before the file is replaced (NobodyWaitsToWrite). Not for a file opened for writing
  // (Writable), whose rewrite takes a write lease of its own. For conversions that ask
  // nobody anything meanwhile: a waiting open waits for the conversion.
  void WatchForWriters();
  // Makes the source Writable for a rewrite in place: its own read lease is given up first,
  // so that the open for writing does not wait for it; the new opening takes Fd()'s number
  // (readers of the source read on through it), and the lock is taken again. False with
  // failure when the file cannot be opened for writing, changed meanwhile, or lost names
  // by that open (a file system that copies a file for writing).
  [[nodiscard]] bool ReopenForWriting(std::string& failure);
  // Whether no other program waits to open the file for writing (see WatchForWriters).
  [[nodiscard]] bool NobodyWaitsToWrite() const;
  // Whether nobody wrote to the file since it was locked (its size and modification time)
  // or waits to; with named, also whether its name still leads to it.
  [[nodiscard]] bool StillUnchanged(bool named) const;
  // Removes the file after its conversion wrote `written` (a path): only when that is
  // another file and the name still leads to this one. False with failure.
  [[nodiscard]] bool Delete(std::string_view written, std::string& failure);

 private:
  bool OpenOnce(const ListedFile& listed, const HeldFolder* held, std::string& failure, bool& again);

  std::string path_;
  std::string listedFolder_;  // the folder part of path_
  UniqueFd ownedListed_;      // when the caller holds none
  int listedFd_ = -1;
  std::string shownFolder_;   // the folder of the file reached
  std::string shown_;
  std::string name_;
  UniqueFd ownedFolder_;      // when a link led to another folder
  int folderFd_ = -1;
  UniqueFd fd_;
  bool writable_ = false;
  bool leased_ = false;
  struct stat status_ {};
  ConversionSource* before_ = nullptr;
};

// The source of the conversion running on this thread; null when there is none.
ConversionSource* CurrentConversionSource() noexcept;

// Binds a folder path to an open folder for the file functions of this thread while the
// scope lasts (the descriptor stays the caller's).
class ScopedFolderPin {
 public:
  ScopedFolderPin(std::string folder, int fd);
  ~ScopedFolderPin();
  ScopedFolderPin(const ScopedFolderPin&) = delete;
  ScopedFolderPin& operator=(const ScopedFolderPin&) = delete;

 private:
  friend int PinnedFolder(std::string_view folder) noexcept;
  std::string folder_;
  int fd_;
  ScopedFolderPin* before_;
};

// The descriptor bound to a folder path on this thread (by a pin or the current source);
// -1 when none is.
int PinnedFolder(std::string_view folder) noexcept;

// The folder held for a path on this thread and the name in it (the current source's own
// for its path); false when none is held.
bool PinnedPath(std::string_view path, int& folder, std::string& name);

}  // namespace orv::textfiles::detail
