/*
 * Runs conversion jobs on small texts and compares the written bytes with what the whole-text and
 * line actions should yield. Most tests build lambdas that switch on one action and its
 * parameters, list them in tables of input and expected output, and send each row through a fresh
 * job that loads one file and saves another. The number lists that the line actions take their
 * line numbers from are tested on their own, without a job. Tests that need settings or caches to
 * live on across files hold one job and must load the input again before each save. Several rows
 * pin the order of steps, so their inputs are chosen such that another order would give other
 * bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "conversion/morvel.h"
#include "core/split.h"
#include "textfiles/test_util.h"

namespace orv {
namespace text_actions_test {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

using JobSetup = std::function<void(TMorvelObj&)>;

// One table row. The setup is called on a job that has just been created, and the name is printed
// when the bytes differ. Content and expected text are C strings, so a row cannot hold a NUL
// character.
struct ActionCase {
  const char* name;
  const char* content;
  JobSetup setup;
  const char* expected;
};

// A file converted by a fresh job with the actions the setup switches on; the written bytes.
class TextActionsTest : public ::testing::Test {
 protected:
  // Writes the content to a scratch file, runs it through load and save, and returns the output
  // bytes. The streaming limit, 32 MiB unless given, and the seed are set before the setup runs,
  // so a setup may still override them. Both file names are the same on each call, so one call
  // overwrites the files of the call before.
  std::string Convert(std::string_view content, const JobSetup& setup, std::int64_t streamFrom = std::int64_t{32} << 20) {
    TMorvelObj job;
    job.StreamFromBytes = streamFrom;
    // With a fixed seed two calls with the same input shuffle alike, which the random sort test
    // relies on.
    job.SeedRandom(11);
    setup(job);
    const std::string in = dir_.File("in.txt"), out = dir_.File("out.txt");
    WriteBytes(in, content);
    // Failures come back as marker text instead of an assertion, so they show up in the caller's
    // comparison next to the row name.
    if (!job.LoadFile(in)) return "<load failed>";
    const TConversionResult result = job.SaveFile(out);
    // Rows whose action does nothing end as crUnchanged. That counts as success, and the output is
    // still read back, so such a save must leave a file with the right content too.
    if (result != crWrittenWithChanges && result != crUnchanged) return "<save failed>";
    return ReadBytes(out);
  }
  void RunTable(const std::vector<ActionCase>& cases) {
    // EXPECT rather than ASSERT, so a failing row does not keep the later ones from running.
    for (const ActionCase& c : cases) EXPECT_EQ(Convert(c.content, c.setup), c.expected) << c.name;
  }

  // A member of the fixture, so each test gets its own directory while all conversions within one
  // test share it.
  ScratchDir dir_;
};

// Positive numbers are stored counted from zero and negative ones as they are, so -2,3 becomes -2
// and 2. The kind decides about order and duplicates. Lines sorts and drops repeats and accepts a
// range written backwards: 3,1,2-1 gives 0, 1, 2. The ordered and position kinds keep the written
// order, and their unique forms keep the first of equal entries: 5,2,5 gives 4, 1.
TEST(NumberListTest, KindsParseAsTheirActionsNeedThem) {
  const struct {
    const char* text;
    TNumberListKind kind;
    TIntArray expected;
  } cases[] = {
      {"3,1,2-1", TNumberListKind::Lines, {0, 1, 2}},
      {"4;2-3", TNumberListKind::Lines, {1, 2, 3}},
      {"-2,3", TNumberListKind::Columns, {-2, 2}},
      {"5,2,5", TNumberListKind::Ordered, {4, 1, 4}},
      {"5,2,5", TNumberListKind::OrderedUnique, {4, 1}},
      {"-1,3,3", TNumberListKind::Positions, {-1, 2, 2}},
      {"3,-1,3", TNumberListKind::PositionsUnique, {2, -1}},
      {"", TNumberListKind::Lines, {}},
  };
  for (const auto& c : cases) {
    TNumberList list(c.kind);
    list.Set(c.text);
    EXPECT_EQ(list.List(), c.expected) << c.text;
    // The text is handed back as it was written, not rebuilt from the sorted or reduced list.
    EXPECT_EQ(list.Text(), c.text);
  }
  // A new text replaces the parse; the same text again keeps it.
  TNumberList list(TNumberListKind::Lines);
  list.Set("1-3");
  // The address of the parsed numbers, held because a second parse of the same text would give
  // equal values and could not be told apart by them.
  const std::int32_t* before = list.List().data();
  list.Set("1-3");
  EXPECT_EQ(list.List().data(), before);  // not parsed again
  EXPECT_EQ(list.List(), (TIntArray{0, 1, 2}));
  list.Set("2");
  EXPECT_EQ(list.List(), (TIntArray{1}));
}

TEST_F(TextActionsTest, ReplaceAndDelete) {
  // Builds a setup for a replace. The captured pointers are copied, which is enough because the
  // callers pass string literals. With both line-wise flags the n-th search line belongs to the
  // n-th replacement line: for a, empty, c against A, B the empty search is skipped along with B,
  // and c has no partner and stays, giving A b c.
  const auto replace = [](const char* search, const char* with, bool lineSearch, bool lineReplace) {
    return [=](TMorvelObj& j) {
      auto& t = j.TextActions;
      t.ActionTextReplace = true;
      t.TextReplaceSearchFor = search;
      t.TextReplaceReplaceWith = with;
      t.TextReplaceLineWiseSearch = lineSearch;
      // Replacement lines alone are handed out match by match. With 1 and 2 for three x the third
      // match finds no line left and keeps its text: 1 2 x.
      t.TextReplaceLineWiseReplace = lineReplace;
    };
  };
  // Builds a setup for a delete. Mode 0 removes the text as a whole, 1 each of its lines, 2 each
  // of its characters, and 3 removes everything except its characters. Mode 4 leaves the text
  // alone.
  const auto erase = [](const char* text, std::int32_t mode, bool caseSensitive) {
    return [=](TMorvelObj& j) {
      auto& t = j.TextActions;
      t.ActionTextDelete = true;
      t.TextDeleteText = text;
      t.TextDeleteMode = mode;
      t.TextDeleteOptions.CaseSensitive = caseSensitive;
    };
  };
  RunTable({
      {"plain", "a-A-a", replace("a", "b", false, false), "b-A-b"},
      {"empty search does nothing", "a-A", replace("", "b", false, false), "a-A"},
      {"each search line", "a b c", replace("a\nc", "_", true, false), "_ b _"},
      {"successive replacement lines", "x x x", replace("x", "1\n2", false, true), "1 2 x"},
      {"pairs, empty search skipped", "a b c", replace("a\n\nc", "A\nB", true, true), "A b c"},
      {"delete text", "abcab", erase("ab", 0, true), "c"},
      {"delete each line", "abcd", erase("a\r\nd", 1, true), "bc"},
      {"delete each character", "abcabc", erase("ca", 2, true), "bb"},
      {"keep characters, case", "AaBbc", erase("ab", 3, true), "ab"},
      {"keep characters, any case", "AaBbc", erase("ab", 3, false), "AaBb"},
      {"unknown mode", "abc", erase("a", 4, true), "abc"},
  });
  // With options the search honours case and whole words.
  RunTable({{"any case, whole words", "Cat cat catalog", [&](TMorvelObj& j) {
               // Calling the factory and running its result on the job at once lets a row start
               // from the common setup and add options to it.
               replace("cat", "dog", false, false)(j);
               // Filled by position, so reordering or inserting members in the options type would
               // silently change what this row tests.
               j.TextActions.TextReplaceOptions = {false, false, true, true, false};
             },
             "dog dog catalog"},
            {"code points", "AxA", [&](TMorvelObj& j) {
               // With the code point flags the parameters are numbers: 65 stands for A and 66 for
               // B, so AxA becomes BxB although neither number occurs in the content.
               replace("65", "66", false, false)(j);
               j.TextActions.TextReplaceCodePointsSearch = j.TextActions.TextReplaceCodePointsReplace = true;
             },
             "BxB"}});
}

TEST_F(TextActionsTest, TrimInsertPrependAppend) {
  // A positive count removes that many characters from the chosen side and stops at an empty text.
  // A negative count keeps that many at the opposite end: left -3 of abcdef leaves def, and -9 of
  // three characters leaves all three. Counting is by character, so left 1 removes both UTF-8
  // bytes of an umlaut.
  const auto trimChars = [](bool left, std::int32_t n) {
    return [=](TMorvelObj& j) {
      auto& t = j.TextActions;
      t.ActionTextTrim = true;
      (left ? t.TextTrimNumberOfCharsLeft : t.TextTrimNumberOfCharsRight) = true;
      (left ? t.TextTrimNumberOfCharsLeftVal : t.TextTrimNumberOfCharsRightVal) = n;
    };
  };
  // The left trim stops at the first marker and the right trim at the last one. Include means that
  // the marker stays in the text: a=b=c trimmed from the left gives =b=c with it and b=c without
  // it.
  const auto trimTill = [](bool left, bool include) {
    return [=](TMorvelObj& j) {
      auto& t = j.TextActions;
      t.ActionTextTrim = true;
      auto& till = left ? t.TextTrimTillTextLeft : t.TextTrimTillTextRight;
      till.On = true;
      till.Text = "=";
      till.Include = include;
    };
  };
  // Positions count from 1 and name the place the inserted text will take. With repeat the
  // inserted text counts along, so a dash at 3 in abcdefg lands on places 3, 6 and 9 of the
  // result: ab-cd-ef-g. Position -1 appends, while 0 and places beyond the end change nothing.
  const auto insert = [](const char* text, std::int32_t at, bool repeat) {
    return [=](TMorvelObj& j) {
      auto& t = j.TextActions;
      t.ActionTextInsert = true;
      t.TextInsertText = text;
      t.TextInsertPosition = at;
      t.TextInsertRepeat = repeat;
    };
  };
  RunTable({
      {"left 3 of 2", "ab", trimChars(true, 3), ""},
      {"left -3 keeps the last 3", "abcdef", trimChars(true, -3), "def"},
      {"left -9 of 3 keeps all", "abc", trimChars(true, -9), "abc"},
      {"right 2", "abcd", trimChars(false, 2), "ab"},
      {"right -2 keeps the first 2", "abcd", trimChars(false, -2), "ab"},
      {"characters, not bytes", "\u00e4\u00f6\u00fc\u00df", trimChars(true, 1), "\u00f6\u00fc\u00df"},
      {"till left with", "a=b=c", trimTill(true, true), "=b=c"},
      {"till left without", "a=b=c", trimTill(true, false), "b=c"},
      {"till right with (last)", "a=b=c", trimTill(false, true), "a=b="},
      {"till right without", "a=b=c", trimTill(false, false), "a=b"},
      {"white space",
       " \t x \n",
       [](TMorvelObj& j) {
         j.TextActions.ActionTextTrim = true;
         // Only the left side is switched on, so the blank and the line break after x must
         // survive.
         j.TextActions.TextTrimWhitespaceLeft = true;
       },
       "x \n"},
      {"insert repeated", "abcdefg", insert("-", 3, true), "ab-cd-ef-g"},
      {"insert -1 appends", "abc", insert("-", -1, false), "abc-"},
      {"insert beyond the end", "abc", insert("-", 9, false), "abc"},
      {"insert at 0", "abc", insert("-", 0, false), "abc"},
      {"prepend and append",
       "x",
       [](TMorvelObj& j) {
         auto& t = j.TextActions;
         t.ActionTextPrepend = t.ActionTextAppend = true;
         t.TextPrependText = "<";
         t.TextAppendText = ">";
       },
       "<x>"},
  });
}

TEST_F(TextActionsTest, Counter) {
  // Each marker is replaced by a running number. The skip value tells how many markers in a row
  // share one number: with 2, five markers become 1 1 2 2 3, and with 0 the action does nothing. A
  // marker that itself reads as a number, with a sign or a leading blank too, leaves the text as
  // it is.
  const auto counter = [](const char* marker, std::int32_t start, std::int32_t step, std::int32_t skip) {
    return [=](TMorvelObj& j) {
      auto& t = j.TextActions;
      t.ActionTextCounter = true;
      t.TextCounterSearchFor = marker;
      t.TextCounterStartVal = start;
      t.TextCounterIncrement = step;
      t.TextCounterIncrementSkip = skip;
    };
  };
  // In the last row the numbers run -2, -1, 0 for the three dashes in a-b-c-. Searching the
  // written text again would find the dashes of -2 and -1.
  RunTable({
      {"defaults", "%c%,%c%,%c%", counter("%c%", 1, 1, 1), "1,2,3"},
      {"start 10 step 5", "%c% %c% %c%", counter("%c%", 10, 5, 1), "10 15 20"},
      {"skip 2", "%c% %c% %c% %c% %c%", counter("%c%", 1, 1, 2), "1 1 2 2 3"},
      {"marker a number", "5 5", counter("5", 1, 1, 1), "5 5"},
      {"marker a signed number", "-2", counter("-2", 1, 1, 1), "-2"},
      {"marker a number after a blank", " 7", counter(" 7", 1, 1, 1), " 7"},
      {"skip 0 does nothing", "%c% %c%", counter("%c%", 1, 1, 0), "%c% %c%"},
      // The minus sign of a written number is not counted again.
      {"marker inside a written number", "a-b-c-", counter("-", -2, 1, 1), "a-2b-1c0"},
  });
}

TEST_F(TextActionsTest, RewriteAndCase) {
  // Takes pointers to the bool members to switch on, so a row can name one rewrite step or two.
  // The order of the arguments has no effect on the order in which the steps run, since they
  // merely set flags.
  const auto rewrite = [](bool TTextActionSettings::* flag, bool TTextActionSettings::* second = nullptr) {
    return [=](TMorvelObj& j) {
      j.TextActions.ActionTextRewrite = true;
      j.TextActions.*flag = true;
      if (second != nullptr) j.TextActions.*second = true;
    };
  };
  // The first letter step works on the result of the case change: HELLO world is lowered
  // completely and then gets its capital back, giving Hello world. With wtKeep it is the only
  // change.
  const auto writing = [](TWritingType type, bool first) {
    return [=](TMorvelObj& j) {
      j.TextActions.ActionTextWriting = true;
      j.TextActions.TextWritingType = type;
      j.TextActions.TextWritingFirstLetterUppercase = first;
    };
  };
  using S = TTextActionSettings;
  // Two rewrites can feed each other: a becomes 97 in decimal, and the hex step then turns the
  // characters 9 and 7 into #39 #37. Decoding works in one pass, so &amp;lt; ends as &lt; and is
  // not decoded further.
  RunTable({
      {"xml encode", "<a href='x'>&</a>", rewrite(&S::TextRewriteXMLSyntaxCharsEncode),
       "&lt;a href=&apos;x&apos;&gt;&amp;&lt;/a&gt;"},
      {"xml decode once", "&amp;lt; &lt;", rewrite(&S::TextRewriteXMLSyntaxCharsDecode), "&lt; <"},
      {"code points decimal", "abc", rewrite(&S::TextRewriteStringToCodePointsDEC), "97 98 99"},
      {"code points hex", "abc", rewrite(&S::TextRewriteStringToCodePointsHEX), "#61 #62 #63"},
      {"decimal, then hex of it", "a", rewrite(&S::TextRewriteStringToCodePointsDEC, &S::TextRewriteStringToCodePointsHEX),
       "#39 #37"},
      {"double spaces", "a   b\t\tc", rewrite(&S::TextRewriteRemoveDoubleSpaces), "a b\t\tc"},
      {"double spaces and tabs", "a   b\t\tc", rewrite(&S::TextRewriteRemoveDoubleSpaces, &S::TextRewriteRemoveDoubleTabs),
       "a b\tc"},
      {"tags", "<b>x</b>", rewrite(&S::TextRewriteRemoveTags), "x"},
      {"lower, first letter", "HELLO world", writing(wtLowerCase, true), "Hello world"},
      {"upper skips the first letter step", "hello world", writing(wtUpperCase, true), "HELLO WORLD"},
      {"only the first letter", "hello world", writing(wtKeep, true), "Hello world"},
      {"word starts", "hello big world", writing(wtUpperCaseWords, false), "Hello Big World"},
  });
}

TEST_F(TextActionsTest, TransliterationRunsAfterTheActionLists) {
  const std::string rules = dir_.File("rules.txt");
  // One rule for each line, the text to find and its replacement parted by a blank: a becomes b.
  WriteBytes(rules, "a b\n");
  // The setup also appends an a through the first general action list. That letter shows the
  // order: a- becomes a-a by the list, and b-b only if the rules run afterwards. Id 0 takes the
  // rules from the file and -1 applies none; a missing file leaves the text untransliterated.
  const auto translit = [&](std::int32_t id, const std::string& file) {
    return [=](TMorvelObj& j) {
      j.TextActions.ActionTextTransliteration = true;
      j.TextActions.TextTransliteration = id;
      j.TextActions.TextTransliterationCustomRulesFile = file;
      (void)j.ActionListGeneral1.LoadFromText("APPEND a", true);
    };
  };
  EXPECT_EQ(Convert("a-", translit(0, rules)), "b-b");
  EXPECT_EQ(Convert("a-", translit(-1, rules)), "a-a");
  EXPECT_EQ(Convert("a-", translit(0, dir_.File("missing.txt"))), "a-a");

  // The rules are kept from file to file, and built again when the file changes.
  TMorvelObj job;
  translit(0, rules)(job);
  // Without this the list would still append its a, and aa would come out as bbb.
  job.ActionListGeneral1.Clear();
  const std::string in = dir_.File("in.txt"), out = dir_.File("out.txt");
  WriteBytes(in, "aa");
  ASSERT_TRUE(job.LoadFile(in));
  ASSERT_EQ(job.SaveFile(out), crWrittenWithChanges);
  EXPECT_EQ(ReadBytes(out), "bb");
  job.TextActions.TextTransliterationCustomRulesFile = dir_.File("missing.txt");
  // The input is loaded anew before each save, as the settings changed in between have to act on
  // the original text and not on the previous result.
  ASSERT_TRUE(job.LoadFile(in));
  ASSERT_EQ(job.SaveFile(out), crUnchanged);
  // The output held bb from the save before, so this also shows that an unchanged result still
  // overwrites an older output file.
  EXPECT_EQ(ReadBytes(out), "aa");
  // A built-in table, then no rule file at all: the cached table is not used again.
  WriteBytes(in, "\xD0\xB6");  // Cyrillic zhe
  job.TextActions.TextTransliteration = 9;
  ASSERT_TRUE(job.LoadFile(in));
  ASSERT_EQ(job.SaveFile(out), crWrittenWithChanges);
  // Checks only that the letter was changed, so the test does not depend on how the built-in table
  // spells it.
  EXPECT_NE(ReadBytes(out), "\xD0\xB6");
  job.TextActions.TextTransliteration = 0;
  job.TextActions.TextTransliterationCustomRulesFile.clear();
  ASSERT_TRUE(job.LoadFile(in));
  ASSERT_EQ(job.SaveFile(out), crUnchanged);
  EXPECT_EQ(ReadBytes(out), "\xD0\xB6");
}

TEST_F(TextActionsTest, TextActionsRunBeforeTheTextListAndLineActionsBeforeTheLineList) {
  // The appended Q is there when the list looks for it, which gives xR. Run the other way round,
  // the list would find no Q and the result would be xQ.
  EXPECT_EQ(Convert("x",
                    [](TMorvelObj& j) {
                      j.TextActions.ActionTextAppend = true;
                      j.TextActions.TextAppendText = "Q";
                      (void)j.ActionListText.LoadFromText("REPLACE Q R", true);
                    }),
            "xR");
  EXPECT_EQ(Convert("a\nb",
                    [](TMorvelObj& j) {
                      j.LineActions.ActionLinesAdd = true;
                      j.LineActions.LinesAddText = "c";
                      (void)j.ActionListLines.LoadFromText("DELETE_LINES 3", true);
                    }),
            "a\nb");
}

TEST_F(TextActionsTest, LargeFilesAreNotStreamedPastTheActions) {
  // Together with a streaming limit of 1 byte, passed as the last argument below, 4096 bytes are
  // far above the size from which a job may stream.
  const std::string content(4096, 'a');
  EXPECT_EQ(Convert(content,
                    [](TMorvelObj& j) {
                      j.TextActions.ActionTextAppend = true;
                      j.TextActions.TextAppendText = "!";
                    },
                    1),
            content + "!");
  // The swap has to carry the second line in front of the long first one, which a copy running
  // from start to end could not do.
  EXPECT_EQ(Convert(content + "\nb",
                    [](TMorvelObj& j) {
                      j.LineActions.ActionLinesSwap = true;
                      j.LineActions.LinesSwapLineNumbers1.Set("1");
                      j.LineActions.LinesSwapLineNumbers2.Set("2");
                    },
                    1),
            "b\n" + content);
}

TEST_F(TextActionsTest, ReferencesInParameters) {
  // Wraps a setup so that references are switched on before it runs. The parameter is generic
  // because each lambda has its own type.
  const auto refs = [](auto inner) {
    return [=](TMorvelObj& j) {
      j.ReferencesActive = true;
      inner(j);
    };
  };
  RunTable({
      {"search text resolved", "key=value", refs([](TMorvelObj& j) {
         j.TextActions.ActionTextReplace = true;
         // Takes one character from position 4 of the file being converted. In key=value that is
         // the equals sign, which then becomes the text to search for.
         j.TextActions.TextReplaceSearchFor = "%ref:file=self>chars=4,1%";
         j.TextActions.TextReplaceReplaceWith = "-";
       }),
       "key-value"},
      {"match placeholders per match", "a1 b22", refs([](TMorvelObj& j) {
         j.TextActions.ActionTextReplace = true;
         j.TextActions.TextReplaceOptions.RegEx = true;
         j.TextActions.TextReplaceSearchFor = "(\\d+)";
         // The group is read for each match and raised by one, so 1 becomes 2 and 22 becomes 23.
         // Resolving the reference once for the whole text could not give both.
         j.TextActions.TextReplaceReplaceWith = "%ref:regmatch=$1>inc=1%";
       }),
       "a2 b23"},
      {"match placeholders per line", "a1\nb22\nc3", refs([](TMorvelObj& j) {
         auto& l = j.LineActions;
         l.ActionLinesReplaceInLines = l.LinesReplaceInLinesLines.On = true;
         l.LinesReplaceInLinesLines.LineNumbers.Set("1-2");
         l.LinesReplaceInLinesOptions.RegEx = true;
         l.LinesReplaceInLinesSearchFor = "(\\d+)";
         l.LinesReplaceInLinesReplaceWith = "%ref:regmatch=$1>inc=1%";
       }),
       "a2\nb23\nc3"},
      {"not resolved when off", "a%ref:x%", [](TMorvelObj& j) {
         j.TextActions.ActionTextAppend = true;
         // With references off the parameter is plain text and is appended letter by letter.
         j.TextActions.TextAppendText = "%ref:file=self>chars=1,1%";
       },
       "a%ref:x%%ref:file=self>chars=1,1%"},
  });
}

// --- line actions -----------------------------------------------------------------------------

using L = TLineActionSettings;

TEST_F(TextActionsTest, DeleteLines) {
  const auto byNumber = [](const char* begin, const char* end, std::int32_t after) {
    return [=](TMorvelObj& j) {
      auto& l = j.LineActions;
      l.ActionLinesDeleteLines = l.LinesDeleteLinesLineNumbersOn = true;
      l.LinesDeleteLinesLineNumbersBegin.Set(begin);
      l.LinesDeleteLinesLineNumbersEnd.Set(end);
      l.LinesDeleteLinesLineNumbersAfter = after;
    };
  };
  // Cuts everything before or after the first matching line; keep decides whether that line itself
  // stays. For a, x, b, x the cut before x without keeping it leaves b and x, since the second
  // match plays no part.
  const auto cut = [](bool before, const char* text, bool keep) {
    return [=](TMorvelObj& j) {
      auto& l = j.LineActions;
      l.ActionLinesDeleteLines = true;
      auto& c = before ? l.LinesDeleteLinesContentBefore : l.LinesDeleteLinesContentAfter;
      c.Match.On = true;
      c.Match.SearchText = text;
      c.KeepLine = keep;
    };
  };
  // Blank and empty lines are separate tests: a line of white space goes with the first flag and
  // stays with the second, and an empty line the reverse. Duplicates are compared with case and
  // the first one is kept, so a, A, a, b, a becomes a, A, b.
  const auto flag = [](bool L::* which) {
    return [=](TMorvelObj& j) {
      j.LineActions.ActionLinesDeleteLines = true;
      j.LineActions.*which = true;
    };
  };
  // Both limits are exclusive and -1 turns one off: a line of 3 characters survives more than 3,
  // and one of 2 survives fewer than 2. Four umlauts count as 4, not as their 8 bytes.
  const auto length = [](std::int32_t more, std::int32_t less) {
    return [=](TMorvelObj& j) {
      auto& l = j.LineActions;
      l.ActionLinesDeleteLines = l.LinesDeleteLinesLengthOn = true;
      l.LinesDeleteLinesLengthMoreCharsThan = more;
      l.LinesDeleteLinesLengthLessCharsThan = less;
    };
  };
  // Each line of the text is a search of its own, and one hit is enough. Reverse deletes the lines
  // without a hit instead.
  const auto containing = [](const char* text, bool reverse) {
    return [=](TMorvelObj& j) {
      auto& l = j.LineActions;
      l.ActionLinesDeleteLines = l.LinesDeleteLinesContainingText.On = true;
      l.LinesDeleteLinesContainingText.SearchText = text;
      l.LinesDeleteLinesContainingTextReverse = reverse;
    };
  };
  RunTable({
      {"begin 2 and end 1", "1\n2\n3\n4\n5", byNumber("2", "1", -1), "1\n3\n4"},
      {"end 5 is the first line", "1\n2\n3\n4\n5", byNumber("", "5", -1), "2\n3\n4\n5"},
      {"after 3", "1\n2\n3\n4\n5", byNumber("", "", 3), "1\n2\n3"},
      {"end counted before the cut", "1\n2\n3\n4\n5", byNumber("", "3", 3), "1\n2"},
      {"numbers beyond the lines", "1\n2", byNumber("7", "9", -1), "1\n2"},
      {"before, keeping a first matching line", "x\na\nx", cut(true, "x", true), "x\na\nx"},
      {"before, the match too", "a\nx\nb\nx", cut(true, "x", false), "b\nx"},
      {"after, from the first match", "a\nx\nb\nx", cut(false, "x", false), "a"},
      {"after, keeping the match", "a\nx\nb\nx", cut(false, "x", true), "a\nx"},
      {"blank lines only", "a\n\n \t\nb", flag(&L::LinesDeleteLinesWhitespace), "a\n\nb"},
      {"empty lines only", "a\n\n \t\nb", flag(&L::LinesDeleteLinesEmpty), "a\n \t\nb"},
      {"duplicates", "a\nA\na\nb\na", flag(&L::LinesDeleteLinesDouble), "a\nA\nb"},
      {"more than 3 characters", "abc\nabcd\n\u00e4\u00f6\u00fc\u00df", length(3, -1), "abc"},
      // The final line break ends the line ab and stays; it opens no empty line to delete.
      {"fewer than 2 characters", "a\nab\n", length(-1, 2), "ab\n"},
      {"both length tests off", "a\nabcd", length(-1, -1), "a\nabcd"},
      {"containing either search line", "ab\ncd\nef", containing("a\nf", false), "cd"},
      {"containing, reversed", "ab\ncd\nef", containing("a\nf", true), "ab\nef"},
  });
}

TEST_F(TextActionsTest, EditLines) {
  RunTable({
      {"replace every line with an empty list", "a\nb",
       [](TMorvelObj& j) {
         auto& l = j.LineActions;
         // All makes the number part apply to every line although no number has been set.
         l.ActionLinesReplaceLines = l.LinesReplaceLinesLineNumbers.On = l.LinesReplaceLinesLineNumbers.All = true;
         l.LinesReplaceLinesLineNumbersReplaceWith = "-";
       },
       "-\n-"},
      {"replace lines: the numbers part comes last", "ax\nb\ncx",
       [](TMorvelObj& j) {
         auto& l = j.LineActions;
         l.ActionLinesReplaceLines = l.LinesReplaceLinesLineNumbers.On = l.LinesReplaceLinesContainingText.On = true;
         l.LinesReplaceLinesLineNumbers.LineNumbers.Set("1");
         l.LinesReplaceLinesLineNumbersReplaceWith = "N";
         l.LinesReplaceLinesContainingText.SearchText = "x";
         l.LinesReplaceLinesContainingTextReplaceWith = "C";
       },
       "N\nb\nC"},
      {"replace in a listed and matching line once", "aa\nab\nb",
       [](TMorvelObj& j) {
         auto& l = j.LineActions;
         l.ActionLinesReplaceInLines = l.LinesReplaceInLinesLines.On = l.LinesReplaceInLinesContainingText.On = true;
         l.LinesReplaceInLinesLines.LineNumbers.Set("1");
         l.LinesReplaceInLinesContainingText.SearchText = "a";
         l.LinesReplaceInLinesSearchFor = "a";
         l.LinesReplaceInLinesReplaceWith = "aa";
       },
       "aaaa\naab\nb"},
      {"delete in a listed and matching line twice", "aabb\nb",
       [](TMorvelObj& j) {
         auto& l = j.LineActions;
         // Here a line that is both listed and matching is handled twice. The first pass turns
         // aabb into ab and the second removes that too; one pass alone would leave ab.
         l.ActionLinesDeleteInLines = l.LinesDeleteInLinesLines.On = l.LinesDeleteInLinesContainingText.On = true;
         l.LinesDeleteInLinesLines.LineNumbers.Set("1");
         l.LinesDeleteInLinesContainingText.SearchText = "ab";
         l.LinesDeleteInLinesText = "ab";
       },
       "\nb"},
      {"matching whole lines without case", "AB\nab c",
       [](TMorvelObj& j) {
         auto& l = j.LineActions;
         l.ActionLinesReplaceLines = l.LinesReplaceLinesContainingText.On = true;
         l.LinesReplaceLinesContainingText.SearchText = "ab";
         l.LinesReplaceLinesContainingText.CaseSensitive = false;
         // The second line contains ab but has more text after it, so matching the whole line
         // leaves it out.
         l.LinesReplaceLinesContainingText.MatchWholeLine = true;
         l.LinesReplaceLinesContainingTextReplaceWith = "=";
       },
       "=\nab c"},
      {"trim by 0 does nothing", "abc",
       [](TMorvelObj& j) {
         auto& l = j.LineActions;
         l.ActionLinesTrim = l.LinesTrimNumberOfCharsLeft.On = l.LinesTrimNumberOfCharsLeft.LinesAll = true;
       },
       "abc"},
      {"trim steps choose their own lines", " a=1 \n b=2 ",
       [](TMorvelObj& j) {
         auto& l = j.LineActions;
         l.ActionLinesTrim = true;
         l.LinesTrimTillTextLeft.On = true;
         l.LinesTrimTillTextLeft.Text = "=";
         l.LinesTrimTillTextLeft.Include = false;
         l.LinesTrimTillTextLeft.LineNumbers.Set("2");
         l.LinesTrimWhiteSpaceRight.On = l.LinesTrimWhiteSpaceRight.LinesAll = true;
       },
       " a=1\n2"},
      {"insert into listed and matching lines", "abc\nxbc\nabc",
       [](TMorvelObj& j) {
         auto& l = j.LineActions;
         l.ActionLinesInsert = l.LinesInsertLines.On = l.LinesInsertLinesContainingText.On = true;
         l.LinesInsertLines.LineNumbers.Set("1");
         l.LinesInsertLinesContainingText.SearchText = "x";
         l.LinesInsertText = "-";
         l.LinesInsertPosition = 2;
       },
       "a-bc\nx-bc\nabc"},
      {"append test sees the prepend to all", "a\nb",
       [](TMorvelObj& j) {
         auto& l = j.LineActions;
         l.ActionLinesPrepend = l.ActionLinesAppend = true;
         l.LinesPrependLines.On = l.LinesPrependLines.All = true;
         l.LinesPrependText = ">";
         l.LinesAppendLinesContainingText.On = true;
         l.LinesAppendLinesContainingText.SearchText = ">a";
         l.LinesAppendText = "<";
       },
       ">a<\n>b"},
      {"append test sees the lines before a listed prepend", "a\nb",
       [](TMorvelObj& j) {
         auto& l = j.LineActions;
         l.ActionLinesPrepend = l.ActionLinesAppend = true;
         l.LinesPrependLines.On = true;
         l.LinesPrependLines.LineNumbers.Set("1");
         l.LinesPrependText = ">";
         l.LinesAppendLinesContainingText.On = true;
         l.LinesAppendLinesContainingText.SearchText = ">a";
         l.LinesAppendText = "<";
       },
       ">a\nb"},
      {"case: lower after upper, first character last", "hello\nWORLD",
       [](TMorvelObj& j) {
         auto& l = j.LineActions;
         l.ActionLinesWriting = true;
         l.LinesWritingUpperCase.On = l.LinesWritingUpperCase.All = true;
         l.LinesWritingLowerCase.On = true;
         l.LinesWritingLowerCase.LineNumbers.Set("1-2");
         l.LinesWritingUpperCaseFirst.On = true;
         l.LinesWritingUpperCaseFirst.LineNumbers.Set("2");
       },
       "hello\nWorld"},
  });
}

TEST_F(TextActionsTest, OrderAndLayoutOfLines) {
  // Positions count the lines already inserted, so X at 1 and 3 in a, b, c gives X, a, X, b, c. A
  // position behind the end is reached by filling up with empty lines: 10 after three lines needs
  // six of them. Far too large a position, such as 2000000000, adds nothing instead of growing the
  // text.
  const auto add = [](const char* text, const char* positions) {
    return [=](TMorvelObj& j) {
      j.LineActions.ActionLinesAdd = true;
      j.LineActions.LinesAddText = text;
      j.LineActions.LinesAddPositions.Set(positions);
    };
  };
  const auto copy = [](const char* sources, const char* targets) {
    return [=](TMorvelObj& j) {
      j.LineActions.ActionLinesCopy = true;
      j.LineActions.LinesCopyLineNumbers.Set(sources);
      j.LineActions.LinesCopyInsertionPositions.Set(targets);
    };
  };
  // The target counts the lines that are left once the moved ones are taken out. Moving 1 and 2 to
  // 4 leaves c, d, e, and place 4 is then behind e.
  const auto move = [](const char* lines, std::int32_t to) {
    return [=](TMorvelObj& j) {
      j.LineActions.ActionLinesMove = true;
      j.LineActions.LinesMoveLineNumbers.Set(lines);
      j.LineActions.LinesMovePosition = to;
    };
  };
  const auto swap = [](const char* a, const char* b) {
    return [=](TMorvelObj& j) {
      j.LineActions.ActionLinesSwap = true;
      j.LineActions.LinesSwapLineNumbers1.Set(a);
      j.LineActions.LinesSwapLineNumbers2.Set(b);
    };
  };
  // Joining and wrapping share one action, and joining comes first: aa, bb, cc become one line and
  // are then broken at width 5 into aa and bb cc. A wrap of 0 switches the breaking off.
  const auto breaks = [](bool remove, bool space, std::int32_t wrap) {
    return [=](TMorvelObj& j) {
      auto& l = j.LineActions;
      l.ActionLinesLineBreaks = true;
      l.LinesLineBreaksRemove = remove;
      l.LinesLineBreaksRemoveReplaceWithSpace = space;
      l.LinesLineBreaksInsert = wrap > 0;
      l.LinesLineBreaksInsertAfter = wrap;
    };
  };
  RunTable({
      {"add X at 1 and 3", "a\nb\nc", add("X", "1,3"), "X\na\nX\nb\nc"},
      {"add without positions", "a\nb", add("", ""), "a\nb\n"},
      {"add -1 and -2", "a\nb", add("X", "-1,-2"), "a\nb\nX\nX"},
      {"add at 10", "a\nb\nc", add("X", "10"), "a\nb\nc\n\n\n\n\n\n\nX"},
      {"add past the expansion bound", "a", add("X", "2000000000"), "a"},
      {"copy 1 to the end", "a\nb", copy("1", "-1"), "a\nb\na"},
      {"copy -1 copies nothing", "a\nb", copy("-1", "1"), "a\nb"},
      {"move 1,2 to 4", "a\nb\nc\nd\ne", move("1,2", 4), "c\nd\ne\na\nb"},
      {"move to 0 does nothing", "a\nb", move("1", 0), "a\nb"},
      {"move past the expansion bound", "a\nb", move("1", 2000000000), "a\nb"},
      {"copy past the expansion bound", "a\nb", copy("1", "2000000000"), "a\nb"},
      {"swap 1 and 3", "a\nb\nc", swap("1", "3"), "c\nb\na"},
      {"swap outside the lines", "a\nb", swap("1", "5"), "a\nb"},
      {"join with blanks", "a\nb", breaks(true, true, 0), "a b"},
      {"join directly", "a\nb", breaks(true, false, 0), "ab"},
      {"wrap after blanks", "x\naa bb cc", breaks(false, true, 5), "x\naa\nbb cc"},
      {"join, then wrap", "aa\nbb\ncc", breaks(true, true, 5), "aa\nbb cc"},
  });
}

TEST_F(TextActionsTest, SortLines) {
  // A null limitation means all lines. It is replaced by an empty text because a string must not
  // be made from a null pointer.
  const auto sort = [](const char* limitation, TSortingOrderType order = soAscending) {
    return [=](TMorvelObj& j) {
      auto& l = j.LineActions;
      l.ActionLinesSort = true;
      l.LinesSortDirection = order;
      l.LinesSortLineLimitationActive = limitation != nullptr;
      l.LinesSortLineLimitation = limitation != nullptr ? limitation : "";
    };
  };
  // A single number sorts from that line to the end, and a range works in either direction. A list
  // sorts the named lines among their own places: 1,3,5 of e, d, c, b, a puts a, c, e there and
  // leaves d and b alone.
  RunTable({
      {"all lines", "c\na\nb", sort(nullptr), "a\nb\nc"},
      {"descending", "c\na\nb", sort(nullptr, soDescending), "c\nb\na"},
      {"keep does nothing", "c\na\nb", sort(nullptr, soKeep), "c\na\nb"},
      {"from line 3", "e\nd\nc\nb\na", sort("3"), "e\nd\na\nb\nc"},
      {"lines 2 to 4", "e\nd\nc\nb\na", sort("2-4"), "e\nb\nc\nd\na"},
      {"lines 4 to 2", "e\nd\nc\nb\na", sort("4-2"), "e\nb\nc\nd\na"},
      {"one line sorts nothing", "e\nd\nc\nb\na", sort("3-3"), "e\nd\nc\nb\na"},
      {"listed lines among themselves", "e\nd\nc\nb\na", sort("1,3,5"), "a\nd\nc\nb\ne"},
      {"key from a text", "x=2\ny=1",
       [&](TMorvelObj& j) {
         sort(nullptr)(j);
         j.LineActions.LinesSortFromActive = true;
         // The key starts at the equals sign, so the 1 in y=1 decides. Compared as whole lines, x
         // would come first.
         j.LineActions.LinesSortFrom = "=";
       },
       "y=1\nx=2"},
      {"key from a position", "b2\na1",
       [&](TMorvelObj& j) {
         sort(nullptr)(j);
         j.LineActions.LinesSortFromActive = true;
         j.LineActions.LinesSortFrom = " 2 ";
       },
       "a1\nb2"},
  });
  // A random order keeps the lines and follows the job's seed.
  const auto random = [](TMorvelObj& j) {
    j.LineActions.ActionLinesSort = true;
    j.LineActions.LinesSortDirection = soAscending;
    j.LineActions.LinesSortAlgorithm = saRandom;
  };
  const std::string shuffled = Convert("1\n2\n3\n4\n5\n6\n7\n8", random);
  EXPECT_EQ(Convert("1\n2\n3\n4\n5\n6\n7\n8", random), shuffled);
  // This holds for the seed set in Convert. A shuffle may also return the original order, so
  // another seed or generator could fail here by chance.
  EXPECT_NE(shuffled, "1\n2\n3\n4\n5\n6\n7\n8");
  std::string sorted = shuffled;
  // Sorts the characters, not the lines. The seven line breaks come before the digits, so the
  // comparison shows that no line was lost or doubled.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, "\n\n\n\n\n\n\n12345678");
}

TEST_F(TextActionsTest, LineNumbers) {
  const auto numbers = [](std::int32_t interval, std::int32_t start) {
    return [=](TMorvelObj& j) {
      j.LineActions.ActionLinesLineNumbers = true;
      j.LineActions.LinesLineNumbersInterval = interval;
      j.LineActions.LinesLineNumbersStart = start;
    };
  };
  std::string nine, ten, nineNumbered, tenNumbered;
  // Builds input and expectation side by side. Nine lines need one digit, while a tenth widens the
  // number column to two, so the numbers 1 to 9 then get a blank in front.
  for (int k = 1; k <= 10; ++k) {
    const std::string line = "l" + std::to_string(k);
    if (k <= 9) {
      nine += (k > 1 ? "\n" : "") + line;
      nineNumbered += (k > 1 ? "\n" : "") + std::to_string(k) + " " + line;
    }
    ten += (k > 1 ? "\n" : "") + line;
    tenNumbered += (k > 1 ? "\n" : "") + std::string(k < 10 ? " " : "") + std::to_string(k) + " " + line;
  }
  EXPECT_EQ(Convert(nine, numbers(1, 1)), nineNumbered);
  EXPECT_EQ(Convert(ten, numbers(1, 1)), tenNumbered);
  EXPECT_EQ(Convert(ten, numbers(0, 1)), tenNumbered);  // below 2 counts as 1
  // Defaults: every fifth line, the others indented to align.
  const std::string twelve = ten + "\nl11\nl12";
  TStrArray lines;
  SplitString(lines, "\n", Convert(twelve, numbers(5, 1)));
  // ASSERT, because the checks below index into the list and would read past its end if lines were
  // missing.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[4], " 5 l5");
  EXPECT_EQ(lines[9], "10 l10");
  // Three blanks: two for the width of the number 12 lines need and one for the gap behind it.
  EXPECT_EQ(lines[0], "   l1");
  // An empty text still counts as one line and gets its number.
  EXPECT_EQ(Convert("", numbers(1, 1)), "1 ");
  EXPECT_EQ(Convert("a\nb", numbers(1, 0)), "0 a\n1 b");
}

TEST_F(TextActionsTest, DeletedLinesTakeTheirStoredLineBreaksAlong) {
  // Lines cut at several separators and joined with the ones they had: a deleted line's
  // separator goes with it.
  const auto setup = [](TMorvelObj& j) {
    // Each of the four characters is a line separator of its own, so the input below has the lines
    // a, a, b, c with three different separators between them.
    j.LineBreakType().Read().SetParamStr("customstrs-;,|");
    j.LineActions.ActionLinesDeleteLines = j.LineActions.LinesDeleteLinesDouble = true;
  };
  // The second a is the duplicate and takes its | along, while the ; of the first a now stands
  // before b.
  EXPECT_EQ(Convert("a;a|b,c", setup), "a;b,c");
}

}  // namespace text_actions_test
}  // namespace orv
