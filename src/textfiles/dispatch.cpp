#include "textfiles/dispatch.h"

#include <algorithm>
#include <memory>

#include "codepages/catalogue.h"
#include "core/text_kernels.h"
#include "textfiles/ansi_codepage.h"
#include "textfiles/detail/codec.h"
#include "textfiles/detail/neighbours.h"
#include "textfiles/detail/table_pages.h"
#include "textfiles/detail/unicode_kernels.h"
#include "textfiles/platform_pages.h"
#include "textfiles/unicode_forms.h"

namespace orv {

namespace {

using textfiles::detail::ByteSink;
using textfiles::detail::Converter;
using textfiles::detail::EncodeTarget;

constexpr std::size_t kEncodeChunk = 1 << 18;

// The id whose converters a page uses.
std::int32_t ConverterId(std::int32_t codePage) noexcept {
  if (codePage == 5205) return 1019;
  if (codePage == 22002) return 28601;
  return codePage;
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.size() >= mark.size() && bytes.substr(0, mark.size()) == mark;
}

// Encodes text piece by piece, cutting only between characters, through one scratch buffer
// of room(kEncodeChunk) bytes; raw(piece, w) writes a piece's bytes and returns their end.
template <typename Room, typename Raw>
bool EncodeInChunks(std::string_view text, const ByteSink& sink, Room room, Raw raw) {
  if (text.empty()) return true;
  const std::size_t chunk = std::min(text.size(), kEncodeChunk);
  const auto buffer = std::make_unique_for_overwrite<char[]>(room(chunk));
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = textfiles::detail::SafeUtf8Cut(text, std::min(text.size(), pos + chunk));
    if (end <= pos) end = std::min(text.size(), pos + chunk);
    char* const stop = raw(text.substr(pos, end - pos), buffer.get());
    if (!sink(std::string_view(buffer.get(), static_cast<std::size_t>(stop - buffer.get())))) return false;
    pos = end;
  }
  return true;
}

char* AsciiFromText(std::string_view text, char* w) {
  for (char c : text) *w++ = static_cast<unsigned char>(c) >= 0x80 ? '?' : c;
  return w;
}

}  // namespace

CodePageClass GetCodePageClass(std::int32_t codePage) noexcept {
  switch (codePage) {
    case 65001: case 65002: return CodePageClass::Utf8;
    case 1200: case 1201: return CodePageClass::Utf16;
    case 13489: case 13491: return CodePageClass::Ucs2;
    case 12000: case 12001: case 12010: case 12011: return CodePageClass::Utf32;
    case 64999: case 65000: return CodePageClass::Utf7;
    case 100: return CodePageClass::Utf1;
    case 1211: return CodePageClass::UtfEbcdic;
    case 54936: return CodePageClass::Gb18030;
    case 0: return CodePageClass::Ascii;
    case 1: case 2: return CodePageClass::WinAnsi;
    case 3: case 4: case 6: case 7: case 101: case 102: return CodePageClass::PassThrough;
    default: break;
  }
  if (IsPlatformTablePage(codePage)) return CodePageClass::PlatformTable;
  if (textfiles::detail::HasSingleByteConverter(ConverterId(codePage))) return CodePageClass::SingleByte;
  return CodePageClass::PassThrough;
}

bool CodePageHasDecoder(std::int32_t codePage) noexcept {
  return textfiles::detail::ResolveConverter(codePage).available;
}

bool CodePagesConvertAlike(std::int32_t a, std::int32_t b) noexcept {
  if (a == b) return true;
  const textfiles::detail::Converter x = textfiles::detail::ResolveConverter(a);
  const textfiles::detail::Converter y = textfiles::detail::ResolveConverter(b);
  if (!x.available || !y.available || x.cls != y.cls || x.bigEndian != y.bigEndian) return false;
  switch (x.cls) {
    case CodePageClass::Utf8:
    case CodePageClass::Utf16:
    case CodePageClass::Ucs2:
    case CodePageClass::Utf32:
      return true;
    default:
      return x.id == y.id && x.table == y.table;
  }
}

bool CodePageWritesCleanTextAsRead(std::int32_t codePage) noexcept {
  switch (GetCodePageClass(codePage)) {
    case CodePageClass::Utf8:
    case CodePageClass::Utf16:
    case CodePageClass::Utf32:
      return true;
    default:
      return false;
  }
}

bool CodePageCanReadWithLosses(std::int32_t readCodePage, std::int32_t writeCodePage) noexcept {
  const textfiles::detail::Converter c = textfiles::detail::ResolveReadConverter(readCodePage, writeCodePage);
  switch (c.cls) {
    case CodePageClass::Utf8:
      return c.checkUtf8;
    case CodePageClass::Utf16:
    case CodePageClass::Ucs2:
    case CodePageClass::Utf32:
    case CodePageClass::Utf7:
    case CodePageClass::Utf1:
    case CodePageClass::UtfEbcdic:
    case CodePageClass::Gb18030:
    case CodePageClass::Ascii:
      return true;
    case CodePageClass::PlatformTable:
      return c.table->doubleByte || c.table->anyUndefined;
    case CodePageClass::SingleByte:
      return textfiles::detail::SingleByteLeavesBytesUndefined(c.id);
    default:
      return false;
  }
}

namespace textfiles::detail {

Converter ResolveConverter(std::int32_t codePage) noexcept {
  if (codePage == 1) codePage = 2;
  Converter c;
  c.cls = GetCodePageClass(codePage);
  if (c.cls == CodePageClass::WinAnsi) {
    const std::int32_t page = GetAnsiCodePage();
    if (page == 1 || page == 2) return c;  // never: the ANSI page is an 8-bit or double-byte page
    return ResolveConverter(page);
  }
  c.id = ConverterId(codePage);
  c.bigEndian = codePage == 1201 || codePage == 13489 || codePage == 12001 || codePage == 12011;
  std::string probe;
  switch (c.cls) {
    case CodePageClass::PassThrough: c.available = false; break;
    case CodePageClass::UtfEbcdic: c.available = UtfEbcdicToUtf8({}, probe); break;
    case CodePageClass::Gb18030: c.available = Gb18030ToUtf8({}, probe); break;
    case CodePageClass::PlatformTable:
      c.table = FindTablePage(codePage);
      c.available = c.table != nullptr;
      break;
    default: c.available = true; break;
  }
  return c;
}

Converter ResolveReadConverter(std::int32_t codePage, std::int32_t writeCodePage) noexcept {
  Converter c = ResolveConverter(codePage);
  c.fileRead = true;
  if (c.cls == CodePageClass::Utf8 && writeCodePage != kCodePageKeep) {
    const CodePageClass written = GetCodePageClass(writeCodePage == 1 ? 2 : writeCodePage);
    c.checkUtf8 = written != CodePageClass::Utf8 && written != CodePageClass::PassThrough;
  }
  return c;
}

bool EncodeText(std::int32_t codePage, std::string_view text, bool withBom, EncodeTarget target,
                const ByteSink& sink) {
  if (codePage == 1) codePage = 2;
  if (target == EncodeTarget::Bytes && text.empty()) return true;
  const Converter c = ResolveConverter(codePage);
  const bool le = !c.bigEndian;
  std::string out;
  switch (c.cls) {
    case CodePageClass::Utf8:
      if (withBom && !sink("\xEF\xBB\xBF")) return false;
      return sink(text);
    case CodePageClass::Utf16:
    case CodePageClass::Ucs2: {
      if (withBom && !sink(le ? std::string_view("\xFF\xFE", 2) : std::string_view("\xFE\xFF", 2))) return false;
      const bool ucs2 = c.cls == CodePageClass::Ucs2;
      return EncodeInChunks(
          text, sink, [](std::size_t n) { return 2 * n + 8; },
          [&](std::string_view piece, char* w) { return Utf8ToUtf16Raw(piece, c.bigEndian, ucs2, w); });
    }
    case CodePageClass::Utf32:
      if (withBom && !sink(le ? std::string_view("\xFF\xFE\0\0", 4) : std::string_view("\0\0\xFE\xFF", 4)))
        return false;
      return EncodeInChunks(
          text, sink, [](std::size_t n) { return 4 * n + 8; },
          [&](std::string_view piece, char* w) { return Utf8ToUtf32Raw(piece, c.bigEndian, w); });
    case CodePageClass::Utf7: {
      // In files UTF-7 ANSI keeps supplementary characters as pairs and never has a mark.
      const bool ansiFile = target == EncodeTarget::File && codePage == 64999;
      return sink(Utf8ToUtf7Bytes(text, false, withBom && !ansiFile));
    }
    case CodePageClass::Utf1:
      if (text.empty()) return true;
      if (withBom && !sink("\xF7\x64\x4C")) return false;
      return sink(Utf8ToUtf1Bytes(text));
    case CodePageClass::UtfEbcdic:
      if (text.empty()) return true;
      return Utf8ToUtfEbcdic(text, withBom, out) ? sink(out) : sink(text);
    case CodePageClass::Gb18030:
      if (target == EncodeTarget::File && withBom && !sink(std::string_view("\x84\x31\x95\x33", 4))) return false;
      return Utf8ToGb18030(text, out) ? sink(out) : sink(text);
    case CodePageClass::Ascii:
      return EncodeInChunks(text, sink, [](std::size_t n) { return n; }, AsciiFromText);
    case CodePageClass::PlatformTable:
      return EncodeInChunks(
          text, sink, [&](std::size_t n) { return EncodedTableRoom(*c.table, n); },
          [&](std::string_view piece, char* w) { return EncodeTableRaw(*c.table, piece, w); });
    case CodePageClass::SingleByte:
      if (SingleByteEncodesCharWise(c.id)) {
        // Table engines take every character on its own: encode and write piece by piece.
        for (std::size_t pos = 0; pos < text.size();) {
          std::size_t end = SafeUtf8Cut(text, std::min(text.size(), pos + kEncodeChunk));
          if (end <= pos) end = std::min(text.size(), pos + kEncodeChunk);
          out.clear();
          if (!Utf8ToSingleByte(c.id, text.substr(pos, end - pos), out) || !sink(out)) return false;
          pos = end;
        }
        return true;
      }
      return Utf8ToSingleByte(c.id, text, out) ? sink(out) : sink(text);
    case CodePageClass::WinAnsi:
    case CodePageClass::PassThrough:
      return sink(text);
  }
  return sink(text);
}

void BlankNonAsciiBytes(char* p, std::size_t n) noexcept {
  auto* bytes = reinterpret_cast<unsigned char*>(p);
  std::size_t at = kernels::AsciiPrefixLength(bytes, n);
  while (at < n) {
    if (bytes[at] >= 0x80) bytes[at] = ' ';
    ++at;
    at += kernels::AsciiPrefixLength(bytes + at, n - at);
  }
}

void AppendAsciiReplacing(const unsigned char* p, std::size_t n, std::string& out, std::size_t& replaced) {
  std::size_t at = 0;
  while (at < n) {
    const std::size_t run = kernels::AsciiPrefixLength(p + at, n - at);
    out.append(reinterpret_cast<const char*>(p + at), run);
    at += run;
    for (; at < n && p[at] >= 0x80; ++at) {
      out.append("\xEF\xBF\xBD");
      ++replaced;
    }
  }
}

void DecodeAll(const Converter& c, std::string_view bytes, std::string& out, std::size_t* replaced) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t uncounted = 0;
  std::size_t& count = replaced != nullptr ? *replaced : uncounted;
  switch (c.cls) {
    case CodePageClass::Utf16:
    case CodePageClass::Ucs2:
      DecodeUtf16Chunk(p, bytes.size(), c.bigEndian, c.cls == CodePageClass::Ucs2, true, out, replaced);
      return;
    case CodePageClass::Utf32:
      DecodeUtf32Chunk(p, bytes.size(), c.bigEndian, true, out, replaced);
      return;
    case CodePageClass::Utf7:
      out += Utf7BytesToUtf8(bytes, replaced);
      return;
    case CodePageClass::Utf1:
      out += Utf1BytesToUtf8(bytes, c.fileRead ? &count : nullptr);
      return;
    case CodePageClass::UtfEbcdic:
      if (!UtfEbcdicToUtf8(bytes, out, c.fileRead ? &count : nullptr)) out.append(bytes);
      return;
    case CodePageClass::Gb18030:
      if (!Gb18030ToUtf8(bytes, out, replaced)) out.append(bytes);
      return;
    case CodePageClass::Ascii: {
      if (c.fileRead) {
        AppendAsciiReplacing(p, bytes.size(), out, count);
        return;
      }
      const std::size_t start = out.size();
      out.append(bytes);
      BlankNonAsciiBytes(out.data() + start, bytes.size());
      return;
    }
    case CodePageClass::PlatformTable:
      DecodeTableChunk(*c.table, p, bytes.size(), true, out, replaced, c.fileRead);
      return;
    case CodePageClass::SingleByte:
      if (!(c.fileRead ? SingleByteToUtf8Replacing(c.id, bytes, out, count) : SingleByteToUtf8(c.id, bytes, out)))
        out.append(bytes);
      return;
    case CodePageClass::Utf8:
      if (c.checkUtf8) {
        CheckUtf8Chunk(p, bytes.size(), true, out, count);
        return;
      }
      out.append(bytes);
      return;
    case CodePageClass::WinAnsi:
    case CodePageClass::PassThrough:
      out.append(bytes);
      return;
  }
}

bool IsMergedUtf7Signature(std::string_view bytes) noexcept {
  return bytes.size() >= 4 && bytes.substr(0, 3) == "+/v" &&
         (bytes[3] == '8' || bytes[3] == '9' || bytes[3] == '+' || bytes[3] == '/');
}

void DropMergedUtf7Signature(std::string_view bytes, std::string& text) {
  if (IsMergedUtf7Signature(bytes) && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
}

}  // namespace textfiles::detail

TByteArray EncodeTextToBytes(std::string_view text, std::int32_t codePage, bool withBom) {
  TByteArray bytes;
  if (text.empty()) return bytes;
  (void)textfiles::detail::EncodeText(codePage, text, withBom, EncodeTarget::Bytes, [&](std::string_view piece) {
    bytes.insert(bytes.end(), piece.begin(), piece.end());
    return true;
  });
  return bytes;
}

namespace {

std::string DecodeBytes(std::int32_t codePage, std::string_view bytes, bool keepMark, std::size_t* replaced) {
  if (codePage == 1) codePage = 2;
  const Converter c = textfiles::detail::ResolveConverter(codePage);
  std::string text;
  if (!c.available) return text;
  if (keepMark) {
    textfiles::detail::DecodeAll(c, bytes, text, replaced);
    return text;
  }
  switch (c.cls) {
    case CodePageClass::Utf8:
      if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
      break;
    case CodePageClass::Utf16:
    case CodePageClass::Ucs2:
      if (StartsWith(bytes, c.bigEndian ? std::string_view("\xFE\xFF", 2) : std::string_view("\xFF\xFE", 2)))
        bytes.remove_prefix(2);
      break;
    case CodePageClass::Utf32:
      if (StartsWith(bytes, c.bigEndian ? std::string_view("\0\0\xFE\xFF", 4) : std::string_view("\xFF\xFE\0\0", 4)))
        bytes.remove_prefix(4);
      break;
    case CodePageClass::Utf1:
      if (StartsWith(bytes, "\xF7\x64\x4C")) bytes.remove_prefix(3);
      break;
    case CodePageClass::Utf7:
      if (StartsWith(bytes, "\x2B\x2F\x76\x38\x2D")) {
        bytes.remove_prefix(5);
      } else {
        textfiles::detail::DecodeAll(c, bytes, text, replaced);
        textfiles::detail::DropMergedUtf7Signature(bytes, text);
        return text;
      }
      break;
    default:
      break;
  }
  textfiles::detail::DecodeAll(c, bytes, text, replaced);
  return text;
}

}  // namespace

std::string DecodeBytesToText(std::int32_t codePage, std::string_view bytes) {
  return DecodeBytes(codePage, bytes, false, nullptr);
}

std::string DecodeBytesToTextAsIs(std::int32_t codePage, std::span<const std::uint8_t> bytes, std::size_t& replaced) {
  replaced = 0;
  return DecodeBytes(codePage, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), true,
                     &replaced);
}

std::string DecodeBytesToText(std::int32_t codePage, std::span<const std::uint8_t> bytes) {
  return DecodeBytesToText(codePage, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace orv
