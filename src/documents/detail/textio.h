// File access of the documents: reading a whole file with a size bound, and replacing a
// file atomically (temporary file in the target folder, flushed, renamed over the target).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::docio {

enum class ReadStatus {
  kOk,        // the whole file was read
  kMissing,   // no such file, or the path names a folder
  kTooLarge,  // the file holds more than the bound
  kError,     // it exists but cannot be opened or read, or is no regular file
};

// True when the path names a regular file (symbolic links followed).
bool FileExists(std::string_view path);
// True when the path names a folder.
bool DirectoryExists(std::string_view path);
// Creates the folder with every missing parent (mode 0777 less the umask); true when the
// folder exists afterwards. The empty path is the current folder.
bool ForceDirectories(std::string_view folder);
// The folder part of a path without its trailing separators ("" when there is none; "/" for
// a file in the root).
std::string FolderOf(std::string_view path);

// Reads the bytes of a regular file, at most maxBytes of them.
[[nodiscard]] ReadStatus ReadFileBytes(std::string_view path, std::uint64_t maxBytes, std::string& bytes);
// Reads a file as UTF-8 text: a leading UTF-8 byte order mark is skipped, every other byte
// is kept as it is.
[[nodiscard]] ReadStatus LoadTextFile(std::string_view path, std::uint64_t maxBytes, std::string& text);

// Replaces the file's content with bytes without ever leaving it half-written: the bytes go
// to a new file in the same folder, which is flushed to disk and renamed over the target. An
// existing target keeps its permission bits (and, where allowed, its owner); a symbolic link
// is followed, so the file it points to is replaced. The folder must exist. False, with the
// target untouched, when any step fails.
[[nodiscard]] bool WriteFileAtomic(std::string_view path, std::string_view bytes);

}  // namespace orv::docio
