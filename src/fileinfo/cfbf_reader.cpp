#include "fileinfo/cfbf_reader.h"
#include "fileinfo/detail/texts.h"

#include <cstdio>
#include <cstring>

#include "fileinfo/read_stream.h"
#include "textfiles/dispatch.h"
#include "textfiles/unicode_forms.h"

namespace orv {
namespace {

constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
constexpr std::uint32_t kFirstSpecialSector = 0xFFFFFFFAu;
constexpr std::uint32_t kMaxStringBytes = 1u << 20;
constexpr std::uint32_t kMaxProperties = 4096;

std::uint32_t U32(const std::uint8_t* p) noexcept {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) noexcept { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint64_t U64(const std::uint8_t* p) noexcept { return U32(p) | (static_cast<std::uint64_t>(U32(p + 4)) << 32); }

std::string TrimControls(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::string FileTimeToText(std::uint64_t fileTime) {
  const std::int64_t seconds = static_cast<std::int64_t>(fileTime / 10000000u);
  std::int64_t days = seconds / 86400 - 134774;  // days since 1970-01-01
  const std::int64_t rest = seconds % 86400;
  // Civil date from days since the epoch.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(rest / 3600),
                static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  return text;
}

TCFBFReader::TCFBFReader() { ClearMetaInformation(); }
TCFBFReader::~TCFBFReader() = default;

void TCFBFReader::ClearMetaInformation() { Meta = TCFBFMetaInformationX(); }

bool TCFBFReader::OpenFile(const std::string& fileName) {
  if (!IsRegularFile(fileName)) return false;
  file_ = TFileReadStream::Open(fileName);
  if (!file_) return false;
  stream_ = file_.get();
  return ReadHeader();
}

bool TCFBFReader::OpenStream(TReadStream& stream) {
  stream_ = &stream;
  return ReadHeader();
}

bool TCFBFReader::ReadHeader() {
  if (stream_->Size() < 1536) return false;
  if (stream_->ReadAt(0, header_, 512) != 512 || std::memcmp(header_, kSignature, 8) != 0) return false;
  const std::uint16_t major = U16(header_ + 26);
  if (major != 3 && major != 4) return false;
  const std::uint16_t miniShift = U16(header_ + 32);
  if (miniShift > 16) return false;  // no real file has mini sectors beyond 64 KiB
  sectorSize_ = major == 3 ? 512 : 4096;
  miniSectorSize_ = std::int64_t{1} << miniShift;
  if (!ReadDirectory()) {
    sectorSize_ = 0;
    return false;
  }
  if (!directory_.empty()) miniStreamStart_ = U32(directory_[0].Bytes + 116);
  return true;
}

bool TCFBFReader::GetSectorOffset(std::int64_t offset, std::uint32_t sector, std::int64_t& position) const {
  if (sector >= kFirstSpecialSector) return false;
  position = (static_cast<std::int64_t>(sector) + 1) * sectorSize_ + offset;
  return true;
}

bool TCFBFReader::GetNextSector(std::uint32_t sector, std::uint32_t& next) const {
  const std::uint32_t perSector = static_cast<std::uint32_t>(sectorSize_) / 4;
  const std::uint32_t index = sector / perSector;
  if (index > 108) return false;
  std::int64_t position = 0;
  if (!GetSectorOffset((sector % perSector) * 4, U32(header_ + 76 + index * 4), position)) return false;
  if (position >= stream_->Size()) return false;
  std::uint8_t bytes[4];
  if (stream_->ReadAt(position, bytes, 4) != 4) return false;
  next = U32(bytes);
  return true;
}

bool TCFBFReader::SkipSectors(std::uint32_t& sector, std::int64_t& offset) const {
  // Any chain longer than the file has sectors is a loop.
  if (offset >= stream_->Size()) return false;
  while (offset >= sectorSize_) {
    offset -= sectorSize_;
    if (!GetNextSector(sector, sector)) return false;
  }
  return true;
}

bool TCFBFReader::GetMiniSectorOffset(std::uint32_t miniSector, std::int64_t& position) const {
  if (miniSector >= kFirstSpecialSector) return false;
  std::int64_t offset = static_cast<std::int64_t>(miniSector) * miniSectorSize_;
  std::uint32_t sector = miniStreamStart_;
  return SkipSectors(sector, offset) && GetSectorOffset(offset, sector, position);
}

bool TCFBFReader::GetStreamOffset(std::int32_t entry, std::int64_t& position) const {
  if (entry < 0 || entry >= static_cast<std::int32_t>(directory_.size()) || directory_[entry].Position < 0) return false;
  const std::uint8_t* bytes = directory_[entry].Bytes;
  const std::uint64_t size = U64(bytes + 120);
  const std::uint32_t start = U32(bytes + 116);
  if (size >= U32(header_ + 56) || size > 0xFFFFFFFFu) return GetSectorOffset(0, start, position);
  return GetMiniSectorOffset(start, position);
}

bool TCFBFReader::ReadDirectory() {
  directory_.clear();
  std::int64_t position = 0;
  if (!GetSectorOffset(0, U32(header_ + 48), position)) return false;
  TCFBFFileDirectoryEntry root;
  if (stream_->ReadAt(position, root.Bytes, 128) != 128) return false;
  root.Position = position;
  directory_.push_back(root);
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
    if (entry == kNoEntry || entry >= limit || entry == 0) continue;
    if (visited.size() <= entry) visited.resize(entry + 1);
    if (visited[entry] || ++stored > kCfbfMaxDirectoryEntries) continue;
    visited[entry] = true;
    std::uint32_t sector = U32(header_ + 48);
    std::int64_t offset = static_cast<std::int64_t>(entry) * 128, position = 0;
    if (!SkipSectors(sector, offset) || !GetSectorOffset(offset, sector, position)) continue;
    TCFBFFileDirectoryEntry item;
    if (stream_->ReadAt(position, item.Bytes, 128) != 128) continue;
    item.Position = position;
    item.Name = TrimControls(Utf16BytesToUtf8(std::string_view(reinterpret_cast<const char*>(item.Bytes), 64), false, false));
    if (directory_.size() <= entry) directory_.resize(entry + 1);
    directory_[entry] = item;
    result = true;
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
  if (summary > 0) (void)ReadPropertySet(summary, 0);
  if (document > 0) (void)ReadPropertySet(document, 1);
  return true;
}

bool TCFBFReader::ReadPropertySet(std::int32_t entry, int set) {
  std::int64_t streamStart = 0;
  if (!GetStreamOffset(entry, streamStart)) return false;
  std::uint8_t head[48];
  if (stream_->ReadAt(streamStart, head, sizeof head) != sizeof head || head[0] != 0xFE || head[1] != 0xFF) return false;
  // The first section lies where its entry in the stream header says.
  const std::uint32_t sectionOffset = U32(head + 44);
  const std::int64_t section = streamStart + sectionOffset;
  std::uint8_t buffer[8];
  if (stream_->ReadAt(section, buffer, 8) != 8) return false;
  const std::uint32_t count = U32(buffer + 4);
  if (count > kMaxProperties) return false;
  std::int32_t codePage = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    if (stream_->ReadAt(section + 8 + 8 * static_cast<std::int64_t>(k), buffer, 8) != 8) return false;
    const std::uint32_t id = U32(buffer), offset = U32(buffer + 4);
    const std::int64_t at = section + offset;
    std::uint8_t value[12];
    if (stream_->ReadAt(at, value, 8) != 8) return false;
    const std::uint16_t type = U16(value);
    const std::uint32_t word = U32(value + 4);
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
        if (stream_->ReadAt(at + 8, bytes.data(), word) != word) return false;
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
        if (word > kMaxStringBytes / 2) return false;
        std::string bytes(word * 2u, '\0');
        if (stream_->ReadAt(at + 8, bytes.data(), bytes.size()) != bytes.size()) return false;
        text = std::string(fileinfo_detail::BeforeZero(DecodeBytesToText(1200, bytes)));
        isText = true;
        break;
      }
      case 64: {
        if (stream_->ReadAt(at + 4, value + 4, 8) != 8) return false;
        const std::uint64_t fileTime = U64(value + 4);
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
        case 7: if (isNumber) Meta.PageCount = number; break;
        default: break;
      }
    }
  }
  if (Meta.Author.empty() && !Meta.LastAuthor.empty()) Meta.Author = Meta.LastAuthor;
  return true;
}

}  // namespace orv
