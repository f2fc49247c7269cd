// Row types of the generated code page catalogue tables (src/codepages/generated/catalogue_*.inc).
// Internal to the catalogue; other code uses codepages/catalogue.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::catalogue_detail {

// Bits of PageRow::flags.
inline constexpr std::uint8_t kMultiByte = 0x01;        // IsMultiByteCodePage
inline constexpr std::uint8_t kSevenBit = 0x02;         // IsSevenBitCodePage
inline constexpr std::uint8_t kUnicodeAllChars = 0x04;  // a Unicode form that stores every character
inline constexpr std::uint8_t kUnicodePartial = 0x08;   // a Unicode form limited to part of Unicode

// One catalogued code page: its four names, its classification and its aliases.
struct PageRow {
  std::int32_t id;
  std::string_view key;
  std::string_view isoName;
  std::string_view shortName;
  std::string_view longName;
  std::int8_t family;
  std::int8_t alphabet;
  std::int8_t byteLength;
  std::int8_t base;
  std::uint8_t rangeFlags;
  std::uint8_t flags;
  std::int64_t charCount;
  std::uint16_t aliasBegin;  // index into kAliases
  std::uint16_t aliasCount;
};

// A segment of a caption or description: the interface text number lang when lang > 0,
// otherwise the fixed text.
struct TextSegment {
  std::int16_t lang;
  std::string_view text;
};

struct SegmentRange {
  std::uint16_t begin;  // index into kTextSegments
  std::uint16_t count;
};

struct CaptionRow {
  std::int32_t id;
  SegmentRange nameFirst;
  SegmentRange languageFirst;
};

struct DescriptionRow {
  std::int32_t id;
  SegmentRange segments;
};

// A normalised name accepted by the name parser.
struct ParseName {
  std::string_view name;
  std::int32_t id;
};

// The row of a catalogued id; nullptr for any other id.
const PageRow* FindPage(std::int32_t id) noexcept;

// The normal form in which the name parser looks a name up.
std::string NormaliseCodePageName(std::string_view name);

}  // namespace orv::catalogue_detail
