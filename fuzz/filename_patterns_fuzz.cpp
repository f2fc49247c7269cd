// LIBS: settingsui documents textfiles codepages i18n textproc core platform
// Output name patterns come from the command line and settings files, source names from
// any disk: the engine must take every combination without a fault, and while names are
// cleaned of delimiters a ".." folder in the result must be one the patterns or the source
// spell out themselves.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/split.h"
#include "settingsui/filename_creator.h"

namespace {

bool HasDotDotSegment(std::string_view path) {
  orv::TStrArray segments;
  orv::SplitString(segments, "/", path);
  for (const std::string& s : segments)
    if (s == "..") return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > 4096) return 0;
  // Four fields separated by NUL bytes: folder, name, extension pattern, source path.
  std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string fields[4];
  for (std::size_t i = 0, field = 0; i < input.size() && field < 4; ++i) {
    if (input[i] == '\0') {
      ++field;
    } else {
      fields[field] += input[i];
    }
  }
  orv::TFileNameCreatorObj creator;
  creator.BeginRun(45000.5);
  creator.SetFolderNew(fields[0]);
  creator.SetNameNew(fields[1]);
  creator.SetExtensionNew(fields[2]);
  creator.FileNumber = data[0];
  creator.FileCount = data[0] + data[1];
  creator.KeepSubDirs = (data[1] & 1) != 0;
  creator.SetKeepSubDirsBaseDir((data[1] & 2) != 0 ? "/in" : "");
  creator.RemoveDisallowedChars = (data[1] & 4) != 0;
  if ((data[1] & 8) != 0) creator.ContentText = fields[3];
  std::string target;
  const bool valid = creator.GetFileName(fields[3], target);
  const bool patternsSpellDotDot =
      fields[0].find("..") != std::string::npos || fields[1].find("..") != std::string::npos ||
      fields[2].find("..") != std::string::npos || fields[3].find("..") != std::string::npos;
  if (valid && creator.RemoveDisallowedChars && !patternsSpellDotDot && HasDotDotSegment(target)) __builtin_trap();
  return 0;
}
