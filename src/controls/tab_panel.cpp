#include "controls/tab_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace orv {

using gui::Props;
using gui::TAlign;

TTabbedLabel::TTabbedLabel(QWidget* parent) : QWidget(parent), TabBorderColor(palette().color(QPalette::Dark)) {
  resize(250, 25);
  setCursor(Qt::PointingHandCursor);
  setMouseTracking(true);
  gui::Props(this);
}

void TTabbedLabel::SetCaption(std::string_view value) {
  caption_ = value;
  update();
}

void TTabbedLabel::SetTabs(const TStrArray& value) {
  tabs_ = value;
  if (!tabs_.empty()) tabIndex_ = 0;
  gui::InvalidatePreferredSize(this);
  update();
}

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
    void TextOut(int x, int y, std::string_view t) { canvas.TextOut(rtl ? w - x - TextWidth(t) : x, y, t); }
    void Line(int x1, int y1, int x2, int y2) {
      if (rtl) canvas.Line(w - 1 - x1, y1, w - 1 - x2, y2);
      else canvas.Line(x1, y1, x2, y2);
    }
  } c{canvas, rtl, w};
  int x = TabStartPosition;
  const int textY = (h - c.TextHeight("Wg")) / 2;
  edges_.clear();
  tabsStartX_ = x;
  c.SetPenColor(TabBorderColor);
  if (!caption_.empty()) {
    c.SetBold(true);
    c.TextOut(x, textY, caption_);
    x += c.TextWidth(caption_) + TabSpacing;
    tabsStartX_ = x - TabSpacing;
  }
  if (DrawTabRects && x > 0) c.Line(0, h - 1, x, h - 1);
  for (int i = 0; i < TabCount(); ++i) {
    c.SetBold(false);
    const std::string& title = tabs_[i];
    int tw = c.TextWidth(title);
    int left = x;
    if (FixedTabWidth > 0) x = i * FixedTabWidth + (FixedTabWidth - tw) / 2;
    else if (i > 0 || TabSpacingSidewards) x += TabSpacing;
    int textX = x;
    if (i == tabIndex_ && TabSelectedBold) {
      c.SetBold(true);
      c.TextOut(std::max(0, x - (c.TextWidth(title) - tw) / 2), textY, title);
      c.SetBold(false);
    } else {
      c.TextOut(x, textY, title);
    }
    x = FixedTabWidth > 0 ? (i + 1) * FixedTabWidth : textX + tw + TabSpacing;
    if (DrawTabBorders && (DrawTabRects || i != TabCount() - 1)) {
      c.Line(x, 0, x, h);
      if (DrawTabRects && i == 0) c.Line(left, 0, left, h);
    }
    if (DrawTabRects) {
      c.Line(left, 0, x, 0);
      if (i != tabIndex_) c.Line(left, h - 1, x, h - 1);
    }
    edges_.push_back(x);
    tabsEndX_ = x;
  }
  if (DrawTabRects) c.Line(x, h - 1, w, h - 1);
}

int TTabbedLabel::TabAt(int x) const {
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
  if (FixedTabWidth > 0) {
    w = TabCount() * FixedTabWidth + TabStartPosition;
  } else {
    w = TabStartPosition;
    for (const std::string& t : tabs_) w += c.TextWidth(t);
    w += TabCount() * 2 * TabSpacing;
    if (!TabSpacingSidewards) w -= TabSpacing;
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

TTabPanelTab::TTabPanelTab(QWidget* parent) : gui::TWinControl(nullptr) {
  Props(this).SetAlign(TAlign::alClient);
  hide();
  if (auto* panel = dynamic_cast<TTabPanel*>(parent)) panel->RegisterTab(this);
  else if (parent != nullptr) setParent(parent);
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

TTabPanel::~TTabPanel() { tabs_.clear(); }

TTabPanelTab* TTabPanel::AddTab(std::string_view Caption) {
  std::string caption(Caption);
  if (caption.empty()) caption = "Tab" + std::to_string(TabCount() + 1);
  auto* page = new TTabPanelTab(nullptr);
  page->caption_ = caption;
  RegisterTab(page);
  update();
  return page;
}

void TTabPanel::RegisterTab(TTabPanelTab* page) {
  page->hide();
  page->setParent(this);
  page->hide();
  tabs_.push_back(page);
  TStrArray titles = row_->Tabs();
  titles.push_back(page->Caption());
  std::int32_t keep = row_->TabIndex();
  row_->SetTabs(titles);
  row_->SetTabIndex(keep < 0 ? 0 : keep);
  if (tabIndex_ == -1) SetTabIndex(TabCount() - 1);
}

TTabPanelTab* TTabPanel::GetTab(int Index) const {
  return Index >= 0 && Index < TabCount() ? tabs_[Index] : nullptr;
}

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
  for (QWidget* w = control; w != nullptr && w != this; w = w->parentWidget()) {
    auto* page = dynamic_cast<TTabPanelTab*>(w);
    if (page != nullptr && page->parentWidget() == this) {
      if (page != GetTab(tabIndex_)) SetTabIndex(page->Index());
      return;
    }
  }
}

void TTabPanel::SetTabsPosition(bool bottom) {
  Props(row_).SetAlign(bottom ? TAlign::alBottom : TAlign::alTop);
}

}  // namespace orv
