// Joining files read in different code pages: the joined file holds the whole text, read
// back by Python in the code page it was written in; a target that cannot store it reports
// the loss as any lossy write does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "codepages/catalogue.h"
#include "common/test_util.h"
#include "conversion/morvel.h"
#include "documents/python_reader.h"
#include "documents/temp_folder.h"

namespace orv {
namespace join_code_pages_test {

using test::RunCommand;

// UTF-8 with an emoji and Hebrew; windows-1252 with é and ï; ASCII.
constexpr const char* kUtf8 = "emoji \xF0\x9F\x98\x80 hebrew \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n";
constexpr const char* kWindows1252 = "caf\xE9 na\xEFve, \x80 5\n";
constexpr const char* kAscii = "plain\n";

TEST(JoinCodePages, TheJoinedFileHoldsTheWholeText) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "u8.txt", kUtf8);
  test::WriteBytes(dir / "w.txt", kWindows1252);
  test::WriteBytes(dir / "a.txt", kAscii);
  // The inputs in order and the encoding Python must read the result in.
  const struct {
    const char* out;
    const char* inputs;
    const char* codec;
  } cases[] = {
      {"u8-w.txt", "u8.txt w.txt", "utf-8"},   // the last file's page cannot store the emoji
      {"w-u8.txt", "w.txt u8.txt", "utf-8"},
      {"w-a.txt", "w.txt a.txt", "utf-8"},     // an ASCII file is written as UTF-8
      {"a-w.txt", "a.txt w.txt", "cp1252"},    // the last file's page stores everything
      {"w-w.txt", "w.txt w.txt", "cp1252"},
  };
  std::string script = "import sys\nd = sys.argv[1]\nenc = {'u8': 'utf-8', 'w': 'cp1252', 'a': 'ascii'}\n"
                       "def src(n): return open(d + '/' + n + '.txt', encoding=enc[n], newline='').read()\n";
  for (const auto& c : cases) {
    std::string inputs;
    std::string names = "[";
    for (const std::string_view name : {std::string_view(c.inputs)}) {
      std::size_t start = 0;
      while (start < name.size()) {
        const std::size_t space = std::min(name.find(' ', start), name.size());
        const std::string file(name.substr(start, space - start));
        inputs += " '" + (dir / file) + "'";
        names += "'" + file.substr(0, file.size() - 4) + "',";
        start = space + 1;
      }
    }
    names += "]";
    const std::string status = RunCommand(std::string(ORVALIS_PROBE) + " join '" + (dir / c.out) + "'" + inputs + " 2>&1");
    EXPECT_EQ(status, "4\n") << c.out;  // joined output, nothing lost
    script += "got = open(d + '/" + std::string(c.out) + "', encoding='" + c.codec + "', newline='').read()\n"
              "print('" + c.out + "', got == ''.join(src(n) for n in " + names + "))\n";
  }
  std::string out;
  if (!test::RunPythonReader(dir, script, " '" + dir.path() + "'", out)) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(out, "u8-w.txt True\nw-u8.txt True\nw-a.txt True\na-w.txt True\nw-w.txt True\n");
}

TEST(JoinCodePages, AGivenTargetThatCannotStoreTheJoinedTextReportsTheLoss) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  test::WriteBytes(dir / "u8.txt", kUtf8);
  test::WriteBytes(dir / "w.txt", kWindows1252);
  for (const bool ask : {false, true}) {
    TMorvelObj job;
    job.ActionFilesJoin = true;
    job.FileJoin.FileJoinInsertLinebreakBetween = false;
    job.CodePage().SetTargetCodePage(CodePageNameToId("windows-1252", -1));
    job.CanStoreWithoutLossCheck = ask;
    int asked = 0;
    job.OnCanStoreLossless = [&asked](std::string_view, std::uint32_t, const TStrArray&, std::string&) {
      ++asked;
      return 7;  // no
    };
    TConversionResult result = crUnchanged;
    const std::string out = dir / (ask ? "asked.txt" : "replaced.txt");
    for (int k = 0; k < 2; ++k) {
      TItemTextInfo info;
      info.Index = k;
      info.IsLast = k == 1;
      job.SetFileListInfo(info);
      ASSERT_TRUE(job.LoadFile(dir / (k == 0 ? "u8.txt" : "w.txt")));
      result = job.SaveFile(out);
    }
    if (ask) {
      EXPECT_EQ(result, crCanceledLossy);
      EXPECT_EQ(asked, 1);
      EXPECT_FALSE(std::filesystem::exists(out));
    } else {
      EXPECT_EQ(result, crWrittenAsExport);
      EXPECT_TRUE(job.CharactersReplaced);
    }
  }
}

}  // namespace join_code_pages_test
}  // namespace orv
