#include "codepages/sbcs_pages.h"

#include <algorithm>
#include <array>

namespace orv::sbcs {

namespace {

using enum DecoderKind;
using enum EncoderKind;

// The decoder, encoder and mapper of table page N.
#define FUNCTIONS(N) &Cp##N##ToUtf8, &Utf8ToCp##N, &UnicodeCharToCp##N
// A page whose converter is not built yet: the dispatch reports it as not available.
#define NOT_YET nullptr, nullptr, nullptr

// The page index, grouped by family. A page with engines of its own names its functions
// here as {id, kOwnDecoder, kOwnEncoder, &CpNToUtf8, &Utf8ToCpN, nullptr}.
constexpr SbcsPage kRows[] = {
    // ISO/IEC 8859 and ISO-IR pages
    {28593, kHighHalf, kKeepAscii, FUNCTIONS(28593)},
    {28594, kHighHalf, kKeepAscii, FUNCTIONS(28594)},
    {28595, kHighHalf, kKeepAscii, FUNCTIONS(28595)},
    {28596, kHighHalf, kKeepAscii, FUNCTIONS(28596)},
    {28597, kHighHalf, kKeepAscii, FUNCTIONS(28597)},
    {28598, kHighHalf, kKeepAscii, FUNCTIONS(28598)},
    {28599, kHighHalf, kKeepAscii, FUNCTIONS(28599)},
    {28600, kHighHalf, kKeepAscii, FUNCTIONS(28600)},
    {28601, kHighHalf, kKeepAscii, FUNCTIONS(28601)},
    {28603, kHighHalf, kKeepAscii, FUNCTIONS(28603)},
    {28604, kHighHalf, kKeepAscii, FUNCTIONS(28604)},
    {28606, kHighHalf, kKeepAscii, FUNCTIONS(28606)},
    {182, kHighHalf, kKeepAscii, FUNCTIONS(182)},
    {197, kHighHalf, kKeepAscii, FUNCTIONS(197)},
    {200, kHighHalf, kKeepAscii, FUNCTIONS(200)},
    {201, kHighHalf, kKeepAscii, FUNCTIONS(201)},
    {204, kHighHalf, kKeepAscii, FUNCTIONS(204)},
    {205, kHighHalf, kKeepAscii, FUNCTIONS(205)},
    {206, kHighHalf, kKeepAscii, FUNCTIONS(206)},
    {209, kHighHalf, kKeepAscii, FUNCTIONS(209)},
    {1124, kHighHalf, kKeepAscii, FUNCTIONS(1124)},
    // KOI8 pages
    {878, kHighHalf, kKeepAscii, FUNCTIONS(878)},
    {1168, kHighHalf, kKeepAscii, FUNCTIONS(1168)},
    {1167, kHighHalf, kKeepAscii, FUNCTIONS(1167)},
    {1169, kHighHalf, kKeepAscii, FUNCTIONS(1169)},
    {1170, kHighHalf, kKeepAscii, FUNCTIONS(1170)},
    // EBCDIC pages for Western European languages
    {20037, kFullTable, kAllCodePoints, FUNCTIONS(20037)},
    {20273, kFullTable, kAllCodePoints, FUNCTIONS(20273)},
    {274, kFullTable, kAllCodePoints, FUNCTIONS(274)},
    {275, kFullTable, kAllCodePoints, FUNCTIONS(275)},
    {20277, kFullTable, kAllCodePoints, FUNCTIONS(20277)},
    {20278, kFullTable, kAllCodePoints, FUNCTIONS(20278)},
    {20280, kFullTable, kAllCodePoints, FUNCTIONS(20280)},
    {281, kFullTable, kAllCodePoints, FUNCTIONS(281)},
    {282, kFullTable, kAllCodePoints, FUNCTIONS(282)},
    {20284, kFullTable, kAllCodePoints, FUNCTIONS(20284)},
    {20285, kFullTable, kAllCodePoints, FUNCTIONS(20285)},
    {20297, kFullTable, kAllCodePoints, FUNCTIONS(20297)},
    {20500, kFullTable, kAllCodePoints, FUNCTIONS(20500)},
    {20871, kFullTable, kAllCodePoints, FUNCTIONS(20871)},
    {1140, kFullTable, kAllCodePoints, FUNCTIONS(1140)},
    {1141, kFullTable, kAllCodePoints, FUNCTIONS(1141)},
    {1142, kFullTable, kAllCodePoints, FUNCTIONS(1142)},
    {1143, kFullTable, kAllCodePoints, FUNCTIONS(1143)},
    {1144, kFullTable, kAllCodePoints, FUNCTIONS(1144)},
    {1145, kFullTable, kAllCodePoints, FUNCTIONS(1145)},
    {1146, kFullTable, kAllCodePoints, FUNCTIONS(1146)},
    {1147, kFullTable, kAllCodePoints, FUNCTIONS(1147)},
    {1148, kFullTable, kAllCodePoints, FUNCTIONS(1148)},
    {1149, kFullTable, kAllCodePoints, FUNCTIONS(1149)},
    // EBCDIC pages for further Latin-script languages
    {38, kFullTable, kAllCodePoints, FUNCTIONS(38)},
    {870, kFullTable, kAllCodePoints, FUNCTIONS(870)},
    {20905, kFullTable, kAllCodePoints, FUNCTIONS(20905)},
    {20924, kFullTable, kAllCodePoints, FUNCTIONS(20924)},
    {1026, kFullTable, kAllCodePoints, FUNCTIONS(1026)},
    {1047, kFullTable, kAllCodePoints, FUNCTIONS(1047)},
    {1069, kFullTable, kAllCodePoints, FUNCTIONS(1069)},
    {1112, kFullTable, kAllCodePoints, FUNCTIONS(1112)},
    {1113, kFullTable, kAllCodePoints, FUNCTIONS(1113)},
    {1122, kFullTable, kAllCodePoints, FUNCTIONS(1122)},
    {1130, kFullTable, kAllCodePoints, FUNCTIONS(1130)},
    {1153, kFullTable, kAllCodePoints, FUNCTIONS(1153)},
    {1155, kFullTable, kAllCodePoints, FUNCTIONS(1155)},
    {1156, kFullTable, kAllCodePoints, FUNCTIONS(1156)},
    {1157, kFullTable, kAllCodePoints, FUNCTIONS(1157)},
    {1164, kFullTable, kAllCodePoints, FUNCTIONS(1164)},
    {1175, kFullTable, kAllCodePoints, FUNCTIONS(1175)},
    // EBCDIC pages for non-Latin scripts
    {20290, kFullTable, kAllCodePoints, FUNCTIONS(20290)},
    {20420, kFullTable, kAllCodePoints, FUNCTIONS(20420)},
    {20423, kFullTable, kAllCodePoints, FUNCTIONS(20423)},
    {20424, kFullTable, kAllCodePoints, FUNCTIONS(20424)},
    {20833, kFullTable, kAllCodePoints, FUNCTIONS(20833)},
    {20838, kFullTable, kAllCodePoints, FUNCTIONS(20838)},
    {875, kFullTable, kAllCodePoints, FUNCTIONS(875)},
    {410, kFullTable, kAllCodePoints, FUNCTIONS(410)},
    {20880, kFullTable, kAllCodePoints, FUNCTIONS(20880)},
    {21025, kFullTable, kAllCodePoints, FUNCTIONS(21025)},
    {1154, kFullTable, kAllCodePoints, FUNCTIONS(1154)},
    {1166, kFullTable, kAllCodePoints, FUNCTIONS(1166)},
    {1123, kFullTable, kAllCodePoints, FUNCTIONS(1123)},
    {1158, kFullTable, kAllCodePoints, FUNCTIONS(1158)},
    {20918, kFullTable, kAllCodePoints, FUNCTIONS(20918)},
    {1132, kFullTable, kAllCodePoints, FUNCTIONS(1132)},
    {21160, kFullTable, kAllCodePoints, FUNCTIONS(21160)},
    // UTF-EBCDIC
    {1211, kOwnDecoder, kOwnEncoder, NOT_YET},
    // GB18030 through the system's conversion
    {54936, kOwnDecoder, kOwnEncoder, NOT_YET},
    // National and vendor pages
    {1051, kHighHalf, kKeepAscii, NOT_YET},
    {22009, kHighHalf, kKeepAscii, NOT_YET},
    {22001, kHighHalf, kKeepAscii, NOT_YET},
    {22003, kHighHalf, kKeepAscii, NOT_YET},
    {154, kHighHalf, kKeepAscii, NOT_YET},
    {171, kHighHalf, kKeepAscii, NOT_YET},
    {181, kHighHalf, kKeepAscii, NOT_YET},
    {123, kHighHalf, kKeepAscii, NOT_YET},
    {928, kHighHalf, kKeepAscii, NOT_YET},
    {620, kHighHalf, kKeepAscii, NOT_YET},
    {80000, kHighHalf, kKeepAscii, NOT_YET},
    {80001, kHighHalf, kKeepAscii, NOT_YET},
    {80002, kHighHalf, kKeepAscii, NOT_YET},
    {34002, kHighHalf, kKeepAscii, NOT_YET},
    {34001, kHighHalf, kKeepAscii, NOT_YET},
    {6631, kHighHalf, kKeepAscii, NOT_YET},
    {3847, kHighHalf, kKeepAscii, NOT_YET},
    {3848, kHighHalf, kKeepAscii, NOT_YET},
    {3021, kHighHalf, kKeepAscii, NOT_YET},
    {1100, kHighHalf, kKeepAscii, NOT_YET},
    {1287, kHighHalf, kKeepAscii, NOT_YET},
    {1288, kHighHalf, kKeepAscii, NOT_YET},
    {1289, kHighHalf, kKeepAscii, NOT_YET},
    {1048, kHighHalf, kKeepAscii, NOT_YET},
    // National and vendor pages, 7-bit
    {960, kSevenBit, kAllCodePoints, NOT_YET},
    {927, kSevenBit, kAllCodePoints, NOT_YET},
    {50223, kSevenBit, kAllCodePoints, NOT_YET},
    {449, kSevenBit, kAllCodePoints, NOT_YET},
    {709, kSevenBit, kAllCodePoints, NOT_YET},
    {20146, kSevenBit, kAllCodePoints, NOT_YET},
    {20147, kSevenBit, kAllCodePoints, NOT_YET},
    {34000, kSevenBit, kAllCodePoints, NOT_YET},
    {34005, kSevenBit, kAllCodePoints, NOT_YET},
    {5427, kSevenBit, kAllCodePoints, NOT_YET},
    // National and vendor pages, full table
    {50222, kFullTable, kAllCodePoints, NOT_YET},
    {6630, kFullTable, kAllCodePoints, NOT_YET},
    {20250, kFullTable, kAllCodePoints, NOT_YET},
    {20251, kFullTable, kAllCodePoints, NOT_YET},
    {54271, kFullTable, kAllCodePoints, NOT_YET},
    {54281, kFullTable, kAllCodePoints, NOT_YET},
    // Vietnamese national pages
    {5712, kFullTable, kKeepAscii, NOT_YET},
    {5713, kFullTable, kKeepAscii, NOT_YET},
    // Lithuanian accented letters
    {1564, kHighHalf, kOwnEncoder, NOT_YET},
    {15904, kHighHalf, kOwnEncoder, NOT_YET},
    {776, kHighHalf, kOwnEncoder, NOT_YET},
    {777, kHighHalf, kOwnEncoder, NOT_YET},
    {778, kHighHalf, kOwnEncoder, NOT_YET},
    // DOS pages for Latin scripts
    {667, kHighHalf, kKeepAscii, FUNCTIONS(667)},
    {668, kHighHalf, kKeepAscii, FUNCTIONS(668)},
    {770, kHighHalf, kKeepAscii, FUNCTIONS(770)},
    {771, kHighHalf, kKeepAscii, FUNCTIONS(771)},
    {772, kHighHalf, kKeepAscii, FUNCTIONS(772)},
    {773, kHighHalf, kKeepAscii, FUNCTIONS(773)},
    {774, kHighHalf, kKeepAscii, FUNCTIONS(774)},
    {775, kHighHalf, kKeepAscii, FUNCTIONS(775)},
    {790, kHighHalf, kKeepAscii, FUNCTIONS(790)},
    {853, kHighHalf, kKeepAscii, FUNCTIONS(853)},
    {857, kHighHalf, kKeepAscii, FUNCTIONS(857)},
    {858, kHighHalf, kKeepAscii, FUNCTIONS(858)},
    {859, kHighHalf, kKeepAscii, FUNCTIONS(859)},
    {860, kHighHalf, kKeepAscii, FUNCTIONS(860)},
    {861, kHighHalf, kKeepAscii, FUNCTIONS(861)},
    {863, kHighHalf, kKeepAscii, FUNCTIONS(863)},
    {865, kHighHalf, kKeepAscii, FUNCTIONS(865)},
    {902, kHighHalf, kKeepAscii, FUNCTIONS(902)},
    {922, kHighHalf, kKeepAscii, FUNCTIONS(922)},
    {1116, kHighHalf, kKeepAscii, FUNCTIONS(1116)},
    {1117, kHighHalf, kKeepAscii, FUNCTIONS(1117)},
    {1270, kHighHalf, kKeepAscii, FUNCTIONS(1270)},
    // ISO 646 and NRCS 7-bit pages
    {1020, kSevenBit, kAllCodePoints, NOT_YET},
    {20122, kSevenBit, kAllCodePoints, NOT_YET},
    {20157, kSevenBit, kAllCodePoints, NOT_YET},
    {20151, kSevenBit, kAllCodePoints, NOT_YET},
    {20106, kSevenBit, kAllCodePoints, NOT_YET},
    {1017, kSevenBit, kAllCodePoints, NOT_YET},
    {20117, kSevenBit, kAllCodePoints, NOT_YET},
    {1014, kSevenBit, kAllCodePoints, NOT_YET},
    {20169, kSevenBit, kAllCodePoints, NOT_YET},
    {20125, kSevenBit, kAllCodePoints, NOT_YET},
    {20104, kSevenBit, kAllCodePoints, NOT_YET},
    {20186, kSevenBit, kAllCodePoints, NOT_YET},
    {20207, kSevenBit, kAllCodePoints, NOT_YET},
    {20149, kSevenBit, kAllCodePoints, NOT_YET},
    {20270, kSevenBit, kAllCodePoints, NOT_YET},
    {20115, kSevenBit, kAllCodePoints, NOT_YET},
    {895, kSevenBit, kAllCodePoints, NOT_YET},
    {20091, kSevenBit, kAllCodePoints, NOT_YET},
    {20092, kSevenBit, kAllCodePoints, NOT_YET},
    {1019, kSevenBit, kAllCodePoints, NOT_YET},
    {1016, kSevenBit, kAllCodePoints, NOT_YET},
    {20161, kSevenBit, kAllCodePoints, NOT_YET},
    {20116, kSevenBit, kAllCodePoints, NOT_YET},
    {1015, kSevenBit, kAllCodePoints, NOT_YET},
    {20110, kSevenBit, kAllCodePoints, NOT_YET},
    {20107, kSevenBit, kAllCodePoints, NOT_YET},
    {20141, kSevenBit, kAllCodePoints, NOT_YET},
    {1101, kSevenBit, kAllCodePoints, NOT_YET},
    {1102, kSevenBit, kAllCodePoints, NOT_YET},
    {1103, kSevenBit, kAllCodePoints, NOT_YET},
    {1106, kSevenBit, kAllCodePoints, NOT_YET},
    {1021, kSevenBit, kAllCodePoints, NOT_YET},
    {1105, kSevenBit, kAllCodePoints, NOT_YET},
    {1107, kSevenBit, kAllCodePoints, NOT_YET},
    {1108, kSevenBit, kAllCodePoints, NOT_YET},
    {1109, kSevenBit, kAllCodePoints, NOT_YET},
    {1290, kSevenBit, kAllCodePoints, NOT_YET},
    {150, kSevenBit, kAllCodePoints, NOT_YET},
    {18, kSevenBit, kAllCodePoints, NOT_YET},
    {19, kSevenBit, kAllCodePoints, NOT_YET},
    {27, kSevenBit, kAllCodePoints, NOT_YET},
    {5428, kSevenBit, kAllCodePoints, NOT_YET},
    {47, kSevenBit, kAllCodePoints, NOT_YET},
    // ISO 6937 and T.61 pages
    {20269, kOwnDecoder, kOwnEncoder, NOT_YET},
    {20261, kOwnDecoder, kOwnEncoder, NOT_YET},
    {99, kOwnDecoder, kOwnEncoder, NOT_YET},
    // T.61 7-bit
    {617, kSevenBit, kOwnEncoder, NOT_YET},
    // Mac pages
    {10000, kHighHalf, kKeepAscii, FUNCTIONS(10000)},
    {10007, kHighHalf, kKeepAscii, FUNCTIONS(10007)},
    {10006, kHighHalf, kKeepAscii, FUNCTIONS(10006)},
    {10029, kHighHalf, kKeepAscii, FUNCTIONS(10029)},
    {10079, kHighHalf, kKeepAscii, FUNCTIONS(10079)},
    {10081, kHighHalf, kKeepAscii, FUNCTIONS(10081)},
    {10021, kHighHalf, kKeepAscii, FUNCTIONS(10021)},
    {10017, kHighHalf, kKeepAscii, FUNCTIONS(10017)},
    {10090, kHighHalf, kKeepAscii, FUNCTIONS(10090)},
    {10093, kHighHalf, kKeepAscii, FUNCTIONS(10093)},
    {10010, kHighHalf, kKeepAscii, FUNCTIONS(10010)},
    {10028, kHighHalf, kKeepAscii, FUNCTIONS(10028)},
    {10091, kHighHalf, kKeepAscii, FUNCTIONS(10091)},
    {10094, kHighHalf, kKeepAscii, FUNCTIONS(10094)},
    {10092, kHighHalf, kKeepAscii, FUNCTIONS(10092)},
    {10095, kHighHalf, kKeepAscii, FUNCTIONS(10095)},
    // Mac Hebrew and Arabic with direction marks
    {10005, kOwnDecoder, kOwnEncoder, NOT_YET},
    {10004, kOwnDecoder, kOwnEncoder, NOT_YET},
    // DOS pages for Greek, Cyrillic, Hebrew, Arabic, Thai and Lao
    {708, kHighHalf, kKeepAscii, FUNCTIONS(708)},
    {720, kHighHalf, kKeepAscii, FUNCTIONS(720)},
    {737, kHighHalf, kKeepAscii, FUNCTIONS(737)},
    {808, kHighHalf, kKeepAscii, FUNCTIONS(808)},
    {848, kHighHalf, kKeepAscii, FUNCTIONS(848)},
    {849, kHighHalf, kKeepAscii, FUNCTIONS(849)},
    {851, kHighHalf, kKeepAscii, FUNCTIONS(851)},
    {855, kHighHalf, kKeepAscii, FUNCTIONS(855)},
    {856, kHighHalf, kKeepAscii, FUNCTIONS(856)},
    {862, kHighHalf, kKeepAscii, FUNCTIONS(862)},
    {864, kHighHalf, kKeepAscii, FUNCTIONS(864)},
    {867, kHighHalf, kKeepAscii, FUNCTIONS(867)},
    {869, kHighHalf, kKeepAscii, FUNCTIONS(869)},
    {872, kHighHalf, kKeepAscii, FUNCTIONS(872)},
    {874, kHighHalf, kKeepAscii, FUNCTIONS(874)},
    {1125, kHighHalf, kKeepAscii, FUNCTIONS(1125)},
    {1131, kHighHalf, kKeepAscii, FUNCTIONS(1131)},
    {1133, kHighHalf, kKeepAscii, FUNCTIONS(1133)},
    // DOS page for Urdu
    {868, kFullTable, kKeepAscii, FUNCTIONS(868)},
};

#undef FUNCTIONS
#undef NOT_YET

constexpr std::size_t kPageCount = 239;
static_assert(std::size(kRows) == kPageCount);

constexpr std::array<SbcsPage, kPageCount> SortById() {
  std::array<SbcsPage, kPageCount> rows{};
  std::copy(std::begin(kRows), std::end(kRows), rows.begin());
  std::sort(rows.begin(), rows.end(), [](const SbcsPage& a, const SbcsPage& b) { return a.id < b.id; });
  return rows;
}
constexpr std::array<SbcsPage, kPageCount> kPages = SortById();

constexpr bool IdsUnique() {
  for (std::size_t i = 1; i < kPages.size(); ++i)
    if (kPages[i - 1].id == kPages[i].id) return false;
  return true;
}
static_assert(IdsUnique(), "a page id stands twice in the index");

// Ids without functions of their own, and the page whose functions they use.
struct Alias {
  std::int32_t id;
  std::int32_t target;
};
constexpr Alias kAliases[] = {
    {22002, 28601},  // HP-THAI8 is ISO-8859-11
    {5205, 1019},    // ISO-646-TW
};

constexpr const SbcsPage* Lookup(std::int32_t id) {
  const auto it = std::lower_bound(kPages.begin(), kPages.end(), id,
                                   [](const SbcsPage& p, std::int32_t key) { return p.id < key; });
  return (it != kPages.end() && it->id == id) ? &*it : nullptr;
}

constexpr bool AliasesResolve() {
  for (const Alias& a : kAliases)
    if (Lookup(a.id) != nullptr || Lookup(a.target) == nullptr) return false;
  return true;
}
static_assert(AliasesResolve());

}  // namespace

std::span<const SbcsPage> SbcsPages() noexcept {
  return kPages;
}

const SbcsPage* FindSbcsPage(std::int32_t id) noexcept {
  for (const Alias& a : kAliases)
    if (a.id == id) id = a.target;
  return Lookup(id);
}

namespace {
// The status of a conversion with fn; the input may be a view of the output string, so the
// output is only assigned once the converter has read it.
template <class Fn>
SbcsStatus Convert(const SbcsPage* page, Fn fn, std::string_view in, std::string& out) {
  if (page == nullptr) {
    out.clear();
    return SbcsStatus::kUnknownPage;
  }
  if (page->*fn == nullptr) {
    out.clear();
    return SbcsStatus::kNotAvailable;
  }
  out = (page->*fn)(in);
  return SbcsStatus::kConverted;
}
}  // namespace

SbcsStatus SbcsToUtf8(std::int32_t id, std::string_view bytes, std::string& text) {
  return Convert(FindSbcsPage(id), &SbcsPage::decoder, bytes, text);
}

SbcsStatus Utf8ToSbcs(std::int32_t id, std::string_view text, std::string& bytes) {
  return Convert(FindSbcsPage(id), &SbcsPage::encoder, text, bytes);
}

}  // namespace orv::sbcs
