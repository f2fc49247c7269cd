// The ISO 6937 and T.61 pages, in which a letter with a diacritic is two bytes: a prefix byte
// 0xC1-0xCF (the non-spacing diacritic) and the base letter, or a space for the spacing form
// of the diacritic. T51 (20269, ISO 6937), T61 (20261), ISO-IR-99 (99) and T61-7BIT (617).
//
// The 8-bit pages decode with Iso6937BytesToUtf8; T61-7BIT decodes with SevenBitTableToUtf8,
// which drops every byte from 0x80 up, prefixes included. All four encode with
// Utf8ToIso6937Bytes: the 165 prefix pairs first, then the page's mapper. Nothing fails.
// Stateless and re-entrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codepages/sbcs.h"

namespace orv::sbcs {

// A prefix byte waits for the next byte. A pair that stands for a code point gives it; when
// the next byte forms no pair, the prefix alone is dropped and that byte decodes through the
// table as any other (a line break or a letter after a stray prefix is kept). Of several
// prefixes in a row only the last counts; a prefix at the end gives nothing. Other bytes give
// their table cell.
// With replaced, every byte the page leaves undefined becomes U+FFFD and is counted: a
// prefix that forms no pair (followed by another prefix or a byte it does not combine with,
// or at the end) and a byte whose cell is empty.
std::string Iso6937BytesToUtf8(std::string_view bytes, const DecodeTable& table, std::size_t* replaced = nullptr);

// The decoder of page id (20269, 20261 or 99) with undefined bytes as U+FFFD: appends to out
// and returns true; false for any other id.
bool Iso6937PageToUtf8Replacing(std::int32_t id, std::string_view bytes, std::string& out, std::size_t& replaced);

// Bytes 0x00-0x22 are copied; every other code point, read by ReadUtf8CodePoint, is written
// as its prefix pair when it has one, else as the mapper's byte, else dropped. Malformed input
// can give more bytes than it has (a stray 0xE9 gives 0xC2 0x65).
std::string Utf8ToIso6937Bytes(std::string_view text, MapperFunction mapper);

std::string Cp20269ToUtf8(std::string_view bytes);
std::int32_t UnicodeCharToCp20269(std::uint32_t codePoint) noexcept;
std::string Utf8ToCp20269(std::string_view text);

std::string Cp20261ToUtf8(std::string_view bytes);
std::int32_t UnicodeCharToCp20261(std::uint32_t codePoint) noexcept;
std::string Utf8ToCp20261(std::string_view text);

std::string Cp99ToUtf8(std::string_view bytes);
std::int32_t UnicodeCharToCp99(std::uint32_t codePoint) noexcept;
std::string Utf8ToCp99(std::string_view text);

std::string Cp617ToUtf8(std::string_view bytes);
std::int32_t UnicodeCharToCp617(std::uint32_t codePoint) noexcept;
std::string Utf8ToCp617(std::string_view text);

}  // namespace orv::sbcs
