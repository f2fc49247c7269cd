/*
 * Checks how code page settings turn into a decision about the file to write. A manager holds the
 * target page and the mark mode; the detected page and mark, set by hand or read from a file, then
 * settle which page and mark are written and whether that is a change. Two free functions are
 * tested as well: one words a message about characters a page cannot hold, the other lists the
 * letters of languages given by code.
 */
#include "textfiles/codepage_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace orv {
namespace codepage_settings_test {

TEST(CodePageSettings, TargetAndByteOrderMark) {
  TCodePageManagerObj manager(3, 4, 3);
  EXPECT_EQ(manager.ReplacementForNonStorableChars(), "?");
  EXPECT_EQ(manager.DetectedCodePage(), kCodePageNotDetected);
  EXPECT_FALSE(manager.DetectedBom());
  EXPECT_EQ(manager.GetTargetCodePage(), 5);  // keep before any detection

  struct Case {
    const char* what;
    std::int32_t target, bomMode, detected;
    bool detectedBom;
    std::int32_t targetCodePage;
    bool writeBom, changing;
  };
  // Target 4 keeps the detected page and mode 3 the detected mark. A different page or a different
  // mark is a change. Detected 0 with target 4 gives 65001 and no change, whereas 65001 given
  // outright for the same file counts as one. A given target is returned as it stands, 1 staying
  // 1; only the comparison resolves it.
  const Case cases[] = {
      {"keep a US-ASCII file: written as UTF-8, no change", 4, 3, 0, false, 65001, false, false},
      {"keep a legacy page", 4, 3, 1252, false, 1252, false, false},
      {"keep the page, drop the mark", 4, 2, 65001, true, 65001, false, true},
      {"keep the page, add a mark", 4, 1, 65001, false, 65001, true, true},
      {"mode 0 writes a mark like 1", 4, 0, 65001, true, 65001, true, false},
      {"unknown mode writes none", 4, 7, 65001, true, 65001, false, true},
      {"new page", 1200, 3, 65001, true, 1200, true, true},
      {"given page equal to the detected one", 65001, 3, 65001, false, 65001, false, false},
      {"given UTF-8 for a US-ASCII file", 65001, 3, 0, false, 65001, false, true},
      // Pages are compared as they convert: "ansi" is the page it stands for.
      {"ANSI read, its page given", GetAnsiCodePage(), 3, 1, false, GetAnsiCodePage(), false, false},
      {"its page read, ANSI given", 1, 3, GetAnsiCodePage(), false, 1, false, false},
      {"WIN-ANSI read, ANSI given", 1, 3, 2, false, 1, false, false},
      {"ANSI read, another page given", GetAnsiCodePage() == 1253 ? 1252 : 1253, 3, 1, false,
       GetAnsiCodePage() == 1253 ? 1252 : 1253, false, true},
      {"UTF-32LE read, UCS-4 LE given", 12010, 3, 12000, false, 12010, false, false},
      {"UTF-16LE read, UCS-2 LE given: another page", 13491, 3, 1200, false, 13491, false, true},
  };
  for (const Case& c : cases) {
    TCodePageManagerObj m(3, c.target, c.bomMode);
    m.SetDetectedCodePage(c.detected);
    m.SetDetectedBom(c.detectedBom);
    EXPECT_EQ(m.GetTargetCodePage(), c.targetCodePage) << c.what;
    EXPECT_EQ(m.GetWriteBom(), c.writeBom) << c.what;
    EXPECT_EQ(m.IsChanging(), c.changing) << c.what;
  }
}

TEST(CodePageSettings, ReplacementStorable) {
  TCodePageManagerObj manager(3, 4, 3);
  for (const char* replacement : {"", " ", "?", "_", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    manager.SetReplacementForNonStorableChars(replacement);
    EXPECT_TRUE(manager.IsReplacementStorable()) << replacement;  // no concrete page yet
  }
  manager.SetTargetCodePage(0);  // US-ASCII
  manager.SetReplacementForNonStorableChars("\xE2\x82\xAC");
  EXPECT_FALSE(manager.IsReplacementStorable());
  manager.SetReplacementForNonStorableChars("_");
  EXPECT_TRUE(manager.IsReplacementStorable());
  manager.SetTargetCodePage(65001);
  manager.SetReplacementForNonStorableChars("\xF0\x9F\x98\x80  ");
  EXPECT_TRUE(manager.IsReplacementStorable());
  // Keep resolves to UTF-8 here, so the emoji set above still passes; tested against the detected
  // US-ASCII it would fail.
  manager.SetTargetCodePage(4);
  manager.SetDetectedCodePage(0);  // keep a US-ASCII file: UTF-8
  EXPECT_TRUE(manager.IsReplacementStorable());
}

TEST(CodePageSettings, DetectFile) {
  char folder[] = "/tmp/orvalis-cpset-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/bom.txt";
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // DetectFile opens it.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBFtext";
  TCodePageManagerObj manager(3, 4, 3);
  EXPECT_TRUE(manager.DetectFile(path));
  EXPECT_EQ(manager.DetectedCodePage(), 65001);
  EXPECT_TRUE(manager.DetectedBom());
  EXPECT_FALSE(manager.IsChanging());
  std::remove(path.c_str());
  rmdir(folder);
}

TEST(CodePageSettings, CharListMessage) {
  const char* one = "<C> cannot be stored in <E> (<F>)";
  const char* some = "<C1> and <C2> cannot be stored in <E> (<F>)";
  const char* many = "<C> and more cannot be stored in <E> (<F>)";
  struct Case {
    const char* what;
    TStrArray chars;
    std::int32_t maxCount;
    std::string expected;
  };
  // Below the limit all entries are listed, the last one after "and". Two entries at a limit of 2
  // take the "more" text, but a single entry keeps its own text even at a limit of 1. <F> receives
  // only the name after the last slash.
  const Case cases[] = {
      {"one entry", {"x"}, 1, "x cannot be stored in WIN-1252 (a.txt)"},
      {"three of at most 15", {"x", "y", "z (U+007A)"}, 15, "x, y and z (U+007A) cannot be stored in WIN-1252 (a.txt)"},
      {"cut at the limit", {"x", "y"}, 2, "x, y and more cannot be stored in WIN-1252 (a.txt)"},
      {"no entries: message kept", {}, 15, "kept WIN-1252 a.txt"},
      {"no entries, no limit", {}, 0, "kept WIN-1252 a.txt"},
  };
  for (const Case& c : cases) {
    // This goes in and out: with no entries the text already here is the pattern, so it is set
    // anew for each row.
    std::string message = "kept <E> <F>";
    FormatCharListMessage(one, some, many, "WIN-1252", "/home/u/dir.d/a.txt", c.chars, c.maxCount, message);
    EXPECT_EQ(message, c.expected) << c.what;
  }
  std::string message;
  // The entry is put in before <E> is replaced, so an entry that reads <E> ends up as the page
  // name too: <C> becomes <E>, then UTF-7.
  FormatCharListMessage(one, some, many, "UTF-7", "plain.txt", {"<E>"}, 15, message);
  EXPECT_EQ(message, "UTF-7 cannot be stored in UTF-7 (plain.txt)");
}

TEST(CodePageSettings, LanguageLetters) {
  const std::string ascii = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // The old content shows that the result is replaced, not added to. A code without extra letters
  // gives an empty string, without even the plain alphabet.
  std::string letters = "old";
  GetLanguageLetters("en", letters);
  EXPECT_EQ(letters, "");
  GetLanguageLetters("", letters);
  EXPECT_EQ(letters, "");
  GetLanguageLetters("pl,de", letters);  // table order, not text order
  EXPECT_EQ(letters,
            "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"
            "\xC4\x84\xC4\x86\xC4\x98\xC5\x81\xC5\x83\xC3\x93\xC5\x9A\xC5\xB9\xC5\xBB"
            "\xC4\x85\xC4\x87\xC4\x99\xC5\x82\xC5\x84\xC3\xB3\xC5\x9B\xC5\xBA\xC5\xBC" +
                ascii);
  GetLanguageLetters("tr", letters);
  EXPECT_NE(letters.find("\xC4\x9Fi\xCC\x87\xC3\xAE"), std::string::npos);  // i with a combining dot
  EXPECT_EQ(letters.substr(letters.size() - ascii.size()), ascii);
  GetLanguageLetters("desvfr", letters);  // codes are found anywhere: de, es, sv and fr
  EXPECT_EQ(letters.substr(0, 14), "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F");
  // The parts of the four codes add up to 110 bytes, and the 52 plain letters follow once, not
  // once per code: 162 in all. The first 14 bytes are seven German letters of two bytes each.
  EXPECT_EQ(letters.size(), 14u + 56u + 28u + 12u + ascii.size());
}

}  // namespace codepage_settings_test
}  // namespace orv
