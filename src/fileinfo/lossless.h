// WavPack (RIFF-wrapped and block form) and Monkey's Audio files, the latter two also
// behind ID3v2 tags: the stream facts of the header at the start and the APE tag at the
// end. A file without a tag still gives its stream facts. Stream errors of the header read pass
// to the caller. One thread at a time.
#pragma once

#include <cstdint>
#include <string>

#include "fileinfo/ape_tag.h"
#include "fileinfo/media_base.h"
#include "fileinfo/read_stream.h"

namespace orv {

// The sample rate of a WavPack rate index; 0 above 14 (the index of a rate outside the
// table, which the block names in a sub-block).
std::int32_t WavPackSampleRate(std::uint32_t index) noexcept;
// "Fast" ... "BrainDead" for 0 to 6000 in steps of 1000, else the number.
std::string MonkeysCompressionName(std::int32_t level);

class TWavePackTag : public TAPEv2Tag {
 public:
  bool ReadFromFile(const std::string& fileName);
  // True when the header was read (with or without an APE tag).
  bool ReadFromStream(TReadStream& stream);
  TAudioInfoChannels Channels() const noexcept {
    return ChannelCount == 1 ? aicMono : ChannelCount == 2 ? aicStereo : aicMultiChannel;
  }

  std::int32_t FormatTag = 0;
  std::int32_t Version = 0;
  std::int32_t ChannelCount = 0;
  std::int64_t Samples = 0;
  std::int64_t BSamples = 0;
  std::string Encoder;
  std::int32_t Bits = 0;
  std::int32_t SampleRate = 0;
  std::int32_t Bitrate = 0;
  std::string ChannelMode;
  double Ratio = 0;

 private:
  bool ReadHeader(TReadStream& stream);
  bool ReadRiffForm(TReadStream& stream);
  // The blocks begin at start (after any ID3v2 tags).
  bool ReadBlockForm(TReadStream& stream, std::int64_t start);
  std::uint32_t CountBlockSamples(TReadStream& stream, std::int64_t start) const;
};

class TMonkeysAudioTag : public TAPEv2Tag {
 public:
  bool ReadFromFile(const std::string& fileName);
  bool ReadFromStream(TReadStream& stream);
  TAudioInfoChannels Channels() const noexcept { return AudioChannelsFromCount(ChannelCount); }

  std::int32_t Version = 0;
  std::string VersionStr;
  std::int32_t CompressionMode = 0;
  std::string CompressionModeStr;
  std::int32_t FormatFlags = 0;
  bool HasPeakLevel = false, HasSeekElements = false, WavNotStored = false;
  std::uint32_t PeakLevel = 0;
  double PeakLevelRatio = 0;
  std::int32_t Bits = 0;
  std::uint32_t SampleRate = 0;
  std::uint16_t ChannelCount = 0;
  std::int64_t TotalSamples = 0;
  std::int64_t Bitrate = 0;

 private:
  bool ReadHeader(TReadStream& stream);
};

}  // namespace orv
