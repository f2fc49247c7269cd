// The facts of ASF files (WMA, WMV): the objects of the header object at the start of the
// file, with the file and stream properties, the codec list and the tag texts.
#pragma once

#include <cstdint>
#include <string>

#include "fileinfo/media_base.h"

namespace orv {

class TMediaInfoASF : public TMediaInfoBaseClass {
 public:
  // False when the file is missing, does not start with the header object's GUID, or the
  // header is cut short (no fact is set then). The texts are read whatever ReadMetaData says.
  bool ReadFromFile(const std::string& fileName);
  bool ReadFromStream(TReadStream& stream);

 private:
  bool ReadHeader(TReadStream& stream);
};

}  // namespace orv
