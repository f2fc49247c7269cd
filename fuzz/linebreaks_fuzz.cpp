// LIBS: textfiles codepages core platform
// Line-break parameter strings come from settings files and the command line; texts of any
// kind are detected and converted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textfiles/linebreaks.h"
#include "textfiles/linebreaks_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // A parsed parameter string formats back to one that parses to the same setting.
  orv::LineBreakId id = 0;
  std::string customStr;
  std::int32_t customInt = 0;
  if (orv::ParseLineBreakParamStr(input, id, customStr, customInt)) {
    std::string again;
    if (!orv::FormatLineBreakParamStr(id, customStr, customInt, again)) __builtin_trap();
    orv::LineBreakId id2 = 0;
    std::string customStr2;
    std::int32_t customInt2 = 0;
    if (!orv::ParseLineBreakParamStr(again, id2, customStr2, customInt2) || id2 != id || customStr2 != customStr ||
        customInt2 != customInt)
      __builtin_trap();
  }
  // The first line of the input is a setting, the rest a text converted through it.
  const std::size_t cut = input.find('\n');
  const std::string_view setting = input.substr(0, cut);
  const std::string_view text = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  orv::TLineBreakManagerObj manager(orv::kLineBreakAuto, orv::kLineBreakCrLf);
  manager.Read().SetParamStr(setting);
  manager.SetLineBreakOldFile(orv::DetectLineBreakInText(text));
  manager.ExplodeWithQuotes().Active = !text.empty() && text[0] == '"';
  manager.ExplodeWithQuotes().AutoDetect = text.size() > 1 && text[1] == '\'';
  std::string converted;
  (void)manager.ConvertText(text, converted);
  // The streaming converter gives the whole-text result wherever the pieces are cut.
  const std::string from = manager.Read().GetChars(manager.LineBreakOldFile());
  const std::string whole = orv::ConvertLineBreaks(text, from, "\n");
  orv::TLineBreakConverter converter(from, "\n");
  std::string pieces;
  const std::size_t step = 1 + (size % 7);
  for (std::size_t pos = 0; pos < text.size(); pos += step) converter.Feed(text.substr(pos, step), pieces);
  converter.Finish(pieces);
  if (pieces != whole) __builtin_trap();
  return 0;
}
