// Action lists with regular expressions, run by the developer probe: an item whose pattern
// does not compile stops the run before anything is written, naming the item and the
// pattern; patterns on UTF-8 text take whole characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/test_util.h"
#include "textfiles/test_util.h"

namespace orv {
namespace regex_actions_test {

using test::ReadBytes;
using test::RunCommand;
using test::ScratchDir;
using test::WriteBytes;

TEST(RegexActions, AnItemWhosePatternDoesNotCompileStopsTheRunAndIsNamed) {
  ScratchDir dir;
  WriteBytes(dir.File("in.txt"), "a\nb\n");
  const struct {
    const char* list;
    const char* reason;
  } cases[] = {
      {"REPLACE \"(unclosed\" x -r\n", "action 1 (REPLACE): the regular expression \"(unclosed\" does not compile"},
      {"REPLACE a b\nDELETE_IN_LINES ALL \"[z-a]\" -r\n",
       "action 2 (DELETE_IN_LINES): the regular expression \"[z-a]\" does not compile"},
      {"SELECT_LINES CONTAINING_TEXT \"a{2,1}\" r\nDELETE_LINES SELECTED\n",
       "action 1 (SELECT_LINES): the regular expression \"a{2,1}\" does not compile"},
  };
  for (const auto& c : cases) {
    WriteBytes(dir.File("list.txt"), c.list);
    std::filesystem::remove(dir.File("out.txt"));
    const std::string stderrText = RunCommand(std::string(ORVALIS_PROBE) + " actions '" + dir.File("list.txt") +
                                              "' '" + dir.File("in.txt") + "' '" + dir.File("out.txt") + "' 2>&1");
    EXPECT_NE(stderrText.find(c.reason), std::string::npos) << stderrText;
    EXPECT_TRUE(stderrText.ends_with("\n10\n")) << stderrText;  // the action run failed
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt"))) << c.list;
  }
  EXPECT_EQ(ReadBytes(dir.File("in.txt")), "a\nb\n");
}

// A search that ran out of steps is no "not found": the run fails, names the item and
// writes nothing. The same list on a text the search can finish replaces as asked.
TEST(RegexActions, ASearchOutOfStepsFailsTheRun) {
  ScratchDir dir;
  WriteBytes(dir.File("list.txt"), "REPLACE \"(x+x+)+yz\" Z -r\n");
  const struct {
    int xs;
    const char* status;
    bool written;
  } cases[] = {{12, "1", true}, {26, "10", false}};
  for (const auto& c : cases) {
    WriteBytes(dir.File("in.txt"), std::string(static_cast<std::size_t>(c.xs), 'x') + "y xxyz");
    std::filesystem::remove(dir.File("out.txt"));
    const std::string output = RunCommand(std::string(ORVALIS_PROBE) + " actions '" + dir.File("list.txt") + "' '" +
                                          dir.File("in.txt") + "' '" + dir.File("out.txt") + "' 2>&1");
    EXPECT_TRUE(output.ends_with(std::string("\n") + c.status + "\n") || output == std::string(c.status) + "\n")
        << output;
    EXPECT_EQ(std::filesystem::exists(dir.File("out.txt")), c.written) << c.xs;
    if (c.written) {
      EXPECT_EQ(ReadBytes(dir.File("out.txt")), std::string(static_cast<std::size_t>(c.xs), 'x') + "y Z");
    } else {
      EXPECT_NE(output.find("action 1 (REPLACE): a regular-expression search took too many steps and was stopped: "
                            "the text was not searched to the end"),
                std::string::npos)
          << output;
    }
  }
}

// The probe's folder search and replacement say so too, with exit code 1, instead of giving
// a result that looks complete.
TEST(RegexActions, ProbeSearchesOutOfStepsFail) {
  ScratchDir dir;
  const std::string x12 = std::string(12, 'x') + "y xxyz";
  const std::string x26 = std::string(26, 'x') + "y xxyz";
  std::filesystem::create_directories(dir.File("names"));
  WriteBytes(dir.File("names/" + x12 + ".txt"), "a");
  WriteBytes(dir.File("x12.txt"), x12);
  WriteBytes(dir.File("x26.txt"), x26);
  const struct {
    std::string command;
    std::string output;
    int exitCode;
  } cases[] = {
      {"find '" + dir.File("names") + "' --name '(x+x+)+yz' --regex", dir.File("names/" + x12 + ".txt") + "\n", 0},
      {"ref --replace '(x+x+)+yz' Z '" + dir.File("x12.txt") + "'", std::string(12, 'x') + "y Z", 0},
      {"ref --replace '(x+x+)+yz' Z '" + dir.File("x26.txt") + "'", "", 1},
      // With the 26-x name beside it, the search cannot tell about that name.
      {"find '" + dir.File("names") + "' --name '(x+x+)+yz' --regex --count", "1\n", 1},
  };
  for (const auto& c : cases) {
    if (c.command.starts_with("find") && c.exitCode == 1) WriteBytes(dir.File("names/" + x26 + ".txt"), "a");
    const std::string out =
        RunCommand(std::string(ORVALIS_PROBE) + " " + c.command + " 2>'" + dir.File("err.txt") + "'; echo $?");
    const std::string err = ReadBytes(dir.File("err.txt"));
    EXPECT_EQ(out, c.output + std::to_string(c.exitCode) + "\n") << c.command;
    EXPECT_EQ(err.find("took too many steps") != std::string::npos, c.exitCode == 1) << c.command << ": " << err;
  }
}

TEST(RegexActions, PatternsOnUtf8TextTakeWholeCharacters) {
  ScratchDir dir;
  const struct {
    const char* list;
    const char* input;
    const char* output;
  } cases[] = {
      {"TRIM TILL_TEXT_LEFT \".\" rc\n", "\xC3\xA9" "a\n", "a\n"},
      {"REPLACE \".\" x -r\n", "\xC3\xA9\xE4\xB8\xAD\n", "xxx"},  // the line break too: s is on
      {"REPLACE_IN_LINES ALL \"[^a]\" _ -r\n", "a\xC3\xA9\nb\n", "a_\n_\n"},
      {"SELECT_LINES MATCHING_TEXT \"..\" r\nDELETE_LINES SELECTED\n", "\xC3\xA9\nab\nc\n", "\xC3\xA9\nc\n"},
  };
  for (const auto& c : cases) {
    WriteBytes(dir.File("list.txt"), c.list);
    WriteBytes(dir.File("in.txt"), c.input);
    const std::string status = RunCommand(std::string(ORVALIS_PROBE) + " actions '" + dir.File("list.txt") + "' '" +
                                          dir.File("in.txt") + "' '" + dir.File("out.txt") + "' 2>&1");
    EXPECT_EQ(status, "1\n") << c.list;
    EXPECT_EQ(ReadBytes(dir.File("out.txt")), c.output) << c.list;
  }
}

}  // namespace regex_actions_test
}  // namespace orv
