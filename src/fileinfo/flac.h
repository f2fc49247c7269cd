// FLAC files, native (after an optional ID3v2 prefix) and in Ogg: the STREAMINFO facts and
// the Vorbis comments, read through a buffered stream (buffered_stream.h). A metadata block
// cut short inside raises EReadError; a block sequence that ends without a last-block flag
// ends at the end of the data. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileinfo/media_base.h"
#include "fileinfo/read_stream.h"

namespace orv {

// Result codes of TFlacTag::ReadFromStream.
inline constexpr std::int32_t kFlacRead = 0;
inline constexpr std::int32_t kFlacStreamInfoLast = 1;
inline constexpr std::int32_t kFlacEmpty = 4;
inline constexpr std::int32_t kFlacBadOggVersion = 7;
inline constexpr std::int32_t kFlacNotFlac = 8;

class TFlacTag;

class TVorbisComment {
 public:
  std::string Name;            // ASCII upper-cased key
  std::int32_t FrameType = 0;  // 1 text
  std::vector<std::uint8_t> Data;
  std::int32_t Index = 0;
  TFlacTag* Owner = nullptr;
  // Bytes below 0x20 other than CR and LF become blanks; invalid UTF-8 becomes U+FFFD.
  std::string GetValueAsText() const;
};

class TFlacTag {
 public:
  TFlacTag() { ResetAll(); }
  void ResetAll();
  bool ReadFromFile(const std::string& fileName);
  // Reads a stream holding the whole file (through a window of 1,024 bytes).
  std::int32_t ReadFromStream(TReadStream& file);

  bool IsValid() const noexcept;
  double GetDuration() const noexcept;
  TAudioInfoChannels GetChannels() const noexcept;
  std::string GetTagValue(std::string_view key) const;
  TVorbisComment& AddComment(std::string_view name);

  std::int32_t StreamKind = 0;  // 0 none, 1 native, 2 Ogg
  std::uint8_t ChannelCount = 0;
  std::int32_t ChannelMask = 0;
  std::int32_t SampleRate = 0;
  std::uint8_t BitsPerSample = 0;
  std::int64_t TotalSamples = 0;
  std::int64_t FileSize = 0;
  std::int64_t AudioStart = 0;
  std::int64_t AudioSize = 0;
  std::int32_t Bitrate = 0;
  std::string Vendor;
  std::vector<std::unique_ptr<TVorbisComment>> Comments;
  std::string Album, Artist, Comment, Genre, Title, Date, TrackNumber, DiscNumber;

 private:
  class Source;
  void TakeStreamInfo(const std::uint8_t* body) noexcept;
  std::int32_t BlockLoop(Source& source);
  void ReadVorbisComment(Source& source, std::uint32_t blockLength);
};

}  // namespace orv
