// orvalis-probe audio FILE...: the audio facts of each file; mpeg FILE...: the first MPEG
// audio frame after the ID3v2 tag; id3v2 FILE...: the ID3v2 tag's texts; id3 FILE [OFFSET]:
// the ID3v2 frame reader at a position; ape FILE...: the APE tag. One "Name=value" line per
// field, a blank line between files.
#include <cstdio>
#include <memory>
#include <string>

#include "audio_lines.h"
#include "fileinfo/ape_tag.h"
#include "fileinfo/audio_info.h"
#include "fileinfo/id3_reader.h"
#include "fileinfo/mpeg_audio.h"

namespace orv::probe {

// Reads the tag first, only to learn where the audio begins, then lets the MPEG reader search from
// there. The fields are printed whether or not a frame was found, so Found and Result have to be
// read along with them.
int RunMpeg(int argc, char** argv) {
  return ForEachStream(argc, argv, "mpeg FILE...", [](TReadStream& stream, std::string& out) {
    TID3v2Tag tag;
    (void)tag.ReadFromStream(stream);
    // The tag reader has moved the stream, so the position is set again in both cases: with a tag
    // whose Size is 2000 the search starts at 2000, without a tag at 0.
    stream.Seek(tag.Exists ? tag.Size : 0);
    TMpegInfo info;
    try {
      // The argument is evaluated before Line runs, so a read that throws adds no Result line; the
      // Error line stands in its place, and the fields below show what info held at that moment.
      Line(out, "Result", std::to_string(info.ReadFromStream(stream)));
    } catch (const EStreamError& e) {
      Line(out, "Error", e.what());
    }
    Line(out, "FileSize", std::to_string(info.FileSize));
    Line(out, "Version", std::to_string(info.Version));
    Line(out, "Layer", std::to_string(info.Layer));
    Line(out, "CRCProtected", Bool(info.CRCProtected));
    Line(out, "BitRate", std::to_string(info.BitRate));
    Line(out, "SampleRate", std::to_string(info.SampleRate));
    Line(out, "ChannelMode", std::to_string(info.ChannelMode));
    Line(out, "ModeExtension", std::to_string(info.ModeExtension));
    Line(out, "CopyrightBit", std::to_string(info.CopyrightBit));
    Line(out, "OriginalBit", std::to_string(info.OriginalBit));
    Line(out, "Emphasis", std::to_string(info.Emphasis));
    Line(out, "Frames", std::to_string(info.Frames));
    Line(out, "Duration", Number(info.Duration));
    Line(out, "IsVBR", Bool(info.IsVBR));
    Line(out, "Found", Bool(info.Found));
    Line(out, "FramePosition", std::to_string(info.FramePosition));
  });
}

int RunId3v2(int argc, char** argv) {
  return ForEachStream(argc, argv, "id3v2 FILE...", [](TReadStream& stream, std::string& out) {
    TID3v2Tag tag;
    // This line does the reading as well as the reporting, so it must stay ahead of the lines that
    // print the tag's fields.
    Line(out, "Result", std::to_string(tag.ReadFromStream(stream)));
    Line(out, "Exists", Bool(tag.Exists));
    Line(out, "Version", std::to_string(tag.Version));
    Line(out, "Revision", std::to_string(tag.Revision));
    Line(out, "Unsynchronisation", Bool(tag.Unsynchronisation));
    Line(out, "ExtendedHeader", Bool(tag.ExtendedHeader));
    Line(out, "Experimental", Bool(tag.Experimental));
    Line(out, "Footer", Bool(tag.Footer));
    Line(out, "Size", std::to_string(tag.Size));
    Line(out, "FrameCount", std::to_string(tag.Frames.size()));
    Line(out, "Artist", tag.GetArtist());
    Line(out, "Title", tag.GetTitle());
    Line(out, "Album", tag.GetAlbum());
    Line(out, "Year", tag.GetYear());
    Line(out, "Genre", tag.GetGenre());
    Line(out, "Track", tag.GetTrack());
    Line(out, "DiscNumber", tag.GetDiscNumber());
    Line(out, "Copyright", tag.GetCopyright());
    Line(out, "Comment", tag.GetComment());
  });
}

// Takes a single file instead of a list, because the second argument is the position to read at;
// it therefore opens the stream itself. A stream that can't be opened gives exit code 1, wrong
// arguments give 2, and a read error is reported in the output with exit code 0.
int RunId3(int argc, char** argv) {
  long long offset = 0;
  // The offset stays 0 when it is left out, and argv[1] is looked at only when argc is 2. Text
  // that doesn't start with a number, such as "abc", makes sscanf return 0 and ends in the usage
  // message.
  if (argc < 1 || argc > 2 || (argc == 2 && std::sscanf(argv[1], "%lld", &offset) != 1)) {
    std::fprintf(stderr, "usage: orvalis-probe id3 FILE [OFFSET]\n");
    return 2;
  }
  const std::unique_ptr<TFileReadStream> stream = OpenStream(argv[0]);
  if (!stream) return 1;
  TID3Reader reader;
  std::string out;
  try {
    // As in RunMpeg, a throw leaves an Error line instead of Result, and the fields filled up to
    // then are still printed.
    Line(out, "Result", Bool(reader.Read(*stream, offset)));
  } catch (const EStreamError& e) {
    Line(out, "Error", e.what());
  }
  Line(out, "Author", reader.Author);
  Line(out, "Artist", reader.Artist);
  Line(out, "Title", reader.Title);
  Line(out, "Album", reader.Album);
  Line(out, "Track", reader.Track);
  Line(out, "Year", reader.Year);
  Line(out, "Genre", reader.Genre);
  Line(out, "Comment", reader.Comment);
  Line(out, "Copyright", reader.Copyright);
  Line(out, "DiscNumber", reader.DiscNumber);
  Line(out, "Description", reader.Description);
  Line(out, "Software", reader.Software);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

int RunApe(int argc, char** argv) {
  return ForEachStream(argc, argv, "ape FILE...", [](TReadStream& stream, std::string& out) {
    TAPEv2Tag tag;
    // The read happens inside this call, so the lines below depend on it coming first.
    Line(out, "Result", std::to_string(tag.ReadFromStream(stream)));
    Line(out, "FileSize", std::to_string(tag.FileSize));
    Line(out, "Exists", Bool(tag.Exists));
    Line(out, "TagVersion", std::to_string(tag.TagVersion));
    Line(out, "TagFlags", std::to_string(tag.TagFlags));
    Line(out, "TagSize", std::to_string(tag.TagSize));
    Line(out, "Artist", tag.Artist);
    Line(out, "Title", tag.Title);
    Line(out, "Album", tag.Album);
    Line(out, "Track", tag.Track);
    Line(out, "Genre", tag.Genre);
    Line(out, "Year", tag.Year);
    Line(out, "Comment", tag.Comment);
    Line(out, "DiscNumber", tag.DiscNumber);
    Line(out, "FrameCount", std::to_string(tag.FrameCount()));
    // Lists each frame under its own name after the fixed fields, so a frame named "Artist"
    // appears as Frame[Artist] besides the Artist line. The joined string is a temporary that
    // lives until the whole statement ends, which keeps c_str() valid during the call.
    for (const auto& frame : tag.Frames) Line(out, ("Frame[" + frame->Name + "]").c_str(), frame->GetAsText());
  });
}

// Works from file names, not streams, as TAudioInfo opens the file itself; hence a loop of its own
// instead of ForEachStream. A failed read shows as Result=False with the fields still listed, and
// the exit code remains 0.
int RunAudio(int argc, char** argv) {
  if (argc < 1) {
    std::fprintf(stderr, "usage: orvalis-probe audio FILE...\n");
    return 2;
  }
  for (int i = 0; i < argc; ++i) {
    // A new info for each file keeps the facts of one from leaking into the next.
    TAudioInfo info;
    info.RemoveLineBreaks = true;  // as the file list reads, one line per fact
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
    // Duration and DurationExact are both printed, the first from a method and the second from the
    // stored field, so the two can be compared.
    Line(out, "Duration", std::to_string(info.Duration()));
    Line(out, "DurationExact", Number(info.DurationExact));
    Line(out, "BitRate", std::to_string(info.BitRate));
    Line(out, "BitDepth", std::to_string(info.BitDepth));
    Line(out, "SampleRate", std::to_string(info.SampleRate));
    Line(out, "Channels", ChannelsName(info.Channels));
    Line(out, "ChannelCount", std::to_string(info.ChannelCount));
    Line(out, "ChannelMask", std::to_string(info.ChannelMask));
    Line(out, "Codec", info.Codec);
    Line(out, "Error", info.Error);
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return 0;
}

}  // namespace orv::probe
