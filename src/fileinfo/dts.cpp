/*
 * Reads the facts of DTS audio in two ways. For a raw stream it unpacks the bit fields of the
 * first core header, turns their codes into rate, bit rate and channels through tables, and
 * estimates the duration from the stream's length. For a DTS-HD file it walks the chunks, collects
 * facts from three kinds of them and derives the duration at the end. Both ways reset the object,
 * skip leading ID3v2 bytes and check a signature before they set a fact.
 */
#include "fileinfo/dts.h"

#include <cmath>
#include <cstring>

#include "fileinfo/detail/id3v2_frames.h"

namespace orv {

namespace {

// Speaker bits of the channel masks.
enum : std::uint32_t {
  kL = 1u << 0,
  kR = 1u << 1,
  kC = 1u << 2,
  kLfe = 1u << 3,
  kLsr = 1u << 4,
  kRsr = 1u << 5,
  kLc = 1u << 6,
  kRc = 1u << 7,
  kCs = 1u << 8,
  kLs = 1u << 9,
  kRs = 1u << 10,
  kTc = 1u << 11,
  kLh = 1u << 12,
  kCh = 1u << 13,
  kRh = 1u << 14,
  kLhr = 1u << 15,
  kChr = 1u << 16,
  kRhr = 1u << 17,
  kLw = 1u << 18,
  kRw = 1u << 19,
  kLss = 1u << 20,
  kRss = 1u << 21,
  kLhs = 1u << 22,
  kRhs = 1u << 23,
  kLfe2 = 1u << 28
};

// The core sync word as it lies in a stream of 16-bit big-endian words; a stream packed otherwise
// starts with other bytes and is turned down.
constexpr std::uint8_t kSync[4] = {0x7F, 0xFE, 0x80, 0x01};

// Sets count and mask from the table, then adds the LFE channel on top, as the table leaves it
// out. For example, amode 9 with lff 2 gives 5 + 1 = 6 channels and the bits of L, R, C, Ls, Rs
// and LFE.
void SetChannels(TMediaInfoBaseClass& info, std::uint32_t amode, std::uint32_t lff) {
  struct Layout {
    std::int32_t count;
    std::uint32_t mask;
  };
  // Indexed by amode. Entries with a zero mask give just a channel count and name no speakers.
  static constexpr Layout kLayouts[16] = {{1, 0},
                                          {2, 0},
                                          {2, kL | kR},
                                          {2, 0},
                                          {2, 0},
                                          {3, kL | kR | kC},
                                          {3, kL | kR | kCs},
                                          {4, kL | kR | kC | kCs},
                                          {4, kL | kR | kLs | kRs},
                                          {5, kL | kR | kC | kLs | kRs},
                                          {6, kL | kR | kLc | kRc | kLs | kRs},
                                          {6, 0},
                                          {6, 0},
                                          {7, kL | kR | kC | kLsr | kRsr | kLs | kRs},
                                          {8, 0},
                                          {8, kL | kR | kC | kLsr | kRsr | kCs | kLs | kRs}};
  // The header field has 6 bits, so amode can reach 63; values from 16 on have no entry and count
  // as no channels.
  const Layout layout = amode < 16 ? kLayouts[amode] : Layout{0, 0};
  info.AudioChannelCount = layout.count;
  info.AudioChannelMask = layout.mask;
  if (lff == 1 || lff == 2) {
    info.AudioChannelMask |= kLfe;
    ++info.AudioChannelCount;
  }
}

}  // namespace

std::int32_t DTSSampleRate(std::uint32_t code) noexcept {
  static constexpr std::int32_t kRates[16] = {0,     8000, 16000, 32000, 0,     0,     11025, 22050,
                                              44100, 0,    0,     12000, 24000, 48000, 0,     0};
  return code < 16 ? kRates[code] : 0;
}

// Rates in kbit/s. The 5-bit code can reach 31, and codes from 25 on give 0.
std::int32_t DTSBitRate(std::uint32_t code) noexcept {
  static constexpr std::int32_t kRates[25] = {32,  56,  64,  96,  112,  128,  192,  224,  256,  320,  384,  448, 512,
                                              576, 640, 768, 960, 1024, 1152, 1280, 1344, 1408, 1411, 1472, 1536};
  return code < 25 ? kRates[code] : 0;
}

// Each mask bit stands for one speaker or a pair, so the sum adds 1 or 2 per bit. Mask 0x000F
// gives 1 + 2 + 2 + 1 = 6. The entries must stay in step with kSpeakers in DTSHDChannelMask.
std::int32_t DTSHDChannelCount(std::uint16_t mask) noexcept {
  static constexpr std::int32_t kCounts[16] = {1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 2, 1, 2, 1, 2};
  std::int32_t count = 0;
  for (int bit = 0; bit < 16; ++bit)
    if (mask & (1u << bit)) count += kCounts[bit];
  return count;
}

// Translates the file's bit order into the speaker bits above; a pair sets two of them, which
// keeps the number of bits equal to DTSHDChannelCount for the same mask.
std::uint32_t DTSHDChannelMask(std::uint16_t mask) noexcept {
  static constexpr std::uint32_t kSpeakers[16] = {
      kC,  kL | kR,   kLs | kRs, kLfe,        kCs,   kLh | kRh,   kLsr | kRsr, kCh,
      kTc, kLc | kRc, kLw | kRw, kLss | kRss, kLfe2, kLhs | kRhs, kChr,        kLhr | kRhr};
  std::uint32_t out = 0;
  for (int bit = 0; bit < 16; ++bit)
    if (mask & (1u << bit)) out |= kSpeakers[bit];
  return out;
}

bool TMediaInfoDTS::ReadFromFile(const std::string& fileName) {
  Reset();
  if (!OpenFile(fileName)) return false;
  return ReadHeader(*Stream());
}

bool TMediaInfoDTS::ReadFromStream(TReadStream& stream) {
  Reset();
  return ReadHeader(stream);
}

bool TMediaInfoDTS::ReadHeader(TReadStream& stream) {
  const std::int64_t start = fileinfo_detail::LeadingID3v2Bytes(stream);
  const std::int64_t bytes = stream.Size() - start;
  if (bytes < 16) return false;
  std::uint8_t b[16];
  if (stream.ReadAt(start, b, 11) != 11 || std::memcmp(b, kSync, 4) != 0) return false;
  const bool crc = (b[4] >> 1) & 1;
  // The fields cross byte borders, so each is joined from the low bits of one byte and the high
  // bits of the next. With b[5] = 0x3C, b[6] = 0x7D and b[7] = 0xB2, and the low bit of b[4]
  // clear, blocks is 15 and frameSize is 0x7DB = 2011.
  const std::uint32_t blocks = ((b[4] & 1u) << 6) | (b[5] >> 2);
  const std::uint32_t frameSize = ((b[5] & 3u) << 12) | (std::uint32_t{b[6]} << 4) | (b[7] >> 4);
  const std::uint32_t amode = ((b[7] & 0x0Fu) << 2) | (b[8] >> 6);
  const std::uint32_t sfreq = (b[8] >> 2) & 0x0F;
  const std::uint32_t rate = ((b[8] & 3u) << 3) | (b[9] >> 5);
  const std::uint32_t lff = (b[10] >> 1) & 3;
  AudioSampleRate = DTSSampleRate(sfreq);
  AudioBitRate = DTSBitRate(rate);
  SetChannels(*this, amode, lff);
  // The header goes on: its CRC when present, then three more bytes.
  if (bytes < 11 + (crc ? 2 : 0) + 3) return false;
  // An unlisted rate code or a zero frameSize leaves the duration and codec facts unset, yet the
  // read still succeeds.
  if (AudioSampleRate > 0 && frameSize != 0) {
    // Both fields are stored less one. This takes every frame to be like the first: 2012000 bytes
    // with frameSize 2011 make 1000 frames, and with blocks 15 each holds 16 * 32 = 512 samples,
    // about 10.67 s at 48000 Hz.
    const double frames = static_cast<double>(bytes) / (frameSize + 1);
    Duration = frames * ((blocks + 1) * 32.0 / AudioSampleRate);
    const double samples = std::nearbyint(AudioSampleRate * Duration);
    // The count has 32 bits, enough for some 24.8 hours at 48000 Hz; a longer stream gets 0 rather
    // than a wrapped number.
    AudioSampleCount = samples >= 0 && samples < 4294967296.0 ? static_cast<std::uint32_t>(samples) : 0;
    MediaKind = kMediaKindAudio;
    Bitrate = AudioBitRate;
    AudioBitDepth = 24;
    AudioCodec = "DTS Audio";
  }
  return true;
}

bool TMediaInfoDTSHD::ReadFromFile(const std::string& fileName) {
  Reset();
  if (!OpenFile(fileName)) return false;
  return ReadChunks(*Stream());
}

// Reset has to come before ReadChunks, which adds to AudioBitRate instead of setting it.
bool TMediaInfoDTSHD::ReadFromStream(TReadStream& stream) {
  Reset();
  return ReadChunks(stream);
}

bool TMediaInfoDTSHD::ReadChunks(TReadStream& stream) {
  // Sized for the largest read below, the 21 bytes of AUPR-HDR; a longer read needs a larger
  // buffer.
  std::uint8_t b[21];
  const std::int64_t start = fileinfo_detail::LeadingID3v2Bytes(stream);
  // The four zero bytes are the upper half of the chunk's 8-byte size, so the header chunk must be
  // smaller than 4 GiB.
  if (stream.ReadAt(start, b, 12) != 12 || std::memcmp(b, "DTSHDHDR\0\0\0\0", 12) != 0) return false;
  const std::int64_t size = stream.Size();
  if (size - start < 16) return false;
  std::int64_t position = start;
  for (;;) {
    std::uint8_t h[16];
    if (stream.ReadAt(position, h, 16) != 16) return false;
    std::uint64_t chunk = 0;
    // The size is big-endian and does not count the 16 bytes of name and size, hence data starts
    // at position + 16. Even an empty chunk moves the walk on by 16 bytes, so it ends.
    for (int i = 8; i < 16; ++i) chunk = (chunk << 8) | h[i];
    const std::int64_t data = position + 16;
    const auto read = [&](std::size_t n) { return stream.ReadAt(data, b, n) == n; };
    if (std::memcmp(h, "EXTSS_MD", 8) == 0) {
      if (!read(3)) return false;
      // The bit rates of extension and core chunks are summed, in whichever order they come.
      AudioBitRate += static_cast<std::int32_t>((std::uint32_t{b[0]} << 16) | (b[1] << 8) | b[2]);
    } else if (std::memcmp(h, "CORESSMD", 8) == 0) {
      if (!read(11)) return false;
      AudioBitRate += (b[3] << 8) | b[4];
    } else if (std::memcmp(h, "AUPR-HDR", 8) == 0) {
      if (!read(21)) return false;
      AudioSampleRate = static_cast<std::int32_t>((std::uint32_t{b[3]} << 16) | (b[4] << 8) | b[5]);
      AudioSampleCount = (std::uint32_t{b[13]} << 24) | (std::uint32_t{b[14]} << 16) | (b[15] << 8) | b[16];
      const auto mask = static_cast<std::uint16_t>((b[17] << 8) | b[18]);
      AudioChannelMask = DTSHDChannelMask(mask);
      AudioChannelCount = DTSHDChannelCount(mask);
    }
    // A chunk that reaches past the end ends the walk as the last one.
    if (chunk > static_cast<std::uint64_t>(size - data) || size - (data + static_cast<std::int64_t>(chunk)) < 16) break;
    position = data + static_cast<std::int64_t>(chunk);
  }
  // Done after the walk. Without a sample rate from an AUPR-HDR chunk there is nothing to divide
  // by, and the duration stays unset although the result is true.
  if (AudioSampleRate > 0) {
    Duration = static_cast<double>(AudioSampleCount) / AudioSampleRate;
    MediaKind = kMediaKindAudio;
    Bitrate = AudioBitRate;
    AudioCodec = "DTS Audio";
  }
  return true;
}

}  // namespace orv
