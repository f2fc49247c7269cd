// The probe's doc command on hand-made fixtures, and on documents that LibreOffice makes here
// from one RTF file (skipped without soffice), the PDF checked against pdfinfo.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "fileinfo/document_fixtures.h"

namespace orv {
namespace document_probe_test {

using test::RunCommand;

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
  const std::string summary = test::PropertySetStream(
      {test::CfbText(2, "Report"), test::CfbText(4, "A. Writer"), test::CfbTime(12, 132093882000000000ull),
       test::CfbInt(14, 12)});
  auto facts = DocFacts(folder.Write("a.doc", test::CompoundFile(summary, test::PropertySetStream({}))));
  EXPECT_EQ(facts["MetaTitle"], "Report");
  EXPECT_EQ(facts["MetaAuthor"], "A. Writer");
  EXPECT_EQ(facts["MetaCreated"], "2019-08-04 10:30:00");
  EXPECT_EQ(facts["PageCount"], "12");
  EXPECT_EQ(facts["Error"], "");
  EXPECT_EQ(DocFacts(folder.Path() + "/missing.doc")["Read"], "0");
}

TEST(DocProbe, LibreOfficeDocuments) {
  if (!test::HaveTool("soffice")) GTEST_SKIP() << "soffice is not installed";
  test::TempFolder folder;
  const std::string rtf = folder.Write("src.rtf", "{\\rtf1\\ansi{\\info{\\title Cross Check}{\\author A. Writer}"
                                                  "{\\subject Subj}}Hello world.\\par Second\\par}");
  const std::string base = "cd '" + folder.Path() + "' && soffice -env:UserInstallation=file://" + folder.Path() +
                           "/profile --headless --convert-to ";
  for (const char* format : {"doc", "pdf"})  // the real-world compound file and PDF
    (void)RunCommand(base + format + " src.rtf >/dev/null 2>&1");
  for (const char* name : {"src.doc", "src.pdf"}) {
    auto facts = DocFacts(folder.Path() + "/" + name);
    if (facts["FileName"].empty()) continue;  // this LibreOffice cannot write the format
    EXPECT_EQ(facts["MetaTitle"], "Cross Check") << name;
    EXPECT_EQ(facts["MetaSubject"], "Subj") << name;
    EXPECT_EQ(facts["Error"], "") << name;
  }
  auto pdf = DocFacts(folder.Path() + "/src.pdf");
  if (!pdf["FileName"].empty()) {
    EXPECT_EQ(pdf["PageCount"], "1");
    EXPECT_EQ(pdf["MetaAuthor"], "A. Writer");
    EXPECT_EQ(pdf["PDFVersion"].substr(0, 2), "1.");
    if (test::HaveTool("pdfinfo")) {
      std::map<std::string, std::string> info;
      std::istringstream lines(RunCommand("pdfinfo '" + folder.Path() + "/src.pdf'"));
      std::string line;
      while (std::getline(lines, line)) {
        const std::size_t colon = line.find(':');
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
      auto tail = DocFacts(folder.Write("tail.pdf", bytes + std::string(64, 'x') + "\r\n"));
      EXPECT_EQ(tail["MetaTitle"], pdf["MetaTitle"]);
      EXPECT_EQ(tail["MetaCreated"], pdf["MetaCreated"]);
      EXPECT_EQ(tail["PageCount"], pdf["PageCount"]);
    }
  }
  auto doc = DocFacts(folder.Path() + "/src.doc");
  if (!doc["FileName"].empty()) {
    EXPECT_EQ(doc["MetaAuthor"], "A. Writer");
    EXPECT_EQ(doc["Format"], "7");  // the compound file reader read it
  }
}

}  // namespace document_probe_test
}  // namespace orv
