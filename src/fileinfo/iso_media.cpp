#include "fileinfo/iso_media.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "fileinfo/detail/figures.h"
#include "fileinfo/detail/texts.h"
#include "fileinfo/mpeg_audio.h"

namespace orv {

using fileinfo_detail::Be32;
using fileinfo_detail::Be16;
using fileinfo_detail::Be64;

namespace {

// Extents boxes and item property associations kept for the primary item's look-up; a
// picture has a few, a sequence of tiles some hundreds.
constexpr std::size_t kMaxItemProperties = 4096;

// Nesting below the top level that any box of interest needs is six; more is damage.
constexpr int kMaxBoxLevel = 8;
// Upper bounds for what is read into memory from one box.
constexpr std::uint32_t kMaxDescriptorSize = 64 * 1024;
constexpr std::int64_t kMaxItemText = 1024 * 1024;
// Tracks read at most; later track boxes are passed over (real movies have a few).
constexpr std::size_t kMaxIsoTracks = 256;
// Boxes looked at inside one sample entry at most.
constexpr int kMaxSampleEntryBoxes = 64;

// The speaker bits of an AC-3 coding mode (1+1 and 2/0 as left and right), without the
// low-frequency channel.
constexpr std::uint32_t kAc3ModeMasks[8] = {0x3, 0x4, 0x3, 0x7, 0x103, 0x107, 0x603, 0x607};
constexpr std::int32_t kAc3ModeChannels[8] = {2, 1, 2, 3, 3, 4, 4, 5};

// Bits read from the start of a byte span, most significant first; 0 past its end.
class TIsoBitReader {
 public:
  explicit TIsoBitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint32_t Bits(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++bit_) {
      const std::size_t byte = bit_ / 8;
      const std::uint32_t b = byte < bytes_.size() ? (bytes_[byte] >> (7 - bit_ % 8)) & 1u : 0u;
      value = (value << 1) | b;
    }
    return value;
  }
  bool Complete() const { return bit_ <= bytes_.size() * 8; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t bit_ = 0;
};

std::int32_t MediaKindForBrand(std::string_view b) {
  const auto any = [&](std::initializer_list<std::string_view> list) {
    for (std::string_view s : list)
      if (b == s) return true;
    return false;
  };
  if (b == "qt  ") return kMediaKindVideo;
  if (b == "msf1") return kMediaKindImage;
  if (any({"mp4v", "mp42"})) return kMediaKindVideo;
  if (b == "mif1") return kMediaKindImage;
  if (any({"hevx", "hevs", "hevm", "hevc", "heix", "heis", "heim", "heic"})) return kMediaKindImage;
  if (b == "dash") return kMediaKindAudio;
  if (any({"crx ", "avif"})) return kMediaKindImage;
  if (any({"avc3", "avc1", "X264", "X263", "MSNV", "M4V "})) return kMediaKindVideo;
  if (b == "M4A ") return kMediaKindAudio;
  if (any({"FMP4", "FFV1", "DX50", "DIVX"})) return kMediaKindVideo;
  const std::string_view three = b.substr(0, 3), two = b.substr(0, 2);
  if (three == "mp4" || three == "iso" || three == "M4V") return kMediaKindVideo;
  if (three == "M4A") return kMediaKindAudio;
  if (two == "qt" || two == "3g" || two == "3G") return kMediaKindVideo;
  return kMediaKindUndetermined;
}

std::string_view VideoCodecName(std::string_view code) {
  static constexpr std::string_view kNames[][2] = {
      {"vp09", "Google VP9 (vp09)"},        {"vp08", "Google VP8 (vp08)"}, {"s263", "ITU H.263 Video (s263)"},
      {"mp4v", "MPEG-4 Visual (mp4v)"},     {"hvc1", "H.265/HEVC (hvc1)"}, {"hev1", "H.265/HEVC (hev1)"},
      {"encv", "Common Encryption (encv)"}, {"avc3", "H.264 (avc3)"},      {"avc1", "H.264/MPEG-4 AVC (avc1)"},
      {"av01", "AOMedia Video 1 (av01)"}};
  for (const auto& row : kNames)
    if (row[0] == code) return row[1];
  return code;
}

std::string_view AudioCodecName(std::string_view code) {
  static constexpr std::string_view kNames[][2] = {{"opus", "Opus (opus)"},
                                                   {"mp4a", "MPEG-4 Audio (mp4a)"},
                                                   {"enca", "Encoded Audio (enca)"},
                                                   {"ec-3", "EAC3/Dolby Digital Plus (ec-3)"},
                                                   {"dtse", "DTS Audio (dtse)"},
                                                   {"dtsc", "DTS Audio (dtsc)"},
                                                   {"alac", "Apple Lossless (alac)"},
                                                   {"ac-4", "AC4/Dolby (ac-4)"},
                                                   {"ac-3", "AC3/Dolby Digital (ac-3)"}};
  for (const auto& row : kNames)
    if (row[0] == code) return row[1];
  return code;
}

std::string_view ObjectTypeName(std::uint8_t type) {
  switch (type) {
    case 1:
    case 2:
      return "Systems ISO/IEC 14496-1 (MPEG-4 Systems)";
    case 3:
      return "Interaction Stream";
    case 4:
      return "Extended BIFS";
    case 5:
      return "AFX Stream";
    case 6:
      return "Font Data Stream";
    case 7:
      return "Synthesized Texture";
    case 8:
      return "Streaming Text";
    case 32:
      return "MPEG-4 Visual Part 2";
    case 33:
      return "H.264 / AVC Visual";
    case 35:
      return "H.265 / HEVC Visual";
    case 96:
      return "MPEG-2 Video Simple Profile";
    case 102:
      return "MPEG-2 Audio AAC Main Profile";
    case 103:
      return "MPEG-2 Audio AAC LC Profile";
    case 104:
      return "MPEG-2 Audio AAC SSR Profile";
    case 105:
      return "MPEG-2 Audio Backward Compatible";
    case 106:
      return "MPEG-1 Video";
    case 107:
      return "MPEG-1 Audio (MP3/MP2/MP1)";
    case 109:
      return "PNG Visual";
    case 165:
      return "AC-3 Audio (Dolby Digital)";
    case 166:
      return "E-AC-3 Audio (Dolby Digital Plus)";
    default:
      return {};
  }
}

std::string_view AudioObjectTypeName(std::uint8_t type) {
  static constexpr std::string_view kNames[31] = {"",
                                                  "MPEG-4 Audio AAC Main",
                                                  "MPEG-4 Audio AAC LC",
                                                  "MPEG-4 Audio AAC SSR",
                                                  "MPEG-4 Audio AAC LTP",
                                                  "MPEG-4 Audio SBR/HE-AAC",
                                                  "MPEG-4 Audio AAC Scalable",
                                                  "MPEG-4 Audio TwinVQ",
                                                  "MPEG-4 Audio CELP",
                                                  "MPEG-4 Audio HXVC",
                                                  "",
                                                  "",
                                                  "MPEG-4 Audio TTSI",
                                                  "MPEG-4 Audio Main Synthesis",
                                                  "MPEG-4 Audio Wavetable Synthesis",
                                                  "MPEG-4 Audio General MIDI",
                                                  "MPEG-4 Audio Algorithmic Synthesis and Audio Effects",
                                                  "MPEG-4 Audio ER AAC LC",
                                                  "",
                                                  "MPEG-4 Audio ER AAC LTP",
                                                  "MPEG-4 Audio ER AAC Scalable",
                                                  "MPEG-4 Audio ER TwinVQ",
                                                  "MPEG-4 Audio ER BSAC",
                                                  "MPEG-4 Audio ER AAC LD",
                                                  "MPEG-4 Audio ER CELP",
                                                  "MPEG-4 Audio ER HVXC",
                                                  "MPEG-4 Audio ER HILN",
                                                  "MPEG-4 Audio ER Parametric",
                                                  "MPEG-4 Audio SSC",
                                                  "MPEG-4 Audio PS",
                                                  "MPEG-4 Audio MPEG Surround"};
  return type < 31 ? kNames[type] : std::string_view();
}

// The genre of an item list's code n (1 to 80), else empty.
std::string ItemGenre(std::uint16_t n) {
  if (n < 1 || n > 80) return {};
  if (n == 13) return "Other";
  return std::string(ID3v1GenreList()[n - 1]);
}

}  // namespace

bool TMediaInfoISOBMFF::ReadFromFile(const std::string& fileName) {
  Reset();
  MajorBrand.clear();
  if (!OpenFile(fileName)) return false;
  return Read(*Stream());
}

bool TMediaInfoISOBMFF::ReadFromStream(TReadStream& stream) {
  Reset();
  MajorBrand.clear();
  return Read(stream);
}

bool TMediaInfoISOBMFF::Read(TReadStream& stream) {
  tracks_.clear();
  trackDefaults_.clear();
  fragmentTrack_ = {};
  movieTimescale_ = 0;
  fragmentedDuration_ = 0;
  fragmented_ = false;
  primaryItem_ = 0;
  propertyIndex_ = 0;
  extents_.clear();
  depths_.clear();
  itemProperties_.clear();
  std::uint8_t head[12];
  if (stream.ReadAt(0, head, 12) != 12 || std::memcmp(head + 4, "ftyp", 4) != 0) return false;
  MajorBrand.assign(reinterpret_cast<const char*>(head + 8), 4);
  MediaKind = MediaKindForBrand(MajorBrand);
  Opened = true;
  Walk(stream, 0, "file", 0, stream.Size());
  DeriveFragmentFacts();
  TakePrimaryExtents();

  // The frame rate over the counted picture track's own duration where its media header
  // gives one: the movie's may be longer (a sound track that runs on).
  const auto trackSeconds = [](const TTrack& track) {
    return track.timescale > 0 ? (static_cast<double>(track.duration) + track.fragmentDuration) / track.timescale : 0.0;
  };
  double videoSeconds = 0;
  for (const TTrack& track : tracks_)
    if (track.kind == 1) videoSeconds = trackSeconds(track);
  if (!(videoSeconds > 0)) videoSeconds = Duration;
  if (VideoSampleCount > 0 && videoSeconds > 0) VideoFramesPerSecond = VideoSampleCount / videoSeconds;
  if (Rotated) std::swap(Width, Height);
  if (MediaDataSize > 0 && Duration > 0) {
    const double rate = std::floor(static_cast<double>(MediaDataSize) / Duration / 125 + 0.5);
    Bitrate = rate < std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(rate) : 0;
  }
  if (MediaKind == kMediaKindVideo && Duration > 0 && Width == 0 && Height == 0) MediaKind = kMediaKindAudio;
  if (MediaKind == kMediaKindAudio && AudioBitRate == 0) AudioBitRate = Bitrate;
  return true;
}

// Walks the boxes from start up to end (the parent's end); a box is looked at only when at
// least 24 bytes of the file remain from its start.
void TMediaInfoISOBMFF::Walk(TReadStream& stream, int level, const std::string& path, std::int64_t start,
                             std::int64_t end) {
  if (level > kMaxBoxLevel) return;
  const std::int64_t fileSize = stream.Size();
  std::int64_t position = start;
  while (position < end && fileSize - position >= 24) {
    std::uint8_t header[16];
    if (stream.ReadAt(position, header, 16) != 16) return;
    std::uint64_t size = Be32(header);
    std::int64_t headerLength = 8;
    if (size == 1) {
      size = Be64(header + 8);
      headerLength = 16;
    }
    const std::string type(reinterpret_cast<const char*>(header + 4), 4);
    const std::string boxPath = path + " > " + type;
    const std::int64_t payload = position + headerLength;
    // The end of the box as far as its parent lets it reach.
    const std::int64_t boxEnd = size == 0 || size > static_cast<std::uint64_t>(end - position)
                                    ? end
                                    : position + static_cast<std::int64_t>(size);
    stream.Seek(payload);
    if (path == "file > meta > iprp > ipco") ++propertyIndex_;

    if (boxPath == "file > moov > udta > meta") {
      if (ReadMetaData) ReadItemList(stream);
    } else if (boxPath == "file > moov > trak > tkhd") {
      ReadTrackHeader(stream);
    } else if (boxPath == "file > moov > trak > mdia > mdhd") {
      ReadMediaHeader(stream);
    } else if (boxPath == "file > moov > trak > mdia > minf > stbl > stz2" ||
               boxPath == "file > moov > trak > mdia > minf > stbl > stsz") {
      ReadSampleCount(stream);
    } else if (boxPath == "file > moov > trak > mdia > minf > stbl > stsd") {
      ReadSampleDescription(stream, boxEnd);
    } else if (boxPath == "file > moov > mvhd") {
      ReadMovieHeader(stream);
    } else if (boxPath == "file > moov > mvex > mehd" || boxPath == "file > moov > mvex > trex") {
      ReadMovieExtends(stream, type == "mehd");
    } else if (boxPath == "file > moof > traf > tfhd") {
      ReadFragmentHeader(stream);
    } else if (boxPath == "file > moof > traf > trun") {
      ReadTrackRun(stream, boxEnd);
    } else if (boxPath == "file > moov > trak") {
      // Each track gets a record; its kind is known once its boxes are read.
      if (tracks_.size() < kMaxIsoTracks && payload < boxEnd) {
        tracks_.emplace_back();
        Walk(stream, level + 1, boxPath, payload, boxEnd);
        tracks_.back().kind = TrackKind;
      }
    } else if (boxPath == "file > moof" || boxPath == "file > moof > traf" || boxPath == "file > moov > mvex") {
      if (boxPath == "file > moof") fragmented_ = true;
      if (boxPath == "file > moof > traf") fragmentTrack_ = {};
      if (payload < boxEnd) Walk(stream, level + 1, boxPath, payload, boxEnd);
    } else if (boxPath == "file > meta > iprp > ipco > pixi") {
      ReadPixelInfo(stream);
    } else if (boxPath == "file > meta > iprp > ipco > ispe") {
      ReadSpatialExtents(stream);
    } else if (boxPath == "file > meta > pitm") {
      ReadPrimaryItem(stream);
    } else if (boxPath == "file > meta > iprp > ipma") {
      ReadPropertyAssociations(stream, boxEnd);
    } else if (boxPath == "file > moov > udta" || boxPath == "file > moov > trak > mdia > minf > stbl" ||
               boxPath == "file > moov > trak > mdia > minf" || boxPath == "file > moov > trak > mdia" ||
               boxPath == "file > moov" || boxPath == "file > meta > iprp > ipco" || boxPath == "file > meta > iprp") {
      if (payload < boxEnd) Walk(stream, level + 1, boxPath, payload, boxEnd);
    } else if (boxPath == "file > meta") {
      if (payload + 4 < boxEnd) Walk(stream, level + 1, boxPath, payload + 4, boxEnd);
    } else if (boxPath == "file > mdat") {
      // Only the bytes the file holds count: a box of size 0 runs to its end, and a size
      // beyond it (a file cut short, a hostile size) would count data that is not there.
      const auto present = static_cast<std::uint64_t>(std::max<std::int64_t>(fileSize - payload, 0));
      if (size == 0)
        MediaDataSize += present;
      else if (size >= static_cast<std::uint64_t>(headerLength))
        MediaDataSize += std::min(size - static_cast<std::uint64_t>(headerLength), present);
    }

    if (size == 0) return;  // runs to the end
    if (size > static_cast<std::uint64_t>(end - position)) return;
    position += static_cast<std::int64_t>(size);
  }
}

void TMediaInfoISOBMFF::ReadMovieHeader(TReadStream& stream) {
  if (stream.Remaining() < 84) return;
  std::uint8_t v[4];
  if (!stream.ReadExact(v, 4)) return;
  std::uint8_t b[80];
  std::uint64_t timescale = 0, duration = 0;
  std::uint8_t rotation = 0;
  if (v[0] == 1) {
    if (!stream.ReadExact(b, 80)) return;
    timescale = Be32(b + 16);
    duration = Be64(b + 20);
    rotation = b[57];
  } else if (v[0] == 0) {
    if (!stream.ReadExact(b, 68)) return;
    timescale = Be32(b + 8);
    duration = Be32(b + 12);
    rotation = b[45];
  } else {
    return;
  }
  if (timescale != 0 && duration != 0) Duration = static_cast<double>(duration) / static_cast<double>(timescale);
  if (rotation != 0) Rotated = true;
  movieTimescale_ = static_cast<std::uint32_t>(timescale);
}

void TMediaInfoISOBMFF::ReadMediaHeader(TReadStream& stream) {
  // Version and flags, two times, the time scale and the duration (64-bit in version 1).
  std::uint8_t b[32] = {};
  const std::size_t got = stream.ReadAt(stream.Position(), b, sizeof b);
  if (tracks_.empty() || got < 20 || (b[0] == 1 && got < 32) || b[0] > 1) return;
  TTrack& track = tracks_.back();
  track.timescale = b[0] == 1 ? Be32(b + 20) : Be32(b + 12);
  const std::uint64_t duration = b[0] == 1 ? Be64(b + 24) : Be32(b + 16);
  // All ones: not known.
  track.duration = duration == (b[0] == 1 ? UINT64_MAX : UINT32_MAX) ? 0 : duration;
}

void TMediaInfoISOBMFF::ReadTrackHeader(TReadStream& stream) {
  if (stream.Remaining() < 96) return;
  std::uint8_t v[4];
  if (!stream.ReadExact(v, 4)) return;
  std::uint8_t b[92];
  std::int16_t layer = 0;
  std::uint16_t volume = 0;
  std::int32_t width = 0, height = 0;
  std::uint8_t rotation = 0;
  if (v[0] == 1) {
    if (!stream.ReadExact(b, 92)) return;
    if (!tracks_.empty()) tracks_.back().id = Be32(b + 16);
    layer = static_cast<std::int16_t>(Be16(b + 40));
    volume = Be16(b + 44);
    width = Be16(b + 84);
    height = Be16(b + 88);
    rotation = b[61];
  } else {
    if (!stream.ReadExact(b, 80)) return;
    if (!tracks_.empty()) tracks_.back().id = Be32(b + 8);
    layer = static_cast<std::int16_t>(Be16(b + 28));
    volume = Be16(b + 32);
    width = Be16(b + 72);
    height = Be16(b + 76);
    rotation = b[49];
  }
  if (width >= 1 && height >= 1) {
    TrackKind = 1;
    HasVideo = true;
  } else if (volume != 0) {
    TrackKind = 0;
    HasAudio = true;
  } else {
    TrackKind = kTrackKindUndetermined;
  }
  if (MediaKind == kMediaKindImage && MajorBrand == "crx " && width > 0 && height > 0) ++ImageCount;
  if (layer < 0 && Width > 0 && Height > 0 && TrackKind != 0) {
    TrackKind = 2;
    return;
  }
  if (Width < width || Height < height) {
    Width = width;
    Height = height;
  } else if (TrackKind == 1) {
    TrackKind = 2;
    return;
  }
  if (width > 0 && height > 0 && rotation != 0) Rotated = true;
}

void TMediaInfoISOBMFF::ReadSampleCount(TReadStream& stream) {
  std::uint8_t b[12];
  if (stream.Remaining() < 12 || !stream.ReadExact(b, 12)) return;
  const std::uint32_t count = Be32(b + 8);
  if (TrackKind == 1) VideoSampleCount = count;
  if (TrackKind == 0) AudioSampleCount = count;
  if (MediaKind == kMediaKindImage && MajorBrand != "crx ")
    ImageCount = static_cast<std::int32_t>(std::min<std::uint32_t>(count, std::numeric_limits<std::int32_t>::max()));
}

void TMediaInfoISOBMFF::ReadSampleDescription(TReadStream& stream, std::int64_t end) {
  if (stream.Remaining() < 44) return;
  std::uint8_t b[82];
  if (!stream.ReadExact(b, 16)) return;
  // The entry's code as a text: it is shown where no name is known for it.
  const std::string code = fileinfo_detail::SanitizeUtf8(
      fileinfo_detail::BeforeZero(std::string_view(reinterpret_cast<const char*>(b + 12), 4)));
  // The first sample entry reaches as far as its size says, within the box.
  const std::int64_t entryStart = stream.Position() - 8;
  const std::int64_t entryEnd = std::min<std::int64_t>(end, entryStart + std::max<std::uint32_t>(Be32(b + 8), 8));
  if (TrackKind == 0 || (TrackKind == kTrackKindUndetermined && code == "mp4a")) {
    if (stream.ReadExact(b, 28)) {
      // Sound entry versions 1 and 2 (QuickTime) add fields before the entry's boxes;
      // version 2 keeps the rate as a 64-bit float and the channels as a 32-bit count.
      const std::uint16_t soundVersion = Be16(b + 8);
      std::int64_t channels = Be16(b + 16);
      double rate = Be16(b + 24);
      std::int64_t boxes = stream.Position();
      if (soundVersion == 1) {
        boxes += 16;
      } else if (soundVersion == 2) {
        std::uint8_t v2[36];
        if (stream.ReadAt(boxes, v2, sizeof v2) == sizeof v2) {
          rate = std::bit_cast<double>(Be64(v2 + 4));
          channels = Be32(v2 + 12);
        }
        boxes += 36;
      }
      if (const std::int32_t count = fileinfo_detail::ShownChannelCount(channels); count > 0) AudioChannelCount = count;
      const std::int32_t sampleRate = fileinfo_detail::ShownSampleRate(
          rate >= 1 && rate < 4.0e9 ? static_cast<std::int64_t>(std::nearbyint(rate)) : 0);
      if (sampleRate > 0) AudioSampleRate = sampleRate;
      const std::int32_t described = AudioSampleRate;
      std::int32_t codecRate = 0;
      ReadSampleEntryBoxes(stream, boxes, entryEnd, 0, codecRate);
      // The 16.16 field cannot hold rates from 65536 Hz (ALAC at 96 or 192 kHz writes 0):
      // the codec's own box, else the track's time scale, gives them, unless the
      // elementary stream descriptor did.
      if (sampleRate == 0 && AudioSampleRate == described) {
        if (codecRate == 0 && !tracks_.empty() && tracks_.back().timescale <= std::numeric_limits<std::int32_t>::max())
          codecRate = static_cast<std::int32_t>(tracks_.back().timescale);
        if (codecRate > 0) AudioSampleRate = codecRate;
      }
    }
    if (TrackKind == kTrackKindUndetermined) {
      TrackKind = 0;
      HasAudio = true;
    }
  } else if (TrackKind == 1 && MajorBrand != "crx ") {
    const std::int64_t at = stream.Position();
    if (stream.ReadAt(at, b, 76) == 76) {
      const std::uint16_t width = Be16(b + 24), height = Be16(b + 26);
      if (width > 0 && height > 0) {
        Width = width;
        Height = height;
      }
      ResolutionX = Be16(b + 28);
      ResolutionY = Be16(b + 32);
      ColorDepth = Be16(b + 74);
    }
  }
  if (code == "CRAW") {
    if (stream.ReadAt(stream.Position(), b, 82) == 82) {
      ResolutionX = Be16(b + 28);
      ResolutionY = Be16(b + 32);
      ColorDepth = Be16(b + 74);
    }
  }
  if (TrackKind == 1) {
    VideoCodec = VideoCodecName(code);
  } else if (TrackKind == 0) {
    if (!AudioCodec.empty()) {
      if (AudioCodec.back() != ')') {
        AudioCodec += " (" + code + ")";
      } else {
        AudioCodec.pop_back();
        AudioCodec += "/" + code + ")";
      }
    } else {
      AudioCodec = AudioCodecName(code);
    }
  }
}

void TMediaInfoISOBMFF::ReadSampleEntryBoxes(TReadStream& stream, std::int64_t start, std::int64_t end, int level,
                                             std::int32_t& sampleRate) {
  std::int64_t position = start;
  for (int n = 0; n < kMaxSampleEntryBoxes && end - position >= 8; ++n) {
    std::uint8_t h[8];
    if (stream.ReadAt(position, h, 8) != 8) return;
    const std::uint32_t size = Be32(h);
    if (size < 8 || size > static_cast<std::uint64_t>(end - position)) return;
    const std::string_view type(reinterpret_cast<const char*>(h + 4), 4);
    std::uint8_t b[36] = {};
    const std::size_t got = stream.ReadAt(position + 8, b, std::min<std::size_t>(size - 8, sizeof b));
    if (type == "esds") {
      stream.Seek(position);
      ReadDescriptor(stream);
    } else if (type == "alac" && got >= 28) {
      // Version and flags, then the codec's configuration, which ends in the sample rate.
      if (const std::uint32_t rate = Be32(b + 24); rate > 0 && rate <= std::numeric_limits<std::int32_t>::max())
        sampleRate = static_cast<std::int32_t>(rate);
    } else if (type == "dac3" && got >= 3) {
      // Sample rate code, stream id, stream mode, coding mode, low-frequency channel.
      TIsoBitReader bits(std::span(b, got));
      bits.Bits(2 + 5 + 3);
      const std::uint32_t mode = bits.Bits(3), lfe = bits.Bits(1);
      AudioChannelCount = kAc3ModeChannels[mode] + static_cast<std::int32_t>(lfe);
      AudioChannelMask = kAc3ModeMasks[mode] | (lfe ? 0x8u : 0u);
    } else if (type == "dec3" && got >= 5) {
      // The data rate, the count of independent substreams less one, then per substream its
      // rate code, stream id, reserved bit, service flag, stream mode, coding mode,
      // low-frequency channel, 3 reserved bits, dependent substreams and their channel
      // locations. The first independent substream is the programme.
      TIsoBitReader bits(std::span(b, got));
      bits.Bits(13 + 3 + 2 + 5 + 1 + 1 + 3);
      const std::uint32_t mode = bits.Bits(3), lfe = bits.Bits(1);
      bits.Bits(3);
      const std::uint32_t dependent = bits.Bits(4);
      const std::uint32_t locations = dependent > 0 ? bits.Bits(9) : 0;
      if (bits.Complete()) {
        // Channel locations the dependent substreams add: pairs and single channels with
        // their speaker bits (surround direct and vertical height have none here).
        static constexpr struct {
          std::int32_t channels;
          std::uint32_t mask;
        } kLocations[9] = {{2, 0xC0},    {2, 0x30},   {1, 0x100},  {1, 0x800},     {2, 0},
                           {2, 0xC0000}, {2, 0x5000}, {1, 0x2000}, {1, 0x10000000}};
        std::int32_t channels = kAc3ModeChannels[mode] + static_cast<std::int32_t>(lfe);
        std::uint32_t mask = kAc3ModeMasks[mode] | (lfe ? 0x8u : 0u);
        for (int i = 0; i < 9; ++i) {
          if (((locations >> i) & 1u) == 0) continue;
          channels += kLocations[i].channels;
          mask |= kLocations[i].mask;
        }
        AudioChannelCount = channels;
        AudioChannelMask = mask;
      }
    } else if (type == "wave" && level == 0) {
      // QuickTime keeps the codec's boxes inside a "wave" box.
      ReadSampleEntryBoxes(stream, position + 8, position + size, level + 1, sampleRate);
    }
    position += size;
  }
}

void TMediaInfoISOBMFF::ReadMovieExtends(TReadStream& stream, bool header) {
  std::uint8_t b[16] = {};
  const std::size_t got = stream.ReadAt(stream.Position(), b, sizeof b);
  if (header) {
    // The whole fragmented movie's duration, in the movie's time scale.
    if (got >= 12 && b[0] == 1) fragmentedDuration_ = Be64(b + 4);
    if (got >= 8 && b[0] == 0) fragmentedDuration_ = Be32(b + 4);
  } else if (got >= 16 && trackDefaults_.size() < kMaxIsoTracks) {
    // Track id, sample description index, default sample duration.
    trackDefaults_.emplace_back(Be32(b + 4), Be32(b + 12));
  }
}

void TMediaInfoISOBMFF::ReadFragmentHeader(TReadStream& stream) {
  // Flags, the track id, then the fields the flags name: base data offset (8 bytes),
  // sample description index (4), default sample duration (4).
  std::uint8_t b[28] = {};
  const std::size_t got = stream.ReadAt(stream.Position(), b, sizeof b);
  if (got < 8) return;
  const std::uint32_t flags = Be32(b) & 0xFFFFFF;
  fragmentTrack_.id = Be32(b + 4);
  std::size_t at = 8;
  if (flags & 0x1) at += 8;
  if (flags & 0x2) at += 4;
  fragmentTrack_.defaultDuration = (flags & 0x8) && at + 4 <= got ? Be32(b + at) : 0;
}

void TMediaInfoISOBMFF::ReadTrackRun(TReadStream& stream, std::int64_t end) {
  // Flags, the sample count, a data offset and first sample's flags where the flags name
  // them, then per sample the duration, size, flags and time offset that the flags name.
  std::uint8_t b[16] = {};
  const std::int64_t start = stream.Position();
  if (stream.ReadAt(start, b, 8) != 8) return;
  TTrack* track = TrackById(fragmentTrack_.id);
  if (!track) return;
  const std::uint32_t flags = Be32(b) & 0xFFFFFF;
  const std::uint32_t count = Be32(b + 4);
  std::int64_t samples = start + 8 + (flags & 0x1 ? 4 : 0) + (flags & 0x4 ? 4 : 0);
  const std::int64_t record = 4 * std::popcount(flags & 0xF00);
  // A sample count beyond the box holds no more records than the box has room for.
  const std::uint64_t n =
      record > 0 ? std::min<std::uint64_t>(
                       count, static_cast<std::uint64_t>(std::max<std::int64_t>(end - samples, 0) / record))
                 : count;
  track->fragmentSamples += n;
  if ((flags & 0x100) == 0) {
    std::uint32_t duration = fragmentTrack_.defaultDuration;
    for (const auto& [id, defaultDuration] : trackDefaults_)
      if (duration == 0 && id == fragmentTrack_.id) duration = defaultDuration;
    track->fragmentDuration += static_cast<double>(n) * duration;
    return;
  }
  std::vector<std::uint8_t> block(
      static_cast<std::size_t>(std::min<std::int64_t>(4096 / record, static_cast<std::int64_t>(n)) * record));
  for (std::uint64_t done = 0; done < n;) {
    const std::uint64_t take = std::min<std::uint64_t>(n - done, block.size() / static_cast<std::size_t>(record));
    const std::size_t bytes = static_cast<std::size_t>(take * static_cast<std::uint64_t>(record));
    if (stream.ReadAt(samples, block.data(), bytes) != bytes) return;
    for (std::size_t at = 0; at < bytes; at += static_cast<std::size_t>(record))
      track->fragmentDuration += Be32(&block[at]);
    done += take;
    samples += static_cast<std::int64_t>(bytes);
  }
}

TMediaInfoISOBMFF::TTrack* TMediaInfoISOBMFF::TrackById(std::uint32_t id) {
  for (TTrack& track : tracks_)
    if (track.id == id) return &track;
  return nullptr;
}

void TMediaInfoISOBMFF::DeriveFragmentFacts() {
  // A fragmented movie's header gives only what precedes the first fragment (often
  // nothing): the movie extends header gives the whole duration, else the longest track
  // with its fragments' samples.
  if (!fragmented_) return;
  double seconds = 0;
  if (fragmentedDuration_ > 0 && movieTimescale_ > 0) {
    seconds = static_cast<double>(fragmentedDuration_) / movieTimescale_;
  } else {
    for (const TTrack& track : tracks_)
      if (track.timescale > 0)
        seconds = std::max(seconds, (static_cast<double>(track.duration) + track.fragmentDuration) / track.timescale);
  }
  if (seconds > Duration) Duration = seconds;
  const TTrack* video = nullptr;
  for (const TTrack& track : tracks_)
    if (track.kind == 1) video = &track;
  if (video)
    VideoSampleCount = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{VideoSampleCount} + video->fragmentSamples, UINT32_MAX));
}

void TMediaInfoISOBMFF::ReadDescriptor(TReadStream& stream) {
  std::uint8_t header[8];
  if (!stream.ReadExact(header, 8) || std::memcmp(header + 4, "esds", 4) != 0) return;
  const std::uint32_t size = Be32(header);
  if (size < 39 || size > kMaxDescriptorSize || size - 8 > stream.Remaining()) return;
  std::vector<std::uint8_t> d(size - 8);
  if (!stream.ReadExact(d.data(), d.size())) return;
  std::size_t p = 4;
  const auto have = [&](std::size_t n) { return p <= d.size() && d.size() - p >= n; };
  const auto length = [&]() -> bool {  // steps over a descriptor length
    for (int i = 0; i < 4; ++i) {
      if (!have(1)) return false;
      if ((d[p++] & 0x80) == 0) return true;
    }
    return true;
  };
  if (!have(1) || d[p] != 3) return;
  ++p;
  if (!length() || !have(3)) return;
  p += 3;
  if (!have(1) || d[p] != 4) return;
  ++p;
  if (!length() || !have(13)) return;
  const std::uint8_t objectType = d[p];
  const std::uint32_t peak = Be32(&d[p + 5]);
  const std::uint32_t average = Be32(&d[p + 9]);
  p += 13;
  if (!have(5) || d[p] != 5) return;
  ++p;
  if (!length() || !have(2)) return;
  const std::uint8_t audioObjectType = d[p] >> 3;
  const std::uint8_t rateIndex = static_cast<std::uint8_t>(((d[p] & 7) << 1) | (d[p + 1] >> 7));
  const std::uint8_t configuration = (d[p + 1] >> 3) & 0x0F;
  if (average > 0)
    AudioBitRate = static_cast<std::int32_t>(average / 1000);
  else if (peak > 0)
    AudioBitRate = static_cast<std::int32_t>(peak / 1000);
  static constexpr std::int32_t kRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                              22050, 16000, 12000, 11025, 8000,  7350};
  if (rateIndex <= 12) AudioSampleRate = kRates[rateIndex];
  struct Layout {
    std::uint8_t configuration;
    std::int32_t count;
    std::uint32_t mask;
  };
  static constexpr Layout kLayouts[] = {{1, 1, 4},        {2, 2, 3},   {3, 3, 7},       {4, 4, 263},
                                        {5, 5, 55},       {6, 6, 63},  {7, 8, 3145791}, {11, 7, 3145999},
                                        {12, 8, 3145791}, {13, 24, 0}, {14, 8, 0}};
  for (const Layout& layout : kLayouts) {
    if (layout.configuration == configuration) {
      AudioChannelCount = layout.count;
      AudioChannelMask = layout.mask;
    }
  }
  const std::string_view name = objectType == 64 ? AudioObjectTypeName(audioObjectType) : ObjectTypeName(objectType);
  if (!name.empty()) AudioCodec = name;
}

void TMediaInfoISOBMFF::ReadSpatialExtents(TReadStream& stream) {
  std::uint8_t b[12];
  if (stream.Remaining() < 12 || !stream.ReadExact(b, 12)) return;
  const std::uint32_t width = Be32(b + 4), height = Be32(b + 8);
  if (width <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) &&
      height <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) &&
      (static_cast<std::uint32_t>(Width) < width || static_cast<std::uint32_t>(Height) < height)) {
    Width = static_cast<std::int32_t>(width);
    Height = static_cast<std::int32_t>(height);
  }
  if (extents_.size() < kMaxItemProperties) extents_.emplace_back(propertyIndex_, std::make_pair(width, height));
  ++ImageCount;
}

void TMediaInfoISOBMFF::ReadPrimaryItem(TReadStream& stream) {
  std::uint8_t b[8];
  if (stream.Remaining() < 6 || !stream.ReadExact(b, 6)) return;
  if (b[0] == 0) {
    primaryItem_ = Be16(b + 4);
  } else if (stream.ReadExact(b + 6, 2)) {
    primaryItem_ = Be32(b + 4);
  }
}

void TMediaInfoISOBMFF::ReadPropertyAssociations(TReadStream& stream, std::int64_t end) {
  // Version and flags, the entry count, then per item its id (16 bits, 32 from version 1),
  // the count of associations and each association (one byte, two with flag 1): the top
  // bit marks an essential property, the rest is the property index.
  std::uint8_t head[8];
  if (end - stream.Position() < 8 || !stream.ReadExact(head, 8)) return;
  const std::int64_t idBytes = head[0] == 0 ? 2 : 4;
  const std::int64_t associationBytes = (head[3] & 1) ? 2 : 1;
  const std::uint32_t entries = Be32(head + 4);
  std::int64_t at = stream.Position();
  for (std::uint32_t i = 0; i < entries && end - at >= idBytes + 1; ++i) {
    std::uint8_t entry[5];
    if (stream.ReadAt(at, entry, static_cast<std::size_t>(idBytes + 1)) != static_cast<std::size_t>(idBytes + 1))
      return;
    const std::uint32_t item = idBytes == 2 ? Be16(entry) : Be32(entry);
    const std::int64_t count = entry[idBytes];
    at += idBytes + 1;
    if (count * associationBytes > end - at) return;
    std::uint8_t associations[255 * 2];
    const auto length = static_cast<std::size_t>(count * associationBytes);
    if (stream.ReadAt(at, associations, length) != length) return;
    for (std::int64_t k = 0; k < count && itemProperties_.size() < kMaxItemProperties; ++k)
      itemProperties_.emplace_back(
          item, associationBytes == 2 ? (Be16(associations + 2 * k) & 0x7FFF) : (associations[k] & 0x7F));
    at += count * associationBytes;
  }
}

void TMediaInfoISOBMFF::TakePrimaryExtents() {
  // A picture in tiles (a grid) or with a coded size padded to whole blocks has extents
  // for each coded image; the picture's own size is that of its primary item. Its depth
  // likewise: an alpha plane has pixel information of its own, often listed last.
  if (primaryItem_ == 0) return;
  for (const auto& [item, property] : itemProperties_) {
    if (item != primaryItem_) continue;
    for (const auto& [index, depth] : depths_) {
      if (index == property) ColorDepth = depth;
    }
  }
  for (const auto& [item, property] : itemProperties_) {
    if (item != primaryItem_) continue;
    for (const auto& [index, size] : extents_) {
      if (index != property || size.first == 0 || size.second == 0 ||
          size.first > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
          size.second > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        continue;
      Width = static_cast<std::int32_t>(size.first);
      Height = static_cast<std::int32_t>(size.second);
      return;
    }
  }
}

void TMediaInfoISOBMFF::ReadPixelInfo(TReadStream& stream) {
  std::uint8_t b[4 + 1 + 255];
  if (stream.Remaining() < 5 || !stream.ReadExact(b, 5)) return;
  const std::size_t got = stream.Read(b + 5, b[4]);
  ColorDepth = 0;
  for (std::size_t i = 0; i < got; ++i) ColorDepth += b[5 + i];
  if (depths_.size() < kMaxItemProperties) depths_.emplace_back(propertyIndex_, ColorDepth);
}

void TMediaInfoISOBMFF::ReadItemList(TReadStream& stream) {
  const std::int64_t fileSize = stream.Size();
  const std::int64_t p = stream.Position();
  std::uint8_t b[24];
  if (fileSize - p < 24 || stream.ReadAt(p, b, 24) != 24) return;
  const std::int64_t handlerSize = Be32(b + 4);
  if (fileSize - (p + handlerSize) < 12) return;
  const std::int64_t listStart = p + 4 + handlerSize;
  if (stream.ReadAt(listStart, b, 8) != 8 || std::memcmp(b + 4, "ilst", 4) != 0) return;
  const std::int64_t listEnd = listStart + Be32(b);
  std::int64_t item = listStart + 8;
  while (item < listEnd && fileSize - item >= 24) {
    if (stream.ReadAt(item, b, 24) != 24) return;
    const std::int64_t itemSize = Be32(b);
    // The text of the item's first data atom: it ends with that atom, its item and the list
    // (a damaged size, or a second value, never adds the atoms after it).
    const std::int64_t length =
        std::min({itemSize - 24, static_cast<std::int64_t>(Be32(b + 8)) - 16, listEnd - item - 24});
    const std::int64_t data = item + 24;
    if (length > fileSize - data) return;
    if (length > 0) {
      std::string key;
      if (b[4] == 0xA9) {
        key = "\xC2\xA9";
        key.append(reinterpret_cast<const char*>(b + 5), 3);
      } else {
        key.assign(reinterpret_cast<const char*>(b + 4), 4);
      }
      const std::uint32_t dataType = Be32(b + 16);
      if (dataType == 1 && length <= kMaxItemText) {
        std::string text(static_cast<std::size_t>(length), '\0');
        text.resize(stream.ReadAt(data, text.data(), text.size()));
        std::string* field = nullptr;
        if (key == "\xC2\xA9too" || key == "\xC2\xA9swr")
          field = &Software;
        else if (key == "\xC2\xA9nam")
          field = &Title;
        else if (key == "\xC2\xA9gen")
          field = &Genre;
        else if (key ==
                 "\xC2\xA9"
                 "day")
          field = &Year;
        else if (key ==
                     "\xC2\xA9"
                     "cpy" ||
                 key == "cprt")
          field = &Copyright;
        else if (key ==
                 "\xC2\xA9"
                 "cmt")
          field = &Comment;
        else if (key ==
                 "\xC2\xA9"
                 "aut")
          field = &Author;
        else if (key ==
                 "\xC2\xA9"
                 "alb")
          field = &Album;
        else if (key ==
                 "\xC2\xA9"
                 "ART")
          field = &Artist;
        else if (key == "ldes" || key == "desc")
          field = &Description;
        // UTF-8 by its type: bytes that are not give U+FFFD, never invalid UTF-8.
        if (field) *field = fileinfo_detail::SanitizeUtf8(fileinfo_detail::BeforeZero(text));
      } else if (dataType == 0) {
        std::uint8_t n[6] = {};
        const std::size_t got = stream.ReadAt(data, n, static_cast<std::size_t>(std::min<std::int64_t>(length, 6)));
        if ((key == "trkn" || key == "disk") && got == 6) {
          std::string text = std::to_string(Be16(n + 2));
          if (const std::uint16_t total = Be16(n + 4); total != 0) text += "/" + std::to_string(total);
          (key == "trkn" ? Track : DiscNumber) = std::move(text);
        } else if (key == "gnre" && got >= 2) {
          Genre = ItemGenre(Be16(n));
        }
      }
    }
    if (itemSize <= 0) return;  // an item of size 0 would be read again and again
    item += itemSize;
    if (item > fileSize) return;
  }
}

}  // namespace orv
