#include "fileinfo/id3_reader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

#include "fileinfo/detail/id3v2_frames.h"
#include "fileinfo/detail/texts.h"
#include "textfiles/dispatch.h"

namespace orv {

using fileinfo_detail::Be24;
using fileinfo_detail::Be32;
using fileinfo_detail::Syncsafe32;

namespace {

std::string Latin1(std::string_view bytes) { return DecodeBytesToText(28591, bytes); }

}  // namespace

// The text of a frame's data span in the frame's encoding, not trimmed: the values of a
// list joined by a blank.
std::string TID3Reader::DecodeText(std::uint8_t encoding, std::span<const std::uint8_t> bytes) {
  return fileinfo_detail::JoinTextValues(fileinfo_detail::ID3v2TextValues(encoding, bytes, Latin1));
}

void TID3Reader::AddComment(const std::vector<std::uint8_t>& data) {
  // The description is the first value; a comment without a zero unit after it changes
  // nothing.
  const std::vector<std::string> values =
      fileinfo_detail::ID3v2TextValues(data[0], std::span<const std::uint8_t>(data).subspan(4), Latin1);
  if (values.size() < 2) return;
  const std::string description = fileinfo_detail::TrimBlanks(values.front());
  const std::string text =
      fileinfo_detail::TrimBlanks(fileinfo_detail::JoinTextValues(std::span(values).subspan(1)));
  const std::string entry = description.empty() ? text : description + "=" + text;
  Comment = Comment.empty() ? entry : Comment + " " + entry;
}

bool TID3Reader::Read(TReadStream& stream, std::int64_t start) {
  std::uint8_t h[10];
  stream.Seek(start);
  if (!stream.ReadExact(h, 10) || std::memcmp(h, "ID3", 3) != 0) return false;
  const std::int64_t tagSize = Syncsafe32(h + 6);
  const std::uint8_t version = h[3];
  if (version < 2 || version > 4) return false;
  const bool unsynchronised = (h[5] & 0x80) != 0;
  const bool extendedHeader = version >= 3 && (h[5] & 0x40) != 0;
  if (unsynchronised && version < 4) {
    // The whole tag after its header is unsynchronised: read the frames from its plain bytes.
    const std::int64_t present = std::min(tagSize, stream.Size() - (start + 10));
    std::vector<std::uint8_t> raw(
        static_cast<std::size_t>(std::clamp<std::int64_t>(present, 0, fileinfo_detail::kID3v2MaxUnsynchronisedBytes)));
    raw.resize(stream.ReadAt(start + 10, raw.data(), raw.size()));
    const std::vector<std::uint8_t> plain = fileinfo_detail::ResynchronisedBytes(raw);
    TMemoryReadStream body(std::span<const std::uint8_t>(plain.data(), plain.size()));
    std::int64_t frames = 0;
    if (extendedHeader && plain.size() >= 4) frames = 4 + std::int64_t{Be32(plain.data())};
    // The plain bytes end where the tag ends only when the stream holds all of it.
    const bool whole = static_cast<std::int64_t>(raw.size()) == tagSize;
    ReadFrames(body, frames, whole ? body.Size() : std::numeric_limits<std::int64_t>::max(), version, false);
    stream.Seek(std::min(start + 10 + tagSize, stream.Size()));
    return true;
  }
  std::int64_t frames = start + 10;
  if (extendedHeader) {
    // Version 3 counts all of it but its size field, version 4 all of it.
    std::uint8_t e[4];
    if (stream.ReadAt(frames, e, 4) == 4)
      frames += version == 3 ? 4 + std::int64_t{Be32(e)} : std::int64_t{Syncsafe32(e)};
  }
  ReadFrames(stream, frames, start + 10 + tagSize, version, unsynchronised);
  return true;
}

void TID3Reader::ReadFrames(TReadStream& stream, std::int64_t position, std::int64_t end, std::uint8_t version,
                            bool tagUnsynchronised) {
  const std::int64_t headerLength = version == 2 ? 6 : 10;
  struct Field {
    std::string_view id;
    std::string TID3Reader::*field;
  };
  static constexpr Field kFields[] = {
      {"TIT2", &TID3Reader::Title},      {"TT2", &TID3Reader::Title},        {"TPE1", &TID3Reader::Artist},
      {"TP1", &TID3Reader::Artist},      {"TALB", &TID3Reader::Album},       {"TAL", &TID3Reader::Album},
      {"TRCK", &TID3Reader::Track},      {"TRK", &TID3Reader::Track},        {"TYER", &TID3Reader::Year},
      {"TYE", &TID3Reader::Year},        {"TCON", &TID3Reader::Genre},       {"TCO", &TID3Reader::Genre},
      {"TPOS", &TID3Reader::DiscNumber}, {"TPA", &TID3Reader::DiscNumber},   {"TCOP", &TID3Reader::Copyright},
      {"TCR", &TID3Reader::Copyright},   {"TEXT", &TID3Reader::Author},      {"TXT", &TID3Reader::Author},
      {"TCOM", &TID3Reader::Author},     {"TCM", &TID3Reader::Author},       {"TIT3", &TID3Reader::Description},
      {"TT3", &TID3Reader::Description}, {"TSSE", &TID3Reader::Software},    {"TSS", &TID3Reader::Software}};

  // Frames are read while their header fits in the tag; a frame's data end at the tag's
  // end whatever its size field says, so a damaged size never reads the audio after it.
  stream.Seek(position);
  while (end - stream.Position() >= headerLength) {
    const std::int64_t frameStart = stream.Position();
    std::uint8_t f[10];
    if (!stream.ReadExact(f, static_cast<std::size_t>(headerLength)) || f[0] == 0) break;
    const std::string_view id(reinterpret_cast<const char*>(f), version == 2 ? 3 : 4);
    const std::int64_t size =
        std::min<std::int64_t>(version == 2   ? Be24(f + 3)
                               : version == 3 ? Be32(f + 4)
                                              : fileinfo_detail::ID3v24FrameSize(stream, frameStart, end, f),
                               end - stream.Position());
    const bool comment = id == "COMM" || id == "COM";
    const auto field = std::find_if(std::begin(kFields), std::end(kFields), [&](const Field& x) { return x.id == id; });
    if (size != 0 && (comment || field != std::end(kFields))) {
      // A frame that reaches past the end of the stream, or is too large to hold, reads as
      // empty.
      std::vector<std::uint8_t> data;
      if (size <= stream.Remaining() && size <= kID3ReaderMaxFrameData) {
        data.resize(static_cast<std::size_t>(size));
        data.resize(stream.Read(data.data(), data.size()));
        const std::uint16_t flags = version == 2 ? 0 : static_cast<std::uint16_t>((f[8] << 8) | f[9]);
        (void)fileinfo_detail::ID3v2FrameData(version, flags, tagUnsynchronised, data);
      }
      if (comment) {
        // Encoding and language first; a file that ends before them ends the loop.
        if (data.size() < 4 && stream.Size() - (frameStart + headerLength) < 4) break;
        if (data.size() >= 4) AddComment(data);
      } else {
        std::string text;
        if (!data.empty())
          text = fileinfo_detail::TrimBlanks(DecodeText(data[0], std::span<const std::uint8_t>(data).subspan(1)));
        this->*field->field = std::move(text);
      }
    }
    const std::int64_t next = frameStart + headerLength + size;
    if (stream.Size() < next) break;
    stream.Seek(next);
  }
}

}  // namespace orv
