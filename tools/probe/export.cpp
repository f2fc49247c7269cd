// export [OPTIONS] INPUT OUTPUT: converts one file with a conversion job whose image,
// spreadsheet and document exports are allowed; prints the result code.
//   --split-chars N | --split-lines N | --split-text TEXT   split the output into parts
//   --placeholders                                         numbering placeholders after the actions
// join OUTPUT INPUT...: joins the files into one output (one line break between them).
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "conversion/morvel.h"
#ifdef ORVALIS_HAVE_IMAGEEXPORT
#include "imageexport/image_export_renderer.h"
#endif

namespace orv::probe {

namespace {

void AllowExports(TMorvelObj& job) {
#ifdef ORVALIS_HAVE_IMAGEEXPORT
  InstallImageExportRenderer();
#endif
  job.Export.AllowExportAsImage = true;
  job.Export.AllowExportAsSpreadsheet = true;
  job.Export.AllowExportAsDocument = true;
}

bool ParseCount(const char* text, std::int32_t& value) {
  const std::string_view s(text);
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && ptr == s.data() + s.size() && value > 0;
}

int Report(TMorvelObj& job, TConversionResult result) {
  std::printf("%d\n", static_cast<int>(result));
  if (!job.FailureReason.empty()) std::fprintf(stderr, "orvalis-probe: %s\n", job.FailureReason.c_str());
  if (IsWrittenResult(result) && job.CharactersReplaced)
    std::fprintf(stderr, "orvalis-probe: warning: characters the target encoding cannot store were replaced\n");
  return IsWrittenResult(result) || result == crUnchanged ? 0 : 1;
}

}  // namespace

int RunExport(int argc, char** argv) {
  TMorvelObj job;
  AllowExports(job);
  int i = 0;
  for (; i + 2 < argc; ++i) {
    const std::string_view option = argv[i];
    std::int32_t n = 0;
    if (option == "--placeholders") {
      job.Numbering.PlaceholdersActive = true;
      job.Numbering.PlaceholdersReplaceAfterProcessing = true;
    } else if (option == "--split-chars" && ParseCount(argv[i + 1], n)) {
      job.ActionFileSplit = true;
      job.FileSplit.FileSplitNumActive = true;
      job.FileSplit.FileSplitNumNumberOfChars = n;
      ++i;
    } else if (option == "--split-lines" && ParseCount(argv[i + 1], n)) {
      job.ActionFileSplit = true;
      job.FileSplit.FileSplitLineBreakActive = true;
      job.FileSplit.FileSplitLineBreakNumberOfLinebreaks = n;
      ++i;
    } else if (option == "--split-text") {
      job.ActionFileSplit = true;
      job.FileSplit.FileSplitTextActive = true;
      job.FileSplit.FileSplitTextText = argv[i + 1];
      ++i;
    } else {
      break;
    }
  }
  if (argc - i != 2) {
    std::fprintf(stderr,
                 "usage: orvalis-probe export [--split-chars N|--split-lines N|--split-text TEXT] [--placeholders] "
                 "INPUT OUTPUT\n");
    return 2;
  }
  if (job.ActionFileSplit) {
    // Parts as cut, untrimmed, none skipped.
    job.FileSplit.FileSplitOptTrimBegin = false;
    job.FileSplit.FileSplitOptTrimEnd = false;
    job.FileSplit.FileSplitOptMinChars = 0;
  }
  TItemTextInfo info;
  info.IsLast = true;
  job.SetFileListInfo(info);
  if (!job.LoadFile(argv[i])) {
    std::fprintf(stderr, "orvalis-probe: cannot load %s: %s\n", argv[i], job.FailureReason.c_str());
    return 1;
  }
  const TConversionResult result = job.SaveFile(argv[i + 1]);
  const int status = Report(job, result);
  if (job.ActionFileSplit) std::printf("PartsWritten=%d\n", job.SplitPartsWritten);
  return status;
}

int RunJoin(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: orvalis-probe join OUTPUT INPUT...\n");
    return 2;
  }
  TMorvelObj job;
  AllowExports(job);
  job.ActionFilesJoin = true;
  job.FileJoin.FileJoinActionsBefore = false;
  job.FileJoin.FileJoinTrimBegin = false;
  job.FileJoin.FileJoinTrimEnd = false;
  job.FileJoin.FileJoinInsertLinebreakBetween = false;
  TConversionResult result = crUnchanged;
  for (int k = 1; k < argc; ++k) {
    TItemTextInfo info;
    info.Index = k - 1;
    info.IsLast = k + 1 == argc;
    job.SetFileListInfo(info);
    if (!job.LoadFile(argv[k])) {
      std::fprintf(stderr, "orvalis-probe: cannot load %s: %s\n", argv[k], job.FailureReason.c_str());
      return 1;
    }
    result = job.SaveFile(argv[0]);
  }
  return Report(job, result);
}

}  // namespace orv::probe
