/*
 * Recognises MPEG program streams, transport streams and bare video streams and works out their
 * duration, picture size, bit rates and codec names. CheckHeader picks the kind from the first
 * bytes (1 for start codes, 2 for 188-byte packets, 3 for 192-byte ones), and ReadStreams passes
 * that kind to ScanMPEG, so it has to run after CheckHeader. ScanMPEG looks for start codes near
 * the start, collects what they say in one TMpgInfo, then takes the duration from the first and
 * last clock values. ReadStreams copies the result to the media fields once it is marked valid and
 * derives the remaining rates.
 */
#include "fileinfo/mpeg_stream.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace orv {

namespace {

constexpr std::size_t kBlock = 65536;
// Limits where a block may start, not where it ends, so the last block of the head scan can reach
// past it.
constexpr std::int64_t kHeadLimit = 750000;
constexpr std::int64_t kTailWindow = 2097152;
// The longest time between two clock references a transport stream may leave (seconds).
constexpr double kPcrMaxInterval = 0.1;

// Puts together the 33-bit clock (90 kHz units) of a pack header from the bits between its marker
// bits; p points just behind the start code and 5 bytes are read. The top bits of p[0] tell the
// two layouts apart: 01 is MPEG-2, 0010 is MPEG-1. PackMPEG2 is set as a side effect and stays as
// it was when neither layout matches.
std::optional<std::int64_t> ReadSCR(const std::uint8_t* p, TMpgInfo& info) {
  if ((p[0] & 0xC0) == 0x40) {
    info.PackMPEG2 = true;
    return (static_cast<std::int64_t>(p[0] & 0x38) << 27) | (static_cast<std::int64_t>(p[0] & 0x03) << 28) |
           (static_cast<std::int64_t>(p[1]) << 20) | (static_cast<std::int64_t>(p[2] & 0xF8) << 12) |
           (static_cast<std::int64_t>(p[2] & 0x03) << 13) | (static_cast<std::int64_t>(p[3]) << 5) | (p[4] >> 3);
  }
  if ((p[0] & 0xF0) == 0x20) {
    info.PackMPEG2 = false;
    return (static_cast<std::int64_t>(p[0] & 0x0E) << 29) | (static_cast<std::int64_t>(p[1]) << 22) |
           (static_cast<std::int64_t>(p[2] & 0xFE) << 14) | (static_cast<std::int64_t>(p[3]) << 7) | (p[4] >> 1);
  }
  return std::nullopt;
}

// Needs 16 readable bytes from the start code on. Width and height are 12 bits each and share
// p[5]: the bytes 2D 02 40 give 0x2D * 16 + 0 = 720 and 2 * 256 + 0x40 = 576. A rate code outside
// 1 to 8 leaves FrameRate alone.
void ReadSequenceHeader(const std::uint8_t* p, TMpgInfo& info) {
  static constexpr double kRates[] = {0, 23.976, 24, 25, 29.97, 30, 50, 59.94, 60};
  info.Width = p[4] * 16 + (p[5] >> 4);
  info.Height = (p[5] & 0x0F) * 256 + p[6];
  const int code = p[7] & 0x0F;
  if (code >= 1 && code <= 8) info.FrameRate = kRates[code];
  info.AspectCode = p[7] >> 4;
  // An 18-bit number in units of 400 bit/s; ReadStreams converts it to kbit/s.
  info.BitRateValue = p[8] * 1024 + p[9] * 4 + (p[10] >> 6);
  info.SequenceExtension = p[12] == 0 && p[13] == 0 && p[14] == 1 && p[15] == 0xB5;
}

// Names the audio of a private stream packet by the first byte of its payload, which starts behind
// the 9 fixed header bytes and the optional ones counted in buf[i + 8]. For AC-3 it goes on to
// read rate and channels from the frame header.
void ReadPrivateStream1(const std::uint8_t* buf, std::size_t n, std::size_t i, TMpgInfo& info) {
  info.AudioFound = true;
  const std::size_t p = i + 9 + buf[i + 8];
  if (p + 10 >= n) return;
  const std::uint8_t sub = buf[p];
  if (sub >= 0x80 && sub <= 0x87) {
    info.AudioText = "AC-3 (Dolby Digital)";
  } else if (sub >= 0x88 && sub <= 0x8F) {
    info.AudioText = "DTS Audio";
    return;
  } else if (sub >= 0xA0 && sub <= 0xAF) {
    info.AudioText = "LPCM Audio (Linear PCM)";
    return;
  } else {
    info.AudioText = "Private Audio (Unknown)";
    return;
  }
  // The AC-3 sync word is expected 4 bytes into the payload; when it is not there, the codec name
  // stays but no figures are read.
  if (buf[p + 4] != 0x0B || buf[p + 5] != 0x77) return;
  static constexpr std::int32_t kRates[] = {48000, 44100, 32000};
  static constexpr std::int32_t kAc3BitRates[] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                                  192, 224, 256, 320, 384, 448, 512, 576, 640};
  static constexpr std::int32_t kChannels[] = {2, 1, 2, 3, 3, 4, 4, 5};
  static constexpr std::uint32_t kMasks[] = {0, 4, 3, 7, 0x103, 0x107, 0x603, 0x607};
  const int rate = buf[p + 8] >> 6;
  if (rate < 3) info.AudioSampleRate = kRates[rate];
  // Two neighbouring size codes share one bit rate, hence the halving. A byte of 0x1C gives rate
  // code 0 (48000 Hz) and size code 28, so entry 14, 384 kbit/s.
  const int size = (buf[p + 8] & 0x3F) / 2;
  if (size <= 18) info.AudioBitRate = kAc3BitRates[size];
  // The mode has three bits, so it can't leave the 8-entry tables. Each mask has one bit per
  // channel, except for mode 0, which has two channels and mask 0.
  const int mode = buf[p + 10] >> 5;
  info.AudioChannels = kChannels[mode];
  info.AudioMask = kMasks[mode];
}

// Reads the 4 header bytes at h. Bit rate index 15 is refused before anything is stored, so the
// caller can go on searching with info unchanged. AudioVersion and AudioLayer keep the raw bits:
// version 3 is MPEG-1, and layer 3 is Layer I, 2 Layer II, 1 Layer III. For FD C4 in h[1] and h[2]
// that means version 3, layer 2 and index 12, so 256 kbit/s.
bool ReadMPEGAudioHeader(const std::uint8_t* h, TMpgInfo& info) {
  static constexpr std::int32_t kV1[3][16] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}};
  static constexpr std::int32_t kV2L1[16] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0};
  static constexpr std::int32_t kV2L23[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  const int index = h[2] >> 4;
  if (index == 15) return false;
  info.AudioVersion = (h[1] >> 3) & 3;
  info.AudioLayer = (h[1] >> 1) & 3;
  std::int32_t rate = 0;
  // Layer bits of 0 would give table 3, past the end of kV1.
  if (info.AudioLayer != 0) {
    const int table = 3 - info.AudioLayer;  // 0 Layer I, 1 Layer II, 2 Layer III
    if (info.AudioVersion == 3)
      rate = kV1[table][index];
    else
      rate = table == 0 ? kV2L1[index] : kV2L23[index];
  }
  // Index 0 states no rate, so an earlier value is kept.
  if (rate > 0) info.AudioBitRate = rate;
  static constexpr std::int32_t kMpegSampleRates[] = {44100, 48000, 32000, 0};
  info.AudioSampleRate = kMpegSampleRates[(h[2] >> 2) & 3];
  info.AudioChannels = (h[3] >> 6) == 3 ? 1 : 2;
  return true;
}

// The two top bits of buf[i + 6] are 10 in an MPEG-2 packet, whose header length then leads
// straight to the payload. An MPEG-1 header has no such length, so the first 26 positions are
// searched for a frame sync instead.
void ReadAudioPES(const std::uint8_t* buf, std::size_t n, std::size_t i, TMpgInfo& info) {
  info.AudioFound = true;
  if ((buf[i + 6] & 0xC0) == 0x80) {
    const std::size_t p = i + 9 + buf[i + 8];
    if (p + 10 < n && buf[p] == 0xFF && (buf[p + 1] & 0xE0) == 0xE0) (void)ReadMPEGAudioHeader(buf + p, info);
    return;
  }
  // Keeps the search in the block: the last position is i + 25 and a header there ends at i + 28.
  if (i + 30 >= n) return;
  for (std::size_t k = i; k <= i + 25; ++k)
    if (buf[k] == 0xFF && (buf[k + 1] & 0xE0) == 0xE0 && ReadMPEGAudioHeader(buf + k, info)) return;
}

// Returns the clock reference of a packet in 27 MHz units, or nothing if the packet has no sync
// byte, adaptation field or clock flag. The 33-bit base counts at 90 kHz and is scaled by 300
// before the 9-bit extension is added: a base of 90000 gives 27000000, one second.
std::optional<std::int64_t> ReadPCR(const std::uint8_t* p) {
  if (p[0] != 0x47) return std::nullopt;
  const int afc = (p[3] >> 4) & 3;
  if (afc != 2 && afc != 3) return std::nullopt;
  if (p[4] < 5 || !(p[5] & 0x10)) return std::nullopt;
  const std::int64_t base = (static_cast<std::int64_t>(p[6]) << 25) | (p[7] << 17) | (p[8] << 9) | (p[9] << 1) | (p[10] >> 7);
  const std::int64_t ext = ((p[10] & 1) << 8) | p[11];
  return base * 300 + ext;
}

// Searches forwards through at most 10000 packets for the first clock and backwards through at
// most 5000 for the last. Returns 0 when either is missing, and also when both come from the same
// packet.
double TransportStreamDuration(TReadStream& s, std::int32_t offset, std::int32_t size) {
  const std::int64_t fileSize = s.Size();
  // The packets lie on the grid the header test found at the start: whole packets only,
  // so a file cut inside its last packet is searched from the packet before it.
  const std::int64_t packets = fileSize / size;
  std::uint8_t b[21];
  std::optional<std::int64_t> first, last;
  for (std::int64_t i = 0; i < packets && i < 10000 && !first; ++i) {
    if (s.ReadAt(i * size, b, sizeof b) != sizeof b) break;
    first = ReadPCR(b + offset);
  }
  for (std::int64_t i = packets - 1; i >= 0 && i >= packets - 5000 && !last; --i) {
    if (s.ReadAt(i * size, b, sizeof b) != sizeof b) continue;
    last = ReadPCR(b + offset);
  }
  if (!first || !last) return 0;
  std::int64_t l = *last;
  if (l < *first) {
    // A clock that wrapped past 2^33: the stream must be long enough to have carried a
    // clock reference at least every 100 ms over the time the wrap gives. A later clock
    // below the first one in a shorter stream is a discontinuity, not a wrap.
    l += (std::int64_t{1} << 33) * 300;
    // With 1000 packets a wrapped span of up to 100 seconds is accepted.
    if (static_cast<double>(l - *first) / 27000000.0 > static_cast<double>(packets) * kPcrMaxInterval) return 0;
  }
  return static_cast<double>(l - *first) / 27000000.0;
}

// The payload start of a packet (after the adaptation field and the pointer field), or -1.
std::int32_t SectionStart(const std::vector<std::uint8_t>& pk, std::int32_t offset) {
  std::int32_t p = offset + 4;
  if (((pk[offset + 3] >> 4) & 3) == 3) p += pk[p] + 1;
  // The adaptation field length can be as high as 255, more than a packet holds, so p is checked
  // before the pointer byte is read.
  if (p >= static_cast<std::int32_t>(pk.size())) return -1;
  p += pk[p] + 1;
  return p < static_cast<std::int32_t>(pk.size()) ? p : -1;
}

// The first packet of the PID within the search window, or an empty vector.
std::vector<std::uint8_t> FindPacket(TReadStream& s, std::int32_t offset, std::int32_t size, std::int32_t pid) {
  std::vector<std::uint8_t> pk(static_cast<std::size_t>(size));
  // Negative for a stream shorter than one packet, in which case the loop doesn't run and the
  // result is empty.
  const std::int64_t end = std::min(s.Size() - size, kProgramMapSearchLimit);
  for (std::int64_t pos = 0; pos <= end; pos += size) {
    if (s.ReadAt(pos, pk.data(), pk.size()) != pk.size()) break;
    if (pk[offset] == 0x47 && (((pk[offset + 1] & 0x1F) << 8) | pk[offset + 2]) == pid) return pk;
  }
  return {};
}

// Follows the program association table on PID 0 to the program map and takes the codec names from
// its stream types. Each table is read from a single packet, and any position outside it ends the
// work with the names found so far.
void ReadProgramMap(TReadStream& s, std::int32_t offset, std::int32_t size, TMpgInfo& info) {
  std::vector<std::uint8_t> pat = FindPacket(s, offset, size, 0);
  if (pat.empty()) return;
  std::int32_t p = SectionStart(pat, offset);
  if (p < 0 || p + 11 >= size) return;
  // The first program entry starts behind the 8-byte section header; its PID is in the last two of
  // its four bytes.
  const std::int32_t pmtPid = ((pat[p + 10] & 0x1F) << 8) | pat[p + 11];
  if (pmtPid == 0) return;
  std::vector<std::uint8_t> pmt = FindPacket(s, offset, size, pmtPid);
  if (pmt.empty()) return;
  p = SectionStart(pmt, offset);
  if (p < 0 || p + 11 >= size) return;
  const std::int32_t sectionLength = ((pmt[p + 1] & 0x0F) << 8) | pmt[p + 2];
  const std::int32_t infoLength = ((pmt[p + 10] & 0x0F) << 8) | pmt[p + 11];
  // Counted from the section start, like e: 3 bytes up to the end of the length field, plus the
  // length, less the 4-byte checksum. A length of 23 without program info gives 22, room for two
  // 5-byte entries at 12 and 17.
  const std::int32_t end = 3 + sectionLength - 4;
  for (std::int32_t e = 12 + infoLength; e < end && p + e + 4 < size;) {
    const std::uint8_t type = pmt[p + e];
    const std::int32_t esLength = ((pmt[p + e + 3] & 0x0F) << 8) | pmt[p + e + 4];
    const char* video = nullptr;
    const char* audio = nullptr;
    switch (type) {
      case 0x01: video = "MPEG-1 Video"; break;
      case 0x02: video = "MPEG-2 Video (H.262)"; break;
      case 0x03: audio = "MPEG-1/2 Audio (MP2)"; break;
      case 0x04: audio = "MP3 Audio"; break;
      case 0x06: case 0x81: audio = "AC-3 (Dolby Digital)"; break;
      case 0x0F: audio = "AAC Audio"; break;
      case 0x10: video = "MPEG-4 Video (H.263)"; break;
      case 0x11: audio = "MPEG-4 Audio (LOAS)"; break;
      case 0x1B: video = "H.264 / AVC Video"; break;
      case 0x1C: audio = "MPEG-4 Raw Audio"; break;
      case 0x21: video = "JPEG 2000 Video"; break;
      case 0x24: video = "H.265 / HEVC Video"; break;
      case 0xD2: video = "AVS2 Video"; break;
      case 0xD3: audio = "AVS3 Audio"; break;
      case 0xD4: video = "AVS3 Video"; break;
      case 0xEA: video = "Microsoft Windows Media Video 9"; break;
      default: break;
    }
    // A later entry of the same kind replaces the name of an earlier one.
    if (video) info.ProgramVideoText = video;
    if (audio) info.ProgramAudioText = audio;
    e += 5 + esLength;
  }
}

}  // namespace

// Wants 16 sync bytes in a row at the packet distance and at least one packet of PID 0 among them,
// so a shorter stream fails.
bool CheckTransportStream(TReadStream& stream, std::int32_t packetSize, std::int32_t syncOffset) {
  bool patSeen = false;
  std::int32_t prevPid = -1, prevCounter = 0;
  for (std::int64_t i = 0; i < 16; ++i) {
    const std::int64_t at = syncOffset + i * packetSize;
    if (at >= stream.Size()) return false;
    std::uint8_t h[4];
    if (stream.ReadAt(at, h, 4) != 4 || h[0] != 0x47) return false;
    const std::int32_t pid = ((h[1] & 0x1F) << 8) | h[2];
    const std::int32_t counter = h[3] & 0x0F;
    // Counters are compared only between neighbouring packets of one PID: 7 must be followed by 8.
    // After 15 the counter wraps, and that step is not checked.
    if (pid == prevPid && prevCounter < 15 && counter != prevCounter + 1) return false;
    if (pid == 0) patSeen = true;
    prevPid = pid;
    prevCounter = counter;
  }
  return patSeen;
}

// Clears info, then fills it for kind k. The head scan runs over the raw bytes for all kinds;
// after it, kind 1 gets its duration from pack headers and the others from packet clocks.
void ScanMPEG(TReadStream& s, std::int32_t k, TMpgInfo& info) {
  info = TMpgInfo{};
  info.Kind = k;
  std::optional<std::int64_t> r1, r2;
  std::vector<std::uint8_t> buf(kBlock);
  std::int64_t pos = 0;
  while (pos < s.Size() && pos <= kHeadLimit) {
    const std::size_t n = s.ReadAt(pos, buf.data(), kBlock);
    if (n < 14) break;
    for (std::size_t i = 0; i + 14 <= n; ++i) {
      if (buf[i] != 0 || buf[i + 1] != 0 || buf[i + 2] != 1) continue;
      const std::uint8_t code = buf[i + 3];
      if (code == 0xB3) {
        if (info.Width == 0 && i + 16 <= n) ReadSequenceHeader(buf.data() + i, info);
      } else if (code == 0xBA) {
        if (!r1) r1 = ReadSCR(buf.data() + i + 4, info);
      } else if (code == 0xBD) {
        if (!info.AudioFound) ReadPrivateStream1(buf.data(), n, i, info);
      } else if (code >= 0xC0 && code <= 0xDF) {
        if (!info.AudioFound) ReadAudioPES(buf.data(), n, i, info);
      } else {
        continue;
      }
      // Leaves the current block only. Later blocks are still read, but the tests above keep the
      // values already found.
      if ((r1 || k == 2) && info.Width != 0 && info.AudioFound) break;
    }
    // A block has at least 14 bytes here, so the position moves on by 10 or more.
    pos += static_cast<std::int64_t>(n) - 4;
  }
  if (k == 1) {
    if (r1) {
      std::int64_t tail = std::max<std::int64_t>(s.Size() - kTailWindow, 0);
      TMpgInfo scratch = info;
      while (tail < s.Size() - 4) {
        const std::size_t n = s.ReadAt(tail, buf.data(), kBlock);
        if (n < 14) break;
        // ReadSCR reads up to buf[i + 8], which this bound keeps inside the block.
        for (std::size_t i = 0; i + 9 <= n; ++i)
          if (buf[i] == 0 && buf[i + 1] == 0 && buf[i + 2] == 1 && buf[i + 3] == 0xBA)
            if (auto v = ReadSCR(buf.data() + i + 4, scratch)) r2 = v;
        tail += static_cast<std::int64_t>(n) - 4;
      }
      // ReadSCR sets this flag on each pack it understands, so the last such pack in the tail
      // decides it.
      info.PackMPEG2 = scratch.PackMPEG2;
      if (r2) {
        std::int64_t last = *r2;
        // The clock wraps at 2^33: from 90000 below the wrap to 90000 after it is 180000 units, 2
        // seconds.
        if (last < *r1) last += std::int64_t{1} << 33;
        info.Duration = static_cast<double>(last - *r1) / 90000.0;
      }
    }
  } else {
    const std::int32_t offset = k == 2 ? 0 : 4;
    const std::int32_t size = k == 2 ? 188 : 192;
    info.Duration = TransportStreamDuration(s, offset, size);
    ReadProgramMap(s, offset, size, info);
  }
  // A bare video stream has no clock and passes by its picture size; ReadStreams may then estimate
  // the duration.
  info.Valid = info.Duration > 0 || (info.Width > 0 && info.Height > 0);
}

// Clears old results before opening, so a failed open leaves StreamType at 0. ReadFromStream
// itself resets nothing.
bool TMediaInfoMPG::ReadFromFile(const std::string& fileName) {
  Reset();
  StreamType = 0;
  if (!OpenFile(fileName)) return false;
  return ReadFromStream(*Stream());
}

bool TMediaInfoMPG::ReadFromStream(TReadStream& stream) {
  return CheckHeader(stream) && ReadStreams(stream);
}

// Stores StreamType only once the header has passed, leaving it unchanged on failure.
bool TMediaInfoMPG::CheckHeader(TReadStream& s) {
  std::uint8_t b[5];
  if (s.ReadAt(0, b, 5) != 5) return false;
  std::int32_t type = 1;
  if (b[0] != 0) {
    if (b[0] == 0x47) {
      type = 2;
      if (!CheckTransportStream(s, 188, 0)) return false;
    } else if (b[4] == 0x47) {
      type = 3;
      if (!CheckTransportStream(s, 192, 4)) return false;
    } else {
      return false;
    }
  } else if (b[1] != 0 || b[2] != 1 || (b[3] != 0xBA && b[3] != 0xB3)) {
    return false;
  }
  StreamType = type;
  s.Seek(0);
  return true;
}

bool TMediaInfoMPG::ReadStreams(TReadStream& s) {
  if (s.Size() < 16) return false;
  TMpgInfo info;
  ScanMPEG(s, StreamType, info);
  if (!info.Valid) return false;
  Duration = info.Duration;
  Width = info.Width;
  Height = info.Height;
  AudioBitRate = info.AudioBitRate;
  AudioSampleRate = info.AudioSampleRate;
  VideoFramesPerSecond = info.FrameRate;
  AudioCodec = info.AudioText;
  AudioChannelCount = info.AudioChannels;
  AudioChannelMask = info.AudioMask;
  // The value with all 18 bits set stands for a variable rate and becomes 0. Otherwise 15000 gives
  // 15000 * 400 / 1000 = 6000 kbit/s.
  VideoBitRate = info.BitRateValue == 0x3FFFF ? 0 : static_cast<std::int32_t>(static_cast<std::int64_t>(info.BitRateValue) * 400 / 1000);
  const double size = static_cast<double>(s.Size());
  // A video rate not above the audio rate gives no duration.
  if (Duration == 0 && VideoBitRate > 0 && VideoBitRate > AudioBitRate)
    Duration = size / (VideoBitRate - AudioBitRate) / 1024.0 * 8.0;
  // 1280000 bytes over 10 seconds give 1000. A tiny duration can push the result beyond 32 bits,
  // where the cast would be undefined, so 0 is stored instead.
  if (Duration > 0) {
    const double bitrate = std::nearbyint(size / 1024.0 / Duration * 8.0);
    Bitrate = bitrate < 2147483647.0 ? static_cast<std::int32_t>(bitrate) : 0;
  }
  // For transport streams the total less the audio replaces the rate from the sequence header; it
  // needs Bitrate from the step above.
  if (StreamType == 2 || StreamType == 3) VideoBitRate = std::max(Bitrate - AudioBitRate, 0);
  VideoCodec = info.PackMPEG2 || info.SequenceExtension ? "MPEG-2 Video (H.262)" : "MPEG-1 Video";
  // These are the raw layer bits, which run backwards: 1 is Layer III.
  if (info.AudioLayer == 1) AudioCodec = "MPEG Audio Layer III (MP3)";
  if (info.AudioLayer == 2) AudioCodec = "MPEG Audio Layer II (MP2)";
  if (info.AudioLayer == 3) AudioCodec = "MPEG Audio Layer I (MP1)";
  // The program map only fills a gap for audio, while for video its name wins over the one chosen
  // above.
  if (!info.ProgramAudioText.empty() && AudioCodec.empty()) AudioCodec = info.ProgramAudioText;
  if (!info.ProgramVideoText.empty()) VideoCodec = info.ProgramVideoText;
  MediaKind = kMediaKindVideo;
  HasVideo = true;
  // Has to follow the codec choices above, since it depends on the final name.
  HasAudio = !AudioCodec.empty();
  return true;
}

}  // namespace orv
