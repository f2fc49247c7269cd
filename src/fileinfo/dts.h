// The facts of DTS audio: the first core frame header of a raw DTS stream, and the chunks
// of a DTS-HD file.
#pragma once

#include <cstdint>
#include <string>

#include "fileinfo/media_base.h"

namespace orv {

class TMediaInfoDTS : public TMediaInfoBaseClass {
 public:
  // False when the file is missing, does not start with the sync word (after any ID3v2
  // tags, as taggers put them in front) or its first header is cut short.
  bool ReadFromFile(const std::string& fileName);
  bool ReadFromStream(TReadStream& stream);

 private:
  bool ReadHeader(TReadStream& stream);
};

class TMediaInfoDTSHD : public TMediaInfoBaseClass {
 public:
  // False when the file is missing, does not start with the header chunk (after any ID3v2
  // tags) or a chunk is cut short (the facts read so far stay).
  bool ReadFromFile(const std::string& fileName);
  bool ReadFromStream(TReadStream& stream);

 private:
  bool ReadChunks(TReadStream& stream);
};

// The tables of the core header and of the speaker activity mask.
std::int32_t DTSSampleRate(std::uint32_t code) noexcept;
std::int32_t DTSBitRate(std::uint32_t code) noexcept;
std::int32_t DTSHDChannelCount(std::uint16_t mask) noexcept;
std::uint32_t DTSHDChannelMask(std::uint16_t mask) noexcept;

}  // namespace orv
