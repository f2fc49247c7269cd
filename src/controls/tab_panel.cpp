/*
 * Implements a strip of text tabs, the pages that go with it and the panel that joins them.
 * PaintTabs both draws the strip and records the tab edges, and TabAt and mouseMoveEvent read
 * these, so hit testing reflects the last paint. A press on a title goes through OnTabClick to the
 * panel's SetTabIndex, which swaps the visible page and raises OnTabChange. Title i in the row
 * belongs to page i in the panel's list, so the two lists must stay in the same order.
 */
#include "controls/tab_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace orv {

using gui::Props;
using gui::TAlign;

TTabbedLabel::TTabbedLabel(QWidget* parent) : QWidget(parent), tabBorderColor_(palette().color(QPalette::Dark)) {
  resize(250, 25);
  setCursor(Qt::PointingHandCursor);
  // Without tracking, Qt sends move events only while a button is held, and the cursor could not
  // follow the pointer.
  setMouseTracking(true);
  gui::Props(this);
}

namespace {

// Stores a changed value and repaints; resized also asks the layout for a new size.
template <class T>
void SetTabbedLabelValue(TTabbedLabel* label, T& field, const T& value, bool resized) {
  if (field == value) return;
  // CalculatePreferredSize reads these fields, so the new value is stored before a new size is
  // requested.
  field = value;
  if (resized) gui::InvalidatePreferredSize(label);
  label->update();
}

}  // namespace

void TTabbedLabel::SetCaption(std::string_view value) { SetTabbedLabelValue(this, caption_, std::string(value), false); }
void TTabbedLabel::SetTabSelectedBold(bool value) { SetTabbedLabelValue(this, tabSelectedBold_, value, false); }
void TTabbedLabel::SetDrawTabBorders(bool value) { SetTabbedLabelValue(this, drawTabBorders_, value, false); }
void TTabbedLabel::SetDrawTabRects(bool value) { SetTabbedLabelValue(this, drawTabRects_, value, false); }
void TTabbedLabel::SetTabSpacingSidewards(bool value) { SetTabbedLabelValue(this, tabSpacingSidewards_, value, true); }
void TTabbedLabel::SetFixedTabWidth(std::int32_t value) { SetTabbedLabelValue(this, fixedTabWidth_, value, true); }
void TTabbedLabel::SetTabSpacing(std::int32_t value) { SetTabbedLabelValue(this, tabSpacing_, value, true); }
void TTabbedLabel::SetTabStartPosition(std::int32_t value) { SetTabbedLabelValue(this, tabStartPosition_, value, true); }
void TTabbedLabel::SetTabAlignment(TAlignment value) { SetTabbedLabelValue(this, tabAlignment_, value, false); }
void TTabbedLabel::SetTabBorderColor(const QColor& value) { SetTabbedLabelValue(this, tabBorderColor_, value, false); }

void TTabbedLabel::SetTabs(const TStrArray& value) {
  tabs_ = value;
  // An empty list leaves tabIndex_ as it was; PaintTabs merely compares it with the loop index.
  if (!tabs_.empty()) tabIndex_ = 0;
  gui::InvalidatePreferredSize(this);
  update();
}

// Unlike SetTabs this leaves the selection alone, so a page can change its title without moving
// the highlight.
void TTabbedLabel::SetTabCaption(int Index, std::string_view Text) {
  if (Index < 0) return;
  if (Index >= static_cast<int>(tabs_.size())) tabs_.resize(Index + 1);
  tabs_[Index] = Text;
  gui::InvalidatePreferredSize(this);
  update();
}

void TTabbedLabel::SetTabIndex(std::int32_t value) {
  if (value == tabIndex_) return;
  tabIndex_ = value;
  update();
}

// Moves x from the start position over the caption and the titles, drawing on the way and storing
// one right edge per tab. With spacing 15, no caption and titles 40 and 60 wide, the texts start
// at 0 and 70 and the edges are 55 and 145. These positions stay unmirrored in edges_; TMirror
// converts them only for output.
void TTabbedLabel::PaintTabs(gui::TCanvas& canvas) {
  const int h = height(), w = width();
  // Right to left the strip is mirrored: positions are computed left to right and drawn
  // from the right edge.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  struct TMirror {
    gui::TCanvas& canvas;
    bool rtl;
    int w;
    void SetBold(bool b) { canvas.SetBold(b); }
    void SetPenColor(const QColor& c) { canvas.SetPenColor(c); }
    int TextWidth(std::string_view t) const { return canvas.TextWidth(t); }
    int TextHeight(std::string_view t) const { return canvas.TextHeight(t); }
    // Text is placed by its left edge, so its width is taken off too: with w 200, a 40 wide text
    // at x 10 goes to 150. The width depends on the current font, so SetBold must come before this
    // call.
    void TextOut(int x, int y, std::string_view t) { canvas.TextOut(rtl ? w - x - TextWidth(t) : x, y, t); }
    void Line(int x1, int y1, int x2, int y2) {
      if (rtl) canvas.Line(w - 1 - x1, y1, w - 1 - x2, y2);
      else canvas.Line(x1, y1, x2, y2);
    }
  } c{canvas, rtl, w};
  int x = tabStartPosition_;
  const int textY = (h - c.TextHeight("Wg")) / 2;
  edges_.clear();
  tabsStartX_ = x;
  c.SetPenColor(tabBorderColor_);
  if (!caption_.empty()) {
    c.SetBold(true);
    c.TextOut(x, textY, caption_);
    x += c.TextWidth(caption_) + tabSpacing_;
    // The hit area begins right at the caption's end, so the gap after the caption counts as part
    // of the first tab.
    tabsStartX_ = x - tabSpacing_;
  }
  if (drawTabRects_ && x > 0) c.Line(0, h - 1, x, h - 1);
  for (int i = 0; i < TabCount(); ++i) {
    c.SetBold(false);
    const std::string& title = tabs_[i];
    // Measured in regular type for the selected tab too, so that a change of selection does not
    // shift the other tabs.
    int tw = c.TextWidth(title);
    int left = x;
    // Fixed cells are counted from 0, whatever x the caption left. For width 100 and a 40 wide
    // title, tab 1 has its text at 130 and its right edge at 200.
    if (fixedTabWidth_ > 0) x = i * fixedTabWidth_ + (fixedTabWidth_ - tw) / 2;
    else if (i > 0 || tabSpacingSidewards_) x += tabSpacing_;
    int textX = x;
    if (i == tabIndex_ && tabSelectedBold_) {
      c.SetBold(true);
      // Bold text is wider, so half of the extra goes to the left to keep it centred on its
      // regular place: 40 regular, 46 bold and x 70 give 67.
      c.TextOut(std::max(0, x - (c.TextWidth(title) - tw) / 2), textY, title);
      c.SetBold(false);
    } else {
      c.TextOut(x, textY, title);
    }
    x = fixedTabWidth_ > 0 ? (i + 1) * fixedTabWidth_ : textX + tw + tabSpacing_;
    // Separators stand between tabs, so the last tab gets none unless rectangles are drawn, where
    // the line closes its frame.
    if (drawTabBorders_ && (drawTabRects_ || i != TabCount() - 1)) {
      c.Line(x, 0, x, h);
      if (drawTabRects_ && i == 0) c.Line(left, 0, left, h);
    }
    if (drawTabRects_) {
      c.Line(left, 0, x, 0);
      // The selected tab has no bottom line, which leaves its frame open below.
      if (i != tabIndex_) c.Line(left, h - 1, x, h - 1);
    }
    edges_.push_back(x);
    tabsEndX_ = x;
  }
  if (drawTabRects_) c.Line(x, h - 1, w, h - 1);
}

// Takes the first edge beyond x, so an x equal to an edge belongs to the next tab. With edges 55
// and 145, 54 gives 0, 55 gives 1 and 145 gives -1. Before the first paint there are no edges and
// the result is -1.
int TTabbedLabel::TabAt(int x) const {
  // Mirrors the mouse position back, since the edges are stored left to right.
  if (layoutDirection() == Qt::RightToLeft) x = width() - 1 - x;
  if (x < tabsStartX_) return -1;
  for (std::size_t i = 0; i < edges_.size(); ++i)
    if (edges_[i] > x) return static_cast<int>(i);
  return -1;
}

QSize TTabbedLabel::CalculatePreferredSize(int forWidth) const {
  gui::TCanvas c(font());
  int h = c.TextHeight("Wg") * 3 / 2;
  int w = 0;
  if (fixedTabWidth_ > 0) {
    w = TabCount() * fixedTabWidth_ + tabStartPosition_;
  } else {
    w = tabStartPosition_;
    for (const std::string& t : tabs_) w += c.TextWidth(t);
    w += TabCount() * 2 * tabSpacing_;
    // Two gaps per title are counted above, but PaintTabs leaves no gap before the first one
    // without sidewards spacing. Titles 40 and 60 with spacing 15 give 100 + 60 - 15 = 145, the
    // last edge that PaintTabs reaches.
    if (!tabSpacingSidewards_) w -= tabSpacing_;
  }
  return {forWidth >= 0 ? forWidth : w, h};
}

void TTabbedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  gui::TCanvas canvas(painter);
  canvas.SetFontColor(palette().color(QPalette::WindowText));
  PaintTabs(canvas);
}

void TTabbedLabel::mousePressEvent(QMouseEvent* event) {
  int i = TabAt(static_cast<int>(event->position().x()));
  if (i > -1) {
    if (OnTabClick) OnTabClick(this, i);
    // Set after the handler returns, so the pressed index replaces one that the handler may have
    // put here. It also moves the highlight when no handler is set.
    tabIndex_ = i;
    update();
  }
  event->accept();
}

void TTabbedLabel::mouseMoveEvent(QMouseEvent* event) {
  int x = static_cast<int>(event->position().x());
  if (layoutDirection() == Qt::RightToLeft) x = width() - 1 - x;
  if (tabsStartX_ < x && x < tabsEndX_) setCursor(Qt::PointingHandCursor);
  else unsetCursor();
}

// The base gets no parent on purpose: SetParent returns early when the parent is already set, and
// the page would then miss its registration.
TTabPanelTab::TTabPanelTab(QWidget* parent) : gui::TWinControl(nullptr) {
  Props(this).SetAlign(TAlign::alClient);
  hide();
  if (parent != nullptr) SetParent(parent);
}

void TTabPanelTab::SetParent(QWidget* parent) {
  if (parent == parentWidget()) return;
  setParent(parent);
  if (auto* panel = dynamic_cast<TTabPanel*>(parent)) panel->RegisterTab(this);
}

void TTabPanelTab::SetCaption(std::string_view value) {
  if (value == caption_) return;
  caption_ = value;
  UpdateTitle();
}

void TTabPanelTab::SetCaptionNumber(std::int32_t value) {
  if (value == captionNumber_) return;
  captionNumber_ = value;
  UpdateTitle();
}

void TTabPanelTab::UpdateTitle() {
  auto* panel = dynamic_cast<TTabPanel*>(parentWidget());
  if (panel == nullptr) return;
  std::string title = caption_;
  if (captionNumber_ > 0) title += " (" + std::to_string(captionNumber_) + ")";
  // Index() is -1 for a page that the panel has not registered yet, and SetTabCaption ignores a
  // negative index.
  panel->TabRow()->SetTabCaption(Index(), title);
  panel->update();
}

int TTabPanelTab::Index() const {
  auto* panel = dynamic_cast<TTabPanel*>(parentWidget());
  if (panel == nullptr) return -1;
  for (int i = 0; i < panel->TabCount(); ++i)
    if (panel->GetTab(i) == this) return i;
  return -1;
}

TTabPanel::TTabPanel(QWidget* parent) : gui::TWinControl(parent) {
  setGeometry(0, 0, 300, 150);
  row_ = new TTabbedLabel(this);
  Props(row_).SetAlign(TAlign::alTop);
  Props(row_).SetAutoSize(true);
  row_->OnTabClick = [this](QObject*, std::int32_t index) { SetTabIndex(index); };
}

// The pages are child widgets, which Qt deletes with the panel; only the pointers are dropped
// here.
TTabPanel::~TTabPanel() { tabs_.clear(); }

TTabPanelTab* TTabPanel::AddTab(std::string_view Caption) {
  std::string caption(Caption);
  if (caption.empty()) caption = "Tab" + std::to_string(TabCount() + 1);
  auto* page = new TTabPanelTab(nullptr);
  // Written directly and before SetParent, because RegisterTab copies the caption into the row's
  // titles.
  page->caption_ = caption;
  page->SetParent(this);
  update();
  return page;
}

void TTabPanel::RegisterTab(TTabPanelTab* page) {
  // Both SetParent and AdoptChild lead here, so a page may arrive twice; the second call must not
  // add another title.
  if (std::find(tabs_.begin(), tabs_.end(), page) != tabs_.end()) return;
  if (page->parentWidget() != this) page->setParent(this);
  page->hide();
  tabs_.push_back(page);
  TStrArray titles = row_->Tabs();
  titles.push_back(page->Caption());
  // SetTabs moves the highlight to the first title, so the old index is kept and put back
  // afterwards.
  std::int32_t keep = row_->TabIndex();
  row_->SetTabs(titles);
  row_->SetTabIndex(keep < 0 ? 0 : keep);
  // Comes last because SetTabIndex checks its range against tabs_ and highlights a title that must
  // exist by then.
  if (tabIndex_ == -1) SetTabIndex(TabCount() - 1);
}

void TTabPanel::AdoptChild(QWidget* child) {
  if (auto* page = dynamic_cast<TTabPanelTab*>(child)) RegisterTab(page);
}

TTabPanelTab* TTabPanel::GetTab(int Index) const {
  return Index >= 0 && Index < TabCount() ? tabs_[Index] : nullptr;
}

// Hides the old page before showing the new one and raises the event last, so a handler sees the
// finished state. The row's own SetTabIndex raises no event, so nothing loops back here. With -1
// the row keeps its highlight.
void TTabPanel::SetTabIndex(std::int32_t Value) {
  if (Value == tabIndex_ || Value < -1 || Value >= TabCount()) return;
  if (TTabPanelTab* old = GetTab(tabIndex_)) old->hide();
  tabIndex_ = Value;
  if (Value == -1) return;
  tabs_[Value]->show();
  row_->SetTabIndex(Value);
  if (OnTabChange) OnTabChange(this, Value);
}

void TTabPanel::ShowControl(QWidget* control) {
  // The ancestor test guarantees that the walk up from control reaches this panel, so the loop
  // below cannot run into a null parent.
  if (control == nullptr || (control != this && !isAncestorOf(control))) return;
  for (QWidget* w = control; w != this; w = w->parentWidget()) {
    auto* page = dynamic_cast<TTabPanelTab*>(w);
    // Pages of a panel nested inside this one are passed over; only a direct child page is
    // selected here.
    if (page != nullptr && page->parentWidget() == this) {
      SetTabIndex(page->Index());  // nothing happens when it is the active page already
      break;
    }
  }
  // The enclosing panels may show other pages, whatever this one showed before.
  for (QWidget* p = parentWidget(); p != nullptr; p = p->parentWidget())
    if (auto* outer = dynamic_cast<TTabPanel*>(p)) {
      // The nearest outer panel repeats the same steps for its own parents, so the loop can stop
      // after it.
      outer->ShowControl(this);
      break;
    }
}

namespace {

// Stores a changed option, passes it to the tab row and repaints the panel.
template <class T, class Setter>
void SetTabRowOption(TTabPanel* panel, const T& current, const T& value, Setter setter) {
  // The current value is read from the row, which holds these options; the panel keeps no copy
  // that could differ.
  if (current == value) return;
  setter(value);
  panel->update();
}

}  // namespace

void TTabPanel::SetTabsDrawBorders(bool value) {
  SetTabRowOption(this, TabsDrawBorders(), value, [this](bool v) { row_->SetDrawTabBorders(v); });
}
void TTabPanel::SetTabsDrawRects(bool value) {
  SetTabRowOption(this, TabsDrawRects(), value, [this](bool v) { row_->SetDrawTabRects(v); });
}
void TTabPanel::SetTabsSpacing(std::int32_t value) {
  SetTabRowOption(this, TabsSpacing(), value, [this](std::int32_t v) { row_->SetTabSpacing(v); });
}
void TTabPanel::SetTabsSpacingSidewards(bool value) {
  SetTabRowOption(this, TabsSpacingSidewards(), value, [this](bool v) { row_->SetTabSpacingSidewards(v); });
}
void TTabPanel::SetTabsStartPosition(std::int32_t value) {
  SetTabRowOption(this, TabsStartPosition(), value, [this](std::int32_t v) { row_->SetTabStartPosition(v); });
}
void TTabPanel::SetTabsBorderColor(const QColor& value) {
  SetTabRowOption(this, TabsBorderColor(), value, [this](const QColor& v) { row_->SetTabBorderColor(v); });
}
void TTabPanel::SetTabsAlignment(TAlignment value) {
  SetTabRowOption(this, TabsAlignment(), value, [this](TAlignment v) { row_->SetTabAlignment(v); });
}
void TTabPanel::SetCaption(std::string_view value) {
  SetTabRowOption(this, Caption(), std::string(value), [this](const std::string& v) { row_->SetCaption(v); });
}

void TTabPanel::SetTabsPosition(TTabPosition value) {
  if (value == tabsPosition_) return;
  tabsPosition_ = value;
  if (value == tpTop) Props(row_).SetAlign(TAlign::alTop);
  else if (value == tpBottom) Props(row_).SetAlign(TAlign::alBottom);
  update();
}

}  // namespace orv
