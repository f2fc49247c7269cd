// What the document writers make, read by other programs (Python's csv, zipfile and
// xml.etree, xmllint, LibreOffice headless), and what LibreOffice writes, read by the sheet
// readers: cells and texts must arrive unchanged on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_util.h"
#include "documents/csv_table.h"
#include "documents/csv_writer.h"
#include "documents/docx.h"
#include "documents/dom.h"
#include "documents/ods.h"
#include "documents/odt.h"
#include "documents/office_reader.h"
#include "documents/python_reader.h"
#include "documents/temp_folder.h"
#include "documents/xlsx.h"
#include "documents/zip.h"

namespace orv {
namespace outside_readers_test {

std::string HexOf(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : text) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// An ODS package as office programs write it: the content given, a manifest, the mimetype
// first and stored.
bool WriteOdsPackage(const test::TempFolder& dir, const std::string& name, const std::string& content) {
  std::filesystem::create_directories(dir / "pkg/META-INF");
  test::WriteBytes(dir / "pkg/mimetype", "application/vnd.oasis.opendocument.spreadsheet");
  test::WriteBytes(dir / "pkg/content.xml", content);
  test::WriteBytes(dir / "pkg/META-INF/manifest.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                   "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
                   "<manifest:file-entry manifest:full-path=\"/\" "
                   "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/><manifest:file-entry "
                   "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>");
  TZipperFilelist zipper(dir / name,
                         {dir / "pkg/mimetype", dir / "pkg/content.xml", dir / "pkg/META-INF/manifest.xml"});
  zipper.SetBaseFolder(dir / "pkg");
  zipper.StoreFirstEntry = true;
  return zipper.Zip();
}

// The rows LibreOffice reads from the file in dir, converted to CSV in dir/lo; why it could
// not, empty when it could.
std::string LibreOfficeCsvRows(const test::TempFolder& dir, const std::string& name, TStrArray2D& rows) {
  std::string log;
  if (!test::SofficeConvert(dir, "csv", {dir / name}, dir / "lo", log)) return "LibreOffice (soffice) is not installed";
  const std::string csvName = dir / ("lo/" + name.substr(0, name.rfind('.')) + ".csv");
  if (!std::filesystem::exists(csvName)) {
    if (!test::SofficeReads("csv")) return "LibreOffice Calc is not installed (libreoffice-calc-nogui)";
    ADD_FAILURE() << "LibreOffice Calc read no sheet from " << name << ": " << log;
    return {};
  }
  TDocCSV csv;
  if (!csv.LoadFromFile(csvName)) ADD_FAILURE() << "LibreOffice's CSV of " << name << " cannot be read";
  csv.GetRows(rows);
  return {};
}

// One line per row, the cells as hex joined by ",".
std::string HexRows(const TStrArray2D& rows) {
  std::string out;
  for (const TStrArray& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) out += (c > 0 ? "," : "") + HexOf(row[c]);
    out += '\n';
  }
  return out;
}

std::string ReadAll(const std::string& path) {
  return test::ReadBytes(path);
}

// Runs a shell command in the folder; its output (stdout and stderr) and exit status.
int RunShell(const std::string& command, std::string& out) {
  out.clear();
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A cell holding a lone LF or CR is quoted whatever the row separator, so that every CSV
// reader sees one row where the table has one.
TEST(OutsideReaders, CsvCellsWithLineBreaksStayInTheirRow) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const TStrArray2D rows = {{"id", "note"},     {"1", "first line\nsecond line"},
                            {"2", "cr\ronly"},  {"3", "crlf\r\nx"},
                            {"4", "plain"},     {"5", "\n"},
                            {"6", "q\"uote\nx"}};
  std::string arguments, expected;
  for (const char* rowEnd : {"\r\n", "\n", "\r"}) {
    TQuoteObj writer(rowEnd, ",", "\"", false);
    std::string text;
    writer.WriteTable(rows, text);
    const std::string name = "t" + std::to_string(arguments.size()) + ".csv";
    test::WriteBytes(dir / name, text);
    arguments += " " + (dir / name);
    expected += "=\n" + HexRows(rows);
  }
  constexpr const char* kCsv = R"(import sys, csv
for path in sys.argv[1:]:
    print('=')
    for row in csv.reader(open(path, newline='', encoding='utf-8')):
        print(','.join(c.encode().hex() for c in row))
)";
  std::string out;
  if (!test::RunPythonReader(dir, kCsv, arguments, out)) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(out, expected);
}

// Indentation, runs of blanks, blanks at the ends and tabs of a code file survive a DOCX and
// an ODT export read by LibreOffice.
TEST(OutsideReaders, WordDocumentsKeepBlanksAndTabs) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const TStrArray lines = {
      "def f(x):", "    return x  # two spaces", "\tif tab:", "        pass  ", " one leading", "a   b\t\tc", "", "  ",
      "end \t"};
  TDocDOCX docx;
  TDocODT odt;
  for (const std::string& line : lines) {
    docx.Page->AddParagraph(line, -1);
    odt.Page->AddParagraph(line, -1);
  }
  ASSERT_TRUE(docx.SaveToFile(dir / "code_docx.docx"));
  ASSERT_TRUE(odt.SaveToFile(dir / "code_odt.odt"));
  std::string log;
  if (!test::SofficeConvert(dir, "txt:Text (encoded):UTF8", {dir / "code_docx.docx", dir / "code_odt.odt"}, dir / "out",
                            log)) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
  std::string expected;
  for (const std::string& line : lines) expected += line + "\n";
  for (const char* name : {"code_docx.txt", "code_odt.txt"}) {
    std::string text = ReadAll(dir / ("out/" + std::string(name)));
    ASSERT_FALSE(text.empty()) << name << ": " << log;
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    std::string lf;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      lf += text[i];
    }
    if (!lf.ends_with('\n')) lf += '\n';
    EXPECT_EQ(HexOf(lf), HexOf(expected)) << name << "\n" << lf;
  }
}

// A tiny picture of each kind the size reader knows beyond PNG, GIF and JPEG.
std::string Bmp3x2() {
  std::string bmp = "BM";
  const auto le32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const auto le16 = [&](std::uint16_t v) {
    bmp += static_cast<char>(v & 0xFF);
    bmp += static_cast<char>(v >> 8);
  };
  const std::uint32_t rowBytes = 12;  // 3 pixels of 3 bytes, padded to 4
  le32(54 + rowBytes * 2);
  le32(0);
  le32(54);
  le32(40);
  le32(3);
  le32(2);
  le16(1);
  le16(24);
  le32(0);
  le32(rowBytes * 2);
  le32(2835);
  le32(2835);
  le32(0);
  le32(0);
  bmp += std::string(rowBytes * 2, '\x40');
  return bmp;
}

// Pictures of every kind get their size and a declared content type; LibreOffice opens the
// package and finds every picture. A file that is no picture is refused with a reason.
TEST(OutsideReaders, DocxPicturesOfEveryKindAreDeclaredAndSized) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  struct Picture {
    std::string file;
    std::string extension;
    std::string type;
    std::int32_t width, height;
  };
  std::vector<Picture> pictures = {{dir / "p.bmp", "bmp", "image/bmp", 3, 2}};
  test::WriteBytes(dir / "p.bmp", Bmp3x2());
  std::string out;
  // ImageMagick makes the TIFF and the WebP where it is installed.
  if (RunShell("convert -size 7x5 xc:red '" + (dir / "p.tiff") + "'", out) == 0) {
    pictures.push_back({dir / "p.tiff", "tiff", "image/tiff", 7, 5});
  }
  if (RunShell("convert -size 9x4 xc:blue '" + (dir / "p.webp") + "'", out) == 0) {
    pictures.push_back({dir / "p.webp", "webp", "image/webp", 9, 4});
  }
  TDocDOCX doc;
  doc.Page->AddParagraph("pictures", -1);
  for (const Picture& p : pictures) {
    TDocEmbeddedContentRec image;
    image.Kind = kDocEmbeddedImage;
    image.Source = p.file;
    doc.EmbeddedContent.push_back(image);
    doc.Page->AddContent(kDocContentImage, static_cast<std::int32_t>(doc.EmbeddedContent.size() - 1), "");
  }
  ASSERT_TRUE(doc.SaveToFile(dir / "pics.docx")) << doc.LastError;

  constexpr const char* kDocx = R"(import sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
types = ET.fromstring(z.read('[Content_Types].xml'))
defaults = {d.get('Extension'): d.get('ContentType') for d in types if d.tag.endswith('Default')}
for name in sorted(z.namelist()):
    if name.startswith('word/media/'):
        ext = name.rsplit('.', 1)[-1]
        print(name, defaults.get(ext))
WP = '{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}'
for e in ET.fromstring(z.read('word/document.xml')).iter(WP + 'extent'):
    print(e.get('cx'), e.get('cy'))
)";
  ASSERT_TRUE(test::RunPythonReader(dir, kDocx, " " + (dir / "pics.docx"), out)) << out;
  std::string expected;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    expected += "word/media/" + doc.EmbeddedContent[i].MediaName + " " + pictures[i].type + "\n";
    EXPECT_TRUE(doc.EmbeddedContent[i].MediaName.ends_with("." + pictures[i].extension));
  }
  for (const Picture& p : pictures) {
    expected += std::to_string(static_cast<std::int64_t>(p.width) * 361440 / 72) + " " +
                std::to_string(static_cast<std::int64_t>(p.height) * 361440 / 72) + "\n";
  }
  EXPECT_EQ(out, expected);

  // A file that is no picture: nothing is written, and the reason names the file.
  test::WriteBytes(dir / "notes.png", "these are notes, no picture");
  TDocDOCX bad;
  TDocEmbeddedContentRec image;
  image.Kind = kDocEmbeddedImage;
  image.Source = dir / "notes.png";
  bad.EmbeddedContent.push_back(image);
  bad.Page->AddContent(kDocContentImage, 0, "");
  EXPECT_FALSE(bad.SaveToFile(dir / "bad.docx"));
  EXPECT_NE(bad.LastError.find("notes.png"), std::string::npos) << bad.LastError;
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.docx"));

  // LibreOffice opens the package and keeps every picture (an ODT holds them in Pictures/).
  std::string log;
  if (!test::SofficeConvert(dir, "odt", {dir / "pics.docx"}, dir / "lo", log)) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
  constexpr const char* kOdt = R"(import sys, zipfile
print(len([n for n in zipfile.ZipFile(sys.argv[1]).namelist() if n.startswith('Pictures/')]))
)";
  ASSERT_TRUE(test::RunPythonReader(dir, kOdt, " " + (dir / "lo/pics.odt"), out)) << out << log;
  EXPECT_EQ(out, std::to_string(pictures.size()) + "\n") << log;
}

// A table beyond the sheet's 1,048,576 rows or 16,384 columns is refused with a reason,
// instead of being written for other programs to cut without a word.
TEST(OutsideReaders, XlsxRefusesTablesBeyondTheSheetLimits) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  // ODS alike.
  TDocODSMinimal wideOds;
  wideOds.SetRows({TStrArray(16385, "x")});
  EXPECT_FALSE(wideOds.SaveToFile(dir / "wide.ods"));
  EXPECT_NE(wideOds.LastError.find("an ODS sheet holds at most 1048576 rows and 16384 columns"), std::string::npos)
      << wideOds.LastError;
  EXPECT_FALSE(std::filesystem::exists(dir / "wide.ods"));
  TDocXLSXMinimal wide;
  wide.SetRows({TStrArray(16385, "x")});
  EXPECT_FALSE(wide.SaveToFile(dir / "wide.xlsx"));
  EXPECT_NE(wide.LastError.find("16384 columns"), std::string::npos) << wide.LastError;
  EXPECT_FALSE(std::filesystem::exists(dir / "wide.xlsx"));

  TDocXLSXMinimal tall;
  tall.SetRows(TStrArray2D(1048577, TStrArray{"1"}));
  EXPECT_FALSE(tall.SaveToFile(dir / "tall.xlsx"));
  EXPECT_NE(tall.LastError.find("1048576 rows"), std::string::npos) << tall.LastError;
  EXPECT_FALSE(std::filesystem::exists(dir / "tall.xlsx"));

  // At the limits the table is written.
  TDocXLSXMinimal full;
  full.SetRows({TStrArray(16384, "x")});
  EXPECT_TRUE(full.SaveToFile(dir / "full.xlsx"));
  EXPECT_TRUE(full.LastError.empty());
}

// A sheet that LibreOffice writes from a CSV file (numbers typed t="n", booleans, texts with
// tabs, runs of blanks and line breaks) reads back with every cell as the CSV had it.
TEST(OutsideReaders, SheetsWrittenByLibreOfficeReadBack) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "table.csv",
                   "name,count,price,note\n"
                   "apple,12,0.5,plain\n"
                   "pear,-3,1250.75,\"two  blanks and\ttab\"\n"
                   "plum,0,7,\"first line\nsecond line\"\n"
                   "fig,,,\"  lead and trail  \"\n");
  const TStrArray2D expected = {{"name", "count", "price", "note"},
                                {"apple", "12", "0.5", "plain"},
                                {"pear", "-3", "1250.75", "two  blanks and\ttab"},
                                {"plum", "0", "7", "first line\nsecond line"},
                                {"fig", "", "", "  lead and trail  "}};
  std::string log, more;
  if (!test::SofficeConvert(dir, "xlsx", {dir / "table.csv"}, dir / "lo", log) ||
      !test::SofficeConvert(dir, "ods", {dir / "table.csv"}, dir / "lo", more)) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
  if (!std::filesystem::exists(dir / "lo/table.xlsx") || !std::filesystem::exists(dir / "lo/table.ods")) {
    ASSERT_FALSE(test::SofficeReads("csv")) << "LibreOffice Calc converts CSV files but not these: " << log << more;
    GTEST_SKIP() << "LibreOffice Calc is not installed (libreoffice-calc-nogui)";
  }
  TDocXLSXMinimal xlsx;
  ASSERT_TRUE(xlsx.LoadFromFile(dir / "lo/table.xlsx"));
  EXPECT_EQ(HexRows(xlsx.GetRows()), HexRows(expected));
  TDocODSMinimal ods;
  ASSERT_TRUE(ods.LoadFromFile(dir / "lo/table.ods"));
  // LibreOffice writes the empty rest of each row and sheet as repeated cells; the cut
  // leaves the table's own cells.
  TStrArray2D rows = ods.GetRows();
  for (TStrArray& row : rows) row.resize(std::min<std::size_t>(row.size(), 4));
  while (!rows.empty() && std::all_of(rows.back().begin(), rows.back().end(), [](auto& c) { return c.empty(); }))
    rows.pop_back();
  EXPECT_EQ(HexRows(rows), HexRows(expected));
}

// SpreadsheetML's string escape both ways: cells that look like escapes arrive as they are in
// LibreOffice; LibreOffice's escapes are read as it meant them.
TEST(OutsideReaders, XlsxStringEscapesAsLibreOfficeReadsAndWritesThem) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const TStrArray2D ours = {{"_x000D_ end", "_x0009_tab", "a_x0001_b", "_x005F_x0041_"},
                            {"x_x00e9_", "__x0041__", "a_x0001", "_x_x0041_x"}};
  TDocXLSXMinimal xlsx;
  xlsx.SetRows(ours);
  xlsx.SheetName = "s_x0041_";  // the sheet's name is such a string too
  ASSERT_TRUE(xlsx.SaveToFile(dir / "ours.xlsx"));
  // Cells that LibreOffice writes in the escape, a formula's text result among them.
  test::WriteBytes(dir / "theirs.csv", "_x0041_,a_x0001_b,x_x00e9_,\"=\"\"f_x0041_\"\"\"\n");
  std::string log, more;
  if (!test::SofficeConvert(dir, "csv", {dir / "ours.xlsx"}, dir / "lo", log) ||
      !test::SofficeConvert(dir, "xlsx", {dir / "theirs.csv"}, dir / "lo", more) ||
      !test::SofficeConvert(dir, "ods", {dir / "ours.xlsx"}, dir / "lo", more)) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
  if (!std::filesystem::exists(dir / "lo/ours.csv") || !std::filesystem::exists(dir / "lo/theirs.xlsx")) {
    ASSERT_FALSE(test::SofficeReads("csv")) << "LibreOffice Calc converts CSV files but not these: " << log << more;
    GTEST_SKIP() << "LibreOffice Calc is not installed (libreoffice-calc-nogui)";
  }
  std::string content;
  ASSERT_EQ(TZipFileExtractor(dir / "lo/ours.ods").ExtractToString("content.xml", content), ZipReadStatus::Ok);
  EXPECT_NE(content.find("table:name=\"s_x0041_\""), std::string::npos);
  TDocCSV csv;
  ASSERT_TRUE(csv.LoadFromFile(dir / "lo/ours.csv"));
  TStrArray2D lo;
  csv.GetRows(lo);
  EXPECT_EQ(HexRows(lo), HexRows(ours)) << ReadAll(dir / "lo/ours.csv");
  TDocXLSXMinimal theirs;
  ASSERT_TRUE(theirs.LoadFromFile(dir / "lo/theirs.xlsx")) << theirs.LastError;
  EXPECT_EQ(HexRows(theirs.GetRows()), HexRows({{"_x0041_", "a_x0001_b", "x_x00e9_", "f_x0041_"}}));
}

// Shapes anchored in a cell (a frame's text box, a custom shape, a frame in a paragraph, under
// a prefix of the document's own choosing), notes, annotations and the ruby (phonetic) text
// over a base are no part of the cell's text; links and ruby bases are. LibreOffice reads the
// cells so too.
TEST(OutsideReaders, OdsCellsLeaveShapesNotesAnnotationsAndRubyTextOut) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const auto cell = [](const std::string& inner) {
    return "<table:table-cell office:value-type=\"string\">" + inner + "</table:table-cell>";
  };
  const std::string frame =
      "<draw:frame draw:z-index=\"0\" svg:width=\"2cm\" svg:height=\"1cm\" svg:x=\"0cm\" svg:y=\"0cm\">"
      "<draw:text-box><text:p>shape text</text:p><text:p>more</text:p></draw:text-box></draw:frame>";
  const std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
      "xmlns:d=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
      "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "office:version=\"1.2\"><office:body><office:spreadsheet><table:table table:name=\"S\">"
      "<table:table-column table:number-columns-repeated=\"7\"/><table:table-row>" +
      cell(frame + "<text:p>cellvalue</text:p>") +
      cell(
          "<text:p>a<text:note text:id=\"n1\" text:note-class=\"footnote\"><text:note-citation>1"
          "</text:note-citation><text:note-body><text:p>fn</text:p></text:note-body></text:note>b</text:p>") +
      cell(
          "<draw:custom-shape draw:z-index=\"1\" svg:width=\"1cm\" svg:height=\"1cm\" svg:x=\"0cm\" svg:y=\"0cm\">"
          "<text:p>custom</text:p></draw:custom-shape><text:p>v</text:p>") +
      cell("<text:p>x" + frame + "y</text:p>") +
      cell(
          "<d:frame svg:width=\"2cm\" svg:height=\"1cm\"><d:text-box><text:p>own prefix</text:p></d:text-box></d:frame>"
          "<text:p><text:a xlink:href=\"http://e.org/\">link</text:a></text:p>") +
      cell(
          "<office:annotation><dc:creator>me</dc:creator><text:p>note</text:p></office:annotation><text:p>val</"
          "text:p>") +
      cell(
          "<text:p>r<text:ruby text:style-name=\"Ru1\"><text:ruby-base>base</text:ruby-base><text:ruby-text>rt"
          "</text:ruby-text></text:ruby>s</text:p>") +
      "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
  ASSERT_TRUE(WriteOdsPackage(dir, "s.ods", content));
  TDocODSMinimal ods;
  ASSERT_TRUE(ods.LoadFromFile(dir / "s.ods")) << ods.LastError;
  const TStrArray2D expected = {{"cellvalue", "ab", "v", "xy", "link", "val", "rbases"}};
  EXPECT_EQ(HexRows(ods.GetRows()), HexRows(expected));

  TStrArray2D lo;
  const std::string missing = LibreOfficeCsvRows(dir, "s.ods", lo);
  if (!missing.empty()) GTEST_SKIP() << missing;
  EXPECT_EQ(HexRows(lo), HexRows(expected)) << ReadAll(dir / "lo/s.csv");
}

// A sheet with merged cells and repeated rows, written by hand as other programs write it,
// reads as LibreOffice reads it: covered cells are empty cells, repeated rows repeat.
TEST(OutsideReaders, OdsMergedCellsAndRepeatedRowsReadAsLibreOfficeReadsThem) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\"><office:body>"
      "<office:spreadsheet><table:table table:name=\"S\"><table:table-column table:number-columns-repeated=\"3\"/>"
      "<table:table-row><table:table-cell table:number-columns-spanned=\"2\" table:number-rows-spanned=\"1\" "
      "office:value-type=\"string\"><text:p>merged</text:p></table:table-cell><table:covered-table-cell/>"
      "<table:table-cell office:value-type=\"string\"><text:p>c1</text:p></table:table-cell></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell office:value-type=\"string\">"
      "<text:p>rep</text:p></table:table-cell><table:table-cell office:value-type=\"float\" office:value=\"5\">"
      "<text:p>5</text:p></table:table-cell><table:table-cell/></table:table-row>"
      "<table:table-row><table:covered-table-cell/><table:table-cell office:value-type=\"string\">"
      "<text:p>after covered</text:p></table:table-cell><table:table-cell/></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
      "table:number-columns-repeated=\"3\"/></table:table-row></table:table></office:spreadsheet></office:body>"
      "</office:document-content>";
  ASSERT_TRUE(WriteOdsPackage(dir, "m.ods", content));
  TDocODSMinimal ods;
  ASSERT_TRUE(ods.LoadFromFile(dir / "m.ods")) << ods.LastError;
  const TStrArray2D expected = {
      {"merged", "", "c1"}, {"rep", "5", ""}, {"rep", "5", ""}, {"rep", "5", ""}, {"", "after covered", ""}};
  EXPECT_EQ(HexRows(ods.GetRows()), HexRows(expected));

  TStrArray2D lo;
  const std::string missing = LibreOfficeCsvRows(dir, "m.ods", lo);
  if (!missing.empty()) GTEST_SKIP() << missing;
  EXPECT_EQ(HexRows(lo), HexRows(expected)) << ReadAll(dir / "lo/m.csv");
}

// CSV texts read by the table as Python's csv module reads them: a quote opens quoting only
// at the start of a field, and line breaks in quotes stay in their cell.
TEST(OutsideReaders, CsvTablesReadAsPythonReadsThem) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string texts[] = {
      "id,item\n1,Monitor 27\" wide\n2,Cable\n3,Plug\n",
      "a,b,c\nO'Brien,x,y\nq,r,'s'\n",
      "a,b\n1,\"x\r\ny\"\n2,z\n",
      "a,b\r\n\"say \"\"hi\"\"\",\"1\n2\"\r\nx\"\"y,\"\"\r\n",
      "k;v\n5\";\"q;r\"\n",
  };
  std::string expected, arguments;
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const std::string name = dir / ("t" + std::to_string(i) + ".csv");
    test::WriteBytes(name, texts[i]);
    arguments += " " + name;
    TDocCSV table;
    ASSERT_TRUE(table.LoadFromFile(name));
    TStrArray2D rows;
    table.GetRows(rows);
    expected += HexRows(rows) + "-\n";
  }
  constexpr const char* kCsv = R"(import sys, csv, io
for name in sys.argv[1:]:
    text = open(name, encoding='utf-8', newline='').read()
    dialect = csv.excel()
    dialect.delimiter = ';' if text.startswith('k;') else ','
    for row in csv.reader(io.StringIO(text, newline=''), dialect):
        print(','.join(c.encode().hex() for c in row))
    print('-')
)";
  std::string out;
  if (!test::RunPythonReader(dir, kCsv, arguments, out)) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(out, expected);
}

// The table exported as XML into a.xml (as attributes) and e.xml (as elements).
bool WriteXmlExports(const test::TempFolder& dir, const TStrArray2D& table) {
  TDocDOM doc;
  if (!doc.SaveToXML("root", "row", table, true, "\n")) return false;
  test::WriteBytes(dir / "a.xml", doc.GetAsText());
  if (!doc.SaveToXML("root", "row", table, false, "\n")) return false;
  test::WriteBytes(dir / "e.xml", doc.GetAsText());
  return true;
}

// XML export as attributes: header names equal once cleaned stay apart, and no name from
// the data becomes a namespace declaration or a reserved name.
TEST(OutsideReaders, XmlExportAttributeNamesAreUniqueAndNeverReserved) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const TStrArray2D table = {{"a:b", "a\tb", "a_b", "xmlns", "xmlns:p", "xml:lang", "XmlThing", "plain"},
                             {"1", "2", "3", "urn:x", "urn:y", "de", "t", "<&\"'>"}};
  ASSERT_TRUE(WriteXmlExports(dir, table));
  constexpr const char* kXml = R"(import sys, xml.etree.ElementTree as ET
a = ET.parse(sys.argv[1]).getroot()
row = a.find('row')
print(len(row.attrib), sorted(row.attrib.values()))
print(any(k.startswith('{') or k.lower().startswith('xml') for k in row.attrib))
e = ET.parse(sys.argv[2]).getroot().find('row')
print([c.text for c in e])
)";
  std::string out;
  if (!test::RunPythonReader(dir, kXml, " " + (dir / "a.xml") + " " + (dir / "e.xml"), out)) {
    GTEST_SKIP() << "python3 is not installed";
  }
  EXPECT_EQ(out,
            "8 ['1', '2', '3', '<&\"\\'>', 'de', 't', 'urn:x', 'urn:y']\nFalse\n"
            "['1', '2', '3', 'urn:x', 'urn:y', 'de', 't', '<&\"\\'>']\n");
}

// XML export names keep to the name characters both editions of XML 1.0 in use allow: a
// character only the fifth edition allows (the euro sign, the numero sign, a title-case
// letter, a small roman numeral) becomes "_" as one neither allows does, so that expat-based
// readers (ElementTree) read the file too. Letters both allow stay.
TEST(OutsideReaders, XmlExportNamesReadInEveryXmlReader) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const TStrArray2D table = {{"Preis \xE2\x82\xAC", "\xE2\x84\x96", "\xC7\x85x", "\xE2\x85\xB7y", "Temp \xC2\xB0\x43",
                              "m\xC2\xB2", "\xC3\xA9t\xC3\xA9", "\xCE\xA9\xD0\x96"},
                             {"1", "2", "3", "4", "5", "6", "7", "8"}};
  ASSERT_TRUE(WriteXmlExports(dir, table));
  constexpr const char* kXml = R"(import sys, xml.etree.ElementTree as ET
print(list(ET.parse(sys.argv[1]).getroot().find('row').attrib))
print([c.tag for c in ET.parse(sys.argv[2]).getroot().find('row')])
)";
  std::string out;
  if (!test::RunPythonReader(dir, kXml, " " + (dir / "a.xml") + " " + (dir / "e.xml"), out)) {
    GTEST_SKIP() << "python3 is missing: " << out;
  }
  const std::string names = "['Preis__', '_', '_x', '_y', 'Temp__C', 'm_', '\xC3\xA9t\xC3\xA9', '\xCE\xA9\xD0\x96']\n";
  EXPECT_EQ(out, names + names);
}

// Tree edits act on the characters a text stands for and write markup back escaped; what
// stands after the root element, comments and CDATA are kept as read.
TEST(OutsideReaders, TreeEditsKeepTheDocumentWellFormed) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string source =
      "<?xml version=\"1.0\"?>\n<r><a>x &amp; y</a><!-- inner <b> --><b t=\"q&amp;a\">&lt;t&gt;</b>"
      "<c><![CDATA[<raw>]]></c><d>&nbsp;n</d></r>\n<!-- c -->\n<?pi after?>\n";
  TDocDOM doc;
  doc.LoadFromText(source);
  EXPECT_EQ(doc.GetAsText(), source);  // read and written unchanged
  doc.ChangeCaseInnerTextsAll(1);
  doc.PrependToInnerTextsSelected("b", "<&");
  doc.ChangeCaseAttributeValuesAll(1);
  doc.AddAttribute("n", "1 < 2 & \"3\"", "a", false);
  const std::string edited = doc.GetAsText();
  EXPECT_EQ(edited,
            "<?xml version=\"1.0\"?>\n<r><a n='1 &lt; 2 &amp; \"3\"'>X &amp; Y</a><!-- inner <b> -->"
            "<b t=\"Q&amp;A\">&lt;&amp;&lt;T&gt;</b><c><![CDATA[<raw>]]></c><d>&nbsp;N</d></r>\n<!-- c -->\n"
            "<?pi after?>\n");
  // xmllint reads the result (the HTML entity aside).
  test::WriteBytes(dir / "e.xml", [&] {
    std::string xml = edited;
    xml.replace(xml.find("&nbsp;"), 6, "&#160;");
    return xml;
  }());
  std::string out;
  const int status = RunShell("xmllint --noout '" + (dir / "e.xml") + "'", out);
  if (status == 127) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_EQ(status, 0) << out;
}

// The SQL exports load into a MariaDB server (run once, in bootstrap mode, on a fresh data
// folder) and read back byte for byte: names that either server reserves (PORTION and
// CURRENT_ROLE are MariaDB's own) and names with back quotes, values with quotes,
// backslashes, NUL and line breaks; INSERT one statement per row and as one statement, then
// UPDATE keyed on the first column. (The bootstrap reader drops CR at line ends, so no
// value holds one.)
TEST(OutsideReaders, SqlLoadsIntoMariaDbByteForByte) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  std::string where;
  if (RunShell("command -v mariadbd", where) != 0) GTEST_SKIP() << "mariadbd is not installed (mariadb-server-core)";
  const TStrArray header = {"id",
                            "portion",
                            "current_role",
                            "delete_domain_id",
                            "stats_persistent",
                            "page_checksum",
                            "ref_system_id",
                            "select",
                            "a`b",
                            "first name",
                            "2nd"};
  TStrArray2D rows = {header};
  for (int r = 1; r <= 3; ++r) {
    TStrArray row;
    for (std::size_t c = 0; c < header.size(); ++c) row.push_back(std::to_string(r) + "." + std::to_string(c));
    rows.push_back(row);
  }
  rows[1][1] = "a\"b'c\\";
  rows[1][2] = std::string("nul\0x\\0", 7);
  rows[1][3] = "line\nbreak\n";
  rows[2][4] = "\xC3\xA4\xF0\x9F\x98\x80 `x` ); DROP TABLE t; --";
  rows[2][5] = "";
  rows[3][6] = "\\";
  TDocCSV csv;
  csv.Rows = rows;
  std::string perRow, combined, update;
  csv.ToSQLInsert("portion", 0, false, "\r\n", perRow);
  csv.ToSQLInsert("current_role", 0, true, "\n", combined);
  TStrArray2D changed = rows;
  changed[2][1] = "new \"value\"\\";
  changed[3][7] = std::string("\0", 1);
  csv.Rows = changed;
  csv.ToSQLUpdate("portion", 0, "\n", update);
  test::WriteBytes(dir / "per-row.sql", perRow);
  test::WriteBytes(dir / "combined.sql", combined);
  test::WriteBytes(dir / "update.sql", update);
  std::string names;
  for (const std::string& name : header) names += HexOf(name) + "\n";
  test::WriteBytes(dir / "names.hex", names);

  // The tables are made by the script; then the exports run as they are, and each table is
  // read back as hex.
  constexpr const char* kLoad = R"(import sys, os, subprocess, binascii
work = sys.argv[1]
names = [binascii.unhexlify(n) for n in open(os.path.join(work, 'names.hex')).read().split()]
q = lambda n: b'`' + n.replace(b'`', b'``') + b'`'
columns = b', '.join(q(n) + b' LONGBLOB' for n in names)
select = lambda table, out: (b'SELECT CONCAT_WS(",", ' + b', '.join(b'HEX(' + q(n) + b')' for n in names) +
                             b') FROM ' + q(table) + b' ORDER BY ' + q(names[0]) + b" INTO OUTFILE '" +
                             os.path.join(work, out).encode() + b"';\n")
part = lambda name: open(os.path.join(work, name), 'rb').read() + b'\n'
script = (b'SET NAMES binary;\nCREATE DATABASE d;\nUSE d;\n' +
          b'CREATE TABLE `portion` (' + columns + b') ENGINE=Aria;\n' +
          b'CREATE TABLE `current_role` (' + columns + b') ENGINE=Aria;\n' +
          part('per-row.sql') + part('combined.sql') + select(b'current_role', 'combined.out') +
          part('update.sql') + select(b'portion', 'updated.out'))
os.mkdir(os.path.join(work, 'data'))
r = subprocess.run(['mariadbd', '--no-defaults', '--bootstrap', '--datadir=' + os.path.join(work, 'data'),
                    '--user=' + os.environ.get('USER', 'root'), '--skip-grant-tables', '--innodb=OFF',
                    '--default-storage-engine=Aria', '--default-tmp-storage-engine=Aria', '--skip-log-bin',
                    '--log-error=' + os.path.join(work, 'server.log')], input=script, capture_output=True)
if r.returncode != 0:
    print('server failed', r.returncode, open(os.path.join(work, 'server.log')).read()[-2000:])
for out in ('combined.out', 'updated.out'):
    print(open(os.path.join(work, out)).read() if os.path.exists(os.path.join(work, out)) else out + ' missing')
)";
  std::string out;
  if (!test::RunPythonReader(dir, kLoad, " '" + dir.path() + "'", out)) GTEST_SKIP() << "python3 is not installed";
  const auto upperHexRows = [](const TStrArray2D& table) {
    std::string text;
    for (std::size_t r = 1; r < table.size(); ++r) {
      for (std::size_t c = 0; c < table[r].size(); ++c) text += (c > 0 ? "," : "") + HexOf(table[r][c]);
      text += '\n';
    }
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    return text;
  };
  EXPECT_EQ(out, upperHexRows(rows) + "\n" + upperHexRows(changed) + "\n");
}

// The HTML table export follows the XML builder's rule: NUL and the other characters no
// document may hold become blanks, so that an XML reader takes the table, and CR is a
// reference, so that neither an XML nor an HTML reader (html5lib) makes it LF.
TEST(OutsideReaders, HtmlTableHoldsNoForbiddenCharacters) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  TDocCSV csv;
  csv.Rows = {{std::string("a\0b", 3),
               "c\x01\x1F"
               "d",
               "tab\tx"},
              {"\xEF\xBF\xBE", "<&>", "ok"},
              {"cr\rx", "crlf\r\n\x01", "lf\nx"}};
  std::string html;
  csv.ToHTMLTable("\n", html);
  test::WriteBytes(dir / "t.html", html);
  constexpr const char* kHtml = R"(import sys, xml.etree.ElementTree as ET
for tr in ET.parse(sys.argv[1]).getroot():
    print([td.text or '' for td in tr])
)";
  const std::string expected = "['a b', 'c  d', 'tab\\tx']\n[' ', '<&>', 'ok']\n['cr\\rx', 'crlf\\r\\n ', 'lf\\nx']\n";
  std::string out;
  if (!test::RunPythonReader(dir, kHtml, " " + (dir / "t.html"), out)) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(out, expected);
  const std::string python = test::PythonWithModule("html5lib");
  if (python.empty()) GTEST_SKIP() << "html5lib (python3-html5lib) is not installed";
  constexpr const char* kHtml5 = R"(import sys, html5lib
for tr in html5lib.parseFragment(open(sys.argv[1], 'rb').read(), namespaceHTMLElements=False).iter('tr'):
    print([td.text or '' for td in tr])
)";
  ASSERT_TRUE(test::RunPythonReader(dir, kHtml5, " " + (dir / "t.html"), out, python));
  EXPECT_EQ(out, expected);
}

}  // namespace outside_readers_test
}  // namespace orv
