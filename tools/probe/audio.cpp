// orvalis-probe audio FILE...: the audio facts of each file, one "Name=value" line per fact,
// a blank line between files.
#include <cstdio>
#include <string>

#include "fileinfo/audio_info.h"

namespace orv::probe {

namespace {

void Line(std::string& out, const char* name, const std::string& value) {
  out += name;
  out += '=';
  out += value;
  out += '\n';
}

std::string Number(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  return buffer;
}

}  // namespace

int RunAudio(int argc, char** argv) {
  if (argc < 1) {
    std::fprintf(stderr, "usage: orvalis-probe audio FILE...\n");
    return 2;
  }
  for (int i = 0; i < argc; ++i) {
    TAudioInfo info;
    const bool result = info.ReadFromFile(argv[i]);
    std::string out;
    if (i > 0) out += '\n';
    Line(out, "FileName", argv[i]);
    Line(out, "Result", result ? "True" : "False");
    Line(out, "Format", std::string(AudioInfoFormatName(info.Format)));
    Line(out, "Artist", info.Artist);
    Line(out, "Title", info.Title);
    Line(out, "Album", info.Album);
    Line(out, "Year", info.Year);
    Line(out, "Genre", info.Genre);
    Line(out, "Track", info.Track);
    Line(out, "TrackNumber", info.GetTrackNumber());
    Line(out, "DiscNumber", info.DiscNumber);
    Line(out, "Comment", info.Comment);
    Line(out, "Copyright", info.Copyright);
    Line(out, "Duration", std::to_string(info.Duration()));
    Line(out, "DurationExact", Number(info.DurationExact));
    Line(out, "BitRate", std::to_string(info.BitRate));
    Line(out, "BitDepth", std::to_string(info.BitDepth));
    Line(out, "SampleRate", std::to_string(info.SampleRate));
    Line(out, "Channels", AudioChannelsToStr(info.ChannelCount, info.ChannelMask, true));
    Line(out, "ChannelCount", std::to_string(info.ChannelCount));
    Line(out, "ChannelMask", std::to_string(info.ChannelMask));
    Line(out, "Codec", info.Codec);
    Line(out, "Error", info.Error);
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return 0;
}

}  // namespace orv::probe
