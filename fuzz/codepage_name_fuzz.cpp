// LIBS: codepages i18n core platform
// Code page names come from settings files, the command line and filter texts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codepages/catalogue.h"
#include "codepages/detail/catalogue_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::int32_t id = orv::CodePageNameToId(name, -1);
  if (id != -1 && !orv::IsCataloguedCodePage(id)) __builtin_trap();
  // Normalising never lengthens a text (it works in place).
  if (orv::catalogue_detail::NormaliseCodePageName(name).size() > size) __builtin_trap();
  return 0;
}
