// orvalis-probe flac|ogg|riff|aiff|wavpack|monkey FILE...: one reader's record for each
// file, one "Name=value" line per field, a blank line between files.
#include <cstdio>
#include <memory>
#include <string>

#include "audio_lines.h"
#include "fileinfo/flac.h"
#include "fileinfo/lossless.h"
#include "fileinfo/ogg.h"
#include "fileinfo/riff_aiff.h"

namespace orv::probe {

namespace {

using probe::Line;
void Line(std::string& out, const char* name, std::int64_t value) { Line(out, name, std::to_string(value)); }
void Real(std::string& out, const char* name, double value) { Line(out, name, Number(value)); }
void Flag(std::string& out, const char* name, bool value) { Line(out, name, Bool(value)); }

// Stream errors of a reader are printed as an Error line by each command.
int ForEach(int argc, char** argv, const char* command, void (*print)(TReadStream& stream, std::string& out)) {
  return ForEachStream(argc, argv, (std::string(command) + " FILE...").c_str(), print);
}

void LosslessFacts(std::string& out, const TMediaInfoBaseClass& r) {
  Real(out, "Duration", r.Duration);
  Line(out, "Width", r.Width);
  Line(out, "Height", r.Height);
  Line(out, "Bitrate", r.Bitrate);
  Real(out, "VideoFramesPerSecond", r.VideoFramesPerSecond);
  Line(out, "VideoSampleCount", r.VideoSampleCount);
  Line(out, "VideoCodec", r.VideoCodec);
  Line(out, "AudioChannelCount", r.AudioChannelCount);
  Line(out, "AudioChannelMask", r.AudioChannelMask);
  Line(out, "AudioSampleRate", r.AudioSampleRate);
  Line(out, "AudioSampleCount", r.AudioSampleCount);
  Line(out, "AudioBitRate", r.AudioBitRate);
  Line(out, "AudioBitDepth", r.AudioBitDepth);
  Line(out, "AudioCodec", r.AudioCodec);
  Line(out, "ImageCount", r.ImageCount);
  Line(out, "ColorDepth", r.ColorDepth);
  for (auto [name, text] : {std::pair{"Author", &r.Author}, {"Artist", &r.Artist}, {"Title", &r.Title}, {"Album", &r.Album},
                            {"Track", &r.Track}, {"Year", &r.Year}, {"Genre", &r.Genre}, {"DiscNumber", &r.DiscNumber},
                            {"Comment", &r.Comment}, {"Copyright", &r.Copyright}, {"Description", &r.Description},
                            {"Software", &r.Software}})
    Line(out, name, *text);
  Line(out, "MediaKind", r.MediaKind);
  Flag(out, "HasAudio", r.HasAudio);
  Flag(out, "HasVideo", r.HasVideo);
}

void ApeTexts(std::string& out, const TAPEv2Tag& tag) {
  Line(out, "FileSize", tag.FileSize);
  for (auto [name, text] : {std::pair{"Artist", &tag.Artist}, {"Title", &tag.Title}, {"Album", &tag.Album},
                            {"Track", &tag.Track}, {"Genre", &tag.Genre}, {"Year", &tag.Year}, {"Comment", &tag.Comment},
                            {"DiscNumber", &tag.DiscNumber}})
    Line(out, name, *text);
  Real(out, "Duration", tag.Duration);
  Flag(out, "Exists", tag.Exists);
}

}  // namespace

int RunFlac(int argc, char** argv) {
  return ForEach(argc, argv, "flac", [](TReadStream& stream, std::string& out) {
    TFlacTag tag;
    try {
      Line(out, "Result", tag.ReadFromStream(stream));
    } catch (const EStreamError& e) {
      Line(out, "Error", e.what());
    }
    Line(out, "StreamKind", tag.StreamKind);
    Line(out, "ChannelCount", tag.ChannelCount);
    Line(out, "ChannelMask", tag.ChannelMask);
    Line(out, "SampleRate", tag.SampleRate);
    Line(out, "BitsPerSample", tag.BitsPerSample);
    Line(out, "TotalSamples", tag.TotalSamples);
    Line(out, "FileSize", tag.FileSize);
    Line(out, "AudioStart", tag.AudioStart);
    Line(out, "AudioSize", tag.AudioSize);
    Line(out, "Bitrate", tag.Bitrate);
    Line(out, "Vendor", tag.Vendor);
    Flag(out, "IsValid", tag.IsValid());
    Real(out, "Duration", tag.GetDuration());
    Line(out, "Channels", ChannelsName(tag.GetChannels()));
    for (auto [name, text] : {std::pair{"Album", &tag.Album}, {"Artist", &tag.Artist}, {"Comment", &tag.Comment},
                              {"Genre", &tag.Genre}, {"Title", &tag.Title}, {"Date", &tag.Date},
                              {"TrackNumber", &tag.TrackNumber}, {"DiscNumber", &tag.DiscNumber}})
      Line(out, name, *text);
    Line(out, "CommentCount", static_cast<std::int64_t>(tag.Comments.size()));
    for (const auto& c : tag.Comments) Line(out, ("Comments[" + c->Name + "]").c_str(), c->GetValueAsText());
  });
}

int RunOgg(int argc, char** argv) {
  return ForEach(argc, argv, "ogg", [](TReadStream& stream, std::string& out) {
    TMediaInfoOGG ogg;
    Line(out, "Result", ogg.ReadFromStream(stream));
    Flag(out, "Valid", ogg.Valid);
    Line(out, "Codec", ogg.Codec);
    Line(out, "FileSize", ogg.FileSize);
    Real(out, "Duration", ogg.Duration);
    Line(out, "Bitrate", ogg.Bitrate);
    Line(out, "SampleRate", ogg.GetSampleRate());
    Line(out, "ChannelCount", ogg.GetChannelCount());
    Line(out, "Channels", ChannelsName(ogg.GetChannels()));
    Line(out, "VideoWidth", ogg.GetVideoWidth());
    Line(out, "VideoHeight", ogg.GetVideoHeight());
    Real(out, "FrameRate", ogg.GetFrameRate());
    Line(out, "Vendor", ogg.Vendor);
    Line(out, "CommentCount", ogg.CommentCount);
    Line(out, "ID3Size", ogg.ID3Size);
    Line(out, "AudioStart", ogg.AudioStart);
    Line(out, "LastGranule", ogg.LastGranule);
    for (auto [name, text] : {std::pair{"Album", &ogg.Album}, {"Artist", &ogg.Artist}, {"Comment", &ogg.Comment},
                              {"Genre", &ogg.Genre}, {"Title", &ogg.Title}, {"Date", &ogg.Date},
                              {"TrackNumber", &ogg.TrackNumber}, {"DiscNumber", &ogg.DiscNumber}})
      Line(out, name, *text);
    for (const auto& f : ogg.TagFrames) Line(out, ("TagFrames[" + f->Name + "]").c_str(), f->GetAsText());
  });
}

int RunRiff(int argc, char** argv) {
  return ForEach(argc, argv, "riff", [](TReadStream& stream, std::string& out) {
    TMediaInfoRIFF riff;
    try {
      Flag(out, "Result", riff.ReadFromStream(stream));
    } catch (const EStreamError& e) {
      Line(out, "Error", e.what());
    }
    Line(out, "RiffKind", riff.RiffKind);
    Line(out, "FormType", riff.FormType);
    LosslessFacts(out, riff);
  });
}

int RunAiff(int argc, char** argv) {
  return ForEach(argc, argv, "aiff", [](TReadStream& stream, std::string& out) {
    TMediaInfoAIFF aiff;
    try {
      Flag(out, "Result", aiff.ReadFromStream(stream));
    } catch (const EStreamError& e) {
      Line(out, "Error", e.what());
    }
    LosslessFacts(out, aiff);
  });
}

int RunWavPack(int argc, char** argv) {
  return ForEach(argc, argv, "wavpack", [](TReadStream& stream, std::string& out) {
    TWavePackTag wv;
    try {
      Flag(out, "Result", wv.ReadFromStream(stream));
    } catch (const EStreamError& e) {
      Line(out, "Error", e.what());
    }
    Line(out, "FormatTag", wv.FormatTag);
    Line(out, "Version", wv.Version);
    Line(out, "ChannelCount", wv.ChannelCount);
    Line(out, "Channels", ChannelsName(wv.Channels()));
    Line(out, "Samples", wv.Samples);
    Line(out, "BSamples", wv.BSamples);
    Line(out, "Encoder", wv.Encoder);
    Line(out, "Bits", wv.Bits);
    Line(out, "SampleRate", wv.SampleRate);
    Line(out, "Bitrate", wv.Bitrate);
    ApeTexts(out, wv);
  });
}

int RunMonkey(int argc, char** argv) {
  return ForEach(argc, argv, "monkey", [](TReadStream& stream, std::string& out) {
    TMonkeysAudioTag ape;
    try {
      Flag(out, "Result", ape.ReadFromStream(stream));
    } catch (const EStreamError& e) {
      Line(out, "Error", e.what());
    }
    Line(out, "Version", ape.Version);
    Line(out, "VersionStr", ape.VersionStr);
    Line(out, "CompressionMode", ape.CompressionMode);
    Line(out, "CompressionModeStr", ape.CompressionModeStr);
    Line(out, "FormatFlags", ape.FormatFlags);
    Flag(out, "HasPeakLevel", ape.HasPeakLevel);
    Flag(out, "HasSeekElements", ape.HasSeekElements);
    Flag(out, "WavNotStored", ape.WavNotStored);
    Line(out, "PeakLevel", ape.PeakLevel);
    Real(out, "PeakLevelRatio", ape.PeakLevelRatio);
    Line(out, "Bits", ape.Bits);
    Line(out, "SampleRate", ape.SampleRate);
    Line(out, "ChannelCount", ape.ChannelCount);
    Line(out, "Channels", ChannelsName(ape.Channels()));
    Line(out, "TotalSamples", ape.TotalSamples);
    Line(out, "Bitrate", ape.Bitrate);
    ApeTexts(out, ape);
  });
}

}  // namespace orv::probe
