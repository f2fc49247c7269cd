// LIBS: documents core platform
// Settings files are outside input: any bytes parse without harm, and the text written for
// them reads back to the same text (one load and save makes a file stable).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "documents/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orv::TDocINI doc;
  doc.ParseText(text);
  const std::string written = doc.BuildText();
  orv::TDocINI again;
  again.ParseText(written);
  if (again.BuildText() != written) __builtin_trap();
  // Every key reads back through the value readers.
  for (const orv::TINISection& section : doc.Sections) {
    for (const orv::TINIKeyValue& pair : section.Keys) {
      std::string value;
      if (!doc.TryGetValueRaw(section.Name, pair.Key, value)) __builtin_trap();
      std::int32_t number = 0;
      (void)doc.TryGetInt(section.Name, pair.Key, number);
      (void)doc.GetValue(section.Name, pair.Key, "");
    }
  }
  return 0;
}
