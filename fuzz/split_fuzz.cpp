// LIBS: conversion textfiles codepages core platform
// A split by lines or by characters of a file that is not read into the job gives what the
// split of the whole text gives: the same part files with the same bytes, the same result,
// count of parts and count of bytes read as U+FFFD, and no temporary file stays.
// Input: source page, target page, option bits, the count (lines or characters a part),
// then the file's bytes.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codepages/catalogue.h"
#include "conversion/morvel.h"
#include "harness.h"
#include "textfiles/codepage_settings.h"
#include "textfiles/detail/stream_sizes.h"

namespace {

constexpr std::int32_t kSplitSources[] = {orv::kCodePageAuto, 0, 932, 1200, 1201, 1252, 54936, 65001};
constexpr std::int32_t kSplitTargets[] = {orv::kCodePageKeep, 1200, 1252, 28591, 65001};

struct SplitOutcome {
  orv::TConversionResult result = orv::crUnchanged;
  std::int32_t written = 0;
  std::int64_t replaced = 0;
  std::vector<std::pair<std::string, std::string>> files;
};

SplitOutcome RunSplit(std::string_view bytes, const std::uint8_t* head, bool streamed) {
  fuzz::ClearScratch();
  const std::string folder = fuzz::ScratchFile("out");
  fuzz::Check(::mkdir(folder.c_str(), 0755) == 0);
  const std::string in = fuzz::ScratchFile("in.dat");
  fuzz::Check(fuzz::WriteFile(in, bytes));
  const std::uint8_t bits = head[2];
  orv::TMorvelObj job;
  job.StreamFromBytes = streamed ? 1 : INT64_MAX;
  job.CodePage().SetSourceCodePage(kSplitSources[head[0] % std::size(kSplitSources)]);
  job.CodePage().SetTargetCodePage(kSplitTargets[head[1] % std::size(kSplitTargets)]);
  job.CodePage().SetBomMode((bits & 1) != 0 ? orv::kBomModeYes : orv::kBomModeKeep);
  job.ActionFileSplit = true;
  orv::TFileSplitSettings& s = job.FileSplit;
  if ((bits & 2) != 0) {
    s.FileSplitLineBreakActive = true;
    s.FileSplitLineBreakNumberOfLinebreaks = 1 + head[3] % 8;
  } else {
    s.FileSplitNumActive = true;
    s.FileSplitNumNumberOfChars = 1 + head[3] % 64;
  }
  s.FileSplitOptTrimBegin = (bits & 4) != 0;
  s.FileSplitOptTrimEnd = (bits & 8) != 0;
  s.FileSplitOptMinChars = (bits & 16) != 0 ? 1 : 0;
  s.FileSplitOptNumberFilesOnlyIfNecessary = (bits & 32) != 0;
  SplitOutcome outcome;
  if (!job.LoadFile(in)) return outcome;
  outcome.result = job.SaveFile(folder + "/part.txt");
  outcome.written = job.SplitPartsWritten;
  outcome.replaced = job.BytesReplacedOnRead;
  std::vector<std::string> names = fuzz::ListFiles(folder);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) outcome.files.emplace_back(name, fuzz::ReadFile(folder + "/" + name));
  fuzz::Check(fuzz::NoTemporaryFiles(folder));
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > 16384) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 4), size - 4);
  // Small pieces, so that short files cross many joins of the streamed passes.
  orv::textfiles::detail::StreamPieceBytes().store((data[2] & 64) != 0 ? 7 : std::size_t{1} << 20);
  const SplitOutcome whole = RunSplit(bytes, data, false);
  const SplitOutcome streamed = RunSplit(bytes, data, true);
  fuzz::Check(streamed.result == whole.result);
  fuzz::Check(streamed.written == whole.written);
  fuzz::Check(streamed.replaced == whole.replaced);
  fuzz::Check(streamed.files == whole.files);
  return 0;
}
