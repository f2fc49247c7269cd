// APE tags (versions 1 and 2) at the end of a file: every item, and the common items as
// texts. The base of the WavPack and Monkey's Audio readers. Reading never throws; the
// result code tells the outcome. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileinfo/read_stream.h"

namespace orv {

// Result codes of TAPEv2Tag::ReadFromStream.
inline constexpr std::int32_t kApeTagRead = 0;
inline constexpr std::int32_t kApeNoPreamble = 1;
inline constexpr std::int32_t kApeItemTooLarge = 7;
inline constexpr std::int32_t kApeBadVersion = 8;
inline constexpr std::int32_t kApeShortFooter = 9;
inline constexpr std::int32_t kApeReadError = 65535;

// Items kept from one tag at most; the rest of a larger item count is not read.
inline constexpr std::size_t kApeMaxItems = 65536;

class TAPEv2Tag;

// One item of a tag.
class TAPEv2Frame {
 public:
  std::string Name;
  std::int32_t FrameType = 0;  // 0 not set, 1 text, 2 binary
  std::vector<std::uint8_t> Data;
  std::int32_t Index = 0;
  TAPEv2Tag* Owner = nullptr;

  // Binary items: "BINARY " and the size text; text items: the value as UTF-8 without
  // trailing bytes below 0x21.
  std::string GetAsText() const;
  // As GetAsText; the process's multibyte page is UTF-8, so the decoding is the same.
  std::string GetAsAnsiText() const;
  bool SetAsText(std::string_view text);
};

class TAPEv2Tag {
 public:
  TAPEv2Tag() { Clear(); }
  virtual ~TAPEv2Tag() = default;
  TAPEv2Tag(const TAPEv2Tag&) = delete;
  TAPEv2Tag& operator=(const TAPEv2Tag&) = delete;

  void Clear();
  // Reads the tag at the end of a whole-file stream; the stream's position is kept.
  [[nodiscard]] std::int32_t ReadFromStream(TReadStream& stream) noexcept;
  std::int32_t FrameCount() const noexcept { return static_cast<std::int32_t>(Frames.size()); }
  TAPEv2Frame& AddFrame(std::string_view key);

  std::int64_t FileSize = 0;
  std::string Artist, Title, Album, Track, Genre, Year, Comment, DiscNumber;
  double Duration = 0;
  std::string FileName;
  bool Exists = false;
  std::int32_t TagVersion = 0;
  std::int32_t TagFlags = 0;
  std::int32_t TagSize = 0;
  std::vector<std::unique_ptr<TAPEv2Frame>> Frames;

 private:
  void FillFields();
  std::int32_t ReadItems(TReadStream& stream, std::uint32_t itemCount);
};

// True when no byte of the text lies in 0x7F-0x9F (also for the empty text).
bool TextHasNoC1Bytes(std::string_view text) noexcept;

// The size text of a binary value: "512 Byte", "2.000 KB", "1.500 MB" (three decimals, the
// unit chosen by the number of decimal digits, the divisor a power of 1024).
std::string ApeBinarySizeText(std::int64_t size);

}  // namespace orv
