// Whether texts given for the filters name something. The filters drop a text, or a piece
// of a list, that names nothing; callers that must refuse such a text instead (a batch run,
// the settings files it loads) ask here first. Every text is trimmed first; an empty text
// (no filter) names something, except a size.
// Stateless; any thread.
#pragma once

#include <string_view>

#include "core/types.h"

namespace orv {

// A byte count as the size filter reads it ("500", "10 kb", "2.5 MB", "1,5 MB"): digits,
// decimals after "." or ",", a unit (b, byte, kb, mb, gb, tb, pb in any case); no sign, no
// exponent, no base prefix, not empty, and within 64 bits.
[[nodiscard]] bool IsSizeFilterText(std::string_view text);
// A date, a range or a date pattern the date filter reads.
[[nodiscard]] bool IsDateFilterText(std::string_view text);
// A list of folder levels ("1", "0-2", "1;3"): numbers and ranges from 0 up, separated by
// "," or ";". A negative level names no folder (levels count from 0 at the root).
[[nodiscard]] bool IsLevelListText(std::string_view text);
// What a level list may be, for the message that refuses one.
inline constexpr std::string_view kLevelListHint = "use levels from 0 up, such as 1, 0-2 or 1;3";
// A byte order mark filter: "all", "1" or "0".
[[nodiscard]] bool IsBomFilterText(std::string_view text);

// The pieces of an encoding list (cut as the text filter cuts it) that name no encoding;
// none for "all".
TStrArray UnknownEncodings(std::string_view list);
// The same for a list of line-break keywords.
TStrArray UnknownLineBreaks(std::string_view list);
// The ids of a file-type list (cut at "," "-" "/" ";" "|") that name no file category; none
// for "all".
TStrArray UnknownFileTypes(std::string_view list);

}  // namespace orv
