// RIFF files (WAVE with BWF and RF64, AVI headers, WebP sizes) and AIFF/AIFF-C files:
// stream facts and the texts of their info chunks and embedded ID3v2 tags, into the shared
// media record. Chunk walks stay inside the file and their lists and always move forward.
// Texts are UTF-8: 8-bit chunk texts that are not UTF-8 already are read as Windows-1252
// (RIFF) or Mac Roman (AIFF). Stream figures beyond the shared ranges of
// fileinfo/detail/figures.h are 0. Stream errors pass to the caller. One thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fileinfo/media_base.h"
#include "fileinfo/read_stream.h"

namespace orv {

// Text bytes of one chunk or item read at most; the rest is passed over.
inline constexpr std::int64_t kMaxChunkText = 1024 * 1024;

// The code page of AIFF text chunks that are not UTF-8 (Mac Roman).
inline constexpr std::int32_t kAiffTextCodePage = 10000;

// The name of a wave format tag; empty for a tag without one.
std::string_view WaveFormatName(std::uint16_t formatTag) noexcept;

class TMediaInfoRIFF : public TMediaInfoBaseClass {
 public:
  bool ReadFromFile(const std::string& fileName);
  // The same read on a stream the caller keeps (the record's own stream is not used).
  bool ReadFromStream(TReadStream& stream);

  std::int32_t RiffKind = 2;  // 0 RIFF, 1 RF64, 2 other
  std::int32_t FormType = 3;  // 0 WAVE, 1 AVI, 2 WEBP, 3 other

 private:
  bool Read(TReadStream& stream);
};

class TMediaInfoAIFF : public TMediaInfoBaseClass {
 public:
  bool ReadFromFile(const std::string& fileName);
  bool ReadFromStream(TReadStream& stream);

 private:
  bool Read(TReadStream& stream);
};

// The value of an 80-bit IEEE 754 extended number stored big-endian.
double ExtendedToDouble(const std::uint8_t* bytes) noexcept;

}  // namespace orv
