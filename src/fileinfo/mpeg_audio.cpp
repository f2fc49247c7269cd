#include "fileinfo/mpeg_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "fileinfo/detail/id3v2_frames.h"
#include "fileinfo/detail/texts.h"
#include "textfiles/dispatch.h"

namespace orv {

using fileinfo_detail::Be24;
using fileinfo_detail::Be32;
using fileinfo_detail::Syncsafe32;

namespace {

constexpr std::array<std::string_view, 126> kGenres = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal", "New Age",
    "Oldies", "", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial", "Alternative", "Ska", "Death Metal",
    "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance",
    "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass",
    "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave",
    "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult",
    "Gangsta", "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave",
    "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro",
    "Musical", "Rock & Roll", "Hard Rock", "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob",
    "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progessive Rock", "Psychedelic Rock",
    "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech",
    "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire",
    "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle",
    "Duet", "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall"};

constexpr std::uint16_t kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 Layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2/2.5 Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2/2.5 Layers II, III
};
constexpr std::int32_t kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

std::span<const std::uint8_t> Rest(const std::vector<std::uint8_t>& data) {
  return data.empty() ? std::span<const std::uint8_t>() : std::span<const std::uint8_t>(data).subspan(1);
}

// The offset of a comment's description terminator from the data start, or npos.
std::size_t CommentTerminator(const std::vector<std::uint8_t>& data) {
  const std::uint8_t encoding = data[0];
  if (encoding == 1 || encoding == 2) {
    for (std::size_t i = 4; i + 1 < data.size(); i += 2)
      if (data[i] == 0 && data[i + 1] == 0) return i;
  } else {
    for (std::size_t i = 4; i < data.size(); ++i)
      if (data[i] == 0) return i;
  }
  return std::string::npos;
}

}  // namespace

const std::array<std::string_view, 126>& ID3v1GenreList() noexcept { return kGenres; }

std::string GenreFromID3Text(std::string_view text) {
  const std::size_t open = text.find('(');
  const std::size_t close = text.find(')');
  if (open == std::string_view::npos || close == std::string_view::npos || open > close) return std::string(text);
  const std::string_view inner = text.substr(open + 1, close - open - 1);
  if (inner.empty() || inner.size() > 9 || !std::all_of(inner.begin(), inner.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::string(text);
  std::int32_t number = 0;
  for (const char c : inner) number = number * 10 + (c - '0');
  return number <= 125 ? std::string(kGenres[static_cast<std::size_t>(number)]) : std::string(text);
}

// ---- ID3v1

void TID3v1Tag::Reset() {
  const std::string empty(30, '\0');
  Title = Artist = Album = Comment = Year = empty;
  Track = Genre = 0;
  Exists = IsVersion11 = false;
}

std::int32_t TID3v1Tag::ReadFromStream(TReadStream& stream) {
  Reset();
  try {
    std::uint8_t tag[128];
    if (stream.Size() < 128) return kTagStreamEnded;
    stream.Seek(stream.Size() - 128);
    if (!stream.ReadExact(tag, 128)) return kTagStreamEnded;
    if (std::memcmp(tag, "TAG", 3) != 0) return kTagNotFound;
    const auto text = [&](std::size_t offset, std::size_t length) {
      return std::string(reinterpret_cast<const char*>(tag + offset), length);
    };
    Title = text(3, 30);
    Artist = text(33, 30);
    Album = text(63, 30);
    Year = text(93, 4);
    while (!Year.empty() && static_cast<unsigned char>(Year.back()) <= 32) Year.pop_back();
    IsVersion11 = tag[125] == 0 && tag[126] != 0;
    if (IsVersion11) {
      Comment = text(97, 28) + std::string(2, '\0');
      Track = tag[126];
    } else {
      Comment = text(97, 30);
    }
    Genre = tag[127];
    Exists = true;
    return kTagRead;
  } catch (const std::exception&) {
    return kTagOtherError;
  }
}

std::string TID3v1Tag::GetGenreName() const {
  return Genre < kGenres.size() ? std::string(kGenres[Genre]) : std::string();
}

// ---- ID3v2

void TID3v2Tag::Reset() {
  Exists = false;
  Version = 3;
  Revision = 0;
  Unsynchronisation = ExtendedHeader = Experimental = Footer = false;
  Size = 0;
  Frames.clear();
}

std::int32_t TID3v2Tag::ReadFromStream(TReadStream& stream) {
  Reset();
  try {
    std::int32_t result = ReadHeader(stream);
    if (result == kTagRead && Exists)
      result = Unsynchronisation && Version < 4 ? ReadUnsynchronisedFrames(stream) : ReadFrames(stream);
    return result;
  } catch (const std::exception&) {
    return kTagOtherError;
  }
}

std::int32_t TID3v2Tag::ReadUnsynchronisedFrames(TReadStream& stream) {
  // Versions 2 and 3 unsynchronise the whole tag after its header, the extended header
  // included: undo that first, then read the frames from the plain bytes.
  const std::int64_t end = std::min<std::int64_t>(std::int64_t{Size}, stream.Size());
  std::vector<std::uint8_t> raw(
      static_cast<std::size_t>(std::clamp<std::int64_t>(end - 10, 0, fileinfo_detail::kID3v2MaxUnsynchronisedBytes)));
  raw.resize(stream.ReadAt(10, raw.data(), raw.size()));
  const std::vector<std::uint8_t> plain = fileinfo_detail::ResynchronisedBytes(raw);
  TMemoryReadStream body(std::span<const std::uint8_t>(plain.data(), plain.size()));
  if (ExtendedHeader) {
    if (plain.size() < 4) return kTagStreamEnded;
    body.Seek(4 + std::int64_t{Be32(plain.data())});
  }
  // The plain bytes end where the tag ends only when the stream holds all of it: frames
  // that reach past a cut stream end it.
  const bool whole = static_cast<std::int64_t>(raw.size()) == std::int64_t{Size} - 10;
  return ReadFramesUpTo(body, whole ? body.Size() : std::numeric_limits<std::int64_t>::max());
}

std::int32_t TID3v2Tag::ReadHeader(TReadStream& stream) {
  std::uint8_t h[10];
  stream.Seek(0);
  if (!stream.ReadExact(h, 10)) return kTagStreamEnded;
  if (std::memcmp(h, "ID3", 3) != 0) return kTagNotFound;
  if (h[3] < 2 || h[3] > 4) return kTagBadVersion;
  Exists = true;
  Version = h[3];
  Revision = h[4];
  Size = static_cast<std::int32_t>(Syncsafe32(h + 6)) + 10;
  Unsynchronisation = (h[5] & 0x80) != 0;
  if (Version >= 3) {
    ExtendedHeader = (h[5] & 0x40) != 0;
    Experimental = (h[5] & 0x20) != 0;
  }
  if (Version == 4) {
    Footer = (h[5] & 0x10) != 0;
    if (Footer) Size += 10;
  }
  if (ExtendedHeader) {
    std::uint8_t e[6];
    if (!stream.ReadExact(e, 6)) return kTagStreamEnded;
    // Version 4 counts the whole extended header, version 3 all but its size field.
    const std::int64_t frames = Version == 4 ? 10 + std::int64_t{Syncsafe32(e)} : 14 + std::int64_t{Be32(e)};
    stream.Seek(frames);
  }
  return kTagRead;
}

std::int32_t TID3v2Tag::ReadFrames(TReadStream& stream) {
  return ReadFramesUpTo(stream, Footer ? Size - 10 : Size);
}

std::int32_t TID3v2Tag::ReadFramesUpTo(TReadStream& stream, std::int64_t end) {
  const std::size_t headerLength = Version == 2 ? 6 : 10;
  const std::size_t idLength = Version == 2 ? 3 : 4;
  // Frames are read while their header fits in the tag; a frame's data end at the tag's
  // end whatever its size field says, so a damaged size never reads the audio after it.
  while (end - stream.Position() >= static_cast<std::int64_t>(headerLength) && stream.Position() < stream.Size()) {
    std::uint8_t h[10];
    if (!stream.ReadExact(h, headerLength)) return kTagStreamEnded;
    for (std::size_t i = 0; i < idLength; ++i) {
      const char c = static_cast<char>(h[i]);
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return kTagRead;  // padding or garbage
    }
    TID3v2Frame frame;
    frame.ID.assign(reinterpret_cast<const char*>(h), idLength);
    frame.Size = Version == 2   ? Be24(h + 3)
                 : Version == 3 ? Be32(h + 4)
                                : fileinfo_detail::ID3v24FrameSize(
                                      stream, stream.Position() - static_cast<std::int64_t>(headerLength), end, h);
    frame.Header.assign(h, h + headerLength);
    const std::int64_t held = std::min<std::int64_t>(frame.Size, end - stream.Position());
    if (held > 0) {
      // A size past the end of the stream is refused before anything is held.
      if (held > stream.Remaining()) return kTagStreamEnded;
      if (held > kID3v2MaxFrameData) {
        stream.Seek(stream.Position() + held);
      } else {
        frame.Data.resize(static_cast<std::size_t>(held));
        if (!stream.ReadExact(frame.Data.data(), frame.Data.size())) return kTagStreamEnded;
        const std::uint16_t flags = Version == 2 ? 0 : static_cast<std::uint16_t>((h[8] << 8) | h[9]);
        (void)fileinfo_detail::ID3v2FrameData(Version, flags, Unsynchronisation, frame.Data);
      }
    }
    Frames.push_back(std::move(frame));
    if (Frames.size() >= kID3v2MaxFrames) break;
  }
  return kTagRead;
}

std::string TID3v2Tag::DecodeText(std::uint8_t encoding, std::span<const std::uint8_t> span) {
  // Encoding 1 begins with a byte order mark: a span of no more than it holds no text.
  if (encoding == 1 && span.size() <= 2) return {};
  const std::vector<std::string> values =
      fileinfo_detail::ID3v2TextValues(encoding, span, [](std::string_view bytes) {
        return fileinfo_detail::DecodeLatin1OrAnsi(bytes);
      });
  return fileinfo_detail::TrimBlanks(fileinfo_detail::JoinTextValues(values));
}

std::string TID3v2Tag::LastText(std::string_view v22, std::string_view v23, std::string_view v24) const {
  const std::string_view id = Version == 2 ? v22 : Version == 3 ? v23 : v24;
  for (auto it = Frames.rbegin(); it != Frames.rend(); ++it) {
    if (it->ID != id) continue;
    if (it->Data.empty()) return {};
    return DecodeText(it->Data[0], Rest(it->Data));
  }
  return {};
}

std::string TID3v2Tag::GetArtist() const { return LastText("TP1", "TPE1", "TPE1"); }
std::string TID3v2Tag::GetTitle() const { return LastText("TT2", "TIT2", "TIT2"); }
std::string TID3v2Tag::GetAlbum() const { return LastText("TAL", "TALB", "TALB"); }
std::string TID3v2Tag::GetYear() const { return LastText("TYE", "TYER", "TDRC"); }
std::string TID3v2Tag::GetGenre() const { return GenreFromID3Text(LastText("TCO", "TCON", "TCON")); }
std::string TID3v2Tag::GetTrack() const { return LastText("TRK", "TRCK", "TRCK"); }
std::string TID3v2Tag::GetDiscNumber() const { return LastText("TPA", "TPOS", "TPOS"); }
std::string TID3v2Tag::GetCopyright() const { return LastText("TCR", "TCOP", "TCOP"); }

const TID3v2Frame* TID3v2Tag::FindFrame(std::string_view language, std::string_view description) const {
  const std::string_view id = Version == 2 ? "COM" : "COMM";
  for (const TID3v2Frame& frame : Frames) {
    if (frame.ID != id || frame.Data.size() < 4) continue;
    if (!language.empty() && language != "*" &&
        fileinfo_detail::AsChars(std::span<const std::uint8_t>(frame.Data).subspan(1, 3)) != language)
      continue;
    if (description != "*") {
      const std::size_t end = CommentTerminator(frame.Data);
      const std::size_t stop = end == std::string::npos ? frame.Data.size() : end;
      const auto span = std::span<const std::uint8_t>(frame.Data).subspan(4, stop - 4);
      if (DecodeText(frame.Data[0], span) != description) continue;
    }
    return &frame;
  }
  return nullptr;
}

std::string TID3v2Tag::GetComment() const {
  const TID3v2Frame* frame = FindFrame("*", "");
  if (!frame) return {};
  const std::size_t end = CommentTerminator(frame->Data);
  if (end == std::string::npos) return {};
  const std::uint8_t encoding = frame->Data[0];
  const std::size_t textStart = end + (encoding == 1 || encoding == 2 ? 2 : 1);
  return DecodeText(encoding, std::span<const std::uint8_t>(frame->Data).subspan(textStart));
}

// ---- MPEG frames

bool ParseMpegFrameHeader(const std::uint8_t* h, TMpegFrameHeader& header) noexcept {
  if (h[0] != 0xFF || h[1] < 0xE0) return false;
  const std::uint8_t versionBits = (h[1] >> 3) & 3;
  const std::uint8_t layerBits = (h[1] >> 1) & 3;
  const std::uint8_t bitRateIndex = h[2] >> 4;
  const std::uint8_t sampleRateIndex = (h[2] >> 2) & 3;
  if (versionBits == 1 || layerBits == 0 || bitRateIndex == 15 || sampleRateIndex == 3) return false;
  header.Version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 3;
  header.Layer = 4 - layerBits;
  header.CRCProtected = (h[1] & 1) == 0;
  const std::size_t table = header.Version == 1 ? static_cast<std::size_t>(header.Layer - 1) : header.Layer == 1 ? 3 : 4;
  header.BitRate = kBitRates[table][bitRateIndex];
  header.SampleRate = kSampleRates[header.Version - 1][sampleRateIndex];
  header.Padding = (h[2] >> 1) & 1;
  header.ChannelMode = h[3] >> 6;
  header.ModeExtension = (h[3] >> 4) & 3;
  header.CopyrightBit = (h[3] >> 3) & 1;
  header.OriginalBit = (h[3] >> 2) & 1;
  header.Emphasis = h[3] & 3;
  // MPEG-1 Layer II pairs of bit rate and mode that the standard leaves out (mono at 224 to
  // 384 kbit/s, stereo at 32 to 80) are written by encoders and played by decoders: every
  // rate of the table is taken in every mode.
  if (header.Layer == 1) {
    header.Length = (12000 * header.BitRate / header.SampleRate + header.Padding) * 4;
  } else if (header.Layer == 2 || header.Version == 1) {
    header.Length = 144000 * header.BitRate / header.SampleRate + header.Padding;
  } else {
    header.Length = 72000 * header.BitRate / header.SampleRate + header.Padding;
  }
  return header.Length > 0;
}

std::int32_t TMpegInfo::ReadFromStream(TReadStream& stream) {
  Found = false;
  FramePosition = -1;
  FileSize = stream.Size();
  constexpr std::size_t kWindow = 64 * 1024;
  std::vector<std::uint8_t> window(kWindow);
  std::int64_t windowStart = stream.Position();
  std::size_t windowLength = 0;
  const std::int64_t start = stream.Position();
  const std::int64_t end = std::min(FileSize, start > FileSize - kMpegSearchLimit ? FileSize : start + kMpegSearchLimit);
  const auto fill = [&](std::int64_t from) {
    windowStart = from;
    windowLength = stream.ReadAt(from, window.data(), kWindow);
  };
  // Bytes at a position, from the window when it holds them.
  const auto bytesAt = [&](std::int64_t position, std::uint8_t* out, std::size_t count) {
    if (position >= windowStart && position + static_cast<std::int64_t>(count) <= windowStart + static_cast<std::int64_t>(windowLength)) {
      std::memcpy(out, window.data() + (position - windowStart), count);
      return true;
    }
    return stream.ReadAt(position, out, count) == count;
  };
  for (std::int64_t p = start; p + 4 <= FileSize && p < end; ++p) {
    if (p + 4 > windowStart + static_cast<std::int64_t>(windowLength)) fill(p);
    const std::uint8_t* h = window.data() + (p - windowStart);
    if (h[0] != 0xFF) {
      // Skip to the next 0xFF inside the window.
      const std::size_t offset = static_cast<std::size_t>(p - windowStart);
      const void* next = std::memchr(h, 0xFF, windowLength - offset);
      if (!next) {
        p = windowStart + static_cast<std::int64_t>(windowLength) - 1;
        continue;
      }
      p = windowStart + (static_cast<const std::uint8_t*>(next) - window.data()) - 1;
      continue;
    }
    TMpegFrameHeader h1, h2;
    if (!ParseMpegFrameHeader(h, h1)) continue;
    // The frames of one stream share version, layer and sample rate: the next header and
    // the sync after it confirm a candidate only when they agree with it, so that bytes
    // inside the audio that happen to look like a header are not taken.
    const std::int64_t q = p + h1.Length;
    std::uint8_t next[4];
    if (q + 4 > FileSize || !bytesAt(q, next, 4) || !ParseMpegFrameHeader(next, h2)) continue;
    if (h2.Version != h1.Version || h2.Layer != h1.Layer || h2.SampleRate != h1.SampleRate) continue;
    const std::int64_t r = q + h2.Length;
    std::uint8_t sync[2];
    if (r + 2 > FileSize || !bytesAt(r, sync, 2) || sync[0] != 0xFF || (sync[1] & 0xFE) != (h[1] & 0xFE)) continue;
    // The whole first frame at hand for its Xing header.
    if (windowStart + static_cast<std::int64_t>(windowLength) - p < std::min<std::int64_t>(h1.Length, FileSize - p)) fill(p);
    const std::size_t at = static_cast<std::size_t>(p - windowStart);
    if (!ComputeFigures(p, h1, h2, std::span<const std::uint8_t>(window.data() + at, windowLength - at))) continue;
    Version = h1.Version;
    Layer = h1.Layer;
    CRCProtected = h1.CRCProtected;
    SampleRate = h1.SampleRate;
    ChannelMode = h1.ChannelMode;
    ModeExtension = h1.ModeExtension;
    CopyrightBit = h1.CopyrightBit;
    OriginalBit = h1.OriginalBit;
    Emphasis = h1.Emphasis;
    Found = true;
    FramePosition = p;
    return 0;
  }
  return kMpegNoFrame;
}

bool TMpegInfo::ComputeFigures(std::int64_t p, const TMpegFrameHeader& h1, const TMpegFrameHeader& h2,
                               std::span<const std::uint8_t> frameBytes) {
  const std::size_t xingOffset = h1.Version == 1 ? (h1.ChannelMode == 3 ? 21 : 36) : (h1.ChannelMode == 3 ? 13 : 21);
  bool xing = false;
  std::uint32_t xingFrames = 0, xingBytes = 0;
  if (xingOffset + 12 <= frameBytes.size() && std::memcmp(frameBytes.data() + xingOffset, "Xing", 4) == 0) {
    xing = true;
    const std::uint8_t flags = frameBytes[xingOffset + 7];
    if (flags & 1) xingFrames = Be32(frameBytes.data() + xingOffset + 8);
    // The byte count follows the frame count when both are there.
    const std::size_t bytesField = xingOffset + ((flags & 1) ? 12 : 8);
    if ((flags & 2) && bytesField + 4 <= frameBytes.size()) xingBytes = Be32(frameBytes.data() + bytesField);
  }
  // A VBRI header (32 bytes after the frame header, in every mode) counts the frames and
  // bytes the same way; without it such a file would be timed by its second frame's rate.
  constexpr std::size_t kVbriOffset = 36;
  std::uint32_t vbriFrames = 0, vbriBytes = 0;
  if (!xing && kVbriOffset + 18 <= frameBytes.size() && std::memcmp(frameBytes.data() + kVbriOffset, "VBRI", 4) == 0) {
    vbriBytes = Be32(frameBytes.data() + kVbriOffset + 10);
    vbriFrames = Be32(frameBytes.data() + kVbriOffset + 14);
  }
  double bitRate = 0;
  double duration = 0;
  std::int64_t frames = 0;
  bool vbr = false;
  const std::uint32_t headerFrames = xing ? xingFrames : vbriFrames;
  const std::uint32_t headerBytes = xing ? xingBytes : vbriBytes;
  if (headerFrames > 0) {
    // The frame count times the samples each frame holds gives the playing time exactly;
    // an average bit rate cut to whole kbit/s first would stretch it by up to a few percent.
    // The header's byte count belongs with its frame count: the bytes after the first
    // frame would make a cut file, or one with bytes appended, a different rate.
    const double audioBytes =
        headerBytes > 0 ? static_cast<double>(headerBytes) : static_cast<double>(FileSize - p - h1.Length);
    const double samplesPerFrame = h1.Layer == 1 ? 384 : h1.Layer == 3 && h1.Version != 1 ? 576 : 1152;
    duration = headerFrames * samplesPerFrame / h1.SampleRate;
    bitRate = std::trunc(audioBytes * 8 / duration / 1000);
    vbr = true;
    frames = headerFrames;
    if (!(bitRate >= 0 && bitRate <= std::numeric_limits<std::uint16_t>::max())) return false;  // figures out of range
  } else {
    frames = (FileSize - p) / h1.Length;
    bitRate = xing && h1.BitRate > 0 ? h1.BitRate : h2.BitRate;
    if (bitRate > 0) duration = static_cast<double>(FileSize - p) * 8 / (bitRate * 1000);
  }
  BitRate = static_cast<std::uint16_t>(bitRate);
  Duration = duration;
  Frames = frames;
  IsVBR = vbr;
  return true;
}

}  // namespace orv
