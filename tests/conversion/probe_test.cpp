// The probe parses action lists and resolves placeholders against a file.
#include <gtest/gtest.h>

#include <string>

#include "common/test_util.h"
#include "textfiles/test_util.h"

namespace orv {
namespace {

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

}  // namespace
}  // namespace orv
