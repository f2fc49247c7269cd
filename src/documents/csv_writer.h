// Writing a table of text cells as delimited text: which fields are quoted, doubling of
// quote characters, leaving out repeated values of shortened data sets, and joining with
// fixed separators or by replaying the separators recorded when a text with several
// alternative separators was read.
//
// A TQuoteObj is made for one write and used by one thread. The writers replace the text
// they are given and never change the rows.
#pragma once

#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

class TQuoteObj {
 public:
  TQuoteObj(std::string_view separatorLines, std::string_view separatorFields, std::string_view quoteChar,
            bool quoteAllFields);

  // Rows joined with SeparatorLines (after every row but the last; a row without cells adds
  // it even when last), fields with SeparatorFields.
  void WriteTable(const TStrArray2D& rows, std::string& text);
  // Replays the stored line breaks (one per row) and field separators (one list per row);
  // with fewer than two line breaks or no field separators in the first stored row it falls
  // back to the partial writers below, the missing separators written as "".
  void WriteTableMixed(const TStrArray2D& rows, std::string& text, const TStrArray& lineBreaks,
                       const TStrArray2D& fieldSeparators);
  // Stored field separators, SeparatorLines between rows.
  void WriteTableMixedFieldSeparators(const TStrArray2D& rows, std::string& text, const TStrArray2D& fieldSeparators);
  // Stored line breaks, SeparatorFields between fields.
  void WriteTableMixedLineBreaks(const TStrArray2D& rows, std::string& text, const TStrArray& lineBreaks);
  // AllSeparators becomes every distinct stored field separator, then every distinct stored
  // line break, then SeparatorFields when no field separators are stored and SeparatorLines
  // when no line breaks are.
  void PrepareSeparatorList(const TStrArray& lineBreaks, const TStrArray2D& fieldSeparators);

  std::string SeparatorLines;
  std::string SeparatorFields;
  TStrArray AllSeparators;  // a field holding any of these is quoted while replaying
  std::string QuoteChar;    // may be empty (no quoting at all) or longer than one byte
  bool QuoteAllFields;
  bool ShortenDataSets = false;  // a field equal to the one above is written empty

 private:
  enum class Replay { kBoth, kFieldSeparators, kLineBreaks };

  void AppendField(const TStrArray2D& rows, std::size_t row, std::size_t column, bool replaying,
                   std::string& text) const;
  void WriteReplay(Replay mode, const TStrArray2D& rows, std::string& text, const TStrArray& lineBreaks,
                   const TStrArray2D& fieldSeparators);
};

}  // namespace orv
