/*
 * Divides a panel between two sides that fold to their headers, and turns or rearranges the layout
 * to suit. A side never changes its own open state: SetOpen asks the panel's SetSideOpen, which
 * may refuse, and which updates both sides, docking, orientation, splitter and ratio before
 * raising events. The division is kept in storedRatio_ while a side is folded or auto-sized and
 * put back when both are open again. busy_ and settingAutoSize_ keep resize and position handling
 * out of a rearrangement in progress. A panel nested in a content tab passes requests to the outer
 * panel through that tab.
 */
#include "controls/collapsible_splitter_panel.h"

#include <QEvent>

namespace orv {

using gui::Props;
using gui::TAlign;

TCollapsibleSplitterPanelSideTab::TCollapsibleSplitterPanelSideTab(QWidget* parent) : gui::TWinControl(parent) {
  Props(this).SetAlign(TAlign::alClient);
  // The minimum of the content alone; UpdateConstraints adds the header's height to it for the
  // whole side.
  Props(this).SetConstraints({.MinWidth = 50, .MinHeight = 50});
}

// Null while the tab's parent is not such a side; the two requests below then do nothing.
TCollapsibleSplitterPanelSide* TCollapsibleSplitterPanelSideTab::Side() const {
  return dynamic_cast<TCollapsibleSplitterPanelSide*>(parentWidget());
}

void TCollapsibleSplitterPanelSideTab::RequestAutoSize(bool value) {
  if (TCollapsibleSplitterPanelSide* s = Side()) s->RequestAutoSize(value);
}

void TCollapsibleSplitterPanelSideTab::OpenOtherSide(bool value) {
  if (TCollapsibleSplitterPanelSide* s = Side()) s->OpenOtherSide(value);
}

TCollapsibleSplitterPanelSide::TCollapsibleSplitterPanelSide(QWidget* parent) : TSplitterPanelSide(nullptr) {
  header_.Build(this, open_, [this] { ToggleOpen(); }, [this](bool checked) { SetOpen(checked); });
  label_ = header_.AddLabel(caption_, [this] { ToggleOpen(); });
  tab_ = new TCollapsibleSplitterPanelSideTab(this);
  // The side joins its parent last, when its header, caption and content tab already exist.
  if (parent != nullptr) SetParent(parent);
}

TCollapsibleSplitterPanel* TCollapsibleSplitterPanelSide::Panel() const {
  return dynamic_cast<TCollapsibleSplitterPanel*>(parentWidget());
}

// Gives -1 when there is no panel, or when the panel holds this side in neither slot; OtherSide
// and SetSideOpen rely on that value.
int TCollapsibleSplitterPanelSide::SideIndex() const {
  TCollapsibleSplitterPanel* p = Panel();
  if (p == nullptr) return -1;
  return p->GetSide(0) == this ? 0 : p->GetSide(1) == this ? 1 : -1;
}

TCollapsibleSplitterPanelSide* TCollapsibleSplitterPanelSide::OtherSide() const {
  int i = SideIndex();
  return i < 0 ? nullptr : Panel()->Side(1 - i);
}

void TCollapsibleSplitterPanelSide::OpenOtherSide(bool value) {
  if (TCollapsibleSplitterPanelSide* o = OtherSide()) o->SetOpen(value);
}

// True makes this side the auto-sized one and needs a valid index. False ends auto-sizing
// whichever side had it.
void TCollapsibleSplitterPanelSide::RequestAutoSize(bool value) {
  TCollapsibleSplitterPanel* p = Panel();
  int i = SideIndex();
  if (p == nullptr) return;
  if (value && (i == 0 || i == 1)) p->SetAutoSizeSide(i == 0 ? cspSideA : cspSideB);
  else if (!value) p->SetAutoSizeSide(cspNoSide);
}

void TCollapsibleSplitterPanelSide::SetOpen(bool value) {
  TCollapsibleSplitterPanel* p = Panel();
  // The panel writes open_ before it returns, so the line below shows the new state after an
  // accepted change and the old one after a refusal.
  if (value != open_ && p != nullptr) p->SetSideOpen(SideIndex(), value);
  // A refused change leaves the arrow showing the real state.
  header_.SetToggle(open_);
}

void TCollapsibleSplitterPanelSide::SetCaption(std::string_view value) {
  if (value == caption_) return;
  caption_ = value;
  label_->SetCaption(caption_);
}

void TCollapsibleSplitterPanelSide::SetCaptionBold(bool value) { label_->SetBold(value); }

void TCollapsibleSplitterPanelSide::SetCaptionBorderSpacingLeft(int value) { header_.SetSpacingLeft(value); }
void TCollapsibleSplitterPanelSide::SetCaptionBorderSpacingRight(int value) { header_.SetSpacingRight(value); }
void TCollapsibleSplitterPanelSide::SetCaptionBorderSpacingTop(int value) {
  if (value == spacingTop_) return;
  // Kept here as well as in the header, because ApplyOpenState replaces the header's top and
  // bottom spacing under cbcbsShrink and later restores it from these fields.
  spacingTop_ = value;
  header_.SetSpacingTop(value);
}
void TCollapsibleSplitterPanelSide::SetCaptionBorderSpacingBottom(int value) {
  if (value == spacingBottom_) return;
  spacingBottom_ = value;
  header_.SetSpacingBottom(value);
}

void TCollapsibleSplitterPanelSide::SetShowTopBar(bool value) {
  if (value == showTopBar_) return;
  showTopBar_ = value;
  header_.Bar->setVisible(value);
}

void TCollapsibleSplitterPanelSide::SetMenuItem(QAction* value) {
  header_.SetMenuItem(value, this, [this] { ToggleOpen(); });
}

// Shows the given state without changing open_. Under cbcbsShrink the spacing of both headers is
// worked out from the pair of states, so one call on either side serves both.
void TCollapsibleSplitterPanelSide::ApplyOpenState(bool value, bool otherOpen) {
  header_.SetToggle(value);
  if (tab_) tab_->setVisible(value);
  TCollapsibleSplitterPanel* p = Panel();
  if (p != nullptr && p->CollapseBehaviorCaptionBorderSpacing == cbcbsShrink) {
    TCollapsibleSplitterPanelSide* a = p->Side(0);
    TCollapsibleSplitterPanelSide* b = p->Side(1);
    if (a != nullptr && b != nullptr) {
      bool aOpen = SideIndex() == 0 ? value : otherOpen;
      bool bOpen = SideIndex() == 0 ? otherOpen : value;
      // This flag selects the spacing rules, so it has to be up to date before the call.
      if (p->bothSideBySide_) {
        a->header_.SetSpacingTop(a->spacingTop_);
        a->header_.SetSpacingBottom(0);
        b->header_.SetSpacingTop(b->spacingTop_);
        b->header_.SetSpacingBottom(0);
      } else {
        if (aOpen) {
          a->header_.SetSpacingBottom(a->spacingBottom_);
          b->header_.SetSpacingTop(b->spacingTop_);
        } else {
          // The gap between the two headers is A's top spacing in two halves: 6 gives 3 below A
          // and 3 above B. Integer division drops an odd unit.
          a->header_.SetSpacingBottom(a->spacingTop_ / 2);
          b->header_.SetSpacingTop(a->spacingTop_ / 2);
        }
        b->header_.SetSpacingBottom(bOpen ? b->spacingBottom_ : 0);
      }
    }
  }
  header_.CheckMenuItem(value);
}

// Reads open_, AutoSize and the bar's visibility, so it must run after these are settled.
void TCollapsibleSplitterPanelSide::UpdateConstraints() {
  int h = showTopBar_ ? gui::PreferredSize(header_.Bar).height() : 0;
  gui::TLayoutProps& own = Props(this);
  if (!tab_) {  // without content the side needs room for its header only
    own.SetMinHeight(h);
    own.SetMinWidth(0);
    return;
  }
  gui::TLayoutProps& tabProps = Props(tab_);
  if (open_ && !own.AutoSize()) {
    // The content's own minimum returns before it is added up: with a saved 50 and a header of 20
    // the side needs 70. The value -1 means that nothing is saved.
    if (savedTabMinHeight_ != -1) {
      tabProps.SetMinHeight(savedTabMinHeight_);
      savedTabMinHeight_ = -1;
    }
    own.SetMinHeight(tabProps.Constraints().MinHeight + h);
    own.SetMinWidth(tabProps.Constraints().MinWidth);
  } else {
    // While the side is auto-sized the content's minimum must not hold it open. It is saved only
    // once, or a second call would store the 0 set here and lose the real minimum.
    if (own.AutoSize() && savedTabMinHeight_ == -1) {
      savedTabMinHeight_ = tabProps.Constraints().MinHeight;
      tabProps.SetMinHeight(0);
    }
    own.SetMinHeight(h);
    own.SetMinWidth(0);
  }
}

bool TCollapsibleSplitterPanelSide::ChildClassAllowed(const QWidget* child) const {
  return dynamic_cast<const TCollapsibleSplitterPanelSideTab*>(child) != nullptr ||
         dynamic_cast<const TRawPanel*>(child) != nullptr;
}

void TCollapsibleSplitterPanelSide::RefuseChild(QWidget* child) {
  // A control placed directly on the side ends up in its content tab, below the header.
  if (tab_ != nullptr) gui::SetParentKeepShown(child, tab_);
}

void TCollapsibleSplitterPanelSide::changeEvent(QEvent* event) {
  TSplitterPanelSide::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) header_.Mirror(UseRightToLeftAlignment());
}

TCollapsibleSplitterPanel::TCollapsibleSplitterPanel(QWidget* parent) : TSplitterPanel(parent, TDeferSides{}) {
  // Called from this constructor because a virtual call to NewSide from the base constructor would
  // not reach the override below.
  CreateSides();
  SetUp();
}

TSplitterPanelSide* TCollapsibleSplitterPanel::NewSide() { return new TCollapsibleSplitterPanelSide(nullptr); }

void TCollapsibleSplitterPanel::RefuseChild(QWidget* child) {
  // A control put on the panel itself goes to the content of side A, or of side B when there is no
  // A.
  TCollapsibleSplitterPanelSide* side = Side(0) != nullptr ? Side(0) : Side(1);
  if (side != nullptr && side->GetContentTab() != nullptr) gui::SetParentKeepShown(child, side->GetContentTab());
}

TCollapsibleSplitterPanelSide* TCollapsibleSplitterPanel::Side(int index) const {
  return dynamic_cast<TCollapsibleSplitterPanelSide*>(GetSide(index));
}

bool TCollapsibleSplitterPanel::ApplyPosition(int& pos, bool updateRatio, bool storeFixed) {
  TCollapsibleSplitterPanelSide* a = Side(0);
  TCollapsibleSplitterPanelSide* b = Side(1);
  // A position has a meaning only while both sides are open; with one folded the move is turned
  // down.
  if (splitter_ == nullptr || a == nullptr || b == nullptr || !a->open_ || !b->open_) return false;
  int offset = orientation_ == soHorizontal ? splitter_->x() : splitter_->y();
  if (offset == pos) return false;
  if (pos > 0 && pos < Extent() && sideBDocked_) {
    const int e = Extent(), t = Thickness();
    // With B docked, A fills the rest, so the splitter is moved by sizing B. In a horizontal panel
    // of extent 400 with thickness 5, position 100 gives B 294; in a vertical one 295.
    SetSizeOf(b, orientation_ == soHorizontal ? e - pos - t - 1 : e - pos - t);
    // The caller gets back the size A really has, which may differ from the one asked for.
    pos = SizeOf(a);
    if (updateRatio || behavior_ == rbFixedSideA || behavior_ == rbFixedSideB) RatioFromSides();
    if (storeFixed) StoreFixedSize();
    return true;
  }
  return TSplitterPanel::ApplyPosition(pos, updateRatio, storeFixed);
}

void TCollapsibleSplitterPanel::UpdatePosition() {
  // Positions seen in the middle of a rearrangement are passing ones and must not be recorded.
  if (busy_ || settingAutoSize_) return;
  TSplitterPanel::UpdatePosition();
}

void TCollapsibleSplitterPanel::Resize() {
  gui::TWinControl::Resize();
  if (busy_ || settingAutoSize_) return;
  // Two folded sides next to each other share the width equally, whatever the ratio: 301 gives A
  // 150.
  if (bothSideBySide_) {
    if (TCollapsibleSplitterPanelSide* a = Side(0)) a->resize(width() / 2, a->height());
    AlignControls();
    return;
  }
  if (splitter_ != nullptr && !gui::Visible(splitter_)) return;
  ResizeDivision();
}

// The docked side and the splitter take one edge and the other side fills what is left. False
// docks A at the leading edge, true docks B at the trailing edge.
void TCollapsibleSplitterPanel::ArrangeSides(bool sideBDocked) {
  TCollapsibleSplitterPanelSide* a = Side(0);
  TCollapsibleSplitterPanelSide* b = Side(1);
  if (a == nullptr || b == nullptr || splitter_ == nullptr) return;
  DisableAlign();
  if (!sideBDocked) {
    const TAlign al = LeadingAlign();
    Props(a).SetAlign(al);
    Props(splitter_).SetAlign(al);
    Props(b).SetAlign(TAlign::alClient);
  } else {
    const TAlign al = TrailingAlign();
    Props(b).SetAlign(al);
    Props(splitter_).SetAlign(al);
    Props(a).SetAlign(TAlign::alClient);
  }
  sideBDocked_ = sideBDocked;
  EnableAlign();
}

void TCollapsibleSplitterPanel::SaveRatio(int index, bool open) {
  // Only the first departure from the full layout is stored; folding the second side would
  // otherwise overwrite the ratio with that of a folded layout. Index -1 comes from
  // SetAutoSizeSide and stores whatever the open flag says.
  if (storedRatio_ <= 0 && (!open || index == -1)) storedRatio_ = GetRatio();
}

void TCollapsibleSplitterPanel::SwitchOrientation(TSplitterPanelOrientation value) {
  if (value == orientation_) return;
  orientation_ = value;
  SetUp();
}

bool TCollapsibleSplitterPanel::FoldsVertically(int openSides) const {
  // cbhVertical stacks with one or no side open, cbhHorizontal only with exactly one.
  return (CollapseBehaviorHorizontal == cbhVertical && openSides < 2) ||
         (CollapseBehaviorHorizontal == cbhHorizontal && openSides == 1);
}

void TCollapsibleSplitterPanel::SetSplitterOrientation(TSplitterPanelOrientation value) {
  TCollapsibleSplitterPanelSide* a = Side(0);
  TCollapsibleSplitterPanelSide* b = Side(1);
  if (busy_ || a == nullptr || b == nullptr || splitter_ == nullptr || (a->open_ && b->open_)) {
    orientationSwitched_ = false;
    // Stacked, a side needs room for its header above its content's minimum.
    if (a != nullptr && b != nullptr && !busy_) {
      a->UpdateConstraints();
      b->UpdateConstraints();
    }
    TSplitterPanel::SetSplitterOrientation(value);
    if (autoSizeSide_ == cspSideB) ArrangeSides(true);  // the auto-sized side stays docked
    return;
  }
  const int openSides = (a->open_ ? 1 : 0) + (b->open_ ? 1 : 0);
  // Asked for horizontal while the folded sides stack: the panel turns back once both open.
  const bool stacked = value == soHorizontal && FoldsVertically(openSides);
  if (stacked) value = soVertical;
  // Remembers that horizontal was asked for, so that SetSideOpen can turn the panel back.
  orientationSwitched_ = stacked;
  if (value == orientation_) return;
  busy_ = true;
  DisableAlign();
  bothSideBySide_ = false;
  SwitchOrientation(value);
  // A folded side shrinks to its header; the open one takes its size from the layout.
  for (TCollapsibleSplitterPanelSide* s : {a, b}) Props(s).SetAutoSize(!s->open_);
  // B is docked only when A alone is open, so that A can fill the panel.
  ArrangeSides(openSides == 1 && !b->open_);
  if (orientation_ == soHorizontal && openSides == 0) {
    // Only cbhHorizontal keeps a horizontal panel with both sides folded: side by side.
    bothSideBySide_ = true;
    for (TCollapsibleSplitterPanelSide* s : {a, b}) Props(s).SetAutoSize(false);
    a->resize(width() / 2, a->height());
  }
  // Has to follow the choice of bothSideBySide_, which decides the header spacing.
  a->ApplyOpenState(a->open_, b->open_);
  a->UpdateConstraints();
  b->UpdateConstraints();
  EnableAlign();
  // At most one side is open here, so there is nothing to drag between.
  splitter_->setVisible(false);
  AlignControls();
  busy_ = false;
}

// Null unless this panel sits directly in the content tab of another one.
TCollapsibleSplitterPanelSideTab* TCollapsibleSplitterPanel::OuterTab() const {
  return dynamic_cast<TCollapsibleSplitterPanelSideTab*>(parentWidget());
}

void TCollapsibleSplitterPanel::SetSideOpen(int index, bool value) {
  if (busy_ || (index != 0 && index != 1)) return;
  // Asked for opening as well as folding, and before anything has changed, so a refusal leaves the
  // panel as it was.
  if (OnCanCollapse) {
    bool allow = true;
    OnCanCollapse(this, index, value, allow);
    if (!allow) return;
  }
  TCollapsibleSplitterPanelSide* s = Side(index);
  TCollapsibleSplitterPanelSide* o = Side(1 - index);
  if (s == nullptr || o == nullptr) return;
  // When the other side is auto-sized and its content is one nested panel and nothing else, that
  // panel's sides are opened before this side folds. If the nested panel had requested the
  // auto-sizing, its opening can also withdraw the request.
  if (!value && Props(o).AutoSize() && o->GetContentTab() != nullptr) {
    TCollapsibleSplitterPanel* nested = nullptr;
    int controls = 0;
    for (QObject* c : o->GetContentTab()->children())
      if (auto* w = dynamic_cast<QWidget*>(c)) {
        ++controls;
        nested = dynamic_cast<TCollapsibleSplitterPanel*>(w);
      }
    if (controls == 1 && nested != nullptr) {
      if (TCollapsibleSplitterPanelSide* n0 = nested->Side(0)) n0->SetOpen(true);
      if (TCollapsibleSplitterPanelSide* n1 = nested->Side(1)) n1->SetOpen(true);
    }
  }
  // Must come before the sides are sized below: it turns AutoSize off on both and would undo what
  // the folded side gets there.
  if (autoSizeSide_ != cspNoSide) SetAutoSizeSide(cspNoSide);
  // The last open side is about to fold, so the outer panel is asked to open the side across from
  // this one.
  if (!OpenSideOnCollapsingOtherSide && !value && !o->open_)
    if (TCollapsibleSplitterPanelSideTab* outer = OuterTab()) outer->OpenOtherSide(true);
  busy_ = true;
  DisableAlign();
  // Measured while the old layout still stands; after the fold the ratio would be that of the
  // folded layout.
  SaveRatio(index, value);
  s->open_ = value;
  s->ApplyOpenState(value, o->open_);
  bool otherOpened = false;
  if (value) {
    Props(s).SetAutoSize(false);
  } else {
    Props(s).SetAutoSize(true);
    if (OpenSideOnCollapsingOtherSide) {
      Props(o).SetAutoSize(false);
      otherOpened = !o->open_;
      // Written directly because SetOpen would be turned away by busy_. otherOpened keeps the
      // event for the end, and only when the side was really folded before.
      o->open_ = true;
      o->ApplyOpenState(true, false);
    }
  }
  TCollapsibleSplitterPanelSide* a = Side(0);
  TCollapsibleSplitterPanelSide* b = Side(1);
  auto openCount = [&] { return (a->open_ ? 1 : 0) + (b->open_ ? 1 : 0); };
  if (orientation_ == soHorizontal) {
    if (FoldsVertically(openCount())) {
      bool wasSideBySide = bothSideBySide_;
      SwitchOrientation(soVertical);
      orientationSwitched_ = true;
      // Side by side, both sides had auto-sizing turned off to hold their halves. The one that
      // stays folded needs it back to shrink to its header.
      if (wasSideBySide && value && !o->open_) Props(o).SetAutoSize(true);
    }
  }
  bothSideBySide_ = false;
  // The folded side is docked and the open one fills the rest.
  if (openCount() == 1) ArrangeSides(!b->open_);
  else if (sideBDocked_) ArrangeSides(false);
  // Turns back a panel that folding had turned. Under cbhHorizontal, folding A stacks the sides;
  // folding B too makes both states equal, and the panel is horizontal again with the two headers
  // next to each other.
  if (orientationSwitched_ && ((CollapseBehaviorHorizontal == cbhVertical && openCount() == 2) ||
                               (CollapseBehaviorHorizontal == cbhHorizontal && a->open_ == b->open_))) {
    SwitchOrientation(soHorizontal);
    orientationSwitched_ = false;
    if (CollapseBehaviorHorizontal == cbhHorizontal && openCount() == 0) {
      bothSideBySide_ = true;
      Props(a).SetAutoSize(false);
      Props(b).SetAutoSize(false);
      a->resize(width() / 2, a->height());
      // Repeated because bothSideBySide_ has only now become true; the earlier call used the
      // spacing of stacked headers.
      if (CollapseBehaviorCaptionBorderSpacing == cbcbsShrink) a->ApplyOpenState(false, false);
    }
  }
  s->UpdateConstraints();
  o->UpdateConstraints();
  EnableAlign();
  // Recorded by hand, since UpdatePosition does nothing while busy_ is set.
  position_ = orientation_ == soHorizontal ? splitter_->x() : splitter_->y();
  splitter_->setVisible(openCount() == 2);
  AlignControls();
  // Only now, with both sides open and aligned, can the old division return. Clearing it lets the
  // next fold store a new one.
  if (storedRatio_ > 0 && openCount() == 2) {
    (void)SetRatio(storedRatio_);
    storedRatio_ = -1;
  }
  busy_ = false;
  if (!OpenSideOnCollapsingOtherSide) {
    if (TCollapsibleSplitterPanelSideTab* outer = OuterTab()) {
      // With both sides folded the surrounding side is asked to shrink around the headers. The
      // flag makes sure that only a request made by this panel is withdrawn later.
      if (openCount() == 0) {
        outer->RequestAutoSize(true);
        outerAutoSizeRequested_ = true;
      } else if (outerAutoSizeRequested_) {
        outer->RequestAutoSize(false);
        outerAutoSizeRequested_ = false;
      }
    }
  }
  // Raised last, with busy_ cleared, so handlers see the final state of both sides and may open or
  // fold again.
  if (s->OnChange) s->OnChange(s);
  if (otherOpened && o->OnChange) o->OnChange(o);
  if (OnChange) OnChange(this);
}

namespace {

// The side and its content tab (when it has one) sized by their content, or not.
void SetSideAutoSize(TCollapsibleSplitterPanelSide* side, bool on) {
  if (TCollapsibleSplitterPanelSideTab* tab = side->GetContentTab()) Props(tab).SetAutoSize(on);
  Props(side).SetAutoSize(on);
}

}  // namespace

void TCollapsibleSplitterPanel::SetAutoSizeSide(TCollapsibleSplitterPanelSideSelector value) {
  if (value == autoSizeSide_) return;
  TCollapsibleSplitterPanelSideSelector old = autoSizeSide_;
  autoSizeSide_ = value;
  TCollapsibleSplitterPanelSide* a = Side(0);
  TCollapsibleSplitterPanelSide* b = Side(1);
  if (a == nullptr || b == nullptr) return;
  settingAutoSize_ = true;
  // Switching straight from one auto-sized side to the other keeps the ratio stored at the first
  // change.
  if (old == cspNoSide) SaveRatio(-1, true);
  if (value == cspSideA || value == cspSideB) {
    bool sideA = value == cspSideA;
    splitter_->hide();
    // The auto-sized side is the docked one, and the other fills the remaining room.
    ArrangeSides(!sideA);
    SetSideAutoSize(a, sideA);
    SetSideAutoSize(b, !sideA);
  } else {
    ArrangeSides(false);
    for (TCollapsibleSplitterPanelSide* s : {a, b}) SetSideAutoSize(s, false);
    splitter_->show();
  }
  if (value == cspSideB) {
    b->UpdateConstraints();
    a->UpdateConstraints();
  } else {
    a->UpdateConstraints();
    b->UpdateConstraints();
  }
  // With a side still folded the ratio stays stored until SetSideOpen has both open.
  if (value == cspNoSide && a->open_ && b->open_ && storedRatio_ > 0) {
    (void)SetRatio(storedRatio_);
    storedRatio_ = -1;
  }
  settingAutoSize_ = false;
}

std::int32_t TCollapsibleSplitterPanel::GetRatioAsInt() const {
  // While a division is stored, the current geometry does not show it, so the stored one is
  // reported: 0.375 gives 3750.
  if (storedRatio_ > 0) return RoundHalfEven(10000 * storedRatio_);
  return RoundHalfEven(GetRatio() * 10000);
}

std::int32_t TCollapsibleSplitterPanel::GetOpenSidesState() const {
  TCollapsibleSplitterPanelSide* a = Side(0);
  TCollapsibleSplitterPanelSide* b = Side(1);
  // A missing side gives -1, which SetOpenSidesState ignores, so the value can be passed back
  // unchecked.
  if (a == nullptr || b == nullptr) return -1;
  if (a->open_ && b->open_) return 1;
  if (a->open_) return 2;
  if (b->open_) return 3;
  return 0;
}

void TCollapsibleSplitterPanel::SetOpenSidesState(std::int32_t value) {
  TCollapsibleSplitterPanelSide* a = Side(0);
  TCollapsibleSplitterPanelSide* b = Side(1);
  if (a == nullptr || b == nullptr || value < 0) return;
  // Each step goes through SetOpen, so OnCanCollapse can refuse it. In states 2 and 3 the fold
  // comes first; with OpenSideOnCollapsingOtherSide it already opens the other side, and the
  // second call finds nothing to change.
  switch (value) {
    case 0: a->SetOpen(false); b->SetOpen(false); break;
    case 1: a->SetOpen(true); b->SetOpen(true); break;
    case 2: b->SetOpen(false); a->SetOpen(true); break;
    case 3: a->SetOpen(false); b->SetOpen(true); break;
    default: break;
  }
}

}  // namespace orv
