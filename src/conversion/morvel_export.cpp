// The job's exports to images, spreadsheets and word-processing documents.
#include "conversion/morvel.h"
#include "core/paths.h"
#include "documents/docx.h"
#include "documents/ods.h"
#include "documents/odt.h"
#include "documents/xml_builder.h"
#include "documents/xlsx.h"
#include "textfiles/textfile.h"
#include "textfiles/detail/file_io.h"

namespace orv {

namespace {

// Why a package was not written, naming the file.
std::string PackageFailure(std::string_view path, const std::string& reason) {
  std::string target = MakeAbsolutePath(path);
  if (target.empty()) target = path;
  if (reason.find(target) != std::string::npos) return reason;
  return target + ": " + (reason.empty() ? std::string("write error") : reason);
}

// XLSX keeps what XML cannot hold in its own escape; ODS has none (see FitForMarkup).
template <typename Sheet>
bool SaveSheet(TMorvelObj& job, std::string_view path, std::string sheetName, bool escapes) {
  (void)job.SetRepresentation(repCSV, false);
  Sheet sheet;
  sheet.DynamicCellFormat = false;
  sheet.DynamicColumnWidth = true;
  sheet.SheetName = escapes ? std::move(sheetName) : job.FitForMarkup(sheetName);
  TStrArray2D rows;
  job.DocCSV().GetRows(rows);
  if (!escapes)
    for (TStrArray& row : rows)
      for (std::string& cell : row) cell = job.FitForMarkup(cell);
  sheet.SetRows(rows);
  rows.clear();
  const bool saved = sheet.SaveToFile(path);
  if (!saved) job.FailureReason = PackageFailure(path, sheet.LastError);
  return saved;
}

// Every line break ends a paragraph (CR LF, LF and CR alike): lines cut at the file's own
// line break may still hold the others of a file that mixes them.
// The last line of the text gives no empty paragraph after a line break at its end.
template <typename Document>
void AddParagraphsOfLine(Document& doc, std::string_view line, bool lastLine) {
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      if (start == 0 || start < line.size() || !lastLine) doc.Page->AddParagraph(line.substr(start), -1);
      return;
    }
    doc.Page->AddParagraph(line.substr(start, end - start), -1);
    start = end + (line[end] == '\r' && end + 1 < line.size() && line[end + 1] == '\n' ? 2 : 1);
  }
}

template <typename Document>
bool SaveDocument(TMorvelObj& job, std::string_view path) {
  (void)job.SetRepresentation(repLines, false);
  Document doc;
  // The lines hold no empty piece after a final line break: a text that ends with one has
  // no empty paragraph after it, while every empty line before it is one (as text
  // programs open the text).
  const TStrArray& lines = job.WorkingLines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    AddParagraphsOfLine(doc, job.FitForMarkup(lines[i]), i + 1 == lines.size());
  const bool saved = doc.SaveToFile(path);
  if (!saved) job.FailureReason = PackageFailure(path, doc.LastError);
  return saved;
}

}  // namespace

std::string TMorvelObj::FitForMarkup(std::string_view text) {
  std::int64_t replaced = 0;
  const std::string& replacement = codePage_.ReplacementForNonStorableChars();
  const std::string_view with = replacement == kNoReplacement ? std::string_view() : std::string_view(replacement);
  std::string fit = ReplaceNonXmlCharacters(text, with, replaced);
  if (replaced > 0) CharactersReplaced = true;
  return fit;
}

bool TMorvelObj::SaveAsImage(std::string_view text, std::string_view path) {
  TImageFileFormat format{};
  TImageExportRenderer* renderer = ImageExportRenderer();
  if (!ImageFormatFromExtension(path, format)) {
    FailureReason = "no picture format has the extension of " + std::string(path);
    return false;
  }
  if (renderer == nullptr) {
    FailureReason = "pictures cannot be drawn here";
    return false;
  }
  std::string bytes;
  if (!renderer->RenderText(ImageExport, text, format, bytes)) {
    FailureReason = renderer->LastFailure();
    return false;
  }
  return textfiles::detail::WriteFileSafely(path, false,
                                            [&](const textfiles::detail::ByteSink& sink) { return sink(bytes); });
}

bool TMorvelObj::SaveAsXLSX(std::string_view path) {
  return SaveSheet<TDocXLSXMinimal>(*this, path, MakeValidSheetName(ExtractFileNameNoExt(path)), true);
}

bool TMorvelObj::SaveAsODS(std::string_view path) {
  return SaveSheet<TDocODSMinimal>(*this, path, MakeValidSheetName(ExtractFileNameNoExt(path)), false);
}

bool TMorvelObj::SaveAsDOCX(std::string_view path) {
  return SaveDocument<TDocDOCX>(*this, path);
}

bool TMorvelObj::SaveAsODT(std::string_view path) {
  return SaveDocument<TDocODT>(*this, path);
}

}  // namespace orv
