// line-actions-run ACTION IN OUT: converts IN into OUT with one conversion job that has one
// text or line action switched on (UTF-8 kept, line breaks kept). ACTION: dedupe (delete
// duplicate lines), sort (ascending, alphabetical, blanks counted), numbers (line numbers
// on every line), trim (white space at both ends of every line), counter (the marker "%c%"
// numbered).
// line-actions-run list LISTFILE IN OUT: the same with the action list of LISTFILE.
// line-actions-run split-chars|split-lines N IN OUT: IN split into parts of N characters or
// N lines, written as OUT with the part number before the extension (parts untrimmed, none
// skipped).
// line-actions-run join OUT IN...: the files joined into OUT as they are.
// For the whole-process comparisons of bench/compare/lineacts.sh and linetools.sh: the
// program links the conversion engine alone, so its start costs what a batch run's engine
// costs. Exit code 0 when OUT was written, 1 when not, 2 for unusable arguments.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "conversion/morvel.h"
#include "textfiles/textfile.h"

namespace {

bool Written(orv::TConversionResult result) {
  return result == orv::crWrittenWithChanges || result == orv::crUnchanged || result == orv::crWrittenAsExport;
}

bool ParseCount(std::string_view text, std::int32_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value > 0;
}

int Join(int argc, char** argv) {
  orv::TMorvelObj job;
  job.ActionFilesJoin = true;
  job.FileJoin.FileJoinActionsBefore = false;
  job.FileJoin.FileJoinTrimBegin = job.FileJoin.FileJoinTrimEnd = false;
  job.FileJoin.FileJoinInsertLinebreakBetween = false;
  orv::TConversionResult result = orv::crUnchanged;
  for (int k = 3; k < argc; ++k) {
    orv::TItemTextInfo info;
    info.Index = k - 3;
    info.IsLast = k + 1 == argc;
    job.SetFileListInfo(info);
    if (!job.LoadFile(argv[k])) return 1;
    result = job.SaveFile(argv[2]);
  }
  return Written(result) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view action = argc > 1 ? argv[1] : "";
  if (action == "join" && argc >= 4) return Join(argc, argv);
  const bool withArgument = action == "list" || action == "split-chars" || action == "split-lines";
  if (argc != (withArgument ? 5 : 4)) {
    std::fprintf(stderr,
                 "usage: line-actions-run dedupe|sort|numbers|trim|counter IN OUT\n"
                 "       line-actions-run list LISTFILE IN OUT\n"
                 "       line-actions-run split-chars|split-lines N IN OUT\n"
                 "       line-actions-run join OUT IN...\n");
    return 2;
  }
  orv::TMorvelObj job;
  orv::TLineActionSettings& l = job.LineActions;
  std::int32_t n = 0;
  if (action == "dedupe") {
    l.ActionLinesDeleteLines = l.LinesDeleteLinesDouble = true;
  } else if (action == "sort") {
    l.ActionLinesSort = true;
    l.LinesSortDirection = orv::soAscending;
    l.LinesSortIgnoreWhitespace = false;  // blanks sort as sort(1) sorts them
  } else if (action == "numbers") {
    l.ActionLinesLineNumbers = true;
    l.LinesLineNumbersInterval = 1;
  } else if (action == "trim") {
    l.ActionLinesTrim = true;
    l.LinesTrimWhiteSpaceLeft.On = l.LinesTrimWhiteSpaceLeft.LinesAll = true;
    l.LinesTrimWhiteSpaceRight.On = l.LinesTrimWhiteSpaceRight.LinesAll = true;
  } else if (action == "counter") {
    job.TextActions.ActionTextCounter = true;
  } else if (action == "list") {
    std::string listText;
    if (orv::LoadTextFile(argv[2], listText) != orv::TextFileStatus::Ok) return 1;
    (void)job.ActionListGeneral1.LoadFromText(listText, true);
    job.ActionListGeneral1.Active = true;
  } else if ((action == "split-chars" || action == "split-lines") && ParseCount(argv[2], n)) {
    job.ActionFileSplit = true;
    if (action == "split-chars") {
      job.FileSplit.FileSplitNumActive = true;
      job.FileSplit.FileSplitNumNumberOfChars = n;
    } else {
      job.FileSplit.FileSplitLineBreakActive = true;
      job.FileSplit.FileSplitLineBreakNumberOfLinebreaks = n;
    }
    job.FileSplit.FileSplitOptTrimBegin = job.FileSplit.FileSplitOptTrimEnd = false;
    job.FileSplit.FileSplitOptMinChars = 0;
  } else {
    std::fprintf(stderr, "line-actions-run: unknown action\n");
    return 2;
  }
  const int in = withArgument ? 3 : 2;
  if (!job.LoadFile(argv[in])) return 1;
  return Written(job.SaveFile(argv[in + 1])) ? 0 : 1;
}
