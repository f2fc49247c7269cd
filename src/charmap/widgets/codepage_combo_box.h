// TCodePageComboBoxSpr: the code page combo box with its own menu (orders, filters, the
// character map). A view of CodePageComboModel: the items, the selection and every filter
// live in the model; the box shows them and passes the user's choices on. Captions come
// from Lang (SetLanguage re-captions the menu and rebuilds the items). GUI thread.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "charmap/codepage_combo_model.h"

class QMenu;
class QAction;

namespace orv {

class TCodePageComboBoxSpr : public QComboBox {
 public:
  explicit TCodePageComboBoxSpr(QWidget* parent = nullptr);

  CodePageComboModel& Model() noexcept { return model_; }
  const CodePageComboModel& Model() const noexcept { return model_; }

  std::int32_t CodePage() const noexcept { return model_.CodePage(); }
  // Selects the id's item; false (nothing changes) when no item carries it. Silent.
  bool SetCodePage(std::int32_t codePage);
  // The code page as the catalogue's key ("win1252"), as its ISO-style name in upper case
  // with hyphens ("WIN-1252") and as its short display name.
  std::string CodePageAsStrId() const;
  std::string CodePageAsIsoString() const;
  std::string CodePageAsString() const;
  // Any display name, key, ISO-style name or alias selects its page (an unknown one UTF-8);
  // the three text properties share this writer. Silent.
  bool SetCodePageAsString(std::string_view name);
  bool SetCodePageAsStrId(std::string_view name) { return SetCodePageAsString(name); }
  bool SetCodePageAsIsoString(std::string_view name) { return SetCodePageAsString(name); }
  void SetItemFilter(TCodePageFilter filter);
  void SetShowItems(bool autoDetect, bool keep);
  // The pseudo pages 3 (detect) and 4 (keep) first in the list; a change rebuilds the items.
  bool ShowItemAutoDetect() const noexcept { return model_.ShowItemAutoDetect(); }
  void SetShowItemAutoDetect(bool value);
  bool ShowItemKeep() const noexcept { return model_.ShowItemKeep(); }
  void SetShowItemKeep(bool value);
  // A page chosen elsewhere: clears the menu filters that hide it, then selects it.
  bool ShowCodePageClearingFilters(std::int32_t codePage);

  bool AllowUserFilter = true;
  bool ShowPopUpMenuCharMap = true;

  // Menu captions, hint and item texts in the language loaded now.
  void SetLanguage();
  // Rebuilds the items from the model (after a filter, order or language change).
  void FillItems();

  // The menu as it is when opening (check marks, visibility); for the owner and tests.
  QMenu* PopupMenu() const noexcept { return menu_; }
  void UpdateMenu();
  QAction* MenuAction(std::int32_t tag) const;

  // Raised after the user picked an item, with the new code page; also after a filter of the
  // menu hid the page in use and the first listed page took its place.
  std::function<void(TCodePageComboBoxSpr*, std::int32_t)> OnSelectionChange;
  // Raised after OnSelectionChange, on the same occasions.
  std::function<void(QObject* Sender)> OnChange;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void MenuClick(std::int32_t tag);
  void Picked(int index);
  void ReportSelection();

  CodePageComboModel model_{true};
  QMenu* menu_ = nullptr;
  int silent_ = 0;
};

}  // namespace orv
