#include "textfiles/textfile.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "textfiles/detail/codec.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/detail/neighbours.h"
#include "textfiles/detail/replace.h"
#include "textfiles/detail/table_pages.h"
#include "textfiles/detail/unicode_kernels.h"
#include "textfiles/detection.h"
#include "textfiles/linebreaks.h"

namespace orv {

namespace {

using textfiles::detail::Converter;
using textfiles::detail::InputFile;

constexpr std::size_t kReadChunk = 1 << 20;

bool HeadStartsWith(const unsigned char (&head)[5], std::string_view mark) {
  return std::memcmp(head, mark.data(), mark.size()) == 0;
}

// Bytes to skip at the start of the range for the code page's mark.
std::int64_t MarkLength(const Converter& c, const unsigned char (&head)[5], std::int64_t fileSize) {
  switch (c.cls) {
    case CodePageClass::Utf8:
      return HeadStartsWith(head, "\xEF\xBB\xBF") ? 3 : 0;
    case CodePageClass::Utf16:
    case CodePageClass::Ucs2:
      return HeadStartsWith(head, c.bigEndian ? std::string_view("\xFE\xFF", 2) : std::string_view("\xFF\xFE", 2)) ? 2
                                                                                                                  : 0;
    case CodePageClass::Utf32:
      if (c.bigEndian) return HeadStartsWith(head, std::string_view("\0\0\xFE\xFF", 4)) ? 4 : 0;
      return (HeadStartsWith(head, std::string_view("\xFF\xFE\0\0", 4)) && fileSize > 3) ? 4 : 0;
    case CodePageClass::Gb18030:
      return HeadStartsWith(head, std::string_view("\x84\x31\x95\x33", 4)) ? 4 : 0;
    case CodePageClass::Utf7:
      return HeadStartsWith(head, "\x2B\x2F\x76\x38\x2D") ? 5 : 0;
    case CodePageClass::Utf1:
      return HeadStartsWith(head, "\xF7\x64\x4C") ? 3 : 0;
    default:
      return 0;
  }
}

bool Chunkable(const Converter& c) {
  switch (c.cls) {
    case CodePageClass::Utf16:
    case CodePageClass::Ucs2:
    case CodePageClass::Utf32:
    case CodePageClass::Ascii:
    case CodePageClass::PlatformTable:
      return true;
    case CodePageClass::SingleByte:
      return textfiles::detail::SingleByteDecodesByteWise(c.id);
    default:
      return false;
  }
}

// Decodes what it can of p[0..n); returns the bytes consumed.
std::size_t DecodeChunk(const Converter& c, const unsigned char* p, std::size_t n, bool final, std::string& out) {
  namespace d = textfiles::detail;
  switch (c.cls) {
    case CodePageClass::Utf16:
    case CodePageClass::Ucs2:
      return d::DecodeUtf16Chunk(p, n, c.bigEndian, c.cls == CodePageClass::Ucs2, final, out);
    case CodePageClass::Utf32: {
      const std::size_t used = d::DecodeUtf32Chunk(p, n, c.bigEndian, out);
      return final ? n : used;
    }
    case CodePageClass::PlatformTable:
      return d::DecodeTableChunk(*c.table, p, n, final, out);
    default:
      d::DecodeAll(c, std::string_view(reinterpret_cast<const char*>(p), n), out);
      return n;
  }
}

// The largest text a decoder can make of n bytes.
std::int64_t WorstTextSize(const Converter& c, std::int64_t n) {
  switch (c.cls) {
    case CodePageClass::Utf16:
    case CodePageClass::Ucs2:
      return n / 2 * 3;
    case CodePageClass::PlatformTable:
      return n * 3;
    case CodePageClass::SingleByte:
      return n * 7;  // cells of a letter with combining marks
    default:
      return n;
  }
}

TextFileStatus ReadRange(const InputFile& file, std::int64_t offset, std::int64_t length, std::string& bytes) {
  textfiles::detail::ReserveLarge(bytes, static_cast<std::size_t>(length));
  bytes.resize(static_cast<std::size_t>(length));
  std::size_t got = 0;
  if (!file.ReadAt(offset, bytes.data(), bytes.size(), got)) {
    bytes.clear();
    return TextFileStatus::ReadFailed;
  }
  bytes.resize(got);  // the file shrank meanwhile
  return TextFileStatus::Ok;
}

// Decodes the range piece by piece; the next piece is read while one is decoded.
TextFileStatus DecodeStreaming(const InputFile& file, const Converter& c, std::int64_t pos, std::int64_t end,
                               std::string& text) {
  // A decoder leaves at most a few bytes of a unit or a pair for the next piece.
  constexpr std::size_t kCarryRoom = 8;
  textfiles::detail::PieceReader reader(file, pos, end, kReadChunk, kCarryRoom);
  std::size_t carry = 0;
  std::int64_t received = 0;
  bool reserved = false;
  for (;;) {
    const unsigned char* data = nullptr;
    std::size_t n = 0;
    bool final = false;
    if (!reader.Next(carry, data, n, final)) return TextFileStatus::ReadFailed;
    received += static_cast<std::int64_t>(n - carry);
    const std::size_t used = DecodeChunk(c, data, n, final, text);
    carry = n - used;
    if (final) break;
    if (!reserved && used > 0) {
      // Reserve once for the whole text, at the ratio the first piece showed.
      const std::int64_t left = end - pos - received + static_cast<std::int64_t>(carry);
      const double ratio = static_cast<double>(text.size()) / static_cast<double>(used);
      const auto estimate = static_cast<std::int64_t>(ratio * 1.05 * static_cast<double>(left)) + (64 << 10);
      textfiles::detail::ReserveLarge(
          text, text.size() + static_cast<std::size_t>(std::min(estimate, WorstTextSize(c, left) + 16)));
      reserved = true;
    }
  }
  return TextFileStatus::Ok;
}

// DetectLineBreakInText of a text met piece by piece. The detection answers with the first
// kind, in its order, found anywhere in the text, so the answer for the whole text is the
// first in that order among the answers for the pieces and for the bytes around each seam
// (the longest line break, E2 80 A8, has 3 bytes, so 2 bytes either side hold any split one).
class LineBreakScan {
 public:
  void Add(std::string_view piece) {
    if (piece.empty() || found_ == kLineBreakCrLf) return;
    if (tailSize_ > 0) {
      char seam[4];
      std::memcpy(seam, tail_, tailSize_);
      const std::size_t head = std::min<std::size_t>(2, piece.size());
      std::memcpy(seam + tailSize_, piece.data(), head);
      Note(DetectLineBreakInText(std::string_view(seam, tailSize_ + head)));
    }
    Note(DetectLineBreakInText(piece));
    // The last 2 bytes of the text so far (a short piece keeps part of the tail before it).
    char last[4];
    std::memcpy(last, tail_, tailSize_);
    const std::size_t add = std::min<std::size_t>(2, piece.size());
    std::memcpy(last + tailSize_, piece.data() + piece.size() - add, add);
    const std::size_t total = tailSize_ + add;
    tailSize_ = std::min<std::size_t>(2, total);
    std::memcpy(tail_, last + total - tailSize_, tailSize_);
  }
  LineBreakId Result() const noexcept { return found_; }

 private:
  static int Rank(LineBreakId id) noexcept {
    static constexpr LineBreakId kOrder[] = {kLineBreakCrLf, kLineBreakLf, kLineBreakCr, kLineBreakNl, kLineBreakFf,
                                             kLineBreakNel,  kLineBreakLs, kLineBreakPs, kLineBreakVt};
    for (int i = 0; i < static_cast<int>(std::size(kOrder)); ++i)
      if (kOrder[i] == id) return i;
    return static_cast<int>(std::size(kOrder));
  }
  void Note(LineBreakId id) noexcept {
    if (Rank(id) < Rank(found_)) found_ = id;
  }

  LineBreakId found_ = kLineBreakUnknown;
  char tail_[2] = {0, 0};
  std::size_t tailSize_ = 0;
};

}  // namespace

TextFileStatus ReadTextFile(std::string_view fileName, std::int32_t codePage, std::int64_t startPos,
                            std::int64_t maxBytes, std::string& text, std::int32_t writeCodePage) {
  text.clear();
  try {
    if (codePage == 1) codePage = 2;
    if (writeCodePage == 1) writeCodePage = 2;
    InputFile file;
    const TextFileStatus opened = file.Open(fileName);
    if (opened != TextFileStatus::Ok) return opened;
    const Converter c = textfiles::detail::ResolveConverter(codePage);
    if (!c.available && writeCodePage != kCodePageKeep && writeCodePage != codePage) return TextFileStatus::NoDecoder;

    const std::int64_t size = file.Size();
    std::int64_t end = maxBytes > 0 ? std::min(size, maxBytes) : size;
    std::int64_t pos = std::max<std::int64_t>(startPos, 0);
    if (pos >= end) return TextFileStatus::Ok;

    unsigned char head[5] = {0, 0, 0, 0, 0};
    std::size_t got = 0;
    if (!file.ReadAt(pos, head, static_cast<std::size_t>(std::min<std::int64_t>(5, size - pos)), got))
      return TextFileStatus::ReadFailed;
    const std::int64_t mark = c.available ? MarkLength(c, head, size) : 0;
    pos += mark;
    if (pos >= end) return TextFileStatus::Ok;
    if (end - pos > textfiles::detail::MaxLoadSize()) return TextFileStatus::TooLarge;
    // A range that stops before the end of the file stops before a unit it would cut; only
    // the end of the file may leave half a unit (read as U+FFFD).
    if (end < size && (c.cls == CodePageClass::Utf16 || c.cls == CodePageClass::Ucs2)) end -= (end - pos) % 2;

    if (!c.available || c.cls == CodePageClass::Utf8) return ReadRange(file, pos, end - pos, text);
    if (Chunkable(c)) {
      const TextFileStatus status = DecodeStreaming(file, c, pos, end, text);
      if (status != TextFileStatus::Ok) text.clear();
      return status;
    }
    std::string bytes;
    const TextFileStatus status = ReadRange(file, pos, end - pos, bytes);
    if (status != TextFileStatus::Ok) return status;
    textfiles::detail::DecodeAll(c, bytes, text);
    if (c.cls == CodePageClass::Utf7 && mark == 0) textfiles::detail::DropMergedUtf7Signature(bytes, text);
    return TextFileStatus::Ok;
  } catch (const std::bad_alloc&) {
    text.clear();
    text.shrink_to_fit();
    return TextFileStatus::TooLarge;
  } catch (const std::length_error&) {
    text.clear();
    text.shrink_to_fit();
    return TextFileStatus::TooLarge;
  }
}

TextFileStatus LoadTextFile(std::string_view fileName, std::string& text) {
  return LoadTextFileLimited(fileName, 0, 0, 0, text);
}

TextFileStatus LoadTextFileLimited(std::string_view fileName, std::int64_t startPos, std::int64_t maxBytes,
                                   std::int64_t detectBytes, std::string& text) {
  text.clear();
  TextFileStatus status = TextFileStatus::Ok;
  const std::int32_t codePage = DetectFileCodePage(fileName, false, detectBytes, &status);
  if (status != TextFileStatus::Ok) return status;
  return ReadTextFile(fileName, codePage, startPos, maxBytes, text);
}

std::string LoadTextFile(std::string_view fileName) {
  std::string text;
  if (LoadTextFile(fileName, text) != TextFileStatus::Ok) text.clear();
  return text;
}

bool WriteTextFile(std::string_view text, std::string_view fileName, std::int32_t codePage, bool withBom, bool append,
                   std::string_view replacement) {
  try {
    if (codePage == 1) codePage = 2;
    std::string replaced;
    std::string_view body = text;
    // UTF-7 ANSI files keep every character (above U+FFFF as surrogate pairs): nothing is
    // replaced for them, although the coverage test judges the id like UTF-7.
    if (replacement != kNoReplacement && !textfiles::detail::IsFullRangeUnicodePage(codePage) &&
        codePage != kCodePageUtf7Ansi && textfiles::detail::ReplaceUnstorable(codePage, text, replacement, replaced))
      body = replaced;
    return textfiles::detail::WriteFileSafely(fileName, append, [&](const textfiles::detail::ByteSink& sink) {
      return textfiles::detail::EncodeText(codePage, body, withBom, textfiles::detail::EncodeTarget::File, sink);
    });
  } catch (...) {
    return false;
  }
}

bool CanStreamTextFile(std::int32_t readCodePage, std::int32_t writeCodePage) noexcept {
  if (readCodePage == 1) readCodePage = 2;
  const Converter c = textfiles::detail::ResolveConverter(readCodePage);
  return c.available && Chunkable(c) && GetCodePageClass(writeCodePage) == CodePageClass::Utf8;
}

bool StreamTextFile(std::string_view source, std::int32_t readCodePage, std::string_view target,
                    std::int32_t writeCodePage, bool withBom, TextFileStatus& readStatus, LineBreakId* lineBreak) {
  readStatus = TextFileStatus::Ok;
  try {
    if (!CanStreamTextFile(readCodePage, writeCodePage)) {
      readStatus = TextFileStatus::NoDecoder;
      return false;
    }
    if (readCodePage == 1) readCodePage = 2;
    InputFile file;
    readStatus = file.Open(source);
    if (readStatus != TextFileStatus::Ok) return false;
    const Converter c = textfiles::detail::ResolveConverter(readCodePage);
    const std::int64_t end = file.Size();
    unsigned char head[5] = {0, 0, 0, 0, 0};
    std::size_t got = 0;
    if (!file.ReadAt(0, head, static_cast<std::size_t>(std::min<std::int64_t>(5, end)), got)) {
      readStatus = TextFileStatus::ReadFailed;
      return false;
    }
    const std::int64_t pos = std::min(end, MarkLength(c, head, end));
    if (end - pos > textfiles::detail::MaxLoadSize()) {
      readStatus = TextFileStatus::TooLarge;
      return false;
    }
    // The text as ReadTextFile decodes it, piece by piece; UTF-8 is written as it stands.
    LineBreakScan scan;
    const bool written =
        textfiles::detail::WriteFileSafely(target, false, [&](const textfiles::detail::ByteSink& sink) {
          constexpr std::size_t kCarryRoom = 8;
          textfiles::detail::PieceReader reader(file, pos, end, kReadChunk, kCarryRoom);
          std::string text;
          std::size_t carry = 0;
          bool first = true;
          for (;;) {
            const unsigned char* data = nullptr;
            std::size_t n = 0;
            bool final = false;
            if (!reader.Next(carry, data, n, final)) {
              readStatus = TextFileStatus::ReadFailed;
              return false;
            }
            text.clear();
            carry = n - DecodeChunk(c, data, n, final, text);
            if (first && withBom && !sink("\xEF\xBB\xBF")) return false;
            first = false;
            if (lineBreak != nullptr) scan.Add(text);
            if (!sink(text)) return false;
            if (final) return true;
          }
        });
    if (written && lineBreak != nullptr) *lineBreak = scan.Result();
    return written;
  } catch (...) {
    if (readStatus == TextFileStatus::Ok) readStatus = TextFileStatus::TooLarge;
    return false;
  }
}

bool IsBinaryFile(std::string_view fileName, std::int64_t readLimit, std::int64_t detectLimit) {
  std::string text;
  const TextFileStatus status = readLimit > 0 ? LoadTextFileLimited(fileName, 0, readLimit, detectLimit, text)
                                              : LoadTextFile(fileName, text);
  if (status != TextFileStatus::Ok) return false;
  std::size_t length = text.size();
  if (readLimit > 0 && length > 1000) length -= 10;
  for (std::size_t i = 0; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 && !(b >= 0x09 && b <= 0x0D) && b != 0x15 && b != 0x1A) return true;
  }
  return false;
}

}  // namespace orv
