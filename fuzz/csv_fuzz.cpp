// LIBS: documents core platform
// CSV and TSV lists are outside input: any bytes load with detection and save again without
// harm, every row of the table is as wide as the widest, and the text written reads back
// to the same table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "documents/csv_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  orv::TDocCSV csv;
  csv.LoadFromText(text);
  const std::size_t width = csv.Rows.empty() ? 0 : csv.Rows.front().size();
  for (const orv::TStrArray& row : csv.Rows) {
    if (row.size() != width) __builtin_trap();
  }
  std::string written;
  csv.SaveToText(written);
  // Read back with the separators of the first read, the same table comes out.
  orv::TDocCSV again;
  again.SeparatorLines.Read().SetLineBreakType(orv::LineBreakCharsToId(csv.SeparatorLines.GetWriteChars(), 4));
  again.SeparatorFields.Read().SetParamStr("customstr-" + csv.SeparatorFields.GetWriteChars());
  again.QuoteCharacter.Read().SetParamStr("customstr-" + csv.QuoteCharacter.GetWriteChars());
  again.LoadFromText(written);
  if (again.Rows != csv.Rows) __builtin_trap();
  return 0;
}
