#include "documents/csv_writer.h"

#include <algorithm>

namespace orv {

namespace {

bool Contains(std::string_view text, std::string_view part) {
  return !part.empty() && text.find(part) != std::string_view::npos;
}

bool HasFieldSeparators(const TStrArray2D& fieldSeparators) {
  return !fieldSeparators.empty() && !fieldSeparators.front().empty();
}

std::string OnlyLineBreak(const TStrArray& lineBreaks) {
  return lineBreaks.empty() ? std::string() : lineBreaks[0];
}

void AddUnique(TStrArray& list, const std::string& text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

}  // namespace

TQuoteObj::TQuoteObj(std::string_view separatorLines, std::string_view separatorFields, std::string_view quoteChar,
                     bool quoteAllFields)
    : SeparatorLines(separatorLines),
      SeparatorFields(separatorFields),
      QuoteChar(quoteChar),
      QuoteAllFields(quoteAllFields) {}

void TQuoteObj::AppendField(const TStrArray2D& rows, std::size_t row, std::size_t column, bool replaying,
                            std::string& text) const {
  const std::string& cell = rows[row][column];
  std::string_view field = cell;
  if (ShortenDataSets && row > 0 && column < rows[row - 1].size() && cell == rows[row - 1][column]) field = {};

  bool quote = QuoteAllFields;
  if (!quote) {
    if (replaying) {
      quote = std::any_of(AllSeparators.begin(), AllSeparators.end(),
                          [&](const std::string& sep) { return Contains(field, sep); });
    } else {
      quote = Contains(field, SeparatorLines) || Contains(field, SeparatorFields);
    }
  }
  // A lone CR or LF inside a field breaks the row for every other reader, whatever the row separator.
  if (!quote) quote = field.find_first_of("\r\n") != std::string_view::npos;
  const bool doubling = Contains(field, QuoteChar);
  if (doubling) quote = true;

  if (quote) text += QuoteChar;
  if (!doubling) {
    text += field;
  } else {
    std::size_t start = 0;
    for (std::size_t hit = field.find(QuoteChar); hit != std::string_view::npos; hit = field.find(QuoteChar, start)) {
      text.append(field, start, hit + QuoteChar.size() - start);
      text += QuoteChar;
      start = hit + QuoteChar.size();
    }
    text += field.substr(start);
  }
  if (quote) text += QuoteChar;
}

void TQuoteObj::WriteTable(const TStrArray2D& rows, std::string& text) {
  text.clear();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const TStrArray& row = rows[r];
    if (row.empty()) {
      text += SeparatorLines;
      continue;
    }
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) text += SeparatorFields;
      AppendField(rows, r, c, false, text);
    }
    if (r + 1 < rows.size()) text += SeparatorLines;
  }
}

void TQuoteObj::WriteTableMixed(const TStrArray2D& rows, std::string& text, const TStrArray& lineBreaks,
                                const TStrArray2D& fieldSeparators) {
  const bool manyLineBreaks = lineBreaks.size() >= 2;
  const bool fieldSeparatorsPresent = HasFieldSeparators(fieldSeparators);
  if (manyLineBreaks && fieldSeparatorsPresent) {
    WriteReplay(Replay::kBoth, rows, text, lineBreaks, fieldSeparators);
  } else if (manyLineBreaks) {
    SeparatorFields.clear();
    WriteTableMixedLineBreaks(rows, text, lineBreaks);
  } else if (fieldSeparatorsPresent) {
    SeparatorLines = OnlyLineBreak(lineBreaks);
    WriteTableMixedFieldSeparators(rows, text, fieldSeparators);
  } else {
    SeparatorFields.clear();
    SeparatorLines = OnlyLineBreak(lineBreaks);
    WriteTable(rows, text);
  }
}

void TQuoteObj::WriteTableMixedFieldSeparators(const TStrArray2D& rows, std::string& text,
                                               const TStrArray2D& fieldSeparators) {
  if (!HasFieldSeparators(fieldSeparators)) {
    SeparatorFields.clear();
    WriteTable(rows, text);
    return;
  }
  WriteReplay(Replay::kFieldSeparators, rows, text, {}, fieldSeparators);
}

void TQuoteObj::WriteTableMixedLineBreaks(const TStrArray2D& rows, std::string& text, const TStrArray& lineBreaks) {
  if (lineBreaks.size() < 2) {
    SeparatorLines = OnlyLineBreak(lineBreaks);
    WriteTable(rows, text);
    return;
  }
  WriteReplay(Replay::kLineBreaks, rows, text, lineBreaks, {});
}

void TQuoteObj::PrepareSeparatorList(const TStrArray& lineBreaks, const TStrArray2D& fieldSeparators) {
  AllSeparators.clear();
  for (const TStrArray& row : fieldSeparators) {
    for (const std::string& sep : row) AddUnique(AllSeparators, sep);
  }
  for (const std::string& lb : lineBreaks) AddUnique(AllSeparators, lb);
  if (fieldSeparators.empty()) AddUnique(AllSeparators, SeparatorFields);
  if (lineBreaks.empty()) AddUnique(AllSeparators, SeparatorLines);
}

void TQuoteObj::WriteReplay(Replay mode, const TStrArray2D& rows, std::string& text, const TStrArray& lineBreaks,
                            const TStrArray2D& fieldSeparators) {
  PrepareSeparatorList(lineBreaks, fieldSeparators);
  text.clear();
  std::size_t lineBreakCounter = 0;
  std::size_t storedRow = 0;  // advanced before each row; starts one before the first
  bool firstRow = true;
  std::size_t fieldCounter = 0;  // runs on across rows

  auto nextLineBreak = [&]() -> const std::string& {
    if (mode == Replay::kFieldSeparators) return SeparatorLines;
    if (lineBreakCounter >= lineBreaks.size()) lineBreakCounter = 0;
    return lineBreaks[lineBreakCounter++];
  };
  auto appendFieldSeparator = [&]() {
    if (mode == Replay::kLineBreaks) {
      text += SeparatorFields;
      return;
    }
    if (storedRow >= fieldSeparators.size()) storedRow = 0;
    const TStrArray& seps = fieldSeparators[storedRow];
    if (seps.empty()) return;
    if (fieldCounter >= seps.size()) fieldCounter = 0;
    text += seps[fieldCounter++];
  };

  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (firstRow) {
      firstRow = false;
    } else {
      ++storedRow;
    }
    const TStrArray& row = rows[r];
    if (row.empty()) {
      text += nextLineBreak();
      continue;
    }
    for (std::size_t c = 0; c < row.size(); ++c) {
      AppendField(rows, r, c, true, text);
      if (c + 1 < row.size()) {
        appendFieldSeparator();
      } else if (r + 1 < rows.size()) {
        text += nextLineBreak();
      }
    }
  }
}

}  // namespace orv
