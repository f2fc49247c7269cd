#include "textfiles/textfile.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>

#include "codepages/coverage.h"
#include "core/text_kernels.h"
#include "textfiles/detail/codec.h"
#include "textfiles/detail/file_io.h"
#include "textfiles/detail/neighbours.h"
#include "textfiles/detail/replace.h"
#include "textfiles/detail/stream_sizes.h"
#include "textfiles/detail/table_pages.h"
#include "textfiles/detail/unicode_kernels.h"
#include "textfiles/detection.h"
#include "textfiles/linebreaks.h"
#include "textfiles/unicode_forms.h"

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

// Whether the reader of the code page takes the start of the data (head: its first five
// bytes, zero-padded) for a mark of its own: one it skips, or a signature its decoder drops.
bool HasOwnMark(const Converter& c, const unsigned char (&head)[5], std::int64_t size) {
  if (!c.available) return false;
  if (MarkLength(c, head, size) > 0) return true;
  if (c.cls == CodePageClass::UtfEbcdic) return size >= 4 && std::memcmp(head, "\xDD\x73\x66\x73", 4) == 0;
  return c.cls == CodePageClass::Utf7 &&
         textfiles::detail::IsMergedUtf7Signature(std::string_view(reinterpret_cast<const char*>(head), std::min<std::int64_t>(size, 5)));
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
    case CodePageClass::Utf8:
      return c.checkUtf8;
    default:
      return false;
  }
}

// Decodes what it can of p[0..n); returns the bytes consumed.
std::size_t DecodeChunk(const Converter& c, const unsigned char* p, std::size_t n, bool final, std::string& out,
                        std::size_t& replaced) {
  namespace d = textfiles::detail;
  switch (c.cls) {
    case CodePageClass::Utf16:
    case CodePageClass::Ucs2:
      return d::DecodeUtf16Chunk(p, n, c.bigEndian, c.cls == CodePageClass::Ucs2, final, out, &replaced);
    case CodePageClass::Utf32:
      return d::DecodeUtf32Chunk(p, n, c.bigEndian, final, out, &replaced);
    case CodePageClass::PlatformTable:
      return d::DecodeTableChunk(*c.table, p, n, final, out, &replaced, c.fileRead);
    case CodePageClass::Utf8:
      return d::CheckUtf8Chunk(p, n, final, out, replaced);
    default:
      d::DecodeAll(c, std::string_view(reinterpret_cast<const char*>(p), n), out, &replaced);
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
    case CodePageClass::Ascii:  // U+FFFD for a byte
    case CodePageClass::Utf8:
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

// The bytes ReadTextFile decodes, read from an opened file.
class TextFileBytes {
 public:
  explicit TextFileBytes(const InputFile& file) : file_(file) {}
  std::int64_t Size() const noexcept { return file_.Size(); }
  bool ReadAt(std::int64_t offset, void* buffer, std::size_t n, std::size_t& got) const {
    return file_.ReadAt(offset, buffer, n, got);
  }
  TextFileStatus Range(std::int64_t offset, std::int64_t length, std::string& bytes) const {
    return ReadRange(file_, offset, length, bytes);
  }
  textfiles::detail::PieceReader Pieces(std::int64_t pos, std::int64_t end, std::size_t piece,
                                        std::size_t front) const {
    return textfiles::detail::PieceReader(file_, pos, end, piece, front);
  }

 private:
  const InputFile& file_;
};

// The pieces of bytes held in memory, as a PieceReader hands out those of a file: the
// carried bytes are the ones just before the next piece.
class HeldBytePieces {
 public:
  HeldBytePieces(const unsigned char* bytes, std::int64_t pos, std::int64_t end, std::size_t piece)
      : bytes_(bytes), pos_(pos), end_(end), piece_(piece) {}
  bool Next(std::size_t carry, const unsigned char*& data, std::size_t& size, bool& last) {
    const auto take = static_cast<std::size_t>(std::min<std::int64_t>(end_ - pos_, piece_));
    data = bytes_ + pos_ - static_cast<std::int64_t>(carry);
    size = carry + take;
    pos_ += static_cast<std::int64_t>(take);
    last = pos_ >= end_;
    return true;
  }

 private:
  const unsigned char* bytes_;
  std::int64_t pos_;
  std::int64_t end_;
  std::size_t piece_;
};

// The bytes of a whole file read before: the same as TextFileBytes over that file. Range
// hands the bytes over (read once, without a copy).
class HeldTextBytes {
 public:
  explicit HeldTextBytes(std::string& bytes) : bytes_(bytes) {}
  std::int64_t Size() const noexcept { return static_cast<std::int64_t>(bytes_.size()); }
  bool ReadAt(std::int64_t offset, void* buffer, std::size_t n, std::size_t& got) const {
    got = offset < Size() ? std::min(n, static_cast<std::size_t>(Size() - offset)) : 0;
    if (got > 0) std::memcpy(buffer, bytes_.data() + offset, got);
    return true;
  }
  TextFileStatus Range(std::int64_t offset, std::int64_t length, std::string& bytes) const {
    bytes = std::move(bytes_);
    bytes.resize(static_cast<std::size_t>(offset + length));
    bytes.erase(0, static_cast<std::size_t>(offset));
    return TextFileStatus::Ok;
  }
  HeldBytePieces Pieces(std::int64_t pos, std::int64_t end, std::size_t piece, std::size_t /*front*/) const {
    return HeldBytePieces(reinterpret_cast<const unsigned char*>(bytes_.data()), pos, end, piece);
  }

 private:
  std::string& bytes_;
};

// Decodes the range piece by piece; the next piece is read while one is decoded.
template <class Bytes>
TextFileStatus DecodeStreaming(const Bytes& source, const Converter& c, std::int64_t pos, std::int64_t end,
                               std::string& text, std::size_t& replaced) {
  // A decoder leaves at most a few bytes of a unit or a pair for the next piece.
  constexpr std::size_t kCarryRoom = 8;
  auto reader = source.Pieces(pos, end, kReadChunk, kCarryRoom);
  std::size_t carry = 0;
  std::int64_t received = 0;
  bool reserved = false;
  for (;;) {
    const unsigned char* data = nullptr;
    std::size_t n = 0;
    bool final = false;
    if (!reader.Next(carry, data, n, final)) return TextFileStatus::ReadFailed;
    received += static_cast<std::int64_t>(n - carry);
    const std::size_t used = DecodeChunk(c, data, n, final, text, replaced);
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

// ReadTextFile's decoding of the bytes of a file (text starts empty).
template <class Bytes>
TextFileStatus DecodeTextBytes(const Bytes& source, std::int32_t codePage, std::int64_t startPos,
                               std::int64_t maxBytes, std::string& text, std::int32_t writeCodePage,
                               std::size_t& replaced) {
  if (codePage == 1) codePage = 2;
  if (writeCodePage == 1) writeCodePage = 2;
  const Converter c = textfiles::detail::ResolveReadConverter(codePage, writeCodePage);
  if (!c.available && writeCodePage != kCodePageKeep && writeCodePage != codePage) return TextFileStatus::NoDecoder;

  const std::int64_t size = source.Size();
  std::int64_t end = maxBytes > 0 ? std::min(size, maxBytes) : size;
  std::int64_t pos = std::max<std::int64_t>(startPos, 0);
  if (pos >= end) return TextFileStatus::Ok;

  unsigned char head[5] = {0, 0, 0, 0, 0};
  std::size_t got = 0;
  if (!source.ReadAt(pos, head, static_cast<std::size_t>(std::min<std::int64_t>(5, size - pos)), got))
    return TextFileStatus::ReadFailed;
  const std::int64_t mark = c.available ? MarkLength(c, head, size) : 0;
  pos += mark;
  if (pos >= end) return TextFileStatus::Ok;
  if (end - pos > textfiles::detail::MaxLoadSize()) return TextFileStatus::TooLarge;
  // A range that stops before the end of the file stops before a unit it would cut; only
  // the end of the file may leave half a unit (read as U+FFFD).
  if (end < size && (c.cls == CodePageClass::Utf16 || c.cls == CodePageClass::Ucs2)) end -= (end - pos) % 2;

  if (!c.available || c.cls == CodePageClass::Utf8 || c.cls == CodePageClass::Ascii) {
    // Read straight into the text, which is copied only when a byte is not valid in it.
    const TextFileStatus status = source.Range(pos, end - pos, text);
    if (status != TextFileStatus::Ok) return status;
    if (c.checkUtf8) textfiles::detail::CheckUtf8Text(text, replaced);
    if (c.cls == CodePageClass::Ascii) {
      const auto* p = reinterpret_cast<const unsigned char*>(text.data());
      const std::size_t ascii = kernels::AsciiPrefixLength(p, text.size());
      if (ascii < text.size()) {
        std::string checked;
        checked.reserve(text.size() + 2 * (text.size() - ascii));
        checked.append(text, 0, ascii);
        textfiles::detail::AppendAsciiReplacing(p + ascii, text.size() - ascii, checked, replaced);
        text.swap(checked);
      }
    }
    return status;
  }
  if (Chunkable(c)) {
    const TextFileStatus status = DecodeStreaming(source, c, pos, end, text, replaced);
    if (status != TextFileStatus::Ok) {
      text.clear();
      replaced = 0;
    }
    return status;
  }
  std::string bytes;
  const TextFileStatus status = source.Range(pos, end - pos, bytes);
  if (status != TextFileStatus::Ok) return status;
  textfiles::detail::DecodeAll(c, bytes, text, &replaced);
  if (c.cls == CodePageClass::Utf7 && mark == 0) textfiles::detail::DropMergedUtf7Signature(bytes, text);
  return TextFileStatus::Ok;
}

// Runs read(replaced), which decodes into text: the text starts empty, bytesReplaced (when
// given) gets the count on every way out, and running out of memory gives TooLarge.
template <class Read>
TextFileStatus DecodeGuarded(std::string& text, std::int64_t* bytesReplaced, const Read& read) {
  text.clear();
  std::size_t replaced = 0;
  // Set on every way out: a failed read replaced nothing it returns.
  struct ReplacedOut {
    std::int64_t* to;
    const std::size_t& count;
    ~ReplacedOut() {
      if (to != nullptr) *to = static_cast<std::int64_t>(count);
    }
  } replacedOut{bytesReplaced, replaced};
  try {
    return read(replaced);
  } catch (const std::bad_alloc&) {
    replaced = 0;
    text.clear();
    text.shrink_to_fit();
    return TextFileStatus::TooLarge;
  } catch (const std::length_error&) {
    replaced = 0;
    text.clear();
    text.shrink_to_fit();
    return TextFileStatus::TooLarge;
  }
}

}  // namespace

namespace textfiles::detail {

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
  // The detection's order: a kind with a lower rank wins wherever it occurs.
  static int Rank(LineBreakId id) noexcept {
    static constexpr LineBreakId kOrder[] = {kLineBreakCrLf, kLineBreakLf, kLineBreakCr, kLineBreakNl, kLineBreakFf,
                                             kLineBreakNel,  kLineBreakLs, kLineBreakPs, kLineBreakVt};
    for (int i = 0; i < static_cast<int>(std::size(kOrder)); ++i)
      if (kOrder[i] == id) return i;
    return static_cast<int>(std::size(kOrder));
  }

 private:
  void Note(LineBreakId id) noexcept {
    if (Rank(id) < Rank(found_)) found_ = id;
  }

  LineBreakId found_ = kLineBreakUnknown;
  char tail_[2] = {0, 0};
  std::size_t tailSize_ = 0;
};

}  // namespace textfiles::detail

namespace {

using textfiles::detail::LineBreakScan;

enum class PumpResult { Done, Stopped, ReadFailed, TooLong, ConsumerFailed, LineBreakChanged };

// The most bytes a decoder that needs a boundary of its own carries into the next piece, and
// the most text held back for converters that need whole lines: a longer line is not
// streamed.
constexpr std::size_t kMaxCarry = 1 << 20;
constexpr std::size_t kMaxHeldBack = 4 << 20;

// The encoders that keep state across characters (UTF-7 runs, pages whose encoders look at
// neighbouring characters) are given whole lines: they end every line as they would in the
// whole text.
bool EncoderNeedsWholeLines(std::int32_t writeCodePage) noexcept {
  const Converter c = textfiles::detail::ResolveConverter(writeCodePage);
  if (c.cls == CodePageClass::Utf7) return true;
  return c.cls == CodePageClass::SingleByte && !textfiles::detail::SingleByteEncodesCharWise(c.id);
}

bool IsUtfEbcdicSignature(const unsigned char* p, std::size_t n) {
  return n >= 4 && std::memcmp(p, "\xDD\x73\x66\x73", 4) == 0;
}

// Where the bytes of a decoder that is not Chunkable may be cut so that both sides decode
// on their own as they do in one: after a byte that ends every sequence and leaves the
// decoder in its first state. 0 when there is no such place.
std::size_t ByteCut(const Converter& c, const unsigned char* p, std::size_t n) {
  switch (c.cls) {
    case CodePageClass::Utf1:
      // The lead byte and the bytes that may follow it fix where each sequence ends.
      return Utf1WholeSequences(p, n);
    case CodePageClass::UtfEbcdic:
      // After an EBCDIC line end, unless a signature follows (the decoder skips one at the start).
      for (std::size_t i = n; i > 0; --i) {
        if ((p[i - 1] == 0x15 || p[i - 1] == 0x25) && n - i >= 4 && !IsUtfEbcdicSignature(p + i, n - i)) return i;
      }
      return 0;
    default:
      for (std::size_t i = n; i > 0; --i)
        if (p[i - 1] == '\n') return i;
      return 0;
  }
}

// Cuts text that arrives in pieces into parts that the later steps (coverage test,
// replacement, encoder) may take one by one with the result of taking it whole: between
// characters, or before a line feed when wholeLines is set.
class TextCutter {
 public:
  explicit TextCutter(bool wholeLines) : wholeLines_(wholeLines) {}

  template <typename Consume>
  PumpResult Put(std::string_view piece, Consume& consume) {
    if (piece.empty()) return PumpResult::Done;
    if (wholeLines_) return PutLines(piece, consume);
    if (!held_.empty()) {
      // Complete the character held back with the continuation bytes that start the piece.
      std::size_t k = 0;
      while (k < piece.size() && k < 3 && (static_cast<unsigned char>(piece[k]) & 0xC0) == 0x80) ++k;
      held_.append(piece.substr(0, k));
      piece.remove_prefix(k);
      if (piece.empty()) return PumpResult::Done;
      if (!consume(std::string_view(held_))) return PumpResult::ConsumerFailed;
      held_.clear();
    }
    std::size_t cut = piece.size();
    if (static_cast<unsigned char>(piece.back()) >= 0x80) cut = textfiles::detail::SafeUtf8Cut(piece, piece.size() - 1);
    if (cut > 0 && !consume(piece.substr(0, cut))) return PumpResult::ConsumerFailed;
    held_.assign(piece.substr(cut));
    return PumpResult::Done;
  }

  template <typename Consume>
  PumpResult Finish(Consume& consume) {
    if (!held_.empty() && !consume(std::string_view(held_))) return PumpResult::ConsumerFailed;
    held_.clear();
    return PumpResult::Done;
  }

 private:
  template <typename Consume>
  PumpResult PutLines(std::string_view piece, Consume& consume) {
    std::string_view data = piece;
    if (!held_.empty()) {
      held_.append(piece);
      data = held_;
    }
    const std::size_t lf = data.rfind('\n');
    const std::size_t cut = lf == std::string_view::npos ? 0 : lf;
    if (cut == 0 && data.size() > kMaxHeldBack) return PumpResult::TooLong;
    if (cut > 0 && !consume(data.substr(0, cut))) return PumpResult::ConsumerFailed;
    if (held_.empty())
      held_.assign(data.substr(cut));
    else
      held_.erase(0, cut);
    return PumpResult::Done;
  }

  bool wholeLines_;
  std::string held_;
};

// Encodes text handed over in pieces as WriteTextFile encodes it whole: characters the
// target cannot store replaced (or noted in charactersReplaced), the mark before the first
// piece. The pieces must be cut as a TextCutter(NeedsWholeLines(...)) cuts them.
class PieceEncoder {
 public:
  PieceEncoder(std::int32_t writeCodePage, bool withBom, std::string_view replacement,
               const textfiles::detail::ByteSink& sink, std::int64_t& charactersReplaced)
      : page_(writeCodePage),
        withBom_(withBom),
        replacement_(replacement),
        lossy_(IsLossy(writeCodePage)),
        replace_(replacement != kNoReplacement && lossy_),
        sink_(sink),
        charactersReplaced_(charactersReplaced) {}

  static bool NeedsWholeLines(std::int32_t writeCodePage, std::string_view replacement) {
    const bool replace = replacement != kNoReplacement && IsLossy(writeCodePage);
    return EncoderNeedsWholeLines(writeCodePage) || (replace && CoverageNeedsWholeLines(writeCodePage));
  }

  bool operator()(std::string_view piece) {
    if (piece.empty()) return true;
    std::string_view body = piece;
    if (replace_) {
      if (textfiles::detail::ReplaceUnstorable(page_, piece, replacement_, replaced_)) {
        body = replaced_;
        ++charactersReplaced_;
      }
    } else if (lossy_ && charactersReplaced_ == 0 && !textfiles::detail::CheckCoverage(page_, piece, unstorable_) &&
               !unstorable_.empty()) {
      ++charactersReplaced_;
    }
    const bool mark = withBom_ && !started_;
    started_ = true;
    return textfiles::detail::EncodeText(page_, body, mark, textfiles::detail::EncodeTarget::File, sink_);
  }

  // An empty text is written as WriteTextFile writes it: the mark alone where it has one.
  bool Finish() {
    return started_ ||
           textfiles::detail::EncodeText(page_, std::string_view(), withBom_, textfiles::detail::EncodeTarget::File, sink_);
  }

 private:
  static bool IsLossy(std::int32_t page) {
    return !textfiles::detail::IsFullRangeUnicodePage(page) && page != kCodePageUtf7Ansi;
  }

  std::int32_t page_;
  bool withBom_;
  std::string_view replacement_;
  bool lossy_;
  bool replace_;
  const textfiles::detail::ByteSink& sink_;
  std::int64_t& charactersReplaced_;
  std::string replaced_;
  TStrArray unstorable_;
  bool started_ = false;
};

// A file read as text piece by piece (TextPieceReader) and pumped through the steps.
class TextSource {
 public:
  TextFileStatus Open(std::string_view path, std::int32_t codePage, std::int32_t writeCodePage) {
    return reader_.Open(path, codePage, true, writeCodePage);
  }

  // Decodes the text, notes its line break when asked, converts its line breaks from -> to
  // and hands it to consume in parts cut by a TextCutter. Stops when known() says so after
  // a piece.
  template <typename Consume, typename Known>
  // With stepsFor, the steps were chosen for the line break *assumed: as soon as the text
  // shows another one whose steps differ, *assumed becomes it and the pump stops.
  PumpResult Pump(std::string_view from, std::string_view to, bool findLineBreak, bool wholeLines, Consume& consume,
                  const Known& known, TextStreamFacts& facts, const LineBreakStepsFor* stepsFor = nullptr,
                  LineBreakId* assumed = nullptr) {
    reader_.FindLineBreak(findLineBreak);
    std::optional<TLineBreakConverter> converter;
    if (!from.empty() && from != to) converter.emplace(from, to);
    TextCutter cutter(wholeLines);
    std::string converted;
    const auto feed = [&](std::string_view text) {
      std::string_view out = text;
      if (converter) {
        converted.clear();
        converter->Feed(text, converted);
        out = converted;
      }
      const PumpResult put = cutter.Put(out, consume);
      if (findLineBreak) facts.lineBreak = reader_.LineBreak();
      if (converter) facts.lineBreaksReplaced = converter->Replaced();
      return put;
    };
    std::string_view text;
    while (reader_.Next(text)) {
      facts.bytesReplaced = reader_.BytesReplaced();
      // Only a kind that outranks the assumed one changes the answer for the whole text.
      if (stepsFor != nullptr && LineBreakScan::Rank(reader_.LineBreak()) < LineBreakScan::Rank(*assumed)) {
        TextStreamSteps now;
        (*stepsFor)(reader_.LineBreak(), now);
        *assumed = reader_.LineBreak();
        if (now.lineBreakFrom != from || now.lineBreakTo != to) return PumpResult::LineBreakChanged;
      }
      const PumpResult put = feed(text);
      if (put != PumpResult::Done) return put;
      if (known()) return PumpResult::Stopped;
    }
    facts.bytesReplaced = reader_.BytesReplaced();
    if (reader_.Failed()) return PumpResult::ReadFailed;
    if (reader_.TooLong()) return PumpResult::TooLong;
    if (converter) {
      std::string rest;
      converter->Finish(rest);
      converted.clear();
      const PumpResult put = cutter.Put(rest, consume);
      if (put != PumpResult::Done) return put;
    }
    return cutter.Finish(consume);
  }

 private:
  TextPieceReader reader_;
};

}  // namespace

namespace textfiles::detail {

std::atomic<std::size_t>& StreamPieceBytes() {
  static std::atomic<std::size_t> bytes{kReadChunk};
  return bytes;
}

}  // namespace textfiles::detail

struct TextPieceReader::State {
  InputFile file;
  Converter c;
  std::int64_t end = 0;
  std::int64_t mark = 0;
  std::int64_t pos = 0;
  bool byteWise = false;
  std::size_t front = 0;
  std::unique_ptr<textfiles::detail::PieceReader> pieces;
  std::string decoded;
  std::size_t carry = 0;
  std::size_t replaced = 0;
  bool first = true;
  bool done = false;
  bool failed = false;
  bool tooLong = false;
  bool findLineBreak = false;
  bool readAhead = true;
  LineBreakScan scan;
};

TextPieceReader::TextPieceReader() = default;
TextPieceReader::~TextPieceReader() = default;

TextFileStatus TextPieceReader::Open(std::string_view path, std::int32_t codePage, bool readAhead,
                                     std::int32_t writeCodePage) {
  s_ = std::make_unique<State>();
  State& s = *s_;
  s.readAhead = readAhead;
  s.done = true;
  if (codePage == 1) codePage = 2;
  s.c = textfiles::detail::ResolveReadConverter(codePage, writeCodePage);
  if (!s.c.available) return TextFileStatus::NoDecoder;
  const TextFileStatus opened = s.file.Open(path);
  if (opened != TextFileStatus::Ok) return opened;
  s.end = s.file.Size();
  unsigned char head[5] = {0, 0, 0, 0, 0};
  std::size_t got = 0;
  if (!s.file.ReadAt(0, head, static_cast<std::size_t>(std::min<std::int64_t>(5, s.end)), got))
    return TextFileStatus::ReadFailed;
  s.mark = MarkLength(s.c, head, s.end);
  s.pos = std::min(s.end, s.mark);
  if (s.end - s.pos > textfiles::detail::MaxLoadSize()) return TextFileStatus::TooLarge;
  s.byteWise = s.c.cls == CodePageClass::Utf8 || Chunkable(s.c);
  s.front = s.byteWise ? 8 : kMaxCarry;
  s.done = s.pos >= s.end;
  return TextFileStatus::Ok;
}

void TextPieceReader::FindLineBreak(bool on) noexcept {
  if (s_) s_->findLineBreak = on;
}

bool TextPieceReader::Next(std::string_view& piece) {
  piece = {};
  if (!s_) return false;
  State& s = *s_;
  while (!s.done) {
    if (!s.pieces)
      s.pieces = std::make_unique<textfiles::detail::PieceReader>(
          s.file, s.pos, s.end, textfiles::detail::StreamPieceBytes().load(), s.front, s.readAhead);
    const unsigned char* data = nullptr;
    std::size_t n = 0;
    bool final = false;
    if (!s.pieces->Next(s.carry, data, n, final)) {
      s.failed = s.done = true;
      return false;
    }
    s.done = final;
    s.decoded.clear();
    std::size_t used = n;
    std::size_t valid = n;  // the leading bytes that are the text as they are
    if (s.c.checkUtf8) {
      valid = kernels::Utf8WellFormedLength(data, n);
      // A character the piece cuts off waits for the next piece.
      bool cut = false;
      if (valid < n && !final) (void)textfiles::detail::Utf8MaximalSubpart(data + valid, n - valid, cut);
      if (cut) used = valid;
    } else if (s.c.cls == CodePageClass::Ascii) {
      valid = kernels::AsciiPrefixLength(data, n);
    }
    if ((s.c.cls == CodePageClass::Utf8 || s.c.cls == CodePageClass::Ascii) && valid == used) {
      // The bytes are the text.
      piece = std::string_view(reinterpret_cast<const char*>(data), used);
    } else if (s.byteWise) {
      used = DecodeChunk(s.c, data, n, final, s.decoded, s.replaced);
      piece = s.decoded;
    } else {
      used = final ? n : ByteCut(s.c, data, n);
      if (n - used > s.front) {
        s.tooLong = s.done = true;
        piece = {};
        return false;
      }
      const std::string_view bytes(reinterpret_cast<const char*>(data), used);
      textfiles::detail::DecodeAll(s.c, bytes, s.decoded, &s.replaced);
      if (s.first && used > 0 && s.c.cls == CodePageClass::Utf7 && s.mark == 0)
        textfiles::detail::DropMergedUtf7Signature(bytes, s.decoded);
      piece = s.decoded;
    }
    if (used > 0) s.first = false;
    s.carry = n - used;
    if (s.findLineBreak) s.scan.Add(piece);
    if (!piece.empty()) return true;
  }
  return false;
}

bool TextPieceReader::Failed() const noexcept { return s_ && s_->failed; }
bool TextPieceReader::TooLong() const noexcept { return s_ && s_->tooLong; }
std::int64_t TextPieceReader::BytesReplaced() const noexcept {
  return s_ ? static_cast<std::int64_t>(s_->replaced) : 0;
}
LineBreakId TextPieceReader::LineBreak() const noexcept { return s_ ? s_->scan.Result() : kLineBreakUnknown; }

TextFileStatus ReadTextFile(std::string_view fileName, std::int32_t codePage, std::int64_t startPos,
                            std::int64_t maxBytes, std::string& text, std::int32_t writeCodePage,
                            std::int64_t* bytesReplaced) {
  return DecodeGuarded(text, bytesReplaced, [&](std::size_t& replaced) {
    InputFile file;
    const TextFileStatus opened = file.Open(fileName);
    if (opened != TextFileStatus::Ok) return opened;
    return DecodeTextBytes(TextFileBytes(file), codePage, startPos, maxBytes, text, writeCodePage, replaced);
  });
}

TextFileStatus ReadDetectedTextFile(std::string_view fileName, std::int32_t codePage, TextFileDetection& detection,
                                    std::string& text, std::int32_t writeCodePage, std::int64_t* bytesReplaced) {
  detection = TextFileDetection{};
  const bool whole = codePage == kCodePageAuto;
  if (!whole) detection.codePage = codePage;
  const auto failed = [&](TextFileStatus status) {
    detection.ok = status == TextFileStatus::NotFound;
    text.clear();
    if (bytesReplaced != nullptr) *bytesReplaced = 0;
    return status;
  };
  const auto found = [&](std::int32_t id) {
    detection.hasBom = id > kBomMarker;
    detection.codePage = detection.hasBom ? id - kBomMarker : id;
  };
  // The detection and the read on their own, for a file too large to be held twice.
  const auto twoReads = [&] {
    const SameFileScope sameFile(fileName);
    TextFileStatus status = TextFileStatus::Ok;
    if (whole)
      found(DetectFileCodePage(fileName, true, 0, &status));
    else
      detection.hasBom = TextFileHasMark(fileName, codePage, &status);
    if (status != TextFileStatus::Ok && status != TextFileStatus::NotFound) return failed(status);
    return ReadTextFile(fileName, detection.codePage, 0, 0, text, writeCodePage, bytesReplaced);
  };
  std::string bytes;
  TextFileStatus status = TextFileStatus::Ok;
  bool held = false;
  try {
    InputFile file;
    status = file.Open(fileName);
    if (status == TextFileStatus::Ok && file.Size() <= textfiles::detail::MaxLoadSize()) {
      textfiles::detail::ReserveLarge(bytes, static_cast<std::size_t>(file.Size()));
      bytes.resize(static_cast<std::size_t>(file.Size()));
      std::size_t got = 0;
      if (!file.ReadAt(0, bytes.data(), bytes.size(), got)) status = TextFileStatus::ReadFailed;
      bytes.resize(got);  // the file shrank meanwhile
      held = status == TextFileStatus::Ok;
    }
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  if (status != TextFileStatus::Ok) return failed(status);
  if (!held) {
    bytes = std::string();
    return twoReads();
  }
  if (whole) {
    found(DetectBufferCodePage(bytes, true, 0));
  } else {
    unsigned char head[5] = {0, 0, 0, 0, 0};
    std::memcpy(head, bytes.data(), std::min<std::size_t>(bytes.size(), 5));
    detection.hasBom = HasOwnMark(textfiles::detail::ResolveConverter(codePage == 1 ? 2 : codePage), head,
                                  static_cast<std::int64_t>(bytes.size()));
  }
  return DecodeGuarded(text, bytesReplaced, [&](std::size_t& replaced) {
    return DecodeTextBytes(HeldTextBytes(bytes), detection.codePage, 0, 0, text, writeCodePage, replaced);
  });
}

bool TextFileHasMark(std::string_view fileName, std::int32_t codePage, TextFileStatus* status) {
  TextFileStatus opened = TextFileStatus::Ok;
  bool hasMark = false;
  try {
    InputFile file;
    opened = file.Open(fileName);
    unsigned char head[5] = {0, 0, 0, 0, 0};
    std::size_t got = 0;
    if (opened == TextFileStatus::Ok) {
      if (!file.ReadAt(0, head, static_cast<std::size_t>(std::min<std::int64_t>(5, file.Size())), got))
        opened = TextFileStatus::ReadFailed;
      else
        hasMark = HasOwnMark(textfiles::detail::ResolveConverter(codePage == 1 ? 2 : codePage), head, file.Size());
    }
  } catch (...) {
    opened = TextFileStatus::ReadFailed;
  }
  if (status != nullptr) *status = opened;
  return hasMark;
}

SameFileScope::SameFileScope(std::string_view path) : fd_(textfiles::detail::BindSameFile(path)) {}

SameFileScope::~SameFileScope() {
  textfiles::detail::UnbindSameFile(fd_);
}

TextFileStatus LoadTextFile(std::string_view fileName, std::string& text) {
  return LoadTextFileLimited(fileName, 0, 0, 0, text);
}

TextFileStatus LoadTextFileLimited(std::string_view fileName, std::int64_t startPos, std::int64_t maxBytes,
                                   std::int64_t detectBytes, std::string& text) {
  text.clear();
  // The code page found is that of the bytes read.
  const SameFileScope sameFile(fileName);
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

bool CopyTextFileBytes(std::string_view source, std::string_view target, TextFileStatus& readStatus) {
  readStatus = TextFileStatus::Ok;
  try {
    InputFile file;
    readStatus = file.Open(source);
    if (readStatus != TextFileStatus::Ok) return false;
    bool readFailed = false;
    const bool written =
        textfiles::detail::WriteFileSafely(target, false, [&](const textfiles::detail::ByteSink& sink) {
          textfiles::detail::PieceReader pieces(file, 0, file.Size(), kReadChunk, 0);
          for (bool last = false; !last;) {
            const unsigned char* data = nullptr;
            std::size_t n = 0;
            if (!pieces.Next(0, data, n, last)) {
              readFailed = true;
              return false;
            }
            if (n > 0 && !sink(std::string_view(reinterpret_cast<const char*>(data), n))) return false;
          }
          return true;
        });
    if (readFailed) readStatus = TextFileStatus::ReadFailed;
    return written && !readFailed;
  } catch (...) {
    if (readStatus == TextFileStatus::Ok) readStatus = TextFileStatus::TooLarge;
    return false;
  }
}

bool CanStreamTextFile(std::int32_t readCodePage, std::int32_t writeCodePage) noexcept {
  (void)writeCodePage;  // every encoder takes its text in pieces cut where StreamCuts says
  if (readCodePage == 1) readCodePage = 2;
  return textfiles::detail::ResolveConverter(readCodePage).available;
}

bool StreamTextFile(std::string_view source, std::int32_t readCodePage, std::string_view target,
                    std::int32_t writeCodePage, bool withBom, const TextStreamSteps& givenSteps, bool findLineBreak,
                    TextFileStatus& readStatus, TextStreamFacts& facts, const LineBreakStepsFor& stepsFor) {
  readStatus = TextFileStatus::Ok;
  facts = TextStreamFacts{};
  try {
    if (!CanStreamTextFile(readCodePage, writeCodePage)) {
      readStatus = TextFileStatus::NoDecoder;
      return false;
    }
    if (readCodePage == 1) readCodePage = 2;
    if (writeCodePage == 1) writeCodePage = 2;
    TextStreamSteps steps = givenSteps;
    LineBreakId assumed = kLineBreakUnknown;
    if (stepsFor) {
      findLineBreak = true;
      stepsFor(assumed, steps);
    }
    const bool wholeLines = PieceEncoder::NeedsWholeLines(writeCodePage, steps.replacement);
    PumpResult pumped = PumpResult::Done;
    bool written = false;
    // A text whose line break turns out other than assumed starts again with its steps.
    do {
      TextSource text;
      readStatus = text.Open(source, readCodePage, writeCodePage);
      if (readStatus != TextFileStatus::Ok) return false;
      if (pumped == PumpResult::LineBreakChanged) stepsFor(assumed, steps);
      // What an attempt given up replaced does not count.
      facts.charactersReplaced = 0;
      facts.lineBreaksReplaced = 0;
      written = textfiles::detail::WriteFileSafely(target, false, [&](const textfiles::detail::ByteSink& sink) {
        PieceEncoder encode(writeCodePage, withBom, steps.replacement, sink, facts.charactersReplaced);
        pumped = text.Pump(
            steps.lineBreakFrom, steps.lineBreakTo, findLineBreak, wholeLines, encode, [] { return false; }, facts,
            stepsFor ? &stepsFor : nullptr, &assumed);
        if (pumped != PumpResult::Done) return false;
        // Given up before the new file is completed and flushed.
        facts.ownBytes = steps.ownBytesUnlessBreaksReplaced && facts.lineBreaksReplaced == 0 &&
                         (facts.bytesReplaced > 0 || !CodePageWritesCleanTextAsRead(readCodePage));
        return !facts.ownBytes && encode.Finish();
      });
    } while (pumped == PumpResult::LineBreakChanged);
    if (pumped == PumpResult::ReadFailed) readStatus = TextFileStatus::ReadFailed;
    if (pumped == PumpResult::TooLong) facts.tooLong = true;
    return written && pumped == PumpResult::Done;
  } catch (...) {
    if (readStatus == TextFileStatus::Ok) readStatus = TextFileStatus::TooLarge;
    return false;
  }
}

bool WriteTextFileParts(std::string_view source, std::int32_t readCodePage, const std::vector<TextPartFile>& parts,
                        std::int32_t writeCodePage, bool withBom, std::string_view replacement,
                        TextFileStatus& readStatus, TextStreamFacts& facts,
                        const std::function<void(std::size_t)>& afterEach) {
  readStatus = TextFileStatus::Ok;
  facts = TextStreamFacts{};
  try {
    if (writeCodePage == 1) writeCodePage = 2;
    // Parts are written as they are read: a second thread that reads ahead gains nothing.
    TextPieceReader reader;
    readStatus = reader.Open(source, readCodePage, false, writeCodePage);
    if (readStatus != TextFileStatus::Ok) return false;
    const bool wholeLines = PieceEncoder::NeedsWholeLines(writeCodePage, replacement);
    std::string_view piece;  // what is left of the piece read last
    std::int64_t at = 0;     // where piece starts in the text
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const TextPartFile& part = parts[k];
      PumpResult pumped = PumpResult::Done;
      const bool written = textfiles::detail::WriteFileSafely(part.path, false, [&](const textfiles::detail::ByteSink& sink) {
        PieceEncoder encode(writeCodePage, withBom, replacement, sink, facts.charactersReplaced);
        TextCutter cutter(wholeLines);
        while (at < part.end) {
          if (piece.empty() && !reader.Next(piece)) {
            // A text shorter than its parts: the file changed since they were found.
            pumped = reader.TooLong() ? PumpResult::TooLong : PumpResult::ReadFailed;
            return false;
          }
          const auto left = static_cast<std::int64_t>(piece.size());
          if (at < part.begin) {
            const std::int64_t skip = std::min(part.begin - at, left);
            piece.remove_prefix(static_cast<std::size_t>(skip));
            at += skip;
            continue;
          }
          const auto take = static_cast<std::size_t>(std::min(part.end - at, left));
          pumped = cutter.Put(piece.substr(0, take), encode);
          piece.remove_prefix(take);
          at += static_cast<std::int64_t>(take);
          if (pumped != PumpResult::Done) return false;
        }
        pumped = cutter.Finish(encode);
        return pumped == PumpResult::Done && encode.Finish();
      });
      facts.bytesReplaced = reader.BytesReplaced();
      if (pumped == PumpResult::ReadFailed) readStatus = TextFileStatus::ReadFailed;
      if (pumped == PumpResult::TooLong) facts.tooLong = true;
      if (!written || pumped != PumpResult::Done) return false;
      if (afterEach) afterEach(k);
    }
    return true;
  } catch (...) {
    if (readStatus == TextFileStatus::Ok) readStatus = TextFileStatus::TooLarge;
    return false;
  }
}

TextFileStatus ScanTextFile(std::string_view source, std::int32_t readCodePage, const TextScanRequest& request,
                            TextStreamFacts& facts) {
  facts = TextStreamFacts{};
  try {
    if (readCodePage == 1) readCodePage = 2;
    if (!textfiles::detail::ResolveConverter(readCodePage).available) return TextFileStatus::NoDecoder;
    TextSource text;
    const TextFileStatus opened = text.Open(source, readCodePage, request.writeCodePage);
    if (opened != TextFileStatus::Ok) return opened;
    const std::int32_t page = request.coverageCodePage;
    const bool coverage = page >= 0;
    const bool wholeLines = coverage && CoverageNeedsWholeLines(page);
    TStrArray found;
    const auto test = [&](std::string_view piece) {
      if (!coverage || piece.empty() || static_cast<std::int32_t>(facts.unstorable.size()) >= request.coverageLimit)
        return true;
      if (CheckCodePageCoverage(page, piece, found, request.coverageLimit, true)) return true;
      for (std::string& c : found) {
        if (static_cast<std::int32_t>(facts.unstorable.size()) >= std::max(request.coverageLimit, 1)) break;
        if (std::find(facts.unstorable.begin(), facts.unstorable.end(), c) == facts.unstorable.end())
          facts.unstorable.push_back(std::move(c));
      }
      return true;
    };
    const auto known = [&] {
      return (!request.lineBreak || facts.lineBreak == kLineBreakCrLf) && (!request.readLosses || facts.bytesReplaced > 0) &&
             (!request.lineBreakReplaced || facts.lineBreaksReplaced > 0) &&
             (!coverage || static_cast<std::int32_t>(facts.unstorable.size()) >= std::max(request.coverageLimit, 1));
    };
    const PumpResult pumped =
        text.Pump(request.lineBreakFrom, request.lineBreakTo, request.lineBreak, wholeLines, test, known, facts);
    if (pumped == PumpResult::ReadFailed) return TextFileStatus::ReadFailed;
    if (pumped == PumpResult::TooLong) facts.tooLong = true;
    return TextFileStatus::Ok;
  } catch (...) {
    return TextFileStatus::TooLarge;
  }
}

bool IsBinaryFile(std::string_view fileName, std::int64_t readLimit, std::int64_t detectLimit, std::int32_t codePage) {
  std::string text;
  TextFileStatus status = TextFileStatus::Ok;
  if (codePage != kCodePageAuto && CodePageHasDecoder(codePage))
    status = ReadTextFile(fileName, codePage, 0, std::max<std::int64_t>(readLimit, 0), text);
  else
    status =
        readLimit > 0 ? LoadTextFileLimited(fileName, 0, readLimit, detectLimit, text) : LoadTextFile(fileName, text);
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
