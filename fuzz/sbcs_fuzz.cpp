// LIBS: codepages
// Every page of the single-byte index (UTF-EBCDIC and GB18030 included) decodes and encodes
// arbitrary input. Decoders give valid UTF-8, table decoders byte for byte what the page's
// cells say; table encoders give what a plain walk with the reading rule and the page's
// mapper gives; decoding what an encoder wrote from decoded text gives that text again; the
// Mac bidi pages give back every byte and the Lithuanian pages every byte with a cell;
// nothing reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "codepages/sbcs_pages.h"
#include "platform/utf8.h"

namespace {

using orv::sbcs::DecoderKind;
using orv::sbcs::EncoderKind;
using orv::sbcs::SbcsPage;

std::string ReferenceEncode(const SbcsPage& page, std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (page.encoderKind == EncoderKind::kKeepAscii && b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    const orv::sbcs::Utf8CodePoint cp = orv::sbcs::ReadUtf8CodePoint(text, i);
    i += cp.length;
    const std::int32_t r = page.mapper(cp.codePoint);
    if (r >= 0) out.push_back(static_cast<char>(r));
  }
  return out;
}

bool IsLithuanian(std::int32_t id) {
  return id == 1564 || id == 15904 || id == 776 || id == 777 || id == 778;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a page (values past the index: a page with steps of its own, so
  // that those get more of the runs), the rest is the input.
  const auto pages = orv::sbcs::SbcsPages();
  static const std::vector<const SbcsPage*> own = [&] {
    std::vector<const SbcsPage*> v;
    for (const SbcsPage& p : pages)
      if (p.mapper == nullptr) v.push_back(&p);
    return v;
  }();
  const SbcsPage& page = data[0] < pages.size() ? pages[data[0]] : *own[data[0] % own.size()];
  if (!page.Available()) std::abort();
  const std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string text = page.decoder(in);
  if (!orv::utf8::IsValid(text)) std::abort();
  std::string cells;
  std::string withCells;  // the input bytes whose cells are not empty
  for (char c : in) {
    const std::string cell = page.decoder(std::string_view(&c, 1));
    cells += cell;
    if (!cell.empty()) withCells.push_back(c);
  }
  if (page.decoderKind != DecoderKind::kOwnDecoder && cells != text) std::abort();
  if (page.mapper != nullptr && page.encoder(in) != ReferenceEncode(page, in)) std::abort();
  const std::string again = page.encoder(text);
  // GB18030 writes U+FFFD, which a single bad byte decodes to, in four bytes.
  if (page.id != 54936 && again.size() > in.size()) std::abort();
  // A text that begins with U+FEFF reads back without it on UTF-EBCDIC (the signature).
  const bool signature = page.id == 1211 && text.rfind("\xEF\xBB\xBF", 0) == 0;
  if (!signature && page.decoder(again) != text) std::abort();
  if ((page.id == 10005 || page.id == 10004) && again != in) std::abort();
  if (IsLithuanian(page.id) && again != withCells) std::abort();
  // Malformed text as encoder input.
  const std::string bytes = page.encoder(in);
  if (!orv::utf8::IsValid(page.decoder(bytes))) std::abort();
  return 0;
}
