// What an MPEG audio file says about itself: the ID3v1 tag in its last 128 bytes, the
// ID3v2 tag at its start and the first audio frame with an optional Xing header. The three
// readers share one stream, in the order ID3v1, ID3v2, frame search. None of them throws on
// damaged data; a stream error passes out of the frame search only. One thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fileinfo/media_base.h"
#include "fileinfo/read_stream.h"

namespace orv {

// Result codes of the tag and frame readers.
inline constexpr std::int32_t kTagRead = 0;
inline constexpr std::int32_t kTagStreamEnded = 6;
inline constexpr std::int32_t kTagNotFound = 9;
inline constexpr std::int32_t kTagBadVersion = 10;
inline constexpr std::int32_t kTagOtherError = 11;
inline constexpr std::int32_t kMpegNoFrame = 12;

// The 126 genre names of ID3v1 tags (index 12 is empty).
const std::array<std::string_view, 126>& ID3v1GenreList() noexcept;
// "(17)" and "(17)Rock" give "Rock"; any text without "(" number ")" of 0 to 125 stays.
std::string GenreFromID3Text(std::string_view text);

class TID3v1Tag {
 public:
  TID3v1Tag() { Reset(); }
  void Reset();
  [[nodiscard]] std::int32_t ReadFromStream(TReadStream& stream);
  std::string GetGenreName() const;
  std::string GetTrackText() const { return std::to_string(Track); }

  // Raw bytes of the tag (30 each, NUL bytes included).
  std::string Title, Artist, Album, Comment;
  std::string Year;
  std::uint8_t Track = 0;
  std::uint8_t Genre = 0;
  bool Exists = false;
  bool IsVersion11 = false;
};

struct TID3v2Frame {
  std::string ID;
  std::int64_t Size = 0;
  std::vector<std::uint8_t> Header;
  // The frame's data, unsynchronisation undone and the bytes its flags add (grouping, data
  // length) dropped; empty for a compressed or encrypted frame and for one larger than
  // kID3v2MaxFrameData (only its size is kept).
  std::vector<std::uint8_t> Data;
};

// Frame data held at most; larger frames (pictures, mostly) are passed over.
inline constexpr std::int64_t kID3v2MaxFrameData = 16 * 1024 * 1024;
// Frames kept from one tag at most; reading ends there.
inline constexpr std::size_t kID3v2MaxFrames = 100000;

class TID3v2Tag {
 public:
  TID3v2Tag() { Reset(); }
  void Reset();
  [[nodiscard]] std::int32_t ReadFromStream(TReadStream& stream);
  [[nodiscard]] std::int32_t ReadHeader(TReadStream& stream);
  [[nodiscard]] std::int32_t ReadFrames(TReadStream& stream);

  std::string GetArtist() const;
  std::string GetTitle() const;
  std::string GetAlbum() const;
  std::string GetYear() const;
  std::string GetGenre() const;
  std::string GetTrack() const;
  std::string GetDiscNumber() const;
  std::string GetCopyright() const;
  std::string GetComment() const;
  // The first comment frame of the language ("*" or empty: any) and description ("*": any).
  const TID3v2Frame* FindFrame(std::string_view language, std::string_view description) const;
  // The text of a frame's data (its encoding byte first), decoded and trimmed.
  static std::string DecodeText(std::uint8_t encoding, std::span<const std::uint8_t> span);

  bool Exists = false;
  std::uint8_t Version = 3;
  std::uint8_t Revision = 0;
  bool Unsynchronisation = false, ExtendedHeader = false, Experimental = false, Footer = false;
  std::int32_t Size = 0;
  std::vector<TID3v2Frame> Frames;

 private:
  std::int32_t ReadUnsynchronisedFrames(TReadStream& stream);
  std::int32_t ReadFramesUpTo(TReadStream& stream, std::int64_t end);
  std::string LastText(std::string_view v22, std::string_view v23, std::string_view v24) const;
};

struct TMpegFrameHeader {
  std::int32_t Version = 0;  // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
  std::int32_t Layer = 0;
  bool CRCProtected = false;
  std::int32_t BitRate = 0;  // kbit/s
  std::int32_t SampleRate = 0;
  std::int32_t Padding = 0;
  std::uint8_t ChannelMode = 0, ModeExtension = 0, CopyrightBit = 0, OriginalBit = 0, Emphasis = 0;
  std::int32_t Length = 0;  // bytes
};

// The header of 4 bytes when they form a valid frame header.
[[nodiscard]] bool ParseMpegFrameHeader(const std::uint8_t* h, TMpegFrameHeader& header) noexcept;

// How far past its start the frame search looks: a stream that has no frame run within
// this many bytes is taken for no MPEG audio.
inline constexpr std::int64_t kMpegSearchLimit = 4 * 1024 * 1024;

class TMpegInfo {
 public:
  // Searches from the stream's position; 0 when a frame was found, else 12.
  [[nodiscard]] std::int32_t ReadFromStream(TReadStream& stream);
  TAudioInfoChannels GetChannels() const noexcept { return ChannelMode == 3 ? aicMono : aicStereo; }
  std::int32_t GetChannelCount() const noexcept { return ChannelMode == 3 ? 1 : 2; }

  std::int64_t FileSize = 0;
  std::int32_t Version = 0;
  std::int32_t Layer = 0;
  bool CRCProtected = false;
  std::uint16_t BitRate = 0;
  std::int32_t SampleRate = 0;
  std::uint8_t ChannelMode = 0, ModeExtension = 0, CopyrightBit = 0, OriginalBit = 0, Emphasis = 0;
  std::int64_t Frames = 0;
  double Duration = 0;
  bool IsVBR = false;  // the figures come from a Xing or VBRI header
  bool Found = false;
  std::int64_t FramePosition = -1;

 private:
  bool ComputeFigures(std::int64_t p, const TMpegFrameHeader& h1, const TMpegFrameHeader& h2,
                      std::span<const std::uint8_t> frameBytes);
};

}  // namespace orv
