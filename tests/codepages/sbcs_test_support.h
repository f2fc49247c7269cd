// Helpers of the single-byte page tests: case tables of decoded and encoded texts and of
// single cells, run through the dispatch by page id.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "codepages/sbcs_pages.h"
#include "common/test_util.h"
#include "platform/utf8.h"

namespace orv::sbcs::testing {

inline constexpr char32_t kEmpty = kEmptyCell;

inline std::string Utf8(std::u32string_view codePoints) {
  std::string out;
  for (char32_t cp : codePoints) utf8::Append(out, cp);
  return out;
}

using test::Hex;

inline std::string Decode(std::int32_t page, std::string_view bytes) {
  std::string out;
  EXPECT_EQ(SbcsToUtf8(page, bytes, out), SbcsStatus::kConverted) << "page " << page;
  return out;
}

inline std::string Encode(std::int32_t page, std::string_view text) {
  std::string out;
  EXPECT_EQ(Utf8ToSbcs(page, text, out), SbcsStatus::kConverted) << "page " << page;
  return out;
}

inline std::int32_t Map(std::int32_t page, char32_t cp) {
  const SbcsPage* p = FindSbcsPage(page);
  if (p == nullptr || p->mapper == nullptr) {
    ADD_FAILURE() << "page " << page << " has no mapper";
    return -2;
  }
  return p->mapper(cp);
}

// Byte strings given as bytes, texts as code points.
struct DecodeCase {
  const char* what;
  std::int32_t page;
  std::string_view bytes;
  std::u32string_view text;
};
struct EncodeCase {
  const char* what;
  std::int32_t page;
  std::u32string_view text;
  std::string_view bytes;
};
// Encoder input that is not (only) well-formed UTF-8.
struct RawEncodeCase {
  const char* what;
  std::int32_t page;
  std::string_view input;
  std::string_view bytes;
};

inline void RunCases(std::span<const DecodeCase> cases) {
  for (const DecodeCase& c : cases)
    EXPECT_EQ(Hex(Decode(c.page, c.bytes)), Hex(Utf8(c.text)))
        << c.what << ": page " << c.page << " decoding " << Hex(c.bytes);
}
inline void RunCases(std::span<const EncodeCase> cases) {
  for (const EncodeCase& c : cases)
    EXPECT_EQ(Hex(Encode(c.page, Utf8(c.text))), Hex(c.bytes))
        << c.what << ": page " << c.page << " encoding " << Hex(Utf8(c.text));
}
inline void RunCases(std::span<const RawEncodeCase> cases) {
  for (const RawEncodeCase& c : cases)
    EXPECT_EQ(Hex(Encode(c.page, c.input)), Hex(c.bytes))
        << c.what << ": page " << c.page << " encoding " << Hex(c.input);
}

// One cell of a page: byte decodes to codePoint (nothing for kEmpty), and codePoint
// encodes to byte (for a keep-ASCII encoder, only code points from U+0080 up are asked).
struct ListedCell {
  std::int32_t page;
  std::uint8_t byte;
  char32_t codePoint;
};

inline void CheckCells(std::span<const ListedCell> cells) {
  for (const ListedCell& c : cells) {
    const std::string byte(1, static_cast<char>(c.byte));
    const std::string text = c.codePoint == kEmpty ? std::string() : Utf8(std::u32string(1, c.codePoint));
    EXPECT_EQ(Hex(Decode(c.page, byte)), Hex(text)) << "page " << c.page << " byte " << Hex(byte);
    if (c.codePoint == kEmpty) continue;
    EXPECT_EQ(Map(c.page, c.codePoint), c.byte) << "page " << c.page << " mapper for " << Hex(text);
    EXPECT_EQ(Hex(Encode(c.page, text)), Hex(byte)) << "page " << c.page << " encoding " << Hex(text);
  }
}

// Decodes and encodes one code point: the byte it gives, "" when it is dropped.
inline std::string EncodeOne(std::int32_t page, char32_t cp) {
  return Encode(page, Utf8(std::u32string(1, cp)));
}

}  // namespace orv::sbcs::testing
