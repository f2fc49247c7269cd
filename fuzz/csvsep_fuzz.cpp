// LIBS: textfiles codepages core platform
// CSV parameter strings come from settings files; the separators of any imported table are
// detected.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textfiles/csvsep.h"
#include "textfiles/csvsep_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  orv::TCSVParamObj param(orv::kCsvAuto, orv::kCsvKindFieldSeparator, "", 0);
  param.SetParamStr(input);
  (void)param.GetChars();
  const std::string formatted = param.ParamStr();
  orv::TCSVParamObj again(orv::kCsvAuto, orv::kCsvKindFieldSeparator, "", 0);
  again.SetParamStr(formatted);
  if (again.ParamType() != param.ParamType()) __builtin_trap();
  std::string lineBreak, fieldSeparator, quote;
  const bool detected = orv::DetectCsvSeparators(input, true, true, true, lineBreak, fieldSeparator, quote, {}, {});
  if (detected == input.empty() || lineBreak.empty() || fieldSeparator.size() != 1 || quote.size() != 1)
    __builtin_trap();
  return 0;
}
