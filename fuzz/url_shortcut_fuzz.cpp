// LIBS: fileinfo documents textfiles core platform
// Internet shortcuts on any bytes, as text and as a file read through the size limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileinfo/shell_link.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string fromText = orv::UrlTargetOfText(text);
  if (fromText.size() > size) __builtin_trap();
  const std::string path = fuzz::ScratchFile("input.url");
  if (fuzz::WriteFile(path, text)) (void)orv::GetUrlTarget(path);
  return 0;
}
