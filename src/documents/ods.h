// TDocODSMinimal: one-table OpenDocument spreadsheets as the smallest package that office
// programs open. The reader takes the first table of "content.xml" (the file-list import);
// the writer builds the package from the rows and the sheet options of the base, with the
// "mimetype" entry first and stored.
//
// A document is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "documents/spreadsheet.h"
#include "documents/zip.h"

namespace orv {

class TDocODSMinimal : public TDocBaseSpreadsheetMinimal {
 public:
  // Replaces the rows with the cell texts of the first table. A cell's text is the plain
  // text of its paragraphs joined by LF: the text of spans, links and other markup inside a
  // paragraph without the markup, references decoded, text:s, text:tab and text:line-break
  // as the blanks, tab and LF they stand for, annotations, notes and shapes (elements of the
  // drawing namespaces, a frame's text box among them) left out; a cell without
  // paragraphs gives its office:string-value. Repeated columns are filled
  // up to the spreadsheet's column limit and repeated rows up to its row limit (repeated
  // empty rows at the end, the sheet's formatting, are left out); cells beyond them are left
  // out and texts longer than a cell holds cut, which LastWarning names. Covered cells of
  // merged ones are empty cells. False with empty rows, and LastError saying why, for a
  // missing file, an archive that cannot be read (LastZipStatus tells why), a missing or
  // empty "content.xml", broken XML, no table at the expected path, or a sheet beyond
  // MaxImportCells or MaxImportTextBytes.
  [[nodiscard]] bool LoadFromFile(std::string_view path);
  // Writes the rows and options as an ODS package, built in a fresh folder beside the
  // target; the target is replaced only when the package was written completely.
  [[nodiscard]] bool SaveToFile(std::string_view path);

  // The parts' texts (public for the tests).
  std::string BuildContentXML();
  std::string BuildManifestXML() const;
  std::string BuildSettingsXML() const;
  // A freeze position or the zoom is above 0.
  bool NeedsSettings() const noexcept;
  // "cell" + "_left" / "_center" / "_right" / "_justify" + "_wordwrap"; the style is added
  // to the cell styles when new; empty for csAlignDefault without wrapping.
  std::string GetCellStyleName(TCSAlignment alignment, bool wrap);

  ZipReadStatus LastZipStatus = ZipReadStatus::Ok;
};

}  // namespace orv
