#include "settingsui/settings_container_spr.h"

#include <cmath>

#include "core/basic.h"
#include "i18n/lang.h"

namespace orv {
namespace {

std::string DoubleAmpersands(std::string_view text) {
  return ReplaceAll(text, "&", "&&");
}

}  // namespace

TSettingsContainerSpr::TSettingsContainerSpr() {
  OnGetText = [](std::int32_t textId) { return Lang(textId); };
}

std::int32_t TSettingsContainerSpr::AddTab(std::int32_t captionTextId, std::string_view iniSection, std::int32_t tabId,
                                           bool defaultValueActive, bool defaultValueOpen,
                                           TSettingsContainerTabType tabType,
                                           TSettingsContainerTabContentType contentType, std::int32_t openMode,
                                           bool captionBold, bool extraTopSpace,
                                           bool executeValueChangeAlsoIfThisTabIsNotActive) {
  const std::int32_t id = TSettingsContainer::AddTab(Lang(captionTextId), iniSection, tabId, defaultValueActive,
                                                     defaultValueOpen, tabType, contentType, openMode, captionBold,
                                                     extraTopSpace, executeValueChangeAlsoIfThisTabIsNotActive);
  SetTabCaptionSprId(id, captionTextId);
  return id;
}

std::int32_t TSettingsContainerSpr::DescriptionTextId(long double number) noexcept {
  if (!std::isfinite(number)) return -1;
  const long double id = std::trunc(number) + kSettingsDescriptionTextBase;
  if (id < 0 || id > INT32_MAX) return -1;
  return static_cast<std::int32_t>(id);
}

void TSettingsContainerSpr::SetLanguage(TLanguageId languageId) {
  languageId_ = languageId;
  if (LangLength() == 0) return;
  SetStrCaptionOptionButtons(Lang(27));
  for (std::int32_t i = 0; i < TabCount(); ++i)
    if (Tab(i).CaptionSprId != -1) SetTabCaption(i, Lang(Tab(i).CaptionSprId));
  for (std::int32_t id = 0; id < ControlCount(); ++id) {
    TSettingsContainerControl* row = UsedControl(id);
    if (!row || (row->CaptionId == -1 && row->DefaultTextId == -1)) {
      if (row && View()) View()->RowCaptionChanged(id);
      continue;
    }
    const TSettingsControlKindInfo& info = SettingsControlKindInfo(row->Kind);
    if (row->CaptionId != -1) {
      const std::string& text = Lang(row->CaptionId);
      switch (row->Kind) {
        case sckLabel:
        case sckLabelAlt:
        case sckColumnLabel:
        case sckDescription:
        case sckEditTextRight:
          row->Caption = text;
          break;
        case sckCheckPanel:
        case sckCollapsiblePanel:
        case sckCheckBox:
        case sckRadioButton:
        case sckRadioGroupButton:
          row->Caption = DoubleAmpersands(text);
          break;
        case sckButton:
          row->Caption = text + (row->Option == 1 ? "..." : "");
          break;
        case sckEditWithMultiLabel:
          // The three-part label: the first option's text and ":" left, the second's right.
          if (!row->Options.empty() && row->Options[0] >= 0) row->Caption = Lang(row->Options[0]) + ":";
          if (row->Options.size() > 1 && row->Options[1] >= 0) row->CaptionRight = Lang(row->Options[1]);
          break;
        default:
          if (info.ColonCaption) row->Caption = text + ":";
          break;
      }
    }
    const bool isEdit = row->Kind >= sckEdit && row->Kind <= sckEditWithMultiLabel;
    if ((isEdit || row->Kind == sckCheckBox) && row->HintId >= 0) row->Hint = Lang(row->HintId);
    const bool hasDefaultText = isEdit || row->Kind == sckMemo || row->Kind == sckMemoWithLabel;
    if (hasDefaultText && row->DefaultTextId >= 0 && !row->ValueSet) {
      row->DefaultStr = Lang(row->DefaultTextId);
      row->ValueStr = row->DefaultStr;
      if (View() && ControlsCreated()) {
        TBusyScope busy(*this);
        View()->UpdateControl(id);
      }
    }
    if (View()) View()->RowCaptionChanged(id);
  }
  UpdateSectionCaptions();
  if (View()) View()->LanguageChanged(languageId);
}

void TSettingsContainerSpr::ResetToDefaults() {
  for (TSettingsContainerControl& row : controls_)
    if (row.Used && row.DefaultTextId != -1) row.DefaultStr = Lang(row.DefaultTextId);
  TSettingsContainer::ResetToDefaults();
}

std::string TSettingsContainerSpr::ItemCaption(std::int32_t controlId, std::int32_t itemIndex) const {
  const auto& items = ListItems(controlId);
  if (itemIndex < 0 || itemIndex >= static_cast<std::int32_t>(items.size())) return {};
  const auto& item = items[static_cast<std::size_t>(itemIndex)];
  return item.CaptionId >= 0 ? Lang(item.CaptionId) : item.StrId;
}

}  // namespace orv
