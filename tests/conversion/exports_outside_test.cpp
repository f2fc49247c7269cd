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
  if (!test::RunPythonReader(dir, kCsv, " " + (dir / "out.csv"), out)) GTEST_SKIP() << "python3 is missing: " << out;
  EXPECT_EQ(out, "[['id', 'note'], ['1', 'first line\\nsecond line'], ['2', 'PLAIN'], ['3', 'a\\rb']]\n");
}

// A text that ends with a line break gives no empty paragraph after its last line, in
// DOCX and ODT alike; empty lines inside stay.
TEST(ExportsOutside, DocumentsHaveNoEmptyParagraphForTheFinalLineBreak) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "in.txt", "one\n\nthree\n");
  TMorvelObj job;
  job.Export.AllowExportAsDocument = true;
  ASSERT_EQ(ConvertFile(job, dir / "in.txt", dir / "d.docx"), crWrittenAsExport);
  ASSERT_EQ(ConvertFile(job, dir / "in.txt", dir / "d.odt"), crWrittenAsExport);
  std::string out;
  if (!test::RunPythonReader(dir, test::kDocumentParagraphsScript, " " + (dir / "d.docx") + " " + (dir / "d.odt"), out)) {
    GTEST_SKIP() << "python3 is missing: " << out;
  }
  EXPECT_EQ(out, "['one', '', 'three']\n['one', '', 'three']\n");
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
