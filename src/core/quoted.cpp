/*
 * Splits text into lists and tables at separators that stand outside quotes, and joins them back
 * with quoting. The quote-aware splitters set up a Scanner, whose Run walks the text once and
 * hands each field to a callback that appends it to a list or to the current table row. Two
 * switches shape the walk: whether quotes are removed, and whether a quote may open only at a
 * field's start. The scanner holds views, so separators and quote must stay alive and unchanged
 * until the walk ends. The joiners share one cell writer that doubles inner quotes, which the
 * unquoting splitters collapse again.
 */
#include "core/quoted.h"

#include <array>
#include <vector>

#include "core/arrays.h"
#include "core/detail/text.h"
#include "core/primitives.h"
#include "core/split.h"

namespace orv {

namespace {

// kText marks the last field, which ends with the text and comes with an empty separator.
enum class FieldEnd { kText, kFieldSeparator, kRowSeparator };

// Settings for one walk. The text position and quote state are locals of Run, which is const, so a
// scanner does not change while it splits.
struct Scanner {
  std::vector<std::string_view> fieldSeparators;  // tried first, in order
  std::vector<std::string_view> rowSeparators;    // tried next (tables)
  std::string_view quote;                         // empty: no quoting
  bool unquote = true;                            // false: fields keep their bytes
  // Tables: a quote opens quoting only at the start of a field (or as the second of a doubled
  // quote inside a quoted field); elsewhere it is a byte of the field, as CSV readers take it.
  bool quoteOpensFieldOnly = false;
  // Quote-keeping rows with quoteOpensFieldOnly: the field separators, which start fields
  // without cutting.
  std::vector<std::string_view> fieldMarks;

  // Empty separators are dropped because Run reads the first byte of each one, and an empty match
  // would not move the position forward.
  void AddFieldSeparator(std::string_view s) {
    if (!s.empty()) fieldSeparators.push_back(s);
  }
  void AddRowSeparator(std::string_view s) {
    if (!s.empty()) rowSeparators.push_back(s);
  }
  // Stores views into the list's strings, so the list must outlive the scanner and must not be
  // changed during the walk.
  void AddFieldSeparators(const TStrArray& list) {
    for (const std::string& s : list) AddFieldSeparator(s);
  }
  void AddRowSeparators(const TStrArray& list) {
    for (const std::string& s : list) AddRowSeparator(s);
  }

  // Calls onField(field, how it ended, the separator that ended it) for every field of text.
  template <typename OnField>
  void Run(std::string_view text, OnField onField) const {
    // Bytes that can start a separator or the quote; every other byte is skipped at once.
    std::array<bool, 256> interesting{};
    for (std::string_view s : fieldSeparators) interesting[static_cast<unsigned char>(s[0])] = true;
    for (std::string_view s : rowSeparators) interesting[static_cast<unsigned char>(s[0])] = true;
    if (!quote.empty()) interesting[static_cast<unsigned char>(quote[0])] = true;
    for (std::string_view s : fieldMarks) interesting[static_cast<unsigned char>(s[0])] = true;

    const std::size_t n = text.size();
    std::size_t fieldStart = 0;
    // Any field byte after the quote clears this again, so a quote counts as closing only when a
    // separator or the end of the text follows directly.
    std::size_t closingQuote = detail::npos;  // a possible closing quote (unquoting only)
    bool inQuotes = false;
    bool fieldQuoted = false;              // the field began with an opening quote
    std::size_t markEnd = detail::npos;    // where the last field mark ended (quote-keeping)
    std::size_t closedEnd = detail::npos;  // where the last closing quote ended (quote-keeping)
    std::size_t pos = 0;

    // Cuts out one field, cleans it if unquoting, and clears the quote marks kept per field. It
    // leaves fieldStart to the caller and need not reset inQuotes, because it runs either outside
    // quotes or at the end of the text.
    auto finish = [&](std::size_t end, FieldEnd how, std::string_view separator) {
      if (unquote && closingQuote != detail::npos && closingQuote + quote.size() == end) end = closingQuote;
      std::string field(text.substr(fieldStart, end > fieldStart ? end - fieldStart : 0));
      // Collapses doubled quotes: the field "a""b" in quotes is cut to a""b and becomes a"b. In
      // tables this applies only to fields that began with a quote, so an unquoted 5"" keeps both.
      if (unquote && !quote.empty() && (fieldQuoted || !quoteOpensFieldOnly) && detail::Contains(field, quote)) {
        std::string pair(quote);
        pair.append(quote);
        field = ReplaceAll(field, pair, quote);
      }
      onField(std::move(field), how, separator);
      closingQuote = detail::npos;
      fieldQuoted = false;
    };

    while (pos < n) {
      if (!interesting[static_cast<unsigned char>(text[pos])]) {
        closingQuote = detail::npos;
        ++pos;
        continue;
      }
      // Inside quotes separators are not looked for, so their bytes stay in the field. Outside,
      // they are tried before the quote and win if both match at the same place.
      if (!inQuotes) {
        std::string_view matched;
        FieldEnd how = FieldEnd::kFieldSeparator;
        // The first match in list order wins, not the longest. With "-" listed before "--", the
        // text a--b gives a, an empty field and b.
        for (std::string_view s : fieldSeparators) {
          if (detail::MatchesAt(text, pos, s)) {
            matched = s;
            break;
          }
        }
        if (matched.empty()) {
          how = FieldEnd::kRowSeparator;
          for (std::string_view s : rowSeparators) {
            if (detail::MatchesAt(text, pos, s)) {
              matched = s;
              break;
            }
          }
        }
        if (!matched.empty()) {
          // finish reads fieldStart, so it must run before the start moves past the separator.
          finish(pos, how, matched);
          pos += matched.size();
          fieldStart = pos;
          continue;
        }
        for (std::string_view s : fieldMarks) {
          if (detail::MatchesAt(text, pos, s)) {
            matched = s;
            break;
          }
        }
        // A mark stays in the field and only records where the next cell begins, so that a quote
        // right there may open.
        if (!matched.empty()) {
          pos += matched.size();
          markEnd = pos;
          continue;
        }
      }
      // With "," as mark and a line break as separator, the quote in 5" is an ordinary byte, while
      // the one in x,"a opens at markEnd and protects line breaks up to its closing quote.
      if (!unquote && quoteOpensFieldOnly && detail::MatchesAt(text, pos, quote)) {
        // The quotes stay; one opens only where a field starts or right after a closing one.
        if (inQuotes) {
          closedEnd = pos + quote.size();
        } else if (pos != fieldStart && pos != markEnd && pos != closedEnd) {
          ++pos;
          continue;
        }
        inQuotes = !inQuotes;
        pos += quote.size();
        continue;
      }
      if (detail::MatchesAt(text, pos, quote)) {
        // Outside quotes, only a quote at the field's start or right after the closing quote
        // of a quoted field (a doubled quote) opens quoting.
        if (unquote && quoteOpensFieldOnly && !inQuotes && pos != fieldStart &&
            !(fieldQuoted && closingQuote != detail::npos && closingQuote + quote.size() == pos)) {
          closingQuote = detail::npos;
          ++pos;
          continue;
        }
        if (unquote) {
          // Moving the start drops the opening quote from the field. The inQuotes test matters for
          // an empty quoted field: its second quote also sits at fieldStart, but must close.
          if (!inQuotes && pos == fieldStart) {
            fieldStart = pos + quote.size();
            fieldQuoted = true;
          }
          if (inQuotes) closingQuote = pos;
          pos += quote.size();
        } else {
          ++pos;  // overlapping occurrences of a longer quote each count
        }
        inQuotes = !inQuotes;
        continue;
      }
      // Reached by a byte that could have started a separator or quote but did not, and by
      // separators inside quotes.
      closingQuote = detail::npos;
      ++pos;
    }
    // The last field is delivered even when empty, so Run gives one field more than the separators
    // it met: empty text gives one empty field. An unclosed quote makes the rest of the text part
    // of this field.
    finish(n, FieldEnd::kText, {});
  }

  // Appends to the list without clearing it and returns the index of the last field. The text must
  // not be a view into the list's own strings, since growing the list may move them. met, if
  // given, is replaced only after the walk.
  std::int32_t SplitList(TStrArray& list, std::string_view text, TStrArray* met) const {
    TStrArray metFound;
    Run(text, [&](std::string&& field, FieldEnd how, std::string_view separator) {
      list.push_back(std::move(field));
      if (met && how != FieldEnd::kText) metFound.emplace_back(separator);
    });
    if (met) *met = std::move(metFound);
    return static_cast<std::int32_t>(list.size()) - 1;
  }

  // Adds rows behind those already in the table and returns the index of the last one. A row
  // separator at the very end opens one more row, holding a single empty field.
  std::int32_t SplitTable(TStrArray2D& table, std::string_view text, TStrArray* metRows,
                          TStrArray2D* metFields) const {
    TStrArray rowsMet;
    TStrArray2D fieldsMet(1);  // one group per row, created with the row
    table.emplace_back();
    // Kept as an index because adding a row may move the table's storage and break a reference.
    std::size_t current = table.size() - 1;
    Run(text, [&](std::string&& field, FieldEnd how, std::string_view separator) {
      table[current].push_back(std::move(field));
      if (how == FieldEnd::kFieldSeparator) {
        fieldsMet.back().emplace_back(separator);
      } else if (how == FieldEnd::kRowSeparator) {
        rowsMet.emplace_back(separator);
        // Opens the next group together with the next row, so group i belongs to the i-th row
        // added by this call, even when that row holds a single field.
        fieldsMet.emplace_back();
        table.emplace_back();
        current = table.size() - 1;
      }
    });
    if (metRows) *metRows = std::move(rowsMet);
    if (metFields) *metFields = std::move(fieldsMet);
    return static_cast<std::int32_t>(current);
  }
};

Scanner Quoting(std::string_view quote, bool unquote) {
  Scanner s;
  s.quote = quote;
  s.unquote = unquote;
  return s;
}

Scanner TableQuoting(std::string_view quote) {
  Scanner s = Quoting(quote, true);
  s.quoteOpensFieldOnly = true;
  return s;
}

// Takes a reference so that the view points at the caller's own char, which must outlive the view.
// A by-value parameter would leave it dangling.
std::string_view Byte(const char& c) { return std::string_view(&c, 1); }

std::int32_t SplitAtSeparator(TStrArray& list, std::string_view text, std::string_view separator,
                              std::string_view quote, bool unquote) {
  Scanner s = Quoting(quote, unquote);
  s.AddFieldSeparator(separator);
  return s.SplitList(list, text, nullptr);
}

// The scanner holds views of the separators, so a separator list that is also one of the
// lists being filled is copied first.
std::int32_t SplitAtSeparators(TStrArray& list, std::string_view text, std::string_view quote, bool unquote,
                               const TStrArray& separators, TStrArray* metSeparators) {
  TStrArray copy;
  // Both branches are lvalues, so the reference binds to the copy or to the original without
  // making another one.
  const TStrArray& seps = (&separators == &list || &separators == metSeparators) ? (copy = separators) : separators;
  Scanner s = Quoting(quote, unquote);
  s.AddFieldSeparators(seps);
  return s.SplitList(list, text, metSeparators);
}

}  // namespace

std::int32_t SplitQuoted(TStrArray& list, std::string_view text, std::string_view separator,
                         std::string_view quote) {
  if (separator.size() == 1 && quote.size() == 1) return SplitQuotedByChar(list, text, separator[0], quote[0]);
  return SplitQuotedByStr(list, text, separator, quote);
}

std::int32_t SplitQuotedByChar(TStrArray& list, std::string_view text, char separator, char quote) {
  return SplitQuotedByStr(list, text, Byte(separator), Byte(quote));
}

std::int32_t SplitQuotedByStr(TStrArray& list, std::string_view text, std::string_view separator,
                              std::string_view quote) {
  return SplitAtSeparator(list, text, separator, quote, true);
}

std::int32_t SplitQuotedMultiSep(TStrArray& list, std::string_view text, std::string_view quote,
                                 const TStrArray& separators) {
  return SplitAtSeparators(list, text, quote, true, separators, nullptr);
}

// The fields keep their quotes and are exact slices of the text, so joining the added fields with
// the separator gives the text back.
std::int32_t SplitOutsideQuotes(TStrArray& list, std::string_view text, std::string_view separator,
                                std::string_view quote) {
  if (separator.size() == 1 && quote.size() == 1)
    return SplitOutsideQuotesByChar(list, text, separator[0], quote[0]);
  return SplitOutsideQuotesByStr(list, text, separator, quote);
}

std::int32_t SplitOutsideQuotesByChar(TStrArray& list, std::string_view text, char separator, char quote) {
  return SplitOutsideQuotesByStr(list, text, Byte(separator), Byte(quote));
}

std::int32_t SplitOutsideQuotesByStr(TStrArray& list, std::string_view text, std::string_view separator,
                                     std::string_view quote) {
  return SplitAtSeparator(list, text, separator, quote, false);
}

std::int32_t SplitOutsideQuotesMultiSep(TStrArray& list, std::string_view text, std::string_view quote,
                                        const TStrArray& separators) {
  return SplitAtSeparators(list, text, quote, false, separators, nullptr);
}

// Writing the added fields and the met separators alternately rebuilds the text, as there is one
// separator fewer than fields.
std::int32_t SplitOutsideQuotesMultiSepKeepSeps(TStrArray& list, std::string_view text, std::string_view quote,
                                                const TStrArray& separators, TStrArray& metSeparators) {
  return SplitAtSeparators(list, text, quote, false, separators, &metSeparators);
}

std::int32_t SplitQuotedTable(TStrArray2D& table, std::string_view text, std::string_view rowSeparator,
                              std::string_view fieldSeparator, std::string_view quote) {
  if (quote.size() == 1) {
    if (fieldSeparator.size() == 1)
      return SplitQuotedTableByChars(table, text, rowSeparator, fieldSeparator[0], quote[0]);
    return SplitQuotedTableByCharStr(table, text, rowSeparator, fieldSeparator, quote[0]);
  }
  return SplitQuotedTableByStrs(table, text, rowSeparator, fieldSeparator, quote);
}

std::int32_t SplitQuotedTableByChars(TStrArray2D& table, std::string_view text, std::string_view rowSeparator,
                                     char fieldSeparator, char quote) {
  return SplitQuotedTableByStrs(table, text, rowSeparator, Byte(fieldSeparator), Byte(quote));
}

std::int32_t SplitQuotedTableByCharStr(TStrArray2D& table, std::string_view text, std::string_view rowSeparator,
                                       std::string_view fieldSeparator, char quote) {
  return SplitQuotedTableByStrs(table, text, rowSeparator, fieldSeparator, Byte(quote));
}

// An empty row separator is ignored, which puts the whole text into one row; an empty field
// separator likewise leaves one field per row.
std::int32_t SplitQuotedTableByStrs(TStrArray2D& table, std::string_view text, std::string_view rowSeparator,
                                    std::string_view fieldSeparator, std::string_view quote) {
  Scanner s = TableQuoting(quote);
  s.AddFieldSeparator(fieldSeparator);
  s.AddRowSeparator(rowSeparator);
  return s.SplitTable(table, text, nullptr, nullptr);
}

std::int32_t SplitQuotedTableMultiSep(TStrArray2D& table, std::string_view text, std::string_view quote,
                                      const TStrArray& rowSeparators, const TStrArray& fieldSeparators) {
  Scanner s = TableQuoting(quote);
  s.AddFieldSeparators(fieldSeparators);
  s.AddRowSeparators(rowSeparators);
  return s.SplitTable(table, text, nullptr, nullptr);
}

std::int32_t SplitQuotedTableMultiSepKeepSeps(TStrArray2D& table, std::string_view text, std::string_view quote,
                                              const TStrArray& rowSeparators, const TStrArray& fieldSeparators,
                                              TStrArray& metRowSeparators, TStrArray2D& metFieldSeparators) {
  // The separator lists are read before the met lists are replaced at the end, so they may
  // be the same objects.
  Scanner s = TableQuoting(quote);
  TStrArray rowCopy = rowSeparators;
  TStrArray fieldCopy = fieldSeparators;
  s.AddFieldSeparators(fieldCopy);
  s.AddRowSeparators(rowCopy);
  return s.SplitTable(table, text, &metRowSeparators, &metFieldSeparators);
}

// Cuts the text into rows but leaves each row whole, with its quotes and field separators, so that
// it can be split into cells later.
std::int32_t SplitRowsOutsideQuotes(TStrArray& list, std::string_view text, std::string_view quote,
                                    const TStrArray& rowSeparators, const TStrArray& fieldSeparators,
                                    TStrArray* metSeparators) {
  const TStrArray rows = rowSeparators;  // the lists may be the ones being filled
  const TStrArray fields = fieldSeparators;
  Scanner s = Quoting(quote, false);
  s.quoteOpensFieldOnly = true;
  // Row separators go in as field separators because SplitList builds a flat list, where each cut
  // starts a new element. They are tried before the marks, so a string in both lists cuts.
  s.AddFieldSeparators(rows);
  for (const std::string& mark : fields)
    if (!mark.empty()) s.fieldMarks.push_back(mark);
  return s.SplitList(list, text, metSeparators);
}

// Quotes stay in the cells and may open anywhere, unlike in the unquoting table splitters: with a
// comma as separator, a"b,c" is one cell.
std::int32_t SplitTableOutsideQuotes(TStrArray2D& table, std::string_view text, std::string_view rowSeparator,
                                     char fieldSeparator, char quote) {
  Scanner s = Quoting(Byte(quote), false);
  s.AddFieldSeparator(Byte(fieldSeparator));
  s.AddRowSeparator(rowSeparator);
  return s.SplitTable(table, text, nullptr, nullptr);
}

// Knows no quotes: each separator cuts. Rows are added to the table, and the result is the index
// of its last row, or -1 if the table is still empty.
std::int32_t SplitTable(TStrArray2D& table, std::string_view text, std::string_view rowSeparator,
                        std::string_view fieldSeparator) {
  TStrArray rows;
  SplitString(rows, rowSeparator, text);
  for (const std::string& row : rows) {
    TStrArray cells;
    SplitString(cells, fieldSeparator, row);
    table.push_back(std::move(cells));
  }
  return static_cast<std::int32_t>(table.size()) - 1;
}

// Replaces the table instead of adding to it. Each row is cut into cells on its own, so no cell
// runs across a row's end, and the result is built aside before the old content goes.
void SplitFixedLengthTable(std::string_view text, TStrArray2D& table, std::int32_t rowLength,
                           std::int32_t cellLength) {
  TStrArray rows;
  SplitIntoChunks(text, rows, rowLength);
  TStrArray2D result(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) SplitIntoChunks(rows[i], result[i], cellLength);
  table = std::move(result);
}

namespace {

void AppendCell(std::string& out, std::string_view cell, char quote, bool quoteEmpty, std::string_view sep1,
                std::string_view sep2) {
  // Tested first because a cell with a quote needs its quotes doubled whether or not it also holds
  // a separator: a"b is written as "a""b". The separator branch below can then copy the cell
  // unchanged.
  if (cell.find(quote) != std::string_view::npos) {
    out.push_back(quote);
    for (char c : cell) {
      out.push_back(c);
      if (c == quote) out.push_back(quote);
    }
    out.push_back(quote);
  } else if (cell.empty()) {
    // Without quoteEmpty nothing is written, so a list with one empty cell joins to the same empty
    // string as an empty list.
    if (quoteEmpty) out.append(2, quote);
  } else if (detail::Contains(cell, sep1) || detail::Contains(cell, sep2)) {
    out.push_back(quote);
    out.append(cell);
    out.push_back(quote);
  } else {
    out.append(cell);
  }
}

}  // namespace

std::string JoinQuoted(char separator, char quote, bool quoteEmpty, const TStrArray& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out.push_back(separator);
    AppendCell(out, list[i], quote, quoteEmpty, Byte(separator), {});
  }
  return out;
}

std::string JoinQuotedTable(std::string_view rowSeparator, std::string_view fieldSeparator, char quote,
                            const TStrArray2D& table, bool quoteEmpty) {
  std::string out;
  for (std::size_t r = 0; r < table.size(); ++r) {
    const TStrArray& row = table[r];
    // A row without cells writes neither content nor separator, so rows {a}, {} and {b} give a and
    // b with one separator between them.
    if (row.empty()) continue;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) out.append(fieldSeparator);
      AppendCell(out, row[c], quote, quoteEmpty, rowSeparator, fieldSeparator);
    }
    // Depends on the row's position, not on what follows: rows {a} and {} give a with a separator
    // after it.
    if (r + 1 < table.size()) out.append(rowSeparator);
  }
  return out;
}

}  // namespace orv
