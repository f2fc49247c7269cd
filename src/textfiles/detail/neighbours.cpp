/*
 * Converts text to and from UTF-8 for a code page given by number, and answers questions about
 * such a page from its entry in the single-byte index. Except for the full-range test and the
 * coverage check, the functions look the page up through AvailablePage first, so an unknown page
 * and one without a usable converter both give false. Converted text goes to the end of out,
 * mostly by way of a local string that is added once the conversion has succeeded. The functions
 * share no state here and can be called in any order.
 */
#include "textfiles/detail/neighbours.h"

#include "codepages/catalogue.h"
#include "codepages/coverage.h"
#include "codepages/gb18030.h"
#include "codepages/sbcs_pages.h"
#include "codepages/utf_ebcdic.h"

namespace orv::textfiles::detail {

bool IsFullRangeUnicodePage(std::int32_t codePage) noexcept { return IsUnicodeCodePage(codePage, true); }

bool CheckCoverage(std::int32_t codePage, std::string_view text, TStrArray& unstorable) {
  unstorable.clear();
  return CheckCodePageCoverage(codePage, text, unstorable, -1, false);
}

namespace {

// UTF-EBCDIC and GB18030 sit in the single-byte subsystem's index with converters of their own.
const sbcs::SbcsPage* AvailablePage(std::int32_t codePage) noexcept {
  const sbcs::SbcsPage* page = sbcs::FindSbcsPage(codePage);
  return page != nullptr && page->Available() ? page : nullptr;
}

bool AppendConverted(sbcs::SbcsStatus (*convert)(std::int32_t, std::string_view, std::string&),
                     std::int32_t codePage, std::string_view input, std::string& out) {
  // An empty out is filled directly, which saves a copy; otherwise a failed conversion must not
  // disturb the text already there, so it goes through piece.
  if (out.empty()) return convert(codePage, input, out) == sbcs::SbcsStatus::kConverted;
  std::string piece;
  if (convert(codePage, input, piece) != sbcs::SbcsStatus::kConverted) return false;
  out += piece;
  return true;
}

}  // namespace

bool HasSingleByteConverter(std::int32_t codePage) noexcept {
  // 1211 and 54936 give false even when their pages are available, so SingleByteToUtf8(54936, ...)
  // fails and the caller has to use Gb18030ToUtf8.
  return codePage != 1211 && codePage != 54936 && AvailablePage(codePage) != nullptr;
}

bool SingleByteDecodesByteWise(std::int32_t codePage) noexcept {
  const sbcs::SbcsPage* page = AvailablePage(codePage);
  // The two special pages are not excluded by number here; the answer rests on decoderKind alone.
  return page != nullptr && page->decoderKind != sbcs::DecoderKind::kOwnDecoder;
}

bool SingleByteEncodesCharWise(std::int32_t codePage) noexcept {
  const sbcs::SbcsPage* page = AvailablePage(codePage);
  return page != nullptr && page->encoderKind != sbcs::EncoderKind::kOwnEncoder;
}

bool SingleBytePageKeepsAscii(std::int32_t codePage) noexcept {
  const sbcs::SbcsPage* page = AvailablePage(codePage);
  // Both halves are needed: a page that only decodes this way could still write ASCII characters
  // as other bytes.
  return page != nullptr && page->decoderKind == sbcs::DecoderKind::kHighHalf &&
         page->encoderKind == sbcs::EncoderKind::kKeepAscii;
}

bool SingleByteToUtf8(std::int32_t codePage, std::string_view bytes, std::string& out) {
  return HasSingleByteConverter(codePage) && AppendConverted(sbcs::SbcsToUtf8, codePage, bytes, out);
}

bool SingleByteToUtf8Replacing(std::int32_t codePage, std::string_view bytes, std::string& out,
                               std::size_t& replaced) {
  if (!HasSingleByteConverter(codePage)) return false;
  std::string piece;
  if (sbcs::SbcsToUtf8Replacing(codePage, bytes, piece, replaced) != sbcs::SbcsStatus::kConverted) return false;
  out += piece;
  return true;
}

bool SingleByteLeavesBytesUndefined(std::int32_t codePage) noexcept {
  return HasSingleByteConverter(codePage) && sbcs::SbcsLeavesBytesUndefined(codePage);
}

bool Utf8ToSingleByte(std::int32_t codePage, std::string_view text, std::string& out) {
  return HasSingleByteConverter(codePage) && AppendConverted(sbcs::Utf8ToSbcs, codePage, text, out);
}

// The UTF-EBCDIC decoder skips the signature itself; the encoder's bytes get it put first.
bool UtfEbcdicToUtf8(std::string_view bytes, std::string& out, std::size_t* replaced) {
  if (AvailablePage(1211) == nullptr) return false;
  // Without a counter the converter's status decides the result; with one, the call below reports
  // no failure and the result is true.
  if (replaced == nullptr) return AppendConverted(sbcs::SbcsToUtf8, 1211, bytes, out);
  out += sbcs::UtfEbcdicToUtf8(bytes, replaced);
  return true;
}

bool Utf8ToUtfEbcdic(std::string_view text, bool withSignature, std::string& out) {
  if (AvailablePage(1211) == nullptr) return false;
  std::string bytes;
  if (sbcs::Utf8ToSbcs(1211, text, bytes) != sbcs::SbcsStatus::kConverted) return false;
  // Added only after the conversion succeeded, so a failure leaves no stray signature in out. It
  // lands at the current end of out, so text converted in pieces should ask for it with the first
  // piece only.
  if (withSignature) out += "\xDD\x73\x66\x73";
  out += bytes;
  return true;
}

bool Gb18030ToUtf8(std::string_view bytes, std::string& out, std::size_t* replaced) {
  if (AvailablePage(54936) == nullptr) return false;
  // The same decoder runs with or without a counter, so false here means only that the page is
  // unavailable.
  out += sbcs::Gb18030ToUtf8(bytes, replaced);
  return true;
}

bool Utf8ToGb18030(std::string_view text, std::string& out) {
  return AvailablePage(54936) != nullptr && AppendConverted(sbcs::Utf8ToSbcs, 54936, text, out);
}

}  // namespace orv::textfiles::detail
