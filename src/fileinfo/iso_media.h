// The facts of ISO base media files (MP4, M4A, MOV, 3GP, HEIF/HEIC/AVIF, CR3): the box tree
// walked from the file-type box, with durations, picture sizes and rotation, sample counts,
// codec names, the elementary stream descriptor of AAC tracks, HEIF item sizes and pixel
// depth, and the texts of the metadata item list.
#pragma once

#include <cstdint>
#include <string>

#include "fileinfo/media_base.h"

namespace orv {

class TMediaInfoISOBMFF : public TMediaInfoBaseClass {
 public:
  // False when the file is missing or does not start with a file-type box. Stream errors
  // pass to the caller.
  bool ReadFromFile(const std::string& fileName);
  // The same read on a stream the caller keeps open.
  bool ReadFromStream(TReadStream& stream);

  // The major brand's four bytes, trailing blanks kept ("qt  ").
  std::string MajorBrand;
  // Sum of the payload sizes of the top-level media data boxes.
  std::uint64_t MediaDataSize = 0;

 private:
  bool Read(TReadStream& stream);
  void Walk(TReadStream& stream, int level, const std::string& path, std::int64_t start, std::int64_t end);
  void ReadMovieHeader(TReadStream& stream);
  void ReadTrackHeader(TReadStream& stream);
  void ReadSampleCount(TReadStream& stream);
  void ReadSampleDescription(TReadStream& stream);
  void ReadDescriptor(TReadStream& stream);
  void ReadSpatialExtents(TReadStream& stream);
  void ReadPixelInfo(TReadStream& stream);
  void ReadItemList(TReadStream& stream);
};

}  // namespace orv
