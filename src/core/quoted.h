// Quoted fields and delimited tables: splitting a text into fields at separators that lie
// outside quotes, either unquoting the fields or keeping them as written, parsing whole
// tables with row and field separators, and joining lists and tables back with quoting.
//
// The scan runs byte by byte from the first byte. A separator or quote matches where all of
// its bytes stand in the text. An empty separator or quote switches its role off; empty
// entries of separator lists are ignored, the others are tried in list order and the first
// that matches wins. For tables the field separators are tried before the row separators.
//
// Unquoting splitters (SplitQuoted...): a quote at the start of a field opens quotes and is
// dropped; inside quotes separators belong to the field; a closing quote right before the end
// of the field is dropped; a doubled quote stands for one quote. An unterminated quote runs
// to the end of the text. Example with "*" as the quote: '*a**b*,' gives 'a*b' and ''.
// The unquoting table parsers (SplitQuotedTable...) read delimited tables as CSV readers do:
// a quote opens quoting only at the start of a field, anywhere else it is a byte of the field
// ('27* wide' stays as it is and ends at the next separator), and only a field that began with
// a quote has its doubled quotes undoubled.
// Quote-keeping splitters (SplitOutsideQuotes..., SplitTableOutsideQuotes): each quote only
// flips the in-quotes state and every field is exactly the bytes between its separators; a
// quote of several bytes flips at every position where it matches, overlapping ones included.
//
// The empty text gives one empty field (tables: one row holding one empty cell). Table
// parsers append their rows to the table they are given (callers pass an empty one) and
// return the index of the last row. The text must not view into the list or table being
// filled. Stateless; any thread may call these on its own lists. Linear in the text length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// Unquoting splitters; each returns the index of the last element appended.
std::int32_t SplitQuoted(TStrArray& list, std::string_view text, std::string_view separator, std::string_view quote);
std::int32_t SplitQuotedByChar(TStrArray& list, std::string_view text, char separator, char quote);
std::int32_t SplitQuotedByStr(TStrArray& list, std::string_view text, std::string_view separator,
                              std::string_view quote);
std::int32_t SplitQuotedMultiSep(TStrArray& list, std::string_view text, std::string_view quote,
                                 const TStrArray& separators);

// Quote-keeping splitters; each returns the index of the last element appended.
std::int32_t SplitOutsideQuotes(TStrArray& list, std::string_view text, std::string_view separator,
                                std::string_view quote);
std::int32_t SplitOutsideQuotesByChar(TStrArray& list, std::string_view text, char separator, char quote);
std::int32_t SplitOutsideQuotesByStr(TStrArray& list, std::string_view text, std::string_view separator,
                                     std::string_view quote);
std::int32_t SplitOutsideQuotesMultiSep(TStrArray& list, std::string_view text, std::string_view quote,
                                        const TStrArray& separators);
// metSeparators is emptied and receives the separator that ended each field, in text order.
std::int32_t SplitOutsideQuotesMultiSepKeepSeps(TStrArray& list, std::string_view text, std::string_view quote,
                                                const TStrArray& separators, TStrArray& metSeparators);

// Unquoting table parsers; each returns the index of the last row.
std::int32_t SplitQuotedTable(TStrArray2D& table, std::string_view text, std::string_view rowSeparator,
                              std::string_view fieldSeparator, std::string_view quote);
std::int32_t SplitQuotedTableByChars(TStrArray2D& table, std::string_view text, std::string_view rowSeparator,
                                     char fieldSeparator, char quote);
std::int32_t SplitQuotedTableByCharStr(TStrArray2D& table, std::string_view text, std::string_view rowSeparator,
                                       std::string_view fieldSeparator, char quote);
std::int32_t SplitQuotedTableByStrs(TStrArray2D& table, std::string_view text, std::string_view rowSeparator,
                                    std::string_view fieldSeparator, std::string_view quote);
std::int32_t SplitQuotedTableMultiSep(TStrArray2D& table, std::string_view text, std::string_view quote,
                                      const TStrArray& rowSeparators, const TStrArray& fieldSeparators);
// metRowSeparators and metFieldSeparators are emptied first. Each row separator met is
// appended to metRowSeparators; metFieldSeparators holds one group per row parsed, in step
// with the rows (an empty group for a row that met no field separator), each listing the
// field separators met in that row.
std::int32_t SplitQuotedTableMultiSepKeepSeps(TStrArray2D& table, std::string_view text, std::string_view quote,
                                              const TStrArray& rowSeparators, const TStrArray& fieldSeparators,
                                              TStrArray& metRowSeparators, TStrArray2D& metFieldSeparators);

// The rows of a delimited table, quotes kept: the text is cut at the row separators (the
// first listed that matches wins) outside quotes, and, as the table parsers read it, a quote
// opens quoting only at the start of a field: at the start of a row, after one of the field
// separators (which do not cut) or right after a closing quote (a doubled one). With
// metSeparators, it is emptied and receives the row separator that ended each row.
std::int32_t SplitRowsOutsideQuotes(TStrArray& list, std::string_view text, std::string_view quote,
                                    const TStrArray& rowSeparators, const TStrArray& fieldSeparators,
                                    TStrArray* metSeparators);

// Quote-keeping table parser with a one-byte field separator.
std::int32_t SplitTableOutsideQuotes(TStrArray2D& table, std::string_view text, std::string_view rowSeparator,
                                     char fieldSeparator, char quote);

// Plain table without quoting: rows at rowSeparator, cells at fieldSeparator (as
// SplitString), appended after the rows the table holds. Index of the table's last row.
std::int32_t SplitTable(TStrArray2D& table, std::string_view text, std::string_view rowSeparator,
                        std::string_view fieldSeparator);

// Rows of rowLength characters, cells of cellLength characters (SplitIntoChunks: 0 keeps
// the whole text, a negative length aligns the chunks to the end). The table is replaced.
void SplitFixedLengthTable(std::string_view text, TStrArray2D& table, std::int32_t rowLength,
                           std::int32_t cellLength);

// Joins the cells with separator between them. A cell holding the quote has its quotes
// doubled and is quoted; an empty cell is quoted only with quoteEmpty; any other cell is
// quoted when it holds the separator. An empty list gives "".
std::string JoinQuoted(char separator, char quote, bool quoteEmpty, const TStrArray& list);
// Each row's cells joined with fieldSeparator, rowSeparator after every row but the last. A
// row without cells contributes nothing, not even its row separator. Cells are quoted as by
// JoinQuoted, and also when they hold the row or the field separator.
std::string JoinQuotedTable(std::string_view rowSeparator, std::string_view fieldSeparator, char quote,
                            const TStrArray2D& table, bool quoteEmpty);

}  // namespace orv
