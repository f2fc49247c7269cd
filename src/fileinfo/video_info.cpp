/*
 * Fills a TVideoInfo with the picture size, duration, frame rate and bitrate of a video file.
 * ReadFromFile clears the old values, runs the reader suggested by the extension and, if that
 * fails, the one suggested by the first bytes. AVI and FLV headers are read here; other containers
 * go to their own parsers, whose results are copied into the same members. Only then are the
 * figures bounded and the aspect ratio and the bitrate derived from them, so these depend on what
 * the reader left behind.
 */
#include "fileinfo/video_info.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <vector>

#include "core/paths.h"
#include "fileinfo/asf.h"
#include "fileinfo/detail/figures.h"
#include "fileinfo/detail/texts.h"
#include "fileinfo/iso_media.h"
#include "fileinfo/matroska.h"
#include "fileinfo/mpeg_stream.h"
#include "fileinfo/mxf.h"
#include "fileinfo/ogg.h"
#include "fileinfo/read_stream.h"
#include "fileinfo/realmedia.h"

namespace orv {
using fileinfo_detail::Le32;

namespace {

// Figures outside 32 bits are shown as 0, not cut to the nearest end.
using fileinfo_detail::RoundToInt32;


// Pattern bytes of 0 match any value.
bool Matches(const std::uint8_t* bytes, const char* pattern, std::size_t count) noexcept {
  // The length comes from the caller because patterns may contain zeros and so have no usable
  // string end. "ftyp3g\0\0" thus accepts both 3gp4 and 3g2a as the brand.
  for (std::size_t i = 0; i < count; ++i)
    if (pattern[i] != 0 && bytes[i] != static_cast<std::uint8_t>(pattern[i])) return false;
  return true;
}

// Gives a first guess only; ReadFromFile turns to the content when the reader chosen here fails.
TVideoInfoFormat FormatByExtension(const std::string& fileName) {
  std::string ext = ExtractFileExtNoDot(fileName);
  // Folds ASCII letters alone, which is enough for the upper-case table and does not depend on the
  // locale.
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  struct Entry {
    const char* ext;
    TVideoInfoFormat format;
  };
  static constexpr Entry kTable[] = {
      {"WMV", vifWMV},  {"WEBM", vifMKV},  {"MKV", vifMKV},   {"VOB", vifMPG},  {"TSA", vifMPG},  {"TS", vifMPG},
      {"MPG", vifMPG},  {"MPEG", vifMPG},  {"M2TS", vifMPG},  {"M2T", vifMPG},  {"RV", vifRM},    {"RMVB", vifRM},
      {"RM", vifRM},    {"OGV", vifOGV},   {"MXF", vifMXF},   {"MP4V", vifMP4}, {"MP4", vifMP4},  {"MOV", vifMP4},
      {"M4V", vifMP4},  {"F4V", vifMP4},   {"DIVX", vifMP4},  {"3GPP", vifMP4}, {"3GP", vifMP4},  {"3G2", vifMP4},
      {"FLV", vifFLV},  {"AVI", vifAVI},
  };
  for (const Entry& e : kTable)
    if (ext == e.ext) return e.format;
  return vifUnknown;
}

// Copies duration, size and frame rate of a base-class parser.
template <class Parser>
bool Adapt(TVideoInfo& v, Parser& parser, const std::string& fileName, TVideoInfoFormat format, bool metadata,
           bool frameRate) {
  if (!IsRegularFile(fileName)) return false;
  // Has to be set before ReadFromFile, which does the parsing.
  parser.ReadMetaData = metadata;
  // Nothing is copied from a failed parse, so the values stay as Reset left them for the next
  // reader.
  if (!parser.ReadFromFile(fileName)) return false;
  v.DurationExact = parser.Duration;
  v.Duration = RoundToInt32(parser.Duration);
  v.Width = parser.Width;
  v.Height = parser.Height;
  // Without frameRate the member keeps the 0 set by Reset.
  if (frameRate) v.FramesPerSecond = parser.VideoFramesPerSecond;
  v.Format = format;
  return true;
}

}  // namespace

const char* VideoFormatName(TVideoInfoFormat format) noexcept {
  static constexpr const char* kNames[] = {"vifUnknown", "vifAVI", "vifMP4", "vifFLV", "vifMKV",
                                           "vifMXF",     "vifWMV", "vifOGV", "vifRM",  "vifMPG"};
  // The names are indexed by the enum value, so their order must follow the enumerators; values
  // out of range get the first name.
  return format >= vifUnknown && format <= vifMPG ? kNames[format] : "vifUnknown";
}

TVideoInfoFormat DetectVideoFormat(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> stream = TFileReadStream::Open(fileName);
  if (!stream || stream->Size() < 20) return vifUnknown;
  std::uint8_t b[16] = {};
  if (!stream->ReadExact(b, sizeof b)) return vifUnknown;
  switch (b[0]) {
    case 0x00: {
      TVideoInfoFormat result = vifUnknown;
      if (b[4] == 'f') {
        const char* pattern = nullptr;
        // The brand starts at b[8], and its second letter picks the pattern: "mp42" has 'p' at
        // b[9], "isom" has 's'. The whole pattern is compared afterwards, since one letter proves
        // little.
        switch (b[9]) {
          case '4': pattern = "ftypM4V\0"; break;
          case 'S': pattern = "ftypMSNV"; break;
          case 'g': pattern = "ftyp3g\0\0"; break;
          case 'p': pattern = "ftypmp4\0"; break;
          case 's': pattern = "ftypiso\0"; break;
          case 't': pattern = "ftypqt  "; break;
          default: break;
        }
        if (pattern) {
          if (!Matches(b + 4, pattern, 8)) return vifUnknown;
          result = vifMP4;
        }
      }
      if (b[2] != 0x01) return result;
      return vifMPG;
    }
    case 0x06:
      return std::memcmp(b, "\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01\x02", 11) == 0 ? vifMXF : vifUnknown;
    case 0x1A:
      return std::memcmp(b, "\x1A\x45\xDF\xA3", 4) == 0 ? vifMKV : vifUnknown;
    case 0x2E:
      return std::memcmp(b, ".RMF", 4) == 0 ? vifRM : vifUnknown;
    case 0x30:
      // Matches would let a zero byte of the pattern stand for any value, so the two zeros of this
      // identifier are not tested.
      return Matches(b, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16) ? vifWMV : vifUnknown;
    case 0x46:
      return std::memcmp(b, "FLV", 3) == 0 ? vifFLV : vifUnknown;
    case 0x4F:
      return std::memcmp(b, "OggS", 4) == 0 ? vifOGV : vifUnknown;
    case 0x52:
      return std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "AVI ", 4) == 0 ? vifAVI : vifUnknown;
    default:
      // A transport stream has no signature, just the sync byte 0x47 at the start of each packet.
      // One such byte may be chance, so the stream is examined further with the packet length.
      if (b[0] == 0x47) return CheckTransportStream(*stream, 188, 0) ? vifMPG : vifUnknown;
      // In 192-byte packets four bytes precede the sync byte, which therefore appears at b[4].
      if (b[4] == 0x47) return CheckTransportStream(*stream, 192, 4) ? vifMPG : vifUnknown;
      return vifUnknown;
  }
}

TVideoInfo::TVideoInfo(const std::string& fileName) {
  Reset();
  // The result is dropped; after a failed read Format is still vifUnknown.
  if (!fileName.empty()) (void)ReadFromFile(fileName);
}

void TVideoInfo::Reset() {
  Format = vifUnknown;
  Width = Height = Duration = Bitrate = 0;
  DurationExact = FramesPerSecond = AspectRatioFactor = 0;
  AspectRatioStr.clear();
  Error.clear();
}

// Sets the exact and the whole-second duration together so that they cannot drift apart.
void TVideoInfo::SetDuration(double seconds) {
  DurationExact = seconds;
  Duration = RoundToInt32(seconds);
}

bool TVideoInfo::RunReader(TVideoInfoFormat format, const std::string& fileName) {
  switch (format) {
    case vifAVI:
      return ReadAVI(fileName);
    case vifFLV:
      return ReadFLV(fileName);
    case vifMP4: {
      TMediaInfoISOBMFF p;
      return Adapt(*this, p, fileName, vifMP4, false, true);
    }
    case vifMKV: {
      TMediaInfoMatroska p;
      return Adapt(*this, p, fileName, vifMKV, false, true);
    }
    case vifWMV: {
      TMediaInfoASF p;
      // Frame rate is not taken from this parser, so FramesPerSecond stays 0 for WMV.
      return Adapt(*this, p, fileName, vifWMV, true, false);
    }
    case vifRM: {
      TMediaInfoRM p;
      return Adapt(*this, p, fileName, vifRM, false, true);
    }
    case vifMPG: {
      TMediaInfoMPG p;
      return Adapt(*this, p, fileName, vifMPG, false, true);
    }
    case vifMXF: {
      TMediaInfoMXF p;
      if (!Adapt(*this, p, fileName, vifMXF, false, true)) return false;
      // This value lasts only when no duration is known; otherwise ReadFromFile replaces it with
      // the average over the file size.
      Bitrate = p.Bitrate;
      return true;
    }
    case vifOGV: {
      if (!IsRegularFile(fileName)) return false;
      // This parser offers its video figures through getters, so Adapt cannot be used for it.
      TMediaInfoOGG p;
      if (!p.ReadFromFile(fileName)) return false;
      SetDuration(p.Duration);
      Width = p.GetVideoWidth();
      Height = p.GetVideoHeight();
      FramesPerSecond = p.GetFrameRate();
      Format = vifOGV;
      return true;
    }
    default:
      return false;
  }
}

bool TVideoInfo::ReadFromFile(const std::string& fileName) {
  // Clears first, so an object can be used for several files and a failure does not show the
  // figures of the last one.
  Reset();
  bool result = false;
  if (!IsRegularFile(fileName)) return false;
  try {
    const TVideoInfoFormat byExtension = FormatByExtension(fileName);
    if (byExtension != vifUnknown) result = RunReader(byExtension, fileName);
    // The readers write to the members only after their last failing check, so a second reader
    // starts from clear values. This lets a file with a misleading extension still be read by its
    // content.
    if (!result) {
      const TVideoInfoFormat detected = DetectVideoFormat(fileName);
      if (detected != vifUnknown) result = RunReader(detected, fileName);
    }
    // Figures a damaged or hostile file makes absurd are shown as 0.
    SetDuration(fileinfo_detail::ShownDuration(DurationExact));
    Width = fileinfo_detail::ShownCount(Width);
    Height = fileinfo_detail::ShownCount(Height);
    FramesPerSecond = fileinfo_detail::ShownRate(FramesPerSecond);
    if (Width > 0 && Height > 0) {
      // Larger side over smaller, so 1920x1080 and 1080x1920 both give about 1.78. The test above
      // keeps the divisor from being 0.
      AspectRatioFactor = static_cast<double>(std::max(Width, Height)) / std::min(Width, Height);
      AspectRatioStr = FormatAspectRatio(Width, Height, 2, false, ":");
    }
    if (DurationExact > 0 && std::isfinite(DurationExact)) {
      std::unique_ptr<TFileReadStream> stream = TFileReadStream::Open(fileName);
      // An average over the whole file, sound and container included, in units of 1024 bits a
      // second: 10485760 bytes lasting 80 seconds give 10240 / 80 * 8 = 1024.
      if (stream) Bitrate = RoundToInt32(static_cast<double>(stream->Size()) / 1024.0 / DurationExact * 8.0);
    }
  } catch (const EStreamError& e) {
    // An exception from a reader leaves result false; the text in Error tells it from a format
    // that was simply not recognised.
    Error = std::string("Error [") + e.ClassName() + "]: " + e.what();
  } catch (const std::exception& e) {
    Error = std::string("Error [Exception]: ") + e.what();
  }
  return result;
}

bool TVideoInfo::ReadAVI(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> stream = TFileReadStream::Open(fileName);
  if (!stream || stream->Size() < 100) return false;
  TReadStream& s = *stream;
  std::uint8_t h[24];
  if (!s.ReadExact(h, sizeof h)) return false;
  if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "AVI ", 4) != 0 || std::memcmp(h + 12, "LIST", 4) != 0 ||
      std::memcmp(h + 20, "hdrl", 4) != 0)
    return false;
  const std::int64_t listSize = Le32(h + 16);
  const std::int64_t p = 24;
  // Holds the 8-byte chunk header and the first 44 bytes of the main header, so each field lies 8
  // further on than in the header itself: the width at 32 is read at 40.
  std::uint8_t m[52];
  if (!s.ReadExact(m, sizeof m) || std::memcmp(m, "avih", 4) != 0) return false;
  const std::uint32_t avihSize = Le32(m + 4);
  const std::uint32_t usPerFrame = Le32(m + 8);
  const std::uint32_t totalFrames = Le32(m + 24);
  const std::uint32_t width = Le32(m + 40);
  const std::uint32_t height = Le32(m + 44);
  // Goes by the stored chunk size, not by the 52 bytes read. A size of 56 leads to 24 + 8 + 56 =
  // 88, where the first stream list is expected.
  s.Seek(p + 8 + avihSize);
  std::uint32_t t2 = 0;
  // Each step moves forward by at least 8 bytes, so the walk ends.
  while (s.Position() <= listSize) {
    std::uint8_t c[12];
    if (!s.ReadExact(c, sizeof c) || std::memcmp(c, "LIST", 4) != 0) break;
    // The extended header counts the frames of the whole file, while the main header may count
    // only those of the first RIFF part of a large file.
    if (std::memcmp(c + 8, "odml", 4) == 0) {
      std::uint8_t d[12];
      t2 = s.ReadExact(d, sizeof d) && std::memcmp(d, "dmlh", 4) == 0 ? Le32(d + 8) : 0;
      break;
    }
    const std::int64_t size = Le32(c + 4);
    if (s.Size() < s.Position() + size) break;
    // The list size includes the 4-byte type already read. A size of 116 therefore leaves 112
    // bytes to skip; max keeps sizes below 4 from moving backwards.
    s.Seek(s.Position() + std::max<std::int64_t>(size - 4, 0));
  }
  // A frame time giving more frames a second than any camera stores is no frame rate, and
  // times nothing.
  const double f = fileinfo_detail::ShownRate(usPerFrame > 0 ? 1000000.0 / usPerFrame : 0);
  double d = 0;
  // The extended count wins over the main one. With 40000 microseconds a frame, f is 25, and 1500
  // frames last 60 seconds; a rate of 0 never becomes a divisor.
  if (f > 0) d = t2 > 0 ? t2 / f : (totalFrames > 0 ? totalFrames / f : 0);
  SetDuration(d);
  // Sizes beyond 31 bits are damage.
  Width = width <= 0x7FFFFFFF ? static_cast<std::int32_t>(width) : 0;
  Height = height <= 0x7FFFFFFF ? static_cast<std::int32_t>(height) : 0;
  FramesPerSecond = f;
  Format = vifAVI;
  return true;
}

bool TVideoInfo::ReadFLV(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> stream = TFileReadStream::Open(fileName);
  if (!stream || stream->Size() < 30) return false;
  TReadStream& s = *stream;
  std::uint8_t h[5];
  if (!s.ReadExact(h, sizeof h) || std::memcmp(h, "FLV\x01", 4) != 0) return false;
  // The flags byte must announce video (1), sound (4) or both (5).
  if (h[4] != 1 && h[4] != 4 && h[4] != 5) return false;
  std::uint8_t n3[3];
  // The first tag starts at 13, after the 9-byte file header and a 4-byte tag size. Its data size
  // is the 3-byte big-endian number at 14, and its data begins at 24.
  if (s.ReadAt(14, n3, 3) != 3) return false;
  const std::int64_t n = (n3[0] << 16) | (n3[1] << 8) | n3[2];  // at most 16 MiB
  if (s.Size() < n + 24 + 48) return false;
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(n + 24));
  const std::size_t len = s.ReadAt(24, buf.data(), buf.size());
  // Reads a big-endian double. Shifting the bytes together gives the same bits on any machine, and
  // a value that is not finite becomes 0.
  const auto number = [&](std::size_t at, double& out) {
    if (at + 8 > len) return false;
    std::uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits = (bits << 8) | buf[at + k];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    out = std::isfinite(v) ? v : 0;
    return true;
  };
  // The script data is searched for names at every position instead of being parsed. Testing len
  // >= 20 first keeps the unsigned subtraction from wrapping, and the 20 bytes left cover the
  // longest name and its number.
  for (std::size_t i = 0; len >= 20 && i <= len - 20; ++i) {
    const auto at = [&](const char* name) { return std::memcmp(buf.data() + i, name, std::strlen(name)) == 0; };
    double v = 0;
    // The number follows the name and a one-byte type marker: 8 letters and 1 make 9 here, and the
    // offsets for the other names are formed alike.
    if (at("duration") && number(i + 9, v)) {
      SetDuration(v);
    } else if (at("framerate") && number(i + 10, v)) {
      FramesPerSecond = v;
    } else if (at("height") && number(i + 7, v)) {
      Height = RoundToInt32(v);
    } else if (at("width") && number(i + 6, v)) {
      Width = RoundToInt32(v);
    }
    // Until all four figures are known, and for the first 126 positions in any case, a later match
    // replaces an earlier one.
    if (i > 125 && Duration > 0 && Width > 0 && Height > 0 && FramesPerSecond > 0) break;
  }
  // Also reached when no name was found: the header is enough to accept the file, and the missing
  // figures stay 0.
  Format = vifFLV;
  return true;
}

}  // namespace orv
