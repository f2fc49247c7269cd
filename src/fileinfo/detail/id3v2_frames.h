// The byte-level rules of ID3v2 tags that every reader of them shares: undoing
// unsynchronisation and turning a frame's stored bytes into its data.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv {
class TReadStream;
}

namespace orv::fileinfo_detail {

// An unsynchronised tag body is read whole up to this many bytes; the frames beyond are not
// read.
inline constexpr std::int64_t kID3v2MaxUnsynchronisedBytes = 16 << 20;

// The bytes with unsynchronisation undone: each 00 that follows an FF is dropped.
std::vector<std::uint8_t> ResynchronisedBytes(std::span<const std::uint8_t> bytes);

// Turns a frame's stored bytes into its data, in place: undoes the frame's (or, in version
// 4, the tag's) unsynchronisation and drops the grouping byte and the data length the frame
// flags announce. flags are the two flag bytes of versions 3 and 4 (0 for version 2). False,
// with the bytes emptied, for a compressed or encrypted frame, whose data cannot be read.
bool ID3v2FrameData(int version, std::uint16_t flags, bool tagUnsynchronised, std::vector<std::uint8_t>& bytes);

// The values of a text frame's data after its encoding byte (a list holds several, each
// ended by a zero unit: one zero byte in encodings 0 and 3, a zero pair at a unit boundary
// in encodings 1 and 2), each decoded on its own: UTF-16 values by their own byte order
// mark, which they lose (the first value's first two bytes are its mark in encoding 1
// whatever they hold; a later value without one keeps the order of the value before),
// encoding 2 big-endian, encoding 3 as UTF-8 with U+FFFD for stray bytes and without a
// leading mark, encoding 0 through latin1. A trailing zero unit ends the last value and
// leaves an empty one after it; no value holds U+0000. Other encodings give no value.
std::vector<std::string> ID3v2TextValues(std::uint8_t encoding, std::span<const std::uint8_t> bytes,
                                         std::string (*latin1)(std::string_view));

// The data size of the version 4 frame whose 10-byte header h stands at `at`, the tag's
// frames ending at end: the syncsafe size the version prescribes, or the plain 32-bit size
// that some writers (iTunes among them) put there instead, where the syncsafe reading is no
// syncsafe number, or leads to no frame header, padding or the tag's end while the plain one
// does.
std::int64_t ID3v24FrameSize(TReadStream& stream, std::int64_t at, std::int64_t end, const std::uint8_t* h);

// The bytes the ID3v2 tags at the start of a stream take (header, body and a version 4
// footer; tags that follow one another directly count together, up to 16 of them), where
// a raw stream's first header lies; 0 when the stream starts otherwise or a tag claims to
// reach past its end.
std::int64_t LeadingID3v2Bytes(TReadStream& stream);

}  // namespace orv::fileinfo_detail
