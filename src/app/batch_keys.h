// The keys of a batch run's key=value parameters: the default key list, which keys exist,
// the conversion keys with the option controls they set, and the checks that refuse a
// value which would otherwise be dropped silently (an encoding or line-break name that
// names nothing, an unknown key).
//
// Stateless; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/keyvalue.h"
#include "core/types.h"

namespace orv {

// The parameters that start a batch run (exact, case-sensitive).
inline constexpr std::string_view kBatchParameter = "-batch";
inline constexpr std::string_view kBatchParameterShort = "-cl";
// The start parameters of a window kept out of sight, honoured only when their switches are
// on (THvnProgObj::EnableParameterHide, EnableParameterTray).
inline constexpr std::string_view kHideParameter = "-hide";
inline constexpr std::string_view kTrayParameter = "-tray";

// Fills the list with the default keys in their fixed order ("save" ... "add-folders-type").
void FillDefaultBatchKeys(TKeyValueArrayObj& list);

// A key a batch run reads: those of the default list, "filter-type", "add-files",
// "add-folders", "date" and the conversion keys.
[[nodiscard]] bool IsKnownBatchKey(std::string_view key);

// A conversion key, the option control it sets (app/conversion_options.h) and its value
// when absent.
struct TBatchConversionKey {
  std::string_view Key;
  std::int32_t TabIndex;
  std::int32_t ControlId;
  std::string_view Default;
};
// "lb-read", "lb" (tab 0), "enc-read", "enc", "enc-repl", "bom" (tab 1).
extern const std::array<TBatchConversionKey, 6> kBatchConversionKeys;

// The value the byte-order-mark control takes for a "bom" value: "0" is "no", "1" "yes".
std::string BatchBomValue(std::string_view value);

// The value of a key=value parameter as the run checks and uses it: trimmed of blanks at
// both ends, except for "enc-repl" and "info", whose blanks are part of the text (a
// replacement may be a space).
std::string BatchParameterValue(std::string_view key, std::string_view value);

// Appends to errors one message for each given key (explicitPairs) that no batch run reads,
// and for each value (the last given, in working) that names nothing: a list piece of
// "filter-enc" or "filter-lb" that is no encoding or line-break keyword, a byte order mark
// other than "1", "0" or "all", an add-folders type other than "self", "sub", "both",
// "ask", a switch other than "1" or "0", a "-words" value other than those and "front" or
// "back", a "date" other than "keep" or "auto", a size that is no byte count, a date filter
// the date filter cannot read, a level list without levels. An empty value is refused for
// the switches, "-words", "date" and "add-folders-type" (it names none of their choices);
// for the other keys it means "none" or "keep". Each message names the key and the value.
// True when nothing was appended.
[[nodiscard]] bool CheckBatchKeys(const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs,
                                  TStrArray& errors);

}  // namespace orv
