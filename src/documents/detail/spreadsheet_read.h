// Reading sheet parts out of document trees with a bounded amount of work.
//
// A sheet's rows, cells and values are found by nested searches (cells below each row, a
// value below each cell). In an outside document these elements may nest into each other
// without limit, which would make those searches quadratic. Every walk here charges the
// nodes it visits, and every serialised value its bytes, to one budget proportional to the
// part's size; a part that exhausts it is not a sheet, and the load fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "documents/detail/xml_stream.h"
#include "documents/dom.h"
#include "documents/spreadsheet.h"
#include "documents/zip.h"

namespace orv::spreadsheet_detail {

// Why a sheet reader read nothing (its LastError): no file, or an archive it cannot read.
inline constexpr std::string_view kNoSheetFile = "no such file";
std::string ZipFailureText(ZipReadStatus status);

// A cell's text as it is read: appended until it holds more bytes than a cut cell may
// (kCellTextReadBytes: room for kSpreadsheetMaxCellChars characters in the sheet's escapes);
// cut notes that more was left.
inline constexpr std::size_t kCellTextReadBytes = 8 * static_cast<std::size_t>(kSpreadsheetMaxCellChars);
void AppendCellText(std::string& out, const xml_stream::Event& text, bool& cut);
void AppendCellText(std::string& out, std::string_view text, bool& cut);
// Cuts the text after kSpreadsheetMaxCellChars characters (never inside one); true when it did.
bool CutCellText(std::string& text);
// LastWarning of a load that left out cells beyond the sheet's last column or row, and cut
// cells longer than a cell holds; empty when there were none.
std::string IncompleteLoadWarning(std::int64_t cellsLeftOut, std::int64_t cellsCut);

class WorkBudget {
 public:
  // Room for a few passes over a part of partBytes bytes.
  explicit WorkBudget(std::size_t partBytes);
  // Takes n units; false once the budget is spent (and from then on).
  [[nodiscard]] bool Take(std::uint64_t n) noexcept;
  bool Spent() const noexcept { return spent_; }

 private:
  std::uint64_t left_;
  bool spent_ = false;
};

// TDOMNode::FindAllByTagName with every visited node charged.
[[nodiscard]] bool FindAllByTagName(TDOMNode& from, std::string_view name, WorkBudget& budget, TDOMNodeArray& list);
// TDOMNode::FindByTagName (selector false) or FindFirstMatching (selector true), charged;
// found is null when nothing matches.
[[nodiscard]] bool FindFirst(TDOMNode& from, std::string_view nameOrSelector, bool selector, WorkBudget& budget,
                             TDOMNode*& found);
// GetInnerXML, charged by the subtree's nodes and bytes before it is built.
[[nodiscard]] bool InnerXML(const TDOMNode& node, WorkBudget& budget, std::string& out);
// GetText(separator), charged the same way.
[[nodiscard]] bool TextOf(const TDOMNode& node, std::string_view separator, WorkBudget& budget, std::string& out);

}  // namespace orv::spreadsheet_detail
