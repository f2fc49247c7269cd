// Detection of the code page of a file from its bytes: a byte order mark or signature at
// the start, then the positions of its zero bytes, then plain ASCII or well-formed UTF-8;
// anything else is taken as the system ANSI page (id 1), unless that is a double-byte page
// that cannot read the data (then 1252, or 28591 where 1252 leaves a byte undefined; a few
// undefined pairs and a cut last character in text it reads are no such fault), or 936 and
// the data hold GB18030's four-byte codes (then 54936). A UTF-16 or UTF-32 form found from
// the zero bytes stands only when the bytes decode in it; data with zero bytes that fit no
// such form are tried in each form that decodes, by where most zero bytes lie.
//
// Every test reads from the start of the data. The zero-byte, ASCII and UTF-8 tests look
// at the first maxBytes bytes (0 or less: all of them); the signatures are always tested on
// the first bytes. Each examined byte is read once. Stateless; any thread.
#pragma once

#include <cstdint>
#include <istream>
#include <string_view>

#include "textfiles/file_status.h"

namespace orv {

// Added to a detected id when it came from a byte order mark or signature and the caller
// asked for the marker.
inline constexpr std::int32_t kBomMarker = 100000;

// The code page id of data held in memory (the whole stream from its start).
std::int32_t DetectBufferCodePage(std::string_view data, bool withBom, std::int64_t maxBytes);

// The code page id of a readable stream, read from position 0 (its size is taken by
// seeking to its end; a stream that cannot seek is read to its end). The stream is left at
// position 0 when it can seek.
std::int32_t DetectStreamCodePage(std::istream& stream, bool withBom, std::int64_t maxBytes);

// The code page id of a file: 0 when it does not exist. When it cannot be opened or read
// the result is 0 as well and status (when given) says why.
std::int32_t DetectFileCodePage(std::string_view fileName, bool withBom, std::int64_t maxBytes,
                                TextFileStatus* status = nullptr);

// DetectFileCodePage over the whole file with the marker split off: the id, and whether it
// came from a byte order mark. False only when the file exists but could not be read (the
// id is then 0 and hasBom false).
[[nodiscard]] bool DetectFileCodePageAndBom(std::string_view fileName, std::int32_t& codePage, bool& hasBom);

}  // namespace orv
