/*
 * Checks how TTextInfo reads a text, from a file or from memory, and reports its encoding, line
 * break, counts and opening characters, and how ReplacePlaceholders puts those results into a
 * template. The fixture gives each test its own folder; Write puts exact bytes there and records
 * the path so that TearDown can delete the file. Some tests reuse one TTextInfo for several reads,
 * so their order matters: a failed read is judged by what it leaves of the previous result.
 */
#include "textfiles/textinfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "codepages/catalogue.h"
#include "core/dates.h"
#include "textfiles/test_util.h"

namespace orv {
namespace textinfo_test {

using test::Hex;

// A fresh folder for the files of one test, removed with them.
class TextInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X in place, so the pattern must be a writable array. If it fails,
    // the fatal assertion keeps the test body from running.
    char pattern[] = "/tmp/orvalis-textinfo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // rmdir removes only an empty folder, so the files go first. A file created without Write is
    // not in this list and would leave the folder behind.
    for (const std::string& path : files_) {
      chmod(path.c_str(), 0600);
      std::remove(path.c_str());
    }
    rmdir(folder_.c_str());
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "/" + name;
    // Binary mode keeps CR, LF and zero bytes as given. The stream is a temporary destroyed at the
    // end of this statement, so the file is closed before a test reads it or changes its mode.
    std::ofstream(path, std::ios::binary) << bytes;
    files_.push_back(path);
    return path;
  }

  std::string folder_;
  std::vector<std::string> files_;
};

// Writes the low byte first, after the mark FF FE: U+00E9 becomes E9 00. A character above U+FFFF
// arrives as two surrogate units, each written the same way.
std::string Utf16LeWithBom(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

struct Figures {
  std::int32_t encoding;
  bool bom;
  LineBreakId lineBreak;
  // In a text that is not empty, lines is one more than the number of breaks of the reported kind.
  // A word counts once a delimiter ends it, so an unfinished last word is left out.
  std::int64_t lines, chars, words;
  std::string firstChars;
};

void ExpectFigures(const TTextInfo& info, const Figures& f, const std::string& what) {
  EXPECT_EQ(info.Encoding(), f.encoding) << what;
  EXPECT_EQ(info.BOM(), f.bom) << what;
  EXPECT_EQ(info.LineBreak(), f.lineBreak) << what;
  EXPECT_EQ(info.Lines(), f.lines) << what;
  EXPECT_EQ(info.Chars(), f.chars) << what;
  EXPECT_EQ(info.Words(), f.words) << what;
  EXPECT_EQ(Hex(info.FirstChars()), Hex(f.firstChars)) << what;
}

TEST_F(TextInfoTest, FiguresOfFixtures) {
  // The literal is split after \x9F because a hex escape takes in all hex digits that follow, and
  // "e" is one. CR and LF count as separate characters: 12 + 2 + 13 + 2 = 29.
  const std::string utf8 = Write("utf8.txt", "Gr\xC3\xBC\xC3\x9F" "e, Welt!\r\nZweite Zeile.\r\n");
  const std::string utf16 = Write("utf16.txt", Utf16LeWithBom(u"one two.\nthr\u00E9\u00E9"));
  const std::string legacy = Write("legacy.txt", "  caf\xE9 cr\xE8me.\r\n");
  const std::string empty = Write("empty.txt", "");

  TTextInfo info({}, true);
  EXPECT_TRUE(info.ReadFile(utf8));
  ExpectFigures(info, {65001, false, kLineBreakCrLf, 3, 29, 4, "Gr\xC3\xBC\xC3\x9F" "e, Welt!\r\nZweite Zeile."}, "UTF-8");
  EXPECT_EQ(info.FileName(), utf8);
  EXPECT_EQ(info.EncodingAsStr(), GetCodePageDisplayName(65001, false, false));
  EXPECT_EQ(info.LineBreakAsStr(), "CRLF - Windows, DOS, OS/2, CP/M, Symbian, Palm, Atari (U+000D + U+000A)");
  EXPECT_EQ(info.LineBreakAsISOStr(), "crlf");
  EXPECT_EQ(info.ReplacePlaceholders("%enc%|%bom%|%encbom%"), "utf8|0|utf8");

  // The UTF-16 text is decoded before the test for control bytes: its zero bytes are no sign
  // of a binary file.
  EXPECT_TRUE(info.ReadFile(utf16));
  ExpectFigures(info, {1200, true, kLineBreakLf, 2, 14, 2, "one two.\nthr\xC3\xA9\xC3\xA9"}, "UTF-16 LE");

  // A legacy 8-bit file: read through the system ANSI page (Windows-1252 in the C locale).
  EXPECT_TRUE(info.ReadFile(legacy));
  ExpectFigures(info, {1, false, kLineBreakCrLf, 2, 15, 2, "caf\xC3\xA9 cr\xC3\xA8me."}, "legacy");
  EXPECT_EQ(info.ReplacePlaceholders("%enc%|%encbom%|%lb%"),
            GetCodePageIsoName(1, false, false) + "|" + GetCodePageIsoName(1, false, false) + "|crlf");

  EXPECT_TRUE(info.ReadFile(empty));
  // An empty file is a successful read with 0 lines, while a text without any break has 1.
  ExpectFigures(info, {0, false, kLineBreakUnknown, 0, 0, 0, ""}, "empty");
}

// A file's name is text in an info line: "%lines%" or "%size%" in it stays as written.
TEST_F(TextInfoTest, PlaceholdersInAFileNameAreText) {
  const std::string file = Write("%lines%%size%%enc%.txt", "a\nb\n");
  TTextInfo info({}, true);
  ASSERT_TRUE(info.ReadFile(file));
  EXPECT_EQ(info.ReplacePlaceholders("[%filename%] %lines% %size-b%"), "[%lines%%size%%enc%.txt] 3 4");
  EXPECT_EQ(info.ReplacePlaceholders("%name%|%ext%|%filepath%"),
            "%lines%%size%%enc%|txt|" + file);
  // Only the inner %lines% is a placeholder; the outer percent signs remain around its value 3.
  EXPECT_EQ(info.ReplacePlaceholders("%%lines%%"), "%3%");
}

TEST_F(TextInfoTest, LinesWordsAndCharacters) {
  struct Case {
    const char* what;
    std::string text;
    LineBreakId lineBreak;
    std::int64_t lines, chars, words;
  };
  const Case cases[] = {
      {"three lines", "a\r\nb\r\nc", kLineBreakCrLf, 3, 7, 2},
      {"final line break counts a line", "a\r\nb\r\nc\r\n", kLineBreakCrLf, 4, 9, 3},
      {"a lone LF inside CRLF lines", "a\nb\r\nc", kLineBreakCrLf, 2, 6, 2},
      {"no line break", "abc", kLineBreakUnknown, 1, 3, 0},
      {"two words, no final delimiter", "two words", kLineBreakUnknown, 1, 9, 1},
      {"two words and a full stop", "two words.", kLineBreakUnknown, 1, 10, 2},
      {"tab belongs to the word", "two\twords ", kLineBreakUnknown, 1, 10, 1},
      {"combining mark and broken bytes", "e\xCC\x81\xC3\xC3\xA9\xE2\x82", kLineBreakUnknown, 1, 6, 0},
      {"four-byte character", "\xF0\x9F\x98\x80!", kLineBreakUnknown, 1, 2, 1},
  };
  for (const Case& c : cases) {
    TTextInfo info({}, true);
    EXPECT_TRUE(info.ReadText(c.text)) << c.what;
    EXPECT_EQ(info.LineBreak(), c.lineBreak) << c.what;
    EXPECT_EQ(info.Lines(), c.lines) << c.what;
    EXPECT_EQ(info.Chars(), c.chars) << c.what;
    EXPECT_EQ(info.Words(), c.words) << c.what;
  }
  // The first 150 characters, trimmed.
  std::string longText = " \r\n";
  for (int i = 0; i < 200; ++i) longText += "\xC3\xA9";
  TTextInfo info({}, true);
  info.ReadText(longText);
  // The leading space, CR and LF use up 3 of the 150 characters before trimming, which leaves 147
  // of two bytes each.
  EXPECT_EQ(info.FirstChars().size(), 2u * 147u);
}

TEST_F(TextInfoTest, BinaryMissingAndUnreadable) {
  // The explicit length 9 is needed because the zero byte would otherwise end the string after
  // "text".
  const std::string binary = Write("binary.dat", std::string("text\0more", 9));
  const std::string text = Write("text.txt", "a b.\n");
  TTextInfo info({}, true);
  EXPECT_FALSE(info.ReadFile(binary));
  EXPECT_EQ(info.Encoding(), 6);
  EXPECT_EQ(info.LineBreak(), kLineBreakBinary);
  EXPECT_EQ(info.Lines(), 0);
  EXPECT_EQ(info.Chars(), 0);
  EXPECT_EQ(info.ReplacePlaceholders("%lb%"), "binary");

  // A missing file changes nothing.
  EXPECT_TRUE(info.ReadFile(text));
  EXPECT_FALSE(info.ReadFile(folder_ + "/missing.txt"));
  EXPECT_FALSE(info.ReadFile(folder_));
  EXPECT_EQ(info.FileName(), text);
  EXPECT_EQ(info.Lines(), 2);

  // A file that cannot be read gives false with the fields cleared.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from reading";
  const std::string locked = Write("locked.txt", "x y.\r\n");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  EXPECT_FALSE(info.ReadFile(locked));
  // Unlike a missing file, an unreadable one replaces the previous file name.
  EXPECT_EQ(info.FileName(), locked);
  ExpectFigures(info, {0, false, 0, 0, 0, 0, ""}, "unreadable");
}

// A Unicode form without mark whose characters hold zero low bytes (U+3000, U+4E00) is
// text in that form, not binary.
TEST_F(TextInfoTest, UnicodeFormsWithoutMarkAreText) {
  const std::u32string text = U"日本語　テキスト abc\r\n一行\r\n";
  std::string le16, le32;
  for (char32_t c : text) {
    // Two bytes hold each character only because the whole text lies below U+10000. U+3000 becomes
    // 00 30, which puts a zero byte first.
    le16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    le32 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8), '\0', '\0'};
  }
  const struct {
    const char* name;
    std::string bytes;
    std::int32_t encoding;
  } cases[] = {{"le16.txt", le16, 1200}, {"le32.txt", le32, 12000}};
  for (const auto& c : cases) {
    TTextInfo info(Write(c.name, c.bytes), true);
    // The three words end at the ASCII space and the two line breaks; U+3000 ends none, or there
    // would be four.
    ExpectFigures(info, {c.encoding, false, kLineBreakCrLf, 3, 18, 3, "日本語　テキスト abc\r\n一行"}, c.name);
  }
}

TEST_F(TextInfoTest, CountsOnlyOnRequest) {
  const std::string path = Write("bom.txt", "\xEF\xBB\xBFone two.\r\n");
  TTextInfo info(path, false);
  EXPECT_EQ(info.Encoding(), 65001);
  EXPECT_TRUE(info.BOM());
  EXPECT_EQ(info.LineBreak(), kLineBreakCrLf);
  // Without the request for counts these stay 0, although the text has two lines and two finished
  // words.
  EXPECT_EQ(info.Lines(), 0);
  EXPECT_EQ(info.Chars(), 0);
  EXPECT_EQ(info.Words(), 0);
  EXPECT_EQ(info.FirstChars(), "");
  info.SetTag(42);
  info.Clear();
  // Clear resets what was read but keeps the tag set by the caller.
  EXPECT_EQ(info.Tag(), 42);
  EXPECT_EQ(info.FileName(), "");
  EXPECT_EQ(info.LineBreak(), 0u);
}

TEST_F(TextInfoTest, TemplateWithEveryPlaceholder) {
  const std::string path = Write("report 2024.txt", Utf16LeWithBom(u"one two.\nthree"));
  TTextInfo info(path, true);
  // A fixed clock, the last moment of a year: the placeholders show its time, whenever the test runs.
  info.SetClock([] {
    TDateTime value = 0;
    // The 999 milliseconds must be cut off: rounding to the next second would turn every
    // placeholder over to 2032.
    EXPECT_TRUE(TryEncodeDateTime({2031, 12, 31, 23, 59, 59, 999}, value));
    return value;
  });
  const std::string iso = GetCodePageIsoName(1200, false, false);
  EXPECT_EQ(info.ReplacePlaceholders("%enc%|%bom%|%encbom%|%lb%|%lines%|%chars%|%words%"),
            iso + "|1|" + iso + " bom|lf|2|14|2");
  EXPECT_EQ(info.ReplacePlaceholders("%filename%|%name%|%ext%|%folder-1%|%size%|%size-b%"),
            "report 2024.txt|report 2024|txt|" + folder_.substr(5) + "|30 Byte|30");
  EXPECT_EQ(info.ReplacePlaceholders("%YYYY%|%MM%|%DD%|%HH%|%II%|%SS%|%YY%"), "2031|12|31|23|59|59|31");
  EXPECT_EQ(info.ReplacePlaceholders("no placeholders"), "no placeholders");
  // A single percent sign and an unknown name pass through unchanged.
  EXPECT_EQ(info.ReplacePlaceholders("100% %other%"), "100% %other%");

  // Without a file the file and size placeholders stay.
  TTextInfo text({}, true);
  text.ReadText("x");
  EXPECT_EQ(text.ReplacePlaceholders("%size%|%filename%|%lines%"), "%size%|%filename%|1");
}

}  // namespace textinfo_test
}  // namespace orv
