// TLineBreakComboBox: a read-only drop-down list of line-break types keyed by line-break id
// (CRLF, LF, CR, optionally the extended types and the special settings auto detect, keep
// and system). Its value is the selected entry's id, also readable as keyword and as
// display name. Setting the value from code raises no event; the user's choice raises
// OnSelectionChange, then OnChange. Captions come from ItemTextProc (the codec's display
// names unless the owner installs its own). GUI thread.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "controls/advanced_line_break_combo_box.h"
#include "core/types.h"
#include "platform/gui/layout.h"

namespace orv {

using TLineBreakComboBoxChangeNotification = std::function<void(QObject* Sender, std::int32_t ALineBreak)>;

class TLineBreakComboBox : public QComboBox {
 public:
  explicit TLineBreakComboBox(QWidget* parent = nullptr);

  std::int32_t LineBreak() const { return lineBreak_; }
  // Selects the first entry with the id; an id without entry changes nothing.
  void SetLineBreak(std::int32_t value);
  // The codec's keyword of the value ("crlf", "auto", "nochar"); "unknown" for ids without one.
  std::string LineBreakAsIsoString() const;
  // The plain display name ("AUTO" ... "UNKOWN").
  std::string LineBreakAsString() const;
  // The value becomes the id of the keyword (4, system, for any other text); the selected
  // entry stays as it is.
  void SetLineBreakAsIsoString(std::string_view value);
  void SetLineBreakAsString(std::string_view value) { SetLineBreakAsIsoString(value); }

  bool ShowItemAutoDetect() const { return showAuto_; }
  bool ShowItemKeep() const { return showKeep_; }
  bool ShowItemSystem() const { return showSystem_; }
  bool ShowExtendedItems() const { return showExtended_; }
  void SetShowItemAutoDetect(bool value);
  void SetShowItemKeep(bool value);
  void SetShowItemSystem(bool value);
  void SetShowExtendedItems(bool value);
  void SetItemOptions(bool showAutoDetect, bool showKeep, bool showSystem, bool showExtendedItems);
  // Refills (new captions) and selects the same position again.
  void RefreshItems();
  // Line-break id of each entry.
  const TIntArray& Ids() const { return ids_; }

  TLineBreakItemTextProc ItemTextProc;
  TLineBreakComboBoxChangeNotification OnSelectionChange;
  gui::TNotifyEvent OnChange;

 private:
  void FillItems();
  void Change();
  std::string Caption(std::int32_t id) const;
  std::int32_t lineBreak_ = 1310;
  TIntArray ids_;
  bool showAuto_ = false;
  bool showKeep_ = false;
  bool showSystem_ = false;
  bool showExtended_ = true;
  int silent_ = 0;
};

}  // namespace orv
