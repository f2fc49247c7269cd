// Captions of line-break types and CSV separators, names of the interface languages and
// abbreviations of control characters.
#include <algorithm>
#include <array>

#include "codepages/catalogue.h"
#include "i18n/lang.h"
#include "platform/utf8.h"

namespace orv {
namespace {

// A caption that is either the interface text lang (when lang > 0) or the fixed text.
struct Caption {
  std::int32_t id;
  std::int16_t lang;
  std::string_view text;
};

std::string CaptionText(const Caption& caption) {
  return caption.lang > 0 ? Lang(caption.lang) : std::string(caption.text);
}

struct LineBreakCaption {
  std::int32_t id;
  std::int16_t lang;           // long form from Lang when > 0
  std::string_view longText;   // long form otherwise
  std::string_view shortText;  // empty: the same as the long form
};

constexpr LineBreakCaption kLineBreaks[] = {
    {2, 361, "", "AUTO"},
    {3, 171, "", "KEEP"},
    {4, 188, "", "SYSTEM"},
    {5, 0, "BINARY", ""},
    {6, 0, "RNL - EBCDIC Require New Line (U+0006)", ""},
    {7, 197, "", "NO"},
    {9, 0, "TAB - Horizontal Tab (U+0009)", ""},
    {10, 0, "LF - Unix, Linux, macOS, Mac OS X, Android, AmigaOS, BSD (U+000A)", ""},
    {11, 0, "VT - Vertical Tab (U+000B)", ""},
    {12, 0, "FF - Unicode Form Feed (U+000C)", ""},
    {13, 0, "CR - Classic Mac OS, Apple II, Commodore C64, OS-9 (U+000D)", ""},
    {21, 0, "NL - EBCDIC New Line - IBM Mainframe Systems (U+0015)", ""},
    {29, 0, "GS - Group Separator (U+001D)", ""},
    {30, 0, "RS - Record Separator (U+001E)", ""},
    {31, 0, "US - Unit Separator (U+001F)", ""},
    {37, 0, "LF - EBCDIC Line Feed (U+0025)", ""},
    {85, 0, "NEL - Unicode Next Line (U+0085)", ""},
    {110, 198, "", "CUSTOM_STR"},
    {111, 190, "", "CUSTOM_STRS"},
    {120, 199, "", "CUSTOM_CP"},
    {121, 191, "", "CUSTOM_CPS"},
    {130, 0, "", "FIXED"},  // long form built from two texts
    {155, 0, "EOL - ATASCII End Of Line (U+009B)", ""},
    {1310, 0, "CRLF - Windows, DOS, OS/2, CP/M, Symbian, Palm, Atari (0D 0A)", ""},
    {2028, 0, "LS - Unicode Line Separator (U+2028)", ""},
    {2029, 0, "PS - Unicode Paragraph Separator (U+2029)", ""},
};

constexpr Caption kCsvSeparators[] = {
    {1, 361, ""},  {2, 171, ""},  {10, 931, ""}, {11, 542, ""}, {12, 543, ""}, {13, 545, ""},
    {14, 544, ""}, {15, 540, ""}, {16, 546, ""}, {17, 197, ""}, {20, 547, ""}, {21, 548, ""},
    {30, 198, ""}, {31, 195, ""}, {32, 199, ""}, {33, 196, ""},
};  // 40 (fixed field length) joins two texts

// Indexed by the interface language id.
constexpr Caption kUiLanguages[] = {
    {0, 578, ""},  {1, 579, ""},
    {2, 592, ""},  {3, 0, "Brazilian Portuguese"},
    {4, 581, ""},  {5, 0, "Simplified Chinese"},
    {6, 580, ""},  {7, 587, ""},
    {8, 593, ""},  {9, 582, ""},
    {10, 589, ""}, {11, 595, ""},
    {12, 586, ""}, {13, 569, ""},
    {14, 590, ""}, {15, 594, ""},
    {16, 597, ""}, {17, 570, ""},
    {18, 583, ""}, {19, 596, ""},
};

constexpr bool IndexedById() {
  for (std::size_t i = 0; i < std::size(kUiLanguages); ++i) {
    if (kUiLanguages[i].id != static_cast<std::int32_t>(i)) return false;
  }
  return true;
}
static_assert(IndexedById());

// Abbreviations by runs of consecutive code points.
constexpr std::string_view kC0[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
constexpr std::string_view kSpace[] = {"SP"};
constexpr std::string_view kDelete[] = {"DEL"};
constexpr std::string_view kC1[] = {"PAD", "HOP", "BPH", "NBH", "IND", "NEL", "SSA", "ESA", "HTS", "HTJ", "VTS",
                                    "PLD", "PLU", "RI",  "SS2", "SS3", "DCS", "PU1", "PU2", "STS", "CCH", "MW",
                                    "SPA", "EPA", "SOS", "SGC", "SCI", "CSI", "ST",  "OSC", "PM",  "APC"};
constexpr std::string_view kNoBreakSpace[] = {"NBSP"};
constexpr std::string_view kSoftHyphen[] = {"SHY"};
constexpr std::string_view kArabicLetterMark[] = {"ALM"};
constexpr std::string_view kSpaces[] = {"ENQ", "EMQ", "ENSP", "EMSP", "TESP", "FESP", "SESP", "FSP",
                                        "PSP", "TSP", "HSP",  "ZWSP", "ZWNJ", "ZWJ",  "LRM",  "RLM"};
constexpr std::string_view kSeparators[] = {"LS", "PS"};
constexpr std::string_view kEmbeddings[] = {"LRE", "RLE", "PDF", "LRO", "RLO", "NNBSP"};
constexpr std::string_view kMathSpace[] = {"MMSP", "WJ", "FA", "IT", "IS", "IP"};
constexpr std::string_view kIsolates[] = {"LRI", "RLI", "FSI", "PDI", "ISS", "ASS", "IAFS", "AAFS", "NADS", "NODS"};
constexpr std::string_view kHalfwidthFiller[] = {"HWHF"};

struct AbbreviationRun {
  std::int32_t first;
  std::span<const std::string_view> names;
};

constexpr AbbreviationRun kAbbreviations[] = {
    {0x0000, kC0},
    {0x0020, kSpace},
    {0x007F, kDelete},
    {0x0080, kC1},
    {0x00A0, kNoBreakSpace},
    {0x00AD, kSoftHyphen},
    {0x061C, kArabicLetterMark},
    {0x2000, kSpaces},
    {0x2028, kSeparators},
    {0x202A, kEmbeddings},
    {0x205F, kMathSpace},
    {0x2066, kIsolates},
    {0xFFA0, kHalfwidthFiller},
};

constexpr std::size_t AbbreviationCount() {
  std::size_t n = 0;
  for (const auto& run : kAbbreviations) n += run.names.size();
  return n;
}
static_assert(AbbreviationCount() == 110);

}  // namespace

std::string GetLineBreakCaption(std::int32_t lineBreak, bool longForm) {
  const auto* end = std::end(kLineBreaks);
  const auto* entry =
      std::find_if(std::begin(kLineBreaks), end, [lineBreak](const auto& e) { return e.id == lineBreak; });
  if (entry == end) return longForm ? "Unknown" : "UNKOWN";
  if (!longForm && !entry->shortText.empty()) return std::string(entry->shortText);
  if (lineBreak == 130) return Lang(189) + " (" + Lang(192) + ")";
  return entry->lang > 0 ? Lang(entry->lang) : std::string(entry->longText);
}

std::string GetCsvSeparatorCaption(std::int32_t separator) {
  if (separator == 40) return Lang(194) + " (" + Lang(193) + ")";
  const auto* end = std::end(kCsvSeparators);
  const auto* entry =
      std::find_if(std::begin(kCsvSeparators), end, [separator](const auto& e) { return e.id == separator; });
  return entry == end ? std::string() : CaptionText(*entry);
}

std::string GetUiLanguageName(std::int32_t language) {
  if (language < 0 || language >= static_cast<std::int32_t>(std::size(kUiLanguages))) return {};
  return CaptionText(kUiLanguages[language]);
}

std::string GetControlCharAbbreviation(std::int32_t codePoint) {
  if (codePoint < 0 || codePoint > static_cast<std::int32_t>(utf8::kMaxCodePoint)) return {};
  // A surrogate is no character: its three bytes would be no UTF-8.
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return {};
  for (const auto& run : kAbbreviations) {
    if (codePoint >= run.first && codePoint - run.first < static_cast<std::int32_t>(run.names.size())) {
      return std::string(run.names[static_cast<std::size_t>(codePoint - run.first)]);
    }
  }
  return utf8::Encode(static_cast<char32_t>(codePoint));
}

}  // namespace orv
