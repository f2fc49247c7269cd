// The storable sets against the encoders: for every page, a code point counts as storable
// exactly when the page's encoder writes it, apart from the departures listed below. This
// catches a wrong cell on either side.
//
// Single-byte pages are checked with their encoders (Utf8ToCpN: the code point is written
// when the output is not empty). The pages that the text file codec converts with tables of
// its own (ASCII, Latin-1, UCS-2, UTF-7, 437, 850, 852, 866, 1250-1258, 28592, 28605, 932,
// 936, 949, 950) are checked by a round trip through the codec, since its writers put "?"
// where a character does not fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "codepages/coverage.h"
#include "codepages/sbcs_pages.h"
#include "common/test_util.h"
#include "textfiles/dispatch.h"

namespace orv {
namespace coverage_agreement_test {

using test::U8;

// Where the test and the encoder part ways on purpose. testSays: what the coverage test
// answers for these code points; the encoder may or may not agree.
struct Departure {
  std::int32_t page;
  std::uint32_t first;
  std::uint32_t last;
  bool testSays;
  const char* why;
};

constexpr Departure kDepartures[] = {
    {868, 0x25, 0x25, false, "byte 0x25 is read back as the Arabic percent sign"},
    {20261, 0x80, 0x9F, false, "the C1 controls of T.61 are not counted as storable"},
    {10004, 0x202C, 0x202E, true, "the writer turns direction overrides into state"},
    {10005, 0x202C, 0x202E, true, "the writer turns direction overrides into state"},
    {13489, 0xD800, 0xDFFF, true, "surrogate values lie below the limit"},
    {13491, 0xD800, 0xDFFF, true, "surrogate values lie below the limit"},
    {65000, 0xD800, 0xDFFF, true, "surrogate values lie below the limit"},
    {64999, 0xD800, 0xDFFF, true, "surrogate values lie below the limit"},
};

// The letters and spacing diacritics that the ISO 6937 writers store as prefix and letter:
// the 7-bit T.61 writer writes them too, but its reader drops them.
constexpr std::uint32_t kComposed[][2] = {
    {0x00A8, 0x00A8}, {0x00AF, 0x00AF}, {0x00B4, 0x00B4}, {0x00B8, 0x00B8}, {0x00C0, 0x00C5}, {0x00C7, 0x00CF},
    {0x00D1, 0x00D6}, {0x00D9, 0x00DD}, {0x00E0, 0x00E5}, {0x00E7, 0x00EF}, {0x00F1, 0x00F6}, {0x00F9, 0x00FD},
    {0x00FF, 0x010F}, {0x0112, 0x0113}, {0x0116, 0x0125}, {0x0128, 0x012B}, {0x012E, 0x0130}, {0x0134, 0x0137},
    {0x0139, 0x013E}, {0x0143, 0x0148}, {0x014C, 0x014D}, {0x0150, 0x0151}, {0x0154, 0x0165}, {0x0168, 0x017E},
    {0x02C7, 0x02C7}, {0x02D8, 0x02DB}, {0x02DD, 0x02DD},
};

bool IsDeparture(std::int32_t page, std::uint32_t cp, bool testSays) {
  if (page == 617 && !testSays) {
    for (const auto& r : kComposed)
      if (cp >= r[0] && cp <= r[1]) return true;
  }
  for (const Departure& d : kDepartures)
    if (d.page == page && cp >= d.first && cp <= d.last && d.testSays == testSays) return true;
  return false;
}

// Whether the page's encoder writes one code point, and whether it writes nothing at all of
// a text made only of code points that it lacks.
struct Encoder {
  std::function<bool(std::uint32_t)> writes;
  std::function<bool(const std::string&)> writesNothing;
};

Encoder SingleByteEncoder(const sbcs::SbcsPage& page) {
  return {[&page](std::uint32_t cp) { return !page.encoder(U8(cp)).empty(); },
          [&page](const std::string& text) { return page.encoder(text).empty(); }};
}

// The codec writes "?" (or nothing) for a character that does not fit; a code point is
// stored when it comes back.
Encoder CodecEncoder(std::int32_t id) {
  auto roundTrip = [id](const std::string& text) {
    const TByteArray bytes = EncodeTextToBytes(text, id, false);
    return DecodeBytesToText(id, std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  };
  // After a letter, so that U+FEFF is not taken for a byte order mark when read back.
  return {[roundTrip](std::uint32_t cp) {
            const std::string text = "A" + U8(cp);
            return roundTrip(text) == text;
          },
          [id](const std::string& text) {
            for (std::uint8_t b : EncodeTextToBytes(text, id, false))
              if (b != '?') return false;
            return true;
          }};
}

bool CodecPage(std::int32_t id) {
  switch (id) {
    case 0:
    case 28591:
    case 13489:
    case 13491:
    case 64999:
    case 65000:
    case 437:
    case 850:
    case 852:
    case 866:
    case 932:
    case 936:
    case 949:
    case 950:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
    case 28592:
    case 28605:
      return true;
    default:
      return false;
  }
}

// Every id with a bounded or own set.
std::vector<std::int32_t> TestedIds() {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = 0; id <= 99999; ++id) {
    const CoverageKind kind = GetCoverageKind(id);
    if (kind == CoverageKind::kBounded || kind == CoverageKind::kOwnSet || kind == CoverageKind::kSequences)
      ids.push_back(id);
  }
  return ids;
}

bool FindEncoder(std::int32_t id, Encoder& encoder) {
  if (CodecPage(id)) {
    encoder = CodecEncoder(id);
    return true;
  }
  const sbcs::SbcsPage* page = sbcs::FindSbcsPage(id);
  if (page == nullptr || !page->Available()) return false;
  encoder = SingleByteEncoder(*page);
  return true;
}

std::string Hex(std::uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// The disagreements of one page, at most a few dozen reported.
std::vector<std::string> Disagreements(std::int32_t id, const Encoder& encoder) {
  std::vector<std::string> out;
  auto report = [&](std::uint32_t cp, bool testSays) {
    if (!IsDeparture(id, cp, testSays) && out.size() < 40)
      out.push_back(Hex(cp) + (testSays ? " storable but not written" : " listed but written"));
  };
  // Every storable code point alone, and ASCII.
  for (std::uint32_t cp = 0; cp <= 0xFFFF; ++cp) {
    const bool storable = IsCodePointStorable(id, cp);
    if ((storable || cp < 0x80) && encoder.writes(cp) != storable) report(cp, storable);
  }
  // Everything else at once: nothing of it may be written.
  std::vector<std::uint32_t> rest;
  for (std::uint32_t cp = 0x80; cp <= 0xFFFF; ++cp)
    if (!IsCodePointStorable(id, cp) && !IsDeparture(id, cp, false)) rest.push_back(cp);
  for (std::uint32_t cp : {0x10000u, 0x1F600u, 0x10FFFFu, 0x110000u, 0x1FFFFFu}) {
    EXPECT_FALSE(IsCodePointStorable(id, cp)) << id;
    rest.push_back(cp);
  }
  std::string text;
  for (std::uint32_t cp : rest) text += U8(cp);
  if (!encoder.writesNothing(text)) {
    for (std::uint32_t cp : rest)
      if (encoder.writes(cp)) report(cp, false);
  }
  return out;
}

TEST(CoverageAgreement, EverySetMatchesItsEncoder) {
  int checked = 0;
  for (std::int32_t id : TestedIds()) {
    Encoder encoder;
    if (!FindEncoder(id, encoder)) continue;
    ++checked;
    const std::vector<std::string> found = Disagreements(id, encoder);
    std::string all;
    for (const std::string& f : found) all += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "page " << id << ":" << all;
  }
  EXPECT_GT(checked, 100);
}

TEST(CoverageAgreement, EveryPageHasAnEncoderToCompareWith) {
  std::string missing;
  for (std::int32_t id : TestedIds()) {
    Encoder encoder;
    if (!FindEncoder(id, encoder)) missing += " " + std::to_string(id);
  }
  if (!missing.empty()) GTEST_SKIP() << "no encoder in this build to compare the sets of:" << missing;
}

TEST(CoverageAgreement, DeparturesAreOnPagesWithSets) {
  for (const Departure& d : kDepartures) {
    EXPECT_NE(GetCoverageKind(d.page), CoverageKind::kNoTest) << d.page;
    for (std::uint32_t cp = d.first; cp <= d.last; ++cp)
      EXPECT_EQ(IsCodePointStorable(d.page, cp), d.testSays) << d.page << " " << Hex(cp) << ": " << d.why;
  }
}

}  // namespace coverage_agreement_test
}  // namespace orv
