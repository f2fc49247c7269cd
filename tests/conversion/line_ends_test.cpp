// Line actions on texts that end with a line break and on texts that do not: the final line
// break ends the last line and stays, a text without one stays without. Where a standard tool
// does the same work, its output on the same input, made in the test, is the expected one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "conversion/morvel.h"
#include "textfiles/test_util.h"

namespace orv {
namespace line_ends_test {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

using JobSetup = std::function<void(TMorvelObj&)>;

struct LineEndCase {
  const char* what;
  JobSetup setup;
  // A shell command that reads the text on its input and writes what the action must make
  // of a text that ends with a line break; null when no tool does it (expected is used).
  const char* tool;
  const char* expected;  // for the text with its final line break, when there is no tool
};

JobSetup List(const char* text) {
  return [text](TMorvelObj& job) {
    (void)job.ActionListGeneral1.LoadFromText(text, true);
    job.ActionListGeneral1.Active = true;
  };
}

JobSetup Lines(std::function<void(TLineActionSettings&)> set) {
  return [set](TMorvelObj& job) { set(job.LineActions); };
}

std::string Convert(const ScratchDir& dir, std::string_view content, const JobSetup& setup) {
  TMorvelObj job;
  setup(job);
  const std::string in = dir.File("job-in.txt"), out = dir.File("job-out.txt");
  WriteBytes(in, content);
  if (!job.LoadFile(in)) return "<load failed>";
  const TConversionResult result = job.SaveFile(out);
  if (result != crWrittenWithChanges && result != crUnchanged) return "<save failed>";
  return ReadBytes(out);
}

// The lines b, a, (empty), "c d", a: an empty line inside, a line with a blank, a repeat.
constexpr std::string_view kLinesWithBreak = "b\na\n\nc d\na\n";

const std::vector<LineEndCase>& Cases() {
  static const std::vector<LineEndCase> cases = {
      {"sort", List("SORT_LINES ALL UP c"), "LC_ALL=C sort", nullptr},
      {"prepend to every line", List("PREPEND_TO_LINES ALL \"> \""), "sed 's/^/> /'", nullptr},
      {"append to every line", List("APPEND_TO_LINES ALL \" <\""), "sed 's/$/ </'", nullptr},
      {"prepend, job action", Lines([](TLineActionSettings& l) {
         l.ActionLinesPrepend = true;
         l.LinesPrependText = "> ";
         l.LinesPrependLines.On = l.LinesPrependLines.All = true;
       }),
       "sed 's/^/> /'", nullptr},
      {"append, job action", Lines([](TLineActionSettings& l) {
         l.ActionLinesAppend = true;
         l.LinesAppendText = " <";
         l.LinesAppendLines.On = l.LinesAppendLines.All = true;
       }),
       "sed 's/$/ </'", nullptr},
      {"delete the first line", List("DELETE_LINES 1"), "sed '1d'", nullptr},
      {"delete the last line, selected from behind",
       List("SELECT_LINES WITH_LINENUMBERS_FROM_BEHIND 1\nDELETE_LINES SELECTED"), "sed '$d'", nullptr},
      {"delete the last line, job action", Lines([](TLineActionSettings& l) {
         l.ActionLinesDeleteLines = l.LinesDeleteLinesLineNumbersOn = true;
         l.LinesDeleteLinesLineNumbersEnd.Set("1");
       }),
       "sed '$d'", nullptr},
      {"delete empty lines", List("SELECT_LINES EMPTY\nDELETE_LINES SELECTED"), "sed '/^$/d'", nullptr},
      {"delete every line", List("DELETE_LINES ALL"), "sed d", nullptr},
      {"delete every line by number", List("DELETE_LINES 5,1-4,2"), "sed d", nullptr},
      {"delete lines 2 and 4, named twice", List("DELETE_LINES 4,2,4"), "sed '2d;4d'", nullptr},
      {"delete repeated lines", Lines([](TLineActionSettings& l) {
         l.ActionLinesDeleteLines = l.LinesDeleteLinesDouble = true;
       }),
       "awk '!seen[$0]++'", nullptr},
      {"line numbers", Lines([](TLineActionSettings& l) {
         l.ActionLinesLineNumbers = true;
         l.LinesLineNumbersInterval = 1;
       }),
       "nl -ba -w1 -s' '", nullptr},
      // Lines cut into a list first, then edited.
      {"sort, then prepend", List("SORT_LINES ALL UP c\nPREPEND_TO_LINES ALL \"> \""),
       "LC_ALL=C sort | sed 's/^/> /'", nullptr},
      {"sort, then delete the first line", List("SORT_LINES ALL UP c\nDELETE_LINES 1"), "LC_ALL=C sort | sed '1d'",
       nullptr},
      {"repeated lines deleted, then numbers", Lines([](TLineActionSettings& l) {
         l.ActionLinesDeleteLines = l.LinesDeleteLinesDouble = true;
         l.ActionLinesLineNumbers = true;
         l.LinesLineNumbersInterval = 1;
       }),
       "awk '!seen[$0]++' | nl -ba -w1 -s' '", nullptr},
      {"replace every line", List("REPLACE_LINES ALL z"), "sed 's/.*/z/'", nullptr},
      {"swap the first and the last line", List("SWAP_LINES 1 5"),
       "awk '{l[NR]=$0} END {t=l[1]; l[1]=l[NR]; l[NR]=t; for (i=1; i<=NR; i++) print l[i]}'", nullptr},
      {"copy the first line to the end", List("COPY_LINES 1 -1"), "sed '1h;$G'", nullptr},
      {"move the first line to the end", List("MOVE_LINES 1 -1"), "sed '1{h;d};$G'", nullptr},
      {"add a last line", List("ADD_LINES x"), "sed '$a x'", nullptr},
      {"join the lines", Lines([](TLineActionSettings& l) {
         l.ActionLinesLineBreaks = l.LinesLineBreaksRemove = true;
       }),
       "paste -sd ' '", nullptr},
      {"wrap the lines", Lines([](TLineActionSettings& l) {
         l.ActionLinesLineBreaks = l.LinesLineBreaksInsert = true;
         l.LinesLineBreaksInsertAfter = 2;
       }),
       nullptr, "b\na\n\nc\nd\na\n"},
      {"select the empty line, append", List("SELECT_LINES EMPTY\nAPPEND_TO_LINES SELECTED !"), nullptr,
       "b\na\n!\nc d\na\n"},
  };
  return cases;
}

// Runs every tool command on the text once, in one shell; the outputs in case order (empty
// texts when the shell could not run).
std::vector<std::string> ToolOutputs(const ScratchDir& dir, std::string_view text) {
  const std::string in = dir.File("tool-in.txt"), script = dir.File("tools.sh");
  WriteBytes(in, text);
  std::string commands = "set -e\n";
  const auto& cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i)
    if (cases[i].tool != nullptr)
      commands += "(" + std::string(cases[i].tool) + ") <'" + in + "' >'" + dir.File("tool-" + std::to_string(i)) + "'\n";
  WriteBytes(script, commands);
  std::vector<std::string> outputs(cases.size());
  if (std::system(("sh '" + script + "'").c_str()) != 0) {
    ADD_FAILURE() << "the tools failed";
    return outputs;
  }
  for (std::size_t i = 0; i < cases.size(); ++i)
    if (cases[i].tool != nullptr) outputs[i] = ReadBytes(dir.File("tool-" + std::to_string(i)));
  return outputs;
}

bool ToolsInstalled() {
  return std::system("command -v sed && command -v awk && command -v sort && command -v nl && command -v paste >/dev/null 2>&1") == 0;
}

TEST(LineEnds, ActionsKeepTheFinalLineBreakAndAddNone) {
  if (!ToolsInstalled()) GTEST_SKIP() << "sed, awk, sort, nl or paste is not installed";
  ScratchDir dir;
  const std::vector<std::string> tools = ToolOutputs(dir, kLinesWithBreak);
  const std::string_view withoutBreak = kLinesWithBreak.substr(0, kLinesWithBreak.size() - 1);
  const auto& cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const LineEndCase& c = cases[i];
    const std::string expected = c.tool != nullptr ? tools[i] : c.expected;
    EXPECT_EQ(Convert(dir, kLinesWithBreak, c.setup), expected) << c.what << " (text with a final line break)";
    // Without a final line break the lines are the same and the result ends without one.
    std::string unbroken = expected;
    if (!unbroken.empty() && unbroken.back() == '\n') unbroken.pop_back();
    EXPECT_EQ(Convert(dir, withoutBreak, c.setup), unbroken) << c.what << " (text without a final line break)";
  }
}

// Once every line is gone there is no line for a piece to go to, and a line added later
// ends with the text's line break as it would have after any other action; on LF, CR LF and
// a text without a final line break alike. The tools read the LF text.
TEST(LineEnds, AfterEveryLineIsDeletedNothingIsMadeFromNothing) {
  if (!ToolsInstalled()) GTEST_SKIP() << "sed, awk, sort, nl or paste is not installed";
  const struct {
    const char* list;
    const char* tool;
  } cases[] = {
      {"DELETE_LINES ALL\nAPPEND_TO_LINES ALL \";\"", "sed d | sed 's/$/;/'"},
      {"DELETE_LINES ALL\nPREPEND_TO_LINES ALL \"> \"", "sed d | sed 's/^/> /'"},
      {"DELETE_LINES 1-50\nAPPEND_TO_LINES ALL ;\nPREPEND_TO_LINES 1 >", "sed d | sed 's/$/;/;1s/^/>/'"},
      {"SELECT_LINES NOT_EMPTY\nDELETE_LINES SELECTED\nAPPEND_TO_LINES ALL ;", "sed '/./d' | sed 's/$/;/'"},
      {"DELETE_LINES 2,1\nAPPEND_TO_LINES 1 ;\nINSERT_IN_LINES ALL - 1", "sed d"},
      {"DELETE_LINES ALL\nADD_LINES x", "sed d | awk '{print} END {print \"x\"}'"},
      {"DELETE_LINES 1-50\nADD_LINES x\nAPPEND_TO_LINES ALL ;", "sed d | awk '{print} END {print \"x\"}' | sed 's/$/;/'"},
      {"SELECT_LINES NOT_EMPTY\nDELETE_LINES SELECTED\nADD_LINES x\nADD_LINES y",
       "sed '/./d' | awk '{print} END {print \"x\"; print \"y\"}'"},
      {"DELETE_LINES ALL\nSORT_LINES ALL UP\nADD_LINES x", "sed d | sort | awk '{print} END {print \"x\"}'"},
  };
  ScratchDir dir;
  const std::string in = dir.File("tool-in.txt");
  WriteBytes(in, "a\nb\n");
  std::string commands = "set -e\n";
  for (std::size_t i = 0; i < std::size(cases); ++i)
    commands += "(" + std::string(cases[i].tool) + ") <'" + in + "' >'" + dir.File("tool-" + std::to_string(i)) + "'\n";
  WriteBytes(dir.File("tools.sh"), commands);
  ASSERT_EQ(std::system(("sh '" + dir.File("tools.sh") + "'").c_str()), 0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string lf = ReadBytes(dir.File("tool-" + std::to_string(i)));
    std::string crlf, unbroken = lf;
    for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    if (!unbroken.empty()) unbroken.pop_back();
    EXPECT_EQ(Convert(dir, "a\nb\n", List(cases[i].list)), lf) << cases[i].list << " (LF)";
    EXPECT_EQ(Convert(dir, "a\r\nb\r\n", List(cases[i].list)), crlf) << cases[i].list << " (CR LF)";
    EXPECT_EQ(Convert(dir, "a\nb", List(cases[i].list)), unbroken) << cases[i].list << " (no final line break)";
  }
  // The job's own line actions: every line deleted by number, then numbered; then a line
  // added by a list, which runs after them.
  const auto deleteThenEdit = [](bool add) {
    return [add](TMorvelObj& job) {
      TLineActionSettings& l = job.LineActions;
      l.ActionLinesDeleteLines = l.LinesDeleteLinesLineNumbersOn = true;
      l.LinesDeleteLinesLineNumbersBegin.Set("1-9");
      l.ActionLinesLineNumbers = true;
      l.LinesLineNumbersInterval = 1;
      if (add) List("ADD_LINES x")(job);
    };
  };
  EXPECT_EQ(Convert(dir, "a\nb\n", deleteThenEdit(false)), "");
  EXPECT_EQ(Convert(dir, "a\r\nb\r\n", deleteThenEdit(true)), "x\r\n");
}

TEST(LineEnds, FinalLineBreakOfOtherKindsAndConversions) {
  ScratchDir dir;
  const struct {
    const char* what;
    const char* content;
    JobSetup setup;
    const char* expected;
  } cases[] = {
      {"CR LF kept", "b\r\na\r\n", List("SORT_LINES ALL UP c"), "a\r\nb\r\n"},
      {"CR LF written as LF", "b\r\na\r\n",
       [](TMorvelObj& job) {
         List("SORT_LINES ALL UP c")(job);
         job.LineBreakType().Write().SetParamStr("lf");
       },
       "a\nb\n"},
      {"only a line break: one empty line", "\n", List("PREPEND_TO_LINES ALL >"), ">\n"},
      {"empty text: one empty line", "", List("PREPEND_TO_LINES ALL >"), ">"},
      {"two line breaks: the empty line is a line", "a\n\n", List("PREPEND_TO_LINES ALL >"), ">a\n>\n"},
      {"the last line deleted, the break of the line before stays", "a\nb\n", List("DELETE_LINES 2"), "a\n"},
      {"the sort of b, a", "b\na\n", List("SORT_LINES ALL UP c"), "a\nb\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(dir, c.content, c.setup), c.expected) << c.what;
}

TEST(LineEnds, MixedLineBreaksKeepTheOneThatEndedTheText) {
  // Lines cut at either of two separators and joined with the ones they had.
  ScratchDir dir;
  const auto mixed = [](const char* list) {
    return [list](TMorvelObj& job) {
      job.LineBreakType().Read().SetParamStr("customstrs-;,|");
      List(list)(job);
    };
  };
  EXPECT_EQ(Convert(dir, "a;b|c;", mixed("DELETE_LINES 1")), "b|c;");
  EXPECT_EQ(Convert(dir, "a;b|c|", mixed("PREPEND_TO_LINES ALL >")), ">a;>b|>c|");
  EXPECT_EQ(Convert(dir, "a;b|c", mixed("PREPEND_TO_LINES ALL >")), ">a;>b|>c");
  EXPECT_EQ(Convert(dir, "a;b|c;", mixed("SELECT_LINES EMPTY\nDELETE_LINES SELECTED")), "a;b|c;");
}

TEST(LineEnds, SplitByLinesOpensNoEmptyPartAfterTheFinalLineBreak) {
  ScratchDir dir;
  for (const bool finalBreak : {true, false}) {
    TMorvelObj job;
    job.ActionFileSplit = true;
    job.FileSplit.FileSplitLineBreakActive = true;
    job.FileSplit.FileSplitLineBreakNumberOfLinebreaks = 2;
    job.FileSplit.FileSplitOptMinChars = 0;
    const std::string in = dir.File("split-in.txt");
    WriteBytes(in, finalBreak ? "1\n2\n3\n4\n5\n" : "1\n2\n3\n4\n5");
    ASSERT_TRUE(job.LoadFile(in));
    const std::string target = dir.File(finalBreak ? "with.txt" : "without.txt");
    ASSERT_NE(job.SaveFile(target), crWriteFailed);
    const std::string stem = dir.File(finalBreak ? "with" : "without");
    EXPECT_EQ(ReadBytes(stem + "-1.txt"), "1\n2");
    EXPECT_EQ(ReadBytes(stem + "-2.txt"), "3\n4");
    EXPECT_EQ(ReadBytes(stem + "-3.txt"), "5");
    EXPECT_FALSE(std::filesystem::exists(stem + "-4.txt"));
  }
}

}  // namespace line_ends_test
}  // namespace orv
