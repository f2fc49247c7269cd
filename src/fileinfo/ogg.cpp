#include "fileinfo/ogg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "fileinfo/detail/figures.h"
#include "fileinfo/detail/id3v2_frames.h"
#include "fileinfo/detail/texts.h"
#include "fileinfo/detail/vorbis_texts.h"

namespace orv {

using fileinfo_detail::Le32;

namespace {

constexpr std::uint8_t kCapture[4] = {'O', 'g', 'g', 'S'};

std::int64_t SignedLe64(const std::uint8_t* p) noexcept {
  return static_cast<std::int64_t>(std::uint64_t{Le32(p)} | (std::uint64_t{Le32(p + 4)} << 32));
}

double RoundHalfEven(double value) noexcept { return std::nearbyint(value); }

// Whether the page whose capture pattern stands at `at` of the bytes (which run to the end
// of the file) lies wholly within them: header, segment table and body. A page cut off by
// the end of a file carries the granule position of samples the file does not hold.
bool OggPageWhole(const std::vector<std::uint8_t>& bytes, std::size_t at) noexcept {
  if (bytes.size() - at < 27) return false;
  const std::size_t segments = bytes[at + 26];
  if (bytes.size() - at - 27 < segments) return false;
  std::size_t body = 0;
  for (std::size_t i = 0; i < segments; ++i) body += bytes[at + 27 + i];
  return bytes.size() - at - 27 - segments >= body;
}

std::int32_t ToInt32(double value) noexcept {
  if (!(value > -2147483648.0 && value < 2147483647.0)) return 0;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int64_t GetID3v2Size(TReadStream& stream) {
  // The same rule as every reader that skips such tags: a footer and tags that follow
  // one another count too.
  const std::int64_t size = fileinfo_detail::LeadingID3v2Bytes(stream);
  stream.Seek(std::min<std::int64_t>(10, stream.Size()));
  return size;
}

std::string FormatTagDataSize(std::int64_t size) {
  if (size < 1024) return std::to_string(size) + " Byte";
  static constexpr const char* kUnits[] = {" KB", " MB", " GB", " TB", " PB", " EB", " ZB", " YB"};
  int unit = 0;
  long double divisor = 1024;
  while (unit < 7 && static_cast<long double>(size) >= divisor * 1024) {
    divisor *= 1024;
    ++unit;
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(size / divisor),
                                    std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr) + kUnits[unit];
}

TOGGStream::TOGGStream(TReadStream& stream) : Stream(stream) {
  (void)stream.ReadAt(stream.Position(), FirstHeader.data(), FirstHeader.size());
}

bool TOGGStream::ReadPage(std::vector<std::uint8_t>& destination, std::size_t* packetEnd) {
  std::uint8_t header[27];
  if (!Stream.ReadExact(header, 27) || std::memcmp(header, kCapture, 4) != 0) return false;
  std::uint8_t lacing[255];
  const std::size_t segments = header[26];
  if (!Stream.ReadExact(lacing, segments)) return false;
  std::size_t payload = 0, firstEnd = static_cast<std::size_t>(-1);
  for (std::size_t i = 0; i < segments; ++i) {
    payload += lacing[i];
    if (lacing[i] < 255 && firstEnd == static_cast<std::size_t>(-1)) firstEnd = payload;
  }
  if (static_cast<std::int64_t>(payload) > Stream.Remaining()) return false;
  const std::size_t at = destination.size();
  destination.resize(at + payload);
  if (!Stream.ReadExact(destination.data() + at, payload)) {
    destination.resize(at);
    return false;
  }
  ++PageCount;
  if (packetEnd != nullptr && firstEnd != static_cast<std::size_t>(-1)) *packetEnd = at + firstEnd;
  return true;
}

bool TOggPacketBuffer::Need(std::uint64_t count) {
  if (count > kOggMaxPacketNeed) return false;
  // Bytes before the position are done with: keep the buffer to what is still to be read.
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  if (Position >= 1024 * 1024) {
    Bytes.erase(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Position));
    if (PacketEnd != none) PacketEnd = PacketEnd > Position ? PacketEnd - Position : 0;
    Position = 0;
  }
  while (Left() < count) {
    if (pages_ == nullptr || PacketEnd != none) return false;
    if (!pages_->ReadPage(Bytes, OnePacket ? &PacketEnd : nullptr)) return false;
  }
  return true;
}

std::string TVorbisTagFrame::GetAsText() const {
  if (FrameType == 1) return fileinfo_detail::SanitizeUtf8(fileinfo_detail::BeforeZero(fileinfo_detail::AsChars(Data)));
  if (FrameType == 2) return "COVER ART BINARY " + FormatTagDataSize(static_cast<std::int64_t>(Data.size()));
  return {};
}

void TMediaInfoOGG::Clear() {
  for (std::string* text : {&Album, &Artist, &Comment, &Genre, &Title, &Date, &TrackNumber, &DiscNumber, &FileName, &Vendor})
    text->clear();
  FileSize = 0;
  Duration = 0;
  Valid = false;
  TagFrames.clear();
  Codec = kOggCodecNone;
  OpusHeader.fill(0);
  SpeexHeader.fill(0);
  VorbisHeader.fill(0);
  TheoraHeader.fill(0);
  CommentCount = 0;
  ScanFileSize = ID3Size = AudioStart = LastGranule = StreamEnd = 0;
  Bitrate = 0;
  FirstPayload.clear();
}

bool TMediaInfoOGG::ReadFromFile(const std::string& fileName) {
  Clear();
  const std::unique_ptr<TFileReadStream> stream = OpenFileStreamOrNull(fileName);
  if (!stream || ReadFromStream(*stream) != 0) return false;
  FileName = fileName;
  return true;
}

std::int32_t TMediaInfoOGG::ReadFromStream(TReadStream& stream) noexcept {
  Clear();
  FileSize = stream.Size();
  const std::int64_t position = stream.Position();
  try {
    Valid = Parse(stream);
  } catch (...) {
    Valid = false;
  }
  stream.Seek(position);
  return Valid ? 0 : 65535;
}

TVorbisTagFrame& TMediaInfoOGG::AddTagFrame(std::string_view name) {
  return fileinfo_detail::AppendComment(TagFrames, this, name);
}

std::string TMediaInfoOGG::GetTagValue(std::string_view key) const {
  return fileinfo_detail::FirstCommentText(TagFrames, key, [](const TVorbisTagFrame& f) { return f.GetAsText(); });
}

bool TMediaInfoOGG::Parse(TReadStream& stream) {
  ID3Size = GetID3v2Size(stream);
  ScanFileSize = stream.Size();
  const std::int64_t firstPage = ID3Size;
  stream.Seek(firstPage);
  TOGGStream pages(stream);
  if (std::memcmp(pages.FirstHeader.data(), kCapture, 4) != 0) return false;
  FirstPayload.clear();
  if (!pages.ReadPage(FirstPayload)) return false;
  AudioStart = stream.Position();
  // The comment header is a packet that begins this page: no comment reaches past it.
  TOggPacketBuffer packet(&pages);
  packet.OnePacket = true;
  (void)pages.ReadPage(packet.Bytes, &packet.PacketEnd);
  const auto starts = [&](std::string_view text) {
    return packet.Bytes.size() >= text.size() && std::memcmp(packet.Bytes.data(), text.data(), text.size()) == 0;
  };
  const auto copyHeader = [&](std::uint8_t* to, std::size_t count) {
    (void)stream.ReadAt(firstPage + 28, to, count);
  };
  if (starts("OpusTags")) {
    Codec = kOggCodecOpus;
    copyHeader(OpusHeader.data(), OpusHeader.size());
    packet.Position = 8;
    ReadComments(packet, pages);
  } else if (starts(std::string_view("\x03vorbis", 7))) {
    Codec = kOggCodecVorbis;
    copyHeader(VorbisHeader.data(), VorbisHeader.size());
    packet.Position = 7;
    ReadComments(packet, pages);
  } else if (FirstPayload.size() >= 7 && std::memcmp(FirstPayload.data(), "Speex  ", 7) == 0) {
    Codec = kOggCodecSpeex;
    copyHeader(SpeexHeader.data(), SpeexHeader.size());
    packet.Position = 0;
    ReadComments(packet, pages);
  } else {
    stream.Seek(firstPage);
    for (int i = 0; i < 17; ++i) {
      packet.Bytes.clear();
      if (!pages.ReadPage(packet.Bytes)) break;
      if (packet.Bytes.size() >= 7 && std::memcmp(packet.Bytes.data(), "\x80theora", 7) == 0) {
        Codec = kOggCodecTheora;
        std::copy_n(packet.Bytes.begin(), std::min<std::size_t>(42, packet.Bytes.size()), TheoraHeader.begin());
        break;
      }
    }
    if (Codec != kOggCodecTheora) return false;
  }
  LastGranule = FindLastGranule(stream, Le32(pages.FirstHeader.data() + 14));
  if (Codec == kOggCodecTheora) {
    Duration = ScanTheoraDuration(stream);
    return true;
  }
  Duration = GetDuration();
  const std::uint32_t nominal = Codec == kOggCodecVorbis ? Le32(VorbisHeader.data() + 20) : 0;
  if (nominal != 0 && nominal < 0x80000000u) {
    Bitrate = static_cast<std::int32_t>(nominal / 1000);
  } else if (Duration > 0) {
    // The bytes of the first stream: up to its last page, before the streams of the chains
    // that may follow it.
    const std::int64_t end = StreamEnd > AudioStart ? StreamEnd : ScanFileSize;
    Bitrate = ToInt32(RoundHalfEven(static_cast<double>(end - AudioStart) / Duration / 125));
  }
  return true;
}

void TMediaInfoOGG::ReadComments(TOggPacketBuffer& packet, TOGGStream& pages) {
  const auto take32 = [&](std::uint32_t& value) {
    if (!packet.Need(4)) return false;
    value = Le32(packet.Bytes.data() + packet.Position);
    packet.Position += 4;
    return true;
  };
  std::uint32_t length = 0;
  if (take32(length)) {
    if (!packet.Need(length)) length = static_cast<std::uint32_t>(std::min<std::size_t>(length, packet.Left()));
    Vendor = fileinfo_detail::SanitizeUtf8(
        fileinfo_detail::BeforeZero(fileinfo_detail::AsChars(std::span(packet.Bytes).subspan(packet.Position, length))));
    packet.Position += length;
    std::uint32_t count = 0;
    if (take32(count)) {
      CommentCount = static_cast<std::int32_t>(count);
      // Every comment takes at least its 4 length bytes: the loop ends with the pages.
      for (std::int64_t i = 0; i < CommentCount; ++i) {
        if (!take32(length)) break;
        if (!packet.Need(length)) break;
        const std::span<const std::uint8_t> raw = std::span(packet.Bytes).subspan(packet.Position, length);
        packet.Position += length;
        const auto eq = std::find(raw.begin(), raw.end(), std::uint8_t{'='});
        if (eq == raw.end()) continue;
        const auto key = fileinfo_detail::AsChars(raw.subspan(0, static_cast<std::size_t>(eq - raw.begin())));
        TVorbisTagFrame& frame = AddTagFrame(fileinfo_detail::SanitizeUtf8(key));
        frame.Data.assign(eq + 1, raw.end());
        frame.FrameType = frame.Name == "METADATA_BLOCK_PICTURE" ? 2 : 1;
      }
    }
  }
  AudioStart = pages.Stream.Position();
  fileinfo_detail::FillVorbisTexts(*this);
}

std::int64_t TMediaInfoOGG::FindLastGranule(TReadStream& stream, std::uint32_t serial) {
  const TOggLastPage last = OggLastPage(stream, serial, ID3Size);
  StreamEnd = last.Found ? last.End : 0;
  return last.Found ? last.Granule : 0;
}

namespace {

constexpr std::uint8_t kBeginsStream = 0x02, kEndsStream = 0x04;

// The pages from firstPage on, one after another, up to the end of the stream serial: its
// last page (the end-of-stream flag), or the first page that begins a stream of the next
// chain. A page that is not where the one before ends (damage) ends the walk too.
TOggLastPage WalkToStreamEnd(TReadStream& stream, std::uint32_t serial, std::int64_t firstPage) {
  TOggLastPage last;
  const std::int64_t size = stream.Size();
  bool pastHeaders = false;
  std::uint8_t header[27 + 255];
  for (std::int64_t at = firstPage; size - at >= 27;) {
    const std::size_t got = stream.ReadAt(at, header, sizeof header);
    if (got < 27 || std::memcmp(header, kCapture, 4) != 0 || got < 27u + header[26]) break;
    std::int64_t length = 27 + header[26];
    for (std::size_t i = 0; i < header[26]; ++i) length += header[27 + i];
    if (size - at < length) break;
    const std::uint32_t pageSerial = Le32(header + 14);
    if ((header[5] & kBeginsStream) != 0) {
      if (pastHeaders && pageSerial != serial) break;
    } else {
      pastHeaders = true;
    }
    if (pageSerial == serial) {
      const std::int64_t granule = SignedLe64(header + 6);
      if (granule >= 0) last = {true, granule, at + length};
      if ((header[5] & kEndsStream) != 0) break;
    }
    at += length;
  }
  return last;
}

}  // namespace

TOggLastPage OggLastPage(TReadStream& stream, std::uint32_t serial, std::int64_t firstPage) {
  const std::int64_t size = stream.Size();
  firstPage = std::max<std::int64_t>(firstPage, 0);
  std::vector<std::uint8_t> bytes;
  // Capture patterns are looked for in [windowStart, windowEnd); the bytes read run on by
  // one largest page, or to the end, so that a page beginning in the window is seen whole
  // (or cut off by the end of the file).
  for (std::int64_t windowEnd = size; windowEnd > firstPage;) {
    const std::int64_t windowStart = std::max(firstPage, windowEnd - kOggLastPageWindow);
    const std::int64_t readEnd = std::min(size, windowEnd + kOggMaxPageBytes);
    bytes.resize(static_cast<std::size_t>(readEnd - windowStart));
    bytes.resize(stream.ReadAt(windowStart, bytes.data(), bytes.size()));
    for (std::size_t k = std::min(static_cast<std::size_t>(windowEnd - windowStart), bytes.size()); k-- > 0;) {
      if (bytes.size() - k < 27 || std::memcmp(bytes.data() + k, kCapture, 4) != 0 || !OggPageWhole(bytes, k))
        continue;
      const std::uint8_t* page = bytes.data() + k;
      const std::uint32_t pageSerial = Le32(page + 14);
      if (pageSerial == serial) {
        const std::int64_t granule = SignedLe64(page + 6);
        if (granule < 0) continue;
        std::int64_t length = 27 + page[26];
        for (std::size_t i = 0; i < page[26]; ++i) length += page[27 + i];
        return {true, granule, windowStart + static_cast<std::int64_t>(k) + length};
      }
      // The first page of a stream of another chain: every page of this stream lies
      // before it, in its own chain, which is walked from its start.
      if ((page[5] & kBeginsStream) != 0 && windowStart + static_cast<std::int64_t>(k) > firstPage)
        return WalkToStreamEnd(stream, serial, firstPage);
    }
    windowEnd = windowStart;
  }
  return {};
}

std::int64_t OggLastPageGranule(TReadStream& stream, std::int64_t firstPage) {
  std::uint8_t header[18];
  if (stream.ReadAt(firstPage, header, sizeof header) != sizeof header || std::memcmp(header, kCapture, 4) != 0)
    return 0;
  const TOggLastPage last = OggLastPage(stream, Le32(header + 14), firstPage);
  return last.Found ? last.Granule : 0;
}

double TMediaInfoOGG::GetDuration() const noexcept {
  switch (Codec) {
    case kOggCodecVorbis: {
      // A rate outside the range of sample rates (a damaged header) times nothing.
      const std::int32_t rate = fileinfo_detail::ShownSampleRate(Le32(VorbisHeader.data() + 12));
      if (LastGranule > 0) return rate > 0 ? static_cast<double>(LastGranule) / rate : 0;
      // No granule position: an estimate from the nominal bit rate.
      const std::uint32_t nominal = Le32(VorbisHeader.data() + 20);
      if (nominal > 0 && nominal < 0x80000000u && VorbisHeader[11] > 0)
        return static_cast<double>(ScanFileSize - ID3Size) * 8 / nominal;
      return 0;
    }
    case kOggCodecOpus:
      return LastGranule > 0 ? static_cast<double>(LastGranule) / 48000 : 0;
    case kOggCodecSpeex: {
      const std::int32_t rate = fileinfo_detail::ShownSampleRate(Le32(SpeexHeader.data() + 36));
      return LastGranule > 0 && rate > 0 ? static_cast<double>(LastGranule) / rate : 0;
    }
    default:
      return 0;
  }
}

double TMediaInfoOGG::ScanTheoraDuration(TReadStream& stream) const {
  struct Entry {
    std::uint32_t serial, numerator, denominator, shift;
  };
  std::vector<Entry> entries;
  std::vector<std::uint8_t> head(65536);
  head.resize(stream.ReadAt(0, head.data(), head.size()));
  std::uint32_t serial = 0;
  for (std::size_t i = 0; i + 42 <= head.size() && entries.size() < 10; ++i) {
    const std::uint8_t* p = head.data() + i;
    if (std::memcmp(p, kCapture, 4) == 0) serial = Le32(p + 14);
    // Rates outside the ranges of sample and frame rates (damaged headers) time nothing.
    if (p[0] == 0x01 && p[1] == 'v' && p[2] == 'o' && fileinfo_detail::ShownSampleRate(Le32(p + 12)) > 0)
      entries.push_back({serial, Le32(p + 12), 1, 0});
    const std::uint32_t numerator = fileinfo_detail::Be32(p + 22), denominator = fileinfo_detail::Be32(p + 26);
    if (p[0] == 0x80 && p[1] == 't' && p[2] == 'h' && denominator > 0 &&
        fileinfo_detail::ShownRate(static_cast<double>(numerator) / denominator) > 0)
      entries.push_back(
          {serial, numerator, denominator, static_cast<std::uint32_t>(((p[40] & 3) << 3) | (p[41] >> 5))});
  }
  // Each stream is timed by its own last page, the largest time wins.
  double best = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.numerator == 0 || e.denominator == 0) continue;
    const bool seen = std::any_of(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(i),
                                  [&](const Entry& before) { return before.serial == e.serial; });
    if (seen) continue;
    const TOggLastPage last = OggLastPage(stream, e.serial, ID3Size);
    if (!last.Found || last.Granule <= 0) continue;
    for (const Entry& same : entries) {
      if (same.serial != e.serial || same.numerator == 0 || same.denominator == 0) continue;
      std::uint64_t g = static_cast<std::uint64_t>(last.Granule);
      if (same.shift > 0) g = (g >> same.shift) + (g & ((std::uint64_t{1} << same.shift) - 1));
      best = std::max(best, static_cast<double>(g) / (static_cast<double>(same.numerator) / same.denominator));
    }
  }
  return best;
}

std::int32_t TMediaInfoOGG::GetSampleRate() const noexcept {
  switch (Codec) {
    case kOggCodecVorbis:
      return static_cast<std::int32_t>(Le32(VorbisHeader.data() + 12));
    case kOggCodecOpus:
      return static_cast<std::int32_t>(Le32(OpusHeader.data() + 12));
    case kOggCodecSpeex:
      return static_cast<std::int32_t>(Le32(SpeexHeader.data() + 36));
    default:
      return 0;
  }
}

std::int32_t TMediaInfoOGG::GetChannelCount() const noexcept {
  switch (Codec) {
    case kOggCodecVorbis:
      return VorbisHeader[11];
    case kOggCodecOpus:
      return OpusHeader[9];
    case kOggCodecSpeex:
      return static_cast<std::int32_t>(Le32(SpeexHeader.data() + 48));
    default:
      return 0;
  }
}

std::uint32_t TMediaInfoOGG::TheoraNumber(std::size_t at) const noexcept {
  return fileinfo_detail::Be32(TheoraHeader.data() + at);
}

// The picture size the identification header gives (24 bits each), which the coded frame
// (whole macroblocks) holds with the picture offsets; a header whose picture does not fit
// its frame is damaged, and its frame less the offsets is shown.
bool TMediaInfoOGG::TheoraPicture(std::int32_t& width, std::int32_t& height) const noexcept {
  if (Codec != kOggCodecTheora) return false;
  const std::int32_t frameWidth = (TheoraHeader[10] * 256 + TheoraHeader[11]) * 16;
  const std::int32_t frameHeight = (TheoraHeader[12] * 256 + TheoraHeader[13]) * 16;
  const auto picture = [&](std::size_t at) {
    return static_cast<std::int32_t>(fileinfo_detail::Be24(TheoraHeader.data() + at));
  };
  width = picture(14);
  height = picture(17);
  if (width <= 0 || height <= 0 || width + TheoraHeader[20] > frameWidth || height + TheoraHeader[21] > frameHeight) {
    width = frameWidth - TheoraHeader[20];
    height = frameHeight - TheoraHeader[21];
  }
  return true;
}

std::int32_t TMediaInfoOGG::GetVideoWidth() const noexcept {
  std::int32_t width = 0, height = 0;
  return TheoraPicture(width, height) ? width : 0;
}

std::int32_t TMediaInfoOGG::GetVideoHeight() const noexcept {
  std::int32_t width = 0, height = 0;
  return TheoraPicture(width, height) ? height : 0;
}

double TMediaInfoOGG::GetFrameRate() const noexcept {
  const std::uint32_t numerator = TheoraNumber(22), denominator = TheoraNumber(26);
  return numerator > 0 && denominator > 0 ? static_cast<double>(numerator) / denominator : 0;
}

}  // namespace orv
