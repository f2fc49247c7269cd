// The two option tabs of a conversion ("linebreaks" and "encoding") as the program
// describes them, for tests of the container.
#pragma once

#include <type_traits>

#include "codepages/catalogue.h"
#include "settingsui/settings_container.h"
#include "settingsui/settings_container_spr.h"

namespace orv {

inline constexpr std::int32_t kReadLineBreak = 1;
inline constexpr std::int32_t kWriteLineBreak = 2;
inline constexpr std::int32_t kDescription0 = 3;
inline constexpr std::int32_t kReadCodePage = 4;
inline constexpr std::int32_t kWriteCodePage = 5;
inline constexpr std::int32_t kBom = 6;
inline constexpr std::int32_t kReplacement = 7;
inline constexpr std::int32_t kWarning = 8;
inline constexpr std::int32_t kDescription1 = 9;

inline constexpr TLineBreakChooserFlags kReadLineBreakFlags = {true, false, true, true, true, true,
                                                               true, true,  true, true, true, false};
inline constexpr TLineBreakChooserFlags kWriteLineBreakFlags = {false, true,  true, true,  true,  true,
                                                                true,  false, true, false, false, true};

template <typename TContainer>
void DescribeConversionTabs(TContainer& c) {
  constexpr bool kSpr = std::is_base_of_v<TSettingsContainerSpr, TContainer>;
  if constexpr (kSpr) {
    c.AddTab(180, "linebreaks", 0);
  } else {
    c.AddTab("Line Breaks", "linebreaks", 0);
  }
  c.AddLineBreakCombo(0, "import", "auto", kReadLineBreakFlags, 265, kReadLineBreak, false);
  c.AddLineBreakCombo(0, "export", "keep", kWriteLineBreakFlags, 254, kWriteLineBreak, true);
  if constexpr (kSpr) {
    c.AddDescription(0, 0, true);
    c.AddTab(360, "encoding", 1);
  } else {
    c.AddDescription(0, 1150, true);
    c.AddTab("Encoding", "encoding", 1);
  }
  c.AddCodePageCombo(1, "import", kCodePageAuto, true, false, 265, kReadCodePage, false);
  c.AddCodePageCombo(1, "export", kCodePageKeep, false, true, 254, kWriteCodePage, true);
  c.AddComboBox(1, "bom", 3, "keep", 383, kBom, false, true, false, false);
  c.AddComboItem(kBom, 3, "keep", 171, false);
  c.AddComboItem(kBom, 1, "yes", 242, false);
  c.AddComboItem(kBom, 2, "no", 243, false);
  c.AddEdit(1, "replacement", "?", 396, kReplacement, -1, true, 397);
  c.AddCheckBox(1, "warning", true, 4, kWarning, false, false, 399);
  if constexpr (kSpr) {
    c.AddDescription(1, 1, true);
  } else {
    c.AddDescription(1, 1151, true);
  }
}

}  // namespace orv
