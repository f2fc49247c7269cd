/*
 * Collects the tags and technical figures of an audio file into one TAudioInfo. Both public read
 * calls reset the object, store the name and run ReadSteps, which tries the reader suggested by
 * the extension and, if that fails, the one suggested by the first bytes of the stream. The
 * readers fill the shared fields directly, or go through ReadContainerAudio for container formats;
 * when they recognise nothing, many take artist and title from the file name. Texts are then
 * cleaned and figures brought into range, and an exception ends up in Error instead of reaching
 * the caller.
 */
#include "fileinfo/audio_info.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "core/paths.h"
#include "core/textshape.h"
#include "fileinfo/audio_containers.h"
#include "fileinfo/detail/figures.h"
#include "fileinfo/detail/id3v2_frames.h"
#include "fileinfo/detail/texts.h"
#include "fileinfo/mpeg_audio.h"
#include "platform/utf8.h"

namespace orv {

using fileinfo_detail::TrimBlanks;

namespace {

// Indexed by the numeric value of TAudioInfoFormat, so the order must follow that enumeration.
constexpr std::array<std::string_view, 19> kFormatNames = {
    "aifUnknow", "aifMP3", "aifFLAC", "aifOGG", "aifOPUS", "aifSPX", "aifWMA",   "aifWAV", "aifAPE",  "aifWV",
    "aifMIDI",   "aifMKA", "aifM4A",  "aifAAC", "aifRM",   "aifAC3", "aifAIF", "aifDTS", "aifDTSHD"};

struct ExtensionEntry {
  std::string_view extension;
  TAudioInfoFormat format;
};
// Tested in this order.
constexpr ExtensionEntry kExtensions[] = {
    {"WV", aifWV},     {"WMA", aifWMA},   {"WAVE", aifWAV},  {"WAV", aifWAV},   {"SPX", aifOGG},
    {"RMA", aifRM},    {"RF64", aifWAV},  {"RA", aifRM},     {"OPUS", aifOGG},  {"OGG", aifOGG},  {"OGA", aifOGG},
    {"MP3", aifMP3},   {"MP2", aifMP3},   {"MP1", aifMP3},   {"M4B", aifM4A},   {"M4A", aifM4A},
    {"FLAC", aifFLAC}, {"DTSHD", aifDTSHD}, {"DTS", aifDTS}, {"BWF", aifWAV},   {"APE", aifAPE},
    {"AIFF", aifAIF},  {"AIFC", aifAIF},  {"AIF", aifAIF},   {"AC3", aifAC3},   {"AAC", aifAAC}};

// An ID3v1 text: kept when it is UTF-8 already, otherwise read as Latin-1 (or through the
// system ANSI page when it holds C1 bytes).
std::string ID3v1Text(std::string_view raw) {
  // A field ends at its first zero byte: what stands after it is left from an older text.
  const std::string trimmed = TrimBlanks(fileinfo_detail::BeforeZero(raw));
  // Plain ASCII is valid UTF-8 too, so only texts with other bytes that do not form UTF-8 are
  // decoded.
  if (utf8::IsValid(trimmed)) return trimmed;
  return TrimBlanks(fileinfo_detail::DecodeLatin1OrAnsi(trimmed));
}

// The ID3v2 text wins unless it is empty after trimming. The ID3v1 field is looked at only when
// that tag exists.
std::string FirstNonEmpty(const std::string& v2Text, std::string_view v1Raw, bool v1Exists) {
  std::string text = TrimBlanks(v2Text);
  if (text.empty() && v1Exists) text = ID3v1Text(v1Raw);
  return text;
}

// Turns the chosen control characters into blanks and then collapses runs, so "a\r\nb" becomes "a
// b" and not "a  b".
void Clean(std::string& text, bool nul, bool tab, bool lineBreaks) {
  if (text.empty()) return;
  for (char& c : text) {
    if ((c == '\0' && nul) || (c == '\t' && tab) || ((c == '\n' || c == '\r') && lineBreaks)) c = ' ';
  }
  if (text.find("  ") != std::string::npos) text = CollapseSpaces(text);
}

}  // namespace

std::string_view AudioInfoFormatName(TAudioInfoFormat format) noexcept {
  const auto index = static_cast<std::size_t>(format);
  return index < kFormatNames.size() ? kFormatNames[index] : std::string_view();
}

// Takes the extension without its dot, in any case. The table itself is in upper case.
TAudioInfoFormat AudioFormatForExtension(std::string_view extension) noexcept {
  const std::string upper = fileinfo_detail::UpperAscii(extension);
  for (const ExtensionEntry& entry : kExtensions)
    if (entry.extension == upper) return entry.format;
  return aifUnknow;
}

namespace {

// Judges by the first 16 bytes alone. The switch on the first byte keeps each stream to one or two
// comparisons.
TAudioInfoFormat AudioFormatOfSignature(const std::uint8_t (&b)[16]) noexcept {
  // Does not check bounds: at plus the length of text must stay within 16. The longest use, 8
  // characters at offset 8, ends exactly there.
  const auto is = [&](std::size_t at, std::string_view text) {
    return std::memcmp(b + at, text.data(), text.size()) == 0;
  };
  switch (b[0]) {
    case 0x00:
      // The first four bytes are the size of the ftyp box, so a leading zero byte means a box
      // below 16 MB. The brand follows the type at offset 8.
      if (is(4, "ftyp") && ((b[9] == '4' && is(8, "M4A")) || (b[9] == 'a' && is(8, "dash")) || (b[9] == 's' && is(8, "iso"))))
        return aifM4A;
      break;
    case 0x0B:
      if (b[1] == 0x77) return aifAC3;
      break;
    case 0x1A:
      if (b[1] == 0x45 && b[2] == 0xDF && b[3] == 0xA3) return aifMKA;
      break;
    case '.':
      if (is(1, "RMF")) return aifRM;
      break;
    case 0x30: {
      static constexpr std::uint8_t kAsf[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
      if (std::memcmp(b, kAsf, 16) == 0) return aifWMA;
      break;
    }
    case 'D':
      if (is(0, "DTSHDHDR") && b[8] == 0 && b[9] == 0 && b[10] == 0 && b[11] == 0) return aifDTSHD;
      break;
    case 'F':
      if (is(0, "FORM") && (is(8, "AIFF") || is(8, "AIFC"))) return aifAIF;
      break;

    case 'M':
      if (is(0, "MAC ")) return aifAPE;
      if (is(0, "MThd")) return aifMIDI;
      break;
    case 'O':
      if (is(0, "OggS")) return aifOGG;
      break;
    case 'R':
      // RF64 sets the 32-bit size to all ones because the real size stands in the ds64 chunk that
      // must follow.
      if (is(0, "RF64") && b[4] == 0xFF && b[5] == 0xFF && b[6] == 0xFF && b[7] == 0xFF && is(8, "WAVEds64"))
        return aifWAV;
      if (is(0, "RIFF") && is(8, "WAVE")) return aifWAV;
      break;
    case 'f':
      if (is(0, "fLaC")) return aifFLAC;
      break;
    case 'w':
      if (is(0, "wvpk")) return aifWV;
      break;
    case 0x7F:
      if (b[1] == 0xFE && b[2] == 0x80 && b[3] == 0x01) return aifDTS;
      break;
    case 0xFF:
      // The second byte completes the sync pattern and carries version, layer and checksum bits.
      // With the layer bits at zero it is an AAC frame, and 0xFB is MPEG-1 Layer III.
      if (b[1] == 0xF0 || b[1] == 0xF1 || b[1] == 0xF8 || b[1] == 0xF9) return aifAAC;
      if (b[1] == 0xFB) return aifMP3;
      break;
    default:
      break;
  }
  return aifUnknow;
}

}  // namespace

TAudioInfoFormat DetectAudioFileFormat(TReadStream& stream) {
  if (stream.Size() < 20) return aifUnknow;
  std::uint8_t b[16];
  if (stream.ReadAt(0, b, 16) != 16) return aifUnknow;
  if (std::memcmp(b, "ID3", 3) != 0) return AudioFormatOfSignature(b);
  // An ID3v2 tag in front: MPEG audio, unless the stream after it is one of the formats
  // whose readers skip such a tag too (taggers and rippers put it before any of them).
  const std::int64_t tags = fileinfo_detail::LeadingID3v2Bytes(stream);
  // Starts as zeros because a short read of 4 bytes or more is accepted; the missing bytes then
  // cannot match a signature by chance.
  std::uint8_t after[16] = {};
  if (tags > 0 && stream.ReadAt(tags, after, 16) >= 4) {
    // Only the formats listed count behind a tag. Any other finding, such as a RIFF file after an
    // ID3v2 tag, is still reported as MP3.
    switch (const TAudioInfoFormat format = AudioFormatOfSignature(after)) {
      case aifAAC:
      case aifAC3:
      case aifDTS:
      case aifDTSHD:
      case aifWV:
      case aifAPE:
      case aifFLAC:
      case aifOGG:
        return format;
      default:
        break;
    }
  }
  return aifMP3;
}

std::int32_t RoundDuration(double seconds) noexcept {
  // Written as a negated range test so that NaN, for which both comparisons are false, gives 0
  // too. The test also keeps the cast below within the integer's range.
  if (!(seconds > std::numeric_limits<std::int32_t>::min() && seconds < std::numeric_limits<std::int32_t>::max()))
    return 0;
  // Under the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<std::int32_t>(std::nearbyint(seconds));
}

TAudioInfo::TAudioInfo(const std::string& fileName) {
  Reset();
  if (!fileName.empty()) (void)ReadFromFile(fileName);
}

// Brings the facts back to "nothing read". RemoveLineBreaks is a setting of the caller and is not
// touched.
void TAudioInfo::Reset() {
  FileName.clear();
  Format = aifUnknow;
  for (std::string* text : {&Artist, &Title, &Album, &Year, &Genre, &Track, &DiscNumber, &Comment, &Copyright, &Error})
    text->clear();
  DurationExact = 0;
  BitRate = BitDepth = 0;
  Channels = aicUnknown;
  ChannelCount = 0;
  ChannelMask = 0;
  Codec = "Unknown";
  SampleRate = 0;
}

std::string TAudioInfo::GetTrackNumber() const { return AudioTrackToStr(Track, true); }

std::int32_t TAudioInfo::Duration() const noexcept { return RoundDuration(DurationExact); }

// Facts of an earlier file are gone even when this read fails. FileName stays empty when the name
// is not a regular file.
bool TAudioInfo::ReadFromFile(const std::string& fileName) {
  Reset();
  if (!IsRegularFile(fileName)) return false;
  bool result = false;
  try {
    // Must be set before ReadSteps, which takes the extension and the fallback title from it.
    FileName = fileName;
    const std::unique_ptr<TFileReadStream> stream = TFileReadStream::Open(fileName);
    if (!stream) return false;  // gone since the look above
    result = ReadSteps(*stream);
  } catch (...) {
    SetError(std::current_exception());
  }
  KeepFiguresInRange();
  return result;
}

// The name supplies the extension and the fallback texts only; the data comes from the stream.
bool TAudioInfo::ReadFromStream(const std::string& fileName, TReadStream& stream) {
  Reset();
  bool result = false;
  try {
    FileName = fileName;
    result = ReadSteps(stream);
  } catch (...) {
    SetError(std::current_exception());
  }
  KeepFiguresInRange();
  return result;
}

// Runs after success and after failure alike, so figures left behind by a reader that threw are
// checked too.
void TAudioInfo::KeepFiguresInRange() {
  DurationExact = fileinfo_detail::ShownDuration(DurationExact);
  for (std::int32_t* figure : {&BitRate, &BitDepth}) *figure = fileinfo_detail::ShownCount(*figure);
  SampleRate = fileinfo_detail::ShownSampleRate(SampleRate);
  // The three channel fields are cleared together, since a mask or layout without a valid count
  // would contradict it.
  if (ChannelCount != 0 && fileinfo_detail::ShownChannelCount(ChannelCount) == 0) {
    ChannelCount = 0;
    Channels = aicUnknown;
    ChannelMask = 0;
  }
}

// The error text also takes the place of artist, title and album. Other facts read before the
// exception stay.
void TAudioInfo::SetError(std::exception_ptr error) {
  Error = fileinfo_detail::ReaderErrorText(error);
  Artist = Title = Album = Error;
}

// The extension comes first because some formats need not show a known signature at the start. An
// MP3 stream named "x.flac" is refused by the first reader and can then be found by its signature.
bool TAudioInfo::ReadSteps(TReadStream& stream) {
  const TAudioInfoFormat byExtension = AudioFormatForExtension(ExtractFileExtNoDot(FileName));
  // ReadFileNameFacts returns false, so an unknown extension always leads on to the signature. The
  // texts from the name remain if that finds nothing.
  bool result = byExtension == aifUnknow ? ReadFileNameFacts() : ReadByFormat(byExtension, stream);
  if (!result) {
    const TAudioInfoFormat bySignature = DetectAudioFileFormat(stream);
    if (bySignature != aifUnknow) result = ReadByFormat(bySignature, stream);
  }
  // Done for both outcomes, because texts taken from the file name need the cleaning as well.
  CleanTexts(true, true, RemoveLineBreaks);
  return result;
}

bool TAudioInfo::ReadByFormat(TAudioInfoFormat format, TReadStream& stream) {
  switch (format) {
    case aifMP3:
      return ReadMP3(stream);
    case aifAAC:
      return ReadAAC(stream);
    case aifAC3:
      return ReadAC3(stream);
    case aifMIDI:
      return ReadMIDI(stream);
    case aifFLAC:
      return ReadFLAC(stream);
    case aifOGG:
    // The three codecs share the Ogg container and therefore one reader.
    case aifOPUS:
    case aifSPX:
      return ReadOGG(stream);
    case aifWAV:
      return ReadRIFF(stream);
    case aifAIF:
      return ReadAIFF(stream);
    case aifWV:
      return ReadWavPack(stream);
    case aifAPE:
      return ReadMonkeys(stream);
    case aifUnknow:
      return false;
    case aifWMA:
    case aifRM:
    case aifM4A:
    case aifMKA:
    case aifDTS:
    case aifDTSHD:
      // ReadFileNameFacts is called only after the container reader has failed. It returns false
      // itself, so the result stays false with artist and title filled from the name.
      return ReadContainerAudio(*this, format, stream) || ReadFileNameFacts();
    default:
      // A container or tag reader that does not exist yet: it recognises nothing.
      return ReadFileNameFacts();
  }
}

// Runs three readers over one stream, and the order matters: the ID3v2 size tells where the search
// for frames begins. Tags alone do not make an MP3; without an audio frame they are dropped in
// favour of the file name.
bool TAudioInfo::ReadMP3(TReadStream& stream) {
  TID3v1Tag v1;
  TID3v2Tag v2;
  TMpegInfo mpeg;
  (void)v1.ReadFromStream(stream);
  // The tag readers move the stream's position, so it is set anew before each following reader.
  stream.Seek(0);
  (void)v2.ReadFromStream(stream);
  stream.Seek(v2.Exists ? v2.Size : 0);
  (void)mpeg.ReadFromStream(stream);
  if (mpeg.FramePosition < 0) return ReadFileNameFacts();
  Artist = FirstNonEmpty(v2.GetArtist(), v1.Artist, v1.Exists);
  Title = FirstNonEmpty(v2.GetTitle(), v1.Title, v1.Exists);
  Album = FirstNonEmpty(v2.GetAlbum(), v1.Album, v1.Exists);
  Year = FirstNonEmpty(v2.GetYear(), v1.Year, v1.Exists);
  Genre = FirstNonEmpty(v2.GetGenre(), v1.GetGenreName(), v1.Exists);
  Track = FirstNonEmpty(v2.GetTrack(), v1.GetTrackText(), v1.Exists);
  // A zero track means that no number was given.
  if (Track == "0") Track.clear();
  Comment = FirstNonEmpty(v2.GetComment(), v1.Comment, v1.Exists);
  DiscNumber = TrimBlanks(v2.GetDiscNumber());
  Copyright = TrimBlanks(v2.GetCopyright());
  DurationExact = mpeg.Duration;
  SampleRate = mpeg.SampleRate;
  BitRate = mpeg.BitRate;
  Channels = mpeg.GetChannels();
  ChannelCount = mpeg.GetChannelCount();
  Format = aifMP3;
  return true;
}

// Walks from frame to frame by the lengths in the headers and adds up time and payload. Sample
// rate and channels are those of the last frame read. It stops at the first position that does not
// start with a frame header, and a stream without a single timed frame gives false.
bool TAudioInfo::ReadAAC(TReadStream& stream) {
  static constexpr std::int32_t kRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                              22050, 16000, 12000, 11025, 8000,  7350};
  // Taggers and rippers put ID3v2 tags in front of the frames.
  std::int64_t position = fileinfo_detail::LeadingID3v2Bytes(stream);
  std::int64_t total = 0;
  std::int32_t sampleRate = 0;
  std::int32_t channels = 0;
  double duration = 0;
  const std::int64_t size = stream.Size();
  while (size - position >= 7) {
    std::uint8_t h[7];
    if (stream.ReadAt(position, h, 7) != 7) break;
    // Twelve set bits are the sync pattern, and the two layer bits must be zero for AAC. The layer
    // test tells these frames from MPEG audio, which shares the pattern.
    if (h[0] != 0xFF || (h[1] & 0xF0) != 0xF0 || (h[1] & 0x06) != 0) break;
    const std::uint8_t rateIndex = (h[2] >> 2) & 0x0F;
    // Indexes 13 to 15 have no rate in the table; the rate of the frame before is kept.
    if (rateIndex <= 12) sampleRate = kRates[rateIndex];
    // The 3-bit channel setting is split over two bytes. A low bit of 0 and top bits of 2 give 2
    // channels.
    channels = (h[2] & 1) * 4 + (h[3] >> 6);
    // The 13-bit length is spread over three bytes and includes the header. Parts of 0, 32 and 2
    // give 0 + 32 * 8 + 2 = 258 bytes, of which 251 count as payload below.
    const std::int32_t frameLength = (h[3] & 3) * 2048 + h[4] * 8 + (h[5] >> 5);
    const std::int32_t blocks = (h[6] & 3) + 1;
    // Each block holds 1024 samples, so one block at 44100 Hz adds about 0.023 seconds.
    if (sampleRate > 0) duration += blocks * 1024.0 / sampleRate;
    // A length below the header's own 7 bytes would let the walk stall or overlap.
    if (frameLength < 7) break;
    total += frameLength - 7;
    if (position + frameLength + 7 > size) break;
    position += frameLength;
  }
  if (!(duration > 0)) return false;
  DurationExact = duration;
  // Bytes times 8 over seconds times 1000 gives kb/s: 16000 bytes in one second are 128.
  BitRate = RoundDuration(static_cast<double>(total) * 8 / (duration * 1000));
  SampleRate = sampleRate;
  ChannelCount = channels;
  Channels = AudioChannelsFromCount(channels);
  ChannelMask = 0;
  Format = aifAAC;
  return true;
}

bool TAudioInfo::ReadAC3(TReadStream& stream) {
  static constexpr std::int32_t kBitRates[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                                 192, 224, 256, 320, 384, 448, 512, 576, 640};
  static constexpr std::int32_t kChannels[8] = {2, 1, 2, 3, 3, 4, 4, 5};
  // Taggers and rippers put ID3v2 tags in front of the frames; the time counts the bytes
  // after them.
  const std::int64_t start = fileinfo_detail::LeadingID3v2Bytes(stream);
  const std::int64_t bytes = stream.Size() - start;
  std::uint8_t h[7];
  if (bytes < 7 || stream.ReadAt(start, h, 7) != 7) return false;
  if (h[0] != 0x0B || h[1] != 0x77) return false;
  // The bit stream id tells AC-3 (up to 10) from E-AC-3 (11 to 16), whose header differs;
  // a later id is read as nothing.
  const std::uint8_t bitStreamId = h[5] >> 3;
  // Both kinds share the sync word but not the fields behind it, so this test must come before any
  // other header field is used.
  if (bitStreamId > 10) return bitStreamId <= 16 && ReadEAC3(stream, start);
  static constexpr std::int32_t kRates[4] = {48000, 44100, 32000, 0};
  SampleRate = kRates[h[4] >> 6];
  const std::int32_t code = h[4] & 0x3F;
  // Two neighbouring codes stand for each rate: 28 and 29 both give index 14, which is 384 kb/s.
  // Codes above 37 have no rate, and duration and bit rate then stay as they were.
  const std::int32_t bitRate = code <= 37 ? kBitRates[code / 2] : 0;
  if (bitRate > 0) {
    // Takes the bit rate as constant over the whole stream: 4800000 bytes at 384 kb/s last 100
    // seconds.
    DurationExact = static_cast<double>(bytes) * 8 / (bitRate * 1000.0);
    BitRate = bitRate;
  }
  // The top three bits are the coding mode, which fixes the channels; mode 7 gives 5.
  ChannelCount = kChannels[h[6] >> 5];
  Channels = AudioChannelsFromCount(ChannelCount);
  ChannelMask = 0;
  Format = aifAC3;
  return true;
}

// Measures one unit of time, meaning the frames of all substreams that play together, and scales
// it to the length of the stream. The stream must open with an independent frame of substream 0.
bool TAudioInfo::ReadEAC3(TReadStream& stream, std::int64_t start) {
  // Each sync frame: stream type (0 independent, 1 dependent, 2 independent converted from
  // AC-3), substream id, frame size in 16-bit words less one, sample rate code, blocks per
  // frame code, coding mode and the low-frequency channel.
  struct Frame {
    std::uint8_t type = 0, substream = 0;
    std::int64_t bytes = 0;
  };
  const auto frameAt = [&](std::int64_t position, Frame& frame, std::uint8_t* h) {
    if (stream.ReadAt(position, h, 5) != 5 || h[0] != 0x0B || h[1] != 0x77) return false;
    frame.type = h[2] >> 6;
    frame.substream = (h[2] >> 3) & 7;
    // The size is an 11-bit count of 16-bit words, less one. A stored 767 means 767 * 2 + 2 = 1536
    // bytes. The result is at least 2, so the walk below always moves on.
    frame.bytes = ((std::int64_t{h[2]} & 7) << 8 | h[3]) * 2 + 2;
    return true;
  };
  std::uint8_t h[5];
  Frame first;
  if (!frameAt(start, first, h) || (first.type != 0 && first.type != 2) || first.substream != 0) return false;
  const std::uint8_t rateCode = h[4] >> 6, blocksCode = (h[4] >> 4) & 3;
  static constexpr std::int32_t kRates[3] = {48000, 44100, 32000};
  static constexpr std::int32_t kHalfRates[3] = {24000, 22050, 16000};
  static constexpr std::int32_t kBlocks[4] = {1, 2, 3, 6};
  if (rateCode == 3 && blocksCode == 3) return false;  // reserved
  // Rate code 3 selects the halved rates. The two bits that otherwise give the block count then
  // choose the rate, and the count is fixed at 6.
  const std::int32_t sampleRate = rateCode == 3 ? kHalfRates[blocksCode] : kRates[rateCode];
  // A block has 256 samples, so 6 blocks make 1536.
  const std::int32_t samplesPerFrame = (rateCode == 3 ? 6 : kBlocks[blocksCode]) * 256;
  static constexpr std::int32_t kChannels[8] = {2, 1, 2, 3, 3, 4, 4, 5};
  const std::int32_t channels = kChannels[(h[4] >> 1) & 7];

  // One frame of time is this frame and the frames of the other substreams up to the next
  // frame of substream 0. Channels a dependent substream adds to substream 0 are not read
  // here, so its channel count stays unknown.
  std::int64_t unitBytes = first.bytes;
  bool extended = false;
  std::uint8_t independent = 0;
  for (int n = 0; n < 64; ++n) {
    Frame next;
    std::uint8_t b[5];
    // The end of the stream or a lost sync word closes the unit with the frames found so far.
    if (!frameAt(start + unitBytes, next, b)) break;
    if (next.type != 1) {
      if (next.substream == 0) break;
      // Dependent frames belong to the independent frame before them. Once another independent
      // substream has begun, they no longer extend substream 0 and do not make its channel count
      // unknown.
      independent = next.substream;
    } else if (independent == 0) {
      extended = true;
    }
    unitBytes += next.bytes;
  }
  // Assumes that all units are as large as the first. With units of 1536 bytes and 1536 samples at
  // 48000 Hz, 1536000 bytes make 1000 units, or 32 seconds, and the bit rate below comes to 384
  // kb/s.
  DurationExact =
      static_cast<double>(stream.Size() - start) / static_cast<double>(unitBytes) * samplesPerFrame / sampleRate;
  BitRate = RoundDuration(static_cast<double>(unitBytes) * 8 * sampleRate / samplesPerFrame / 1000);
  SampleRate = sampleRate;
  ChannelCount = extended ? 0 : channels;
  Channels = AudioChannelsFromCount(ChannelCount);
  ChannelMask = 0;
  Format = aifAC3;
  return true;
}

// Only recognises the format and sets Format; duration and texts are not read from the stream.
bool TAudioInfo::ReadMIDI(TReadStream& stream) {
  std::uint8_t b[4];
  if (stream.Size() < 22 || stream.ReadAt(0, b, 4) != 4 || std::memcmp(b, "MThd", 4) != 0) return false;
  Format = aifMIDI;
  return true;
}

// Returns false by design, so a reader can end with it: the texts are filled while the stream
// still counts as not recognised.
bool TAudioInfo::ReadFileNameFacts() {
  // A name that is not valid UTF-8 shows U+FFFD for each stray byte, as the file list does.
  const std::string name = fileinfo_detail::SanitizeUtf8(ExtractFileNameNoExt(FileName));
  // The first separator splits the name, so "A - B - C" gives artist "A" and title "B - C".
  // Without one the whole name is the title and Artist is left as it was.
  const std::size_t dash = name.find(" - ");
  if (dash != std::string::npos) {
    Artist = TrimBlanks(std::string_view(name).substr(0, dash));
    Title = TrimBlanks(std::string_view(name).substr(dash + 3));
  } else {
    Title = name;
  }
  return false;
}

void TAudioInfo::CleanTexts(bool nul, bool tab, bool lineBreaks) {
  for (std::string* text : {&Artist, &Title, &Album, &Year, &Genre, &Track, &Comment, &Codec})
    Clean(*text, nul, tab, lineBreaks);
}

// Builds the layout text from the count and the speaker mask. A count of 6 with mask 0x3F has one
// low channel and no height channel, which gives "Surround 5.1". A count of 8 with mask 0x503F has
// two height channels more and gives "Surround 5.1.2".
std::string AudioChannelsToStr(std::int32_t count, std::uint32_t mask, bool asText) {
  if (!asText) return std::to_string(count);
  if (count <= 0) return "Unknown";
  if (count == 1) return "Mono";
  if (count == 2) return "Stereo";
  // Without a mask the low and height channels cannot be told apart, so no figures are given.
  if (mask == 0) return "Surround";
  const auto bit = [&](int n) { return (mask >> n) & 1u ? 1 : 0; };
  const std::int32_t low = bit(3) + bit(28);
  std::int32_t height = bit(22) + bit(23);
  for (int n = 11; n <= 17; ++n) height += bit(n);
  // A mask that leaves no main channel contradicts the count; the subtraction below would give
  // zero or less.
  if (low + height >= count) return "Surround";
  if (count == 3 && low == 1 && height == 0) return "Stereo 2.1";
  std::string text = "Surround ";
  text.append(std::to_string(count - low - height)).append(".").append(std::to_string(low));
  if (height > 0) text.append(".").append(std::to_string(height));
  return text;
}

std::string AudioBitRateToStr(std::int32_t bitRate, bool withUnit) {
  return std::to_string(bitRate) + (withUnit ? " kb/s" : "");
}

std::string AudioSampleRateToStr(std::int32_t sampleRate, bool withUnit) {
  return std::to_string(sampleRate) + (withUnit ? " Hz" : "");
}

// Without digitsOnly the text is handed back unchanged. An empty track stays empty in both cases.
std::string AudioTrackToStr(std::string_view track, bool digitsOnly) {
  if (!digitsOnly) return std::string(track);
  if (track.empty()) return {};
  return FirstDigitRun(track);
}

}  // namespace orv
