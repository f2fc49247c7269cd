/*
 * Reads the stream properties and texts of a file that begins with ".RMF" by walking its chunks
 * from byte 18. Each handler gets the start of its chunk and reads at offsets from there, so the
 * walk does not depend on where a handler leaves the stream's position. A handler that finds too
 * few bytes returns and the walk goes on, which lets a damaged file still yield what was readable.
 * The sample count needs values from two kinds of chunk and is therefore worked out after the
 * walk.
 */
#include "fileinfo/realmedia.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "fileinfo/detail/texts.h"
#include "textfiles/unicode_forms.h"

namespace orv {

using fileinfo_detail::Be32;
using fileinfo_detail::Be16;

namespace {


// Ties go to the even number in the default rounding mode: 2500 gives 2 and 3500 gives 4. The
// largest input gives 4294967, so the cast cannot overflow.
std::int32_t RoundThousandths(std::uint32_t value) {
  return static_cast<std::int32_t>(std::nearbyint(value / 1000.0));
}

std::string RealAudioCodecName(std::string_view code) {
  static constexpr std::string_view kNames[][2] = {{"sipr", "Sipro Lab Telecom ACELP-NET (sipr)"},
                                                   {"ralf", "RealAudio Lossless Format (ralf)"},
                                                   {"racp", "MPEG-4 HE-AAC (racp)"},
                                                   {"raac", "MPEG-4 LC-AAC (raac)"},
                                                   {"lpcJ", "IS-54 VSELP (lpcJ)"},
                                                   {"dnet", "Dolby AC3 (dnet)"},
                                                   {"cook", "G2/Cook Codec (cook)"},
                                                   {"atrc", "Sony ATRAC3 (atrc)"},
                                                   {"28_8", "G.728 LD-CELP (28_8)"},
                                                   {"14_4", "IS-54 VSELP (14_4)"}};
  // The match is exact, including case; a code not in the table is returned as its own text.
  for (const auto& row : kNames)
    if (row[0] == code) return std::string(row[1]);
  return Cp1252BytesToUtf8(fileinfo_detail::BeforeZero(code));
}

std::string RealVideoCodecName(std::string_view type, std::string_view code) {
  // Only the comparison uses the upper-case copy; the tag keeps the case found in the file. Type
  // "VIDO" with code "rv40" gives "RealVideo 9 (VIDO_rv40)", while an unknown code "ABCD" gives
  // just "VIDO_ABCD".
  const std::string upper = fileinfo_detail::UpperAscii(code);
  std::string_view name;
  if (upper == "RV60")
    name = "RealVideo 11 HD (";
  else if (upper == "RV40")
    name = "RealVideo 9 (";
  else if (upper == "RV30")
    name = "RealVideo 8 (";
  else if (upper == "RV20")
    name = "RealVideo G2 (";
  else if (upper == "RV13" || upper == "RV10")
    name = "RealVideo 1.0 (";
  const std::string tag =
      Cp1252BytesToUtf8(fileinfo_detail::BeforeZero(type)) + "_" + Cp1252BytesToUtf8(fileinfo_detail::BeforeZero(code));
  return name.empty() ? tag : std::string(name) + tag + ")";
}

// A text with a length of 1 or 2 bytes before it; the position moves past it.
std::string ReadText(TReadStream& stream, int lengthBytes) {
  std::uint8_t b[2] = {};
  // lengthBytes must be 1 or 2, as b holds no more. A length cut off by the end of the file gives
  // an empty text.
  if (!stream.ReadExact(b, static_cast<std::size_t>(lengthBytes))) return {};
  const std::size_t length = lengthBytes == 1 ? b[0] : Be16(b);
  std::string text(length, '\0');
  // Shrinks the text to the bytes really there when the length runs past the end of the file.
  text.resize(stream.Read(text.data(), length));
  return Cp1252BytesToUtf8(fileinfo_detail::BeforeZero(text));
}

}  // namespace

// The reset comes before the open, so a failed call does not leave the values of an earlier file
// behind.
bool TMediaInfoRM::ReadFromFile(const std::string& fileName) {
  Reset();
  if (!OpenFile(fileName)) return false;
  return Read(*Stream());
}

bool TMediaInfoRM::ReadFromStream(TReadStream& stream) {
  Reset();
  return Read(stream);
}

bool TMediaInfoRM::Read(TReadStream& stream) {
  std::uint8_t head[18];
  if (stream.ReadAt(0, head, 18) != 18 || std::memcmp(head, ".RMF", 4) != 0) return false;
  Opened = true;
  const std::int64_t size = stream.Size();
  std::int64_t position = 18;
  while (position + 10 <= size) {
    std::uint8_t b[10];
    if (stream.ReadAt(position, b, 10) != 10) break;
    const std::uint32_t chunk = Be32(b + 4);
    if (std::memcmp(b, "PROP", 4) == 0)
      ReadPROP(stream, position);
    else if (std::memcmp(b, "MDPR", 4) == 0)
      ReadMDPR(stream, position);
    else if (std::memcmp(b, "CONT", 4) == 0)
      ReadCONT(stream, position);
    // The chunk length includes its 10-byte head, and the walk continues only if another head fits
    // behind it. In a file of 100 bytes, a chunk of 72 at 18 leads on to 90, while one of 73 ends
    // the walk. The handler has already run by then, so the last chunk is read too.
    if (chunk < 10 || position + chunk + 10 > size) break;  // a chunk below its head would not move on
    position += chunk;
  }
  // Rate and duration may arrive in either order, hence the product only now: 44100 for 2.5
  // seconds gives 110250. Zero or a value beyond 32 bits is stored as 0.
  const double samples = std::nearbyint(AudioSampleRate * Duration);
  AudioSampleCount = samples > 0 && samples <= UINT32_MAX ? static_cast<std::uint32_t>(samples) : 0;
  return true;
}

void TMediaInfoRM::ReadPROP(TReadStream& stream, std::int64_t at) {
  std::uint8_t b[50];
  if (stream.Size() - at < 50 || stream.ReadAt(at, b, 50) != 50) return;
  // The duration is stored in thousandths of a second, so 2500 becomes 2.5.
  Duration = Be32(b + 30) / 1000.0;
  Bitrate = RoundThousandths(Be32(b + 14));
}

// Runs once for each MDPR chunk, so with several audio or several video streams the later one
// overwrites the bit rate of the earlier.
void TMediaInfoRM::ReadMDPR(TReadStream& stream, std::int64_t at) {
  std::uint8_t b[40];
  if (stream.Size() - at < 40 || stream.ReadAt(at, b, 40) != 40) return;
  const std::uint32_t average = Be32(b + 16);
  // ReadText works from the stream's position, and the stream name has to be read, though unused,
  // to reach the MIME type behind it.
  stream.Seek(at + 40);
  (void)ReadText(stream, 1);  // stream name
  const std::string mime = ReadText(stream, 1);
  const std::int64_t codecData = stream.Position();
  if (mime.starts_with("audio/")) {
    HasAudio = true;
    AudioBitRate = RoundThousandths(average);
    // Audio claims the kind only while it is undetermined, whereas video below sets it regardless.
    // A file with both ends up as video whichever stream comes first.
    if (MediaKind == kMediaKindUndetermined) MediaKind = kMediaKindAudio;
    if (mime == "audio/x-ralf-mpeg4")
      AudioCodec = "RealAudio Lossless Format (ralf)";
    else if (mime == "audio/x-pn-realaudio" || mime == "audio/x-pn-multirate-realaudio")
      ReadRealAudioHeader(stream, codecData);
    else if (mime == "audio/X-MP3-draft-00")
      AudioCodec = "MP3";
  }
  if (mime.starts_with("video/")) {
    HasVideo = true;
    VideoBitRate = RoundThousandths(average);
    MediaKind = kMediaKindVideo;
    if (mime == "video/x-pn-realvideo") ReadRealVideoHeader(stream, codecData);
  }
}

void TMediaInfoRM::ReadRealAudioHeader(TReadStream& stream, std::int64_t at) {
  std::uint8_t b[74];
  if (stream.Size() - at < 10 || stream.ReadAt(at, b, 10) != 10) return;
  // The signature sits four bytes into the codec data; without it none of the audio fields are
  // touched.
  if (std::memcmp(b + 4, "\x2E\x72\x61\xFD", 4) != 0) return;
  const std::uint16_t version = Be16(b + 8);
  if (version != 4 && version != 5) return;
  // Each length reaches just to the end of the four-byte codec code, the last field used: 56 + 4
  // for version 4 and 60 + 4 for version 5.
  const std::size_t length = version == 4 ? 60 : 64;
  // Offsets count from the end of the 10 bytes just read.
  if (stream.Size() - at < static_cast<std::int64_t>(length) || stream.ReadAt(at + 10, b, length) != length) return;
  const std::size_t rate = version == 4 ? 42 : 48, depth = version == 4 ? 46 : 52, channels = version == 4 ? 48 : 54,
                    code = version == 4 ? 56 : 60;
  AudioSampleRate = Be16(b + rate);
  AudioBitDepth = Be16(b + depth);
  AudioChannelCount = Be16(b + channels);
  AudioCodec = RealAudioCodecName(std::string_view(reinterpret_cast<const char*>(b + code), 4));
}

// Unlike the audio header, this one is taken without a signature check; only its 28 bytes must be
// present. The frame rate comes from a 16-bit integer, so it has no fraction.
void TMediaInfoRM::ReadRealVideoHeader(TReadStream& stream, std::int64_t at) {
  std::uint8_t b[28];
  if (stream.Size() - at < 28 || stream.ReadAt(at, b, 28) != 28) return;
  Width = Be16(b + 16);
  Height = Be16(b + 18);
  VideoFramesPerSecond = Be16(b + 26);
  VideoCodec = RealVideoCodecName(std::string_view(reinterpret_cast<const char*>(b + 8), 4),
                                  std::string_view(reinterpret_cast<const char*>(b + 12), 4));
}

void TMediaInfoRM::ReadCONT(TReadStream& stream, std::int64_t at) {
  if (!ReadMetaData) return;
  std::uint8_t b[10];
  if (stream.Size() - at < 10 || stream.ReadAt(at, b, 10) != 10) return;
  const std::int64_t chunk = Be32(b + 4);
  // A chunk that claims more bytes than the file has left is skipped whole, leaving the texts as
  // they were.
  if (chunk < 10 || stream.Size() - at < chunk) return;
  // The four texts stay within the chunk: one whose length runs past it (a damaged length)
  // ends them, and the chunks after it never become a text.
  constexpr std::int64_t kMaxTexts = 4 * (2 + 65535);
  // Four texts of the greatest length take 262148 bytes, so a huge chunk costs no more memory than
  // that.
  std::string body(static_cast<std::size_t>(std::min(chunk - 10, kMaxTexts)), '\0');
  body.resize(stream.ReadAt(at + 10, body.data(), body.size()));
  std::size_t position = 0;
  for (std::string* field : {&Title, &Artist, &Copyright, &Comment}) {
    // position never exceeds the body's size, so these unsigned subtractions cannot wrap.
    if (body.size() - position < 2) return;
    const std::size_t length = Be16(reinterpret_cast<const std::uint8_t*>(body.data() + position));
    // Texts stored before the bad length are kept. In a body of 12 bytes, a first text of 5 moves
    // the position to 7; a second length of 4 finds only 3 bytes left, so just Title is set.
    if (body.size() - position - 2 < length) return;
    *field = Cp1252BytesToUtf8(fileinfo_detail::BeforeZero(std::string_view(body).substr(position + 2, length)));
    position += 2 + length;
  }
}

}  // namespace orv
