// LIBS: codepages
// Every available single-byte page decodes and encodes arbitrary input. Decoders give valid
// UTF-8, byte for byte what the page's cells say; encoders give what a plain walk with the
// reading rule and the page's mapper gives; nothing reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "codepages/sbcs_pages.h"
#include "platform/utf8.h"

namespace {

std::string ReferenceEncode(const orv::sbcs::SbcsPage& page, std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (page.encoderKind == orv::sbcs::EncoderKind::kKeepAscii && b < 0x80) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a page, the rest is the input.
  const auto pages = orv::sbcs::SbcsPages();
  const orv::sbcs::SbcsPage& page = pages[data[0] % pages.size()];
  if (!page.Available()) return 0;
  const std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string text = page.decoder(in);
  if (!orv::utf8::IsValid(text)) std::abort();
  std::string cells;
  for (char c : in) cells += page.decoder(std::string_view(&c, 1));
  if (cells != text) std::abort();
  if (page.mapper != nullptr && page.encoder(in) != ReferenceEncode(page, in)) std::abort();
  if (page.encoder(text).size() > in.size()) std::abort();
  return 0;
}
