// The facts of Matroska and WebM files: the EBML element tree with the segment's info,
// tracks, tags and the sizes of its clusters.
#pragma once

#include <cstdint>
#include <string>

#include "fileinfo/media_base.h"

namespace orv {

class TMediaInfoMatroska : public TMediaInfoBaseClass {
 public:
  // False when the file is missing or does not start with the EBML magic. Stream errors
  // pass to the caller.
  bool ReadFromFile(const std::string& fileName);
  // The same read on a stream the caller keeps open.
  bool ReadFromStream(TReadStream& stream);

 private:
  struct Walker;
  bool Read(TReadStream& stream);
};

}  // namespace orv
