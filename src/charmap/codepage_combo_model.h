// The items of the code page combo box: the catalogue's ids in the family, language or name
// order, narrowed by the program's fixed filter, the user's menu filter and the base
// filter, with the item that follows the current code page. The widget shows Items() and
// forwards menu choices; the texts come from a caption function (the language-aware
// variant's read Lang, so it belongs to the GUI thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charmap/codepage_rows.h"
#include "codepages/catalogue.h"

namespace orv {

enum TCodePageComboBoxItemOrderType : std::int32_t { ioFamily = 0, ioLanguage = 1, ioName = 2 };

// Base filter of the combo box menu.
inline constexpr std::int32_t kBaseFilterAscii = 0;   // only pages with exactly the ASCII base
inline constexpr std::int32_t kBaseFilterEbcdic = 1;  // only pages with exactly the EBCDIC base
inline constexpr std::int32_t kBaseFilterNone = 2;

struct CodePageComboItem {
  std::string Text;
  std::int32_t Id = 0;
};

class CodePageComboModel {
 public:
  using CaptionFunction = std::string (*)(std::int32_t codePage, bool detailed, bool languageFirst);
  using SuffixFunction = std::string (*)(std::int32_t codePage);

  // languageAware: captions by GetCodePageCaption and alias suffixes by the page's alphabet
  // and description; otherwise the long display name and no suffix.
  explicit CodePageComboModel(bool languageAware);

  // Rebuilds the items and the selection.
  void FillItems();
  const std::vector<CodePageComboItem>& Items() const noexcept { return items_; }
  std::int32_t SelectedIndex() const noexcept { return selected_; }

  std::int32_t CodePage() const noexcept { return codePage_; }
  // Selects the first item of the id; false (and nothing changes) when no item has it.
  bool SetCodePage(std::int32_t codePage);
  // The id of CodePageNameToId (default 65001), then SetCodePage.
  bool SetCodePageAsString(std::string_view name);
  // The user picked an item: CodePage follows it; false for an index outside the items.
  bool SelectIndex(std::int32_t index);
  bool ListsCodePage(std::int32_t codePage) const;

  TCodePageComboBoxItemOrderType ItemOrder = ioFamily;      // takes effect at the next FillItems
  void SetItemOrder(TCodePageComboBoxItemOrderType order);  // menu choice: stores and rebuilds
  TCodePageFilter ItemFilter() const noexcept { return itemFilter_; }
  void SetItemFilter(TCodePageFilter filter);  // resets the user filter and rebuilds on a change
  TCodePageFilter GetUserFilter() const noexcept { return userFilter_; }
  void SetUserFilter(TCodePageFilter filter);  // menu choice; rebuilds
  std::int32_t GetBaseFilter() const noexcept { return baseFilter_; }
  void SetBaseFilter(std::int32_t filter);  // menu choice (EBCDIC drops a 7-bit user filter); rebuilds
  void SetShowItems(bool autoDetect, bool keep);
  bool ShowItemAutoDetect() const noexcept { return showAutoDetect_; }
  bool ShowItemKeep() const noexcept { return showKeep_; }

  // A page chosen elsewhere (the code page dialog) that the menu filters exclude: the user
  // and base filters are cleared so that the combo box shows the page the conversion uses.
  // Then selects it; false when even the fixed item filter excludes it.
  bool ShowCodePageClearingFilters(std::int32_t codePage);

  // Opening the code page dialog from the chooser: the menu state becomes the dialog's
  // byte length, base or range filter (nothing for "all"); the code page is handed over.
  void ConfigureDialog(CodePageDialogModel& dialog) const;

 private:
  bool Passes(std::int32_t id) const;

  CaptionFunction caption_;
  SuffixFunction suffix_;
  std::vector<CodePageComboItem> items_;
  std::int32_t selected_ = -1;
  std::int32_t codePage_ = kCodePageUtf8;
  TCodePageFilter itemFilter_ = cpfAllCodePages;
  TCodePageFilter userFilter_ = cpfAllCodePages;
  std::int32_t baseFilter_ = kBaseFilterNone;
  bool showAutoDetect_ = false;
  bool showKeep_ = false;
};

}  // namespace orv
