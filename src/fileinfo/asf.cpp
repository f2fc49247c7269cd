#include "fileinfo/asf.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "fileinfo/detail/texts.h"
#include "platform/utf8.h"

namespace orv {

namespace {

using Guid = std::array<std::uint8_t, 16>;

// A GUID as the file stores it: the first three groups little-endian.
constexpr Guid MakeGuid(std::uint32_t a, std::uint16_t b, std::uint16_t c, std::uint64_t d) {
  Guid g{};
  for (int i = 0; i < 4; ++i) g[i] = static_cast<std::uint8_t>(a >> (8 * i));
  for (int i = 0; i < 2; ++i) g[4 + i] = static_cast<std::uint8_t>(b >> (8 * i));
  for (int i = 0; i < 2; ++i) g[6 + i] = static_cast<std::uint8_t>(c >> (8 * i));
  for (int i = 0; i < 8; ++i) g[8 + i] = static_cast<std::uint8_t>(d >> (56 - 8 * i));
  return g;
}

constexpr Guid kHeader = MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
constexpr Guid kFileProperties = MakeGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365);
constexpr Guid kStreamProperties = MakeGuid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE600C00C205365);
constexpr Guid kAudioMedia = MakeGuid(0xF8699E40, 0x5B4D, 0x11CF, 0xA8FD00805F5C442B);
constexpr Guid kVideoMedia = MakeGuid(0xBC19EFC0, 0x5B4D, 0x11CF, 0xA8FD00805F5C442B);
constexpr Guid kContentDescription = MakeGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
constexpr Guid kExtendedContent = MakeGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850);
constexpr Guid kCodecList = MakeGuid(0x86D15240, 0x311D, 0x11D0, 0xA3A400A0C90348F6);

// The smallest object: its GUID and 64-bit size.
constexpr std::uint64_t kObjectHeader = 24;

constexpr std::array<std::string_view, 10> kSlotNames = {
    "WM/TITLE", "WM/AUTHOR",      "WM/ALBUMTITLE", "WM/TRACK",       "WM/YEAR",
    "WM/GENRE", "WM/DESCRIPTION", "WM/PARTOFSET",  "WM/TRACKNUMBER", "WM/COPYRIGHT"};
enum Slot {
  kTitle = 0,
  kAuthor = 1,
  kAlbum = 2,
  kTrack = 3,
  kYear = 4,
  kGenre = 5,
  kDescription = 6,
  kPart = 7,
  kTrackNumber = 8,
  kCopyright = 9
};

struct Truncated {};
// A read past the end of the object being read: its remaining fields are passed over.
struct OutsideObject {};

// Reads from the stream; a short read ends the header walk. Reads end at End (the end of
// the object being read).
struct Cursor {
  TReadStream& stream;
  std::uint64_t End = UINT64_MAX;
  void Bytes(void* buffer, std::size_t n) {
    if (n > End - static_cast<std::uint64_t>(stream.Position())) throw OutsideObject{};
    if (!stream.ReadExact(buffer, n)) throw Truncated{};
  }
  void Skip(std::uint64_t n) {
    if (n > End - static_cast<std::uint64_t>(stream.Position())) throw OutsideObject{};
    if (n > static_cast<std::uint64_t>(stream.Remaining())) throw Truncated{};
    stream.Seek(stream.Position() + static_cast<std::int64_t>(n));
  }
  std::uint64_t Uint(std::size_t n) {
    std::uint8_t b[8] = {};
    Bytes(b, n);
    std::uint64_t v = 0;
    for (std::size_t i = n; i-- > 0;) v = (v << 8) | b[i];
    return v;
  }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Uint(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Uint(4)); }
  Guid ReadGuid() {
    Guid g{};
    Bytes(g.data(), 16);
    return g;
  }
  // A UTF-16 text of a byte length, of which at most 250 code units are kept; it ends at
  // its first zero unit (what a damaged length adds after it is no part of it).
  std::string Text(std::uint32_t length) {
    const std::uint32_t units = std::min<std::uint32_t>(length / 2, 250);
    std::uint8_t b[500];
    Bytes(b, units * 2);
    Skip(length - units * 2);
    return Utf16Text(b, units);
  }
  // A text that ends after its first zero unit, or after length bytes without one: the
  // next field follows it there. For fields whose lengths do not fit their object.
  std::string TextToZero(std::uint32_t length) {
    std::u16string text;
    for (std::uint32_t read = 0; read + 2 <= length; read += 2) {
      const std::uint16_t unit = U16();
      if (unit == 0) return utf8::FromUtf16(text);
      if (text.size() < 250) text.push_back(static_cast<char16_t>(unit));
    }
    Skip(length & 1);
    return utf8::FromUtf16(text);
  }
  static std::string Utf16Text(const std::uint8_t* b, std::uint32_t units) {
    std::u16string text;
    for (std::uint32_t i = 0; i < units; ++i) {
      const auto unit = static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
      if (unit == 0) break;
      text.push_back(unit);
    }
    return utf8::FromUtf16(text);
  }
  std::uint64_t Left() const { return End - static_cast<std::uint64_t>(stream.Position()); }
};

struct FileData {
  std::uint16_t Channels = 0;
  std::uint32_t SamplesPerSec = 0;
  std::uint32_t AvgBytesPerSec = 0;
  std::uint16_t BitsPerSample = 0;
  std::int32_t VideoWidth = 0;
  std::int32_t VideoHeight = 0;
  std::uint64_t PlayDuration = 0;
  std::uint64_t Preroll = 0;
  bool HasAudioStream = false;
  bool HasVideoStream = false;
  std::array<std::string, 10> Texts;
  std::string AudioCodecName;
  std::string VideoCodecName;
  std::uint32_t ChannelMask = 0;
};

// The descriptors of an extended content description object into the slots; with
// toZero, names and texts end at their zero units (lengths that do not fit the object).
// The slots are filled once the whole object was read, or as far as it could be read with
// toZero.
void ReadDescriptors(Cursor& in, FileData& d, bool toZero) {
  std::array<std::string, 10> texts = d.Texts;
  const auto text = [&](std::uint32_t length) {
    return toZero ? in.TextToZero(static_cast<std::uint32_t>(std::min<std::uint64_t>(length, in.Left())))
                  : in.Text(length);
  };
  try {
    const std::uint16_t count = in.U16();
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::string name = fileinfo_detail::UpperAscii(fileinfo_detail::TrimBlanks(text(in.U16())));
      const std::uint16_t type = in.U16();
      const std::uint16_t length = in.U16();
      std::string value;
      if (type == 0) {
        value = text(length);
      } else if (type == 3 && length == 4) {
        value = std::to_string(in.U32());
      } else {
        in.Skip(length);
      }
      for (std::size_t slot = 0; slot < kSlotNames.size(); ++slot)
        if (name == kSlotNames[slot]) texts[slot] = value;
    }
  } catch (const OutsideObject&) {
    if (!toZero) throw;
  }
  d.Texts = std::move(texts);
}

// The cursor stands after the object's GUID and 64-bit size.
void ReadObject(Cursor& in, const Guid& guid, FileData& d) {
  if (guid == kFileProperties) {
    in.Skip(40);  // file ID, file size, creation date, data packets count
    d.PlayDuration = in.Uint(8);
    in.Skip(8);  // send duration
    d.Preroll = in.Uint(8);
  } else if (guid == kStreamProperties) {
    const Guid type = in.ReadGuid();
    in.Skip(38);
    if (type == kAudioMedia) {
      in.Skip(2);
      d.Channels = in.U16();
      d.SamplesPerSec = in.U32();
      d.AvgBytesPerSec = in.U32();
      in.Skip(2);
      d.BitsPerSample = in.U16();
      if (in.U16() == 18) {
        in.Skip(2);
        d.ChannelMask = in.U32();
      }
      d.HasAudioStream = true;
    } else if (type == kVideoMedia) {
      d.VideoWidth = static_cast<std::int32_t>(in.U32());
      d.VideoHeight = static_cast<std::int32_t>(in.U32());
      d.HasVideoStream = true;
    }
  } else if (guid == kContentDescription) {
    std::uint16_t lengths[5];
    for (std::uint16_t& length : lengths) length = in.U16();
    // Lengths that do not fit the object are damaged: each text then ends at its zero unit
    // and the next begins after it, as the texts are stored one after another.
    std::uint64_t total = 0;
    for (const std::uint16_t length : lengths) total += length;
    const bool fits = total <= in.Left();
    static constexpr int kSlots[5] = {kTitle, kAuthor, kCopyright, kDescription, -1};
    for (int i = 0; i < 5; ++i) {
      if (lengths[i] == 0) continue;
      std::string text = fits ? in.Text(lengths[i])
                              : in.TextToZero(static_cast<std::uint32_t>(std::min<std::uint64_t>(lengths[i], in.Left())));
      if (kSlots[i] >= 0) d.Texts[kSlots[i]] = std::move(text);
    }
  } else if (guid == kExtendedContent) {
    // Read by the stored lengths; where one runs past the object (a damaged length), read
    // again with every name and text ending at its zero unit, so that the descriptors
    // after the damaged one are found where they begin.
    const std::int64_t start = in.stream.Position();
    try {
      ReadDescriptors(in, d, false);
    } catch (const OutsideObject&) {
      in.stream.Seek(start);
      ReadDescriptors(in, d, true);
    }
  } else if (guid == kCodecList) {
    in.Skip(16);  // reserved GUID
    const auto count = static_cast<std::uint16_t>(in.U32());
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::uint16_t type = in.U16();
      const std::uint16_t length = in.U16();
      std::string name = in.Text(std::uint32_t{length} * 2);
      if (type == 1) d.VideoCodecName = std::move(name);
      if (type == 2) d.AudioCodecName = std::move(name);
      if (i + 1 < count) {
        in.Skip(std::uint32_t{in.U16()} * 2);
        in.Skip(in.U16());
      }
    }
  }
}

// The decimal text of a trimmed text read as a 32-bit integer (0 when it is none); a number
// with a total after a slash ("5/12") gives the number.
std::string NumberText(const std::string& text) {
  const std::string trimmed = fileinfo_detail::TrimBlanks(text);
  std::int32_t value = 0;
  const char* first = trimmed.data();
  const char* last = trimmed.data() + trimmed.size();
  if (!trimmed.empty() && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  const std::string rest = fileinfo_detail::TrimBlanks(std::string_view(end, static_cast<std::size_t>(last - end)));
  if (error != std::errc() || trimmed.empty() || !(rest.empty() || rest.front() == '/')) value = 0;
  return std::to_string(value);
}

}  // namespace

bool TMediaInfoASF::ReadFromFile(const std::string& fileName) {
  Reset();
  if (!OpenFile(fileName)) return false;
  return ReadHeader(*Stream());
}

bool TMediaInfoASF::ReadFromStream(TReadStream& stream) {
  Reset();
  return ReadHeader(stream);
}

bool TMediaInfoASF::ReadHeader(TReadStream& stream) {
  Guid first{};
  if (stream.ReadAt(0, first.data(), 16) != 16 || first != kHeader) return false;
  Opened = true;
  FileData d;
  const std::uint64_t fileSize = static_cast<std::uint64_t>(stream.Size());
  try {
    Cursor in{stream};
    stream.Seek(16);
    in.Skip(8);
    const std::uint32_t count = in.U32();
    in.Skip(2);
    // An object smaller than its own header ends the walk (it would be read again and
    // again); one that reaches past the end leaves no room for the next.
    for (std::uint32_t i = 0; i < count; ++i) {
      const auto position = static_cast<std::uint64_t>(stream.Position());
      const Guid guid = in.ReadGuid();
      const std::uint64_t size = in.Uint(8);
      if (size < kObjectHeader) break;
      // A length inside the object that runs past its end (a damaged one) ends what is read
      // of it: the objects after it are no part of its texts.
      in.End = size > UINT64_MAX - position ? UINT64_MAX : position + size;
      try {
        ReadObject(in, guid, d);
      } catch (const OutsideObject&) {
      }
      in.End = UINT64_MAX;
      if (size > fileSize - position) {
        if (i + 1 < count) throw Truncated{};
        break;
      }
      stream.Seek(static_cast<std::int64_t>(position + size));
    }
  } catch (const Truncated&) {
    return false;
  }

  HasAudio = d.HasAudioStream;
  HasVideo = d.HasVideoStream;
  AudioSampleRate = static_cast<std::int32_t>(std::min<std::uint32_t>(d.SamplesPerSec, INT32_MAX));
  AudioBitRate = static_cast<std::int32_t>(std::uint64_t{d.AvgBytesPerSec} * 8 / 1000);
  AudioBitDepth = d.BitsPerSample;
  AudioChannelCount = d.Channels;
  // Sizes beyond 31 bits are damage.
  Width = std::max(d.VideoWidth, 0);
  Height = std::max(d.VideoHeight, 0);
  AudioCodec = fileinfo_detail::TrimBlanks(d.AudioCodecName);
  VideoCodec = fileinfo_detail::TrimBlanks(d.VideoCodecName);
  AudioChannelMask = d.ChannelMask;
  if (AudioChannelMask == 0 && d.Channels == 1) AudioChannelMask = 4;
  if (AudioChannelMask == 0 && d.Channels == 2) AudioChannelMask = 3;
  Duration = static_cast<double>(d.PlayDuration) / 10000000.0;
  const double samples = std::nearbyint(AudioSampleRate * Duration);
  AudioSampleCount = samples >= 0 && samples <= UINT32_MAX ? static_cast<std::uint32_t>(samples) : 0;
  if (d.Preroll != 0) Duration = std::max(Duration - static_cast<double>(d.Preroll) / 1000, 0.0);
  const auto text = [&](int slot) { return fileinfo_detail::TrimBlanks(d.Texts[slot]); };
  Title = text(kTitle);
  Artist = text(kAuthor);
  Album = text(kAlbum);
  Year = text(kYear);
  Genre = text(kGenre);
  Description = text(kDescription);
  DiscNumber = text(kPart);
  Copyright = text(kCopyright);
  Track = NumberText(d.Texts[kTrackNumber]);
  if (Track == "0") Track = NumberText(d.Texts[kTrack]);
  UpdateMediaKind();
  return true;
}

}  // namespace orv
