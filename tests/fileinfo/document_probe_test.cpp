// The probe's doc command on hand-made fixtures, and on documents that LibreOffice makes here
// from one RTF file (skipped without soffice), the PDF checked against pdfinfo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "fileinfo/document_fixtures.h"

namespace orv {
namespace document_probe_test {

using test::RunCommand;

// Each test here builds a document, runs the probe's doc command on it and compares the printed
// facts with expected values. DocFacts is the shared path: it turns the probe's "key=value" lines
// into a map, splitting at the first '=', so "A=b=c" gives key "A" and value "b=c". Lines without
// '=' are dropped and a repeated key keeps its last value. The path is put in single quotes for
// the shell, so it must contain none itself. Tests read the map with operator[], so a fact that
// was not printed compares as an empty string.
std::map<std::string, std::string> DocFacts(const std::string& path) {
  std::map<std::string, std::string> facts;
  std::istringstream lines(RunCommand(std::string(ORVALIS_PROBE) + " doc '" + path + "'"));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) facts[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return facts;
}

TEST(DocProbe, CompoundFileFacts) {
  test::TempFolder folder;
  // The time is a count of 100 ns steps since 1601: 132093882000000000 / 10000000 = 13209388200 s,
  // less the 11644473600 s up to 1970 leaves 1564914600, which is 2019-08-04 10:30:00 UTC.
  const std::string summary = test::PropertySetStream(
      {test::CfbText(2, "Report"), test::CfbText(4, "A. Writer"), test::CfbTime(12, 132093882000000000ull),
       test::CfbInt(14, 12)});
  auto facts = DocFacts(folder.Write("a.doc", test::CompoundFile(summary, test::PropertySetStream({}))));
  EXPECT_EQ(facts["MetaTitle"], "Report");
  EXPECT_EQ(facts["MetaAuthor"], "A. Writer");
  EXPECT_EQ(facts["MetaCreated"], "2019-08-04 10:30:00");
  EXPECT_EQ(facts["PageCount"], "12");
  EXPECT_EQ(facts["Error"], "");
  // A missing file must still print a Read line with "0"; no output at all would give "" here and
  // fail.
  EXPECT_EQ(DocFacts(folder.Path() + "/missing.doc")["Read"], "0");
}

TEST(DocProbe, PackagesThatAreNoZipArchive) {
  // A package whose bytes are no ZIP archive says so in Error; the first bytes are still
  // tested for another format, whose facts are then read (the error stays). A readable
  // archive that lacks the part is no error.
  test::TempFolder folder;
  test::PdfWriter pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  // Kids is empty while Count says 3, so the expected page count of 3 can come only from the Count
  // entry, not from walking the page tree.
  pdf.Object(2, "<< /Type /Pages /Kids [] /Count 3 >>");
  pdf.Object(3, "<< /Title (Inside) >>");
  pdf.ClassicXref("/Size 4 /Root 1 0 R /Info 3 0 R");
  const std::string emptyZip = folder.Path() + "/empty.docx";
  ASSERT_TRUE(test::ZipPackage(folder, emptyZip, {{"word/document.xml", "<w:document/>"}}));
  // The archive is kept in memory because two cases use it, one whole and one cut short.
  const std::string zip = test::ReadBytes(emptyZip);
  const std::string notZip = "Error [EArchiveError]: the file is not a ZIP archive";
  // The error fields point into notZip, which must therefore outlive the table. In cut.docx the
  // last 10 bytes are gone; a ZIP's closing directory record takes at least 22, so that record is
  // incomplete and the file no longer counts as an archive. The PDF and RTF cases carry a wrong
  // extension on purpose: their title and pages are expected together with the ZIP error.
  const struct {
    const char* name;
    std::string bytes;
    const char *read, *title, *pages, *error;
  } cases[] = {
      {"text.docx", "plain text that is no archive at all\n", "0", "", "0", notZip.c_str()},
      {"text.odt", "plain text that is no archive at all\n", "0", "", "0", notZip.c_str()},
      {"text.epub", "plain text that is no archive at all\n", "0", "", "0", notZip.c_str()},
      {"pdf.xlsx", pdf.Bytes(), "0", "Inside", "3", notZip.c_str()},
      {"rtf.pptx", "{\\rtf1{\\info{\\title Rtf Title}{\\nofpages4}}}", "1", "Rtf Title", "4", notZip.c_str()},
      {"cut.docx", zip.substr(0, zip.size() - 10), "0", "", "0", notZip.c_str()},
      {"empty.docx", zip, "0", "", "0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto facts = DocFacts(folder.Write(c.name, c.bytes));
    EXPECT_EQ(facts["Read"], c.read);
    EXPECT_EQ(facts["MetaTitle"], c.title);
    EXPECT_EQ(facts["PageCount"], c.pages);
    EXPECT_EQ(facts["Error"], c.error);
  }
}

TEST(DocProbe, PdfDatesAbsentFromTheInfoDictionary) {
  // An Info dictionary without a date gives "0000-00-00 00:00:00" (pdfinfo shows none),
  // unless the XMP packet has the date; without an Info dictionary there is no date.
  test::TempFolder folder;
  const std::string xmp =
      "<x:xmpmeta><rdf:RDF><rdf:Description><xmp:ModifyDate>2022-05-06T07:08:09Z</xmp:ModifyDate>"
      "</rdf:Description></rdf:RDF></x:xmpmeta>";
  // Length counts the packet alone; the line break before endstream is not part of the stream
  // data.
  const std::string stream =
      "<< /Type /Metadata /Length " + std::to_string(xmp.size()) + " >>\nstream\n" + xmp + "\nendstream";
  // The four rows cover each pairing of Info dictionary and XMP packet. The packet holds only a
  // modify date, so the created date stays at zeros or empty even where the modified date is
  // filled in.
  const struct {
    const char* name;
    bool info, metadata;
    const char *created, *modified;
  } cases[] = {
      {"info.pdf", true, false, "0000-00-00 00:00:00", "0000-00-00 00:00:00"},
      {"info-xmp.pdf", true, true, "0000-00-00 00:00:00", "2022-05-06 07:08:09"},
      {"xmp.pdf", false, true, "", "2022-05-06 07:08:09"},
      {"bare.pdf", false, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::PdfWriter pdf;
    pdf.Object(1,
               c.metadata ? "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>" : "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [5 0 R] /Count 1 /MediaBox [0 0 200 200] >>");
    if (c.info) pdf.Object(3, "<< /Title (Dated) /Producer (P) >>");
    if (c.metadata) pdf.Object(4, stream);
    pdf.Object(5, "<< /Type /Page /Parent 2 0 R >>");
    // Size is the highest object number plus one, 5 + 1 = 6, also when objects 3 or 4 are left
    // out.
    pdf.ClassicXref(std::string("/Size 6 /Root 1 0 R") + (c.info ? " /Info 3 0 R" : ""));
    const std::string path = folder.Write(c.name, pdf.Bytes());
    // pdfinfo checks the fixture itself: no date in any row, and a Producer exactly when the Info
    // dictionary was written.
    if (test::HaveTool("pdfinfo")) {
      const auto reference = test::PdfInfo(path);
      EXPECT_EQ(reference.count("CreationDate") + reference.count("ModDate"), 0u);
      EXPECT_EQ(reference.count("Producer"), c.info ? 1u : 0u);
    }
    auto facts = DocFacts(path);
    EXPECT_EQ(facts["MetaCreated"], c.created);
    EXPECT_EQ(facts["MetaModified"], c.modified);
  }
  // The skip comes last so that the probe's own checks have run by then; an earlier failure still
  // counts as a failure.
  if (!test::HaveTool("pdfinfo")) GTEST_SKIP() << "the files not read by pdfinfo: it is not installed";
}

TEST(DocProbe, LibreOfficeDocuments) {
  if (!test::HaveTool("soffice")) GTEST_SKIP() << "soffice is not installed";
  test::TempFolder folder;
  const std::string rtf = folder.Write("src.rtf", "{\\rtf1\\ansi{\\info{\\title Cross Check}{\\author A. Writer}"
                                                  "{\\subject Subj}}Hello world.\\par Second\\par}");
  // The profile lies in the temporary folder, so the run neither uses nor changes the user's own
  // LibreOffice settings. The cd makes the converted files land there too.
  const std::string base = "cd '" + folder.Path() + "' && soffice -env:UserInstallation=file://" + folder.Path() +
                           "/profile --headless --convert-to ";
  for (const char* format : {"doc", "pdf"})  // the real-world compound file and PDF
    (void)RunCommand(base + format + " src.rtf >/dev/null 2>&1");
  // Whether this LibreOffice writes a format is seen from the file it wrote, not from what
  // the probe makes of it.
  test::NotRunHere notRun;
  // Besides answering, this records a note for the final skip message whenever the file is absent.
  const auto made = [&](const char* name) {
    if (std::filesystem::exists(folder.Path() + "/" + name)) return true;
    notRun.Add(std::string(name) + " (this LibreOffice wrote none)");
    return false;
  };
  for (const char* name : {"src.doc", "src.pdf"}) {
    if (!made(name)) continue;
    auto facts = DocFacts(folder.Path() + "/" + name);
    EXPECT_FALSE(facts["FileName"].empty()) << name;
    EXPECT_EQ(facts["MetaTitle"], "Cross Check") << name;
    EXPECT_EQ(facts["MetaSubject"], "Subj") << name;
    EXPECT_EQ(facts["Error"], "") << name;
  }
  auto pdf = DocFacts(folder.Path() + "/src.pdf");
  if (made("src.pdf")) {
    EXPECT_EQ(pdf["PageCount"], "1");
    EXPECT_EQ(pdf["MetaAuthor"], "A. Writer");
    EXPECT_EQ(pdf["PDFVersion"].substr(0, 2), "1.");
    if (!test::HaveTool("pdfinfo")) notRun.Add("the PDF against pdfinfo (it is not installed)");
    if (test::HaveTool("pdfinfo")) {
      std::map<std::string, std::string> info;
      std::istringstream lines(RunCommand("pdfinfo '" + folder.Path() + "/src.pdf'"));
      std::string line;
      while (std::getline(lines, line)) {
        const std::size_t colon = line.find(':');
        // Without a colon, npos + 1 wraps to 0, so the search is still valid and the test below
        // drops the line. "Pages:   1" gives "Pages" and "1"; a key with a blank value is left out
        // and later reads as empty.
        const std::size_t value = line.find_first_not_of(' ', colon + 1);
        if (colon != std::string::npos && value != std::string::npos) info[line.substr(0, colon)] = line.substr(value);
      }
      EXPECT_EQ(info["Pages"], pdf["PageCount"]);
      EXPECT_EQ(info["Title"], pdf["MetaTitle"]);
      EXPECT_EQ(info["Author"], pdf["MetaAuthor"]);
      EXPECT_EQ(info["Producer"], pdf["MetaCreatedWith"]);
      EXPECT_EQ(info["PDF version"], pdf["PDFVersion"]);
      // The date without its zone, and the same facts with bytes after %%EOF.
      EXPECT_EQ(info["CreationDate"].empty(), pdf["MetaCreated"].empty());
      std::ifstream in(folder.Path() + "/src.pdf", std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The 66 added bytes mean that the PDF's end marker is no longer at the end of the file.
      auto tail = DocFacts(folder.Write("tail.pdf", bytes + std::string(64, 'x') + "\r\n"));
      EXPECT_EQ(tail["MetaTitle"], pdf["MetaTitle"]);
      EXPECT_EQ(tail["MetaCreated"], pdf["MetaCreated"]);
      EXPECT_EQ(tail["PageCount"], pdf["PageCount"]);
    }
  }
  auto doc = DocFacts(folder.Path() + "/src.doc");
  if (made("src.doc")) {
    EXPECT_EQ(doc["MetaAuthor"], "A. Writer");
    EXPECT_EQ(doc["Format"], "7");  // the compound file reader read it
  }
  // Reached after all checks that could run, so the test shows as skipped, with the reasons,
  // instead of passing silently.
  if (!notRun.Empty()) GTEST_SKIP() << notRun.Text();
}

}  // namespace document_probe_test
}  // namespace orv
