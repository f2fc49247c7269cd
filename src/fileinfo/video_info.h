// The video front-end: picks a container reader by the file's extension and, when that
// fails, by its first bytes; reads AVI and FLV headers itself and copies the facts of the
// other container readers. Derives the aspect ratio and the overall bit rate. One thread at
// a time per object.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

enum TVideoInfoFormat : std::int32_t {
  vifUnknown = 0,
  vifAVI = 1,
  vifMP4 = 2,
  vifFLV = 3,
  vifMKV = 4,
  vifMXF = 5,
  vifWMV = 6,
  vifOGV = 7,
  vifRM = 8,
  vifMPG = 9,
};

const char* VideoFormatName(TVideoInfoFormat format) noexcept;

// The container named by the file's first bytes; vifUnknown when none or the file is
// shorter than 20 bytes. Open and read errors pass to the caller.
TVideoInfoFormat DetectVideoFormat(const std::string& fileName);

class TVideoInfo {
 public:
  explicit TVideoInfo(const std::string& fileName = {});
  void Reset();
  // True when a reader succeeded; never throws (errors go to Error).
  bool ReadFromFile(const std::string& fileName);

  TVideoInfoFormat Format = vifUnknown;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Duration = 0;
  double DurationExact = 0;
  double FramesPerSecond = 0;
  double AspectRatioFactor = 0;
  std::string AspectRatioStr;
  std::int32_t Bitrate = 0;
  std::string Error;
  std::int32_t Tag = 0;
  bool ReadFramesPerSecondMKV = false;

 private:
  bool RunReader(TVideoInfoFormat format, const std::string& fileName);
  bool ReadAVI(const std::string& fileName);
  bool ReadFLV(const std::string& fileName);
  void SetDuration(double seconds);
};

}  // namespace orv
