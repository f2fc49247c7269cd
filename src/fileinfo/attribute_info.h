// The shell attributes of a file: the star rating the file itself stores (read from its
// own metadata, as a desktop shell shows it) and the target of a link (a shell link, an
// Internet shortcut or a symbolic link). Reads files, never writes them; nothing throws.
// One object per thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fileinfo/read_stream.h"

namespace orv {

class TAttributeInfo {
 public:
  explicit TAttributeInfo(const std::string& fileName = {});

  void Reset();
  // False when neither a file nor a folder of that name exists, else true. The extension
  // decides what is read: a rating for WMV, WMA, TIFF, TIF, MP4, MP3, MOV, M4B, M4A, JPG,
  // JFIF and AVI; the link of URL and LNK files. A symbolic link of any name gives its
  // target (empty when dangling).
  bool ReadFromFile(const std::string& fileName);
  void ReadRating(const std::string& fileName);
  void ReadLinkTarget(const std::string& fileName);
  void ReadUrlTarget(const std::string& fileName);

  std::string FileName;
  std::int32_t Rating = 0;  // 0 (none) or 1 to 5 stars
  std::string Link;
  std::int32_t Tag = 0;

 private:
  void ReadByExtension(const std::string& fileName);
};

// Stars of a rating on the 0 to 99 scale: 1-11 give 1, 12-35 2, 36-66 3, 67-85 4, 86 and
// above 5; 0 and below give 0.
std::int32_t RatingToStars(std::int32_t percent) noexcept;

// The rating stored in the file on the 0 to 99 scale (0 when none), chosen by the upper-case
// extension without its dot: XMP and Exif ratings of JPEG and TIFF, XMP of ISO media and
// AVI, the ID3v2 popularimeter of MP3, the shared user rating of ASF.
std::int32_t ReadStoredRating(const std::string& fileName, std::string_view upperExt);
// GetShellRating of a file: the stars of its stored rating.
std::int32_t GetShellRating(const std::string& fileName);

// The rating readers over a stream, on the 0 to 99 scale; exposed for tests and fuzzing.
std::int32_t XmpRating(std::string_view xmp) noexcept;
std::int32_t JpegRating(TReadStream& stream);
std::int32_t TiffRating(TReadStream& stream);
std::int32_t IsoMediaRating(TReadStream& stream);
std::int32_t Id3v2Rating(TReadStream& stream);
std::int32_t AsfRating(TReadStream& stream);
std::int32_t AviRating(TReadStream& stream);

// The target of a symbolic link as stored in the link; empty when the name is no symbolic
// link or what it points to does not exist.
std::string SymbolicLinkTarget(const std::string& fileName);

}  // namespace orv
