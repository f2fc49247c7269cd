// Line-break types: the ids that name every line-break setting, their keywords, display
// names and characters, the detection of the line break of a text, the parameter strings
// through which a setting is stored as one text, the item lists of the choosers, and the
// conversion of one line break into another.
//
// Texts are UTF-8 byte strings; the characters of a line break are the bytes that stand for
// it in such a text. The system line break (id 4) is LF. Everything here is stateless
// except TLineBreakConverter, an object that one thread uses at a time. Nothing fails on
// bad input: look-ups give their default, parsers return false.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace orv {

// A line-break setting. Ids 8, 14 to 20 and every id not listed are not used.
using LineBreakId = std::uint32_t;

inline constexpr LineBreakId kLineBreakUnknown = 1;    // no line break found, or an unrecognised setting
inline constexpr LineBreakId kLineBreakAuto = 2;       // read: detect; write: take the detected one
inline constexpr LineBreakId kLineBreakKeep = 3;       // keep the line break the file had
inline constexpr LineBreakId kLineBreakSystem = 4;     // the platform's line break (LF)
inline constexpr LineBreakId kLineBreakBinary = 5;     // the file is not text (text statistics)
inline constexpr LineBreakId kLineBreakRnl = 6;        // EBCDIC Require New Line, 06
inline constexpr LineBreakId kLineBreakNoChar = 7;     // no line-break character: one line
inline constexpr LineBreakId kLineBreakTab = 9;        // 09
inline constexpr LineBreakId kLineBreakLf = 10;        // 0A
inline constexpr LineBreakId kLineBreakVt = 11;        // 0B
inline constexpr LineBreakId kLineBreakFf = 12;        // 0C
inline constexpr LineBreakId kLineBreakCr = 13;        // 0D
inline constexpr LineBreakId kLineBreakNl = 21;        // EBCDIC New Line, 15
inline constexpr LineBreakId kLineBreakGs = 29;        // 1D
inline constexpr LineBreakId kLineBreakRs = 30;        // 1E
inline constexpr LineBreakId kLineBreakUs = 31;        // 1F
inline constexpr LineBreakId kLineBreakLfEbcdic = 37;  // the single byte 25 ("%" in UTF-8)
inline constexpr LineBreakId kLineBreakNel = 85;       // U+0085, C2 85
inline constexpr LineBreakId kLineBreakEol = 155;      // ATASCII End Of Line: the raw byte 9B
inline constexpr LineBreakId kLineBreakCrLf = 1310;    // 0D 0A
inline constexpr LineBreakId kLineBreakLs = 2028;      // U+2028
inline constexpr LineBreakId kLineBreakPs = 2029;      // U+2029
// Settings that carry a value (held by the settings objects).
inline constexpr LineBreakId kLineBreakCustomStr = 110;    // "customstr-" text: that text
inline constexpr LineBreakId kLineBreakCustomStrs = 111;   // "customstrs-" list: any listed text
inline constexpr LineBreakId kLineBreakCustomCp = 120;     // "customcp-" code points
inline constexpr LineBreakId kLineBreakCustomCps = 121;    // "customcps-" list of code-point groups
inline constexpr LineBreakId kLineBreakFixedLength = 130;  // "fixedlength-" N: lines of N characters

// One entry of a line-break parameter chooser.
struct TLineBreakParamItem {
  LineBreakId ID = 0;
  std::string Key;          // keyword, or the prefix of a value form ("customstr-")
  std::string Caption;      // caption used when the chooser has no caption source of its own
  bool NeedsValue = false;  // the user types a value after the key (110, 111, 120, 121, 130)
};
using TLineBreakParamArray = std::vector<TLineBreakParamItem>;

// The characters of the id (static storage): ids 7 and 130 give the empty text, ids
// without characters of their own (1, 2, 3, 5, 110 to 121, unlisted ids) give CRLF.
std::string_view LineBreakIdToChars(LineBreakId id) noexcept;

// The id whose characters equal chars exactly, among 2029, 2028, 85, 155, 37, 31, 30, 29,
// 21, 1310, 13, 12, 11, 10, 9, 6; 7 for the empty text; def for anything else.
LineBreakId LineBreakCharsToId(std::string_view chars, LineBreakId def) noexcept;

// The line break of a text, by priority and not by position: 1310 when CR LF occurs
// anywhere, else 10 for LF, 13 for CR, 21 for the byte 15, 12 for U+000C, 85 for U+0085,
// 2028, 2029, 11 for U+000B; 1 when none occurs (also for the empty text). One pass that
// stops at the first CR LF.
LineBreakId DetectLineBreakInText(std::string_view text) noexcept;

// LineBreakIdToChars of the detected id: CRLF for a text without any line break.
std::string_view GetTextLineBreakChars(std::string_view text) noexcept;

// Appends the pieces of the text cut at its own line break (SplitString): one piece for a
// text without line break, an empty last piece after a final line break. Returns the new
// length of the list.
std::int32_t SplitTextByOwnLineBreak(TStrArray& lines, std::string_view text);

// The number of occurrences of the characters of the id; 0 for ids without characters (7,
// 130). Ids without characters of their own count CRLF.
std::int64_t CountLineBreaks(std::string_view text, LineBreakId id) noexcept;

// True for the ids of actual line-break characters: 4, 6, 10, 11, 12, 13, 21, 29, 30, 31,
// 37, 85, 155, 1310, 2028, 2029 (tab is none).
bool IsRealLineBreakId(LineBreakId id) noexcept;

// The display name of the id: friendly ("Auto Detect", "LF - Unix, Linux, ...") or plain
// ("AUTO", "NO LINEBREAK", the long names of the real line breaks); ids without a name of
// their own (110 to 130 included) give "Unknown" or "UNKOWN". The argument list is that of
// GetLineBreakCaption (codepages/catalogue.h), so either can serve a chooser.
std::string GetLineBreakDisplayName(std::int32_t id, bool friendly);

// The keyword of the id as the text statistics and "%lb%" write it: "binary" for 5,
// "nochar" for 7, "tab" for 9, the keywords of the other named ids, "unknown" for 1, the
// value forms and every unlisted id.
std::string_view GetLineBreakKeyword(LineBreakId id) noexcept;

// The id of a keyword, trimmed (bytes up to 32) and compared in ASCII lower case: the
// keywords of the fixed ids, "unknown", "binary", "auto" and "autodetect"; def for any
// other key ("nochar" and the value forms included).
LineBreakId LineBreakKeyToId(std::string_view key, LineBreakId def) noexcept;

// Replaces ids with the ids of a simple chooser: 1310, 10, 13; with extended then 21, 6,
// 37, 155, 29, 30, 31, 12, 85, 2028, 2029, 11.
void GetLineBreakIdList(bool extended, TIntArray& ids);

// Reads a parameter string: a keyword (trimmed, ASCII lower case; "nochar" and "%tab%"
// accepted, "unknown", "binary" and "autodetect" not), or a prefix ending in "-" (matched
// in lower case, untrimmed) followed by a value that keeps its case: "customstr-",
// "customstrs-", "customcp-", "customcps-" (value in customStr) or "fixedlength-" (value
// read as a decimal integer into customInt, 0 when it is none). False, with id 1, for
// anything else. The outputs are reset first (1, empty, 0).
[[nodiscard]] bool ParseLineBreakParamStr(std::string_view s, LineBreakId& id, std::string& customStr,
                                          std::int32_t& customInt);

// Writes a parameter string: the keyword of 2, 3, 4, 6, 7, 9 ("tab"), 10 to 13, 21, 29 to
// 31, 37, 85, 155, 1310, 2028, 2029; prefix and customStr for 110 to 121; "fixedlength-"
// and customInt for 130. False with the empty text for any other id.
[[nodiscard]] bool FormatLineBreakParamStr(LineBreakId id, std::string_view customStr, std::int32_t customInt,
                                           std::string& s);

// Replaces items with the entries whose flag is set, in this fixed order: auto, keep,
// system, the standard (1310, 10, 13) and extended ones, tab, custom string (110), custom
// code point (120), custom strings (111), custom code points (121), fixed length (130),
// no character (7).
void GetLineBreakParamItems(bool autoDetect, bool keep, bool system, bool standard, bool extended, bool tab,
                            bool customStr, bool customStrs, bool customCp, bool customCps, bool fixedLength,
                            bool noChar, TLineBreakParamArray& items);

// The text with every occurrence of from replaced by to, left to right and never
// overlapping: the text cut at from and joined again with to. An empty from returns the
// text unchanged. One pass.
std::string ConvertLineBreaks(std::string_view text, std::string_view from, std::string_view to);

// ConvertLineBreaks for a text that arrives in pieces (a file read in buffers): the output
// of all Feed calls followed by Finish equals ConvertLineBreaks of the whole text, wherever
// the pieces were cut, also inside a line break (a CR at the end of one buffer and its LF
// at the start of the next). Holds back at most from.size() - 1 bytes between calls.
class TLineBreakConverter {
 public:
  TLineBreakConverter(std::string_view from, std::string_view to);

  // Appends the converted part of the piece to out.
  void Feed(std::string_view piece, std::string& out);
  // Appends what was held back; the converter can then start a new text.
  void Finish(std::string& out);
  // Line breaks replaced so far.
  std::int64_t Replaced() const noexcept { return replaced_; }

 private:
  std::string from_;
  std::string to_;
  std::string pending_;  // a proper prefix of from_ that ended the previous piece
  std::int64_t replaced_ = 0;
};

}  // namespace orv
