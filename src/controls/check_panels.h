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

#include "controls/fold_header.h"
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

class TCheckPanelTab : public TContentTab {
 public:
  explicit TCheckPanelTab(QWidget* parent = nullptr);

 protected:
  bool Fits(const TContentPanel* panel) const override;
};

class TCheckPanel : public TContentPanel {
 public:
  explicit TCheckPanel(QWidget* parent = nullptr);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view value);
  void SetCaptionBorderSpacingLeft(int value) { header_.SetSpacingLeft(value); }
  void SetCaptionBorderSpacingRight(int value) { header_.SetSpacingRight(value); }
  void SetCaptionBorderSpacingTop(int value) { header_.SetSpacingTop(value); }
  void SetCaptionBorderSpacingBottom(int value) { header_.SetSpacingBottom(value); }
  bool AutoOpenOnCheck = true;
  bool AutoCloseOnUncheck = true;
  void SetOpen(bool value);
  bool Checked() const { return checked_; }
  void SetChecked(bool value);

  TCheckPanelTab* GetContentTab() const { return static_cast<TCheckPanelTab*>(contentTab_); }
  TRawPanel* Header() const { return header_.Bar; }
  TImageCheckBox* Toggle() const { return header_.Toggle; }
  TCheckBoxML* CheckBox() const { return checkBox_; }

  // After a change of Open or Checked.
  gui::TNotifyEvent OnChange;
  gui::TNotifyEvent OnClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CheckChanged();
  std::string caption_ = "CheckPanel";
  bool checked_ = false;
  TFoldHeader header_;
  TCheckBoxML* checkBox_ = nullptr;
};

}  // namespace orv
