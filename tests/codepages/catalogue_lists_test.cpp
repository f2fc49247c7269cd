/*
 * Checks which code pages the catalogue lists, in what order, how filters narrow the lists, and
 * how each page is classified. Sample rows pin single pages, while totals over all catalogued ids
 * catch shifts that the samples miss. The numbers depend on each other: 282 ids are catalogued, 8
 * of them are left out of the lists, and the remaining 274 split into 254 single-byte and 20
 * multi-byte pages. Adding or reclassifying a page therefore means updating several tests
 * together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "codepages/catalogue.h"

namespace orv {
namespace catalogue_lists_test {

// Catalogued ids that the lists must leave out. The list test checks this in both directions, so
// an id missing from the lists without standing here fails, and so does one that is in both.
const std::set<std::int32_t> kNotListed = {1, 3, 4, 6, 101, 102, 64999, 65002};

// Walks through whole once and continues behind each match, so the order must agree and a repeated
// id needs a second occurrence. With whole {1, 2, 3}, part {1, 3} passes, while {3, 1} fails
// because nothing is left after the 3. An empty part passes.
bool IsSubsequence(const TIntArray& part, const TIntArray& whole) {
  auto it = whole.begin();
  for (std::int32_t id : part) {
    it = std::find(it, whole.end(), id);
    if (it == whole.end()) return false;
    ++it;
  }
  return true;
}

TEST(CodePageIdList, BothOrdersListTheSame274Ids) {
  for (bool byLanguage : {false, true}) {
    // Starting with content shows that the function replaces the list; if it appended, the size
    // would be 276.
    TIntArray list = {42, 43};
    GetCodePageIdList(byLanguage, list);
    // A wrong size ends the whole test here, before the fixed indexes further down are read.
    ASSERT_EQ(list.size(), 274u) << byLanguage;
    const std::set<std::int32_t> ids(list.begin(), list.end());
    EXPECT_EQ(ids.size(), 274u) << "an id listed twice";
    for (std::int32_t id : CataloguedCodePageIds()) {
      // Both sides are conditions, so this demands that an id is absent exactly when it stands in
      // kNotListed.
      EXPECT_EQ(ids.count(id) == 0, kNotListed.count(id) == 1) << id;
    }
    EXPECT_EQ(list.back(), 1211);
  }
  TIntArray family;
  GetCodePageIdList(false, family);
  EXPECT_EQ((TIntArray{family[0], family[1], family[2]}), (TIntArray{0, 28591, 28592}));
  EXPECT_EQ(family[16], 2);  // Windows after ASCII and the 15 ISO 8859 pages
  TIntArray language;
  GetCodePageIdList(true, language);
  EXPECT_EQ((TIntArray{language[0], language[1], language[2]}), (TIntArray{2, 0, 38}));
  // Index 0 is Windows ANSI and 1 to 157 are the Latin pages, which matches the count of 157 for
  // alphabet 0 in CountsPerValue.
  EXPECT_EQ(language[158], 28595);  // Cyrillic after Windows ANSI and the 157 Latin pages
}

TEST(CodePageIdList, FiltersKeepTheOrder) {
  // The counts must stay consistent: 53 seven-bit and 201 eight-bit pages make the 254 single-byte
  // ones, and the 20 multi-byte pages bring the total to 274.
  const std::map<TCodePageFilter, std::size_t> expected = {
      {cpfAllCodePages, 274u},          {cpfOnly7BitCodePages, 53u},
      {cpfOnly8BitCodePages, 201u},     {cpfOnlySingleByteCodePages, 254u},
      {cpfOnlyMultiByteCodePages, 20u}, {cpfOnlyCodePagesSupportingAllChars, 10u},
  };
  for (bool byLanguage : {false, true}) {
    TIntArray all;
    GetCodePageIdList(byLanguage, all);
    for (const auto& [filter, count] : expected) {
      // The 7 is no catalogued id; if it were left in the result, both the size and the
      // subsequence check would fail.
      TIntArray filtered = {7};
      GetFilteredCodePageIdList(byLanguage, filter, filtered);
      EXPECT_EQ(filtered.size(), count) << filter;
      EXPECT_TRUE(IsSubsequence(filtered, all)) << "filter " << filter << " changed the order";
      // The list and the predicate must agree on each id, so a change to a filter rule has to
      // reach both.
      for (std::int32_t id : filtered) EXPECT_TRUE(CodePageMatchesFilter(id, filter)) << id;
    }
  }
  TIntArray full;
  GetFilteredCodePageIdList(false, cpfOnlyCodePagesSupportingAllChars, full);
  EXPECT_EQ(full, (TIntArray{54936, 12011, 12010, 100, 65001, 1201, 1200, 12001, 12000, 1211}));
}

TEST(CodePageIdList, SevenAndEightBitDivideTheSingleBytePages) {
  TIntArray single, seven, eight;
  GetFilteredCodePageIdList(false, cpfOnlySingleByteCodePages, single);
  GetFilteredCodePageIdList(false, cpfOnly7BitCodePages, seven);
  GetFilteredCodePageIdList(false, cpfOnly8BitCodePages, eight);
  std::set<std::int32_t> joined(seven.begin(), seven.end());
  // insert reports false when the id is already there, which means a page counted as both
  // seven-bit and eight-bit, or listed twice among the eight-bit ones.
  for (std::int32_t id : eight) EXPECT_TRUE(joined.insert(id).second) << id << " in both";
  EXPECT_EQ(joined, std::set<std::int32_t>(single.begin(), single.end()));
}

TEST(CodePageFilter, FromInt) {
  // Values 0 to 5 are the valid range. Anything outside it, negative or too large, falls back to
  // all code pages and is not reported as an error.
  const std::pair<std::int32_t, TCodePageFilter> cases[] = {
      {0, cpfAllCodePages},
      {1, cpfOnly7BitCodePages},
      {3, cpfOnlySingleByteCodePages},
      {5, cpfOnlyCodePagesSupportingAllChars},
      {6, cpfAllCodePages},
      {-1, cpfAllCodePages},
      {100, cpfAllCodePages},
  };
  for (const auto& [value, filter] : cases) EXPECT_EQ(CodePageFilterTypeFromInt(value), filter) << value;
}

// The expected classification of one id. ranges is a bit mask, and chars is -1 where no character
// count is known. There is no eight-bit column because that value is derived from the last two.
struct ClassCase {
  std::int32_t id;
  std::int32_t family;
  std::int32_t alphabet;
  std::int32_t byteLength;
  std::int32_t base;
  std::uint8_t ranges;
  std::int64_t chars;
  bool multiByte;
  bool sevenBit;
};

TEST(CodePageClasses, Examples) {
  // The two flags don't simply follow the byte length: 617, 34000 and 50223 have a seven-bit
  // length but aren't seven-bit pages, and 101 has a variable length but isn't multi-byte. The
  // count 1112064 is all of Unicode without surrogates, 0x110000 - 0x800.
  const ClassCase cases[] = {
      {0, kFamilyIso646, 0, kByteLength7Bit, kBaseAscii, 0x01, 128, false, true},
      {1, kFamilyOther, kAlphabetNone, kByteLength8Bit, kBaseNone, 0x00, -1, false, false},
      {3, kFamilyNone, kAlphabetNone, kByteLengthNone, kBaseNone, 0x00, -1, false, false},
      {617, kFamilyOther, 0, kByteLength7Bit, kBaseAsciiModified, 0x00, 122, false, false},
      {34000, kFamilyNationalStandard, 6, kByteLength7Bit, kBaseOther, 0x00, 123, false, false},
      {50223, kFamilyNationalStandard, 10, kByteLength7Bit, kBaseOther, 0x00, 97, false, false},
      {1211, kFamilyEbcdic, kAlphabetUnicode, kByteLengthVariable, kBaseEbcdic, 0xC7, 1112064, true, false},
      {54936, kFamilyNationalStandard, kAlphabetUnicode, kByteLengthVariable, kBaseAscii, 0xC7, 1112064, true, false},
      {65000, kFamilyUnicode, kAlphabetUnicode, kByteLengthVariable, kBaseAscii, 0x47, 55718, true, false},
      {65002, kFamilyUnicode, kAlphabetNone, kByteLengthVariable, kBaseAscii, 0xC1, -1, true, false},
      {101, kFamilyUnicode, kAlphabetNone, kByteLengthVariable, kBaseAscii, 0xC1, -1, false, false},
      {13489, kFamilyUnicode, kAlphabetUnicode, kByteLengthTwo, kBaseAscii, 0x47, 55718, true, false},
      {3021, kFamilyOther, 1, kByteLength8Bit, kBaseAscii, 0x01, 261, false, false},
      {932, kFamilyWindows, 10, kByteLengthVariable, kBaseAscii, 0x01, 7454, true, false},
      {1048, kFamilyNationalStandard, 1, kByteLength8Bit, kBaseAscii, 0x02, 255, false, false},
      {20420, kFamilyEbcdic, 4, kByteLength8Bit, kBaseEbcdic, 0x02, 249, false, false},
      {20297, kFamilyEbcdic, 0, kByteLength8Bit, kBaseEbcdicModified, 0x01, 256, false, false},
      {1258, kFamilyWindows, 0, kByteLength8Bit, kBaseAscii, 0x07, 247, false, false},
      {10092, kFamilyMac, 7, kByteLength8Bit, kBaseAscii, 0x01, 256, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetCodePageFamily(c.id), c.family) << c.id;
    EXPECT_EQ(GetCodePageAlphabet(c.id), c.alphabet) << c.id;
    EXPECT_EQ(GetCodePageByteLength(c.id), c.byteLength) << c.id;
    EXPECT_EQ(GetCodePageBase(c.id), c.base) << c.id;
    EXPECT_EQ(GetCodePageRangeFlags(c.id), c.ranges) << c.id;
    EXPECT_EQ(GetCodePageCharCount(c.id), c.chars) << c.id;
    EXPECT_EQ(IsMultiByteCodePage(c.id), c.multiByte) << c.id;
    EXPECT_EQ(IsSevenBitCodePage(c.id), c.sevenBit) << c.id;
    // Eight-bit means neither multi-byte nor seven-bit, so it also holds for id 3, which has no
    // byte length at all.
    EXPECT_EQ(IsEightBitCodePage(c.id), !c.multiByte && !c.sevenBit) << c.id;
  }
}

TEST(CodePageClasses, IdsOutsideTheCatalogue) {
  // Unknown ids get neutral values instead of an error. The exception is IsEightBitCodePage, which
  // is true for them since the other two are false, so it can't serve as a test that an id exists.
  for (std::int32_t id : {-1, -100, 5, 7, 20127, 99999}) {
    EXPECT_EQ(GetCodePageFamily(id), kFamilyNone) << id;
    EXPECT_EQ(GetCodePageAlphabet(id), kAlphabetNone) << id;
    EXPECT_EQ(GetCodePageByteLength(id), kByteLengthNone) << id;
    EXPECT_EQ(GetCodePageBase(id), kBaseNone) << id;
    EXPECT_EQ(GetCodePageRangeFlags(id), 0) << id;
    EXPECT_EQ(GetCodePageCharCount(id), -1) << id;
    EXPECT_FALSE(IsMultiByteCodePage(id)) << id;
    EXPECT_FALSE(IsSevenBitCodePage(id)) << id;
    EXPECT_TRUE(IsEightBitCodePage(id)) << id;
    EXPECT_FALSE(IsUnicodeCodePage(id, false)) << id;
  }
}

// The number of catalogued ids per class value, read through the public functions, so a
// column mix-up in the generated rows shows.
TEST(CodePageClasses, CountsPerValue) {
  std::map<std::int32_t, int> family, alphabet, byteLength, base;
  std::map<std::uint8_t, int> ranges;
  int multi = 0, seven = 0;
  for (std::int32_t id : CataloguedCodePageIds()) {
    ++family[GetCodePageFamily(id)];
    ++alphabet[GetCodePageAlphabet(id)];
    ++byteLength[GetCodePageByteLength(id)];
    ++base[GetCodePageBase(id)];
    // One id can count for several bits, so these totals don't add up to the number of ids. Adding
    // 0 still creates the entry, so a bit that no page uses would appear with count 0.
    for (std::uint8_t bit : {0x01, 0x02, 0x04, 0x40, 0x80}) ranges[bit] += (GetCodePageRangeFlags(id) & bit) ? 1 : 0;
    multi += IsMultiByteCodePage(id);
    seven += IsSevenBitCodePage(id);
  }
  // This map and those for alphabet, byte length and base each sum to 282, one value per
  // catalogued id. Moving a page to another class therefore changes two numbers in the map, and
  // adding one raises a number in each of the four.
  EXPECT_EQ(family, (std::map<std::int32_t, int>{{0, 27},
                                                 {1, 24},
                                                 {2, 16},
                                                 {3, 18},
                                                 {4, 43},
                                                 {5, 59},
                                                 {6, 7},
                                                 {7, 9},
                                                 {8, 5},
                                                 {9, 36},
                                                 {10, 15},
                                                 {11, 20},
                                                 {12, 3}}));
  EXPECT_EQ(alphabet, (std::map<std::int32_t, int>{{0, 157},
                                                   {1, 36},
                                                   {2, 18},
                                                   {3, 9},
                                                   {4, 11},
                                                   {5, 5},
                                                   {6, 6},
                                                   {7, 1},
                                                   {8, 2},
                                                   {9, 7},
                                                   {10, 4},
                                                   {11, 2},
                                                   {12, 2},
                                                   {13, 13},
                                                   {14, 9}}));
  EXPECT_EQ(byteLength, (std::map<std::int32_t, int>{{0, 56}, {1, 199}, {2, 2}, {3, 4}, {4, 18}, {5, 3}}));
  EXPECT_EQ(base, (std::map<std::int32_t, int>{{0, 153}, {1, 60}, {2, 58}, {3, 1}, {4, 6}, {5, 4}}));
  EXPECT_EQ(ranges, (std::map<std::uint8_t, int>{{0x01, 210}, {0x02, 86}, {0x04, 17}, {0x40, 17}, {0x80, 13}}));
  // One more than the 20 that the multi-byte filter lists, because 65002 is multi-byte but stands
  // in kNotListed.
  EXPECT_EQ(multi, 21);
  EXPECT_EQ(seven, 53);
}

TEST(CodePageClasses, UnicodeForms) {
  const struct {
    std::int32_t id;
    bool allOnly;
    bool any;
  } cases[] = {
      {65001, true, true},  {65002, true, true},   {100, true, true},    {101, true, true},
      {54936, true, true},  {1211, true, true},    {65000, false, true}, {13489, false, true},
      {13491, false, true}, {64999, false, false}, {1252, false, false}, {0, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsUnicodeCodePage(c.id, true), c.allOnly) << c.id;
    EXPECT_EQ(IsUnicodeCodePage(c.id, false), c.any) << c.id;
  }
}

TEST(CodePageClasses, Names) {
  EXPECT_EQ(GetCodePageFamilyName(0, "-"), "ISO 646");
  EXPECT_EQ(GetCodePageFamilyName(9, "-"), "National Standard");
  EXPECT_EQ(GetCodePageFamilyName(11, "-"), "Other");
  EXPECT_EQ(GetCodePageFamilyName(12, "none"), "none");
  EXPECT_EQ(GetCodePageFamilyName(-1, "none"), "none");
  // Chains the two calls as a caller would: an id outside the catalogue gives kFamilyNone, which
  // has no name, so the default comes back.
  EXPECT_EQ(GetCodePageFamilyName(GetCodePageFamily(-1), ""), "");

  TStrArray names = {"old"};
  // 0xC7 is 0x80 + 0x40 + 0x04 + 0x02 + 0x01, five bits for five names. The "old" entry must be
  // gone afterwards, since the function replaces the list.
  RangeFlagsToNames(0xC7, names);
  EXPECT_EQ(names, (TStrArray{"BLT", "EUR", "CDM", "BMP", "ALL"}));
  RangeFlagsToNames(0, names);
  EXPECT_TRUE(names.empty());
  RangeFlagsToNames(GetCodePageRangeFlags(1048), names);
  EXPECT_EQ(names, TStrArray{"EUR"});
  // 0x38 sets only 0x08, 0x10 and 0x20, which have no names. They are ignored, and the "EUR" from
  // the previous call must be cleared.
  RangeFlagsToNames(0x38, names);
  EXPECT_TRUE(names.empty());
}

TEST(CanStoreText, UnicodeFormsStoreEverything) {
  // The four characters take 1, 2, 3 and 4 bytes in UTF-8, and the last lies above U+FFFF, so a
  // form limited to 16-bit code points could not hold the text.
  const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A, e acute, euro, emoji
  // These are the ten ids from the all-characters filter plus 65002, which the lists leave out but
  // which must store the text just the same.
  for (std::int32_t id : {65001, 65002, 1200, 1201, 12000, 12001, 12010, 12011, 54936, 100, 1211}) {
    EXPECT_TRUE(CanStoreText(id, text)) << id;
    EXPECT_TRUE(CanStoreText(id, "")) << id;
  }
}

}  // namespace catalogue_lists_test
}  // namespace orv
