// The job's own table actions over the CSV table, and the table turned into HTML, XML or SQL.
#include <algorithm>
#include <utility>

#include "codepages/catalogue.h"
#include "conversion/morvel.h"
#include "conversion/xml_export_encoding.h"
#include "core/arrays.h"
#include "core/codepoints.h"
#include "core/numbers.h"
#include "core/primitives.h"
#include "core/split.h"
#include "core/textshape.h"
#include "textfiles/ansi_codepage.h"
#include "textfiles/dispatch.h"

namespace orv {

namespace {

// Whether a number list names anything before the table is known.
bool HasNumbers(std::string_view text) {
  // An unparsable list and a list with no ranges both count as naming nothing. No table size is
  // needed, so actions can ask this before the content is turned into a table.
  TIntIntArray ranges;
  return ParseIntRangeIntervals(text, ranges) && !ranges.empty();
}

// A cell needs both its column and its row, so one side that names nothing rules the scope out.
// Callers test this before SetRepresentation to avoid reading a table for nothing. A true result
// is no promise of cells: column "50" passes here, yet gives an empty list on a table of ten
// columns, which None() catches later.
bool CanChoose(const TCellScope& s) {
  return (s.ColumnsAll || HasNumbers(s.Columns)) && (s.RowsAll || HasNumbers(s.Rows));
}

enum class ListForm : std::uint8_t {
  Choice,     // sorted, each once; entries outside 1..count dropped
  Order,      // as written, repeats kept; entries outside 1..count dropped
  Positions,  // as written, repeats kept; negative ones counted from the end
};

// A number list (from 1) read against count columns or rows, 0-based. Every range is clamped
// to the table before it is expanded, so a list such as "1-2000000000" costs what the table
// holds. 0 stands for the first entry as written by the action lists.
TIntArray TableList(std::string_view text, std::int32_t count, ListForm form) {
  TIntIntArray ranges;
  TIntArray list;
  if (!ParseIntRangeIntervals(text, ranges)) return list;
  // Positions reach one past the table on either side, so that an insertion can go behind the last
  // column: with count 3 the bounds are -4 and 4, and 4 becomes index 3. The other forms keep to
  // 0..count.
  const std::int64_t low = form == ListForm::Positions ? -(std::int64_t{count} + 1) : 0;
  const std::int64_t high = form == ListForm::Positions ? std::int64_t{count} + 1 : count;
  // A range wholly outside the bounds ends up with a above b and adds nothing: 8 to 9 against 5
  // columns gives a = 8, b = 5. The 64-bit counter keeps the arithmetic clear of overflow at the
  // ends of the 32-bit range.
  for (const auto& [from, to] : ranges) {
    const std::int64_t a = std::max<std::int64_t>(from, low);
    const std::int64_t b = std::min<std::int64_t>(to, high);
    // Positive numbers drop by one, while 0 and negative ones stay as they are, so 0 and 1 both
    // give index 0. The range 0 to 2 adds 0, 0, 1.
    for (std::int64_t v = a; v <= b; ++v) list.push_back(static_cast<std::int32_t>(v > 0 ? v - 1 : v));
  }
  // The sort has to come first, as std::unique drops just neighbouring equals. The list "3,1,3"
  // becomes 2, 0, 2 above and 0, 2 here; it also merges the pair that 0 and 1 produce.
  if (form == ListForm::Choice) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  return list;
}

// The widest row decides, as rows may differ in length, so an index within this count can still
// lie past the end of a shorter row. A table without rows gives 0, which leaves a Choice list at
// most the index 0.
std::int32_t ColumnCount(const TDocCSV& t) {
  std::size_t n = 0;
  for (const TStrArray& row : t.Rows) n = std::max(n, row.size());
  return static_cast<std::int32_t>(std::min<std::size_t>(n, INT32_MAX));
}

// The cells of a scope in the current table.
struct Chosen {
  // The lists are 0-based, sorted and free of repeats. A list stays empty when its all flag is
  // set, so read an empty list together with the flag.
  TIntArray columns, rows;
  bool allColumns = false, allRows = false;
  bool None() const { return (!allColumns && columns.empty()) || (!allRows && rows.empty()); }
  bool All() const { return allColumns && allRows; }
};

// The lists fit the table as it is at this moment. Call it after SetRepresentation has produced
// the table, and again once an action has changed the number of rows or columns.
Chosen Choose(const TDocCSV& t, const TCellScope& s) {
  Chosen c;
  c.allColumns = s.ColumnsAll;
  c.allRows = s.RowsAll;
  if (!c.allColumns) c.columns = TableList(s.Columns, ColumnCount(t), ListForm::Choice);
  if (!c.allRows) c.rows = TableList(s.Rows, t.GetLineCount(), ListForm::Choice);
  return c;
}

}  // namespace

// Keep these switches in step with RunCSVActions: one that is run there but left out here would
// not make HasCSVActions true by itself.
bool TCSVActionSettings::AnyAction() const noexcept {
  return ReplaceFields.Action || ReplaceInFields.Action || DeleteText.Action || Trim.Action || Writing.Action ||
         Calculations.Action || NumberFormat.Action || Insert.Action || Prepend.Action || Append.Action ||
         AddColumns.Action || DeleteColumns.Action || CopyColumns.Action || ChangeColumnOrder.Action ||
         RotateMirror.Action || Sort.Action;
}

// ChangeFormat counts although it alters no cell, since the content must still pass through the
// table to get the write separators. An active action list without entries does not count.
bool TMorvelObj::HasCSVActions() const noexcept {
  return CSVActions.AnyAction() || CSVActions.ChangeFormat || (ActionListCSV.Active && ActionListCSV.Count() > 0);
}

// The order is fixed and each action works on the table the one before it left. Column numbers
// therefore refer to the current shape: after DeleteColumns removes column 1, a 1 in CopyColumns
// means the former column 2. Each method checks its own settings and asks for the table itself.
void TMorvelObj::RunCSVActions() {
  const TCSVActionSettings& a = CSVActions;
  if (a.ReplaceFields.Action) ApplyCSVReplaceFields();
  if (a.ReplaceInFields.Action) ApplyCSVReplaceInFields();
  if (a.DeleteText.Action) ApplyCSVDeleteText();
  if (a.Trim.Action) ApplyCSVTrim();
  if (a.Writing.Action) ApplyCSVWriting();
  if (a.Calculations.Action) ApplyCSVCalculations();
  if (a.NumberFormat.Action) ApplyCSVNumberFormat();
  if (a.Insert.Action) ApplyCSVInsert();
  if (a.Prepend.Action) ApplyCSVPrepend();
  if (a.Append.Action) ApplyCSVAppend();
  if (a.AddColumns.Action) ApplyCSVAddColumns();
  if (a.DeleteColumns.Action) ApplyCSVDeleteColumns();
  if (a.CopyColumns.Action) ApplyCSVCopyColumns();
  if (a.ChangeColumnOrder.Action) ApplyCSVChangeColumnOrder();
  if (a.RotateMirror.Action) ApplyCSVRotateMirror();
  if (a.Sort.Action) ApplyCSVSort();
}

void TMorvelObj::ApplyCSVReplaceFields() {
  if (!SetRepresentation(repCSV, false)) return;
  const auto& s = CSVActions.ReplaceFields;
  TDocCSV& t = docCSV_;
  // Scope and text are worked out anew for each part, and the text is expanded once, so the chosen
  // cells of a part share one result.
  const auto run = [&](const TCSVActionSettings::FieldsPart& part, auto&& op) {
    if (!part.On || part.Text.empty() || !CanChoose(part.Scope)) return;
    const Chosen c = Choose(t, part.Scope);
    if (!c.None()) op(Expanded(part.Text), c);
  };
  // Non-empty cells go first. If the empty ones were filled before them, those cells would then
  // count as non-empty and be overwritten. The All part comes last and overrides both.
  run(s.NotEmpty, [&](const std::string& text, const Chosen& c) {
    (void)t.ReplaceNonEmptyCells(text, c.allColumns, c.columns, c.rows, c.allRows, s.NotEmpty.AlsoIfWhitespaceOnly);
  });
  run(s.Empty, [&](const std::string& text, const Chosen& c) {
    (void)t.ReplaceEmptyCells(text, c.allColumns, c.columns, c.rows, c.allRows, s.Empty.AlsoIfWhitespaceOnly);
  });
  run(s.All, [&](const std::string& text, const Chosen& c) {
    (void)t.ReplaceCells(text, c.allColumns, c.columns, c.rows, c.allRows);
  });
}

namespace {

// Replaces in the chosen cells: every cell, whole columns, or the listed cells.
void ReplaceInChosen(TDocCSV& t, const Chosen& c, std::string_view search, std::string_view replacement,
                     const TSearchOptions& o) {
  // This test must precede the calls below. ReplaceInCells is given an empty column list to mean
  // all columns, so a column choice that matched nothing would otherwise be taken for the whole
  // width.
  if (c.None()) return;
  if (c.All())
    (void)t.ReplaceInAllColumns(search, replacement, o.CaseSensitive, o.IgnoreDiacritics, o.WholeWordsFront,
                                o.WholeWordsBack, o.RegEx, o.MatchStart, o.MatchEnd, o.MatchAll);
  else if (c.allRows)
    (void)t.ReplaceInColumns(search, replacement, o.CaseSensitive, o.IgnoreDiacritics, o.WholeWordsFront,
                             o.WholeWordsBack, o.RegEx, o.MatchStart, o.MatchEnd, o.MatchAll, c.columns);
  else
    (void)t.ReplaceInCells(search, replacement, o.CaseSensitive, o.IgnoreDiacritics, o.WholeWordsFront,
                           o.WholeWordsBack, o.RegEx, o.MatchStart, o.MatchEnd, o.MatchAll,
                           c.allColumns ? TIntArray{} : c.columns, c.rows);
}

}  // namespace

void TMorvelObj::ApplyCSVReplaceInFields() {
  const auto& s = CSVActions.ReplaceInFields;
  const TEditReplaceSettings& r = s.Replace;
  // The settings are tested before SetRepresentation, so an action with nothing to search for does
  // not force the content into a table.
  if (r.SearchFor.empty() || !CanChoose(s.Scope) || !SetRepresentation(repCSV, false)) return;
  const Chosen c = Choose(docCSV_, s.Scope);
  if (c.None()) return;
  // A replacement built from each match cannot be one fixed string, so the cell edit handler makes
  // it cell by cell. The settings go to it as they stand, without the code point conversion and
  // expansion done below.
  if (ReferencesActive && r.RegEx && IsRegMatchTemplate(r.ReplaceWith)) {
    CSVReplaceInFields = r;  // what the cell edit handler replaces with
    (void)docCSV_.EditCellsByCallback(110, c.allColumns, c.columns, false, c.rows, c.allRows, false);
    return;
  }
  // Code points are turned into text before the expansion, so a reference spelled as code points
  // is expanded as well.
  std::string search = Expanded(r.CodePointsSearch ? CodePointsToString(r.SearchFor) : r.SearchFor);
  std::string replacement = r.CodePointsReplace ? CodePointsToString(r.ReplaceWith) : r.ReplaceWith;
  if (!replacement.empty()) replacement = Expanded(replacement);
  ReplaceInChosen(docCSV_, c, search, replacement, SearchOptionsOf(r));
}

void TMorvelObj::ApplyCSVDeleteText() {
  const auto& s = CSVActions.DeleteText;
  if (s.Text.empty() || !CanChoose(s.Scope) || !SetRepresentation(repCSV, false)) return;
  const std::string text = Expanded(s.CodePoints ? CodePointsToString(s.Text) : s.Text);
  // Deleting is replacing with an empty text. ReplaceInChosen does the None() test itself, so none
  // is needed here.
  ReplaceInChosen(docCSV_, Choose(docCSV_, s.Scope), text, {}, s.Options);
}

void TMorvelObj::ApplyCSVTrim() {
  const auto& s = CSVActions.Trim;
  if (!s.NumberOfCharsLeft.On && !s.NumberOfCharsRight.On && !s.TillTextLeft.On && !s.TillTextRight.On &&
      !s.WhiteSpaceLeft.On && !s.WhiteSpaceRight.On)
    return;
  if (!SetRepresentation(repCSV, false)) return;
  TDocCSV& t = docCSV_;
  const auto count = [&](const TCSVActionSettings::TrimCount& part, bool left) {
    // A scope that names nothing needs no CanChoose here: Choose returns empty lists for it and
    // None() stops the call.
    if (!part.On || part.Val == 0) return;
    const Chosen c = Choose(t, part.Scope);
    if (!c.None())
      (void)t.TrimCharCount(part.Val, left, !left, c.columns, c.allColumns, false, c.rows, c.allRows, false);
  };
  const auto till = [&](const TCSVActionSettings::TrimTill& part, bool left) {
    if (!part.On || part.Text.empty()) return;
    const Chosen c = Choose(t, part.Scope);
    if (c.None()) return;
    // Texts of up to 8 bytes are searched as written; longer ones go through Expanded first.
    const std::string text = part.Text.size() > 8 ? Expanded(part.Text) : part.Text;
    const TSearchOptions& o = part.Options;
    (void)t.TrimTillText(text, left, !left, part.Include, o.CaseSensitive, o.IgnoreDiacritics, o.WholeWordsFront,
                         o.WholeWordsBack, o.RegEx, c.columns, c.allColumns, false, c.rows, c.allRows, false);
  };
  // Each step trims what the one before left. Whitespace comes last, so blanks laid bare by
  // cutting characters or text are removed too.
  count(s.NumberOfCharsLeft, true);
  count(s.NumberOfCharsRight, false);
  till(s.TillTextLeft, true);
  till(s.TillTextRight, false);

  const auto& l = s.WhiteSpaceLeft;
  const auto& r = s.WhiteSpaceRight;
  const bool leftAll = l.Scope.ColumnsAll && l.Scope.RowsAll;
  const bool rightAll = r.Scope.ColumnsAll && r.Scope.RowsAll;
  // With both sides on for the whole table, one call does the work of two, and the one-sided steps
  // below are skipped.
  if (l.On && r.On && leftAll && rightAll) {
    (void)t.TrimAllCells();
    return;
  }
  if (l.On) {
    const Chosen c = Choose(t, l.Scope);
    if (leftAll)
      (void)t.TrimAllCellsLeft();
    else if (!c.None())
      (void)t.TrimCellsLeftByList(c.allColumns, c.allRows, c.columns, c.rows);
  }
  if (r.On) {
    const Chosen c = Choose(t, r.Scope);
    if (rightAll)
      (void)t.TrimAllCellsRight();
    else if (!c.None())
      (void)t.TrimCellsRightByList(c.allColumns, c.allRows, c.columns, c.rows);
  }
}

void TMorvelObj::ApplyCSVWriting() {
  const auto& s = CSVActions.Writing;
  // The array order is the order of application. Where scopes overlap, a later mode works on the
  // earlier result, so a cell chosen for both UpperCase and LowerCase ends up in lower case.
  const std::pair<const TCSVActionSettings::CaseMode*, TWritingType> modes[] = {
      {&s.UpperCase, wtUpperCase},
      {&s.LowerCase, wtLowerCase},
      {&s.UpperCaseWords, wtUpperCaseWords},
      {&s.RandomCase, wtRandomCase},
      {&s.UpperCaseFirst, wtUpperCaseFirstLetter}};
  const bool any =
      std::any_of(std::begin(modes), std::end(modes), [](const auto& m) { return CanChoose(m.first->Scope); });
  if (!any || !SetRepresentation(repCSV, false)) return;
  for (const auto& [mode, type] : modes) {
    if (!mode->On || !CanChoose(mode->Scope)) continue;
    const Chosen c = Choose(docCSV_, mode->Scope);
    if (!c.None()) (void)docCSV_.ChangeCaseOfCells(type, c.allColumns, c.columns, false, c.rows, c.allRows, false);
  }
}

void TMorvelObj::ApplyCSVCalculations() {
  const auto& s = CSVActions.Calculations;
  // Just the columns are tested before the table is read; a row list that names nothing is caught
  // by None() afterwards. Operators outside 1 to 4 stop here.
  if (!(s.Scope.ColumnsAll || HasNumbers(s.Scope.Columns)) || s.Operator < 1 || s.Operator > 4) return;
  if (!SetRepresentation(repCSV, false)) return;
  const Chosen c = Choose(docCSV_, s.Scope);
  if (!c.None())
    (void)docCSV_.CalculateCells(s.Operator, c.allColumns, s.Value, c.columns, false, c.rows, c.allRows, false);
}

void TMorvelObj::ApplyCSVNumberFormat() {
  const auto& s = CSVActions.NumberFormat;
  // The scope is tested only after this, so the content becomes a table even when no cell turns
  // out to be chosen.
  if (!SetRepresentation(repCSV, false)) return;
  const Chosen c = Choose(docCSV_, s.Scope);
  if (!c.None())
    (void)docCSV_.FormatNumbersInCells(s.OriginalDecimalSeparator, s.Format, s.OriginalThousandsSeparator, c.columns,
                                       c.allColumns, false, c.rows, c.allRows, false);
}

void TMorvelObj::ApplyCSVInsert() {
  const auto& s = CSVActions.Insert;
  if (s.Text.empty() || !CanChoose(s.Scope) || !SetRepresentation(repCSV, false)) return;
  const Chosen c = Choose(docCSV_, s.Scope);
  if (!c.None())
    (void)docCSV_.InsertIntoCells(Expanded(s.Text), s.Position, s.Repeat, c.columns, c.allColumns, false, c.rows,
                                  c.allRows, false);
}

void TMorvelObj::ApplyCSVPrepend() {
  AddToCells(CSVActions.Prepend, true);
}
void TMorvelObj::ApplyCSVAppend() {
  AddToCells(CSVActions.Append, false);
}

void TMorvelObj::AddToCells(const TCSVActionSettings::TextTo& s, bool front) {
  // Expansion comes before the empty test, so a text that expands to nothing ends the action with
  // the content untouched.
  const std::string text = Expanded(s.Text);
  if (text.empty() || !CanChoose(s.Scope) || !SetRepresentation(repCSV, false)) return;
  const Chosen c = Choose(docCSV_, s.Scope);
  if (c.All())
    (void)(front ? docCSV_.PrependToAllCells(text) : docCSV_.AppendToAllCells(text));
  else if (!c.None())
    (void)(front ? docCSV_.PrependToCells(text, c.allColumns, c.columns, false, c.rows, c.allRows, false)
                 : docCSV_.AppendToCells(text, c.allColumns, c.columns, false, c.rows, c.allRows, false));
}

void TMorvelObj::ApplyCSVAddColumns() {
  const auto& s = CSVActions.AddColumns;
  if (!SetRepresentation(repCSV, false)) return;
  TStrArray lines;
  (void)SplitLines(lines, Expanded(s.Text));
  TIntArray positions;
  // An empty position list tells AddColumns to append at the end. A written list that yields no
  // position therefore has to return, or its columns would land there instead.
  if (!s.Positions.empty()) {
    positions = TableList(s.Positions, ColumnCount(docCSV_), ListForm::Positions);
    // Repeats are dropped so that one position does not receive the columns twice; "0,1" names
    // index 0 both times.
    positions = UniqueIntArray(positions);
    if (positions.empty()) return;  // every position lay outside the list's reach
  }
  (void)docCSV_.AddColumns(s.Repeat, true, lines, positions);
}

void TMorvelObj::ApplyCSVDeleteColumns() {
  const auto& s = CSVActions.DeleteColumns;
  if (!HasNumbers(s.Columns) || !SetRepresentation(repCSV, false)) return;
  // The Choice form names a column once even if the setting lists it twice, so no index reaches
  // DeleteColumns a second time.
  const TIntArray columns = TableList(s.Columns, ColumnCount(docCSV_), ListForm::Choice);
  if (!columns.empty()) (void)docCSV_.DeleteColumns(columns);
}

void TMorvelObj::ApplyCSVCopyColumns() {
  const auto& s = CSVActions.CopyColumns;
  if (!HasNumbers(s.Columns) || !HasNumbers(s.InsertionPositions) || !SetRepresentation(repCSV, false)) return;
  // Both lists are read against the width before copying. Sources lose order and repeats, so "3,1"
  // copies as 0, 2; targets keep both, so a position written twice is passed on twice.
  const std::int32_t count = ColumnCount(docCSV_);
  const TIntArray sources = TableList(s.Columns, count, ListForm::Choice);
  const TIntArray targets = TableList(s.InsertionPositions, count, ListForm::Positions);
  if (!sources.empty() && !targets.empty()) (void)docCSV_.CopyColumns(sources, targets);
}

void TMorvelObj::ApplyCSVChangeColumnOrder() {
  const auto& s = CSVActions.ChangeColumnOrder;
  if (!HasNumbers(s.NewOrder) || !SetRepresentation(repCSV, false)) return;
  // Order keeps repeats, so "2,1,2" becomes 1, 0, 1. An order wholly outside the table is dropped
  // below: with DeleteColumnsNotListed on, it would name no column to keep.
  const TIntArray order = TableList(s.NewOrder, ColumnCount(docCSV_), ListForm::Order);
  if (!order.empty()) (void)docCSV_.ReorderColumns(s.DeleteColumnsNotListed, order);
}

void TMorvelObj::ApplyCSVRotateMirror() {
  const auto& s = CSVActions.RotateMirror;
  if (s.Rotate == 0 && !s.MirrorHorizontally && !s.MirrorVertically) return;
  if (!SetRepresentation(repCSV, false)) return;
  // Rotation comes before mirroring, and the order matters: after a quarter turn the same mirror
  // switch acts along what was the other axis. An angle such as 45 passes the first test but turns
  // nothing.
  if (s.Rotate == 90 || s.Rotate == 180 || s.Rotate == 270) (void)docCSV_.RotateTable(s.Rotate);
  if (s.MirrorHorizontally || s.MirrorVertically) (void)docCSV_.MirrorTable(s.MirrorHorizontally, s.MirrorVertically);
}

void TMorvelObj::ApplyCSVSort() {
  const auto& s = CSVActions.Sort;
  if (s.Direction == soKeep || !SetRepresentation(repCSV, false)) return;
  TDocCSV& t = docCSV_;
  // Sorting needs two lines at least, and the key column must exist in the first row, whose width
  // counts here rather than that of the widest row.
  if (t.GetLineCount() < 2 || s.Column < 1 || t.Rows.empty() ||
      static_cast<std::size_t>(s.Column) > t.Rows.front().size())
    return;

  std::int32_t keyStartChar = 1;
  std::string keyStartText;
  if (s.FromActive) {
    // A From that reads as a whole number once its blanks are trimmed is a character position;
    // anything else is a text and keeps its blanks. So " 3 " starts the key at character 3.
    const std::string from = Expanded(s.From);
    std::int32_t n = 0;
    if (TryStrToIntStrict(TrimBlanksView(from), n))
      keyStartChar = n;
    else
      keyStartText = from;
  }

  // With all three left like this the sort covers the whole table. An end of 0 stands for the last
  // row, so "3" sets just start, to 2.
  std::int32_t start = 0, end = 0;
  TIntArray rowList;
  const std::string limit(TrimBlanksView(s.RowLimitation));
  if (s.RowLimitationActive && !limit.empty()) {
    std::int32_t n = 0, a = 0, b = 0;
    if (TryStrToIntStrict(limit, n)) {
      start = std::max(n, 1) - 1;
    } else if (TrySplitIntPair(limit, "-", a, b)) {
      // The pair may be written either way round: "5-2" becomes 2 and 5, which gives start 1 and
      // end 4.
      if (a > b) std::swap(a, b);
      if (a == b) return;  // one row sorts nothing
      start = std::max(a, 1) - 1;
      end = std::max(b, 1) - 1;
      // Clamping can make different numbers meet: "0-1" gives 0 and 0. Passed on, that end of 0
      // would mean the last row and the whole table would be sorted.
      if (end <= start) return;
    } else {
      // The list form leaves start and end at 0 and hands over single rows: "1,4-6" becomes 0, 3,
      // 4, 5.
      rowList = TableList(limit, t.GetLineCount(), ListForm::Choice);
      if (rowList.size() == 1) return;  // one row among itself
    }
  }
  (void)t.SortTable(s.Column - 1, s.Direction, s.Algorithm, s.IgnoreCase, s.IgnoreWhitespace, start, end, rowList,
                    false, false, keyStartChar, keyStartText);
}

// --- table exports ------------------------------------------------------------------------------

void TMorvelObj::ApplyFormatCSVtoHTML() {
  if (!SetRepresentation(repCSV, false)) return;
  const std::string lineBreak = FormatCSV.HTMLLineBreaks ? lineBreaks_.GetWriteChars() : std::string();
  // HTML has no escape for the characters XML cannot hold either (a reference to one is as
  // wrong as the character): they are replaced, and said to be.
  for (TStrArray& row : docCSV_.Rows)
    for (std::string& cell : row) cell = FitForMarkup(cell);
  std::string html;
  docCSV_.ToHTMLTable(lineBreak, html);
  SetWorkingText(std::move(html));
  // The working text already holds the result, so the state is set directly; SetRepresentation
  // would be asked to convert content that is already there.
  representation_ = repText;
  // Drops a code page that an XML export may have stored, as that choice belongs to the XML
  // document alone.
  exportWriteCodePage_ = -1;
}

void TMorvelObj::ApplyFormatCSVtoXML() {
  if (!SetRepresentation(repCSV, false)) return;
  const std::string lineBreak = FormatCSV.XMLInsertStructuringWhitespace ? lineBreaks_.GetWriteChars() : std::string();
  TStrArray2D rows;
  // The cells are fitted in this separate array, so the table itself keeps its texts, unlike in
  // the HTML export.
  docCSV_.GetRows(rows);
  docDOM_.Clear();
  if (FormatCSV.XMLType == 1 || FormatCSV.XMLType == 2) {
    // XML holds no control characters (but tab and line ends), not even as references: they
    // are replaced in texts and values, and said to be; names make them "_" as any other
    // character a name cannot hold.
    for (std::size_t r = 1; r < rows.size(); ++r)
      for (std::string& cell : rows[r]) cell = FitForMarkup(cell);
    // Written in an encoding XML readers read, with what it cannot hold as references (in
    // UTF-8 when a name holds such a character); a document in another encoding than UTF-8
    // says which, or readers take its bytes for UTF-8.
    TStrArray names = {FormatCSV.XMLRootName, FormatCSV.XMLRowName};
    // The first row supplies the column names, which is why the loop above starts at row 1. They
    // take part in the choice of encoding because a name cannot contain a character reference.
    if (!rows.empty()) names.insert(names.end(), rows.front().begin(), rows.front().end());
    const XmlExportEncoding encoding =
        ChooseXmlExportEncoding(codePage_.GetTargetCodePage(), codePage_.GetWriteBom(), names);
    (void)docDOM_.SaveToXML(FormatCSV.XMLRootName, FormatCSV.XMLRowName, rows, FormatCSV.XMLType == 2, lineBreak,
                            encoding.Writable);
    constexpr std::string_view kVersion = "<?xml version=\"1.0\"";
    // An XML declaration must have its encoding directly after the version, so the insertion point
    // is the end of that prefix, offset 19. A prolog that starts otherwise, or an empty encoding
    // name, is left alone.
    if (!encoding.Name.empty() && docDOM_.Prolog.starts_with(kVersion))
      docDOM_.Prolog.insert(kVersion.size(), " encoding=\"" + encoding.Name + "\"");
    // The bytes must be written in the encoding the declaration states, or a reader would decode
    // them wrongly.
    exportWriteCodePage_ = encoding.CodePage;
  }
  representation_ = repDOM;
}

void TMorvelObj::ApplyFormatCSVtoSQL() {
  if (!SetRepresentation(repCSV, false)) return;
  exportWriteCodePage_ = -1;
  const std::string lineBreak = lineBreaks_.GetWriteChars();
  std::string sql;
  switch (FormatCSV.SQLType) {
    case 1:
    case 2:
      // The second argument is the row that holds the column names: 0 for the first row, -1 for
      // none, in which case the first row is inserted as data too.
      docCSV_.ToSQLInsert(FormatCSV.SQLTableName, FormatCSV.SQLType == 1 ? 0 : -1, FormatCSV.SQLCombineStatements,
                          lineBreak, sql);
      SetWorkingText(std::move(sql));
      break;
    case 3:
      // The 0 is the index of the key column, so the first column's value picks the row that each
      // UPDATE changes.
      docCSV_.ToSQLUpdate(FormatCSV.SQLTableName, 0, lineBreak, sql);
      SetWorkingText(std::move(sql));
      break;
    default:
      break;  // the text the table was read from stays
  }
  representation_ = repText;
}

}  // namespace orv
