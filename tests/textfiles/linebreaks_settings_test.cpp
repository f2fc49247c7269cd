/*
 * Tests how line break settings are parsed and how a manager applies them to text. A manager holds
 * a read and a write setting, each given as a parameter string, and the line break found in the
 * old file, which the caller detects and stores. Explode cuts text by the read side, Implode joins
 * lines by the write side, and ConvertText gives the converted text in one call. When alternatives
 * are read and the write setting is keep, the breaks found while cutting are stored so that
 * joining can put them back. Most texts are compared as hex, which makes control characters
 * visible in a failure.
 */
#include "textfiles/linebreaks_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "textfiles/test_util.h"

namespace orv {
namespace linebreaks_settings_test {

using test::Hex;

// Puts the separator between lines, and once more at the end if finalBreak is set: {"a", "b"} with
// "\r\n" gives "a\r\nb", or "a\r\nb\r\n" with the final break. An empty line leaves two separators
// side by side.
std::string JoinWith(const TStrArray& lines, const std::string& separator, bool finalBreak) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += separator;
    text += lines[i];
  }
  if (finalBreak) text += separator;
  return text;
}

// The fixed types with their bytes, spelled out independently of the code.
struct FixedType {
  // The parameter string, used for reading and writing alike.
  const char* key;
  // What LineBreakType() must answer after parsing the key. Equal bytes do not mean equal ids:
  // "system" is 4 and "lf" is 10, though both are "\n".
  LineBreakId id;
  std::string bytes;
};
// With 17 types the test below runs 17 * 17 * 2 = 578 conversions, counting those with and without
// a final break.
const FixedType kFixedTypes[] = {
    {"system", 4, "\n"},  {"rnl", 6, "\x06"},          {"tab", 9, "\t"},         {"lf", 10, "\n"},
    {"vt", 11, "\x0B"},   {"ff", 12, "\x0C"},          {"cr", 13, "\r"},         {"nl", 21, "\x15"},
    {"gs", 29, "\x1D"},   {"rs", 30, "\x1E"},          {"us", 31, "\x1F"},       {"lf_ebcdic", 37, "%"},
    {"nel", 85, "\xC2\x85"}, {"eol", 155, "\x9B"},     {"crlf", 1310, "\r\n"},   {"ls", 2028, "\xE2\x80\xA8"},
    {"ps", 2029, "\xE2\x80\xA9"},
};

TEST(LineBreakConversion, EveryPairOfFixedTypes) {
  // None of the lines may contain the bytes of a fixed type, or the text would be cut there too.
  // The empty line checks adjacent breaks, and the a-umlaut a character of two bytes.
  const TStrArray lines = {"ab", "", "c.d \xC3\xA4", "x"};
  for (const FixedType& from : kFixedTypes) {
    for (const FixedType& to : kFixedTypes) {
      for (bool finalBreak : {false, true}) {
        const std::string text = JoinWith(lines, from.bytes, finalBreak);
        const std::string expected = JoinWith(lines, to.bytes, finalBreak);
        const std::string what = std::string(from.key) + " -> " + to.key + (finalBreak ? " (final break)" : "");

        // The types given here are only a start; the two parameter strings replace them.
        TLineBreakManagerObj manager(kLineBreakAuto, kLineBreakKeep);
        manager.Read().SetParamStr(from.key);
        manager.Write().SetParamStr(to.key);
        ASSERT_EQ(manager.Read().LineBreakType(), from.id) << what;
        ASSERT_EQ(manager.Write().LineBreakType(), to.id) << what;
        std::string converted;
        ASSERT_TRUE(manager.ConvertText(text, converted)) << what;
        EXPECT_EQ(Hex(converted), Hex(expected)) << what;

        // Cutting and joining in two steps must give the same text as ConvertText, so a final
        // break has to survive in the cut lines.
        TStrArray cut;
        ASSERT_TRUE(manager.Explode(cut, text, 1)) << what;
        std::string joined;
        ASSERT_TRUE(manager.Implode(joined, cut)) << what;
        EXPECT_EQ(Hex(joined), Hex(expected)) << what;
      }
    }
  }
}

TEST(LineBreakConversion, DetectedThenConverted) {
  // Read auto: the owner stores the detected line break, the write setting decides.
  const std::string text = "one\rtwo\r\rthree";
  TLineBreakManagerObj manager(kLineBreakAuto, kLineBreakCrLf);
  // The manager does not look at the text for this: detection is a separate call, and its result
  // has to be handed over before converting.
  manager.SetLineBreakOldFile(DetectLineBreakInText(text));
  EXPECT_EQ(manager.LineBreakOldFile(), kLineBreakCr);
  EXPECT_TRUE(manager.NeedsConversion());
  std::string converted;
  ASSERT_TRUE(manager.ConvertText(text, converted));
  // The two CRs in a row enclose an empty line, so they become two CRLFs.
  EXPECT_EQ(Hex(converted), Hex("one\r\ntwo\r\n\r\nthree"));
}

TEST(LineBreakConversion, MixedLineBreaksFollowTheDetectedKind) {
  // A mostly-CRLF text with some bare LFs is detected as CRLF; only CRLF is a line break
  // of it, so the bare LFs are text inside lines and stay as they are.
  const std::string text = "a\r\nb\nc\r\nd\n\r\ne";
  TLineBreakManagerObj manager(kLineBreakAuto, kLineBreakKeep);
  // The text has three CRLFs and two bare LFs, which makes CRLF the detected kind.
  manager.SetLineBreakOldFile(DetectLineBreakInText(text));
  ASSERT_EQ(manager.LineBreakOldFile(), kLineBreakCrLf);

  // Changing the write setting leaves the stored line break of the old file alone, so the three
  // conversions below all read CRLF.
  manager.Write().SetParamStr("crlf");
  EXPECT_TRUE(manager.NeedsConversion());
  std::string converted;
  ASSERT_TRUE(manager.ConvertText(text, converted));
  EXPECT_EQ(Hex(converted), Hex(text));  // unchanged: the bare LFs are not made CRLF

  // Only the three CRLFs are replaced. After "d" the bare LF stays and the CRLF becomes LF, which
  // gives "d\n\ne".
  manager.Write().SetParamStr("lf");
  ASSERT_TRUE(manager.ConvertText(text, converted));
  EXPECT_EQ(Hex(converted), Hex("a\nb\nc\nd\n\ne"));

  manager.Write().SetParamStr("cr");
  ASSERT_TRUE(manager.ConvertText(text, converted));
  EXPECT_EQ(Hex(converted), Hex("a\rb\nc\rd\n\re"));

  // Explicitly reading LF cuts at every LF, so the CR of each CRLF stays before it.
  manager.Read().SetParamStr("lf");
  // The explicit read type now wins over the stored CRLF. The five LFs cut the lines "a\r", "b",
  // "c\r", "d", "\r" and "e", which are then joined with CRLF.
  manager.Write().SetParamStr("crlf");
  ASSERT_TRUE(manager.ConvertText(text, converted));
  EXPECT_EQ(Hex(converted), Hex("a\r\r\nb\r\nc\r\r\nd\r\n\r\r\ne"));
}

TEST(LineBreakSettings, WriteTypeAndCharacters) {
  struct Case {
    const char* what;
    const char* read;
    const char* write;
    // The line break stored as that of the old file; it counts only where the settings leave the
    // choice open.
    LineBreakId oldFile;
    LineBreakId writeType;
    std::string writeChars;
    // In these rows it is false exactly where the write setting is keep. Equal types are no reason
    // to skip: "auto" to "lf" on an LF file still says true.
    bool needsConversion;
  };
  // Under keep the write type is the read type if one is given, otherwise the file's: "lf" with a
  // CRLF file writes 10, while "auto" with an LF file also writes 10 but takes it from the file.
  // The row with id 1 shows that CRLF characters are used when nothing was detected.
  const Case cases[] = {
      {"auto, keep, LF file", "auto", "keep", 10, 10, "\n", false},
      {"auto, CRLF, LF file", "auto", "crlf", 10, 1310, "\r\n", true},
      {"given LF wins over the file under keep", "lf", "keep", 1310, 10, "\n", false},
      {"keep, keep, CR file", "keep", "keep", 13, 13, "\r", false},
      {"auto on writing takes the file's", "crlf", "auto", 13, 13, "\r", true},
      {"system writes LF", "auto", "system", 1310, 4, "\n", true},
      {"nothing detected", "auto", "keep", 1, 1, "\r\n", false},
      {"same type still converts", "auto", "lf", 10, 10, "\n", true},
  };
  for (const Case& c : cases) {
    TLineBreakManagerObj manager(kLineBreakAuto, kLineBreakKeep);
    manager.Read().SetParamStr(c.read);
    manager.Write().SetParamStr(c.write);
    manager.SetLineBreakOldFile(c.oldFile);
    EXPECT_EQ(manager.GetWriteType(), c.writeType) << c.what;
    EXPECT_EQ(Hex(manager.GetWriteChars()), Hex(c.writeChars)) << c.what;
    EXPECT_EQ(manager.NeedsConversion(), c.needsConversion) << c.what;
  }
}

TEST(LineBreakSettings, CurrentFormSwitchesAfterTheFirstRead) {
  TLineBreakManagerObj manager(kLineBreakAuto, kLineBreakCrLf);
  manager.SetLineBreakOldFile(kLineBreakLf);
  // Until the first read is done, the current form is the read form, here the LF of the old file.
  // Passing false asks without ending that phase.
  EXPECT_EQ(manager.GetCurrentType(), kLineBreakLf);
  EXPECT_EQ(manager.GetCurrentKeyword(false), "lf");
  EXPECT_FALSE(manager.FirstReadDone());
  // Passing true ends the first read, but only after this answer has been made; the next call
  // already gets the write form.
  EXPECT_EQ(Hex(manager.GetCurrentChars(true)), Hex("\n"));  // answered in the read form
  EXPECT_TRUE(manager.FirstReadDone());
  EXPECT_EQ(manager.GetCurrentType(), kLineBreakCrLf);
  EXPECT_EQ(Hex(manager.GetCurrentChars(false)), Hex("\r\n"));
  EXPECT_EQ(manager.GetCurrentKeyword(false), "crlf");
  // Once the first read is done the text counts as being in the write form, so nothing is left to
  // convert although the settings differ.
  EXPECT_FALSE(manager.NeedsConversion());
  TStrArray list;
  manager.GetCurrentCharsList(false, list);
  EXPECT_EQ(Hex(list), Hex(TStrArray{"\r\n"}));

  // The keyword of a type without a parameter string falls back to "system".
  TLineBreakManagerObj unknown(kLineBreakAuto, kLineBreakKeep);
  // No old line break was stored in this manager, so keep has no type to take over.
  EXPECT_EQ(unknown.GetWriteKeyword(), "system");
  EXPECT_EQ(unknown.GetCurrentKeyword(true), "system");
  EXPECT_TRUE(unknown.FirstReadDone());
}

TEST(LineBreakSettings, ParamStrOfASetting) {
  TLineBreakParamObj param(kLineBreakCrLf, "", 0);
  // An unknown string is ignored and the CRLF from the constructor stays.
  param.SetParamStr("no such setting");
  EXPECT_EQ(param.LineBreakType(), kLineBreakCrLf);
  EXPECT_EQ(param.ParamStr(), "crlf");

  param.SetParamStr("customstrs-a,b");
  EXPECT_EQ(param.LineBreakType(), kLineBreakCustomStrs);
  EXPECT_EQ(param.CustomList(), (TStrArray{"a", "b"}));
  // Single-byte alternatives are also kept as a set of bytes, one bit for each, so two
  // alternatives give a count of 2.
  EXPECT_TRUE(param.AllSingleBytes());
  EXPECT_TRUE(param.FirstBytes().test('a'));
  EXPECT_TRUE(param.FirstBytes().test('b'));
  EXPECT_EQ(param.FirstBytes().count(), 2u);
  // The argument stands for the file's line break and matters only under keep or auto; a custom
  // setting ignores it.
  EXPECT_EQ(param.GetChars(kLineBreakLf), "a,b");  // the raw list
  EXPECT_EQ(param.ParamStr(), "customstrs-a,b");

  param.SetParamStr("bogus");  // a failed parse keeps type, value and list
  EXPECT_EQ(param.CustomList(), (TStrArray{"a", "b"}));
  EXPECT_EQ(param.CustomStr(), "a,b");

  // Here the comma separates alternatives, so this is CR or LF, whereas "customcp-13,10" further
  // down is the single break CRLF.
  param.SetParamStr("customcps-13,10");
  EXPECT_EQ(Hex(param.CustomList()), Hex(TStrArray{"\r", "\n"}));
  EXPECT_TRUE(param.AllSingleBytes());

  // The quotes hold 13 and 10 together as one alternative. Code point 133 is the two bytes C2 85
  // in UTF-8, so neither alternative is a single byte and the byte set stays empty.
  param.SetParamStr("customcps-\"13,10\",133");
  EXPECT_EQ(Hex(param.CustomList()), Hex(TStrArray{"\r\n", "\xC2\x85"}));
  EXPECT_FALSE(param.AllSingleBytes());
  EXPECT_EQ(param.FirstBytes().count(), 0u);

  // The list follows CSV quoting: a comma inside quotes is text, and a doubled quote stands for
  // one.
  param.SetParamStr("customstrs-\"x,y\",\"say \"\"hi\"\"\"");
  EXPECT_EQ(param.CustomList(), (TStrArray{"x,y", "say \"hi\""}));

  param.SetParamStr("customcp-13,10");
  EXPECT_EQ(Hex(param.GetChars(kLineBreakLf)), Hex("\r\n"));
  EXPECT_EQ(param.GetKeyword(kLineBreakLf), "customcp-13,10");
  // A setting without alternatives must not keep the list of the one before it.
  EXPECT_TRUE(param.CustomList().empty());

  // Keep has no characters of its own, so the argument decides: CR in gives "\r" and "cr" out.
  param.SetParamStr("keep");
  EXPECT_TRUE(param.Keep());
  EXPECT_EQ(Hex(param.GetChars(kLineBreakCr)), Hex("\r"));
  EXPECT_EQ(param.GetKeyword(kLineBreakCr), "cr");
  EXPECT_EQ(param.ResolveType(kLineBreakCr), kLineBreakCr);
  param.SetParamStr("auto");
  EXPECT_TRUE(param.AutoDetect());
  EXPECT_EQ(param.GetKeyword(kLineBreakUnknown), "system");

  param.SetLineBreakType(kLineBreakNel);  // changes only the id
  EXPECT_EQ(param.ParamStr(), "nel");
}

TEST(LineBreakSettings, NoCharacterAndFixedLengthOnWriting) {
  TLineBreakManagerObj manager(kLineBreakAuto, kLineBreakKeep);
  manager.Read().SetParamStr("lf");
  manager.Write().SetParamStr("nochar");
  EXPECT_TRUE(manager.WritesNoLineBreak());
  EXPECT_FALSE(manager.HasWriteChars());
  std::string text;
  // With "nochar" the lines are simply run together.
  ASSERT_TRUE(manager.Implode(text, {"a", "b", "c"}));
  EXPECT_EQ(text, "abc");

  // An empty custom string counts as writing no line break, just like "nochar".
  manager.Write().SetParamStr("customstr-");
  EXPECT_TRUE(manager.WritesNoLineBreak());
  manager.Write().SetParamStr("customstr-;");
  EXPECT_FALSE(manager.WritesNoLineBreak());
  EXPECT_TRUE(manager.HasWriteChars());
  ASSERT_TRUE(manager.ConvertText("a\nb", text));
  EXPECT_EQ(text, "a;b");

  manager.Write().SetParamStr("fixedlength-5");
  EXPECT_TRUE(manager.WritesNoLineBreak());
  EXPECT_FALSE(manager.HasWriteChars());
  // Alternatives do not say which one to write, so there are no write characters, yet this is not
  // the same as wanting no line break. Callers need both questions to tell the two cases apart.
  manager.Write().SetParamStr("customstrs-x,y");
  EXPECT_FALSE(manager.HasWriteChars());
  EXPECT_FALSE(manager.WritesNoLineBreak());
}

TEST(LineBreakSettings, FixedLineLength) {
  TLineBreakManagerObj manager(kLineBreakAuto, kLineBreakCrLf);
  // A length of 0 cannot cut anything. Explode fails and leaves the caller's lines untouched, and
  // ConvertText fails but still hands back the input text.
  manager.Read().SetParamStr("fixedlength-0");
  EXPECT_FALSE(manager.CanSplitLines());
  TStrArray lines = {"kept"};
  EXPECT_FALSE(manager.Explode(lines, "abcdef", 1));
  EXPECT_FALSE(manager.LastResultExplode());
  EXPECT_EQ(lines, TStrArray{"kept"});
  std::string text;
  EXPECT_FALSE(manager.ConvertText("abcdef", text));
  EXPECT_EQ(text, "abcdef");

  manager.Read().SetParamStr("fixedlength-3");
  lines.clear();
  // The 13 characters give two groups of 2 * 3 = 6 and a last one holding the remaining character.
  ASSERT_TRUE(manager.Explode(lines, "abcdefghijklm", 2));  // groups of 2 lines: 6 characters
  EXPECT_EQ(lines, (TStrArray{"abcdef", "ghijkl", "m"}));
  // Characters, not bytes: a-umlaut and o-umlaut are two bytes each.
  ASSERT_TRUE(manager.ConvertText("\xC3\xA4\xC3\xB6xyz\xC3\xBC" "1", text));
  // The text has seven characters, so the cuts come after the third and the sixth. Counting bytes
  // would have split an umlaut.
  EXPECT_EQ(Hex(text), Hex("\xC3\xA4\xC3\xB6x\r\nyz\xC3\xBC\r\n1"));
  // A length that divides evenly adds no break at the end.
  ASSERT_TRUE(manager.ConvertText("abcdef", text));
  EXPECT_EQ(Hex(text), Hex("abc\r\ndef"));
  ASSERT_TRUE(manager.ConvertText("", text));
  EXPECT_EQ(text, "");
}

TEST(LineBreakSettings, CustomLineBreaks) {
  struct Case {
    const char* what;
    const char* read;
    const char* write;
    std::string text;
    std::string expected;
  };
  // In "customstrs-;,|" the comma only separates ";" and "|", so "c,d" stays whole; to cut at a
  // comma it must be quoted. In the last row CR is listed before CRLF and matches first, leaving
  // the LF at the start of the second line: "a" and "\nb" joined with LF give "a\n\nb".
  const Case cases[] = {
      {"custom string", "customstr-<br>", "lf", "a<br>b<br>", "a\nb\n"},
      {"custom string keeps case", "customstr-BR", "lf", "aBRbbrc", "a\nbbrc"},
      {"custom code points", "customcp-13,10", "lf", "a\r\nb\nc", "a\nb\nc"},
      {"custom code point in hex", "customcp-U+2028", "crlf", "a\xE2\x80\xA8" "b", "a\r\nb"},
      {"writing a custom string", "crlf", "customstr-</p>", "a\r\nb", "a</p>b"},
      {"writing custom code points", "lf", "customcp-#2029", "a\nb", "a\xE2\x80\xA9" "b"},
      {"alternatives, single bytes", "customstrs-;,|", "lf", "a;b|c,d", "a\nb\nc,d"},
      {"alternatives, single bytes with a comma", "customstrs-\";\",\",\"", "lf", "a;b,c", "a\nb\nc"},
      {"alternative code-point groups", "customcps-\"13,10\",133", "lf", "a\r\nb\xC2\x85" "c\rd", "a\nb\nc\rd"},
      {"first listed alternative wins", "customstrs-\r,\r\n", "lf", "a\r\nb", "a\n\nb"},
  };
  for (const Case& c : cases) {
    TLineBreakManagerObj manager(kLineBreakAuto, kLineBreakKeep);
    manager.Read().SetParamStr(c.read);
    manager.Write().SetParamStr(c.write);
    std::string converted;
    ASSERT_TRUE(manager.ConvertText(c.text, converted)) << c.what;
    EXPECT_EQ(Hex(converted), Hex(c.expected)) << c.what;
    // Each case names a definite write type, so the breaks found are replaced and need not be
    // remembered.
    EXPECT_FALSE(manager.HasStoredMixedLineBreaks()) << c.what;
  }
}

TEST(LineBreakSettings, AlternativesUnderKeepAreRestored) {
  TLineBreakManagerObj manager(kLineBreakAuto, kLineBreakKeep);
  manager.Read().SetParamStr("customcps-\"13,10\",10,133");
  EXPECT_TRUE(manager.IsMultiType());
  // False for alternatives, although Explode below succeeds with the same setting.
  EXPECT_FALSE(manager.CanSplitLines());
  // The literal is split before "d" because a hex escape takes in all the hex digits that follow
  // it.
  const std::string text = "a\r\nb\nc\xC2\x85" "d";
  TStrArray lines;
  ASSERT_TRUE(manager.Explode(lines, text, 1));
  EXPECT_EQ(lines, (TStrArray{"a", "b", "c", "d"}));
  EXPECT_TRUE(manager.HasStoredMixedLineBreaks());
  EXPECT_EQ(Hex(manager.StoredMixedLineBreaks().LineBreaks()), Hex(TStrArray{"\r\n", "\n", "\xC2\x85"}));
  // The stored breaks belong to positions, not to the text, so a line may be edited freely while
  // the number of lines stays the same.
  lines[1] = "B";
  std::string joined;
  ASSERT_TRUE(manager.Implode(joined, lines));
  EXPECT_EQ(Hex(joined), Hex("a\r\nB\nc\xC2\x85" "d"));

  // The next cut forgets what the last one stored.
  manager.Read().SetParamStr("lf");
  lines.clear();
  ASSERT_TRUE(manager.Explode(lines, "x\ny", 1));
  EXPECT_FALSE(manager.HasStoredMixedLineBreaks());
  EXPECT_EQ(manager.StoredMixedLineBreaks().Count(), 0);
}

TEST(LineBreakSettings, QuotedLineBreaksDoNotCut) {
  TLineBreakManagerObj manager(kLineBreakLf, kLineBreakCrLf);
  manager.ExplodeWithQuotes().Active = true;
  std::string converted;
  // The quote opens after the comma, so the LF between "b" and "c" belongs to the field, and only
  // the one before "d" is converted.
  ASSERT_TRUE(manager.ConvertText("a,\"b\nc\"\nd", converted));
  EXPECT_EQ(Hex(converted), Hex("a,\"b\nc\"\r\nd"));

  // The quote of the text is detected before cutting.
  manager.ExplodeWithQuotes().AutoDetect = true;
  std::string text;
  // Each row has an LF inside single quotes and a lone double quote as plain text. Taking the
  // double quote for the quote character would cut the rows in the wrong places.
  for (int i = 0; i < 12; ++i) text += "'x\ny','it\"s'\n";
  ASSERT_TRUE(manager.ConvertText(text, converted));
  EXPECT_EQ(manager.ExplodeWithQuotes().QuoteChar, "'");
  std::string expected;
  for (int i = 0; i < 12; ++i) expected += "'x\ny','it\"s'\r\n";
  EXPECT_EQ(Hex(converted), Hex(expected));

  // Alternatives with quotes, under keep.
  TLineBreakManagerObj multi(kLineBreakAuto, kLineBreakKeep);
  multi.Read().SetParamStr("customstrs-;,|");
  multi.ExplodeWithQuotes().Active = true;
  TStrArray lines;
  // The "|" inside the quotes neither cuts nor is stored, so only the two breaks that did cut are
  // listed.
  ASSERT_TRUE(multi.Explode(lines, "a;\"b|c\"|d", 1));
  EXPECT_EQ(lines, (TStrArray{"a", "\"b|c\"", "d"}));
  EXPECT_EQ(multi.StoredMixedLineBreaks().LineBreaks(), (TStrArray{";", "|"}));

  // As the table parsers read it, a quote opens quoting only at the start of a field: at the
  // start of a line or after a field separator (the common ones unless some are given).
  struct Case {
    const char* what;
    std::string text;
    // In the last row only "#" separates fields. The quote after "y," therefore opens nothing, and
    // the LF behind the 3 cuts.
    TStrArray fieldSeparators;
    TStrArray expected;
  } cases[] = {
      {"an inch sign inside a field", "1,27\" x\n2,\"a\nb\"\n3", {}, {"1,27\" x", "2,\"a\nb\"", "3"}},
      {"doubled quotes in a quoted field", "\"a\"\"\n\"\nb", {}, {"\"a\"\"\n\"", "b"}},
      {"a field after a given separator", "x#\"1\n2\"\ny,\"3\n4", {"#"}, {"x#\"1\n2\"", "y,\"3", "4"}},
  };
  for (const Case& c : cases) {
    TLineBreakManagerObj m(kLineBreakLf, kLineBreakLf);
    m.ExplodeWithQuotes().Active = true;
    m.ExplodeWithQuotes().FieldSeparators = c.fieldSeparators;
    lines.clear();
    ASSERT_TRUE(m.Explode(lines, c.text, 1)) << c.what;
    EXPECT_EQ(Hex(lines), Hex(c.expected)) << c.what;
  }
}

TEST(LineBreakSettings, GroupsOfLines) {
  TLineBreakManagerObj manager(kLineBreakLf, kLineBreakCrLf);
  TStrArray lines;
  // The lines within a group keep the read break "\n"; the CRLF of the write setting is not used
  // for cutting. The last group may be shorter.
  ASSERT_TRUE(manager.Explode(lines, "1\n2\n3\n4\n5", 2));
  EXPECT_EQ(Hex(lines), Hex(TStrArray{"1\n2", "3\n4", "5"}));
}

TEST(StoredMixedLineBreaks, ImplodeAndEdits) {
  TStoredMixedLineBreaksObj stored;
  TStrArray lines;
  stored.ExplodeMulti(lines, "a;b", {";"});
  EXPECT_EQ(stored.Implode({"x", "y", "z"}), "x;y;z");  // one entry used twice
  // A single line has no gap to fill, so the stored break is not used.
  EXPECT_EQ(stored.Implode({"x"}), "x");
  EXPECT_EQ(stored.Implode({}), "");
  // With nothing stored there is no entry to repeat, and the lines are joined directly.
  stored.Clear();
  EXPECT_EQ(stored.Implode({"x", "y"}), "xy");

  // Each break is a digit equal to its index, so the lists below show which of the five entries an
  // edit kept. Five breaks separate six pieces.
  auto fresh = [] {
    TStoredMixedLineBreaksObj s;
    TStrArray pieces;
    s.ExplodeMulti(pieces, "a0b1c2d3e4f", {"0", "1", "2", "3", "4"});
    return s;
  };
  TStoredMixedLineBreaksObj s = fresh();
  ASSERT_EQ(s.Count(), 5);
  s.DeleteFirst(2);
  EXPECT_EQ(s.LineBreaks(), (TStrArray{"3", "4"}));
  // Asking for more entries than there are does nothing; it does not empty the list.
  s.DeleteFirst(5);
  EXPECT_EQ(s.Count(), 2);

  s = fresh();
  // The indexes refer to the list before the edit, whatever their order: without 3 and 1, the
  // entries 0, 2 and 4 remain.
  s.DeleteIndexes({3, 1});
  EXPECT_EQ(s.LineBreaks(), (TStrArray{"0", "2", "4"}));
  s = fresh();
  // The repeated 1 removes one entry only and the 9 is skipped, so just 0 and 1 go.
  s.DeleteIndexes({1, 1, 9, 0});
  EXPECT_EQ(s.LineBreaks(), (TStrArray{"2", "3", "4"}));
  // Indexes outside the list are ignored. With three entries the valid ones are 0 to 2, so 3 is
  // already too large.
  s.DeleteIndexes({7});
  s.Delete(-1);
  s.Delete(3);
  EXPECT_EQ(s.Count(), 3);
  s.Delete(0);
  EXPECT_EQ(s.LineBreaks(), (TStrArray{"3", "4"}));
  // Truncating never lengthens the list.
  s.Truncate(5);
  EXPECT_EQ(s.Count(), 2);
  s.Truncate(1);
  EXPECT_EQ(s.LineBreaks(), TStrArray{"3"});

  // Copies of the entries 0 and 1 go before position 0; the carried last entry keeps the
  // list one longer, as long as the lines.
  s = fresh();
  // The first list gives the positions and the second the entries to copy; the originals stay, so
  // five entries become seven.
  s.MoveIndexes({0}, {0, 1});
  EXPECT_EQ(s.LineBreaks(), (TStrArray{"0", "1", "0", "1", "2", "3", "4"}));
  s = fresh();
  s.MoveIndexes({-1}, {4});  // after the carried entry, which is then removed
  EXPECT_EQ(s.LineBreaks(), (TStrArray{"0", "1", "2", "3", "4", "4"}));
  s = fresh();
  // Without a position nothing is copied.
  s.MoveIndexes({}, {1});
  EXPECT_EQ(s.Count(), 5);
  // The five entries and the carried 4 make six, two empty ones fill up to position 8, and the
  // copy of entry 0 lands last, where it is removed again. That leaves eight entries.
  s.MoveIndexes({8}, {0});  // past the end: filled with empty entries
  EXPECT_EQ(s.LineBreaks(), (TStrArray{"0", "1", "2", "3", "4", "4", "", ""}));
}

}  // namespace linebreaks_settings_test
}  // namespace orv
