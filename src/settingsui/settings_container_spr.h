// The settings container with interface texts: tabs and rows are described by text ids,
// and every caption, hint and language-dependent default follows the interface language
// (SetLanguage). The model half: captions are computed into the descriptions (Caption,
// Hint, the tab captions) and the view is told to show them; what a view draws from the
// text table itself (chooser items, unit names) it refreshes on LanguageChanged.
//
// Lifetime and threads: as TSettingsContainer; it reads Lang, so it belongs to the thread
// that loads the interface language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "settingsui/settings_container.h"

namespace orv {

// Text id of the first description block; a description number n gives the text
// kSettingsDescriptionTextBase + n.
inline constexpr std::int32_t kSettingsDescriptionTextBase = 1150;

class TSettingsContainerSpr : public TSettingsContainer {
 public:
  TSettingsContainerSpr();

  // As the base operations, with the caption given by text id.
  std::int32_t AddTab(std::int32_t captionTextId, std::string_view iniSection, std::int32_t tabId,
                      bool defaultValueActive = false, bool defaultValueOpen = false,
                      TSettingsContainerTabType tabType = scTabTypeDefault,
                      TSettingsContainerTabContentType contentType = scTabContentDefault, std::int32_t openMode = 0,
                      bool captionBold = false, bool extraTopSpace = false,
                      bool executeValueChangeAlsoIfThisTabIsNotActive = false);
  // A description block numbered from the first description text: an integer of any width,
  // or a floating-point number cut toward zero, gives that text; anything else (a number
  // written as text) gives no caption.
  template <typename T>
  std::int32_t AddDescription(std::int32_t tabId, const T& number, bool spaceBefore) {
    std::int32_t textId = -1;
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      textId = DescriptionTextId(static_cast<long double>(number));
    } else if constexpr (std::is_floating_point_v<T>) {
      textId = DescriptionTextId(static_cast<long double>(number));
    }
    return TSettingsContainer::AddDescription(tabId, textId, spaceBefore);
  }

  // The other description operations are those of the base, their captions text ids.

  // Stores the language and, once the text table is filled, re-captions tabs, rows and
  // option buttons, and gives untouched rows their language's default text.
  void SetLanguage(TLanguageId languageId);
  TLanguageId LanguageId() const noexcept { return languageId_; }

  // Rows with a default text id take that text as default; then the base reset.
  void ResetToDefaults() override;

  // An item with a caption id shows that text, an item without one its string id.
  std::string ItemCaption(std::int32_t controlId, std::int32_t itemIndex) const override;

 private:
  static std::int32_t DescriptionTextId(long double number) noexcept;

  TLanguageId languageId_ = 0;
};

}  // namespace orv
