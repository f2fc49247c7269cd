// Material Exchange Format: walks the KLV packets from the start and takes picture size,
// frame rate, audio layout, duration and overall bit rate from the header metadata's local
// sets. Every BER length is checked against the bytes left.
#pragma once

#include <string>

#include "fileinfo/media_base.h"

namespace orv {

class TMediaInfoMXF : public TMediaInfoBaseClass {
 public:
  bool ReadFromFile(const std::string& fileName);
  bool ReadFromStream(TReadStream& stream);

 private:
  bool ReadMetadata(TReadStream& stream);
};

// A BER length at the stream's position: false for 80, a first byte above 88 or a short read.
bool ReadBERLength(TReadStream& stream, std::uint64_t& length, std::int32_t& size);

}  // namespace orv
