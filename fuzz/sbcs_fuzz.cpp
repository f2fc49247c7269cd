// LIBS: codepages
// Every available single-byte page decodes and encodes arbitrary input: decoders give valid
// UTF-8, encoders never more bytes than they were given, and nothing reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "codepages/sbcs_pages.h"
#include "platform/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a page, the rest is the input.
  const auto pages = orv::sbcs::SbcsPages();
  const orv::sbcs::SbcsPage& page = pages[data[0] % pages.size()];
  if (!page.Available()) return 0;
  const std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string text = page.decoder(in);
  if (!orv::utf8::IsValid(text)) std::abort();
  const std::string bytes = page.encoder(in);
  if (bytes.size() > in.size()) std::abort();
  // What a page decodes, it encodes again without growing.
  if (page.encoder(text).size() > in.size()) std::abort();
  return 0;
}
