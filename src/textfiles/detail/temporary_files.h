// Temporary files of the safe writer: made beside their target (without a name where the
// file system can), registered while they live so that a run stopped by SIGINT, SIGTERM,
// SIGHUP or SIGQUIT removes them, and a file half rewritten in place gets its old bytes back
// from its kept copy, and loses its mark, before the process ends (a further stop signal
// meanwhile waits for that). Internal to the writer.
#pragma once

#include <cstddef>
#include <string>

#include "textfiles/detail/write_steps.h"

namespace orv::textfiles::detail {

// Registers a temporary file for as long as it lives; with a target, the kept copy of the
// old bytes of a file rewritten in place (its target).
class TemporaryRecord {
 public:
  TemporaryRecord() = default;
  ~TemporaryRecord() { Release(); }
  TemporaryRecord(const TemporaryRecord&) = delete;
  TemporaryRecord& operator=(const TemporaryRecord&) = delete;

  // Names the file before it is made (or renamed into place); false when no slot is free or
  // a name does not fit. Created (or Release) must follow.
  // targetMode: the permission bits the target gets again after its old bytes are put back;
  // copyFd: the backup, open, which they are read from (and which alone is removed then).
  bool Begin(int folder, const std::string& name, const std::string& shown, const std::string& target = {},
             const std::string& targetShown = {}, int targetFd = -1, int targetMode = -1, int copyFd = -1);
  // The file exists.
  void Created() noexcept;
  // The file is gone (or was never made).
  void Release() noexcept;

  bool Registered() const noexcept { return slot_ >= 0; }
  // Marks the target as being rewritten by this thread (or no longer).
  void SetRewriting(bool rewriting);
  // The file is the target's own, moved aside while it is replaced (or no longer): a signal
  // handler puts it back under the target's name when that is free, and never removes it.
  void SetMovedAside(bool movedAside);
  // The target carries the mark of its rewrite: the signal handler removes it with the backup.
  void SetMarked();
  // The bytes the rewrite writes into the target from its start (open): the signal handler
  // puts the old bytes back only while the target holds nothing else (as far as it can see:
  // unseen, writes past this view of the file system cannot be seen, and the line says so).
  void SetNewBytes(int newFd, bool unseen);
  // Called between pieces of the rewrite: when a signal handler waits, parks this thread
  // until the process ends.
  void StopPoint();

 private:
  int slot_ = -1;
};

// Whether a file of that name is one this process is writing now (a temporary file, a file
// moved aside, a kept copy), whichever its folder.
bool IsOwnTemporary(const std::string& name) noexcept;

// What a file rewritten in place holds, compared with its old bytes (in copy) and the bytes
// its rewrite writes into it from its start (in newBytes). Only async-signal-safe calls;
// a and b are buffers of room bytes each.
enum class RewrittenState {
  kOld,        // exactly the old bytes
  kPartOfNew,  // the first bytes of the new ones, or all of them
  kOther,      // anything else: another program wrote to it
  kUnreadable,
};
RewrittenState CompareRewritten(int file, int copy, int newBytes, char* a, char* b, std::size_t room);

// A fresh name for a temporary file beside the target (".NAME.tmp-" and 16 random hex digits).
std::string TemporaryNameFor(const WriteTarget& t);

// Gives an open file a name in the folder: an unnamed one (O_TMPFILE) by a link, else by
// making it. False (errno set) when it cannot; EEXIST when the name is taken.
bool LinkUnnamed(int fd, int folder, const std::string& name);

// A file for new bytes in the target's folder, mode 0600. Where the file system can, it has
// no name until it is complete (tempName stays empty; NameTemporary names it), so that a
// run killed meanwhile leaves nothing; otherwise it is made under a fresh name, registered
// for the signal handler before it exists. -1 with errno set (EMFILE with no slot free).
int CreateTemporary(const WriteTarget& t, std::string& tempName, TemporaryRecord& record);

// Names an unnamed temporary file (tempName empty) under a fresh name beside the target,
// the name registered for the signal handler first; a named one keeps its name. False with
// errno set when it cannot.
bool NameTemporary(const WriteTarget& t, int fd, std::string& tempName, TemporaryRecord& record);

}  // namespace orv::textfiles::detail
