/*
 * Feeds text through the action list parser and compares the resulting items, then checks the
 * tables behind them. A keyword picks a definition by index, and that definition decides how the
 * remaining words are spread over the two parameters, the scope and the options. Text that starts
 * with an unknown keyword ends up in the comment action when the vocabulary has one. Later tests
 * cover the keyword, value and option tables, changes made to one list's own definitions, and
 * lists built on several threads at once.
 */
#include "conversion/action_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/arrays.h"

namespace orv {
namespace action_list_test {

// One input line and the fields its item must get. The action number doubles as an index into
// ActionDefinitions, so a row must use an existing, non-negative index.
struct ParsedCase {
  const char* line;
  std::int32_t action;
  const char* p1;
  const char* p2;
  const char* scope;
  const char* options;
};

// The definition steers the split. For SELECT_LINES 3 the word 3 is no known value, so the first
// value WITH_LINENUMBERS is filled in and 3 moves to parameter 2. An unknown keyword keeps the
// whole line as parameter 1 of action 79, while a line starting with # keeps just its first
// argument, so two words after it lose the second unless they are quoted.
TEST(ActionListParse, LinesBecomeItemsWithTheirArguments) {
  const ParsedCase cases[] = {
      {"REPLACE  a b", 0, "", "a", "", "b"},  // two blanks: an empty argument
      {"REPLACE a b cw extra", 0, "a", "b", "", "cw"},
      {"REPLACE \"a b\" \"c \"\"d\"\"\"", 0, "a b", "c \"d\"", "", ""},
      {"SELECT_LINES 3", 23, "WITH_LINENUMBERS", "3", "", ""},  // first value left out
      {"SELECT_LINES EMPTY", 23, "EMPTY", "", "", ""},
      {"SELECT_LINES CONTAINING_TEXT ab c", 23, "CONTAINING_TEXT", "ab", "", "c"},
      {"DELETE_LINES 2,2,5", 10, "", "", "2,2,5", ""},
      {"REPLACE_LINES SELECTED x", 8, "x", "", "SELECTED", ""},
      {"PREPEND abc ignored", 3, "abc", "", "", ""},  // no letters accepted
      {"replace a b", 79, "replace a b", "", "", ""},  // keywords are case-sensitive
      {"# note", 79, "note", "", "", ""},
      {"# two words", 79, "two", "", "", ""},
      {"# \"two words\"", 79, "two words", "", "", ""},
      {" x", 79, " x", "", "", ""},  // a leading blank makes an empty keyword
      {"   ", 79, "   ", "", "", ""},  // blanks only: not skipped
  };
  for (const ParsedCase& c : cases) {
    TMorvelActionList list;
    ASSERT_TRUE(list.LoadFromText(c.line, false)) << c.line;
    ASSERT_EQ(list.Count(), 1) << c.line;
    const TActionListActionRecord& item = list.Items()[0];
    EXPECT_EQ(item.ActionIndex, c.action) << c.line;
    EXPECT_EQ(item.Param1, c.p1) << c.line;
    EXPECT_EQ(item.Param2, c.p2) << c.line;
    EXPECT_EQ(item.Scope, c.scope) << c.line;
    EXPECT_EQ(item.Options, c.options) << c.line;
    // The mode is not part of the table above, because an item must take it from its definition.
    EXPECT_EQ(item.Mode, list.ActionDefinitions()[static_cast<std::size_t>(c.action)].Mode) << c.line;
  }
}

// The return value tells whether the text gave at least one item. The calls share one list on
// purpose: each load must drop what the previous one left.
TEST(ActionListParse, TextWithoutItemsGivesFalseAndReplacesOldItems) {
  TMorvelActionList list;
  EXPECT_TRUE(list.LoadFromText("DELETE x\r\nAPPEND y\r\n", false));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_FALSE(list.LoadFromText("", false));
  EXPECT_EQ(list.Count(), 0);
  // Empty lines add nothing, unlike a line of blanks, which becomes a comment item.
  EXPECT_FALSE(list.LoadFromText("\n\n\n", false));
  EXPECT_TRUE(list.LoadFromText("DELETE a\rDELETE b\rDELETE c", false));  // CR alone cuts too
  EXPECT_EQ(list.Count(), 3);
  // With CR LF present, a lone LF stays inside its line.
  EXPECT_TRUE(list.LoadFromText("DELETE \"a\nb\"\r\nDELETE c", false));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items()[0].Param1, "a\nb");
}

// In the strings here each backslash is doubled by C++. The third case therefore holds two
// backslashes and an n, and comes out as one backslash and an n, not as a line break.
TEST(ActionListParse, UnescapeTurnsPairsIntoLineBreaksButNeverTheKeyword) {
  struct Case {
    const char* arg;
    const char* expected;
  } cases[] = {
      {"\\r\\n", "\r\n"},
      {"a\\nb", "a\nb"},
      {"a\\\\nb", "a\\nb"},        // doubled backslash keeps the pair as text
      {"\\\\r\\r", "\\r\r"},       // both forms in one argument
      {"\\t", "\\t"},              // no other escape exists
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TBaseActionList::UnescapeArgument(c.arg), c.expected) << c.arg;
    TMorvelActionList list;
    // The quotes keep the empty argument in its place, and the x fills parameter 2. This runs the
    // same conversion through the parser that the line above calls directly.
    ASSERT_TRUE(list.LoadFromText(std::string("REPLACE \"") + c.arg + "\" x", true));
    EXPECT_EQ(list.Items()[0].Param1, c.expected) << c.arg;
  }
  TMorvelActionList list;
  ASSERT_TRUE(list.LoadFromText("REPLACE \\n x", false));
  EXPECT_EQ(list.Items()[0].Param1, "\\n");  // unescape off
  // Unescaping is on here, yet the text is kept, because a line with an unknown keyword is stored
  // as it was written.
  ASSERT_TRUE(list.LoadFromText("\\n x", true));
  EXPECT_EQ(list.Items()[0].Param1, "\\n x");  // the keyword argument stays as written
}

// Numbers are written from 1 and stored from 0, while negative numbers stay as they are: 1-2:-1
// gives {0, 1} and {-1}. A scope without a second part, such as 2, means everything for that part.
TEST(ActionListParse, ScopesAndNumberParameters) {
  TMorvelActionList list;
  const std::int32_t replaceCells = list.IndexOfKeyword("REPLACE_CELLS");
  struct Case {
    const char* scope;
    TIntArray first, second;
    // One flag per scope part. A part that is ALL or SELECTED sets its flag and leaves its number
    // array empty.
    bool all1, all2, sel1, sel2;
  } cases[] = {
      {"2", {1}, {}, false, true, false, false},
      {" 1 : 3 ", {0}, {2}, false, false, false, false},
      {"SELECTED", {}, {}, false, false, true, true},
      {"ALL", {}, {}, true, true, false, false},
      {"1-2:-1", {0, 1}, {-1}, false, false, false, false},
      {"SELECTED:2", {}, {1}, false, false, true, false},
  };
  for (const Case& c : cases) {
    list.Clear();
    // AddItem returns the index of the new item, which is 0 because the list was just cleared.
    ASSERT_EQ(list.AddItem(replaceCells, "x", "", c.scope, ""), 0);
    const TActionListActionRecord& item = list.Items()[0];
    ASSERT_EQ(item.ScopeNumbers.size(), 2u) << c.scope;
    EXPECT_EQ(item.ScopeNumbers[0], c.first) << c.scope;
    EXPECT_EQ(item.ScopeNumbers[1], c.second) << c.scope;
    EXPECT_EQ(item.ScopeAll, (TBooleanArray{c.all1, c.all2})) << c.scope;
    EXPECT_EQ(item.ScopeSelected, (TBooleanArray{c.sel1, c.sel2})) << c.scope;
    // The scope text is kept as given, blanks included, next to the parsed numbers.
    EXPECT_EQ(item.Scope, c.scope);
  }

  // The four lines cover number lists, integers and fractions. A 0 in a list must not be shifted
  // down to -1, which is what a written -1 is stored as. A number with trailing letters, 3x, gives
  // 0 instead of 3.
  ASSERT_TRUE(list.LoadFromText("COPY_LINES 1,3-4,-1 0\nINSERT x 3x\nINSERT x -4\nCALC_IN_CELLS ALL MUL 1/4", false));
  EXPECT_EQ(list.Items()[0].Param1Numbers, (TIntArray{0, 2, 3, -1}));
  EXPECT_EQ(list.Items()[0].Param2Numbers, (TIntArray{0}));  // 0 stays 0
  EXPECT_EQ(list.Items()[1].Param2Int, 0);
  EXPECT_EQ(list.Items()[2].Param2Int, -4);
  EXPECT_DOUBLE_EQ(list.Items()[3].Param2Float, 0.25);
  EXPECT_EQ(list.Items()[3].ScopeAll, (TBooleanArray{1, 1}));

  // Huge ranges keep the expansion cap.
  ASSERT_TRUE(list.LoadFromText("COPY_LINES 1-2000000000 1", false));
  EXPECT_LE(list.Items()[0].Param1Numbers.size(), static_cast<std::size_t>(kMaxListExpansion));
}

// The counts pin the built-in vocabulary: definitions 0 to 79 and modes 0 to 4. Adding or removing
// a keyword or value means changing these numbers too.
TEST(ActionListVocabulary, KeywordsValuesAndDefinitions) {
  TMorvelActionList list;
  EXPECT_EQ(list.ActionDefinitionsCount(), 80);
  EXPECT_EQ(list.ModeMax(), 4);
  ASSERT_EQ(list.ModeDefinitions().size(), 5u);
  EXPECT_EQ(list.ModeDefinitions()[4].ControlType, aleControlTypeComboBox);
  EXPECT_EQ(list.ModeDefinitions()[0].CaptionTextId, -1);
  EXPECT_EQ(list.IndexOfKeyword("#"), 79);
  EXPECT_EQ(list.IndexOfKeyword("FORMAT_ATTRIBUTEVALUES"), 78);
  EXPECT_EQ(list.IndexOfKeyword("REPLACE"), 0);
  EXPECT_EQ(list.IndexOfKeyword("ALL"), -1);
  EXPECT_EQ(list.IndexOfKeyword("UP"), -1);
  EXPECT_EQ(list.IndexOfCommentAction(), 79);

  std::set<std::string> keywords;
  for (const auto& d : list.ActionDefinitions()) {
    keywords.insert(d.Keyword);
    for (const auto& v : d.ParamValues) {
      EXPECT_EQ(v.ParamNumber, 1);
      EXPECT_EQ(d.Param1Type, alParamTypeOptions) << d.Keyword;
    }
  }
  // As many different keywords as definitions means that no two definitions share one.
  EXPECT_EQ(keywords.size(), 80u);
  for (const auto& d : list.ActionDefinitions())
    for (const auto& v : d.ParamValues) keywords.insert(v.Value);
  // The set still holds the 80 keywords, so the values add 96 new words. A value used by several
  // actions counts once.
  EXPECT_EQ(keywords.size(), 176u);

  const auto& cells = list.ActionDefinitions()[static_cast<std::size_t>(list.IndexOfKeyword("SELECT_CELLS"))];
  // The mask keeps bits 0 to 12, the options that have a letter.
  EXPECT_EQ(cells.OptionTypes & 0x1FFF, TBaseActionList::ParseOptionLetters("cdwpqrubea"));
  EXPECT_EQ(cells.ParamValues.size(), 39u);
  const auto& calc = list.ActionDefinitions()[static_cast<std::size_t>(list.IndexOfKeyword("CALC_IN_CELLS"))];
  EXPECT_EQ(TBaseActionList::CountOptionTypes(calc.OptionTypes, true, true), 0);
  EXPECT_EQ(calc.Param2Type, alParamTypeDouble);
  EXPECT_EQ(calc.ScopeCount, 2);
  EXPECT_EQ(list.ActionDefinitions()[20].ControlOrder, alControlOrderTypeScopesParamsOpts);  // MOVE_LINES

  const std::int32_t select = list.IndexOfKeyword("SELECT_LINES");
  EXPECT_EQ(list.IndexOfParamValue(select, "WITH_LINENUMBERS"), 0);
  EXPECT_EQ(list.IndexOfParamValue(select, "nope"), -1);
  // An action index past the table must give -1 instead of reading beyond its end.
  EXPECT_EQ(list.IndexOfParamValue(99, "ALL"), -1);
  EXPECT_TRUE(list.IndexOfDefinitionMode(select, "WITH_LINENUMBERS"));
  EXPECT_FALSE(list.IndexOfDefinitionMode(select, "EMPTY"));
  EXPECT_FALSE(list.IndexOfDefinitionMode(list.IndexOfKeyword("WRITE"), "UPPERCASE"));  // no parameter 2
  EXPECT_TRUE(list.IndexOfDefinitionMode(list.IndexOfKeyword("CALC_IN_CELLS"), "ADD"));  // default, parameter 2
  TActionListActionOptionParams params{};
  EXPECT_TRUE(list.GetDefinitionModeKind(select, "CONTAINING_TEXT", params));
  EXPECT_EQ(params, alActOptParamsParam1Param2CDWPQRUBEA);
  EXPECT_FALSE(list.GetDefinitionModeKind(select, "WITH_LINENUMBERS_MOD", params));
  EXPECT_TRUE(list.GetDefinitionModeKind(list.IndexOfKeyword("TRIM"), "TILL_TEXT", params));
  EXPECT_FALSE(list.GetDefinitionModeKind(select, "missing", params));
  // After a lookup of an unknown value the output argument holds the default.
  EXPECT_EQ(params, alActOptParamsDefault);
}

// Unknown letters are skipped and a repeated letter sets the same bit again, so xcc?Z leaves just
// the bits for c and x.
TEST(ActionListVocabulary, OptionLetterHelpers) {
  EXPECT_EQ(TBaseActionList::ParseOptionLetters("xcc?Z"), OptionBit(alOptTypeCase) | OptionBit(alOptTypeExclude));
  EXPECT_EQ(TBaseActionList::OptionLetter(0), 'c');
  EXPECT_EQ(TBaseActionList::OptionLetter(12), 'x');
  EXPECT_EQ(TBaseActionList::OptionLetter(13), '\0');
  const TActionListOptionTypes all = (1u << kActionListOptionTypeCount) - 1;
  EXPECT_EQ(TBaseActionList::CountOptionTypes(all, false, false), 20);
  EXPECT_EQ(TBaseActionList::CountOptionTypes(all, true, false), 16);
  EXPECT_EQ(TBaseActionList::CountOptionTypes(all, true, true), 13);
  TActionListOptionTypeArr ids;
  TBaseActionList::AddOptionIdByFlag(true, ids);
  EXPECT_EQ(ids.size(), 13u);
  // The ids are appended without clearing the array: 13 from the first call and 4 more from this
  // one.
  TBaseActionList::AddOptionIdByFlag(false, ids);
  EXPECT_EQ(ids.size(), 17u);
}

// Defining index 85 on a list of 80 grows its table to 86 and leaves 80 to 84 as blank slots. A
// list made afterwards must still see 80 definitions.
TEST(ActionListModel, OwnDefinitionsLeaveTheSharedVocabularyAlone) {
  TMorvelActionList changed;
  changed.DefineAction(85, "EXTRA", 2, alScopeTypeAll, alParamTypeNone, alParamTypeNone, false, 0,
                       alControlOrderTypeParamsOptsScopes);
  EXPECT_EQ(changed.ActionDefinitionsCount(), 86);
  EXPECT_EQ(changed.IndexOfKeyword("EXTRA"), 85);
  EXPECT_EQ(changed.IndexOfKeyword(""), -1);  // skipped slots are never found
  EXPECT_EQ(changed.ActionDefinitions()[82].Keyword, "");
  TMorvelActionList fresh;
  EXPECT_EQ(fresh.ActionDefinitionsCount(), 80);
  EXPECT_EQ(fresh.IndexOfKeyword("EXTRA"), -1);

  // A keyword defined again points to the newer index.
  changed.DefineAction(81, "REPLACE", 1, alScopeTypeAll, alParamTypeNone, alParamTypeNone, false, 0,
                       alControlOrderTypeParamsOptsScopes);
  EXPECT_EQ(changed.IndexOfKeyword("REPLACE"), 81);

  TBaseActionList bare;  // no vocabulary: unknown words are dropped
  // Even the # line is dropped, since there is no comment action to hold it.
  EXPECT_FALSE(bare.LoadFromText("# note\nREPLACE a b", false));
  EXPECT_EQ(bare.AddItem(0, "", "", "", ""), -1);
  EXPECT_EQ(bare.ModeDefinitions().size(), 1u);

  // The starting text shows that an index without an item overwrites the output with an empty
  // string.
  std::string text = "unchanged";
  fresh.ItemToText(0, text);
  EXPECT_EQ(text, "");
  ASSERT_TRUE(fresh.LoadFromText("APPEND x", false));
  fresh.ItemToText(0, text);
  EXPECT_EQ(text, "APPEND");
  fresh.ItemToText(fresh.Count(), text);
  EXPECT_EQ(text, "");
  // The last valid index is 79, so 80 and -1 test both edges.
  EXPECT_EQ(fresh.AddItem(80, "", "", "", ""), -1);
  EXPECT_EQ(fresh.AddItem(-1, "", "", "", ""), -1);
}

// Each thread writes its own element of counts, which is sized before the first thread starts, so
// no lock is needed.
TEST(ActionListModel, ListsMadeOnSeveralThreadsShareOneVocabulary) {
  std::vector<std::thread> threads;
  std::vector<std::int32_t> counts(4);
  for (std::size_t t = 0; t < counts.size(); ++t)
    threads.emplace_back([&counts, t] {
      TMorvelActionList list;
      (void)list.LoadFromText("REPLACE a b\nSORT_LINES ALL UP", false);
      // Two items and index 22 for SORT_LINES give 2 * 100 + 22 = 222, so one number checks both
      // parsing and lookup.
      counts[t] = list.Count() * 100 + list.IndexOfKeyword("SORT_LINES");
    });
  // Joining comes before the counts are read, and a thread still joinable when the vector is
  // destroyed would end the program.
  for (auto& thread : threads) thread.join();
  for (const std::int32_t c : counts) EXPECT_EQ(c, 222);
}

}  // namespace action_list_test
}  // namespace orv
