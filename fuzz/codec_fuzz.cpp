// LIBS: textfiles codepages core i18n platform
// Text files arrive in any encoding and with any bytes: every decoder and the detection must
// take them without a fault, the decoders of the Unicode forms and the table pages must give
// well-formed UTF-8, and decoding in pieces must give what decoding at once gives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codepages/coverage.h"
#include "core/text_kernels.h"
#include "platform/utf8.h"
#include "textfiles/detail/codec.h"
#include "textfiles/detail/detect_scan.h"
#include "textfiles/detail/neighbours.h"
#include "textfiles/detail/table_pages.h"
#include "textfiles/detail/unicode_kernels.h"
#include "textfiles/detection.h"
#include "textfiles/dispatch.h"
#include "textfiles/platform_pages.h"
#include "textfiles/unicode_forms.h"

namespace {

constexpr std::int32_t kIds[] = {0,     1,     2,     100,   101,   437,   850,   852,   866,   874,   932,
                                 936,   949,   950,   1200,  1201,  1211,  1250,  1252,  1253,  1255,  1257,
                                 10000, 12000, 12001, 12010, 13489, 13491, 20037, 28591, 28593, 28605, 54936,
                                 64999, 65000, 65001, 99999, 20106, 20269, 20261, 617,   1564};

// Ids whose decoders build their text from code points (so it is well-formed UTF-8).
bool DecodesToScalars(std::int32_t id) {
  return id == 100 || id == 1200 || id == 1201 || id == 12000 || id == 12001 || id == 12010 || id == 13489 ||
         id == 13491 || id == 64999 || id == 65000 || id == 54936 || orv::IsPlatformTablePage(id);
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::int32_t id = kIds[data[0] % std::size(kIds)];
  const std::size_t cut = data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  const std::int32_t detected = orv::DetectBufferCodePage(bytes, true, 0);
  const std::int32_t limited = orv::DetectBufferCodePage(bytes, false, static_cast<std::int64_t>(cut));
  Check(detected >= 0 && limited >= 0 && limited < orv::kBomMarker);

  const std::string text = orv::DecodeBytesToText(id, bytes);
  if (DecodesToScalars(id)) Check(orv::utf8::IsValid(text));

  // Pieces: the table pages and UTF-16, cut at one place.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t split = bytes.empty() ? 0 : cut % (bytes.size() + 1);
  if (const auto* page = orv::textfiles::detail::FindTablePage(id)) {
    std::string whole, pieces;
    std::size_t wholeReplaced = 0, piecesReplaced = 0;
    orv::textfiles::detail::DecodeTableChunk(*page, p, bytes.size(), true, whole, &wholeReplaced);
    const std::size_t used = orv::textfiles::detail::DecodeTableChunk(*page, p, split, false, pieces, &piecesReplaced);
    std::string rest(bytes.substr(used));
    orv::textfiles::detail::DecodeTableChunk(*page, reinterpret_cast<const unsigned char*>(rest.data()), rest.size(),
                                             true, pieces, &piecesReplaced);
    Check(whole == pieces && wholeReplaced == piecesReplaced);
    // A text read without losses is written back as bytes that read as the same text.
    if (page->doubleByte && wholeReplaced == 0) {
      const orv::TByteArray again = orv::EncodeTextToBytes(whole, id, false);
      std::size_t replaced = 0;
      Check(orv::DecodeBytesToTextAsIs(id, again, replaced) == whole && replaced == 0);
    }
  }
  if (id == 54936) {
    // GB18030 reads every text it writes, and what it reads without losses it writes back.
    std::size_t replaced = 0;
    const std::string read = orv::DecodeBytesToTextAsIs(
        id, std::span<const std::uint8_t>(data + 2, size - 2), replaced);
    if (replaced == 0) {
      const orv::TByteArray again = orv::EncodeTextToBytes(read, id, false);
      Check(std::string_view(reinterpret_cast<const char*>(again.data()), again.size()) == bytes);
    }
  }
  {
    std::string whole, pieces;
    orv::textfiles::detail::DecodeUtf16Chunk(p, bytes.size(), cut & 1, false, true, whole);
    const std::size_t used = orv::textfiles::detail::DecodeUtf16Chunk(p, split, cut & 1, false, false, pieces);
    std::string rest(bytes.substr(used));
    orv::textfiles::detail::DecodeUtf16Chunk(reinterpret_cast<const unsigned char*>(rest.data()), rest.size(), cut & 1,
                                             false, true, pieces);
    Check(whole == pieces);
  }

  // A file's reading: UTF-8 written in another form is checked, the Unicode forms and the
  // single-byte pages put U+FFFD for what is not valid in them; the text is well-formed
  // UTF-8 for every page with a decoder of its own, and pieces give what the whole gives.
  {
    namespace d = orv::textfiles::detail;
    const d::Converter reader = d::ResolveReadConverter(id, 1200);
    std::string whole, pieces;
    std::size_t wholeReplaced = 0, piecesReplaced = 0;
    d::DecodeAll(reader, bytes, whole, &wholeReplaced);
    if (reader.available && reader.cls != orv::CodePageClass::Gb18030 && reader.cls != orv::CodePageClass::UtfEbcdic)
      Check(orv::utf8::IsValid(whole));
    if (reader.cls == orv::CodePageClass::Utf8 || reader.cls == orv::CodePageClass::Ascii ||
        (reader.cls == orv::CodePageClass::SingleByte && d::SingleByteDecodesByteWise(reader.id))) {
      // Byte-wise decoders: any cut; UTF-8 leaves a cut sequence for the next piece.
      std::size_t used = split;
      if (reader.cls == orv::CodePageClass::Utf8)
        used = d::CheckUtf8Chunk(p, split, false, pieces, piecesReplaced);
      else
        d::DecodeAll(reader, bytes.substr(0, split), pieces, &piecesReplaced);
      d::DecodeAll(reader, bytes.substr(used), pieces, &piecesReplaced);
      Check(whole == pieces && wholeReplaced == piecesReplaced);
    }
    if (reader.cls == orv::CodePageClass::Utf8) {
      // Well-formed text is kept byte for byte; the kernels of every level agree on it.
      Check((wholeReplaced == 0) == (whole == bytes));
      const std::size_t length = orv::kernels::Utf8WellFormedLength(p, bytes.size());
      Check((length == bytes.size()) == orv::utf8::IsValid(bytes));
      const orv::kernels::Isa active = orv::kernels::ActiveIsa();
      for (const auto level : {orv::kernels::Isa::Portable, orv::kernels::Isa::Sse2, orv::kernels::Isa::Avx2,
                               orv::kernels::Isa::Avx512}) {
        if (orv::kernels::UseIsa(level) == level) Check(orv::kernels::Utf8WellFormedLength(p, bytes.size()) == length);
      }
      orv::kernels::UseIsa(active);
    }
    if (reader.cls == orv::CodePageClass::Utf32) {
      std::string chunked;
      std::size_t chunkedReplaced = 0;
      const std::size_t used = d::DecodeUtf32Chunk(p, split, reader.bigEndian, false, chunked, &chunkedReplaced);
      d::DecodeUtf32Chunk(p + used, bytes.size() - used, reader.bigEndian, true, chunked, &chunkedReplaced);
      Check(chunked == whole && chunkedReplaced == wholeReplaced);
    }
  }

  // UTF-1 read in two parts cut where Utf1WholeSequences says gives what the whole gives, the
  // count of broken sequences included.
  {
    std::size_t wholeReplaced = 0, piecesReplaced = 0;
    const std::string whole = orv::Utf1BytesToUtf8(bytes, &wholeReplaced);
    Check(orv::utf8::IsValid(whole));
    const std::size_t used = orv::Utf1WholeSequences(p, split);
    Check(used <= split);
    const std::string pieces =
        orv::Utf1BytesToUtf8(bytes.substr(0, used), &piecesReplaced) + orv::Utf1BytesToUtf8(bytes.substr(used), &piecesReplaced);
    Check(whole == pieces && wholeReplaced == piecesReplaced);
  }
  // Detection in two pieces answers as at once (the broken units of the Unicode forms and
  // a character of a double-byte system page are counted across the cut).
  {
    const std::int32_t ansiPage = orv::IsDoubleBytePage(id) ? id : 0;
    orv::textfiles::detail::DetectScan whole(ansiPage), pieces(ansiPage);
    whole.Feed(p, bytes.size());
    pieces.Feed(p, split);
    pieces.Feed(p + split, bytes.size() - split);
    Check(whole.Result() == pieces.Result());
  }
  // A replacement made storable is storable, one substitute for each character it lacks.
  if (orv::utf8::IsValid(bytes) && orv::GetCoverageKind(id) != orv::CoverageKind::kNoTest) {
    const std::string replacement = orv::StorableReplacement(id, bytes);
    orv::TStrArray unstorable;
    Check(orv::CheckCodePageCoverage(id, replacement, unstorable, 1, false));
  }

  // The raw bytes as a text: every encoder takes them, and the Unicode forms give back what
  // the walk reads from them.
  const orv::TByteArray encoded = orv::EncodeTextToBytes(bytes, id, (cut & 2) != 0);
  if (id == 1200 || id == 1201 || id == 12000 || id == 12001 || id == 100) {
    const std::string back =
        orv::DecodeBytesToText(id, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
    // A leading U+FEFF written without a mark reads as the mark.
    const bool markLike = bytes.substr(0, 3) == "\xEF\xBB\xBF" && (cut & 2) == 0;
    if (orv::utf8::IsValid(bytes) && !markLike) Check(back == bytes);
  }
  if (orv::utf8::IsValid(bytes)) Check(orv::Utf7BytesToUtf8(orv::Utf8ToUtf7Bytes(bytes, false, false)) == bytes);
  return 0;
}
