/*
 * Checks the reading of ODS packages into rows of text and the writing of such rows as ODS. The
 * reader tests wrap fragments of table XML into a small package, write it to a scratch folder,
 * load it with TDocODSMinimal and compare its rows and messages. A load ends in one of two ways:
 * it fails with LastError set and no rows, or it succeeds and LastWarning names what was left out
 * or cut. The writer tests compare the generated XML and read a saved package back. Python and
 * unzip serve as independent judges where they are installed.
 */
#include "documents/ods.h"

#include <gtest/gtest.h>

#include <string>

#include "documents/python_reader.h"
#include "documents/zip_builder.h"

namespace orv {
namespace ods_test {

using test::ScratchFolder;

const std::string kData = std::string(ORVALIS_TEST_DATA) + "/documents/";

// The rows go in as raw XML, so a caller has to escape its own texts. The prefixes are used
// without being declared, which a parser that processes namespaces would refuse. The XML
// declaration is 38 characters long, and one of the broken bodies below cuts it off by that
// number, so the two must change together.
std::string Content(const std::string& rows) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content><office:body><office:spreadsheet>"
         "<table:table table:name=\"T\">" +
         rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
}

std::string Package(const std::string& content) {
  return test::BuildZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", 0}, {"content.xml", content}});
}

TEST(OdsReader, ReadsASpreadsheetMadeByAnotherProgram) {
  TDocODSMinimal doc;
  ASSERT_TRUE(doc.LoadFromFile(kData + "list.ods"));
  const TStrArray2D& rows = doc.GetRows();
  // The checks below index up to rows[5], so another count has to end the test here.
  ASSERT_EQ(rows.size(), 6u);  // the last row is repeated three times
  EXPECT_EQ(rows[0], (TStrArray{"Path", "Size"}));
  EXPECT_EQ(rows[1], (TStrArray{"/home/user/a b.txt", "120"}));
  // Paragraphs joined by LF, a span's text without its markup; repeated columns filled; a
  // covered cell is an empty cell in its place.
  EXPECT_EQ(rows[2], (TStrArray{"/home/user/c & d.txt\nsecond paragraph", "x", "x", ""}));
  // The three copies of the repeated row must be alike and keep their full width: text in the
  // first cell, with its UTF-8 bytes and its angle brackets as plain characters, and an empty cell
  // as the last of 1001.
  for (std::size_t r = 3; r < 6; ++r) {
    ASSERT_EQ(rows[r].size(), 1001u);
    EXPECT_EQ(rows[r][0], "caf\xC3\xA9 <1>");
    EXPECT_EQ(rows[r][1000], "");
  }
}

// A repeat count that is no number or is negative counts as one, and blanks around a number do no
// harm: "x", "-4" and " 2 " give one, one and two cells. The attribute office:string-value is used
// where a cell has no paragraph; with one, the paragraph wins. Empty rows between others stay as
// empty rows, and a single one at the end does too, but the nine repeated empty rows at the end of
// the last case are dropped.
TEST(OdsReader, CellsAndRepeats) {
  struct Case {
    const char* what;
    std::string rows;
    TStrArray2D expected;
  } cases[] = {
      {"repeats",
       "<table:table-row><table:table-cell><text:p>A</text:p></table:table-cell><table:table-cell "
       "table:number-columns-repeated=\"3\"><text:p>B</text:p></table:table-cell><table:table-cell><text:p>C"
       "</text:p></table:table-cell></table:table-row>",
       {{"A", "B", "B", "B", "C"}}},
      {"bad repeat counts",
       "<table:table-row><table:table-cell table:number-columns-repeated=\"x\"><text:p>a</text:p>"
       "</table:table-cell><table:table-cell table:number-columns-repeated=\"-4\"/>"
       "<table:table-cell table:number-columns-repeated=\" 2 \"><text:p>b</text:p>"
       "</table:table-cell></table:table-row>",
       {{"a", "", "b", "b"}}},
      {"empty rows", "<table:table-row/><table:table-row><table:table-cell/></table:table-row>", {{}, {""}}},
      {"string value",
       "<table:table-row><table:table-cell office:string-value=\"v &amp; w\"/><table:table-cell "
       "office:string-value=\"ignored\"><text:p>p</text:p></table:table-cell></table:table-row>",
       {{"v & w", "p"}}},
      // A covered cell (under a merged one) is an empty cell in its place, its text unread.
      {"covered cells",
       "<table:table-row><table:table-cell table:number-columns-spanned=\"2\"><text:p>m</text:p>"
       "</table:table-cell><table:covered-table-cell><text:p>hidden</text:p>"
       "</table:covered-table-cell><table:table-cell><text:p>c1</text:p></table:table-cell>"
       "</table:table-row><table:table-row><table:covered-table-cell "
       "table:number-columns-repeated=\"2\"/><table:table-cell><text:p>x</text:p>"
       "</table:table-cell></table:table-row>",
       {{"m", "", "c1"}, {"", "", "x"}}},
      {"repeated rows",
       "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell><text:p>rep</text:p>"
       "</table:table-cell></table:table-row><table:table-row table:number-rows-repeated=\"2\"/>"
       "<table:table-row table:number-rows-repeated=\"x\"><table:table-cell><text:p>z</text:p>"
       "</table:table-cell></table:table-row><table:table-row table:number-rows-repeated=\"9\">"
       "<table:table-cell table:number-columns-repeated=\"5\"/></table:table-row>",
       {{"rep"}, {"rep"}, {"rep"}, {}, {}, {"z"}}},
  };
  ScratchFolder dir;
  for (const Case& c : cases) {
    test::WriteBytes(dir / "c.ods", Package(Content(c.rows)));
    // A new document for each case, so that rows or messages of the case before cannot pass for
    // the result of this one, although the file is overwritten under the same name.
    TDocODSMinimal doc;
    ASSERT_TRUE(doc.LoadFromFile(dir / "c.ods")) << c.what;
    EXPECT_EQ(doc.GetRows(), c.expected) << c.what;
  }
}

// Content that is not well-formed XML is refused with its reason, never read in part, and
// Python's XML parser refuses each of these bodies as well; the table that is read stands
// in a well-formed body.
TEST(OdsReader, BrokenContentIsRefusedWithItsReason) {
  const std::string row = "<table:table-row><table:table-cell><text:p>x</text:p></table:table-cell></table:table-row>";
  // Two equal rows: a change to the first leaves a whole second one behind it, so a reader that
  // skipped the broken spot and went on would still find a row and be caught.
  const std::string good = Content(row + row);
  // Replaces the first occurrence only, so of the two rows just the first is changed. A text that
  // does not occur makes replace() throw for its position, so a misspelt case cannot quietly test
  // the unchanged body.
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const auto cell = [&](const std::string& start) { return with("<table:table-cell>", start); };
  // Each body is judged twice, by the reader through reason and by expat through expatReads. The
  // two differ where the reader is stricter, and for the body without a table, which is
  // well-formed XML but no spreadsheet to load.
  struct Case {
    const char* what;
    std::string content;
    const char* reason;  // "" for a part that is read
    bool expatReads;     // expat takes it (every part that is read, and two more)
  } cases[] = {
      {"well-formed", good, "", true},
      {"a comment, a processing instruction and a reference", with("x</text:p>", "<!-- c -->&#x78;<?pi d?></text:p>"),
       "", true},
      // What XML parsers refuse: each would read as some other text, or as none.
      {"an undefined entity", with("x</text:p>", "x&foo;</text:p>"), "the undefined entity &foo;", false},
      {"a bare &", with("x</text:p>", "x & y</text:p>"), "an \"&\" that begins no reference", false},
      {"an & without its ;", with("x</text:p>", "x&amp</text:p>"), "an \"&\" that begins no reference", false},
      {"< in an attribute value", cell("<table:table-cell table:style-name=\"a<b\">"), "\"<\" in an attribute value",
       false},
      {"an attribute twice", cell("<table:table-cell table:a=\"1\" table:a=\"2\">"), "table:a given twice", false},
      {"an unquoted attribute", cell("<table:table-cell table:a=1>"), "without quotes", false},
      {"an attribute without a value", cell("<table:table-cell checked>"), "checked without a value", false},
      {"attributes not apart", cell("<table:table-cell table:a=\"1\"table:b=\"2\">"), "not apart", false},
      {"&#0;", with("x</text:p>", "x&#0;</text:p>"), "the character reference &#0;", false},
      {"&#x1;", with("x</text:p>", "x&#x1;</text:p>"), "the character reference &#x1;", false},
      {"byte 0x01", with("x</text:p>", "x\x01</text:p>"), "the control character 0x01", false},
      {"bytes FF FE in text", with("x</text:p>", "x\xFF\xFE</text:p>"), "the byte 0xFF", false},
      {"a UTF-16 byte order mark", "\xFF\xFE" + good, "UTF-16", false},
      {"junk after the root", good + "junk", "text after the root element", false},
      {"text before the root", with("?>", "?>x"), "text before the root element", false},
      {"]]> in text", with("x</text:p>", "x]]></text:p>"), "\"]]>\" in text", false},
      {"a comment holding --", with("x</text:p>", "x<!-- a -- b --></text:p>"), "a comment holding", false},
      {"a declaration not at the start", " " + good, "an XML declaration that does not begin the part", false},
      {"a tag name that is no name", with("<text:p>x</text:p>", "<1p>x</1p>"), "no XML name", false},
      {"an end tag holding more", with("x</text:p>", "x</text:p a=\"1\">"), "more than its name", false},
      {"no root element", "<?xml version=\"1.0\"?> ", "no root element", false},
      // Refused here while expat reads them: the entity of the document type is not
      // expanded, and the text is read as UTF-8 only.
      {"an entity of the document type",
       "<!DOCTYPE r [<!ENTITY e \"v\">]>" + with("x</text:p>", "&e;</text:p>").substr(38),
       "the reference &e; to an entity the document type defines (not read)", true},
      {"another encoding", with("UTF-8", "ISO-8859-1"), "the declared encoding ISO-8859-1", true},
      {"stray end tag before the table", "<a></a></b>" + good.substr(good.find("?>") + 2), "not well-formed", false},
      {"stray end tag between rows", Content(row + "</table:table-row>" + row), "not well-formed", false},
      {"end tag of another element", with("x</text:p>", "x</text:span>"), "not well-formed", false},
      {"end tag in another case", with("x</text:p>", "x</TEXT:P>"), "not well-formed", false},
      {"end tag with another prefix", with("x</text:p>", "x</office:p>"), "not well-formed", false},
      {"table closed by another name", with("</table:table>", "</table:tables>"), "not well-formed", false},
      {"broken after the table", with("</table:table>", "</table:table><table:table></table:row>"), "not well-formed",
       false},
      {"a second root element", good + "<office:document-content/>", "not well-formed", false},
      {"the root never closed", good.substr(0, good.rfind("</office:document-content>")), "not well-formed", false},
      {"a tag that never ends", good.substr(0, good.rfind("</office:document-content>")) + "</office:document-content",
       "not well-formed", false},
      {"table never closed", "<office:document-content><office:body><office:spreadsheet><table:table>",
       "not well-formed", false},
      {"no table", "<office:document-content><office:body/></office:document-content>", "no table", true},
  };
  ScratchFolder dir;
  std::string files;
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "b" + std::to_string(n++) + ".xml";
    test::WriteBytes(dir / name, c.content);
    // The quoted paths are collected in table order. Python gets them as its arguments and prints
    // one word for each in that order, so the position in its output tells the case.
    files += " '" + (dir / name) + "'";
    // The same bytes once more as a package, since the reader takes an archive and expat the bare
    // XML.
    test::WriteBytes(dir / "b.ods", Package(c.content));
    TDocODSMinimal doc;
    const bool read = doc.LoadFromFile(dir / "b.ods");
    if (*c.reason == '\0') {
      EXPECT_TRUE(read) << c.what << ": " << doc.LastError;
      // The bodies that are read differ in their markup but not in their text: the reference
      // &#x78; is "x", and the comment and the processing instruction beside it add nothing.
      EXPECT_EQ(doc.GetRows(), (TStrArray2D{{"x"}, {"x"}})) << c.what;
      continue;
    }
    EXPECT_FALSE(read) << c.what;
    // Rows found before the broken spot must not remain, or a caller could take part of a table
    // for the whole.
    EXPECT_TRUE(doc.GetRows().empty()) << c.what;
    // Looks for the reason as a part of the message, so the wording around it may change without
    // touching the table.
    EXPECT_NE(doc.LastError.find(c.reason), std::string::npos) << c.what << ": " << doc.LastError;
  }
  // Expat without namespace processing: the bodies declare no prefixes.
  constexpr const char* kParse = R"(import sys, xml.parsers.expat
for path in sys.argv[1:]:
    try:
        xml.parsers.expat.ParserCreate().Parse(open(path, 'rb').read(), True)
        print('ok', end=' ')
    except xml.parsers.expat.ExpatError:
        print('broken', end=' ')
)";
  test::TempFolder py;
  std::string out;
  // The reader's own checks have run by now, so without Python just the comparison with expat is
  // skipped.
  if (!test::RunPythonReader(py, kParse, files, out)) GTEST_SKIP() << "python3 is not installed";
  // Built in the form the script prints, a blank after each word, so that one comparison covers
  // the whole table.
  std::string expected;
  for (const Case& c : cases) expected += c.expatReads ? "ok " : "broken ";
  EXPECT_EQ(out, expected);
}

// Rows repeated beyond the sheet end at its last row; beyond the cells an import builds, the
// sheet is refused.
TEST(OdsReader, RepeatsAreBoundedByTheSheet) {
  ScratchFolder dir;
  test::WriteBytes(dir / "r.ods", Package(Content("<table:table-row table:number-rows-repeated=\"2000000\">"
                                                  "<table:table-cell><text:p>x</text:p></table:table-cell>"
                                                  "</table:table-row>")));
  TDocODSMinimal doc;
  // One column of 1048576 rows remains after the cut at the sheet's end, far more than 100 cells,
  // so this load fails.
  doc.MaxImportCells = 100;
  EXPECT_FALSE(doc.LoadFromFile(dir / "r.ods"));
  EXPECT_NE(doc.LastError.find("cells"), std::string::npos) << doc.LastError;
  // The limit is inclusive: one cell in each of the kSpreadsheetMaxRows rows makes exactly this
  // many, and the load succeeds. The warning below then counts the rest, 2000000 - 1048576 =
  // 951424.
  doc.MaxImportCells = kSpreadsheetMaxRows;
  ASSERT_TRUE(doc.LoadFromFile(dir / "r.ods"));
  EXPECT_EQ(doc.GetRows().size(), static_cast<std::size_t>(kSpreadsheetMaxRows));
  // The repeats beyond the last row held text: the load says what it left out.
  EXPECT_EQ(doc.LastWarning,
            "the data could not be loaded completely: 951424 cells beyond the last column (XFD) or row (1048576), "
            "or without a place, were left out");
}

// Rows beyond the sheet's last row are left out, not refused: with text the load says so,
// empty ones (formatting) are no loss. What lies within the sheet is kept.
TEST(OdsReader, RowsBeyondTheLastRowAreNamed) {
  // Together with the row "first" that the loop puts in front, these 1048575 empty rows fill the
  // sheet to its last row, so whatever follows lies outside.
  const std::string full =
      "<table:table-row table:number-rows-repeated=\"1048575\"><table:table-cell/></table:table-row>";
  const std::string cellX = "<table:table-cell><text:p>x</text:p></table:table-cell>";
  const struct {
    const char* what;
    std::string rows;
    // What the warning must count, in cells and not in rows: a row of one cell and a row of two
    // make three. In the second case one row less stands before the repeated one, so the first of
    // its three copies still fits and two are left out. An empty text means that no warning may
    // appear.
    const char* warning;
  } cases[] = {
      {"a row of text after the last",
       full + "<table:table-row>" + cellX + "</table:table-row><table:table-row>" + cellX + cellX +
           "</table:table-row>",
       "3 cells"},
      {"a repeated row of text across the last",
       full.substr(0, full.find("1048575")) + "1048574\">" +
           "<table:table-cell/></table:table-row><table:table-row "
           "table:number-rows-repeated=\"3\">" +
           cellX + "</table:table-row>",
       "2 cells"},
      {"empty rows after the last",
       full + "<table:table-row><table:table-cell/></table:table-row><table:table-row "
              "table:number-rows-repeated=\"9\"><table:table-cell/></table:table-row>",
       ""},
  };
  ScratchFolder dir;
  for (const auto& c : cases) {
    test::WriteBytes(dir / "b.ods", Package(Content("<table:table-row><table:table-cell><text:p>first</text:p>"
                                                    "</table:table-cell></table:table-row>" +
                                                    c.rows)));
    TDocODSMinimal doc;
    // Rows left out do not make the load fail; it is the warning that has to tell of them.
    ASSERT_TRUE(doc.LoadFromFile(dir / "b.ods")) << c.what << ": " << doc.LastError;
    ASSERT_FALSE(doc.GetRows().empty()) << c.what;
    EXPECT_EQ(doc.GetRows()[0], TStrArray{"first"}) << c.what;
    if (*c.warning == '\0') {
      EXPECT_EQ(doc.LastWarning, "") << c.what;
    } else {
      // The check goes on to the words after the count, so that "3 cells" is tied to the message
      // about the sheet's edge and not to the one about texts that were cut.
      EXPECT_TRUE(doc.LastWarning.starts_with(std::string("the data could not be loaded completely: ") + c.warning +
                                              " beyond the last column"))
          << c.what << ": " << doc.LastWarning;
    }
  }
}

// A cell longer than a cell holds is cut after 32767 characters, and the load says so; a
// cell repeated copies its text, which counts into MaxImportTextBytes.
TEST(OdsReader, LongCellsAreCutAndRepeatedTextsBounded) {
  // Grows by 10 bytes of XML at a time, which stand for four characters, to at least 4 MiB. That
  // is well over a million characters, far beyond what a cell holds.
  std::string huge;
  while (huge.size() < (std::size_t{4} << 20)) huge += "ab\xE2\x82\xAC&amp;";
  ScratchFolder dir;
  // The long text comes once as a paragraph and once as an attribute, as both ways must be cut
  // alike. The paragraph "second" lies behind the cut and must not show, and the cell "short"
  // proves that reading goes on after a cut.
  test::WriteBytes(dir / "l.ods", Package(Content("<table:table-row><table:table-cell><text:p>" + huge +
                                                  "</text:p><text:p>second</text:p></table:table-cell>"
                                                  "<table:table-cell office:string-value=\"" +
                                                  huge +
                                                  "\"/><table:table-cell><text:p>short</text:p></table:table-cell>"
                                                  "</table:table-row>")));
  TDocODSMinimal doc;
  ASSERT_TRUE(doc.LoadFromFile(dir / "l.ods")) << doc.LastError;
  ASSERT_EQ(doc.GetRows().size(), 1u);
  const TStrArray& row = doc.GetRows()[0];
  ASSERT_EQ(row.size(), 3u);
  // 32767 is 4 * 8191 + 3, so the expected text is 8191 whole groups, 49146 bytes, and the first
  // three characters of another. The cut goes by characters: the euro sign at its end keeps its
  // three bytes.
  std::string cut;  // "ab", the euro sign and "&": four characters in 6 bytes
  while (cut.size() < 6 * 8191) cut += "ab\xE2\x82\xAC&";
  cut += "ab\xE2\x82\xAC";
  EXPECT_EQ(row[0], cut);
  EXPECT_EQ(row[1], cut);
  EXPECT_EQ(row[2], "short");
  EXPECT_EQ(doc.LastWarning, "the data could not be loaded completely: 2 cells longer than 32767 characters were cut");

  // 1000 bytes repeated over 100 columns and 20 rows: 2,000,000 bytes of texts.
  test::WriteBytes(dir / "r.ods",
                   Package(Content("<table:table-row table:number-rows-repeated=\"20\"><table:table-cell "
                                   "table:number-columns-repeated=\"100\"><text:p>" +
                                   std::string(1000, 'x') + "</text:p></table:table-cell></table:table-row>")));
  // The two bounds lie on either side of the edge: 2000000 bytes are allowed by a bound of 2000000
  // and refused by 1999999.
  for (const std::int64_t bound : {std::int64_t{1999999}, std::int64_t{2000000}}) {
    TDocODSMinimal repeated;
    repeated.MaxImportTextBytes = bound;
    EXPECT_EQ(repeated.LoadFromFile(dir / "r.ods"), bound == 2000000) << bound;
    if (bound == 2000000) {
      EXPECT_EQ(repeated.GetRows().size(), 20u);
    } else {
      EXPECT_EQ(repeated.LastError, "the sheet's texts come to more than 1999999 bytes");
    }
  }
}

TEST(OdsReader, RepeatsAreBoundedByTheColumnLimit) {
  ScratchFolder dir;
  // "first" takes one of the 16384 columns, so 16383 of the repeated cells fit and "dropped" finds
  // no place. The count is near the upper end of 32 bits, so the reader has to bound it before it
  // builds cells.
  test::WriteBytes(dir / "r.ods",
                   Package(Content("<table:table-row><table:table-cell><text:p>first</text:p></table:table-cell>"
                                   "<table:table-cell table:number-columns-repeated=\"2000000000\"><text:p>x</text:p>"
                                   "</table:table-cell><table:table-cell><text:p>dropped</text:p></table:table-cell>"
                                   "</table:table-row>")));
  TDocODSMinimal doc;
  ASSERT_TRUE(doc.LoadFromFile(dir / "r.ods"));
  ASSERT_EQ(doc.GetRows().size(), 1u);
  // Ends the test on an empty row, for which front() and back() below would be undefined.
  ASSERT_EQ(doc.GetRows()[0].size(), static_cast<std::size_t>(kSpreadsheetMaxColumns));
  EXPECT_EQ(doc.GetRows()[0].front(), "first");
  EXPECT_EQ(doc.GetRows()[0].back(), "x");
  // The repeats beyond the last column and the cell after them are named.
  EXPECT_NE(doc.LastWarning.find(": " + std::to_string(2000000000 - 16383 + 1) + " cells beyond"), std::string::npos)
      << doc.LastWarning;

  // Rows of full width soon exceed the cells a sheet import may build.
  std::string rows;
  for (int i = 0; i < 5; ++i) {
    rows +=
        "<table:table-row><table:table-cell table:number-columns-repeated=\"16384\"><text:p>x</text:p>"
        "</table:table-cell></table:table-row>";
  }
  test::WriteBytes(dir / "r.ods", Package(Content(rows)));
  // Five rows of 16384 cells with text make 81920, more than the 65536 allowed here. Nothing can
  // be cut from rows full of text, so the load must fail and also clear the rows of the load
  // before.
  doc.MaxImportCells = 4 * 16384;
  EXPECT_FALSE(doc.LoadFromFile(dir / "r.ods"));
  EXPECT_TRUE(doc.GetRows().empty());
}

// Other programs end every row, and the sheet, with repeated empty cells up to the sheet's
// width. Within the cell limit they are read; beyond it the empty tail is cut instead of
// the sheet being refused.
TEST(OdsReader, EmptyRowEndsBeyondTheCellLimitAreCut) {
  ScratchFolder dir;
  // The cells of a row add up to the full width, 1 + 2 + 1 + 16380 = 16384. The two empty cells
  // lie between texts and must stay, whereas the 16380 at the end may go.
  std::string rows;
  for (int i = 0; i < 5; ++i) {
    rows += "<table:table-row><table:table-cell><text:p>r" + std::to_string(i) +
            "</text:p></table:table-cell><table:table-cell table:number-columns-repeated=\"2\"/><table:table-cell>"
            "<text:p>x</text:p></table:table-cell><table:table-cell table:number-columns-repeated=\"16380\"/>"
            "</table:table-row>";
  }
  // With the five rows before, these reach row 1048575, still within the sheet. Built as cells
  // they would go far beyond either limit used here, so the test also shows that they are not
  // counted.
  rows +=
      "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
      "table:number-columns-repeated=\"16384\"/></table:table-row>";
  test::WriteBytes(dir / "t.ods", Package(Content(rows)));
  TDocODSMinimal doc;
  // Room for four full rows, while the five with text would need 81920 cells. Cut behind their
  // last text they need four cells each.
  doc.MaxImportCells = 4 * 16384;
  ASSERT_TRUE(doc.LoadFromFile(dir / "t.ods"));
  ASSERT_EQ(doc.GetRows().size(), 5u);
  EXPECT_EQ(doc.GetRows()[4], (TStrArray{"r4", "", "", "x"}));

  // Within the limit the empty ends stay; the repeated empty rows at the end are the sheet's
  // formatting and are left out.
  doc.MaxImportCells = 6 * 16384;
  ASSERT_TRUE(doc.LoadFromFile(dir / "t.ods"));
  ASSERT_EQ(doc.GetRows().size(), 5u);
  EXPECT_EQ(doc.GetRows()[0].size(), 16384u);
  EXPECT_EQ(doc.GetRows()[4].size(), 16384u);
}

// A cell's text is all its paragraphs joined by LF, with blanks, tabs and line breaks
// expanded from their elements; spans give their text, annotations nothing.
TEST(OdsReader, CellTextsAreTheirParagraphs) {
  ScratchFolder dir;
  // An element text:s stands for as many blanks as its text:c says, and for one without it. The
  // references are decoded a single time, so "&amp;amp;" ends as "&amp;" and not as "&". Two empty
  // paragraphs still have the LF between them, which makes the last cell "\n".
  test::WriteBytes(
      dir / "p.ods",
      Package(Content("<table:table-row><table:table-cell><text:p>a<text:tab/>b<text:s text:c=\"3\"/>c<text:s/>"
                      "</text:p><text:p><text:span text:style-name=\"T1\">second</text:span> line<text:line-break/>"
                      "x</text:p></table:table-cell><table:table-cell><office:annotation><text:p>note</text:p>"
                      "</office:annotation><text:p>&lt;v&gt; &amp;amp;</text:p></table:table-cell>"
                      "<table:table-cell><text:p/><text:p/></table:table-cell></table:table-row>")));
  TDocODSMinimal doc;
  ASSERT_TRUE(doc.LoadFromFile(dir / "p.ods"));
  EXPECT_EQ(doc.GetRows(), (TStrArray2D{{"a\tb   c \nsecond line\nx", "<v> &amp;", "\n"}}));
}

TEST(OdsReader, FailuresGiveFalseAndEmptyRows) {
  ScratchFolder dir;
  // Opens 5000 rows and as many cells, each inside the one before, and closes none of them, so the
  // reader has to cope with 10000 open elements before it can refuse the part.
  std::string nested;
  for (int i = 0; i < 5000; ++i) nested += "<table:table-row><table:table-cell><text:p>x</text:p>";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not an archive", "<office:document-content/>"},
      {"no content", test::BuildZip({{"mimetype", "x", 0}})},
      {"empty content", Package("")},
      {"no table at the path", Package("<office:document-content><office:body><table:table/></office:body>"
                                       "</office:document-content>")},
      {"nested rows", Package(Content(nested))},
  };
  for (const Case& c : cases) {
    test::WriteBytes(dir / "f.ods", c.bytes);
    TDocODSMinimal doc;
    // Rows from before the load, so that the check for empty rows proves that a failed load clears
    // them and not merely that it adds none.
    doc.SetRows({{"old"}});
    EXPECT_FALSE(doc.LoadFromFile(dir / "f.ods")) << c.what;
    EXPECT_TRUE(doc.GetRows().empty()) << c.what;
  }
}

TEST(OdsWriter, DefaultContentAndPackage) {
  TDocODSMinimal doc;
  doc.SetRows({{"a", "b&c"}});
  // Compared as a whole, so the order of attributes and namespaces counts as well. The text stands
  // in office:string-value with its "&" escaped, and the namespace for links is absent because
  // CreateLinks is off.
  EXPECT_EQ(doc.BuildContentXML(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content office:version=\"1.2\" "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
            "xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><office:body><office:spreadsheet><table:table "
            "table:name=\"Sheet\"><table:table-row><table:table-cell office:value-type=\"string\" "
            "office:string-value=\"a\"/><table:table-cell office:value-type=\"string\" "
            "office:string-value=\"b&amp;c\"/></table:table-row></table:table></office:spreadsheet></office:body>"
            "</office:document-content>");
  // True even before a position is frozen, since the default zoom of 100 has to be stored too; the
  // lines at the end set both to 0 to get rid of the settings.
  EXPECT_TRUE(doc.NeedsSettings());
  // One frozen position gives HorizontalSplitMode 2 and leaves the vertical mode at 0, so the two
  // directions are written independently.
  doc.FreezePositionHorizontal = 1;
  const std::string settings = doc.BuildSettingsXML();
  EXPECT_NE(settings.find("<config:config-item config:name=\"HorizontalSplitMode\" config:type=\"short\">2"
                          "</config:config-item><config:config-item config:name=\"VerticalSplitMode\" "
                          "config:type=\"short\">0</config:config-item>"),
            std::string::npos);
  EXPECT_NE(settings.find("<config:config-item config:name=\"ZoomValue\" config:type=\"int\">100</config:config-item>"),
            std::string::npos);

  ScratchFolder dir;
  ASSERT_TRUE(doc.SaveToFile(dir / "out.ods"));
  ZipEntryInfoArray entries;
  ASSERT_EQ(TZipFileExtractor(dir / "out.ods").ListEntries(entries), ZipReadStatus::Ok);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Name, "mimetype");
  // Method 0 is stored without compression, so the media type can be read from the file's bytes
  // without unpacking.
  EXPECT_EQ(entries[0].Method, 0);
  EXPECT_EQ(entries[1].Name, "content.xml");
  EXPECT_EQ(entries[2].Name, "META-INF/manifest.xml");
  EXPECT_EQ(entries[3].Name, "settings.xml");
  // The media type stands at byte 38, right after the first local header and its name.
  EXPECT_EQ(test::ReadBytes(dir / "out.ods").substr(30, 54), "mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
  TDocODSMinimal back;
  ASSERT_TRUE(back.LoadFromFile(dir / "out.ods"));
  EXPECT_EQ(back.GetRows(), (TStrArray2D{{"a", "b&c"}}));
  // The target must be the one file in the folder, so saving may not leave a temporary file beside
  // it.
  EXPECT_EQ(test::ListTree(dir.Path()), std::vector<std::string>{"out.ods"});
  const int unzip = test::UnzipTest(dir / "out.ods");
  // A negative result stands for a missing unzip, and 0 for an archive it found no errors in.
  if (unzip < 0) GTEST_SKIP() << "unzip is not installed";
  EXPECT_EQ(unzip, 0);

  doc.Zoom = 0;
  doc.FreezePositionHorizontal = 0;
  EXPECT_FALSE(doc.NeedsSettings());
  // The manifest has to agree with the package: once no settings are needed it may not list
  // settings.xml either.
  EXPECT_EQ(doc.BuildManifestXML().find("settings.xml"), std::string::npos);
}

TEST(OdsWriter, TypesWidthsStylesAndLinks) {
  TDocODSMinimal doc;
  // The two rows give most typed columns one value that fits the type and one that does not. What
  // does not fit is written as a string with its text unchanged: "yes" is no boolean here, and
  // 2021-02-30 is no day of the calendar.
  doc.SetRows(
      {{"1", "2021-02-28", "12,5%", "0123456789a", "x", "y"}, {"yes", "2021-02-30", "n", "abcde", "ten", "=A1"}});
  doc.DynamicColumnWidth = true;
  // The entries go by position, one for each of the six columns; the empty fourth leaves that
  // column at its defaults. The first alone sets an alignment, so it alone gets a cell style.
  doc.ColumnSpecifications.Columns = {
      {csWidthDefault, 0, csAlignCenter, csDataBoolean},     {csWidthDefault, 0, csAlignDefault, csDataDate},
      {csWidthDefault, 0, csAlignDefault, csDataPercentage}, {},
      {csWidthDefault, 0, csAlignDefault, csDataNumber},     {csWidthDefault, 0, csAlignDefault, csDataFormula}};
  const std::string content = doc.BuildContentXML();
  // Looks for single pieces, so the parts between them may change. The width follows the longest
  // text: 11 characters in the fourth column give 2.2cm, while the three of "yes" in the first
  // still give 2cm. A percentage is stored as its fraction, "12,5%" as 0.125, and a formula column
  // writes "=A1" as text.
  for (const char* piece : {
           "<style:style style:name=\"col1\" style:family=\"table-column\"><style:table-column-properties "
           "style:column-width=\"2cm\" style:use-optimal-column-width=\"true\"/></style:style>",
           "<style:style style:name=\"col4\" style:family=\"table-column\"><style:table-column-properties "
           "style:column-width=\"2.2cm\" style:use-optimal-column-width=\"true\"/></style:style>",
           "<style:style style:name=\"cell_center\" style:family=\"table-cell\"><style:paragraph-properties "
           "fo:text-align=\"center\"/></style:style></office:automatic-styles>",
           "<table:table-column table:style-name=\"col1\" table:default-cell-style-name=\"cell_center\"/>"
           "<table:table-column table:style-name=\"col2\"/>",
           "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>",
           "<table:table-cell office:value-type=\"string\" office:string-value=\"yes\"/>",
           "<table:table-cell office:value-type=\"date\" office:date-value=\"2021-02-28\"/>",
           "<table:table-cell office:value-type=\"string\" office:string-value=\"2021-02-30\"/>",
           "<table:table-cell office:value-type=\"percentage\" office:value=\"0.125\"/>",
           "<table:table-cell office:value-type=\"string\" office:string-value=\"n\"/>",
           "<table:table-cell office:value-type=\"string\" office:string-value=\"ten\"/>",
           "<table:table-cell office:value-type=\"string\" office:string-value=\"=A1\"/>",
       }) {
    EXPECT_NE(content.find(piece), std::string::npos) << piece;
  }
  // Asking for a style name also registers the style.
  EXPECT_EQ(doc.GetCellStyleName(csAlignRight, true), "cell_right_wordwrap");
  EXPECT_EQ(doc.GetCellStyleName(csAlignDefault, true), "cell_wordwrap");
  EXPECT_EQ(doc.GetCellStyleName(csAlignDefault, false), "");
  EXPECT_EQ(doc.GetCellStyleName(csAlignRight, true), "cell_right_wordwrap");
  // The three are cell_center from building the content, cell_right_wordwrap and cell_wordwrap.
  // Asking a second time for the same style adds none, and neither does the default without word
  // wrap, whose name is empty.
  EXPECT_EQ(doc.CellStyles.size(), 3u);

  TDocODSMinimal links;
  links.CreateLinks = true;
  // The first cell holds a complete link between other text. In the second the end tag lacks its
  // ">", so it counts as no link and is written as an ordinary string with its markup escaped.
  links.SetRows({{"see <a href=\"docs\\a b.html\">manual</a> now", "<a href=\"x\">1</a", "7"}});
  // Two entries for three columns: the column of "7" has no specification, and building the
  // content has to manage without one.
  links.ColumnSpecifications.Columns = {{}, {csWidthDefault, 0, csAlignDefault, csDataNumber}};
  const std::string linked = links.BuildContentXML();
  // The namespace for links is declared once CreateLinks is on, which the exact comparison in the
  // test before shows to be absent otherwise.
  EXPECT_NE(linked.find("xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:fo="), std::string::npos);
  // A cell with a link is written as a paragraph, since an attribute could not hold the element
  // for the link. The backslash of the target becomes a slash, and its blank stays as it is.
  EXPECT_NE(linked.find("<table:table-cell office:value-type=\"string\"><text:p>see <text:a "
                        "xlink:href=\"docs/a b.html\">manual</text:a> now</text:p></table:table-cell>"),
            std::string::npos);
  EXPECT_NE(linked.find("<table:table-cell office:value-type=\"string\" office:string-value=\"&lt;a "
                        "href=&quot;x&quot;&gt;1&lt;/a\"/>"),
            std::string::npos);
}

}  // namespace ods_test
}  // namespace orv
