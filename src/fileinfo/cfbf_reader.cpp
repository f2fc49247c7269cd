/*
 * Finds the document facts of a compound file and puts them into Meta. Opening checks the header,
 * sets the sector sizes and chain starts and loads the directory; reading the facts then looks up
 * two property set streams by name, copies each into memory and decodes its properties. Stream
 * offsets become file positions by following sector chains through the FAT, and small streams go
 * through the mini FAT and the mini stream first. The chain caches and the DIFAT list are mutable
 * and grow inside const methods, so even const calls change the reader's state.
 */
#include "fileinfo/cfbf_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fileinfo/detail/texts.h"
#include "fileinfo/read_stream.h"
#include "textfiles/dispatch.h"
#include "textfiles/unicode_forms.h"

namespace orv {
namespace {

constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Stands for "no sibling" or "no child" in a directory entry's links, and for "no start sector"
// when there is no root entry.
constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
// Sector numbers from here up are markers, such as end of chain (FFFFFFFE) and free (FFFFFFFF),
// and have no place in the file.
constexpr std::uint32_t kFirstSpecialSector = 0xFFFFFFFAu;
// Caps what a stored length can make the reader allocate for one string: 1 MiB, or half as many
// UTF-16 units.
constexpr std::uint32_t kMaxStringBytes = 1u << 20;
constexpr std::uint32_t kMaxProperties = 4096;
// Property sets hold texts and counts; a larger stream (a big thumbnail) is read this far.
constexpr std::uint64_t kMaxPropertySetBytes = 16u << 20;

// Little-endian whatever the host's byte order. The top byte is widened before its shift, because
// as an int it would run into the sign bit from 0x80 up.
std::uint32_t U32(const std::uint8_t* p) noexcept {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) noexcept { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint64_t U64(const std::uint8_t* p) noexcept { return U32(p) | (static_cast<std::uint64_t>(U32(p + 4)) << 32); }

// Also strips a control character in front of a stream name and zeros behind it, so that
// FindDirectoryEntry can compare plain names. The casts keep UTF-8 bytes from 0x80 up, negative
// where char is signed, from counting as controls.
std::string TrimControls(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

// Splits the time into days and time of day, then converts the days with years that begin in
// March, so that a leap day comes last in its year. 116444736000000000 gives 1970-01-01 00:00:00.
// A value of 0 gives 1601-01-01, so a caller for whom 0 means "not set" has to test for it first.
std::string FileTimeToText(std::uint64_t fileTime) {
  const std::int64_t seconds = static_cast<std::int64_t>(fileTime / 10000000u);
  std::int64_t days = seconds / 86400 - 134774;  // days since 1970-01-01
  const std::int64_t rest = seconds % 86400;
  // Civil date from days since the epoch.
  days += 719468;
  // Adding 719468 made 0000-03-01 day 0. The calendar repeats after 146097 days, which are 400
  // years: 1970-01-01 is day 719468, so era 4 and day 135080 within it.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  // Takes the leap days out before dividing by 365, so that the last day of a leap year stays in
  // its year. Day 135080 gives (135080 - 92 + 3 - 0) / 365 = 369.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March (0) to February (11), and five in a row from March take 153 days. Day
  // 306 of the year gives month 10, which is January, and day 306 - 306 + 1 = 1.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, hence the extra one: 369 + 4 * 400
  // + 1 = 1970.
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(rest / 3600),
                static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  return text;
}

TCFBFReader::TCFBFReader() { ClearMetaInformation(); }
// Defined here because file_ can only be destroyed where TFileReadStream is a complete type; the
// header just declares it.
TCFBFReader::~TCFBFReader() = default;

// A fresh object resets each fact to empty text or 0. Opening a file does not do this.
void TCFBFReader::ClearMetaInformation() { Meta = TCFBFMetaInformationX(); }

bool TCFBFReader::OpenFile(const std::string& fileName) {
  if (!IsRegularFile(fileName)) return false;
  file_ = TFileReadStream::Open(fileName);
  if (!file_) return false;
  // file_ owns the stream and stream_ only points to it, so everything after this works the same
  // for a caller's stream.
  stream_ = file_.get();
  return ReadHeader();
}

bool TCFBFReader::OpenStream(TReadStream& stream) {
  stream_ = &stream;
  return ReadHeader();
}

bool TCFBFReader::ReadHeader() {
  // Three sectors of 512 bytes: room for the header, one FAT sector and one directory sector.
  if (stream_->Size() < 1536) return false;
  if (stream_->ReadAt(0, header_, 512) != 512 || std::memcmp(header_, kSignature, 8) != 0) return false;
  const std::uint16_t major = U16(header_ + 26);
  if (major != 3 && major != 4) return false;
  const std::uint16_t miniShift = U16(header_ + 32);
  if (miniShift > 16) return false;  // no real file has mini sectors beyond 64 KiB
  // Has to be set before any sector is located, since every position is computed from it.
  sectorSize_ = major == 3 ? 512 : 4096;
  miniSectorSize_ = std::int64_t{1} << miniShift;
  // Sector numbers cached from an earlier stream mean nothing in this one, so the DIFAT list and
  // the chains start afresh.
  difat_.clear();
  nextDifatSector_ = U32(header_ + 68);
  directoryChain_ = {U32(header_ + 48), {}};
  miniFatChain_ = {U32(header_ + 60), {}};
  // The walk follows directoryChain_, so that chain is set before this call. The mini stream chain
  // has to wait until after it, because its start sector stands in the root entry loaded here.
  if (!ReadDirectory()) {
    sectorSize_ = 0;
    return false;
  }
  // The mini stream is the root entry's stream.
  miniStreamChain_ = {directory_.empty() ? kNoEntry : U32(directory_[0].Bytes + 116), {}};
  return true;
}

bool TCFBFReader::GetSectorOffset(std::int64_t offset, std::uint32_t sector, std::int64_t& position) const {
  if (sector >= kFirstSpecialSector) return false;
  // The header takes up the room of one whole sector, so sector 0 starts at sectorSize_. With
  // 512-byte sectors, sector 2 and offset 100 give 3 * 512 + 100 = 1636.
  position = (static_cast<std::int64_t>(sector) + 1) * sectorSize_ + offset;
  return true;
}

// Finds the sector that holds part number index of the FAT. The header answers for the first 109;
// later ones come from difat_, which grows on demand. difat_ and nextDifatSector_ move together:
// the latter is the sector to read when the list is used up.
bool TCFBFReader::GetFATSector(std::uint32_t index, std::uint32_t& fatSector) const {
  if (index < 109) {
    fatSector = U32(header_ + 76 + index * 4);
    return true;
  }
  // No FAT needs more sectors than it takes to describe every sector of the file, so a
  // DIFAT chain that loops or runs on stops there.
  const std::uint32_t perSector = static_cast<std::uint32_t>(sectorSize_) / 4;
  const std::int64_t fileSectors = stream_->Size() / sectorSize_;
  // A 10 MiB file with 512-byte sectors has 20480 sectors, so the bound is 20480 / 128 + 1 = 161.
  const std::int64_t fatSectors = fileSectors / perSector + 1;
  const std::uint32_t at = index - 109;
  if (at >= fatSectors) return false;
  std::vector<std::uint8_t> sector(static_cast<std::size_t>(sectorSize_));
  while (difat_.size() <= at) {
    std::int64_t position = 0;
    // An end marker, a sector past the end of the file or a short read stops here before this pass
    // has added anything, so difat_ never holds part of an unread sector.
    if (!GetSectorOffset(0, nextDifatSector_, position) || position >= stream_->Size() ||
        stream_->ReadAt(position, sector.data(), sector.size()) != sector.size())
      return false;
    // Each DIFAT sector lists perSector - 1 FAT sectors, then the next DIFAT sector.
    for (std::uint32_t i = 0; i + 1 < perSector && static_cast<std::int64_t>(difat_.size()) < fatSectors; ++i)
      difat_.push_back(U32(sector.data() + i * 4));
    nextDifatSector_ = U32(sector.data() + (perSector - 1) * 4);
    if (static_cast<std::int64_t>(difat_.size()) >= fatSectors) break;
  }
  if (difat_.size() <= at) return false;
  fatSector = difat_[at];
  return true;
}

// One FAT look-up. With 128 numbers in a FAT sector, sector 300 is number 44 of FAT sector 2, at
// byte 176. The result may be an end marker, which GetSectorOffset refuses later.
bool TCFBFReader::GetNextSector(std::uint32_t sector, std::uint32_t& next) const {
  const std::uint32_t perSector = static_cast<std::uint32_t>(sectorSize_) / 4;
  std::uint32_t fatSector = 0;
  std::int64_t position = 0;
  if (!GetFATSector(sector / perSector, fatSector) ||
      !GetSectorOffset((sector % perSector) * 4, fatSector, position))
    return false;
  if (position >= stream_->Size()) return false;
  std::uint8_t bytes[4];
  if (stream_->ReadAt(position, bytes, 4) != 4) return false;
  next = U32(bytes);
  return true;
}

bool TCFBFReader::SkipSectors(TSectorChain& chain, std::int64_t offset, std::int64_t& position) const {
  // A chain has no more sectors than the file: one that runs on past that loops.
  if (offset < 0 || offset >= stream_->Size()) return false;
  // With 512-byte sectors, offset 1300 lies in the chain's sector 2, at byte 276.
  const std::size_t index = static_cast<std::size_t>(offset / sectorSize_);
  if (chain.Sectors.empty()) chain.Sectors.push_back(chain.First);
  // Goes on from the last sector known, so reading a stream forwards costs one FAT look-up for
  // each new sector.
  while (chain.Sectors.size() <= index) {
    std::uint32_t next = 0;
    if (!GetNextSector(chain.Sectors.back(), next)) return false;
    chain.Sectors.push_back(next);
  }
  return GetSectorOffset(offset % sectorSize_, chain.Sectors[index], position);
}

// A mini sector is a piece of the mini stream, which is itself a chain of normal sectors. Mini
// sector 10 of 64 bytes starts at byte 640 there; with 512-byte sectors that is byte 128 of the
// chain's second sector.
bool TCFBFReader::GetMiniSectorOffset(std::uint32_t miniSector, std::int64_t& position) const {
  if (miniSector >= kFirstSpecialSector) return false;
  return SkipSectors(miniStreamChain_, static_cast<std::int64_t>(miniSector) * miniSectorSize_, position);
}

// The mini FAT holds four bytes for each mini sector and is spread along its own sector chain, so
// the entry is located through SkipSectors.
bool TCFBFReader::GetNextMiniSector(std::uint32_t miniSector, std::uint32_t& next) const {
  std::int64_t position = 0;
  std::uint8_t bytes[4];
  if (!SkipSectors(miniFatChain_, static_cast<std::int64_t>(miniSector) * 4, position) ||
      stream_->ReadAt(position, bytes, 4) != 4)
    return false;
  next = U32(bytes);
  return true;
}

bool TCFBFReader::ReadStreamBytes(std::int32_t entry, std::string& bytes) const {
  bytes.clear();
  if (entry < 0 || entry >= static_cast<std::int32_t>(directory_.size()) || directory_[entry].Position < 0) return false;
  const std::uint8_t* item = directory_[entry].Bytes;
  // The stored size comes from the file, so it is capped by the file's length and the property set
  // limit before memory is reserved for it.
  const std::uint64_t size = std::min<std::uint64_t>(
      {U64(item + 120), static_cast<std::uint64_t>(stream_->Size()), kMaxPropertySetBytes});
  // Streams smaller than the header's cutoff lie in mini sectors. The stored size decides, not the
  // capped one, since capping a large stream does not move it into the mini stream.
  const bool regular = U64(item + 120) >= U32(header_ + 56) || U64(item + 120) > 0xFFFFFFFFu;
  TSectorChain chain{U32(item + 116), {}};
  std::uint32_t miniSector = chain.First;
  const std::int64_t unit = regular ? sectorSize_ : miniSectorSize_;
  bytes.resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  // Each step adds a unit, so the walk ends after size / unit steps even on a looping chain.
  while (done < bytes.size()) {
    std::int64_t position = 0;
    if (regular ? !SkipSectors(chain, static_cast<std::int64_t>(done), position)
                : !GetMiniSectorOffset(miniSector, position))
      break;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(unit, bytes.size() - done));
    const std::size_t got = stream_->ReadAt(position, bytes.data() + done, want);
    done += got;
    // Stopping at a short read keeps done a multiple of unit on every further pass, so each read
    // starts at a sector boundary.
    if (got != want || done == bytes.size()) break;
    if (!regular && !GetNextMiniSector(miniSector, miniSector)) break;
  }
  bytes.resize(done);
  return done > 0;
}

// Reads the root from the start of the first directory sector and keeps it as entry 0. Its Name
// stays empty, so the look-ups by stream name pass over it.
bool TCFBFReader::ReadDirectory() {
  directory_.clear();
  std::int64_t position = 0;
  if (!GetSectorOffset(0, U32(header_ + 48), position)) return false;
  TCFBFFileDirectoryEntry root;
  if (stream_->ReadAt(position, root.Bytes, 128) != 128) return false;
  root.Position = position;
  directory_.push_back(root);
  // The other entries hang from the root's child link. If none of them can be read, the file is
  // refused.
  return WalkDirectoryTree(U32(root.Bytes + 76));
}

bool TCFBFReader::WalkDirectoryTree(std::uint32_t first) {
  // Left sibling, right sibling, then child, each entry once, without recursion.
  const std::int64_t limit = stream_->Size() / 128;
  std::vector<bool> visited;
  std::vector<std::uint32_t> pending{first};
  bool result = false;
  std::int32_t stored = 0;
  while (!pending.empty()) {
    const std::uint32_t entry = pending.back();
    pending.pop_back();
    // Entry 0 is the root and already stored. The limit also bounds how far visited and directory_
    // can grow from a wild link.
    if (entry == kNoEntry || entry >= limit || entry == 0) continue;
    if (visited.size() <= entry) visited.resize(entry + 1);
    if (visited[entry] || ++stored > kCfbfMaxDirectoryEntries) continue;
    visited[entry] = true;
    std::int64_t position = 0;
    // An entry that cannot be read is left out and its links are not followed, but the entries
    // still pending are.
    if (!SkipSectors(directoryChain_, static_cast<std::int64_t>(entry) * 128, position)) continue;
    TCFBFFileDirectoryEntry item;
    if (stream_->ReadAt(position, item.Bytes, 128) != 128) continue;
    item.Position = position;
    item.Name = TrimControls(Utf16BytesToUtf8(std::string_view(reinterpret_cast<const char*>(item.Bytes), 64), false, false));
    // Entries keep their own numbers as indexes; numbers not reached stay as gaps with Position
    // -1, which look-ups skip.
    if (directory_.size() <= entry) directory_.resize(entry + 1);
    directory_[entry] = item;
    result = true;
    // The last one pushed is taken first, so the child goes in before the siblings.
    pending.push_back(U32(item.Bytes + 76));
    pending.push_back(U32(item.Bytes + 72));
    pending.push_back(U32(item.Bytes + 68));
  }
  return result;
}

std::int32_t TCFBFReader::FindDirectoryEntry(const std::string& name) const {
  for (std::size_t i = 0; i < directory_.size(); ++i)
    if (directory_[i].Position >= 0 && directory_[i].Name == name) return static_cast<std::int32_t>(i);
  return -1;
}

bool TCFBFReader::ReadMetaInformation() {
  const std::int32_t summary = FindDirectoryEntry("SummaryInformation");
  const std::int32_t document = FindDirectoryEntry("DocumentSummaryInformation");
  if (summary < 0 && document < 0) return false;
  // The result is ignored so that one damaged set does not keep the other from being read. This
  // set goes first because the second may replace its page count.
  if (summary > 0) (void)ReadPropertySet(summary, 0);
  if (document > 0) (void)ReadPropertySet(document, 1);
  return true;
}

// Copies the stream into memory and walks the first section's property table, storing each known
// property as it comes. A failure part way returns false, but the facts stored before it stay in
// Meta.
bool TCFBFReader::ReadPropertySet(std::int32_t entry, int set) {
  std::string streamBytes;
  if (!ReadStreamBytes(entry, streamBytes)) return false;
  TMemoryReadStream data(streamBytes);
  std::uint8_t head[48];
  if (data.ReadAt(0, head, sizeof head) != sizeof head || head[0] != 0xFE || head[1] != 0xFF) return false;
  // The first section lies where its entry in the stream header says.
  const std::int64_t section = U32(head + 44);
  std::uint8_t buffer[8];
  if (data.ReadAt(section, buffer, 8) != 8) return false;
  // A section starts with its size and its property count. Eight bytes for each property follow:
  // an id and an offset counted from the section's start.
  const std::uint32_t count = U32(buffer + 4);
  if (count > kMaxProperties) return false;
  std::int32_t codePage = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    if (data.ReadAt(section + 8 + 8 * static_cast<std::int64_t>(k), buffer, 8) != 8) return false;
    const std::uint32_t id = U32(buffer), offset = U32(buffer + 4);
    const std::int64_t at = section + offset;
    std::uint8_t value[12];
    if (data.ReadAt(at, value, 8) != 8) return false;
    const std::uint16_t type = U16(value);
    const std::uint32_t word = U32(value + 4);
    // Applies to the strings listed after this property; any listed before it are decoded as
    // UTF-8.
    if (id == 1) codePage = static_cast<std::int32_t>(word);
    std::string text;
    std::int64_t number = 0;
    bool isText = false, isNumber = false;
    switch (type) {
      case 2: case 3: case 11: case 19:
        number = word;
        isNumber = true;
        break;
      case 30: {
        if (word > kMaxStringBytes) return false;
        std::string bytes(word, '\0');
        if (data.ReadAt(at + 8, bytes.data(), word) != word) return false;
        // The string ends at its zero byte, within its stored length.
        bytes.resize(fileinfo_detail::BeforeZero(bytes).size());
        // The set's own code page; UTF-8 without one or when no decoder knows it.
        if (codePage == 1252) text = Cp1252BytesToUtf8(bytes);
        else if (codePage > 0 && codePage != 65001 && codePage != 1200) text = DecodeBytesToText(codePage, bytes);
        if (text.empty() && codePage != 1252) text = DecodeBytesToText(65001, bytes);
        isText = true;
        break;
      }
      case 31: {
        // The length counts UTF-16 units here, so half the limit allows the same number of bytes
        // as for type 30.
        if (word > kMaxStringBytes / 2) return false;
        std::string bytes(word * 2u, '\0');
        if (data.ReadAt(at + 8, bytes.data(), bytes.size()) != bytes.size()) return false;
        // Cut only after decoding, because the raw bytes hold zeros inside ordinary letters: "A"
        // is 41 00.
        text = std::string(fileinfo_detail::BeforeZero(DecodeBytesToText(1200, bytes)));
        isText = true;
        break;
      }
      case 64: {
        // The read above brought in only the low half of the eight-byte time.
        if (data.ReadAt(at + 4, value + 4, 8) != 8) return false;
        const std::uint64_t fileTime = U64(value + 4);
        // Property 10 is a length of time in the same 100 ns units, not a date: 36000000000 is
        // 3600 seconds.
        if (set == 0 && id == 10) {
          number = static_cast<std::int64_t>(fileTime / 10000000u);
          isNumber = true;
        } else {
          // A time of 0 means the date was never set.
          if (fileTime != 0) text = FileTimeToText(fileTime);
          isText = true;
        }
        break;
      }
      default:
        break;
    }
    text = TrimControls(text);
    // A property of an unexpected type empties its fact instead of storing a misread value;
    // putNumber does the same with 0.
    auto putText = [&](std::string& fact) { fact = isText ? text : std::string(); };
    auto putNumber = [&](std::int64_t& fact) { fact = isNumber ? number : 0; };
    if (set == 0) {
      switch (id) {
        case 2: putText(Meta.Title); break;
        case 3: putText(Meta.Subject); break;
        case 4: putText(Meta.Author); break;
        case 5: putText(Meta.Keywords); break;
        case 6: putText(Meta.Comments); break;
        case 8: putText(Meta.LastAuthor); break;
        case 9: putText(Meta.RevisionNumber); break;
        case 10: putNumber(Meta.EditingTime); break;
        case 11: putText(Meta.LastPrinted); break;
        case 12: putText(Meta.Created); break;
        case 13: putText(Meta.LastSaved); break;
        case 14: putNumber(Meta.PageCount); break;
        case 15: putNumber(Meta.WordCount); break;
        case 16: putNumber(Meta.CharCount); break;
        case 18: putText(Meta.ApplicationName); break;
        default: break;
      }
    } else {
      switch (id) {
        case 5: putNumber(Meta.LineCount); break;
        case 6: putNumber(Meta.ParagraphCount); break;
        // Presentations keep their slide count here. It replaces the page count only when it is a
        // number, so the first set's value otherwise survives.
        case 7: if (isNumber) Meta.PageCount = number; break;
        default: break;
      }
    }
  }
  // Runs after the loop, since the two names may be listed in either order.
  if (Meta.Author.empty() && !Meta.LastAuthor.empty()) Meta.Author = Meta.LastAuthor;
  return true;
}

}  // namespace orv
