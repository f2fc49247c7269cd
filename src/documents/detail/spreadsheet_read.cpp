/*
 * Keeps the reading of a sheet in proportion to its size, by a cap on the text of a cell and by a
 * WorkBudget that pays for walks over a document tree. AppendCellText gathers the pieces of a
 * cell, CutCellText trims the result, and IncompleteLoadWarning words what was lost. The tree
 * functions take the budget by reference, so what one call spends the next one lacks. Once it is
 * spent, they return false for good.
 */
#include "documents/detail/spreadsheet_read.h"

#include "documents/detail/dom_walk.h"

namespace orv::spreadsheet_detail {

using dom_detail::Walk;
using dom_detail::WalkPreOrder;

std::string ZipFailureText(ZipReadStatus status) {
  switch (status) {
    case ZipReadStatus::OpenFailed:
      return "the file cannot be opened or read";
    case ZipReadStatus::NotAnArchive:
      return "the file is not a ZIP archive";
    case ZipReadStatus::Damaged:
      return "the ZIP archive is damaged";
    case ZipReadStatus::Unsupported:
      return "the ZIP archive is encrypted or compressed in a way the reader does not know";
    case ZipReadStatus::TooLarge:
      return "the sheet part is too large";
    default:
      return "the ZIP archive cannot be read (" + std::string(ZipReadStatusName(status)) + ")";
  }
}

// The size is tested before the append, so out may pass kCellTextReadBytes by up to one piece; the
// next piece is then dropped and sets cut.
void AppendCellText(std::string& out, const xml_stream::Event& text, bool& cut) {
  if (out.size() >= kCellTextReadBytes) {
    cut = true;
    return;
  }
  xml_stream::AppendText(out, text);
}

void AppendCellText(std::string& out, std::string_view text, bool& cut) {
  if (out.size() >= kCellTextReadBytes) {
    cut = cut || !text.empty();
    return;
  }
  out += text;
}

bool CutCellText(std::string& text) {
  // A character takes at least one byte, so a text with no more bytes than the limit fits without
  // being counted.
  if (text.size() <= static_cast<std::size_t>(kSpreadsheetMaxCellChars)) return false;
  std::size_t at = 0;
  for (std::int64_t chars = 0; at < text.size() && chars < kSpreadsheetMaxCellChars; ++chars) {
    // Steps over one lead byte and its continuation bytes, so "é", two bytes, counts once and is
    // not split.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  if (at >= text.size()) return false;
  text.resize(at);
  return true;
}

std::string IncompleteLoadWarning(std::int64_t cellsLeftOut, std::int64_t cellsCut) {
  if (cellsLeftOut <= 0 && cellsCut <= 0) return {};
  std::string text = "the data could not be loaded completely: ";
  if (cellsLeftOut > 0) {
    text += std::to_string(cellsLeftOut) + (cellsLeftOut == 1 ? " cell" : " cells") +
            " beyond the last column (XFD) or row (" + std::to_string(kSpreadsheetMaxRows) + "), or without a place, " +
            (cellsLeftOut == 1 ? "was" : "were") + " left out";
  }
  if (cellsCut > 0) {
    if (cellsLeftOut > 0) text += "; ";
    text += std::to_string(cellsCut) + (cellsCut == 1 ? " cell" : " cells") + " longer than " +
            std::to_string(kSpreadsheetMaxCellChars) + " characters " + (cellsCut == 1 ? "was" : "were") + " cut";
  }
  return text;
}

// A part of 1000 bytes gets 8 * 1000 + 65536 = 73536 units.
WorkBudget::WorkBudget(std::size_t partBytes) : left_(8 * static_cast<std::uint64_t>(partBytes) + 65536) {}

// A charge that does not fit takes nothing but still ends the budget: a smaller one afterwards is
// refused too.
bool WorkBudget::Take(std::uint64_t n) noexcept {
  if (spent_ || n > left_) {
    spent_ = true;
    return false;
  }
  left_ -= n;
  return true;
}

bool FindAllByTagName(TDOMNode& from, std::string_view name, WorkBudget& budget, TDOMNodeArray& list) {
  list.clear();
  WalkPreOrder(from, [&](TDOMNode& node) {
    if (!budget.Take(1)) return Walk::Stop;
    if (node.TagName == name) list.push_back(&node);
    return Walk::Continue;
  });
  // On false the list may hold the matches met before the budget ran out.
  return !budget.Spent();
}

bool FindFirst(TDOMNode& from, std::string_view nameOrSelector, bool selector, WorkBudget& budget,
               TDOMNode*& found) {
  found = nullptr;
  WalkPreOrder(from, [&](TDOMNode& node) {
    if (!budget.Take(1)) return Walk::Stop;
    if (selector ? !node.MatchesSelector(nameOrSelector) : node.TagName != nameOrSelector) return Walk::Continue;
    found = &node;
    return Walk::Stop;
  });
  if (budget.Spent()) found = nullptr;
  return !budget.Spent();
}

namespace {

bool ChargeSubtree(const TDOMNode& node, WorkBudget& budget) {
  WalkPreOrder(node, [&](const TDOMNode& n) {
    // Close to the bytes of the markup: the tag name counts twice, for start and end tag, and an
    // attribute adds 4 for its blank, "=" and two quotes. An element c with r="A1" and no text
    // costs 1 + 2 + (1 + 2 + 4) = 10.
    std::uint64_t cost = 1 + n.Text.size() + 2 * n.TagName.size();
    for (const auto& item : n.Attributes.Items) cost += item.Key.size() + item.Value.size() + 4;
    return budget.Take(cost) ? Walk::Continue : Walk::Stop;
  });
  return !budget.Spent();
}

}  // namespace

bool InnerXML(const TDOMNode& node, WorkBudget& budget, std::string& out) {
  out.clear();
  // The whole subtree is paid for first, so a value too large for the budget is refused before it
  // is built, and out stays empty.
  if (!ChargeSubtree(node, budget)) return false;
  out = node.GetInnerXML();
  return true;
}

bool TextOf(const TDOMNode& node, std::string_view separator, WorkBudget& budget, std::string& out) {
  out.clear();
  if (!ChargeSubtree(node, budget)) return false;
  out = node.GetText(separator);
  return true;
}

}  // namespace orv::spreadsheet_detail
