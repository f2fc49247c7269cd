/*
 * Runs TDocINI in memory: text enters through ParseText or the setters and is checked through
 * BuildText, the getters and the public Sections list. Many checks compare the whole written text,
 * because the order of sections, keys and comments counts as much as the values. A value has a
 * stored form, in which line breaks are escaped, and a plain form; the Raw accessors deal in the
 * first, GetValue and SetValue in the second. Documents are local to each test, and a new one is
 * used wherever earlier sections would change the result, since ParseText merges into what is
 * already there.
 */
#include "documents/ini_document.h"

#include <gtest/gtest.h>

#include <string>

#include "common/test_util.h"

namespace orv {
namespace ini_document_test {

using test::Hex;

// --- Reading and writing text ------------------------------------------------------------

TEST(IniText, SettingsFileSavesBackByteForByte) {
  // Comments at the top, between header and keys and after keys; blanks around keys, values
  // and inside brackets; a tab in a value; escaped line breaks and backslashes; a comment
  // line that holds "=" and an indented comment that is a key by the rules.
  const std::string text =
      "# Orvalis settings\r\n"
      "#   written by hand\r\n"
      "[general]\r\n"
      "# window\r\n"
      "autosave=1\r\n"
      " spaced key = spaced value \r\n"
      "tabbed=\ta\tb\t\r\n"
      "#after tabbed\r\n"
      "#=not a key\r\n"
      "[ odd name ]\r\n"
      "memo=line 1\\r\\nline 2\\r\\n\\\\n literal\r\n"
      "path=C:\\dir\\sub\\\r\n"
      "empty=\r\n"
      "a=b=c\r\n"
      "#trailing comment\r\n";
  TDocINI doc;
  ASSERT_TRUE(doc.ParseText(text));
  EXPECT_EQ(Hex(doc.BuildText()), Hex(text));

  // Blanks around keys, values and section names belong to them, so a lookup has to spell them
  // out.
  EXPECT_EQ(doc.GetValue("general", " spaced key ", "?"), " spaced value ");
  // The stored text ends in two backslashes and an n, which read as one backslash and the letter
  // n, while a single backslash before r or n makes a line break.
  EXPECT_EQ(doc.GetValue(" odd name ", "memo", "?"), "line 1\r\nline 2\r\n\\n literal");
  // A backslash before any other character, or at the end of the value, is no escape and stays.
  EXPECT_EQ(doc.GetValue(" odd name ", "path", "?"), "C:\\dir\\sub\\");
  // Only the first "=" separates key and value.
  EXPECT_EQ(doc.GetValue(" odd name ", "a", "?"), "b=c");
  // A key with an empty value counts as found, so the default is not used.
  EXPECT_EQ(doc.GetValue(" odd name ", "empty", "?"), "");
}

TEST(IniText, EmptyLinesAndKeylessHeadersAreNotWrittenBack) {
  // Lines shorter than two bytes and blank lines are dropped; a header without keys leaves no
  // section, its comments go to the next section with keys; comments after such a header at
  // the end are gone. The text written is stable from then on.
  const std::string text =
      "\r\n"
      "[a]\r\n"
      "\r\n"
      "k=v\r\n"
      "   \r\n"
      "#\r\n"
      "x\r\n"
      "[empty]\r\n"
      "#belongs to b\r\n"
      "[b]\r\n"
      "y=1\r\n"
      "[tail]\r\n"
      "#lost\r\n";
  TDocINI doc;
  ASSERT_TRUE(doc.ParseText(text));
  // The lines "#" and "x" are one byte long and vanish. The comment carried over from [empty]
  // comes out below the header of [b], not above it.
  const std::string expected =
      "[a]\r\n"
      "k=v\r\n"
      "[b]\r\n"
      "#belongs to b\r\n"
      "y=1\r\n";
  const std::string written = doc.BuildText();
  EXPECT_EQ(Hex(written), Hex(expected));
  TDocINI again;
  ASSERT_TRUE(again.ParseText(written));
  EXPECT_EQ(Hex(again.BuildText()), Hex(written));
}

// One text and the form it takes after a round trip; "what" names the case when a check fails.
struct LineCase {
  const char* what;
  std::string text;
  std::string written;  // BuildText after ParseText
};

TEST(IniText, LineClassification) {
  // A line that is neither a header nor a key is kept as a comment at its place, as "[x]y]" and
  // "[]" show. In a text with CR LF line ends a lone LF does not split: "a=1\n2" is one key with
  // the value "1\n2". A lone "[s]" is read, but without keys it leaves nothing to write.
  const LineCase cases[] = {
      {"key line before the first header is a comment at the top", "k=v\r\n[s]\r\na=1\r\n", "k=v\r\n[s]\r\na=1\r\n"},
      {"lone comment character dropped, two kept", "[s]\r\n#\r\n##\r\na=1\r\n", "[s]\r\n##\r\na=1\r\n"},
      {"blanks before the comment character make a key", "[s]\r\n  #k=v\r\n", "[s]\r\n  #k=v\r\n"},
      {"line beginning with = is a comment", "[s]\r\n=v\r\na=1\r\n", "[s]\r\n=v\r\na=1\r\n"},
      {"second ] makes no header", "[s]\r\na=1\r\n[x]y]\r\n", "[s]\r\na=1\r\n[x]y]\r\n"},
      {"[] alone is a comment", "[s]\r\n[]\r\na=1\r\n", "[s]\r\n[]\r\na=1\r\n"},
      {"header trimmed of blanks and control bytes", " \t[s]\t \r\na=1\r\n", "[s]\r\na=1\r\n"},
      {"LF line breaks read, CR LF written", "[s]\na=1\n#c\n", "[s]\r\na=1\r\n#c\r\n"},
      {"CR line breaks read", "[s]\ra=1\r", "[s]\r\na=1\r\n"},
      {"other line breaks stay in the line", "[s]\r\na=1\n2\r\n", "[s]\r\na=1\n2\r\n"},
      {"text without line break", "[s]", ""},
      {"repeated header in a fresh document gives two sections", "[s]\r\na=1\r\n[s]\r\na=2\r\n",
       "[s]\r\na=1\r\n[s]\r\na=2\r\n"},
  };
  for (const LineCase& c : cases) {
    // Needs a new document for every case: in one that already has [s], a header [s] would refill
    // that section instead of adding one.
    TDocINI doc;
    EXPECT_TRUE(doc.ParseText(c.text)) << c.what;
    EXPECT_EQ(Hex(doc.BuildText()), Hex(c.written)) << c.what;
  }
}

TEST(IniText, KeepCommentsOffDropsThemBothWays) {
  TDocINI doc;
  doc.KeepComments = false;
  ASSERT_TRUE(doc.ParseText("#c\r\n[s]\r\na=1\r\n"));
  EXPECT_EQ(doc.BuildText(), "[s]\r\na=1\r\n");
  // This one reads with comments kept and switches them off only before writing, so BuildText has
  // to look at the flag itself.
  TDocINI kept;
  ASSERT_TRUE(kept.ParseText("#c\r\n[s]\r\na=1\r\n"));
  kept.KeepComments = false;
  EXPECT_EQ(kept.BuildText(), "[s]\r\na=1\r\n");
}

TEST(IniText, CommentCharacterIsConfigurable) {
  TDocINI doc;
  // Has to be set before ParseText, which decides line by line what is a comment. With ";" in
  // force, "#k=w" is an ordinary key named "#k".
  doc.CommentChar = ';';
  ASSERT_TRUE(doc.ParseText("[s]\r\n;k=v\r\n#k=w\r\n"));
  EXPECT_EQ(doc.FindKey("s", ";k"), -1);
  EXPECT_EQ(doc.GetValue("s", "#k", "?"), "w");
}

TEST(IniText, EmptyTextChangesNothing) {
  TDocINI doc;
  doc.SetValue("s", "k", "v");
  // False means nothing was read; the section set before is still there afterwards.
  EXPECT_FALSE(doc.ParseText(""));
  EXPECT_EQ(doc.BuildText(), "[s]\r\nk=v\r\n");
  EXPECT_EQ(TDocINI().BuildText(), "");
}

TEST(IniText, ReadingIntoADocumentWithSectionsReplacesKeys) {
  TDocINI doc;
  doc.SetValue("a", "old", "1");
  doc.SetValue("b", "keep", "2");
  // Once the document has sections, a header that names an existing one empties and refills it.
  // That also holds for a section added during the same read: the second [c] drops x=4 and leaves
  // y=5. Sections the text does not name, here [b], are untouched.
  ASSERT_TRUE(doc.ParseText("[a]\r\nnew=3\r\n[c]\r\nx=4\r\n[c]\r\ny=5\r\n"));
  EXPECT_EQ(doc.BuildText(), "[a]\r\nnew=3\r\n[b]\r\nkeep=2\r\n[c]\r\ny=5\r\n");
}

TEST(IniText, DuplicateSectionsFirstForValuesLastForBool) {
  TDocINI doc;
  ASSERT_TRUE(doc.ParseText("[s]\r\nother=1\r\n[s]\r\nflag=0\r\nv=first\r\n[s]\r\nflag=1\r\nv=second\r\n"));
  EXPECT_EQ(doc.Sections.size(), 3u);
  // The first [s] has no key "v", so the search goes on to the second section, which holds
  // "first".
  EXPECT_EQ(doc.GetValue("s", "v", "?"), "first");
  // GetBool takes the last section with the key (flag=1), whereas TryGetBool below takes the first
  // one (flag=0).
  EXPECT_TRUE(doc.GetBool("s", "flag", false));
  bool value = true;
  EXPECT_TRUE(doc.TryGetBool("s", "flag", value));
  EXPECT_FALSE(value);
  // Setters and FindKey work on the first section of the name.
  EXPECT_EQ(doc.FindKey("s", "v"), -1);
  // Adds "v" to the first section although later sections of that name already have one.
  doc.SetValue("s", "v", "set");
  EXPECT_EQ(doc.Sections[0].Keys.back().Value, "set");
}

// --- Escaping -------------------------------------------------------------------------------

struct EscapeCase {
  const char* what;
  std::string value;
  // The escaped form, as GetValueRaw returns it and as it stands behind "=" in the text.
  std::string stored;
  // Differs from value only where a backslash stands directly before a line break.
  std::string readBack;
};

TEST(IniValues, EscapingAndReadingBack) {
  // A backslash is doubled only where it would otherwise read as an escape, before the letter n or
  // r; in "C:\x\" both stay single. A backslash followed by a real LF is stored as backslash,
  // backslash, n, the same as the text backslash-n, so the two cannot be told apart when read.
  const EscapeCase cases[] = {
      {"plain", "abc", "abc", "abc"},
      {"LF", "a\nb", "a\\nb", "a\nb"},
      {"CR LF", "a\r\nb", "a\\r\\nb", "a\r\nb"},
      {"text backslash-n", "a\\nb", "a\\\\nb", "a\\nb"},
      {"text backslash-r", "a\\rb", "a\\\\rb", "a\\rb"},
      {"both kinds", "x\\n\ny", "x\\\\n\\ny", "x\\n\ny"},
      {"lone backslashes", "C:\\x\\", "C:\\x\\", "C:\\x\\"},
      {"backslash before LF reads back as the text backslash-n", "a\\\nb", "a\\\\nb", "a\\nb"},
      {"backslash before CR reads back as the text backslash-r", "a\\\rb", "a\\\\rb", "a\\rb"},
      {"empty", "", "", ""},
  };
  for (const EscapeCase& c : cases) {
    TDocINI doc;
    doc.SetValue("s", "k", c.value);
    // The default "?" is no expected result of any case, so a missing key would show.
    EXPECT_EQ(Hex(doc.GetValueRaw("s", "k", "?")), Hex(c.stored)) << c.what;
    EXPECT_EQ(Hex(doc.GetValue("s", "k", "?")), Hex(c.readBack)) << c.what;
    // Through the text of a file as well.
    TDocINI reread;
    ASSERT_TRUE(reread.ParseText(doc.BuildText())) << c.what;
    EXPECT_EQ(Hex(reread.GetValue("s", "k", "?")), Hex(c.readBack)) << c.what;
  }
}

TEST(IniValues, RawValuesAreStoredAsGiven) {
  TDocINI doc;
  // Stored without doubling the backslashes, so "\n" in "\new" and "\r" in "\rest" look like
  // escapes to GetValue below.
  doc.SetValueRaw("s", "path", "C:\\new\\rest");
  EXPECT_EQ(doc.GetValueRaw("s", "path", "?"), "C:\\new\\rest");
  // Unescaping a raw value turns its escapes into line breaks.
  EXPECT_EQ(doc.GetValue("s", "path", "?"), "C:\new\rest");
  // The default of a missing key is given as it is, not unescaped.
  EXPECT_EQ(doc.GetValue("s", "missing", "a\\nb"), "a\\nb");
  std::string value = "x";
  EXPECT_FALSE(doc.TryGetValueRaw("s", "missing", value));
  // A failed TryGetValueRaw clears the output instead of leaving the "x".
  EXPECT_EQ(value, "");
}

TEST(IniValues, RawValueWithLineBreaksCannotInjectLines) {
  // A raw value (a folder name, say) holding CR LF must not add sections or keys to the file.
  TDocINI doc;
  doc.SetValueRaw("storage", "folder", "/tmp/x\r\n[general]\r\nautosave=0");
  doc.SetValueRaw("storage", "lone", "a\nb\rc");
  TDocINI reread;
  ASSERT_TRUE(reread.ParseText(doc.BuildText()));
  // Were the CR LF pairs written as they are, "[general]" would stand on a line of its own and
  // give a second section with a key autosave.
  EXPECT_EQ(reread.Sections.size(), 1u);
  EXPECT_FALSE(reread.HasSection("general"));
  // The pairs come back through unescaping, so the caller gets the full value.
  EXPECT_EQ(reread.GetValue("storage", "folder", "?"), "/tmp/x\r\n[general]\r\nautosave=0");
  // Lone CR and LF cannot end a line of the file and stay as they are.
  EXPECT_EQ(Hex(reread.GetValueRaw("storage", "lone", "?")), Hex("a\nb\rc"));
}

// --- Typed access ----------------------------------------------------------------------------

TEST(IniValues, Booleans) {
  TDocINI doc;
  doc.SetBool("s", "t", true);
  doc.SetBool("s", "f", false);
  doc.SetValue("s", "word", "yes");
  doc.SetValue("s", "blank", "1 ");
  doc.SetValue("s", "empty", "");
  EXPECT_EQ(doc.GetValueRaw("s", "t", ""), "1");
  EXPECT_EQ(doc.GetValueRaw("s", "f", ""), "0");
  EXPECT_TRUE(doc.GetBool("s", "t", false));
  EXPECT_FALSE(doc.GetBool("s", "f", true));
  // Only the texts "1" and "0" are seen here to count as booleans; "1 " with a trailing blank does
  // not. For such texts GetBool gives the default, just as for a missing key.
  for (const char* key : {"word", "blank", "empty", "missing"}) {
    EXPECT_TRUE(doc.GetBool("s", key, true)) << key;
    EXPECT_FALSE(doc.GetBool("s", key, false)) << key;
    bool value = true;
    // The result tells whether the key exists, not whether its text is a boolean: "yes" gives true
    // with value set to false.
    EXPECT_EQ(doc.TryGetBool("s", key, value), std::string(key) != "missing") << key;
    EXPECT_FALSE(value) << key;
  }
}

TEST(IniValues, Integers) {
  struct Case {
    std::string stored;
    bool ok;
    std::int32_t value;
  };
  // Leading blanks and a sign are accepted, a trailing blank is not. "$", "0x" and "X" introduce
  // hexadecimal, "%" binary and "&" octal digits: "&17" is 8 + 7 = 15. Hexadecimal may fill all 32
  // bits, so "$FFFFFFFF" is -1, while the decimal 2147483648 is out of range and fails.
  const Case cases[] = {
      {"42", true, 42},
      {"-7", true, -7},
      {"  12", true, 12},
      {"\t+3", true, 3},
      {"$1F", true, 31},
      {"0x1f", true, 31},
      {"X10", true, 16},
      {"%101", true, 5},
      {"&17", true, 15},
      {"$FFFFFFFF", true, -1},
      {"", false, 0},
      {"12 ", false, 0},
      {"1.5", false, 0},
      {"2147483648", false, 0},
      {"-2147483648", true, INT32_MIN},
      {std::string(256, '1'), false, 0},
  };
  for (const Case& c : cases) {
    TDocINI doc;
    doc.SetValue("s", "k", c.stored);
    // Starts at a value no case expects, so the 0 after a failure must have been written by
    // TryGetInt.
    std::int32_t value = 99;
    EXPECT_EQ(doc.TryGetInt("s", "k", value), c.ok) << c.stored;
    EXPECT_EQ(value, c.value) << c.stored;
  }
  TDocINI doc;
  // Written as a difference because 2147483648 does not fit an int literal.
  doc.SetInt("s", "n", -2147483647 - 1);
  EXPECT_EQ(doc.GetValueRaw("s", "n", ""), "-2147483648");
  std::int32_t value = 5;
  EXPECT_FALSE(doc.TryGetInt("s", "missing", value));
  EXPECT_EQ(value, 0);
}

TEST(IniValues, IntegerLists) {
  TDocINI doc;
  doc.SetIntArray("s", "list", {3, -1, 20});
  EXPECT_EQ(doc.GetValueRaw("s", "list", ""), "3|-1|20");
  TIntArray values;
  EXPECT_TRUE(doc.GetIntArray("s", "list", values));
  EXPECT_EQ(values, (TIntArray{3, -1, 20}));

  doc.SetIntArray("s", "none", {});
  // An empty list still stores its key, at index 1 behind "list", but reading it reports false and
  // clears the three numbers left in values.
  EXPECT_EQ(doc.FindKey("s", "none"), 1);
  EXPECT_FALSE(doc.GetIntArray("s", "none", values));
  EXPECT_TRUE(values.empty());

  // Items that are no integers ("x", the empty one, "3.5") are skipped without failing the list. "
  // 2 " counts, although TryGetInt refuses a trailing blank.
  doc.SetValue("s", "mixed", "1|x| 2 ||3.5|4");
  EXPECT_TRUE(doc.GetIntArray("s", "mixed", values));
  EXPECT_EQ(values, (TIntArray{1, 2, 4}));
  EXPECT_FALSE(doc.GetIntArray("s", "missing", values));
}

TEST(IniValues, Tables) {
  TDocINI doc;
  const TStrArray2D table = {{"a", "", "c"}, {"line\nbreak"}, {"x", "y"}};
  doc.SetStrArray2D("s", "t", table);
  // Each cell is a key of its own, named table|row|column from 0, with its value escaped like any
  // other.
  EXPECT_EQ(doc.GetValueRaw("s", "t|1|0", ""), "line\\nbreak");
  TStrArray2D read;
  EXPECT_TRUE(doc.GetStrArray2D("s", "t", read));
  EXPECT_EQ(read, table);

  // Writing again replaces the old cells, also those the new table does not have.
  doc.SetValue("s", "other", "keep");
  // Cells such as "t|0|2" and "t|2|1" must be deleted first; left in place, they would be read as
  // part of the new table.
  doc.SetStrArray2D("s", "t", {{"n"}});
  EXPECT_TRUE(doc.GetStrArray2D("s", "t", read));
  EXPECT_EQ(read, (TStrArray2D{{"n"}}));
  EXPECT_EQ(doc.GetValue("s", "other", "?"), "keep");

  // An empty row in the middle ends the table; empty cells within a row survive.
  doc.SetStrArray2D("s", "g", {{"1", ""}, {}, {"3"}});
  EXPECT_TRUE(doc.GetStrArray2D("s", "g", read));
  EXPECT_EQ(read, (TStrArray2D{{"1", ""}}));
  EXPECT_FALSE(doc.GetStrArray2D("s", "missing", read));
  EXPECT_TRUE(read.empty());
}

// --- Deleting ----------------------------------------------------------------------------------

std::string KeyNames(const TDocINI& doc, std::string_view section) {
  std::string names;
  // The section has to exist: FindSection gives -1 for a missing one, which the cast would turn
  // into a huge index.
  for (const TINIKeyValue& pair : doc.Sections[static_cast<std::size_t>(doc.FindSection(section))].Keys) {
    if (!names.empty()) names += ' ';
    names += pair.Key;
  }
  return names;
}

TEST(IniDelete, ListsStayNumberedWithoutGaps) {
  TDocINI doc;
  for (const char* key : {"f|0", "f|1", "f|2", "g|0", "g|5", "t|0|0", "t|0|1", "name|ext", "plain"}) {
    // Each value repeats its key, so after renumbering it tells which entry moved.
    doc.SetValue("s", key, key);
  }
  // Deleting "f|1" moves "f|2" down to it, and the gap in the untouched list g closes too: "g|5"
  // becomes "g|1".
  EXPECT_TRUE(doc.DeleteKey("s", "f|1"));
  // Lists of every name are renumbered; table cells and other names with "|" keep theirs.
  EXPECT_EQ(KeyNames(doc, "s"), "f|0 f|1 g|0 g|1 t|0|0 t|0|1 name|ext plain");
  EXPECT_EQ(doc.GetValue("s", "f|1", "?"), "f|2");
  EXPECT_EQ(doc.GetValue("s", "g|1", "?"), "g|5");

  EXPECT_TRUE(doc.DeleteKey("s", "plain"));
  EXPECT_FALSE(doc.DeleteKey("s", "plain"));
  EXPECT_FALSE(doc.DeleteKey("nosection", "f|0"));
}

TEST(IniDelete, KeysWithPrefix) {
  TDocINI doc;
  for (const char* key : {"a1", "b", "a2", "ab"}) doc.SetValue("s", key, "v");
  EXPECT_TRUE(doc.DeleteKeysWithPrefix("s", "a"));
  EXPECT_EQ(KeyNames(doc, "s"), "b");
  // An empty prefix deletes nothing rather than everything, and still gives true; false stands for
  // a missing section.
  EXPECT_TRUE(doc.DeleteKeysWithPrefix("s", ""));
  EXPECT_EQ(KeyNames(doc, "s"), "b");
  EXPECT_FALSE(doc.DeleteKeysWithPrefix("missing", "a"));
}

TEST(IniDelete, CommentsOfADeletedKeyStay) {
  TDocINI doc;
  ASSERT_TRUE(doc.ParseText("[s]\r\n#head\r\na=1\r\n#after a\r\nb=2\r\n#after b\r\nc=3\r\n#after c\r\n"));
  // The comment behind b moves to the key before it, after that key's own comments.
  EXPECT_TRUE(doc.DeleteKey("s", "b"));
  EXPECT_EQ(doc.BuildText(), "[s]\r\n#head\r\na=1\r\n#after a\r\n#after b\r\nc=3\r\n#after c\r\n");
  // No key precedes a, so its comments join those directly under the header, behind "#head".
  EXPECT_TRUE(doc.DeleteKey("s", "a"));
  EXPECT_EQ(doc.BuildText(), "[s]\r\n#head\r\n#after a\r\n#after b\r\nc=3\r\n#after c\r\n");
}

// --- Sections and keys -----------------------------------------------------------------------

TEST(IniKeys, LookupIsExactAndSettersAppend) {
  TDocINI doc;
  // With false an existing section of the name is reused; with true a second one is added.
  doc.AddSection("Main", false);
  doc.AddSection("Main", false);
  EXPECT_EQ(doc.Sections.size(), 1u);
  doc.AddSection("Main", true);
  EXPECT_EQ(doc.Sections.size(), 2u);
  EXPECT_TRUE(doc.HasSection("Main"));
  EXPECT_FALSE(doc.HasSection("main"));
  EXPECT_FALSE(doc.HasSection(" Main"));
  EXPECT_EQ(doc.FindSection("missing"), -1);

  doc.SetValue("Main", "b", "1");
  doc.SetValue("Main", "a", "2");
  doc.SetValue("Main", "b", "3");  // keeps its place
  doc.SetInt("new", "n", 7);       // appends the section
  // The values went to the first [Main]. The second has no keys but is written all the same,
  // unlike a keyless header met by ParseText, which leaves no section.
  EXPECT_EQ(doc.BuildText(), "[Main]\r\nb=3\r\na=2\r\n[Main]\r\n[new]\r\nn=7\r\n");
  EXPECT_EQ(doc.FindKey("Main", "a"), 1);
  EXPECT_EQ(doc.FindKey("Main", "A"), -1);
  EXPECT_EQ(doc.FindKey("missing", "a"), -1);
}

TEST(IniKeys, KeyWithEqualsOrCommentCharacterReadsBackDifferently) {
  TDocINI doc;
  doc.SetValue("s", "k=x", "v");
  doc.SetValue("s", "#c", "v");
  TDocINI reread;
  ASSERT_TRUE(reread.ParseText(doc.BuildText()));
  // The line "k=x=v" splits at its first "=", and "#c=v" is taken for a comment, so neither key
  // survives. The text itself stays the same.
  EXPECT_EQ(reread.GetValue("s", "k", "?"), "x=v");
  EXPECT_EQ(reread.FindKey("s", "#c"), -1);
  EXPECT_EQ(reread.BuildText(), doc.BuildText());
}

}  // namespace ini_document_test
}  // namespace orv
