// Tables through the job and the probe, read back by other programs: Python's csv, a reader
// of MySQL's string and name syntax, xml.etree, xmllint and LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "codepages/catalogue.h"
#include "common/test_util.h"
#include "conversion/morvel.h"
#include "documents/office_reader.h"
#include "documents/python_reader.h"
#include "documents/temp_folder.h"
#include "platform/utf8.h"
#include "textfiles/codepage_settings.h"
#include "textfiles/dispatch.h"
#include "textfiles/test_util.h"

namespace orv {
namespace tables_outside_test {

const std::string kProbe = ORVALIS_PROBE;

// Runs the probe with the arguments; its stdout (stderr joins it).
std::string Probe(const std::string& arguments) {
  return test::RunCommand(kProbe + " " + arguments + " 2>&1");
}

// Prints the rows of each CSV file named after the field separator as Python's csv module
// reads them.
constexpr const char* kCsvRows = R"(import sys, csv
for name in sys.argv[2:]:
    print(list(csv.reader(open(name, newline='', encoding='utf-8'), delimiter=sys.argv[1])))
)";

std::string PythonRows(const test::TempFolder& dir, const std::string& files, const std::string& separator = ",") {
  std::string out;
  if (!test::RunPythonReader(dir, kCsvRows, " '" + separator + "'" + files, out)) return "python3 is missing";
  return out;
}

// A quote opens quoting only at the start of a field: the inch sign in a field is a
// character, and a table action rewrites the file with all its rows.
TEST(TablesOutside, QuotesInsideFieldsOpenNothing) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "inch.csv", "id,item\n1,Monitor 27\" wide\n2,Cable\n3,Plug\n");
  test::WriteBytes(dir / "c.list", "REPLACE_IN_CELLS ALL:ALL Cable CABLE\n");
  EXPECT_EQ(Probe("actions " + (dir / "c.list") + " " + (dir / "inch.csv") + " " + (dir / "out.csv")), "1\n");
  // An apostrophe around one field does not become the quote of a file with O'Brien in it.
  test::WriteBytes(dir / "ob.csv", "a,b,c\nO'Brien,x,y\nq,r,'s'\n");
  test::WriteBytes(dir / "ob-read.csv", Probe("sheet " + (dir / "ob.csv")));
  test::WriteBytes(dir / "inch-read.csv", Probe("sheet " + (dir / "inch.csv")));
  EXPECT_EQ(PythonRows(dir, " " + (dir / "out.csv") + " " + (dir / "ob-read.csv") + " " + (dir / "ob.csv") + " " +
                                (dir / "inch-read.csv") + " " + (dir / "inch.csv")),
            "[['id', 'item'], ['1', 'Monitor 27\" wide'], ['2', 'CABLE'], ['3', 'Plug']]\n"
            "[['a', 'b', 'c'], [\"O'Brien\", 'x', 'y'], ['q', 'r', \"'s'\"]]\n"
            "[['a', 'b', 'c'], [\"O'Brien\", 'x', 'y'], ['q', 'r', \"'s'\"]]\n"
            "[['id', 'item'], ['1', 'Monitor 27\" wide'], ['2', 'Cable'], ['3', 'Plug']]\n"
            "[['id', 'item'], ['1', 'Monitor 27\" wide'], ['2', 'Cable'], ['3', 'Plug']]\n");
}

// A CR LF inside a quoted cell does not make CR LF the row separator of a file whose rows end
// in LF; and every line break of a text that mixes them ends a paragraph of an office export.
TEST(TablesOutside, LineBreaksInsideQuotesEndNoRow) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "q.csv", "a,b\n1,\"x\r\ny\"\n2,z\n");
  test::WriteBytes(dir / "z.list", "REPLACE_IN_CELLS ALL:ALL z Z\n");
  EXPECT_EQ(Probe("actions " + (dir / "z.list") + " " + (dir / "q.csv") + " " + (dir / "out.csv")), "1\n");
  EXPECT_EQ(test::ReadBytes(dir / "out.csv"), "a,b\n1,\"x\r\ny\"\n2,Z\n");
  EXPECT_EQ(PythonRows(dir, " " + (dir / "out.csv")), "[['a', 'b'], ['1', 'x\\r\\ny'], ['2', 'Z']]\n");

  test::WriteBytes(dir / "m.txt", "a\nb\nc\r\nd\n");
  EXPECT_EQ(Probe("export " + (dir / "m.txt") + " " + (dir / "m.docx")), "4\n");
  EXPECT_EQ(Probe("export " + (dir / "m.txt") + " " + (dir / "m.odt")), "4\n");
  std::string out;
  if (!test::RunPythonReader(dir, test::kDocumentParagraphsScript, " " + (dir / "m.docx") + " " + (dir / "m.odt"),
                             out)) {
    GTEST_SKIP() << "python3 is not installed";
  }
  EXPECT_EQ(out, "['a', 'b', 'c', 'd']\n['a', 'b', 'c', 'd']\n");
}

// CSV files joined into a sheet, the last without a final line break: no cell keeps a CR.
TEST(TablesOutside, JoinedSheetsHoldTheJoinedRows) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "j1.csv", "a,b\r\n1,2\r\n");
  test::WriteBytes(dir / "j3.csv", "6,7");
  for (const char* target : {"t.xlsx", "u.ods", "v.csv"}) {
    EXPECT_EQ(Probe("join " + (dir / target) + " " + (dir / "j1.csv") + " " + (dir / "j3.csv")), "4\n") << target;
  }
  std::string log;
  if (!test::SofficeConvert(dir, "csv", {dir / "t.xlsx", dir / "u.ods"}, dir / "lo", log)) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
  if (!std::filesystem::exists(dir / "lo/t.csv")) {
    ASSERT_FALSE(test::SofficeReads("csv")) << "LibreOffice Calc read no sheet from t.xlsx: " << log;
    GTEST_SKIP() << "LibreOffice Calc is not installed";
  }
  EXPECT_EQ(PythonRows(dir, " " + (dir / "lo/t.csv") + " " + (dir / "lo/u.csv") + " " + (dir / "v.csv")),
            "[['a', 'b'], ['1', '2'], ['6', '7']]\n"
            "[['a', 'b'], ['1', '2'], ['6', '7']]\n"
            "[['a', 'b'], ['1', '2'], ['6', '7']]\n");
}

// A table wider than a sheet is refused for ODS as for XLSX: nothing is written, and the
// job says why.
TEST(TablesOutside, OdsBeyondTheSheetIsRefusedWithAReason) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  std::string row = "c";
  for (int i = 1; i < 16385; ++i) row += ",c";
  test::WriteBytes(dir / "wide.csv", row + "\n");
  TMorvelObj job;
  job.Export.AllowExportAsSpreadsheet = true;
  ASSERT_TRUE(job.LoadFile(dir / "wide.csv"));
  EXPECT_EQ(job.SaveFile(dir / "wide.ods"), crWriteFailed);
  EXPECT_NE(job.FailureReason.find("16384 columns"), std::string::npos) << job.FailureReason;
  EXPECT_NE(job.FailureReason.find("ODS"), std::string::npos) << job.FailureReason;
  EXPECT_FALSE(std::filesystem::exists(dir / "wide.ods"));
}

// The SQL export in its MySQL dialect, read back by a tokenizer of MySQL's string and name
// syntax: names that are reserved words, start with a digit or are empty are quoted, and
// every cell comes back as Python's csv reads it, NUL, quotes and backslashes included.
TEST(TablesOutside, SqlInsertReadsBackWithMySqlSyntax) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "t.csv",
                   "select,from,order,1st,,a b,Table,`x`,plain_1\n"
                   "x\\,\"q\"\"r\",3\\n,\"multi\r\nline\",'s',\xC3\xA9,\"a,b\"," +
                       std::string("\"n\0l\"", 5) + ",\\\\\n,,,,,,,,\n");
  EXPECT_EQ(Probe("export --table sql " + (dir / "t.csv") + " " + (dir / "t.sql")), "1\n");
  constexpr const char* kMySql = R"(import sys, csv
RESERVED = {'SELECT', 'FROM', 'ORDER', 'TABLE', 'INSERT', 'INTO', 'VALUES', 'KEY', 'GROUP', 'WHERE'}
ESCAPES = {'0': '\0', 'b': '\b', 'n': '\n', 'r': '\r', 't': '\t', 'Z': '\x1a'}
def tokens(text):
    i = 0
    while i < len(text):
        c = text[i]
        if c.isspace():
            i += 1
        elif c in '(),;':
            yield ('p', c); i += 1
        elif c == '`':
            j, name = i + 1, ''
            while True:
                if text[j] == '`' and text[j + 1:j + 2] == '`': name += '`'; j += 2
                elif text[j] == '`': break
                else: name += text[j]; j += 1
            if name == '': raise SystemExit('empty quoted name')
            yield ('name', name); i = j + 1
        elif c in '"\'':
            j, value = i + 1, ''
            while True:
                d = text[j]
                if d == '\\': value += ESCAPES.get(text[j + 1], text[j + 1]); j += 2
                elif d == c and text[j + 1:j + 2] == c: value += c; j += 2
                elif d == c: break
                elif d == '\0': raise SystemExit('raw NUL in a string')
                else: value += d; j += 1
            yield ('string', value); i = j + 1
        elif c.isalnum() or c == '_':
            j = i
            while j < len(text) and (text[j].isalnum() or text[j] == '_'): j += 1
            word = text[i:j]
            if word[0].isdigit(): raise SystemExit('bare name starting with a digit: ' + word)
            yield ('word', word); i = j
        else:
            raise SystemExit('unexpected character %r' % c)
def name(t):
    if t[0] == 'name': return t[1]
    if t[0] == 'word' and t[1].upper() not in RESERVED: return t[1]
    raise SystemExit('not a name: %r' % (t,))
toks = list(tokens(open(sys.argv[1], encoding='utf-8', newline='').read()))
rows = list(csv.reader(open(sys.argv[2], encoding='utf-8', newline='')))
i, got = 0, []
while i < len(toks):
    assert [t[1].upper() for t in toks[i:i + 2]] == ['INSERT', 'INTO'], toks[i:i + 2]
    table = name(toks[i + 2]); i += 3
    assert toks[i] == ('p', '('); i += 1
    names = []
    while toks[i] != ('p', ')'):
        names.append(name(toks[i])); i += 1
        if toks[i] == ('p', ','): i += 1
    assert toks[i + 1][1].upper() == 'VALUES' and toks[i + 2] == ('p', '('), toks[i:i + 3]
    i += 3
    values = []
    while toks[i] != ('p', ')'):
        assert toks[i][0] == 'string', toks[i]
        values.append(toks[i][1]); i += 1
        if toks[i] == ('p', ','): i += 1
    assert toks[i + 1] == ('p', ';'); i += 2
    got.append(values)
print(table, names)
print(got == rows[1:], len(got))
)";
  std::string out;
  if (!test::RunPythonReader(dir, kMySql, " " + (dir / "t.sql") + " " + (dir / "t.csv"), out)) {
    GTEST_SKIP() << "python3 is not installed";
  }
  EXPECT_EQ(out, "table ['select', 'from', 'order', '1st', '5', 'a b', 'Table', '`x`', 'plain_1']\nTrue 2\n")
      << test::ReadBytes(dir / "t.sql");
}

// The XML export's element names from different headers stay different elements.
TEST(TablesOutside, XmlElementNamesAreUnique) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "t.csv", "a b,a:b,a\tb,,,a_b\n1,2,3,4,5,6\n");
  EXPECT_EQ(Probe("export --table xml " + (dir / "t.csv") + " " + (dir / "t.xml")), "1\n");
  const std::string lint = test::RunCommand("xmllint --noout '" + (dir / "t.xml") + "' 2>&1 && echo ok");
  if (!test::HaveTool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_EQ(lint, "ok\n");
  constexpr const char* kXml = R"(import sys, xml.etree.ElementTree as ET
row = ET.parse(sys.argv[1]).getroot().find('row')
tags = [c.tag for c in row]
print(len(tags), len(set(tags)), [c.text for c in row])
)";
  std::string out;
  if (!test::RunPythonReader(dir, kXml, " " + (dir / "t.xml"), out)) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(out, "6 6 ['1', '2', '3', '4', '5', '6']\n");
}

// NUL, the other control characters but tab and line ends, U+FFFE and U+FFFF in every export
// built on XML: XLSX keeps them in its own escape, which LibreOffice reads back as those
// characters; the XML and HTML tables and the ODS, DOCX and ODT packages have no escape for
// them (HTML's "&#1;" is as wrong as the character), so each becomes the replacement for
// characters the target cannot store, and the conversion says so. Every XML part is read by
// expat, the packages by LibreOffice, which loads them with all their rows. The ODS sheet is
// named as the XLSX one is (":", "*", "?" and the like made "_").
TEST(TablesOutside, ControlCharactersAreKeptByAnEscapeOrReplacedAndSaid) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "f.csv", std::string("a,b\r\nx\xEF\xBF\xBEy,\xEF\xBF\xBF\x01z\r\nnul\0,\x0B\x1F\r\nlast,row\r\n", 37));
  const std::string warning = "orvalis-probe: warning: characters the target encoding cannot store were replaced\n";
  const struct {
    const char* options;
    std::string target;
    const char* result;
    bool replaced;
  } cases[] = {
      {"--table xml ", dir / "f.xml", "1\n", true},   {"--table html ", dir / "f.html", "1\n", true},
      {"", dir / "sx.xlsx", "4\n", false},           {"", dir / "so.ods", "4\n", true},
      {"", dir / "x:y*z?w.ods", "4\n", true},        {"", dir / "d.docx", "4\n", true},
      {"", dir / "o.odt", "4\n", true},
  };
  for (const auto& c : cases) {
    // The result on stdout, the warning on stderr.
    std::string said =
        Probe(std::string("export ") + c.options + "--read-enc utf-8 " + (dir / "f.csv") + " '" + c.target + "'");
    const std::size_t at = said.find(warning);
    EXPECT_EQ(at != std::string::npos, c.replaced) << c.target << ": " << said;
    if (at != std::string::npos) said.erase(at, warning.size());
    EXPECT_EQ(said, c.result) << c.target;
  }
  std::string log;
  const bool office = test::SofficeConvert(dir, "csv:Text - txt - csv (StarCalc):44,34,76",
                                           {dir / "sx.xlsx", dir / "so.ods"}, dir / "lo", log) &&
                      test::SofficeConvert(dir, "txt:Text (encoded):UTF8", {dir / "d.docx", dir / "o.odt"},
                                           dir / "lo", log) &&
                      std::filesystem::exists(dir / "lo/sx.csv") && std::filesystem::exists(dir / "lo/d.txt");
  constexpr const char* kParts = R"(import sys, os, zipfile, xml.etree.ElementTree as ET
folder, office = sys.argv[1], sys.argv[2] == '1'
def at(name): return os.path.join(folder, name)
print([[c.text for c in row] for row in ET.parse(at('f.xml')).getroot().iter('row')])
print([[td.text for td in tr] for tr in ET.parse(at('f.html')).getroot()])
for package in ('sx.xlsx', 'so.ods', 'x:y*z?w.ods', 'd.docx', 'o.odt'):
    z = zipfile.ZipFile(at(package))
    for name in z.namelist():
        if name.endswith('.xml') or name.endswith('.rels'):
            ET.fromstring(z.read(name))
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
C = '{urn:oasis:names:tc:opendocument:xmlns:config:1.0}'
z = zipfile.ZipFile(at('x:y*z?w.ods'))
print([t.get(T + 'name') for t in ET.fromstring(z.read('content.xml')).iter(T + 'table')],
      [e.get(C + 'name') for e in ET.fromstring(z.read('settings.xml')).iter(C + 'config-item-map-entry') if e.get(C + 'name')],
      [e.text for e in ET.fromstring(z.read('settings.xml')).iter(C + 'config-item') if e.get(C + 'name') == 'ActiveTable'])
if office:
    for name in ('lo/sx.csv', 'lo/so.csv', 'lo/d.txt', 'lo/o.txt'):
        text = open(at(name), encoding='utf-8-sig', newline='').read().replace('\r\n', '\n')
        print(ascii(text))
)";
  std::string out;
  if (!test::RunPythonReader(dir, kParts, " '" + dir.path() + "' " + (office ? "1" : "0"), out))
    GTEST_SKIP() << "python3 is not installed";
  std::string expected =
      "[['x?y', '??z'], ['nul?', '?\?'], ['last', 'row']]\n"
      "[['a', 'b'], ['x?y', '??z'], ['nul?', '?\?'], ['last', 'row']]\n"
      "['x_y_z_w'] ['x_y_z_w'] ['x_y_z_w']\n";
  if (office) {
    expected +=
        "'a,b\\nx\\ufffey,\\uffff\\x01z\\nnul\\x00,\\x0b\\x1f\\nlast,row\\n'\n"
        "'a,b\\nx?y,??z\\nnul?,??\\nlast,row\\n'\n"
        "'a,b\\nx?y,??z\\nnul?,??\\nlast,row\\n'\n"
        "'a,b\\nx?y,??z\\nnul?,??\\nlast,row\\n'\n";
  }
  EXPECT_EQ(out, expected);
  if (!office && !test::SofficeProgram().empty()) {
    ASSERT_FALSE(test::SofficeReads("csv") && test::SofficeReads("txt"))
        << "LibreOffice Calc and Writer are installed but read none of sx.xlsx, so.ods, d.docx, o.odt: " << log;
  }
  if (!office) GTEST_SKIP() << "LibreOffice (soffice, Calc and Writer) is not installed";
}

// The replacement of the code page settings is what takes their place ("" drops them, and a
// replacement's own such characters are left out); a join whose pieces ran the export in
// their actions says so when the joined text is written.
TEST(TablesOutside, ControlCharactersTakeTheReplacementOfTheSettings) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "c.csv", "h\r\nc\x01" "d\r\n");
  const struct {
    std::string replacement;
    const char* cell;
  } cases[] = {{"?", "c?d"}, {"", "cd"}, {std::string(kNoReplacement), "cd"}, {"\x02[\x1F]", "c[]d"}};
  int n = 0;
  for (const auto& c : cases) {
    TMorvelObj job;
    job.FormatCSV.ActionToXML = true;
    job.CodePage().SetReplacementForNonStorableChars(c.replacement);
    ASSERT_TRUE(job.LoadFile(dir / "c.csv"));
    const std::string out = dir / ("c" + std::to_string(++n) + ".xml");
    EXPECT_EQ(job.SaveFile(out), crWrittenWithChanges);
    EXPECT_TRUE(job.CharactersReplaced) << c.cell;
    EXPECT_NE(test::ReadBytes(out).find(std::string("<h>") + c.cell + "</h>"), std::string::npos) << test::ReadBytes(out);
  }
  // Without such characters nothing is said.
  test::WriteBytes(dir / "plain.csv", "h\r\ncd\r\n");
  TMorvelObj plain;
  plain.FormatCSV.ActionToXML = true;
  ASSERT_TRUE(plain.LoadFile(dir / "plain.csv"));
  EXPECT_EQ(plain.SaveFile(dir / "plain.xml"), crWrittenWithChanges);
  EXPECT_FALSE(plain.CharactersReplaced);

  TMorvelObj join;
  join.ActionFilesJoin = true;
  join.FileJoin.FileJoinActionsBefore = true;
  join.FormatCSV.ActionToXML = true;
  TItemTextInfo info;
  for (const char* name : {"c.csv", "plain.csv"}) {
    info.IsLast = std::string_view(name) == "plain.csv";
    join.SetFileListInfo(info);
    ASSERT_TRUE(join.LoadFile(dir / name));
    const TConversionResult result = join.SaveFile(dir / "joined.xml");
    EXPECT_EQ(join.CharactersReplaced, info.IsLast) << name;
    if (info.IsLast) EXPECT_TRUE(IsWrittenResult(result));
    ++info.Index;
  }
  EXPECT_NE(test::ReadBytes(dir / "joined.xml").find("c?d"), std::string::npos) << test::ReadBytes(dir / "joined.xml");
}

// The XML export of a table written in another encoding than UTF-8 declares it, so that XML
// readers (xmllint, with the encodings of iconv) read the same document as from UTF-8: the
// same canonical XML for a Latin-1 file kept as it is, written in other single-byte pages or
// in UTF-16 with and without byte order mark, and for CJK text in the Windows double-byte
// pages.
TEST(TablesOutside, XmlExportDeclaresTheEncodingItIsWrittenIn) {
  if (!test::HaveTool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "latin.csv", "name,city\r\nJos\xE9,M\xFCnchen\r\n");
  test::WriteBytes(dir / "cjk.csv",
                   "\xE5\x90\x8D\xE5\x89\x8D,\xE9\x83\xBD\xE5\xB8\x82\r\n"
                   "\xE5\xB1\xB1\xE7\x94\xB0,\xE6\x9D\xB1\xE4\xBA\xAC\r\n");
  const auto exportXml = [&](const std::string& source, const std::string& target, std::int32_t codePage,
                             std::int32_t bomMode) {
    TMorvelObj job;
    job.FormatCSV.ActionToXML = true;
    if (codePage != 0) job.CodePage().SetTargetCodePage(codePage);
    job.CodePage().SetBomMode(bomMode);
    EXPECT_TRUE(job.LoadFile(dir / source)) << target;
    EXPECT_TRUE(IsWrittenResult(job.SaveFile(dir / target))) << target << ": " << job.FailureReason;
    return test::RunCommand("xmllint --nonet --c14n '" + (dir / target) + "' 2>&1");
  };
  const std::string latin = exportXml("latin.csv", "latin-utf8.xml", 65001, kBomModeNo);
  EXPECT_NE(latin.find("<name>Jos\xC3\xA9</name>"), std::string::npos) << latin;
  const struct {
    const char* target;
    std::int32_t codePage;  // 0: kept as the file was read
    std::int32_t bomMode;
  } latinCases[] = {
      {"kept.xml", 0, kBomModeKeep},        {"latin1.xml", 28591, kBomModeNo}, {"latin9.xml", 28605, kBomModeNo},
      {"win1250.xml", 1250, kBomModeNo},    {"dos850.xml", 850, kBomModeNo},   {"mac.xml", 10000, kBomModeNo},
      {"utf16-bom.xml", 1200, kBomModeYes}, {"utf16be.xml", 1201, kBomModeNo}, {"utf8-bom.xml", 65001, kBomModeYes}};
  for (const auto& c : latinCases)
    EXPECT_EQ(exportXml("latin.csv", c.target, c.codePage, c.bomMode), latin) << c.target;
  const std::string cjk = exportXml("cjk.csv", "cjk-utf8.xml", 65001, kBomModeNo);
  EXPECT_NE(cjk.find("\xE5\xB1\xB1\xE7\x94\xB0"), std::string::npos) << cjk;
  for (const std::int32_t page : {932, 936, 950, 54936}) {
    EXPECT_EQ(exportXml("cjk.csv", "cjk" + std::to_string(page) + ".xml", page, kBomModeNo), cjk) << page;
  }
  EXPECT_EQ(test::ReadBytes(dir / "latin1.xml").substr(0, 45), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n");
  EXPECT_EQ(test::ReadBytes(dir / "latin-utf8.xml").substr(0, 23), "<?xml version=\"1.0\"?>\r\n");
}

// Number formats read the number of each cell, inner text and attribute value: it runs from
// the first digit to the last (what stands around it is dropped, a minus sign directly before
// it kept); a text whose digits form no number of the import format stays whole. Read back by
// Python's csv and expat.
TEST(TablesOutside, NumberFormatsReadTheNumberOfEachText) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "n.csv",
                   "5 apples;5x;5;1.234,5;Total: 1.234,5 EUR;-,5; 7 ;+7,25;\xE2\x82\xAC 3,5;1,2,3;1.2.3;12.34;n/a\n");
  test::WriteBytes(dir / "f.list", "FORMAT_CELLS ALL 0.00 |,|.\n");
  EXPECT_EQ(Probe("actions " + (dir / "f.list") + " " + (dir / "n.csv") + " " + (dir / "out.csv")), "1\n");
  const std::string cells = "5.00;5.00;5.00;1234.50;1234.50;-0.50;7.00;7.25;3.50;1,2,3;1.2.3;12.34;n/a\n";
  EXPECT_EQ(test::ReadBytes(dir / "out.csv"), cells);
  EXPECT_EQ(PythonRows(dir, " " + (dir / "out.csv"), ";"),
            "[['5.00', '5.00', '5.00', '1234.50', '1234.50', '-0.50', '7.00', '7.25', '3.50', '1,2,3', '1.2.3', "
            "'12.34', 'n/a']]\n");
  // Separators that are no pair change nothing.
  test::WriteBytes(dir / "x.list", "FORMAT_CELLS ALL 0.00 xyz\n");
  EXPECT_EQ(Probe("actions " + (dir / "x.list") + " " + (dir / "n.csv") + " " + (dir / "same.csv")), "2\n");

  test::WriteBytes(dir / "n.xml",
                   "<r><t a=\"Total: 1.234,5 EUR\" b=\"1,2,3\">Total: 1.234,5 EUR</t><t a=\"x-5\">12.34</t></r>");
  test::WriteBytes(dir / "t.list", "FORMAT_INNERTEXTS ALL 0.00 |,|.\nFORMAT_ATTRIBUTEVALUES ALL:ALL 0.00 |,|.\n");
  EXPECT_EQ(Probe("actions " + (dir / "t.list") + " " + (dir / "n.xml") + " " + (dir / "out.xml")), "1\n");
  constexpr std::string_view kTree = R"PY(import sys, xml.etree.ElementTree as ET
for t in ET.parse(sys.argv[1]).getroot():
    print(t.text, sorted(t.attrib.items()))
)PY";
  std::string out;
  ASSERT_TRUE(test::RunPythonReader(dir, kTree, " " + (dir / "out.xml"), out));
  EXPECT_EQ(out, "1234.50 [('a', '1234.50'), ('b', '1,2,3')]\n12.34 [('a', '-5.00')]\n");
}

// Through the probe: the bytes of a Windows page that its common tables lack are read as the
// C1 controls (and windows-1255's 0xCA as U+05BA), and the export in that page writes them as
// references; a page that XML readers do not read gets UTF-8.
TEST(TablesOutside, XmlExportWritesWhatTheDeclaredTableLacksAsReferences) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const struct {
    const char* page;
    std::string file;     // bytes in the page: the column name c and a cell
    std::string prolog;   // of the export
    std::string written;  // the cell's text in the export, bytes
  } cases[] = {
      {"windows-1252", "c\nx\x81\x8D\x8F\x90\x9D\x80\n", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
       "x&#x81;&#x8D;&#x8F;&#x90;&#x9D;\x80"},
      {"windows-1255", "c\n\xCA\xE0&\n", "<?xml version=\"1.0\" encoding=\"windows-1255\"?>", "&#x5BA;\xE0&amp;"},
      {"windows-1253", "c\n\x81\xC1\n", "<?xml version=\"1.0\" encoding=\"windows-1253\"?>", "&#x81;\xC1"},
      {"ibm037", "\x83\x25\x81\xC1\x25", "<?xml version=\"1.0\"?>", "aA"},  // EBCDIC: UTF-8
      {"cp864", "c\n%\x25\n", "<?xml version=\"1.0\"?>", "%%"},             // expat reads no "%" of it
  };
  std::string files, expected;
  int n = 0;
  for (const auto& c : cases) {
    const std::string in = dir / ("t" + std::to_string(n) + ".csv"), out = dir / ("t" + std::to_string(n) + ".xml");
    test::WriteBytes(in, c.file);
    EXPECT_EQ(Probe(std::string("export --table xml --read-enc ") + c.page + " --enc " + c.page + " " + in + " " + out),
              "1\n")
        << c.page;
    const std::string xml = test::ReadBytes(out);
    EXPECT_EQ(xml, c.prolog + "\n<root>\n  <row>\n    <c>" + c.written + "</c>\n  </row>\n</root>") << c.page;
    files += " " + out;
    ++n;
  }
  constexpr std::string_view kRead = R"PY(import sys, xml.parsers.expat
for path in sys.argv[1:]:
    p, out = xml.parsers.expat.ParserCreate(), []
    p.CharacterDataHandler = out.append
    p.Parse(open(path, 'rb').read(), True)
    print(ascii(''.join(out).strip()))
)PY";
  std::string out;
  if (!test::RunPythonReader(dir, kRead, files, out)) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(out, "'x\\x81\\x8d\\x8f\\x90\\x9d\\u20ac'\n'\\u05ba\\u05d0&'\n'\\x81\\u0391'\n'aA'\n'%%'\n");
}

// Column names the target page cannot store are no "_": the document is written in UTF-8
// then (a name holds no character reference), as elements and as attributes, and names and
// texts read back by expat as they were. Names the page stores keep it.
TEST(TablesOutside, XmlExportNamesThePageLacksAreWrittenInUtf8) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "ru.csv", "\"\xD0\x96\xD1\x83\xD0\xBA\",\"\xD0\xAE\xD0\xBB\xD0\xB0\"\nJos\xC3\xA9,\xE2\x82\xAC\n");
  test::WriteBytes(dir / "fr.csv", "\"caf\xC3\xA9\",n\nJos\xC3\xA9,\xD0\x96\n");
  const struct {
    const char* source;
    const char* options;
    const char* target;
    const char* prolog;
  } cases[] = {
      {"ru.csv", "", "ru.xml", "<?xml version=\"1.0\"?>"},
      {"ru.csv", "--xml-attributes ", "ru-attr.xml", "<?xml version=\"1.0\"?>"},
      {"fr.csv", "", "fr.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"},
  };
  std::string files;
  for (const auto& c : cases) {
    EXPECT_EQ(Probe(std::string("export --table xml ") + c.options + "--read-enc utf-8 --enc windows-1252 " +
                    (dir / c.source) + " " + (dir / c.target)),
              "1\n")
        << c.target;
    EXPECT_EQ(test::ReadBytes(dir / c.target).substr(0, std::string_view(c.prolog).size()), c.prolog) << c.target;
    files += " " + (dir / c.target);
  }
  constexpr std::string_view kRead = R"PY(import sys, xml.parsers.expat
for path in sys.argv[1:]:
    p, out = xml.parsers.expat.ParserCreate(), []
    p.StartElementHandler = lambda name, attrs: out.append(name + ''.join(' %s=%s' % a for a in sorted(attrs.items())))
    p.CharacterDataHandler = lambda d: out.append(d) if d.strip() else None
    p.Parse(open(path, 'rb').read(), True)
    print(ascii(' '.join(out)))
)PY";
  std::string out;
  if (!test::RunPythonReader(dir, kRead, files, out)) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(out,
            "'root row \\u0416\\u0443\\u043a Jos\\xe9 \\u042e\\u043b\\u0430 \\u20ac'\n"
            "'root row \\u0416\\u0443\\u043a=Jos\\xe9 \\u042e\\u043b\\u0430=\\u20ac'\n"
            "'root row caf\\xe9 Jos\\xe9 n \\u0416'\n");
}

// The XML export to every target encoding, read back by Python's expat (and by xmllint,
// libxml2 with iconv): every character of the table arrives, in texts and in attribute
// values (xmllint reads the documents that declare an encoding). Each page's own characters
// (every byte of a single-byte page) and some that few pages hold make the table; what the declared encoding's readers
// lack (windows-1252's 0x81, windows-1255's 0xCA, the C1 controls of the other Windows pages, the cells where a DOS or
// Mac page's common table differs) goes as a reference, and targets the readers do not read at all are written in
// UTF-8.
TEST(TablesOutside, XmlExportToEveryEncodingReadsBackAsItWasWritten) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const auto isXmlChar = [](char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
  };
  // Characters the CSV reading would take for separators, quotes or line breaks stay out.
  const std::u32string kOut = U",;|\t\"'\r\n";
  const std::u32string kFew = U"&<>\u00E9\u0081\u008D\u05BA\u20AC\u2206\uF8FF\u65E5\U0001F600";
  std::string listing;
  std::int32_t pages = 0;
  std::string declaredIds;
  for (const std::int32_t page : CataloguedCodePageIds()) {
    if (page == kCodePageAuto || page == kCodePageKeep || page == kCodePageBinary || page == 5) continue;
    std::u32string chars = kFew;
    if (GetCodePageByteLength(page) == 1) {
      for (int b = 0x20; b < 0x100; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string text = DecodeBytesToText(page, std::string_view(one));
        if (text.empty() || utf8::Decode(text, 0).size != text.size()) continue;
        const char32_t c = utf8::Decode(text, 0).value;
        if (isXmlChar(c) && kOut.find(c) == std::u32string::npos && chars.find(c) == std::u32string::npos) chars += c;
      }
    }
    std::string column = "c\n", row, expected;
    for (std::size_t i = 0; i < chars.size(); ++i) {
      const std::string c = utf8::Encode(chars[i]);
      column += c + "\n";
      row += (i > 0 ? "," : "") + c;
      expected += c + "\n";
    }
    std::string header;
    for (std::size_t i = 0; i < chars.size(); ++i) header += (i > 0 ? ",c" : "c") + std::to_string(i);
    const std::string name = std::to_string(page);
    test::WriteBytes(dir / (name + "-col.csv"), column);
    test::WriteBytes(dir / (name + "-row.csv"), header + "\n" + row + "\n");
    test::WriteBytes(dir / (name + ".expected"), expected);
    for (const char* form : {"col", "row"}) {
      TMorvelObj job;
      job.FormatCSV.ActionToXML = true;
      job.FormatCSV.XMLType = std::string_view(form) == "col" ? 1 : 2;
      job.CodePage().SetSourceCodePage(kCodePageUtf8);
      job.CodePage().SetTargetCodePage(page);
      job.CodePage().SetBomMode(kBomModeNo);
      const std::string source = dir / (name + "-" + form + ".csv");
      ASSERT_TRUE(job.LoadFile(source)) << page;
      EXPECT_EQ(job.SaveFile(dir / (name + "-" + form + ".xml")), crWrittenWithChanges) << page;
      EXPECT_FALSE(job.CharactersReplaced) << page;
    }
    std::string head = test::ReadBytes(dir / (name + "-col.xml")).substr(0, 100);
    std::erase(head, '\0');  // UTF-16's
    if (head.find("encoding=") != std::string::npos) declaredIds += " " + name;
    listing += " " + name;
    ++pages;
  }
  constexpr std::string_view kReader = R"PY(import sys, os, subprocess, xml.parsers.expat
folder, lint = sys.argv[1], sys.argv[2] == '1'
def read(data):
    cells, texts = [], []
    p = xml.parsers.expat.ParserCreate()
    def start(name, attrs):
        texts.append('')
        if name == 'row' and attrs: cells.extend(attrs[k] for k in sorted(attrs, key=lambda k: int(k[1:])))
    def data_(d):
        if texts: texts[-1] += d
    def end(name):
        t = texts.pop()
        if name == 'c': cells.append(t)
    p.StartElementHandler, p.CharacterDataHandler, p.EndElementHandler = start, data_, end
    p.Parse(data, True)
    return cells
for page in sys.argv[3:]:
    want = open(os.path.join(folder, page + '.expected'), encoding='utf-8', newline='').read().split('\n')[:-1]
    for form in ('col', 'row'):
        path = os.path.join(folder, page + '-' + form + '.xml')
        data = open(path, 'rb').read()
        try:
            got = read(data)
        except xml.parsers.expat.ExpatError as e:
            print('%s %s: expat: %s' % (page, form, e)); continue
        if got != want:
            bad = [(w, g) for w, g in zip(want, got) if w != g][:3]
            print('%s %s: expat read %d cells of %d, first differences %r' % (page, form, len(got), len(want), bad))
        if lint and b'encoding=' in data[:120].replace(b'\x00', b''):
            r = subprocess.run(['xmllint', '--nonet', '--encode', 'UTF-8', path], capture_output=True)
            if r.returncode != 0:
                print('%s %s: xmllint: %r' % (page, form, r.stderr[:200])); continue
            if read(r.stdout) != want:
                print('%s %s: xmllint reads other characters' % (page, form))
print('read', len(sys.argv) - 3)
)PY";
  std::string out;
  const std::string lint = test::HaveTool("xmllint") ? "1" : "0";
  if (!test::RunPythonReader(dir, kReader, " '" + dir.path() + "' " + lint + listing, out)) {
    GTEST_SKIP() << "python3 is not installed";
  }
  EXPECT_EQ(out, "read " + std::to_string(pages) + "\n");
  // Written in the target encoding (UTF-8 needs no declaration): US-ASCII, the ANSI page, the
  // DOS, ISO, KOI8 and Windows pages and the two Mac pages XML readers know, UTF-16.
  EXPECT_EQ(declaredIds,
            " 0 1 2 154 437 620 737 775 850 852 855 856 857 858 860 861 862 863 865 866 869 874 878 1051 1125 1168 "
            "1170 1200 1201 1250 1251 1252 1253 1254 1255 1256 1257 1258 10000 10007 13489 13491 28591 28592 28593 "
            "28594 28595 28596 28597 28598 28599 28600 28601 28603 28604 28605 28606");
  if (lint == "0") GTEST_SKIP() << "xmllint (libxml2-utils) is not installed: read by expat only";
}

}  // namespace tables_outside_test
}  // namespace orv
