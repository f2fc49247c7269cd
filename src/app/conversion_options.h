// The two option tabs of a conversion, "linebreaks" and "encoding": their control ids, INI
// keys and defaults, the description the main window and the batch run give the settings
// container, and the copy of their values into the conversion engine.
//
// Single-threaded, as the container and the engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"
#include "settingsui/settings_container.h"

namespace orv {

class TKeyValueArrayObj;
class TMorvelObj;
class TSettingsContainerSpr;

// Tab indexes.
inline constexpr std::int32_t kTabLineBreaks = 0;  // INI section "linebreaks"
inline constexpr std::int32_t kTabEncoding = 1;    // INI section "encoding"

// Control ids of the rows (INI key, default).
inline constexpr std::int32_t kCtrlReadLineBreak = 1;   // "import", "auto"
inline constexpr std::int32_t kCtrlWriteLineBreak = 2;  // "export", "keep"
inline constexpr std::int32_t kCtrlReadCodePage = 4;    // "import", 3 (detect)
inline constexpr std::int32_t kCtrlWriteCodePage = 5;   // "export", 4 (keep)
inline constexpr std::int32_t kCtrlBom = 6;             // "bom", 3 "keep" (1 "yes", 2 "no")
inline constexpr std::int32_t kCtrlReplacement = 7;     // "replacement", "?"
inline constexpr std::int32_t kCtrlWarning = 8;         // "warning", on

// Item switches of the two line-break choosers (order of TLineBreakChooserFlags).
inline constexpr TLineBreakChooserFlags kReadLineBreakChooser = {true, false, true, true, true, true,
                                                                 true, true,  true, true, true, false};
inline constexpr TLineBreakChooserFlags kWriteLineBreakChooser = {false, true,  true, true,  true,  true,
                                                                  true,  false, true, false, false, true};

// Adds tab 0 "linebreaks" (caption text 180) with its two line-break choosers and
// description 0, then tab 1 "encoding" (text 360) with the two code page choosers, the
// byte-order-mark choice, the replacement edit, the warning check box and description 1.
// Both tabs can be switched on and off and start closed.
void DescribeConversionTabs(TSettingsContainerSpr& container);

// Appends a message for each conversion key given in a batch run (explicitPairs) whose
// value (the last given, in working) the option control refuses: an encoding or
// line-break name that names nothing, a byte-order-mark choice other than "keep", "yes",
// "no", "1", "0".
void CheckBatchConversionKeys(const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs,
                              TStrArray& errors);

// The code page files are read in: the encoding tab's, kCodePageAuto (detected) while the
// tab is off.
std::int32_t ConversionReadCodePage(const TSettingsContainer& container);

// Copies every option value into the engine: with a tab off its neutral values (detect,
// keep, keep, "?"; line breaks auto and keep).
void UpdateConverterSettings(TMorvelObj& engine, const TSettingsContainer& container);

// Copies one changed value (the container's value-change event) into the engine; other
// control ids are ignored.
void ApplyConverterSetting(TMorvelObj& engine, std::int32_t controlId, std::string_view text,
                           std::int32_t number);

}  // namespace orv
