#include "app/conversion_options.h"

#include "codepages/catalogue.h"
#include "conversion/morvel.h"
#include "settingsui/settings_container_spr.h"
#include "textfiles/codepage_settings.h"
#include "textfiles/linebreaks_settings.h"

namespace orv {

void DescribeConversionTabs(TSettingsContainerSpr& container) {
  container.AddTab(180, "linebreaks", kTabLineBreaks);
  container.AddLineBreakCombo(kTabLineBreaks, "import", "auto", kReadLineBreakChooser, 265, kCtrlReadLineBreak, false);
  container.AddLineBreakCombo(kTabLineBreaks, "export", "keep", kWriteLineBreakChooser, 254, kCtrlWriteLineBreak,
                              true);
  container.AddDescription(kTabLineBreaks, 0, true);
  container.AddTab(360, "encoding", kTabEncoding);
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

void UpdateConverterSettings(TMorvelObj& engine, const TSettingsContainer& container) {
  const bool lineBreaks = container.GetTabActive(kTabLineBreaks);
  const bool encoding = container.GetTabActive(kTabEncoding);
  TCodePageManagerObj& codePage = engine.CodePage();
  codePage.SetSourceCodePage(encoding ? container.GetValueInt(kCtrlReadCodePage, kCodePageAuto) : kCodePageAuto);
  codePage.SetTargetCodePage(encoding ? container.GetValueInt(kCtrlWriteCodePage, kCodePageKeep) : kCodePageKeep);
  codePage.SetBomMode(encoding ? container.GetValueInt(kCtrlBom, kBomModeKeep) : kBomModeKeep);
  codePage.SetReplacementForNonStorableChars(encoding ? container.GetValueStr(kCtrlReplacement, "?") : "?");
  TLineBreakManagerObj& lineBreak = engine.LineBreakType();
  if (lineBreaks) {
    lineBreak.Read().SetParamStr(container.GetValueStr(kCtrlReadLineBreak, "auto"));
    lineBreak.Write().SetParamStr(container.GetValueStr(kCtrlWriteLineBreak, "keep"));
  } else {
    lineBreak.Read().SetLineBreakType(kLineBreakAuto);
    lineBreak.Write().SetLineBreakType(kLineBreakKeep);
  }
}

void ApplyConverterSetting(TMorvelObj& engine, std::int32_t controlId, std::string_view text, std::int32_t number) {
  switch (controlId) {
    case kCtrlReadLineBreak:
      engine.LineBreakType().Read().SetParamStr(text);
      break;
    case kCtrlWriteLineBreak:
      engine.LineBreakType().Write().SetParamStr(text);
      break;
    case kCtrlReadCodePage:
      engine.CodePage().SetSourceCodePage(number);
      break;
    case kCtrlWriteCodePage:
      engine.CodePage().SetTargetCodePage(number);
      break;
    case kCtrlBom:
      engine.CodePage().SetBomMode(number);
      break;
    case kCtrlReplacement:
      engine.CodePage().SetReplacementForNonStorableChars(text);
      break;
    default:
      break;
  }
}

}  // namespace orv
