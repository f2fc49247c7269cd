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
// syncsafe size), with the two flag bytes of versions 3 and 4.
inline std::string Id3v2Frame(int version, std::string_view id, std::string_view data, std::uint16_t flags = 0) {
  const auto size = static_cast<std::uint32_t>(data.size());
  if (version == 2)
    return std::string(id) + std::string{static_cast<char>(size >> 16), static_cast<char>(size >> 8), static_cast<char>(size)} +
           std::string(data);
  return std::string(id) + (version == 3 ? Be32Bytes(size) : SyncsafeBytes(size)) +
         std::string{static_cast<char>(flags >> 8), static_cast<char>(flags)} + std::string(data);
}

// The bytes unsynchronised as an ID3v2 writer does it: a 00 after every FF that a byte of
// 111xxxxx or a 00 follows, and after a final FF.
inline std::string Unsynchronised(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += bytes[i];
    if (static_cast<unsigned char>(bytes[i]) != 0xFF) continue;
    if (i + 1 == bytes.size() || static_cast<unsigned char>(bytes[i + 1]) >= 0xE0 || bytes[i + 1] == '\0') out += '\0';
  }
  return out;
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

// ID3v2 tags whose title is "Caf\xC3\xA9" and whose artist is "\xC3\x9Cn\xC3\xAF", both in UTF-16
// with a little-endian byte order mark (FF FE: a false sync), unsynchronised in each way the
// versions allow; padding follows the frames.
struct UnsynchronisedTagCase {
  const char* what;
  std::string tag;
};
inline std::vector<UnsynchronisedTagCase> UnsynchronisedTags() {
  const std::string title(
      "\xFF\xFE"
      "C\0a\0f\0\xE9\0",
      10);
  const std::string artist(
      "\xFF\xFE"
      "\xDC\0n\0\xEF\0",
      8);
  // Frames of version 2, 3 or 4 with the frame flags; version 4 frames unsynchronised one by
  // one (by their flag or the tag's), a data length or a group byte first where the flags
  // say so.
  const auto frames = [&](int version, std::uint16_t flags, bool tagFlag = false) {
    const auto data = [&](const std::string& text) {
      std::string plain = TextData(1, text);
      if (flags & 0x0001) plain = SyncsafeBytes(static_cast<std::uint32_t>(plain.size())) + plain;
      if ((version == 3 && (flags & 0x0020)) || (version == 4 && (flags & 0x0040))) plain = "\x07" + plain;
      return version == 4 && ((flags & 0x0002) || tagFlag) ? Unsynchronised(plain) : plain;
    };
    return Id3v2Frame(version, version == 2 ? "TT2" : "TIT2", data(title), flags) +
           Id3v2Frame(version, version == 2 ? "TP1" : "TPE1", data(artist), flags) + std::string(16, '\0');
  };
  const std::string extended3 = Be32Bytes(6) + std::string(6, '\0');
  const std::string extended4 = SyncsafeBytes(6) + std::string("\x01\0", 2);
  return {
      {"2.3, tag flag", Id3v2Tag(3, Unsynchronised(frames(3, 0)), 0x80)},
      {"2.3, tag flag, extended header", Id3v2Tag(3, Unsynchronised(extended3 + frames(3, 0)), 0xC0)},
      {"2.2, tag flag", Id3v2Tag(2, Unsynchronised(frames(2, 0)), 0x80)},
      {"2.4, frame flag", Id3v2Tag(4, frames(4, 0x0002))},
      {"2.4, frame flag, data length", Id3v2Tag(4, frames(4, 0x0003))},
      {"2.4, frame flag, group byte", Id3v2Tag(4, frames(4, 0x0042))},
      {"2.4, tag flag only", Id3v2Tag(4, frames(4, 0, true), 0x80)},
      {"2.4, extended header, frame flag", Id3v2Tag(4, extended4 + frames(4, 0x0002), 0x40)},
      {"2.3, group byte", Id3v2Tag(3, frames(3, 0x0020))},
  };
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
