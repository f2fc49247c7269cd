// The summary facts of a compound file (DOC, XLS, PPT): the header, the FAT and the
// directory tree far enough to find the "SummaryInformation" and
// "DocumentSummaryInformation" property set streams, and their typed properties.
//
// The FAT sectors are the 109 of the header and, in files above about 7 MB, those the DIFAT
// sector chain lists (read as far as a look-up needs it). The property set streams are read
// along their sector chains (mini sectors through the mini FAT), so a stream split across
// sectors far apart, as in large files, reads whole.
//
// Files are untrusted: the directory walk keeps a visited set and a bound on entries,
// chain walks (the DIFAT chain too) are bounded by the file size, and property counts and
// string lengths are checked against the stream before anything is read. One object per
// file and thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class TReadStream;
class TFileReadStream;

inline constexpr std::int32_t kCfbfMaxDirectoryEntries = 4096;

struct TCFBFMetaInformationX {
  std::string Title, Subject, Author, LastAuthor, Keywords, Comments, ApplicationName, RevisionNumber;
  std::int64_t EditingTime = 0;  // seconds
  std::string LastPrinted, Created, LastSaved;  // "YYYY-MM-DD HH:NN:SS"
  std::int64_t PageCount = 0, WordCount = 0, CharCount = 0, LineCount = 0, ParagraphCount = 0;
};

struct TCFBFFileDirectoryEntry {
  std::string Name;
  std::uint8_t Bytes[128] = {};
  std::int64_t Position = -1;  // -1: not read
};

// A FILETIME (100 ns since 1601-01-01) as "YYYY-MM-DD HH:NN:SS", without time zone change.
std::string FileTimeToText(std::uint64_t fileTime);

class TCFBFReader {
 public:
  TCFBFReader();
  ~TCFBFReader();

  // False when the file does not exist or is no compound file this reader accepts.
  // Stream errors are raised.
  bool OpenFile(const std::string& fileName);
  // The same over a stream the caller keeps alive.
  bool OpenStream(TReadStream& stream);
  // False when neither property set stream exists; else reads both.
  bool ReadMetaInformation();
  void ClearMetaInformation();

  std::int32_t SectorSize() const noexcept { return sectorSize_; }
  std::int32_t DirectoryEntryCount() const noexcept { return static_cast<std::int32_t>(directory_.size()); }

  TCFBFMetaInformationX Meta;

 private:
  bool ReadHeader();
  bool ReadDirectory();
  bool WalkDirectoryTree(std::uint32_t entry);
  std::int32_t FindDirectoryEntry(const std::string& name) const;
  bool GetSectorOffset(std::int64_t offset, std::uint32_t sector, std::int64_t& position) const;
  bool GetFATSector(std::uint32_t index, std::uint32_t& fatSector) const;
  bool GetNextSector(std::uint32_t sector, std::uint32_t& next) const;
  // The sectors of one chain as far as a walk has followed it, so that reaching an offset
  // costs one FAT read per sector once, not once per look-up.
  struct TSectorChain {
    std::uint32_t First = 0;
    std::vector<std::uint32_t> Sectors;
  };
  // The file position of an offset inside a chain.
  bool SkipSectors(TSectorChain& chain, std::int64_t offset, std::int64_t& position) const;
  bool GetMiniSectorOffset(std::uint32_t miniSector, std::int64_t& position) const;
  bool GetNextMiniSector(std::uint32_t miniSector, std::uint32_t& next) const;
  // The stream of a directory entry along its sector or mini sector chain; as much of it
  // as the chain gives (false when nothing could be read).
  bool ReadStreamBytes(std::int32_t entry, std::string& bytes) const;
  bool ReadPropertySet(std::int32_t entry, int set);

  std::unique_ptr<TFileReadStream> file_;
  TReadStream* stream_ = nullptr;
  std::uint8_t header_[512] = {};
  std::int32_t sectorSize_ = 0;
  std::int64_t miniSectorSize_ = 0;
  mutable TSectorChain directoryChain_, miniStreamChain_, miniFatChain_;
  std::vector<TCFBFFileDirectoryEntry> directory_;
  // FAT sector numbers from the DIFAT chain (FAT sector 109 on), and its next sector.
  mutable std::vector<std::uint32_t> difat_;
  mutable std::uint32_t nextDifatSector_ = 0;
};

}  // namespace orv
