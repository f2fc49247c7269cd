/*
 * Builds the option rows of a conversion in a settings container and uses that same description to
 * test batch values. The check fills a throwaway container and offers it each given value, so a
 * batch run refuses what the controls refuse. A row added or changed in the description therefore
 * changes the check too.
 */
#include "app/conversion_options.h"

#include "codepages/catalogue.h"
#include "settingsui/settings_container_spr.h"
#include "app/batch_keys.h"
#include "core/keyvalue.h"
#include "textfiles/codepage_settings.h"

namespace orv {

void DescribeConversionTabs(TSettingsContainerSpr& container) {
  container.AddTab(180, "linebreaks", kTabLineBreaks);
  container.AddLineBreakCombo(kTabLineBreaks, "import", "auto", kReadLineBreakChooser, 265, kCtrlReadLineBreak, false);
  container.AddLineBreakCombo(kTabLineBreaks, "export", "keep", kWriteLineBreakChooser, 254, kCtrlWriteLineBreak,
                              true);
  container.AddDescription(kTabLineBreaks, 0, true);
  container.AddTab(360, "encoding", kTabEncoding);
  // "import" and "export" also name rows of the line-break tab; the tab index and control id tell
  // them apart.
  container.AddCodePageCombo(kTabEncoding, "import", kCodePageAuto, true, false, 265, kCtrlReadCodePage, false);
  container.AddCodePageCombo(kTabEncoding, "export", kCodePageKeep, false, true, 254, kCtrlWriteCodePage, true);
  container.AddComboBox(kTabEncoding, "bom", kBomModeKeep, "keep", 383, kCtrlBom, false, true, false, false);
  container.AddComboItem(kCtrlBom, kBomModeKeep, "keep", 171, false);
  container.AddComboItem(kCtrlBom, kBomModeYes, "yes", 242, false);
  container.AddComboItem(kCtrlBom, kBomModeNo, "no", 243, false);
  container.AddEdit(kTabEncoding, "replacement", "?", 396, kCtrlReplacement, -1, true, 397);
  container.AddCheckBox(kTabEncoding, "warning", true, 4, kCtrlWarning, false, false, 399);
  container.AddDescription(kTabEncoding, 1, true);
}

void CheckBatchConversionKeys(const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs,
                              TStrArray& errors) {
  TSettingsContainerSpr probe;
  DescribeConversionTabs(probe);
  for (const TBatchConversionKey& key : kBatchConversionKeys) {
    // A key found only in working is passed over, so no error names an option the batch run did
    // not give.
    if (!explicitPairs.HasKey(key.Key)) continue;
    const std::string given = working.GetValue(key.Key, key.Default);
    // The box knows only "keep", "yes" and "no", so other batch spellings are translated first;
    // the message still quotes the given text.
    const std::string value = key.Key == "bom" ? BatchBomValue(given) : given;
    if (!probe.SetValueFromStr(key.ControlId, value, false)) {
      // The loop goes on after a refusal, so one run reports every bad key.
      errors.push_back("invalid value " + std::string(key.Key) + "=\"" + given + "\"");
    }
  }
}

}  // namespace orv
