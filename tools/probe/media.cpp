// orvalis-probe media FILE...: the container reader that the file's first bytes name (ISO
// base media, Matroska, ASF, RealMedia, DTS, DTS-HD), run with its tag texts, and its whole result record. One
// "Name=value" line per field, a blank line between files.
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "audio_lines.h"
#include "fileinfo/asf.h"
#include "fileinfo/dts.h"
#include "fileinfo/iso_media.h"
#include "fileinfo/matroska.h"
#include "fileinfo/realmedia.h"

namespace orv::probe {

namespace {

// Turns each media file into text: its first bytes select a reader class, the reader fills its
// record, and the record is listed field by field. RunMedia collects the lines of one file in a
// string, Run adds what depends on the reader type, and ContainerFacts adds the fields that the
// readers share through their base class. The string is written once the file is finished, even
// after a stream error, and the loop then goes on to the next file.
void ContainerFacts(std::string& out, const TMediaInfoBaseClass& m) {
  Line(out, "MediaKind", std::to_string(m.MediaKind));
  Line(out, "Duration", Number(m.Duration));
  Line(out, "Width", std::to_string(m.Width));
  Line(out, "Height", std::to_string(m.Height));
  Line(out, "Bitrate", std::to_string(m.Bitrate));
  Line(out, "VideoFramesPerSecond", Number(m.VideoFramesPerSecond));
  Line(out, "VideoSampleCount", std::to_string(m.VideoSampleCount));
  Line(out, "VideoBitRate", std::to_string(m.VideoBitRate));
  Line(out, "VideoCodec", m.VideoCodec);
  Line(out, "AudioChannelCount", std::to_string(m.AudioChannelCount));
  Line(out, "AudioChannelMask", std::to_string(m.AudioChannelMask));
  Line(out, "AudioSampleRate", std::to_string(m.AudioSampleRate));
  Line(out, "AudioSampleCount", std::to_string(m.AudioSampleCount));
  Line(out, "AudioBitRate", std::to_string(m.AudioBitRate));
  Line(out, "AudioBitDepth", std::to_string(m.AudioBitDepth));
  Line(out, "AudioCodec", m.AudioCodec);
  Line(out, "ImageCount", std::to_string(m.ImageCount));
  Line(out, "ColorDepth", std::to_string(m.ColorDepth));
  Line(out, "ResolutionX", std::to_string(m.ResolutionX));
  Line(out, "ResolutionY", std::to_string(m.ResolutionY));
  Line(out, "Author", m.Author);
  Line(out, "Artist", m.Artist);
  Line(out, "Title", m.Title);
  Line(out, "Album", m.Album);
  Line(out, "Track", m.Track);
  Line(out, "Year", m.Year);
  Line(out, "Genre", m.Genre);
  Line(out, "DiscNumber", m.DiscNumber);
  Line(out, "Comment", m.Comment);
  Line(out, "Copyright", m.Copyright);
  Line(out, "Description", m.Description);
  Line(out, "Software", m.Software);
  Line(out, "HasAudio", m.HasAudio ? "True" : "False");
  Line(out, "HasVideo", m.HasVideo ? "True" : "False");
  Line(out, "Rotated", m.Rotated ? "True" : "False");
}

// Reads the file with a new reader of that type and prints its record.
template <class Reader>
void Run(std::string& out, const char* name, const char* path) {
  // A fresh object per call keeps one file's values out of the next file's record.
  Reader media;
  const bool result = media.ReadFromFile(path);
  // Added only after the read has returned. If ReadFromFile throws, the output for that file holds
  // just its FileName and Error lines.
  Line(out, "Reader", name);
  Line(out, "Result", result ? "True" : "False");
  // Has to be if constexpr: the branch is dropped for other reader types, which then need not have
  // these two members in order to compile.
  if constexpr (std::is_same_v<Reader, TMediaInfoISOBMFF>) {
    Line(out, "MajorBrand", media.MajorBrand);
    Line(out, "MediaDataSize", std::to_string(media.MediaDataSize));
  }
  ContainerFacts(out, media);
}

}  // namespace

int RunMedia(int argc, char** argv) {
  if (argc < 1) {
    std::fprintf(stderr, "usage: orvalis-probe media FILE...\n");
    return 2;
  }
  // Becomes 1 once a stream error is caught and stays so for the later files. A reader that merely
  // returns false shows up in the Result line and leaves this at 0.
  int status = 0;
  for (int i = 0; i < argc; ++i) {
    std::string out = i > 0 ? "\n" : "";
    Line(out, "FileName", argv[i]);
    try {
      // Zero-filled so that a short or unopenable file leaves defined bytes. With all zeros no
      // signature matches, and the file goes to the last branch.
      char head[8] = {};
      // A failed open is not reported here; the chosen reader still gets the path and produces the
      // outcome.
      if (FILE* f = std::fopen(argv[i], "rb")) {
        (void)std::fread(head, 1, sizeof head, f);
        std::fclose(f);
      }
      // memcmp with a fixed length, because head has no terminating zero.
      if (std::memcmp(head, ".RMF", 4) == 0) {
        Run<TMediaInfoRM>(out, "TMediaInfoRM", argv[i]);
      } else if (std::memcmp(head, "\x30\x26\xB2\x75", 4) == 0) {
        Run<TMediaInfoASF>(out, "TMediaInfoASF", argv[i]);
      } else if (std::memcmp(head, "\x7F\xFE\x80\x01", 4) == 0) {
        Run<TMediaInfoDTS>(out, "TMediaInfoDTS", argv[i]);
      } else if (std::memcmp(head, "DTSHDHDR", 8) == 0) {
        // The longest signature, and the reason head holds eight bytes.
        Run<TMediaInfoDTSHD>(out, "TMediaInfoDTSHD", argv[i]);
      } else if (std::memcmp(head, "\x1A\x45\xDF\xA3", 4) == 0) {
        Run<TMediaInfoMatroska>(out, "TMediaInfoMatroska", argv[i]);
      } else {
        // The fallback for everything unmatched. ISO media files start with a box size that
        // varies, so there are no constant leading bytes to test.
        Run<TMediaInfoISOBMFF>(out, "TMediaInfoISOBMFF", argv[i]);
      }
    } catch (const EStreamError& e) {
      Line(out, "Error", e.what());
      status = 1;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return status;
}

}  // namespace orv::probe
