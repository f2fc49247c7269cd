#include "fileinfo/document_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fileinfo/cfbf_reader.h"
#include "fileinfo/document_fixtures.h"
#include "fileinfo/pdf_info.h"
#include "fileinfo/read_stream.h"

namespace orv {
namespace document_info_test {

using test::TempFolder;

const char kInfo[] = "<< /Title (Annual report) /Author <FEFF0041002E002000570072006900740065007200> "
                     "/Producer (Caf\xE9 \\(v1\\) \\101) /CreationDate (D:20190804103000+02'00') >>";

TEST(PdfReader, ClassicSectionWithInfoAndPages) {
  TempFolder folder;
  test::PdfWriter pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R >>");
  pdf.Object(4, "<</Type/Page/Parent 2 0 R>>");
  pdf.Object(5, kInfo);
  pdf.ClassicXref("/Size 6 /Root 1 0 R /Info 5 0 R");
  TDocumentInfo info(folder.Write("a.PDF", pdf.Bytes()));
  EXPECT_EQ(info.PageCount, 2);
  EXPECT_EQ(info.PDFVersion, "1.7");
  EXPECT_EQ(info.MetaTitle, "Annual report");
  EXPECT_EQ(info.MetaAuthor, "A. Writer");
  EXPECT_EQ(info.MetaCreatedWith, "Caf\xC3\xA9 (v1) A");
  EXPECT_EQ(info.MetaCreated, "2019-08-04 10:30:00");
  EXPECT_EQ(info.MetaModified, "0000-00-00 00:00:00");  // absent from the Info dictionary
  // No extension: found by its first bytes.
  TDocumentInfo bare(folder.Write("noext", pdf.Bytes()));
  EXPECT_EQ(bare.MetaTitle, "Annual report");
}

TEST(PdfReader, LiteralStringsByTheirSyntax) {
  // Balanced parentheses stay in the string; escapes decode; the keys after a nested
  // string are still found; bytes after %%EOF leave the last startxref in reach.
  TempFolder folder;
  test::PdfWriter pdf;
  pdf.Object(1, "<< /Type /Catalog >>");
  pdf.Object(2, "<< /Producer (cairo 1.16.0 (https://cairographics.org)) /CreationDate (D:20190804103000Z)\n"
                "/Title (a \\) b \\\\ \\( (c) \\n\\t\\061\\0622\\\nd\\q) /Author (\xFE\xFF\\000A\\000\\050) >>");
  pdf.ClassicXref("/Size 3 /Root 1 0 R /Info 2 0 R");
  pdf.Bytes() += std::string(300, '\0') + "garbage after the end\n";
  TDocumentInfo info(folder.Write("s.pdf", pdf.Bytes()));
  EXPECT_EQ(info.MetaCreatedWith, "cairo 1.16.0 (https://cairographics.org)");
  EXPECT_EQ(info.MetaCreated, "2019-08-04 10:30:00");
  EXPECT_EQ(info.MetaTitle, "a ) b \\ ( (c) \n\t122dq");
  EXPECT_EQ(info.MetaAuthor, "A(");
  EXPECT_EQ(info.MetaModified, "0000-00-00 00:00:00");
}

TEST(PdfReader, PageScanAcrossBlocks) {
  // Occurrences on both sides of the 1 MiB block boundary, and ones that must not count.
  std::string bytes = "%PDF-1.4\n";
  bytes.resize((1u << 20) - 7, ' ');
  bytes += "/Type /Page>> /Type /Pages /Type/PageLabels /Type /Page/ ";
  bytes += "/Type /Page";  // at the very end: nothing follows
  TMemoryReadStream stream(bytes);
  EXPECT_EQ(TDocumentInfoPDF::CountPagesInStream(stream), 2);
}

TEST(PdfReader, IncrementalUpdateKeepsNewestAndEndsOnLoops) {
  TempFolder folder;
  test::PdfWriter pdf;
  pdf.Object(1, "<< /Type /Catalog >>");
  pdf.Object(2, "<< /Title (Old) >>");
  const std::size_t first = pdf.ClassicXref("/Size 3 /Root 1 0 R /Info 2 0 R");
  pdf.Object(2, "<< /Title (New) >>");
  pdf.ClassicXref("/Size 3 /Root 1 0 R /Info 2 0 R /Prev " + std::to_string(first));
  TDocumentInfo updated(folder.Write("u.pdf", pdf.Bytes()));
  EXPECT_EQ(updated.MetaTitle, "New");

  // A section whose Prev names itself.
  test::PdfWriter loop;
  loop.Object(1, "<< /Title (Loop) >>");
  std::string& b = loop.Bytes();
  const std::size_t at = b.size();
  loop.ClassicXref("/Size 2 /Info 1 0 R /Prev " + std::to_string(at));
  TDocumentInfo looped(folder.Write("loop.pdf", b));
  EXPECT_EQ(looped.MetaTitle, "Loop");
}

TEST(PdfReader, PagesByTheTreeCount) {
  // Updates that replace the page object leave the older definitions in the file: the
  // page tree's count is the number of pages, and the byte scan only stands in for it.
  TempFolder folder;
  test::PdfWriter pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R >>");
  std::size_t prev = pdf.ClassicXref("/Size 4 /Root 1 0 R");
  for (int update = 0; update < 2; ++update) {
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /Annots [] >>");
    prev = pdf.ClassicXref("/Size 4 /Root 1 0 R /Prev " + std::to_string(prev));
  }
  EXPECT_EQ(TDocumentInfo(folder.Write("updated.pdf", pdf.Bytes())).PageCount, 1);
  EXPECT_EQ(TDocumentInfoPDF::CountPagesInText(pdf.Bytes()), 3);

  const struct {
    const char* what;
    std::string pages;  // the page tree root, object 2
    std::int32_t count;
  } cases[] = {
      {"count", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", 1},
      {"no count: the scan", "<< /Type /Pages /Kids [3 0 R] >>", 2},
      {"count by reference: the scan", "<< /Type /Pages /Kids [3 0 R] /Count 9 0 R >>", 2},
      {"negative count: the scan", "<< /Type /Pages /Count -4 >>", 2},
      {"count beyond the file: the scan", "<< /Type /Pages /Count 99999999 >>", 2},
      {"empty tree", "<< /Type /Pages /Kids [] /Count 0 >>", 0},
  };
  for (const auto& c : cases) {
    test::PdfWriter doc;
    doc.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    doc.Object(2, c.pages);
    doc.Object(3, "<< /Type /Page /Parent 2 0 R >> % /Type /Page");
    doc.ClassicXref("/Size 4 /Root 1 0 R");
    EXPECT_EQ(TDocumentInfo(folder.Write("tree.pdf", doc.Bytes())).PageCount, c.count) << c.what;
  }
}

TEST(PdfReader, DatesAndCompressedXmp) {
  // An Info dictionary without a date gives "0000-00-00 00:00:00" unless the XMP packet
  // has the date; a file without an Info dictionary gives no date unless the XMP has it.
  // The packet may be compressed.
  TempFolder folder;
  const std::string xmp =
      "<x:xmpmeta><rdf:RDF><rdf:Description><dc:title><rdf:Alt><rdf:li>From XMP</rdf:li></rdf:Alt></dc:title>"
      "<xmp:CreateDate>2021-03-04T05:06:07+01:00</xmp:CreateDate></rdf:Description></rdf:RDF></x:xmpmeta>";
  const std::string packed = test::ZlibCompress(xmp);
  const struct {
    const char* what;
    const char* info;      // the Info dictionary, object 3; none when empty
    std::string metadata;  // the metadata stream, object 4; none when empty
    const char *title, *created, *modified;
  } cases[] = {
      {"Info without dates", "<< /Title (Info) >>", "", "Info", "0000-00-00 00:00:00", "0000-00-00 00:00:00"},
      {"Info and XMP", "<< /Producer (P) /ModDate (D:20200102) >>",
       "<< /Type /Metadata /Length " + std::to_string(xmp.size()) + " >>\nstream\n" + xmp + "\nendstream", "From XMP",
       "2021-03-04 05:06:07", "2020-01-02 00:00:00"},
      {"compressed XMP alone", "",
       "<< /Type /Metadata /Filter /FlateDecode /Length " + std::to_string(packed.size()) + " >>\nstream\n" + packed +
           "\nendstream",
       "From XMP", "2021-03-04 05:06:07", ""},
      {"filter in an array", "",
       "<< /Filter [/FlateDecode] /Length " + std::to_string(packed.size()) + " >>\nstream\r\n" + packed +
           "\nendstream",
       "From XMP", "2021-03-04 05:06:07", ""},
      {"damaged compressed XMP", "<< /Title (Info) >>",
       "<< /Filter /FlateDecode /Length 8 >>\nstream\nnot zlib\nendstream", "Info", "0000-00-00 00:00:00",
       "0000-00-00 00:00:00"},
      {"neither", "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    test::PdfWriter pdf;
    const bool info = *c.info != '\0', metadata = !c.metadata.empty();
    pdf.Object(1, metadata ? "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>" : "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Count 0 >>");
    if (info) pdf.Object(3, c.info);
    if (metadata) pdf.Object(4, c.metadata);
    pdf.ClassicXref(std::string("/Size 5 /Root 1 0 R") + (info ? " /Info 3 0 R" : ""));
    const TDocumentInfoPDF read(folder.Write("d.pdf", pdf.Bytes()));
    EXPECT_EQ(read.MetaTitle, c.title) << c.what;
    EXPECT_EQ(read.MetaCreated, c.created) << c.what;
    EXPECT_EQ(read.MetaModified, c.modified) << c.what;
  }
}

TEST(PdfReader, XrefStreamAndXmp) {
  TempFolder folder;
  test::PdfWriter pdf("%PDF-1.5\n");
  pdf.Object(1, "<< /Type /Catalog /Metadata 3 0 R >>");
  pdf.Object(2, "<< /Producer (qpdf) >>");
  const std::string xmp = "<x:xmpmeta><rdf:RDF><rdf:Description><dc:title><rdf:Alt><rdf:li>From XMP</rdf:li></rdf:Alt>"
                          "</dc:title><xmp:CreateDate>2019-08-04T10:30:00+02:00</xmp:CreateDate></rdf:Description>"
                          "</rdf:RDF></x:xmpmeta>";
  pdf.Object(3, "<< /Type /Metadata /Length " + std::to_string(xmp.size()) + " >>\nstream\n" + xmp + "\nendstream");
  pdf.StreamXref(4, 5, "/Root 1 0 R /Info 2 0 R");
  TDocumentInfoPDF info(folder.Write("x.pdf", pdf.Bytes()));
  EXPECT_EQ(info.XRefTable().size(), 4u);
  EXPECT_EQ(info.MetaCreatedWith, "qpdf");
  EXPECT_EQ(info.MetaTitle, "From XMP");
  EXPECT_EQ(info.MetaCreated, "2019-08-04 10:30:00");
}

// The XMP packet is read in one pass: a list of creators gives their names joined by a
// blank, references are decoded, and millions of elements before a fact build nothing.
TEST(PdfReader, XmpPacketInOnePass) {
  TempFolder folder;
  std::string filler;
  for (int i = 0; i < 3000000; ++i) filler += "<a/>";
  const std::string xmp =
      "<?xpacket begin=\"\"?><x:xmpmeta><rdf:RDF><rdf:Description><dc:creator>\n <rdf:Seq>\n"
      "  <rdf:li>A. Writer</rdf:li>\n  <rdf:li>B &amp; C</rdf:li>\n </rdf:Seq>\n</dc:creator>" +
      filler + "<pdf:Producer><![CDATA[Tool <1>]]></pdf:Producer></rdf:Description></rdf:RDF></x:xmpmeta>";
  test::PdfWriter pdf;
  pdf.Object(1, "<< /Type /Catalog /Metadata 2 0 R >>");
  pdf.Object(2, "<< /Type /Metadata /Length " + std::to_string(xmp.size()) + " >>\nstream\n" + xmp + "\nendstream");
  pdf.ClassicXref("/Size 3 /Root 1 0 R");
  TDocumentInfoPDF info(folder.Write("x.pdf", pdf.Bytes()));
  EXPECT_EQ(info.MetaAuthor, "A. Writer B & C");
  EXPECT_EQ(info.MetaCreatedWith, "Tool <1>");
}

TEST(PdfReader, InfoInsideAnObjectStream) {
  // Rows without predictor (W 1 2 1): the Info dictionary is object 5, packed in stream 3.
  TempFolder folder;
  std::string bytes = "%PDF-1.5\n";
  const std::size_t catalog = bytes.size();
  bytes += "1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  // Objects 6 and 7 are pages in the same stream: counted although the file's bytes never
  // show them; object 8 was once a page in it but a later definition replaced it.
  const std::string objects = "<< /Title (Packed) >> <</Type/Page/Parent 9 0 R>> << /Type /Page >> << /Type /Page >>";
  const std::string packed = test::ZlibCompress("5 0 6 22 7 50 8 68\n" + objects);
  const std::size_t stream = bytes.size();
  bytes += "3 0 obj\n<< /Type /ObjStm /N 4 /First 19 /Filter /FlateDecode /Length " + std::to_string(packed.size()) +
           " >>\nstream\n" + packed + "\nendstream\nendobj\n";
  const std::size_t xref = bytes.size();
  auto row = [](int type, std::size_t field, int last) {
    return std::string{static_cast<char>(type), static_cast<char>(field >> 8), static_cast<char>(field), static_cast<char>(last)};
  };
  const std::string rows = test::ZlibCompress(row(0, 0, 0) + row(1, catalog, 0) + row(0, 0, 0) + row(1, stream, 0) +
                                              row(1, xref, 0) + row(2, 3, 0) + row(2, 3, 1) + row(2, 3, 2) + row(1, 0, 0));
  bytes += "4 0 obj\n<< /Type /XRef /Size 9 /W [1 2 1] /Filter /FlateDecode /Root 1 0 R /Info 5 0 R /Length " +
           std::to_string(rows.size()) + " >>\nstream\n" + rows + "\nendstream\nendobj\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
  TDocumentInfoPDF info(folder.Write("o.pdf", bytes));
  EXPECT_EQ(info.MetaTitle, "Packed");
  EXPECT_EQ(info.PageCount, 2);
}

TEST(PdfReader, HybridReferenceFiles) {
  // The objects inside the object stream are found through the stream the trailer names,
  // the page tree with them or in the table.
  TempFolder folder;
  for (const bool treeInStream : {false, true}) {
    SCOPED_TRACE(treeInStream);
    TDocumentInfo info(folder.Write("h.pdf", test::HybridPdf(treeInStream, "<< /Title (Hybrid) /Author (Who) >>")));
    EXPECT_EQ(info.PageCount, 7);
    EXPECT_EQ(info.MetaTitle, "Hybrid");
    EXPECT_EQ(info.MetaAuthor, "Who");
  }
  // The table's rows win over the stream's: a row for object 11 in the table is taken.
  std::string bytes = test::HybridPdf(false, "<< /Title (Packed) >>");
  const std::size_t trailer = bytes.rfind("trailer");
  const std::string plain = "11 0 obj\n<< /Title (Plain) >>\nendobj\n";
  const std::size_t xref = bytes.rfind("\nxref\n") + 1;
  bytes.insert(xref, plain);
  char row[40];
  std::snprintf(row, sizeof row, "11 1\n%010zu 00000 n \n", xref);
  bytes.insert(trailer + plain.size(), row);
  const std::size_t startxref = bytes.rfind("startxref\n") + 10;
  bytes.replace(startxref, bytes.find('\n', startxref) - startxref, std::to_string(xref + plain.size()));
  EXPECT_EQ(TDocumentInfo(folder.Write("t.pdf", bytes)).MetaTitle, "Plain");
}

TEST(PdfReader, UnfilteredCrossReferenceStreams) {
  // An update indexed by a stream without Filter (as exiftool appends to a file of
  // cross-reference streams): its rows are taken as stored, W 1 4 2, no predictor.
  TempFolder folder;
  test::PdfWriter pdf("%PDF-1.5\n");
  pdf.Object(1, "<< /Type /Catalog /Pages 3 0 R >>");
  pdf.Object(2, "<< /Title (Old) >>");
  pdf.Object(3, "<< /Type /Pages /Kids [] /Count 0 >>");
  const std::size_t first = pdf.StreamXref(4, 5, "/Root 1 0 R /Info 2 0 R");
  std::string& bytes = pdf.Bytes();
  const std::size_t info = bytes.size();
  bytes += "5 0 obj\n<< /Title (New) /Author (Upd) >>\nendobj\n";
  const std::size_t pages = bytes.size();
  bytes += "6 0 obj\n<< /Type /Pages /Kids [] /Count 2 >>\nendobj\n";
  const std::size_t catalog = bytes.size();
  bytes += "7 0 obj\n<< /Type /Catalog /Pages 6 0 R >>\nendobj\n";
  const std::size_t xref = bytes.size();
  const auto row = [](std::size_t offset) {
    return std::string(1, '\1') + test::Be32Bytes(static_cast<std::uint32_t>(offset)) + std::string(2, '\0');
  };
  const std::string rows = row(info) + row(pages) + row(catalog) + row(xref);
  bytes += "8 0 obj\n<< /Type /XRef /Size 9 /W [1 4 2] /Index [5 4] /Root 7 0 R /Info 5 0 R /Prev " +
           std::to_string(first) + " /Length " + std::to_string(rows.size()) + " >>\nstream\n" + rows +
           "\nendstream\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  TDocumentInfo updated(folder.Write("u.pdf", bytes));
  EXPECT_EQ(updated.MetaTitle, "New");
  EXPECT_EQ(updated.MetaAuthor, "Upd");
  EXPECT_EQ(updated.PageCount, 2);
  // Another filter than FlateDecode is not guessed at: the update's rows stay unknown.
  std::string other = bytes;
  other.replace(other.rfind("/Type /XRef"), 11, "/Filter /LZWDecode /Type /XRef");
  TDocumentInfo unread(folder.Write("o.pdf", other));
  EXPECT_EQ(unread.MetaTitle, "");
  EXPECT_EQ(unread.PageCount, 0);
}

TEST(PdfReader, TextStringsWithoutAMarkArePdfDocEncoding) {
  // Hexadecimal and literal strings decode alike: a byte order mark names UTF-16 (either
  // order) or UTF-8, else each byte is a PDFDocEncoding character.
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"Caf\xE9 \x80<", "Caf\xC3\xA9 \xE2\x80\xA2<"},
      {"\x18\x1F\x84\x8D\x8E\x92\x93\x95\x9E\xA0",
       "\xCB\x98\xCB\x9C\xE2\x80\x94\xE2\x80\x9C\xE2\x80\x9D\xE2\x84\xA2\xEF\xAC\x81\xC5\x81\xC5\xBE\xE2\x82\xAC"},
      {"\x7F\x9F\xAD\xA1\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xC2\xA1\xC3\xBF"},
      {"tab\tnew\nline", "tab\tnew\nline"},
      {std::string("\xFE\xFF\0A\x20\xAC", 6), "A\xE2\x82\xAC"},
      {std::string("\xFF\xFE"
                   "A\0\xAC\x20",
                   6),
       "A\xE2\x82\xAC"},
      {std::string("\xFE\xFF\0A\0", 5), "A"},
      // A string ends at its zero character (some writers end theirs with one).
      {std::string("\xFE\xFF\0A\0\0\0B", 8), "A"},
      {std::string("\xFF\xFE" "A\0\0\0", 6), "A"},
      {std::string("Title\0old", 9), "Title"},
      {std::string("\xEF\xBB\xBF" "A\0B", 6), "A"},
      {"\xEF\xBB\xBF"
       "Caf\xC3\xA9\xFF",
       "Caf\xC3\xA9\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    std::string hex = "<", literal = "(";
    for (const char ch : c.bytes) {
      char two[3];
      std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(ch));
      hex += two;
      if (ch == '(' || ch == ')' || ch == '\\') literal += '\\';
      literal += ch;
    }
    EXPECT_EQ(TDocumentInfoPDF::DecodePDFString(hex + ">"), c.text) << test::Hex(c.bytes);
    EXPECT_EQ(TDocumentInfoPDF::DecodePDFString(literal + ")"), c.text) << test::Hex(c.bytes);
  }
}

TEST(PdfReader, HostileInputsEnd) {
  TempFolder folder;
  const std::string cases[] = {
      // startxref too far from the end
      "%PDF-1.2\n/Type /Page " + std::string(40, ' ') + "startxref\n9\n" + std::string(40, ' ') + "%%EOF\n",
      // huge object numbers and a bomb-like stream length
      "%PDF-1.2\nxref\n4000000000 1\n0000000000 00000 n \ntrailer\n<< /Info 4000000000 0 R >>\nstartxref\n9\n%%EOF\n",
      "%PDF-1.5\n7 0 obj\n<< /W [1 2 1] /Length 99999999 /Prev 9 >>\nstream\nxx\nendstream\nendobj\nstartxref\n9\n%%EOF\n",
  };
  for (const std::string& bytes : cases) {
    TDocumentInfo info(folder.Write("h.pdf", bytes));
    EXPECT_TRUE(info.Error.empty()) << info.Error;
    EXPECT_EQ(info.PDFVersion.substr(0, 2), "1.");
  }
}

TEST(CompoundFile, SummaryFacts) {
  TempFolder folder;
  const std::string summary = test::PropertySetStream({
      test::CfbInt(1, 1252), test::CfbText(2, "Caf\xE9 report"), test::CfbText(4, ""), test::CfbText(8, "A. Writer"),
      test::CfbText(9, "7"), test::CfbTime(10, 4200000000ull), test::CfbTime(11, 0), test::CfbTime(12, 132093882000000000ull),
      test::CfbInt(14, 12), test::CfbText(18, "Writer")});
  const std::string documentSummary = test::PropertySetStream({test::CfbInt(6, 3), test::CfbInt(7, 5)});
  const std::string bytes = test::CompoundFile(summary, documentSummary);
  TDocumentInfo info(folder.Write("a.doc", bytes));
  EXPECT_EQ(info.MetaTitle, "Caf\xC3\xA9 report");
  EXPECT_EQ(info.MetaAuthor, "A. Writer");
  EXPECT_EQ(info.MetaCreated, "2019-08-04 10:30:00");
  EXPECT_EQ(info.MetaPrinted, "");  // a time of 0: never printed
  EXPECT_EQ(info.EditingTime, 420);
  EXPECT_EQ(info.Revision, 7);
  EXPECT_EQ(info.PageCount, 5);  // the slide count replaces the page count
  EXPECT_EQ(info.ParagraphCount, 3);
  EXPECT_EQ(info.MetaApplication, "Writer");
  // Found by its signature under another extension; 1535 bytes are too few.
  TDocumentInfo sniffed(folder.Write("a.bin", bytes));
  EXPECT_EQ(sniffed.MetaAuthor, "A. Writer");
  TCFBFReader shortReader;
  EXPECT_FALSE(shortReader.OpenFile(folder.Write("s.doc", bytes.substr(0, 1535))));
}

TEST(CompoundFile, EightBitStringsFollowTheCodePage) {
  TempFolder folder;
  const struct {
    std::uint32_t codePage;
    const char* bytes;
    const char* title;
  } cases[] = {
      {1252, "Caf\xE9", "Caf\xC3\xA9"},
      {1251, "\xC0\xE1", "\xD0\x90\xD0\xB1"},  // Cyrillic A, be
      {65001, "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {0, "Caf\xC3\xA9", "Caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    std::vector<test::CfbProperty> properties;
    if (c.codePage != 0) properties.push_back(test::CfbInt(1, c.codePage));
    properties.push_back(test::CfbText(2, c.bytes));
    const std::string bytes = test::CompoundFile(test::PropertySetStream(properties), test::PropertySetStream({}));
    EXPECT_EQ(TDocumentInfo(folder.Write("c.doc", bytes)).MetaTitle, c.title) << c.codePage;
  }
}

TEST(CompoundFile, DirectoryLoopsEnd) {
  TempFolder folder;
  const std::string summary = test::PropertySetStream({test::CfbText(2, "Looped")});
  // The summary entry names itself as its right sibling.
  TDocumentInfo info(folder.Write("loop.xls", test::CompoundFile(summary, summary, 1)));
  EXPECT_EQ(info.MetaTitle, "Looped");
  EXPECT_EQ(FileTimeToText(0), "1601-01-01 00:00:00");
}

TEST(CompoundFile, LargeFilesReachTheirFatThroughTheDifatChain) {
  TempFolder folder;
  // Long enough that the summary set runs into the mini stream's second, distant sector.
  const std::string author(150, 'w');
  const std::string summary = test::PropertySetStream(
      {test::CfbInt(1, 1252), test::CfbText(2, "Big report"), test::CfbText(4, author), test::CfbText(5, "k1 k2")});
  const std::string documentSummary = test::PropertySetStream({test::CfbInt(5, 40), test::CfbInt(6, 9)});
  ASSERT_GT(summary.size(), 128u);
  const std::string bytes = test::LargeCompoundFile(summary, documentSummary);
  ASSERT_GT(bytes.size(), 109u * 128 * 512);
  const std::string path = folder.Write("large.doc", bytes);
  TDocumentInfo info(path);
  EXPECT_EQ(info.Format, difCFBF);
  EXPECT_EQ(info.MetaTitle, "Big report");
  EXPECT_EQ(info.MetaAuthor, author);
  EXPECT_EQ(info.MetaKeywords, "k1 k2");
  EXPECT_EQ(info.ParagraphCount, 9);
  if (test::HaveTool("exiftool")) {
    // The fixture is a compound file as others read it.
    const std::string facts = test::RunCommand("exiftool -s -s -s -Title -Keywords -Paragraphs '" + path + "'");
    EXPECT_EQ(facts, "Big report\nk1 k2\n9\n");
  }

  // A DIFAT chain that names itself as its next sector, and one whose first sector lies
  // beyond the file: the first reads as before (one sector covers this file); in the
  // second the mini stream ends with its first sector, and with it the summary set.
  TCFBFReader looped;
  ASSERT_TRUE(looped.OpenFile(folder.Write("looped.doc", test::LargeCompoundFile(summary, documentSummary, 14004))));
  ASSERT_TRUE(looped.ReadMetaInformation());
  EXPECT_EQ(looped.Meta.Title, "Big report");
  std::string outside = bytes;
  outside.replace(68, 4, test::Le32Bytes(0x7FFFFF00));
  TCFBFReader lost;
  ASSERT_TRUE(lost.OpenFile(folder.Write("outside.doc", outside)));
  ASSERT_TRUE(lost.ReadMetaInformation());
  EXPECT_EQ(lost.Meta.Title, "Big report");
  EXPECT_EQ(lost.Meta.Author, "");
  EXPECT_EQ(lost.Meta.ParagraphCount, 0);
}

TEST(ZipDocuments, OfficeOpenXmlOpenDocumentAndEpub) {
  TempFolder folder;
  const std::string docx = folder.Path() + "/a.pptx";
  ASSERT_TRUE(test::ZipPackage(folder, docx, {
      {"[Content_Types].xml", "<Types/>"},
      {"docProps/core.xml", "<cp:coreProperties><dc:title> Deck &amp; &lt;Notes&gt; &#233;&#x20AC;&amp;lt; </dc:title>"
                            "<dc:creator>A. Writer</dc:creator>"
                            "<dcterms:created>2019-08-04T10:30:00Z</dcterms:created><cp:revision>3</cp:revision>"
                            "</cp:coreProperties>"},
      {"docProps/app.xml", "<Properties><Application>Impress</Application><Slides>4</Slides><TotalTime>7</TotalTime>"
                           "</Properties>"}}));
  TDocumentInfo ooxml(docx);
  EXPECT_EQ(ooxml.MetaTitle, "Deck & <Notes> \xC3\xA9\xE2\x82\xAC&lt;");
  EXPECT_EQ(ooxml.MetaCreated, "2019-08-04T10:30:00Z");
  EXPECT_EQ(ooxml.PageCount, 4);
  EXPECT_EQ(ooxml.EditingTime, 420);
  EXPECT_EQ(ooxml.Revision, 3);
  EXPECT_EQ(ooxml.MetaCreatedWith, "Impress");

  const std::string xlsx = folder.Path() + "/b.xlsx";
  ASSERT_TRUE(test::ZipPackage(folder, xlsx, {{"docProps/app.xml",
      "<Properties><TitlesOfParts>\n<vt:vector size=\"3\" baseType=\"lpstr\"/></TitlesOfParts></Properties>"}}));
  EXPECT_EQ(TDocumentInfo(xlsx).PageCount, 3);

  const std::string odp = folder.Path() + "/c.odp";
  ASSERT_TRUE(test::ZipPackage(folder, odp, {
      {"mimetype", "application/vnd.oasis.opendocument.presentation"},
      {"meta.xml", "<office:meta><dc:title>Slides</dc:title><meta:generator>Impress</meta:generator>"
                   "<dc:language>de-DE</dc:language><meta:document-statistic meta:word-count=\"9\"/></office:meta>"},
      {"content.xml", "<office:body><draw:page/><draw:page></draw:page></office:body>"}}));
  TDocumentInfo odf(odp);
  EXPECT_EQ(odf.MetaTitle, "Slides");
  EXPECT_EQ(odf.Language, "de-DE");
  EXPECT_EQ(odf.WordCount, 9);
  EXPECT_EQ(odf.PageCount, 2);

  const std::string epub = folder.Path() + "/d.epub";
  ASSERT_TRUE(test::ZipPackage(folder, epub, {
      {"mimetype", "application/epub+zip"},
      {"META-INF/container.xml", "<container><rootfiles><rootfile full-path=\"OEBPS\\content.opf\"/></rootfiles></container>"},
      {"OEBPS/content.opf", "<package><metadata><dc:title>Book</dc:title><dc:creator>Smith &amp; Sons</dc:creator>"
                            "<meta property=\"schema:numberOfPages\">321</meta><description>About</description>"
                            "</metadata></package>"}}));
  TDocumentInfo book(epub);
  EXPECT_EQ(book.MetaTitle, "Book");
  EXPECT_EQ(book.MetaAuthor, "Smith & Sons");
  EXPECT_EQ(book.PageCount, 321);
  EXPECT_EQ(book.MetaDescription, "About");

  // Not a ZIP file: no facts, no error.
  TDocumentInfo broken(folder.Write("x.docx", "not a zip archive at all"));
  EXPECT_TRUE(broken.MetaTitle.empty());
}

TEST(TextDocuments, RtfAndHtml) {
  TempFolder folder;
  TDocumentInfo rtf(folder.Write("a.pdf", "{\\rtf1\\ansi{\\info{\\title Annual report}{\\author A. Writer}"
                                          "{\\creatim\\yr2019\\mo8\\dy4\\hr10\\min30}{\\nofpages12}{\\edmins7}}}\\par x}"));
  EXPECT_EQ(rtf.MetaTitle, "Annual report");
  EXPECT_EQ(rtf.MetaAuthor, "A. Writer");
  EXPECT_EQ(rtf.MetaCreated, "yr2019\\mo8\\dy4\\hr10\\min30");
  EXPECT_EQ(rtf.PageCount, 12);
  EXPECT_EQ(rtf.EditingTime, 420);

  const struct {
    const char* metas;
    const char* author;
  } cases[] = {
      {"<meta name=\"dc.creator\" content=\"DC\"><meta name=\"author\" content=\"Au\">", "Au"},
      {"<meta name=\"author\" content=\"Au\"><meta name=\"dc.creator\" content=\"DC\">", "Au"},
      {"<meta name=\"Author\" content=\"Au\">", ""},
  };
  for (const auto& c : cases) {
    TDocumentInfo html(folder.Write("a.html", std::string("<html lang=\"en\"><head><title> T </title>") + c.metas +
                                                  "</head><body>x</body></html>"));
    EXPECT_EQ(html.MetaAuthor, c.author);
    EXPECT_EQ(html.MetaTitle, "T");
    EXPECT_EQ(html.Language, "en");
    EXPECT_EQ(html.PageCount, 1);
  }
  TDocumentInfo tiny(folder.Write("tiny.xyz", "%PDF"));
  EXPECT_FALSE(tiny.ReadFromFile(folder.Path() + "/tiny.xyz"));
  EXPECT_FALSE(TDocumentInfo().ReadFromFile(folder.Path() + "/missing.pdf"));
}

// The information group is walked by its nesting: texts decoded, groups inside texts
// kept, ignorable destinations left out, the Unicode copy of {\upr ...} preferred.
TEST(TextDocuments, RtfInformationGroup) {
  TempFolder folder;
  const struct {
    const char* name;
    std::string rtf;
    const char* title;
    const char* author;
  } cases[] = {
      {"closing-braces.rtf", "{\\rtf1{\\info{\\upr{\\title ANSI}{\\*\\ud{\\title Uni\\u233\\'e9}}}{\\author After}}}",
       "Uni\xC3\xA9", "After"},
      {"ud-first.rtf", "{\\rtf1{\\info{\\upr{\\*\\ud{\\title Wide}}{\\title Narrow}}}}", "Wide", ""},
      {"nested.rtf", "{\\rtf1{\\info{\\title A {\\b bold}{\\*\\bkmkstart x} end}{\\*\\company Co}{\\author B}}}",
       "A bold end", "B"},
      {"shift-jis.rtf", "{\\rtf1\\ansi\\ansicpg932{\\info{\\title \\'93\\'8c\\'8b\\'9e}}}", "\xE6\x9D\xB1\xE4\xBA\xAC",
       ""},
      {"surrogates.rtf", "{\\rtf1{\\info{\\title \\u-10179?\\u-8704?\\u-10179?x}}}", "\xF0\x9F\x98\x80\xEF\xBF\xBDx",
       ""},
      {"skip-two.rtf", "{\\rtf1\\uc2{\\info{\\title \\u1055\\'3f\\'3fa\\uc0\\u1056 b}}}",
       "\xD0\x9F"
       "a\xD0\xA0"
       "b",
       ""},
      {"escapes.rtf", "{\\rtf1{\\info{\\title a\\\\b\\{c\\}\\~d\\-e\\emdash f\\bin3 }}}x}}}",
       "a\\b{c}\xC2\xA0"
       "de\xE2\x80\x94"
       "fx",
       ""},
      {"raw-bytes.rtf", "{\\rtf1\\ansi\\ansicpg1251{\\info{\\title \\'cf\xf0}{\\creatim\\yr2019\xff}}}",
       "\xD0\x9F\xD1\x80", ""},
      {"cut.rtf", "{\\rtf1{\\info{\\title Cut", "Cut", ""},
      {"no-info.rtf", "{\\rtf1{\\infotext{\\title No}}}", "", ""},
      {"deep.rtf", "{\\rtf1{\\info{\\title Deep" + std::string(100000, '{') + "x" + std::string(100000, '}') + "}}}",
       "Deep", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDocumentInfo info(folder.Write(c.name, c.rtf));
    EXPECT_EQ(info.MetaTitle, c.title);
    EXPECT_EQ(info.MetaAuthor, c.author);
    EXPECT_EQ(info.Format, difRTF);
  }
  // Counts and dates at any depth of the group, dates as their words.
  TDocumentInfo counts(folder.Write("counts.rtf",
                                    "{\\rtf1{\\info{\\version3}{\\edmins2}\\nofpages4{\\nofwords5}"
                                    "{\\nofchars6}{\\nofcharsws7}{\\revtim\\yr2020\\mo1 }{\\printim\\yr0}}}"));
  EXPECT_EQ(counts.Revision, 3);
  EXPECT_EQ(counts.EditingTime, 120);
  EXPECT_EQ(counts.PageCount, 4);
  EXPECT_EQ(counts.WordCount, 5);
  EXPECT_EQ(counts.CharCountWithoutSpaces, 6);
  EXPECT_EQ(counts.CharCountWithSpaces, 7);
  EXPECT_EQ(counts.MetaModified, "yr2020\\mo1");
  EXPECT_EQ(counts.MetaPrinted, "yr0");
  // Counts below 0 are no counts.
  TDocumentInfo negative(folder.Write("negative.rtf", "{\\rtf1{\\info{\\nofpages-4}{\\edmins-1}}}"));
  EXPECT_EQ(negative.PageCount, 0);
  EXPECT_EQ(negative.EditingTime, 0);
}

// Each reader names the format it read; the magic test decides for files whose extension
// no reader claims.
TEST(DocumentInfo, FormatOfTheReader) {
  TempFolder folder;
  test::PdfWriter pdf;
  pdf.Object(1, "<< /Type /Catalog >>");
  pdf.ClassicXref("/Size 2 /Root 1 0 R");
  const std::string docx = folder.Path() + "/a.docx", odt = folder.Path() + "/a.odt", epub = folder.Path() + "/a.epub";
  ASSERT_TRUE(test::ZipPackage(folder, docx, {{"docProps/core.xml", "<cp:coreProperties/>"}}));
  ASSERT_TRUE(test::ZipPackage(folder, odt, {{"meta.xml", "<office:meta/>"}}));
  ASSERT_TRUE(test::ZipPackage(
      folder, epub,
      {{"META-INF/container.xml", "<rootfile full-path=\"p.opf\"/>"}, {"p.opf", "<package><metadata/></package>"}}));
  const std::string doc = folder.Write(
      "a.doc", test::CompoundFile(test::PropertySetStream({test::CfbText(2, "T")}), test::PropertySetStream({})));
  const struct {
    std::string path;
    TDocumentInfoFormat format;
  } cases[] = {
      {folder.Write("a.pdf", pdf.Bytes()), difPDF},
      {folder.Write("a.rtf", "{\\rtf1 x}"), difRTF},
      {docx, difOML},
      {odt, difODF},
      {folder.Write("a.htm", "<title>x</title>"), difHTML},
      {epub, difEPUB},
      {doc, difCFBF},
      {folder.Write("pdf.dat", pdf.Bytes()), difPDF},
      {folder.Write("plain.txt", "just a text file"), difUnknow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(TDocumentInfo(c.path).Format, c.format);
  }
}

// Metadata parts are read in one streaming pass: millions of empty elements before the
// facts build nothing, and the facts after them are found.
TEST(ZipDocuments, MetadataPartsWithMillionsOfElements) {
  TempFolder folder;
  std::string filler;
  filler.reserve(4000000 * 4);
  for (int i = 0; i < 4000000; ++i) filler += "<a/>";
  const std::string docx = folder.Path() + "/many.docx", odt = folder.Path() + "/many.odt";
  ASSERT_TRUE(test::ZipPackage(
      folder, docx,
      {{"docProps/core.xml", "<cp:coreProperties>" + filler + "<dc:title>Late</dc:title></cp:coreProperties>"}}));
  ASSERT_TRUE(test::ZipPackage(folder, odt,
                               {{"meta.xml", "<office:meta><dc:title>Early</dc:title>" + filler +
                                                 "<meta:document-statistic meta:page-count=\"3\"/></office:meta>"}}));
  TDocumentInfo word(docx);
  EXPECT_EQ(word.MetaTitle, "Late");
  TDocumentInfo text(odt);
  EXPECT_EQ(text.MetaTitle, "Early");
  EXPECT_EQ(text.PageCount, 3);
}

// No document text holds U+0000: a compound file's string ends at its zero byte (within
// its stored length), and a zero character in markup (RTF, HTML, XML parts) is shown as
// U+FFFD, as HTML and lenient XML readers show it.
TEST(DocumentInfo, TextsHoldNoZeroCharacter) {
  TempFolder folder;
  const std::string summary = test::PropertySetStream(
      {test::CfbInt(1, 1252), test::CfbText(2, std::string("Title\0old", 9)), test::CfbText(4, std::string("\0A", 2))});
  TDocumentInfo compound(folder.Write("z.doc", test::CompoundFile(summary, test::PropertySetStream({}))));
  EXPECT_EQ(compound.MetaTitle, "Title");
  EXPECT_EQ(compound.MetaAuthor, "");
  TDocumentInfo rtf(folder.Write("z.rtf", "{\\rtf1\\ansi{\\info{\\title A\\'00B}{\\author C\\u0 D}}}\\par x}"));
  EXPECT_EQ(rtf.MetaTitle, "A\xEF\xBF\xBD" "B");
  EXPECT_EQ(rtf.MetaAuthor.find('\0'), std::string::npos);
  TDocumentInfo html(folder.Write("z.html", std::string("<html><head><title>A\0B</title></head></html>", 44)));
  EXPECT_EQ(html.MetaTitle, "A\xEF\xBF\xBD" "B");
  const std::string docx = folder.Path() + "/z.docx";
  ASSERT_TRUE(test::ZipPackage(folder, docx,
                               {{"[Content_Types].xml", "<Types/>"},
                                {"docProps/core.xml", std::string("<cp:coreProperties><dc:title>A\0B</dc:title>"
                                                                  "</cp:coreProperties>",
                                                                  63)},
                                {"word/document.xml", "<w:document/>"}}));
  TDocumentInfo office(docx);
  EXPECT_EQ(office.MetaTitle, "A\xEF\xBF\xBD" "B");
}


}  // namespace document_info_test
}  // namespace orv
