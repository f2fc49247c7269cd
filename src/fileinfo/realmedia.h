// The facts of RealMedia files (RM, RMVB, RV, RA, RMA): the properties chunk, the media
// properties of every stream with its RealAudio or RealVideo codec data, and the content
// description.
#pragma once

#include <cstdint>
#include <string>

#include "fileinfo/media_base.h"

namespace orv {

class TMediaInfoRM : public TMediaInfoBaseClass {
 public:
  // False when the file is missing or does not start with the ".RMF" header.
  bool ReadFromFile(const std::string& fileName);
  bool ReadFromStream(TReadStream& stream);

 private:
  bool Read(TReadStream& stream);
  void ReadPROP(TReadStream& stream, std::int64_t at);
  void ReadMDPR(TReadStream& stream, std::int64_t at);
  void ReadRealAudioHeader(TReadStream& stream, std::int64_t at);
  void ReadRealVideoHeader(TReadStream& stream, std::int64_t at);
  void ReadCONT(TReadStream& stream, std::int64_t at);
};

}  // namespace orv
