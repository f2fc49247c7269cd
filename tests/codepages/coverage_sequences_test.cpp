// The Lithuanian pages: combining accents judged by the code point before them, and the
// accent that an accepted dot above demands.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "codepages/coverage.h"
#include "codepages/sbcs.h"
#include "common/test_util.h"

namespace orv {
namespace coverage_sequences_test {

using test::U8;

const std::vector<std::int32_t> kAll = {776, 777, 778, 1564, 15904};

// An empty listed means the text is storable. Otherwise it holds the rejected code points in the
// order first met, each once.
struct Case {
  const char* what;
  std::vector<std::int32_t> pages;
  std::string text;
  std::vector<std::uint32_t> listed;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    for (std::int32_t page : c.pages) {
      // A maxCount of -1 sets no limit, and without codes each entry is the bare character.
      TStrArray list;
      const bool storable = CheckCodePageCoverage(page, c.text, list, -1, false);
      TStrArray expected;
      for (std::uint32_t cp : c.listed) expected.push_back(U8({cp}));
      EXPECT_EQ(storable, c.listed.empty()) << c.what << ", page " << page;
      EXPECT_EQ(list, expected) << c.what << ", page " << page;
    }
  }
}

TEST(CoverageSequences, AccentsAfterTheirLetters) {
  // Only the accent is listed, not the letter before it. Each accent looks at just one code point
  // back, so in U+0105 U+0301 U+0301 the second acute follows an acute instead of a letter and is
  // rejected. U+012E takes an acute directly, while U+012F does not.
  RunCases({
      {"ą with acute", kAll, U8({0x105, 0x301}), {}},
      {"a with acute", kAll, U8({0x61, 0x301}), {0x301}},
      {"acute at the start", kAll, U8({0x301}), {0x301}},
      {"Į with acute and tilde", kAll, U8({0x12E, 0x301, 0x20, 0x12E, 0x303}), {}},
      {"į with acute", kAll, U8({0x12F, 0x301}), {0x301}},
      {"each acute letter",
       kAll,
       U8({0x104, 0x301, 0x105, 0x301, 0x116, 0x301, 0x117, 0x301, 0x118, 0x301, 0x119,
           0x301, 0x12E, 0x301, 0x16A, 0x301, 0x16B, 0x301, 0x172, 0x301, 0x173, 0x301}),
       {}},
      {"tilde after L M R l m r",
       kAll,
       U8({0x4C, 0x303, 0x4D, 0x303, 0x52, 0x303, 0x6C, 0x303, 0x6D, 0x303, 0x72, 0x303, 0x173, 0x303}),
       {}},
      {"N with tilde", kAll, U8({0x4E, 0x303}), {0x303}},
      {"precomposed Ñ ñ", kAll, U8({0xD1, 0xF1, 0xE0, 0x128}), {}},
      {"ĩ is only a sequence", kAll, U8({0x129}), {0x129}},
      {"a with grave", kAll, U8({0x61, 0x300}), {0x300}},
      {"two accents", kAll, U8({0x105, 0x301, 0x301}), {0x301}},
      {"acute then tilde", kAll, U8({0x105, 0x301, 0x303}), {0x303}},
      {"C1 controls", kAll, U8({0x80, 0x9F, 0x7F}), {0x80, 0x9F}},
      {"m with comma below on 776", {776}, U8({0x6D, 0x326}), {}},
      {"m with comma below elsewhere", {777, 778, 1564, 15904}, U8({0x6D, 0x326}), {0x326}},
      {"comma below after n", {776}, U8({0x6E, 0x326}), {0x326}},
  });
}

TEST(CoverageSequences, DotAboveAndTheAccentItDemands) {
  // When the wrong thing follows, the dot is listed and not its follower: i, dot, x gives U+0307.
  // An accent after a dot passes even if the dot itself was refused, so "a dot acute" also lists
  // the dot alone. In "two dots" both are refused but the entry appears once.
  RunCases({
      {"i dot grave", kAll, U8({0x69, 0x307, 0x300}), {}},
      {"i dot acute", kAll, U8({0x69, 0x307, 0x301}), {}},
      {"i dot tilde", kAll, U8({0x69, 0x307, 0x303}), {}},
      {"į dot acute", kAll, U8({0x12F, 0x307, 0x301}), {}},
      {"į dot tilde", kAll, U8({0x12F, 0x307, 0x303}), {}},
      // The dot above that no expected accent follows is what the writer drops.
      {"į dot grave", kAll, U8({0x12F, 0x307, 0x300}), {0x307}},
      {"i dot at the end", kAll, U8({0x69, 0x307}), {0x307}},
      {"i dot, then a letter", kAll, U8({0x69, 0x307, 0x78}), {0x307}},
      {"two dots", kAll, U8({0x69, 0x307, 0x307}), {0x307}},
      {"a dot acute", kAll, U8({0x61, 0x307, 0x301}), {0x307}},
      {"j dot tilde", {778, 1564, 15904}, U8({0x6A, 0x307, 0x303}), {}},
      {"j dot tilde, no dot after j", {776, 777}, U8({0x6A, 0x307, 0x303}), {0x307}},
      {"j dot acute", {778, 1564, 15904}, U8({0x6A, 0x307, 0x301}), {0x307}},
      {"dot then NUL inside the text", kAll, U8({0x69, 0x307}) + std::string(1, '\0'), {0x307}},
  });
}

TEST(CoverageSequences, SingleCodePointsOfEachPage) {
  // None of these needs a preceding letter, so the single code point test and the text check must
  // give the same answer.
  const struct {
    std::int32_t page;
    std::uint32_t cp;
    bool storable;
  } cases[] = {
      {776, 0x13C, true},   {777, 0x13C, false},   {776, 0x201D, true},  {777, 0x201D, false},   {777, 0x2588, true},
      {778, 0x2588, false}, {778, 0xB4, true},     {776, 0xB4, false},   {1564, 0xB6, true},     {1564, 0x259, false},
      {15904, 0x259, true}, {15904, 0x20AC, true}, {776, 0x20AC, false}, {15904, 0x2500, false}, {778, 0x2500, true},
      {776, 0x1EBC, true},  {1564, 0x1EF9, true},  {776, 0x128, true},   {776, 0x129, false},    {776, 0x10000, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCodePointStorable(c.page, c.cp), c.storable) << c.page << " U+" << std::hex << c.cp;
    TStrArray list;
    EXPECT_EQ(CheckCodePageCoverage(c.page, U8({c.cp}), list, -1, false), c.storable) << c.page;
  }
}

TEST(CoverageSequences, LimitEndsTheScan) {
  TStrArray list;
  // The letters are storable and both marks are not, so a limit of 1 must stop after U+0301 and no
  // limit must reach U+0302 as well.
  const std::string text = U8({0x78, 0x301, 0x79, 0x302});
  EXPECT_FALSE(CheckCodePageCoverage(776, text, list, 1, true));
  EXPECT_EQ(list, TStrArray{U8({0x301}) + " (U+0301)"});
  // The list still holds the previous result here; the expected value shows that each call
  // replaces it.
  EXPECT_FALSE(CheckCodePageCoverage(776, text, list, -1, true));
  EXPECT_EQ(list, (TStrArray{U8({0x301}) + " (U+0301)", U8({0x302}) + " (U+0302)"}));
  // A dot above listed at the end of a long ASCII run.
  std::string longText(100, 'a');
  // The dot can only be judged once the text has ended, after a run of 101 ASCII characters. A
  // maxCount of 0 still reports the first find.
  longText += U8({0x69, 0x307});
  EXPECT_FALSE(CheckCodePageCoverage(15904, longText, list, 0, false));
  EXPECT_EQ(list, TStrArray{U8({0x307})});
}

// The rules one code point at a time, as a slow reference for the block-wise walk.
std::vector<std::uint32_t> SlowSequences(std::int32_t page, std::string_view text) {
  // These letters take an acute or a tilde directly. U+012F is left out because it needs a dot
  // above in between.
  const std::set<std::uint32_t> acute = {0x104, 0x105, 0x116, 0x117, 0x118, 0x119, 0x12E, 0x16A, 0x16B, 0x172, 0x173};
  std::vector<std::uint32_t> listed;
  auto list = [&](std::uint32_t cp) {
    for (std::uint32_t l : listed)
      if (l == cp) return;
    listed.push_back(cp);
  };
  // Starting from 0 means a mark at the start of the text finds no letter to belong to.
  std::uint32_t prev = 0;
  std::set<std::uint32_t> pending;
  // There is no end condition because the body must run once more at the end of the text: a dot
  // still waiting for its accent is judged there, before the break. For i and U+0307 alone, that
  // last pass is what lists the dot.
  for (std::size_t i = 0;;) {
    const sbcs::Utf8CodePoint c = sbcs::ReadUtf8CodePoint(text, i);
    const std::uint32_t cp = c.codePoint;
    if (!pending.empty() && pending.count(cp) == 0) list(0x307);
    pending.clear();
    if (i >= text.size()) break;
    bool ok = cp < 0x80 || IsCodePointStorable(page, cp);
    // Any dot above will do as predecessor, accepted or not, since a bad dot is reported by its
    // own rule.
    if (!ok && cp == 0x301) ok = acute.count(prev) != 0 || prev == 0x307;
    if (!ok && cp == 0x303)
      ok = acute.count(prev) != 0 || prev == 0x307 || prev == 'L' || prev == 'M' || prev == 'R' || prev == 'l' ||
           prev == 'm' || prev == 'r';
    if (!ok && cp == 0x300) ok = prev == 0x307;
    if (!ok && cp == 0x326) ok = page == 776 && prev == 'm';
    // The dot is accepted for now and pending holds the accents that may follow; the next pass
    // lists the dot if none of them comes. With no letter that allows a dot, pending stays empty
    // and the dot is refused at once.
    if (!ok && cp == 0x307) {
      if (prev == 'i') pending = {0x300, 0x301, 0x303};
      if (prev == 0x12F) pending = {0x301, 0x303};
      if (prev == 'j' && page != 776 && page != 777) pending = {0x303};
      ok = !pending.empty();
    }
    if (!ok) list(cp);
    // Rejected code points count as predecessors too: in U+0105 U+0301 U+0303 the tilde sees the
    // acute, not the letter.
    prev = cp;
    i += c.length;
  }
  return listed;
}

TEST(CoverageSequences, BlockWalkMatchesTheReference) {
  // A fixed seed makes a failing round repeat in the same build.
  std::mt19937 rng(777);
  // Mixes letters that carry accents with ones that do not, and code points whose storability
  // differs between pages, so that both outcomes occur.
  const std::uint32_t letters[] = {'i',   'j',   'm',   'L',  'a',    0x12F,  0x12E,  0x105, 0x117,
                                   0x173, 0x128, 0x129, 0xE0, 0x1EBD, 0x2500, 0x20AC, 0x80,  0x1F600};
  const std::uint32_t marks[] = {0x300, 0x301, 0x302, 0x303, 0x307, 0x326};
  for (int round = 0; round < 300; ++round) {
    // Sparse marks leave most blocks to the block-wise path; dense ones send them back.
    const unsigned markShare = 1 + rng() % 30;
    std::string text;
    const int pieces = static_cast<int>(rng() % 120);
    for (int k = 0; k < pieces; ++k) {
      // About a third of the pieces are ASCII runs of 0 to 19 characters, which shift the later
      // marks to varying offsets within the blocks.
      if (rng() % 3 == 0)
        text.append(rng() % 20, static_cast<char>('a' + rng() % 26));
      else if (rng() % 40 == 0)
        text += "\xCC";  // a lead byte without its continuation
      else if (rng() % 100 < markShare)
        text += U8({marks[rng() % std::size(marks)]});
      else
        text += U8({letters[rng() % std::size(letters)]});
    }
    // The same text goes through each page, because the rules for j with a dot and m with a comma
    // below differ between them.
    for (std::int32_t page : kAll) {
      TStrArray list;
      CheckCodePageCoverage(page, text, list, -1, false);
      TStrArray expected;
      for (std::uint32_t cp : SlowSequences(page, text)) expected.push_back(U8({cp}));
      ASSERT_EQ(list, expected) << "page " << page << ", round " << round;
    }
  }
}

}  // namespace coverage_sequences_test
}  // namespace orv
