// The converter of one code page id, shared by the byte-array converters and the file
// reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textfiles/detail/file_io.h"
#include "textfiles/dispatch.h"

namespace orv::textfiles::detail {

struct TablePage;

struct Converter {
  CodePageClass cls = CodePageClass::PassThrough;  // WinAnsi resolved to its page's class
  std::int32_t id = 0;         // the id that names the converter (5205 -> 1019, 22002 -> 28601)
  bool bigEndian = false;      // UTF-16, UCS-2, UTF-32
  bool available = false;      // the converter exists (false for PassThrough)
  const TablePage* table = nullptr;  // PlatformTable
  // A file is read: a byte the page does not define becomes U+FFFD (US-ASCII from 0x80 up,
  // the empty cells of the single-byte pages, a UTF-1 sequence cut by the end, malformed
  // UTF-EBCDIC), where the byte-array converters give a space, nothing or "?".
  bool fileRead = false;
  // UTF-8 is checked (CheckUtf8Chunk) rather than taken as it is.
  bool checkUtf8 = false;
};

// 1 becomes 2; 2 becomes the converter of the system ANSI page.
Converter ResolveConverter(std::int32_t codePage) noexcept;
// The converter that reads a file in codePage for writing it in writeCodePage: UTF-8 is
// checked unless it is written as UTF-8 again (writeCodePage kCodePageKeep, a UTF-8 id, or
// an id without converter, which writes the text's bytes).
Converter ResolveReadConverter(std::int32_t codePage, std::int32_t writeCodePage) noexcept;

// Where encoded bytes go: the file writer and the byte-array converter differ in marks and
// in 64999 (see textfiles/textfile.h and textfiles/dispatch.h).
enum class EncodeTarget { File, Bytes };

// Encodes text in the code page (original id, 1 already replaced by 2) into sink, mark
// first when withBom and the target writes one. False when sink failed.
bool EncodeText(std::int32_t codePage, std::string_view text, bool withBom, EncodeTarget target,
                const ByteSink& sink);

// Every byte from 0x80 up in p[0..n) made a space, as the ASCII decoder reads it.
void BlankNonAsciiBytes(char* p, std::size_t n) noexcept;
// Appends p[0..n) with every byte from 0x80 up as U+FFFD, counted in replaced: US-ASCII as a
// file is read.
void AppendAsciiReplacing(const unsigned char* p, std::size_t n, std::string& out, std::size_t& replaced);

// Appends the text of bytes (after any mark the caller skipped); a converter that is not
// available appends the bytes unchanged. replaced (when given) grows by the number of
// U+FFFD the decoder put for bytes that are malformed or undefined in the page (double-byte
// pages, GB18030, UTF-16, UTF-32 and UTF-7 always; with converter.fileRead US-ASCII, the
// single-byte pages, UTF-1 and UTF-EBCDIC too; checked UTF-8).
void DecodeAll(const Converter& converter, std::string_view bytes, std::string& out,
               std::size_t* replaced = nullptr);

// The data starts with 2B 2F 76 followed by 38, 39, 2B or 2F: a UTF-7 signature that may be
// merged with the first characters.
bool IsMergedUtf7Signature(std::string_view bytes) noexcept;

// UTF-7 data that starts with a signature form other than 2B 2F 76 38 2D (the signature
// run merged with the first characters) decodes to a leading U+FEFF: that signature is
// removed from text, so that it is not taken for a character of the text.
void DropMergedUtf7Signature(std::string_view bytes, std::string& text);

}  // namespace orv::textfiles::detail
