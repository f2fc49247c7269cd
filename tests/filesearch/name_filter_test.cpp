#include "filesearch/name_filter.h"

#include <gtest/gtest.h>

#include "filter_options.h"
#include "textproc/regex.h"

namespace orv {
namespace name_filter_test {

using test::Opts;

struct Case {
  const char* text;
  const char* options;
  const char* path;
  bool expected;
};

void RunCases(std::int32_t kind, const Case* cases, std::size_t count, const char* pathLevels = "",
              const char* folderLevels = "") {
  for (std::size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    TFileNameFilterObj filter(kind, c.text, Opts(c.options), pathLevels, folderLevels);
    const bool got =
        kind == TFileNameFilterObj::kFileNames ? filter.IsNameAllowed(c.path) : filter.IsPathAllowed(c.path);
    EXPECT_EQ(got, c.expected) << (kind == 0 ? "name" : "path") << " filter [" << c.text << "] options [" << c.options
                               << "] levels [" << pathLevels << "/" << folderLevels << "] on " << c.path << " (mode "
                               << filter.MatchMode() << ")";
  }
}

TEST(NameFilter, PlainTermsAndTheLanguage) {
  const Case cases[] = {
      {"", "", "anything.txt", true},
      {"|::|", "", "anything.txt", true},
      {"-", "", "anything.txt", true},  // too short to invert; its term is empty after "-"
      {"abc", "", "xABCx.txt", true},
      {"abc", "", "ab.txt", false},
      // The name is tested without its extension.
      {"abc", "", "report.abc", false},
      {"txt", "", "report.txt", false},
      {"*.txt", "", "a.txt", false},
      {"*.tar", "", "a.tar.gz", true},
      {"report", "", "/home/me/report.txt", true},
      {"me", "", "/home/me/report.txt", false},
      // Wildcards match the whole name.
      {"a*", "", "abc.txt", true},
      {"a*", "", "cab.txt", false},
      {"?b?", "", "abc.txt", true},
      {"??", "", "abc.txt", false},
      {"*", "", ".profile", true},
      {"pro", "", ".profile", false},
      // Inversion, negation and where the "-" stands.
      {"-abc|def", "", "abc.txt", false},
      {"-abc|def", "", "def.txt", false},
      {"-abc|def", "", "xyz.txt", true},
      {"abc|-def", "", "abcdef.txt", true},
      {"abc|-def", "", "xyz.txt", true},
      {"abc|-def", "", "def.txt", false},
      {"|-abc", "", "abc.txt", false},
      {"|-abc", "", "xyz.txt", true},
      // Spaces belong to the terms.
      {"abc | def", "", "abc.txt", false},
      {"abc | def", "", "abc x.txt", true},
      {"abc | def", "", "x def.txt", true},
      // ":" joins terms that must all match; repeated separators act as one.
      {"a:b", "", "ba.txt", true},
      {"a:b", "", "a.txt", false},
      {"a::b||c", "", "c.txt", true},
      {"a::b||c", "", "b.txt", false},
      // Quotes.
      {"\"-abc\"", "", "x-abc.txt", true},
      {"\"-abc\"", "", "abc.txt", false},
      {"\"a|b\"", "", "xa|by.txt", true},
      {"\"a|b\"", "", "a.txt", false},
      {"\"a\"\"b\"", "", "a\"b.txt", true},
      {"-\"abc\"", "", "abc.txt", false},  // a leading "-" inverts the whole text
      {"-\"abc\"", "", "xyz.txt", true},
      {"|-\"abc\"", "", "abc.txt", true},  // a negated term: the quotes are text
      {"|-\"abc\"", "", "\"abc\".txt", false},
      {"\"-<c>abc\"", "", "ABC.txt", true},  // negated and case-sensitive
      {"\"-<c>abc\"", "", "abc.txt", false},
      {"\"<c>A|B\"", "", "xA|B.txt", true},
      {"\"<c>A|B\"", "", "xa|b.txt", false},
      // A "<" without ">" is text.
      {"<abc", "", "x<abc.txt", true},
      // Default options.
      {"Abc", "c", "abc.txt", false},
      {"Abc", "c", "xAbc.txt", true},
      {"abc", "a", "ABC.txt", true},
      {"abc", "a", "abcd.txt", false},
      {"ab", "b", "abc.txt", true},
      {"ab", "b", "cab.txt", false},
      {"bc", "e", "abc.txt", true},
      {"bc", "e", "bcd.txt", false},
      {"bc", "be", "bcbc.txt", true},
      {"bc", "be", "bcxbc.txt", true},
      {"bc", "be", "xbc.txt", false},
      // Own options: a prefix replaces every default.
      {"<c>Abc", "", "abc.txt", false},
      {"<c>Abc", "", "Abc.txt", true},
      {"<>abc", "c", "ABC.txt", true},
      {"<l=2>abc", "c", "xABC.txt", true},  // a level list is ignored by the name filter
      {"<a>abc", "", "xabc.txt", false},
      {"<b>ab", "", "abc.txt", true},
      {"<e>bc", "", "abcd.txt", false},
      {"<e/l=1>bc", "", "abc.txt", true},
      {"<l=1 / e>bc", "", "abc.txt", true},
      // Once a term has a prefix, "*" is searched as text.
      {"a*:<c>x", "", "a*x.txt", true},
      {"a*:<c>x", "", "abx.txt", false},
  };
  RunCases(TFileNameFilterObj::kFileNames, cases, std::size(cases));
}

TEST(NameFilter, ParsedShape) {
  TFileNameFilterObj filter(TFileNameFilterObj::kFileNames, "-a:<cw>b|c", {});
  EXPECT_TRUE(filter.FilterInverse());
  ASSERT_EQ(filter.Filter().size(), 2u);
  ASSERT_EQ(filter.Filter()[0].size(), 2u);
  EXPECT_EQ(filter.Filter()[0][0].TermText, "a");
  EXPECT_EQ(filter.Filter()[0][0].TermOptions, 0);
  EXPECT_EQ(filter.Filter()[0][1].TermText, "b");
  EXPECT_EQ(filter.Filter()[0][1].TermOptions, kTermOwnOptions | kTermMatchCase | kTermWordStart | kTermWordEnd);
  // A term after a prefixed one records the defaults as its own set.
  EXPECT_EQ(filter.Filter()[1][0].TermOptions, kTermOwnOptions);
  EXPECT_EQ(filter.MatchMode(), TFileNameFilterObj::kPerTerm);
  EXPECT_FALSE(filter.AllowAllNames());
  EXPECT_TRUE(filter.AllowAllPaths());

  // A leading "-" inverts the whole text; after a separator it negates one term.
  TFileNameFilterObj inverted(TFileNameFilterObj::kFileNames, "-<c>abc:x", {});
  EXPECT_TRUE(inverted.FilterInverse());
  EXPECT_FALSE(inverted.Filter()[0][0].TermNegated);
  EXPECT_EQ(inverted.Filter()[0][0].TermText, "abc");
  TFileNameFilterObj negated(TFileNameFilterObj::kFileNames, ":-<c>abc:x", {});
  EXPECT_FALSE(negated.FilterInverse());
  EXPECT_TRUE(negated.Filter()[0][0].TermNegated);
  EXPECT_EQ(negated.Filter()[0][0].TermOptions, kTermOwnOptions | kTermMatchCase);
}

TEST(NameFilter, FolderLevels) {
  // Folder level: the number of "/" in the path minus one.
  const Case names[] = {
      {"", "", "/a.txt", false},
      {"", "", "/home/a.txt", true},
      {"", "", "/home/me/a.txt", false},
      {"-zzz", "", "/a.txt", false},  // a wrong level fails before the inversion
      {"-zzz", "", "/home/zzz.txt", false},
      {"-zzz", "", "/home/a.txt", true},
  };
  RunCases(TFileNameFilterObj::kFileNames, names, std::size(names), "", "1");
  const Case paths[] = {
      {"", "", "/a.txt", false},       {"", "", "/home/a.txt", true},     {"", "", "/home/me/a.txt", false},
      {"-zzz", "", "/zzz.txt", false}, {"-zzz", "", "/zzz/a.txt", false}, {"-zzz", "", "/home/zzz.txt", true},
  };
  RunCases(TFileNameFilterObj::kFolderPaths, paths, std::size(paths), "", "1");
  TFileNameFilterObj filter(TFileNameFilterObj::kFolderPaths);
  filter.SetFilterFolderLevelStr("0, 2-3");
  EXPECT_TRUE(filter.HasFilterFolderLevel());
  EXPECT_FALSE(filter.AllowAllPaths());
  EXPECT_TRUE(filter.IsPathAllowed("/a"));
  EXPECT_FALSE(filter.IsPathAllowed("/b/a"));
  EXPECT_TRUE(filter.IsPathAllowed("/c/b/a"));
  EXPECT_TRUE(filter.IsPathAllowed("/d/c/b/a"));
  filter.SetFilterFolderLevelStr("");
  EXPECT_TRUE(filter.AllowAllPaths());
}

TEST(PathFilter, TermsLevelsAndAnchors) {
  const Case cases[] = {
      {"docs", "", "/home/docs/a.txt", true},
      {"docs", "", "/home/mydocs/a.txt", true},
      {"docs", "", "/home/documents/a.txt", false},
      {"docs", "", "/docs.txt", false},  // the file name is not part of the tested folder
      // Match all: a whole folder name.
      {"docs", "a", "/x/docs/y/a.txt", true},
      {"docs", "a", "/x/mydocs/a.txt", false},
      {"DOCS", "ac", "/x/docs/a.txt", false},
      // Start or end: the beginning or end of a folder name.
      {"doc", "b", "/x/documents/a.txt", true},
      {"doc", "b", "/x/mydoc/a.txt", false},
      {"ents", "e", "/x/documents/a.txt", true},
      {"ents", "e", "/x/entsy/a.txt", false},
      // Start and end without prefixes: two AND-ed terms /docs and docs/.
      {"docs", "be", "/home/docs/a.txt", true},
      {"docs", "be", "/home/docs-old/a/docs-new/a.txt", false},
      {"docs", "be", "/home/mydocs/a.txt", false},
      {"docs", "be", "/docsa/xdocs/a.txt", true},  // each anchor finds a folder name of its own
      // Prefixed terms anchor the same way.
      {"<a>docs", "", "/x/docs/a.txt", true},
      {"<a>docs", "", "/x/docsy/a.txt", false},
      {"<b>doc", "", "/x/docx/a.txt", true},
      {"<be>doc", "", "/x/doc/a.txt", true},
      {"<be>doc", "", "/x/docx/a.txt", false},
      {"<be>doc", "", "/docx/xdoc/a.txt", true},  // two AND-ed terms, each may find its own name
      // Term levels (path levels count folder names from 0).
      {"<l=0>home", "", "/home/me/a.txt", true},
      {"<l=0>home", "", "/x/home/a.txt", false},
      {"<l=1>me", "", "/home/me/a.txt", true},
      {"<l=1>me", "", "/me/x/a.txt", false},
      {"<l=5>x", "", "/x/a.txt", false},
      {"-<l=5>x", "", "/x/a.txt", false},  // nothing left at the level: false even when negated
      {"-<l=1>me", "", "/home/you/a.txt", true},
  };
  RunCases(TFileNameFilterObj::kFolderPaths, cases, std::size(cases));

  const Case leveled[] = {
      {"me", "", "/home/me/a.txt", true}, {"me", "", "/me/x/a.txt", false}, {"home", "", "/home/me/a.txt", false},
      {"me", "", "/a.txt", false},  // a file in the root has no folder at level 1
      {"-me", "", "/a.txt", false},       {"-me", "", "/x/y/a.txt", true},
  };
  RunCases(TFileNameFilterObj::kFolderPaths, leveled, std::size(leveled), "1");
}

TEST(PathFilter, Helpers) {
  EXPECT_EQ(CutPathToLevels({0, 1}, "/a/b/c/"), "//b//");
  EXPECT_EQ(CutPathToLevels({1, 0, 1}, "/a/b/c/"), "/a//c/");
  EXPECT_EQ(CutPathToLevels({0, 0, 0, 1}, "/a/b/c/"), "");
  EXPECT_EQ(CutPathToLevels({}, "/a/b/"), "/a/b/");
  EXPECT_EQ(CutPathToLevels({1}, "/"), "");
  EXPECT_EQ(CutPathToLevels({1}, ""), "");
  EXPECT_EQ(ParsePathLevelList("1,3-5"), (TBooleanArray{0, 1, 0, 1, 1, 1}));
  EXPECT_EQ(ParsePathLevelList("-2,1,x,99999999"), (TBooleanArray{0, 1}));
  EXPECT_TRUE(ParsePathLevelList("").empty());
  EXPECT_EQ(AnchorPathTerm("docs", true, true), "/docs/");
  EXPECT_EQ(AnchorPathTerm("/docs", true, true), "/docs/");
  EXPECT_EQ(AnchorPathTerm("docs/", true, false), "/docs/");

  TFileNameFilterObj split(TFileNameFilterObj::kFolderPaths, "docs", Opts("be"));
  ASSERT_EQ(split.Filter().size(), 1u);
  ASSERT_EQ(split.Filter()[0].size(), 2u);
  EXPECT_EQ(split.Filter()[0][0].TermText, "/docs");
  EXPECT_EQ(split.Filter()[0][1].TermText, "docs/");
  EXPECT_EQ(split.MatchMode(), TFileNameFilterObj::kPerTerm);
}

TEST(NameFilter, AssignRestoreAndSetters) {
  TFileNameFilterObj stored(TFileNameFilterObj::kFileNames, "abc", Opts("c"), "", "1");
  stored.SetFilter("xyz", Opts("a"), "");
  stored.SetFilterFolderLevelStr("");
  EXPECT_EQ(stored.FilterNameStr(), "xyz");
  EXPECT_TRUE(stored.FilterNameMatchAll());
  stored.RestoreStored();
  EXPECT_EQ(stored.FilterNameStr(), "abc");
  EXPECT_TRUE(stored.FilterNameMatchCase());
  EXPECT_FALSE(stored.FilterNameMatchAll());
  EXPECT_EQ(stored.FilterFolderLevelStr(), "1");

  TFileNameFilterObj copy(TFileNameFilterObj::kFileNames);
  copy.Assign(stored);
  EXPECT_EQ(copy.FilterNameStr(), "abc");
  EXPECT_TRUE(copy.FilterNameMatchCase());
  EXPECT_FALSE(copy.IsNameAllowed("/x/y/abc.txt"));  // folder level 1 required
  EXPECT_TRUE(copy.IsNameAllowed("/x/abc.txt"));
  EXPECT_FALSE(copy.IsNameAllowed("/x/ABC.txt"));
  copy.RestoreStored();  // its own stored values: nothing
  EXPECT_TRUE(copy.AllowAllNames());
  copy.SetFilterNameStr("q");
  EXPECT_FALSE(copy.IsNameAllowed("a"));
  copy.SetFilterInverse(true);
  EXPECT_TRUE(copy.IsNameAllowed("a"));
}

TEST(NameFilter, RegularExpressions) {
  const Case cases[] = {
      {"^a.c$", "r", "abc.txt", true},
      {"^a.c$", "r", "abcd.txt", false},
      {"^A.C$", "r", "abc.txt", true},
      {"^A.C$", "rc", "abc.txt", false},
      {"a.c", "ra", "abc.txt", true},
      {"a.c", "ra", "xabc.txt", false},
      {"b.", "rb", "bcd.txt", true},
      {"b.", "rb", "abc.txt", false},
      {"c\\d", "re", "abc1.txt", true},
      {"c\\d", "re", "abc1x.txt", false},
      // Terms split at "|" and ":" like any other: a term that does not compile takes no part.
      {"(abc|x", "r", "x.txt", true},
      {"(abc|x", "r", "(abc.txt", false},
      // When no term compiles the filter works on plain text.
      {"(abc", "r", "x(abcx.txt", true},
      {"^(ab|cd)$", "r", "cd.txt", false},  // "^(ab" and "cd)$" compile to nothing
      {"^(ab|cd)$", "r", "^(ab.txt", true},
      {"\"^(ab|cd)$\"", "r", "cd.txt", true},
      {"\"^(ab|cd)$\"", "r", "abcd.txt", false},
      {"\"[a|b]+\"", "r", "ab.txt", true},
      {"\"[a|b]+\"", "r", "c.txt", false},
      // "," is no separator.
      {"^a{1,3}$", "r", "aa.txt", true},
      {"^a{1,3}$", "r", "aaaa.txt", false},
      {"<r>^a", "", "abc.txt", true},
      {"<r>^a", "", "bac.txt", false},
  };
  RunCases(TFileNameFilterObj::kFileNames, cases, std::size(cases));
  TFileNameFilterObj broken(TFileNameFilterObj::kFileNames, "(abc", Opts("r"));
  EXPECT_FALSE(broken.FilterNameIsRegex());
  EXPECT_EQ(broken.MatchMode(), TFileNameFilterObj::kPlain);
  TFileNameFilterObj mixed(TFileNameFilterObj::kFileNames, "(abc|x", Opts("r"));
  EXPECT_TRUE(mixed.FilterNameIsRegex());
  EXPECT_EQ(mixed.MatchMode(), TFileNameFilterObj::kRegex);
}

TEST(NameFilter, RegularExpressionsIgnoreTheProgramDefaults) {
  const TRegexDefaultsW saved = TRegexEngineW::Defaults();
  TRegexDefaultsW lazy = saved;
  lazy.DefaultModifierG = false;  // quantifiers take as little as they can
  lazy.DefaultModifierD = true;
  TRegexEngineW::SetDefaults(lazy);
  TFileNameFilterObj all(TFileNameFilterObj::kFileNames, "a.+", Opts("ra"));
  EXPECT_TRUE(all.IsNameAllowed("abc.txt"));
  TFileNameFilterObj accents(TFileNameFilterObj::kFileNames, "^e$", Opts("r"));
  EXPECT_FALSE(accents.IsNameAllowed("\xC3\xA9.txt"));
  TRegexEngineW::SetDefaults(saved);
}

TEST(NameFilter, WordsAndDiacritics) {
  const Case cases[] = {
      {"cat", "w", "the cat sat.txt", true},
      {"cat", "w", "concat.txt", false},
      {"cat", "p", "catalog.txt", true},
      {"cat", "p", "concat.txt", false},
      {"cat", "q", "concat.txt", true},
      {"cat", "q", "catalog.txt", false},
      {"cat", "wb", "cat and dog.txt", true},
      {"cat", "wb", "a cat.txt", false},
      {"cat", "we", "a cat.txt", true},
      {"cat", "we", "cat a.txt", false},
      {"<w>cat:dog", "", "cat dog.txt", true},
      {"<w>cat:dog", "", "cats dog.txt", false},
      {"resume", "d", "R\xC3\xA9sum\xC3\xA9.txt", true},
      {"r\xC3\xA9sum\xC3\xA9", "d", "resume.txt", true},
      {"resume", "", "r\xC3\xA9sum\xC3\xA9.txt", false},
      {"<d>resume", "", "r\xC3\xA9sum\xC3\xA9.txt", true},
      {"\xC3\x89T\xC3\x89", "", "\xC3\xA9t\xC3\xA9.txt", true},  // lower case of non-ASCII letters
  };
  RunCases(TFileNameFilterObj::kFileNames, cases, std::size(cases));
  const Case paths[] = {
      {"doc", "bw", "/x/doc-old/a.txt", true},
      {"doc", "bw", "/x/docs/a.txt", false},
  };
  RunCases(TFileNameFilterObj::kFolderPaths, paths, std::size(paths));
}

}  // namespace name_filter_test
}  // namespace orv
