/*
 * Reads entries out of ZIP archives and writes new archives from lists of files, with zlib doing
 * the compression and checksums. Reading starts at the end of the file: the end record leads to
 * the central directory, whose entries then guide the extraction of data in pieces to a sink.
 * Writing goes the other way, placing a local header and data for one file after another and
 * closing with the directory and end record. A new archive that fails on the way is removed again.
 * The reader understands ZIP64 fields, while the writer stays within 32-bit sizes and offsets and
 * reports TooLarge beyond them.
 */
#include "documents/zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "documents/detail/zip_file_io.h"
#include "platform/utf8.h"

namespace orv {

namespace {

using zip_detail::FileHandle;

// Signatures are compared as little-endian numbers, so 0x04034b50 stands in the file as the bytes
// 50 4B 03 04, which begin with "PK".
constexpr std::uint32_t kLocalHeaderSig = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSig = 0x02014b50;
constexpr std::uint32_t kEndSig = 0x06054b50;
constexpr std::uint32_t kZip64EndSig = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;
// Sizes of the fixed parts of the records; names, extra fields and comments follow them with
// lengths of their own.
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;
// The comment length is a 16-bit field, which bounds how far from the end of the file the end
// record can start.
constexpr std::size_t kMaxCommentSize = 0xFFFF;
// A central directory larger than this is not an office package; refuse before reading it.
constexpr std::uint64_t kMaxCentralDirectorySize = 64ull << 20;
// Deflate cannot expand data by more than about 1032:1; a larger claim is a lie.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// Size of the read and write buffers, and also the slack in the expansion check of Extract.
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::uint16_t kFlagEncrypted = 1u << 0;
// Says that the entry name is UTF-8; the writer sets it for names outside ASCII.
constexpr std::uint16_t kFlagUtf8 = 1u << 11;

std::uint16_t Get16(const unsigned char* p) noexcept { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const unsigned char* p) noexcept {
  // The bytes are widened before the shift, because a top byte of 0x80 or more shifted by 24 would
  // not fit a signed int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t Get64(const unsigned char* p) noexcept {
  return static_cast<std::uint64_t>(Get32(p)) | (static_cast<std::uint64_t>(Get32(p + 4)) << 32);
}
// Takes the low 16 bits and drops the rest, so callers check ranges beforehand. The value 0x0122
// gives the bytes 22 01.
void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// What the directory says about one entry. The offset is 64 bits wide because a ZIP64 extra field
// may replace the 32-bit one.
struct CentralEntry {
  ZipEntryInfo info;
  std::uint64_t localOffset = 0;
};

// The central directory of an open archive, read and checked.
class ArchiveReader {
 public:
  // Has to return Ok before Entries or Extract are used: it sets the file handle, the file size
  // that later bounds checks rely on, and the entry list.
  ZipReadStatus Open(const std::string& path) {
    file_ = zip_detail::OpenRegularFileForReading(path, size_);
    if (!file_.IsOpen()) return ZipReadStatus::OpenFailed;
    return ReadDirectory();
  }

  const std::vector<CentralEntry>& Entries() const noexcept { return entries_; }

  // The entry's bytes handed to sink piece by piece; sizes and checksum are checked as the
  // bytes pass, so a result other than Ok may come after some pieces were handed over.
  ZipReadStatus Extract(const CentralEntry& entry, std::uint64_t maxSize, const ZipChunkSink& sink) {
    // The checks run from cheap to costly, and those on method, size and position finish before
    // the sink gets its first piece.
    const ZipEntryInfo& info = entry.info;
    if (info.Flags & kFlagEncrypted) return ZipReadStatus::Unsupported;
    if (info.Method != 0 && info.Method != 8) return ZipReadStatus::Unsupported;
    if (info.Size > maxSize) return ZipReadStatus::TooLarge;
    // Stored data is a plain copy, so the two sizes have to agree.
    if (info.Method == 0 && info.CompressedSize != info.Size) return ZipReadStatus::Damaged;
    // The slack of one chunk keeps tiny entries from failing on rounding. With 100 compressed
    // bytes the limit is 100 * 1032 + 65536 = 168736 bytes.
    if (info.Method == 8 && info.Size > info.CompressedSize * kMaxDeflateRatio + kChunk) {
      return ZipReadStatus::Damaged;
    }
    // The local header only tells where the data starts; sizes come from the directory,
    // which also covers entries written with data descriptors.
    unsigned char local[kLocalHeaderSize];
    // The offset is compared first so that the subtraction cannot wrap below zero. The same
    // pattern guards dataStart further down.
    if (entry.localOffset > size_ || size_ - entry.localOffset < kLocalHeaderSize) return ZipReadStatus::Damaged;
    if (!zip_detail::ReadAt(file_.Get(), entry.localOffset, local, sizeof local)) return ZipReadStatus::OpenFailed;
    if (Get32(local) != kLocalHeaderSig) return ZipReadStatus::Damaged;
    // The name and extra lengths are taken from the local header because they may differ from
    // those in the directory. With lengths 5 and 0 the data starts 35 bytes after the header's
    // offset.
    const std::uint64_t dataStart = entry.localOffset + kLocalHeaderSize + Get16(local + 26) + Get16(local + 28);
    if (dataStart > size_ || size_ - dataStart < info.CompressedSize) return ZipReadStatus::Damaged;

    // Both totals belong to one extraction and are reset here, so a reader can extract several
    // entries one after another.
    written_ = 0;
    crc_ = crc32(0L, Z_NULL, 0);
    ZipReadStatus status = info.Method == 0 ? ReadStored(dataStart, info.Size, sink)
                                             : Inflate(dataStart, info.CompressedSize, info.Size, sink);
    // Inflate stops a stream that is too long; this catches one that ends too early. The checksum
    // is compared after the length has matched.
    if (status == ZipReadStatus::Ok && written_ != info.Size) status = ZipReadStatus::Damaged;
    if (status == ZipReadStatus::Ok && static_cast<std::uint32_t>(crc_) != info.Crc32) status = ZipReadStatus::Damaged;
    return status;
  }

 private:
  // Both read paths hand their bytes over through here, which keeps the checksum and the byte
  // count in step with what the sink has seen.
  void Deliver(const unsigned char* data, std::size_t n, const ZipChunkSink& sink) {
    if (n == 0) return;
    crc_ = crc32(crc_, data, static_cast<uInt>(n));
    written_ += n;
    sink(std::string_view(reinterpret_cast<const char*>(data), n));
  }

  ZipReadStatus ReadStored(std::uint64_t offset, std::uint64_t size, const ZipChunkSink& sink) {
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size, kChunk)));
    // An entry of 150000 bytes arrives as pieces of 65536, 65536 and 18928 bytes. An empty one
    // reads nothing and the sink is not called.
    while (size > 0) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, kChunk));
      if (!zip_detail::ReadAt(file_.Get(), offset, buffer.data(), n)) return ZipReadStatus::OpenFailed;
      Deliver(buffer.data(), n, sink);
      offset += n;
      size -= n;
    }
    return ZipReadStatus::Ok;
  }

  ZipReadStatus Inflate(std::uint64_t offset, std::uint64_t compressed, std::uint64_t expected,
                        const ZipChunkSink& sink) {
    z_stream stream{};
    // Negative window bits select raw deflate data, since ZIP entries carry no zlib header or
    // trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return ZipReadStatus::Damaged;
    std::vector<unsigned char> in(kChunk);
    std::vector<unsigned char> buffer(kChunk);
    ZipReadStatus status = ZipReadStatus::Ok;
    bool ended = false;
    while (!ended) {
      // Input is refilled when zlib has used up the last piece. One piece may yield many buffers
      // of output, so most rounds can pass without a read.
      if (stream.avail_in == 0) {
        if (compressed == 0) {
          status = ZipReadStatus::Damaged;  // the stream needs more than the entry holds
          break;
        }
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(compressed, kChunk));
        if (!zip_detail::ReadAt(file_.Get(), offset, in.data(), n)) {
          status = ZipReadStatus::OpenFailed;
          break;
        }
        offset += n;
        compressed -= n;
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(n);
      }
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      const int ret = inflate(&stream, Z_NO_FLUSH);
      // Z_BUF_ERROR is no failure by itself: it can mean that zlib needs more input, which the
      // next round supplies.
      if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) {
        status = ZipReadStatus::Damaged;
        break;
      }
      const std::size_t produced = buffer.size() - stream.avail_out;
      // The subtraction cannot wrap, because this check has kept written_ at or below expected in
      // earlier rounds. It runs before Deliver, so the sink does not receive more than the
      // declared size.
      if (produced > expected - written_) {
        status = ZipReadStatus::Damaged;  // more output than the directory declares
        break;
      }
      Deliver(buffer.data(), produced, sink);
      if (ret == Z_STREAM_END) ended = true;
      if (ret == Z_BUF_ERROR && produced == 0 && stream.avail_in != 0) {
        status = ZipReadStatus::Damaged;  // no progress although input is left
        break;
      }
    }
    // Errors inside the loop break instead of returning, so that zlib's state is released here on
    // those paths too.
    inflateEnd(&stream);
    return status;
  }

  ZipReadStatus ReadDirectory() {
    if (size_ < kEndSize) return ZipReadStatus::NotAnArchive;
    // At most 22 + 65535 = 65557 bytes are read, the furthest back an end record with the longest
    // comment can begin.
    const std::uint64_t tailSize = std::min<std::uint64_t>(size_, kEndSize + kMaxCommentSize);
    const std::uint64_t tailStart = size_ - tailSize;
    std::vector<unsigned char> tail(static_cast<std::size_t>(tailSize));
    if (!zip_detail::ReadAt(file_.Get(), tailStart, tail.data(), tail.size())) return ZipReadStatus::OpenFailed;

    // The end record is the last one whose comment reaches the end of the file; failing
    // that (bytes appended after the archive), the last plausible one. Comments may hold
    // look-alikes, so an implausible candidate only moves the search on.
    ZipReadStatus failure = ZipReadStatus::NotAnArchive;
    for (int pass = 0; pass < 2; ++pass) {
      // The scan runs backwards, starting where a record without comment would lie: in a tail of
      // 100 bytes the first position tried is 78. The size check above keeps the start value from
      // wrapping.
      for (std::size_t i = tail.size() - kEndSize + 1; i-- > 0;) {
        if (Get32(&tail[i]) != kEndSig) continue;
        const unsigned char* e = &tail[i];
        // The first pass accepts a candidate if its comment ends exactly at the end of the file.
        // With a comment of 5 bytes the record has to start 27 bytes before the end.
        if (pass == 0 && i + kEndSize + Get16(e + 20) != tail.size()) continue;
        const ZipReadStatus status = TryEndRecord(e, tailStart + i);
        // A read error ends the search as well, since it says nothing about whether the candidate
        // is genuine.
        if (status == ZipReadStatus::Ok || status == ZipReadStatus::OpenFailed) return status;
        // Keeps the first specific reason found, so that a damaged archive is not reported as
        // NotAnArchive after the remaining candidates fail.
        if (failure == ZipReadStatus::NotAnArchive) failure = status;
      }
    }
    return failure;
  }

  // Reads the directory that one end record describes; NotAnArchive when the record cannot
  // be the real one.
  ZipReadStatus TryEndRecord(const unsigned char* e, std::uint64_t endOffset) {
    std::uint32_t disk = Get16(e + 4);
    std::uint32_t cdDisk = Get16(e + 6);
    std::uint64_t count = Get16(e + 10);
    std::uint64_t cdSize = Get32(e + 12);
    std::uint64_t cdOffset = Get32(e + 16);
    // The directory has to end at or before this point: the end record itself, or the 64-bit end
    // record when there is one.
    std::uint64_t directoryEnd = endOffset;
    // ZIP64: a locator right before the end record points at the 64-bit end record.
    if (endOffset >= kZip64LocatorSize) {
      unsigned char loc[kZip64LocatorSize];
      if (!zip_detail::ReadAt(file_.Get(), endOffset - kZip64LocatorSize, loc, sizeof loc)) {
        return ZipReadStatus::OpenFailed;
      }
      if (Get32(loc) == kZip64LocatorSig) {
        const std::uint64_t z64 = Get64(loc + 8);
        // Archives split over several disks are refused, whether the total number of disks or the
        // disk of the 64-bit record shows it.
        if (Get32(loc + 16) > 1 || Get32(loc + 4) != 0) return ZipReadStatus::Unsupported;
        // The 64-bit record has to fit entirely between its own offset and the locator. Checking
        // the order first keeps the subtraction from wrapping.
        if (z64 > endOffset - kZip64LocatorSize || endOffset - kZip64LocatorSize - z64 < kZip64EndSize) {
          return ZipReadStatus::Damaged;
        }
        unsigned char rec[kZip64EndSize];
        if (!zip_detail::ReadAt(file_.Get(), z64, rec, sizeof rec)) return ZipReadStatus::OpenFailed;
        if (Get32(rec) != kZip64EndSig) return ZipReadStatus::Damaged;
        // From here the 64-bit values stand in for those of the short record, including fields
        // that were not filled with ones there.
        disk = Get32(rec + 16);
        cdDisk = Get32(rec + 20);
        count = Get64(rec + 32);
        cdSize = Get64(rec + 40);
        cdOffset = Get64(rec + 48);
        directoryEnd = z64;
      }
    }
    // Comes before the disk check, so a look-alike with senseless offsets counts as NotAnArchive
    // and does not fix the reported failure.
    if (cdOffset > directoryEnd || directoryEnd - cdOffset < cdSize) return ZipReadStatus::NotAnArchive;
    if (disk != 0 || cdDisk != 0) return ZipReadStatus::Unsupported;
    return ReadCentralDirectory(cdOffset, cdSize, count);
  }

  ZipReadStatus ReadCentralDirectory(std::uint64_t offset, std::uint64_t size, std::uint64_t count) {
    if (size > kMaxCentralDirectorySize) return ZipReadStatus::TooLarge;
    // Each entry takes at least 46 bytes, so a directory of 460 bytes can hold 10 at most. This
    // also bounds the memory reserved below by the directory size, whatever count the record
    // claims.
    if (count > size / kCentralHeaderSize) return ZipReadStatus::Damaged;
    std::vector<unsigned char> cd(static_cast<std::size_t>(size));
    if (size > 0 && !zip_detail::ReadAt(file_.Get(), offset, cd.data(), cd.size())) return ZipReadStatus::OpenFailed;
    // An earlier candidate may have failed halfway and left entries behind.
    entries_.clear();
    entries_.reserve(static_cast<std::size_t>(count));
    std::size_t pos = 0;
    for (std::uint64_t n = 0; n < count; ++n) {
      // Here pos is at most cd.size(), because the length check below runs before pos moves on.
      if (cd.size() - pos < kCentralHeaderSize) return ZipReadStatus::Damaged;
      const unsigned char* h = &cd[pos];
      if (Get32(h) != kCentralHeaderSig) return ZipReadStatus::Damaged;
      const std::size_t nameLen = Get16(h + 28);
      const std::size_t extraLen = Get16(h + 30);
      const std::size_t commentLen = Get16(h + 32);
      // Covers the name, the extra field and the comment together, so the pointers built from
      // these lengths stay inside the buffer.
      if (cd.size() - pos - kCentralHeaderSize < nameLen + extraLen + commentLen) return ZipReadStatus::Damaged;
      CentralEntry entry;
      entry.info.Flags = Get16(h + 8);
      entry.info.Method = Get16(h + 10);
      entry.info.Crc32 = Get32(h + 16);
      entry.info.CompressedSize = Get32(h + 20);
      entry.info.Size = Get32(h + 24);
      std::uint32_t diskStart = Get16(h + 34);
      entry.localOffset = Get32(h + 42);
      entry.info.Name.assign(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLen);
      // Has to run before the disk check, since the real disk number may sit in the extra field
      // behind 0xFFFF.
      ApplyZip64Extra(h + kCentralHeaderSize + nameLen, extraLen, entry, diskStart);
      if (diskStart != 0) return ZipReadStatus::Unsupported;
      entries_.push_back(std::move(entry));
      pos += kCentralHeaderSize + nameLen + extraLen + commentLen;
    }
    return ZipReadStatus::Ok;
  }

  // The 64-bit values of the ZIP64 extra field replace the fields that hold all ones.
  static void ApplyZip64Extra(const unsigned char* extra, std::size_t length, CentralEntry& entry,
                              std::uint32_t& diskStart) {
    std::size_t pos = 0;
    // An extra field is a row of blocks, each with a 2-byte id, a 2-byte length and its data.
    // Blocks with other ids are stepped over, and a block longer than what is left ends the
    // search.
    while (length - pos >= 4) {
      const std::uint16_t id = Get16(extra + pos);
      const std::size_t fieldLen = Get16(extra + pos + 2);
      if (length - pos - 4 < fieldLen) return;
      if (id == 0x0001) {
        const unsigned char* f = extra + pos + 4;
        std::size_t left = fieldLen;
        // Takes the next 8 bytes of the block, or leaves the value alone when too few remain.
        auto take = [&](std::uint64_t& value) {
          if (left < 8) return;
          value = Get64(f);
          f += 8;
          left -= 8;
        };
        // The order of these lines is the order of values in the block, and a value is present
        // just for a field filled with ones. If Size is 1000 and localOffset is 0xFFFFFFFF, the
        // first 8 bytes are the offset.
        if (entry.info.Size == 0xFFFFFFFFu) take(entry.info.Size);
        if (entry.info.CompressedSize == 0xFFFFFFFFu) take(entry.info.CompressedSize);
        if (entry.localOffset == 0xFFFFFFFFu) take(entry.localOffset);
        if (diskStart == 0xFFFFu && left >= 4) diskStart = Get32(f);
        return;
      }
      pos += 4 + fieldLen;
    }
  }

  FileHandle file_;
  std::uint64_t size_ = 0;
  std::vector<CentralEntry> entries_;
  std::uint64_t written_ = 0;  // bytes of the entry handed over so far
  uLong crc_ = 0;
};

bool IsPlainAscii(std::string_view text) noexcept {
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass the
  // comparison.
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string_view ZipReadStatusName(ZipReadStatus status) noexcept {
  switch (status) {
    case ZipReadStatus::Ok: return "Ok";
    case ZipReadStatus::EntryNotFound: return "EntryNotFound";
    case ZipReadStatus::OpenFailed: return "OpenFailed";
    case ZipReadStatus::NotAnArchive: return "NotAnArchive";
    case ZipReadStatus::Damaged: return "Damaged";
    case ZipReadStatus::Unsupported: return "Unsupported";
    case ZipReadStatus::TooLarge: return "TooLarge";
  }
  // Reached by a value outside the enumeration. Without a default label, compilers can warn when a
  // new status is not given a name.
  return "?";
}

std::string_view ZipWriteStatusName(ZipWriteStatus status) noexcept {
  switch (status) {
    case ZipWriteStatus::Ok: return "Ok";
    case ZipWriteStatus::TargetExists: return "TargetExists";
    case ZipWriteStatus::CreateFailed: return "CreateFailed";
    case ZipWriteStatus::ReadFailed: return "ReadFailed";
    case ZipWriteStatus::WriteFailed: return "WriteFailed";
    case ZipWriteStatus::UnsafeName: return "UnsafeName";
    case ZipWriteStatus::TooLarge: return "TooLarge";
  }
  return "?";
}

namespace {

// The named entry (the last one whose name matches ignoring case) handed to sink;
// declaredSize receives its size from the directory before the first piece.
ZipReadStatus ExtractEntryPieces(const std::string& zipFileName, std::string_view entryName, std::uint64_t maxSize,
                                 const ZipChunkSink& sink, std::uint64_t& declaredSize) {
  ArchiveReader archive;
  ZipReadStatus status = archive.Open(zipFileName);
  if (status != ZipReadStatus::Ok) return status;
  // Both names are lowered before comparing, so "Word/Document.xml" finds "word/document.xml".
  const std::string wanted = utf8::LowerCase(entryName);
  const CentralEntry* found = nullptr;
  for (const CentralEntry& entry : archive.Entries()) {
    // The loop does not stop at the first match, so a later entry of the same name wins. The
    // pointer stays valid because the entry list does not change during extraction.
    if (utf8::LowerCase(entry.info.Name) == wanted) found = &entry;
  }
  if (found == nullptr) return ZipReadStatus::EntryNotFound;
  // Set before Extract, because the sink may read it through a reference when the first piece
  // arrives.
  declaredSize = found->info.Size;
  return archive.Extract(*found, maxSize, sink);
}

}  // namespace

ZipReadStatus TZipFileExtractor::ExtractToSink(std::string_view entryName, const ZipChunkSink& sink) const {
  std::uint64_t declared = 0;
  return ExtractEntryPieces(ZipFileName, entryName, MaxEntrySize, sink, declared);
}

ZipReadStatus TZipFileExtractor::ExtractToString(std::string_view entryName, std::string& content) const {
  content.clear();
  std::uint64_t declared = 0;
  bool reserved = false;
  // The size is unknown when the sink is created, so memory is reserved at the first piece. An
  // empty entry brings no piece and leaves content empty with status Ok.
  const ZipReadStatus status = ExtractEntryPieces(ZipFileName, entryName, MaxEntrySize, [&](std::string_view chunk) {
    if (!reserved) {
      content.reserve(static_cast<std::size_t>(declared));  // at most MaxEntrySize: checked before any piece
      reserved = true;
    }
    content.append(chunk);
  }, declared);
  // Drops pieces that came in before the failure and gives their memory back, which clear() need
  // not do.
  if (status != ZipReadStatus::Ok) std::string().swap(content);
  return status;
}

ZipReadStatus TZipFileExtractor::ListEntries(ZipEntryInfoArray& entries) const {
  entries.clear();
  ArchiveReader archive;
  ZipReadStatus status = archive.Open(ZipFileName);
  if (status != ZipReadStatus::Ok) return status;
  // Copies the entry data, since the reader and its list end with this call.
  for (const CentralEntry& entry : archive.Entries()) entries.push_back(entry.info);
  return ZipReadStatus::Ok;
}

bool IsSafeZipEntryName(std::string_view name) noexcept {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  // Refuses names that begin like a drive, such as "C:a.xml".
  if (name.size() >= 2 && name[1] == ':') return false;
  // One trailing slash marks a folder entry and is allowed: "a/" passes, while "a//" leaves an
  // empty segment and fails.
  if (name.back() == '/') name.remove_suffix(1);
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = name.find('/', start);
    const std::string_view segment = name.substr(start, end == std::string_view::npos ? end : end - start);
    // Refuses names that could climb out of a target folder or be written in two ways. In "a/../b"
    // the first segment passes and the second ends the check.
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

TZipperFilelist::TZipperFilelist(std::string_view zipFileName, const TStrArray& files)
    : Files(files), ZipFileName(zipFileName) {
  // The folder of the first file becomes the base: "/tmp/x/a.xml" gives "/tmp/x/". Files outside
  // it keep their longer path in the archive.
  if (!Files.empty()) {
    const std::string& first = Files.front();
    const std::size_t slash = first.rfind('/');
    SetBaseFolder(slash == std::string::npos ? std::string_view() : std::string_view(first).substr(0, slash + 1));
  }
}

void TZipperFilelist::SetBaseFolder(std::string_view folder) {
  if (folder == BaseFolder) return;
  BaseFolder.assign(folder);
  // With the closing slash, the base "/tmp/x/" does not match a file such as "/tmp/xy/a.xml" when
  // Zip compares prefixes.
  if (!BaseFolder.empty() && BaseFolder.back() != '/') BaseFolder.push_back('/');
}

namespace {

// Collected while the data is written and used again for the directory at the end. The crc and
// both sizes are zero until the data has been copied.
struct WrittenEntry {
  std::string name;
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::uint16_t dosTime = 0;
  std::uint16_t dosDate = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t localOffset = 0;
};

// Streams one file into the archive at the current end; fills crc and sizes.
ZipWriteStatus CopyFileData(int source, int target, bool deflate, WrittenEntry& entry) {
  std::vector<unsigned char> in(kChunk);
  std::vector<unsigned char> out(kChunk);
  uLong crc = crc32(0L, Z_NULL, 0);
  z_stream stream{};
  // Raw deflate again, matching what the reader expects.
  if (deflate && deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return ZipWriteStatus::WriteFailed;
  }
  ZipWriteStatus status = ZipWriteStatus::Ok;
  for (bool atEnd = false; !atEnd && status == ZipWriteStatus::Ok;) {
    const std::int64_t got = zip_detail::ReadSome(source, in.data(), in.size());
    if (got < 0) {
      status = ZipWriteStatus::ReadFailed;
      break;
    }
    // The end of the file still runs through the body once, because deflate has to be told to
    // finish. This also gives an empty file a complete stream.
    atEnd = got == 0;
    entry.size += static_cast<std::uint64_t>(got);
    // The value 0xFFFFFFFF marks a ZIP64 field, so a size has to stay below it. The check runs on
    // the growing total and stops a file that is too long while it is being copied.
    if (entry.size >= 0xFFFFFFFFu) {
      status = ZipWriteStatus::TooLarge;
      break;
    }
    crc = crc32(crc, in.data(), static_cast<uInt>(got));
    if (!deflate) {
      if (!zip_detail::WriteAll(target, in.data(), static_cast<std::size_t>(got))) status = ZipWriteStatus::WriteFailed;
      entry.compressedSize += static_cast<std::uint64_t>(got);
      continue;
    }
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(got);
    int ret;
    // A full output buffer means that more may be waiting, so the loop goes round again. At the
    // end of the input it also goes on until zlib reports the end of the stream.
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      ret = ::deflate(&stream, atEnd ? Z_FINISH : Z_NO_FLUSH);
      const std::size_t produced = out.size() - stream.avail_out;
      if (ret == Z_STREAM_ERROR || !zip_detail::WriteAll(target, out.data(), produced)) {
        status = ZipWriteStatus::WriteFailed;
        break;
      }
      entry.compressedSize += produced;
    } while (stream.avail_out == 0 || (atEnd && ret != Z_STREAM_END));
  }
  if (deflate) deflateEnd(&stream);
  // Checked separately because data that does not compress can come out slightly larger than it
  // went in.
  if (status == ZipWriteStatus::Ok && entry.compressedSize >= 0xFFFFFFFFu) status = ZipWriteStatus::TooLarge;
  entry.crc = static_cast<std::uint32_t>(crc);
  return status;
}

// Its length depends on the name alone, so the header written before the data and the one patched
// in afterwards cover the same bytes.
std::string LocalHeader(const WrittenEntry& e) {
  std::string h;
  Put32(h, kLocalHeaderSig);
  // The version needed to extract: 2.0 for deflate, 1.0 for stored data.
  Put16(h, e.method == 8 ? 20 : 10);
  Put16(h, e.flags);
  Put16(h, e.method);
  Put16(h, e.dosTime);
  Put16(h, e.dosDate);
  Put32(h, e.crc);
  Put32(h, static_cast<std::uint32_t>(e.compressedSize));
  Put32(h, static_cast<std::uint32_t>(e.size));
  Put16(h, static_cast<std::uint32_t>(e.name.size()));
  Put16(h, 0);
  h += e.name;
  return h;
}

std::string CentralHeader(const WrittenEntry& e) {
  std::string h;
  Put32(h, kCentralHeaderSig);
  Put16(h, 20);  // made by: MS-DOS attributes, version 2.0
  Put16(h, e.method == 8 ? 20 : 10);
  Put16(h, e.flags);
  Put16(h, e.method);
  Put16(h, e.dosTime);
  Put16(h, e.dosDate);
  Put32(h, e.crc);
  Put32(h, static_cast<std::uint32_t>(e.compressedSize));
  Put32(h, static_cast<std::uint32_t>(e.size));
  Put16(h, static_cast<std::uint32_t>(e.name.size()));
  Put16(h, 0);  // extra
  Put16(h, 0);  // comment
  Put16(h, 0);  // disk
  Put16(h, 0);  // internal attributes
  Put32(h, 0);  // external attributes
  // The cast loses nothing, because Zip refuses to start an entry at an offset of 0xFFFFFFFF or
  // more.
  Put32(h, static_cast<std::uint32_t>(e.localOffset));
  h += e.name;
  return h;
}

}  // namespace

// Success is the return value and the reason for a failure is in Status. An empty list, or one
// whose files are all skipped, still gives a valid archive that consists of the 22-byte end
// record.
bool TZipperFilelist::Zip() {
  Status = ZipWriteStatus::Ok;
  if (zip_detail::PathExists(ZipFileName)) {
    Status = ZipWriteStatus::TargetExists;
    return false;
  }
  // O_EXCL makes the open fail if the file appeared after the check above. From here on the file
  // is this call's own, which is why the cleanup may delete it.
  FileHandle archive(::open(ZipFileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!archive.IsOpen()) {
    Status = errno == EEXIST ? ZipWriteStatus::TargetExists : ZipWriteStatus::CreateFailed;
    return false;
  }

  std::vector<WrittenEntry> written;
  std::uint64_t offset = 0;
  for (const std::string& path : Files) {
    std::uint64_t fileSize = 0;
    FileHandle source = zip_detail::OpenRegularFileForReading(path, fileSize);
    if (!source.IsOpen()) continue;  // missing files and folders are skipped

    WrittenEntry entry;
    std::string_view name = path;
    // With the base "/tmp/x/", the file "/tmp/x/word/a.xml" is named "word/a.xml". A file
    // elsewhere, such as "/etc/b.xml", loses its leading slashes and becomes "etc/b.xml".
    if (!BaseFolder.empty() && name.substr(0, BaseFolder.size()) == BaseFolder) {
      name.remove_prefix(BaseFolder.size());
    } else {
      while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    }
    entry.name.assign(name);
    std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
    // The name check comes first because it refuses an empty name, for which back() would be
    // undefined. The length has to fit the header's 16-bit field.
    if (!IsSafeZipEntryName(entry.name) || entry.name.back() == '/' || entry.name.size() > 0xFFFF) {
      Status = ZipWriteStatus::UnsafeName;
      break;
    }
    if (!IsPlainAscii(entry.name)) entry.flags |= kFlagUtf8;
    // Depends on entries written so far, so if the first listed file is skipped, the next one that
    // opens is stored.
    const bool store = StoreFirstEntry && written.empty();
    entry.method = store ? 0 : 8;
    struct stat st {};
    ::fstat(source.Get(), &st);
    zip_detail::DosDateTime(st.st_mtime, entry.dosDate, entry.dosTime);
    entry.localOffset = offset;
    // Tested before the header is written, as the count and the offset have to fit 16 and 32 bits
    // in the end record.
    if (written.size() >= 0xFFFF || offset >= 0xFFFFFFFFu) {
      Status = ZipWriteStatus::TooLarge;
      break;
    }

    // This first header carries zeros for the crc and sizes and holds the place until they are
    // known.
    std::string header = LocalHeader(entry);
    if (!zip_detail::WriteAll(archive.Get(), header.data(), header.size())) {
      Status = ZipWriteStatus::WriteFailed;
      break;
    }
    Status = CopyFileData(source.Get(), archive.Get(), !store, entry);
    if (Status != ZipWriteStatus::Ok) break;
    // Sizes and CRC are known now: patch them into the local header (no data descriptor,
    // which keeps a stored first entry readable by the strictest package readers).
    header = LocalHeader(entry);
    if (!zip_detail::WriteAt(archive.Get(), entry.localOffset, header.data(), header.size())) {
      Status = ZipWriteStatus::WriteFailed;
      break;
    }
    // Follows the layout without asking the file: a 5-byte name and 100 compressed bytes move it
    // by 35 + 100 = 135. It gives the next entry's position, so it has to match what was really
    // written.
    offset += header.size() + entry.compressedSize;
    written.push_back(std::move(entry));
  }

  if (Status == ZipWriteStatus::Ok) {
    std::string directory;
    for (const WrittenEntry& entry : written) directory += CentralHeader(entry);
    const std::uint64_t directorySize = directory.size();
    if (offset + directorySize >= 0xFFFFFFFFu) Status = ZipWriteStatus::TooLarge;
    Put32(directory, kEndSig);
    Put16(directory, 0);
    Put16(directory, 0);
    // The count appears twice, for this disk and for the whole archive, which are the same in an
    // archive of one part.
    Put16(directory, static_cast<std::uint32_t>(written.size()));
    Put16(directory, static_cast<std::uint32_t>(written.size()));
    Put32(directory, static_cast<std::uint32_t>(directorySize));
    // After the last entry offset is where the directory begins.
    Put32(directory, static_cast<std::uint32_t>(offset));
    Put16(directory, 0);
    if (Status == ZipWriteStatus::Ok && !zip_detail::WriteAll(archive.Get(), directory.data(), directory.size())) {
      Status = ZipWriteStatus::WriteFailed;
    }
  }
  // Forces the data out to the device, so that a late write error still turns into a failure.
  if (Status == ZipWriteStatus::Ok && ::fsync(archive.Get()) != 0) Status = ZipWriteStatus::WriteFailed;
  // Close stands first in the condition so that it runs after a failure too, while the earlier
  // status is kept.
  if (!archive.Close() && Status == ZipWriteStatus::Ok) Status = ZipWriteStatus::WriteFailed;
  if (Status != ZipWriteStatus::Ok) {
    ::unlink(ZipFileName.c_str());
    return false;
  }
  return true;
}

}  // namespace orv
