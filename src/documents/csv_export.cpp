#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/textshape.h"
#include "documents/csv_table.h"
#include "documents/xml_builder.h"
#include "textproc/markup.h"

namespace orv {

namespace {

// A value in double quotes. Quotes are doubled, and so are backslashes: in the back-quote
// dialect a backslash escapes the next character, so a cell ending in one would otherwise
// close the value early and let the next cell's text run as SQL. NUL is written as a
// backslash and "0": a raw one makes the server reject the whole statement.
void AppendSqlValue(std::string& out, std::string_view cell) {
  out += '"';
  for (char c : cell) {
    if (c == '\0') {
      out += "\\0";
      continue;
    }
    if (c == '"' || c == '\\') out += c;
    out += c;
  }
  out += '"';
}

// A table or column name in back quotes, any back quote in it doubled; every name, so that
// no word a server reserves (now or in a later version, in either dialect) is read as
// syntax. An empty name is given one: fallback (the column's number, or "table").
void AppendSqlName(std::string& out, std::string_view name, std::string_view fallback) {
  if (name.empty()) name = fallback;
  out += '`';
  for (char c : name) {
    if (c == '`') out += c;
    out += c;
  }
  out += '`';
}

std::string SqlName(std::string_view name, std::string_view fallback) {
  std::string out;
  AppendSqlName(out, name, fallback);
  return out;
}

std::string SqlTableName(std::string_view tableName) { return SqlName(TrimBlanksView(tableName), "table"); }

void AppendValueList(std::string& out, const TStrArray& row) {
  if (row.empty()) {
    AppendSqlValue(out, "");
    return;
  }
  for (std::size_t c = 0; c < row.size(); ++c) {
    if (c > 0) out += ", ";
    AppendSqlValue(out, row[c]);
  }
}

// Bytes of all cells and the number of cells, to size an output once.
void Measure(const TStrArray2D& rows, std::size_t& bytes, std::size_t& cells) {
  bytes = cells = 0;
  for (const TStrArray& row : rows) {
    cells += row.size();
    for (const std::string& cell : row) bytes += cell.size();
  }
}

}  // namespace

void TDocCSV::ToHTMLTable(std::string_view lineBreak, std::string& result) const {
  result.clear();
  if (Rows.empty()) return;
  std::size_t bytes = 0, cells = 0;
  Measure(Rows, bytes, cells);
  result.reserve(bytes + bytes / 8 + cells * 9 + Rows.size() * (9 + lineBreak.size()) + 16);
  result += "<table>";
  result += lineBreak;
  for (const TStrArray& row : Rows) {
    result += "<tr>";
    for (const std::string& cell : row) {
      result += "<td>";
      // The rule of the XML builder: what a document cannot hold becomes a blank, and CR is
      // a reference (HTML and XML readers turn a raw one into LF).
      if (cell.find('\r') == std::string::npos && !HoldsNonXmlCharacters(cell)) {
        AppendXmlEscaped(result, cell);
      } else {
        result += XmlEscapeContent(cell);
      }
      result += "</td>";
    }
    result += "</tr>";
    result += lineBreak;
  }
  result += "</table>";
}

void TDocCSV::ToSQLInsert(std::string_view tableName, std::int32_t headerRow, bool oneStatement,
                          std::string_view lineBreak, std::string& result) const {
  result.clear();
  if (Rows.empty()) return;
  const std::string table = SqlTableName(tableName);
  std::string columns;
  const bool hasHeader = headerRow >= 0 && static_cast<std::size_t>(headerRow) < Rows.size();
  if (hasHeader) {
    const TStrArray& names = Rows[static_cast<std::size_t>(headerRow)];
    for (std::size_t c = 0; c < names.size(); ++c) {
      if (c > 0) columns += ", ";
      AppendSqlName(columns, names[c], std::to_string(c + 1));
    }
  }
  std::string head = "INSERT INTO " + table;
  if (columns.empty())
    head += " VALUES";
  else if (oneStatement)
    head += std::string(lineBreak) + "  (" + columns + ")" + std::string(lineBreak) + "VALUES";
  else
    head += " (" + columns + ") VALUES";

  std::size_t bytes = 0, cells = 0;
  Measure(Rows, bytes, cells);
  result.reserve(bytes + bytes / 16 + cells * 4 + Rows.size() * ((oneStatement ? 0 : head.size()) + 8 + lineBreak.size()) +
                 head.size());
  bool anyRow = false;
  if (oneStatement) result = head;
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    if (hasHeader && r == static_cast<std::size_t>(headerRow)) continue;
    anyRow = true;
    if (oneStatement) {
      result += lineBreak;
      result += "  (";
      AppendValueList(result, Rows[r]);
      result += "),";
    } else {
      result += head;
      result += " (";
      AppendValueList(result, Rows[r]);
      result += ");";
      result += lineBreak;
    }
  }
  if (oneStatement) {
    // Without a row of values there is no statement to give.
    if (!anyRow)
      result.clear();
    else
      result.back() = ';';
  }
}

void TDocCSV::ToSQLUpdate(std::string_view tableName, std::int32_t headerRow, std::string_view lineBreak,
                          std::string& result) const {
  result.clear();
  if (Rows.empty()) return;
  const std::string table = SqlTableName(tableName);
  const TStrArray& names = Rows.front();
  TStrArray columnNames;
  for (std::size_t c = 0; c < names.size(); ++c)
    columnNames.push_back(SqlName(TrimBlanksView(names[c]), std::to_string(c + 1)));
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    const TStrArray& row = Rows[r];
    if ((headerRow >= 0 && r == static_cast<std::size_t>(headerRow)) || row.size() < 2 || row.size() != names.size())
      continue;
    result += "UPDATE ";
    result += table;
    result += " SET ";
    for (std::size_t c = 1; c < row.size(); ++c) {
      if (c > 1) result += ", ";
      result += columnNames[c];
      result += " = ";
      AppendSqlValue(result, row[c]);
    }
    result += " WHERE ";
    result += columnNames[0];
    result += " = ";
    AppendSqlValue(result, row[0]);
    result += ';';
    result += lineBreak;
  }
}

}  // namespace orv
