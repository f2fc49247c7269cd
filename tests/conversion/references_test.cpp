#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "conversion/morvel.h"
#include "conversion/references.h"
#include "textfiles/test_util.h"

namespace orv {
namespace references_test {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// A job holding the content, loaded from a file of the scratch folder.
class ReferencesTest : public ::testing::Test {
 protected:
  void Load(std::string_view content) {
    const std::string path = dir_.File("source.txt");
    WriteBytes(path, content);
    ASSERT_TRUE(job_.LoadFile(path));
    job_.ReferencesActive = true;
  }
  std::string Expand(std::string text) {
    job_.ExpandReferences(text);
    return text;
  }

  ScratchDir dir_;
  TMorvelObj job_;
};

struct PipelineCase {
  const char* content;
  const char* text;
  const char* expected;
};

TEST_F(ReferencesTest, PipelinesOnTheJobsDocument) {
  const PipelineCase cases[] = {
      {"42\nx", "%ref:file=self>line=1>lpad=5,0%", "00042"},
      {"abc", "%ref:file=self>rpad=7,-=%", "abc-=-="},
      {"42", "%ref:file=self>lpad=2000000000,x%", "42"},  // beyond the expansion cap: skipped
      {"one two three four five six", "%ref:words=3,2%", "three four"},
      {"a b\tc d", "%ref:words=2--1%", "b\tc d"},
      {"a b c", "%ref:word=-1%", "c"},
      {"xa>by a>b", "%ref:file=self>replace=a>>b,c%", "xcy c"},
      {"aA", "%ref:file=self>replace=A,b,%", "bb"},  // three parts: no c, case ignored
      {"aA", "%ref:file=self>replace=A,b%", "ab"},   // two parts: case matched
      {"text", "%ref:a=%", "%ref:a=%"},              // too short to run
      {"text", "50% %ref: %", "50% %ref: %"},
      {"l1\nl2\nl3\nl4", "%ref:file=self>line=3%", "l3"},
      {"l1\nl2\nl3\nl4", "%ref:line=-1%", "l4"},
      {"l1\nl2\nl3\nl4", "%ref:lines=2,2%", "l2\nl3"},
      {"l1\nl2\nl3\nl4", "%ref:lines=3--1%", "l3\nl4"},
      {"x\nx", "%ref:find_text=x>line=2%", ""},  // find_text as first command reads the empty value
      {"abcdefg", "%ref:chars=2-4%", "bcd"},
      {"abcdefg", "%ref:chars=-3,3%", "efg"},
      {"abcdefg", "%ref:chars=5,0%", ""},
      {"abcdefg", "%ref:chars=0,3%", ""},
      {"\u00e4bc", "%ref:char=1%", "\u00e4"},
      {"abc", "%ref:char=-1%", "c"},
      {"abc", "%ref:char=9%", ""},
      {"abc", "%ref:file=self>trim%", "abc"},  // no "=": skipped
      {"abc", "%ref:file=self>bogus=1%", "abc"},
      {"ok\nERROR one\nerror two", "%ref:file=self>find_lines=error>line=1%", "ERROR one"},
      {"ok\nERROR one\nerror two", "%ref:file=self>find_lines=error,c>line=1%", "error two"},
      {"ok\nERROR one\nerror two", "%ref:file=self>delete_lines=error>lines=1-1%", "ok"},
      {"xXx", "%ref:file=self>delete=x,c%", "X"},
      {"xXx", "%ref:file=self>delete=x,%", ""},
      {"xXx", "%ref:file=self>delete=x%", "X"},
      {"cat catalog cat", "%ref:file=self>delete_word=cat%", " catalog "},
      {"a1b22", "%ref:file=self>delete_regex=[0-9]+%", "ab"},
      {"abcab", "%ref:file=self>delete_chars=ab%", "c"},
      {"abc", "%ref:file=self>line=1>insert=-1,!%", "abc!"},
      {"abc", "%ref:file=self>insert=2,-%", "a-bc"},
      {"abc", "%ref:file=self>insert=0,-%", "abc"},
      {"abcd", "%ref:file=self>trim=till_text_left:b,i%", "bcd"},
      {"abcd", "%ref:file=self>trim=till_text_left:b%", "cd"},
      {"abcd", "%ref:file=self>trim=TILL_TEXT_LEFT:b%", "bcd"},
      {"abcd", "%ref:file=self>trim=TILL_TEXT_LEFT:B%", "abcd"},  // matches case
      {"abcbd", "%ref:file=self>trim=TILL_TEXT_RIGHT:b%", "abcb"},
      {"abcd", "%ref:file=self>trim=NUMBER_OF_CHARS:-2%", "bc"},
      {"abcde", "%ref:file=self>trim=NUMBER_OF_CHARS:-2%", "bc"},
      {"abcde", "%ref:file=self>trim=NUMBER_OF_CHARS:1%", "bcd"},
      {"abcde", "%ref:file=self>trim=NUMBER_OF_CHARS_LEFT:-2%", "de"},
      {"abcde", "%ref:file=self>trim=NUMBER_OF_CHARS_RIGHT:2%", "abc"},
      {"abcde", "%ref:file=self>trim=NUMBER_OF_CHARS_RIGHT%", "abcde"},  // needs its parameter
      {"--ab--", "%ref:file=self>trim=CHARS_LEFT:-%", "ab--"},
      {"  ab ", "%ref:file=self>trim=whitespace%", "ab"},
      {"a1b22", "%ref:file=self>inc=1%", "a2b23"},
      {"a1b22", "%ref:file=self>inc=1,2%", "a1b23"},
      {"a1b22", "%ref:file=self>inc=x%", "a1b22"},
      {"007", "%ref:file=self>inc=1%", "008"},
      {"9223372036854775807", "%ref:file=self>inc=1%", "9223372036854775808"},  // no wrap
      {"5", "%ref:file=self>inc=-9223372036854775808%", "-9223372036854775803"},
      {"<b>x</b>", "%ref:file=self>rewrite=remove_tags%", "x"},
      {"255", "%ref:file=self>rewrite=int_to_hex%", "FF"},
      {"ABC", "%ref:file=self>write=lowercase%", "abc"},
      {"ABC", "%ref:file=self>write=sideways%", "ABC"},
      {"x", "%ref:append=a\\nb%", "a\nb"},
      {"x", "%ref:append=ab\\%", "ab"},
      {"a,b\nc,d", "%ref:cell=2:2%", "d"},
      {"a,b\nc,d", "%ref:file=self>cell=1:2%", "c"},
      {"a,b\nc,d", "%ref:cell=x:1%", ""},
      {"a,b\nc,d", "%ref:cell=5:5%", ""},
      {"<r><title>A</title><title>B</title></r>\n", "%ref:xml=title%", "A\nB"},
      {"<r><a href=\"1\"/><a href=\"2\"/></r>\n", "%ref:xml=a>attribute=href>line=2%", "2"},
      {"<r><a href=\"1\"/><a href=\"2\"/></r>\n", "%ref:file=self>xml=a>attribute=href>line=1%", "1"},
      {"k1=v1;k2=v2", "%ref:file=self>find_text=([a-z0-9]+)=([a-z0-9]+)>line=4%", "v2"},
      {"k1=v1;k2=v2\n", "%ref:file=self>find_text=[a-z]1%", "k1\nv1"},
      {"1234.5", "%ref:file=self>format=0.00|sep=.,%", "1234.50"},
  };
  for (const PipelineCase& c : cases) {
    Load(c.content);
    EXPECT_EQ(Expand(c.text), c.expected) << c.content << " | " << c.text;
  }
}

TEST_F(ReferencesTest, SamePlaceholderIsRunOnceAndEachFileReadOnce) {
  Load("self");
  WriteBytes(dir_.File("data.txt"), "D");
  const std::string ref = "%ref:file=" + dir_.File("data.txt") + "%";
  EXPECT_EQ(Expand(ref + "-" + ref + "-%ref:file=" + dir_.File("data.txt") + ">append=!%"), "D-D-D!");
  ASSERT_TRUE(job_.ReferenceManager);
  EXPECT_EQ(job_.ReferenceManager->ReadCount(), 1);
  EXPECT_EQ(job_.ReferenceManager->Entries.size(), 1u);

  // 80 placeholders, 40 distinct files each named twice: 40 reads.
  std::string text;
  for (int i = 0; i < 80; ++i) {
    const std::string name = dir_.File("f" + std::to_string(i % 40));
    if (i < 40) WriteBytes(name, std::to_string(i));
    text += "%ref:file=" + name + "%,";
  }
  const std::string expanded = Expand(text);
  EXPECT_EQ(job_.ReferenceManager->ReadCount(), 41);
  EXPECT_EQ(expanded.substr(0, 5), "0,1,2");
  EXPECT_EQ(expanded.substr(expanded.size() - 6), "38,39,");
}

TEST_F(ReferencesTest, ReferenceFilesAreRegularFilesOnly) {
  Load("x");
  TMorvelReferenceManager manager;
  const std::string lower = dir_.File("data.txt");
  const std::string upper = dir_.File("DATA.TXT");
  WriteBytes(lower, "lower");
  WriteBytes(upper, "upper");
  EXPECT_EQ(manager.GetReferenceText(lower), "lower");
  EXPECT_EQ(manager.GetReferenceText(upper), "upper");
  EXPECT_EQ(manager.Entries.size(), 2u);

  // Missing: empty and not remembered, so a file made later is read then.
  const std::string later = dir_.File("later.txt");
  EXPECT_EQ(manager.GetReferenceText(later), "");
  EXPECT_EQ(manager.IndexOf(later), -1);
  WriteBytes(later, "now");
  EXPECT_EQ(manager.GetReferenceText(later), "now");

  // A FIFO, a device and a folder give the empty text without blocking.
  const std::string fifo = dir_.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(manager.GetReferenceText(fifo), "");
  EXPECT_EQ(manager.GetReferenceText("/dev/zero"), "");
  EXPECT_EQ(manager.GetReferenceText(dir_.Path()), "");
  EXPECT_EQ(manager.Add(fifo), -1);
  EXPECT_EQ(manager.GetReferenceText(""), "");

  // Beyond the cache's cap a file is still read, on every request.
  TMorvelReferenceManager small;
  small.MaxCachedBytes = 6;
  EXPECT_EQ(small.GetReferenceText(lower), "lower");
  EXPECT_EQ(small.GetReferenceText(upper), "upper");
  EXPECT_EQ(small.GetReferenceText(upper), "upper");
  EXPECT_EQ(small.Entries.size(), 1u);
  EXPECT_EQ(small.ReadCount(), 3);
}

TEST_F(ReferencesTest, MatchPlaceholdersRunThePipelinePerMatch) {
  Load("x");
  EXPECT_EQ(job_.ReplaceWithReferences("a1 b22 c333 9", "(\\d+)", "%ref:regmatch=$1>inc=1%", true, false, false,
                                       false, false, false, false, true, false, false, true),
            "a2 b23 c334 10");
  // A group holding ">" reaches the pipeline intact.
  EXPECT_EQ(job_.ReplaceWithReferences("[a>b] [c]", "\\[([^\\]]*)\\]", "%ref:regmatch=$1>append=!%", true, false,
                                       false, false, false, false, false, true, false, false, true),
            "a>b! c!");
  // The template may name regmatch later in the pipeline.
  EXPECT_EQ(job_.ReplaceWithReferences("n=5", "(\\d)", "%ref:append=#>regmatch=$1%", true, false, false, false,
                                       false, false, false, true, false, false, true),
            "n=#5");
  // Without ReferencesActive the template is an ordinary one.
  job_.ReferencesActive = false;
  EXPECT_EQ(job_.ReplaceWithReferences("a1", "(\\d)", "%ref:regmatch=$1>inc=1%", true, false, false, false, false,
                                       false, false, true, false, false, true),
            "a%ref:regmatch=1>inc=1%");
  job_.ReferencesActive = true;

  // Whole-word test: a match right after '\u00e9' (a letter) stays.
  EXPECT_EQ(job_.RegMatchReplace8("\u00e9x1 x1", "x(\\d)", "%ref:regmatch=$1>inc=1%", true, true, false, true), "\u00e9x1 2");
  EXPECT_EQ(job_.RegMatchReplaceWide("\u00e9x1 x1", "x(\\d)", "%ref:regmatch=$1>inc=1%", true, false, true, false, true),
            "\u00e9x1 2");
  EXPECT_EQ(job_.RegMatchReplace8("a1 a2", "a(\\d)", "%ref:regmatch=$1>inc=5%", true, false, false, false), "6 a2");
  EXPECT_EQ(job_.RegMatchReplace8("a1[", "a(\\d)[", "%ref:regmatch=$1>inc=5%", true, false, false, true), "a1[");
  // Past the engine's step budget nothing is replaced.
  // (The first match is found; the search after it runs out of steps.)
  const std::string subject = "1 " + std::string(40, 'x');
  EXPECT_EQ(job_.RegMatchReplace8(subject, "(\\d)|(x+x+)+y", "%ref:regmatch=$1>append=!%", true, false, false, true),
            subject);
  EXPECT_EQ(job_.RegMatchReplace8("1 xx", "(\\d)|(x+x+)+y", "%ref:regmatch=$1>append=!%", true, false, false, true),
            "1! xx");
  // Case and diacritics on the wide engine.
  EXPECT_EQ(job_.RegMatchReplaceWide("\u00c41", "a(\\d)", "%ref:regmatch=$1>inc=1%", false, true, false, false, true), "2");

  std::string text = "a1";
  EXPECT_FALSE(job_.TryRegMatchReplace(text, "(\\d)", "%ref:regmatch=$", true, false, false, false, false, false,
                                       false, true, true));  // 15 bytes: not a match template
  EXPECT_TRUE(job_.TryRegMatchReplace(text, "x", "whatever", true, false, false, false, true, false, false, false,
                                      true));  // whole-text test fails: handled, unchanged
  EXPECT_EQ(text, "a1");
}

TEST(ReferenceTemplates, QualifyingTemplates) {
  EXPECT_TRUE(IsRegMatchTemplate("%ref:regmatch=$1%"));
  EXPECT_FALSE(IsRegMatchTemplate("%ref:regmatch=$"));  // 16 bytes needed
  EXPECT_TRUE(IsRegMatchTemplate("%ref:regmatch=$%"));
  EXPECT_TRUE(IsRegMatchTemplate("%ref:x=1>regmatch=$2%"));
  EXPECT_FALSE(IsRegMatchTemplate("x=1>regmatch=$2>>>>>>"));  // no "%ref:"
  EXPECT_FALSE(IsRegMatchTemplate("%ref:regmatch=1>inc=1%"));  // no group reference
}

TEST_F(ReferencesTest, EditHandlersReplaceWithTheirSettings) {
  Load("x");
  job_.ReferencesActive = false;
  job_.CSVReplaceInFields.SearchFor = "a";
  job_.CSVReplaceInFields.ReplaceWith = "b";
  job_.CSVReplaceInFields.CaseSensitive = false;
  std::string cell = "aAx";
  job_.DocCSV().OnCallBackEdit(110, cell);
  EXPECT_EQ(cell, "bbx");

  job_.EditReplaceSettings.SearchFor = "65";  // as a code point list
  job_.EditReplaceSettings.ReplaceWith = "z";
  job_.EditReplaceSettings.CodePointsSearch = true;
  cell = "AaA";
  job_.EditCSVCellCallback(111, cell);
  EXPECT_EQ(cell, "zaz");
  job_.EditCSVCellCallback(999, cell);
  EXPECT_EQ(cell, "zaz");
  job_.EditCSVCellCallback(112, cell);  // no function set
  EXPECT_EQ(cell, "zaz");
  job_.EditTextFunction = "INT_TO_HEX";
  cell = "255";
  job_.EditCSVCellCallback(112, cell);
  EXPECT_EQ(cell, "FF");
  job_.DocDOM().OnCallBackEdit(250, cell);  // "FF" does not convert
  EXPECT_EQ(cell, "FF");

  // Tag names never use whole-word settings.
  job_.XMLReplaceInTagNames.SearchFor = "b";
  job_.XMLReplaceInTagNames.ReplaceWith = "x";
  job_.XMLReplaceInTagNames.WholeWordsFront = true;
  std::string tag = "abc";
  job_.EditDOMNodeCallback(220, tag);
  EXPECT_EQ(tag, "axc");
  job_.XMLReplaceInInnerText = job_.XMLReplaceInTagNames;
  tag = "abc";
  job_.EditDOMNodeCallback(210, tag);
  EXPECT_EQ(tag, "abc");

  // With references on, the search text is resolved first and match templates apply.
  job_.ReferencesActive = true;
  job_.EditReplaceSettings = {};
  job_.EditReplaceSettings.SearchFor = "(\\d+)";
  job_.EditReplaceSettings.ReplaceWith = "%ref:regmatch=$1>inc=10%";
  job_.EditReplaceSettings.RegEx = true;
  std::string node = "v1 v2";
  job_.EditDOMNodeCallback(240, node);
  EXPECT_EQ(node, "v11 v12");
  job_.EditReplaceSettings = {};
  job_.EditReplaceSettings.SearchFor = "%ref:file=self%";
  job_.EditReplaceSettings.ReplaceWith = "y";
  node = "axa";
  job_.EditDOMNodeCallback(211, node);
  EXPECT_EQ(node, "aya");
}

// A reference put into the tree by an edit is the characters its texts and values stand
// for, which the edit writes escaped (once); in a text action it is the markup as it stands.
// xmllint reads every XML result.
TEST_F(ReferencesTest, TreeEditsTakeTheCharactersReferencesStandFor) {
  const std::string xml = "<r><t k=\"1 &lt; 2\">a &amp; b</t><u>x</u></r>";
  const struct {
    std::string content;
    const char* list;  // empty: the XML action of the job's own settings
    std::string written;
  } cases[] = {
      {xml, "REPLACE_IN_INNERTEXTS u x %ref:xml=t%", "<r><t k=\"1 &lt; 2\">a &amp; b</t><u>a &amp; b</u></r>"},
      {xml, "REPLACE_IN_INNERTEXTS u x %ref:xml=t>write=uppercase%",
       "<r><t k=\"1 &lt; 2\">a &amp; b</t><u>A &amp; B</u></r>"},
      {xml, "ADD_ATTRIBUTES u v %ref:xml=t>attribute=k%",
       "<r><t k=\"1 &lt; 2\">a &amp; b</t><u v=\"1 &lt; 2\">x</u></r>"},
      {xml, "REPLACE_IN_ATTRIBUTEVALUES k:t 1 %ref:xml=t%", "<r><t k=\"a &amp; b &lt; 2\">a &amp; b</t><u>x</u></r>"},
      {xml, "", "<r><t k=\"1 &lt; 2\">a &amp; b</t><u>a &amp; b</u></r>"},
      // The text holds markup: there the reference is the markup as it stands.
      {xml, "REPLACE x %ref:xml=t%", "<r><t k=\"1 &lt; 2\">a &amp; b</t><u>a &amp; b</u></r>"},
      // HTML's entities stay as they stand; a script's raw text is its characters.
      {"<!DOCTYPE html><p>a&nbsp;&lt;b</p><i>x</i>", "REPLACE_IN_INNERTEXTS i x %ref:xml=p%",
       "<!DOCTYPE html><p>a&nbsp;&lt;b</p><i>a&nbsp;&lt;b</i>"},
      {"<!DOCTYPE html><script>a &amp;&amp; b</script><i>x</i>", "REPLACE_IN_INNERTEXTS i x %ref:xml=script%",
       "<!DOCTYPE html><script>a &amp;&amp; b</script><i>a &amp;amp;&amp;amp; b</i>"},
  };
  const bool xmllint = std::system("command -v xmllint >/dev/null 2>&1") == 0;
  int n = 0;
  for (const auto& c : cases) {
    Load(c.content);
    if (*c.list != '\0') {
      (void)job_.ActionListGeneral1.LoadFromText(std::string(c.list) + "\n", true);
    } else {
      auto& replace = job_.XMLActions.ReplaceInInnerText;
      replace.Action = true;
      replace.Scope.All = false;
      replace.Scope.Selector = "u";
      replace.Replace.SearchFor = "x";
      replace.Replace.ReplaceWith = "%ref:xml=t%";
    }
    const std::string out = dir_.File("out" + std::to_string(++n) + ".xml");
    EXPECT_EQ(job_.SaveFile(out), crWrittenWithChanges) << c.list;
    EXPECT_EQ(ReadBytes(out), c.written) << c.list;
    job_.ActionListGeneral1.Clear();
    job_.XMLActions = {};
    if (xmllint && c.content.starts_with("<r>"))
      EXPECT_EQ(test::RunCommand("xmllint --noout '" + out + "' 2>&1"), "") << c.list;
  }
  if (!xmllint) GTEST_SKIP() << "the results not read by xmllint: it is not installed";
}

TEST_F(ReferencesTest, PlaceholdersInTargetPathsStayInTheirSegment) {
  struct Case {
    const char* firstLine;
    const char* expected;  // below the scratch folder
  } cases[] = {
      {"name", "/name/out.txt"},
      {"..", "/__/out.txt"},
      {".", "/__/out.txt"},
      {"a/b", "/a_b/out.txt"},
  };
  for (const Case& c : cases) {
    Load(std::string(c.firstLine) + "\nrest");
    job_.ReferencesInFileNamesActive = true;
    std::string path = dir_.Path() + "/%ref:file=self>line=1%/out.txt";
    job_.PrepareOutputFileName(path);
    EXPECT_EQ(path, dir_.Path() + c.expected) << c.firstLine;
  }
  // Text a file holds made fit for a name: tabs and line breaks as blanks, runs of blanks as
  // one, the ends trimmed.
  Load("  Report\t2024\r\n  final  \n");
  job_.ReferencesInFileNamesActive = true;
  std::string titled = dir_.Path() + "/%ref:file=self%/x.txt";
  job_.PrepareOutputFileName(titled);
  EXPECT_EQ(titled, dir_.Path() + "/Report 2024 final/x.txt");
  // Off: the path stays as given.
  job_.ReferencesInFileNamesActive = false;
  std::string path = "/x/%ref:file=self%";
  job_.PrepareOutputFileName(path);
  EXPECT_EQ(path, "/x/%ref:file=self%");

  // A save writes to the resolved name.
  Load("target\nbody");
  job_.ReferencesInFileNamesActive = true;
  ASSERT_EQ(job_.SaveFile(dir_.File("%ref:file=self>line=1%.txt")), crUnchanged);
  EXPECT_EQ(ReadBytes(dir_.File("target.txt")), "target\nbody");
}

}  // namespace references_test
}  // namespace orv
