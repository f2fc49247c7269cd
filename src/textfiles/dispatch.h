// The choice of converter for a code page id, and the byte-array converters built on it.
//
// Every id falls into one class. Id 1 (ANSI) is taken as 2 (WIN-ANSI), which converts
// through the page of GetAnsiCodePage (textfiles/ansi_codepage.h). 5205 converts like 1019
// and 22002 like 28601. Ids without a converter (3, 4, 6, 7, 101, 102 and every id the
// code page subsystems do not convert) pass text through unchanged.
//
// Stateless; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// A dynamic array of bytes: the result of EncodeTextToBytes.
using TByteArray = std::vector<std::uint8_t>;

enum class CodePageClass : std::int32_t {
  Utf8,           // 65001, 65002
  Utf16,          // 1200 (LE), 1201 (BE)
  Ucs2,           // 13491 (LE), 13489 (BE): UTF-16 without supplementary characters
  Utf32,          // 12000, 12010 (LE), 12001, 12011 (BE)
  Utf7,           // 65000, 64999
  Utf1,           // 100
  UtfEbcdic,      // 1211
  Gb18030,        // 54936
  Ascii,          // 0
  WinAnsi,        // 1, 2: the system ANSI page
  PlatformTable,  // the 20 pages of textfiles/platform_pages.h
  SingleByte,     // a page of the single-byte subsystem (Cp<id>ToUtf8 / Utf8ToCp<id>)
  PassThrough,    // no converter: bytes and text unchanged
};

CodePageClass GetCodePageClass(std::int32_t codePage) noexcept;

// True when the two ids read and write bytes alike: the same id, ids 1 and 2 and the system
// ANSI page they stand for, ids that share their converters (5205 and 1019, 22002 and
// 28601), and the ids of one Unicode form and byte order (65001 and 65002; 12000 and 12010;
// 12001 and 12011). Ids without a converter are alike only to themselves.
bool CodePagesConvertAlike(std::int32_t a, std::int32_t b) noexcept;

// True when a text read in the code page, with no U+FFFD put for malformed bytes, is
// written in it as exactly the bytes it was read from (its mark aside): UTF-8, UTF-16 and
// UTF-32. Not so for the pages in which one character has several byte forms.
bool CodePageWritesCleanTextAsRead(std::int32_t codePage) noexcept;

// True when bytes of the id can be turned into text (the class is not PassThrough and its
// converter exists).
bool CodePageHasDecoder(std::int32_t codePage) noexcept;

// True when a file read in readCodePage for writing in writeCodePage (kCodePageKeep: in the
// same code page) may hold U+FFFD for bytes that are malformed or undefined in it: the
// double-byte pages, GB18030, UTF-16, UTF-32, UTF-7, UTF-1, UTF-EBCDIC, US-ASCII, the
// single-byte pages that leave a byte undefined, and UTF-8 written in another form (UTF-8
// written as UTF-8 keeps its bytes as they are).
bool CodePageCanReadWithLosses(std::int32_t readCodePage, std::int32_t writeCodePage) noexcept;

// The bytes of text in the code page. An empty text gives the empty array, also with
// withBom. With withBom the mark is put first: EF BB BF (65001, 65002), FF FE (1200, 13491),
// FE FF (1201, 13489), FF FE 00 00 (12000, 12010), 00 00 FE FF (12001, 12011), F7 64 4C
// (100), DD 73 66 73 (1211, by its encoder), U+FEFF encoded with the text (64999, 65000);
// no other id has one. Code points above U+FFFF become "?" in 13489, 13491, 64999 and
// 65000; every byte 0x80 or above of the text's UTF-8 becomes "?" in id 0.
TByteArray EncodeTextToBytes(std::string_view text, std::int32_t codePage, bool withBom);

// The text of bytes in the code page; the mark is skipped where the id has one (the same
// marks; 2B 2F 76 38 2D for 64999 and 65000, never a mark for 54936). Id 0 turns every byte
// 0x80 or above into a space. Ids without a decoder give the empty text.
std::string DecodeBytesToText(std::int32_t codePage, std::span<const std::uint8_t> bytes);
std::string DecodeBytesToText(std::int32_t codePage, std::string_view bytes);

// The text of bytes as they stand, for showing what one byte sequence means: no mark is
// skipped (a leading U+FEFF is a character; UTF-EBCDIC's decoder still takes its signature),
// and replaced gets the number of U+FFFD the decoder put for bytes that are malformed or
// undefined in the page (double-byte pages, GB18030, the odd last byte of UTF-16).
std::string DecodeBytesToTextAsIs(std::int32_t codePage, std::span<const std::uint8_t> bytes, std::size_t& replaced);

}  // namespace orv
