// MPEG-1/2 program streams, video elementary streams and transport streams (188-byte
// packets, or 192-byte packets with a 4-byte prefix): picture size, frame rate, codecs,
// audio layout and the duration from the first and last clock references. Every scan is
// bounded by fixed windows, so a large file that is not a stream ends quickly.
#pragma once

#include <cstdint>
#include <string>

#include "fileinfo/media_base.h"

namespace orv {

struct TMpgInfo {
  std::int32_t Width = 0, Height = 0;
  double FrameRate = 0;
  std::uint8_t AspectCode = 0;
  std::int32_t BitRateValue = 0;
  std::string AudioText, ProgramAudioText, ProgramVideoText;
  std::int32_t AudioBitRate = 0, AudioChannels = 0, AudioSampleRate = 0, AudioLayer = 0;
  std::uint32_t AudioMask = 0;
  bool AudioFound = false;
  double Duration = 0;
  std::int32_t Kind = 0;
  std::int32_t AudioVersion = -1;
  bool SequenceExtension = false;
  bool PackMPEG2 = false;
  bool Valid = false;
};

// The program map search reads packets only within this many bytes from the start.
inline constexpr std::int64_t kProgramMapSearchLimit = 16 * 1024 * 1024;

// 16 packets of that size with the sync byte at the offset, counters continuous per PID,
// one of them of PID 0.
bool CheckTransportStream(TReadStream& stream, std::int32_t packetSize, std::int32_t syncOffset);
void ScanMPEG(TReadStream& stream, std::int32_t streamType, TMpgInfo& info);

class TMediaInfoMPG : public TMediaInfoBaseClass {
 public:
  bool ReadFromFile(const std::string& fileName);
  bool ReadFromStream(TReadStream& stream);
  // 0 undecided, 1 program or elementary stream, 2 TS of 188-byte packets, 3 of 192.
  std::int32_t StreamType = 0;

 private:
  bool CheckHeader(TReadStream& stream);
  bool ReadStreams(TReadStream& stream);
};

}  // namespace orv
