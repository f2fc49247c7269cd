/*
 * Reads the basic figures of a picture (size, depth, colour mode, resolution, image count) from
 * its header without decoding pixels. ReadFromFile clears the object, picks a reader by file
 * extension, and falls back to the format that SniffImageFormat finds in the leading bytes when
 * there is no such extension or its reader gives up. Each reader opens the file anew and writes
 * straight into the shared members, returning true once it accepts the header. ReadFromFile then
 * zeroes negative figures, derives the aspect ratio and turns exceptions into the Error text.
 */
#include "fileinfo/image_info.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "core/paths.h"
#include "fileinfo/detail/image_bytes.h"
#include "fileinfo/exif_reader.h"
#include "fileinfo/read_stream.h"

namespace orv {

namespace {

using namespace image_bytes;

// Nearest whole number, halves to the even neighbour, clamped to the Integer range.
std::int32_t RoundInt(double value) {
  // Only NaN differs from itself. It must be caught here, because it would pass both range tests
  // below and converting it to an integer is undefined.
  if (!(value == value)) return 0;
  // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  const double r = std::nearbyint(value);
  // The limits are tested on the double before the cast, since casting a value outside the target
  // range is undefined.
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(r);
}

// Never returns null: a failed open throws instead, so the readers use the stream without testing
// it.
std::unique_ptr<TFileReadStream> OpenImage(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> stream = TFileReadStream::Open(fileName);
  if (!stream) throw EFOpenError("Cannot open file \"" + fileName + "\"");
  return stream;
}

// A four-character type taken up to its first 00 byte.
std::string FourCC(const std::uint8_t* p) {
  std::size_t n = 0;
  while (n < 4 && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

std::uint8_t ReadByte(TReadStream& s) {
  // The zero start value is what the caller gets when the stream has nothing left. In ReadJPEG a
  // prefix of 0 is not FF, so running off the end also stops the marker walk.
  std::uint8_t b = 0;
  (void)s.Read(&b, 1);
  return b;
}

std::uint16_t ReadBE16(TReadStream& s) {
  // Bytes that the read does not deliver stay 0, so a cut-off field yields a small or zero value
  // rather than an error.
  std::uint8_t b[2] = {};
  (void)s.Read(b, 2);
  return BE16(b);
}

// Extracts a 14-bit field that may start inside a byte: four bytes are taken as one little-endian
// number, shifted down by startBit and masked with 0x3FFF. The field must fit in those 32 bits, so
// startBit may be at most 18.
std::int32_t WebPReadBits14(TReadStream& s, std::int64_t offset, int startBit) {
  std::uint8_t b[4] = {};
  (void)s.ReadAt(offset, b, 4);
  return static_cast<std::int32_t>((LE32(b) >> startBit) & 0x3FFF);
}

std::int32_t WebPReadUInt24(TReadStream& s, std::int64_t offset) {
  std::uint8_t b[4] = {};
  (void)s.ReadAt(offset, b, 4);
  // The fourth byte is read but not used; the value is little-endian and lies between 0 and
  // 0xFFFFFF.
  return b[0] | b[1] << 8 | b[2] << 16;
}

}  // namespace

// The readers store the colour mode as a bare number that is an index into this table, for example
// 7 for GrayScale and 9 for Palette. Reordering or inserting names would change the meaning of
// every number assigned in the readers.
std::string ImageColorModeToStr(std::int32_t colorMode) {
  static constexpr const char* kNames[] = {"Unknown",
                                           "RGB",
                                           "CMYK",
                                           "HSV",
                                           "Lab",
                                           "YCbCr",
                                           "YCC",
                                           "GrayScale",
                                           "BlackAndWhite",
                                           "Palette",
                                           "TransparencyMask",
                                           "Bitmap",
                                           "Indexed",
                                           "MultiChannel",
                                           "Duotone",
                                           "CalibratedRGB",
                                           "WindowsColorSpace",
                                           "ProfileLinked",
                                           "ProfileEmbedded"};
  // Anything outside 1 to 18, including the 0 that Clear sets, is reported as "Unknown", which
  // also keeps the index inside the table.
  if (colorMode < 1 || colorMode > 18) return kNames[0];
  return kNames[colorMode];
}

// Tells the format from the first 15 bytes alone, branching on the first byte and then comparing
// the full signature. A file shorter than 15 bytes is iifUnknow whatever it holds. TGA and XBM are
// never returned, so in ReadFromFile those two are reached only through their extension.
TImageInfoFormat SniffImageFormat(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> stream = OpenImage(fileName);
  if (stream->Size() < 15) return iifUnknow;
  std::uint8_t b[15];
  if (!stream->ReadExact(b, 15)) return iifUnknow;
  // The length is passed explicitly because several signatures contain 00 bytes, at which a string
  // comparison would stop. No n may exceed the 15 bytes held in b.
  auto is = [&](const char* text, std::size_t n) { return std::memcmp(b, text, n) == 0; };
  switch (b[0]) {
    // Several formats begin with 00, so the tests run in sequence and a later match may replace an
    // earlier one. A test whose selector byte fits but whose signature does not returns what was
    // found so far: an icon file with 'J' as its fifth byte fails the JXL comparison and is still
    // reported as iifICO.
    case 0x00: {
      TImageInfoFormat result = iifUnknow;
      if (b[2] == 0x01) {
        if (!is("\0\0\x01\0", 4)) return result;
        result = iifICO;
      } else if (b[2] == 0x02) {
        if (!is("\0\0\x02\0", 4)) return result;
        result = iifCUR;
      }
      if (b[4] == 'J') {
        if (!is("\0\0\0\x0C\x4A\x58\x4C\x20\x0D\x0A\x87\x0A", 12)) return result;
        result = iifJXL;
      } else if (b[4] == 'j') {
        if (!is("\0\0\0\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A", 12)) return result;
        result = iifJ2K;
      }
      // These files start with a box whose big-endian size fills bytes 0 to 3, hence the leading
      // 00. The type "ftyp" and the major brand follow in bytes 4 to 11, which are compared
      // together; the selector is the brand's first letter at byte 8.
      static constexpr struct {
        char selector;
        const char* brand;
        TImageInfoFormat format;
      } kBrands[] = {{'a', "ftypavif", iifAVIF},
                     {'c', "ftypcrx ", iifCR3},
                     {'m', "ftypmif1", iifHEIC},
                     {'h', "ftypheic", iifHEIF}};
      for (const auto& brand : kBrands) {
        if (b[8] != brand.selector) continue;
        if (std::memcmp(b + 4, brand.brand, 8) != 0) return result;
        result = brand.format;
      }
      return result;
    }
    case '!':
      return is("! XPM2", 6) ? iifXPM : iifUnknow;
    case '/':
      return is("/* XPM */", 9) ? iifXPM : iifUnknow;
    case '8':
      return is("8BPS", 4) ? iifPSD : iifUnknow;
    case 'B':
      return is("BM", 2) ? iifBMP : iifUnknow;
    case 'G':
      return is("GIF8", 4) && (b[4] == '7' || b[4] == '9') && b[5] == 'a' ? iifGIF : iifUnknow;
    case 'I':
      return is("II\x2A\0", 4) ? iifTIFF : iifUnknow;
    case 'M':
      return is("MM\0\x2A", 4) ? iifTIFF : iifUnknow;
    // Two characters decide here. The plain and the binary variant of a kind share one result,
    // such as P2 and P5 for iifPGM.
    case 'P':
      switch (b[1]) {
        case '1':
        case '4':
          return iifPBM;
        case '2':
        case '5':
          return iifPGM;
        case '3':
        case '6':
          return iifPPM;
        case '7':
          return iifPAM;
        case 'F':
        case 'f':
          return iifPFM;
        default:
          return iifUnknow;
      }
    case 'R':
      return is("RIFF", 4) && std::memcmp(b + 8, "WEBP", 4) == 0 ? iifWEBP : iifUnknow;
    case 'i':
      return is("icns", 4) ? iifICNS : iifUnknow;
    case 0x89:
      return is("\x89PNG\r\n\x1A\n", 8) ? iifPNG : iifUnknow;
    case 0x8A:
      return is("\x8AMNG\r\n\x1A\n", 8) ? iifMNG : iifUnknow;
    case 0x8B:
      return is("\x8BJNG\r\n\x1A\n", 8) ? iifJNG : iifUnknow;
    case 0xFF:
      // FF 0A opens a bare JPEG XL codestream; the boxed form of the same format starts with 00
      // and is handled in that case above.
      if (b[1] == 0x0A) return iifJXL;
      if (b[1] == 0xD8) return iifJPG;
      return iifUnknow;
    default:
      return iifUnknow;
  }
}

TImageInfo::TImageInfo(const std::string& fileName) {
  // ReadFromFile clears too, but it is skipped for an empty name, and then this call alone sets
  // the members.
  Clear();
  // The result is dropped, so a caller who needs to know about failure has to look at the members
  // or call ReadFromFile directly.
  if (!fileName.empty()) (void)ReadFromFile(fileName);
}

void TImageInfo::Clear() {
  FileName.clear();
  ResolutionUnit = resolutionUnitUnknown;
  Width = Height = 0;
  AspectRatio = 0;
  AspectRatioText.clear();
  BitDepth = ColorMode = 0;
  format_ = iifUnknow;
  ResolutionX = ResolutionY = 0;
  ImageCount = Quality = 0;
  Error.clear();
}

// Maps a format to its reader, with related formats sharing one. False means either that the
// format has no reader, as for iifUnknow, or that the reader rejected the file; the caller cannot
// tell the two apart.
bool TImageInfo::RunReader(TImageInfoFormat format, const std::string& fileName) {
  switch (format) {
    case iifJPG:
      return ReadJPEG(fileName);
    case iifPNG:
      return ReadPNG(fileName);
    case iifMNG:
      return ReadMNG(fileName);
    case iifJNG:
      return ReadJNG(fileName);
    case iifBMP:
      return ReadBMP(fileName);
    case iifGIF:
      return ReadGIF(fileName);
    case iifTGA:
      return ReadTGA(fileName);
    case iifPSD:
      return ReadPSD(fileName);
    case iifWEBP:
      return ReadWebP(fileName);
    case iifTIFF:
      return ReadTIFF(fileName);
    case iifICO:
    case iifCUR:
      return ReadIcon(fileName);
    case iifICNS:
      return ReadICNS(fileName);
    case iifJ2K:
      return ReadJPEG2000(fileName);
    case iifJXL:
      return ReadJPEGXL(fileName);
    case iifAVIF:
    case iifHEIC:
    case iifHEIF:
    case iifCR3:
      return ReadISOBMFF(fileName);
    case iifPBM:
    case iifPGM:
    case iifPPM:
    case iifPAM:
    case iifPFM:
      return ReadPNM(fileName);
    case iifXPM:
      return ReadXPM(fileName);
    case iifXBM:
      return ReadXBM(fileName);
    default:
      return false;
  }
}

// Returns true when a reader accepted the file. A path that is not a regular file returns false
// with all members cleared and FileName empty; later failures keep FileName, and those raised as
// exceptions also fill Error.
bool TImageInfo::ReadFromFile(const std::string& fileName) {
  Clear();
  std::string ext = ExtractFileExtNoDot(fileName);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (!IsRegularFile(fileName)) return false;
  FileName = fileName;
  bool result = false;
  try {
    // The extension need only lead to the right reader, not name the exact format: PGM and PPM are
    // listed as iifPBM because ReadPNM serves the whole family, and AVIF and CR3 as iifHEIF
    // because ReadISOBMFF serves them all.
    static constexpr struct {
      const char* ext;
      TImageInfoFormat format;
    } kByExtension[] = {
        {"JPG", iifJPG},   {"JPEG", iifJPG}, {"JPE", iifJPG},   {"JIF", iifJPG},   {"JFIF", iifJPG},  {"PNG", iifPNG},
        {"MNG", iifMNG},   {"JNG", iifJNG},  {"BMP", iifBMP},   {"DIP", iifBMP},   {"GIF", iifGIF},   {"TGA", iifTGA},
        {"PSD", iifPSD},   {"PDD", iifPSD},  {"WEBP", iifWEBP}, {"TIFF", iifTIFF}, {"TIF", iifTIFF},  {"DNG", iifTIFF},
        {"CR2", iifTIFF},  {"ICO", iifICO},  {"CUR", iifCUR},   {"JXL", iifJXL},   {"HEIF", iifHEIF}, {"HEIC", iifHEIF},
        {"AVIF", iifHEIF}, {"CR3", iifHEIF}, {"PBM", iifPBM},   {"PGM", iifPBM},   {"PPM", iifPBM},   {"PNM", iifPBM},
        {"PAM", iifPBM},   {"PFM", iifPBM},  {"XBM", iifXBM},   {"XPM", iifXPM},   {"ICNS", iifICNS}, {"JP2", iifJ2K},
        {"JPX", iifJ2K},   {"JPM", iifJ2K},  {"JPC", iifJ2K},   {"J2K", iifJ2K},   {"J2C", iifJ2K}};
    bool ran = false;
    for (const auto& entry : kByExtension) {
      if (ext != entry.ext) continue;
      result = RunReader(entry.format, fileName);
      ran = true;
      break;
    }
    // The content gets its say when the extension is unlisted or its reader returned false. A PNG
    // named "a.jpg" fails the FF D8 test in ReadJPEG and is then read by ReadPNG. A reader that
    // throws skips this second attempt and goes to the handlers below.
    if (!ran || !result) result = RunReader(SniffImageFormat(fileName), fileName);
    // Must come before the ratio is computed, so that a size with its top bit set counts as 0 and
    // gives no ratio.
    ClearFiguresOutOfRange();
    if (Width > 0 && Height > 0) {
      // The longer side is divided by the shorter, so the ratio is at least 1 and 1920 x 1080
      // gives the same 1.78 as 1080 x 1920.
      AspectRatio = static_cast<double>(std::max(Width, Height)) / std::min(Width, Height);
      AspectRatioText = FormatAspectRatio(Width, Height, 2, true, ":");
    }
  } catch (const EStreamError& e) {
    // Handlers are tried from top to bottom, so the general std::exception has to stay last or the
    // more specific texts could be lost.
    Error = std::string("Error [") + e.ClassName() + "]: " + e.what();
    result = false;
  } catch (const EDivByZero& e) {
    Error = std::string("Error [EDivByZero]: ") + e.what();
    result = false;
  } catch (const std::exception& e) {
    Error = std::string("Error [Exception]: ") + e.what();
    result = false;
  }
  // Repeated for the exception path, where the call inside the try block may not have been reached
  // and a reader may have left a negative figure.
  ClearFiguresOutOfRange();
  return result;
}

void TImageInfo::ClearFiguresOutOfRange() noexcept {
  // A size, depth, resolution or count read from an unsigned field of 2^31 or more (or a
  // signed one below 0) is no figure of the picture: it is shown as 0.
  for (std::int32_t* figure : {&Width, &Height, &BitDepth, &ResolutionX, &ResolutionY, &ImageCount})
    if (*figure < 0) *figure = 0;
}

// Walks the marker segments until a frame header C0 to C3 gives the size, collecting resolution
// from the APP0 and APP1 segments on the way. It returns true only from the frame header;
// resolution values found before a failed walk stay in the members.
bool TImageInfo::ReadJPEG(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = OpenImage(fileName);
  // The walk stops eight bytes before the end of the file, and a file of eight bytes or fewer is
  // refused at once.
  const std::int64_t limit = s->Size() - 8;
  if (limit <= 0) return false;
  std::uint8_t head[2];
  if (!s->ReadExact(head, 2) || head[0] != 0xFF || head[1] != 0xD8) return false;
  std::uint8_t prefix = ReadByte(*s);
  // Every step moves forward: the walk ends at the limit.
  while (s->Position() < limit && prefix == 0xFF) {
    const std::uint8_t m = ReadByte(*s);
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD9)) {
      s->Seek(s->Position() + 1);
      prefix = ReadByte(*s);
    } else if (m >= 0xC0 && m <= 0xC3) {
      // Skips the two length bytes and the sample precision. Height comes before width in a JPEG
      // frame header, so the order of the next two reads matters.
      s->Seek(s->Position() + 3);
      Height = ReadBE16(*s);
      Width = ReadBE16(*s);
      const std::uint8_t components = ReadByte(*s);
      // Counts eight bits for each component: three components give 24, a grey picture gives 8.
      BitDepth = components * 8;
      format_ = iifJPG;
      ImageCount = 1;
      // 64-bit product; a side of 0 gives no estimate.
      const double pixels = static_cast<double>(Width) * Height;
      // An estimate from the file size, not a value stored in the file. With 1000 x 1000 pixels
      // and 500,000 bytes it is 500000 / (1000000 / 1.7) * 100 = 85. Nothing caps it, so a large
      // file with few pixels gives more than 100.
      Quality = pixels > 0 ? RoundInt(static_cast<double>(s->Size()) / (pixels / 1.7) * 100) : 0;
      return true;
    } else if (m == 0xE0) {
      const std::int64_t start = s->Position();
      const std::uint16_t length = ReadBE16(*s);
      // Passes over the five-byte identifier and the two-byte version to reach the density unit.
      s->Seek(s->Position() + 7);
      const std::uint8_t unit = ReadByte(*s);
      if (ResolutionUnit == resolutionUnitUnknown)
        ResolutionUnit = unit == 1 ? resolutionUnitInch : unit == 2 ? resolutionUnitCentimeter : resolutionUnitUnknown;
      const std::uint16_t x = ReadBE16(*s);
      const std::uint16_t y = ReadBE16(*s);
      // A resolution that is already set wins, so a second APP0 segment does not replace the
      // first.
      if (ResolutionX == 0) ResolutionX = x;
      if (ResolutionY == 0) ResolutionY = y;
      // A length below 14 would move backwards; the segment's end never lies before its fields.
      s->Seek(std::max<std::int64_t>(start + length, s->Position()));
      prefix = ReadByte(*s);
    } else if (m == 0xE1) {
      const std::int64_t p = s->Position();
      // EXIF is consulted only if the resolution so far is missing or a mere placeholder: no unit,
      // or a density of 0 or 1. When it is consulted, its positive values replace the earlier
      // ones.
      if (ResolutionUnit == resolutionUnitUnknown || ResolutionX == 0 || ResolutionX == 1) {
        TExifReader exif;
        (void)exif.ReadFromStream(*s, p + 2);
        if (exif.XResolution > 0) ResolutionX = RoundInt(exif.XResolution);
        if (exif.YResolution > 0) ResolutionY = RoundInt(exif.YResolution);
        if (exif.XResolution > 0 || exif.YResolution > 0) ResolutionUnit = exif.ResolutionUnitAsTResolutionUnit();
      }
      // The EXIF reader works on the same stream, so the position is put back to the length field
      // before the segment is skipped.
      s->Seek(p);
      const std::uint16_t length = ReadBE16(*s);
      s->Seek(p + std::max<std::int64_t>(length, 2));
      prefix = ReadByte(*s);
    } else if (m == 0xFF) {
      // A fill byte: any number of them may stand before a marker; the prefix stays.
    } else {
      const std::int64_t p = s->Position();
      const std::uint16_t length = ReadBE16(*s);
      // The length counts its own two bytes, so the next marker lies at p + length. A value of 0
      // or 1 is raised to 2 to keep the walk from re-reading the length bytes.
      s->Seek(p + std::max<std::int64_t>(length, 2));
      prefix = ReadByte(*s);
    }
  }
  return false;
}

namespace {

// An empty chunk advances the walk by only 12 bytes, so without a cap a large file of such chunks
// would cost a very long run of small reads.
constexpr std::int32_t kPngMaxHeaderChunks = 1 << 16;

bool PngChunkTypeValid(const std::uint8_t* type) noexcept {
  for (int i = 0; i < 4; ++i)
    if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))) return false;
  return true;
}

}  // namespace

bool TImageInfo::ReadPNG(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = OpenImage(fileName);
  if (s->Size() < 20) return false;
  std::uint8_t sig[8];
  if (!s->ReadExact(sig, 8) || std::memcmp(sig, "\x89PNG\r\n\x1A\n", 8) != 0) return false;
  std::int64_t pos = 8;
  // The header chunks lie before the image data: the walk ends at the first IDAT, at a
  // chunk type that is not four letters (zero filler) and after a bounded number of chunks.
  for (std::int32_t chunks = 0; chunks < kPngMaxHeaderChunks; ++chunks) {
    s->Seek(pos);
    std::uint8_t h[8];
    if (!s->ReadExact(h, 8)) break;
    const std::uint32_t length = BE32(h);
    const std::string type = FourCC(h + 4);
    if (!PngChunkTypeValid(h + 4) || type == "IDAT" || type == "IEND") break;
    if (type == "IHDR") {
      std::uint8_t d[13];
      if (!s->ReadExact(d, 13)) break;
      Width = static_cast<std::int32_t>(BE32(d));
      Height = static_cast<std::int32_t>(BE32(d + 4));
      const std::int32_t channels = PngChannels(d[9]);
      // The header's depth is per channel while BitDepth is per pixel: four channels of 8 bits
      // give 32. If no channel count is known for the colour type, the raw depth is kept.
      BitDepth = channels > 0 ? channels * d[8] : d[8];
      if (d[9] == 0 || d[9] == 4) ColorMode = 7;
      if (d[9] == 2 || d[9] == 6) ColorMode = 1;
      if (d[9] == 3) ColorMode = 9;
    } else if (type == "pHYs") {
      std::uint8_t d[9];
      if (!s->ReadExact(d, 9)) break;
      // Unit 1 means pixels per metre, so the factor 0.0254 turns it into pixels per inch: 3780
      // becomes 96. With any other unit the values are only an aspect ratio and are left out.
      if (d[8] == 1) {
        ResolutionUnit = resolutionUnitInch;
        ResolutionX = RoundInt(BE32(d) * 0.0254);
        ResolutionY = RoundInt(BE32(d + 4) * 0.0254);
      }
    }
    // A chunk is its data plus 12 bytes of length, type and checksum. IHDR at 8 with 13 data bytes
    // leads to 33. The sum is done in 64 bits so that a length near 2^32 cannot wrap and send the
    // walk backwards.
    const std::int64_t next = pos + std::int64_t{length} + 12;
    if (next > s->Size()) break;
    pos = next;
  }
  // The size alone decides success, so a walk cut short after IHDR still counts. A side of 2^31 or
  // more has become negative in the cast and fails here.
  if (Width > 0 && Height > 0) {
    ImageCount = 1;
    format_ = iifPNG;
    return true;
  }
  return false;
}

bool TImageInfo::ReadMNG(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = OpenImage(fileName);
  // Covers the 8-byte signature, the 8 bytes of chunk length and type, and the header fields up to
  // and including the frame count.
  std::uint8_t b[36];
  // A file too short for the header fields is not taken.
  if (!s->ReadExact(b, 36) || std::memcmp(b, "\x8AMNG\r\n\x1A\n", 8) != 0) return false;
  Width = BE16(b + 18);
  Height = BE16(b + 22);
  ImageCount = BE16(b + 34);
  if (Width > 0 && Height > 0) {
    format_ = iifMNG;
    return true;
  }
  return false;
}

bool TImageInfo::ReadJNG(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = OpenImage(fileName);
  std::uint8_t b[32];
  if (!s->ReadExact(b, 8) || std::memcmp(b, "\x8BJNG\r\n\x1A\n", 8) != 0) return false;
  if (!s->ReadExact(b + 8, 24) || FourCC(b + 12) != "JHDR") return false;
  const std::uint8_t* d = b + 16;
  Width = static_cast<std::int32_t>(BE32(d));
  Height = static_cast<std::int32_t>(BE32(d + 4));
  BitDepth = d[9];
  // JNG colour types 8 and 12 are grey without and with alpha; 10 and 14 are colour without and
  // with alpha. Other values leave ColorMode unchanged.
  if (d[8] == 8 || d[8] == 12) ColorMode = 7;
  if (d[8] == 10 || d[8] == 14) ColorMode = 5;
  ImageCount = 1;
  Quality = 100;
  if (Width > 0 && Height > 0) {
    format_ = iifJNG;
    return true;
  }
  return false;
}

bool TImageInfo::ReadBMP(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = OpenImage(fileName);
  std::uint8_t f[14];
  if (!s->ReadExact(f, 14) || f[0] != 'B' || f[1] != 'M') return false;
  std::uint8_t h[60];
  if (!s->ReadExact(h, 4)) return false;
  // The header's own size tells its version and so the layout of what follows: 12 is the short
  // core header, over 40 brings the colour space fields.
  const std::uint32_t headerSize = LE32(h);
  if (headerSize == 12) {
    // The OS/2 1.x core header: 16-bit width and height, planes, bit count; no resolution
    // and no colour space.
    if (!s->ReadExact(h + 4, 8)) return false;
    Width = LE16(h + 4);
    Height = LE16(h + 6);
    BitDepth = LE16(h + 10);
    format_ = iifBMP;
    ImageCount = 1;
    Quality = 100;
    ColorMode = 1;
    return true;
  }
  if (!s->ReadExact(h + 4, 36)) return false;
  // A width below 1 and a height of -2^31 (no positive counterpart) are no sizes.
  const std::int32_t width = static_cast<std::int32_t>(LE32(h + 4));
  const std::int32_t height = static_cast<std::int32_t>(LE32(h + 8));
  Width = width > 0 ? width : 0;
  // A negative height marks rows stored from top to bottom; only the magnitude is a size, so -480
  // gives 480.
  Height = height == INT32_MIN ? 0 : (height < 0 ? -height : height);
  BitDepth = LE16(h + 14);
  format_ = iifBMP;
  ImageCount = 1;
  Quality = 100;
  if (headerSize > 16) {
    const std::int32_t x = static_cast<std::int32_t>(LE32(h + 24));
    const std::int32_t y = static_cast<std::int32_t>(LE32(h + 28));
    if (x > 0) {
      // The file stores pixels per metre and 39.3701 is the number of inches in a metre, so 2835
      // becomes 72.
      ResolutionX = RoundInt(x / 39.3701);
      ResolutionUnit = resolutionUnitInch;
    }
    if (y > 0) {
      ResolutionY = RoundInt(y / 39.3701);
      ResolutionUnit = resolutionUnitInch;
    }
  }
  if (headerSize <= 40) {
    ColorMode = 1;
    return true;
  }
  if (!s->ReadExact(h + 40, 20)) return false;
  // The header was read in pieces into one buffer, so offsets count from its size field; the
  // colour space type stands at 56. A value matching none of the cases leaves ColorMode as it was.
  const std::uint8_t* cs = h + 56;
  if (LE32(cs) == 0)
    ColorMode = 15;
  else if (std::memcmp(cs, "\x42\x47\x52\x73", 4) == 0)
    ColorMode = 1;
  else if (std::memcmp(cs, "\x20\x6E\x69\x57", 4) == 0)
    ColorMode = 16;
  else if (std::memcmp(cs, "\x4B\x4E\x49\x4C", 4) == 0)
    ColorMode = 17;
  else if (std::memcmp(cs, "\x44\x45\x42\x4D", 4) == 0)
    ColorMode = 18;
  return true;
}

bool TImageInfo::ReadGIF(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = OpenImage(fileName);
  std::uint8_t h[13];
  if (!s->ReadExact(h, 13)) return false;
  if (std::memcmp(h, "GIF89a", 6) != 0 && std::memcmp(h, "GIF87a", 6) != 0) return false;
  const std::uint8_t packed = h[10];
  BitDepth = (packed & 7) + 1;
  Width = LE16(h + 6);
  Height = LE16(h + 8);
  std::int64_t pos = 13;
  // The flag bit announces a global colour table of 2^(n+1) entries of three bytes, n being the
  // low three bits. With n = 7 that is 768 bytes, and the first block starts at 781.
  if (packed & 0x80) pos += 3 * (std::int64_t{1} << ((packed & 7) + 1));
  ColorMode = 1;
  Quality = 100;
  ImageCount = 0;
  // The blocks after the screen descriptor, one by one: an image descriptor (counted, its
  // local colour table and data sub-blocks passed over), an extension (its sub-blocks
  // passed over) or the trailer. A byte that starts no block, or the file's end, ends the
  // walk; every step moves forward, so the walk reads each byte at most once.
  s->Seek(pos);
  // Data comes as a size byte followed by that many bytes, and a size of 0 closes the chain. At
  // the end of the file it simply returns, and the block loop then ends on its own failed read.
  const auto skipSubBlocks = [&s] {
    for (;;) {
      std::uint8_t size = 0;
      if (!s->ReadExact(&size, 1) || size == 0) return;
      s->Seek(s->Position() + size);
    }
  };
  for (;;) {
    std::uint8_t introducer = 0;
    if (!s->ReadExact(&introducer, 1)) break;
    if (introducer == 0x2C) {
      std::uint8_t d[10];
      if (!s->ReadExact(d, 9)) break;
      // Frames are counted as they are met, so a file cut off in the middle still reports the
      // images whose descriptors were whole.
      if (ImageCount < INT32_MAX) ++ImageCount;
      if (d[8] & 0x80) s->Seek(s->Position() + 3 * (std::int64_t{1} << ((d[8] & 7) + 1)));
      s->Seek(s->Position() + 1);  // the LZW code size
      skipSubBlocks();
    } else if (introducer == 0x21) {
      s->Seek(s->Position() + 1);  // the label
      skipSubBlocks();
    } else {
      break;
    }
  }
  if (Width > 0 && Height > 0) {
    format_ = iifGIF;
    return true;
  }
  return false;
}

// Checks no signature: whatever supplies 18 bytes is accepted, which makes the extension the only
// evidence of the format.
bool TImageInfo::ReadTGA(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = OpenImage(fileName);
  std::uint8_t h[18];
  if (!s->ReadExact(h, 18)) return false;
  Width = LE16(h + 12);
  Height = LE16(h + 14);
  BitDepth = h[16];
  format_ = iifTGA;
  ImageCount = 1;
  Quality = 100;
  // The image type gives the colour mode; 9, 10 and 11 are the run-length coded forms of 1, 2 and
  // 3. An unlisted type leaves ColorMode unchanged but is still accepted.
  switch (h[2]) {
    case 1:
    case 9:
    case 32:
    case 33:
      ColorMode = 9;
      break;
    case 2:
    case 10:
      ColorMode = 1;
      break;
    case 3:
    case 11:
      ColorMode = 7;
      break;
    default:
      break;
  }
  return true;
}

bool TImageInfo::ReadPSD(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = OpenImage(fileName);
  std::uint8_t h[26];
  if (s->Size() < 26 || !s->ReadExact(h, 26) || std::memcmp(h, "8BPS", 4) != 0) return false;
  // Height is stored before width in this header. The depth at 22 is per channel and is kept as it
  // stands, not multiplied by the channel count as in ReadPNG.
  Height = static_cast<std::int32_t>(BE32(h + 14));
  Width = static_cast<std::int32_t>(BE32(h + 18));
  BitDepth = BE16(h + 22);
  switch (BE16(h + 24)) {
    case 0:
      ColorMode = 11;
      break;
    case 1:
      ColorMode = 7;
      break;
    case 2:
      ColorMode = 12;
      break;
    case 3:
      ColorMode = 1;
      break;
    case 4:
      ColorMode = 2;
      break;
    case 7:
      ColorMode = 13;
      break;
    case 8:
      ColorMode = 14;
      break;
    case 9:
      ColorMode = 4;
      break;
    default:
      break;
  }
  ImageCount = 1;
  format_ = iifPSD;
  return true;
}

bool TImageInfo::ReadWebP(const std::string& fileName) {
  std::unique_ptr<TFileReadStream> s = OpenImage(fileName);
  std::uint8_t h[16];
  // The furthest read below starts at offset 28 and takes four bytes, so 32 bytes cover each of
  // the layouts.
  if (s->Size() < 32 || !s->ReadExact(h, 16)) return false;
  if (std::memcmp(h, "RIFF", 4) != 0 || LE32(h + 4) == 0 || std::memcmp(h + 8, "WEBP", 4) != 0) return false;
  // The blank in "VP8 " is part of the type and survives, because FourCC cuts only at a 00 byte.
  const std::string type = FourCC(h + 12);
  if (type == "VP8X") {
    // The extended and the lossless header store each side less one, so a stored 0 means one
    // pixel; the lossy header below stores the size itself.
    Width = 1 + WebPReadUInt24(*s, 24);
    Height = 1 + WebPReadUInt24(*s, 27);
  } else if (type == "VP8L") {
    Width = 1 + WebPReadBits14(*s, 21, 0);
    // The height follows directly after the 14 width bits that begin at byte 21. Bit 14 from there
    // is bit 6 of byte 22.
    Height = 1 + WebPReadBits14(*s, 22, 6);
    ColorMode = 1;
  } else if (type == "VP8 ") {
    Width = WebPReadBits14(*s, 26, 0);
    Height = WebPReadBits14(*s, 28, 0);
    ColorMode = 5;
  } else {
    return false;
  }
  BitDepth = 24;
  Quality = 100;
  format_ = iifWEBP;
  ImageCount = 1;
  return true;
}

// Reads one directory into the members and follows its sub-directory entry by calling itself, with
// depth and visited bounding the recursion. On success endPosition is the place just after the
// last entry read, where ReadTIFF looks for the offset of the next directory. False means the
// count or an entry could not be read in full.
bool TImageInfo::ReadTIFFDirectory(TReadStream& s, bool bigEndian, std::int64_t offset, std::int32_t depth,
                                   std::set<std::int64_t>& visited, std::int64_t& endPosition) {
  visited.insert(offset);
  auto get16 = [&](const std::uint8_t* p) { return bigEndian ? BE16(p) : LE16(p); };
  auto get32 = [&](const std::uint8_t* p) { return bigEndian ? BE32(p) : LE32(p); };
  s.Seek(offset);
  std::uint8_t countBytes[2];
  if (!s.ReadExact(countBytes, 2)) return false;
  const std::uint16_t count = get16(countBytes);
  // Entries past the end are not read: the count is bounded by the bytes left.
  const std::int64_t entries = std::min<std::int64_t>(count, s.Remaining() / 12);
  for (std::int64_t i = 0; i < entries; ++i) {
    std::uint8_t e[12];
    if (!s.ReadExact(e, 12)) return false;
    // Following an offset or a sub-directory may move the stream, so the place of the next entry
    // is remembered here and restored at the end of each round.
    const std::int64_t after = s.Position();
    const std::uint16_t tag = get16(e);
    const std::uint16_t type = get16(e + 2);
    const std::uint32_t n = get32(e + 4);
    const std::uint8_t* field = e + 8;
    std::int64_t value = 0;
    // A 16-bit value occupies the first two bytes of the four-byte field in either byte order, so
    // it must not be read as 32 bits. Types other than 3, 4 and 5 leave the value at 0.
    if (type == 3) {
      value = get16(field);
    } else if (type == 4) {
      value = get32(field);
    } else if (type == 5) {
      std::uint8_t r[8] = {};
      // A rational does not fit in the field, which holds its file offset instead. The pair 720000
      // and 10000 gives 72; a denominator of 0 gives 0 instead of a division.
      if (s.ReadAt(get32(field), r, 8) == 8) {
        const std::uint32_t den = get32(r + 4);
        value = den == 0 ? 0 : RoundInt(static_cast<double>(get32(r)) / den);
      }
    }
    const std::int32_t single = static_cast<std::int32_t>(value);
    switch (tag) {
      case 256:
        Width = single;
        break;
      case 257:
        Height = single;
        break;
      case 258:
        if (n == 1) {
          BitDepth = single;
        } else if (n > 1) {
          std::int64_t typeSize = 0;
          switch (type) {
            case 1:
            case 2:
            case 6:
            case 7:
              typeSize = 1;
              break;
            case 3:
            case 8:
              typeSize = 2;
              break;
            case 4:
            case 9:
            case 11:
              typeSize = 4;
              break;
            case 5:
            case 10:
            case 12:
              typeSize = 8;
              break;
            default:
              break;
          }
          const std::int64_t bytes = typeSize * n;
          // Samples per pixel are few; more than 64 values is not a picture.
          const std::int64_t values = std::min<std::int64_t>(n, 64);
          std::uint8_t buf[128] = {};
          // Values of four bytes or less in total stand in the field itself, longer ones at the
          // offset it holds. Three 16-bit values of 8 take six bytes, are fetched from the offset
          // and add up to a BitDepth of 24. The cap of 64 values keeps the read within the
          // 128-byte buffer.
          if (bytes <= 4) {
            std::memcpy(buf, field, 4);
          } else {
            (void)s.ReadAt(get32(field), buf, static_cast<std::size_t>(2 * values));
          }
          for (std::int64_t k = 0; k < values && 2 * k + 1 < static_cast<std::int64_t>(sizeof buf); ++k)
            BitDepth += get16(buf + 2 * k) & 0xFF;
        }
        break;
      case 262:
        switch (single) {
          case 0:
          case 1:
            ColorMode = 8;
            break;
          case 2:
            ColorMode = 1;
            break;
          case 3:
            ColorMode = 9;
            break;
          case 4:
            ColorMode = 10;
            break;
          case 5:
            ColorMode = 2;
            break;
          case 6:
            ColorMode = 5;
            break;
          case 8:
          case 9:
          case 10:
            ColorMode = 4;
            break;
          default:
            break;
        }
        break;
      case 282:
        ResolutionX = single;
        break;
      case 283:
        ResolutionY = single;
        break;
      case 296:
        if (single == 2) ResolutionUnit = resolutionUnitInch;
        if (single == 3) ResolutionUnit = resolutionUnitCentimeter;
        break;
      case 330:
        // A sub-directory already read (the directory itself, one above it or one named
        // twice) is not read again, so the reads stay linear in the directories.
        if (n == 1 && depth < kMaxTiffDepth && !visited.contains(static_cast<std::uint32_t>(value))) {
          std::int64_t ignored = 0;
          (void)ReadTIFFDirectory(s, bigEndian, static_cast<std::uint32_t>(value), depth + 1, visited, ignored);
        }
        break;
      default:
        break;
    }
    s.Seek(after);
  }
  // Thanks to the seek after each entry this is the end of the entry list, even if the last entry
  // led elsewhere.
  endPosition = s.Position();
  return true;
}

bool TImageInfo::ReadTIFF(const std::string& fileName) {
  // BitDepth is built up by addition in ReadTIFFDirectory, and ReadFromFile does not clear between
  // its two attempts, so leftovers of an earlier reader have to go first.
  Width = Height = BitDepth = ResolutionX = ResolutionY = 0;
  ResolutionUnit = resolutionUnitUnknown;
  std::unique_ptr<TFileReadStream> s = OpenImage(fileName);
  std::uint8_t h[8];
  if (!s->ReadExact(h, 8)) return false;
  bool bigEndian;
  if (std::memcmp(h, "II\x2A\0", 4) == 0)
    bigEndian = false;
  else if (std::memcmp(h, "MM\0\x2A", 4) == 0)
    bigEndian = true;
  else
    return false;
  auto get32 = [&](const std::uint8_t* p) { return bigEndian ? BE32(p) : LE32(p); };
  std::int64_t end = 0;
  std::set<std::int64_t> directories;
  // Only this first directory and its sub-directories supply figures; the ones chained after it
  // are merely counted below.
  if (!ReadTIFFDirectory(*s, bigEndian, get32(h + 4), 0, directories, end)) return false;
  std::uint8_t b[4];
  s->Seek(end);
  std::uint32_t next = s->ReadExact(b, 4) ? get32(b) : 0;
  ImageCount = 1;
  // Kept apart from the set above, which holds directories whose entries were read. The first
  // offset is entered at once so that a chain leading back to the start ends without counting it
  // twice.
  std::set<std::uint32_t> visited{get32(h + 4)};
  while (next != 0) {
    // A chain that comes back to a directory already counted, or runs past the end, ends.
    if (!visited.insert(next).second || next >= s->Size()) break;
    s->Seek(next);
    std::uint8_t c[2];
    if (!s->ReadExact(c, 2)) break;
    const std::uint16_t count = bigEndian ? BE16(c) : LE16(c);
    // Jumps over the 12-byte entries unread to the four bytes holding the next offset. If those
    // cannot be read, next becomes 0 and the chain ends normally.
    s->Seek(s->Position() + 12 * std::int64_t{count});
    next = s->ReadExact(b, 4) ? get32(b) : 0;
    // A chain longer than the limit rejects the whole file, unlike a loop or a bad offset, which
    // just ends the count.
    if (++ImageCount > kMaxTiffDirectories) return false;
  }
  if (Width >= 1 && Height >= 1) {
    format_ = iifTIFF;
    return true;
  }
  return false;
}

}  // namespace orv
