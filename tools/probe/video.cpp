// orvalis-probe video FILE...: the video front-end's facts of each file, one "Name=value"
// line per field, a blank line between files.
#include <cstdio>
#include <string>

#include "audio_lines.h"
#include "fileinfo/video_info.h"

namespace orv::probe {

// Runs the video reader on each file and prints its fields as text. Every file gets its own
// TVideoInfo, so no value carries over. The fields are printed whether or not the read succeeded,
// so the Result and Error lines tell how far to rely on the rest.
int RunVideo(int argc, char** argv) {
  if (argc < 1) {
    std::fprintf(stderr, "usage: orvalis-probe video FILE...\n");
    return 2;
  }
  for (int i = 0; i < argc; ++i) {
    TVideoInfo info;
    const bool result = info.ReadFromFile(argv[i]);
    std::string out = i > 0 ? "\n" : "";
    Line(out, "FileName", argv[i]);
    Line(out, "Result", Bool(result));
    Line(out, "Format", VideoFormatName(info.Format));
    Line(out, "Width", std::to_string(info.Width));
    Line(out, "Height", std::to_string(info.Height));
    Line(out, "Duration", std::to_string(info.Duration));
    Line(out, "DurationExact", Number(info.DurationExact));
    Line(out, "FramesPerSecond", Number(info.FramesPerSecond));
    Line(out, "AspectRatioFactor", Number(info.AspectRatioFactor));
    Line(out, "AspectRatioStr", info.AspectRatioStr);
    Line(out, "Bitrate", std::to_string(info.Bitrate));
    Line(out, "Error", info.Error);
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  // A failed read does not change the exit code; it shows only in the output.
  return 0;
}

}  // namespace orv::probe
