// Option-page containers:
// - TExpandablePanel: a transparent container whose height the user drags along a strip at
//   its bottom edge, with an optional "plus" button in its bottom-right corner.
// - TCheckPanel: a group whose header is a check box: checking opens the group and
//   unchecking closes it (AutoOpenOnCheck, AutoCloseOnUncheck); the arrow or a press on the
//   header opens and closes it without changing the check. Content goes into
//   GetContentTab().
// GUI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "controls/buttons.h"
#include "controls/raw_panel.h"
#include "platform/gui/layout.h"

namespace orv {

class TExpandablePanel : public gui::TWinControl {
 public:
  explicit TExpandablePanel(QWidget* parent = nullptr);

  std::int32_t ResizeAreaBottom = 10;  // 0 or less: no dragging
  bool ShowButtonPlus() const { return showPlus_; }
  void SetShowButtonPlus(bool value);
  std::string HintButtonPlus;
  gui::TNotifyEvent OnButtonPlusClick;

  bool InButtonPlus(int x, int y) const;
  bool InResizeArea(int x, int y) const;
  bool Resizing() const { return resizing_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool showPlus_ = false;
  bool resizing_ = false;
  int dragStartY_ = 0;
  int startHeight_ = 150;
};

class TCheckPanel;

class TCheckPanelTab : public gui::TWinControl {
 public:
  explicit TCheckPanelTab(QWidget* parent = nullptr);
  void SetParent(QWidget* parent);

 private:
  friend class TCheckPanel;
  bool createdByPanel_ = false;
};

class TCheckPanel : public gui::TWinControl {
 public:
  explicit TCheckPanel(QWidget* parent = nullptr);
  ~TCheckPanel() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view value);
  void SetCaptionBorderSpacingLeft(int value);
  void SetCaptionBorderSpacingRight(int value);
  void SetCaptionBorderSpacingTop(int value);
  void SetCaptionBorderSpacingBottom(int value);
  bool AutoOpenOnCheck = true;
  bool AutoCloseOnUncheck = true;
  bool Open() const { return open_; }
  void SetOpen(bool value);
  bool Checked() const { return checked_; }
  void SetChecked(bool value);

  TCheckPanelTab* GetContentTab() const { return contentTab_; }
  TRawPanel* Header() const { return header_; }
  TImageCheckBox* Toggle() const { return toggle_; }
  TCheckBoxML* CheckBox() const { return checkBox_; }

  // After a change of Open or Checked.
  gui::TNotifyEvent OnChange;
  gui::TNotifyEvent OnClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class TCheckPanelTab;
  void CheckChanged();
  std::string caption_ = "CheckPanel";
  bool open_ = true;
  bool checked_ = false;
  bool destroying_ = false;
  TRawPanel* header_ = nullptr;
  TImageCheckBox* toggle_ = nullptr;
  TCheckBoxML* checkBox_ = nullptr;
  TCheckPanelTab* contentTab_ = nullptr;
};

}  // namespace orv
