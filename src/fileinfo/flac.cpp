#include "fileinfo/flac.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fileinfo/buffered_stream.h"
#include "fileinfo/detail/texts.h"
#include "fileinfo/detail/vorbis_texts.h"
#include "fileinfo/ogg.h"

namespace orv {

using fileinfo_detail::Be24;
using fileinfo_detail::Be32;
using fileinfo_detail::Le32;

namespace {

[[noreturn]] void ThrowShort() { throw EReadError("Stream read error"); }

}  // namespace

// Metadata bytes: the file stream itself (native) or a packet buffer fed by Ogg pages.
class TFlacTag::Source {
 public:
  explicit Source(TReadStream& stream) : stream_(stream), packet_(nullptr) {}
  Source(TReadStream& stream, TOGGStream& pages) : stream_(stream), packet_(&pages), ogg_(true) {}
  bool Ogg() const noexcept { return ogg_; }
  TOggPacketBuffer& Packet() noexcept { return packet_; }
  // True when count bytes follow the position (pages are appended as needed).
  bool Have(std::uint64_t count) {
    if (ogg_) return packet_.Need(count);
    return static_cast<std::uint64_t>(stream_.Remaining()) >= count;
  }
  // The bytes taken and skipped so far.
  std::uint64_t Offset() const noexcept { return offset_; }
  // Exactly count bytes, or EReadError.
  void Take(std::uint8_t* to, std::size_t count) {
    if (!Have(count)) ThrowShort();
    offset_ += count;
    if (ogg_) {
      std::memcpy(to, packet_.Bytes.data() + packet_.Position, count);
      packet_.Position += count;
    } else if (!stream_.ReadExact(to, count)) {
      ThrowShort();
    }
  }
  std::uint32_t TakeLe32() {
    std::uint8_t b[4];
    Take(b, 4);
    return Le32(b);
  }
  // Moves forward by count bytes without reading them (possibly past the end).
  void Skip(std::uint64_t count) {
    offset_ += count;
    if (ogg_) {
      (void)packet_.Need(count);
      packet_.Position += static_cast<std::size_t>(std::min<std::uint64_t>(count, packet_.Left()));
    } else {
      stream_.Seek(stream_.Position() + static_cast<std::int64_t>(std::min<std::uint64_t>(count, INT64_MAX / 2)));
    }
  }

 private:
  TReadStream& stream_;
  TOggPacketBuffer packet_;
  bool ogg_ = false;
  std::uint64_t offset_ = 0;
};

std::string TVorbisComment::GetValueAsText() const {
  if (FrameType != 1) return {};
  std::string bytes(fileinfo_detail::AsChars(Data));
  for (char& c : bytes)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') c = ' ';
  return fileinfo_detail::SanitizeUtf8(bytes);
}

void TFlacTag::ResetAll() {
  StreamKind = 0;
  ChannelCount = BitsPerSample = 0;
  ChannelMask = SampleRate = Bitrate = 0;
  TotalSamples = FileSize = AudioStart = AudioSize = 0;
  Comments.clear();
  for (std::string* text : {&Vendor, &Album, &Artist, &Comment, &Genre, &Title, &Date, &TrackNumber, &DiscNumber})
    text->clear();
}

bool TFlacTag::ReadFromFile(const std::string& fileName) {
  ResetAll();
  const std::unique_ptr<TFileReadStream> stream = OpenFileStreamOrNull(fileName);
  return stream && ReadFromStream(*stream) == kFlacRead;
}

void TFlacTag::TakeStreamInfo(const std::uint8_t* b) noexcept {
  SampleRate = static_cast<std::int32_t>(b[10] * 4096 + b[11] * 16 + (b[12] >> 4));
  ChannelCount = static_cast<std::uint8_t>(((b[12] >> 1) & 7) + 1);
  BitsPerSample = static_cast<std::uint8_t>((b[12] & 1) * 16 + (b[13] >> 4) + 1);
  // The full 36-bit count: the low 32 bits alone give wrong durations past 2^32 samples.
  TotalSamples = static_cast<std::int64_t>((std::uint64_t{b[13] & 0x0Fu} << 32) | Be32(b + 14));
}

std::int32_t TFlacTag::ReadFromStream(TReadStream& file) {
  // Every read goes through a window of the file: the reader's many small reads cost one
  // read of the file per 1,024 bytes.
  TReadOnlyStream fileStream(file);
  TBufferedStream buffered(fileStream);
  TStreamReadView stream(buffered);
  StreamKind = 0;
  ChannelCount = BitsPerSample = 0;
  SampleRate = ChannelMask = Bitrate = 0;
  TotalSamples = AudioStart = AudioSize = 0;
  std::int32_t result = 65535;
  std::int64_t id3 = 0;
  if (stream.Size() == 0) {
    result = kFlacEmpty;
  } else {
    FileSize = stream.Size();
    id3 = GetID3v2Size(stream);
    std::uint8_t head[42] = {};
    (void)stream.ReadAt(id3, head, sizeof head);
    if (std::memcmp(head, "fLaC", 4) == 0) {
      StreamKind = 1;
      TakeStreamInfo(head + 8);
      stream.Seek(id3 + 42);
      if (head[4] & 0x80) {
        result = kFlacStreamInfoLast;
      } else {
        Source source(stream);
        result = BlockLoop(source);
      }
    } else {
      std::uint8_t capture[4] = {};
      std::uint8_t packet[51] = {};
      (void)stream.ReadAt(id3, capture, 4);
      (void)stream.ReadAt(id3 + 28, packet, sizeof packet);
      if (std::memcmp(capture, "OggS", 4) != 0) {
        result = kFlacNotFlac;
      } else if (!(packet[0] == 0x7F && std::memcmp(packet + 1, "FLAC", 4) == 0 && packet[5] == 1 &&
                   std::memcmp(packet + 9, "fLaC", 4) == 0)) {
        result = packet[5] == 1 ? kFlacNotFlac : kFlacBadOggVersion;
      } else {
        StreamKind = 2;
        TakeStreamInfo(packet + 17);
        if (packet[13] & 0x80) {
          result = kFlacStreamInfoLast;
        } else {
          // The second page follows the first page of one 51-byte segment.
          stream.Seek(id3);
          TOGGStream pages(stream);
          std::vector<std::uint8_t> first;
          if (!pages.ReadPage(first)) {
            result = kFlacNotFlac;
          } else {
            Source source(stream, pages);
            (void)pages.ReadPage(source.Packet().Bytes);
            result = BlockLoop(source);
          }
        }
      }
    }
  }
  // A streaming Ogg writer leaves the sample count 0: the last page's granule position
  // counts the samples. The stream's pages end where those of a chained file's next stream
  // begin.
  std::int64_t streamEnd = FileSize;
  if (StreamKind == 2) {
    const std::int64_t position = stream.Position();
    std::uint8_t serial[4] = {};
    (void)stream.ReadAt(id3 + 14, serial, 4);
    const TOggLastPage last = OggLastPage(stream, Le32(serial), id3);
    if (last.Found) {
      streamEnd = last.End;
      if (TotalSamples == 0 && last.Granule > 0 && last.Granule < (std::int64_t{1} << 36)) TotalSamples = last.Granule;
    }
    stream.Seek(position);
  }
  if (IsValid()) {
    // Blocks whose lengths run past the end leave the position there: no audio follows.
    AudioStart = std::min(stream.Position(), FileSize);
    AudioSize = (streamEnd > AudioStart ? streamEnd : FileSize) - AudioStart;
    const double bitrate = std::nearbyint(static_cast<double>(AudioSize) / 1000 * 8 / GetDuration());
    Bitrate = bitrate >= 0 && bitrate < 2147483647.0 ? static_cast<std::int32_t>(bitrate) : 0;
    static constexpr std::int32_t kMasks[9] = {0, 4, 3, 7, 51, 55, 63, 1807, 1599};
    if (ChannelCount <= 8) ChannelMask = kMasks[ChannelCount];
  }
  return result;
}

std::int32_t TFlacTag::BlockLoop(Source& source) {
  bool paddingSeen = false;
  // Every block takes at least its 4 header bytes, so the loop ends with the data.
  for (;;) {
    if (!source.Have(4)) return IsValid() ? kFlacRead : kFlacNotFlac;
    std::uint8_t header[4];
    source.Take(header, 4);
    const bool last = (header[0] & 0x80) != 0;
    const std::uint8_t type = header[0] & 0x7F;
    const std::uint32_t length = Be24(header + 1);
    if (length != 0) {
      if (type == 4) {
        ReadVorbisComment(source, length);
      } else if (type == 6 || (type == 1 && !paddingSeen)) {
        paddingSeen = paddingSeen || type == 1;
        source.Skip(length);
      } else if (type > 6) {
        return kFlacRead;
      } else {
        // Read in full and not used: a block cut short is a read error.
        if (!source.Have(length)) ThrowShort();
        source.Skip(length);
      }
    }
    if (last) return kFlacRead;
  }
}

void TFlacTag::ReadVorbisComment(Source& source, std::uint32_t blockLength) {
  // The comments stay within their block (at most 16 MB): one whose length runs past it (a
  // damaged length) ends them, as in an Ogg comment packet, and the next block is read
  // where this one ends, whatever its comments hold.
  const std::uint64_t blockEnd = source.Offset() + blockLength;
  const auto left = [&] { return blockEnd > source.Offset() ? blockEnd - source.Offset() : 0; };
  const auto takeText = [&](std::uint32_t length) {
    if (!source.Have(length)) ThrowShort();
    std::vector<std::uint8_t> bytes(length);
    source.Take(bytes.data(), length);
    return bytes;
  };
  const std::uint32_t vendorLength = left() >= 4 ? source.TakeLe32() : 0;
  if (vendorLength <= left()) {
    if (vendorLength > 0)
      Vendor = fileinfo_detail::SanitizeUtf8(fileinfo_detail::BeforeZero(fileinfo_detail::AsChars(takeText(vendorLength))));
    const std::uint32_t count = left() >= 4 ? source.TakeLe32() : 0;
    // Each comment takes its 4 length bytes: the count cannot outrun the block.
    for (std::uint32_t i = 0; i < count && left() >= 4; ++i) {
      const std::uint32_t length = source.TakeLe32();
      if (length > left()) break;
      if (length == 0) continue;
      const std::vector<std::uint8_t> raw = takeText(length);
      const auto eq = std::find(raw.begin(), raw.end(), std::uint8_t{'='});
      if (eq == raw.end()) continue;
      TVorbisComment& comment = AddComment(fileinfo_detail::SanitizeUtf8(
          fileinfo_detail::AsChars(std::span(raw).subspan(0, static_cast<std::size_t>(eq - raw.begin())))));
      comment.Data.assign(eq + 1, raw.end());
      comment.FrameType = 1;
    }
  }
  source.Skip(left());
  fileinfo_detail::FillVorbisTexts(*this);
}

TVorbisComment& TFlacTag::AddComment(std::string_view name) {
  return fileinfo_detail::AppendComment(Comments, this, name);
}

std::string TFlacTag::GetTagValue(std::string_view key) const {
  return fileinfo_detail::FirstCommentText(Comments, key, [](const TVorbisComment& c) { return c.GetValueAsText(); });
}

bool TFlacTag::IsValid() const noexcept {
  return (StreamKind == 1 || StreamKind == 2) && ChannelCount > 0 && SampleRate > 0 && BitsPerSample > 0 &&
         TotalSamples > 0;
}

double TFlacTag::GetDuration() const noexcept {
  return IsValid() ? static_cast<double>(TotalSamples) / SampleRate : 0;
}

TAudioInfoChannels TFlacTag::GetChannels() const noexcept {
  return IsValid() ? AudioChannelsFromCount(ChannelCount) : aicUnknown;
}

}  // namespace orv
