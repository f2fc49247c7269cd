/*
 * Reads audio facts from container formats by running the media reader that fits and copying its
 * record into a TAudioInfo. ReadContainerAudio picks the reader type and the copy rules for the
 * format, ReadAndCopy runs a fresh reader over the stream, and CopyFacts transfers the fields only
 * after that reader has succeeded.
 */
#include "fileinfo/audio_containers.h"

#include "core/paths.h"
#include "fileinfo/asf.h"
#include "fileinfo/detail/texts.h"
#include "fileinfo/dts.h"
#include "fileinfo/iso_media.h"
#include "fileinfo/matroska.h"
#include "fileinfo/realmedia.h"

namespace orv {

namespace {

using fileinfo_detail::TrimBlanks;

// The few points in which the formats differ; the defaults serve RealMedia and both DTS kinds.
struct CopyRules {
  bool copyright = true;     // the copyright text is taken
  bool overallRate = false;  // the bit rate is the container's overall one
  bool zeroTrack = true;     // a track "0" becomes empty
};

void CopyFacts(TAudioInfo& info, const TMediaInfoBaseClass& media, CopyRules rules) {
  info.Artist = TrimBlanks(media.Artist);
  info.Title = TrimBlanks(media.Title);
  info.Album = TrimBlanks(media.Album);
  info.Year = TrimBlanks(media.Year);
  info.Genre = TrimBlanks(media.Genre);
  info.Track = TrimBlanks(media.Track);
  if (rules.zeroTrack && info.Track == "0") info.Track.clear();
  info.Comment = TrimBlanks(media.Comment);
  info.DiscNumber = TrimBlanks(media.DiscNumber);
  if (rules.copyright) info.Copyright = TrimBlanks(media.Copyright);
  // A record without a title shows the file name without its extension, made valid UTF-8 first.
  if (info.Title.empty()) info.Title = fileinfo_detail::SanitizeUtf8(ExtractFileNameNoExt(info.FileName));
  info.DurationExact = media.Duration;
  info.SampleRate = media.AudioSampleRate;
  info.BitRate = rules.overallRate ? media.Bitrate : media.AudioBitRate;
  info.BitDepth = media.AudioBitDepth;
  info.Channels = media.GetAudioChannels();
  info.ChannelCount = media.AudioChannelCount;
  info.ChannelMask = media.AudioChannelMask;
}

// Reads the stream with a new reader of that type and copies its facts on success.
template <class Reader>
bool ReadAndCopy(TAudioInfo& info, TReadStream& stream, CopyRules rules) {
  Reader media;
  if (!media.ReadFromStream(stream)) return false;
  CopyFacts(info, media, rules);
  return true;
}

}  // namespace

bool ReadContainerAudio(TAudioInfo& info, TAudioInfoFormat format, TReadStream& stream) {
  bool result = false;
  switch (format) {
    case aifWMA:
      // Of the formats here only this one keeps a track of "0".
      result = ReadAndCopy<TMediaInfoASF>(info, stream, {.copyright = true, .overallRate = false, .zeroTrack = false});
      break;
    case aifRM:
      result = ReadAndCopy<TMediaInfoRM>(info, stream, {});
      break;
    case aifM4A:
      result =
          ReadAndCopy<TMediaInfoISOBMFF>(info, stream, {.copyright = true, .overallRate = true, .zeroTrack = true});
      break;
    case aifMKA:
      result =
          ReadAndCopy<TMediaInfoMatroska>(info, stream, {.copyright = false, .overallRate = false, .zeroTrack = true});
      break;
    case aifDTS:
      result = ReadAndCopy<TMediaInfoDTS>(info, stream, {});
      break;
    case aifDTSHD:
      result = ReadAndCopy<TMediaInfoDTSHD>(info, stream, {});
      break;
    default:
      break;
  }
  // Format is set only after success, so a failed attempt does not disturb it.
  if (result) info.Format = format;
  return result;
}

}  // namespace orv
