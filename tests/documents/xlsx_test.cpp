#include "documents/xlsx.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "documents/zip_builder.h"

namespace orv {
namespace xlsx_test {

using test::ScratchFolder;

const std::string kData = std::string(ORVALIS_TEST_DATA) + "/documents/";

// A package holding the given worksheet and shared-string parts.
std::string SheetPackage(const std::string& sheet, const std::string& shared = "") {
  std::vector<test::RawEntry> entries = {{"xl/worksheets/sheet1.xml", sheet}};
  if (!shared.empty()) entries.push_back({"xl/sharedStrings.xml", shared});
  return test::BuildZip(entries);
}

std::string Rows(const std::string& rows) {
  return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

TEST(XlsxReader, ReadsAWorkbookMadeByAnotherProgram) {
  TDocXLSXMinimal doc;
  ASSERT_TRUE(doc.LoadFromFile(kData + "list.xlsx"));
  // A number typed t="n" reads as written; a cell without a reference follows the one before.
  const TStrArray2D expected = {
      {"Path", "Size", ""}, {"/home/user/a.txt", "120", ""},      {"/home/user/b & c.txt", "7", ""},
      {"", "", ""},         {"/tmp/inline \"x\".txt", "3.5", ""}, {"caf\xC3\xA9 <1>.txt", "", "no reference"}};
  EXPECT_EQ(doc.GetRows(), expected);
}

TEST(XlsxReader, CellPlacementAndTypes) {
  struct Case {
    const char* what;
    std::string sheet;
    TStrArray2D expected;
  } cases[] = {
      {"A11, AA1, AAA1", Rows("<row><c r=\"A11\"><v>a</v></c></row>"), {}},
      {"B1 and A3", Rows("<row><c r=\"B1\"><v>b</v></c><c r=\"A3\"><v>a</v></c></row>"), {{"", "b"}, {}, {"a", ""}}},
      {"cells without r follow the cell before",
       Rows("<row><c><v>1</v></c><c t=\"inlineStr\"><is><t>x</t></is></c><c r=\"D1\"><v>d</v></c><c><v>e</v></c>"
            "</row><row><c><v>2</v></c></row><row r=\"5\"><c><v>5</v></c></row>"),
       {{"1", "x", "", "d", "e"}, {"2", "", "", "", ""}, {}, {}, {"5", "", "", "", ""}}},
      {"typed cells give their value text",
       Rows("<row><c r=\"A1\" t=\"n\"><v>5.25</v></c><c r=\"B1\" t=\"b\"><v>1</v></c><c r=\"C1\" t=\"b\">"
            "<v>0</v></c><c r=\"D1\" t=\"d\"><v>2024-02-29</v></c><c r=\"E1\" t=\"str\"><f>A1*2</f><v>10.5</v>"
            "</c><c r=\"F1\" t=\"e\"><v>#DIV/0!</v></c><c r=\"G1\"><v>1E+20</v></c></row>"),
       {{"5.25", "true", "false", "2024-02-29", "10.5", "#DIV/0!", "1E+20"}}},
      {"any namespace prefix",
       "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData><x:row>"
       "<x:c r=\"B1\" t=\"inlineStr\"><x:is><x:r><x:t>ri</x:t></x:r><x:r><x:t>ch</x:t></x:r></x:is></x:c>"
       "<x:c t=\"n\"><x:v>3</x:v></x:c></x:row></x:sheetData></x:worksheet>",
       {{"", "rich", "3"}}},
      {"rejected references",
       Rows("<row><c r=\"1A\"><v>x</v></c><c r=\"A\"><v>x</v></c><c r=\"A0\"><v>x</v></c>"
            "<c r=\"A1\"><v>ok</v></c></row>"),
       {{"ok"}}},
      {"beyond the row limit", Rows("<row><c r=\"A1048577\"><v>x</v></c><c r=\"XFE1\"><v>x</v></c></row>"), {}},
      {"out of order rows",
       Rows("<row><c r=\"C1\"><v>c</v></c><c r=\"A3\"><v>a</v></c><c r=\"A2\"><v>m</v></c></row>"),
       {{"", "", "c"}, {"m", "", ""}, {"a", "", ""}}},
      {"escaped texts",
       Rows("<row><c r=\"A1\"><v>&amp;lt;&amp;</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>&lt;b&gt;"
            "</t></is></c></row>"),
       {{"&lt;&", "<b>"}}},
  };
  ScratchFolder dir;
  for (const Case& c : cases) {
    test::WriteBytes(dir / "s.xlsx", SheetPackage(c.sheet));
    TDocXLSXMinimal doc;
    EXPECT_TRUE(doc.LoadFromFile(dir / "s.xlsx")) << c.what;
    TStrArray2D expected = c.expected;
    if (std::string(c.what) == "A11, AA1, AAA1") {
      // Row 10, and the columns 26 and 702 of the following loads.
      ASSERT_EQ(doc.GetRows().size(), 11u);
      EXPECT_EQ(doc.GetRows()[10], TStrArray{"a"});
      test::WriteBytes(dir / "s.xlsx",
                       SheetPackage(Rows("<row><c r=\"AA1\"><v>x</v></c><c r=\"AAA1\"><v>y</v></c></row>")));
      ASSERT_TRUE(doc.LoadFromFile(dir / "s.xlsx"));
      ASSERT_EQ(doc.GetRows().size(), 1u);
      ASSERT_EQ(doc.GetRows()[0].size(), 703u);
      EXPECT_EQ(doc.GetRows()[0][26], "x");
      EXPECT_EQ(doc.GetRows()[0][702], "y");
      continue;
    }
    EXPECT_EQ(doc.GetRows(), expected) << c.what;
  }
}

TEST(XlsxReader, SharedStrings) {
  ScratchFolder dir;
  const std::string shared =
      "<sst><si><t>zero</t></si><si><r><t>o</t></r><r><t>ne</t></r></si><x><si><t>two</t></si></x></sst>";
  test::WriteBytes(dir / "s.xlsx",
                   SheetPackage(Rows("<row><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>2</v></c>"
                                     "<c r=\"C1\" t=\"s\"><v>3</v></c><c r=\"D1\" t=\"s\"><v>-1</v></c>"
                                     "<c r=\"E1\" t=\"s\"><v> 0</v></c></row>"),
                                shared));
  TDocXLSXMinimal doc;
  ASSERT_TRUE(doc.LoadFromFile(dir / "s.xlsx"));
  EXPECT_EQ(doc.GetRows(), (TStrArray2D{{"one", "two"}}));
  test::WriteBytes(dir / "s.xlsx", SheetPackage(Rows("<row><c r=\"A1\" t=\"s\"><v>0</v></c></row>")));
  ASSERT_TRUE(doc.LoadFromFile(dir / "s.xlsx"));  // no shared strings: "s" cells give nothing
  EXPECT_TRUE(doc.GetRows().empty());
}

// Strings in SpreadsheetML's escape: "_xHHHH_" is the character of a UTF-16 unit, in
// shared and inline strings, each t element by itself.
TEST(XlsxReader, StringEscapesAreDecoded) {
  struct Case {
    const char* written;  // the text of a t element
    const char* read;
  } cases[] = {
      {"_x0041_", "A"},
      {"_x005F_x0041_", "_x0041_"},  // one pass: the "_" it makes starts no escape
      {"a_x0001_b_x000D_c",
       "a\x01"
       "b\rc"},
      {"x_x00e9_ _x00E9_", "x\xC3\xA9 \xC3\xA9"},
      {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},  // a surrogate pair is one character
      {"_xD83D_ _xDE00_", "_xD83D_ _xDE00_"},  // lone surrogates stay
      {"_x41_ _x00041_ _x004G_ x0041_ _X0041_", "_x41_ _x00041_ _x004G_ x0041_ _X0041_"},
      {"&amp;_x0026_&#95;x0041_", "&&A"},  // escapes are read after the references
  };
  ScratchFolder dir;
  for (const Case& c : cases) {
    const std::string t = std::string("<t>") + c.written + "</t>";
    test::WriteBytes(dir / "s.xlsx",
                     SheetPackage(Rows("<row><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is>" + t +
                                       "</is></c></row>"),
                                  "<sst><si><r>" + t + "</r><r><t>|</t></r></si></sst>"));
    TDocXLSXMinimal doc;
    ASSERT_TRUE(doc.LoadFromFile(dir / "s.xlsx")) << c.written;
    EXPECT_EQ(doc.GetRows(), (TStrArray2D{{std::string(c.read) + "|", c.read}})) << c.written;
  }
  // An escape is no escape across two t elements.
  test::WriteBytes(dir / "s.xlsx", SheetPackage(Rows("<row><c r=\"A1\" t=\"inlineStr\"><is><r><t>_x00</t></r>"
                                                     "<r><t>41_</t></r></is></c></row>")));
  TDocXLSXMinimal doc;
  ASSERT_TRUE(doc.LoadFromFile(dir / "s.xlsx"));
  EXPECT_EQ(doc.GetRows(), (TStrArray2D{{"_x0041_"}}));
}

TEST(XlsxReader, FailuresGiveFalseAndEmptyRows) {
  ScratchFolder dir;
  struct Case {
    const char* what;
    std::string bytes;
    ZipReadStatus zip;
  } cases[] = {
      {"not an archive", "PK but not really", ZipReadStatus::NotAnArchive},
      {"no worksheet", test::BuildZip({{"xl/workbook.xml", "<workbook/>"}}), ZipReadStatus::Ok},
      {"empty worksheet", SheetPackage(""), ZipReadStatus::Ok},
      {"no sheetData", SheetPackage("<worksheet><sheetDataX/></worksheet>"), ZipReadStatus::Ok},
      {"sheet data that never closes", SheetPackage("<worksheet><sheetData><row><c r=\"A1\"><v>1</v></c></row>"),
       ZipReadStatus::Ok},
      // The sheet is read as it is inflated, so a part larger than memory would hold whole is
      // read; one that declares more than it holds is damaged.
      {"a part declaring more than it holds",
       [] {
         test::RawEntry e{"xl/worksheets/sheet1.xml", Rows("")};
         e.declaredSize = 4'000'000'000;
         return test::BuildZip({e});
       }(),
       ZipReadStatus::Damaged},
      {"a damaged entry",
       [] {
         test::RawEntry e{"xl/worksheets/sheet1.xml", Rows("<row><c r=\"A1\"><v>1</v></c></row>")};
         e.declaredCrc = 7;
         return test::BuildZip({e});
       }(),
       ZipReadStatus::Damaged},
      {"more cells than a sheet may hold",
       SheetPackage(Rows("<row><c r=\"XFD1\"><v>a</v></c><c r=\"XFD10\"><v>b</v>"
                         "</c></row>")),
       ZipReadStatus::Ok},
  };
  for (const Case& c : cases) {
    test::WriteBytes(dir / "f.xlsx", c.bytes);
    TDocXLSXMinimal doc;
    doc.SetRows({{"old"}});
    doc.MaxImportCells = 100000;  // ten rows of the full width are more
    EXPECT_FALSE(doc.LoadFromFile(dir / "f.xlsx")) << c.what;
    EXPECT_TRUE(doc.GetRows().empty()) << c.what;
    EXPECT_EQ(ZipReadStatusName(doc.LastZipStatus), ZipReadStatusName(c.zip)) << c.what;
  }
  TDocXLSXMinimal doc;
  EXPECT_FALSE(doc.LoadFromFile(dir / "missing.xlsx"));
  EXPECT_FALSE(doc.LoadFromFile(dir.Path()));
}

// Rows nested into rows (unclosed tags) make the searches overlap; the work stays bounded.
TEST(XlsxReader, NestedRowsAndCellsStayBounded) {
  ScratchFolder dir;
  std::string rows;
  for (int i = 0; i < 5000; ++i) rows += "<row><c r=\"A1\"><v>1</v>";
  test::WriteBytes(dir / "n.xlsx", SheetPackage(Rows(rows)));
  TDocXLSXMinimal doc;
  EXPECT_FALSE(doc.LoadFromFile(dir / "n.xlsx"));
  EXPECT_TRUE(doc.GetRows().empty());
}

// A part that is not well-formed XML is refused whole, as spreadsheet programs refuse it:
// end tags must name the element open last, anywhere in the part.
TEST(XlsxReader, PartsThatAreNotWellFormedAreRefused) {
  const std::string row = "<row><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
  const std::string shared = "<sst><si><t>a</t></si></sst>";
  struct Case {
    const char* what;
    std::string sheet;
    std::string shared;
    const char* reason;  // "" for a package that is read
  } cases[] = {
      {"well-formed", Rows(row) + "<!-- after -->", shared, ""},
      {"a row never closed", Rows("<row><c r=\"A1\"><v>1</v></c>" + row), shared, "sheet1.xml is not well-formed"},
      {"end tag of another element", Rows("<row><c r=\"A1\"><v>1</c></row>"), shared, "sheet1.xml is not well-formed"},
      {"broken after the sheet data", "<worksheet><sheetData>" + row + "</sheetData><mergeCells></merge></worksheet>",
       shared, "sheet1.xml is not well-formed"},
      {"a second root element", Rows(row) + "<worksheet/>", shared, "sheet1.xml is not well-formed"},
      {"shared strings with a stray end tag", Rows(row), "<sst><si><t>a</t></si></t></sst>",
       "sharedStrings.xml is not well-formed"},
      {"shared strings never closed", Rows(row), "<sst><si><t>a</t></si>", "sharedStrings.xml is not well-formed"},
      {"an undefined entity in a shared string", Rows(row), "<sst><si><t>a&nbsp;</t></si></sst>",
       "sharedStrings.xml is not well-formed XML: the undefined entity &nbsp; (line 1)"},
      {"a bare & in a value", Rows("<row><c r=\"A1\" t=\"str\"><v>a & b</v></c></row>"), shared,
       "sheet1.xml is not well-formed XML: an \"&\" that begins no reference"},
      {"an attribute twice", Rows("<row><c r=\"A1\" r=\"B1\" t=\"s\"><v>0</v></c></row>"), shared,
       "the attribute r given twice"},
      {"an unquoted attribute", Rows("<row><c r=A1 t=\"s\"><v>0</v></c></row>"), shared, "without quotes"},
      {"a control character", Rows(row), "<sst><si><t>a\x01</t></si></sst>", "the control character 0x01"},
      {"a UTF-16 part", "\xFF\xFE" + Rows(row), shared, "UTF-16"},
      {"junk after the root, line 3", Rows(row) + "\n\njunk", shared, "text after the root element (line 3)"},
  };
  ScratchFolder dir;
  for (const Case& c : cases) {
    test::WriteBytes(dir / "w.xlsx", SheetPackage(c.sheet, c.shared));
    TDocXLSXMinimal doc;
    const bool read = doc.LoadFromFile(dir / "w.xlsx");
    if (*c.reason == '\0') {
      EXPECT_TRUE(read) << c.what << ": " << doc.LastError;
      EXPECT_EQ(doc.GetRows(), TStrArray2D{{"a"}}) << c.what;
      continue;
    }
    EXPECT_FALSE(read) << c.what;
    EXPECT_TRUE(doc.GetRows().empty()) << c.what;
    EXPECT_NE(doc.LastError.find(c.reason), std::string::npos) << c.what << ": " << doc.LastError;
  }
}

// Each cell in the last column used to widen every row again; a long single column is the
// worst case (quadratic in the rows, hours for a full sheet) and must stay linear.
TEST(XlsxReader, LongColumnsReadInLinearTime) {
  ScratchFolder dir;
  std::string cells;
  constexpr int kRows = 100000;
  for (int i = 1; i <= kRows; ++i) cells += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i) + "</v></c>";
  test::WriteBytes(dir / "long.xlsx", SheetPackage(Rows("<row>" + cells + "</row>")));
  TDocXLSXMinimal doc;
  ASSERT_TRUE(doc.LoadFromFile(dir / "long.xlsx"));
  ASSERT_EQ(doc.GetRows().size(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(doc.GetRows().back(), TStrArray{std::to_string(kRows)});
}

// Shared strings are bounded as the cells are: a part of more strings than the sheet may have
// cells is refused with its reason, however small the archive (here 2.6 MB of "<si/>" and
// "<si><t/></si>" in a few kB).
TEST(XlsxReader, SharedStringsPastTheCellLimitAreRefused) {
  ScratchFolder dir;
  constexpr int kStrings = 200000;
  for (const char* entry : {"<si/>", "<si><t/></si>"}) {
    std::string shared = "<sst>";
    for (int i = 0; i < kStrings; ++i) shared += entry;
    shared += "</sst>";
    test::WriteBytes(dir / "s.xlsx", SheetPackage(Rows("<row><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                                       "<c r=\"B1\"><v>x</v></c></row>"),
                                                  shared));
    for (const std::int64_t bound : {std::int64_t{kStrings} - 1, std::int64_t{kStrings}}) {
      TDocXLSXMinimal doc;
      doc.MaxImportCells = bound;
      const bool read = doc.LoadFromFile(dir / "s.xlsx");
      EXPECT_EQ(read, bound == kStrings) << entry << " / " << bound;
      if (read) {
        EXPECT_EQ(doc.GetRows(), (TStrArray2D{{"", "x"}}));
        continue;
      }
      EXPECT_TRUE(doc.GetRows().empty());
      EXPECT_EQ(doc.LastError, "xl/sharedStrings.xml holds more than " + std::to_string(bound) +
                                   " strings, more than the cells a sheet is read with");
    }
  }
}

// Cells a sheet cannot hold (beyond column XFD or row 1048576, or with a reference that
// names no place) are left out, and the load says the data could not be loaded completely;
// what could be placed is kept. Empty cells there are no loss.
TEST(XlsxReader, CellsOutsideTheSheetAreNamed) {
  std::string wideRow;  // 16385 cells without references: the last one lies beyond XFD
  for (int i = 0; i < kSpreadsheetMaxColumns + 1; ++i) wideRow += "<c><v>" + std::to_string(i % 7) + "</v></c>";
  const struct {
    const char* what;
    std::string rows;
    std::int64_t leftOut;
  } cases[] = {
      {"XFE1", "<row><c r=\"A1\"><v>a</v></c><c r=\"XFE1\"><v>x</v></c></row>", 1},
      {"A1048577 and AAAA1",
       "<row><c r=\"A1\"><v>a</v></c><c r=\"A1048577\"><v>x</v></c><c r=\"AAAA1\"><v>y</v></c></row>", 2},
      {"a row of cells without references", "<row><c r=\"A1\"><v>a</v></c></row><row>" + wideRow + "</row>", 1},
      {"cells without references after the last row",
       "<row><c r=\"A1\"><v>a</v></c></row><row r=\"1048577\"><c><v>x</v></c><c><v>y</v></c></row>", 2},
      {"references that name no place", "<row><c r=\"A1\"><v>a</v></c><c r=\"1A\"><v>x</v></c></row>", 1},
      {"empty cells beyond the sheet",
       "<row><c r=\"A1\"><v>a</v></c><c r=\"XFE1\"/><c r=\"A1048577\"><v></v></c></row>", 0},
  };
  ScratchFolder dir;
  for (const auto& c : cases) {
    test::WriteBytes(dir / "o.xlsx", SheetPackage(Rows(c.rows)));
    TDocXLSXMinimal doc;
    ASSERT_TRUE(doc.LoadFromFile(dir / "o.xlsx")) << c.what << ": " << doc.LastError;
    ASSERT_FALSE(doc.GetRows().empty()) << c.what;
    EXPECT_EQ(doc.GetRows()[0][0], "a") << c.what;
    if (c.leftOut == 0) {
      EXPECT_EQ(doc.LastWarning, "") << c.what;
      continue;
    }
    EXPECT_EQ(doc.LastWarning, "the data could not be loaded completely: " + std::to_string(c.leftOut) +
                                   (c.leftOut == 1 ? " cell" : " cells") +
                                   " beyond the last column (XFD) or row (1048576), or without a place, " +
                                   (c.leftOut == 1 ? "was" : "were") + " left out")
        << c.what;
  }
  // The wide row keeps its first 16384 cells.
  test::WriteBytes(dir / "o.xlsx", SheetPackage(Rows("<row>" + wideRow + "</row>")));
  TDocXLSXMinimal doc;
  ASSERT_TRUE(doc.LoadFromFile(dir / "o.xlsx"));
  ASSERT_EQ(doc.GetRows().size(), 1u);
  EXPECT_EQ(doc.GetRows()[0].size(), static_cast<std::size_t>(kSpreadsheetMaxColumns));
  EXPECT_NE(doc.LastWarning.find("1 cell beyond"), std::string::npos) << doc.LastWarning;
}

// A text longer than a cell holds is cut after 32767 characters, never inside one, and the
// load says so: inline strings, shared strings (of several runs) and values alike. Its
// pieces are read as they come, so a huge cell costs neither memory nor time beyond its size.
TEST(XlsxReader, CellsLongerThanACellHoldsAreCut) {
  const std::string euro = "\xE2\x82\xAC";
  std::string huge;  // 6 MiB of one- and three-byte characters, escapes and references
  while (huge.size() < (std::size_t{6} << 20)) huge += "ab" + euro + "&amp;_x0041_";
  std::string fits;  // exactly 32767 characters
  for (std::int64_t i = 0; i < kSpreadsheetMaxCellChars; ++i) fits += i % 2 == 0 ? "x" : euro;
  const std::string shared =
      "<sst><si><r><t>" + huge + "</t></r><r><t>" + huge + "</t></r></si><si><t>" + fits + "</t></si></sst>";
  ScratchFolder dir;
  test::WriteBytes(dir / "l.xlsx",
                   SheetPackage(Rows("<row><c r=\"A1\" t=\"inlineStr\"><is><t>" + huge +
                                     "</t></is></c><c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"str\"><v>" + huge +
                                     "</v></c><c r=\"D1\" t=\"s\"><v>1</v></c><c r=\"E1\" t=\"inlineStr\"><is><t>" +
                                     fits + "</t></is></c></row>"),
                                shared));
  TDocXLSXMinimal doc;
  ASSERT_TRUE(doc.LoadFromFile(dir / "l.xlsx")) << doc.LastError;
  ASSERT_EQ(doc.GetRows().size(), 1u);
  const TStrArray& row = doc.GetRows()[0];
  ASSERT_EQ(row.size(), 5u);
  // "ab", the euro sign, "&" and "A": five characters, 7 bytes, a unit.
  std::string cut;
  while (cut.size() < 7 * 6553) cut += "ab" + euro + "&A";
  cut += "ab";
  for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(row[c], cut) << c;
  EXPECT_EQ(row[3], fits);
  EXPECT_EQ(row[4], fits);
  EXPECT_EQ(doc.LastWarning, "the data could not be loaded completely: 3 cells longer than 32767 characters were cut");
}

// A shared string copied into many cells counts into the bytes of texts kept; past
// MaxImportTextBytes the sheet is refused instead of growing far beyond the file.
TEST(XlsxReader, TextsPastTheBoundAreRefused) {
  std::string cells;
  for (int r = 1; r <= 2000; ++r) cells += "<row><c r=\"A" + std::to_string(r) + "\" t=\"s\"><v>0</v></c></row>";
  ScratchFolder dir;
  test::WriteBytes(dir / "t.xlsx",
                   SheetPackage(Rows(cells), "<sst><si><t>" + std::string(1000, 'x') + "</t></si></sst>"));
  for (const std::int64_t bound : {std::int64_t{1999999}, std::int64_t{2000000}}) {
    TDocXLSXMinimal doc;
    doc.MaxImportTextBytes = bound;
    EXPECT_EQ(doc.LoadFromFile(dir / "t.xlsx"), bound == 2000000) << bound;
    if (bound == 2000000) {
      EXPECT_EQ(doc.GetRows().size(), 2000u);
    } else {
      EXPECT_TRUE(doc.GetRows().empty());
      EXPECT_EQ(doc.LastError, "the sheet's texts come to more than 1999999 bytes");
    }
  }
}

TEST(XlsxCells, References) {
  struct Case {
    const char* reference;
    bool ok;
    std::int32_t column, row;
  } cases[] = {
      {"A1", true, 0, 0},
      {"A11", true, 0, 10},
      {"Z9", true, 25, 8},
      {"AA1", true, 26, 0},
      {"ZZ1", true, 701, 0},
      {"AAA1", true, 702, 0},
      {"XFD1048576", true, 16383, 1048575},
      {"XFE1", false, 0, 0},
      {"A1048577", false, 0, 0},
      {"AAAA1", false, 0, 0},
      {"1A", false, 0, 0},
      {"A", false, 0, 0},
      {"A0", false, 0, 0},
      {"A1B", false, 0, 0},
      {"A-1", true, 6, 0},  // other characters count by their codes
      {"A99999999999", false, 0, 0},
      {"$A1", false, 0, 0},
      {"a1", true, 32, 0},
  };
  for (const Case& c : cases) {
    std::int32_t column = -5, row = -5;
    EXPECT_EQ(ParseCellReference(c.reference, column, row), c.ok) << c.reference;
    EXPECT_EQ(column, c.column) << c.reference;
    EXPECT_EQ(row, c.row) << c.reference;
  }
}

TEST(XlsxCells, SheetNamesAreMadeValid) {
  struct Case {
    const char* name;
    const char* valid;
  } cases[] = {
      {"Sheet", "Sheet"},
      {"a:b\\c/d?e*f[g]h", "a_b_c_d_e_f_g_h"},
      {"'quoted'", "quoted"},
      {"", "Sheet"},
      {"'''", "Sheet"},
      {"0123456789012345678901234567890123456789", "0123456789012345678901234567890"},
      {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
       "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
       "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
       "\xC3\xA4\xC3\xA4",
       "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
       "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
       "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
       "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
       "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
       "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
       "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
       "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},  // 15 pairs: a 16th would need 32 units
  };
  for (const Case& c : cases) EXPECT_EQ(MakeValidSheetName(c.name), c.valid) << c.name;
}

TEST(XlsxWriter, DefaultSheet) {
  TDocXLSXMinimal doc;
  doc.SetRows({{"a", "1"}, {"b&c"}});
  EXPECT_FALSE(doc.NeedsStyles());
  EXPECT_EQ(
      doc.BuildSheetXML(),
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetViews><sheetView "
      "tabSelected=\"1\" zoomScale=\"100\" zoomScaleNormal=\"100\" workbookViewId=\"0\"></sheetView></sheetViews>"
      "<sheetData><row><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>1</t>"
      "</is></c></row><row><c r=\"A2\" t=\"inlineStr\"><is><t>b&amp;c</t></is></c><c r=\"B2\" t=\"inlineStr\"><is>"
      "<t></t></is></c></row></sheetData></worksheet>");
  TDocXLSXMinimal empty;
  empty.DynamicColumnWidth = true;
  empty.Zoom = 0;
  EXPECT_EQ(empty.BuildSheetXML(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><worksheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><cols></cols><sheetData>"
            "</sheetData></worksheet>");
}

std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t a = text.find(from);
  if (a == std::string::npos) return "";
  const std::size_t b = text.find(to, a + from.size());
  return text.substr(a, b == std::string::npos ? std::string::npos : b + to.size() - a);
}

TEST(XlsxWriter, PanesWidthsAndFormats) {
  TDocXLSXMinimal doc;
  doc.SetRows({{"0123456789", "abcde"}});
  doc.FreezePositionHorizontal = 1;
  EXPECT_EQ(Between(doc.BuildSheetXML(), "<pane", "/>"),
            "<pane xSplit=\"1\" ySplit=\"0\" topLeftCell=\"B1\" activePane=\"bottomRight\" state=\"frozen\"/>");
  doc.FreezePositionVertical = 1;
  EXPECT_NE(doc.BuildSheetXML().find("topLeftCell=\"B2\""), std::string::npos);

  doc.DynamicColumnWidth = true;
  std::string sheet = doc.BuildSheetXML();
  EXPECT_EQ(Between(sheet, "<cols>", "</cols>"),
            "<cols><col min=\"1\" max=\"1\" width=\"11\" customWidth=\"1\"/><col min=\"2\" max=\"2\" width=\"10\" "
            "customWidth=\"1\"/></cols>");
  EXPECT_NE(sheet.find("<row r=\"1\" spans=\"1:2\">"), std::string::npos);

  TDocXLSXMinimal fixed;
  fixed.SetRows({{"x", "y"}});
  fixed.ColumnWidthMax = 4;
  fixed.WrapLongCells = true;
  EXPECT_TRUE(fixed.NeedsStyles());
  sheet = fixed.BuildSheetXML();
  EXPECT_EQ(Between(sheet, "<cols>", "</cols>"),
            "<cols><col min=\"1\" max=\"1\" width=\"20\" customWidth=\"1\"/><col min=\"2\" max=\"2\" width=\"20\" "
            "customWidth=\"1\"/></cols>");
  EXPECT_NE(sheet.find("<c r=\"A1\" t=\"inlineStr\" s=\"1\">"), std::string::npos);
  EXPECT_NE(fixed.BuildStylesXML().find("<cellXfs count=\"2\"><xf /><xf applyAlignment=\"1\"><alignment "
                                        "wrapText=\"1\"/></xf></cellXfs>"),
            std::string::npos);

  TDocXLSXMinimal typed;
  typed.SetRows(
      {{"12,5%", "true", "7", "12,5", "abc", "x", "2024-05-01"}, {"abc", "no", "7.5", "ten", "1e2", "=1", "-"}});
  typed.ColumnSpecifications.Columns = {
      {csWidthDefault, 0, csAlignRight, csDataPercentage}, {csWidthDefault, 0, csAlignDefault, csDataBoolean},
      {csWidthDefault, 0, csAlignDefault, csDataDynamic},  {csWidthDefault, 0, csAlignDefault, csDataNumber},
      {csWidthDefault, 0, csAlignDefault, csDataNumber},   {csWidthDefault, 0, csAlignDefault, csDataFormula},
      {csWidthDefault, 0, csAlignDefault, csDataDate}};
  sheet = typed.BuildSheetXML();
  for (const char* cell :
       {"<c r=\"A1\" t=\"n\" s=\"1\"><v>0.125</v></c>", "<c r=\"A2\" t=\"inlineStr\" s=\"1\"><is><t>abc</t></is></c>",
        "<c r=\"B1\" t=\"b\"><v>1</v></c>", "<c r=\"B2\" t=\"inlineStr\"><is><t>no</t></is></c>",
        "<c r=\"C1\" t=\"n\"><v>7</v></c>", "<c r=\"C2\" t=\"inlineStr\"><is><t>7.5</t></is></c>",
        "<c r=\"D1\" t=\"n\"><v>12.5</v></c>", "<c r=\"D2\" t=\"inlineStr\"><is><t>ten</t></is></c>",
        "<c r=\"E1\" t=\"inlineStr\"><is><t>abc</t></is></c>", "<c r=\"E2\" t=\"n\"><v>1e2</v></c>",
        "<c r=\"F1\" t=\"str\"><f>x</f></c>",
        // Dates stay text in this format.
        "<c r=\"G1\" t=\"inlineStr\"><is><t>2024-05-01</t></is></c>"}) {
    EXPECT_NE(sheet.find(cell), std::string::npos) << cell;
  }
  EXPECT_EQ(typed.BuildStylesXML(),
            "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><styleSheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts count=\"1\"><numFmt "
            "numFmtId=\"164\" formatCode=\"0.00%\"/></numFmts><fonts count=\"1\"><font /> </fonts><fills "
            "count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills><borders "
            "count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs "
            "count=\"1\"><xf /></cellStyleXfs><cellXfs count=\"2\"><xf /><xf numFmtId=\"164\" applyNumberFormat=\"1\" "
            "applyAlignment=\"1\"><alignment horizontal=\"right\"/></xf></cellXfs></styleSheet>");
}

TEST(XlsxWriter, LinksAndEscapedNames) {
  TDocXLSXMinimal doc;
  doc.CreateLinks = true;
  doc.SheetName = "R&D: plan";
  doc.SetRows({{"see <a href=\"docs/a b.html\">manual</a> now", "<a href=\"x\">no end"}});
  const std::string sheet = doc.BuildSheetXML();
  EXPECT_NE(sheet.find("<c r=\"A1\" t=\"inlineStr\"><is><t>see manual now</t></is></c>"), std::string::npos);
  EXPECT_NE(sheet.find("<hyperlinks><hyperlink ref=\"A1\" r:id=\"rId1\"/></hyperlinks>"), std::string::npos);
  ASSERT_EQ(doc.Hyperlinks.size(), 1u);

  ScratchFolder dir;
  ASSERT_TRUE(doc.SaveToFile(dir / "links.xlsx"));
  std::string part;
  ASSERT_EQ(TZipFileExtractor(dir / "links.xlsx").ExtractToString("xl/worksheets/_rels/sheet1.xml.rels", part),
            ZipReadStatus::Ok);
  EXPECT_NE(part.find("Target=\"docs/a%20b.html\" TargetMode=\"External\""), std::string::npos);
  ASSERT_EQ(TZipFileExtractor(dir / "links.xlsx").ExtractToString("xl/workbook.xml", part), ZipReadStatus::Ok);
  EXPECT_NE(part.find("<sheet name=\"R&amp;D_ plan\" sheetId=\"1\" r:id=\"rId1\" />"), std::string::npos);
  ASSERT_EQ(TZipFileExtractor(dir / "links.xlsx").ExtractToString("docProps/app.xml", part), ZipReadStatus::Ok);
  EXPECT_NE(part.find("<vt:lpstr>R&amp;D_ plan</vt:lpstr>"), std::string::npos);
}

// Cell texts are written in SpreadsheetML's escape: a "_" that would begin an escape as
// "_x005F_"; the reader makes the cells of them again.
TEST(XlsxWriter, StringsAreWrittenInTheSheetsEscape) {
  struct Case {
    const char* cell;
    const char* written;  // the text of its t element
  } cases[] = {
      {"_x000D_ end", "_x005F_x000D_ end"},
      {"a_x0001_b", "a_x005F_x0001_b"},
      {"_x005F_x0041_", "_x005F_x005F_x005F_x0041_"},
      {"x_x00e9_", "x_x005F_x00e9_"},
      {"_x41_ _X0041_ __x0041_", "_x41_ _X0041_ __x005F_x0041_"},
      {"\xC3\xA9_x00e9_\xE2\x82\xAC", "\xC3\xA9_x005F_x00e9_\xE2\x82\xAC"},
      {"tab\tlf\ncr\r&<", "tab\tlf\ncr&#13;&amp;&lt;"},
  };
  TStrArray row;
  for (const Case& c : cases) row.push_back(c.cell);
  TDocXLSXMinimal doc;
  doc.SetRows({row});
  const std::string sheet = doc.BuildSheetXML();
  for (const Case& c : cases)
    EXPECT_NE(sheet.find(std::string("<t>") + c.written + "</t>"), std::string::npos) << c.cell << "\n" << sheet;
  ScratchFolder dir;
  ASSERT_TRUE(doc.SaveToFile(dir / "e.xlsx"));
  TDocXLSXMinimal back;
  ASSERT_TRUE(back.LoadFromFile(dir / "e.xlsx"));
  EXPECT_EQ(back.GetRows(), TStrArray2D{row});
}

TEST(XlsxWriter, PackagesReadBackAndPassUnzip) {
  ScratchFolder dir;
  TDocXLSXMinimal doc;
  const TStrArray2D rows = {{"Path", "Size", "caf\xC3\xA9"}, {"/a/b & c.txt", "12", "<tag> \"q\" 'a'"}, {"x", "", "z"}};
  doc.SetRows(rows);
  doc.DynamicColumnWidth = true;
  doc.ColumnSpecifications.Columns = {{csWidthFixed, 3, csAlignCenter, csDataDefault}};
  ASSERT_TRUE(doc.SaveToFile(dir / "out.xlsx"));
  ZipEntryInfoArray entries;
  ASSERT_EQ(TZipFileExtractor(dir / "out.xlsx").ListEntries(entries), ZipReadStatus::Ok);
  TStrArray names;
  for (const auto& e : entries) names.push_back(e.Name);
  EXPECT_EQ(names,
            (TStrArray{"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
                       "xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/styles.xml"}));
  TDocXLSXMinimal back;
  ASSERT_TRUE(back.LoadFromFile(dir / "out.xlsx"));
  EXPECT_EQ(back.GetRows(), rows);
  // Nothing but the package is left beside it.
  EXPECT_EQ(test::ListTree(dir.Path()), std::vector<std::string>{"out.xlsx"});
  const int unzip = test::UnzipTest(dir / "out.xlsx");
  if (unzip < 0) GTEST_SKIP() << "unzip is not installed";
  EXPECT_EQ(unzip, 0);
}

TEST(XlsxWriter, ReplacesTheTargetAndTouchesNothingElse) {
  ScratchFolder dir;
  test::WriteBytes(dir / "out.xlsx", "old contents");
  ::mkdir((dir / "out.xlsx.temp").c_str(), 0777);  // a folder of the user's with the old work name
  test::WriteBytes(dir / "out.xlsx.temp/keep.txt", "mine");
  TDocXLSXMinimal doc;
  doc.SetRows({{"new"}});
  ASSERT_TRUE(doc.SaveToFile(dir / "out.xlsx"));
  EXPECT_EQ(test::ReadBytes(dir / "out.xlsx.temp/keep.txt"), "mine");
  EXPECT_EQ(test::ListTree(dir.Path()),
            (std::vector<std::string>{"out.xlsx", "out.xlsx.temp", "out.xlsx.temp/keep.txt"}));
  TDocXLSXMinimal back;
  ASSERT_TRUE(back.LoadFromFile(dir / "out.xlsx"));
  EXPECT_EQ(back.GetRows(), (TStrArray2D{{"new"}}));

  // A name too long for the work folder's suffix still saves.
  const std::string longName = dir / (std::string(250, 'n') + ".xlsx");
  ASSERT_TRUE(doc.SaveToFile(longName));
  ASSERT_TRUE(back.LoadFromFile(longName));
  ::unlink(longName.c_str());

  // A folder at the target, or a file where a folder should be, is a failure that changes
  // nothing and says why; missing folders are made.
  EXPECT_FALSE(doc.SaveToFile(dir / "out.xlsx.temp"));
  EXPECT_EQ(doc.LastError, "not a regular file");
  EXPECT_EQ(test::ReadBytes(dir / "out.xlsx.temp/keep.txt"), "mine");
  EXPECT_FALSE(doc.SaveToFile(dir / "out.xlsx/sub.xlsx"));
  EXPECT_NE(doc.LastError.find("Not a directory"), std::string::npos) << doc.LastError;
  EXPECT_EQ(test::ListTree(dir.Path()),
            (std::vector<std::string>{"out.xlsx", "out.xlsx.temp", "out.xlsx.temp/keep.txt"}));
  ASSERT_TRUE(doc.SaveToFile(dir / "missing/sub/out.xlsx")) << doc.LastError;
  EXPECT_TRUE(doc.LastError.empty());
  ASSERT_TRUE(back.LoadFromFile(dir / "missing/sub/out.xlsx"));
  EXPECT_EQ(back.GetRows(), (TStrArray2D{{"new"}}));
}

}  // namespace xlsx_test
}  // namespace orv
