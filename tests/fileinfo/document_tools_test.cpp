// The document facts of files that LibreOffice, qpdf, exiftool and Ghostscript make here,
// against exiftool and pdfinfo: RTF information groups with escaped and Unicode texts,
// PDFs encrypted with RC4 and AES in every standard revision, PDFs of every form of cross-
// reference section and their text strings. Each table runs its tools once and is skipped
// when they are missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fileinfo/document_fixtures.h"
#include "fileinfo/document_info.h"

namespace orv {
namespace document_tools_test {

using test::ExpectedPdfDate;
using test::HaveTool;
using test::KeyValueLines;
using test::PdfInfo;
using test::RunCommand;

std::map<std::string, std::string> ExifTool(const std::string& path) {
  return KeyValueLines(RunCommand("exiftool -s -charset utf8 '" + path + "' 2>/dev/null"), ':');
}

std::string Value(const std::map<std::string, std::string>& facts, const std::string& key) {
  const auto it = facts.find(key);
  return it == facts.end() ? std::string() : it->second;
}

// The text facts an RTF or Word file shares with exiftool's reading of it.
void ExpectExifToolTexts(const TDocumentInfo& info, const std::map<std::string, std::string>& reference) {
  EXPECT_EQ(info.MetaTitle, Value(reference, "Title"));
  EXPECT_EQ(info.MetaAuthor, Value(reference, "Author"));
  EXPECT_EQ(info.MetaSubject, Value(reference, "Subject"));
  EXPECT_EQ(info.MetaKeywords, Value(reference, "Keywords"));
  EXPECT_EQ(info.MetaDescription, Value(reference, "Comments"));
}

// The facts of the PDF file against pdfinfo's reading of it.
void ExpectPdfInfoFacts(const std::string& path, const std::map<std::string, std::string>& reference) {
  TDocumentInfo info(path);
  EXPECT_EQ(std::to_string(info.PageCount), Value(reference, "Pages"));
  EXPECT_EQ(info.MetaTitle, Value(reference, "Title"));
  EXPECT_EQ(info.MetaAuthor, Value(reference, "Author"));
  EXPECT_EQ(info.MetaSubject, Value(reference, "Subject"));
  EXPECT_EQ(info.MetaKeywords, Value(reference, "Keywords"));
  EXPECT_EQ(info.MetaApplication, Value(reference, "Creator"));
  EXPECT_EQ(info.MetaCreatedWith, Value(reference, "Producer"));
  EXPECT_EQ(info.MetaCreated, ExpectedPdfDate(reference, "CreationDate"));
  EXPECT_EQ(info.MetaModified, ExpectedPdfDate(reference, "ModDate"));
  EXPECT_EQ(info.Error, "");
}

// A flat OpenDocument text with the metadata of the tests, for LibreOffice to convert.
const char* const kTitle =
    "Caf\xC3\xA9 \xE2\x80\x9C\xC3\x9Cn\xC3\xAF"
    "code\xE2\x80\x9D \xE6\x9D\xB1\xE4\xBA\xAC";
std::string FlatText() {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
             "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
             "office:mimetype=\"application/vnd.oasis.opendocument.text\">\n<office:meta><dc:title>") +
         kTitle +
         "</dc:title><dc:subject>Sujet \xC3\xA9t\xC3\xA9</dc:subject><dc:description>Beschreibung \xC3\x9F"
         "</dc:description><meta:keyword>mot-cl\xC3\xA9</meta:keyword><meta:initial-creator>Zo\xC3\xAB Writer"
         "</meta:initial-creator><dc:creator>Zo\xC3\xAB Editor</dc:creator></office:meta>\n"
         "<office:body><office:text><text:p>Hello</text:p></office:text></office:body></office:document>\n";
}

std::string LibreOfficeConvert(const test::TempFolder& folder, const std::string& source, const char* format) {
  RunCommand("cd '" + folder.Path() + "' && soffice -env:UserInstallation=file://" + folder.Path() +
             "/profile --headless --convert-to " + format + " '" + source + "' >/dev/null 2>&1");
  return folder.Path() + "/" + source.substr(0, source.rfind('.') + 1) + format;
}

TEST(DocumentReferenceTools, RtfInformationTexts) {
  if (!HaveTool("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  test::TempFolder folder;
  // Escaped bytes in the document's code page, \u with its fallback, and groups nested
  // inside the information group; each against exiftool.
  const struct {
    const char* name;
    std::string rtf;
  } files[] = {
      {"hex.rtf", "{\\rtf1\\ansi{\\info{\\title Caf\\'e9}{\\author A. Writer}}}"},
      {"cyrillic.rtf",
       "{\\rtf1\\ansi\\ansicpg1251{\\info{\\title \\'cf\\'f0\\'e8}{\\author \\uc2\\u1055\\'3f\\'3f x}}}"},
      {"unicode.rtf",
       "{\\rtf1\\ansi\\ansicpg1252\\uc1{\\info{\\title Caf\\u233?s}{\\subject A\\{B\\}}"
       "{\\keywords one, two}{\\doccomm Note}{\\author Zo\\u235\\'eb}}}"},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const std::string path = folder.Write(file.name, file.rtf);
    const auto reference = ExifTool(path);
    ExpectExifToolTexts(TDocumentInfo(path), reference);
  }
  EXPECT_EQ(TDocumentInfo(folder.Path() + "/cyrillic.rtf").MetaTitle, "\xD0\x9F\xD1\x80\xD0\xB8");

  // LibreOffice's RTF: an ANSI title and its Unicode copy in {\upr{...}{\*\ud{...}}},
  // texts as \uN with \'hh fallbacks, the author written twice.
  if (!HaveTool("soffice")) GTEST_SKIP() << "LibreOffice's RTF not read: soffice is not installed";
  folder.Write("meta.fodt", FlatText());
  const std::string rtf = LibreOfficeConvert(folder, "meta.fodt", "rtf");
  const auto reference = ExifTool(rtf);
  ASSERT_FALSE(Value(reference, "Subject").empty()) << "LibreOffice wrote no RTF";
  TDocumentInfo info(rtf);
  EXPECT_EQ(info.MetaTitle, kTitle);  // exiftool leaves {\upr ...} as it stands
  EXPECT_NE(Value(reference, "Upr").find(kTitle), std::string::npos);
  EXPECT_EQ(info.MetaSubject, Value(reference, "Subject"));
  EXPECT_EQ(info.MetaKeywords, Value(reference, "Keywords"));
  EXPECT_EQ(info.MetaDescription, Value(reference, "Comments"));
  EXPECT_EQ(info.MetaAuthor, Value(reference, "Author"));
  EXPECT_EQ(info.MetaAuthor, "Zo\xC3\xAB Editor");
  EXPECT_EQ(info.Format, difRTF);
}

TEST(DocumentReferenceTools, LargeCompoundFile) {
  if (!HaveTool("exiftool") || !HaveTool("soffice")) GTEST_SKIP() << "exiftool or LibreOffice is not installed";
  // An RTF of 3.6 million characters that LibreOffice saves as a Word file of about 7.5 MB:
  // past what the 109 FAT sectors of the header describe, so its directory and property
  // sets are only reached through the DIFAT chain.
  test::TempFolder folder;
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252{\\info{\\title Big \\'e9 report}{\\subject Sub}{\\author A. Writer}"
      "{\\keywords k1 k2}{\\doccomm Note}}\n";
  const std::string line = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi\\par\n";
  rtf.reserve(3700000);
  while (rtf.size() < 3650000) rtf += line;
  folder.Write("big.rtf", rtf + "}\n");
  const std::string doc = LibreOfficeConvert(folder, "big.rtf", "doc");
  const std::string head = test::ReadBytes(doc).substr(0, 512);
  ASSERT_EQ(head.size(), 512u) << "LibreOffice wrote no Word file";
  ASSERT_GT(std::filesystem::file_size(doc), 109u * 128 * 512);
  ASSERT_NE(head.substr(72, 4), std::string(4, '\0')) << "the file has no DIFAT sectors";
  const auto reference = ExifTool(doc);
  ASSERT_EQ(Value(reference, "Title"), "Big \xC3\xA9 report");
  TDocumentInfo info(doc);
  EXPECT_EQ(info.Format, difCFBF);
  ExpectExifToolTexts(info, reference);
  EXPECT_EQ(info.Error, "");
}

TEST(DocumentReferenceTools, EncryptedPdfs) {
  if (!HaveTool("qpdf") || !HaveTool("pdfinfo")) GTEST_SKIP() << "qpdf or pdfinfo is not installed";
  test::TempFolder folder;
  // A built file with a literal string holding an escaped parenthesis and a Latin-1 byte
  // and a UTF-16 producer; LibreOffice's PDF of the flat text when it is installed.
  test::PdfWriter pdf("%PDF-1.4\n");
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 200] >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R >>");
  pdf.Object(4, "<< /Type /Page /Parent 2 0 R >>");
  pdf.Object(
      5,
      "<< /Title (Caf\xE9 \\(menu\\)) /Author (A. Writer) /Subject (Sub) /Keywords (k1 k2) /Creator (Maker)"
      " /Producer <FEFF00500072006F0064> /CreationDate (D:20190804103000+02'00') /ModDate (D:20200102030405Z) >>");
  pdf.ClassicXref(
      "/Size 6 /Root 1 0 R /Info 5 0 R /ID [<0123456789ABCDEF0123456789ABCDEF> <0123456789ABCDEF0123456789ABCDEF>]");
  std::vector<std::string> sources = {folder.Write("built.pdf", pdf.Bytes())};
  test::NotRunHere notRun;
  if (HaveTool("soffice")) {
    folder.Write("meta.fodt", FlatText());
    sources.push_back(LibreOfficeConvert(folder, "meta.fodt", "pdf"));
  } else {
    notRun.Add("LibreOffice's PDF (soffice is not installed)");
  }
  if (!HaveTool("gs")) notRun.Add("Ghostscript's encrypted PDF (gs is not installed)");
  const struct {
    const char* suffix;
    const char* options;
  } methods[] = {
      {"rc4-40", "--allow-weak-crypto --encrypt '' owner 40 --"},
      {"rc4-128", "--allow-weak-crypto --encrypt '' owner 128 --use-aes=n --"},
      {"aes-128", "--encrypt '' owner 128 --use-aes=y --"},
      {"aes-256", "--encrypt '' owner 256 --"},
      {"aes-256-r5", "--encrypt '' owner 256 --force-R5 --"},
      {"aes-128-objstm", "--object-streams=generate --encrypt '' owner 128 --use-aes=y --"},
      {"aes-256-objstm", "--object-streams=generate --encrypt '' owner 256 --"},
      {"aes-128-plain-metadata", "--encrypt '' owner 128 --use-aes=y --cleartext-metadata --"},
  };
  std::vector<std::string> files;
  for (const std::string& source : sources) {
    for (const auto& method : methods) {
      const std::string target = source.substr(0, source.size() - 4) + "-" + method.suffix + ".pdf";
      RunCommand("qpdf " + std::string(method.options) + " '" + source + "' '" + target + "' 2>/dev/null");
      files.push_back(target);
    }
    if (HaveTool("gs")) {
      // Ghostscript writes its own file, encrypted with RC4 (revision 3).
      const std::string target = source.substr(0, source.size() - 4) + "-gs.pdf";
      RunCommand(
          "gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOwnerPassword=owner -dEncryptionR=3 -dKeyLength=128 "
          "-sOutputFile='" +
          target + "' '" + source + "' 2>/dev/null");
      files.push_back(target);
    }
  }
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const auto reference = PdfInfo(path);
    ASSERT_EQ(Value(reference, "Encrypted").substr(0, 3), "yes");
    ExpectPdfInfoFacts(path, reference);
  }
  TDocumentInfo built(folder.Path() + "/built-aes-256.pdf");
  EXPECT_EQ(built.MetaTitle, "Caf\xC3\xA9 (menu)");
  EXPECT_EQ(built.MetaCreatedWith, "Prod");

  // A user password: pdfinfo cannot open the file, and no stored bytes are shown.
  for (const char* bits : {"40", "128", "256"}) {
    SCOPED_TRACE(bits);
    const std::string locked = folder.Path() + "/locked-" + bits + ".pdf";
    RunCommand(std::string("qpdf --allow-weak-crypto --encrypt user owner ") + bits + " -- '" + sources.front() +
               "' '" + locked + "' 2>/dev/null");
    ASSERT_EQ(PdfInfo(locked).count("Title"), 0u);
    TDocumentInfo info(locked);
    EXPECT_EQ(info.PageCount, 2);
    for (const std::string* text : {&info.MetaTitle, &info.MetaAuthor, &info.MetaSubject, &info.MetaKeywords,
                                    &info.MetaApplication, &info.MetaCreatedWith})
      EXPECT_EQ(*text, "");
    // The dates of the Info dictionary cannot be read: none is given.
    EXPECT_EQ(info.MetaCreated, "0000-00-00 00:00:00");
    EXPECT_EQ(info.MetaModified, "0000-00-00 00:00:00");
  }
  if (!notRun.Empty()) GTEST_SKIP() << notRun.Text();
}

TEST(DocumentReferenceTools, PageObjectsReplacedByUpdates) {
  if (!HaveTool("qpdf") || !HaveTool("pdfinfo")) GTEST_SKIP() << "qpdf or pdfinfo is not installed";
  // Annotating and signing tools append a new definition of a page object with each
  // update; the old ones stay in the file. qpdf finds nothing wrong and pdfinfo counts the
  // page tree's pages; so do we, for files with one and with three pages, the second one
  // also rewritten by qpdf into object streams.
  test::TempFolder folder;
  std::vector<std::string> files;
  for (const int pages : {1, 3}) {
    test::PdfWriter pdf;
    std::string kids;
    for (int page = 0; page < pages; ++page) kids += std::to_string(3 + page) + " 0 R ";
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2,
               "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " /MediaBox [0 0 200 200] >>");
    for (int page = 0; page < pages; ++page) pdf.Object(3 + page, "<< /Type /Page /Parent 2 0 R >>");
    const std::string size = "/Size " + std::to_string(3 + pages) + " /Root 1 0 R";
    std::size_t prev = pdf.ClassicXref(size);
    for (int update = 0; update < 2; ++update) {
      pdf.Object(3, "<< /Type /Page /Parent 2 0 R /Annots [] /Rotate " + std::to_string(90 * (update + 1)) + " >>");
      prev = pdf.ClassicXref(size + " /Prev " + std::to_string(prev));
    }
    files.push_back(folder.Write("updated" + std::to_string(pages) + ".pdf", pdf.Bytes()));
  }
  const std::string packed = folder.Path() + "/packed.pdf";
  RunCommand("qpdf --object-streams=generate '" + files.back() + "' '" + packed + "' 2>/dev/null");
  files.push_back(packed);
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    EXPECT_NE(RunCommand("qpdf --check '" + path + "' 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);
    EXPECT_EQ(std::to_string(TDocumentInfo(path).PageCount), Value(PdfInfo(path), "Pages"));
  }
}

TEST(DocumentReferenceTools, EncryptedXmpMetadata) {
  if (!HaveTool("qpdf") || !HaveTool("pdfinfo")) GTEST_SKIP() << "qpdf or pdfinfo is not installed";
  // A file whose facts are only in its uncompressed XMP stream, which the encryption
  // covers unless the metadata is left in clear; pdfinfo -meta shows the decrypted packet
  // (and decrypts a packet left in clear too, showing bytes that mean nothing: that one is
  // looked for in the file itself).
  test::TempFolder folder;
  const std::string xmp =
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">"
      "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Xmp Title</rdf:li></rdf:Alt></dc:title>"
      "<pdf:Producer>Xmp Producer</pdf:Producer></rdf:Description></rdf:RDF></x:xmpmeta>";
  test::PdfWriter pdf("%PDF-1.4\n");
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R >>");
  pdf.Object(4, "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size()) + " >>\nstream\n" + xmp +
                    "\nendstream");
  pdf.ClassicXref("/Size 5 /Root 1 0 R");
  const std::string source = folder.Write("xmp.pdf", pdf.Bytes());
  const struct {
    const char* name;
    const char* options;
    const char* title;
  } cases[] = {
      {"rc4.pdf", "--allow-weak-crypto --encrypt '' owner 128 --use-aes=n --", "Xmp Title"},
      {"aes-128.pdf", "--encrypt '' owner 128 --use-aes=y --", "Xmp Title"},
      {"aes-256.pdf", "--encrypt '' owner 256 --", "Xmp Title"},
      {"clear.pdf", "--encrypt '' owner 256 --cleartext-metadata --", "Xmp Title"},
      {"locked.pdf", "--encrypt user owner 256 --", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.Path() + "/" + c.name;
    RunCommand("qpdf --compress-streams=n " + std::string(c.options) + " '" + source + "' '" + path + "' 2>/dev/null");
    const std::string meta = std::string(c.name) == "clear.pdf"
                                 ? test::ReadBytes(path)
                                 : RunCommand("pdfinfo -meta '" + path + "' 2>/dev/null");
    EXPECT_EQ(meta.find("Xmp Title") != std::string::npos, *c.title != '\0');
    TDocumentInfo info(path);
    EXPECT_EQ(info.MetaTitle, c.title);
    EXPECT_EQ(info.MetaCreatedWith, *c.title != '\0' ? "Xmp Producer" : "");
  }
  // As qpdf writes them by default: the packet compressed before it is encrypted (unless it
  // is left in clear). qpdf's own decrypted, uncompressed copy shows the packet.
  std::string make = "cd '" + folder.Path() + "'";
  for (const auto& c : cases)
    make += std::string(" && qpdf ") + c.options + " xmp.pdf z-" + c.name + " && (qpdf --decrypt --qdf z-" + c.name +
            " plain-" + c.name + " || true)";
  RunCommand(make + " 2>/dev/null");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("z-") + c.name);
    const std::string path = folder.Path() + "/z-" + c.name;
    if (std::string(c.name) != "clear.pdf") {
      ASSERT_NE(RunCommand("grep -c FlateDecode '" + path + "'"), "0\n");
    }
    const std::string plain = test::ReadBytes(folder.Path() + "/plain-" + c.name);
    EXPECT_EQ(plain.find("Xmp Title") != std::string::npos, *c.title != '\0');
    TDocumentInfo info(path);
    EXPECT_EQ(info.MetaTitle, c.title);
    EXPECT_EQ(info.MetaCreatedWith, *c.title != '\0' ? "Xmp Producer" : "");
    EXPECT_EQ(info.PageCount, 1);
  }
}

TEST(DocumentReferenceTools, CrossReferenceFormsAndTextStrings) {
  if (!HaveTool("qpdf") || !HaveTool("pdfinfo")) GTEST_SKIP() << "qpdf or pdfinfo is not installed";
  // Hybrid-reference files (the objects in object streams indexed only by the stream the
  // classic trailer names); what qpdf makes of a file with object streams and of a
  // linearized one, and what exiftool appends to both (an update indexed by an unfiltered
  // cross-reference stream); strings without a byte order mark, hexadecimal and literal,
  // in PDFDocEncoding; values of other kinds between the strings (a name, an array), and a
  // string kept as an object of its own. Each against pdfinfo; qpdf finds nothing wrong in
  // any of them.
  test::TempFolder folder;
  const std::string base = folder.Path() + "/";
  const char* const info =
      "<< /Trapped /False /Title <436166e920803c> /AAPL:Keywords [(K) (L)] /Author (Caf\\351 \\200 \\(1\\))"
      " /Subject (\\222\\223\\030) /Keywords <FEFF004B00E9> /Producer (Tool) >>";
  test::PdfWriter pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 200 200] >>");
  for (int page = 3; page <= 5; ++page) pdf.Object(page, "<< /Type /Page /Parent 2 0 R >>");
  pdf.Object(6, std::string(info).replace(std::string(info).find("(Tool)"), 6, "7 0 R"));
  pdf.Object(7, "(Tool \\351)");
  pdf.ClassicXref("/Size 8 /Root 1 0 R /Info 6 0 R");
  folder.Write("classic.pdf", pdf.Bytes());
  folder.Write("hybrid.pdf", test::HybridPdf(false, info));
  folder.Write("hybrid-tree.pdf", test::HybridPdf(true, info));
  RunCommand("cd '" + folder.Path() +
             "' && qpdf --object-streams=generate classic.pdf packed.pdf && qpdf --linearize classic.pdf linear.pdf"
             " && qpdf --object-streams=generate --linearize classic.pdf both.pdf"
             " && qpdf --allow-weak-crypto --encrypt '' owner 128 --use-aes=n -- classic.pdf rc4.pdf 2>/dev/null");
  std::vector<std::string> names = {"classic.pdf", "hybrid.pdf", "hybrid-tree.pdf", "packed.pdf",
                                    "linear.pdf",  "both.pdf",   "rc4.pdf"};
  test::NotRunHere notRun;
  if (!HaveTool("exiftool")) notRun.Add("files updated by exiftool (it is not installed)");
  if (HaveTool("exiftool")) {
    for (const char* source : {"packed.pdf", "classic.pdf", "both.pdf"}) {
      const std::string target = std::string("upd-") + source;
      RunCommand("cd '" + folder.Path() + "' && exiftool -q -o " + target + " -Title=Upd -Author='A \xC3\xA9' " +
                 source + " 2>/dev/null");
      names.push_back(target);
    }
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = base + name;
    EXPECT_NE(RunCommand("qpdf --check '" + path + "' 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);
    const auto reference = PdfInfo(path);
    ASSERT_EQ(reference.count("Pages"), 1u);
    ExpectPdfInfoFacts(path, reference);
  }
  // The texts themselves, so that a changed pdfinfo is noticed.
  TDocumentInfo classic(base + "classic.pdf");
  EXPECT_EQ(classic.MetaTitle, "Caf\xC3\xA9 \xE2\x80\xA2<");
  EXPECT_EQ(classic.MetaAuthor, "Caf\xC3\xA9 \xE2\x80\xA2 (1)");
  EXPECT_EQ(classic.MetaCreatedWith, "Tool \xC3\xA9");
  if (HaveTool("exiftool")) {
    EXPECT_EQ(TDocumentInfo(base + "upd-packed.pdf").MetaTitle, "Upd");
  }
  if (!notRun.Empty()) GTEST_SKIP() << notRun.Text();
}


// A PDF written object by object, its sections' texts given whole.
struct RawPdf {
  std::string bytes = "%PDF-1.5\n";
  std::map<int, std::size_t> offsets;
  void Object(int number, std::string_view body) {
    offsets[number] = bytes.size();
    bytes += std::to_string(number) + " 0 obj\n" + std::string(body) + "\nendobj\n";
  }
  // A classic section over the objects given, with the trailer dictionary's text.
  std::size_t Classic(std::initializer_list<int> numbers, std::string_view trailer) {
    const std::size_t at = bytes.size();
    bytes += "xref\n0 1\n0000000000 65535 f \n";
    for (const int number : numbers) {
      char line[40];
      std::snprintf(line, sizeof line, "%d 1\n%010zu 00000 n \n", number, offsets.at(number));
      bytes += line;
    }
    bytes += "trailer\n" + std::string(trailer) + "\n";
    Finish(at);
    return at;
  }
  void Finish(std::size_t xref) { bytes += "startxref\n" + std::to_string(xref) + "\n%%EOF\n"; }
};

// A dictionary of the entries; the key `tested` is followed by sep instead of a blank.
// compact: no white space between the entries and around them, as some writers save.
std::string PdfDictionary(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& tested,
                          const std::string& sep, bool compact) {
  std::string text = compact ? "<<" : "<< ";
  for (const auto& [key, value] : entries)
    text += "/" + key + (key == tested ? sep : std::string(" ")) + value + (compact ? "" : " ");
  return text + ">>";
}

TEST(DocumentReferenceTools, KeysAfterAnyWhiteSpaceOrDelimiter) {
  // The keys of trailers and cross-reference stream dictionaries followed by each kind of
  // PDF white space, and written with none where a delimiter follows ("/W[", "/Index[")
  // or stands before ("R/Info", "<</Size"). Each file is an update to an older section that
  // holds the catalog and the pages (so a Prev not followed loses the page tree, and a Root
  // not found leaves the count to the byte scan, which also finds a page outside the tree),
  // and whose newest section alone indexes the Info dictionary (so an Info, W, Index or
  // Length not read loses the title). The cross-reference stream's rows are unfiltered and
  // a line end more than one stands before "endstream": only its Length tells where they
  // end. Against pdfinfo.
  if (!HaveTool("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
  const std::pair<const char*, std::string> separators[] = {
      {"blank", " "}, {"TAB", "\t"}, {"CR", "\r"}, {"LF", "\n"}, {"CR LF", "\r\n"},
      {"FF", "\f"},   {"NUL", std::string(1, '\0')}, {"none", ""}};
  const auto base = [](RawPdf& pdf) {
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
    pdf.Object(6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    return pdf.Classic({1, 2, 3, 6}, "<< /Size 8 >>");
  };
  test::TempFolder folder;
  std::vector<std::pair<std::string, std::string>> files;  // name, what
  for (const auto& [separatorName, separator] : separators) {
    const bool none = separator.empty();
    // A classic trailer.
    for (const char* key : {"Info", "Prev", "Root"}) {
      RawPdf pdf;
      const std::size_t older = base(pdf);
      pdf.Object(5, "<< /Title (Sep) >>");
      const std::vector<std::pair<std::string, std::string>> entries = {
          {"Size", "8"}, {"Root", "1 0 R"}, {"Info", "5 0 R"}, {"Prev", std::to_string(older)}};
      pdf.Classic({5}, PdfDictionary(entries, key, none ? " " : separator, none));
      const std::string name = std::string("classic-") + key + "-" + separatorName + ".pdf";
      folder.Write(name, pdf.bytes);
      files.emplace_back(name, std::string(key) + " after " + separatorName + " in a trailer");
    }
    // A cross-reference stream.
    for (const char* key : {"Info", "Prev", "Root", "W", "Index", "Length"}) {
      RawPdf pdf;
      const std::size_t older = base(pdf);
      pdf.Object(5, "<< /Title (Sep) >>");
      const std::size_t stream = pdf.bytes.size();
      const auto row = [](std::size_t offset) {
        return std::string(1, '\1') + test::Be32Bytes(static_cast<std::uint32_t>(offset)) + std::string(2, '\0');
      };
      const std::string rows = row(pdf.offsets.at(5)) + row(stream);
      const std::vector<std::pair<std::string, std::string>> entries = {
          {"Type", "/XRef"},          {"Size", "8"},      {"W", "[1 4 2]"},
          {"Index", "[5 1 7 1]"},     {"Root", "1 0 R"},  {"Info", "5 0 R"},
          {"Prev", std::to_string(older)}, {"Length", std::to_string(rows.size())}};
      const bool delimited = std::string_view(key) == "W" || std::string_view(key) == "Index";
      pdf.Object(7, PdfDictionary(entries, key, none ? (delimited ? "" : " ") : separator, none) + "\nstream\n" + rows +
                        "\n\n\nendstream");
      pdf.Finish(stream);
      const std::string name = std::string("stream-") + key + "-" + separatorName + ".pdf";
      folder.Write(name, pdf.bytes);
      files.emplace_back(name, std::string(key) + " after " + separatorName + " in a cross-reference stream");
    }
  }
  for (const auto& [name, what] : files) {
    SCOPED_TRACE(what);
    const std::string path = folder.Path() + "/" + name;
    const auto reference = PdfInfo(path);
    TDocumentInfo info(path);
    EXPECT_EQ(info.MetaTitle, "Sep");
    EXPECT_EQ(info.PageCount, 1);
    EXPECT_EQ(info.MetaTitle, Value(reference, "Title"));
    EXPECT_EQ(std::to_string(info.PageCount), Value(reference, "Pages"));
  }
}

// A file whose Info dictionary is kept in an object stream whose Length is a reference to
// an object of its own, stored after the stream (as the writers that stream an object out
// before they know its length do) or before it; and references that lead to no number,
// where the data end at "endstream". Against pdfinfo and qpdf.
TEST(DocumentReferenceTools, ObjectStreamLengthInAnObjectOfItsOwn) {
  if (!HaveTool("pdfinfo") || !HaveTool("qpdf")) GTEST_SKIP() << "pdfinfo or qpdf is not installed";
  const std::string info = "<< /Title (In ObjStm with indirect Length) /Author (OS) >>";
  const std::string header = "4 0 ";
  const std::string objects = test::ZlibCompress(header + info + "\n");
  const struct {
    const char* name;
    const char* lengthValue;  // the object stream's Length
    const char* lengthObject;  // object 6; nullptr: none
    bool before;               // object 6 before the object stream
  } cases[] = {
      {"after.pdf", "6 0 R", "LENGTH", false},
      {"before.pdf", "6 0 R", "LENGTH", true},
      {"missing.pdf", "6 0 R", nullptr, false},
      {"no-number.pdf", "6 0 R", "(seventy)", false},
      {"itself.pdf", "5 0 R", "LENGTH", false},
  };
  test::TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawPdf pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
    std::string length = c.lengthObject == nullptr ? "" : c.lengthObject;
    if (length == "LENGTH") length = std::to_string(objects.size());
    if (c.before && c.lengthObject != nullptr) pdf.Object(6, length);
    pdf.Object(5, "<< /Type /ObjStm /N 1 /First " + std::to_string(header.size()) + " /Length " + c.lengthValue +
                      " /Filter /FlateDecode >>\nstream\n" + objects + "\nendstream");
    if (!c.before && c.lengthObject != nullptr) pdf.Object(6, length);
    const std::size_t xref = pdf.bytes.size();
    std::string rows = std::string("\0\0\0\0\0\xFF\xFF", 7);
    for (int number = 1; number <= 7; ++number) {
      if (number == 4) {
        rows += std::string("\2\0\0\0\5\0\0", 7);
      } else if (number == 6 && c.lengthObject == nullptr) {
        rows += std::string(7, '\0');
      } else {
        const std::size_t offset = number == 7 ? xref : pdf.offsets.at(number);
        rows += std::string(1, '\1') + test::Be32Bytes(static_cast<std::uint32_t>(offset)) + std::string(2, '\0');
      }
    }
    pdf.Object(7, "<< /Type /XRef /Size 8 /W [1 4 2] /Root 1 0 R /Info 4 0 R /Length " + std::to_string(rows.size()) +
                      " >>\nstream\n" + rows + "\nendstream");
    pdf.offsets[7] = xref;
    pdf.Finish(xref);
    const std::string path = folder.Write(c.name, pdf.bytes);
    const auto reference = PdfInfo(path);
    TDocumentInfo document(path);
    EXPECT_EQ(document.MetaTitle, "In ObjStm with indirect Length");
    EXPECT_EQ(document.MetaAuthor, "OS");
    EXPECT_EQ(document.MetaTitle, Value(reference, "Title"));
    EXPECT_EQ(document.MetaAuthor, Value(reference, "Author"));
    EXPECT_EQ(document.PageCount, 1);
    if (std::string_view(c.name) == "after.pdf" || std::string_view(c.name) == "before.pdf") {
      EXPECT_NE(RunCommand("qpdf --check '" + path + "' 2>&1").find("No syntax or stream encoding errors"),
                std::string::npos);
    }
  }
}

}  // namespace document_tools_test
}  // namespace orv
