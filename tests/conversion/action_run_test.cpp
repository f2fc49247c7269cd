/*
 * Runs action lists against real job content and compares what comes out. The fixture writes the
 * content to a scratch file, loads it into a job, applies a parsed list and reads back either the
 * text or the selected lines. One job serves all cases of a test, so each case loads its content
 * again before running. The tests go from whole-text actions to lines, table cells and markup
 * elements, and end with lists that the job runs itself while saving a file.
 */
#include <gtest/gtest.h>

#include <string>

#include "conversion/morvel.h"
#include "core/sorting.h"
#include "core/split.h"
#include "textfiles/test_util.h"

namespace orv {
namespace action_run_test {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// A job holding a file's content; Run applies a list and gives the text back.
class ActionRunTest : public ::testing::Test {
 protected:
  // Overwrites the same scratch file each time. The generator is seeded after loading, so a random
  // order starts from the same state in each case. A failed assertion here leaves this helper but
  // not the calling test.
  void Load(std::string_view content) {
    const std::string path = dir_.File("in.txt");
    WriteBytes(path, content);
    ASSERT_TRUE(job_.LoadFile(path));
    job_.SeedRandom(7);
  }
  // Parses with unescaping on. Actions can leave the job in a line, table or tree form, so it is
  // turned back into text before reading. The returned copy does not change when the next case
  // loads new content.
  std::string Run(std::string_view listText) {
    TMorvelActionList list;
    (void)list.LoadFromText(listText, true);
    job_.ApplyActionList(list);
    EXPECT_TRUE(job_.SetRepresentation(repText, false));
    return std::string(job_.WorkingText());
  }
  // Gives the selected lines, counted from 0 and in the order they were selected. The job is not
  // turned back into text here; the selection is read just as the list left it.
  TIntArray Select(std::string_view listText) {
    TMorvelActionList list;
    (void)list.LoadFromText(listText, true);
    job_.ApplyActionList(list);
    return job_.LineIndexes;
  }

  // Declared before the job, so the directory is destroyed after it.
  ScratchDir dir_;
  TMorvelObj job_;
};

// Content before the run, the list text and the whole text expected afterwards.
struct RunCase {
  const char* content;
  const char* list;
  const char* expected;
};


// For TRIM a positive number is what to cut and a negative one what to keep. With abcdef, 2 cuts
// two on each side and leaves cd, while -3 keeps three: of the three surplus characters one goes
// from the left and two from the right, leaving bcd. With TILL_TEXT the mark is removed too,
// unless option i keeps it. INSERT with f repeats, counting the inserted text, so the dash lands
// on places 3, 6 and 9 of the result. An unknown value such as Uppercase leaves the text alone.
TEST_F(ActionRunTest, TextActions) {
  const RunCase cases[] = {
      {"aXa", "REPLACE a b", "bXb"},
      {"aXa", "REPLACE a b\n# note\nAPPEND !", "bXb!"},
      {"aXa", "# only a comment", "aXa"},
      {"aAa", "REPLACE a b c", "bAb"},
      {"aAa", "REPLACE \"\" b u", "aAa"},       // empty search, even with u
      {"AxA", "REPLACE 65 66 u", "BxB"},       // code points, the replacement too
      {"abc", "REPLACE abc Z ba", "Z"},
      {"abcd", "REPLACE abc Z ba", "abcd"},    // b and a: the whole text must match
      {"abcdef", "TRIM NUMBER_OF_CHARS -3", "bcd"},
      {"abcdef", "TRIM NUMBER_OF_CHARS_RIGHT 2", "abcd"},
      {"abcdef", "TRIM NUMBER_OF_CHARS_RIGHT -2", "ab"},
      {"abcdef", "TRIM NUMBER_OF_CHARS_RIGHT 6", ""},
      {"abcdef", "TRIM NUMBER_OF_CHARS_RIGHT -6", "abcdef"},
      {"abcdef", "TRIM NUMBER_OF_CHARS_LEFT -2", "ef"},
      {"abcdef", "TRIM NUMBER_OF_CHARS 2", "cd"},
      {"abcdef", "TRIM NUMBER_OF_CHARS -4", "bcde"},
      {"abcdef", "TRIM NUMBER_OF_CHARS x", "abcdef"},
      {"--ab--", "TRIM CHARS", "--ab--"},
      {"  ab  ", "TRIM WHITESPACE", "ab"},
      {"key=value", "TRIM TILL_TEXT_LEFT =", "value"},
      {"key=value", "TRIM TILL_TEXT_LEFT = i", "=value"},
      {"key=value", "TRIM TILL_TEXT_RIGHT =", "key"},
      {"key=value", "TRIM TILL_TEXT_RIGHT = i", "key="},
      {"abcdefg", "INSERT - 3 f", "ab-cd-ef-g"},
      {"abcdefg", "INSERT - 3", "ab-cdefg"},
      {"abcdefg", "INSERT - -1", "abcdefg-"},
      {"255", "REWRITE INT_TO_HEX", "FF"},
      {"4095", "REWRITE INT_TO_HEX", "0FFF"},
      {"#FF", "REWRITE HEX_TO_INT", "255"},
      {"xyz", "REWRITE HEX_TO_INT", "xyz"},
      {"a%20b", "REWRITE ENCODE_URL", "a b"},
      {"a b", "REWRITE DECODE_URL", "a%20b"},
      {"abc", "WRITE UPPERCASE", "ABC"},
      {"abc", "WRITE Uppercase", "abc"},
      {"b", "PREPEND a\nAPPEND c\nPREPEND \"\"", "abc"},
  };
  for (const RunCase& c : cases) {
    Load(c.content);
    EXPECT_EQ(Run(c.list), c.expected) << c.content << " | " << c.list;
  }
}

// The first search value is matched as written. The second one is replaced by what it refers to:
// one character from place 4 of the job's own text key=value, which is the equals sign, so the
// trim leaves key.
TEST_F(ActionRunTest, TrimValuesWithReferencesAreExpandedOnlyWhenLong) {
  Load("a%ref:x%b=tail");
  job_.ReferencesActive = true;
  EXPECT_EQ(Run("TRIM TILL_TEXT_LEFT %ref:x%"), "b=tail");  // 8 bytes: literal
  Load("key=value\nx");
  job_.ReferencesActive = true;
  EXPECT_EQ(Run("TRIM TILL_TEXT_RIGHT %ref:file=self>chars=4,1%"), "key");
}

TEST_F(ActionRunTest, LineFilters) {
  struct Case {
    const char* list;
    TIntArray expected;
  } cases[] = {
      {"SELECT_LINES WITH_LINENUMBERS_FROM_BEHIND 1,4", {3, 0}},
      {"SELECT_LINES WITH_LINENUMBERS_FROM_BEHIND 0,5", {}},
      {"SELECT_LINES 2-3", {1, 2}},
      {"SELECT_LINES 7 ignored", {}},  // a keyword that is a number list: line 7 does not exist
      {"SELECT_LINES 3 ignored", {2}},
      {"SELECT_LINES 1-2000000000", {0, 1, 2, 3}},  // clamped before it is expanded
      {"SELECT_LINES WITH_LINENUMBERS_SMALLER_THAN 3", {0, 1}},
      {"SELECT_LINES WITH_LINENUMBERS_SMALLER_THAN 0", {}},
      {"SELECT_LINES WITH_LINENUMBERS_GREATER_THAN -5", {0, 1, 2, 3}},
      {"SELECT_LINES WITH_LINENUMBERS_MOD 2=0", {1, 3}},
      {"SELECT_LINES WITH_LINENUMBERS_MOD \"2 = 1\"", {0, 2}},
      {"SELECT_LINES WITH_LINENUMBERS_MOD 0=0\nSELECT_LINES 1", {0}},  // m = 0 selects nothing, the run goes on
      {"SELECT_LINES WITH_LINENUMBERS_NOT 2", {0, 2, 3}},
      {"SELECT_LINES CONTAINING_TEXT ab", {1, 3}},
      {"SELECT_LINES CONTAINING_TEXT ab c", {3}},
      {"SELECT_LINES STARTING_WITH_TEXT ab", {3}},
      {"SELECT_LINES MATCHING_TEXT \"  \"", {2}},
      {"SELECT_LINES NOT_CONTAINING_TEXT ab", {0, 2}},
      {"SELECT_LINES CONTAINING_ONLY_WHITESPACE", {2}},
      {"SELECT_LINES CONTAINING_DIGITS", {0}},
      {"SELECT_LINES WITH_MORE_CHARS_THAN 3", {1}},
      {"SELECT_LINES ALL\nDESELECT_LINES 2\nSELECT_LINES 2\nSELECT_LINES 2", {0, 2, 3, 1}},
      {"DESELECT_LINES 1", {}},
  };
  for (const Case& c : cases) {
    // Four lines: one with a digit, one with an upper-case letter inside, one of two blanks and
    // one starting with abc. The blanks matter for the whitespace and exact-match cases.
    Load("1x\nxAbx\n  \nabc");
    EXPECT_EQ(Select(c.list), c.expected) << c.list;
  }
  // Called directly to see the return value, which a list run does not show. An empty line counts
  // for this value.
  Load("a\n\nb");
  EXPECT_TRUE(job_.SelectLines("CONTAINING_ONLY_WHITESPACE_OR_EMPTY", "", false, false, false, false, false, false,
                               false, false, false));
  EXPECT_EQ(job_.LineIndexes, (TIntArray{1}));
  // A negative limit and an empty value are refused with false, while a limit of 0 in a list
  // simply selects nothing.
  EXPECT_FALSE(job_.SelectLines("WITH_LINENUMBERS_SMALLER_THAN", "-1", false, false, false, false, false, false,
                                false, false, false));
  EXPECT_FALSE(job_.SelectLines("", "1", false, false, false, false, false, false, false, false, false));
  // Deselecting from an empty selection does not switch the content.
  Load("a\nb");
  // The selection must be empty for this check, and the job must still hold text after the call.
  job_.LineIndexes.clear();
  EXPECT_TRUE(job_.DeselectLines("ALL", "", false, false, false, false, false, false, false, false, false));
  EXPECT_EQ(job_.Representation(), repText);
}

// Each swap works on the result of the one before, and the numbers mean places, not the original
// lines. For 5,2,5 with 1,3,4 the lines go abcde, ebcda, ecbda, ecbad. Swapping all pairs at once
// would give a different order whenever a number repeats.
TEST_F(ActionRunTest, SwapsAreMadeInTheOrderWritten) {
  const struct {
    const char* first;
    const char* second;
    const char* expected;
  } cases[] = {
      {"1,1", "5,5", "a\nb\nc\nd\ne"},  // the same pair twice: back in place
      {"5,2,5", "1,3,4", "e\nc\nb\na\nd"},
      {"1,1,1", "2,3,4", "d\na\nb\nc\ne"},
      {"1", "5,3", "e\nc\nb\nd\na"},    // the surplus line 3 goes after line 1's place
      {"3", "3", "a\nb\nc\nd\ne"},
      {"1,9", "2,3", "b\na\nc\nd\ne"},  // a pair outside the lines is skipped
  };
  for (const auto& c : cases) {
    Load("a\nb\nc\nd\ne");
    EXPECT_EQ(Run(std::string("SWAP_LINES ") + c.first + " " + c.second), c.expected) << c.first << " " << c.second;
    // The job's own swap action takes its lists the same way.
    Load("a\nb\nc\nd\ne");
    job_.LineActions.ActionLinesSwap = true;
    job_.LineActions.LinesSwapLineNumbers1.Set(c.first);
    job_.LineActions.LinesSwapLineNumbers2.Set(c.second);
    job_.ApplyLineActions();
    // The job is reused, so the action is switched off before the next case runs its list.
    job_.LineActions.ActionLinesSwap = false;
    ASSERT_TRUE(job_.SetRepresentation(repText, false));
    EXPECT_EQ(job_.WorkingText(), c.expected) << "job action " << c.first << " " << c.second;
  }
}

TEST_F(ActionRunTest, LineActions) {
  const RunCase cases[] = {
      {"a\nb", "ADD_LINES x 5", "a\nb\n\n\nx"},
      {"a\nb", "ADD_LINES x 1,1", "x\nx\na\nb"},
      {"a\nb", "ADD_LINES x -1", "a\nb\nx"},
      {"a\nb", "ADD_LINES x", "a\nb\nx"},
      {"a\nb", "ADD_LINES x 2000000000", "a\nb"},  // past the expansion cap: nothing
      {"1\n2\n3\n4", "DELETE_LINES 2,2,5", "1\n3\n4"},
      {"1\n2\n3\n4", "DELETE_LINES -1,1", "2\n3\n4"},
      {"1\n2\n3\n4", "DELETE_LINES ALL", ""},
      {"1\n2\n3", "MOVE_LINES 1 -1", "2\n3\n1"},
      {"1\n2\n3", "MOVE_LINES 1 0", "1\n2\n3"},
      {"1\n2\n3", "SWAP_LINES 1 3", "3\n2\n1"},
      {"1\n2", "COPY_LINES 1 3", "1\n2\n1"},
      {"a\nb", "PREPEND_TO_LINES 1,1 >", ">>a\nb"},
      {"a\nb", "PREPEND_TO_LINES 1", "a\nb"},
      {"a\nb", "REPLACE_LINES 2", "a\n"},
      {"a\nb", "APPEND_TO_LINES SELECTED !", "a\nb"},
      {"a\nb", "SELECT_LINES ALL\nAPPEND_TO_LINES SELECTED !", "a!\nb!"},
      {"ab\nab", "REPLACE_IN_LINES 2 a x", "ab\nxb"},
      {"ab\nab", "DELETE_IN_LINES ALL b", "a\na"},
      {" a \nb", "TRIM_LINES ALL WHITESPACE", "a\nb"},
      {"abc\nabc", "INSERT_IN_LINES 1 - 2", "a-bc\nabc"},
      {"ab\ncd", "WRITE_LINES -1 UPPERCASE", "ab\ncd"},  // numbers from the end are not resolved
      {"ab\ncd", "WRITE_LINES 2 UPPERCASE", "ab\nCD"},
      {"<b>x</b>\ny", "REWRITE_LINES ALL REMOVE_TAGS", "x\ny"},
      {"d\nc\nb\na", "SORT_LINES ALL UP", "a\nb\nc\nd"},
      {"d\nc\nb\na", "SORT_LINES 3 UP", "d\nc\na\nb"},
      {"d\nc\nb\na", "SORT_LINES 2-4 UP", "d\na\nb\nc"},
      {"e\nd\nc\nb\na", "SORT_LINES 1,3,5 UP", "a\nd\nc\nb\ne"},
      {"b\n a\nc", "SORT_LINES ALL UP x", " a\nb\nc"},
      {"b\n a\nc", "SORT_LINES ALL UP", " a\nb\nc"},
      {"a\n b", "SORT_LINES ALL DOWN x", " b\na"},
      {"B\na", "SORT_LINES ALL UP c", "B\na"},
      {"d\nc\nb\na", "SORT_LINES ALL SIDEWAYS", "d\nc\nb\na"},  // unknown order: unchanged
  };
  for (const RunCase& c : cases) {
    Load(c.content);
    EXPECT_EQ(Run(c.list), c.expected) << c.content << " | " << c.list;
  }
  // A random order keeps the lines and depends only on the seed.
  Load("1\n2\n3\n4\n5\n6\n7\n8");
  const std::string first = Run("SORT_LINES ALL RANDOM");
  Load("1\n2\n3\n4\n5\n6\n7\n8");
  // Equal because loading seeds the generator again. Without that the second run would go on from
  // where the first one stopped.
  EXPECT_EQ(Run("SORT_LINES ALL RANDOM"), first);
  TStrArray lines;
  SplitLines(lines, first);
  // Sorting the shuffled lines shows that none was lost or doubled, without fixing one particular
  // random order.
  SortStrArray(lines, false);
  EXPECT_EQ(lines, (TStrArray{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

// A cell scope is column first, then row: 2:1 is the second cell of the first row. In an action a
// scope of 2 covers that column in all rows, but SELECT_CELLS WITH_CELLNUMBERS 2 without a row
// selects nothing. Rows past the end are ignored, as in 2:1-3 on two rows. CALC_IN_CELLS leaves
// cells that are not numbers as they are, and dividing by 0 changes nothing. One selected cell is
// enough for DELETE_COLUMNS to remove its whole column.
TEST_F(ActionRunTest, CellFiltersAndActions) {
  const RunCase cases[] = {
      {"a,b\nc,d\n", "REPLACE_CELLS 2 x", "a,x\nc,x\n"},
      {"a,b\nc,d\n", "REPLACE_CELLS 2:1 x", "a,x\nc,d\n"},
      {"1,x\n2.5,y\n", "CALC_IN_CELLS ALL MUL 2", "2,x\n5,y\n"},
      {"1,x\n2.5,y\n", "CALC_IN_CELLS ALL DIV 0", "1,x\n2.5,y\n"},
      {"1,x\n2.5,y\n", "CALC_IN_CELLS ALL POW 2", "1,x\n2.5,y\n"},
      {"b,1\na,2\n", "SORT_TABLE ALL UP", "b,1\na,2\n"},
      {"b,1\na,2\n", "SORT_TABLE 1 UP", "a,2\nb,1\n"},
      {"b,1\na,2\n", "SORT_TABLE 1 SIDEWAYS", "b,1\na,2\n"},
      {"a,b\nc,d\n", "DELETE_COLUMNS 1", "b\nd\n"},
      {"a,5\nc,d\n", "SELECT_CELLS WITH_VALUES 5\nDELETE_COLUMNS SELECTED", "a\nc\n"},
      {"a,b\nc,d\n", "SELECT_CELLS WITH_CELLNUMBERS 2:1-3\nREPLACE_CELLS SELECTED z", "a,z\nc,z\n"},
      {"a,b\nc,d\n", "SELECT_CELLS WITH_CELLNUMBERS 2\nREPLACE_CELLS SELECTED z", "a,b\nc,d\n"},
      {"a,b\nc,d\n", "SELECT_CELLS 1:1\nREPLACE_CELLS SELECTED z", "z,b\nc,d\n"},
      {"a,b\nc,d\n", "SELECT_CELLS WITH_ROWNUMBERS_MOD 0=1\nREPLACE_CELLS SELECTED z", "a,b\nc,d\n"},
      {"a,b\nc,d\n", "SELECT_CELLS WITH_ROWNUMBERS_MOD 2=1\nREPLACE_CELLS SELECTED z", "z,z\nc,d\n"},
      {"ab,abc\n", "SELECT_CELLS MATCHING_TEXT ab\nAPPEND_TO_CELLS SELECTED !", "ab!,abc\n"},
      {"ab,abc\n", "SELECT_CELLS CONTAINING_TEXT ab\nAPPEND_TO_CELLS SELECTED !", "ab!,abc!\n"},
      {"a,b\n", "ADD_COLUMNS \"x,\"\"y\"\"\"", "a,b,x\n"},
      {"ab,cd\n", "WRITE_CELLS ALL UPPERCASE", "AB,CD\n"},
      {"ab,cd\n", "WRITE_CELLS ALL upper", "ab,cd\n"},
      {"255,x\n", "REWRITE_CELLS 1 INT_TO_HEX", "FF,x\n"},
      {" a , b \n", "TRIM_CELLS ALL WHITESPACE", "a,b\n"},
      {"ab,ab\n", "REPLACE_IN_CELLS 1 a x", "xb,ab\n"},
  };
  for (const RunCase& c : cases) {
    Load(c.content);
    EXPECT_EQ(Run(c.list), c.expected) << c.content << " | " << c.list;
  }
}

TEST_F(ActionRunTest, RandomTableOrderComesFromTheJobsGenerator) {
  const std::string table = "h\n1\n2\n3\n4\n5\n6\n7\n8\n";
  Load(table);
  // The scope names column 1 and rows 2 to 9, so the heading in row 1 takes no part.
  const std::string first = Run("SORT_TABLE 1:2-9 RANDOM");
  Load(table);
  EXPECT_EQ(Run("SORT_TABLE 1:2-9 RANDOM"), first);
  EXPECT_EQ(first.substr(0, 2), "h\n");  // row 1 stays
  TStrArray rows;
  SplitLines(rows, first);
  SortStrArray(rows, false);
  // The empty entry comes from the line break at the end of the text and sorts first.
  EXPECT_EQ(rows, (TStrArray{"", "1", "2", "3", "4", "5", "6", "7", "8", "h"}));
}

// Scopes are element names here, or an attribute name with an optional element after the colon:
// s:a removes s from a and leaves it on b. Naming p or href keeps the same text elsewhere
// untouched. Values are case-sensitive, so upper does nothing where UPPERCASE works.
TEST_F(ActionRunTest, TreeActions) {
  const RunCase cases[] = {
      {"<r><script>x</script><p>a</p></r>", "DELETE_ELEMENTS script", "<r><p>a</p></r>"},
      {"<r><p>a</p></r>", "WRITE_TAGNAMES ALL upper", "<r><p>a</p></r>"},
      {"<r><p>a</p></r>", "WRITE_TAGNAMES ALL UPPERCASE", "<R><P>a</P></R>"},
      {"<r><p>a</p><q>a</q></r>", "REPLACE_IN_INNERTEXTS p a b", "<r><p>b</p><q>a</q></r>"},
      {"<r><p>a</p><q>a</q></r>", "REPLACE_IN_INNERTEXTS ALL a b", "<r><p>b</p><q>b</q></r>"},
      {"<r><a href=\"x\" s=\"x\"/></r>", "REPLACE_IN_ATTRIBUTEVALUES href x y", "<r><a href=\"y\" s=\"x\"/></r>"},
      {"<r><a s=\"1\"/><b s=\"2\"/></r>", "DELETE_ATTRIBUTES s:a", "<r><a/><b s=\"2\"/></r>"},
      {"<r><p> a </p></r>", "TRIM_INNERTEXTS ALL WHITESPACE", "<r><p>a</p></r>"},
      {"<r><p>a</p></r>", "ADD_ELEMENTS ALL b x", "<r><p>a</p></r>"},
  };
  for (const RunCase& c : cases) {
    Load(c.content);
    EXPECT_EQ(Run(c.list), c.expected) << c.content << " | " << c.list;
  }
}

// Saving applies the job's own lists, so there is no ApplyActionList call here. The result code
// tells whether the content changed.
TEST_F(ActionRunTest, RunActionsAppliesActiveListsAndSavesReplacedLargeFiles) {
  // Above the streaming size the list still runs.
  const std::string path = dir_.File("big.txt");
  std::string big;
  for (int i = 0; i < 2000; ++i) big += "a line with an a\n";
  WriteBytes(path, big);
  // Set before loading, and far below the 2000 * 17 = 34000 bytes of the file.
  job_.StreamFromBytes = 1024;
  ASSERT_TRUE(job_.LoadFile(path));
  (void)job_.ActionListGeneral1.LoadFromText("REPLACE a b", false);
  ASSERT_EQ(job_.SaveFile(dir_.File("out.txt")), crWrittenWithChanges);
  std::string expected;
  for (int i = 0; i < 2000; ++i) expected += "b line with bn b\n";
  EXPECT_EQ(ReadBytes(dir_.File("out.txt")), expected);

  // Inactive lists and the external list never run.
  job_.ActionListGeneral1.Active = false;
  (void)job_.ActionListExternal.LoadFromText("REPLACE a c", false);
  // Loads the source file again; the first save went to another path and left it as it was.
  ASSERT_TRUE(job_.LoadFile(path));
  ASSERT_EQ(job_.SaveFile(dir_.File("out2.txt")), crUnchanged);
  // An unchanged result still writes the output file, with the same bytes as the source.
  EXPECT_EQ(ReadBytes(dir_.File("out2.txt")), big);
}

}  // namespace action_run_test
}  // namespace orv
