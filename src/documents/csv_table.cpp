/*
 * Turns delimited text into rows of cells and writes the rows back out as text. Loading a text or
 * a list of lines first runs DetectSeparators, which stores what it finds in the settings objects,
 * then splits by those settings, and ends in AddRows, where all rows get one width. Splitting also
 * leaves state behind for saving: the line break that ended the text and, when separators are to
 * be kept, the ones that were met. SaveToText and WriteTable read that state, so the order of
 * loads and saves matters. Loads append, so a fresh table needs Clear first.
 */
#include "documents/csv_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "core/basic.h"
#include "documents/csv_writer.h"
#include "documents/detail/textio.h"
#include "textfiles/textfile.h"

namespace orv {

namespace {

// A list of the one text, or an empty list for an empty text.
TStrArray OneOrNone(const std::string& text) {
  // An empty text gives a list without entries, not a list holding one empty string, so the
  // splitters are never handed an empty separator through this helper.
  return text.empty() ? TStrArray{} : TStrArray{text};
}

// Each line becomes one row of cells of the given width in characters.
void ChunkLines(const TStrArray& lines, std::int32_t width, TStrArray2D& rows) {
  // The rows are appended to what the caller already has in rows, hence the sum.
  rows.reserve(rows.size() + lines.size());
  for (const std::string& line : lines) {
    TStrArray cells;
    SplitIntoChunks(line, cells, width);
    rows.push_back(std::move(cells));
  }
}

// The fields of one line as the table parsers read them (a quote opens quoting only at the
// start of a field).
TStrArray SplitCsvLineFields(std::string_view line, const TStrArray& separators, std::string_view quote) {
  // The empty line break list makes the whole line one row, even if a line break character is left
  // in it. Taking the front relies on the splitter giving at least one row, also for an empty
  // line.
  TStrArray2D one;
  SplitQuotedTableMultiSep(one, line, quote, {}, separators);
  return std::move(one.front());
}

// The rows of a text as single fields, cut at the line breaks outside quotes.
TStrArray SplitCsvRowsWhole(std::string_view text, const TStrArray& lineBreaks, std::string_view quote) {
  // With no field separators each row comes back as one field, which is why only the front of each
  // row is taken below. Every row must therefore hold at least one field.
  TStrArray2D rows;
  SplitQuotedTableMultiSep(rows, text, quote, lineBreaks, {});
  TStrArray lines;
  lines.reserve(rows.size());
  for (TStrArray& row : rows) lines.push_back(std::move(row.front()));
  return lines;
}

// Bounds a requested count before it is cast to std::size_t: -5 becomes 0, where the bare cast
// would give an enormous size for resize.
std::int32_t ClampCount(std::int32_t n) {
  return std::clamp(n, 0, kMaxListExpansion);
}

}  // namespace

TDocCSV::TDocCSV()
    : SeparatorLines(kLineBreakAuto, kLineBreakKeep),
      SeparatorFields(kCsvAuto, kCsvKeep, kCsvKindFieldSeparator),
      QuoteCharacter(kCsvAuto, kCsvKeep, kCsvKindQuote) {}

std::int32_t TDocCSV::GetColumnCount() const noexcept {
  return Rows.empty() ? 0 : static_cast<std::int32_t>(Rows.front().size());
}

// Cutting is final: going from 5 columns to 3 and back to 5 leaves the last two cells of each row
// empty. The count is stored even when there are no rows, so that SetLineCount can build rows of
// this width later.
void TDocCSV::SetColumnCount(std::int32_t n) {
  n = ClampCount(n);
  for (TStrArray& row : Rows) row.resize(static_cast<std::size_t>(n));
  StoredColumnCount = n;
}

void TDocCSV::SetLineCount(std::int32_t n) {
  n = ClampCount(n);
  Rows.resize(static_cast<std::size_t>(n));
  // Old rows are resized along with the new ones, so a row whose size differs from
  // StoredColumnCount is cut or padded here too.
  for (TStrArray& row : Rows) row.resize(static_cast<std::size_t>(StoredColumnCount));
  StoredLineCount = n;
}

std::string TDocCSV::GetCell(std::int32_t column, std::int32_t row) const {
  // The column is checked against the first row, so a cell in a longer later row, beyond the width
  // of the first, reads as empty.
  if (column < 0 || row < 0 || row >= GetLineCount() || column >= GetColumnCount()) return {};
  const TStrArray& cells = Rows[static_cast<std::size_t>(row)];
  const auto c = static_cast<std::size_t>(column);
  return c < cells.size() ? cells[c] : std::string();
}

bool TDocCSV::LoadFromFile(std::string_view fileName) {
  // The size is tested before anything is read, so an oversized file costs no memory. A negative
  // size is refused first, because the cast to unsigned would otherwise turn it into a huge
  // number.
  const std::int64_t size = docio::RegularFileSize(fileName);
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxFileSize) return false;
  std::string text;
  if (LoadTextFile(fileName, text) != TextFileStatus::Ok) return false;
  LoadFromText(text);
  return true;
}

// Must run before the settings are read for splitting, since its results are stored in them. The
// current characters go in as starting values, and DetectCsvSeparators is told by the three flags
// which of them it should look for.
void TDocCSV::DetectSeparators(std::string_view text, bool detectLineBreak) {
  const bool detectFields = SeparatorFields.Read().AutoDetect();
  const bool detectQuote = QuoteCharacter.Read().AutoDetect();
  // With nothing to detect the settings stay untouched, including the separators found by an
  // earlier read.
  if (!detectLineBreak && !detectFields && !detectQuote) return;

  std::string lineBreak;
  TStrArray lineBreaks;
  if (SeparatorLines.IsMultiType()) {
    SeparatorLines.GetCurrentCharsList(false, lineBreaks);
  } else {
    lineBreak = SeparatorLines.GetCurrentChars(false);
  }
  std::string separator;
  TStrArray separators;
  if (SeparatorFields.IsMultiType()) {
    SeparatorFields.GetCurrentCharsList(false, separators);
  } else {
    separator = SeparatorFields.GetCurrentChars(false);
  }
  std::string quote = QuoteCharacter.GetCurrentChars(false);

  DetectCsvSeparators(text, detectLineBreak, detectFields, detectQuote, lineBreak, separator, quote, lineBreaks,
                      separators);

  SeparatorLines.SetLineBreakOldFile(LineBreakCharsToId(lineBreak, kLineBreakSystem));
  SeparatorFields.SetOldFileChar(separator);
  // The stored quote is never empty: when there is none after detection, the double quote is
  // recorded instead.
  QuoteCharacter.SetOldFileChar(quote.empty() ? std::string_view("\"") : std::string_view(quote));
}

void TDocCSV::LoadFromText(std::string_view text) {
  // The line break is detected for two reasons: reading asks for it, or writing is to keep the one
  // of the old file and so has to know it.
  DetectSeparators(text, SeparatorLines.Read().AutoDetect() || SeparatorLines.Write().Keep());
  AddRows(SplitText(text));
}

bool TDocCSV::LoadFromTextWithin(std::string_view text, std::int64_t maxCells) {
  // Detection comes first because the count below needs the final separators. Its results stay in
  // the settings even when the text is then refused; only the rows remain as they were.
  DetectSeparators(text, SeparatorLines.Read().AutoDetect() || SeparatorLines.Write().Keep());
  TStrArray separators, lineBreaks;
  if (SeparatorFields.IsMultiType())
    SeparatorFields.GetCurrentCharsList(false, separators);
  else
    separators.push_back(SeparatorFields.GetCurrentChars(false));
  if (SeparatorLines.IsMultiType())
    SeparatorLines.GetCurrentCharsList(false, lineBreaks);
  else
    lineBreaks.push_back(SeparatorLines.GetCurrentChars(false));
  // Marks each byte that begins some separator or line break. Other bytes are passed over with one
  // lookup, and the string comparisons run only where a match is possible.
  std::array<bool, 256> starts{};
  for (const TStrArray* list : {&separators, &lineBreaks})
    for (const std::string& s : *list)
      if (!s.empty()) starts[static_cast<unsigned char>(s.front())] = true;
  // The length of the first listed string found at position i, or 0 if there is none. Empty
  // strings are skipped, as they would match everywhere.
  const auto at = [&](const TStrArray& list, std::size_t i) -> std::size_t {
    for (const std::string& s : list)
      if (!s.empty() && text.substr(i).starts_with(s)) return s.size();
    return 0;
  };
  // Counting starts at 1 because n line breaks delimit n + 1 lines and n separators delimit n + 1
  // cells.
  std::int64_t lines = 1, width = 1, widest = 1;
  for (std::size_t i = 0; i < text.size();) {
    if (!starts[static_cast<unsigned char>(text[i])]) {
      ++i;
      continue;
    }
    // Line breaks are tried before separators, so a string in both lists counts as a line break.
    if (const std::size_t n = at(lineBreaks, i); n > 0) {
      ++lines;
      width = 1;
      i += n;
    } else if (const std::size_t m = at(separators, i); m > 0) {
      widest = std::max(widest, ++width);
      i += m;
    } else {
      ++i;
    }
    // Dividing avoids the overflow that multiplying lines by widest could cause. With maxCells 10,
    // 3 lines and a widest line of 4, 10 / 3 is 3 and 4 exceeds it, so the text is refused, as 12
    // cells would be too many. Testing inside the loop stops a large text early.
    if (lines > maxCells || widest > maxCells / lines) return false;
  }
  AddRows(SplitText(text));
  return true;
}

// Chooses a splitter by how lines are separated and then by how fields are. The variants working
// through StoredMixedCSVSeparatorsObj are taken when separators are to be kept, so that WriteTable
// can replay them. It also sets trailingLineBreak_ for SaveToText. For example, "a\nb\n" gives the
// rows a and b with "\n" remembered, while "a\n\n" gives a and one empty row.
TStrArray2D TDocCSV::SplitText(std::string_view text) {
  const std::string lineBreak = SeparatorLines.GetCurrentChars(false);
  const std::string separator = SeparatorFields.GetCurrentChars(false);
  const std::string quote = QuoteCharacter.GetCurrentChars(false);
  const CsvSeparatorId separatorType = SeparatorFields.GetCurrentType();
  const bool fixedFields = separatorType == kCsvFixedLength;
  const bool multiSeparators = SeparatorFields.IsMultiType();
  const std::int32_t lineWidth = SeparatorLines.Read().CustomInt();
  const std::int32_t cellWidth = SeparatorFields.Read().CustomInt();
  const bool fieldsKeep = SeparatorFields.Write().Keep();
  const bool linesKeep = SeparatorLines.Write().Keep();
  const bool keeps = fieldsKeep || linesKeep;

  TStrArray separators;
  if (multiSeparators) SeparatorFields.GetCurrentCharsList(false, separators);

  TStrArray2D rows;
  // A line break at the very end ends the last row rather than starting an empty one.
  trailingLineBreak_.clear();
  // Keeps the longest break that ends the text: with "\n" and "\r\n" both in the list, a text
  // ending in "\r\n" yields "\r\n" and not just its last character.
  auto endingBreak = [&](const TStrArray& breaks) {
    for (const std::string& b : breaks)
      if (!b.empty() && text.ends_with(b) && b.size() > trailingLineBreak_.size()) trailingLineBreak_ = b;
  };
  if (SeparatorLines.CanSplitLines()) {
    endingBreak(TStrArray{lineBreak});
    if (multiSeparators) {
      if (fieldsKeep) {
        StoredMixedCSVSeparatorsObj.ExplodeRows(rows, text, OneOrNone(lineBreak), separators, quote);
      } else {
        SplitQuotedTableMultiSep(rows, text, quote, OneOrNone(lineBreak), separators);
      }
    } else if (fixedFields) {
      // Rows are cut first, respecting quotes, and only then chunked, so a line break inside
      // quotes does not end a row.
      ChunkLines(SplitCsvRowsWhole(text, OneOrNone(lineBreak), quote), cellWidth, rows);
    } else {
      SplitQuotedTable(rows, text, lineBreak, separator, quote);
    }
  } else if (SeparatorLines.Read().LineBreakType() == kLineBreakFixedLength) {
    if (fixedFields) {
      SplitFixedLengthTable(text, rows, lineWidth, cellWidth);
    } else if (multiSeparators && keeps) {
      StoredMixedCSVSeparatorsObj.ExplodeFixedLength(rows, text, lineWidth, separators, quote);
    } else {
      // Lines are cut by length alone, and each is then parsed by itself, so a quote left open in
      // one line does not reach into the next. No ending break is looked for in fixed-length mode,
      // so the last row is never dropped.
      TStrArray lines;
      SplitIntoChunks(text, lines, lineWidth);
      rows.reserve(lines.size());
      for (const std::string& line : lines) {
        rows.push_back(SplitCsvLineFields(line, multiSeparators ? separators : OneOrNone(separator), quote));
      }
    }
  } else if (SeparatorLines.IsMultiType()) {
    TStrArray lineBreaks;
    SeparatorLines.GetCurrentCharsList(false, lineBreaks);
    endingBreak(lineBreaks);
    if (multiSeparators) {
      if (keeps) {
        StoredMixedCSVSeparatorsObj.ExplodeRows(rows, text, lineBreaks, separators, quote);
      } else {
        SplitQuotedTableMultiSep(rows, text, quote, lineBreaks, separators);
      }
    } else if (fixedFields) {
      TStrArray lines;
      if (keeps) {
        StoredMixedCSVSeparatorsObj.ExplodeRowsMulti(lines, text, lineBreaks, quote);
      } else {
        lines = SplitCsvRowsWhole(text, lineBreaks, quote);
      }
      ChunkLines(lines, cellWidth, rows);
    } else if (linesKeep) {
      StoredMixedCSVSeparatorsObj.ExplodeRows(rows, text, lineBreaks, OneOrNone(separator), quote);
    } else {
      SplitQuotedTableMultiSep(rows, text, quote, lineBreaks, OneOrNone(separator));
    }
  } else {
    // No way of separating lines applies, so the whole text becomes a single cell.
    rows.push_back(TStrArray{std::string(text)});
  }
  // The empty field after the final line break; a row with text there means the break was
  // inside an unclosed quote and ends nothing.
  if (!trailingLineBreak_.empty() && rows.size() > 1 &&
      (rows.back().empty() || (rows.back().size() == 1 && rows.back()[0].empty())))
    rows.pop_back();
  else
    trailingLineBreak_.clear();
  return rows;
}

void TDocCSV::LoadFromLines(const TStrArray& lines) {
  // Detection works on one text, so the lines are joined again for it. The copy is made only if
  // the field separator or the quote is wanted.
  if (SeparatorFields.Read().AutoDetect() || QuoteCharacter.Read().AutoDetect()) {
    std::string sample;
    const std::string lineBreak = SeparatorLines.GetCurrentChars(false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) sample += lineBreak;
      sample += lines[i];
    }
    DetectSeparators(sample, false);
  }

  // Read only now, because the detection above may have changed both.
  const std::string separator = SeparatorFields.GetCurrentChars(false);
  const std::string quote = QuoteCharacter.GetCurrentChars(false);
  const CsvSeparatorId separatorType = SeparatorFields.GetCurrentType();
  TStrArray2D rows;
  if (SeparatorFields.IsMultiType()) {
    TStrArray separators;
    SeparatorFields.GetCurrentCharsList(false, separators);
    if (SeparatorFields.Write().Keep() || SeparatorLines.Write().Keep()) {
      StoredMixedCSVSeparatorsObj.ExplodeFields(rows, quote, lines, separators, false);
    } else {
      rows.reserve(lines.size());
      for (const std::string& line : lines) rows.push_back(SplitCsvLineFields(line, separators, quote));
    }
  } else if (separatorType == kCsvFixedLength) {
    ChunkLines(lines, SeparatorFields.Read().CustomInt(), rows);
  } else {
    rows.reserve(lines.size());
    const TStrArray separators = OneOrNone(separator);
    for (const std::string& line : lines) rows.push_back(SplitCsvLineFields(line, separators, quote));
  }
  // An empty last line is what follows the line break at the end of the text: that break
  // ended the row before it.
  trailingLineBreak_.clear();
  // The equal sizes make sure that the last row really comes from the empty last line before it is
  // removed.
  if (lines.size() > 1 && lines.back().empty() && rows.size() == lines.size()) {
    const TStrArray& stored = StoredMixedCSVSeparatorsObj.LineBreaks();
    trailingLineBreak_ = SeparatorLines.IsMultiType() && !stored.empty() ? stored.back()
                                                                          : SeparatorLines.GetCurrentChars(false);
    // Without a break string there is nothing to write back, so the empty row is kept instead.
    if (!trailingLineBreak_.empty()) rows.pop_back();
  }
  AddRows(std::move(rows));
}

// The final width is the larger of the first existing row's and the widest new row's. Adding a row
// of 3 cells and one of 1 to a table 2 wide resizes the old rows to 3, sets StoredColumnCount to 3
// and pads the short new row to 3. StoredLineCount is not updated.
void TDocCSV::AddRows(TStrArray2D newRows) {
  std::size_t width = static_cast<std::size_t>(GetColumnCount());
  std::size_t widest = 0;
  for (const TStrArray& row : newRows) widest = std::max(widest, row.size());
  if (widest > width) {
    // The cells exist already, so the width is not bounded here as in SetColumnCount.
    width = widest;
    for (TStrArray& row : Rows) row.resize(width);
    StoredColumnCount = static_cast<std::int32_t>(std::min<std::size_t>(width, INT32_MAX));
  }
  if (Rows.empty()) {
    Rows = std::move(newRows);
    for (TStrArray& row : Rows) row.resize(width);
  } else {
    Rows.reserve(Rows.size() + newRows.size());
    for (TStrArray& row : newRows) {
      row.resize(width);
      Rows.push_back(std::move(row));
    }
  }
  // Works on the whole table, not just the new rows, so a first new row with empty cells can take
  // values from the last row of an earlier load.
  if (ShortenedDataSetRead) FillOrClearRepeatedCells(Rows, true);
}

void TDocCSV::LoadAsSingleCell(std::string_view text) {
  // Through AddRows the row is still padded: in a table 3 wide, the text is followed by two empty
  // cells. trailingLineBreak_ keeps its value from an earlier read.
  AddRows(TStrArray2D{TStrArray{std::string(text)}});
}

void TDocCSV::SaveToText(std::string& text) {
  // The returned break has not been written after the last row; the code below decides whether to
  // add it.
  const std::string lineBreak = WriteTable(text);
  if (Rows.empty() || Rows.back().empty()) return;  // a last row without cells wrote its line break
  if (!trailingLineBreak_.empty()) {
    // A text read with a line break at its end gets one again.
    text += lineBreak;
  } else if (Rows.size() > 1 && Rows.back().size() == 1 && !lineBreak.empty() && text.ends_with(lineBreak)) {
    // A last row of one empty field would read back as a final line break: quote it.
    const std::string quote = QuoteCharacter.GetWriteChars();
    text += quote + quote;
  }
}

std::string TDocCSV::WriteTable(std::string& text) {
  // Recorded separators are replayed only where the settings still say keep and still allow
  // several alternatives; otherwise the plain writer at the end is used. The empty strings given
  // to the writers stand where the recorded lists supply the separator.
  if (StoredMixedCSVSeparatorsObj.HasSeparators()) {
    const bool linesMixed = SeparatorLines.Write().Keep() && SeparatorLines.IsMultiType();
    const bool fieldsMixed = SeparatorFields.Write().Keep() && SeparatorFields.IsMultiType();
    const TStrArray& lineBreaks = StoredMixedCSVSeparatorsObj.LineBreaks();
    const TStrArray2D& fieldSeparators = StoredMixedCSVSeparatorsObj.FieldSeparators();
    if (linesMixed && fieldsMixed) {
      TQuoteObj writer("", "", QuoteCharacter.GetWriteChars(), QuoteAllFields);
      writer.ShortenDataSets = ShortenedDataSetWrite;
      writer.WriteTableMixed(Rows, text, lineBreaks, fieldSeparators);
      // When line breaks are replayed there is no single write break, so the one that ended the
      // text read is returned. It is empty if there was none, and SaveToText then adds nothing.
      return trailingLineBreak_;
    }
    if (linesMixed) {
      TQuoteObj writer("", SeparatorFields.GetWriteChars(), QuoteCharacter.GetWriteChars(), QuoteAllFields);
      writer.ShortenDataSets = ShortenedDataSetWrite;
      writer.WriteTableMixedLineBreaks(Rows, text, lineBreaks);
      return trailingLineBreak_;
    }
    if (fieldsMixed) {
      TQuoteObj writer(SeparatorLines.GetWriteChars(), "", QuoteCharacter.GetWriteChars(), QuoteAllFields);
      writer.ShortenDataSets = ShortenedDataSetWrite;
      writer.WriteTableMixedFieldSeparators(Rows, text, fieldSeparators);
      return writer.SeparatorLines;
    }
  }
  TQuoteObj writer(SeparatorLines.GetWriteChars(), SeparatorFields.GetWriteChars(), QuoteCharacter.GetWriteChars(),
                   QuoteAllFields);
  writer.ShortenDataSets = ShortenedDataSetWrite;
  writer.WriteTable(Rows, text);
  return writer.SeparatorLines;
}

void TDocCSV::GetRows(TStrArray2D& table) const {
  // Clearing repeated cells happens in the copy, so the table itself keeps its full values.
  table = Rows;
  if (ShortenedDataSetWrite) FillOrClearRepeatedCells(table, false);
}

// The remembered line break and separators must go with the rows, or a later save would apply them
// to unrelated data. Settings, masks and StoredColumnCount stay, so SetLineCount after this still
// creates rows of the old width.
void TDocCSV::Clear() noexcept {
  Rows.clear();
  trailingLineBreak_.clear();
  StoredMixedCSVSeparatorsObj.Clear();
}

// The numbers are the operation ids that CalculateCell and CalculateCells take.
std::int32_t CalcOperationFromKeyword(std::string_view keyword) noexcept {
  if (keyword == "ADD") return 1;
  if (keyword == "SUB") return 2;
  if (keyword == "MUL") return 3;
  if (keyword == "DIV") return 4;
  return 0;
}

}  // namespace orv
