#include "fileinfo/lossless.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "fileinfo/detail/id3v2_frames.h"
#include "fileinfo/detail/texts.h"

namespace orv {

using fileinfo_detail::Le32;
using fileinfo_detail::Le16;
using fileinfo_detail::RoundToInt32;

namespace {


// (frames - 1) blocks per frame and the final blocks; 0 when the sum leaves 63 bits.
std::int64_t MonkeysTotalSamples(std::uint32_t frames, std::uint64_t blocksPerFrame, std::uint32_t finalBlocks) noexcept {
  const std::uint64_t total = (std::uint64_t{frames} - 1) * blocksPerFrame + finalBlocks;
  return total <= static_cast<std::uint64_t>(INT64_MAX) ? static_cast<std::int64_t>(total) : 0;
}

// The bytes of the first sub-block with that id in the metadata of the block at start
// (its 32-byte header first); false when the block has none. A sub-block is an id byte
// (0x80: the size takes three bytes, 0x40: the last byte is padding) and its size in 16-bit
// words; a block holds a handful of them, and the walk ends after 256.
bool WavPackSubBlock(TReadStream& stream, std::int64_t start, std::uint32_t blockSize, std::uint8_t wanted,
                     std::uint8_t (&bytes)[8], std::size_t& count) {
  const std::int64_t end = std::min<std::int64_t>(start + 8 + std::int64_t{blockSize}, stream.Size());
  std::int64_t at = start + 32;
  for (int n = 0; n < 256 && end - at >= 2; ++n) {
    std::uint8_t h[4] = {};
    if (stream.ReadAt(at, h, 4) < 2) break;
    const std::uint8_t id = h[0];
    std::int64_t length = h[1];
    std::int64_t data = at + 2;
    if (id & 0x80) {
      if (end - at < 4) break;
      length |= (std::int64_t{h[2]} << 8) | (std::int64_t{h[3]} << 16);
      data = at + 4;
    }
    length *= 2;
    const std::int64_t used = (id & 0x40) && length > 0 ? length - 1 : length;
    if (used > end - data) break;
    if ((id & 0x3F) == wanted) {
      if (used > static_cast<std::int64_t>(sizeof bytes)) return false;
      count = static_cast<std::size_t>(used);
      return stream.ReadAt(data, bytes, count) == count;
    }
    at = data + length;
  }
  return false;
}

// The channel count of the first block's channel info sub-block (0x0D); 0 when it has none.
std::int32_t WavPackInfoChannels(TReadStream& stream, std::int64_t start, std::uint32_t blockSize) {
  std::uint8_t b[8] = {};
  std::size_t used = 0;
  if (!WavPackSubBlock(stream, start, blockSize, 0x0D, b, used) || used < 1 || used > 7) return 0;
  // Six or seven bytes carry 12 bits of channel count less one; fewer the count itself.
  return used >= 6 ? (b[0] | ((b[2] & 0x0F) << 8)) + 1 : b[0];
}

// A rate outside the table of rate indexes: the sample rate sub-block (0x27) of the first
// block, three bytes or four with 7 more bits; 0 when it has none.
std::int32_t WavPackCustomRate(TReadStream& stream, std::int64_t start, std::uint32_t blockSize) {
  std::uint8_t b[8] = {};
  std::size_t used = 0;
  if (!WavPackSubBlock(stream, start, blockSize, 0x27, b, used) || (used != 3 && used != 4)) return 0;
  std::int32_t rate = b[0] | (b[1] << 8) | (b[2] << 16);
  if (used == 4) rate |= (b[3] & 0x7F) << 24;
  return rate;
}

}  // namespace

std::int32_t WavPackSampleRate(std::uint32_t index) noexcept {
  static constexpr std::int32_t kRates[15] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                              32000, 44100, 48000, 64000, 88200, 96000, 192000};
  return index < 15 ? kRates[index] : 0;
}

std::string MonkeysCompressionName(std::int32_t level) {
  static constexpr const char* kNames[7] = {"Unknown", "Fast", "Normal", "High", "Extra High", "Insane", "BrainDead"};
  if (level >= 0 && level <= 6000 && level % 1000 == 0) return kNames[level / 1000];
  return std::to_string(level);
}

bool TWavePackTag::ReadFromFile(const std::string& fileName) {
  Clear();
  const std::unique_ptr<TFileReadStream> stream = OpenFileStreamOrNull(fileName);
  if (!stream || !ReadFromStream(*stream)) return false;
  FileName = fileName;
  return true;
}

bool TWavePackTag::ReadFromStream(TReadStream& stream) {
  Clear();
  (void)TAPEv2Tag::ReadFromStream(stream);
  FileSize = stream.Size();
  return ReadHeader(stream);
}

bool TWavePackTag::ReadHeader(TReadStream& stream) {
  std::uint8_t magic[4] = {};
  (void)stream.ReadAt(0, magic, 4);
  stream.Seek(0);
  if (std::memcmp(magic, "RIFF", 4) == 0) return ReadRiffForm(stream);
  if (std::memcmp(magic, "wvpk", 4) == 0) return ReadBlockForm(stream, 0);
  // Taggers and rippers put ID3v2 tags in front of the blocks too.
  const std::int64_t tags = fileinfo_detail::LeadingID3v2Bytes(stream);
  return tags > 0 && ReadBlockForm(stream, tags);
}

bool TWavePackTag::ReadRiffForm(TReadStream& stream) {
  std::uint8_t riff[12];
  if (!stream.ReadExact(riff, 12) || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;
  bool success = false, formatSeen = false;
  // Every chunk of size above 0 moves the walk forward; anything else stops it.
  while (stream.Remaining() > 0) {
    std::uint8_t header[8];
    if (!stream.ReadExact(header, 8)) break;
    const std::uint32_t size = Le32(header + 4);
    if (size == 0) break;
    const std::int64_t data = stream.Position();
    if (std::memcmp(header, "fmt ", 4) == 0 && size >= 16) {
      std::uint8_t b[16];
      if (!stream.ReadExact(b, 16)) break;
      success = formatSeen = true;
      FormatTag = Le16(b);
      ChannelCount = Le16(b + 2);
      SampleRate = static_cast<std::int32_t>(Le32(b + 4));
      Bits = Le16(b + 14);
      Bitrate = RoundToInt32(Le32(b + 8) / 125.0);
      stream.Seek(data + size);
    } else if (std::memcmp(header, "data", 4) == 0 && formatSeen) {
      std::uint8_t h[36];
      if (!stream.ReadExact(h, 36) || std::memcmp(h, "wvpk", 4) != 0) break;
      success = true;
      Version = Le16(h + 8);
      const std::uint16_t bits = Le16(h + 10);
      const std::uint16_t flags = Le16(h + 12);
      ChannelCount = (flags & 1) ? 1 : 2;
      Samples = Le32(h + 16);
      if (bits == 0) {
        Encoder = !(flags & 0x10) ? "lossless (fast mode)" : (flags & 0x8000) ? "lossless (high mode)" : "lossless";
      } else if (flags & 0x400) {
        Encoder = std::string("hybrid") + ((flags & 0x80) ? " lossless" : " lossy") + ((flags & 0x8000) ? " (high)" : "");
      } else {
        Encoder = std::to_string(bits + 3) + "-bit lossy";
        if (flags & (0x10 | 0x2)) Encoder += (flags & 0x10) ? " high" : " fast";
      }
      if (SampleRate <= 0) SampleRate = 44100;
      Duration = static_cast<double>(Samples) / SampleRate;
      if (Duration > 0) Bitrate = RoundToInt32(static_cast<double>(FileSize - Le32(h + 4)) * 8 / Duration);
      break;
    } else {
      break;
    }
  }
  return success;
}

bool TWavePackTag::ReadBlockForm(TReadStream& stream, std::int64_t start) {
  std::uint8_t h[32] = {};
  // A file shorter than the block header is no WavPack file (its fields would read as 0).
  if (stream.ReadAt(start, h, 32) != 32 || std::memcmp(h, "wvpk", 4) != 0) return false;
  Version = h[9];
  Samples = Le32(h + 12);
  BSamples = Le32(h + 20);
  const std::uint32_t flags = Le32(h + 24);
  const std::uint32_t blockSize = Le32(h + 4);
  ChannelCount = (flags & 0x4) ? 1 : 2;
  // A multichannel stream names its channel count in the first block's channel info.
  if (const std::int32_t channels = WavPackInfoChannels(stream, start, blockSize); channels > 0)
    ChannelCount = channels;
  Bits = static_cast<std::int32_t>((flags & 3) + 1) * 8;
  // A rate outside the table (176.4 kHz, 22,222 Hz) comes with index 15 and a sub-block of
  // its own; without one the rate is unknown, and so is the duration.
  const std::uint32_t rateIndex = (flags >> 23) & 0x1F;
  SampleRate = rateIndex < 15 ? WavPackSampleRate(rateIndex) : WavPackCustomRate(stream, start, blockSize);
  Encoder = (flags & 0x8) ? "hybrid lossy" : "lossless";
  std::uint32_t total = Le32(h + 12);
  if (total == 0 || total == 0xFFFFFFFFu) total = CountBlockSamples(stream, start);
  Duration = total > 0 && SampleRate > 0 ? static_cast<double>(total) / SampleRate : 0;
  if (total > 0) Bitrate = RoundToInt32(static_cast<double>(FileSize) * 8 * SampleRate / total);
  std::vector<std::uint8_t> after(4096);
  after.resize(stream.ReadAt(start + 32, after.data(), after.size()));
  for (std::size_t i = 0; i + 2 < after.size() && i <= 4092; ++i) {
    if (after[i] != 0x65 || after[i + 1] != 0x02) continue;
    switch (after[i + 2]) {
      case 8: Encoder += " (high)"; break;
      case 0: Encoder += " (normal)"; break;
      case 2: Encoder += " (fast)"; break;
      case 6: Encoder += " (very fast)"; break;
      default: break;
    }
    break;
  }
  return true;
}

std::uint32_t TWavePackTag::CountBlockSamples(TReadStream& stream, std::int64_t start) const {
  std::uint32_t total = 0;
  std::int64_t at = start;
  const std::int64_t size = stream.Size();
  // Each block moves at least its 32 header bytes on; a short or foreign header, or a block
  // smaller than its header, ends the count.
  while (at < size) {
    std::uint8_t h[32];
    if (stream.ReadAt(at, h, 32) != 32 || std::memcmp(h, "wvpk", 4) != 0) break;
    total += Le32(h + 20);
    const std::uint32_t blockSize = Le32(h + 4);
    if (blockSize < 24) break;
    at += 8 + std::int64_t{blockSize};
  }
  return total;
}

bool TMonkeysAudioTag::ReadFromFile(const std::string& fileName) {
  Clear();
  const std::unique_ptr<TFileReadStream> stream = OpenFileStreamOrNull(fileName);
  if (!stream || !ReadFromStream(*stream)) return false;
  FileName = fileName;
  return true;
}

bool TMonkeysAudioTag::ReadFromStream(TReadStream& stream) {
  Clear();
  (void)TAPEv2Tag::ReadFromStream(stream);
  FileSize = stream.Size();
  return ReadHeader(stream);
}

bool TMonkeysAudioTag::ReadHeader(TReadStream& stream) {
  std::uint8_t head[6];
  // Taggers and rippers put ID3v2 tags in front of the header too.
  stream.Seek(fileinfo_detail::LeadingID3v2Bytes(stream));
  if (!stream.ReadExact(head, 6) || std::memcmp(head, "MAC ", 4) != 0) return false;
  Version = Le16(head + 4);
  {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, Version / 1000.0, std::chars_format::fixed, 2).ptr;
    VersionStr.assign(buffer, end);
    if (VersionStr.size() < 4) VersionStr.insert(0, 4 - VersionStr.size(), ' ');
  }
  if (Version >= 3980) {
    std::uint8_t d[46];
    if (!stream.ReadExact(d, 46)) return false;
    const std::uint32_t descriptorSize = Le32(d + 2);
    const std::uint32_t headerSize = std::min<std::uint32_t>(Le32(d + 6), 24);
    if (descriptorSize < 52) return false;
    stream.Seek(stream.Position() + (descriptorSize - 52));
    std::uint8_t h[24] = {};
    if (!stream.ReadExact(h, headerSize)) return false;
    CompressionMode = Le16(h);
    FormatFlags = Le16(h + 2);
    const std::uint32_t blocksPerFrame = Le32(h + 4), finalBlocks = Le32(h + 8), frames = Le32(h + 12);
    Bits = Le16(h + 16);
    ChannelCount = Le16(h + 18);
    SampleRate = Le32(h + 20);
    if (frames > 0) TotalSamples = MonkeysTotalSamples(frames, blocksPerFrame, finalBlocks);
  } else {
    std::uint8_t o[30];
    if (!stream.ReadExact(o, 30)) return false;
    // o[k] is file offset k + 6.
    CompressionMode = Le16(o);
    FormatFlags = Le16(o + 2);
    ChannelCount = Le16(o + 4);
    SampleRate = Le32(o + 6);
    const std::uint32_t frames = Le32(o + 18), finalBlocks = Le32(o + 22), peak = Le32(o + 26);
    Bits = (FormatFlags & 0x8) ? 24 : (FormatFlags & 0x1) ? 8 : 16;
    HasSeekElements = (FormatFlags & 0x4) != 0;
    WavNotStored = (FormatFlags & 0x10) != 0;
    HasPeakLevel = (FormatFlags & 0x20) != 0;
    if (HasPeakLevel) {
      PeakLevel = peak;
      PeakLevelRatio = PeakLevel / std::ldexp(1.0, Bits) * 0.5 * 100;
    }
    const std::int64_t blocksPerFrame = Version >= 3950                                         ? 294912
                                        : Version >= 3900 || (Version >= 3800 && CompressionMode == 4000) ? 73728
                                                                                                          : 9216;
    if (frames > 0) TotalSamples = MonkeysTotalSamples(frames, blocksPerFrame, finalBlocks);
  }
  CompressionModeStr = MonkeysCompressionName(CompressionMode);
  if (SampleRate != 0) Duration = static_cast<double>(TotalSamples) / SampleRate;
  if (TotalSamples > 0) {
    const double bitrate = std::nearbyint(static_cast<double>(FileSize) * 8 * SampleRate / TotalSamples);
    Bitrate = bitrate < 9.0e18 ? static_cast<std::int64_t>(bitrate) : 0;
  }
  return Bits > 0 && SampleRate != 0 && TotalSamples > 0 && ChannelCount != 0;
}

}  // namespace orv
