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
};

// 1 becomes 2; 2 becomes the converter of the system ANSI page.
Converter ResolveConverter(std::int32_t codePage) noexcept;

// Where encoded bytes go: the file writer and the byte-array converter differ in marks and
// in 64999 (see textfiles/textfile.h and textfiles/dispatch.h).
enum class EncodeTarget { File, Bytes };

// Encodes text in the code page (original id, 1 already replaced by 2) into sink, mark
// first when withBom and the target writes one. False when sink failed.
bool EncodeText(std::int32_t codePage, std::string_view text, bool withBom, EncodeTarget target,
                const ByteSink& sink);

// Appends the text of bytes (after any mark the caller skipped); a converter that is not
// available appends the bytes unchanged. replaced (when given) grows by the number of
// U+FFFD the decoder put for bytes that are malformed or undefined in the page (double-byte
// pages, GB18030, the odd last byte of UTF-16).
// Every byte from 0x80 up in p[0..n) made a space, as the ASCII decoder reads it.
void BlankNonAsciiBytes(char* p, std::size_t n) noexcept;

void DecodeAll(const Converter& converter, std::string_view bytes, std::string& out,
               std::size_t* replaced = nullptr);

// UTF-7 data that starts with a signature form other than 2B 2F 76 38 2D (the signature
// run merged with the first characters) decodes to a leading U+FEFF: that signature is
// removed from text, so that it is not taken for a character of the text.
void DropMergedUtf7Signature(std::string_view bytes, std::string& text);

}  // namespace orv::textfiles::detail
