/*
 * Reads Exif tags from a TIFF structure, either at a given offset or from the first Exif segment
 * of a JPEG. It works in two passes: the first follows the chain of directories and stores their
 * raw entries, the second finds each entry's value and copies known tags into named fields. The
 * byte order found in the TIFF header steers every number read after it; when that header is
 * skipped, SwapBytes must already be right.
 */
#include "fileinfo/exif_reader.h"

#include <charconv>
#include <cstring>
#include <set>

namespace orv {

namespace {

// Bytes per value for the TIFF type codes. Codes not listed, text and plain bytes among them,
// count as 1.
std::int64_t TypeSize(std::uint16_t type) {
  switch (type) {
    case 3:
    case 8:
      return 2;
    case 4:
    case 9:
    case 11:
      return 4;
    case 5:
    case 10:
    case 12:
      return 8;
    default:
      return 1;
  }
}

// Cuts spaces, control characters and the closing NUL from both ends; those inside stay. The cast
// to unsigned char matters: where char is signed, bytes from 128 on would be negative and be cut
// as well.
std::string TrimBelow33(std::string text) {
  std::size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) < 33) ++first;
  std::size_t last = text.size();
  while (last > first && static_cast<unsigned char>(text[last - 1]) < 33) --last;
  return text.substr(first, last - first);
}

// Fifteen significant digits with a point, whatever the C locale's numeric settings are.
std::string GeneralFloat(double value) {
  // Room enough for sign, point, 15 digits and exponent. No NUL is written, so the returned end
  // pointer sets the length; 1.0 / 3 becomes 0.333333333333333.
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
  return std::string(buffer, end);
}

}  // namespace

// SwapBytes means big-endian data, whatever the host's order is. The bytes 01 12 give 0x0112 = 274
// with it and 0x1201 without.
std::uint16_t TExifReader::Get16(const std::uint8_t* p) const {
  return SwapBytes ? static_cast<std::uint16_t>(p[0] << 8 | p[1]) : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}

std::uint32_t TExifReader::Get32(const std::uint8_t* p) const {
  return SwapBytes ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
                   : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
}

// ReadFromStream does not call this and appends to Items, Directories and UnknownTags, so call it
// before using a reader again. The byte order and the option flags are kept.
void TExifReader::Clear() {
  Items.clear();
  Directories.clear();
  ImageDescription.clear();
  ImageWidth = ImageLength = Orientation = 0;
  Make.clear();
  Model.clear();
  XResolution = YResolution = 0;
  ResolutionUnit = 0;
  DateTime.clear();
  Software.clear();
  Copyright.clear();
  Artist.clear();
  UnknownTags.clear();
}

void TExifReader::AddItem(std::uint16_t dirIndex, std::uint16_t tag, std::uint32_t valueField, std::uint32_t count,
                          std::uint16_t type, std::int64_t entryPos) {
  TExifItem item;
  item.EntryPos = entryPos;
  item.TagId = tag;
  item.DataType = type;
  item.ValueCount = count;
  item.ValueField = valueField;
  // Widened before the multiplication: a count near 2^32 times 8 would not fit 32 bits.
  item.ByteSize = static_cast<std::int64_t>(count) * TypeSize(type);
  item.DirIndex = dirIndex;
  Items.push_back(std::move(item));
}

// First pass. The offset is that of the Exif header unless SkipExifHeader is set. The early false
// returns leave before ReadValues, so entries already stored have no values then; a break out of
// the loop still gets them resolved.
bool TExifReader::ReadFromStream(TReadStream& stream, std::int64_t baseOffset) {
  stream.Seek(baseOffset);
  const std::int64_t base = stream.Position();
  if (!SkipExifHeader) {
    std::uint8_t head[6];
    if (stream.Remaining() < 6 || !stream.ReadExact(head, 6)) return false;
    if (std::memcmp(head, "Exif\0\0", 6) != 0) return false;
  }
  if (!SkipTiffHeader) {
    std::uint8_t head[8];
    if (stream.Remaining() < 8 || !stream.ReadExact(head, 8)) return false;
    // The signature includes the offset of the first directory, which must be 8. That directory
    // then follows the header directly, and no seek is needed to reach it.
    if (std::memcmp(head, "II\x2A\0\x08\0\0\0", 8) == 0) {
      SwapBytes = false;
    } else if (std::memcmp(head, "MM\0\x2A\0\0\0\x08", 8) == 0) {
      SwapBytes = true;
    } else {
      return false;
    }
  }
  std::set<std::int64_t> visited;
  for (;;) {
    if (stream.Remaining() < 2) return false;
    const std::int64_t dirPos = stream.Position();
    // A chain that leads back to a directory already read would go round forever; it ends here, as
    // does one that is too long.
    if (!visited.insert(dirPos).second || Directories.size() >= kMaxDirectories) break;
    std::uint8_t countBytes[2];
    if (!stream.ReadExact(countBytes, 2)) return false;
    TDirectoryItem dir;
    dir.DirPos = dirPos;
    dir.EntryCount = Get16(countBytes);
    // 2 bytes of count, 12 for each entry and 4 for the next offset: 10 entries make 126.
    dir.DirSize = 12 * dir.EntryCount + 6;
    Directories.push_back(dir);
    const std::uint16_t dirIndex = static_cast<std::uint16_t>(Directories.size() - 1);
    if (stream.Remaining() < 12 * std::int64_t{dir.EntryCount}) return false;
    for (std::uint32_t i = 0; i < dir.EntryCount; ++i) {
      const std::int64_t entryPos = stream.Position();
      std::uint8_t e[12];
      if (!stream.ReadExact(e, 12)) return false;
      // An entry holds tag, type, count and value field, at bytes 0, 2, 4 and 8.
      AddItem(dirIndex, Get16(e), Get32(e + 8), Get32(e + 4), Get16(e + 2), entryPos);
    }
    if (ReadOnlyFirstIFD) break;
    std::uint8_t next[4];
    if (!stream.ReadExact(next, 4)) break;
    const std::uint32_t offset = Get32(next);
    Directories.back().NextOffset = offset;
    if (offset == 0 || offset > stream.Size()) break;
    // Offsets count from the TIFF header, 6 bytes after the start of the Exif header: base 12 and
    // offset 300 lead to 318.
    stream.Seek(base + 6 + offset);
  }
  ReadValues(stream, base);
  return Count() > 0 && DirectoryCount() > 0;
}

// Second pass, once all entries are known. Values are fetched by absolute position. When several
// directories carry the same tag, the named field keeps the last value.
void TExifReader::ReadValues(TReadStream& stream, std::int64_t baseOffset) {
  const std::int64_t size = stream.Size();
  for (TExifItem& item : Items) {
    std::int64_t valuePos;
    // Up to 4 bytes sit in the entry itself, at its byte 8; for more, the field holds an offset.
    // With field 200, base 12, offsets relative to the base and an Exif header, the value is at
    // 200 + 12 + 6 = 218.
    if (item.ByteSize > 4) {
      valuePos = item.ValueField + (DataValueOffsetsRelativeToIFD ? baseOffset : 0) + (SkipExifHeader ? 0 : 6);
    } else {
      valuePos = item.EntryPos + 8;
    }
    item.ValuePos = static_cast<std::uint32_t>(valuePos);
    // Comparing with size - valuePos, after valuePos is known to be in range, avoids a sum that
    // could overflow.
    const bool inside = valuePos >= 0 && valuePos <= size && item.ByteSize <= size - valuePos;
    switch (item.DataType) {
      case 1:
      case 4:
        item.IntValue = static_cast<std::int32_t>(item.ValueField);
        item.ValueText = std::to_string(item.IntValue);
        break;
      case 3: {
        std::uint32_t v = item.ValueField;
        // In big-endian data a single 16-bit value fills the first half of the field: 00 06 00 00
        // is read as 0x00060000, and exchanging the halves gives 6.
        if (SwapBytes) v = (v >> 16) | (v << 16);
        item.IntValue = static_cast<std::int32_t>(v);
        item.ValueText = std::to_string(item.IntValue);
        break;
      }
      case 2: {
        // This continue belongs to the for loop, so the tag switch is passed over too and the
        // named field stays as it was.
        if (!inside) continue;
        const std::int64_t length = item.ByteSize < kMaxTextBytes ? item.ByteSize : kMaxTextBytes;
        std::string text(static_cast<std::size_t>(length), '\0');
        // A short read shrinks the text to the bytes that came.
        text.resize(stream.ReadAt(valuePos, text.data(), text.size()));
        item.ValueText = TrimBelow33(std::move(text));
        break;
      }
      case 5:
      case 10: {
        if (!inside) continue;
        std::uint8_t r[8];
        if (stream.ReadAt(valuePos, r, 8) != 8) continue;
        const std::uint32_t num = Get32(r);
        const std::uint32_t den = Get32(r + 4);
        // With a zero denominator FloatValue keeps its initial value, and the text is made from
        // that. Type 10 is signed: a numerator of 0xFFFFFFFF over 2 gives -0.5.
        if (den != 0) {
          item.FloatValue = item.DataType == 5
                                ? static_cast<double>(num) / den
                                : static_cast<double>(static_cast<std::int32_t>(num)) / static_cast<std::int32_t>(den);
        }
        item.ValueText = GeneralFloat(item.FloatValue);
        break;
      }
      default:
        item.ValueText = "UNKNOWN_DATA_TYPE:" + std::to_string(item.DataType);
        break;
    }
    switch (item.TagId) {
      case 256:
        ImageWidth = item.IntValue;
        break;
      case 257:
        ImageLength = item.IntValue;
        break;
      case 270:
        ImageDescription = item.ValueText;
        break;
      case 271:
        Make = item.ValueText;
        break;
      case 272:
        Model = item.ValueText;
        break;
      case 274:
        Orientation = item.IntValue;
        break;
      case 282:
        XResolution = item.FloatValue;
        break;
      case 283:
        YResolution = item.FloatValue;
        break;
      case 296:
        ResolutionUnit = item.IntValue;
        break;
      case 305:
        Software = item.ValueText;
        break;
      case 306:
        DateTime = item.ValueText;
        break;
      case 315:
        Artist = item.ValueText;
        break;
      case 33432:
        Copyright = item.ValueText;
        break;
      default:
        // Collects the numbers of tags without a field, each followed by a space.
        UnknownTags += std::to_string(item.TagId);
        UnknownTags += ' ';
        break;
    }
  }
}

}  // namespace orv

namespace orv {

// Walks the segments from the start-of-image marker and hands the first Exif segment to the
// reader, whose result is final; later segments are not tried.
bool ReadJpegExif(TReadStream& stream, TExifReader& exif) {
  std::uint8_t b[4];
  if (stream.ReadAt(0, b, 2) != 2 || b[0] != 0xFF || b[1] != 0xD8) return false;
  std::int64_t pos = 2;
  // Every fill byte moves on by one, every segment by at least its 4 header bytes.
  while (stream.ReadAt(pos, b, 4) == 4 && b[0] == 0xFF) {
    const std::uint8_t marker = b[1];
    if (marker == 0xFF) {  // a fill byte before the marker
      ++pos;
      continue;
    }
    // Image data or the end of the image follows, and the walk from segment to segment cannot go
    // on.
    if (marker == 0xDA || marker == 0xD9) break;
    const std::int64_t length = b[2] << 8 | b[3];
    // The length counts its own two bytes, so less than 2 is invalid.
    if (length < 2) break;
    if (marker == 0xE1) {
      // Other data, such as XMP, uses this marker too, so the identifier decides; a segment
      // without it is passed over.
      std::uint8_t id[6];
      if (stream.ReadAt(pos + 4, id, 6) == 6 && std::memcmp(id, "Exif\0\0", 6) == 0)
        return exif.ReadFromStream(stream, pos + 4);
    }
    // The marker's 2 bytes are not in the length: a segment at 2 with length 16 is followed by one
    // at 20.
    pos += 2 + length;
  }
  return false;
}

}  // namespace orv
