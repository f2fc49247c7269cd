// Files written by the sheet writers and the XML export, read by another XML reader (Python's
// zipfile and xml.etree): what a cell holds must arrive there unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "documents/dom.h"
#include "documents/ods.h"
#include "documents/python_reader.h"
#include "documents/temp_folder.h"
#include "documents/xlsx.h"

namespace orv {
namespace foreign_reader_test {

// Takes pairs of a kind and a file; for each file a line "= kind", then one line per row:
// the cells as hex of their UTF-8 bytes, joined by ",".
constexpr const char* kReader = R"(import sys, zipfile, xml.etree.ElementTree as ET
def show(rows):
    for r in rows: print(','.join(c.encode().hex() for c in r))
def read(kind, path):
  print('= ' + kind)
  if kind == 'ods':
      T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
      O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
      root = ET.fromstring(zipfile.ZipFile(path).read('content.xml'))
      show([[c.get(O + 'string-value') for c in r.iter(T + 'table-cell')] for r in root.iter(T + 'table-row')])
  elif kind == 'xlsx':
      S = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
      root = ET.fromstring(zipfile.ZipFile(path).read('xl/worksheets/sheet1.xml'))
      rows = []
      for r in root.iter(S + 'row'):
          cells = []
          for t in r.iter(S + 't'):
              text = t.text or ''
              if text != text.strip() and t.get('{http://www.w3.org/XML/1998/namespace}space') != 'preserve':
                  text = 'no xml:space: ' + text
              cells.append(text)
          rows.append(cells)
      show(rows)
  else:
      root = ET.parse(path).getroot()
      rows = [[root.tag]]
      for row in root:
          rows.append([row.tag] + [k + '=' + v for k, v in row.attrib.items()] + [c.tag + '=' + (c.text or '') for c in row])
      show(rows)
for i in range(1, len(sys.argv), 2): read(sys.argv[i], sys.argv[i + 1])
)";

std::string HexCells(const TStrArray2D& rows) {
  std::string out;
  for (const TStrArray& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) out += ',';
      for (unsigned char b : row[c]) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
    }
    out += '\n';
  }
  return out;
}

// Tabs, line breaks, blanks at the ends, markup characters and other scripts.
const TStrArray2D kCells = {{"a\tb", "x\ny", "x\r\ny", "\rz\r"},
                            {" lead", "trail ", "\t both \n", "a&b<c>\"'"},
                            {"\xE6\x97\xA5\xE6\x9C\xAC", "&#9;", "plain", "two  blanks"}};

// One run of the reader for every file (starting Python is the slow part).
TEST(ForeignReader, SheetCellsAndTheTableExportArriveUnchanged) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  std::string arguments, expected;

  TDocODSMinimal ods;
  ods.SetRows(kCells);
  ASSERT_TRUE(ods.SaveToFile(dir / "t.ods"));
  arguments += " ods " + (dir / "t.ods");
  expected += "= ods\n" + HexCells(kCells);
  TDocXLSXMinimal xlsx;
  xlsx.SetRows(kCells);
  ASSERT_TRUE(xlsx.SaveToFile(dir / "t.xlsx"));
  arguments += " xlsx " + (dir / "t.xlsx");
  expected += "= xlsx\n" + HexCells(kCells);

  // Our own readers read the cells back as well.
  TDocODSMinimal odsBack;
  ASSERT_TRUE(odsBack.LoadFromFile(dir / "t.ods"));
  EXPECT_EQ(HexCells(odsBack.GetRows()), HexCells(kCells));
  TDocXLSXMinimal xlsxBack;
  ASSERT_TRUE(xlsxBack.LoadFromFile(dir / "t.xlsx"));
  EXPECT_EQ(HexCells(xlsxBack.GetRows()), HexCells(kCells));

  // Names that are no XML names, texts and values with markup characters and line breaks.
  const TStrArray2D table = {{"First Name", "1st", "a:b", "ok"}, {"a&b", "<c>", "x\ty\r\n", " \"q\" "}};
  const TStrArray2D parsed = {{"my_table"}, {"row", "First_Name=a&b", "_1st=<c>", "a_b=x\ty\r\n", "ok= \"q\" "}};
  for (const bool asAttributes : {false, true}) {
    TDocDOM doc;
    ASSERT_TRUE(doc.SaveToXML("my table", "row", table, asAttributes, "\n"));
    const std::string path = dir / (asAttributes ? "attributes.xml" : "elements.xml");
    test::WriteBytes(path, doc.GetAsText());
    arguments += " xml " + path;
    expected += "= xml\n" + HexCells(parsed);
  }

  std::string out;
  if (!test::RunPythonReader(dir, kReader, arguments, out)) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(out, expected);
}

}  // namespace foreign_reader_test
}  // namespace orv
