/*
 * Decodes the parts of ID3v2 tags that depend on the tag version: how long a frame is, which
 * stored bytes are its data and what texts that data holds. A reader sizes a version 4 frame,
 * passes its bytes and flags through the frame data step, and hands a text frame's bytes after the
 * encoding byte to the text step. Measuring the tags at the start of a stream is independent of
 * this. Nothing is kept between calls.
 */
#include "fileinfo/detail/id3v2_frames.h"

#include <algorithm>
#include <cstring>

#include "fileinfo/detail/texts.h"
#include "fileinfo/read_stream.h"
#include "textfiles/dispatch.h"

namespace orv::fileinfo_detail {

std::vector<std::uint8_t> ResynchronisedBytes(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> plain;
  plain.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    plain.push_back(bytes[i]);
    // The skipped zero is not examined again, so just one goes for each FF: FF 00 00 becomes FF
    // 00, and FF 00 E0 becomes FF E0.
    if (bytes[i] == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0) ++i;
  }
  return plain;
}

bool ID3v2FrameData(int version, std::uint16_t flags, bool tagUnsynchronised, std::vector<std::uint8_t>& bytes) {
  std::size_t skip = 0;
  if (version == 3) {
    // Second flag byte: compression 0x80 (a 4-byte size first), encryption 0x40, grouping 0x20.
    if ((flags & 0x00C0) != 0) {
      bytes.clear();
      return false;
    }
    if ((flags & 0x0020) != 0) skip = 1;
  } else if (version == 4) {
    // Second flag byte: grouping 0x40, compression 0x08, encryption 0x04, unsynchronisation
    // 0x02, data length indicator 0x01; the added bytes come in that order.
    if ((flags & 0x000C) != 0) {
      bytes.clear();
      return false;
    }
    // Has to come before the skip below, because the added bytes are counted in data with
    // unsynchronisation undone.
    if ((flags & 0x0002) != 0 || tagUnsynchronised) bytes = ResynchronisedBytes(bytes);
    if ((flags & 0x0040) != 0) skip += 1;
    if ((flags & 0x0001) != 0) skip += 4;
  }
  // A frame shorter than its announced extra bytes ends up empty and still counts as readable.
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(skip, bytes.size())));
  return true;
}

std::vector<std::string> ID3v2TextValues(std::uint8_t encoding, std::span<const std::uint8_t> bytes,
                                         std::string (*latin1)(std::string_view)) {
  std::vector<std::string> values;
  if (encoding == 0 || encoding == 3) {
    for (std::size_t at = 0;;) {
      // Without a further zero byte this is the end of the data, which makes the rest the last
      // value. Empty data therefore gives one empty value.
      const std::size_t zero = static_cast<std::size_t>(std::find(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                                  bytes.end(), std::uint8_t{0}) -
                                                        bytes.begin());
      std::string_view value = AsChars(bytes.subspan(at, zero - at));
      if (encoding == 0) {
        values.push_back(latin1(value));
      } else {
        if (value.starts_with("\xEF\xBB\xBF")) value.remove_prefix(3);
        values.push_back(SanitizeUtf8(value));
      }
      if (zero == bytes.size()) break;
      at = zero + 1;
    }
    return values;
  }
  if (encoding != 1 && encoding != 2) return values;
  bool bigEndian = encoding == 2;
  std::size_t at = 0;
  if (encoding == 1) {
    if (bytes.size() < 2) return values;
    // Any first pair other than FE FF means little-endian.
    bigEndian = bytes[0] == 0xFE && bytes[1] == 0xFF;
    at = 2;
  }
  for (bool first = true;; first = false) {
    // In encoding 1 the first value's mark is already consumed above, so it is not looked for
    // twice.
    if (!first || encoding == 2) {
      // A value's own byte order mark.
      if (bytes.size() - at >= 2 && ((bytes[at] == 0xFE && bytes[at + 1] == 0xFF) || (bytes[at] == 0xFF && bytes[at + 1] == 0xFE))) {
        bigEndian = bytes[at] == 0xFE;
        at += 2;
      }
    }
    // Moves by whole units from the value's start, so the zeros in 41 00 00 42 end nothing: they
    // belong to two different units.
    std::size_t end = at;
    while (end + 1 < bytes.size() && !(bytes[end] == 0 && bytes[end + 1] == 0)) end += 2;
    const bool ended = end + 1 < bytes.size();
    if (!ended) end = bytes.size();
    // A lone last byte is no unit.
    const std::span<const std::uint8_t> units = bytes.subspan(at, (end - at) & ~std::size_t{1});
    values.push_back(units.empty() ? std::string() : DecodeBytesToText(bigEndian ? 1201 : 1200, units));
    if (!ended) break;
    at = end + 2;
  }
  return values;
}

namespace {

// Whether a frame that ends at next leaves the tag as it should: at its end, at padding, or
// at the header of another frame (an id of capitals and digits).
bool ID3v2FrameFollows(TReadStream& stream, std::int64_t next, std::int64_t end) {
  if (next == end) return true;
  if (next > end) return false;
  std::uint8_t id[4] = {};
  // Asks for no more than the tag has left, so padding of one to three bytes is still recognised.
  const std::size_t got = stream.ReadAt(next, id, static_cast<std::size_t>(std::min<std::int64_t>(4, end - next)));
  if (got >= 1 && id[0] == 0) return true;
  if (got < 4) return false;
  return std::all_of(std::begin(id), std::end(id),
                     [](std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

}  // namespace

std::int64_t ID3v24FrameSize(TReadStream& stream, std::int64_t at, std::int64_t end, const std::uint8_t* h) {
  // A syncsafe size uses seven bits of each byte: 00 00 02 01 is 2 * 128 + 1 = 257, but 513 as a
  // plain number.
  const std::int64_t syncsafe = Syncsafe32(h + 4);
  const std::int64_t plain = Be32(h + 4);
  if (plain == syncsafe) return syncsafe;
  // A syncsafe byte never has its top bit set, so this can only be a plain size.
  if (((h[4] | h[5] | h[6] | h[7]) & 0x80) != 0) return plain;
  // Both readings are possible here, so what follows the frame decides. The syncsafe one is tried
  // first and also wins when neither fits.
  if (ID3v2FrameFollows(stream, at + 10 + syncsafe, end)) return syncsafe;
  return ID3v2FrameFollows(stream, at + 10 + plain, end) ? plain : syncsafe;
}

std::int64_t LeadingID3v2Bytes(TReadStream& stream) {
  std::int64_t at = 0;
  for (int tags = 0; tags < 16; ++tags) {
    std::uint8_t h[10];
    if (stream.ReadAt(at, h, 10) != 10 || std::memcmp(h, "ID3", 3) != 0 || h[3] < 2 || h[3] > 4) break;
    // The stored size leaves out the 10-byte header and the footer. Size bytes 00 00 02 01 in a
    // first tag without a footer give an end of 0 + 10 + 257 = 267.
    const std::int64_t end = at + 10 + Syncsafe32(h + 6) + (h[3] == 4 && (h[5] & 0x10) ? 10 : 0);
    // Gives up the tags counted before as well, not just this one.
    if (end > stream.Size()) return 0;
    at = end;
  }
  return at;
}

}  // namespace orv::fileinfo_detail
