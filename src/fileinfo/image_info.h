// The facts of a picture file: format, size in pixels, bits per pixel, colour model,
// resolution, number of images. The reader is chosen by the file's extension first and by
// the file's first bytes when that fails. Every reader opens the file itself, reads only
// what its facts need and checks sizes and offsets from the file before using them; bad
// input gives False, never a crash. One object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

#include "core/types.h"

namespace orv {

class TReadStream;

// A fraction in a picture header with a denominator of 0.
class EDivByZero : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TImageInfoFormat : std::int32_t {
  iifUnknow,
  iifJPG,
  iifPNG,
  iifBMP,
  iifGIF,
  iifTIFF,
  iifICO,
  iifCUR,
  iifPSD,
  iifTGA,
  iifWEBP,
  iifPBM,
  iifPGM,
  iifPPM,
  iifPAM,
  iifPFM,
  iifICNS,
  iifMNG,
  iifJNG,
  iifJ2K,
  iifJXL,
  iifXPM,
  iifXBM,
  iifAVIF,
  iifHEIC,
  iifHEIF,
  iifCR3,
};

// The name of a colour-mode id ("RGB", "GrayScale" ...); "Unknown" outside 1 to 18.
std::string ImageColorModeToStr(std::int32_t colorMode);
// The format the first 15 bytes of the file show; iifUnknow for shorter files. A file that
// exists but cannot be opened raises EFOpenError.
TImageInfoFormat SniffImageFormat(const std::string& fileName);

class TImageInfo {
 public:
  explicit TImageInfo(const std::string& fileName = {});

  void Clear();
  // Resets the object and reads the file. False when the file does not exist, no reader
  // recognised it or reading failed (then Error holds the reason).
  bool ReadFromFile(const std::string& fileName);

  bool ReadJPEG(const std::string& fileName);
  bool ReadPNG(const std::string& fileName);
  bool ReadMNG(const std::string& fileName);
  bool ReadJNG(const std::string& fileName);
  bool ReadBMP(const std::string& fileName);
  bool ReadGIF(const std::string& fileName);
  bool ReadTGA(const std::string& fileName);
  bool ReadPSD(const std::string& fileName);
  bool ReadWebP(const std::string& fileName);
  bool ReadTIFF(const std::string& fileName);
  bool ReadICNS(const std::string& fileName);
  bool ReadJPEG2000(const std::string& fileName);
  bool ReadIcon(const std::string& fileName);
  bool ReadJPEGXL(const std::string& fileName);
  bool ReadISOBMFF(const std::string& fileName);
  bool ReadPNM(const std::string& fileName);
  bool ReadXPM(const std::string& fileName);
  bool ReadXBM(const std::string& fileName);

  TImageInfoFormat Format() const { return format_; }

  std::string FileName;
  TResolutionUnit ResolutionUnit = resolutionUnitUnknown;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  double AspectRatio = 0;
  std::string AspectRatioText;
  std::int32_t BitDepth = 0;
  std::int32_t ColorMode = 0;
  std::int32_t ResolutionX = 0;
  std::int32_t ResolutionY = 0;
  std::int32_t ImageCount = 0;
  std::int32_t Quality = 0;
  std::string Error;
  std::int32_t Tag = 0;

  // Limits against hostile files.
  static constexpr std::int32_t kMaxTiffDirectories = 100000;
  static constexpr std::int32_t kMaxTiffDepth = 8;
  static constexpr std::int64_t kMaxXbmHeader = 64 * 1024;
  static constexpr std::int64_t kMaxXpmHeader = 7500;

 private:
  bool RunReader(TImageInfoFormat format, const std::string& fileName);
  // Negative sizes, depths, resolutions and counts become 0.
  void ClearFiguresOutOfRange() noexcept;
  // Reads one directory and the sub-directories it names; visited holds the offsets of the
  // directories read so far, each of which is read once.
  bool ReadTIFFDirectory(TReadStream& stream, bool bigEndian, std::int64_t offset, std::int32_t depth,
                         std::set<std::int64_t>& visited, std::int64_t& endPosition);
  // Takes the facts of one Apple icon entry whose 8-byte header stands at offset.
  void AddIcnsEntry(TReadStream& stream, const std::uint8_t* type, std::int64_t offset);

  TImageInfoFormat format_ = iifUnknow;
};

}  // namespace orv
