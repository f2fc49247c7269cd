// The facts of ISO base media files (MP4, M4A, MOV, 3GP, HEIF/HEIC/AVIF, CR3): the box tree
// walked from the file-type box, with durations, picture sizes and rotation, sample counts,
// codec names, the elementary stream descriptor of AAC tracks, HEIF item sizes and pixel
// depth, and the texts of the metadata item list.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
  // A track as the walk read it: its id, time scale and duration (in that scale), its kind
  // after its header and sample description, and what the movie fragments add to it.
  struct TTrack {
    std::uint32_t id = 0;
    std::uint32_t timescale = 0;
    std::uint64_t duration = 0;
    std::int32_t kind = kTrackKindUndetermined;
    double fragmentDuration = 0;
    std::uint64_t fragmentSamples = 0;
  };
  // The track of a track fragment being read and its default sample duration (0: none).
  struct TFragmentTrack {
    std::uint32_t id = 0;
    std::uint32_t defaultDuration = 0;
  };

  bool Read(TReadStream& stream);
  void Walk(TReadStream& stream, int level, const std::string& path, std::int64_t start, std::int64_t end);
  void ReadMovieHeader(TReadStream& stream);
  void ReadTrackHeader(TReadStream& stream);
  void ReadMediaHeader(TReadStream& stream);
  void ReadSampleCount(TReadStream& stream);
  void ReadSampleDescription(TReadStream& stream, std::int64_t end);
  void ReadSampleEntryBoxes(TReadStream& stream, std::int64_t start, std::int64_t end, int level,
                            std::int32_t& sampleRate);
  void ReadDescriptor(TReadStream& stream);
  void ReadMovieExtends(TReadStream& stream, bool header);
  void ReadFragmentHeader(TReadStream& stream);
  void ReadTrackRun(TReadStream& stream, std::int64_t end);
  void DeriveFragmentFacts();
  TTrack* TrackById(std::uint32_t id);
  void ReadSpatialExtents(TReadStream& stream);
  void ReadPrimaryItem(TReadStream& stream);
  void ReadPropertyAssociations(TReadStream& stream, std::int64_t end);
  // The extents and the pixel information of the primary item, when the item properties
  // name one of those boxes for it.
  void TakePrimaryExtents();
  void ReadPixelInfo(TReadStream& stream);
  void ReadItemList(TReadStream& stream);

  std::vector<TTrack> tracks_;
  // Default sample durations of the movie extends box, by track id.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> trackDefaults_;
  TFragmentTrack fragmentTrack_;
  std::uint32_t movieTimescale_ = 0;
  std::uint64_t fragmentedDuration_ = 0;  // of the movie extends header, in the movie's scale
  bool fragmented_ = false;
  // HEIF items: the primary item, the spatial extents and pixel depths by property index
  // (1-based over the property container's boxes) and the property indexes associated with
  // each item.
  std::uint32_t primaryItem_ = 0;
  std::int32_t propertyIndex_ = 0;
  std::vector<std::pair<std::int32_t, std::pair<std::uint32_t, std::uint32_t>>> extents_;
  std::vector<std::pair<std::int32_t, std::int32_t>> depths_;  // bits per pixel by property index
  std::vector<std::pair<std::uint32_t, std::int32_t>> itemProperties_;
};

}  // namespace orv
