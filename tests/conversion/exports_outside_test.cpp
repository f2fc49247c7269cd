// The job's table actions and exports, their files read back by other programs (Python's
// csv and zipfile), and the reasons the job gives when an export is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "conversion/export_kind.h"
#include "conversion/morvel.h"
#include "documents/python_reader.h"
#include "documents/temp_folder.h"
#include "textfiles/test_util.h"

namespace orv {
namespace exports_outside_test {

TConversionResult ConvertFile(TMorvelObj& job, const std::string& source, const std::string& target) {
  if (!job.LoadFile(source)) return crLoadingFailed;
  return job.SaveFile(target);
}

// A table action on a CSV file with CR LF rows and a cell holding a lone LF: every CSV reader
// still sees the three rows.
TEST(ExportsOutside, TableActionsKeepCellsWithLineBreaksInOneRow) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "excel.csv", "id,note\r\n1,\"first line\nsecond line\"\r\n2,plain\r\n3,\"a\rb\"\r\n");
  TMorvelObj job;
  auto& s = job.CSVActions.ReplaceInFields;
  s.Action = true;
  s.Replace.SearchFor = "plain";
  s.Replace.ReplaceWith = "PLAIN";
  s.Scope = EveryCell();
  const TConversionResult result = ConvertFile(job, dir / "excel.csv", dir / "out.csv");
  ASSERT_TRUE(IsWrittenResult(result)) << result << ": " << test::ReadBytes(dir / "out.csv");
  constexpr const char* kCsv = R"(import sys, csv
print(list(csv.reader(open(sys.argv[1], newline=''))))
)";
  std::string out;
  if (!test::RunPythonReader(dir, kCsv, " " + (dir / "out.csv"), out)) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(out, "[['id', 'note'], ['1', 'first line\\nsecond line'], ['2', 'PLAIN'], ['3', 'a\\rb']]\n");
}

// Every line of the text is a paragraph, empty lines included, in DOCX and ODT alike; a line
// break at the end of the text opens no paragraph after it. (LibreOffice opens these texts
// as the same paragraphs.)
TEST(ExportsOutside, DocumentsHaveAParagraphForEveryLine) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const struct {
    const char* text;
    const char* paragraphs;
  } cases[] = {
      {"one\n\nthree\n", "['one', '', 'three']"},
      {"a\n\n", "['a', '']"},
      {"\n\n", "['', '']"},
      {"a\r\n\r\n\r\n", "['a', '', '']"},
      {"a", "['a']"},
      {"\n", "['']"},
  };
  TMorvelObj job;
  job.Export.AllowExportAsDocument = true;
  std::string files, expected;
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "in" + std::to_string(n++);
    test::WriteBytes(dir / (name + ".txt"), c.text);
    ASSERT_EQ(ConvertFile(job, dir / (name + ".txt"), dir / (name + ".docx")), crWrittenAsExport) << c.text;
    ASSERT_EQ(ConvertFile(job, dir / (name + ".txt"), dir / (name + ".odt")), crWrittenAsExport) << c.text;
    files += " " + (dir / (name + ".docx")) + " " + (dir / (name + ".odt"));
    expected += std::string(c.paragraphs) + "\n" + c.paragraphs + "\n";
  }
  std::string out;
  if (!test::RunPythonReader(dir, test::kDocumentParagraphsScript, files, out))
    GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(out, expected);
}

// The office writers make a missing target folder as the text and picture writers do, and a
// write that fails names the file and its reason.
TEST(ExportsOutside, OfficeExportsMakeTheirFolderAndNameEveryFailure) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "three.txt", "a\nb\nc\n");
  test::WriteBytes(dir / "afile", "x");
  std::filesystem::create_directory(dir / "folder.ods");
  TMorvelObj job;
  job.Export.AllowExportAsDocument = true;
  job.Export.AllowExportAsSpreadsheet = true;
  for (const char* extension : {"docx", "odt", "xlsx", "ods", "txt"}) {
    const std::string target = dir / (std::string("nd/sub/x.") + extension);
    const TConversionResult written = ConvertFile(job, dir / "three.txt", target);
    EXPECT_TRUE(IsWrittenResult(written) || written == crUnchanged) << extension << ": " << job.FailureReason;
    EXPECT_TRUE(std::filesystem::is_regular_file(target)) << extension;
    const std::string blocked = dir / (std::string("afile/x.") + extension);
    EXPECT_EQ(ConvertFile(job, dir / "three.txt", blocked), crWriteFailed) << extension;
    EXPECT_EQ(job.FailureReason.rfind(blocked + ": ", 0), 0u) << job.FailureReason;
    EXPECT_NE(job.FailureReason.find("Not a directory"), std::string::npos) << job.FailureReason;
  }
  EXPECT_EQ(ConvertFile(job, dir / "three.txt", dir / "folder.ods"), crWriteFailed);
  EXPECT_EQ(job.FailureReason, (dir / "folder.ods") + ": not a regular file");
}

// A table wider than an XLSX sheet is refused: nothing is written and the job says why.
TEST(ExportsOutside, XlsxBeyondTheSheetIsRefusedWithAReason) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  std::string row = "c";
  for (int i = 1; i < 16385; ++i) row += ",c";
  test::WriteBytes(dir / "wide.csv", row + "\n");
  TMorvelObj job;
  job.Export.AllowExportAsSpreadsheet = true;
  EXPECT_EQ(ConvertFile(job, dir / "wide.csv", dir / "wide.xlsx"), crWriteFailed);
  EXPECT_NE(job.FailureReason.find("16384 columns"), std::string::npos) << job.FailureReason;
  EXPECT_FALSE(std::filesystem::exists(dir / "wide.xlsx"));
}

// A renderer that refuses every picture, with its reason.
class RefusingRenderer : public TImageExportRenderer {
 public:
  bool RenderText(const TImageExportSettings&, std::string_view, TImageFileFormat, std::string&) override {
    return false;
  }
  std::string LastFailure() const override { return "the picture is too large"; }
};

TEST(ExportsOutside, ImageFailuresCarryTheRenderersReason) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "in.txt", "text");
  RefusingRenderer renderer;
  SetImageExportRenderer(&renderer);
  TMorvelObj job;
  job.Export.AllowExportAsImage = true;
  EXPECT_EQ(ConvertFile(job, dir / "in.txt", dir / "out.png"), crWriteFailed);
  SetImageExportRenderer(nullptr);
  EXPECT_EQ(job.FailureReason, "the picture is too large");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

}  // namespace exports_outside_test
}  // namespace orv
