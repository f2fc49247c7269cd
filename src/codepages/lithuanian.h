// The Lithuanian pages whose bytes hold accented letters that Unicode has no single character
// for: LST1564 (1564), LST1590-4 (15904), CP776, CP777 and CP778. Such a byte decodes to the
// base letter, for i, j and i with ogonek the combining dot above (U+0307), and the combining
// accent; the encoder composes these sequences back into the one byte.
//
// Decoders are HighHalfTableToUtf8 over the page's table. Encoders run
// Utf8ToBytesComposingAccents with the page's mapper and its cells of several code points.
// Nothing fails: empty cells decode to nothing; code points the page cannot store and marks
// that compose with nothing are dropped. Stateless and re-entrant.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "codepages/detail/sbcs_handwritten.h"
#include "codepages/sbcs.h"

namespace orv::sbcs {

// The composing encoder. Bytes below 0x80 are copied; other code points are read by
// ReadUtf8CodePoint. A mark that ends a sequence cell replaces the byte written last by that
// cell's byte when the letter before it (with U+0307 between, for a cell of three code
// points) forms the cell; otherwise it is dropped. U+0307 after a letter that takes it is
// held back; everything else goes through the mapper.
std::string Utf8ToBytesComposingAccents(std::string_view text, const CodePointMapper& mapper,
                                        std::span<const detail::SequenceCell> sequences);

std::string Cp1564ToUtf8(std::string_view bytes);
std::int32_t UnicodeCharToCp1564(std::uint32_t codePoint) noexcept;
std::string Utf8ToCp1564(std::string_view text);

std::string Cp15904ToUtf8(std::string_view bytes);
std::int32_t UnicodeCharToCp15904(std::uint32_t codePoint) noexcept;
std::string Utf8ToCp15904(std::string_view text);

std::string Cp776ToUtf8(std::string_view bytes);
std::int32_t UnicodeCharToCp776(std::uint32_t codePoint) noexcept;
std::string Utf8ToCp776(std::string_view text);

std::string Cp777ToUtf8(std::string_view bytes);
std::int32_t UnicodeCharToCp777(std::uint32_t codePoint) noexcept;
std::string Utf8ToCp777(std::string_view text);

std::string Cp778ToUtf8(std::string_view bytes);
std::int32_t UnicodeCharToCp778(std::uint32_t codePoint) noexcept;
std::string Utf8ToCp778(std::string_view text);

}  // namespace orv::sbcs
