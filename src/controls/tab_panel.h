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

#include "core/alignment.h"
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

  // Each setter stores a changed value and repaints; those that change the strip's width
  // (spacing, sidewards spacing, fixed width, start position) also ask for a new size.
  bool TabSelectedBold() const { return tabSelectedBold_; }
  void SetTabSelectedBold(bool value);
  bool DrawTabBorders() const { return drawTabBorders_; }
  void SetDrawTabBorders(bool value);
  bool DrawTabRects() const { return drawTabRects_; }
  void SetDrawTabRects(bool value);
  bool TabSpacingSidewards() const { return tabSpacingSidewards_; }
  void SetTabSpacingSidewards(bool value);
  std::int32_t FixedTabWidth() const { return fixedTabWidth_; }
  void SetFixedTabWidth(std::int32_t value);
  std::int32_t TabSpacing() const { return tabSpacing_; }
  void SetTabSpacing(std::int32_t value);
  std::int32_t TabStartPosition() const { return tabStartPosition_; }
  void SetTabStartPosition(std::int32_t value);
  // Kept for the owner; the drawing ignores it.
  TAlignment TabAlignment() const { return tabAlignment_; }
  void SetTabAlignment(TAlignment value);
  const QColor& TabBorderColor() const { return tabBorderColor_; }
  void SetTabBorderColor(const QColor& value);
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
  bool tabSelectedBold_ = true;
  bool drawTabBorders_ = true;
  bool drawTabRects_ = false;
  bool tabSpacingSidewards_ = false;
  std::int32_t fixedTabWidth_ = 0;
  std::int32_t tabSpacing_ = 15;
  std::int32_t tabStartPosition_ = 0;
  TAlignment tabAlignment_ = taLeftJustify;
  QColor tabBorderColor_;
  std::vector<int> edges_;
  int tabsStartX_ = 0;
  int tabsEndX_ = 250;
};

class TTabPanel;

class TTabPanelTab : public gui::TWinControl {
 public:
  explicit TTabPanelTab(QWidget* parent = nullptr);

  // Parents the page; a TTabPanel registers it as its last page. Nothing unregisters a page
  // from the panel it leaves.
  void SetParent(QWidget* parent);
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

// Where the tab row sits; left and right leave it where it is.
enum TTabPosition : std::int32_t { tpTop, tpBottom, tpLeft, tpRight };

class TTabPanel : public gui::TWinControl {
 public:
  explicit TTabPanel(QWidget* parent = nullptr);
  ~TTabPanel() override;

  // A new page (an empty caption becomes "Tab" and the new count); the first one is selected.
  TTabPanelTab* AddTab(std::string_view Caption);
  // A page joins the panel: hidden, appended with its caption as title, selected when the
  // panel has no selection. Pages parented with plain setParent join when the panel is next
  // laid out (or shown).
  void RegisterTab(TTabPanelTab* page);
  TTabPanelTab* GetTab(int Index) const;
  int TabCount() const { return static_cast<int>(tabs_.size()); }
  std::int32_t TabIndex() const { return tabIndex_; }
  // -1 hides the page only; out of range does nothing. Raises OnTabChange for a page.
  void SetTabIndex(std::int32_t Value);
  // Selects the page that holds control (when it is on a hidden page) and passes the request
  // on to the tab panel that holds this one, also when this one showed the page already, so
  // that every enclosing page comes to the front. A control outside the panel changes nothing.
  void ShowControl(QWidget* control);
  TTabbedLabel* TabRow() const { return row_; }

  // The tab row's options; each setter stores a changed value, passes it to the row and
  // repaints.
  bool TabsDrawBorders() const { return row_->DrawTabBorders(); }
  void SetTabsDrawBorders(bool value);
  bool TabsDrawRects() const { return row_->DrawTabRects(); }
  void SetTabsDrawRects(bool value);
  std::int32_t TabsSpacing() const { return row_->TabSpacing(); }
  void SetTabsSpacing(std::int32_t value);
  bool TabsSpacingSidewards() const { return row_->TabSpacingSidewards(); }
  void SetTabsSpacingSidewards(bool value);
  std::int32_t TabsStartPosition() const { return row_->TabStartPosition(); }
  void SetTabsStartPosition(std::int32_t value);
  const QColor& TabsBorderColor() const { return row_->TabBorderColor(); }
  void SetTabsBorderColor(const QColor& value);
  TAlignment TabsAlignment() const { return row_->TabAlignment(); }
  void SetTabsAlignment(TAlignment value);
  const std::string& Caption() const { return row_->Caption(); }
  void SetCaption(std::string_view value);
  TTabPosition TabsPosition() const { return tabsPosition_; }
  void SetTabsPosition(TTabPosition value);

  TTabPanelChangeNotification OnTabChange;

 protected:
  void AdoptChild(QWidget* child) override;

 private:
  TTabbedLabel* row_ = nullptr;
  std::vector<TTabPanelTab*> tabs_;
  std::int32_t tabIndex_ = -1;
  TTabPosition tabsPosition_ = tpTop;
};

}  // namespace orv
