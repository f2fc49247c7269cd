/*
 * Carries encoding and line break options over to the conversion engine, either all together from
 * the settings container or one value at a time by control id. The full update takes a tab's
 * values only while that tab is active and otherwise falls back to neutral ones (auto, keep); the
 * single update looks at no tab.
 */
#include "app/conversion_options.h"
#include "codepages/catalogue.h"
#include "conversion/morvel.h"
#include "settingsui/settings_container.h"
#include "textfiles/codepage_settings.h"
#include "textfiles/linebreaks_settings.h"

namespace orv {

// A code page still stored under an inactive encoding tab is ignored: the result is then auto.
std::int32_t ConversionReadCodePage(const TSettingsContainer& container) {
  return container.GetTabActive(kTabEncoding) ? container.GetValueInt(kCtrlReadCodePage, kCodePageAuto) : kCodePageAuto;
}

// Both branches write every setting, so an engine that was configured before keeps no earlier
// value when a tab has become inactive.
void UpdateConverterSettings(TMorvelObj& engine, const TSettingsContainer& container) {
  const bool lineBreaks = container.GetTabActive(kTabLineBreaks);
  const bool encoding = container.GetTabActive(kTabEncoding);
  TCodePageManagerObj& codePage = engine.CodePage();
  codePage.SetSourceCodePage(ConversionReadCodePage(container));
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

// Code page and BOM controls take number, line break and replacement controls take text; the other
// argument is ignored.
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
    // Other control ids leave the engine as it is.
    default:
      break;
  }
}

}  // namespace orv
