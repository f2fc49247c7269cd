/*
 * Lays out child widgets by alignment, anchors, spacing and size limits kept in a TLayoutProps
 * object attached to each child. A changed property goes through InvalidatePreferredSize to the
 * parent's ChildChanged, which passes it further up while the controls are auto-sized and then
 * runs AlignControls. Size changes meet in SizeChanged, which applies anchors, aligns the children
 * and then calls the resize hook. The counter disableCount_ and the flags aligning_ and redo_ keep
 * these calls from running into each other. Children without layout properties are neither aligned
 * nor counted in the preferred size.
 */
#include "platform/gui/layout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace orv::gui {
namespace {

// Name of the dynamic property through which FindProps gets from a widget to its TLayoutProps.
constexpr const char* kPropsKey = "orvLayoutProps";

// Hidden by hide() or setVisible(false); a child merely not shown yet counts as visible, as
// controls are visible unless told otherwise.
bool ExplicitlyHidden(const QWidget* w) {
  return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

// The order of children() is kept, and it decides which of several children with the same
// alignment lies outermost; SetAlignOrder changes it.
std::vector<QWidget*> LaidOutChildren(const QWidget* parent) {
  std::vector<QWidget*> result;
  for (QObject* o : parent->children()) {
    auto* w = dynamic_cast<QWidget*>(o);
    if (w == nullptr || w->isWindow() || ExplicitlyHidden(w)) continue;
    if (FindProps(w) == nullptr) continue;
    result.push_back(w);
  }
  return result;
}

// Size limits are applied last, so the child can end up larger or smaller than the space its
// caller worked out.
void Place(QWidget* child, int x, int y, int w, int h) {
  const TSizeConstraints& c = Props(child).Constraints();
  QRect g(x, y, std::max(0, c.ClampWidth(w)), std::max(0, c.ClampHeight(h)));
  if (child->geometry() != g) child->setGeometry(g);
  // A widget not shown yet gets its resize event only when shown: lay it out now.
  if (auto* w2 = dynamic_cast<TWinControl*>(child)) w2->SizeChanged();
}

// The size an aligned child takes along the free axis: its preferred size when auto-sized.
QSize ChildSize(const QWidget* child, const TLayoutProps& p, int forWidth) {
  if (p.AutoSize()) return PreferredSize(child, forWidth);
  return child->size();
}

}  // namespace

bool Visible(const QWidget* widget) { return widget != nullptr && !ExplicitlyHidden(widget); }

// A maximum of 0 means no limit. The minimum is applied last and wins: with Min 50 and Max 30, a
// width of 40 becomes 30 and then 50.
int TSizeConstraints::ClampWidth(int w) const {
  if (MaxWidth > 0) w = std::min(w, MaxWidth);
  return std::max(w, MinWidth);
}

int TSizeConstraints::ClampHeight(int h) const {
  if (MaxHeight > 0) h = std::min(h, MaxHeight);
  return std::max(h, MinHeight);
}

// The widget is the QObject parent and so deletes these properties with itself. The event filter
// lets them notice the widget being shown, hidden or resized.
TLayoutProps::TLayoutProps(QWidget* widget) : QObject(widget), widget_(widget) {
  widget->setProperty(kPropsKey, QVariant::fromValue<QObject*>(this));
  widget->installEventFilter(this);
}

void TLayoutProps::Changed() {
  InvalidatePreferredSize(widget_);
}

void TLayoutProps::SetAlign(TAlign value) {
  if (align_ == value) return;
  align_ = value;
  Changed();
}

// Anchors are read when the parent's size changes (ApplyAnchors), so setting them asks for no new
// layout.
void TLayoutProps::SetAnchors(TAnchors value) { anchors_ = value; }

void TLayoutProps::SetAutoSize(bool value) {
  if (autoSize_ == value) return;
  autoSize_ = value;
  Changed();
}

// Has no test for an equal value, unlike the setters of single sides: each call asks for a new
// layout.
void TLayoutProps::SetBorderSpacing(const TBorderSpacing& value) {
  spacing_ = value;
  Changed();
}

void TLayoutProps::SetSpacingLeft(int v) {
  if (spacing_.Left == v) return;
  spacing_.Left = v;
  Changed();
}
void TLayoutProps::SetSpacingTop(int v) {
  if (spacing_.Top == v) return;
  spacing_.Top = v;
  Changed();
}
void TLayoutProps::SetSpacingRight(int v) {
  if (spacing_.Right == v) return;
  spacing_.Right = v;
  Changed();
}
void TLayoutProps::SetSpacingBottom(int v) {
  if (spacing_.Bottom == v) return;
  spacing_.Bottom = v;
  Changed();
}
void TLayoutProps::SetSpacingAround(int v) {
  if (spacing_.Around == v) return;
  spacing_.Around = v;
  Changed();
}

void TLayoutProps::SetConstraints(const TSizeConstraints& value) {
  constraints_ = value;
  Changed();
}
void TLayoutProps::SetMinWidth(int v) {
  if (constraints_.MinWidth == v) return;
  constraints_.MinWidth = v;
  Changed();
}
void TLayoutProps::SetMinHeight(int v) {
  if (constraints_.MinHeight == v) return;
  constraints_.MinHeight = v;
  Changed();
}

// Watches without consuming: the result is false on each path, so the widget still gets its event.
bool TLayoutProps::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_) return false;
  auto* parent = dynamic_cast<TWinControl*>(widget_->parentWidget());
  switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      if (parent != nullptr && !widget_->isWindow()) parent->ChildChanged();
      break;
    case QEvent::Resize:
      // A resize made by the parent's own AlignControls is not reported back, or each placement
      // would ask for another pass.
      if (parent != nullptr && !parent->aligning_ && !widget_->isWindow()) parent->ChildChanged();
      // A TWinControl calls its OnResize through SizeChanged, so it is left out here and not
      // called twice.
      if (OnResize && dynamic_cast<TWinControl*>(widget_) == nullptr) OnResize(widget_);
      break;
    default:
      break;
  }
  return false;
}

TLayoutProps* FindProps(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  QVariant v = widget->property(kPropsKey);
  if (!v.isValid()) return nullptr;
  return dynamic_cast<TLayoutProps*>(v.value<QObject*>());
}

// Creates the properties on first use, which also makes the widget one that LaidOutChildren
// returns.
TLayoutProps& Props(QWidget* widget) {
  if (TLayoutProps* p = FindProps(widget)) return *p;
  return *new TLayoutProps(widget);
}

// A negative forWidth means that no width is given. The widget's own size limits are applied to
// the result, so callers get a size already clamped.
QSize PreferredSize(const QWidget* widget, int forWidth) {
  QSize s;
  if (auto* sized = dynamic_cast<const TSizedControl*>(widget)) {
    s = sized->CalculatePreferredSize(forWidth);
  } else {
    // A widget without a size hint reports -1 by -1; this makes it 0 by 0.
    s = widget->sizeHint().expandedTo(QSize(0, 0));
    if (forWidth >= 0 && widget->hasHeightForWidth()) s.setHeight(widget->heightForWidth(forWidth));
  }
  if (const TLayoutProps* p = FindProps(widget)) {
    s.setWidth(p->Constraints().ClampWidth(s.width()));
    s.setHeight(p->Constraints().ClampHeight(s.height()));
  }
  return s;
}

void InvalidatePreferredSize(QWidget* widget) {
  if (widget == nullptr) return;
  auto* parent = dynamic_cast<TWinControl*>(widget->parentWidget());
  // The climb ends at a window or below a parent that is no TWinControl. Nobody else sizes the
  // widget there, so an auto-sized one resizes itself.
  if (widget->isWindow() || parent == nullptr) {
    const TLayoutProps* p = FindProps(widget);
    if (p != nullptr && p->AutoSize()) {
      QSize s = PreferredSize(widget, -1);
      if (s != widget->size()) widget->resize(s);
      // A widget not shown yet gets no resize event from resize(), so its children are laid out
      // here; if the event did come, SizeChanged finds the size unchanged and returns.
      if (auto* w = dynamic_cast<TWinControl*>(widget)) w->SizeChanged();
    }
    return;
  }
  parent->ChildChanged();
}

void SetAlignOrder(QWidget* widget, int index) {
  QWidget* parent = widget->parentWidget();
  if (parent == nullptr) return;
  std::vector<QWidget*> siblings;
  for (QObject* o : parent->children())
    // Windows owned by the parent (pop-up menus, dialogs) are no aligned children: parenting
    // them again would turn them into embedded widgets.
    if (auto* w = dynamic_cast<QWidget*>(o); w != nullptr && w != widget && !w->isWindow()) siblings.push_back(w);
  // The index counts the sibling widgets without the moved one: with A, B, C, moving C to 0 gives
  // C, A, B. An index out of range goes to the nearest end.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  // Re-parenting in order rebuilds the children list in the wanted order.
  siblings.insert(siblings.begin() + index, widget);
  // setParent hides a widget and moves it, so the hidden state and geometry are read first and
  // restored afterwards.
  for (QWidget* w : siblings) {
    bool hidden = ExplicitlyHidden(w);
    QRect g = w->geometry();
    w->setParent(nullptr);
    w->setParent(parent);
    w->setGeometry(g);
    if (!hidden) w->show();
  }
  InvalidatePreferredSize(widget);
}

TWinControl::TWinControl(QWidget* parent) : QWidget(parent), lastSize_(size()) {}

TWinControl::~TWinControl() { disableCount_ = 1; }

// Calls nest: ChildChanged and AlignControls do nothing until as many EnableAlign calls have
// brought the count back to 0. A surplus EnableAlign has no effect.
void TWinControl::DisableAlign() { ++disableCount_; }

void TWinControl::EnableAlign() {
  if (disableCount_ > 0 && --disableCount_ == 0) AlignControls();
}

// During a running alignment the change is just noted in redo_, and AlignControls makes another
// pass.
void TWinControl::ChildChanged() {
  if (disableCount_ > 0) return;
  if (aligning_) {
    redo_ = true;
    return;
  }
  // The parent goes first, as it may give this control a new size; the children are then aligned
  // within that size.
  if (const TLayoutProps* p = FindProps(this); p != nullptr && p->AutoSize()) InvalidatePreferredSize(this);
  AlignControls();
}

void TWinControl::AlignControls() {
  if (disableCount_ > 0) return;
  if (aligning_) {
    redo_ = true;
    return;
  }
  aligning_ = true;
  if (isVisible()) {
    // Children added after this control was shown are shown with it.
    for (QWidget* c : LaidOutChildren(this))
      if (c->isHidden()) c->show();
  }
  // Placing a child can change another one, which sets redo_. The limit of four passes ends
  // layouts that never settle.
  for (int pass = 0; pass < 4; ++pass) {
    redo_ = false;
    // Read again in each pass, since a child may have been shown, hidden or added in the pass
    // before.
    std::vector<QWidget*> kids = LaidOutChildren(this);
    // These four edges bound the space still free. In a control of 200 by 100 without spacing, an
    // alTop child 20 high leaves 200 by 80; an alLeft child 50 wide then gets 50 by 80, and
    // alClient the remaining 150 by 80 at (50,20).
    int left = 0, top = 0, right = width(), bottom = height();
    for (TAlign kind : {TAlign::alTop, TAlign::alBottom}) {
      for (QWidget* c : kids) {
        const TLayoutProps& p = Props(c);
        if (p.Align() != kind) continue;
        const TBorderSpacing& b = p.BorderSpacing();
        int w = right - left - b.LeftTotal() - b.RightTotal();
        // Clamped here too, because the size of a child that is not auto-sized comes unclamped,
        // and the edge must move by the height Place really gives.
        int h = p.Constraints().ClampHeight(ChildSize(c, p, w).height());
        if (kind == TAlign::alTop) {
          Place(c, left + b.LeftTotal(), top + b.TopTotal(), w, h);
          top += b.TopTotal() + h + b.BottomTotal();
        } else {
          // Bottom children stack upwards, so the first in order lies lowest.
          Place(c, left + b.LeftTotal(), bottom - b.BottomTotal() - h, w, h);
          bottom -= b.TopTotal() + h + b.BottomTotal();
        }
      }
    }
    for (TAlign kind : {TAlign::alLeft, TAlign::alRight}) {
      for (QWidget* c : kids) {
        const TLayoutProps& p = Props(c);
        if (p.Align() != kind) continue;
        const TBorderSpacing& b = p.BorderSpacing();
        int h = bottom - top - b.TopTotal() - b.BottomTotal();
        int w = p.Constraints().ClampWidth(ChildSize(c, p, -1).width());
        if (kind == TAlign::alLeft) {
          Place(c, left + b.LeftTotal(), top + b.TopTotal(), w, h);
          left += b.LeftTotal() + w + b.RightTotal();
        } else {
          Place(c, right - b.RightTotal() - w, top + b.TopTotal(), w, h);
          right -= b.LeftTotal() + w + b.RightTotal();
        }
      }
    }
    for (QWidget* c : kids) {
      const TLayoutProps& p = Props(c);
      const TBorderSpacing& b = p.BorderSpacing();
      // The edges do not move here, so several alClient children share the same area.
      if (p.Align() == TAlign::alClient) {
        Place(c, left + b.LeftTotal(), top + b.TopTotal(), right - left - b.LeftTotal() - b.RightTotal(),
              bottom - top - b.TopTotal() - b.BottomTotal());
      } else if (p.Align() == TAlign::alNone && p.AutoSize()) {
        QSize s = PreferredSize(c, -1);
        Place(c, c->x(), c->y(), s.width(), s.height());
      }
    }
    if (!redo_) break;
  }
  aligning_ = false;
}

// Works out the size AlignControls would need, without moving anything. Top and bottom children
// add up in height, left and right ones in width. With a top child of 200 by 20, a left one of 50
// by 80 and a client of 120 by 60, all without spacing, the result is 200 by 100.
QSize TWinControl::CalculatePreferredSize(int forWidth) const {
  int stretchW = 0, stackH = 0, sideW = 0, sideH = 0, noneW = 0, noneH = 0;
  std::vector<QWidget*> kids = LaidOutChildren(this);
  for (QWidget* c : kids) {
    // Not null: LaidOutChildren returns just widgets that have properties.
    const TLayoutProps& p = *FindProps(c);
    const TBorderSpacing& b = p.BorderSpacing();
    int hs = b.LeftTotal() + b.RightTotal(), vs = b.TopTotal() + b.BottomTotal();
    switch (p.Align()) {
      case TAlign::alTop:
      case TAlign::alBottom: {
        QSize s = ChildSize(c, p, forWidth >= 0 ? forWidth - hs : -1);
        stackH += vs + p.Constraints().ClampHeight(s.height());
        stretchW = std::max(stretchW, hs + s.width());
        break;
      }
      case TAlign::alLeft:
      case TAlign::alRight: {
        QSize s = ChildSize(c, p, -1);
        sideW += hs + p.Constraints().ClampWidth(s.width());
        sideH = std::max(sideH, vs + s.height());
        break;
      }
      case TAlign::alNone: {
        QSize s = p.AutoSize() ? PreferredSize(c, -1) : c->size();
        // Unaligned children count from the control's origin to their far edge, so an empty margin
        // before them is part of the size.
        noneW = std::max(noneW, c->x() + s.width() + b.RightTotal());
        noneH = std::max(noneH, c->y() + s.height() + b.BottomTotal());
        break;
      }
      case TAlign::alClient:
        break;
    }
  }
  int clientW = 0, clientH = 0;
  // A second loop, because the width left for a client child is known only when sideW holds all
  // side children.
  for (QWidget* c : kids) {
    const TLayoutProps& p = *FindProps(c);
    if (p.Align() != TAlign::alClient) continue;
    const TBorderSpacing& b = p.BorderSpacing();
    int hs = b.LeftTotal() + b.RightTotal(), vs = b.TopTotal() + b.BottomTotal();
    // The preferred size is asked for even without auto-size: the current size of a client child
    // is merely the space it was last given.
    QSize s = PreferredSize(c, forWidth >= 0 ? forWidth - sideW - hs : -1);
    clientW = std::max(clientW, hs + s.width());
    clientH = std::max(clientH, vs + s.height());
  }
  int w = std::max({stretchW, sideW + clientW, noneW});
  int h = std::max(stackH + std::max(sideH, clientH), noneH);
  if (forWidth >= 0) w = std::max(w, forWidth);
  return {w, h};
}

// Moves or stretches unaligned children by the change in size. When the width grows from 200 to
// 250, a child at x 140 with width 50 moves to 190 if anchored right alone, and becomes 100 wide
// if anchored on both sides; without akRight it stays.
void TWinControl::ApplyAnchors(QSize oldSize, QSize newSize) {
  int dw = newSize.width() - oldSize.width(), dh = newSize.height() - oldSize.height();
  if ((dw == 0 && dh == 0) || !oldSize.isValid()) return;
  for (QWidget* c : LaidOutChildren(this)) {
    const TLayoutProps& p = Props(c);
    if (p.Align() != TAlign::alNone) continue;
    QRect g = c->geometry();
    TAnchors a = p.Anchors();
    if ((a & akRight) != 0) {
      if ((a & akLeft) != 0) g.setWidth(g.width() + dw);
      else g.moveLeft(g.x() + dw);
    }
    if ((a & akBottom) != 0) {
      if ((a & akTop) != 0) g.setHeight(g.height() + dh);
      else g.moveTop(g.y() + dh);
    }
    if (g != c->geometry()) c->setGeometry(g);
  }
}

// Mirrors the children left to right; a second call turns them back. Alignment is held off
// meanwhile, so that no child is placed while just some of its siblings are mirrored.
void TWinControl::FlipChildren(bool allLevels) {
  DisableAlign();
  for (QObject* o : children()) {
    auto* c = dynamic_cast<QWidget*>(o);
    if (c == nullptr || c->isWindow()) continue;
    if (TLayoutProps* p = FindProps(c)) {
      if (p->Align() == TAlign::alLeft) p->SetAlign(TAlign::alRight);
      else if (p->Align() == TAlign::alRight) p->SetAlign(TAlign::alLeft);
      TAnchors a = p->Anchors();
      // With exactly one of the two anchors set, the exclusive or swaps them; with both or neither
      // the child already behaves symmetrically.
      if (((a & akLeft) != 0) != ((a & akRight) != 0)) p->SetAnchors(a ^ (akLeft | akRight));
      TBorderSpacing b = p->BorderSpacing();
      std::swap(b.Left, b.Right);
      p->SetBorderSpacing(b);
    }
    // Aligned children get their place from EnableAlign below; the others are mirrored here: in a
    // width of 200, a child at x 10 with width 50 goes to 140.
    if (FindProps(c) == nullptr || Props(c).Align() == TAlign::alNone) c->move(width() - c->x() - c->width(), c->y());
    if (allLevels) {
      if (auto* w = dynamic_cast<TWinControl*>(c)) w->FlipChildren(true);
    }
  }
  flipped_ = !flipped_;
  setLayoutDirection(flipped_ ? Qt::RightToLeft : Qt::LeftToRight);
  EnableAlign();
}

void TWinControl::Resize() {
  if (OnResize) OnResize(this);
}

// Reached from resizeEvent and directly from Place and InvalidatePreferredSize; whichever comes
// second finds lastSize_ equal and returns.
void TWinControl::SizeChanged() {
  if (size() == lastSize_) return;
  QSize old = lastSize_;
  // Stored before the children are touched, so a nested call does not apply the same difference to
  // the anchors again.
  lastSize_ = size();
  ApplyAnchors(old, lastSize_);
  AlignControls();
  // A resize hook that resizes this control still gets its children laid out, but is not called
  // again from within itself.
  if (inResize_) return;
  inResize_ = true;
  Resize();
  inResize_ = false;
}

void TWinControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SizeChanged();
}

void SetParentKeepShown(QWidget* widget, QWidget* parent) {
  // Read before setParent, which hides the widget itself.
  const bool hiddenOnPurpose = widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
  widget->setParent(parent);
  if (!hiddenOnPurpose) widget->show();
}

// These defaults let each child class in and do nothing on refusal or adoption; CheckChildClasses
// is what calls them.
bool TWinControl::ChildClassAllowed(const QWidget*) const { return true; }

void TWinControl::RefuseChild(QWidget*) {}

void TWinControl::AdoptChild(QWidget*) {}

void TWinControl::CheckChildClasses() {
  if (newChildren_.empty()) return;
  std::vector<QPointer<QWidget>> added;
  // The list is emptied first, because adopting or refusing a child may add children and change
  // newChildren_ during the loop.
  added.swap(newChildren_);
  for (const QPointer<QWidget>& child : added) {
    // Since it was noted, the child may have been deleted (the QPointer is then null), moved to
    // another parent or made a window.
    if (!child || child->parentWidget() != this || child->isWindow()) continue;
    if (ChildClassAllowed(child)) AdoptChild(child);
    else RefuseChild(child);
  }
}

bool TWinControl::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::ChildAdded:
      // Qt sends ChildAdded while the child may still be in its base constructor, so its class
      // cannot be tested yet. It is just noted, and the posted LayoutRequest checks it later.
      if (QObject* child = static_cast<QChildEvent*>(e)->child(); child->isWidgetType())
        newChildren_.emplace_back(static_cast<QWidget*>(child));
      QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
      break;
    case QEvent::ChildRemoved:
      QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
      break;
    case QEvent::LayoutRequest:
    // Being shown does the same work at once, so new children need not wait for the posted
    // request.
    case QEvent::Show:
      CheckChildClasses();
      AlignControls();
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

}  // namespace orv::gui
