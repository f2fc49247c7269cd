// Reads the TIFF-structured directory of an Exif block (as found in a JPEG APP1 segment) and
// keeps the values of the common picture tags. One object reads one block; one thread at a
// time. Offsets and counts come from the file and are checked against the stream before
// anything is read; a directory chain that comes back to a directory already read ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "fileinfo/read_stream.h"

namespace orv {

struct TExifItem {
  std::int64_t EntryPos = 0;
  std::uint16_t TagId = 0;
  std::uint16_t DataType = 0;
  std::uint32_t ValueCount = 0;
  std::uint32_t ValueField = 0;
  std::int64_t ByteSize = 0;  // 64-bit: count times type size cannot overflow
  std::uint32_t ValuePos = 0;
  std::string ValueText;
  std::int32_t IntValue = 0;
  double FloatValue = 0;
  std::uint16_t DirIndex = 0;
};
using TExifItemArray = std::vector<TExifItem>;

struct TDirectoryItem {
  std::int64_t DirPos = 0;
  std::int32_t DirSize = 0;
  std::uint16_t EntryCount = 0;
  std::uint32_t NextOffset = 0;
};
using TDirectoryArray = std::vector<TDirectoryItem>;

class TExifReader {
 public:
  // At most this many directories are read from one chain.
  static constexpr std::size_t kMaxDirectories = 256;
  // ASCII values longer than this are cut.
  static constexpr std::int64_t kMaxTextBytes = 64 * 1024;

  TExifReader() { Clear(); }

  void Clear();
  // Reads the block whose Exif header starts at baseOffset. True when at least one entry and
  // one directory were read. Appends to what an earlier call read.
  [[nodiscard]] bool ReadFromStream(TReadStream& stream, std::int64_t baseOffset);
  void AddItem(std::uint16_t dirIndex, std::uint16_t tag, std::uint32_t valueField, std::uint32_t count,
               std::uint16_t type, std::int64_t entryPos);
  void ReadValues(TReadStream& stream, std::int64_t baseOffset);

  // 1 says the resolution has no absolute unit (as JFIF's unit 0): no unit, as the JFIF
  // and TIFF readers take it; 0 (no tag) is the Exif default, inch.
  std::string ResolutionUnitAsString() const {
    return ResolutionUnit == 3 ? "dpc" : ResolutionUnit == 1 ? "" : "dpi";
  }
  TResolutionUnit ResolutionUnitAsTResolutionUnit() const {
    return ResolutionUnit == 3   ? resolutionUnitCentimeter
           : ResolutionUnit == 1 ? resolutionUnitUnknown
                                 : resolutionUnitInch;
  }
  std::int32_t Count() const { return static_cast<std::int32_t>(Items.size()); }
  std::int32_t DirectoryCount() const { return static_cast<std::int32_t>(Directories.size()); }

  TExifItemArray Items;
  TDirectoryArray Directories;
  std::string ImageDescription;
  std::int32_t ImageWidth = 0;
  std::int32_t ImageLength = 0;
  std::int32_t Orientation = 0;
  std::string Make;
  std::string Model;
  double XResolution = 0;
  double YResolution = 0;
  std::int32_t ResolutionUnit = 0;
  std::string DateTime;
  std::string Software;
  std::string Copyright;
  std::string Artist;
  std::string UnknownTags;

  bool SkipExifHeader = false;
  bool SkipTiffHeader = false;
  bool SwapBytes = false;
  bool DataValueOffsetsRelativeToIFD = true;
  bool ReadOnlyFirstIFD = true;

 private:
  std::uint16_t Get16(const std::uint8_t* p) const;
  std::uint32_t Get32(const std::uint8_t* p) const;
};

}  // namespace orv

namespace orv {

// Reads the first Exif block of a JPEG stream's APP1 segments (walking the segments up to
// the start of the scan). True when a block was read.
[[nodiscard]] bool ReadJpegExif(TReadStream& stream, TExifReader& exif);

}  // namespace orv
