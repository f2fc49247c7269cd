// Running action lists: the cell filters and cell actions on the CSV table, and the actions
// on the document tree.
#include "conversion/action_run_detail.h"
#include "conversion/morvel.h"
#include "conversion/text_functions.h"
#include "core/arrays.h"
#include "core/codepoints.h"
#include "core/numbers.h"
#include "core/quoted.h"

namespace orv {

using namespace actionrun;

// --- cell filters ---------------------------------------------------------------------------

bool TMorvelObj::SelectCells(std::string_view filter, std::string_view argument, bool matchCase,
                             bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex,
                             bool codePoints, bool matchStart, bool matchEnd, bool matchAll) {
  // The braces fill FilterFlags by position, so the order of the flags here and in DeselectCells
  // has to follow the member order of that type. Swapping two of them would still compile, since
  // all are bool.
  return FilterCells(true, filter, argument,
                     {matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, codePoints, matchStart,
                      matchEnd, matchAll});
}

// Takes the same path as SelectCells with value false, so a filter keyword means the same cells in
// both directions and a new keyword needs adding in FilterCells alone.
bool TMorvelObj::DeselectCells(std::string_view filter, std::string_view argument, bool matchCase,
                               bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex,
                               bool codePoints, bool matchStart, bool matchEnd, bool matchAll) {
  return FilterCells(false, filter, argument,
                     {matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex, codePoints, matchStart,
                      matchEnd, matchAll});
}

// Walks one keyword chain and hands value to the matching table call, which sets or clears the
// mark. The result says whether the table was available and a filter was named, not whether a cell
// was marked: a missing or unreadable argument skips the call and still gives true.
bool TMorvelObj::FilterCells(bool value, std::string_view filter, std::string_view argument,
                             const FilterFlags& f) {
  // The empty filter is tested first, so it never triggers a change of representation. The switch
  // to CSV has to succeed before docCSV_ is used below.
  if (filter.empty() || !SetRepresentation(repCSV, false)) return false;
  TDocCSV& t = docCSV_;
  // The argument is read once in its possible forms and each branch tests the flag of the form it
  // needs: '7' serves the number filters through n, while '3=1' gives m = 3 and r = 1 for the
  // modulus filters.
  std::int32_t n = 0, m = 0, r = 0;
  const bool hasInt = TryStrToIntStrict(argument, n);
  // A modulus of 0 marks nothing.
  const bool hasMod = ReadModulus(argument, m, r) && m != 0;
  const bool hasArg = !argument.empty();
  if (filter == "WITH_CELLNUMBERS" || filter == "WITH_CELLNUMBERS_NOT") {
    // The _NOT spelling shares the branch with the plain one; the second comparison turns it into
    // the negation flag of the call. The column, row and value filters below do the same.
    if (hasArg) t.SelectCellsByNumbers(argument, filter == "WITH_CELLNUMBERS_NOT", 1, value);
  } else if (filter == "WITH_COLUMNNUMBERS" || filter == "WITH_COLUMNNUMBERS_NOT") {
    if (hasArg) t.SelectColumnsByNumbers(argument, filter == "WITH_COLUMNNUMBERS_NOT", 1, value);
  } else if (filter == "WITH_COLUMNNUMBERS_GREATER_THAN") {
    if (hasInt) t.SelectColumnsGreaterThan(n, 1, value);
  } else if (filter == "WITH_COLUMNNUMBERS_SMALLER_THAN") {
    if (hasInt) t.SelectColumnsSmallerThan(n, 1, value);
  } else if (filter == "WITH_COLUMNNUMBERS_MOD") {
    if (hasMod) t.SelectColumnsMod(m, r, 1, value);
  } else if (filter == "WITH_ROWNUMBERS" || filter == "WITH_ROWNUMBERS_NOT") {
    if (hasArg) t.SelectRowsByNumbers(argument, filter == "WITH_ROWNUMBERS_NOT", 1, value);
  } else if (filter == "WITH_ROWNUMBERS_GREATER_THAN") {
    if (hasInt) t.SelectRowsGreaterThan(n, 1, value);
  } else if (filter == "WITH_ROWNUMBERS_SMALLER_THAN") {
    if (hasInt) t.SelectRowsSmallerThan(n, 1, value);
  } else if (filter == "WITH_ROWNUMBERS_MOD") {
    if (hasMod) t.SelectRowsMod(m, r, 1, value);
  } else if (filter == "WITH_VALUES" || filter == "WITH_VALUES_NOT") {
    if (hasArg) t.SelectCellsWithValues(argument, filter == "WITH_VALUES_NOT", value);
  } else if (filter == "WITH_VALUES_GREATER_THAN" || filter == "WITH_VALUES_EQUAL_OR_GREATER_THAN") {
    // The comparison with the strict keyword yields the 'or equal' flag: WITH_VALUES_GREATER_THAN
    // passes false, WITH_VALUES_EQUAL_OR_GREATER_THAN passes true. The smaller-than branch mirrors
    // this.
    if (hasArg) t.SelectCellsValueGreater(argument, filter != "WITH_VALUES_GREATER_THAN", value);
  } else if (filter == "WITH_VALUES_SMALLER_THAN" || filter == "WITH_VALUES_EQUAL_OR_SMALLER_THAN") {
    if (hasArg) t.SelectCellsValueSmaller(argument, filter != "WITH_VALUES_SMALLER_THAN", value);
  } else if (filter == "WITH_VALUES_MOD") {
    if (hasMod) t.SelectCellsValueMod(m, r, value);
  } else if (filter == "CONTAINING_TEXT" || filter == "MATCHING_TEXT") {
    // Matching is containing with the anchors overridden: b and e are forced to false and a to
    // true. A caller's b = true, e = false, a = false therefore arrives as false, false, true for
    // MATCHING_TEXT, but unchanged for CONTAINING_TEXT.
    const bool whole = filter == "MATCHING_TEXT";
    if (hasArg)
      t.SelectCellsContainingText(argument, f.c, f.d, f.front, f.back, f.r, f.u, whole ? false : f.b,
                                  whole ? false : f.e, whole || f.a, value);
  } else if (filter == "NOT_CONTAINING_TEXT" || filter == "NOT_MATCHING_TEXT") {
    // Same override as for MATCHING_TEXT; keep the two branches in step, or a text and its
    // negation would no longer be compared by the same rule.
    const bool whole = filter == "NOT_MATCHING_TEXT";
    if (hasArg)
      t.SelectCellsNotContainingText(argument, f.c, f.d, f.front, f.back, f.r, f.u, whole ? false : f.b,
                                     whole ? false : f.e, whole || f.a, value);
  } else if (filter == "STARTING_WITH_TEXT") {
    // The keyword itself fixes the anchor, so b, e and a are not passed on and have no effect
    // here.
    if (hasArg) t.SelectCellsStartingWith(argument, f.c, f.d, f.front, f.back, f.r, f.u, value);
  } else if (filter == "NOT_STARTING_WITH_TEXT") {
    if (hasArg) t.SelectCellsNotStartingWith(argument, f.c, f.d, f.front, f.back, f.r, f.u, value);
  } else if (filter == "CONTAINING_WHITESPACE") {
    // The whitespace and digit calls share a pattern: the first flag is true just for the wider
    // '_OR_EMPTY' or '_OR_SEPARATORS' form, the second just for the plain 'CONTAINING' form. The
    // 'NO' forms have calls of their own.
    t.SelectCellsByWhitespace(false, true, value);
  } else if (filter == "CONTAINING_NO_WHITESPACE") {
    t.SelectCellsWithoutWhitespace(value);
  } else if (filter == "CONTAINING_ONLY_WHITESPACE") {
    t.SelectCellsByWhitespace(false, false, value);
  } else if (filter == "CONTAINING_ONLY_WHITESPACE_OR_EMPTY") {
    t.SelectCellsByWhitespace(true, false, value);
  } else if (filter == "CONTAINING_DIGITS") {
    t.SelectCellsByDigits(false, true, value);
  } else if (filter == "CONTAINING_NO_DIGITS") {
    t.SelectCellsWithoutDigits(value);
  } else if (filter == "CONTAINING_ONLY_DIGITS") {
    t.SelectCellsByDigits(false, false, value);
  } else if (filter == "CONTAINING_ONLY_DIGITS_OR_SEPARATORS") {
    t.SelectCellsByDigits(true, false, value);
  } else if (filter == "WITH_MORE_CHARS_THAN") {
    if (hasInt) t.SelectCellsLongerThan(n, value);
  } else if (filter == "WITH_LESS_CHARS_THAN") {
    if (hasInt) t.SelectCellsShorterThan(n, value);
  } else if (filter == "WITH_NUMBER_OF_CHARS") {
    if (hasInt) t.SelectCellsWithLength(n, value);
  } else if (filter == "EMPTY") {
    t.SelectEmptyCells(value);
  } else if (filter == "NOT_EMPTY") {
    t.SelectNonEmptyCells(value);
  } else if (filter == "ALL") {
    t.SelectAllCells(value);
  } else if (hasArg) {
    // Any filter name not matched above lands here when it has an argument, which is then read as
    // a list of cell numbers, as for WITH_CELLNUMBERS. Without an argument such a name changes
    // nothing.
    t.SelectCellsByNumbers(argument, false, 1, value);
  }
  // Reached by skipped calls too, so true must not be read as 'something was selected'.
  return true;
}

// --- cell actions ---------------------------------------------------------------------------

namespace {

// The cell choice of a two-part scope.
struct CellChoice {
  // The number lists are references into the item, not copies, so a CellChoice must not outlive
  // the item it was made from.
  const TIntArray& columns;
  bool allColumns, selectedColumns;
  const TIntArray& rows;
  bool allRows, selectedRows;
  // Each axis needs a source of its own: ALL, the selection or at least one number. Columns 2 and
  // 3 with no row choice is not usable, and the actions that test this then leave the table alone.
  bool Usable() const {
    return (allColumns || selectedColumns || !columns.empty()) && (allRows || selectedRows || !rows.empty());
  }
  // True just when both axes are ALL; it lets an action take the whole-table call that needs no
  // scope arguments.
  bool All() const { return allColumns && allRows; }
};

// Part 0 of the scope becomes the columns and part 1 the rows. ScopeAll and ScopeSelected are
// indexed without a check of their own, so they must hold as many entries as ScopeNumbers.
CellChoice ChoiceOf(const TActionListActionRecord& item) {
  // Static because the returned choice keeps references to it; a plain local would be gone by the
  // time the caller reads the lists.
  static const TIntArray kNone;
  // A scope with fewer than two parts gives a choice with nothing in it, so Usable() turns it down
  // instead of the code below reading past the end.
  if (item.ScopeNumbers.size() < 2) return {kNone, false, false, kNone, false, false};
  return {item.ScopeNumbers[0], item.ScopeAll[0] != 0, item.ScopeSelected[0] != 0,
          item.ScopeNumbers[1], item.ScopeAll[1] != 0, item.ScopeSelected[1] != 0};
}

}  // namespace

// Runs one action-list item on the table. A keyword that matches no branch does nothing, and an
// item with unusable parameters returns quietly; the results of the table calls are dropped, so
// the caller learns nothing of either. Apart from the two selection keywords, no branch switches
// the representation: docCSV_ is edited as it stands.
void TMorvelObj::ApplyCellItem(std::string_view keyword, const TActionListActionRecord& item) {
  const ItemOptions o(item.OptionTypes);
  TDocCSV& t = docCSV_;
  const CellChoice s = ChoiceOf(item);
  const std::string& p1 = item.Param1;

  if (keyword == "SELECT_CELLS" || keyword == "DESELECT_CELLS") {
    // Both methods have one signature, so a member pointer picks between them and the long flag
    // list is written once. Param1 is the filter and Param2 its argument; the item's scope plays
    // no part.
    const auto run = keyword == "SELECT_CELLS" ? &TMorvelObj::SelectCells : &TMorvelObj::DeselectCells;
    (void)(this->*run)(p1, item.Param2, o.c, o.d, o.front, o.back, o.r, o.u, o.b, o.e, o.a);
  } else if (keyword == "REPLACE_CELLS") {
    // An empty Param1 is allowed here, unlike in most branches below: it writes empty text into
    // the chosen cells.
    if (!s.Usable()) return;
    (void)t.WriteCells(p1.empty() ? p1 : Expanded(p1), s.allColumns, s.columns, s.selectedColumns, s.rows, s.allRows,
                       s.selectedRows);
  } else if (keyword == "REPLACE_IN_CELLS" || keyword == "DELETE_IN_CELLS") {
    // An empty search text stops both actions before anything is decoded or expanded.
    if (p1.empty() || !s.Usable()) return;
    const bool replace = keyword == "REPLACE_IN_CELLS";
    // Code points are decoded before the expansion further down, so Expanded sees the real
    // characters and not their numeric notation.
    std::string search = o.u ? CodePointsToString(p1) : p1;
    // Deleting is replacing with an empty text, which lets both keywords share the rest of the
    // branch.
    std::string replacement = !replace ? std::string() : o.u ? CodePointsToString(item.Param2) : item.Param2;
    // A replacement that refers to the regex match can't be settled up front, so it takes the
    // callback route, with search and replacement still unexpanded. DELETE_IN_CELLS never comes
    // this way, as replace is false.
    if (replace && ReferencesActive && o.r && IsRegMatchTemplate(replacement)) {
      // Has to precede the callback run: EditCellsByCallback receives just a handler number and
      // the scope, so search, replacement and options reach it through what is stored here.
      SetEditHandlerReplacement(search, replacement, o.c, o.d, o.front, o.back, o.r, false, false, o.b, o.e, o.a);
      (void)t.EditCellsByCallback(111, s.allColumns, s.columns, s.selectedColumns, s.rows, s.allRows, s.selectedRows);
      return;
    }
    // Expansion is left until the template case has returned; moving it up would alter the
    // template text before it is tested and stored.
    search = Expanded(search);
    if (!replacement.empty()) replacement = Expanded(replacement);
    (void)t.ReplaceInCellsEx(search, replacement, o.c, o.d, o.front, o.back, o.r, o.b, o.e, o.a, s.columns,
                             s.allColumns, s.selectedColumns, s.rows, s.allRows, s.selectedRows);
  } else if (keyword == "DELETE_COLUMNS") {
    // Looks at the item directly and not at the choice s, because columns alone are enough here: a
    // one-part scope works, while ChoiceOf would report it as empty.
    if (item.ScopeNumbers.empty()) return;
    // ALL wins over the selection, and the selection over listed numbers. For ALL the table is
    // cleared as a whole.
    if (item.ScopeAll[0])
      t.Clear();
    else if (item.ScopeSelected[0])
      (void)t.DeleteSelectedColumns();
    else if (!item.ScopeNumbers[0].empty())
      (void)t.DeleteColumns(item.ScopeNumbers[0]);
  } else if (keyword == "TRIM_CELLS") {
    // Param1 names the position to trim at and Param2 holds its value, whose form depends on the
    // position.
    if (p1.empty() || !s.Usable()) return;
    const TrimKind kind = PositionKind(p1);
    std::int32_t n = 0;
    // PositionPasses also fills n for the count positions, so it must run before the switch. An
    // unknown position or an unsuitable value ends the item.
    if (kind.kind == TrimKind::None || !PositionPasses(kind, item.Param2, n)) return;
    // Just values longer than 8 bytes are expanded: one of 8 bytes is used literally, one of 9
    // goes through Expanded. PositionPasses above has judged the text before expansion.
    const std::string v = item.Param2.size() > 8 ? Expanded(item.Param2) : item.Param2;
    const bool all = s.All();
    // None has already returned above, so the default branch has nothing to do.
    switch (kind.kind) {
      case TrimKind::Whitespace:
        if (all)
          (void)t.TrimAllCellsWhitespace(kind.left, kind.right);
        else
          (void)t.TrimCellsWhitespace(kind.left, kind.right, s.columns, s.allColumns, s.selectedColumns, s.rows,
                                      s.allRows, s.selectedRows);
        break;
      case TrimKind::Chars:
        if (all)
          (void)t.TrimCharsAllCells(v, kind.left, kind.right);
        else
          (void)t.TrimChars(v, kind.left, kind.right, s.columns, s.allColumns, s.selectedColumns, s.rows, s.allRows,
                            s.selectedRows);
        break;
      case TrimKind::Count:
        if (all)
          (void)t.TrimCharCountAllCells(n, kind.left, kind.right);
        else
          (void)t.TrimCharCount(n, kind.left, kind.right, s.columns, s.allColumns, s.selectedColumns, s.rows,
                                s.allRows, s.selectedRows);
        break;
      case TrimKind::Till:
        if (all)
          (void)t.TrimTillTextAllCells(v, kind.left, kind.right, o.i, o.c, o.d, o.front, o.back, o.r);
        else
          (void)t.TrimTillText(v, kind.left, kind.right, o.i, o.c, o.d, o.front, o.back, o.r, s.columns, s.allColumns,
                               s.selectedColumns, s.rows, s.allRows, s.selectedRows);
        break;
      default:
        break;
    }
  } else if (keyword == "PREPEND_TO_CELLS" || keyword == "APPEND_TO_CELLS") {
    if (p1.empty() || !s.Usable()) return;
    // Expanded once, before the choice of call, so the All and the scoped variants receive the
    // same text.
    const std::string text = Expanded(p1);
    const bool front = keyword == "PREPEND_TO_CELLS";
    if (s.All())
      (void)(front ? t.PrependToAllCells(text) : t.AppendToAllCells(text));
    else if (front)
      (void)t.PrependToCells(text, s.allColumns, s.columns, s.selectedColumns, s.rows, s.allRows, s.selectedRows);
    else
      (void)t.AppendToCells(text, s.allColumns, s.columns, s.selectedColumns, s.rows, s.allRows, s.selectedRows);
  } else if (keyword == "INSERT_IN_CELLS") {
    if (p1.empty() || !s.Usable()) return;
    (void)t.InsertIntoCells(Expanded(p1), item.Param2Int, o.f, s.columns, s.allColumns, s.selectedColumns, s.rows,
                            s.allRows, s.selectedRows);
  } else if (keyword == "ADD_COLUMNS") {
    // The expansion comes before the split, so commas and quotes it brings in take part in
    // separating the values. Param1 isn't tested for being empty, and the scope is not consulted:
    // the places come from Param2Numbers.
    TStrArray values;
    SplitQuoted(values, Expanded(p1), ",", "\"");
    (void)t.AddColumns(o.f, true, values, item.Param2Numbers);
  } else if (keyword == "REWRITE_CELLS") {
    if (p1.empty() || !s.Usable()) return;
    // The callback call carries no function text, so the member must be set first. It keeps this
    // value after the run, until another item sets it.
    EditTextFunction = p1;
    (void)t.EditCellsByCallback(112, s.allColumns, s.columns, s.selectedColumns, s.rows, s.allRows, s.selectedRows);
  } else if (keyword == "WRITE_CELLS") {
    const std::int32_t mode = CaseMode(p1);
    // CaseMode gives wtKeep for an unknown name as well, so a misspelt mode ends here without
    // touching a cell.
    if (mode == wtKeep || !s.Usable()) return;
    (void)t.ChangeCaseOfCells(static_cast<TWritingType>(mode), s.allColumns, s.columns, s.selectedColumns, s.rows,
                              s.allRows, s.selectedRows);
  } else if (keyword == "CALC_IN_CELLS") {
    const std::int32_t operation = CalcOperationFromKeyword(p1);
    // An operation of 0 counts as 'no such operation' and skips the item.
    if (p1.empty() || operation == 0 || !s.Usable()) return;
    (void)t.CalculateCells(operation, s.allColumns, item.Param2Float, s.columns, s.selectedColumns, s.rows,
                           s.allRows, s.selectedRows);
  } else if (keyword == "FORMAT_CELLS") {
    std::string decimal, thousands;
    // The separators are split last, and a failed split stops the item. Mind the argument order of
    // the call below: Param1 stands between decimal and thousands, whereas the tree calls take it
    // after both.
    if (p1.empty() || !s.Usable() || !SplitSeparatorPair(item.Param2, decimal, thousands)) return;
    (void)t.FormatNumbersInCells(decimal, p1, thousands, s.columns, s.allColumns, s.selectedColumns, s.rows,
                                 s.allRows, s.selectedRows);
  } else if (keyword == "COPY_COLUMNS") {
    if (item.Param1Numbers.empty() || item.Param2Numbers.empty()) return;
    (void)t.CopyColumns(item.Param1Numbers, item.Param2Numbers);
  } else if (keyword == "ORDER_COLUMNS") {
    if (item.Param1Numbers.empty()) return;
    (void)t.ReorderColumns(true, item.Param1Numbers);
  } else if (keyword == "SORT_TABLE") {
    TSortingOrderType order = soKeep;
    TSortingAlgorithmType algorithm = saAlphabetical;
    // SortOrder fills order and algorithm from the keyword; the starting values above are
    // placeholders that are not used when it fails. Both scope parts are needed, one for the sort
    // column and one for the rows.
    if (!SortOrder(p1, order, algorithm) || item.ScopeNumbers.size() < 2) return;
    // One column decides the order. With a column selection the 0 is a filler, and SortTable is
    // told through selectedColumns; from a list the last entry counts, so 2, 5, 3 sorts by 3. ALL
    // columns names no single one and ends the item.
    std::int32_t column = 0;
    if (s.selectedColumns)
      column = 0;
    else if (!s.allColumns && !s.columns.empty())
      column = s.columns.back();
    else
      return;
    // Listed rows are reduced to the simplest form: row 4 alone gives start 4 and end 0, the run
    // 3, 4, 5 gives start 3 and end 5, and 2, 7 stays a list in rowList. For ALL or selected rows,
    // start and end stay 0 and the list stays empty.
    std::int32_t start = 0, end = 0, first = 0, last = 0;
    TIntArray rowList;
    if (!s.allRows && !s.selectedRows && !s.rows.empty()) {
      if (s.rows.size() == 1)
        start = s.rows[0];
      else if (IsArithmeticRun(1, s.rows, first, last)) {
        start = first;
        end = last;
      } else {
        rowList = s.rows;
      }
    }
    if (algorithm == saRandom) {
      // Rows as SortTable chooses them, shuffled with the job's generator.
      if (s.selectedRows) t.GetSelectedRows(rowList);
      // Stays true unless the rows form a list with gaps. Selected rows 2, 3, 4 become the range 2
      // to 4, while 2, 5, 9 make it false and are taken from rowList.
      bool range = true;
      if (rowList.size() == 1) {
        start = rowList[0];
        end = 0;
      } else if (rowList.size() >= 2) {
        range = IsArithmeticRun(1, rowList, first, last);
        start = first;
        end = last;
      }
      // The row count is tested first so that Rows[0] exists, and column < 0 before the cast,
      // which would turn a negative number into a huge one. The column has to exist in the first
      // row even though the shuffle itself doesn't use it.
      if (t.Rows.size() < 2 || column < 0 || static_cast<std::size_t>(column) >= t.Rows[0].size()) return;
      ShuffleEntries(t.Rows, range, start, end, rowList);
      return;
    }
    (void)t.SortTable(column, order, algorithm, !o.c, o.x, start, end, rowList, s.selectedRows, s.selectedColumns, 1,
                      {});
  }
}

// --- tree actions ---------------------------------------------------------------------------

namespace {

// The part of a node that a tree keyword edits. It decides which family of docDOM_ members is
// called, so a new value needs a suffix below and a case in each switch over it.
enum class Target { Inner, Tag, AttrName, AttrValue };

// The target of a keyword ending: "_INNERTEXTS", "_TAGNAMES", "_ATTRIBUTENAMES", "_ATTRIBUTEVALUES".
bool SplitTreeKeyword(std::string_view keyword, std::string_view& operation, Target& target) {
  // No suffix here is the ending of another, so the order of the table doesn't matter; a new entry
  // must keep that true or be placed with care.
  static constexpr struct {
    std::string_view suffix;
    Target target;
  } kTargets[] = {{"_INNERTEXTS", Target::Inner},
                  {"_TAGNAMES", Target::Tag},
                  {"_ATTRIBUTENAMES", Target::AttrName},
                  {"_ATTRIBUTEVALUES", Target::AttrValue}};
  // The keyword must be longer than the suffix, so the operation is never empty. TRIM_TAGNAMES has
  // 13 characters and _TAGNAMES 9, which leaves the first 4, TRIM, and the target Tag.
  for (const auto& t : kTargets)
    if (keyword.size() > t.suffix.size() && keyword.substr(keyword.size() - t.suffix.size()) == t.suffix) {
      // A view into the keyword, not a copy: it is valid just as long as the caller's keyword
      // text.
      operation = keyword.substr(0, keyword.size() - t.suffix.size());
      target = t.target;
      return true;
    }
  // Neither output is written on failure, so the caller must test the result before using them.
  return false;
}

}  // namespace

// Handles the keywords with a scope form of their own first, then checks the general scope, and
// last splits the keyword into operation and target. An operation that matches nothing at the end
// is ignored without notice.
void TMorvelObj::ApplyTreeItem(std::string_view keyword, const TActionListActionRecord& item) {
  // Lives until the method returns, so it spans each edit below, whichever of the many early
  // returns is taken. It has to stay a named local; an unnamed temporary would end at once.
  const TreeEditScope treeEdit(*this);
  const ItemOptions o(item.OptionTypes);
  TDocDOM& dom = docDOM_;
  const std::string& p1 = item.Param1;

  if (keyword == "DELETE_ELEMENTS") {
    // Works on the whole unsplit scope text, so a selector containing the part separator reaches
    // the document as written.
    if (!item.Scope.empty()) dom.Document->DeleteElementsMatching(item.Scope);
    return;
  }
  if (keyword == "ADD_ELEMENTS") {
    // The first scope part says where to add, and there is no ALL form: without a text there the
    // item is skipped.
    if (p1.empty() || item.ScopeTexts.empty() || item.ScopeTexts[0].empty()) return;
    dom.AddElementAt(item.ScopeTexts[0], Expanded(p1), Expanded(item.Param2));
    return;
  }
  if (keyword == "ADD_ATTRIBUTES") {
    // Just ScopeAll is tested for entries, yet ScopeTexts[0] is read below even for ALL; the two
    // lists must therefore have the same length.
    if (p1.empty() || item.ScopeAll.empty()) return;
    const bool all = item.ScopeAll[0] != 0;
    if (!all && item.ScopeTexts[0].empty()) return;
    dom.AddAttribute(Expanded(p1), Expanded(item.Param2), item.ScopeTexts[0], all);
    return;
  }

  // Scopes: one part (ALL or a selector) or two ('attributes:elements').
  const bool twoParts = item.ScopeTexts.size() == 2;
  if (item.ScopeTexts.empty()) return;
  // The flags are indexed like ScopeTexts, whose size is the one tested, so ScopeAll needs an
  // entry for each part.
  const bool allNodes = item.ScopeAll[0] != 0;
  // Part 0 has two roles: in a one-part scope it is the element selector, in a two-part scope it
  // holds the attribute names, with the elements in part 1.
  const std::string& selector = item.ScopeTexts[0];
  const bool allAttrs = twoParts && item.ScopeAll[0] != 0;
  const bool allElements = twoParts && item.ScopeAll[1] != 0;
  const std::string names = twoParts ? item.ScopeTexts[0] : std::string();
  const std::string elements = twoParts ? item.ScopeTexts[1] : std::string();
  // Each part must be ALL or have text. With two parts, 'id' for the attributes and nothing for
  // the elements ends the item.
  if (twoParts ? ((!allAttrs && names.empty()) || (!allElements && elements.empty())) : (!allNodes && selector.empty()))
    return;
  // Two parts count as all just when both are ALL. ALL attributes of 'p' elements gives false and
  // goes to the Selected member with allAttrs true and elements 'p'.
  const bool useAll = twoParts ? allAttrs && allElements : allNodes;

  // Must come before the split below: this keyword ends in none of the four suffixes and would be
  // dropped there. It also needs no Param1.
  if (keyword == "DELETE_ATTRIBUTES") {
    if (useAll)
      dom.DeleteAllAttributes();
    else
      dom.DeleteAttributes(names, allAttrs, elements, allElements);
    return;
  }

  std::string_view operation;
  Target target = Target::Inner;
  // From here on each operation can rely on a non-empty Param1 and on a target that has been set.
  if (!SplitTreeKeyword(keyword, operation, target) || p1.empty()) return;

// Calls the All member or the Selected member of an edit for the item's target.
#define ORV_TREE_EDIT(Member, ...)                                                                     \
  do {                                                                                                 \
    switch (target) {                                                                                  \
      case Target::Inner:                                                                              \
        useAll ? dom.Member##InnerTextsAll(__VA_ARGS__) : dom.Member##InnerTextsSelected(selector, __VA_ARGS__); \
        break;                                                                                         \
      case Target::Tag:                                                                                \
        useAll ? dom.Member##TagNamesAll(__VA_ARGS__) : dom.Member##TagNamesSelected(selector, __VA_ARGS__); \
        break;                                                                                         \
      case Target::AttrName:                                                                           \
        useAll ? dom.Member##AttributeNamesAll(__VA_ARGS__)                                            \
               : dom.Member##AttributeNamesSelected(names, allAttrs, elements, allElements, __VA_ARGS__); \
        break;                                                                                         \
      case Target::AttrValue:                                                                          \
        useAll ? dom.Member##AttributeValuesAll(__VA_ARGS__)                                           \
               : dom.Member##AttributeValuesSelected(names, allAttrs, elements, allElements, __VA_ARGS__); \
        break;                                                                                         \
    }                                                                                                  \
  } while (false)

  const bool nameTarget = target == Target::Tag || target == Target::AttrName;
  if (operation == "REPLACE_IN" || operation == "DELETE_IN") {
    const bool replace = operation == "REPLACE_IN";
    std::string search = o.u ? CodePointsToString(p1) : p1;
    std::string replacement = !replace ? std::string() : o.u ? CodePointsToString(item.Param2) : item.Param2;
    // The front and back word options are switched off for tag and attribute names, which also
    // keeps them out of the stored callback settings.
    const bool front = !nameTarget && o.front, back = !nameTarget && o.back;
    if (replace && ReferencesActive && o.r && IsRegMatchTemplate(replacement)) {
      SetEditHandlerReplacement(search, replacement, o.c, o.d, front, back, o.r, false, false, o.b, o.e, o.a);
      // The callback walk over inner texts and tag names has no All variant, so ALL is expressed
      // as the selector '*'.
      const std::string walkSelector = useAll ? std::string("*") : selector;
      switch (target) {
        case Target::Inner:
          dom.EditInnerTextsByCallback(211, walkSelector);
          break;
        case Target::Tag:
          dom.EditTagNamesByCallback(221, walkSelector);
          break;
        case Target::AttrName:
          dom.EditAttributeNamesByCallback(230, names, allAttrs, elements, allElements);
          break;
        case Target::AttrValue:
          dom.EditAttributeValuesByCallback(240, names, allAttrs, elements, allElements);
          break;
      }
      return;
    }
    search = Expanded(search);
    if (!replacement.empty()) replacement = Expanded(replacement);
    // Written out instead of using ORV_TREE_EDIT, because the macro passes one argument list to
    // each target and the name members take no front and back arguments.
    if (target == Target::Tag) {
      useAll ? dom.ReplaceInTagNamesAll(search, replacement, o.c, o.d, o.r, o.b, o.e, o.a)
             : dom.ReplaceInTagNamesSelected(selector, search, replacement, o.c, o.d, o.r, o.b, o.e, o.a);
    } else if (target == Target::AttrName) {
      useAll ? dom.ReplaceInAttributeNamesAll(search, replacement, o.c, o.d, o.r, o.b, o.e, o.a)
             : dom.ReplaceInAttributeNamesSelected(names, allAttrs, elements, allElements, search, replacement, o.c,
                                                   o.d, o.r, o.b, o.e, o.a);
    } else if (target == Target::Inner) {
      useAll ? dom.ReplaceInInnerTextsAll(search, replacement, o.c, o.d, front, back, o.r, o.b, o.e, o.a)
             : dom.ReplaceInInnerTextsSelected(selector, search, replacement, o.c, o.d, front, back, o.r, o.b, o.e,
                                               o.a);
    } else {
      useAll ? dom.ReplaceInAttributeValuesAll(search, replacement, o.c, o.d, front, back, o.r, o.b, o.e, o.a)
             : dom.ReplaceInAttributeValuesSelected(names, allAttrs, elements, allElements, search, replacement, o.c,
                                                    o.d, front, back, o.r, o.b, o.e, o.a);
    }
  } else if (operation == "TRIM") {
    const TrimKind kind = PositionKind(p1);
    std::int32_t n = 0;
    // Same gate as TRIM_CELLS: PositionPasses has to run before the switch, as it supplies n.
    if (kind.kind == TrimKind::None || !PositionPasses(kind, item.Param2, n)) return;
    const std::string v = item.Param2.size() > 8 ? Expanded(item.Param2) : item.Param2;
    switch (kind.kind) {
      case TrimKind::Whitespace:
        // Names hold no whitespace to trim.
        if (target == Target::Inner)
          useAll ? dom.TrimWhitespaceInnerTextsAll(kind.left, kind.right)
                 : dom.TrimWhitespaceInnerTextsSelected(selector, kind.left, kind.right);
        else if (target == Target::AttrValue)
          useAll ? dom.TrimWhitespaceAttributeValuesAll(kind.left, kind.right)
                 : dom.TrimWhitespaceAttributeValuesSelected(names, allAttrs, elements, allElements, kind.left,
                                                             kind.right);
        break;
      case TrimKind::Chars:
        // The macro glues the member name together: with ALL and inner texts this calls
        // TrimCharsInnerTextsAll, otherwise TrimCharsInnerTextsSelected with the selector put in
        // front of the arguments.
        ORV_TREE_EDIT(TrimChars, v, kind.left, kind.right);
        break;
      case TrimKind::Count:
        ORV_TREE_EDIT(TrimCharCount, n, kind.left, kind.right);
        break;
      case TrimKind::Till:
        ORV_TREE_EDIT(TrimTillText, v, kind.left, kind.right, o.i, o.c, o.d, o.front, o.back, o.r);
        break;
      default:
        break;
    }
  } else if (operation == "PREPEND_TO") {
    // The argument is pasted into each case of the macro, but just the branch taken evaluates it,
    // so the text is expanded once per item.
    ORV_TREE_EDIT(PrependTo, Expanded(p1));
  } else if (operation == "APPEND_TO") {
    ORV_TREE_EDIT(AppendTo, Expanded(p1));
  } else if (operation == "INSERT_IN") {
    ORV_TREE_EDIT(InsertInto, Expanded(p1), item.Param2Int, o.f);
  } else if (operation == "REWRITE") {
    // Set before the callbacks, which don't receive it as an argument. For tag and attribute names
    // it is still stored, but no edit follows.
    EditTextFunction = p1;
    if (target == Target::Inner)
      dom.EditInnerTextsByCallback(250, useAll ? std::string("*") : selector);
    else if (target == Target::AttrValue)
      dom.EditAttributeValuesByCallback(251, names, allAttrs, elements, allElements);
  } else if (operation == "WRITE") {
    const std::int32_t mode = CaseMode(p1);
    // Leaves before the macro for an unknown name, so no node is visited for nothing.
    if (mode == wtKeep) return;
    ORV_TREE_EDIT(ChangeCase, mode);
  } else if (operation == "FORMAT") {
    std::string decimal, thousands;
    if (!SplitSeparatorPair(item.Param2, decimal, thousands)) return;
    // Just inner texts and attribute values are formatted; with a name target the item ends
    // without an edit.
    if (target == Target::Inner)
      useAll ? dom.FormatNumbersInnerTextsAll(decimal, thousands, p1)
             : dom.FormatNumbersInnerTextsSelected(selector, decimal, thousands, p1);
    else if (target == Target::AttrValue)
      useAll ? dom.FormatNumbersAttributeValuesAll(decimal, thousands, p1)
             : dom.FormatNumbersAttributeValuesSelected(names, allAttrs, elements, allElements, decimal, thousands, p1);
  }
#undef ORV_TREE_EDIT
}

}  // namespace orv
