// The single-byte, 7-bit and special code pages by code page id: the page index and the
// dispatch that the text file codec uses to decode bytes and encode text in one of them.
//
// Each page has a decoder (CpNToUtf8: byte string to UTF-8 text) and an encoder (Utf8ToCpN:
// UTF-8 text to byte string); table pages also have their code point mapper
// (UnicodeCharToCpN). The per-page functions of the table pages are declared in
// codepages/generated/sbcs_pages.h, included here; those of the pages with steps of their own
// in codepages/lithuanian.h, iso6937.h, mac_bidi.h, utf_ebcdic.h and gb18030.h. Nothing here fails or reports lost
// characters: bytes with empty cells and code points a page cannot store are left out.
// The index is constant data; every function is re-entrant and may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "codepages/generated/sbcs_pages.h"
#include "codepages/sbcs.h"

namespace orv::sbcs {

using PageDecoder = std::string (*)(std::string_view bytes);
using PageEncoder = std::string (*)(std::string_view text);

// The engine a page's decoder runs.
enum class DecoderKind : std::uint8_t {
  kHighHalf,    // HighHalfTableToUtf8: bytes 0x00-0x7F copied, 0x80-0xFF through the table
  kFullTable,   // FullTableToUtf8: every byte through the table
  kSevenBit,    // SevenBitTableToUtf8: 0x00-0x7F through the table, 0x80-0xFF give nothing
  kOwnDecoder,  // steps of the page's own
};

// The engine a page's encoder runs.
enum class EncoderKind : std::uint8_t {
  kKeepAscii,      // Utf8ToBytesKeepAscii: U+0000-U+007F copied, the rest through the mapper
  kAllCodePoints,  // Utf8ToBytesAllCodePoints: every code point through the mapper
  kOwnEncoder,     // steps of the page's own
};

// One row of the page index.
struct SbcsPage {
  std::int32_t id;
  DecoderKind decoderKind;
  EncoderKind encoderKind;
  PageDecoder decoder;    // CpNToUtf8; nullptr while the page's converter is not available
  PageEncoder encoder;    // Utf8ToCpN; nullptr while the page's converter is not available
  MapperFunction mapper;  // UnicodeCharToCpN; nullptr for pages without a table mapper

  constexpr bool Available() const noexcept { return decoder != nullptr && encoder != nullptr; }
};

// Every page of the index (239 ids), sorted by id.
std::span<const SbcsPage> SbcsPages() noexcept;

// The row whose functions convert id. Ids 22002 ("HP-THAI8") and 5205 ("ISO-646-TW") have no
// functions of their own and give the rows of 28601 and 1019. nullptr for any id this
// subsystem does not convert.
const SbcsPage* FindSbcsPage(std::int32_t id) noexcept;

enum class SbcsStatus {
  kConverted,     // the page's converter ran; the output holds its result
  kNotAvailable,  // the id is a page of the index without converter functions (none at present); output empty
  kUnknownPage,   // this subsystem does not convert the id; output empty
};

// Decodes bytes of page id into UTF-8 text (replacing text).
[[nodiscard]] SbcsStatus SbcsToUtf8(std::int32_t id, std::string_view bytes, std::string& text);
// Encodes UTF-8 text into bytes of page id (replacing bytes).
[[nodiscard]] SbcsStatus Utf8ToSbcs(std::int32_t id, std::string_view text, std::string& bytes);

// Decodes as SbcsToUtf8, except that every byte the page leaves undefined becomes U+FFFD and
// is counted in replaced: a byte whose cell is empty (every byte from 0x80 up of a 7-bit
// page), and in the ISO 6937 pages a prefix that forms no pair. The pages with decoders of
// their own beyond those (UTF-EBCDIC, GB18030, Mac Hebrew and Arabic) decode as SbcsToUtf8.
[[nodiscard]] SbcsStatus SbcsToUtf8Replacing(std::int32_t id, std::string_view bytes, std::string& text,
                                             std::size_t& replaced);
// True when SbcsToUtf8Replacing may put U+FFFD for page id (it leaves a byte undefined).
bool SbcsLeavesBytesUndefined(std::int32_t id) noexcept;

}  // namespace orv::sbcs
