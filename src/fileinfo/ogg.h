// Ogg files: the codec of the first logical stream (Vorbis, Opus, Speex, Theora), its
// identification header, the Vorbis comments of the audio codecs, duration and bit rate;
// and the page reader and ID3v2 prefix test that the FLAC reader shares. Reading never
// throws out of ReadFromStream; the result tells the outcome. One thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileinfo/media_base.h"
#include "fileinfo/read_stream.h"

namespace orv {

// The bytes the ID3v2 tags at offset 0 take (10 plus the syncsafe size, a footer and tags
// that follow directly included); 0 without one or when one would pass the end. The
// position is left after the first 10 bytes.
std::int64_t GetID3v2Size(TReadStream& stream);

// "1023 Byte", "1.00 KB", "1.50 MB" ... (two decimals, powers of 1024).
std::string FormatTagDataSize(std::int64_t size);

// Pages of an Ogg stream read one after another; payloads are appended, not reassembled.
class TOGGStream {
 public:
  // Copies the 282 bytes at the stream's position into FirstHeader (zeros past the end).
  explicit TOGGStream(TReadStream& stream);
  // Appends the payload of the page at the stream's position; false when its header, its
  // segment table or its payload is cut short (nothing is appended then). With packetEnd,
  // where in destination the first packet that ends on the page ends (npos: none does).
  bool ReadPage(std::vector<std::uint8_t>& destination, std::size_t* packetEnd = nullptr);

  TReadStream& Stream;
  std::int64_t PageCount = 0;
  std::array<std::uint8_t, 282> FirstHeader{};
};

// Bytes one read from a packet buffer may ask for at most (a longer comment or block is
// taken as damage).
inline constexpr std::uint64_t kOggMaxPacketNeed = 64 * 1024 * 1024;

// A packet buffer fed by pages: Need(n) appends pages until n bytes follow the position
// or the pages end; false for more than kOggMaxPacketNeed bytes. Bytes before the position
// may be dropped by Need. A buffer of OnePacket ends with the first packet that ends in
// its pages (PacketEnd, once a page ends it): no bytes are needed or left past it.
class TOggPacketBuffer {
 public:
  explicit TOggPacketBuffer(TOGGStream* pages) : pages_(pages) {}
  std::vector<std::uint8_t> Bytes;
  std::size_t Position = 0;
  bool OnePacket = false;
  std::size_t PacketEnd = static_cast<std::size_t>(-1);
  std::size_t Left() const noexcept {
    const std::size_t end = std::min(PacketEnd, Bytes.size());
    return end > Position ? end - Position : 0;
  }
  bool Need(std::uint64_t count);

 private:
  TOGGStream* pages_;
};

class TMediaInfoOGG;

class TVorbisTagFrame {
 public:
  std::string Name;            // ASCII upper-cased key
  std::int32_t FrameType = 0;  // 1 text, 2 cover art
  std::vector<std::uint8_t> Data;
  std::int32_t Index = 0;
  TMediaInfoOGG* Owner = nullptr;
  std::string GetAsText() const;
};

inline constexpr std::int32_t kOggCodecNone = 0;
inline constexpr std::int32_t kOggCodecVorbis = 1;
inline constexpr std::int32_t kOggCodecOpus = 2;
inline constexpr std::int32_t kOggCodecTheora = 3;
inline constexpr std::int32_t kOggCodecSpeex = 4;

// The largest page: its header, 255 lacing values and 255 segments of 255 bytes.
inline constexpr std::int64_t kOggMaxPageBytes = 27 + 255 + 255 * 255;
// The search for the last page goes back from the end in windows of this many bytes, each
// longer than the largest page, so that a whole page begins in every window the page
// sequence passes through.
inline constexpr std::int64_t kOggLastPageWindow = 65536;

// The last page of a logical stream: its granule position and the offset after it.
struct TOggLastPage {
  bool Found = false;
  std::int64_t Granule = 0;
  std::int64_t End = 0;
};

// The last page of the logical stream serial that lies whole in the stream and carries a
// granule position (a page on which no packet ends carries -1), at firstPage or after it.
// A granule counts the samples of its own stream, so pages of other streams never time
// this one: where a stream of a later chain begins after it (files put one after another),
// the pages of this one are walked from firstPage to its end.
TOggLastPage OggLastPage(TReadStream& stream, std::uint32_t serial, std::int64_t firstPage);

// The granule position of the last page of the stream whose first page stands at
// firstPage (OggLastPage of its serial); 0 when there is none.
std::int64_t OggLastPageGranule(TReadStream& stream, std::int64_t firstPage = 0);

class TMediaInfoOGG {
 public:
  TMediaInfoOGG() { Clear(); }
  void Clear();
  bool ReadFromFile(const std::string& fileName);
  // 0 when a codec was recognised, else 65535. The stream's position is kept.
  std::int32_t ReadFromStream(TReadStream& stream) noexcept;

  std::int32_t GetSampleRate() const noexcept;
  std::int32_t GetChannelCount() const noexcept;
  TAudioInfoChannels GetChannels() const noexcept { return AudioChannelsFromCount(GetChannelCount()); }
  std::int32_t GetBitrate() const noexcept { return Bitrate; }
  std::int32_t GetVideoWidth() const noexcept;
  std::int32_t GetVideoHeight() const noexcept;
  double GetFrameRate() const noexcept;
  std::string GetTagValue(std::string_view key) const;
  TVorbisTagFrame& AddTagFrame(std::string_view name);

  std::string Album, Artist, Comment, Genre, Title, Date, TrackNumber, DiscNumber;
  std::int64_t FileSize = 0;
  double Duration = 0;
  std::string FileName;
  bool Valid = false;
  std::vector<std::unique_ptr<TVorbisTagFrame>> TagFrames;
  std::int32_t Codec = kOggCodecNone;
  std::array<std::uint8_t, 19> OpusHeader{};
  std::array<std::uint8_t, 80> SpeexHeader{};
  std::array<std::uint8_t, 30> VorbisHeader{};
  std::array<std::uint8_t, 42> TheoraHeader{};
  std::int32_t CommentCount = 0;
  std::string Vendor;
  std::int64_t ScanFileSize = 0;
  std::int64_t ID3Size = 0;
  std::int64_t AudioStart = 0;
  std::int64_t LastGranule = 0;
  // Where the first stream's last page ends (0 when none was found): the audio bytes end
  // there, not at the end of a chained file.
  std::int64_t StreamEnd = 0;
  std::int32_t Bitrate = 0;
  std::vector<std::uint8_t> FirstPayload;

 private:
  bool Parse(TReadStream& stream);
  void ReadComments(TOggPacketBuffer& packet, TOGGStream& pages);
  // The granule of the last page of the stream serial; sets StreamEnd.
  std::int64_t FindLastGranule(TReadStream& stream, std::uint32_t serial);
  double ScanTheoraDuration(TReadStream& stream) const;
  double GetDuration() const noexcept;
  std::uint32_t TheoraNumber(std::size_t at) const noexcept;
  bool TheoraPicture(std::int32_t& width, std::int32_t& height) const noexcept;
};

}  // namespace orv
