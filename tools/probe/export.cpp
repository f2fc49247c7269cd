// export [OPTIONS] INPUT OUTPUT: converts one file with a conversion job whose image,
// spreadsheet and document exports are allowed; prints the result code.
//   --split-chars N | --split-lines N | --split-text TEXT   split the output into parts
//   --placeholders                                         numbering placeholders after the actions
//   --table html|xml|sql   the input read as a CSV table and written by the job's table export
//                          with its default settings (XML: rows as elements; SQL: INSERT with
//                          the first row as names, one statement per row)
//   --xml-attributes       the XML export writes the columns as attributes
//   --read-enc NAME | --enc NAME   the encoding the input is read in (detected without) and
//                          the target encoding (the input's without), as the batch keys
//                          "enc-read" and "enc" spell them
// join [--lb NAME] [--actions-before] OUTPUT INPUT...: joins the files into one output as
// they are (no trimming, nothing between them); --lb writes that line break, --actions-before
// runs the actions (with the line-break conversion) on each file before it is appended.
// sheet FILE: the table the XLSX, ODS or CSV (TSV, any other name) reader reads, printed as
// CSV (comma, double quote, LF); exit 1 with the reader's reason when it reads nothing.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "codepages/catalogue.h"
#include "conversion/morvel.h"
#include "core/paths.h"
#include "documents/csv_table.h"
#include "documents/ods.h"
#include "documents/xlsx.h"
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
    } else if (option == "--table" && (std::strcmp(argv[i + 1], "html") == 0 || std::strcmp(argv[i + 1], "xml") == 0 ||
                                       std::strcmp(argv[i + 1], "sql") == 0)) {
      const std::string_view kind = argv[i + 1];
      job.FormatCSV.ActionToHTML = kind == "html";
      job.FormatCSV.ActionToXML = kind == "xml";
      job.FormatCSV.ActionToSQL = kind == "sql";
      ++i;
    } else if (option == "--xml-attributes") {
      job.FormatCSV.XMLType = 2;
    } else if (option == "--read-enc" || option == "--enc") {
      const std::int32_t id = CodePageNameToId(argv[i + 1], -1);
      if (id == -1) {
        std::fprintf(stderr, "orvalis-probe: unknown encoding %s\n", argv[i + 1]);
        return 2;
      }
      if (option == "--enc")
        job.CodePage().SetTargetCodePage(id);
      else
        job.CodePage().SetSourceCodePage(id);
      ++i;
    } else {
      break;
    }
  }
  if (argc - i != 2) {
    std::fprintf(stderr,
                 "usage: orvalis-probe export [--split-chars N|--split-lines N|--split-text TEXT] [--placeholders] "
                 "[--table html|xml|sql] [--xml-attributes] [--read-enc NAME] [--enc NAME] INPUT OUTPUT\n");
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

int RunSheet(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: orvalis-probe sheet FILE\n");
    return 2;
  }
  const std::string path = argv[0];
  std::string extension = ExtractFileExtNoDot(path);
  for (char& c : extension) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  TStrArray2D rows;
  std::string failure;
  bool read = false;
  if (extension == "XLSX" || extension == "ODS") {
    TDocXLSXMinimal xlsx;
    TDocODSMinimal ods;
    TDocBaseSpreadsheetMinimal& sheet = extension == "XLSX" ? static_cast<TDocBaseSpreadsheetMinimal&>(xlsx) : ods;
    read = extension == "XLSX" ? xlsx.LoadFromFile(path) : ods.LoadFromFile(path);
    if (read) rows = sheet.GetRows();
    failure = sheet.LastError;
  } else {
    TDocCSV table;
    read = table.LoadFromFile(path);
    if (read) table.GetRows(rows);
    failure = "not a readable text file";
  }
  if (!read) {
    std::fprintf(stderr, "orvalis-probe: %s: %s\n", path.c_str(), failure.c_str());
    return 1;
  }
  TDocCSV out;
  out.Rows = std::move(rows);
  out.SeparatorLines.Write().SetParamStr("lf");
  out.SeparatorFields.Write().SetParamStr("comma");
  out.QuoteCharacter.Write().SetParamStr("dquote");
  std::string text;
  out.SaveToText(text);
  if (!out.Rows.empty()) text += '\n';
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

int RunJoin(int argc, char** argv) {
  TMorvelObj job;
  AllowExports(job);
  job.ActionFilesJoin = true;
  job.FileJoin.FileJoinActionsBefore = false;
  job.FileJoin.FileJoinTrimBegin = false;
  job.FileJoin.FileJoinTrimEnd = false;
  job.FileJoin.FileJoinInsertLinebreakBetween = false;
  for (; argc > 0 && std::string_view(argv[0]).starts_with("--"); --argc, ++argv) {
    const std::string_view option = argv[0];
    if (option == "--actions-before") {
      job.FileJoin.FileJoinActionsBefore = true;
    } else if (option == "--lb" && argc > 1) {
      job.LineBreakType().Write().SetParamStr(argv[1]);
      --argc;
      ++argv;
    } else {
      argc = 0;
    }
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: orvalis-probe join [--lb NAME] [--actions-before] OUTPUT INPUT...\n");
    return 2;
  }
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
