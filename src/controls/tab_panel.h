// TTabbedLabel: a one-line strip of text tabs drawn on the canvas (an optional bold caption,
// then the titles separated by thin lines, the selected one bold); a press on a title
// reports its index. TTabPanel: pages (TTabPanelTab) under such a strip, only the selected
// one visible. Right to left the strip is drawn mirrored. Titles come from the owner.
// GUI thread.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "platform/gui/canvas.h"
#include "platform/gui/layout.h"

namespace orv {

using TTabClickNotification = std::function<void(QObject* Sender, std::int32_t Index)>;
using TTabPanelChangeNotification = std::function<void(QObject* Sender, std::int32_t Index)>;

class TTabbedLabel : public QWidget, public gui::TSizedControl {
 public:
  explicit TTabbedLabel(QWidget* parent = nullptr);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view value);
  const TStrArray& Tabs() const { return tabs_; }
  // Copies the titles and selects the first one (when there is one).
  void SetTabs(const TStrArray& value);
  // Replaces title Index, appending empty titles up to it; a negative index does nothing.
  void SetTabCaption(int Index, std::string_view Text);
  int TabCount() const { return static_cast<int>(tabs_.size()); }
  std::int32_t TabIndex() const { return tabIndex_; }
  // No range check and no event.
  void SetTabIndex(std::int32_t value);

  bool TabSelectedBold = true;
  bool DrawTabBorders = true;
  bool DrawTabRects = false;
  bool TabSpacingSidewards = false;
  std::int32_t FixedTabWidth = 0;
  std::int32_t TabSpacing = 15;
  std::int32_t TabStartPosition = 0;
  Qt::Alignment TabAlignment = Qt::AlignLeft;  // kept for the owner; the drawing ignores it
  QColor TabBorderColor;
  TTabClickNotification OnTabClick;

  // Lays the strip out (and draws it on a drawing canvas); fills the right edges.
  void PaintTabs(gui::TCanvas& canvas);
  const std::vector<int>& RightEdges() const { return edges_; }
  // The tab at x from the last layout, -1 for none.
  int TabAt(int x) const;

  QSize CalculatePreferredSize(int forWidth) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  std::string caption_;
  TStrArray tabs_;
  std::int32_t tabIndex_ = -1;
  std::vector<int> edges_;
  int tabsStartX_ = 0;
  int tabsEndX_ = 250;
};

class TTabPanel;

class TTabPanelTab : public gui::TWinControl {
 public:
  explicit TTabPanelTab(QWidget* parent = nullptr);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view value);
  std::int32_t CaptionNumber() const { return captionNumber_; }
  // Shown as " (N)" after the caption when above 0.
  void SetCaptionNumber(std::int32_t value);
  std::string StrID;
  // Position among its panel's pages, -1 outside a panel.
  int Index() const;

 private:
  friend class TTabPanel;
  void UpdateTitle();
  std::string caption_;
  std::int32_t captionNumber_ = 0;
};

class TTabPanel : public gui::TWinControl {
 public:
  explicit TTabPanel(QWidget* parent = nullptr);
  ~TTabPanel() override;

  // A new page (an empty caption becomes "Tab" and the new count); the first one is selected.
  TTabPanelTab* AddTab(std::string_view Caption);
  // Pages made by hand register by being parented here.
  void RegisterTab(TTabPanelTab* page);
  TTabPanelTab* GetTab(int Index) const;
  int TabCount() const { return static_cast<int>(tabs_.size()); }
  std::int32_t TabIndex() const { return tabIndex_; }
  // -1 hides the page only; out of range does nothing. Raises OnTabChange for a page.
  void SetTabIndex(std::int32_t Value);
  // Selects the page that holds control (when it is on a hidden page).
  void ShowControl(QWidget* control);
  TTabbedLabel* TabRow() const { return row_; }
  void SetTabsPosition(bool bottom);

  TTabPanelChangeNotification OnTabChange;

 private:
  TTabbedLabel* row_ = nullptr;
  std::vector<TTabPanelTab*> tabs_;
  std::int32_t tabIndex_ = -1;
};

}  // namespace orv
