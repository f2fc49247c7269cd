// The DOCX and ODT writers: package layout, the parts byte for byte against golden files,
// failures that leave the target alone, and another XML reader (Python's zipfile and
// xml.etree) reading every part and the texts back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "documents/docx.h"
#include "documents/odt.h"
#include "documents/python_reader.h"
#include "documents/temp_folder.h"
#include "documents/zip.h"

namespace orv {
namespace word_writers_test {

const std::string kGolden = std::string(ORVALIS_TEST_DATA) + "/documents/word/";

std::vector<std::string> EntryNames(const std::string& path, std::vector<std::uint16_t>* methods = nullptr) {
  ZipEntryInfoArray entries;
  EXPECT_EQ(TZipFileExtractor(path).ListEntries(entries), ZipReadStatus::Ok);
  std::vector<std::string> names;
  for (const ZipEntryInfo& e : entries) {
    names.push_back(e.Name);
    if (methods != nullptr) methods->push_back(e.Method);
  }
  return names;
}

std::string Entry(const std::string& path, const std::string& name) {
  std::string content;
  EXPECT_EQ(TZipFileExtractor(path).ExtractToString(name, content), ZipReadStatus::Ok) << name;
  return content;
}

std::vector<std::string> FolderNames(const test::TempFolder& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Dates depend on the clock and the time zone: "yyyy-mm-ddThh:nn:ss" replaced by a marker
// before comparing.
bool IsStamp(std::string_view s) {
  static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
  if (s.size() < kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != kShape[i]) return false;
  }
  return true;
}

std::string WithoutDates(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (IsStamp(std::string_view(text).substr(i))) {
      out += "DATE";
      i += 19;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Compares with the golden file; ORVALIS_UPDATE_GOLDEN=1 rewrites it instead.
void ExpectGolden(const std::string& name, const std::string& text) {
  const std::string path = kGolden + name;
  if (const char* update = std::getenv("ORVALIS_UPDATE_GOLDEN"); update != nullptr && *update == '1') {
    test::WriteBytes(path, text);
  }
  EXPECT_EQ(text, test::ReadBytes(path)) << name;
}

TEST(DocxWriter, TwoParagraphs) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  TDocDOCX doc;
  doc.Page->AddParagraph("a", -1);
  doc.Page->AddParagraph("b", -1);
  const std::string target = dir / "t.docx";
  ASSERT_TRUE(doc.SaveToFile(target));
  EXPECT_EQ(EntryNames(target),
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
                                      "word/_rels/document.xml.rels", "word/document.xml", "word/fontTable.xml",
                                      "word/styles.xml"}));
  EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"t.docx"});
  const std::string body = Entry(target, "word/document.xml");
  EXPECT_TRUE(Contains(body,
                       "<w:body><w:p><w:pPr><w:pStyle w:val=\"DefaultParagraph\"></w:pStyle></w:pPr><w:r><w:t>a</w:t>"
                       "</w:r></w:p><w:p>"));
  EXPECT_TRUE(Contains(body,
                       "<w:pgSz w:w=\"11905\" w:h=\"16838\"></w:pgSz><w:pgMar w:top=\"1134\" w:right=\"1134\" "
                       "w:bottom=\"1134\" w:left=\"1134\" w:header=\"708\""));
  EXPECT_FALSE(Contains(body, "w:background"));
  EXPECT_FALSE(Contains(body, "Reference"));
  EXPECT_FALSE(Contains(body, "w:cols"));
  const std::string fonts = Entry(target, "word/fontTable.xml");
  EXPECT_TRUE(Contains(fonts, "<w:font w:name=\"Calibri\"></w:font></w:fonts>"));
  EXPECT_EQ(fonts.find("<w:font "), fonts.rfind("<w:font "));
  const std::string core = Entry(target, "docProps/core.xml");
  const std::string created = "<dcterms:created xsi:type=\"dcterms:W3CDTF\">";
  const std::size_t at = core.find(created) + created.size();
  ASSERT_NE(at, std::string::npos + created.size());
  EXPECT_TRUE(IsStamp(std::string_view(core).substr(at)));
  EXPECT_EQ(core.substr(at + 19, 2), "Z<");
}

TEST(DocxWriter, BodyItemsAndStyles) {
  TDocDOCX doc;
  doc.Page->AddParagraph("a\r\nb", -1);
  doc.Page->AddParagraph("x\ny", 5);
  doc.Page->AddParagraph("s", 0);
  doc.PageColumnCount = 2;
  std::string body;
  doc.BuildDocument(body);
  EXPECT_TRUE(Contains(body, "<w:r><w:t>a</w:t><w:br></w:br><w:t>b</w:t></w:r>"));
  EXPECT_TRUE(Contains(body, "<w:pStyle w:val=\"DefaultParagraph\"></w:pStyle></w:pPr><w:r><w:t>x</w:t><w:br></w:br>"
                             "<w:t>y</w:t>"));
  EXPECT_TRUE(Contains(body, "<w:pStyle w:val=\"Standard\"></w:pStyle></w:pPr><w:r><w:t>s</w:t>"));
  EXPECT_TRUE(Contains(body, "<w:cols w:num=\"2\" w:space=\"708\"></w:cols>"));
  doc.PageColumnCount = 1;
  doc.BuildDocument(body);
  EXPECT_FALSE(Contains(body, "w:cols"));

  doc.Page->Style->FontStrikeThrough = true;
  doc.Page->Style->FontStrikeType = docStrikeTypeDouble;
  std::string styles;
  doc.BuildStyles(styles);
  EXPECT_TRUE(Contains(styles, "w:styleId=\"StandardDef\""));
  EXPECT_TRUE(Contains(styles, "<w:dstrike w:val=\"true\"></w:dstrike><w:strike w:val=\"true\"></w:strike>"));
  doc.Page->Style->FontStrikeType = docStrikeTypeSingle;
  doc.BuildStyles(styles);
  EXPECT_FALSE(Contains(styles, "w:dstrike"));
  EXPECT_TRUE(Contains(styles, "w:strike"));
}

TEST(DocxWriter, HeaderImagesAndRelationships) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  // A 72 x 72 PNG: the signature and the IHDR chunk are all the size reader needs.
  std::string png = "\x89PNG\r\n\x1A\n";
  png += std::string("\0\0\0\x0DIHDR\0\0\0\x48\0\0\0\x48\x08\x02\0\0\0", 21);
  test::WriteBytes(dir / "photo.JPEG", png);
  TDocDOCX doc;
  doc.Header->AddContent(kDocContentInline, 0, " page ");
  doc.Header->AddContent(kDocContentInline, 0, "");
  TDocEmbeddedContentRec image;
  image.Kind = kDocEmbeddedImage;
  image.Source = dir / "photo.JPEG";
  doc.EmbeddedContent.push_back(image);
  doc.Page->AddContent(kDocContentImage, 0, "");
  const std::string target = dir / "t.docx";
  ASSERT_TRUE(doc.SaveToFile(target));
  EXPECT_EQ(doc.HeaderRelationNumber, 3);
  EXPECT_EQ(doc.EmbeddedContent[0].RelationNumber, 4);
  // The media part is named and declared by what the file holds, not by its name.
  EXPECT_EQ(doc.EmbeddedContent[0].MediaName, "image4.png");
  EXPECT_EQ(Entry(target, "word/media/image4.png"), png);
  EXPECT_TRUE(Contains(Entry(target, "[Content_Types].xml"), "<Default Extension=\"png\" ContentType=\"image/png\">"));
  EXPECT_TRUE(Contains(Entry(target, "word/document.xml"), "<wp:extent cx=\"361440\" cy=\"361440\">"));
  EXPECT_TRUE(
      Contains(Entry(target, "word/header.xml"), "<w:r><w:t xml:space=\"preserve\"> page </w:t><w:t></w:t></w:r>"));
}

TEST(DocxWriter, FailuresLeaveTheTargetAlone) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string target = dir / "t.docx";
  test::WriteBytes(target, "old");
  // A folder of the work folder's old name belongs to the user.
  ASSERT_EQ(::mkdir((target + ".temp").c_str(), 0700), 0);
  test::WriteBytes(target + ".temp/keep", "mine");

  TDocDOCX doc;
  doc.Page->AddParagraph("a", -1);
  TDocEmbeddedContentRec image;
  image.Kind = kDocEmbeddedImage;
  image.Source = dir / "missing.png";
  doc.EmbeddedContent.push_back(image);
  EXPECT_FALSE(doc.SaveToFile(target));
  EXPECT_EQ(test::ReadBytes(target), "old");
  doc.EmbeddedContent[0].Source = dir.path();
  EXPECT_FALSE(doc.SaveToFile(target));
  EXPECT_EQ(test::ReadBytes(target), "old");

  EXPECT_NE(doc.LastError.find("cannot be read as a picture"), std::string::npos) << doc.LastError;

  doc.EmbeddedContent.clear();
  EXPECT_FALSE(doc.SaveToFile(dir.path()));
  EXPECT_EQ(doc.LastError, "not a regular file");
  ASSERT_TRUE(doc.SaveToFile(target));
  EXPECT_EQ(EntryNames(target).size(), 8u);
  EXPECT_EQ(test::ReadBytes(target + ".temp/keep"), "mine");
  EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{"t.docx", "t.docx.temp"}));

  // Missing folders of the target are made; a file in their place is a failure with its
  // reason.
  TDocODT odt;
  EXPECT_FALSE(odt.SaveToFile(dir.path()));
  EXPECT_EQ(odt.LastError, "not a regular file");
  EXPECT_FALSE(odt.SaveToFile(dir / "t.docx/t.odt"));
  EXPECT_NE(odt.LastError.find("Not a directory"), std::string::npos) << odt.LastError;
  EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{"t.docx", "t.docx.temp"}));
  ASSERT_TRUE(odt.SaveToFile(dir / "new/folder/t.odt")) << odt.LastError;
  EXPECT_EQ(EntryNames(dir / "new/folder/t.odt").front(), "mimetype");
}

TEST(OdtWriter, TwoParagraphs) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  TDocODT doc;
  doc.Page->AddParagraph("a", -1);
  doc.Page->AddParagraph("b", -1);
  const std::string target = dir / "t.odt";
  ASSERT_TRUE(doc.SaveToFile(target));
  std::vector<std::uint16_t> methods;
  EXPECT_EQ(EntryNames(target, &methods), (std::vector<std::string>{"mimetype", "content.xml", "styles.xml", "meta.xml",
                                                                    "settings.xml", "META-INF/manifest.xml"}));
  EXPECT_EQ(methods[0], 0);
  EXPECT_EQ(Entry(target, "mimetype"), "application/vnd.oasis.opendocument.text");
  EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"t.odt"});
  const std::string styles = Entry(target, "styles.xml");
  EXPECT_TRUE(Contains(styles, "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\""));
  EXPECT_TRUE(Contains(styles, "style:print-orientation=\"portrait\""));
  EXPECT_TRUE(Contains(styles, "svg:font-family=\"'Times New Roman'\""));
  EXPECT_TRUE(Contains(styles, "<style:style style:name=\"StandardDef\""));
  const std::string meta = Entry(target, "meta.xml");
  EXPECT_TRUE(Contains(meta, "<meta:editing-duration>PT0S</meta:editing-duration>"));
  EXPECT_TRUE(Contains(meta, "<meta:editing-cycles>1</meta:editing-cycles>"));
}

TEST(OdtWriter, ContentStylesAndOptions) {
  TDocODT doc;
  doc.Page->AddParagraph("a\r\nb", -1);
  doc.Page->AddParagraph("<", 0);
  doc.Page->AddParagraph("x", 9);
  doc.SetPageWidth(29.7);
  doc.PageHeight = 21.0;
  doc.Fonts->Add("Arial");
  doc.Page->Style->KeepWithNext = true;
  doc.Page->Style->SetTextColorHEX("FF0000");
  doc.Header->AddContent(kDocContentInline, 0, "Page ");
  doc.Header->AddContentKind(kDocContentPageNumber);
  doc.Header->AddContent(kDocContentInline, 0, " of ");
  doc.Header->AddContentKind(kDocContentPageCount);
  std::string content, styles;
  doc.BuildContent(content);
  doc.BuildDocumentStyles(styles);
  EXPECT_TRUE(Contains(content, "<text:p text:style-name=\"DefaultParagraph\">a<text:line-break/>b</text:p>"));
  EXPECT_TRUE(Contains(content, "<text:p text:style-name=\"StandardDef\">&lt;</text:p>"));
  EXPECT_TRUE(Contains(content, "<text:p text:style-name=\"DefaultParagraph\">x</text:p>"));
  EXPECT_FALSE(Contains(content, "xmlns:ooo") || Contains(content, "xmlns:rpt") || Contains(content, "xmlns:field"));
  EXPECT_TRUE(Contains(styles, "style:print-orientation=\"landscape\""));
  EXPECT_FALSE(Contains(styles, "style:columns"));
  for (const auto& [count, written] : {std::pair{2, 2}, std::pair{INT32_MAX, kMaxOdtPageColumns}}) {
    doc.PageColumnCount = count;
    std::string columns;
    doc.BuildDocumentStyles(columns);
    EXPECT_TRUE(Contains(columns, "<style:columns fo:column-count=\"" + std::to_string(written) +
                                      "\" fo:column-gap=\"0.5cm\"><style:column></style:column>"));
    std::size_t n = 0;
    for (std::size_t at = columns.find("<style:column>"); at != std::string::npos;
         at = columns.find("<style:column>", at + 1))
      ++n;
    EXPECT_EQ(n, static_cast<std::size_t>(written));
  }
  doc.PageColumnCount = 0;
  EXPECT_TRUE(Contains(styles, "svg:font-family=\"Arial\""));
  EXPECT_TRUE(Contains(styles, "fo:keep-with-next=\"always\""));
  EXPECT_FALSE(Contains(styles, "fo:keep-together=\"always\""));
  EXPECT_TRUE(Contains(styles, "fo:color=\"#ff0000\""));
  EXPECT_TRUE(Contains(styles,
                       "<style:header text:style-name=\"Header\"><text:p>Page<text:s/><text:page-number text:select-page="
                       "\"current\"></text:page-number><text:s/>of<text:s/><text:page-count></text:page-count></text:p>"
                       "</style:header>"));

  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  doc.AddManifestRDF = doc.AddThumbnailImage = doc.AddOOOAttributes = true;
  const std::string target = dir / "t.odt";
  ASSERT_TRUE(doc.SaveToFile(target));
  const auto names = EntryNames(target);
  ASSERT_EQ(names.size(), 8u);
  EXPECT_EQ(names[6], "manifest.rdf");
  EXPECT_EQ(names[7], "Thumbnails/thumbnail.png");
  std::int32_t w = 0, h = 0;
  EXPECT_TRUE(ReadImageSize(Entry(target, names[7]), w, h));
  EXPECT_EQ(w, 128);
  EXPECT_EQ(h, 128);
  EXPECT_TRUE(Contains(Entry(target, "META-INF/manifest.xml"),
                       "\"styles.xml\"></manifest:file-entry><manifest:file-entry manifest:media-type=\"application/"
                       "rdf+xml\" manifest:full-path=\"manifest.rdf\">"));
  EXPECT_TRUE(Contains(Entry(target, "content.xml"), "xmlns:field"));
}

// The fixture of the golden files: every kind of item, a header, a footer and a link.
template <typename Doc>
void FillSample(Doc& doc) {
  doc.DocumentTitle = "T & <t>";
  doc.Page->AddContent(kDocContentHeading1, 0, "Head");
  doc.Page->AddParagraph("a", -1);
  doc.Page->AddParagraph("b\r\nc", 0);
  doc.Page->AddContentKind(kDocContentPageBreak);
  doc.Page->AddContentKind(kDocContentColumnBreak);
  TDocEmbeddedContentRec link;
  link.Kind = kDocEmbeddedHyperlink;
  link.Source = "https://orvalis.example/?a=1&b=2";
  doc.EmbeddedContent.push_back(link);
  doc.Page->AddContent(kDocContentHyperlink, 0, "link");
  doc.Header->AddContent(kDocContentInline, 0, "Page ");
  doc.Header->AddContentKind(kDocContentPageNumber);
  doc.Footer->AddContentKind(kDocContentPageCount);
  doc.Styles->Add();
  doc.Styles->Get(1)->FontBold = true;
}

TEST(WordWriters, GoldenParts) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  TDocDOCX docx;
  FillSample(docx);
  ASSERT_TRUE(docx.SaveToFile(dir / "sample.docx"));
  for (const std::string& name : EntryNames(dir / "sample.docx")) {
    std::string flat = name;
    std::replace(flat.begin(), flat.end(), '/', '_');
    ExpectGolden("docx/" + flat, WithoutDates(Entry(dir / "sample.docx", name)));
  }
  TDocODT odt;
  FillSample(odt);
  odt.AddManifestRDF = true;
  ASSERT_TRUE(odt.SaveToFile(dir / "sample.odt"));
  for (const std::string& name : EntryNames(dir / "sample.odt")) {
    std::string flat = name;
    std::replace(flat.begin(), flat.end(), '/', '_');
    ExpectGolden("odt/" + flat, WithoutDates(Entry(dir / "sample.odt", name)));
  }
  // Another archive reader accepts both packages.
  const int status =
      std::system(("unzip -tqq " + (dir / "sample.docx") + " && unzip -tqq " + (dir / "sample.odt")).c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) GTEST_SKIP() << "unzip is missing";
  EXPECT_EQ(status, 0);
}

// Prints, per package, every entry name and whether it parses as XML; then every text of
// w:t and text:p / text:h elements as hex of its UTF-8 bytes.
constexpr const char* kReader = R"(import sys, zipfile, xml.etree.ElementTree as ET
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
T = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
def odf_text(e):
    out = e.text or ''
    for x in e:
        if x.tag == T + 's': out += ' ' * int(x.get(T + 'c', '1'))
        elif x.tag == T + 'tab': out += '\t'
        elif x.tag == T + 'line-break': out += '\n'
        else: out += odf_text(x)
        out += x.tail or ''
    return out
for path in sys.argv[1:]:
    z = zipfile.ZipFile(path)
    assert z.testzip() is None
    print('= ' + path.rsplit('/', 1)[-1])
    for name in z.namelist():
        if name.endswith('.xml') or name.endswith('.rels') or name.endswith('.rdf'):
            ET.fromstring(z.read(name))
    main = 'word/document.xml' if path.endswith('.docx') else 'content.xml'
    root = ET.fromstring(z.read(main))
    for e in root.iter():
        if e.tag == W + 'p':
            t = ''.join('\t' if x.tag == W + 'tab' else '\n' if x.tag == W + 'br' else (x.text or '')
                        for x in e.iter() if x.tag in (W + 't', W + 'tab', W + 'br'))
            if e.find('.//' + W + 't') is not None: print(t.encode().hex())
        elif e.tag in (T + 'p', T + 'h'):
            print(odf_text(e).encode().hex())
)";

std::string Hex(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : text) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

TEST(WordWriters, ForeignReaderReadsEveryPartAndText) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  // Texts that would change the structure if written raw, broken UTF-8 and control characters.
  const std::string texts[] = {
      "a&b<c>\"'", "</w:t></w:r>", "]]><!--", std::string("x\0y", 3), "\xC0\xFF z\x01", "\xE6\x97\xA5\xEF\xBF\xBE",
      "tab\there"};
  const std::string read[] = {"a&b<c>\"'", "</w:t></w:r>", "]]><!--", "x y", "   z ", "\xE6\x97\xA5 ", "tab\there"};
  std::string arguments, expected;
  for (const bool asDocx : {true, false}) {
    std::unique_ptr<TBaseDocument> doc;
    if (asDocx) {
      doc = std::make_unique<TDocDOCX>();
    } else {
      doc = std::make_unique<TDocODT>();
    }
    for (const std::string& text : texts) doc->Page->AddParagraph(text, -1);
    doc->Styles->Get(0)->StyleName = "\"><x";
    doc->Page->AddParagraph("styled", 0);
    doc->SetDefaultFont("F\"<&>");
    doc->DocumentTitle = "</dc:title>";
    TDocEmbeddedContentRec link;
    link.Source = "https://x.example/\"><a";
    doc->EmbeddedContent.push_back(link);
    doc->Page->AddContent(kDocContentHyperlink, 0, "l<");
    doc->Header->AddContent(kDocContentInline, 0, "<h>&");
    const std::string name = asDocx ? "t.docx" : "t.odt";
    const bool saved = asDocx ? static_cast<TDocDOCX&>(*doc).SaveToFile(dir / name)
                              : static_cast<TDocODT&>(*doc).SaveToFile(dir / name);
    ASSERT_TRUE(saved) << name;
    arguments += " " + (dir / name);
    expected += "= " + name + "\n";
    for (const std::string& text : read) expected += Hex(text) + "\n";
    expected += Hex("styled") + "\n";
    if (asDocx) expected += Hex("l<") + "\n";
  }
  std::string out;
  if (!test::RunPythonReader(dir, kReader, arguments, out)) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(out, expected);
}

}  // namespace word_writers_test
}  // namespace orv
