// The calls of the codec into the other code page subsystems, gathered in one place: the
// catalogue's classification, the coverage test and the single-byte converters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv::textfiles::detail {

// IsUnicodeCodePage (id, full range only): the forms that store every character.
bool IsFullRangeUnicodePage(std::int32_t codePage) noexcept;

// CheckCodePageCoverage with no limit and without codes: true when every character fits;
// unstorable gets each unstorable character once, in text order.
bool CheckCoverage(std::int32_t codePage, std::string_view text, TStrArray& unstorable);

// The per-page converters of the single-byte subsystem (Cp<id>ToUtf8 / Utf8ToCp<id>),
// UTF-EBCDIC and GB18030. The converters append to out and return false, leaving out alone,
// when the id has none (yet).
bool HasSingleByteConverter(std::int32_t codePage) noexcept;
// The page's decoder turns every byte into text on its own (a table engine), so that bytes
// can be decoded piece by piece; its encoder likewise takes every character on its own.
bool SingleByteDecodesByteWise(std::int32_t codePage) noexcept;
bool SingleByteEncodesCharWise(std::int32_t codePage) noexcept;
// The page keeps the bytes 0x00-0x7F as ASCII in both directions (as every ANSI page does).
bool SingleBytePageKeepsAscii(std::int32_t codePage) noexcept;
bool SingleByteToUtf8(std::int32_t codePage, std::string_view bytes, std::string& out);
// The same, with every byte the page leaves undefined as U+FFFD, counted in replaced (a
// file's reading); SingleByteLeavesBytesUndefined tells whether the page has such bytes.
bool SingleByteToUtf8Replacing(std::int32_t codePage, std::string_view bytes, std::string& out,
                               std::size_t& replaced);
bool SingleByteLeavesBytesUndefined(std::int32_t codePage) noexcept;
bool Utf8ToSingleByte(std::int32_t codePage, std::string_view text, std::string& out);
// replaced (when given): malformed sequences as U+FFFD, counted (see codepages/utf_ebcdic.h).
bool UtfEbcdicToUtf8(std::string_view bytes, std::string& out, std::size_t* replaced = nullptr);
bool Utf8ToUtfEbcdic(std::string_view text, bool withSignature, std::string& out);
// replaced (when given) grows by the number of U+FFFD the decoder put for malformed codes.
bool Gb18030ToUtf8(std::string_view bytes, std::string& out, std::size_t* replaced = nullptr);
bool Utf8ToGb18030(std::string_view text, std::string& out);

}  // namespace orv::textfiles::detail
