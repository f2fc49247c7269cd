// engine-convert SOURCE TARGET LB IN... OUTDIR: converts each IN file with one conversion
// job (source and target code page ids, SOURCE "auto" to detect; LB the write line break,
// "keep" or a keyword such as "crlf") into OUTDIR under its own name. A folder given as IN
// stands for the regular files in it. For the whole-process comparison of
// bench/compare/engine.sh. Exit code 0 when every file was written (changed or not), 1 otherwise, 2 for
// unusable arguments.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "codepages/catalogue.h"
#include "conversion/morvel.h"

namespace {

bool ParseId(std::string_view text, std::int32_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: engine-convert SOURCE|auto TARGET LB IN... OUTDIR\n");
    return 2;
  }
  orv::TMorvelObj job;
  std::int32_t source = orv::kCodePageAuto, target = 0;
  if ((std::strcmp(argv[1], "auto") != 0 && !ParseId(argv[1], source)) || !ParseId(argv[2], target)) {
    std::fprintf(stderr, "engine-convert: not a code page id\n");
    return 2;
  }
  job.CodePage().SetSourceCodePage(source);
  job.CodePage().SetTargetCodePage(target);
  job.LineBreakType().Write().SetParamStr(argv[3]);
  const std::string outDir = argv[argc - 1];

  std::vector<std::string> inputs;
  for (int i = 4; i < argc - 1; ++i) {
    std::error_code ec;
    if (std::filesystem::is_directory(argv[i], ec)) {
      for (const auto& entry : std::filesystem::directory_iterator(argv[i], ec))
        if (entry.is_regular_file()) inputs.push_back(entry.path().string());
    } else {
      inputs.emplace_back(argv[i]);
    }
  }
  int failed = 0;
  for (const std::string& in : inputs) {
    const std::string out = outDir + "/" + std::filesystem::path(in).filename().string();
    if (!job.LoadFile(in)) {
      ++failed;
      continue;
    }
    const orv::TConversionResult result = job.SaveFile(out);
    if (result != orv::crWrittenWithChanges && result != orv::crUnchanged) ++failed;
  }
  if (failed > 0) std::fprintf(stderr, "engine-convert: %d of %zu files not converted\n", failed, inputs.size());
  return failed > 0 ? 1 : 0;
}
