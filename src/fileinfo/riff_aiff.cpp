#include "fileinfo/riff_aiff.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "fileinfo/detail/figures.h"
#include "fileinfo/detail/texts.h"
#include "fileinfo/id3_reader.h"
#include "platform/utf8.h"
#include "textfiles/dispatch.h"
#include "textfiles/unicode_forms.h"

namespace orv {

using fileinfo_detail::Be32;
using fileinfo_detail::Le32;
using fileinfo_detail::Le16;
using fileinfo_detail::Be16;
using fileinfo_detail::Le64;
using fileinfo_detail::RoundToInt32;

namespace {


std::uint32_t RoundToUInt32(double value) noexcept {
  if (!(value >= 0 && value < 4294967295.0)) return 0;
  return static_cast<std::uint32_t>(std::nearbyint(value));
}

// Up to count bytes at a position, at most kMaxChunkText of them.
std::string ReadText(TReadStream& stream, std::int64_t at, std::uint64_t count) {
  std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(count, kMaxChunkText)), '\0');
  text.resize(stream.ReadAt(at, text.data(), text.size()));
  return text;
}

// An 8-bit text of a chunk: kept when it is UTF-8 already, otherwise read in the code page
// the format's writers used (Windows-1252 for RIFF, Mac Roman for AIFF).
std::string RiffText(std::string_view bytes) {
  return utf8::IsValid(bytes) ? std::string(bytes) : Cp1252BytesToUtf8(bytes);
}
std::string AiffText(std::string_view bytes) {
  return utf8::IsValid(bytes) ? std::string(bytes) : DecodeBytesToText(kAiffTextCodePage, bytes);
}

// A comment joins the earlier one with a blank unless it repeats it.
void AddComment(std::string& comment, const std::string& text) {
  if (comment.empty()) {
    comment = text;
  } else if (comment != text) {
    comment += ' ';
    comment += text;
  }
}

// The ID3v2 tag of a chunk: its non-empty texts replace the record's.
void ReadID3Chunk(TReadStream& stream, std::int64_t start, TMediaInfoBaseClass& info) {
  TID3Reader reader;
  if (!reader.Read(stream, start)) return;
  const auto put = [](std::string& field, const std::string& text) {
    if (!text.empty()) field = text;
  };
  put(info.Title, reader.Title);
  put(info.Artist, reader.Artist);
  put(info.Album, reader.Album);
  put(info.Year, reader.Year);
  put(info.Genre, reader.Genre);
  put(info.Track, reader.Track);
  put(info.DiscNumber, reader.DiscNumber);
  put(info.Copyright, reader.Copyright);
  put(info.Author, reader.Author);
  put(info.Software, reader.Software);
  put(info.Description, reader.Description);
  if (!reader.Comment.empty()) AddComment(info.Comment, reader.Comment);
}

struct WaveFormat {
  std::uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  std::uint32_t sampleRate = 0, bytesPerSecond = 0;
  void From(const std::uint8_t* b) noexcept {
    tag = Le16(b);
    channels = Le16(b + 2);
    sampleRate = Le32(b + 4);
    bytesPerSecond = Le32(b + 8);
    blockAlign = Le16(b + 12);
    bits = Le16(b + 14);
  }
};

struct FormatName {
  std::uint16_t tag;
  std::string_view name;
};
constexpr FormatName kWaveFormats[] = {
    {0x0001, "PCM"}, {0x0002, "MS ADPCM"}, {0x0003, "IEEE FLOAT"}, {0x0005, "IBM CVSD"}, {0x0006, "ALAW"},
    {0x0007, "MULAW"}, {0x0010, "OKI ADPCM"}, {0x0011, "DVI/IMA ADPCM"}, {0x0012, "MEDIASPACE ADPCM"},
    {0x0013, "SIERRA ADPCM"}, {0x0014, "G723 ADPCM"}, {0x0015, "DIGISTD"}, {0x0016, "DIGIFIX"},
    {0x0017, "DIALOGIC OKI ADPCM"}, {0x0020, "YAMAHA ADPCM"}, {0x0021, "SONARC"}, {0x0022, "DSPGROUP TRUESPEECH"},
    {0x0023, "ECHOSC1"}, {0x0024, "AUDIOFILE AF36"}, {0x0025, "APTX"}, {0x0026, "AUDIOFILE AF10"},
    {0x0030, "DOLBY AC2"}, {0x0031, "GSM610"}, {0x0033, "ANTEX ADPCME"}, {0x0034, "CONTROL RES VQLPC"},
    {0x0035, "CONTROL RES VQLPC"}, {0x0036, "DIGIADPCM"}, {0x0037, "CONTROL RES CR10"}, {0x0038, "NMS VBXADPCM"},
    {0x0039, "CS IMAADPCM "}, {0x0040, "G721 ADPCM"}, {0x0050, "MPEG-1 Layer I/II"}, {0x0055, "MPEG-1 Layer III"},
    {0x0069, "Xbox ADPCM"}, {0x0200, "CREATIVE ADPCM"}, {0x0202, "CREATIVE FASTSPEECH8"},
    {0x0203, "CREATIVE FASTSPEECH10"}, {0x0300, "FM TOWNS SND"}, {0x1000, "OLIGSM"}, {0x1001, "OLIADPCM"},
    {0x1002, "OLICELP"}, {0x1003, "OLISBC"}, {0x1004, "OLIOPR"}};

std::string LowerId(const std::uint8_t* id) {
  std::string text(reinterpret_cast<const char*>(id), 4);
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Enough for any real file; a walk past it is a file of empty or tiny chunks.
constexpr std::int32_t kRiffAiffMaxChunks = 1 << 16;

}  // namespace

std::string_view WaveFormatName(std::uint16_t formatTag) noexcept {
  for (const FormatName& entry : kWaveFormats)
    if (entry.tag == formatTag) return entry.name;
  return {};
}

double ExtendedToDouble(const std::uint8_t* b) noexcept {
  const int exponent = ((b[0] & 0x7F) << 8) | b[1];
  std::uint64_t mantissa = 0;
  for (int i = 2; i < 10; ++i) mantissa = (mantissa << 8) | b[i];
  if (exponent == 0 && mantissa == 0) return 0;
  if (exponent == 0x7FFF) return 0;  // infinities and NaNs carry no rate
  const double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  return (b[0] & 0x80) ? -value : value;
}

bool TMediaInfoRIFF::ReadFromFile(const std::string& fileName) {
  Reset();
  RiffKind = 2;
  FormType = 3;
  if (!OpenFile(fileName)) return false;
  return Read(*Stream());
}

bool TMediaInfoRIFF::ReadFromStream(TReadStream& stream) {
  Reset();
  RiffKind = 2;
  FormType = 3;
  return Read(stream);
}

bool TMediaInfoRIFF::Read(TReadStream& stream) {
  std::uint8_t head[12];
  if (stream.ReadAt(0, head, 12) != 12) return false;
  if (std::memcmp(head, "RIFF", 4) == 0) {
    RiffKind = 0;
  } else if (std::memcmp(head, "RF64", 4) == 0) {
    RiffKind = 1;
  } else {
    RiffKind = 2;
    return false;
  }
  const std::string_view form(reinterpret_cast<const char*>(head + 8), 4);
  FormType = form == "WEBP" ? 2 : form == "WAVE" ? 0 : form == "AVI " ? 1 : 3;
  Opened = true;

  // The walk goes to the file's end, not to the end the RIFF size declares: writers leave
  // that size stale (4, or without chunks appended later), and streamed files and RF64
  // put 0 or all ones there.
  const std::int64_t fileSize = stream.Size();
  WaveFormat format;
  std::uint64_t dataSize = 0, ds64DataSize = 0;
  std::uint8_t mainHeader[44] = {};
  std::uint32_t odmlFrames = 0;
  std::uint16_t videoBits = 0;
  std::int32_t webpWidth = 0, webpHeight = 0;
  bool dataFound = false, formatFound = false, ds64Found = false, mainFound = false, odmlFound = false,
       videoFound = false, webpFound = false;

  const auto infoList = [&](std::int64_t at, std::int64_t listEnd) {
    while (listEnd - at >= 8) {
      std::uint8_t item[8];
      if (stream.ReadAt(at, item, 8) != 8) return;
      const std::uint32_t size = Le32(item + 4);
      // A text ends at its zero byte and within its list: a damaged size never takes in the
      // chunks after the list (the audio among them).
      const std::uint64_t room =
          static_cast<std::uint64_t>(std::max<std::int64_t>(0, std::min(listEnd, fileSize) - at - 8));
      std::string raw = ReadText(stream, at + 8, std::min<std::uint64_t>(size, room));
      raw.resize(std::min(raw.find('\0'), raw.size()));
      const std::string text = RiffText(fileinfo_detail::TrimBlanks(raw));
      const std::string_view id(reinterpret_cast<const char*>(item), 4);
      const auto first = [&](std::string& field) {
        if (field.empty()) field = text;
      };
      if (id == "ITRK" || id == "IPRT") first(Track);
      else if (id == "ISRC") first(Author);
      else if (id == "ISFT") first(Software);
      else if (id == "ISBJ") first(Description);
      else if (id == "IPRD") first(Album);
      else if (id == "INAM") first(Title);
      else if (id == "IGNR") first(Genre);
      else if (id == "ICRD") first(Year);
      else if (id == "ICOP") first(Copyright);
      else if (id == "IART") first(Artist);
      else if (id == "ICMT") AddComment(Comment, text);
      const std::int64_t next = at + 8 + static_cast<std::int64_t>(size) + (size & 1);
      if (next >= listEnd || next > fileSize) return;
      at = next;
    }
  };

  const auto headerList = [&](std::int64_t at, std::int64_t listEnd) {
    while (listEnd - at >= 8) {
      std::uint8_t item[8];
      if (stream.ReadAt(at, item, 8) != 8) return;
      const std::uint32_t size = Le32(item + 4);
      const std::string_view id(reinterpret_cast<const char*>(item), 4);
      if (id == "avih") {
        std::memset(mainHeader, 0, sizeof mainHeader);
        (void)stream.ReadAt(at + 8, mainHeader, sizeof mainHeader);
        mainFound = true;
      } else if (id == "LIST") {
        std::uint8_t type[4] = {};
        (void)stream.ReadAt(at + 8, type, 4);
        if (std::memcmp(type, "strl", 4) == 0) {
          std::uint8_t strh[64] = {};
          (void)stream.ReadAt(at + 12, strh, sizeof strh);
          if (std::memcmp(strh + 8, "vids", 4) == 0) {
            std::uint8_t strf[44] = {};
            (void)stream.ReadAt(at + 76, strf, sizeof strf);
            if (std::memcmp(strf, "strf", 4) == 0) {
              VideoCodec = RiffText(fileinfo_detail::TrimBlanks(
                  fileinfo_detail::BeforeZero(fileinfo_detail::AsChars(std::span(strh + 12, 4)))));
              videoBits = Le16(strf + 22);
              videoFound = true;
            }
          } else if (std::memcmp(strh + 8, "auds", 4) == 0) {
            std::uint8_t strf[24] = {};
            (void)stream.ReadAt(at + 76, strf, sizeof strf);
            if (std::memcmp(strf, "strf", 4) == 0) {
              format.From(strf + 8);
              formatFound = true;
            }
          }
        } else if (std::memcmp(type, "odml", 4) == 0) {
          std::uint8_t dmlh[12] = {};
          (void)stream.ReadAt(at + 12, dmlh, sizeof dmlh);
          odmlFound = std::memcmp(dmlh, "dmlh", 4) == 0;
          odmlFrames = Le32(dmlh + 8);
        }
      }
      const std::int64_t next = at + 8 + static_cast<std::int64_t>(size) + (size & 1);
      if (next >= listEnd || next > fileSize) return;
      at = next;
    }
  };

  std::int64_t at = 12;
  std::int32_t chunks = 0;
  while (fileSize - at >= 8 && ++chunks <= kRiffAiffMaxChunks) {
    std::uint8_t header[8];
    if (stream.ReadAt(at, header, 8) != 8 || header[0] == 0) break;
    std::uint64_t size = Le32(header + 4);
    const std::string id = LowerId(header);
    const std::int64_t data = at + 8;
    if (id == "fmt ") {
      std::uint8_t b[16];
      if (stream.ReadAt(data, b, 16) == 16) {
        format.From(b);
        formatFound = true;
      }
      if (size == 40) {
        std::uint8_t ext[8];
        if (stream.ReadAt(data + 16, ext, 8) != 8) break;
        AudioChannelMask = Le32(ext + 4);
      }
    } else if (id == "ds64") {
      std::uint8_t b[24] = {};
      (void)stream.ReadAt(data, b, 24);
      ds64DataSize = Le64(b + 8);
      ds64Found = true;
    } else if (id == "data") {
      // All ones: the size of the ds64 chunk, or, without one, of a file written where the
      // writer could not go back to fill it in (a pipe): the data run to the file's end.
      if (size == 0xFFFFFFFFu)
        size = ds64Found ? ds64DataSize : static_cast<std::uint64_t>(std::max<std::int64_t>(stream.Size() - data, 0));
      // Only the bytes the file holds count: a size beyond its end (a file cut short, or a
      // hostile 64-bit size) would time audio that is not there.
      dataSize =
          std::min<std::uint64_t>(size, static_cast<std::uint64_t>(std::max<std::int64_t>(stream.Size() - data, 0)));
      dataFound = true;
    } else if (id == "bext") {
      std::uint8_t b[288] = {};
      (void)stream.ReadAt(data, b, sizeof b);
      const auto field = [&](std::size_t offset, std::size_t length) {
        const auto* begin = b + offset;
        const auto* end = std::find(begin, begin + length, std::uint8_t{0});
        return RiffText(fileinfo_detail::TrimBlanks(fileinfo_detail::AsChars(std::span(begin, end))));
      };
      const std::string description = field(0, 256), originator = field(256, 32);
      if (!description.empty()) Description = description;
      if (!originator.empty()) Author = originator;
    } else if (id == "list") {
      std::uint8_t type[4] = {};
      (void)stream.ReadAt(data, type, 4);
      const std::int64_t listEnd = data + static_cast<std::int64_t>(std::min<std::uint64_t>(size, INT64_MAX / 4));
      if (std::memcmp(type, "hdrl", 4) == 0) headerList(data + 4, listEnd);
      if (std::memcmp(type, "INFO", 4) == 0) infoList(data + 4, listEnd);
    } else if (id == "id3 ") {
      ReadID3Chunk(stream, data, *this);
    } else if (id == "vp8 ") {
      std::uint8_t b[6] = {};
      (void)stream.ReadAt(data + 6, b, 6);
      webpWidth = b[0] + (b[1] & 0x3F) * 256;
      webpHeight = b[2] + (b[3] & 0x3F) * 256;
      webpFound = true;
    } else if (id == "vp8l") {
      std::uint8_t b[6] = {};
      (void)stream.ReadAt(data + 1, b, 6);
      webpWidth = b[0] + (b[1] & 0x3F) * 256 + 1;
      webpHeight = 0;
      webpFound = true;
    } else if (id == "vp8x") {
      std::uint8_t b[6] = {};
      (void)stream.ReadAt(data + 4, b, 6);
      webpWidth = static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16)) + 1;
      webpHeight = static_cast<std::int32_t>(b[3] | (b[4] << 8) | (b[5] << 16)) + 1;
      webpFound = true;
    }
    if (size == 0) break;
    size += size & 1;
    // Sizes come from the file: a chunk that reaches past its end ends the walk.
    if (size > static_cast<std::uint64_t>(fileSize - data)) break;
    at = data + static_cast<std::int64_t>(size);
  }

  if (FormType == 0) {
    if (dataFound && formatFound) {
      MediaKind = kMediaKindAudio;
      HasAudio = true;
      AudioChannelCount = fileinfo_detail::ShownChannelCount(format.channels);
      AudioSampleRate = fileinfo_detail::ShownSampleRate(format.sampleRate);
      AudioBitDepth = format.bits;
      AudioCodec = std::string(WaveFormatName(format.tag));
      Bitrate = RoundToInt32(format.bytesPerSecond * 8.0 / 1000);
      AudioBitRate = Bitrate;
      if (dataSize > 0 && format.bytesPerSecond > 0) {
        // Whole milliseconds, truncated, without overflowing for 64-bit sizes.
        const std::uint64_t whole = dataSize / format.bytesPerSecond;
        const std::uint64_t rest = dataSize % format.bytesPerSecond;
        const long double ms = static_cast<long double>(whole) * 1000 + (rest * 1000 / format.bytesPerSecond);
        Duration = static_cast<double>(ms / 1000);
        AudioSampleCount = RoundToUInt32(AudioSampleRate * Duration);
      }
    }
  } else if (FormType == 1) {
    if (mainFound) {
      MediaKind = kMediaKindVideo;
      Width = static_cast<std::int32_t>(Le32(mainHeader + 32));
      Height = static_cast<std::int32_t>(Le32(mainHeader + 36));
      const std::uint32_t microseconds = Le32(mainHeader);
      // A frame time giving more frames a second than any camera stores is no frame rate.
      if (fileinfo_detail::ShownRate(microseconds > 0 ? 1000000.0 / microseconds : 0) > 0) {
        VideoFramesPerSecond = 1000000.0 / microseconds;
        VideoSampleCount = odmlFound ? odmlFrames : Le32(mainHeader + 16);
        Duration = VideoSampleCount / VideoFramesPerSecond;
      }
      if (videoFound) {
        HasVideo = true;
        ColorDepth = videoBits;
      }
      if (formatFound) {
        HasAudio = true;
        AudioChannelCount = fileinfo_detail::ShownChannelCount(format.channels);
        AudioSampleRate = fileinfo_detail::ShownSampleRate(format.sampleRate);
        AudioBitDepth = format.bits;
        AudioBitRate = RoundToInt32(format.bytesPerSecond * 8.0 / 1000);
        AudioSampleCount = RoundToUInt32(AudioSampleRate * Duration);
        AudioCodec = std::string(WaveFormatName(format.tag));
      }
    }
  } else if (FormType == 2) {
    if (webpFound) {
      MediaKind = kMediaKindImage;
      Width = webpWidth;
      Height = webpHeight;
      ColorDepth = 24;
      ImageCount = 1;
    }
  }
  return true;
}

bool TMediaInfoAIFF::ReadFromFile(const std::string& fileName) {
  Reset();
  if (!OpenFile(fileName)) return false;
  return Read(*Stream());
}

bool TMediaInfoAIFF::ReadFromStream(TReadStream& stream) {
  Reset();
  return Read(stream);
}

bool TMediaInfoAIFF::Read(TReadStream& stream) {
  std::uint8_t head[12];
  if (stream.ReadAt(0, head, 12) != 12) return false;
  if (std::memcmp(head, "FORM", 4) != 0 || (std::memcmp(head + 8, "AIFF", 4) != 0 && std::memcmp(head + 8, "AIFC", 4) != 0))
    return false;
  Opened = true;
  // The walk goes to the file's end, whatever the form's size says (as for RIFF).
  const std::int64_t fileSize = stream.Size();
  std::uint64_t soundSize = 0, soundDeclared = 0;
  // The chunk's text: its size in bytes (empty when the file ends first), up to its first
  // zero byte: a damaged size never takes in the chunks after it (the sound data among
  // them).
  const auto chunkText = [&](std::int64_t data, std::uint32_t size) {
    if (static_cast<std::int64_t>(size) > fileSize - data) return std::string();
    std::string text = ReadText(stream, data, size);
    text.resize(std::min(text.find('\0'), text.size()));
    return AiffText(text);
  };
  std::int64_t at = 12;
  for (std::int32_t chunks = 0;; ++chunks) {
    std::uint8_t header[8];
    if (stream.ReadAt(at, header, 8) != 8) return false;
    // Zero bytes where a chunk id belongs: the rest is filler, not chunks.
    if (header[0] == 0 || chunks >= kRiffAiffMaxChunks) break;
    const std::string_view id(reinterpret_cast<const char*>(header), 4);
    const std::uint32_t size = Be32(header + 4);
    const std::int64_t data = at + 8;
    if (id == "SSND") {
      // Sizes come from the file: only the bytes it holds count.
      soundDeclared = size;
      soundSize =
          std::min<std::uint64_t>(size, static_cast<std::uint64_t>(std::max<std::int64_t>(stream.Size() - data, 0)));
    } else if (id == "NAME") {
      if (Title.empty()) Title = chunkText(data, size);
    } else if (id == "AUTH") {
      if (Artist.empty()) Artist = chunkText(data, size);
    } else if (id == "(c) ") {
      if (Copyright.empty()) Copyright = chunkText(data, size);
    } else if (id == "ANNO") {
      AddComment(Comment, chunkText(data, size));
    } else if (id == "ID3 ") {
      ReadID3Chunk(stream, data, *this);
    } else if (id == "COMM") {
      std::uint8_t b[18];
      if (stream.ReadAt(data, b, 18) != 18) return false;
      AudioChannelCount = fileinfo_detail::ShownChannelCount(Be16(b));
      const std::uint32_t frames = Be32(b + 2);
      AudioSampleCount = frames;
      AudioBitDepth = Be16(b + 6);
      const double rate = ExtendedToDouble(b + 8);
      AudioSampleRate = fileinfo_detail::ShownSampleRate(RoundToInt32(rate));
      if (rate > 0 && AudioSampleRate > 0) Duration = frames / rate;
      switch (AudioChannelCount) {
        case 1: AudioChannelMask = 4; break;
        case 2: AudioChannelMask = 3; break;
        case 3: AudioChannelMask = 7; break;
        case 6: AudioChannelMask = 455; break;
        default: break;
      }
      HasAudio = true;
      MediaKind = kMediaKindAudio;
    }
    const std::int64_t length = 8 + static_cast<std::int64_t>(size) + (size & 1);
    if (fileSize - at < length + 8) break;
    at += length;
  }
  for (char& c : Comment)
    if (c == '\0') c = ' ';
  // A file cut inside its sound data holds fewer frames than the common chunk counts: both
  // the time and the rate come from the frames present (the sound data begin with 8 bytes
  // of offset and block size).
  if (soundSize < soundDeclared && soundDeclared > 8 && Duration > 0) {
    const double present =
        static_cast<double>(std::max<std::uint64_t>(soundSize, 8) - 8) / static_cast<double>(soundDeclared - 8);
    Duration *= present;
    AudioSampleCount = static_cast<std::uint32_t>(std::floor(AudioSampleCount * present));
  }
  if (soundSize > 0 && Duration > 0) {
    Bitrate = RoundToInt32(static_cast<double>(soundSize) * 8 / 1000 / Duration);
    AudioBitRate = Bitrate;
  }
  return true;
}

}  // namespace orv
