// ZIP packages: reading one named entry into memory, and packing a list of files into a new
// archive with names relative to a base folder.
//
// The container (local headers, central directory, data descriptors, ZIP64 records) is read
// and written here; zlib does the raw deflate and inflate and the CRC-32. Entries stored or
// deflated are read; encrypted entries and other methods are reported as unsupported.
//
// Outside archives are untrusted: every size and offset is checked against the file before
// anything is allocated, an entry's declared size is bounded (MaxEntrySize) and its inflated
// output may neither exceed the declared size nor fail the CRC. Entry names are never used
// as paths on disk here; code that does so must check them with IsSafeZipEntryName first.
//
// Objects are used by one thread at a time; separate objects may run on separate threads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace orv {

// Largest entry ExtractToString inflates unless MaxEntrySize says otherwise.
inline constexpr std::uint64_t kZipDefaultMaxEntrySize = 256ull << 20;

enum class ZipReadStatus : std::int32_t {
  Ok,             // the archive was read; for ExtractToString the entry was found and is intact
  EntryNotFound,  // the archive is intact but holds no entry of that name (content empty)
  OpenFailed,     // the file is missing, a folder, or cannot be opened or read
  NotAnArchive,   // no end-of-central-directory record: not a ZIP file (or cut off at its end)
  Damaged,        // inconsistent records, data outside the file, bad compressed data or CRC
  Unsupported,    // an encrypted entry, a compression method other than stored and deflate,
                  // or an archive spanning several disks
  TooLarge,       // the entry's declared size is above MaxEntrySize
};

// "Ok", "EntryNotFound", ... for messages and test output.
std::string_view ZipReadStatusName(ZipReadStatus status) noexcept;

// One entry as the central directory describes it.
struct ZipEntryInfo {
  std::string Name;                 // as stored, "/" between folders
  std::uint64_t CompressedSize = 0;
  std::uint64_t Size = 0;           // uncompressed
  std::uint16_t Method = 0;         // 0 stored, 8 deflated
  std::uint16_t Flags = 0;          // general purpose bits (bit 0 encrypted, bit 11 UTF-8 name)
  std::uint32_t Crc32 = 0;
};
using ZipEntryInfoArray = std::vector<ZipEntryInfo>;

// Reads single entries of one ZIP file. The file is opened by each call and closed before it
// returns; nothing is cached between calls.
// Receives the bytes of an entry piece by piece.
using ZipChunkSink = std::function<void(std::string_view)>;

class TZipFileExtractor {
 public:
  explicit TZipFileExtractor(std::string_view zipFileName) : ZipFileName(zipFileName) {}

  // The bytes of the entry, unchanged. Names are compared as stored ("/" between folders)
  // without regard to case (simple UTF-8 lower case); when several entries match, the last
  // one in archive order is taken. content is empty unless the result is Ok (an entry of
  // zero bytes gives Ok and the empty text).
  [[nodiscard]] ZipReadStatus ExtractToString(std::string_view entryName, std::string& content) const;
  // The same bytes handed to sink piece by piece (some tens of kilobytes each), without the
  // whole entry being held. Sizes and checksum are checked as the bytes pass: a result other
  // than Ok may follow pieces already handed over, and the caller must drop what it made.
  [[nodiscard]] ZipReadStatus ExtractToSink(std::string_view entryName, const ZipChunkSink& sink) const;

  // The entries of the central directory in archive order (empty unless the result is Ok).
  [[nodiscard]] ZipReadStatus ListEntries(ZipEntryInfoArray& entries) const;

  std::string ZipFileName;
  // Entries declaring more bytes than this give TooLarge without being inflated.
  std::uint64_t MaxEntrySize = kZipDefaultMaxEntrySize;
};

// True when a name may be used as a relative path below a folder: not empty, no NUL or
// backslash, not absolute ("/..." or a drive such as "C:"), and no segment that is empty,
// "." or ".." (a single trailing "/" of a folder entry is allowed).
[[nodiscard]] bool IsSafeZipEntryName(std::string_view name) noexcept;

enum class ZipWriteStatus : std::int32_t {
  Ok,            // the archive was written and flushed to disk
  TargetExists,  // something exists at ZipFileName already: nothing was written
  CreateFailed,  // the archive could not be created (missing folder, no permission)
  ReadFailed,    // a listed file could not be read while packing
  WriteFailed,   // writing or flushing the archive failed (for example a full disk)
  UnsafeName,    // a file's entry name would climb out of the package ("..", "." segments)
  TooLarge,      // a file, the archive or the entry count exceeds the classic ZIP limits
};

std::string_view ZipWriteStatusName(ZipWriteStatus status) noexcept;

// Packs files into a new archive. Entry names are the paths relative to BaseFolder; a path
// outside the base folder keeps its full path without the leading "/". Names in plain ASCII
// are stored without flag; other names are stored as UTF-8 with the language encoding flag.
class TZipperFilelist {
 public:
  // Copies the list; a non-empty list sets the base folder to the folder of its first file.
  TZipperFilelist(std::string_view zipFileName, const TStrArray& files);

  // Stores the folder, with "/" appended when it lacks one, when it differs from the current.
  void SetBaseFolder(std::string_view folder);

  // Writes the archive: every path of Files that names an existing regular file, in list
  // order (missing files and folders are skipped); with StoreFirstEntry the first entry
  // added is stored without compression, all others are deflated. Never overwrites: when
  // something exists at ZipFileName the result is false with TargetExists. On any failure
  // the partly written archive is removed. Status tells why a call returned false.
  [[nodiscard]] bool Zip();

  std::string BaseFolder;
  TStrArray Files;
  std::string ZipFileName;
  bool StoreFirstEntry = false;
  ZipWriteStatus Status = ZipWriteStatus::Ok;
};

}  // namespace orv
