/*
 * Sorts a table of code page rows by id at compile time and converts strings through the function
 * pointers of the row that an id or its alias leads to. Static assertions check row count, unique
 * ids and aliases, so a bad edit to the tables stops the build. Plain conversions go through
 * FindSbcsPage and then Convert. The replacing decode probes a page's decoder once with single
 * bytes, keeps the result in a cache shared between threads, and cuts the input around the
 * undefined bytes. The cache fills on first use, so no call has to come first.
 */
#include "codepages/sbcs_pages.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "codepages/gb18030.h"
#include "codepages/iso6937.h"
#include "codepages/lithuanian.h"
#include "codepages/mac_bidi.h"
#include "codepages/utf_ebcdic.h"
#include "core/text_kernels.h"

namespace orv::sbcs {

namespace {

using enum DecoderKind;
using enum EncoderKind;

// The decoder, encoder and mapper of table page N.
#define FUNCTIONS(N) &Cp##N##ToUtf8, &Utf8ToCp##N, &UnicodeCharToCp##N
// The decoder and encoder of page N with steps of its own; its mapper is no plain table
// mapper, so the row has none.
#define OWN_FUNCTIONS(N) &Cp##N##ToUtf8, &Utf8ToCp##N, nullptr

// The page index, grouped by family.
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
    {1211, kOwnDecoder, kOwnEncoder, OWN_FUNCTIONS(1211)},
    // GB18030 through the system's conversion
    {54936, kOwnDecoder, kOwnEncoder, &Gb18030ToUtf8, &Utf8ToGb18030, nullptr},
    // National and vendor pages
    {1051, kHighHalf, kKeepAscii, FUNCTIONS(1051)},
    {22009, kHighHalf, kKeepAscii, FUNCTIONS(22009)},
    {22001, kHighHalf, kKeepAscii, FUNCTIONS(22001)},
    {22003, kHighHalf, kKeepAscii, FUNCTIONS(22003)},
    {154, kHighHalf, kKeepAscii, FUNCTIONS(154)},
    {171, kHighHalf, kKeepAscii, FUNCTIONS(171)},
    {181, kHighHalf, kKeepAscii, FUNCTIONS(181)},
    {123, kHighHalf, kKeepAscii, FUNCTIONS(123)},
    {928, kHighHalf, kKeepAscii, FUNCTIONS(928)},
    {620, kHighHalf, kKeepAscii, FUNCTIONS(620)},
    {80000, kHighHalf, kKeepAscii, FUNCTIONS(80000)},
    {80001, kHighHalf, kKeepAscii, FUNCTIONS(80001)},
    {80002, kHighHalf, kKeepAscii, FUNCTIONS(80002)},
    {34002, kHighHalf, kKeepAscii, FUNCTIONS(34002)},
    {34001, kHighHalf, kKeepAscii, FUNCTIONS(34001)},
    {6631, kHighHalf, kKeepAscii, FUNCTIONS(6631)},
    {3847, kHighHalf, kKeepAscii, FUNCTIONS(3847)},
    {3848, kHighHalf, kKeepAscii, FUNCTIONS(3848)},
    {3021, kHighHalf, kKeepAscii, FUNCTIONS(3021)},
    {1100, kHighHalf, kKeepAscii, FUNCTIONS(1100)},
    {1287, kHighHalf, kKeepAscii, FUNCTIONS(1287)},
    {1288, kHighHalf, kKeepAscii, FUNCTIONS(1288)},
    {1289, kHighHalf, kKeepAscii, FUNCTIONS(1289)},
    {1048, kHighHalf, kKeepAscii, FUNCTIONS(1048)},
    // National and vendor pages, 7-bit
    {960, kSevenBit, kAllCodePoints, FUNCTIONS(960)},
    {927, kSevenBit, kAllCodePoints, FUNCTIONS(927)},
    {50223, kSevenBit, kAllCodePoints, FUNCTIONS(50223)},
    {449, kSevenBit, kAllCodePoints, FUNCTIONS(449)},
    {709, kSevenBit, kAllCodePoints, FUNCTIONS(709)},
    {20146, kSevenBit, kAllCodePoints, FUNCTIONS(20146)},
    {20147, kSevenBit, kAllCodePoints, FUNCTIONS(20147)},
    {34000, kSevenBit, kAllCodePoints, FUNCTIONS(34000)},
    {34005, kSevenBit, kAllCodePoints, FUNCTIONS(34005)},
    {5427, kSevenBit, kAllCodePoints, FUNCTIONS(5427)},
    // National and vendor pages, full table
    {50222, kFullTable, kAllCodePoints, FUNCTIONS(50222)},
    {6630, kFullTable, kAllCodePoints, FUNCTIONS(6630)},
    {20250, kFullTable, kAllCodePoints, FUNCTIONS(20250)},
    {20251, kFullTable, kAllCodePoints, FUNCTIONS(20251)},
    {54271, kFullTable, kAllCodePoints, FUNCTIONS(54271)},
    {54281, kFullTable, kAllCodePoints, FUNCTIONS(54281)},
    // Vietnamese national pages
    {5712, kFullTable, kAllCodePoints, FUNCTIONS(5712)},
    {5713, kFullTable, kAllCodePoints, FUNCTIONS(5713)},
    // Lithuanian accented letters
    {1564, kHighHalf, kOwnEncoder, OWN_FUNCTIONS(1564)},
    {15904, kHighHalf, kOwnEncoder, OWN_FUNCTIONS(15904)},
    {776, kHighHalf, kOwnEncoder, OWN_FUNCTIONS(776)},
    {777, kHighHalf, kOwnEncoder, OWN_FUNCTIONS(777)},
    {778, kHighHalf, kOwnEncoder, OWN_FUNCTIONS(778)},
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
    {1020, kSevenBit, kAllCodePoints, FUNCTIONS(1020)},
    {20122, kSevenBit, kAllCodePoints, FUNCTIONS(20122)},
    {20157, kSevenBit, kAllCodePoints, FUNCTIONS(20157)},
    {20151, kSevenBit, kAllCodePoints, FUNCTIONS(20151)},
    {20106, kSevenBit, kAllCodePoints, FUNCTIONS(20106)},
    {1017, kSevenBit, kAllCodePoints, FUNCTIONS(1017)},
    {20117, kSevenBit, kAllCodePoints, FUNCTIONS(20117)},
    {1014, kSevenBit, kAllCodePoints, FUNCTIONS(1014)},
    {20169, kSevenBit, kAllCodePoints, FUNCTIONS(20169)},
    {20125, kSevenBit, kAllCodePoints, FUNCTIONS(20125)},
    {20104, kSevenBit, kAllCodePoints, FUNCTIONS(20104)},
    {20186, kSevenBit, kAllCodePoints, FUNCTIONS(20186)},
    {20207, kSevenBit, kAllCodePoints, FUNCTIONS(20207)},
    {20149, kSevenBit, kAllCodePoints, FUNCTIONS(20149)},
    {20270, kSevenBit, kAllCodePoints, FUNCTIONS(20270)},
    {20115, kSevenBit, kAllCodePoints, FUNCTIONS(20115)},
    {895, kSevenBit, kAllCodePoints, FUNCTIONS(895)},
    {20091, kSevenBit, kAllCodePoints, FUNCTIONS(20091)},
    {20092, kSevenBit, kAllCodePoints, FUNCTIONS(20092)},
    {1019, kSevenBit, kAllCodePoints, FUNCTIONS(1019)},
    {1016, kSevenBit, kAllCodePoints, FUNCTIONS(1016)},
    {20161, kSevenBit, kAllCodePoints, FUNCTIONS(20161)},
    {20116, kSevenBit, kAllCodePoints, FUNCTIONS(20116)},
    {1015, kSevenBit, kAllCodePoints, FUNCTIONS(1015)},
    {20110, kSevenBit, kAllCodePoints, FUNCTIONS(20110)},
    {20107, kSevenBit, kAllCodePoints, FUNCTIONS(20107)},
    {20141, kSevenBit, kAllCodePoints, FUNCTIONS(20141)},
    {1101, kSevenBit, kAllCodePoints, FUNCTIONS(1101)},
    {1102, kSevenBit, kAllCodePoints, FUNCTIONS(1102)},
    {1103, kSevenBit, kAllCodePoints, FUNCTIONS(1103)},
    {1106, kSevenBit, kAllCodePoints, FUNCTIONS(1106)},
    {1021, kSevenBit, kAllCodePoints, FUNCTIONS(1021)},
    {1105, kSevenBit, kAllCodePoints, FUNCTIONS(1105)},
    {1107, kSevenBit, kAllCodePoints, FUNCTIONS(1107)},
    {1108, kSevenBit, kAllCodePoints, FUNCTIONS(1108)},
    {1109, kSevenBit, kAllCodePoints, FUNCTIONS(1109)},
    {1290, kSevenBit, kAllCodePoints, FUNCTIONS(1290)},
    {150, kSevenBit, kAllCodePoints, FUNCTIONS(150)},
    {18, kSevenBit, kAllCodePoints, FUNCTIONS(18)},
    {19, kSevenBit, kAllCodePoints, FUNCTIONS(19)},
    {27, kSevenBit, kAllCodePoints, FUNCTIONS(27)},
    {5428, kSevenBit, kAllCodePoints, FUNCTIONS(5428)},
    {47, kSevenBit, kAllCodePoints, FUNCTIONS(47)},
    // ISO 6937 and T.61 pages
    {20269, kOwnDecoder, kOwnEncoder, OWN_FUNCTIONS(20269)},
    {20261, kOwnDecoder, kOwnEncoder, OWN_FUNCTIONS(20261)},
    {99, kOwnDecoder, kOwnEncoder, OWN_FUNCTIONS(99)},
    // T.61 7-bit
    {617, kSevenBit, kOwnEncoder, OWN_FUNCTIONS(617)},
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
    {10005, kOwnDecoder, kOwnEncoder, OWN_FUNCTIONS(10005)},
    {10004, kOwnDecoder, kOwnEncoder, OWN_FUNCTIONS(10004)},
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
#undef OWN_FUNCTIONS

// Sizes the sorted index and the per-page cache below, so it has to change together with kRows.
constexpr std::size_t kPageCount = 239;
// With one row too few, SortById would leave a value-initialised row with id 0 in the index, and
// id 0 would then be found as a page.
static_assert(std::size(kRows) == kPageCount);

// Runs in the compiler, so kRows can stay grouped by family while lookups get an ordered array.
// The first row of kRows is 28593; after the sort the first is 18 and the last 80002.
constexpr std::array<SbcsPage, kPageCount> SortById() {
  std::array<SbcsPage, kPageCount> rows{};
  std::copy(std::begin(kRows), std::end(kRows), rows.begin());
  std::sort(rows.begin(), rows.end(), [](const SbcsPage& a, const SbcsPage& b) { return a.id < b.id; });
  return rows;
}
// The rows that callers get pointers to. Their addresses stay fixed for the whole run, and a row's
// position here is also its index in the cache of UndefinedBytesOf.
constexpr std::array<SbcsPage, kPageCount> kPages = SortById();

// Comparing neighbours is enough because kPages is sorted, which puts equal ids side by side.
constexpr bool IdsUnique() {
  // Starts at 1 because each step looks back at row i - 1.
  for (std::size_t i = 1; i < kPages.size(); ++i)
    if (kPages[i - 1].id == kPages[i].id) return false;
  return true;
}
// With a repeated id the binary search would stop at the first of the two rows, and the functions
// of the other could not be reached by id.
static_assert(IdsUnique(), "a page id stands twice in the index");

// Ids without functions of their own, and the page whose functions they use.
struct Alias {
  // The id a caller may ask for; it must not have a row in the index.
  std::int32_t id;
  // The id of a row in the index, never another alias.
  std::int32_t target;
};
// Kept apart from kRows so that two ids can share one row, and with it one entry in the cache of
// undefined bytes.
constexpr Alias kAliases[] = {
    {22002, 28601},  // HP-THAI8 is ISO-8859-11
    {5205, 1019},    // ISO-646-TW
};

// Binary search that knows nothing of aliases; FindSbcsPage replaces those first. It is constexpr
// so that AliasesResolve can use it at compile time.
constexpr const SbcsPage* Lookup(std::int32_t id) {
  // Gives the first row whose id is not below the wanted one, which need not be a match: 22002
  // lands on the row of 22003.
  const auto it = std::lower_bound(kPages.begin(), kPages.end(), id,
                                   [](const SbcsPage& p, std::int32_t key) { return p.id < key; });
  // The end test has to come first, since an id above 80002 leaves no row to compare. The pointer
  // refers to the element of kPages itself, not to a copy, and UndefinedBytesOf depends on that.
  return (it != kPages.end() && it->id == id) ? &*it : nullptr;
}

// Checks both sides of each alias. An alias id with a row of its own would hide that row, because
// FindSbcsPage replaces the id before it searches; a target without a row would make the alias an
// unknown page.
constexpr bool AliasesResolve() {
  for (const Alias& a : kAliases)
    if (Lookup(a.id) != nullptr || Lookup(a.target) == nullptr) return false;
  return true;
}
static_assert(AliasesResolve());

}  // namespace

// Views the static array, so the span stays valid for the whole run. The order is by id, not the
// family order of kRows.
std::span<const SbcsPage> SbcsPages() noexcept {
  return kPages;
}

// The row carries the target's id, not the one asked for: 5205 gives the row whose id is 1019. A
// caller that needs the requested id has to keep it.
const SbcsPage* FindSbcsPage(std::int32_t id) noexcept {
  // The loop may run on after a match, because no target is itself an alias id and so id changes
  // at most once.
  for (const Alias& a : kAliases)
    if (a.id == id) id = a.target;
  return Lookup(id);
}

namespace {
// The status of a conversion with fn; the input may be a view of the output string, so the
// output is only assigned once the converter has read it.
template <class Fn>
SbcsStatus Convert(const SbcsPage* page, Fn fn, std::string_view in, std::string& out) {
  // Lets the callers pass on the result of FindSbcsPage without testing it.
  if (page == nullptr) {
    // Clearing may end the life of the bytes that in views, which does no harm here because in is
    // not read on this path.
    out.clear();
    return SbcsStatus::kUnknownPage;
  }
  // fn is a pointer to a member of SbcsPage, so this one body serves both the decoder and the
  // encoder column.
  if (page->*fn == nullptr) {
    out.clear();
    return SbcsStatus::kNotAvailable;
  }
  // If the converter throws, out still holds its old value, as the assignment has not begun.
  out = (page->*fn)(in);
  return SbcsStatus::kConverted;
}
}  // namespace

// An unknown id arrives in Convert as a null page and comes back as kUnknownPage with text
// emptied.
SbcsStatus SbcsToUtf8(std::int32_t id, std::string_view bytes, std::string& text) {
  return Convert(FindSbcsPage(id), &SbcsPage::decoder, bytes, text);
}

// The same path as SbcsToUtf8 with the encoder column chosen instead.
SbcsStatus Utf8ToSbcs(std::int32_t id, std::string_view text, std::string& bytes) {
  return Convert(FindSbcsPage(id), &SbcsPage::encoder, text, bytes);
}

namespace {

// The bytes a table page leaves undefined: those its decoder turns into nothing. Found once
// per page, when a file is first read in it.
struct UndefinedBytes {
  // Indexed by the unsigned value of the byte; true marks a byte without a character.
  std::array<bool, 256> byte{};
  // False lets SbcsToUtf8Replacing skip the scan and decode the input in one call. It also stays
  // false for pages whose decoder is not probed.
  bool any = false;
  // Starts true and can only be lowered, so it tells something only when any is set. It allows the
  // scan to jump over ASCII runs.
  bool onlyHigh = true;  // none below 0x80
};

// These pages have a replacing decoder of their own, because a prefix byte there depends on what
// follows it. Page 617 is left out: its decoder is of the 7-bit table kind, so the single-byte
// probe covers it.
bool IsIso6937Page(std::int32_t id) {
  return id == 20269 || id == 20261 || id == 99;
}

// The page must be an element of kPages, such as FindSbcsPage returns. A copied row or a row of
// kRows would give a meaningless index.
const UndefinedBytes& UndefinedBytesOf(const SbcsPage& page) {
  static std::array<UndefinedBytes, kPageCount> found;
  // One flag for each page, so threads that need the same page wait for one probe while other
  // pages are not held up. Once call_once has returned, the entry is only read.
  static std::array<std::once_flag, kPageCount> once;
  const auto k = static_cast<std::size_t>(&page - kPages.data());
  // If a decoder throws, the flag stays unset and the next call probes again from byte 0. Marks
  // already made do no harm, as they would only be set again.
  std::call_once(once[k], [&] {
    UndefinedBytes& u = found[k];
    // The pages with decoders of their own read bytes in context, not one by one.
    if (page.decoderKind == kOwnDecoder || !page.Available()) return;
    // Counts in an int because an 8-bit counter would wrap to 0 after 255 and never end the loop.
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      // The test is on length, so a decoder that turns 0x00 into a string holding one U+0000
      // counts as defining that byte.
      if (!page.decoder(std::string_view(&c, 1)).empty()) continue;
      u.byte[static_cast<std::size_t>(b)] = true;
      u.any = true;
      // One undefined byte below 0x80 is enough to rule out skipping ASCII, since the skip would
      // pass over it uncounted.
      if (b < 0x80) u.onlyHigh = false;
    }
  });
  return found[k];
}

}  // namespace

// Adds to replaced without resetting it, so a caller can total several calls and has to set the
// start value itself.
SbcsStatus SbcsToUtf8Replacing(std::int32_t id, std::string_view bytes, std::string& text, std::size_t& replaced) {
  const SbcsPage* page = FindSbcsPage(id);
  // Leaves the error status and the emptying of text to SbcsToUtf8, so both functions treat such
  // ids alike.
  if (page == nullptr || !page->Available()) return SbcsToUtf8(id, bytes, text);
  // The result is built apart from text because bytes may be a view of text, which must stay
  // intact until the last run is decoded.
  std::string out;
  // Has to come before the table lookup, which would report no undefined bytes for these pages
  // since they have decoders of their own. It tests page->id, the id after alias replacement.
  if (IsIso6937Page(page->id)) {
    (void)Iso6937PageToUtf8Replacing(page->id, bytes, out, replaced);
    text = std::move(out);
    return SbcsStatus::kConverted;
  }
  const UndefinedBytes& u = UndefinedBytesOf(*page);
  // Also the way out for the other pages with decoders of their own. Only decoders that work byte
  // by byte get past this line, and so cutting the input into runs cannot change their result.
  if (!u.any) return SbcsToUtf8(id, bytes, text);
  // Plain char may be signed, and a byte such as 0xFF would then be a negative index into the
  // table.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  // On a page that leaves only 0xFF undefined, 41 FF FF 42 decodes 41 at i = 1 and sets start to
  // 2, adds a second U+FFFD at i = 2 and sets start to 3, and decodes 42 after the loop. replaced
  // grows by 2.
  std::size_t start = 0;  // the run of defined bytes not decoded yet
  for (std::size_t i = 0; i < n; ++i) {
    if (u.onlyHigh) {
      // Moves only i, not start, so the skipped ASCII bytes stay in the pending run and are
      // decoded with it.
      i += kernels::AsciiPrefixLength(p + i, n - i);
      // The rest was ASCII, so p[i] would lie past the end; the pending run is decoded after the
      // loop.
      if (i == n) break;
    }
    if (!u.byte[p[i]]) continue;
    // The run is empty when undefined bytes follow one another or when the input begins with one.
    if (i > start) out += page->decoder(bytes.substr(start, i - start));
    // U+FFFD in UTF-8, written directly because the page's decoder gives nothing for this byte.
    out += "\xEF\xBF\xBD";
    ++replaced;
    start = i + 1;
  }
  // Decodes what follows the last undefined byte, or the whole input if none was met. It is
  // skipped when the input is empty or ends in an undefined byte.
  if (start < n) out += page->decoder(bytes.substr(start));
  text = std::move(out);
  return SbcsStatus::kConverted;
}

// The first call for a page may run the 256-byte probe; later calls read the cached answer.
bool SbcsLeavesBytesUndefined(std::int32_t id) noexcept {
  const SbcsPage* page = FindSbcsPage(id);
  if (page == nullptr || !page->Available()) return false;
  // Answered without the cache, whose entries for these pages keep any at false.
  if (IsIso6937Page(page->id)) return true;
  // The probe builds strings and may throw, which would end the program in a noexcept function.
  // False is then the answer for this call only, because the probe is tried again next time.
  try {
    return UndefinedBytesOf(*page).any;
  } catch (...) {
    return false;
  }
}

}  // namespace orv::sbcs
