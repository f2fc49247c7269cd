// Picture readers over directories and boxes: Windows icons and cursors, Apple icon files,
// JPEG 2000, JPEG XL and the ISO base media pictures (HEIF, HEIC, AVIF, CR3).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "fileinfo/detail/image_bytes.h"
#include "fileinfo/image_info.h"
#include "fileinfo/iso_media.h"
#include "fileinfo/read_stream.h"

namespace orv {

namespace {

using namespace image_bytes;

// Bits per pixel of an icon image, from its own header (the directory's field is the hot
// spot in cursors); 0 for a depth no pixel format has. A PNG-coded image of an icon file
// takes the directory's bit count, which tells the depth the icon is shown in; its PNG
// header's depth stands in when that field is 0.
std::int32_t IconImageDepth(TReadStream& s, std::int64_t offset, std::uint16_t entryBits, bool cursor) {
  std::uint8_t h[26] = {};
  if (s.ReadAt(offset, h, sizeof h) != sizeof h) return 0;
  std::int32_t bits = 0;
  if (std::memcmp(h, "\x89PNG\r\n\x1A\n", 8) == 0) {
    bits = !cursor && entryBits != 0 ? entryBits : PngChannels(h[25]) * h[24];
  } else {
    bits = LE16(h + 14);
  }
  switch (bits) {
    case 1:
    case 4:
    case 8:
    case 15:
    case 16:
    case 24:
    case 32:
      return bits;
    default:
      return 0;
  }
}

// Apple icon entry types: size in pixels and bits per pixel; depth -1 marks entries whose
// data may be PNG (or JPEG 2000).
struct IcnsType {
  char type[5];
  std::int32_t width, height, depth;
};
constexpr IcnsType kIcnsTypes[] = {
    {"ICON", 32, 32, 1},    {"ICN#", 32, 32, 1},      {"icm#", 16, 12, 1},    {"icm4", 16, 12, 4},
    {"icm8", 16, 12, 8},    {"ics#", 16, 16, 1},      {"ics4", 16, 16, 4},    {"ics8", 16, 16, 8},
    {"is32", 16, 16, 24},   {"s8mk", 16, 16, 8},      {"icl4", 32, 32, 4},    {"icl8", 32, 32, 8},
    {"il32", 32, 32, 24},   {"l8mk", 32, 32, 8},      {"ich#", 48, 48, 1},    {"ich4", 48, 48, 4},
    {"ich8", 48, 48, 8},    {"ih32", 48, 48, 24},     {"h8mk", 48, 48, 8},    {"it32", 128, 128, 24},
    {"t8mk", 128, 128, 8},  {"icp4", 16, 16, -1},     {"icp5", 32, 32, -1},   {"icp6", 48, 48, -1},
    {"ic04", 16, 16, -1},   {"ic05", 32, 32, -1},     {"ic07", 128, 128, -1}, {"ic08", 256, 256, -1},
    {"ic09", 512, 512, -1}, {"ic10", 1024, 1024, -1}, {"ic11", 32, 32, -1},   {"ic12", 64, 64, -1},
    {"ic13", 256, 256, -1}, {"ic14", 512, 512, -1},   {"icsb", 18, 18, -1},   {"icsB", 36, 36, -1},
    {"sb24", 24, 24, -1},   {"SB24", 48, 48, -1},
};

// A four-character type taken up to its first 00 byte.
std::string_view TypeText(const std::uint8_t* p) {
  std::size_t n = 0;
  while (n < 4 && p[n] != 0) ++n;
  return {reinterpret_cast<const char*>(p), n};
}

// Box walks of a JPEG 2000 file run over the rest of the file from each header box; this
// many box headers in one read is more than any real file holds.
constexpr std::int32_t kMaxJp2Boxes = 100000;

// Resolution of a "res " box in dots per inch from its per-metre fraction and exponent.
std::int32_t Jp2Resolution(std::uint16_t num, std::uint16_t den, std::int8_t exponent) {
  if (den == 0) throw EDivByZero("Division by zero");
  const double value = std::pow(10.0, exponent) * num / den / 39.3701;
  if (!(value < 2147483647.0)) return 2147483647;
  return static_cast<std::int32_t>(std::nearbyint(value));
}

}  // namespace

void TImageInfo::AddIcnsEntry(TReadStream& s, const std::uint8_t* type, std::int64_t offset) {
  const std::string_view name = TypeText(type);
  const auto* known =
      std::find_if(std::begin(kIcnsTypes), std::end(kIcnsTypes), [&](const IcnsType& t) { return name == t.type; });
  if (known == std::end(kIcnsTypes)) return;
  std::int32_t depth = known->depth;
  if (depth < 0) {
    depth = 0;
    std::uint8_t png[31];
    if (offset + 40 < s.Size() && s.ReadAt(offset + 8, png, sizeof png) == sizeof png &&
        std::memcmp(png, "\x89PNG\r\n\x1A\n", 8) == 0) {
      depth = PngChannels(png[25]) * png[24];
      if (png[25] == 0 || png[25] == 4) ColorMode = 7;
      if (png[25] == 2 || png[25] == 3 || png[25] == 6) ColorMode = 1;
    }
  }
  Width = std::max(Width, known->width);
  Height = std::max(Height, known->height);
  BitDepth = std::max(BitDepth, depth);
  ++ImageCount;
}

bool TImageInfo::ReadICNS(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = TFileReadStream::Open(fileName);
  if (!s || s->Size() < 16) return false;
  std::uint8_t h[16];
  if (!s->ReadExact(h, 16) || std::memcmp(h, "icns", 4) != 0) return false;
  const std::int64_t size = s->Size();
  // Entries are looked at as they are found; every step moves forward, so the walk ends.
  if (TypeText(h + 8) == "TOC ") {
    const std::uint32_t tocLength = BE32(h + 12);
    const std::int64_t records = (static_cast<std::int64_t>(tocLength) - 8) / 8;
    std::int64_t offset = 8 + std::int64_t{tocLength};
    std::int64_t pos = 16;
    std::int64_t read = 0;
    do {
      std::uint8_t r[8];
      if (s->ReadAt(pos, r, 8) != 8) break;
      pos += 8;
      AddIcnsEntry(*s, r, offset);
      offset += BE32(r + 4);
      ++read;
    } while (read < records && size - pos >= 8);
  } else {
    std::int64_t pos = 8;
    for (;;) {
      std::uint8_t r[8];
      if (s->ReadAt(pos, r, 8) != 8) break;
      AddIcnsEntry(*s, r, pos);
      const std::uint32_t length = BE32(r + 4);
      // A length shorter than the entry header would stand still or move back.
      if (length < 8 || pos + length >= size) break;
      pos += length;
    }
  }
  format_ = iifICNS;
  return true;
}

bool TImageInfo::ReadJPEG2000(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = TFileReadStream::Open(fileName);
  if (!s || s->Size() < 20) return false;
  const std::int64_t size = s->Size();
  std::uint8_t b[18];
  if (!s->ReadExact(b, 12) || std::memcmp(b, "\0\0\0\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A", 12) != 0) return false;
  enum : std::uint32_t { kIhdr = 1, kColr = 2, kRes = 4, kPhdr = 8 };
  std::int32_t boxes = 0;
  // Walks box headers from pos to a box of length 0 or the end of the file. False on a
  // short read or when the box budget is spent.
  const auto walk = [&](std::int64_t pos, std::uint32_t handled) {
    for (;;) {
      if (++boxes > kMaxJp2Boxes) return false;
      if (s->ReadAt(pos, b, 8) != 8) return false;
      const std::uint32_t length = BE32(b);
      const std::string_view type = TypeText(b + 4);
      const std::int64_t data = pos + 8;
      if ((handled & kIhdr) && type == "ihdr") {
        if (s->ReadAt(data, b, 14) != 14) return false;
        Height = static_cast<std::int32_t>(BE32(b));
        Width = static_cast<std::int32_t>(BE32(b + 4));
        if (b[10] != 0xFF) BitDepth = (b[10] & 0x7F) + 1;
      } else if ((handled & kColr) && type == "colr") {
        if (s->ReadAt(data, b, 7) != 7) return false;
        if (b[0] == 1) {
          switch (BE32(b + 3)) {
            case 16:
              ColorMode = 1;
              break;
            case 17:
              ColorMode = 7;
              break;
            case 18:
              ColorMode = 6;
              break;
            default:
              break;
          }
        }
      } else if ((handled & kRes) && type == "res ") {
        if (s->ReadAt(data, b, 18) != 18) return false;
        if (TypeText(b + 4) == "resc" && BE32(b) > 26 && s->ReadAt(data + 18, b, 18) != 18) return false;
        ResolutionX = Jp2Resolution(BE16(b + 12), BE16(b + 14), static_cast<std::int8_t>(b[17]));
        ResolutionY = Jp2Resolution(BE16(b + 8), BE16(b + 10), static_cast<std::int8_t>(b[16]));
        ResolutionUnit = resolutionUnitInch;
      } else if ((handled & kPhdr) && type == "phdr") {
        if (s->ReadAt(data, b, 14) != 14) return false;
        Height = static_cast<std::int32_t>(BE32(b + 2));
        Width = static_cast<std::int32_t>(BE32(b + 6));
      }
      if (length == 0 || pos + length + 8 > size) return true;
      pos += length;
    }
  };
  std::int32_t kind = 0;
  std::int64_t pos = 12;
  for (;;) {
    if (++boxes > kMaxJp2Boxes) return false;
    if (s->ReadAt(pos, b, 8) != 8) return false;
    const std::uint32_t length = BE32(b);
    const std::string_view type = TypeText(b + 4);
    if (type == "ftyp") {
      if (s->ReadAt(pos + 8, b, 12) != 12) return false;
      const std::string_view brand(reinterpret_cast<const char*>(b), 4);
      if (brand == "jpx ") kind = 2;
      if (brand == "jp2 ") kind = 1;
      if (brand == "jpm ") kind = 6;
      if (kind == 0) return false;
    } else if (type == "jp2h") {
      if (!walk(pos + 8, kIhdr | kColr | kRes)) return false;
    } else if (type == "mhdr") {
      if (s->ReadAt(pos + 8, b, 4) != 4) return false;
      ImageCount = static_cast<std::int32_t>(std::min<std::uint32_t>(BE32(b), 2147483647u));
      if (!walk(pos + 12, kIhdr)) return false;
    } else if (type == "page") {
      if (!walk(pos + 8, kRes | kPhdr)) return false;
    }
    if (length == 0 || pos + length + 8 > size) break;
    pos += length;
  }
  if (Width > 0 && Height > 0) {
    if (kind == 1 || kind == 2) ImageCount = 1;
    Quality = 100;
    format_ = iifJ2K;
    return true;
  }
  return false;
}

bool TImageInfo::ReadIcon(const std::string& fileName) {
  const TImageInfoFormat sniffed = SniffImageFormat(fileName);
  if (sniffed != iifICO && sniffed != iifCUR) return false;
  std::unique_ptr<TFileReadStream> s = TFileReadStream::Open(fileName);
  if (!s) return false;
  std::uint8_t head[6];
  if (!s->ReadExact(head, 6)) return false;
  const std::uint16_t count = LE16(head + 4);
  // The directory must lie inside the file.
  if (count == 0 || s->Size() < 6 + 16 * std::int64_t{count}) return false;
  std::int32_t bestWidth = -1;
  std::uint8_t best[16] = {};
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint8_t e[16];
    if (!s->ReadExact(e, 16)) return false;
    const std::int32_t width = e[0] == 0 ? 256 : e[0];
    if (width > bestWidth) {
      bestWidth = width;
      std::memcpy(best, e, 16);
    }
  }
  Width = bestWidth;
  Height = best[1] == 0 ? 256 : best[1];
  BitDepth = IconImageDepth(*s, LE32(best + 12), LE16(best + 6), sniffed == iifCUR);
  format_ = sniffed;
  ImageCount = count;
  Quality = 100;
  return true;
}

bool TImageInfo::ReadJPEGXL(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = TFileReadStream::Open(fileName);
  if (!s || s->Size() < 10) return false;
  std::uint8_t b[12];
  if (s->ReadAt(0, b, 1) != 1) return false;
  std::int64_t code = -1;
  if (b[0] == 0xFF) {
    code = 0;
  } else if (b[0] == 0x00) {
    std::int64_t pos = 0;
    // Each box moves on by its length, which is at least its header.
    while (code < 0) {
      if (s->ReadAt(pos, b, 8) != 8) return false;
      const std::uint32_t length = BE32(b);
      if (std::memcmp(b + 4, "ftyp", 4) == 0) {
        if (s->ReadAt(pos + 8, b, 12) != 12 || std::memcmp(b, "jxl ", 4) != 0) return false;
      } else if (std::memcmp(b + 4, "jxlc", 4) == 0) {
        code = pos + 8;
        break;
      }
      if (length < 8 || pos + length + 8 > s->Size()) return false;
      pos += length;
    }
  } else {
    return false;
  }
  if (s->ReadAt(code, b, 2) != 2 || b[0] != 0xFF || b[1] != 0x0A) return false;
  // The codestream's size header is not read: a JPEG XL file gives no facts.
  if (Width > 0 && Height > 0) {
    ImageCount = 1;
    format_ = iifJXL;
    return true;
  }
  return false;
}

bool TImageInfo::ReadISOBMFF(const std::string& fileName) {
  if (!IsRegularFile(fileName)) return false;
  TMediaInfoISOBMFF media;
  media.ReadMetaData = false;
  if (!media.ReadFromFile(fileName)) return false;
  Width = media.Width;
  Height = media.Height;
  ImageCount = media.ImageCount;
  ResolutionX = media.ResolutionX;
  ResolutionY = media.ResolutionY;
  BitDepth = media.ColorDepth;
  ResolutionUnit = resolutionUnitInch;
  const std::string& brand = media.MajorBrand;
  if (brand == "mif1" || brand == "msf1") {
    format_ = iifHEIC;
  } else if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" || brand == "hevc" ||
             brand == "hevm" || brand == "hevs" || brand == "hevx") {
    format_ = iifHEIF;
  } else if (brand == "avif") {
    format_ = iifAVIF;
  } else if (brand == "crx ") {
    format_ = iifCR3;
  }
  return true;
}

}  // namespace orv
