// The probe parses action lists and resolves placeholders against a file.
#include <gtest/gtest.h>

#include <string>

#include "common/test_util.h"
#include "textfiles/test_util.h"

namespace orv {
namespace probe_test {

using test::RunCommand;
using test::ScratchDir;
using test::WriteBytes;

TEST(ActionsProbe, ParsesListsAndResolvesReferences) {
  ScratchDir dir;
  const std::string list = dir.File("list.txt");
  WriteBytes(list,
             "REPLACE  a b\r\nSELECT_LINES 3\r\n# note\r\nCOPY_LINES 1,3-4,-1 2\r\n"
             "REPLACE_CELLS \" 1 : 3 \" x\r\nREPLACE \"\\r\\n\" \"\\\\n\"\r\n");
  EXPECT_EQ(RunCommand(std::string(ORVALIS_PROBE) + " actions --parse " + list),
            "0\tREPLACE\tp1=\"\"\tp2=\"a\"\toptions=\"b\"\n"
            "1\tSELECT_LINES\tp1=\"WITH_LINENUMBERS\"\tp2=\"3\"\toptions=\"\"\n"
            "2\t#\tp1=\"note\"\tp2=\"\"\toptions=\"\"\n"
            "3\tCOPY_LINES\tp1=\"1,3-4,-1\"[0,2,3,-1]\tp2=\"2\"[1]\toptions=\"\"\n"
            "4\tREPLACE_CELLS\tscope1=[0]\tscope2=[2]\tp1=\"x\"\tp2=\"\"\toptions=\"\"\n"
            "5\tREPLACE\tp1=\"\\r\\n\"\tp2=\"\\\\n\"\toptions=\"\"\n");

  const std::string input = dir.File("in.txt");
  WriteBytes(input, "42\nsecond line\n");
  EXPECT_EQ(RunCommand(std::string(ORVALIS_PROBE) + " ref '%ref:file=self>line=1>lpad=5,0%/%ref:line=2>words=2,1%' " +
                       input),
            "00042/line\n");
}

TEST(ActionsProbe, RunsAListOfEachKindOnAFixture) {
  struct Case {
    const char* list;
    const char* input;
    const char* options;
    std::string expected;
  } cases[] = {
      {"text.list", "text.txt", "", "BYE WORLD, BYE THERE.\n\r\n--END"},
      {"lines.list", "lines.txt", "", "last line\r\n> Alpha one\r\n> gamma three\r\n> delta 4\r\n"},
      {"lines.list", "lines.txt", " --lb lf", "last line\n> Alpha one\n> gamma three\n> delta 4\n"},
      {"table.list", "table.csv", "", "new,nAme,count\nq,A,20\n,b,4\n,c,x\n"},
      {"page.list", "page.html", "",
       // The line break after the root element is kept as read.
       "<HTML><BODY><P class=\"x\">one!</P><A href=\"https://e.org\">link</A></BODY></HTML>\n"},
      {"text.list", "text.txt", " --enc utf-16le",
       std::string("B\0Y\0E\0 \0W\0O\0R\0L\0D\0,\0 \0B\0Y\0E\0 \0T\0H\0E\0R\0E\0.\0\n\0\r\0\n\0-\0-\0E\0N\0D\0",
                   58)},
  };
  const std::string data = std::string(ORVALIS_TEST_DATA) + "/actions/";
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string out = dir.File("out");
    const std::string code = RunCommand(std::string(ORVALIS_PROBE) + " actions " + data + c.list + " " + data +
                                        c.input + " " + out + c.options + " 2>&1");
    EXPECT_EQ(code, "1\n") << c.list << c.options;
    EXPECT_EQ(test::ReadBytes(out), c.expected) << c.list << c.options;
    // Without OUTPUT the same bytes go to stdout.
    EXPECT_EQ(RunCommand(std::string(ORVALIS_PROBE) + " actions " + data + c.list + " " + data + c.input + c.options +
                         " 2>/dev/null"),
              c.expected)
        << c.list << c.options;
  }
}

// Joined files get the write line break once, also with the actions run on each file (the
// other cases: JoinOutput in output_test.cpp).
TEST(JoinProbe, EachFileGetsTheWriteLineBreakOnce) {
  ScratchDir dir;
  WriteBytes(dir.File("1.txt"), "a\nb");
  WriteBytes(dir.File("2.txt"), "c\nd");
  WriteBytes(dir.File("3.txt"), "e\nf");
  const std::string out = dir.File("all.txt");
  // The status is that of the last save, which writes the joined text.
  EXPECT_EQ(RunCommand(std::string(ORVALIS_PROBE) + " join --lb crlf --actions-before '" + out + "' '" +
                       dir.File("1.txt") + "' '" + dir.File("2.txt") + "' '" + dir.File("3.txt") + "'"),
            "4\n");
  EXPECT_EQ(test::Hex(test::ReadBytes(out)), test::Hex("a\r\nbc\r\nde\r\nf"));
}

}  // namespace probe_test
}  // namespace orv
