// Picture readers over directories and boxes: Windows icons and cursors, JPEG XL and the
// ISO base media pictures (HEIF, HEIC, AVIF, CR3).
#include <cstring>
#include <memory>

#include "fileinfo/image_info.h"
#include "fileinfo/iso_media.h"
#include "fileinfo/detail/image_bytes.h"
#include "fileinfo/read_stream.h"

namespace orv {

namespace {

using namespace image_bytes;


// Bits per pixel of an icon image, from its own header (the directory's field is the hot
// spot in cursors); 0 for a depth no pixel format has.
std::int32_t IconImageDepth(TReadStream& s, std::int64_t offset) {
  std::uint8_t h[26] = {};
  if (s.ReadAt(offset, h, sizeof h) != sizeof h) return 0;
  std::int32_t bits = 0;
  if (std::memcmp(h, "\x89PNG\r\n\x1A\n", 8) == 0) {
    const std::int32_t depth = h[24];
    static constexpr std::int32_t kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    bits = h[25] <= 6 ? depth * kChannels[h[25]] : 0;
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

}  // namespace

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
  BitDepth = IconImageDepth(*s, LE32(best + 12));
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
