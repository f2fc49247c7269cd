// TCollapsiblePanel: a group that folds. A header bar (bold caption and an arrow toggle)
// sits above a content tab; a press on the header or caption (any button) or a left click
// on the arrow opens or closes the content, and so do Space and Return on the arrow, which
// Tab reaches (a disclosure named by the caption, controls/disclosure.h). Put content into
// GetContentTab(), never into the panel itself. The open state persists as 1 or 0
// (GetOpenAsInt, SetOpenAsInt).
//
// Lifetime: the panel makes its header, caption, toggle and content tab as Qt children.
// A content tab given from outside (by parenting it to a panel that has none) is handed
// back (parent cleared) when the panel is destroyed; its creator deletes it. GUI thread.
#pragma once

#include <QAction>
#include <QPointer>
#include <cstdint>
#include <string>
#include <string_view>

#include "controls/fold_header.h"
#include "platform/gui/layout.h"

namespace orv {

enum TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing : std::int32_t { cbcbsNoChange, cbcbsShrink };

class TCollapsiblePanelTab : public TContentTab {
 public:
  explicit TCollapsiblePanelTab(QWidget* parent = nullptr);

 protected:
  bool Fits(const TContentPanel* panel) const override;
};

class TCollapsiblePanel : public TContentPanel {
 public:
  explicit TCollapsiblePanel(QWidget* parent = nullptr);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view value);
  bool CaptionBold() const { return captionBold_; }
  void SetCaptionBold(bool value);
  int CaptionBorderSpacingLeft() const { return spacingLeft_; }
  int CaptionBorderSpacingRight() const { return spacingRight_; }
  int CaptionBorderSpacingTop() const { return spacingTop_; }
  int CaptionBorderSpacingBottom() const { return spacingBottom_; }
  void SetCaptionBorderSpacingLeft(int value);
  void SetCaptionBorderSpacingRight(int value);
  void SetCaptionBorderSpacingTop(int value);
  void SetCaptionBorderSpacingBottom(int value);
  TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing CollapseBehaviorCaptionBorderSpacing() const {
    return collapseBehavior_;
  }
  // Takes effect at the next change of Open.
  void SetCollapseBehaviorCaptionBorderSpacing(TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing value) {
    collapseBehavior_ = value;
  }

  // Raises OnChange after every change, then mirrors the state to MenuItem.
  void SetOpen(bool value);
  void ToggleOpen() { SetOpen(!open_); }
  std::int32_t GetOpenAsInt() const { return open_ ? 1 : 0; }
  // 1 opens; any other value closes.
  void SetOpenAsInt(std::int32_t value) { SetOpen(value == 1); }

  // A checkable menu entry whose trigger toggles the panel (not owned).
  QAction* MenuItem() const { return header_.MenuItem; }
  void SetMenuItem(QAction* value);

  TCollapsiblePanelTab* GetContentTab() const { return static_cast<TCollapsiblePanelTab*>(contentTab_); }
  TRawPanel* Header() const { return header_.Bar; }
  TImageCheckBox* Toggle() const { return header_.Toggle; }
  TClickLabel* CaptionLabel() const { return label_; }

  gui::TNotifyEvent OnChange;
  gui::TNotifyEvent OnClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  std::string caption_ = "CollapsiblePanel";
  bool captionBold_ = true;
  int spacingLeft_ = 0, spacingRight_ = 0, spacingTop_ = 0, spacingBottom_ = 0;
  TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing collapseBehavior_ = cbcbsNoChange;
  TFoldHeader header_;
  TClickLabel* label_ = nullptr;
};

}  // namespace orv
