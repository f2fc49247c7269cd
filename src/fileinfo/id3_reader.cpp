#include "fileinfo/id3_reader.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "fileinfo/detail/texts.h"
#include "textfiles/dispatch.h"

namespace orv {

using fileinfo_detail::Be24;
using fileinfo_detail::Be32;
using fileinfo_detail::Syncsafe32;

namespace {

// A piece of a UTF-16 comment: trimmed, without the byte order mark that writers put before
// each of its texts.
std::string TrimPiece(std::string_view piece) {
  std::string text = fileinfo_detail::TrimBlanks(piece);
  if (text.starts_with("\xEF\xBB\xBF")) text = fileinfo_detail::TrimBlanks(std::string_view(text).substr(3));
  return text;
}

}  // namespace

std::string TID3Reader::ReadText(TReadStream& stream, std::uint8_t encoding, std::int64_t count) {
  std::int32_t codePage = 0;
  switch (encoding) {
    case 0:
      codePage = 28591;
      break;
    case 1: {
      std::uint8_t mark[2];
      if (!stream.ReadExact(mark, 2)) return {};
      count -= 2;
      codePage = mark[0] == 0xFE && mark[1] == 0xFF ? 1201 : 1200;
      break;
    }
    case 2:
      codePage = 1201;
      break;
    case 3:
      codePage = 65001;
      break;
    default:
      return {};
  }
  if (count < 0 || count > stream.Remaining() || count > kID3ReaderMaxFrameData) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  if (!stream.ReadExact(bytes.data(), bytes.size())) return {};
  return DecodeBytesToText(codePage, bytes);
}

bool TID3Reader::Read(TReadStream& stream, std::int64_t start) {
  std::uint8_t h[10];
  stream.Seek(start);
  if (!stream.ReadExact(h, 10) || std::memcmp(h, "ID3", 3) != 0) return false;
  const std::int64_t tagSize = Syncsafe32(h + 6);
  const std::uint8_t version = h[3];
  if (version < 2 || version > 4) return false;
  const std::int64_t headerLength = version == 2 ? 6 : 10;
  // The loop compares with the size that leaves out the 10-byte header.
  const std::int64_t end = start + tagSize;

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

  for (;;) {
    const std::int64_t frameStart = stream.Position();
    std::uint8_t f[10];
    if (!stream.ReadExact(f, static_cast<std::size_t>(headerLength)) || f[0] == 0) break;
    const std::string_view id(reinterpret_cast<const char*>(f), version == 2 ? 3 : 4);
    const std::int64_t size = version == 2 ? Be24(f + 3) : version == 3 ? Be32(f + 4) : Syncsafe32(f + 4);
    if (size != 0) {
      if (id == "COMM" || id == "COM") {
        std::uint8_t head[4];
        if (!stream.ReadExact(head, 4)) break;
        const std::string decoded = ReadText(stream, head[0], frameStart + headerLength + size - stream.Position());
        const std::size_t zero = decoded.find('\0');
        if (zero != std::string::npos) {
          const std::string description = TrimPiece(std::string_view(decoded).substr(0, zero));
          const std::string text = TrimPiece(std::string_view(decoded).substr(zero + 1));
          const std::string entry = description.empty() ? text : description + "=" + text;
          Comment = Comment.empty() ? entry : Comment + " " + entry;
        }
      } else {
        for (const Field& field : kFields) {
          if (field.id != id) continue;
          std::uint8_t encoding = 0;
          std::string text;
          if (stream.ReadExact(&encoding, 1)) text = fileinfo_detail::TrimBlanks(ReadText(stream, encoding, size - 1));
          this->*field.field = std::move(text);
          break;
        }
      }
    }
    const std::int64_t next = frameStart + headerLength + size;
    if (stream.Size() < next) break;
    stream.Seek(next);
    if (next > end) break;
  }
  return true;
}

}  // namespace orv
