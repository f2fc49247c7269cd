// The text frames of an ID3v2 tag (versions 2.2 to 2.4) at any position of a stream, as
// RIFF and AIFF files carry them in a chunk. Texts are kept as stored (no genre names, no
// track splitting). One thread at a time; the stream is not owned.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fileinfo/read_stream.h"

namespace orv {

// Frame data read at most; a larger frame reads as an empty text.
inline constexpr std::int64_t kID3ReaderMaxFrameData = 16 * 1024 * 1024;

class TID3Reader {
 public:
  // True when the 10 bytes at the position are an ID3v2 header of version 2, 3 or 4 (also
  // when no frame could be read). The texts are not cleared first. Stream errors pass out.
  [[nodiscard]] bool Read(TReadStream& stream, std::int64_t start);

  std::string Author, Artist, Title, Album, Track, Year, Genre, Comment, Copyright, DiscNumber, Description, Software;

 private:
  void AddComment(const std::vector<std::uint8_t>& data);
  static std::string DecodeText(std::uint8_t encoding, std::span<const std::uint8_t> bytes);
  void ReadFrames(TReadStream& stream, std::int64_t position, std::int64_t end, std::uint8_t version,
                  bool tagUnsynchronised);
};

}  // namespace orv
