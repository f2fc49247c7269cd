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
  if (info.Title.empty()) info.Title = ExtractFileNameNoExt(info.FileName);
  info.DurationExact = media.Duration;
  info.SampleRate = media.AudioSampleRate;
  info.BitRate = rules.overallRate ? media.Bitrate : media.AudioBitRate;
  info.BitDepth = media.AudioBitDepth;
  info.Channels = media.GetAudioChannels();
  info.ChannelCount = media.AudioChannelCount;
  info.ChannelMask = media.AudioChannelMask;
}

}  // namespace

bool ReadContainerAudio(TAudioInfo& info, TAudioInfoFormat format, TReadStream& stream) {
  switch (format) {
    case aifWMA: {
      TMediaInfoASF media;
      if (!media.ReadFromStream(stream)) return false;
      CopyFacts(info, media, {.copyright = true, .overallRate = false, .zeroTrack = false});
      break;
    }
    case aifM4A: {
      TMediaInfoISOBMFF media;
      if (!media.ReadFromStream(stream)) return false;
      CopyFacts(info, media, {.copyright = true, .overallRate = true, .zeroTrack = true});
      break;
    }
    case aifMKA: {
      TMediaInfoMatroska media;
      if (!media.ReadFromStream(stream)) return false;
      CopyFacts(info, media, {.copyright = false, .overallRate = false, .zeroTrack = true});
      break;
    }
    case aifRM: {
      TMediaInfoRM media;
      if (!media.ReadFromStream(stream)) return false;
      CopyFacts(info, media, {});
      break;
    }
    case aifDTS: {
      TMediaInfoDTS media;
      if (!media.ReadFromStream(stream)) return false;
      CopyFacts(info, media, {});
      break;
    }
    case aifDTSHD: {
      TMediaInfoDTSHD media;
      if (!media.ReadFromStream(stream)) return false;
      CopyFacts(info, media, {});
      break;
    }
    default:
      return false;
  }
  info.Format = format;
  return true;
}

}  // namespace orv
