// Byte builders for the picture reader tests: TIFF directories (also inside Exif blocks),
// JPEG segments and PNG chunks; the probe's picture facts of a file.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "media_fixtures.h"

namespace orv::test {

// One TIFF directory entry; data longer than 4 bytes is stored after the directory.
struct TiffEntry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::uint32_t value = 0;  // used when data is empty
  std::string data;         // raw bytes in the block's byte order
};

// A TIFF block: header, one directory at offset 8, its values, the next offset given.
inline std::string TiffBlock(bool bigEndian, const std::vector<TiffEntry>& entries, std::uint32_t nextOffset = 0) {
  const auto w16 = [&](std::uint16_t v) { return bigEndian ? Be16Bytes(v) : Le16Bytes(v); };
  const auto w32 = [&](std::uint32_t v) { return bigEndian ? Be32Bytes(v) : Le32Bytes(v); };
  std::string out = bigEndian ? std::string("MM\0\x2A", 4) : std::string("II\x2A\0", 4);
  out += w32(8);
  out += w16(static_cast<std::uint16_t>(entries.size()));
  std::uint32_t dataOffset = 8 + 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
  std::string data;
  for (const TiffEntry& e : entries) {
    out += w16(e.tag) + w16(e.type) + w32(e.count);
    if (e.data.empty()) {
      out += e.type == 3 ? w16(static_cast<std::uint16_t>(e.value)) + std::string(2, '\0') : w32(e.value);
    } else if (e.data.size() <= 4) {
      std::string field = e.data;
      field.resize(4, '\0');
      out += field;
    } else {
      out += w32(dataOffset + static_cast<std::uint32_t>(data.size()));
      data += e.data;
    }
  }
  out += w32(nextOffset);
  return out + data;
}

inline std::string Rational(bool bigEndian, std::uint32_t num, std::uint32_t den) {
  return bigEndian ? Be32Bytes(num) + Be32Bytes(den) : Le32Bytes(num) + Le32Bytes(den);
}

// A JPEG segment: marker, big-endian length (counting itself), payload.
inline std::string JpegSegment(std::uint8_t marker, const std::string& payload) {
  return std::string("\xFF", 1) + static_cast<char>(marker) +
         Be16Bytes(static_cast<std::uint16_t>(payload.size() + 2)) + payload;
}

inline std::string Jfif(std::uint8_t unit, std::uint16_t x, std::uint16_t y) {
  return JpegSegment(0xE0, std::string("JFIF\0\x01\x02", 7) + static_cast<char>(unit) + Be16Bytes(x) + Be16Bytes(y) +
                               std::string(2, '\0'));
}

// A baseline frame header.
inline std::string JpegFrame(std::uint16_t width, std::uint16_t height, std::uint8_t components) {
  return JpegSegment(0xC0, std::string(1, '\x08') + Be16Bytes(height) + Be16Bytes(width) +
                               static_cast<char>(components) + std::string(3 * components, '\x11'));
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
  return Be32Bytes(static_cast<std::uint32_t>(data.size())) + type + data + std::string(4, '\0');
}

inline std::string PngFile(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colorType,
                           const std::string& more = {}) {
  return std::string("\x89PNG\r\n\x1A\n", 8) +
         PngChunk("IHDR", Be32Bytes(width) + Be32Bytes(height) + static_cast<char>(depth) +
                              static_cast<char>(colorType) + std::string(3, '\0')) +
         more + PngChunk("IEND", "");
}

#ifdef ORVALIS_PROBE
// The lines "Name=value" of `orvalis-probe image FILE` as a map.
inline std::map<std::string, std::string> ProbeImage(const std::string& path) {
  std::map<std::string, std::string> facts;
  std::istringstream lines(RunCommand(std::string(ORVALIS_PROBE) + " image '" + path + "'"));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) facts[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return facts;
}
#endif

}  // namespace orv::test
