// line-actions-run ACTION IN OUT: converts IN into OUT with one conversion job that has one
// text or line action switched on (UTF-8 kept, line breaks kept). ACTION: dedupe (delete
// duplicate lines), sort (ascending, alphabetical, blanks counted), numbers (line numbers
// on every line), trim (white space at both ends of every line), counter (the marker "%c%"
// numbered). For the whole-process comparison of bench/compare/lineacts.sh. Exit code 0 when OUT was
// written, 1 when not, 2 for unusable arguments.
#include <cstdio>
#include <string_view>

#include "conversion/morvel.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: line-actions-run dedupe|sort|numbers|trim|counter IN OUT\n");
    return 2;
  }
  orv::TMorvelObj job;
  orv::TLineActionSettings& l = job.LineActions;
  const std::string_view action = argv[1];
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
  } else {
    std::fprintf(stderr, "line-actions-run: unknown action\n");
    return 2;
  }
  if (!job.LoadFile(argv[2])) return 1;
  const orv::TConversionResult result = job.SaveFile(argv[3]);
  return result == orv::crWrittenWithChanges || result == orv::crUnchanged ? 0 : 1;
}
