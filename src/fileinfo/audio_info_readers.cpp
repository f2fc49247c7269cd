// The audio front-end's copying from the FLAC, Ogg, RIFF, AIFF, WavPack and Monkey's Audio
// readers.
#include <algorithm>
#include <cmath>

#include "core/paths.h"
#include "fileinfo/audio_info.h"
#include "fileinfo/detail/texts.h"
#include "fileinfo/flac.h"
#include "fileinfo/lossless.h"
#include "fileinfo/ogg.h"
#include "fileinfo/riff_aiff.h"

namespace orv {

using fileinfo_detail::TrimBlanks;

namespace {

// The tag texts every reader here has.
struct Texts {
  // The readers below fill this by position, so the member order matters: all members are strings,
  // and swapping comment and discNumber here would still compile and put the disc number into
  // Comment.
  std::string artist, title, album, year, genre, track, comment, discNumber;
};

// Divides by 1024 and rounds in the current rounding mode, by default a half to the even
// neighbour: 320000 / 1024 = 312.5 gives 312. The range test comes before the cast because
// converting a double that does not fit is undefined; NaN fails both comparisons and so gives 0 as
// well.
std::int32_t KbitFromBits(double bits) noexcept {
  const double value = std::nearbyint(bits / 1024);
  return value > -2147483648.0 && value < 2147483647.0 ? static_cast<std::int32_t>(value) : 0;
}

}  // namespace

// Copies the texts: trimmed; an empty title becomes the file name; a track "0" is dropped.
// Raw: the title's emptiness and the track's "0" are tested before trimming.
static void CopyTexts(TAudioInfo& info, const Texts& t, bool raw) {
  info.Artist = TrimBlanks(t.artist);
  info.Album = TrimBlanks(t.album);
  info.Year = TrimBlanks(t.year);
  info.Genre = TrimBlanks(t.genre);
  info.Comment = TrimBlanks(t.comment);
  info.DiscNumber = TrimBlanks(t.discNumber);
  // A title of blanks alone shows the difference: raw counts it as present and stores an empty
  // Title after trimming, while the other mode falls back to the file name. FileName must be set
  // before this point.
  const bool titleEmpty = raw ? t.title.empty() : TrimBlanks(t.title).empty();
  info.Title = titleEmpty ? fileinfo_detail::SanitizeUtf8(ExtractFileNameNoExt(info.FileName)) : TrimBlanks(t.title);
  // Likewise a track of " 0" is stored as "0" when raw, and dropped otherwise.
  const bool trackZero = raw ? t.track == "0" : TrimBlanks(t.track) == "0";
  info.Track = trackZero ? std::string() : TrimBlanks(t.track);
}

bool TAudioInfo::ReadFLAC(TReadStream& stream) {
  TFlacTag flac;
  // Nothing is copied until the reader has succeeded, so on failure the fields are left to
  // ReadFileNameFacts, whose result becomes this one's.
  if (flac.ReadFromStream(stream) != kFlacRead) return ReadFileNameFacts();
  CopyTexts(*this, {flac.Artist, flac.Title, flac.Album, flac.Date, flac.Genre, flac.TrackNumber, flac.Comment,
                    flac.DiscNumber},
            false);
  DurationExact = flac.GetDuration();
  SampleRate = flac.SampleRate;
  BitRate = flac.Bitrate;
  BitDepth = flac.BitsPerSample;
  Channels = flac.GetChannels();
  ChannelCount = flac.ChannelCount;
  ChannelMask = static_cast<std::uint32_t>(flac.ChannelMask);
  Format = aifFLAC;
  return true;
}

bool TAudioInfo::ReadOGG(TReadStream& stream) {
  TMediaInfoOGG ogg;
  if (ogg.ReadFromStream(stream) != 0) {
    // FLAC in Ogg: the FLAC reader knows its mapping.
    if (ReadFLAC(stream)) {
      // Replaces the aifFLAC that ReadFLAC has just set: the container decides the format
      // reported, while the figures stay those of the FLAC reader.
      Format = aifOGG;
      return true;
    }
    // ReadFLAC has already run the file name fallback, so it is not called a second time.
    return false;
  }
  CopyTexts(*this, {ogg.Artist, ogg.Title, ogg.Album, ogg.Date, ogg.Genre, ogg.TrackNumber, ogg.Comment, ogg.DiscNumber},
            false);
  DurationExact = ogg.Duration;
  SampleRate = ogg.GetSampleRate();
  BitRate = ogg.GetBitrate();
  Channels = ogg.GetChannels();
  ChannelCount = ogg.GetChannelCount();
  ChannelMask = 0;
  Format = aifOGG;
  return true;
}

// The numbers of a container record.
static void CopyRecordNumbers(TAudioInfo& info, const TMediaInfoBaseClass& record) {
  // RIFF and AIFF share this through their common base class. The bit rate is taken as it stands,
  // without the division that KbitFromBits applies for WavPack and Monkey's Audio.
  info.DurationExact = record.Duration;
  info.SampleRate = record.AudioSampleRate;
  info.BitRate = record.AudioBitRate;
  info.BitDepth = record.AudioBitDepth;
  info.Channels = record.GetAudioChannels();
  info.ChannelCount = record.AudioChannelCount;
  info.ChannelMask = record.AudioChannelMask;
}

bool TAudioInfo::ReadRIFF(TReadStream& stream) {
  TMediaInfoRIFF riff;
  if (!riff.ReadFromStream(stream)) return ReadFileNameFacts();
  CopyTexts(*this, {riff.Artist, riff.Title, riff.Album, riff.Year, riff.Genre, riff.Track, riff.Comment, riff.DiscNumber},
            false);
  CopyRecordNumbers(*this, riff);
  Format = aifWAV;
  return true;
}

bool TAudioInfo::ReadAIFF(TReadStream& stream) {
  TMediaInfoAIFF aiff;
  if (!aiff.ReadFromStream(stream)) return ReadFileNameFacts();
  CopyTexts(*this, {aiff.Artist, aiff.Title, aiff.Album, aiff.Year, aiff.Genre, aiff.Track, aiff.Comment, aiff.DiscNumber},
            true);
  Copyright = TrimBlanks(aiff.Copyright);
  CopyRecordNumbers(*this, aiff);
  Format = aifAIF;
  return true;
}

bool TAudioInfo::ReadWavPack(TReadStream& stream) {
  TWavePackTag wv;
  if (!wv.ReadFromStream(stream)) return ReadFileNameFacts();
  CopyTexts(*this, {wv.Artist, wv.Title, wv.Album, wv.Year, wv.Genre, wv.Track, wv.Comment, wv.DiscNumber}, true);
  DurationExact = wv.Duration;
  // The bit depth and channel mask are not assigned here, so they keep the values they had before
  // the call.
  BitRate = KbitFromBits(wv.Bitrate);
  SampleRate = wv.SampleRate;
  Channels = wv.Channels();
  ChannelCount = wv.ChannelCount;
  Format = aifWV;
  return true;
}

bool TAudioInfo::ReadMonkeys(TReadStream& stream) {
  TMonkeysAudioTag ape;
  if (!ape.ReadFromStream(stream)) return ReadFileNameFacts();
  CopyTexts(*this, {ape.Artist, ape.Title, ape.Album, ape.Year, ape.Genre, ape.Track, ape.Comment, ape.DiscNumber}, true);
  DurationExact = ape.Duration;
  BitRate = KbitFromBits(static_cast<double>(ape.Bitrate));
  // A rate above 2147483647 would turn negative in the signed field, so it is capped there first.
  SampleRate = static_cast<std::int32_t>(std::min<std::uint32_t>(ape.SampleRate, 0x7FFFFFFF));
  Channels = ape.Channels();
  ChannelCount = ape.ChannelCount;
  Format = aifAPE;
  return true;
}

}  // namespace orv
