// TCollapsibleSplitterPanel: a splitter panel whose two sides each fold to a caption bar
// (a header with bold caption and arrow over a content tab). When a side folds, the other
// takes the space; a side-by-side panel may turn itself stacked while a side is folded
// (CollapseBehaviorHorizontal), and the ratio from before the first fold comes back when
// both sides are open again. Open sides persist as 0 none, 1 both, 2 only A, 3 only B.
// Content goes into GetSide(i)->GetContentTab(). GUI thread.
#pragma once

#include <QAction>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "controls/collapsible_panel.h"
#include "controls/fold_header.h"
#include "controls/splitter_panel.h"

namespace orv {

enum TCollapsibleSplitterPanelCollapseBehaviorHorizontal : std::int32_t { cbhVertical, cbhHorizontal };
enum TCollapsibleSplitterPanelSideSelector : std::int32_t { cspSideA, cspSideB, cspNoSide };

class TCollapsibleSplitterPanel;
class TCollapsibleSplitterPanelSide;

class TCollapsibleSplitterPanelSideTab : public gui::TWinControl {
 public:
  explicit TCollapsibleSplitterPanelSideTab(QWidget* parent = nullptr);
  // Requests of a panel nested in this tab to the side that holds the tab.
  void RequestAutoSize(bool value);
  void OpenOtherSide(bool value);

 private:
  friend class TCollapsibleSplitterPanelSide;
  TCollapsibleSplitterPanelSide* Side() const;
};

class TCollapsibleSplitterPanelSide : public TSplitterPanelSide {
 public:
  explicit TCollapsibleSplitterPanelSide(QWidget* parent = nullptr);

  bool Open() const { return open_; }
  // Asks the panel; without a panel nothing happens.
  void SetOpen(bool value);
  void ToggleOpen() { SetOpen(!open_); }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view value);
  void SetCaptionBold(bool value);
  int CaptionBorderSpacingTop() const { return spacingTop_; }
  int CaptionBorderSpacingBottom() const { return spacingBottom_; }
  void SetCaptionBorderSpacingLeft(int value);
  void SetCaptionBorderSpacingRight(int value);
  void SetCaptionBorderSpacingTop(int value);
  void SetCaptionBorderSpacingBottom(int value);
  bool ShowTopBar() const { return showTopBar_; }
  void SetShowTopBar(bool value);
  void SetMenuItem(QAction* value);
  TCollapsibleSplitterPanelSideTab* GetContentTab() const { return tab_; }
  TRawPanel* Header() const { return header_.Bar; }
  TImageCheckBox* Toggle() const { return header_.Toggle; }
  // 0 side A, 1 side B, -1 outside a panel.
  int SideIndex() const;
  TCollapsibleSplitterPanelSide* OtherSide() const;
  void OpenOtherSide(bool value);
  void RequestAutoSize(bool value);

  gui::TNotifyEvent OnChange;

 protected:
  void changeEvent(QEvent* event) override;
  // Only the header (a TRawPanel) and the content tab sit on the side; any other widget
  // moves into the content tab.
  bool ChildClassAllowed(const QWidget* child) const override;
  void RefuseChild(QWidget* child) override;

 private:
  friend class TCollapsibleSplitterPanel;
  TCollapsibleSplitterPanel* Panel() const;
  void ApplyOpenState(bool value, bool otherOpen);
  void UpdateConstraints();
  bool open_ = true;
  std::string caption_ = "Caption";
  int spacingTop_ = 0, spacingBottom_ = 0;
  bool showTopBar_ = true;
  int savedTabMinHeight_ = -1;
  TFoldHeader header_;
  TClickLabel* label_ = nullptr;
  QPointer<TCollapsibleSplitterPanelSideTab> tab_;
};

using TCollapsibleSplitterPanelCanCollapseProc =
    std::function<void(QObject* Sender, std::int32_t SideIndex, bool Open, bool& Allow)>;

class TCollapsibleSplitterPanel : public TSplitterPanel {
 public:
  explicit TCollapsibleSplitterPanel(QWidget* parent = nullptr);

  TCollapsibleSplitterPanelSide* Side(int index) const;
  TCollapsibleSplitterPanelCollapseBehaviorHorizontal CollapseBehaviorHorizontal = cbhHorizontal;
  TCollapsiblePanelCollapseBehaviorCaptionBorderSpacing CollapseBehaviorCaptionBorderSpacing = cbcbsNoChange;
  bool OpenSideOnCollapsingOtherSide = true;
  TCollapsibleSplitterPanelSideSelector AutoSizeSide() const { return autoSizeSide_; }
  void SetAutoSizeSide(TCollapsibleSplitterPanelSideSelector value);

  void SetSideOpen(int index, bool value);
  // The ratio before the first fold while one is stored, else the present one.
  std::int32_t GetRatioAsInt() const;
  std::int32_t GetOpenSidesState() const;
  void SetOpenSidesState(std::int32_t value);
  // With both sides open as the splitter panel's; while a side is folded the folded layout
  // is made again for the new orientation (stacked where the collapse behaviour asks for
  // it), and the panel returns to the orientation asked for when both sides open again.
  void SetSplitterOrientation(TSplitterPanelOrientation value) override;
  bool BothCollapsedSideBySide() const { return bothSideBySide_; }

  gui::TNotifyEvent OnChange;
  TCollapsibleSplitterPanelCanCollapseProc OnCanCollapse;

 protected:
  TSplitterPanelSide* NewSide() override;
  // Widgets given to the panel itself go into side A's content tab (side B's without A).
  void RefuseChild(QWidget* child) override;
  bool ApplyPosition(int& pos, bool updateRatio, bool storeFixed) override;
  void UpdatePosition() override;
  void Resize() override;

 private:
  friend class TCollapsibleSplitterPanelSide;
  void ArrangeSides(bool sideBDocked);
  void SaveRatio(int index, bool open);
  void SwitchOrientation(TSplitterPanelOrientation value);
  // Whether a horizontal panel turns vertical with these sides open.
  bool FoldsVertically(int openSides) const;
  TCollapsibleSplitterPanelSideTab* OuterTab() const;
  double storedRatio_ = -1.0;
  bool orientationSwitched_ = false;
  bool sideBDocked_ = false;
  bool outerAutoSizeRequested_ = false;
  bool busy_ = false;
  bool settingAutoSize_ = false;
  bool bothSideBySide_ = false;
  TCollapsibleSplitterPanelSideSelector autoSizeSide_ = cspNoSide;
};

}  // namespace orv
