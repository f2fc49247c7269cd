// TCodePageComboBoxWithDialogSpr: the code page chooser of the option pages and the settings
// dialog: a code page combo box with a "..." button beside it that opens the searchable code
// page dialog. The chooser keeps the code page id (also one its combo box cannot show) and
// carries the dialog's window layout and alias option from one opening to the next.
// GUI thread.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "charmap/codepage_combo_model.h"
#include "core/types.h"
#include "platform/gui/layout.h"

class QToolButton;

namespace orv {

class TCodePageComboBoxSpr;
class TCodePageDialogSpr;

class TCodePageComboBoxWithDialogSpr : public QWidget {
 public:
  explicit TCodePageComboBoxWithDialogSpr(QWidget* parent = nullptr);
  ~TCodePageComboBoxWithDialogSpr() override;

  std::int32_t CodePage() const noexcept { return codePage_; }
  // Stored even when the combo box does not list the id (it then keeps its item).
  void SetCodePage(std::int32_t codePage);
  // Any name, key or alias; an id the combo box does not list leaves CodePage unchanged.
  void SetCodePageAsString(std::string_view name);
  std::string CodePageAsStrId() const;      // "win1252": the stored form
  std::string CodePageAsIsoString() const;  // "WINDOWS-1252"
  std::string CodePageAsString() const;     // the short display name

  void SetShowItems(bool autoDetect, bool keep);
  bool ShowItemAutoDetect() const;
  bool ShowItemKeep() const;
  TCodePageComboBoxItemOrderType ItemOrder() const;
  void SetItemOrder(TCodePageComboBoxItemOrderType order);  // shows at the next rebuild
  TCodePageFilter ItemFilter() const;
  void SetItemFilter(TCodePageFilter filter);
  bool AllowUserFilter() const;
  void SetAllowUserFilter(bool value);

  // Re-captions the combo box (menu and items); the dialog reads Lang when it opens.
  void SetLanguage();

  // Opens the code page dialog from the combo box's menu state; true when it ended with OK.
  // Also what the "..." button does.
  bool ExecuteDialog();
  // Called with the dialog before it is shown (tests drive the dialog through it).
  std::function<void(TCodePageDialogSpr&)> OnDialogShowing;

  TCodePageComboBoxSpr* ComboBox() const noexcept { return combo_; }
  QToolButton* Button() const noexcept { return button_; }

  gui::TNotifyEvent OnChange;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 public:
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  void PlaceChildren();

  TCodePageComboBoxSpr* combo_;
  QToolButton* button_;
  std::int32_t codePage_ = kCodePageUtf8;
  bool showAliasesIndividually_ = true;
  TIntArray lastWindowSizes_, lastColumnWidths_;
};

}  // namespace orv
