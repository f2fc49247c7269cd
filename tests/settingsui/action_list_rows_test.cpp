/*
 * Tests how the text of an action list becomes table rows and text again, how edits reach many
 * rows at once, and how a set of inputs produces a row or a line. A row holds five cells: keyword,
 * scope, parameter 1, parameter 2 and option letters. The table functions take the rows together
 * with the list whose definitions say which parameters and letters an action has, and
 * TActionInputs works on the same cells from the side of the controls. One sweep checks the round
 * trip over the definitions of TMorvelActionList. English is loaded first because expected cells
 * contain English words.
 */
#include "settingsui/action_list_rows.h"

#include <gtest/gtest.h>

#include "conversion/action_list.h"
#include "i18n/lang.h"
#include "settingsui/action_list_fixture.h"

namespace orv {
namespace action_list_rows_test {

class ActionRowsTest : public ::testing::Test {
 protected:
  // The language is shared by the whole process, so one call serves all tests of a suite.
  // ActionInputsTest inherits it, while plain TEST cases have to load a language themselves.
  static void SetUpTestSuite() { LoadLanguage(kLangIdEN); }

  TActionRows Load(std::string_view text) {
    TActionRows rows;
    // The last argument replaces what the rows hold and restarts the tags at 1. With false the new
    // rows are appended and the tags go on after the last one.
    LoadActionListRows(rows, list, text, true);
    return rows;
  }
  // The tag stays 0 because the written text does not contain it.
  static TActionRow Row(std::int32_t id, TActionRowCells cells) { return TActionRow{0, id, std::move(cells), false}; }

  TSampleActionList list;
};

TEST_F(ActionRowsTest, LoadingNumbersTagsFromOneOrAfterTheLast) {
  TActionRows rows;
  LoadActionListRows(rows, list, "SET a:ALL x\r\n", true);
  ASSERT_EQ(rows.Count(), 1);
  EXPECT_EQ(rows.Rows[0].Tag, 1);
  EXPECT_EQ(rows.Rows[0].Id, kActSet);
  // SET has neither a second parameter nor letters, but the row still has all five cells.
  EXPECT_EQ(rows.Rows[0].Cells, (TActionRowCells{"SET", "a:ALL", "x", "", ""}));
  LoadActionListRows(rows, list, "SET a:ALL x\r\n", false);
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_EQ(rows.Rows[1].Tag, 2);
  LoadActionListRows(rows, list, "NOTE\r\n", true);
  ASSERT_EQ(rows.Count(), 1);
  EXPECT_EQ(rows.Rows[0].Tag, 1);
  EXPECT_EQ(list.Count(), 0);  // the parsed items are not kept
}

TEST_F(ActionRowsTest, LoadingKeepsEscapesAndShowsFixedScopes) {
  const TActionRows rows = Load("REPLACE a\\nb \"c d\" -c\r\nwhatever words\r\n");
  ASSERT_EQ(rows.Count(), 1);  // a line without a known keyword has no action here
  // REPLACE has no scope of its own, so the cell shows the fixed text All although the line does
  // not contain it. The quotes around c d are gone, while the backslash and n stay two characters.
  EXPECT_EQ(rows.Rows[0].Cells, (TActionRowCells{"REPLACE", "All", "a\\nb", "c d", "-c"}));
}

TEST_F(ActionRowsTest, WritesTokensQuotedWhereNeeded) {
  struct Case {
    TActionRow row;
    const char* line;
  };
  // Blanks separate the tokens, so a text with a blank is quoted and a quote inside it is doubled.
  // An empty parameter is written as a pair of quotes only when something follows it; without
  // that, the next token would move into its place.
  const Case cases[] = {
      {Row(kActReplace, {"REPLACE", "All", "a b", "x", ""}), "REPLACE \"a b\" x"},
      {Row(kActReplace, {"REPLACE", "All", "say \"hi\"", "x", ""}), "REPLACE \"say \"\"hi\"\"\" x"},
      {Row(kActReplace, {"REPLACE", "All", "a", "", "-c"}), "REPLACE a \"\" -c"},  // empty parameter 2 allowed
      {Row(kActReplace, {"REPLACE", "All", "a", "", ""}), "REPLACE a"},
      // An empty parameter keeps its place before a written one (the search text stays empty).
      {Row(kActReplace, {"REPLACE", "All", "", "new", ""}), "REPLACE \"\" new"},
      {Row(kActReplace, {"REPLACE", "All", "", "q", "-d"}), "REPLACE \"\" q -d"},
      {Row(kActSet, {"SET", "1:ALL", "v", "", ""}), "SET 1:ALL v"},
      {Row(kActNote, {"NOTE", "All", "", "", ""}), "NOTE"},
      {Row(kActPad, {"PAD", "All", "left", "x y", ""}), "PAD \"x y\""},  // the default value left out
      {Row(kActPad, {"PAD", "All", "right", "x", ""}), "PAD right x"},
      // The default value stays when the text would read as a value or is empty.
      {Row(kActPad, {"PAD", "All", "left", "right", ""}), "PAD left right"},
      {Row(kActPad, {"PAD", "All", "left", "", ""}), "PAD left"},
  };
  for (const Case& c : cases) {
    TActionRows rows;
    rows.Rows.push_back(c.row);
    EXPECT_EQ(ActionListRowsToText(rows, list, false), std::string(c.line) + "\r\n") << c.line;
  }
}

TEST_F(ActionRowsTest, TextRoundTripsAndSelectedRowsAlone) {
  // The text is already in the form that the writer produces, with quotes only where needed, so it
  // can be compared byte for byte.
  const std::string text = "REPLACE \"a b\" \"q\"\"q\" -cd\r\nSET x:SELECTED 1\r\nCOUNT 3 7\r\n";
  TActionRows rows = Load(text);
  EXPECT_EQ(ActionListRowsToText(rows, list, false), text);
  rows.Rows[1].Selected = true;
  // With true as the last argument only the selected rows are written.
  EXPECT_EQ(ActionListRowsToText(rows, list, true), "SET x:SELECTED 1\r\n");
  // A row whose id names no action is left out of the text, even though its cells are still
  // filled.
  rows.Rows[2].Id = -1;
  rows.Rows[1].Selected = false;
  EXPECT_EQ(ActionListRowsToText(rows, list, false), "REPLACE \"a b\" \"q\"\"q\" -cd\r\nSET x:SELECTED 1\r\n");
}

// Every action of the conversion job's list, with every argument empty, blank, quoted,
// dashed or a value of its list: each row written and read back is the same row.
TEST(ActionRowsRoundTrip, EveryActionReadsBackAsItsRow) {
  LoadLanguage(kLangIdEN);
  TMorvelActionList list;
  // Texts that strain the line format: an empty one, blanks inside and in front, quotes, a leading
  // dash that could pass for letters or a number, and a backslash escape.
  const std::vector<std::string> texts = {"", "q", "a b", "say \"hi\"", "\"", "-d", "-3", " lead", "a\\nb"};
  std::int32_t checked = 0;
  for (std::int32_t id = 0; id < list.ActionDefinitionsCount(); ++id) {
    const TActionListActionDefinition& d = list.ActionDefinitions()[static_cast<std::size_t>(id)];
    // A fixed scope is not written into the line, so loading can bring back only the fixed text.
    // Other scope texts are tried only where the action has a scope of its own.
    const bool ownScope = d.ScopeType != alScopeTypeAll && d.ScopeType != alScopeTypeComment;
    const std::vector<std::string> scopes =
        ownScope ? std::vector<std::string>{"", "1", "ALL", "a b", "-2"} : std::vector<std::string>{FixedScopeText(d)};
    // The cells to try for one parameter: just an empty one when the action does not have it, the
    // texts above for free input, and the defined values for a value list.
    const auto values = [&](TActionListParamType type, std::int32_t number) {
      if (type == alParamTypeNone) return std::vector<std::string>{""};
      if (type != alParamTypeOptions) return texts;
      std::vector<std::string> own;  // cells of a value list hold its values
      for (const TActionListActionOption& option : d.ParamValues)
        if (option.ParamNumber == number) own.push_back(option.Value);
      return own;
    };
    std::vector<std::string> p2s = values(d.Param2Type, 2);
    // A value of parameter 1 as the text of parameter 2, where the first value can be left out.
    if (d.Param2Type != alParamTypeNone && !d.ParamValues.empty()) p2s.push_back(d.ParamValues.back().Value);
    std::vector<std::string> letters = {""};
    if (TBaseActionList::CountOptionTypes(d.OptionTypes, true, true) > 0) {
      // The first letter the action allows is enough to test the options cell; stopping there
      // keeps the number of combinations down.
      for (std::int32_t bit = 0; bit < kActionListOptionLetterCount; ++bit)
        if (HasOption(d.OptionTypes, static_cast<TActionListOptionType>(bit))) {
          letters.push_back(std::string("-") + TBaseActionList::OptionLetter(bit));
          break;
        }
    }
    // The loops multiply: 5 scopes, 9 texts for each parameter and 2 letter choices already make 5
    // * 9 * 9 * 2 = 810 rows for one action.
    for (const std::string& scope : scopes)
      for (const std::string& p1 : values(d.Param1Type, 1))
        for (const std::string& p2 : p2s)
          for (const std::string& options : letters) {
            TActionRows rows;
            rows.Rows.push_back(TActionRow{1, id, {d.Keyword, scope, p1, p2, options}, false});
            const std::string text = ActionListRowsToText(rows, list, false);
            TActionRows back;
            LoadActionListRows(back, list, text, true);
            ASSERT_EQ(back.Count(), 1) << text;
            EXPECT_EQ(back.Rows[0].Id, id) << text;
            EXPECT_EQ(back.Rows[0].Cells, rows.Rows[0].Cells) << text;
            ++checked;
            // The line the inputs append in the text view reads back as the row they add.
            TActionInputs in;
            in.SetActionList(&list, 0, id);
            in.SetValues(id, scope, p1, p2, options);
            std::string line;
            std::int32_t action = -1;
            TActionRowCells cells;
            // The inputs refuse combinations that a row may hold, such as an empty required
            // parameter. Those have no line to compare.
            if (!in.GetRow(action, cells) || !in.GetActionText(line)) continue;
            LoadActionListRows(back, list, line, true);
            ASSERT_EQ(back.Count(), 1) << line;
            // Compared with the cells from GetRow and not with the row above, because the inputs
            // may complete a value, as when the scope abc of SET becomes abc:ALL.
            EXPECT_EQ(back.Rows[0].Cells, cells) << line;
          }
  }
  // Guards against loops that pass because they hardly ran, for example over a list without
  // definitions. Only rows are counted, not the extra lines from the inputs.
  EXPECT_GT(checked, 20000);
}

TEST_F(ActionRowsTest, AnOmittedDefaultValueComesBackOnLoading) {
  const TActionRows rows = Load("PAD \"x y\"\r\nPAD right z\r\n");
  ASSERT_EQ(rows.Count(), 2);
  // x y is not one of PAD's values, so it is read as the text, and the omitted first value, left,
  // is put back into its cell.
  EXPECT_EQ(rows.Rows[0].Cells, (TActionRowCells{"PAD", "All", "left", "x y", ""}));
  EXPECT_EQ(rows.Rows[1].Cells, (TActionRowCells{"PAD", "All", "right", "z", ""}));
  TActionInputs in;
  in.SetActionList(&list, 0, kActPad);
  in.SetValues(kActPad, "", "left", "x", "");
  std::string line;
  ASSERT_TRUE(in.GetActionText(line));
  // The inputs leave out the default value just as the row writer does.
  EXPECT_EQ(line, "PAD x");
}

TEST_F(ActionRowsTest, AddingAndRemovingLetters) {
  TActionRows rows = Load("REPLACE a b\r\n");
  // The reference relies on the calls below changing the cell in place. Loading or adding rows in
  // between could move the cells and leave it dangling.
  std::string& options = rows.Rows[0].Cells[4];
  AddActionListRowOption(rows, list, alOptTypeCase);
  EXPECT_EQ(options, "-c");
  AddActionListRowOption(rows, list, alOptTypeDiacritics);
  // The letter is already there, so a second call must not repeat it.
  AddActionListRowOption(rows, list, alOptTypeCase);
  EXPECT_EQ(options, "-cd");
  AddActionListRowOption(rows, list, alOptTypeMatchAll);  // not allowed by the action
  AddActionListRowOption(rows, list, alOptTypeScopeAll1);  // no letter
  EXPECT_EQ(options, "-cd");
  RemoveActionListRowOption(rows, list, alOptTypeCase);
  EXPECT_EQ(options, "-d");
  RemoveActionListRowOption(rows, list, alOptTypeDiacritics);
  // The dash goes together with the last letter, so the cell ends up empty.
  EXPECT_EQ(options, "");
}

TEST_F(ActionRowsTest, ValueKindsLimitTheLetters) {
  TActionRows rows = Load("CASE s find t\r\nCASE s match t\r\nCASE s lower\r\n");
  // CASE as an action allows w, but the value in parameter 1 narrows that for each row. Adding a
  // letter to many rows passes over those that cannot take it.
  AddActionListRowOption(rows, list, alOptTypeWords);
  EXPECT_EQ(rows.Rows[0].Cells[4], "");  // cdru
  EXPECT_EQ(rows.Rows[1].Cells[4], "-w");  // cdwpqrubea
  EXPECT_EQ(rows.Rows[2].Cells[4], "");  // a value that takes no letters
  AddActionListRowOption(rows, list, alOptTypeCodePoints);
  EXPECT_EQ(rows.Rows[0].Cells[4], "-u");
  EXPECT_EQ(rows.Rows[2].Cells[4], "");
}

TEST_F(ActionRowsTest, OnlySelectedRowsAreTouchedWhenAnyIs) {
  TActionRows rows;
  for (int i = 0; i < 7; ++i) rows.AddItemWithId(i + 1, kActReplace, {"REPLACE", "All", "p" + std::to_string(i), "q", ""});
  rows.Rows[1].Selected = rows.Rows[4].Selected = true;
  // The result is the number of rows changed. Rows 1 and 4 are selected, so they get q as
  // parameter 1 while the others keep p0, p2 and so on.
  EXPECT_EQ(SwapActionListRowParams(rows, list), 2);
  AddActionListRowOption(rows, list, alOptTypeRegex);
  for (int i = 0; i < 7; ++i) {
    const bool touched = i == 1 || i == 4;
    EXPECT_EQ(rows.Rows[i].Cells[2], touched ? "q" : "p" + std::to_string(i)) << i;
    EXPECT_EQ(rows.Rows[i].Cells[4], touched ? "-r" : "") << i;
  }
  for (TActionRow& r : rows.Rows) r.Selected = false;
  // Without a selection the edit reaches all seven rows, so rows 1 and 4 are swapped back to their
  // first order.
  EXPECT_EQ(SwapActionListRowParams(rows, list), 7);
  RemoveActionListRowOption(rows, list, alOptTypeRegex);
  for (const TActionRow& r : rows.Rows) EXPECT_EQ(r.Cells[4], "");
}

TEST_F(ActionRowsTest, SwappingNeedsASwappableAction) {
  TActionRows rows = Load("SET a b\r\n");
  EXPECT_FALSE(ActionListRowsCanSwapParams(rows, list));
  EXPECT_EQ(SwapActionListRowParams(rows, list), 0);
  LoadActionListRows(rows, list, "REPLACE a b\r\n", false);
  // One row that can be swapped is enough; the SET row may stay beside it.
  EXPECT_TRUE(ActionListRowsCanSwapParams(rows, list));
  rows.Rows[0].Selected = true;
  // Now only the SET row is selected, and the REPLACE row outside the selection no longer counts.
  EXPECT_FALSE(ActionListRowsCanSwapParams(rows, list));
}

TEST_F(ActionRowsTest, MasksOfAddableAndRemovableLetters) {
  const TActionRows rows = Load("REPLACE a b -c\r\nREPLACE a b -dr\r\n");
  const TActionRowOptionMasks masks = GetActionListRowOptionMasks(rows, list, true);
  // A letter can be removed when at least one row has it: c comes from the first row, d and r from
  // the second.
  EXPECT_EQ(masks.CanRemove, Bits({alOptTypeCase, alOptTypeDiacritics, alOptTypeRegex}));
  // Each letter some row lacks can be added; flags without a letter are passed on.
  EXPECT_EQ(masks.CanAdd, Bits({alOptTypeCase, alOptTypeDiacritics, alOptTypeRegex, alOptTypeWords,
                                alOptTypeParam2CanBeEmptyString}));
  const TActionRows full = Load("REPLACE a b -cdrw\r\n");
  // The row has all four letters already, so only the flag without a letter is left.
  EXPECT_EQ(GetActionListRowOptionMasks(full, list, true).CanAdd, Bits({alOptTypeParam2CanBeEmptyString}));
  // With false, letters that the row already has are not taken out, so the action's full set comes
  // back.
  EXPECT_EQ(GetActionListRowOptionMasks(full, list, false).CanAdd,
            list.ActionDefinitions()[kActReplace].OptionTypes);
  const TActionRows byKind = Load("CASE s find t\r\n");
  // For CASE the mask follows the kind of the chosen value, here find, and not the wider set of
  // the action.
  EXPECT_EQ(GetActionListRowOptionMasks(byKind, list, true).CanAdd, KindLetterMask(alActOptParamsParam1Param2CDRU));
}

class ActionInputsTest : public ActionRowsTest {
 protected:
  TActionInputs Inputs(std::int32_t action) {
    TActionInputs in;
    // The inputs get the address of the fixture's list, which outlives the objects that the tests
    // hold as local variables.
    in.SetActionList(&list, 0, action);
    return in;
  }
};

TEST_F(ActionInputsTest, TwoScopesLoadAndReadBack) {
  TActionInputs in = Inputs(kActSet);
  in.SetValues(kActSet, "SELECTED", "v", "", "");
  // A lone SELECTED, without a colon, applies to both scopes.
  EXPECT_TRUE(in.Scope(0).Selected && in.Scope(1).Selected);
  EXPECT_FALSE(in.Scope(0).All || in.Scope(1).All);
  in.SetValues(kActSet, "abc:ALL", "v", "", "");
  EXPECT_EQ(in.Scope(0).Text, "abc");
  EXPECT_FALSE(in.Scope(0).All || in.Scope(0).Selected);
  EXPECT_TRUE(in.Scope(1).All);
  // The arguments are the scope's index, the box (true for ALL, false for SELECTED) and its new
  // state. With ALL on both sides the scope text shortens to a single ALL.
  in.SetScopeBox(0, true, true);
  TActionInputs::TValues v;
  ASSERT_TRUE(in.GetValues(v));
  EXPECT_EQ(v.Scope, "ALL");
  in.SetValues(kActSet, "abc", "v", "", "");  // the second scope defaults to ALL
  ASSERT_TRUE(in.GetValues(v));
  EXPECT_EQ(v.Scope, "abc:ALL");
  // With both boxes off, only the text of the second scope is left to supply its half.
  in.SetScopeBox(1, false, false);
  in.SetScopeBox(1, true, false);
  EXPECT_FALSE(in.GetValues(v));  // the second half is empty
}

TEST_F(ActionInputsTest, AScopeBoxSwitchesOffOnlyItsNeighbour) {
  TActionInputs in = Inputs(kActSet);
  in.SetScopeBox(0, true, true);
  in.SetScopeBox(1, false, true);
  // A scope cannot be ALL and SELECTED at once, so this clears its own ALL box. The other scope
  // keeps its state.
  in.SetScopeBox(0, false, true);
  EXPECT_FALSE(in.Scope(0).All);
  EXPECT_TRUE(in.Scope(0).Selected);
  EXPECT_TRUE(in.Scope(1).Selected);
}

TEST_F(ActionInputsTest, MultiLineEscapes) {
  TActionInputs in = Inputs(kActReplace);
  in.SetValues(kActReplace, "", "a\\nb\\r\\nc", "x", "");
  // The cell holds a backslash and an n, while a multi-line input shows a real line break. GetRow
  // turns it back.
  EXPECT_EQ(in.Param(0).Text, "a\nb\r\nc");
  in.SetValues(kActReplace, "", "path\\\\n", "x", "");
  // Two backslashes stand for one, so the n after them is plain text. Replacing each backslash and
  // n without regard to the pair would make a line break here.
  EXPECT_EQ(in.Param(0).Text, "path\\n");
  std::int32_t action = -1;
  TActionRowCells cells;
  ASSERT_TRUE(in.GetRow(action, cells));
  EXPECT_EQ(cells[2], "path\\\\n");
  in.Param(0).Text = "one\ntwo";
  ASSERT_TRUE(in.GetRow(action, cells));
  // An action takes one line of the list, so a line break typed into the input must be escaped
  // before it reaches a cell.
  EXPECT_EQ(cells[2], "one\\ntwo");
  std::string line;
  ASSERT_TRUE(in.GetActionText(line));
  EXPECT_EQ(line, "REPLACE one\\ntwo x");
}

TEST_F(ActionInputsTest, IntegerParametersTakeDigitsAfterOneLeadingMinus) {
  // Negative positions count from the end (inserting, moving lines), so one "-" may lead.
  const struct {
    TActionListParamType type;
    const char* text;
    bool accepted;
  } cases[] = {
      {alParamTypeInt, "0123", true}, {alParamTypeInt, "-1", true},   {alParamTypeInt, "-", true},
      {alParamTypeInt, "", true},     {alParamTypeInt, "12a", false}, {alParamTypeInt, "--1", false},
      {alParamTypeInt, "1-", false},  {alParamTypeInt, "+1", false},  {alParamTypeInt, " -1", false},
      {alParamTypeIntArr, "1,-2 a", true}, {alParamTypeTextSingleLine, "x", true},
  };
  // This check judges text while it is being typed, so unfinished input such as an empty text or a
  // single minus passes. GetRow decides later whether the number is complete.
  for (const auto& c : cases) EXPECT_EQ(ParamInputAccepts(c.type, c.text), c.accepted) << "[" << c.text << "]";

  // A negative count makes a row; a "-" alone is no number yet.
  TActionInputs in = Inputs(kActCount);
  // The scope is filled in first, so that the refusal below can come only from the parameter.
  in.Scope(0).Text = "2";
  std::int32_t action = -1;
  TActionRowCells cells;
  in.Param(0).Text = "-";
  EXPECT_FALSE(in.GetRow(action, cells));
  in.Param(0).Text = "-3";
  ASSERT_TRUE(in.GetRow(action, cells));
  EXPECT_EQ(cells[2], "-3");
  std::string line;
  ASSERT_TRUE(in.GetActionText(line));
  EXPECT_EQ(line, "COUNT 2 -3");
}

TEST(ActionListAreaTexts, ScopeColumnAndOptionEntriesFollowTheLanguage) {
  const struct {
    TLanguageId language;
    std::string scope;
  } cases[] = {{kLangIdDE, "Bereich"}, {kLangIdES, "\xC3\x81mbito"}, {kLangIdFR, "Domaine"}};
  // These three languages have a caption of their own for the scope column; the languages in the
  // next loop use text 903.
  for (const auto& c : cases) {
    LoadLanguage(c.language);
    EXPECT_EQ(ActionListAreaScopeCaption(), c.scope) << c.language;
  }
  for (const TLanguageId other : {kLangIdEN, kLangIdAR, kLangIdRU}) {
    LoadLanguage(other);
    EXPECT_EQ(ActionListAreaScopeCaption(), Lang(903)) << other;
  }
  // The loops above left another language loaded, and the entries below are compared in English.
  LoadLanguage(kLangIdEN);
  EXPECT_EQ(OptionMenuEntry(901, alOptTypeWords, true), "Add Option -w (whole words)");
  // The letter w has a shorter description in the remove entry than in the add entry.
  EXPECT_EQ(OptionMenuEntry(902, alOptTypeWords, false), "Remove Option -w (words)");
  EXPECT_EQ(OptionMenuEntry(901, alOptTypeRepeat, true), "Add Option -f (fill/repeat)");
}

TEST_F(ActionInputsTest, ValueKindsShapeTheInputs) {
  TActionInputs in = Inputs(kActCase);
  // Nothing has been chosen yet, so the first value counts. It takes neither a parameter 2 nor
  // letters, which is why both stay hidden.
  EXPECT_EQ(in.ChosenValue(0), "lower");  // the first value
  EXPECT_TRUE(in.Param(0).Visible);
  EXPECT_FALSE(in.Param(1).Visible);
  EXPECT_FALSE(in.OptionsVisible());
  in.ChooseParamValue(0, 1);  // find: cdru
  EXPECT_TRUE(in.Param(1).Visible);
  EXPECT_TRUE(in.OptionsVisible());
  EXPECT_TRUE(in.OptionVisible(alOptTypeCodePoints));
  // CASE allows w, but the chosen value does not, and the value decides what is shown.
  EXPECT_FALSE(in.OptionVisible(alOptTypeWords));
  in.ChooseParamValue(0, 2);  // match: cdwpqrubea
  EXPECT_TRUE(in.OptionVisible(alOptTypeWords));
  EXPECT_FALSE(in.OptionVisible(alOptTypeRepeat));
  const TActionInputs note = Inputs(kActNote);
  // NOTE has no scope, parameter or letters, so there is nothing to show.
  EXPECT_FALSE(note.Visible());
  const TActionInputs set = Inputs(kActSet);
  // SET has option flags but none with a letter, so the options part is missing even though its
  // control order names one.
  EXPECT_EQ(set.PartOrder(), (std::vector<TActionInputs::TPart>{TActionInputs::TPart::Scopes, TActionInputs::TPart::Params}));
}

TEST_F(ActionInputsTest, ValidityOfRequiredInputs) {
  TActionInputs in = Inputs(kActCase);
  TActionInputs::TValues v;
  in.SetValues(kActCase, "s", "lower", "", "");
  EXPECT_TRUE(in.GetValues(v));  // the value needs no parameter 2
  in.SetValues(kActCase, "", "lower", "", "");
  EXPECT_FALSE(in.GetValues(v));
  in.SetValues(kActCase, "s", "find", "", "");
  // find takes a parameter 2, so an empty one is refused, while lower passed above with the same
  // empty input.
  EXPECT_FALSE(in.GetValues(v));
  in.SetValues(kActCase, "s", "find", "t", "");
  ASSERT_TRUE(in.GetValues(v));
  EXPECT_EQ(v.Param1, "find");
  TActionInputs replace = Inputs(kActReplace);
  EXPECT_FALSE(replace.GetValues(v));  // parameter 1 is required
  replace.Param(0).Text = "a";
  ASSERT_TRUE(replace.GetValues(v));  // an empty parameter 2 is allowed
  EXPECT_EQ(v.Scope, "All");
  TActionInputs unset;
  EXPECT_FALSE(unset.GetValues(v));
  // Starts with a value other than -1, so that the last check sees GetRow overwrite it on failure.
  std::int32_t action = 5;
  TActionRowCells cells;
  EXPECT_FALSE(unset.GetRow(action, cells));
  EXPECT_EQ(action, -1);
}

TEST_F(ActionInputsTest, OptionBoxesKeepTheirStateAcrossActions) {
  TActionInputs in = Inputs(kActReplace);
  in.SetValues(kActReplace, "", "a", "b", "-cdrw");
  TActionInputs::TValues v;
  ASSERT_TRUE(in.GetValues(v));
  EXPECT_EQ(v.Options, "-cdrw");
  in.SetActionType(kActCase);
  in.ChooseParamValue(0, 1);  // find: c, d, r, u visible; w hidden
  in.Scope(0).Text = "s";
  in.Param(1).Text = "t";
  ASSERT_TRUE(in.GetValues(v));
  // w was ticked for REPLACE but is hidden now, so it is left out. u is visible but was not
  // ticked.
  EXPECT_EQ(v.Options, "-cdr");
  std::string line;
  ASSERT_TRUE(in.GetActionText(line));
  EXPECT_EQ(line, "CASE s find t -cdr");
}

TEST_F(ActionInputsTest, RowsAndTextFromTheInputs) {
  TActionInputs in = Inputs(kActSet);
  in.SetValues(kActSet, "k:ALL", "value one", "", "");
  TActionRows rows;
  ASSERT_TRUE(in.AddToRows(rows));
  // Adding the same values twice makes two rows; equal rows are not merged, and tags tell them
  // apart.
  ASSERT_TRUE(in.AddToRows(rows));
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_EQ(rows.Rows[1].Tag, 2);
  EXPECT_EQ(rows.Rows[1].Cells, (TActionRowCells{"SET", "k:ALL", "value one", "", ""}));
  in.Param(0).Text = "changed";
  // The second argument is the row's tag and not its index: tag 1 is the row at index 0.
  ASSERT_TRUE(in.UpdateRow(rows, 1));
  EXPECT_EQ(rows.Rows[0].Cells[2], "changed");
  EXPECT_EQ(rows.Count(), 2);
  std::string text = "NOTE";
  ASSERT_TRUE(in.AppendToText(text));
  // The old text had no line end, so one is put in before the new line, which itself ends without
  // one.
  EXPECT_EQ(text, "NOTE\nSET k:ALL changed");
  in.Param(0).Text.clear();
  // SET requires its value, so clearing it makes every way out of the inputs fail, and no row is
  // added.
  EXPECT_FALSE(in.AppendToText(text));
  EXPECT_FALSE(in.AddToRows(rows));
  EXPECT_EQ(rows.Count(), 2);
}

}  // namespace action_list_rows_test
}  // namespace orv
