// Byte builders for the audio reader tests: MPEG frames, ID3v1 and ID3v2 tags, APE tags,
// ADTS and AC-3 headers, and a temporary folder.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/test_util.h"

namespace orv::test {

inline std::string Be32Bytes(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
inline std::string Le32Bytes(std::uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
inline std::string Be16Bytes(std::uint16_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
inline std::string Le16Bytes(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
inline std::string Le64Bytes(std::uint64_t v) {
  return Le32Bytes(static_cast<std::uint32_t>(v)) + Le32Bytes(static_cast<std::uint32_t>(v >> 32));
}
inline std::string SyncsafeBytes(std::uint32_t v) {
  return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F), static_cast<char>((v >> 7) & 0x7F),
          static_cast<char>(v & 0x7F)};
}

// An MPEG-1 Layer III frame header (44.1 kHz unless sampleIndex says otherwise).
inline std::string MpegHeader(std::uint8_t bitRateIndex, std::uint8_t channelMode = 0, std::uint8_t padding = 0,
                              std::uint8_t sampleIndex = 0, std::uint8_t b1 = 0xFB) {
  return {'\xFF', static_cast<char>(b1), static_cast<char>((bitRateIndex << 4) | (sampleIndex << 2) | (padding << 1)),
          static_cast<char>(channelMode << 6)};
}

// A whole frame: the header, then zero bytes up to the length.
inline std::string MpegFrame(std::string header, std::size_t length) {
  header.resize(length, '\0');
  return header;
}

// count MPEG-1 Layer III frames of 128 kbit/s at 44.1 kHz without padding (417 bytes each).
inline std::string CbrFrames(std::size_t count, std::uint8_t channelMode = 0) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += MpegFrame(MpegHeader(9, channelMode), 417);
  return out;
}

// The ID3v1 tag; a track above 0 makes it ID3v1.1.
inline std::string Id3v1(std::string_view title, std::string_view artist, std::string_view album, std::string_view year,
                         std::string_view comment, std::uint8_t track, std::uint8_t genre) {
  const auto field = [](std::string_view text, std::size_t size) {
    std::string out(text.substr(0, size));
    out.resize(size, '\0');
    return out;
  };
  std::string out = "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4);
  if (track > 0) {
    out += field(comment, 28) + '\0' + static_cast<char>(track);
  } else {
    out += field(comment, 30);
  }
  out += static_cast<char>(genre);
  return out;
}

// One ID3v2 frame of the version (2: 3-character id and 24-bit size; 3: 32-bit size; 4:
// syncsafe size).
inline std::string Id3v2Frame(int version, std::string_view id, std::string_view data) {
  const auto size = static_cast<std::uint32_t>(data.size());
  if (version == 2)
    return std::string(id) + std::string{static_cast<char>(size >> 16), static_cast<char>(size >> 8), static_cast<char>(size)} +
           std::string(data);
  return std::string(id) + (version == 3 ? Be32Bytes(size) : SyncsafeBytes(size)) + std::string(2, '\0') +
         std::string(data);
}

// A text frame's data: the encoding byte and the bytes.
inline std::string TextData(std::uint8_t encoding, std::string_view bytes) {
  return static_cast<char>(encoding) + std::string(bytes);
}

// The ID3v2 tag around the body (frames, padding, an extended header), its size counting
// the body only.
inline std::string Id3v2Tag(int version, std::string_view body, std::uint8_t flags = 0) {
  return std::string("ID3") + static_cast<char>(version) + '\0' + static_cast<char>(flags) +
         SyncsafeBytes(static_cast<std::uint32_t>(body.size())) + std::string(body);
}

// UTF-16 bytes of an ASCII text.
inline std::string Utf16Ascii(std::string_view text, bool bigEndian) {
  std::string out;
  for (char c : text) {
    if (bigEndian) out += '\0';
    out += c;
    if (!bigEndian) out += '\0';
  }
  return out;
}

// One APE item and the footer that closes a tag of the items (version 2000 unless given).
inline std::string ApeItem(std::string_view key, std::string_view value, std::uint32_t flags = 0) {
  return Le32Bytes(static_cast<std::uint32_t>(value.size())) + Le32Bytes(flags) + std::string(key) + '\0' +
         std::string(value);
}
inline std::string ApeFooter(std::size_t itemBytes, std::uint32_t itemCount, std::uint32_t version = 2000) {
  return std::string("APETAGEX") + Le32Bytes(version) + Le32Bytes(static_cast<std::uint32_t>(itemBytes + 32)) +
         Le32Bytes(itemCount) + Le32Bytes(0) + std::string(8, '\0');
}

// A 7-byte ADTS header: sampling index, channel configuration, frame length, raw blocks - 1.
inline std::string AdtsHeader(std::uint8_t rateIndex, std::uint8_t channels, std::uint32_t frameLength,
                              std::uint8_t blocksMinusOne = 0) {
  return {'\xFF',
          '\xF1',
          static_cast<char>((1 << 6) | (rateIndex << 2) | (channels >> 2)),
          static_cast<char>(((channels & 3) << 6) | ((frameLength >> 11) & 3)),
          static_cast<char>((frameLength >> 3) & 0xFF),
          static_cast<char>(((frameLength & 7) << 5) | 0x1F),
          static_cast<char>(0xFC | blocksMinusOne)};
}

// A folder of its own under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-media-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // Writes the bytes to a file of that name in the folder and returns its path.
  std::string Write(const std::string& name, std::string_view bytes) const {
    const std::string path = path_ + "/" + name;
    WriteBytes(path, bytes);
    return path;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace orv::test
