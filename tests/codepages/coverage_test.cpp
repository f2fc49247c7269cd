// The coverage test's frame: the kinds of ids, the reading of the text, the listing with and
// without codes, the limit, and the replacement where characters stand.
#include "codepages/coverage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "codepages/catalogue.h"
#include "codepages/sbcs.h"
#include "common/test_util.h"

namespace orv {
namespace coverage_test {

using test::U8;

// The brackets keep an empty entry visible as "[]". Such entries do occur: a value above U+10FFFF
// is listed without a character when no codes are asked for.
std::string Join(const TStrArray& list) {
  std::string out;
  for (const std::string& e : list) out += "[" + e + "]";
  return out;
}

struct Result {
  bool storable;
  TStrArray list;
};

// Calls the check with a list that already holds an entry. If any path returned without clearing
// it, "left over" would turn up in the comparison, so each test that compares the list also tests
// the clearing.
Result Check(std::int32_t page, std::string_view text, std::int32_t maxCount = -1, bool withCodes = false) {
  Result r;
  r.list = {"left over"};
  r.storable = CheckCodePageCoverage(page, text, r.list, maxCount, withCodes);
  return r;
}

const std::string kEuro = U8({0x20AC});
const std::string kEAcute = U8({0xE9});

TEST(CoverageFrame, KindsOfIds) {
  // Neighbouring ids need not share a kind: 1 and 2 are system pages while 3 to 7 have no test,
  // and 13489 is bounded while 65000 stores everything. Negative and unknown ids give kNoTest
  // instead of an error.
  const struct {
    std::int32_t id;
    CoverageKind kind;
  } cases[] = {
      {100, CoverageKind::kAllStorable},   {1200, CoverageKind::kAllStorable},  {1201, CoverageKind::kAllStorable},
      {1211, CoverageKind::kAllStorable},  {12000, CoverageKind::kAllStorable}, {12001, CoverageKind::kAllStorable},
      {12010, CoverageKind::kAllStorable}, {12011, CoverageKind::kAllStorable}, {54936, CoverageKind::kAllStorable},
      {65001, CoverageKind::kAllStorable}, {65002, CoverageKind::kAllStorable}, {0, CoverageKind::kBounded},
      {38, CoverageKind::kBounded},        {28591, CoverageKind::kBounded},     {13489, CoverageKind::kBounded},
      {13491, CoverageKind::kBounded},     {65000, CoverageKind::kAllStorable}, {64999, CoverageKind::kAllStorable},
      {1, CoverageKind::kSystemAnsi},      {2, CoverageKind::kSystemAnsi},      {1252, CoverageKind::kOwnSet},
      {932, CoverageKind::kOwnSet},        {870, CoverageKind::kOwnSet},        {776, CoverageKind::kSequences},
      {15904, CoverageKind::kSequences},   {3, CoverageKind::kNoTest},          {4, CoverageKind::kNoTest},
      {5, CoverageKind::kNoTest},          {6, CoverageKind::kNoTest},          {7, CoverageKind::kNoTest},
      {101, CoverageKind::kNoTest},        {102, CoverageKind::kNoTest},        {-1, CoverageKind::kNoTest},
      {99999, CoverageKind::kNoTest},
  };
  for (const auto& c : cases) EXPECT_EQ(GetCoverageKind(c.id), c.kind) << c.id;
}

TEST(CoverageFrame, EveryIdEmptiesTheListFirst) {
  const std::string lossy = U8({0x41, 0x1F600, 0xE9});
  // Without a test the result is false even for an empty text, so false with an empty list means
  // that nothing could be judged. A caller that reads it as "characters were lost" would find none
  // to show.
  for (std::int32_t id : {3, 4, 5, 6, 7, 101, 102, -1, 99999}) {
    for (std::string_view text : {std::string_view(), std::string_view(lossy), std::string_view("\xFF\xC0")}) {
      const Result r = Check(id, text);
      EXPECT_FALSE(r.storable) << id;
      EXPECT_TRUE(r.list.empty()) << id;
    }
  }
  // Here the result is true whatever the bytes are. Malformed input is not reported on these
  // pages.
  for (std::int32_t id : {100, 1200, 1201, 1211, 12000, 12001, 12010, 12011, 54936, 65001, 65002}) {
    for (std::string_view text :
         {std::string_view(), std::string_view(lossy), std::string_view("\xFF\xC0\xED\xA0\x80")}) {
      const Result r = Check(id, text);
      EXPECT_TRUE(r.storable) << id;
      EXPECT_TRUE(r.list.empty()) << id;
    }
  }
  // One or more ids of each kind that really scans. An empty text fits on all of them, and
  // "Hello\n" keeps to characters that every one of these pages stores, which is not so for all of
  // ASCII: 20106 has no 0x40.
  for (std::int32_t id : {0, 1, 2, 28591, 65000, 1252, 932, 20269, 776, 20106, 20420}) {
    const Result empty = Check(id, "");
    EXPECT_TRUE(empty.storable) << id;
    EXPECT_TRUE(empty.list.empty()) << id;
    const Result ascii = Check(id, "Hello\n");
    EXPECT_TRUE(ascii.storable) << id;
    EXPECT_TRUE(ascii.list.empty()) << id;
  }
}

TEST(CoverageFrame, ListsEachCharacterOnceInTheOrderFirstMet) {
  const std::string text = kEAcute + kEuro + kEAcute;
  Result r = Check(0, text);
  EXPECT_FALSE(r.storable);
  EXPECT_EQ(r.list, (TStrArray{kEAcute, kEuro}));
  r = Check(0, text, -1, true);
  EXPECT_EQ(r.list, (TStrArray{kEAcute + " (U+00E9)", kEuro + " (U+20AC)"}));
  // A longer list switches to its bit set; every entry still stands once.
  std::string many;
  // Each character is doubled and followed by a storable one, so repetitions are met at once and
  // also after a gap. The first and last are added again at the end, when the list already holds
  // all 128 entries.
  for (std::uint32_t cp = 0x100; cp < 0x180; ++cp) many += U8({cp, cp, 0x41});
  many += U8({0x100, 0x17F});
  r = Check(28591, many);
  // ASSERT, because the next loop indexes the list up to 0x7F and would read past the end of a
  // shorter one.
  ASSERT_EQ(r.list.size(), 0x80u);
  for (std::uint32_t cp = 0x100; cp < 0x180; ++cp) EXPECT_EQ(r.list[cp - 0x100], U8({cp}));
}

TEST(CoverageFrame, LimitOfEntries) {
  const std::string text = kEAcute + kEuro + kEAcute + U8({0x100});
  // The text holds three different characters in four places. Limits of 3 and 5 give the same
  // list, as the repeated one is not counted twice. Any negative limit means none, and 0 acts like
  // 1: the first character found is still listed, so the false result comes with something to
  // show.
  const struct {
    std::int32_t maxCount;
    TStrArray expected;
  } cases[] = {
      {-1, {kEAcute, kEuro, U8({0x100})}},
      {-5, {kEAcute, kEuro, U8({0x100})}},
      {0, {kEAcute}},
      {1, {kEAcute}},
      {2, {kEAcute, kEuro}},
      {3, {kEAcute, kEuro, U8({0x100})}},
      {5, {kEAcute, kEuro, U8({0x100})}},
  };
  for (const auto& c : cases) {
    const Result r = Check(0, text, c.maxCount);
    EXPECT_FALSE(r.storable) << c.maxCount;
    EXPECT_EQ(r.list, c.expected) << c.maxCount << ": " << Join(r.list);
  }
  // A repetition after the limit is reached does not matter: the scan has ended.
  const Result r = Check(0, kEAcute + kEAcute + kEuro, 1);
  EXPECT_EQ(r.list, (TStrArray{kEAcute}));
}

TEST(CoverageFrame, EntriesWithCodes) {
  const struct {
    std::uint32_t cp;
    const char* code;
  } cases[] = {
      {0x0101, " (U+0101)"},   {0x20AC, " (U+20AC)"},     {0xD800, " (U+D800)"},     {0xFFFF, " (U+FFFF)"},
      {0x1F600, " (U+1F600)"}, {0x10FFFF, " (U+10FFFF)"}, {0x110000, " (U+110000)"},
  };
  for (const auto& c : cases) {
    const Result r = Check(0, U8({c.cp}), -1, true);
    ASSERT_EQ(r.list.size(), 1u);
    // 0x110000 lies beyond the last code point and has no character to show, so the entry is the
    // code alone, still with its leading space.
    const std::string form = c.cp > 0x10FFFF ? std::string() : U8({c.cp});
    EXPECT_EQ(r.list[0], form + c.code);
  }
}

TEST(CoverageFrame, BoundedPages) {
  // Mostly pairs on the two sides of a border: US-ASCII ends at 0x7F, Latin-1 at 0xFF, page 38 at
  // 0x9F, and 13489 and 13491 at 0xFFFF. Surrogates count as storable on 13489 and 65000, since
  // the check judges the value and not whether it is a valid character.
  const struct {
    std::int32_t id;
    std::uint32_t cp;
    bool storable;
  } cases[] = {
      {0, 0x7F, true},       {0, 0x80, false},        {28591, 0xFF, true},     {28591, 0x100, false},
      {38, 0x9F, true},      {38, 0xA0, false},       {20037, 0xFF, true},     {20037, 0x20AC, false},
      {13489, 0xFFFF, true}, {13489, 0x10000, false}, {13491, 0xFFFF, true},   {13491, 0x10000, false},
      {65000, 0xFFFF, true}, {65000, 0x10000, true},  {65000, 0xD800, true},   {13489, 0xDFFF, true},
      {64999, 0xFFFF, true}, {64999, 0x10000, true},  {64999, 0x1F600, true},  {65000, 0x10FFFF, true},
  };
  for (const auto& c : cases) {
    // The letters around the code point require the scan to step over it by the right length and
    // go on. Each of the pages stores both.
    const Result r = Check(c.id, U8({0x41, c.cp, 0x42}), -1, true);
    EXPECT_EQ(r.storable, c.storable) << c.id << " U+" << std::hex << c.cp;
    EXPECT_EQ(IsCodePointStorable(c.id, c.cp), c.storable) << c.id << " U+" << std::hex << c.cp;
  }
  const Result r = Check(13489, U8({0x10000}), -1, true);
  EXPECT_EQ(r.list, (TStrArray{U8({0x10000}) + " (U+10000)"}));
}

TEST(CoverageFrame, UtfSevenStoresEveryCharacter) {
  // Characters above U+FFFF are written as surrogate pairs, in both forms.
  const std::string text = U8({0x48, 0xE9, 0x20AC, 0x4E2D, 0xFFFD, 0x1F600, 0x10FFFF});
  for (const std::int32_t id : {65000, 64999}) {
    // The limit and the codes are set, yet the list stays empty, as they only matter once
    // something is found. U+1F600 would be listed on the UCS-2 page 13491.
    const Result r = Check(id, text, 15, true);
    EXPECT_TRUE(r.storable) << id;
    EXPECT_TRUE(r.list.empty()) << id;
    EXPECT_TRUE(CanStoreText(id, text)) << id;
  }
}

TEST(CoverageFrame, ReadsTheTextByTheEncodersRule) {
  // Malformed bytes are never skipped: each counts as the code point of its own value, so
  // "\xE2\x82" lists U+00E2 and U+0082 on page 0 and fits Latin-1. An overlong form is one value
  // inside ASCII, otherwise "\xE0\x81\x81" would be listed. The bytes F4 90 80 80 give 0x110000.
  // Some literals are split before "A" because a hex escape takes in every hex digit that follows
  // it.
  const struct {
    const char* what;
    std::int32_t id;
    std::string text;
    bool storable;
    TStrArray list;
  } cases[] = {
      {"U+0000 inside the text", 0, U8({0x41}) + std::string(1, '\0') + kEuro, false, {kEuro}},
      {"overlong form reads as U+0000", 0, "\xC1\x81" + kEuro, false, {kEuro}},
      {"overlong three-byte form", 0, "\xE0\x81\x81", true, {}},
      {"a stray byte is its own value", 0, "\xE9", false, {kEAcute}},
      {"a stray byte fits Latin-1", 28591, "\xE9", true, {}},
      {"a cut sequence at the end", 28591, "\xE2\x82", true, {}},
      {"a cut sequence lists both bytes", 0, "\xE2\x82", false, {U8({0xE2}), U8({0x82})}},
      {"a cut sequence before ASCII",
       0,
       "\xE2\x82"
       "A",
       false,
       {U8({0xE2}), U8({0x82})}},
      {"a lead byte without continuation",
       0,
       "\xC3"
       "A",
       false,
       {U8({0xC3})}},
      {"bytes 0xF8-0xFF", 28591, "\xF8\xFF", true, {}},
      {"four-byte form above U+10FFFF", 0, "\xF4\x90\x80\x80", false, {""}},
      {"two such values give one entry", 0, "\xF4\x90\x80\x80\xF7\xBF\xBF\xBF", false, {""}},
      {"a surrogate", 0, "\xED\xA0\x80", false, {U8({0xD800})}},
      {"a surrogate in UCS-2", 13491, "\xED\xA0\x80", true, {}},
  };
  for (const auto& c : cases) {
    const Result r = Check(c.id, c.text);
    EXPECT_EQ(r.storable, c.storable) << c.what;
    EXPECT_EQ(r.list, c.list) << c.what << ": " << Join(r.list);
  }
  // Above U+10FFFF the code tells the values apart.
  const Result r = Check(0, "\xF4\x90\x80\x80\xF7\xBF\xBF\xBF\xF4\x90\x80\x80", -1, true);
  EXPECT_EQ(r.list, (TStrArray{" (U+110000)", " (U+1FFFFF)"}));
}

TEST(CoverageFrame, CanStoreTextOfTheCatalogue) {
  EXPECT_TRUE(CanStoreText(1252, kEuro + kEAcute));
  EXPECT_FALSE(CanStoreText(1252, U8({0x0101})));
  EXPECT_TRUE(CanStoreText(65001, U8({0x1F600})));
  EXPECT_FALSE(CanStoreText(3, "abc"));
  EXPECT_TRUE(CanStoreText(28592, U8({0x0102})));
}

TEST(CoverageFrame, SingleCodePoints) {
  EXPECT_TRUE(IsCodePointStorable(1252, 0x20AC));
  EXPECT_FALSE(IsCodePointStorable(1252, 0x0101));
  EXPECT_TRUE(IsCodePointStorable(65001, 0x10FFFF));
  EXPECT_FALSE(IsCodePointStorable(3, 0x41));
  EXPECT_FALSE(IsCodePointStorable(1252, 0x110000));
  // On 776 the answer depends on the neighbours, and this query has none to look at. The text
  // functions can therefore accept a mark that is refused here.
  EXPECT_FALSE(IsCodePointStorable(776, 0x0301));  // an accent needs its letter
  EXPECT_TRUE(IsCodePointStorable(776, 0x0105));
}

TEST(CoverageFrame, ReplacesWhereCharactersStand) {
  const std::string question = "?";
  const struct {
    const char* what;
    std::int32_t id;
    std::string text;
    bool replaced;
    std::string expected;
  } cases[] = {
      {"nothing to replace", 1252, "abc" + kEuro, false, ""},
      {"no test", 3, U8({0x1F600}), false, ""},
      {"every code point storable", 65001, U8({0x1F600}), false, ""},
      {"each occurrence", 1252, U8({0x41, 0x101, 0x42, 0x101}), true, "A?B?"},
      {"a stray byte, not the letter it reads as", 0, "\xE9" + kEAcute, true, "??"},
      {"a stray byte in Latin-1 is kept", 28591, "\xE9", false, ""},
      {"above U+10FFFF", 0,
       "a\xF4\x90\x80\x80"
       "b",
       true, "a?b"},
      {"only the accent where it cannot stand", 776, U8({0x105, 0x301, 0x20, 0x61, 0x301}), true,
       U8({0x105, 0x301, 0x20, 0x61}) + "?"},
      {"the dot above that no accent follows", 776, U8({0x69, 0x307, 0x78, 0x69, 0x307, 0x301}), true,
       "i?x" + U8({0x69, 0x307, 0x301})},
      {"the dot above at the end", 777, U8({0x69, 0x307}), true, "i?"},
  };
  for (const auto& c : cases) {
    std::string out = "untouched";
    EXPECT_EQ(ReplaceUnstorableChars(c.id, c.text, question, out), c.replaced) << c.what;
    // When nothing is replaced, the output string is left as it was and not set to a copy of the
    // text. A caller has to go on using its own text when the result is false.
    EXPECT_EQ(out, c.replaced ? c.expected : std::string("untouched")) << c.what;
  }
  std::string out;
  // An empty replacement is allowed and deletes the character. The next call shows that a
  // replacement of several characters goes in whole for each one replaced.
  ASSERT_TRUE(ReplaceUnstorableChars(1252, U8({0x101, 0x41}), "", out));
  EXPECT_EQ(out, "A");
  ASSERT_TRUE(ReplaceUnstorableChars(1252, U8({0x101}), kEuro + kEuro, out));
  EXPECT_EQ(out, kEuro + kEuro);
}

// A replacement the page cannot store becomes the page's substitute ("?", or on the pages
// without it the question mark of their script or SUB), once for each of its characters, on
// every page with a test; the others keep it.
TEST(CoverageFrame, ReplacementsThePageCannotStore) {
  const std::string zhe = U8({0x416});
  // Only the characters that do not fit are exchanged: "a", 0x416, the euro sign, U+1F600, "b" on
  // windows-1252 becomes "a?", the euro sign, "?b". Even a plain "?" is exchanged on 449, which
  // has no ASCII question mark. Page 20149 has none at all, so two characters give two SUB.
  const struct {
    const char* what;
    std::int32_t id;
    std::string replacement;
    std::string expected;
  } cases[] = {
      {"storable", 1252, kEuro, kEuro},
      {"a Cyrillic letter in windows-1252", 1252, zhe, "?"},
      {"each character once", 1252, "a" + zhe + kEuro + U8({0x1F600}) + "b", "a?" + kEuro + "?b"},
      {"US-ASCII, one for the character, not for each byte", 0, kEuro + U8({0x1F600}), "??"},
      {"Latin-1", 28591, U8({0x3A9}), "?"},
      {"EBCDIC", 20037, zhe, "?"},
      {"double-byte page", 932, kEuro, "?"},
      {"an accent alone on a page of letter-accent sequences", 776, U8({0x301}), "?"},
      {"system ANSI page", 2, U8({0x1F600}), "?"},
      {"a page with the Arabic question mark", 449, "?", U8({0x61F})},
      {"a page with the Armenian question mark", 34005, zhe, U8({0x55E})},
      {"a page without a question mark", 20149, zhe + zhe, "\x1A\x1A"},
      {"UCS-2 above U+FFFF", 13491, U8({0x1F600}), "?"},
      {"every code point storable", 65001, zhe, zhe},
      {"no test", 3, zhe, zhe},
      {"empty", 1252, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StorableReplacement(c.id, c.replacement), c.expected) << c.what;
    // The text replaced with it holds that substitute.
    std::string out;
    // Where the page stores U+0101, or has no test, nothing is replaced and out stays empty, so
    // there is nothing to compare.
    if (ReplaceUnstorableChars(c.id, U8({0x101}), c.replacement, out) && c.id != 776) {
      EXPECT_EQ(out, c.expected) << c.what;
    }
  }
  // Every catalogued page with a test has a substitute, so no replacement vanishes; nearly
  // all of them "?".
  int others = 0;
  for (const std::int32_t id : CataloguedCodePageIds()) {
    const CoverageKind kind = GetCoverageKind(id);
    // Both kinds give the replacement back unchanged, so they say nothing about a substitute.
    if (kind == CoverageKind::kNoTest || kind == CoverageKind::kAllStorable) continue;
    // U+10FFFF is in no set that has a test, so it always forces the substitute. This must match
    // what SubstituteCharacter gives directly.
    const std::string substitute = StorableReplacement(id, U8({0x10FFFF}));
    EXPECT_EQ(substitute, SubstituteCharacter(id)) << id;
    EXPECT_TRUE(CanStoreText(id, substitute) && !substitute.empty()) << id;
    if (substitute != "?") ++others;
  }
  // The count guards the word "nearly" above: exactly ten catalogued pages use something else than
  // "?". A new page of that sort needs the number raised.
  EXPECT_EQ(others, 10);
}

// The slow way: one code point at a time by the reading rule, each judged alone.
struct Reference {
  TStrArray list;
  std::string replaced;
};

// Works out what both fast functions should give in one pass. Because each code point is judged
// without its neighbours, it is valid only for pages where they do not matter; a page of the
// sequence kind such as 776 must not be compared with it.
Reference SlowCoverage(std::int32_t page, std::string_view text) {
  Reference r;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < text.size();) {
    const sbcs::Utf8CodePoint c = sbcs::ReadUtf8CodePoint(text, i);
    if (IsCodePointStorable(page, c.codePoint)) {
      // Copies the original bytes and does not encode the value again, so malformed and overlong
      // input that the page stores comes through unchanged.
      r.replaced.append(text.substr(i, c.length));
    } else {
      char code[16];
      std::snprintf(code, sizeof code, " (U+%04X)", static_cast<unsigned>(c.codePoint));
      const std::string entry = (c.codePoint > 0x10FFFF ? std::string() : U8({c.codePoint})) + code;
      // The entry includes the code, so values above U+10FFFF remain distinct. The set only
      // answers whether an entry is new, and the list keeps the order.
      if (seen.insert(entry).second) r.list.push_back(entry);
      r.replaced += SubstituteCharacter(page);
    }
    i += c.length;
  }
  return r;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  char buf[4];
  // Taken as unsigned, since a negative char would be widened and print as FFFFFFE9. "E9 " and its
  // terminator fill the four bytes of buf exactly.
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", b);
    out += buf;
  }
  return out;
}

// Random texts of ASCII runs, two-, three- and four-byte forms and malformed bytes, long
// enough for the block-wise walk, against the one-at-a-time reference.
TEST(CoverageFrame, BlockWalkMatchesTheReference) {
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  const std::uint32_t pool[] = {0xE9,   0x101,  0x20AC,  0x126, 0x3B1, 0x41F, 0x5D0,  0xE01,  0x30A2,  0x4E2D,
                                0xFF71, 0xD800, 0x1F600, 0x80,  0x9F,  0xA4,  0x2022, 0xFFFD, 0x10FFFF};
  // These pieces can join up at random: "\xC3" followed by "\x80" becomes one valid character. The
  // expected result has to be computed from the finished text for that reason and cannot be added
  // up piece by piece.
  const char* const broken[] = {"\x80",         "\xBF", "\xC3", "\xE2\x82",         "\xF0\x9F\x98", "\xC1\x81",
                                "\xE0\x81\x81", "\xF8", "\xFF", "\xF4\x90\x80\x80", "\xED\xA0\x80"};
  const std::int32_t pages[] = {28593, 858, 20037, 0, 28591, 65000, 932, 936, 20106, 50223, 10005, 868, 1252};
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int pieces = static_cast<int>(rng() % 60);
    for (int k = 0; k < pieces; ++k) {
      // Two draws in five add a run of 0 to 23 equal letters, two add a character from the pool,
      // and one adds broken bytes. The long runs give the block-wise walk something to skip, and
      // the rest break them at changing offsets.
      switch (rng() % 5) {
        case 0:
        case 1:
          text.append(rng() % 24, static_cast<char>('a' + rng() % 26));
          break;
        case 2:
        case 3:
          text += U8({pool[rng() % std::size(pool)]});
          break;
        default:
          text += broken[rng() % std::size(broken)];
          break;
      }
    }
    for (std::int32_t page : pages) {
      const Reference expected = SlowCoverage(page, text);
      TStrArray list;
      EXPECT_EQ(CheckCodePageCoverage(page, text, list, -1, true), expected.list.empty());
      EXPECT_EQ(list, expected.list) << "page " << page << ": " << Hex(text);
      std::string replaced;
      // A false result leaves replaced empty, so the reference is then compared with the text
      // itself: it must have found nothing to replace either.
      if (ReplaceUnstorableChars(page, text, "?", replaced))
        EXPECT_EQ(replaced, expected.replaced) << "page " << page << ": " << Hex(text);
      else
        EXPECT_EQ(text, expected.replaced) << "page " << page << ": " << Hex(text);
      // Stops at the first page that differs. The message holds the whole text in hexadecimal, and
      // up to 400 rounds of 13 pages would bury it.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace coverage_test
}  // namespace orv
