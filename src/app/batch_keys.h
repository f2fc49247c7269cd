// The keys of a batch run's key=value parameters, in one table: which keys exist, their
// defaults, what their values may be, and the line each has in the usage. The default key
// list, the checks that refuse a value which would otherwise be dropped silently (an
// encoding or line-break name that names nothing, an unknown key) and the usage text are
// all made from that table, so that they cannot differ.
//
// Stateless; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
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

// What a key's value may be.
enum class TBatchValueKind : std::uint8_t {
  kText,            // any text: a pattern, a filter text, a folder, a template
  kSavePath,        // an output path with a file extension ("save")
  kSwitch,          // 1 or 0
  kWords,           // 1, 0, front or back (whole words of a name or path filter)
  kDate,            // keep or auto
  kSize,            // a byte count
  kDateFilter,      // a date, a range or a date pattern
  kLevels,          // a list of folder levels
  kBomFilter,       // 1, 0 or all
  kEncodings,       // a list of encodings
  kLineBreaks,      // a list of line-break keywords
  kFileTypes,       // a list of file categories
  kAddFoldersType,  // self, sub, both or ask
  kConversion,      // a conversion key: the option control it sets decides
};

// One key a batch run reads.
struct TBatchKey {
  std::string_view Key;
  TBatchValueKind Kind;
  bool InDefaultList;        // the default key list holds it, with Default
  std::string_view Default;  // the value when absent ("" the empty value)
  std::string_view Shown;    // the value's form in the usage for kText and kConversion
  std::string_view Help;     // what it does, for the usage
};

// Every key, in the order of the usage; the keys of the default list stand in its order.
std::span<const TBatchKey> BatchKeys();

// Fills the list with the default keys in their fixed order ("save" ... "add-folders-type").
void FillDefaultBatchKeys(TKeyValueArrayObj& list);

// A key a batch run reads: those of the table.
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

// Why a value of a key of the given kind names nothing, with the values it may take ("use 1
// or 0"); empty when it names something. The value is taken as it is (trimmed by the
// caller). An empty value is refused for the switches, "-words", "date", sizes and
// "add-folders-type" (it names none of their choices); for the other kinds it means "none".
// kText, kSavePath and kConversion are not judged here (empty).
std::string BatchValueProblem(TBatchValueKind kind, std::string_view value);

// Appends to errors one message for each given key (explicitPairs) that no batch run reads,
// and for each value (the last given, in working) that BatchValueProblem refuses, and for a
// name or path filter that is no regular expression while its "-regex" key is "1". Each
// message names the key and the value. True when nothing was appended.
[[nodiscard]] bool CheckBatchKeys(const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs,
                                  TStrArray& errors);

// The usage: how the program is started and, withKeys, one line per key with its values,
// what it does and its default, and what the value forms mean.
std::string BatchUsageText(bool withKeys);

}  // namespace orv
