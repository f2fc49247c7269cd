/*
 * Checks line break handling: the table that ties ids to characters, names and keywords, detection
 * of a text's own line break, splitting and counting, parsing and formatting of parameter strings,
 * and conversion. Expected values are mostly literal tables, with Hex applied to byte strings so
 * that a mismatch shows control bytes. Detection and conversion are also compared on random input
 * with slow, simple reference functions. The converter is run on whole texts and on texts fed in
 * pieces, where Finish must follow the last Feed and the output has to be the same however the
 * text was cut.
 */
#include "textfiles/linebreaks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/utf8.h"
#include "textfiles/test_util.h"

namespace orv {
namespace linebreaks_test {

using test::Hex;

TEST(LineBreakTable, CharsNamesAndKeywords) {
  struct Case {
    LineBreakId id;
    std::string chars;
    const char* friendly;
    const char* plain;
    const char* keyword;
  };
  // Ids without characters of their own still yield CR LF, and so do unlisted ids such as 8 and 0;
  // 7 and 130 are the rows that yield an empty string. Characters are given as stored bytes: NEL
  // is the UTF-8 pair C2 85, while EOL is the single byte 9B.
  const Case cases[] = {
      {1, "\r\n", "Unknown", "UNKOWN", "unknown"},
      {2, "\r\n", "Auto Detect", "AUTO", "auto"},
      {3, "\r\n", "Keep", "KEEP", "keep"},
      {4, "\n", "System", "SYSTEM", "system"},  // the platform's line break is LF
      {5, "\r\n", "BINARY", "BINARY", "binary"},
      {6, "\x06", "RNL - EBCDIC Require New Line (U+0006)", "RNL - EBCDIC Require New Line (U+0006)", "rnl"},
      {7, "", "No Linebreak Character", "NO LINEBREAK", "nochar"},
      {9, "\t", "TAB - Horizontal Tab (U+0009)", "TAB - Horizontal Tab (U+0009)", "tab"},
      {10, "\n", "LF - Unix, Linux, macOS, Mac OS X, Android, AmigaOS, BSD (U+000A)",
       "LF - Unix, Linux, macOS, Mac OS X, Android, AmigaOS, BSD (U+000A)", "lf"},
      {13, "\r", "CR - Classic Mac OS, Apple II, Commodore C64, OS-9 (U+000D)",
       "CR - Classic Mac OS, Apple II, Commodore C64, OS-9 (U+000D)", "cr"},
      {21, "\x15", "NL - EBCDIC New Line - IBM Mainframe Systems (U+0015)",
       "NL - EBCDIC New Line - IBM Mainframe Systems (U+0015)", "nl"},
      {37, "%", "LF - EBCDIC Line Feed (U+0025)", "LF - EBCDIC Line Feed (U+0025)", "lf_ebcdic"},
      {85, "\xC2\x85", "NEL - Unicode Next Line (U+0085)", "NEL - Unicode Next Line (U+0085)", "nel"},
      {155, "\x9B", "EOL - ATASCII End Of Line (U+009B)", "EOL - ATASCII End Of Line (U+009B)", "eol"},
      {1310, "\r\n", "CRLF - Windows, DOS, OS/2, CP/M, Symbian, Palm, Atari (U+000D + U+000A)",
       "CRLF - Windows, DOS, OS/2, CP/M, Symbian, Palm, Atari (U+000D + U+000A)", "crlf"},
      {2028, "\xE2\x80\xA8", "LS - Unicode Line Separator (U+2028)", "LS - Unicode Line Separator (U+2028)", "ls"},
      {2029, "\xE2\x80\xA9", "PS - Unicode Paragraph Separator (U+2029)", "PS - Unicode Paragraph Separator (U+2029)",
       "ps"},
      {110, "\r\n", "Unknown", "UNKOWN", "unknown"},
      {121, "\r\n", "Unknown", "UNKOWN", "unknown"},
      {130, "", "Unknown", "UNKOWN", "unknown"},
      {8, "\r\n", "Unknown", "UNKOWN", "unknown"},
      {0, "\r\n", "Unknown", "UNKOWN", "unknown"},
  };
  // Each row checks four lookups for one id, and the id is added to the message because several
  // rows share the same expected texts.
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(LineBreakIdToChars(c.id)), Hex(c.chars)) << c.id;
    EXPECT_EQ(GetLineBreakDisplayName(static_cast<std::int32_t>(c.id), true), c.friendly) << c.id;
    EXPECT_EQ(GetLineBreakDisplayName(static_cast<std::int32_t>(c.id), false), c.plain) << c.id;
    EXPECT_EQ(GetLineBreakKeyword(c.id), c.keyword) << c.id;
  }
  // The display name takes a signed number, so a negative value must fall back to the unknown name
  // as well.
  EXPECT_EQ(GetLineBreakDisplayName(-5, true), "Unknown");
}

// The second argument is what comes back when the characters match no line break. Two CR LF in a
// row are not one line break and give 99, but an empty string is a match of its own and gives the
// no-character id.
TEST(LineBreakTable, CharsToId) {
  EXPECT_EQ(LineBreakCharsToId("", 99), kLineBreakNoChar);
  EXPECT_EQ(LineBreakCharsToId("\r\n\r\n", 99), 99u);
  // Several ids map to CR LF, among them auto, keep and binary; the way back must settle on the CR
  // LF id.
  EXPECT_EQ(LineBreakCharsToId("\r\n", 99), kLineBreakCrLf);
  EXPECT_EQ(LineBreakCharsToId("\t", 99), kLineBreakTab);
  EXPECT_EQ(LineBreakCharsToId("%", 99), kLineBreakLfEbcdic);
  EXPECT_EQ(LineBreakCharsToId("\x9B", 99), kLineBreakEol);
  EXPECT_EQ(LineBreakCharsToId("\xE2\x80\xA9", 99), kLineBreakPs);
  EXPECT_EQ(LineBreakCharsToId(";", 99), 99u);
  // Every real line break except the system one (its LF belongs to id 10) comes back.
  for (LineBreakId id : {6u, 10u, 11u, 12u, 13u, 21u, 29u, 30u, 31u, 37u, 85u, 155u, 1310u, 2028u, 2029u})
    EXPECT_EQ(LineBreakCharsToId(LineBreakIdToChars(id), 0), id);
}

// Sweeps the whole range past the largest id, 2029, so an id that wrongly counts as real is caught
// too. Tab (9) has a character and a keyword but is not real, whereas system (4) is.
TEST(LineBreakTable, RealIds) {
  for (LineBreakId id = 0; id < 3000; ++id) {
    const bool expected = id == 4 || id == 6 || id == 10 || id == 11 || id == 12 || id == 13 || id == 21 ||
                          id == 29 || id == 30 || id == 31 || id == 37 || id == 85 || id == 155 || id == 1310 ||
                          id == 2028 || id == 2029;
    EXPECT_EQ(IsRealLineBreakId(id), expected) << id;
  }
}

// Detection goes by rank and not by position: CR LF, LF, CR, NL, FF, NEL, LS, PS, VT. The "beats"
// rows therefore put the weaker kind first in the text. When none of these occurs the result is 1,
// the unknown id.
TEST(DetectLineBreak, Priorities) {
  struct Case {
    const char* what;
    std::string text;
    LineBreakId expected;
  };
  // Literals such as "a\x15" "b" are split because a hex escape takes in all hex digits that
  // follow, so an unsplit b would become part of the number. The over-long row holds E0 82 85,
  // which carries the value 85 in three bytes but is not well-formed UTF-8.
  const Case cases[] = {
      {"empty", "", 1},
      {"no line break", "abc def", 1},
      {"lone LF before CRLF", "a\nb\r\nc", 1310},
      {"lone CR before lone LF", "a\rb\nc", 10},
      {"CR alone", "a\rb", 13},
      {"CR at the very end", "ab\r", 13},
      {"LF then CR at the end", "\nab\r", 10},
      {"CRLF at the very end", "ab\r\r\r\n", 1310},
      {"CRLF far behind LFs", std::string(5000, '\n') + "\r\n", 1310},
      {"EBCDIC NL", "a\x15" "b", 21},
      {"NL beats FF", "\x0C\x15", 21},
      {"FF", "a\x0C" "b", 12},
      {"FF beats NEL", "\xC2\x85\x0C", 12},
      {"NEL", "a\xC2\x85" "b", 85},
      {"NEL beats LS", "\xE2\x80\xA8\xC2\x85", 85},
      {"LS", "\xE2\x80\xA8", 2028},
      {"LS beats PS", "\xE2\x80\xA9\xE2\x80\xA8", 2028},
      {"PS", "\xE2\x80\xA9", 2029},
      {"PS beats VT", "\x0B\xE2\x80\xA9", 2029},
      {"VT", "a\x0B", 11},
      {"never detected", "\x06\x1D\x1E\x1F%\x9B\t", 1},
      {"NEL bytes cut", "\xC2", 1},
      {"LS bytes cut", "\xE2\x80", 1},
      {"over-long NEL is not NEL", "\xE0\x82\x85", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectLineBreakInText(c.text), c.expected) << c.what;
}

TEST(DetectLineBreak, CrLfAcrossScanBlocks) {
  // The scan for CR LF works in blocks; a pair cut by a block edge still counts.
  for (std::size_t offset : {1u, 15u, 16u, 63u, 64u, 4094u, 4095u, 4096u, 4097u, 8191u, 8192u}) {
    // With offset 4095 the CR is byte 4095 and the LF byte 4096, so an edge at 4096 falls between
    // them. The neighbouring offsets put the pair just before or just after such an edge.
    const std::string before(offset, 'x');
    EXPECT_EQ(DetectLineBreakInText(before + "\r\n"), kLineBreakCrLf) << offset;
    // The leading CR moves the pair on by one byte and is itself a lone CR, which must not end the
    // search before the pair is found.
    EXPECT_EQ(DetectLineBreakInText("\r" + before + "\r\n"), kLineBreakCrLf) << offset;
    // CR and LF are both present but separated by one character, so this must not be taken for a
    // pair; LF then wins over CR.
    EXPECT_EQ(DetectLineBreakInText(before + "\r" + "x\n"), kLineBreakLf) << offset;
    // Here the CR is the last byte, with no following byte to compare.
    EXPECT_EQ(DetectLineBreakInText(before + "\r"), kLineBreakCr) << offset;
  }
}

// The later kinds by walking the decoded characters, as the reference for the byte searches.
LineBreakId ReferenceDetect(const std::string& text) {
  // These four are ASCII, and an ASCII byte never occurs inside a multi-byte UTF-8 character, so a
  // plain byte search is exact for them. The order of the returns is the order of rank.
  if (text.find("\r\n") != std::string::npos) return 1310;
  if (text.find('\n') != std::string::npos) return 10;
  if (text.find('\r') != std::string::npos) return 13;
  if (text.find('\x15') != std::string::npos) return 21;
  // Records which kinds occur instead of returning at the first hit, since a later character may
  // outrank an earlier one. For VT followed by PS, seen[4] is set first and then seen[3], and the
  // final loop returns 2029.
  bool seen[5] = {};
  // Must stay in step with ids below: the same index means the same kind, and a lower index ranks
  // higher.
  const char32_t wanted[5] = {0x0C, 0x85, 0x2028, 0x2029, 0x0B};
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    // A byte taken alone (a stray 0x85) is a broken byte, not the character.
    for (int k = 0; k < 5; ++k) seen[k] = seen[k] || (cp.wellFormed && cp.value == wanted[k]);
    // The walk moves on by the decoded size, for broken bytes too, so it ends only if that size is
    // at least one.
    pos += cp.size;
  }
  const LineBreakId ids[5] = {12, 85, 2028, 2029, 11};
  for (int k = 0; k < 5; ++k)
    if (seen[k]) return ids[k];
  return 1;
}

TEST(DetectLineBreak, MatchesTheDecodingWalkOnRandomTexts) {
  // Made of pieces of NEL, LS and PS together with lead bytes that fit none of them, so short
  // texts often hold whole, cut and broken sequences. The brace list adds no terminating zero, so
  // sizeof is the number of choices.
  const char alphabet[] = {'a', '\x15', '\x0C', '\x0B', '\xC2', '\x85', '\xE2', '\x80', '\xA8', '\xA9', '\xE0', '\xF0'};
  std::mt19937 rng(1234);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = static_cast<int>(rng() % 9);
    for (int i = 0; i < length; ++i) text.push_back(alphabet[rng() % sizeof alphabet]);
    // CR and LF outrank the other kinds and would hide them, so about one text in eight gets just
    // one of the two. The position may equal the size, which appends.
    if (rng() % 8 == 0) text.insert(rng() % (text.size() + 1), 1, "\r\n"[rng() % 2]);
    ASSERT_EQ(DetectLineBreakInText(text), ReferenceDetect(text)) << Hex(text);
  }
}

TEST(LineBreakText, OwnLineBreakSplitAndCount) {
  // A text without any line break reports CR LF as its own.
  EXPECT_EQ(Hex(GetTextLineBreakChars("no break")), Hex("\r\n"));
  TStrArray lines = {"x"};
  // Splitting appends to the array, and the result is the array's new size: one line was there,
  // one is added, so 2.
  EXPECT_EQ(SplitTextByOwnLineBreak(lines, "no break"), 2);
  EXPECT_EQ(lines, (TStrArray{"x", "no break"}));
  lines.clear();
  // A line break at the end opens one more line, which is empty.
  EXPECT_EQ(SplitTextByOwnLineBreak(lines, "only\r\n"), 2);
  EXPECT_EQ(lines, (TStrArray{"only", ""}));
  lines.clear();
  SplitTextByOwnLineBreak(lines, "a\nb\r\nc");  // a lone LF stays inside its line
  EXPECT_EQ(Hex(lines), Hex(TStrArray{"a\nb", "c"}));

  EXPECT_EQ(CountLineBreaks("a\r\nb\r\n", kLineBreakCrLf), 2);
  // Counting LF or CR in a CR LF text counts the single bytes, so the halves of pairs are
  // included.
  EXPECT_EQ(CountLineBreaks("a\r\nb\r\n", kLineBreakLf), 2);
  EXPECT_EQ(CountLineBreaks("a\r\nb\r\n", kLineBreakCr), 2);
  EXPECT_EQ(CountLineBreaks("a\r\nb\n", kLineBreakNoChar), 0);
  EXPECT_EQ(CountLineBreaks("a\r\nb\n", kLineBreakFixedLength), 0);
  EXPECT_EQ(CountLineBreaks("a\r\nb\n\r\n", kLineBreakCustomStr), 2);  // counts CRLF
  // The text ends with the first two bytes of a third LS, which must not count.
  EXPECT_EQ(CountLineBreaks("\xE2\x80\xA8\xE2\x80\xA8x\xE2\x80", kLineBreakLs), 2);
  EXPECT_EQ(CountLineBreaks("", kLineBreakLf), 0);
}

TEST(LineBreakKeys, KeyToId) {
  // Keys are trimmed and compared without regard to case; the second argument is returned when the
  // key is not accepted.
  EXPECT_EQ(LineBreakKeyToId("  CRLF\t", 0), kLineBreakCrLf);
  // The keyword nochar is not accepted here, though the parameter parser takes it, and %tab% below
  // differs in the same way. That is why id 7 is absent from the read-back loop.
  EXPECT_EQ(LineBreakKeyToId("nochar", 77), 77u);
  EXPECT_EQ(LineBreakKeyToId("binary", 0), kLineBreakBinary);
  EXPECT_EQ(LineBreakKeyToId("Unknown", 0), kLineBreakUnknown);
  EXPECT_EQ(LineBreakKeyToId("AutoDetect", 0), kLineBreakAuto);
  EXPECT_EQ(LineBreakKeyToId("auto", 0), kLineBreakAuto);
  EXPECT_EQ(LineBreakKeyToId("LF_EBCDIC", 0), kLineBreakLfEbcdic);
  EXPECT_EQ(LineBreakKeyToId("%tab%", 5), 5u);
  EXPECT_EQ(LineBreakKeyToId("customstr-x", 5), 5u);
  EXPECT_EQ(LineBreakKeyToId("", 5), 5u);
  // Every keyword of a named id is read back.
  for (LineBreakId id : {1u, 2u, 3u, 4u, 5u, 6u, 9u, 10u, 11u, 12u, 13u, 21u, 29u, 30u, 31u, 37u, 85u, 155u, 1310u,
                         2028u, 2029u})
    EXPECT_EQ(LineBreakKeyToId(GetLineBreakKeyword(id), 0), id) << id;
}

TEST(LineBreakParams, Parse) {
  struct Case {
    const char* what;
    std::string s;
    bool ok;
    LineBreakId id;
    std::string customStr;
    std::int32_t customInt;
  };
  // Plain keywords are trimmed, but a value form must start right at its prefix. The value is
  // everything after the first dash, unchanged: "fixedlength--4" gives -4 and "CUSTOMSTR-A-B"
  // gives "A-B". A length that is no number, or does not fit 32 bits, gives 0 and parsing still
  // succeeds.
  const Case cases[] = {
      {"keyword trimmed and lowered", " CrLf ", true, 1310, "", 0},
      {"nochar", "nochar", true, 7, "", 0},
      {"percent tab", "%TAB%", true, 9, "", 0},
      {"binary refused", "binary", false, 1, "", 0},
      {"unknown refused", "unknown", false, 1, "", 0},
      {"autodetect refused", "autodetect", false, 1, "", 0},
      {"no keyword, no dash", "whatever", false, 1, "", 0},
      {"prefix in capitals, value keeps case and dash", "CUSTOMSTR-A-B", true, 110, "A-B", 0},
      {"custom strings", "customstrs-a,b", true, 111, "a,b", 0},
      {"code point", "customcp-13,10", true, 120, "13,10", 0},
      {"code points", "customcps-\"13,10\",133", true, 121, "\"13,10\",133", 0},
      {"value untrimmed", "customstr- x ", true, 110, " x ", 0},
      {"empty value", "customstr-", true, 110, "", 0},
      {"fixed length", "fixedlength-72", true, 130, "", 72},
      {"fixed length negative", "fixedlength--4", true, 130, "", -4},
      {"fixed length non-number", "fixedlength-abc", true, 130, "", 0},
      {"fixed length blank", "fixedlength- 5", true, 130, "", 0},
      {"fixed length too large", "fixedlength-99999999999", true, 130, "", 0},
      {"blank before prefix", " customstr-x", false, 1, "", 0},
      {"other prefix", "custom-x", false, 1, "", 0},
  };
  for (const Case& c : cases) {
    // The outputs start with values no row expects, which proves that they are all written, even
    // on refusal, when they become 1, an empty string and 0.
    LineBreakId id = 42;
    std::string customStr = "old";
    std::int32_t customInt = 42;
    EXPECT_EQ(ParseLineBreakParamStr(c.s, id, customStr, customInt), c.ok) << c.what;
    EXPECT_EQ(id, c.id) << c.what;
    EXPECT_EQ(customStr, c.customStr) << c.what;
    EXPECT_EQ(customInt, c.customInt) << c.what;
  }
}

TEST(LineBreakParams, FormatAndRoundTrip) {
  std::string s = "old";
  EXPECT_FALSE(FormatLineBreakParamStr(5, "", 0, s));
  // A refused id clears the output instead of leaving the old text in it.
  EXPECT_EQ(s, "");
  EXPECT_FALSE(FormatLineBreakParamStr(1, "", 0, s));
  EXPECT_FALSE(FormatLineBreakParamStr(8, "", 0, s));
  // Only the value that belongs to the id is used: the string is dropped for a fixed length, and
  // the number 3 is dropped for the custom strings below.
  EXPECT_TRUE(FormatLineBreakParamStr(130, "ignored", 72, s));
  EXPECT_EQ(s, "fixedlength-72");
  EXPECT_TRUE(FormatLineBreakParamStr(9, "", 0, s));
  EXPECT_EQ(s, "tab");
  EXPECT_TRUE(FormatLineBreakParamStr(111, "a,B", 3, s));
  EXPECT_EQ(s, "customstrs-a,B");
  for (LineBreakId id : {2u, 3u, 4u, 6u, 7u, 9u, 10u, 11u, 12u, 13u, 21u, 29u, 30u, 31u, 37u, 85u, 155u, 1310u, 2028u,
                         2029u, 110u, 111u, 120u, 121u, 130u}) {
    // Of the ids in this loop, the range 110 to 130 holds just the five that carry a value.
    const bool valueForm = id >= 110 && id <= 130;
    // "X-y" has a dash and mixed case, so splitting at the wrong dash or lowering the value would
    // show up. The -7 gives "fixedlength--7", where the second dash is the sign.
    ASSERT_TRUE(FormatLineBreakParamStr(id, valueForm && id != 130 ? "X-y" : "", id == 130 ? -7 : 0, s)) << id;
    LineBreakId back = 0;
    std::string customStr;
    std::int32_t customInt = 0;
    ASSERT_TRUE(ParseLineBreakParamStr(s, back, customStr, customInt)) << s;
    EXPECT_EQ(back, id) << s;
    EXPECT_EQ(customStr, valueForm && id != 130 ? "X-y" : "") << s;
    EXPECT_EQ(customInt, id == 130 ? -7 : 0) << s;
  }
}

TEST(LineBreakParams, ChooserListsAndItems) {
  // The old entry must vanish, as the list is replaced and not extended.
  TIntArray ids = {99};
  GetLineBreakIdList(false, ids);
  EXPECT_EQ(ids, (TIntArray{1310, 10, 13}));
  GetLineBreakIdList(true, ids);
  // The full list keeps the three common ids in front and holds the real ids except system (4).
  EXPECT_EQ(ids, (TIntArray{1310, 10, 13, 21, 6, 37, 155, 29, 30, 31, 12, 85, 2028, 2029, 11}));

  TLineBreakParamArray items(3);
  GetLineBreakParamItems(true, true, true, true, true, true, true, true, true, true, true, true, items);
  std::string keys;
  // Joins the keys into one string, so a single comparison covers order, completeness and the need
  // for a value, which is marked by a star.
  for (const TLineBreakParamItem& item : items) keys += item.Key + (item.NeedsValue ? "* " : " ");
  EXPECT_EQ(keys,
            "auto keep system crlf lf cr nl rnl lf_ebcdic eol gs rs us ff nel ls ps vt tab customstr-* customcp-* "
            "customstrs-* customcps-* fixedlength-* nochar ");
  // Stops the test on a wrong size, because the lines below index up to 24.
  ASSERT_EQ(items.size(), 25u);
  EXPECT_EQ(items[0].Caption, "AUTO");
  EXPECT_EQ(items[2].Caption, "SYSTEM");
  EXPECT_EQ(items[3].Caption, "CRLF - Windows, DOS, OS/2, CP/M, Symbian, Palm, Atari (U+000D + U+000A)");
  // The chooser has captions of its own for some items: tab is shown as "Tab" here, not with the
  // longer name from the table.
  EXPECT_EQ(items[18].Caption, "Tab");
  EXPECT_EQ(items[19].Caption, "Custom String");
  EXPECT_EQ(items[20].Caption, "Code Point(s)");
  EXPECT_EQ(items[21].Caption, "Custom Strings");
  EXPECT_EQ(items[22].Caption, "Code Points");
  EXPECT_EQ(items[23].Caption, "Fixed Line Length");
  EXPECT_EQ(items[24].Caption, "No Linebreak Character");
  EXPECT_EQ(items[24].ID, kLineBreakNoChar);

  // Just the second and the eleventh flag are set, for keep and fixed length. The array still
  // holds 25 items from the call before, so this also checks that it is emptied.
  GetLineBreakParamItems(false, true, false, false, false, false, false, false, false, false, true, false, items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].ID, kLineBreakKeep);
  EXPECT_EQ(items[1].ID, kLineBreakFixedLength);
}

// Occurrences found left to right without overlap: the reference of the conversions.
std::string ReferenceConvert(const std::string& text, const std::string& from, const std::string& to) {
  // An empty search string would match everywhere and advance by nothing, so the loop below would
  // never end.
  if (from.empty()) return text;
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // Near the end compare sees fewer bytes than from has, which counts as unequal, so a cut-off
    // line break is copied as ordinary text.
    if (text.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

TEST(ConvertLineBreaks, WholeTexts) {
  struct Case {
    const char* what;
    std::string text, from, to, expected;
  };
  // Matching is purely by bytes. Turning CR into CR LF in "a\r\nb\r" replaces the CR of the
  // existing pair as well and leaves its LF behind, which gives "a\r\n\nb\r\n".
  const Case cases[] = {
      {"LF to CRLF", "a\nb\n", "\n", "\r\n", "a\r\nb\r\n"},
      {"no final line break", "a\nb", "\n", "\r\n", "a\r\nb"},
      {"CRLF to LF keeps lone CR and LF", "a\r\nb\rc\nd\r", "\r\n", "\n", "a\nb\rc\nd\r"},
      {"CR to CRLF touches the CR of CRLF", "a\r\nb\r", "\r", "\r\n", "a\r\n\nb\r\n"},
      {"to nothing", "a\r\n\r\nb", "\r\n", "", "ab"},
      {"empty from", "a\nb", "", "x", "a\nb"},
      {"empty text", "", "\n", "\r\n", ""},
      {"three bytes", "a\xE2\x80\xA8\xE2\x80\xA8", "\xE2\x80\xA8", "\xC2\x85", "a\xC2\x85\xC2\x85"},
      {"only line breaks", "\n\n\n", "\n", "\r\n", "\r\n\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(ConvertLineBreaks(c.text, c.from, c.to)), Hex(c.expected)) << c.what;
}

// Feeds the text in the given piece sizes (cycled) and collects the output.
std::string ConvertInPieces(const std::string& text, const std::string& from, const std::string& to,
                            const std::vector<std::size_t>& sizes, std::int64_t* replaced = nullptr) {
  // Sizes must not be empty, because of the modulo, and must hold at least one nonzero entry, or
  // pos would never reach the end.
  TLineBreakConverter converter(from, to);
  std::string out;
  std::size_t pos = 0;
  for (std::size_t k = 0; pos < text.size(); ++k) {
    const std::size_t n = std::min(sizes[k % sizes.size()], text.size() - pos);
    converter.Feed(std::string_view(text).substr(pos, n), out);
    pos += n;
  }
  // An empty piece must change nothing, even when the text so far ends in the middle of a possible
  // line break.
  converter.Feed("", out);
  // Needed to bring out a tail that began like a line break but was never completed.
  converter.Finish(out);
  if (replaced != nullptr) *replaced = converter.Replaced();
  return out;
}

TEST(ConvertLineBreaks, CrAtEveryBufferEdge) {
  const std::string text = "ab\r\ncd\r\r\n\n\re\r\n";
  const std::string expected = "ab\ncd\r\n\n\re\n";
  // Includes cuts at 0 and at the full length, where one of the two pieces is empty. A cut at 3
  // separates the CR and LF of the first pair; a cut at 7 falls between two CRs, where the first
  // must come out unchanged and the second must still join its LF.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    TLineBreakConverter converter("\r\n", "\n");
    std::string out;
    converter.Feed(std::string_view(text).substr(0, cut), out);
    converter.Feed(std::string_view(text).substr(cut), out);
    converter.Finish(out);
    EXPECT_EQ(Hex(out), Hex(expected)) << "cut at " << cut;
    EXPECT_EQ(converter.Replaced(), 3) << "cut at " << cut;
  }
  // A CR that ends the last buffer is no line break of its own and comes out unchanged.
  EXPECT_EQ(Hex(ConvertInPieces("a\r\nb\r", "\r\n", "\n", {1})), Hex("a\nb\r"));
  EXPECT_EQ(Hex(ConvertInPieces("a\r", "\r\n", "\n", {2})), Hex("a\r"));
  // The converter starts afresh after Finish.
  TLineBreakConverter converter("\r\n", "\n");
  std::string out;
  converter.Feed("x\r", out);
  converter.Finish(out);
  // Finish has settled the CR, so this LF must not pair with it; otherwise the output would be
  // "x\ny".
  converter.Feed("\ny", out);
  converter.Finish(out);
  EXPECT_EQ(Hex(out), Hex("x\r\ny"));
}

TEST(ConvertLineBreaks, PiecesMatchTheWholeTextOnRandomInput) {
  // The patterns "abab" and "aab" can overlap with themselves, so a failed match may hide the
  // start of a real one. In "aaab" the search for "aab" fails at the first a but succeeds at the
  // second, giving "a-".
  const std::vector<std::pair<std::string, std::string>> conversions = {
      {"\n", "\r\n"}, {"\r\n", "\n"}, {"\r", "\r\n"}, {"\xE2\x80\xA8", "\r\n"}, {"abab", "X"}, {"aab", "-"}};
  const char alphabet[] = {'a', 'b', '\r', '\n', '\xE2', '\x80', '\xA8'};
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = static_cast<int>(rng() % 40);
    for (int i = 0; i < length; ++i) text.push_back(alphabet[rng() % sizeof alphabet]);
    const auto& [from, to] = conversions[rng() % conversions.size()];
    const std::string expected = ReferenceConvert(text, from, to);
    ASSERT_EQ(Hex(ConvertLineBreaks(text, from, to)), Hex(expected)) << Hex(text) << " from " << Hex(from);
    // The third size may be 0 here and gets 1 added when passed on, so pieces are 1 to 7 bytes
    // long. One-byte pieces spread a three-byte LS over three calls.
    const std::vector<std::size_t> sizes = {1 + rng() % 5, 1 + rng() % 3, rng() % 7};
    ASSERT_EQ(Hex(ConvertInPieces(text, from, to, {sizes[0], sizes[1], sizes[2] + 1})), Hex(expected))
        << Hex(text) << " from " << Hex(from);
  }
}

}  // namespace linebreaks_test
}  // namespace orv
