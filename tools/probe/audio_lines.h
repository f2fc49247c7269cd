// What the probe's audio commands share: "Name=value" lines and the loop over the files.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "fileinfo/media_base.h"
#include "fileinfo/read_stream.h"

namespace orv::probe {

inline void Line(std::string& out, const char* name, const std::string& value) {
  out += name;
  out += '=';
  out += value;
  out += '\n';
}

inline std::string Number(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  return buffer;
}

inline std::string ChannelsName(TAudioInfoChannels channels) {
  switch (channels) {
    case aicMono:
      return "aicMono";
    case aicStereo:
      return "aicStereo";
    case aicMultiChannel:
      return "aicMultiChannel";
    default:
      return "aicUnknown";
  }
}

inline std::string Bool(bool value) { return value ? "True" : "False"; }

// The file as a stream, or null after a message on stderr.
inline std::unique_ptr<TFileReadStream> OpenStream(const char* path) {
  try {
    std::unique_ptr<TFileReadStream> stream = TFileReadStream::Open(path);
    if (!stream) std::fprintf(stderr, "orvalis-probe: not a file: %s\n", path);
    return stream;
  } catch (const EStreamError& e) {
    std::fprintf(stderr, "orvalis-probe: %s\n", e.what());
    return nullptr;
  }
}

// Prints the lines of each file's stream, a blank line between files. 2 without files, 1
// when a file could not be opened.
inline int ForEachStream(int argc, char** argv, const char* usage, void (*print)(TReadStream& stream, std::string& out)) {
  if (argc < 1) {
    std::fprintf(stderr, "usage: orvalis-probe %s\n", usage);
    return 2;
  }
  int status = 0;
  for (int i = 0; i < argc; ++i) {
    const std::unique_ptr<TFileReadStream> stream = OpenStream(argv[i]);
    if (!stream) {
      status = 1;
      continue;
    }
    std::string out = i > 0 ? "\n" : "";
    print(*stream, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return status;
}

}  // namespace orv::probe
