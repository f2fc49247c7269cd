// Reading whole folder listings with getdents64 into one buffer, and the stat calls the
// folder walks share. Internal to the file search library.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::filesearch_detail {

// Kind of a folder entry, links resolved.
enum class EntryKind : std::uint8_t {
  kUnknown,  // not yet classified (the listing gave no type)
  kFile,     // a regular file, or a link to one
  kFolder,   // a folder, or a link to one
  kOther,    // a device, FIFO, socket, or a link that leads nowhere
};

// One folder's entries without "." and "..", in listing order. Names are stored one after
// another, each followed by a NUL byte, so that they can be passed to the *at calls.
class DirListing {
 public:
  // Reads every entry of the open folder descriptor; false when the first read fails (what
  // was read before a later failure is kept).
  bool Read(int fd);
  std::size_t Size() const { return entries_.size(); }
  std::string_view Name(std::size_t i) const {
    return std::string_view(names_.data() + entries_[i].offset, entries_[i].length);
  }
  const char* CName(std::size_t i) const { return names_.c_str() + entries_[i].offset; }
  // The d_type of the listing (DT_UNKNOWN when the file system gives none).
  unsigned char Type(std::size_t i) const { return entries_[i].type; }

 private:
  struct Entry {
    std::uint32_t offset;
    std::uint32_t length;
    unsigned char type;
  };
  std::string names_;
  std::vector<Entry> entries_;
};

// The kind of an entry of the folder dirFd (AT_FDCWD with a full path): from the listing's
// type when it tells, else by a stat; links are followed. isLink tells whether the entry
// itself is a symbolic link.
EntryKind ClassifyEntry(int dirFd, const char* name, unsigned char type, bool& isLink);
// The same, keeping the stat it made: when it had to look the entry up (a link, or a
// listing without types) and that look-up is of what the entry leads to, sx holds it with
// the fields of mask and haveStat is set, so that the caller need not look again.
EntryKind ClassifyEntry(int dirFd, const char* name, unsigned char type, bool& isLink, unsigned mask, struct statx& sx,
                        bool& haveStat);

// Opens a folder for listing (O_DIRECTORY, close-on-exec); with noFollow a symbolic link is
// refused. -1 on failure.
int OpenFolder(int dirFd, const char* name, bool noFollow);

// Closes a descriptor on scope exit.
class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser();
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Device and inode of an open descriptor; false when fstat fails.
bool FileIdentity(int fd, dev_t& device, ino_t& inode);

}  // namespace orv::filesearch_detail
