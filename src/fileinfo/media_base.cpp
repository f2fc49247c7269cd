/*
 * Supplies what the media parsers have in common: clearing the result record, opening its file
 * stream, and turning channel counts and masks into kinds and names. The constructor and OpenFile
 * clear through the same Reset, so a field added to the record needs its reset there too.
 */
#include "fileinfo/media_base.h"

#include <array>
#include <string_view>

namespace orv {

namespace {

// The index is the bit number in the mask, so entries must keep their places; an empty name marks
// a bit that is skipped.
constexpr std::array<std::string_view, 32> kSpeakerNames = {
    "L",  "R",  "C",  "LFE", "Lsr", "Rsr", "Lc", "Rc", "Cs",  "Ls",  "Rs",  "Tc", "Lh", "Ch", "Rh", "Lhr",
    "Chr", "Rhr", "Lw", "Rw", "Lss", "Rss", "Lhs", "Rhs", "",   "",    "",    "",   "LFE2", "", "", "All"};

}  // namespace

TAudioInfoChannels AudioChannelsFromCount(std::int32_t count) noexcept {
  if (count == 0) return aicUnknown;
  if (count == 1) return aicMono;
  if (count == 2) return aicStereo;
  return aicMultiChannel;
}

std::string AudioSpeakersFromMask(std::uint32_t mask) {
  std::string out;
  // A mask of 0x0B has bits 0, 1 and 3 set and gives "L R LFE".
  for (std::size_t bit = 0; bit < kSpeakerNames.size(); ++bit) {
    if ((mask & (std::uint32_t{1} << bit)) == 0 || kSpeakerNames[bit].empty()) continue;
    if (!out.empty()) out += ' ';
    out += kSpeakerNames[bit];
  }
  return out;
}

TMediaInfoBaseClass::TMediaInfoBaseClass() { Reset(); }

TMediaInfoBaseClass::~TMediaInfoBaseClass() = default;

void TMediaInfoBaseClass::Reset() {
  const bool readMetaData = ReadMetaData;
  const std::int32_t tag = Tag;
  // Pointers obtained earlier from Stream() dangle after this.
  stream_.reset();
  Duration = 0;
  Width = Height = Bitrate = 0;
  VideoFramesPerSecond = 0;
  VideoSampleCount = 0;
  VideoBitRate = 0;
  VideoCodec.clear();
  AudioChannelCount = 0;
  AudioChannelMask = 0;
  AudioSampleRate = 0;
  AudioSampleCount = 0;
  AudioBitRate = AudioBitDepth = 0;
  AudioCodec.clear();
  ImageCount = ColorDepth = ResolutionX = ResolutionY = 0;
  for (std::string* text : {&Author, &Artist, &Title, &Album, &Track, &Year, &Genre, &DiscNumber, &Comment, &Copyright,
                            &Description, &Software, &FileName})
    text->clear();
  Opened = false;
  MediaKind = kMediaKindUndetermined;
  TrackKind = kTrackKindUndetermined;
  HasAudio = HasVideo = Rotated = false;
  ReadMetaData = readMetaData;
  Tag = tag;
}

bool TMediaInfoBaseClass::OpenFile(const std::string& fileName) {
  if (Opened) Reset();
  if (!IsRegularFile(fileName)) return false;
  std::unique_ptr<TFileReadStream> stream = TFileReadStream::Open(fileName);
  if (!stream) return false;
  // The fields are set only once the stream is open, so a failed open never leaves Opened true
  // without a stream.
  FileName = fileName;
  stream_ = std::move(stream);
  Opened = true;
  return true;
}

void TMediaInfoBaseClass::UpdateMediaKind() noexcept {
  MediaKind = HasVideo ? kMediaKindVideo : HasAudio ? kMediaKindAudio : kMediaKindUndetermined;
}

}  // namespace orv
