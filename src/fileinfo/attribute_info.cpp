/*
 * Finds the rating a media file carries in its own metadata and the target a link points to.
 * ReadStoredRating opens the file and picks one container reader by extension; that reader steps
 * from header to header and passes an XMP packet to XmpRating or turns a binary value into a
 * percentage itself. The readers meet on a 0 to 99 scale, which RatingToStars folds into 0 to 5
 * stars. TAttributeInfo drives this from ReadFromFile, which resets the object, checks that the
 * name exists and then fills Rating or Link. Unreadable or malformed data ends a search quietly,
 * with 0 or an empty text.
 */
#include "fileinfo/attribute_info.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "fileinfo/detail/id3v2_frames.h"
#include "fileinfo/detail/texts.h"
#include "fileinfo/exif_reader.h"
#include "fileinfo/shell_link.h"
#include "platform/utf8.h"

namespace orv {
namespace {

using fileinfo_detail::Be32;
using fileinfo_detail::Le32;
using fileinfo_detail::Syncsafe32;
using fileinfo_detail::UpperAscii;
using fileinfo_detail::Le16;
using fileinfo_detail::Le64;
using fileinfo_detail::Be64;

// XMP packets larger than this are not searched.
constexpr std::int64_t kMaxXmpBytes = 4 << 20;
// Blocks walked at most in one container level.
constexpr int kMaxBlocks = 100000;


// Rating steps of 1 to 5 stars on the 0 to 99 scale.
std::int32_t StarsToPercent(std::int64_t stars) noexcept {
  // Indexed by the star count. Each step lies in the band that RatingToStars maps back to the same
  // count: 4 stars give 75, and 75 gives 4 stars again. Counts above 5 are read as 5.
  static constexpr std::int32_t kPercent[] = {0, 1, 25, 50, 75, 99};
  if (stars <= 0) return 0;
  return kPercent[std::min<std::int64_t>(stars, 5)];
}

// Limits the value while it is still 64 bits wide, so a huge number cannot wrap in the narrowing
// cast: 5000000000 gives 99.
std::int32_t ClampPercent(std::int64_t value) noexcept {
  return value <= 0 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(value, 99));
}

// The integer at the start of a text (blanks, sign, digits; a fraction is cut); false when
// there is none.
bool LeadingInteger(std::string_view text, std::int64_t& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Remembers where the digits start, both to tell "no digits" from a zero and to stop after 12
  // digits, which keeps v below 10^12 and far from overflow. "4.5" gives 4 and "-1" gives -1.
  const std::size_t first = i;
  std::int64_t v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - first < 12) v = v * 10 + (text[i++] - '0');
  // The caller's value is left untouched when there is no digit.
  if (i == first) return false;
  value = negative ? -v : v;
  return true;
}

// The value of an XMP property written as an attribute (name="v") or an element
// (<name>v</name>); false when the name is not there.
bool XmpProperty(std::string_view xmp, std::string_view name, std::string_view& value) {
  // Tries each occurrence of the name in turn, since the same letters may also stand in a closing
  // tag, in a longer name or in plain text.
  for (std::size_t at = xmp.find(name); at != std::string_view::npos; at = xmp.find(name, at + 1)) {
    // Only a blank or '<' may stand before the name. This passes over the closing tag, where '/'
    // precedes it, and longer names that merely end in the same letters.
    if (at > 0 && xmp[at - 1] != ' ' && xmp[at - 1] != '<' && xmp[at - 1] != '\t' && xmp[at - 1] != '\n' &&
        xmp[at - 1] != '\r') {
      continue;
    }
    std::size_t i = at + name.size();
    while (i < xmp.size() && (xmp[i] == ' ' || xmp[i] == '\t' || xmp[i] == '\r' || xmp[i] == '\n')) ++i;
    if (i >= xmp.size()) return false;
    // What follows the name decides its form: '=' for an attribute, '>' for an element. With
    // anything else, such as further letters of a longer name, the search goes on.
    if (xmp[i] == '=') {
      ++i;
      while (i < xmp.size() && (xmp[i] == ' ' || xmp[i] == '\t' || xmp[i] == '\r' || xmp[i] == '\n')) ++i;
      if (i >= xmp.size() || (xmp[i] != '"' && xmp[i] != '\'')) continue;
      // The closing quote must be of the same kind as the opening one, so the other kind may stand
      // inside the value.
      const std::size_t end = xmp.find(xmp[i], i + 1);
      if (end == std::string_view::npos) return false;
      value = xmp.substr(i + 1, end - i - 1);
      return true;
    }
    if (xmp[i] == '>') {
      const std::size_t end = xmp.find('<', i + 1);
      if (end == std::string_view::npos) return false;
      value = xmp.substr(i + 1, end - i - 1);
      return true;
    }
  }
  return false;
}

// Reads a packet as text, cut to kMaxXmpBytes and to what the stream still holds. The second
// resize keeps just the bytes really read, so a short read leaves no zero bytes at the end. A size
// of zero or less, or a position outside the stream, gives an empty text, in which XmpRating finds
// nothing.
std::string ReadXmpAt(TReadStream& stream, std::int64_t pos, std::int64_t size) {
  if (size <= 0 || pos < 0 || pos > stream.Size()) return {};
  size = std::min({size, kMaxXmpBytes, stream.Size() - pos});
  std::string text(static_cast<std::size_t>(size), '\0');
  text.resize(stream.ReadAt(pos, text.data(), text.size()));
  return text;
}

// Exif rating tags of the first directory: RatingPercent before Rating; -1 when neither.
std::int32_t ExifRating(const TExifReader& exif) {
  // -1 keeps "no such tag" apart from a stored rating of 0. The star value is only remembered,
  // because the percentage tag may still follow and then wins.
  std::int32_t stars = -1;
  for (const TExifItem& item : exif.Items) {
    // Types 3 and 4 are the 16-bit and 32-bit unsigned integers of TIFF; a rating tag of another
    // type is passed over.
    if (item.DirIndex != 0 || (item.DataType != 3 && item.DataType != 4)) continue;
    if (item.TagId == 0x4749) return ClampPercent(item.IntValue);
    if (item.TagId == 0x4746) stars = StarsToPercent(item.IntValue);
  }
  return stars;
}

// The ISO media box at pos: its type, where its payload starts and its end; false when no
// box header fits before limit.
bool IsoBox(TReadStream& s, std::int64_t pos, std::int64_t limit, std::array<char, 4>& type, std::int64_t& payload,
            std::int64_t& end) {
  std::uint8_t h[16];
  // A box starts with a 32-bit big-endian size and four type characters. The size counts this
  // header too.
  if (limit - pos < 8 || s.ReadAt(pos, h, 8) != 8) return false;
  std::memcpy(type.data(), h + 4, 4);
  std::uint64_t size = Be32(h);
  payload = pos + 8;
  // Size 1 announces a 64-bit size behind the type, so the payload starts 16 bytes in instead of
  // 8. Size 0 means the box runs to the end of the enclosing range.
  if (size == 1) {
    if (limit - pos < 16 || s.ReadAt(pos + 8, h + 8, 8) != 8) return false;
    size = Be64(h + 8);
    payload = pos + 16;
  } else if (size == 0) {
    size = static_cast<std::uint64_t>(limit - pos);
  }
  // A size smaller than the box's own header would keep the walk from moving on, and one beyond
  // limit would leave the parent box. The comparison is unsigned and comes before the cast, so a
  // size above the signed range is refused as well. A plain box of size 8 is valid and empty:
  // payload equals end.
  if (size < static_cast<std::uint64_t>(payload - pos) || size > static_cast<std::uint64_t>(limit - pos)) return false;
  end = pos + static_cast<std::int64_t>(size);
  return true;
}

// Finds the first box of the type among the boxes in [pos, limit).
bool FindIsoBox(TReadStream& s, std::int64_t pos, std::int64_t limit, std::string_view wanted, std::int64_t& payload,
                std::int64_t& end) {
  // Looks at siblings only and does not descend into boxes. After false, payload and end may hold
  // the bounds of the last box visited, so callers use them only after true.
  for (int n = 0; n < kMaxBlocks && pos < limit; ++n) {
    std::array<char, 4> type{};
    if (!IsoBox(s, pos, limit, type, payload, end)) return false;
    if (std::string_view(type.data(), 4) == wanted) return true;
    pos = end;
  }
  return false;
}

// The ID3v2 frames of a tag body in [pos, end): the popularimeter's rating byte, -1 when
// none is there.
std::int32_t PopmByte(TReadStream& s, std::int64_t pos, std::int64_t end, int version) {
  // Version 2.2 frames have a 3-letter id and a 3-byte size, 6 bytes in all. Later versions have a
  // 4-letter id, a 4-byte size and two flag bytes, 10 in all.
  const int headerSize = version == 2 ? 6 : 10;
  for (int n = 0; n < kMaxBlocks && end - pos >= headerSize; ++n) {
    std::uint8_t h[10];
    if (s.ReadAt(pos, h, static_cast<std::size_t>(headerSize)) != static_cast<std::size_t>(headerSize)) return -1;
    if (h[0] == 0) return -1;  // padding
    std::int64_t size = 0;
    std::string_view id(reinterpret_cast<const char*>(h), version == 2 ? 3 : 4);
    std::uint16_t flags = 0;
    if (version == 2) {
      size = fileinfo_detail::Be24(h + 3);
    } else {
      // Version 2.3 stores a plain 32-bit size. For 2.4 the size comes from ID3v24FrameSize, which
      // also gets the bounds of the tag.
      size = version == 4 ? fileinfo_detail::ID3v24FrameSize(s, pos, end, h) : Be32(h + 4);
      flags = static_cast<std::uint16_t>((h[8] << 8) | h[9]);
    }
    const std::int64_t body = pos + headerSize;
    // A frame that claims more than the rest of the tag ends the search, because no later frame
    // could be located from it.
    if (size > end - body) return -1;
    if (id == "POPM" || id == "POP") {
      std::int64_t start = body;
      std::int64_t length = size;
      // With this flag, four bytes of length stand before the frame's data and are not part of it.
      if (version == 4 && (flags & 0x0001) != 0) {  // data length indicator
        start += 4;
        length -= 4;
      }
      // The clamp limits the memory a frame can ask for and also turns a negative length, left
      // when an indicator is flagged in a frame shorter than four bytes, into an empty read.
      std::vector<std::uint8_t> data(static_cast<std::size_t>(std::clamp<std::int64_t>(length, 0, 64 * 1024)));
      data.resize(s.ReadAt(start, data.data(), data.size()));
      if (version == 4 && (flags & 0x0002) != 0)
        data = fileinfo_detail::ResynchronisedBytes(data);  // frame unsynchronisation
      // The body is an e-mail text ended by a zero byte, then the rating byte, then a play
      // counter. The bytes 'a', 0, 196 give 196. The first such frame decides: without a byte
      // behind the zero the answer is -1, and no later frame is tried.
      const auto zero = std::find(data.begin(), data.end(), std::uint8_t{0});
      if (zero != data.end() && zero + 1 != data.end()) return *(zero + 1);
      return -1;
    }
    pos = body + size;
  }
  return -1;
}

// Popularimeter byte to the 0 to 99 scale, in the ranges a desktop shell shows as stars.
std::int32_t PopmToPercent(std::int32_t value) {
  // The steps returned are those of StarsToPercent, so a byte of 196 becomes 75 and then 4 stars,
  // and 255 becomes 99 and then 5. The -1 of PopmByte becomes 0 here.
  if (value <= 0) return 0;
  if (value < 32) return 1;
  if (value < 96) return 25;
  if (value < 160) return 50;
  if (value < 224) return 75;
  return 99;
}

// The identifiers below are kept in the byte order of the file, so they can be compared with
// memcmp and need no conversion.
constexpr std::uint8_t kAsfHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                         0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr std::uint8_t kAsfExtendedContent[16] = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                                  0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
constexpr std::uint8_t kXmpUuid[16] = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8,
                                       0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};

// Walks the records behind a 16-bit count: name length in bytes, UTF-16LE name, value type, value
// length, value. Each length is checked against end before it is used, and a record that does not
// fit makes the whole result 0.
std::int32_t AsfDescriptorsRating(TReadStream& s, std::int64_t pos, std::int64_t end) {
  std::uint8_t b[8];
  if (end - pos < 2 || s.ReadAt(pos, b, 2) != 2) return 0;
  const std::uint32_t count = Le16(b);
  pos += 2;
  static const std::u16string kName = u"WM/SharedUserRating";
  for (std::uint32_t i = 0; i < count; ++i) {
    if (end - pos < 2 || s.ReadAt(pos, b, 2) != 2) return 0;
    const std::int64_t nameLength = Le16(b);
    // The extra 4 bytes are the type and value length behind the name, so the read after the name
    // stays inside the object.
    if (end - pos - 2 < nameLength + 4) return 0;
    std::vector<std::uint8_t> name(static_cast<std::size_t>(nameLength));
    if (s.ReadAt(pos + 2, name.data(), name.size()) != name.size()) return 0;
    pos += 2 + nameLength;
    if (s.ReadAt(pos, b, 4) != 4) return 0;
    const std::uint16_t type = Le16(b);
    const std::int64_t valueLength = Le16(b + 2);
    pos += 4;
    if (end - pos < valueLength) return 0;
    std::u16string text;
    // Stops at a terminating zero, so a name matches whether or not its length counts the
    // terminator. A single odd byte at the end is ignored.
    for (std::size_t k = 0; k + 1 < name.size(); k += 2) {
      const auto unit = static_cast<char16_t>(Le16(name.data() + k));
      if (unit == 0) break;
      text.push_back(unit);
    }
    if (text == kName) {
      // At most 8 bytes of the value are fetched, whatever length the record claims. The type must
      // then agree with the length, or the rating counts as absent.
      std::uint8_t v[8] = {};
      const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(valueLength, 8));
      if (s.ReadAt(pos, v, want) != want) return 0;
      std::int64_t value = 0;
      if (type == 3 && valueLength >= 4)
        value = Le32(v);  // DWORD
      else if (type == 4 && valueLength >= 8)
        value = static_cast<std::int64_t>(Le64(v) & 0x7FFFFFFF);  // QWORD
      else if (type == 5 && valueLength >= 2)
        value = Le16(v);  // WORD
      else
        return 0;
      // The stored number is already on the 0 to 99 scale and only needs limiting, unlike the star
      // counts of XMP.
      return ClampPercent(value);
    }
    pos += valueLength;
  }
  return 0;
}

}  // namespace

// The bands also take values between the usual steps, which percentage tags may hold: 60 gives 3
// stars although StarsToPercent never produces it.
std::int32_t RatingToStars(std::int32_t percent) noexcept {
  if (percent <= 0) return 0;
  if (percent <= 11) return 1;
  if (percent <= 35) return 2;
  if (percent <= 66) return 3;
  if (percent <= 85) return 4;
  return 5;
}

// The star property is asked first and wins whenever it holds a number, even 0 or -1, which both
// give 0. The percentage property counts only when the first is absent or not numeric. An
// xmp:Rating of "4" gives 75, and so does a MicrosoftPhoto:Rating of "75".
std::int32_t XmpRating(std::string_view xmp) noexcept {
  std::string_view value;
  std::int64_t number = 0;
  if (XmpProperty(xmp, "xmp:Rating", value) && LeadingInteger(value, number)) return StarsToPercent(number);
  if (XmpProperty(xmp, "MicrosoftPhoto:Rating", value) && LeadingInteger(value, number)) return ClampPercent(number);
  return 0;
}

// Steps over the marker segments by their lengths and stops at the image data, so no pixel data is
// searched.
std::int32_t JpegRating(TReadStream& s) {
  std::uint8_t b[4];
  if (s.ReadAt(0, b, 2) != 2 || b[0] != 0xFF || b[1] != 0xD8) return 0;
  std::int64_t pos = 2;
  // Below zero means nothing found yet. XmpRating never returns less than 0, so only the first XMP
  // segment is read, while an Exif block without a rating tag leaves room for a later one.
  std::int32_t exifRating = -1;
  std::int32_t xmpRating = -1;
  // The length is given explicitly because the closing zero byte belongs to the identifier; a view
  // made from the literal alone would end before it.
  static constexpr std::string_view kXmpHead("http://ns.adobe.com/xap/1.0/\0", 29);
  for (int n = 0; n < kMaxBlocks; ++n) {
    if (s.ReadAt(pos, b, 2) != 2 || b[0] != 0xFF) break;
    const std::uint8_t marker = b[1];
    // A marker may be preceded by any number of 0xFF bytes. Moving on by one lets the last of them
    // start the marker.
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    // These markers stand alone without a length field. Reading one would take the next marker for
    // a length.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // image data or the end
    if (s.ReadAt(pos + 2, b, 2) != 2) break;
    // The length counts its own two bytes, so anything below 2 is malformed. A length of 16 leaves
    // 14 bytes of data and puts the next marker 18 bytes after this one.
    const std::int64_t length = (b[0] << 8) | b[1];
    if (length < 2) break;
    const std::int64_t data = pos + 4;
    const std::int64_t dataSize = length - 2;
    if (marker == 0xE1 && dataSize > 6) {
      std::string head(29, '\0');
      head.resize(s.ReadAt(data, head.data(), head.size()));
      if (exifRating < 0 && head.compare(0, 6, std::string_view("Exif\0\0", 6)) == 0) {
        // The block is handed over with its Exif identifier still in front, so SkipExifHeader
        // keeps its default here, unlike in TiffRating.
        std::vector<std::uint8_t> block(static_cast<std::size_t>(dataSize));
        block.resize(s.ReadAt(data, block.data(), block.size()));
        TMemoryReadStream exifStream(std::span<const std::uint8_t>(block.data(), block.size()));
        TExifReader exif;
        if (exif.ReadFromStream(exifStream, 0)) exifRating = ExifRating(exif);
      } else if (xmpRating < 0 && head == kXmpHead) {
        const std::string xmp = ReadXmpAt(s, data + 29, dataSize - 29);
        xmpRating = XmpRating(xmp);
      }
    }
    pos = data + dataSize;
  }
  // An XMP rating above zero wins. Otherwise the Exif value counts, with "not found" raised to 0.
  if (xmpRating > 0) return xmpRating;
  return std::max(exifRating, 0);
}

std::int32_t TiffRating(TReadStream& s) {
  TExifReader exif;
  exif.SkipExifHeader = true;
  if (!exif.ReadFromStream(s, 0)) return 0;
  for (const TExifItem& item : exif.Items) {
    // Tag 700 of the first directory holds the XMP packet in TIFF files, stored as bytes (type 1)
    // or as undefined data (type 7). It goes before the Exif rating tags, which are used only when
    // it gives no rating above zero.
    if (item.DirIndex == 0 && item.TagId == 700 && (item.DataType == 1 || item.DataType == 7)) {
      const std::int32_t rating = XmpRating(ReadXmpAt(s, item.ValuePos, item.ByteSize));
      if (rating > 0) return rating;
    }
  }
  return std::max(ExifRating(exif), 0);
}

// Looks in two places, a top-level uuid box with the XMP identifier and the path moov, udta, XMP_.
// The first rating above zero in file order is returned, and a malformed box ends the walk with 0.
std::int32_t IsoMediaRating(TReadStream& s) {
  const std::int64_t size = s.Size();
  std::int64_t pos = 0;
  for (int n = 0; n < kMaxBlocks && pos < size; ++n) {
    std::array<char, 4> type{};
    std::int64_t payload = 0, end = 0;
    if (!IsoBox(s, pos, size, type, payload, end)) break;
    const std::string_view name(type.data(), 4);
    if (name == "uuid") {
      std::uint8_t id[16];
      // The payload of a uuid box begins with its 16-byte identifier; the packet is what follows.
      if (end - payload >= 16 && s.ReadAt(payload, id, 16) == 16 && std::memcmp(id, kXmpUuid, 16) == 0) {
        const std::int32_t rating = XmpRating(ReadXmpAt(s, payload + 16, end - payload - 16));
        if (rating > 0) return rating;
      }
    } else if (name == "moov") {
      std::int64_t udta = 0, udtaEnd = 0, xmp = 0, xmpEnd = 0;
      // The second search depends on the bounds set by the first, so the order of the two calls
      // matters.
      if (FindIsoBox(s, payload, end, "udta", udta, udtaEnd) && FindIsoBox(s, udta, udtaEnd, "XMP_", xmp, xmpEnd)) {
        const std::int32_t rating = XmpRating(ReadXmpAt(s, xmp, xmpEnd - xmp));
        if (rating > 0) return rating;
      }
    }
    pos = end;
  }
  return 0;
}

std::int32_t Id3v2Rating(TReadStream& s) {
  std::uint8_t h[10];
  if (s.ReadAt(0, h, 10) != 10 || std::memcmp(h, "ID3", 3) != 0) return 0;
  const int version = h[3];
  if (version < 2 || version > 4) return 0;
  const std::uint8_t flags = h[5];
  // Each size byte carries 7 bits, and the 10-byte header is not counted. The bytes 0, 0, 2, 1
  // mean 2 * 128 + 1 = 257, so the tag ends at 267, or earlier if the stream does.
  const std::int64_t tagSize = Syncsafe32(h + 6);
  const std::int64_t end = std::min<std::int64_t>(10 + tagSize, s.Size());
  std::int64_t pos = 10;
  // This flag covers the tag as a whole only before version 2.4; in 2.4 PopmByte undoes it frame
  // by frame. Positions in the restored copy start at 0 behind the tag header, not at 10.
  if ((flags & 0x80) != 0 && version < 4) {
    // The whole tag is unsynchronised: undo it in memory.
    if (end - pos > fileinfo_detail::kID3v2MaxUnsynchronisedBytes) return 0;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(end - pos));
    raw.resize(s.ReadAt(pos, raw.data(), raw.size()));
    const std::vector<std::uint8_t> plain = fileinfo_detail::ResynchronisedBytes(raw);
    TMemoryReadStream body(std::span<const std::uint8_t>(plain.data(), plain.size()));
    std::int64_t start = 0;
    // The size of a version 2.3 extended header leaves out its own four bytes, hence the 4 added.
    // If it points past the body, PopmByte finds no room for a frame and the rating is 0.
    if (version == 3 && (flags & 0x40) != 0) {
      std::uint8_t e[4];
      if (body.ReadAt(0, e, 4) != 4) return 0;
      start = 4 + static_cast<std::int64_t>(Be32(e));
    }
    return PopmToPercent(PopmByte(body, start, body.Size(), version));
  }
  if ((flags & 0x40) != 0 && version >= 3) {
    std::uint8_t e[4];
    if (s.ReadAt(pos, e, 4) != 4) return 0;
    // Version 2.3 stores a plain size without its own four bytes; version 2.4 stores a
    // 7-bit-per-byte size that already includes them.
    pos += version == 3 ? 4 + static_cast<std::int64_t>(Be32(e)) : static_cast<std::int64_t>(Syncsafe32(e));
  }
  return PopmToPercent(PopmByte(s, pos, end, version));
}

std::int32_t AsfRating(TReadStream& s) {
  std::uint8_t h[30];
  if (s.ReadAt(0, h, 30) != 30 || std::memcmp(h, kAsfHeader, 16) != 0) return 0;
  // The smaller value is taken while both are unsigned, so an enormous stored size cannot turn
  // negative in the cast.
  const std::int64_t headerEnd = static_cast<std::int64_t>(std::min<std::uint64_t>(Le64(h + 16), s.Size()));
  const std::uint32_t count = Le32(h + 24);
  std::int64_t pos = 30;
  for (std::uint32_t i = 0; i < count && i < kMaxBlocks; ++i) {
    std::uint8_t o[24];
    if (headerEnd - pos < 24 || s.ReadAt(pos, o, 24) != 24) break;
    const std::uint64_t size = Le64(o + 16);
    // The size includes the 24 bytes of identifier and size. A smaller one would stall the walk, a
    // larger one would leave the header.
    if (size < 24 || size > static_cast<std::uint64_t>(headerEnd - pos)) break;
    if (std::memcmp(o, kAsfExtendedContent, 16) == 0) {
      // The first object of this kind decides, even when it holds no rating.
      return AsfDescriptorsRating(s, pos + 24, pos + static_cast<std::int64_t>(size));
    }
    pos += static_cast<std::int64_t>(size);
  }
  return 0;
}

std::int32_t AviRating(TReadStream& s) {
  std::uint8_t h[12];
  if (s.ReadAt(0, h, 12) != 12 || std::memcmp(h, "RIFF", 4) != 0) return 0;
  // The RIFF size does not count the first 8 bytes of the file, so they are added before it is
  // limited to the stream.
  const std::int64_t end = std::min<std::int64_t>(8 + std::int64_t{Le32(h + 4)}, s.Size());
  std::int64_t pos = 12;
  for (int n = 0; n < kMaxBlocks && end - pos >= 8; ++n) {
    if (s.ReadAt(pos, h, 8) != 8) break;
    const std::int64_t size = Le32(h + 4);
    if (std::memcmp(h, "_PMX", 4) == 0) return XmpRating(ReadXmpAt(s, pos + 8, std::min(size, end - pos - 8)));
    // Chunks are padded to an even length and the padding is not part of the size: a chunk of size
    // 5 takes 8 + 5 + 1 = 14 bytes.
    pos += 8 + size + (size & 1);
  }
  return 0;
}

// The extension must already be in upper case, since it is compared as it stands. An extension not
// listed here gives 0, as does a file that cannot be opened.
std::int32_t ReadStoredRating(const std::string& fileName, std::string_view upperExt) {
  try {
    const std::unique_ptr<TFileReadStream> stream = OpenFileStreamOrNull(fileName);
    if (!stream) return 0;
    if (upperExt == "WMV" || upperExt == "WMA") return AsfRating(*stream);
    if (upperExt == "TIFF" || upperExt == "TIF") return TiffRating(*stream);
    if (upperExt == "MP4" || upperExt == "MOV" || upperExt == "M4B" || upperExt == "M4A")
      return IsoMediaRating(*stream);
    if (upperExt == "MP3") return Id3v2Rating(*stream);
    if (upperExt == "JPG" || upperExt == "JFIF") return JpegRating(*stream);
    if (upperExt == "AVI") return AviRating(*stream);
  } catch (...) {
    // A file that cannot be read has no rating.
  }
  return 0;
}

namespace {

std::string UpperExtensionOf(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a folder name, so "/a.b/c" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return UpperAscii(std::string_view(fileName).substr(dot + 1));
}

}  // namespace

std::int32_t GetShellRating(const std::string& fileName) {
  return RatingToStars(ReadStoredRating(fileName, UpperExtensionOf(fileName)));
}

std::string SymbolicLinkTarget(const std::string& fileName) {
  struct stat st {};
  // lstat looks at the link itself, while the stat below follows it and so tells whether the
  // target exists.
  if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
  if (::stat(fileName.c_str(), &st) != 0) return {};  // dangling
  std::string target(4096, '\0');
  const ssize_t length = ::readlink(fileName.c_str(), target.data(), target.size());
  // readlink neither ends the text with a zero nor reports that it cut it. A result that fills the
  // buffer may be incomplete and is treated as none, so the longest target returned has 4095
  // bytes.
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return {};
  target.resize(static_cast<std::size_t>(length));
  return target;
}

TAttributeInfo::TAttributeInfo(const std::string& fileName) {
  Reset();
  if (!fileName.empty()) (void)ReadFromFile(fileName);
}

// Tag is left alone; nothing in the reading sets it.
void TAttributeInfo::Reset() {
  FileName.clear();
  Link.clear();
  Rating = 0;
}

// Sets Rating and leaves the other fields as they are, so it can also be called on its own without
// ReadFromFile.
void TAttributeInfo::ReadRating(const std::string& fileName) {
  Rating = GetShellRating(fileName);
}

void TAttributeInfo::ReadLinkTarget(const std::string& fileName) {
  Link = GetLinkTarget(fileName);
}

void TAttributeInfo::ReadUrlTarget(const std::string& fileName) {
  Link = GetUrlTarget(fileName);
}

// The result tells only whether the name exists: it is true even when nothing was found or reading
// broke off. FileName is set in either case.
bool TAttributeInfo::ReadFromFile(const std::string& fileName) {
  Reset();
  FileName = fileName;
  struct stat st {};
  if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0) {
    // A dangling symbolic link exists as a name but shows nothing.
    return false;
  }
  try {
    ReadByExtension(fileName);
  } catch (...) {
    // Out of memory in a hostile file: what was read stays, nothing leaves the reader.
  }
  return true;
}

void TAttributeInfo::ReadByExtension(const std::string& fileName) {
  const std::string ext = UpperExtensionOf(fileName);
  if (ext == "WMV" || ext == "WMA") {
    ReadRating(fileName);
  } else if (ext == "URL") {
    ReadUrlTarget(fileName);
  } else if (ext == "TIFF" || ext == "TIF" || ext == "MP4" || ext == "MP3" || ext == "MOV" || ext == "M4B" ||
             ext == "M4A") {
    ReadRating(fileName);
  } else if (ext == "LNK") {
    ReadLinkTarget(fileName);
  } else if (ext == "JPG" || ext == "JFIF" || ext == "AVI") {
    ReadRating(fileName);
  }
  // Asked last and only when no target was found, so the target inside a shortcut goes before that
  // of a symbolic link leading to the shortcut. A symbolic link named "x.mp3" gets both a rating
  // and a target.
  if (Link.empty()) Link = SymbolicLinkTarget(fileName);
}

}  // namespace orv
