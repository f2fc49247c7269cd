/*
 * Walks the EBML element tree of a Matroska or WebM stream and fills the shared media record. Read
 * checks the magic, then lets a Walker descend recursively: container elements call Walk again,
 * while value elements go into the record or into Walker fields that act as scratch state between
 * levels. Those fields carry a tag's name to its text and a track entry's facts to the end of that
 * entry, so the order in which elements are met matters. Playing time, frame rate and bit rate are
 * worked out after the walk, because they combine values from different branches.
 */
#include "fileinfo/matroska.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "fileinfo/detail/texts.h"

namespace orv {

namespace {

// Simple tags may nest inside simple tags; deeper trees are damage.
constexpr int kMaxLevel = 16;
// Upper bound for one text read into memory.
constexpr std::uint64_t kMaxText = 1024 * 1024;

// The nearest integer, a half to the even neighbour; 0 outside the 32-bit range.
std::int32_t RoundEven(double value) {
  // The negated test also catches NaN, which fails both comparisons, so the cast below gets only
  // values that fit. With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  if (!(value > std::numeric_limits<std::int32_t>::min() && value < std::numeric_limits<std::int32_t>::max())) return 0;
  return static_cast<std::int32_t>(std::nearbyint(value));
}

// A count or size for a 32-bit field; 0 when it does not fit.
std::int32_t MatroskaInt32(std::uint64_t value) {
  return value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
             ? static_cast<std::int32_t>(value)
             : 0;
}

// The target type value of a tag without one (album, disc).
constexpr std::int32_t kDefaultTargetTypeValue = 50;

}  // namespace

// One Walker serves one Read. The recursive Walk calls share its fields, so a value set by a child
// is still there when its parent continues.
struct TMediaInfoMatroska::Walker {
  TMediaInfoMatroska& info;
  TReadStream& stream;
  // 0 means that no scale was met; Read then takes the duration as milliseconds.
  std::int32_t timecodeScale = 0;
  // The default duration of the last video track entry, and what the track entry being
  // read has given so far: an audio track without Channels or SamplingFrequency has the
  // format's defaults, 1 channel and 8000 Hz.
  std::uint64_t videoDefaultDuration = 0;
  std::uint64_t entryDefaultDuration = 0;
  bool entryChannels = false, entrySamplingFrequency = false;
  double duration = 0;
  std::int32_t targetTypeValue = 0;
  std::string tagName;
  std::int64_t clusterTotal = 0;
  std::int32_t trackType = 0;
  std::string codecId;

  std::uint64_t Number(std::int64_t at, std::uint64_t size) {
    // Fields are big-endian: the bytes 01 F4 give 500. An empty or over-long field gives 0.
    if (size < 1 || size > 8) return 0;
    std::uint8_t b[8] = {};
    (void)stream.ReadAt(at, b, size);
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < size; ++i) value = (value << 8) | b[i];
    return value;
  }

  double Float(std::int64_t at, std::uint64_t size) {
    std::uint8_t b[10] = {};
    if (size != 4 && size != 8 && size != 10) return 0;
    (void)stream.ReadAt(at, b, size);
    // Number puts the big-endian bytes into an integer whose bits are then taken as the float: 47
    // 2C 44 00 becomes 0x472C4400, which is 44100.
    if (size == 4) {
      const auto bits = static_cast<std::uint32_t>(Number(at, 4));
      return std::bit_cast<float>(bits);
    }
    if (size == 8) return std::bit_cast<double>(Number(at, 8));
    // 80-bit extended: sign and 15-bit exponent, then a 64-bit mantissa with its integer bit.
    const int exponent = ((b[0] & 0x7F) << 8) | b[1];
    std::uint64_t mantissa = 0;
    for (int i = 2; i < 10; ++i) mantissa = (mantissa << 8) | b[i];
    // The mantissa is an integer here, so the exponent loses its bias and another 63 for the
    // fraction bits: 3F FF 80 00 ... has exponent 16383 and mantissa 2^63, which gives 1.0.
    double value = 0;
    if (exponent == 0x7FFF)
      value = mantissa << 1 ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
    else
      value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return (b[0] & 0x80) ? -value : value;
  }

  std::string Text(std::int64_t at, std::uint64_t size) {
    // A start at or past the end must give 0, since a negative remainder would become a huge
    // unsigned length below. The bytes left also bound the allocation, whatever the size field
    // claims.
    const std::int64_t left = at < stream.Size() ? stream.Size() - at : 0;
    std::string text(static_cast<std::size_t>(std::min({size, kMaxText, static_cast<std::uint64_t>(left)})), '\0');
    text.resize(stream.ReadAt(at, text.data(), text.size()));
    // Strings are UTF-8 (or ASCII): bytes that are not give U+FFFD, never invalid UTF-8.
    return fileinfo_detail::SanitizeUtf8(fileinfo_detail::TrimBlanks(fileinfo_detail::BeforeZero(text)));
  }

  void AddSoftware(const std::string& text) {
    // A text equal to what is already held is not repeated: "A" twice stays "A", while "A" then
    // "B" gives "A B".
    if (info.Software.empty())
      info.Software = text;
    else if (info.Software != text)
      info.Software += " " + text;
  }

  void AssignTag(std::string text) {
    // Uses the tagName and targetTypeValue met before this text. TITLE at level 30 is the track's
    // title, at 50 the album's; at another level, or under an unlisted name, the text is dropped.
    // A later tag for the same field replaces the earlier one.
    std::string* field = nullptr;
    if (tagName == "TITLE")
      field = targetTypeValue == 30 ? &info.Title : targetTypeValue == 50 ? &info.Album : nullptr;
    else if (tagName == "PART_NUMBER")
      field = targetTypeValue == 30 ? &info.Track : targetTypeValue == 50 ? &info.DiscNumber : nullptr;
    else if (tagName == "GENRE")
      field = &info.Genre;
    else if (tagName == "DATE_RECORDED")
      field = &info.Year;
    else if (tagName == "COPYRIGHT")
      field = &info.Copyright;
    else if (tagName == "COMMENT")
      field = &info.Comment;
    else if (tagName == "ARTIST")
      field = &info.Artist;
    if (field) *field = std::move(text);
  }

  // The elements from position up to parentEnd.
  void Walk(int level, std::int64_t parentEnd, std::int64_t position) {
    const std::int64_t fileSize = stream.Size();
    for (;;) {
      std::uint8_t h[17] = {};
      // 17 bytes hold the longest header taken: an 8-byte ID and a size field of up to 9 bytes.
      const std::size_t got = stream.ReadAt(position, h, sizeof h);
      if (got < 2) return;
      // The leading zero bits of the first byte give the length: 0x1A has three, so the ID has 4
      // bytes. The marker bit stays in the ID, as the case labels below expect.
      const int idLength = std::countl_zero(h[0]) + 1;
      if (idLength > 8 || static_cast<std::size_t>(idLength) >= got) return;
      std::uint64_t id = 0;
      for (int i = 0; i < idLength; ++i) id = (id << 8) | h[i];
      const int sizeLength = std::countl_zero(h[idLength]) + 1;
      if (static_cast<std::size_t>(idLength + sizeLength) > got) return;
      std::uint64_t size = 0;
      if (sizeLength <= 8) {
        // Unlike the ID, the size drops its marker bit: 40 20 is a 2-byte field, the mask 0x3F
        // leaves 0, and the next byte makes the size 32.
        size = h[idLength] & (0xFFu >> sizeLength);
        for (int i = 1; i < sizeLength; ++i) size = (size << 8) | h[idLength + i];
      }
      const std::int64_t start = position + idLength + std::min(sizeLength, 9);
      const std::int64_t end = start + static_cast<std::int64_t>(size);  // sizes hold at most 56 bits
      // Children end at the nearer of the two ends, so an oversized element cannot take in what
      // follows its parent. At kMaxLevel the children are skipped, but the siblings are still
      // read.
      const auto enter = [&] {
        if (level < kMaxLevel) Walk(level + 1, std::min(end, parentEnd), start);
      };
      // A text that runs past its parent (a damaged size) is no text: the elements after it
      // would become part of it.
      const bool whole = end <= parentEnd;

      switch (id) {
        case 0x83:
          trackType = static_cast<std::int32_t>(Number(start, size));
          if (trackType == 1) info.HasVideo = true;
          if (trackType == 2) info.HasAudio = true;
          break;
        case 0x86:
          if (whole) codecId = Text(start, size);
          break;
        case 0x9F:
          info.AudioChannelCount = MatroskaInt32(Number(start, size));
          entryChannels = true;
          break;
        case 0xAE:
          // Cleared for each entry, so that values of the previous track do not pass for this
          // one's.
          entryDefaultDuration = 0;
          entryChannels = entrySamplingFrequency = false;
          enter();
          // Done after the children, because the type and the codec may come in either order
          // within the entry.
          if (trackType == 1) {
            info.VideoCodec = codecId;
            // An entry without a duration keeps the earlier video track's. The value is in
            // nanoseconds: 40000000 becomes 25 frames per second in Read.
            if (entryDefaultDuration > 0) videoDefaultDuration = entryDefaultDuration;
          }
          if (trackType == 2) {
            info.AudioCodec = codecId;
            if (!entryChannels) info.AudioChannelCount = 1;
            if (!entrySamplingFrequency) info.AudioSampleRate = 8000;
          }
          break;
        case 0xB0:
          info.Width = MatroskaInt32(Number(start, size));
          break;
        case 0xB5:
          info.AudioSampleRate = std::max(RoundEven(Float(start, size)), 0);
          entrySamplingFrequency = true;
          break;
        case 0xBA:
          info.Height = MatroskaInt32(Number(start, size));
          break;
        case 0xE0:
        case 0xE1:
        case 0x63C0:
        case 0x1549A966:
        case 0x1654AE6B:
        case 0x18538067:
        case 0x1A45DFA3:
          enter();
          break;
        case 0x4487:
          if (whole) AssignTag(Text(start, size));
          break;
        case 0x4489:
          duration = Float(start, size);
          break;
        case 0x45A3:
          if (whole) tagName = Text(start, size);
          break;
        case 0x4D80:
        case 0x5741:
          if (whole) AddSoftware(Text(start, size));
          break;
        case 0x6264:
          info.AudioBitDepth = MatroskaInt32(Number(start, size));
          break;
        case 0x67C8:
          // Without this, a text that has no name of its own would be stored under the previous
          // tag's name.
          tagName.clear();
          enter();
          break;
        case 0x68CA:
          targetTypeValue = static_cast<std::int32_t>(Number(start, size));
          break;
        case 0x7373:
          // Set before the children, so a tag that gives no value counts as 50 and does not
          // inherit the value of the tag before it.
          targetTypeValue = kDefaultTargetTypeValue;
          enter();
          break;
        case 0x23E383:
          entryDefaultDuration = Number(start, size);
          break;
        case 0x2AD7B1:
          timecodeScale = static_cast<std::int32_t>(Number(start, size));
          break;
        case 0x1254C367:
          if (info.ReadMetaData) enter();
          break;
        case 0x1F43B675:
          // Only the size is added up; the cluster's content is never entered, so the walk jumps
          // over the media data.
          clusterTotal += static_cast<std::int64_t>(size) - 10;
          break;
        default:
          break;
      }

      // Another header is read only when more than 8 bytes follow its start: in a file of 1000
      // bytes, at 991 at the latest. A header takes at least 2 bytes, so the position grows with
      // each pass and the loop ends.
      if (fileSize - 4 < end) return;
      position = end;
      if (position + 8 >= fileSize || position >= parentEnd) return;
    }
  }
};

bool TMediaInfoMatroska::ReadFromFile(const std::string& fileName) {
  Reset();
  if (!OpenFile(fileName)) return false;
  return Read(*Stream());
}

// The stream must not be the one this object holds from ReadFromFile, since Reset destroys that
// one before the read.
bool TMediaInfoMatroska::ReadFromStream(TReadStream& stream) {
  Reset();
  return Read(stream);
}

bool TMediaInfoMatroska::Read(TReadStream& stream) {
  static constexpr std::uint8_t kMagic[4] = {0x1A, 0x45, 0xDF, 0xA3};
  std::uint8_t b[4];
  if (stream.ReadAt(0, b, 4) != 4 || std::memcmp(b, kMagic, 4) != 0) return false;
  Opened = true;
  Walker walker{.info = *this, .stream = stream, .tagName = {}, .codecId = {}};
  walker.Walk(0, stream.Size(), 0);

  UpdateMediaKind();
  // Float can return infinity or NaN; neither may reach the figures below.
  if (walker.duration > 0 && std::isfinite(walker.duration)) {
    // A scale of 1000000 with a duration of 5000 gives 5 seconds, the same as 5000 without a
    // scale.
    Duration = walker.timecodeScale > 0 ? walker.timecodeScale * walker.duration / 1e9 : walker.duration / 1000;
    // Audio tracks have default durations too (a frame of samples): only a video track's
    // gives the frame rate.
    if (walker.videoDefaultDuration > 0) VideoFramesPerSecond = 1e9 / static_cast<double>(walker.videoDefaultDuration);
    // In kbit/s: clusters of 1000000 bytes over 5 seconds give 1600.
    if (Duration > 0) Bitrate = RoundEven(static_cast<double>(walker.clusterTotal) * 8 / (Duration * 1000));
  }
  // The clusters mix all tracks, so their rate is assigned to audio or video only when the other
  // is absent.
  if (HasAudio && !HasVideo) AudioBitRate = Bitrate;
  if (HasVideo && !HasAudio) VideoBitRate = Bitrate;
  return true;
}

}  // namespace orv
