#include <algorithm>
#include <cmath>

#include "core/textshape.h"
#include "documents/ini_document.h"
#include "settingsui/settings_container.h"

namespace orv {

void TSettingsContainer::LoadFromINI(const TDocINI& ini, bool takeDefaults, bool scaleHeights) {
  loadProblems_.clear();
  {
    TBusyScope busy(*this);
    for (std::int32_t tabId = 0; tabId < TabCount(); ++tabId) {
      const TSettingsContainerTab& tab = tabs_[static_cast<std::size_t>(tabId)];
      if (tab.INISection.empty()) continue;
      const std::string section = tab.INISection;
      if (tab.TabType == scTabTypeLabel) {
        SetTabActive(tabId, true);
      } else {
        SetTabActive(tabId, ini.GetBool(section, "active", takeDefaults ? tab.DefaultValueActive : tab.TabActive));
      }
      SetTabOpen(tabId, ini.GetBool(section, "open", takeDefaults ? tab.DefaultValueOpen : tab.TabOpen));
      for (std::int32_t id = 0; id < ControlCount(); ++id) {
        TSettingsContainerControl& row = controls_[static_cast<std::size_t>(id)];
        if (!row.Used || row.TabIndex != tabId || !row.Store || row.INIKey.empty()) continue;
        if (row.Kind == sckActionList) {
          std::string list;
          if (ini.TryGetValue(section, "default", list))
            row.ActionListDefault = list;
          else if (takeDefaults)
            row.ActionListDefault.clear();
          std::int32_t height = 0;
          if (ini.TryGetInt(section, "height", height))
            row.ActionListHeight = static_cast<std::int32_t>(
                std::clamp<long>(std::lround(height / GetDPIScale(scaleHeights)), 0, kActionListPanelMaxHeight));
          else if (takeDefaults)
            row.ActionListHeight = kActionListPanelHeight;
        }
        std::string text;
        if (!ini.TryGetValue(section, row.INIKey, text)) {
          if (!takeDefaults) continue;
          text = row.DefaultStr;
        }
        const TSettingsValueForm form = SettingsControlKindInfo(row.Kind).Form;
        if (form == TSettingsValueForm::ListOrder) {
          row.Options = ParseListOrder(id, TrimSides(text, true, true));
          row.ValueStr = text;
          row.ValueSet = true;
          continue;
        }
        std::int32_t value = 0;
        if (!IntegerOfLoadedText(id, text, value)) {
          // A value that names nothing is not taken: the row keeps its value (its default
          // when defaults are taken) and the caller learns about it.
          loadProblems_.push_back("[" + section + "] " + row.INIKey + "=" + text);
          if (takeDefaults) {
            row.ValueStr = row.DefaultStr;
            row.ValueInt = row.DefaultInt;
            row.ValueSet = false;
          }
          continue;
        }
        row.ValueStr = text;
        row.ValueInt = value;
        row.ValueSet = true;
      }
    }
  }
  UpdateControls();
}

void TSettingsContainer::SaveToINI(TDocINI& ini, bool skipDefaults) const {
  if (view_ != nullptr) view_->SaveEditedContent();
  for (std::int32_t tabId = 0; tabId < TabCount(); ++tabId) {
    const TSettingsContainerTab& tab = tabs_[static_cast<std::size_t>(tabId)];
    if (tab.INISection.empty()) continue;
    if (tab.TabType != scTabTypeLabel && !(skipDefaults && tab.TabActive == tab.DefaultValueActive))
      ini.SetBool(tab.INISection, "active", tab.TabActive);
    if (!(skipDefaults && tab.TabOpen == tab.DefaultValueOpen)) ini.SetBool(tab.INISection, "open", tab.TabOpen);
    for (std::int32_t id = 0; id < ControlCount(); ++id) {
      const TSettingsContainerControl& row = controls_[static_cast<std::size_t>(id)];
      if (!row.Used || row.TabIndex != tabId || !row.Store || row.INIKey.empty()) continue;
      const bool listBox = SettingsControlKindInfo(row.Kind).Form == TSettingsValueForm::ListOrder;
      const std::string current = listBox ? JoinListOrder(id, false) : row.ValueStr;
      const std::string byDefault = listBox ? JoinListOrder(id, true) : row.DefaultStr;
      if (!(skipDefaults && current == byDefault)) ini.SetValue(tab.INISection, row.INIKey, current);
      if (row.Kind == sckActionList) {
        if (!row.ActionListDefault.empty()) ini.SetValue(tab.INISection, "default", row.ActionListDefault);
        // The height in the screen's pixels (the row keeps it at 96 pixels per inch).
        const double scale = GetDPIScale(true);
        const long height = std::lround(row.ActionListHeight * scale);
        if (height != std::lround(kActionListPanelHeight * scale))
          ini.SetInt(tab.INISection, "height", static_cast<std::int32_t>(height));
      }
    }
  }
}

}  // namespace orv
