/*
 * Divides a panel between two sides and converts the division between a pixel position, a ratio
 * and a fixed side size. A resize runs through ResizeDivision to UpdatePosition, which picks a
 * target by behaviour, clamps it and hands it to ApplyPosition. A drag goes the other way: once
 * the splitter has moved, ratio and fixed size are derived from the sides as they stand.
 * autoLayout_ and dragging_ hold back re-division while the code or the user is sizing the sides.
 * Sides register through SetParent, and the splitter is created when side B is set up beside an
 * existing side A.
 */
#include "controls/splitter_panel.h"

#include <algorithm>
#include <cmath>

namespace orv {

using gui::Props;
using gui::TAlign;

std::int32_t RoundHalfEven(double value) {
  // Converting NaN or infinity to an integer is undefined, so both give 0.
  if (!std::isfinite(value)) return 0;
  return static_cast<std::int32_t>(std::nearbyint(value));
}

// The base gets no parent, so that SetParent alone attaches and registers the side, by then with
// its minimum sizes in place.
TSplitterPanelSide::TSplitterPanelSide(QWidget* parent) : gui::TWinControl(nullptr) {
  Props(this).SetConstraints({.MinWidth = 50, .MinHeight = 50});
  if (parent != nullptr) SetParent(parent);
}

TSplitterPanelSide::~TSplitterPanelSide() {
  // A side deleted on its own frees its slot; during the panel's destruction the slots are left
  // alone.
  if (auto* panel = dynamic_cast<TSplitterPanel*>(parentWidget()); panel != nullptr && !panel->destroying_)
    panel->RemoveSide(this);
}

void TSplitterPanelSide::SetParent(QWidget* parent) {
  auto* old = dynamic_cast<TSplitterPanel*>(parentWidget());
  bool oldDestroying = old != nullptr && old->destroying_;
  // The old slot is freed before the new parent is asked, so a side set again on the same panel
  // takes the first free slot.
  if (old != nullptr) old->RemoveSide(this);
  setParent(parent);
  if (oldDestroying) return;
  if (auto* panel = dynamic_cast<TSplitterPanel*>(parent)) panel->AddSide(this);
}

TSplitterPanel::TSplitterPanel(QWidget* parent) : gui::TWinControl(parent) {
  setGeometry(0, 0, 200, 200);
  CreateSides();
  SetUp();
}

TSplitterPanel::TSplitterPanel(QWidget* parent, TDeferSides) : gui::TWinControl(parent) { setGeometry(0, 0, 200, 200); }

TSplitterPanel::~TSplitterPanel() { destroying_ = true; }

TSplitterPanelSide* TSplitterPanel::NewSide() { return new TSplitterPanelSide(nullptr); }

bool TSplitterPanel::ChildClassAllowed(const QWidget* child) const {
  return dynamic_cast<const TSplitterPanelSide*>(child) != nullptr || dynamic_cast<const TStyleSplitter*>(child) != nullptr;
}

void TSplitterPanel::RefuseChild(QWidget* child) {
  if (TSplitterPanelSide* side = sides_[0] != nullptr ? sides_[0] : sides_[1]) gui::SetParentKeepShown(child, side);
}

TSplitterPanelSide* TSplitterPanel::GetSide(int index) const {
  return index == 0 || index == 1 ? sides_[index] : nullptr;
}

int TSplitterPanel::Extent() const { return orientation_ == soHorizontal ? width() : height(); }

int TSplitterPanel::SizeOf(const QWidget* w) const { return orientation_ == soHorizontal ? w->width() : w->height(); }

// Until a splitter exists, 5 stands in, the same size SetupSide gives it.
int TSplitterPanel::Thickness() const { return splitter_ != nullptr ? SizeOf(splitter_) : 5; }

void TSplitterPanel::SetSizeOf(QWidget* w, int size) {
  if (orientation_ == soHorizontal) w->resize(size, w->height());
  else w->resize(w->width(), size);
  // Re-aligning lets the splitter and the client-aligned side B follow the new size.
  AlignControls();
}

// Fills empty slots only, side A first, because side B's set-up needs side A.
void TSplitterPanel::CreateSides() {
  if (destroying_) return;
  for (int i = 0; i < 2; ++i) {
    if (sides_[i] != nullptr) continue;
    TSplitterPanelSide* side = NewSide();
    side->createdByPanel_ = true;
    side->SetParent(this);
  }
}

void TSplitterPanel::AddSide(TSplitterPanelSide* side) {
  // A side already registered keeps its slot; with both slots taken, a further side is not
  // registered.
  if (sides_[0] == side || sides_[1] == side) return;
  for (int i = 0; i < 2; ++i) {
    if (sides_[i] == nullptr) {
      sides_[i] = side;
      // Side B takes its place from side A; without side A its set-up waits for SetUp.
      if (i == 0 || sides_[0] != nullptr) SetupSide(side, i);
      return;
    }
  }
}

void TSplitterPanel::RemoveSide(TSplitterPanelSide* side) {
  for (auto& s : sides_)
    if (s == side) s = nullptr;
}

TAlign TSplitterPanel::LeadingAlign() const {
  if (orientation_ == soVertical) return TAlign::alTop;
  return IsFlipped() ? TAlign::alRight : TAlign::alLeft;
}

TAlign TSplitterPanel::TrailingAlign() const {
  if (orientation_ == soVertical) return TAlign::alBottom;
  return IsFlipped() ? TAlign::alLeft : TAlign::alRight;
}

void TSplitterPanel::SetupSide(TSplitterPanelSide* side, int index) {
  const TAlign sideAAlign = LeadingAlign();
  if (index == 0) {
    Props(side).SetAlign(sideAAlign);
    return;
  }
  if (index != 1 || sides_[0] == nullptr) return;
  if (splitter_ == nullptr) {
    splitter_ = new TStyleSplitter(this);
    splitter_->MinSize = 1;
    splitter_->Style = style_;
    splitter_->SetOrthLinePos(orthLinePos_);
    // From here until OnMoved, UpdatePosition does nothing, so a resize cannot pull the splitter
    // away from the user. OnMoved clears the flag last, after ratio and fixed size match the new
    // division.
    splitter_->OnCanResize = [this](QObject*, int&, bool&) { dragging_ = true; };
    splitter_->OnMoved = [this](QObject*) {
      RatioFromSides();
      StoreFixedSize();
      dragging_ = false;
    };
  }
  splitter_->resize(5, 5);
  splitter_->setCursor(orientation_ == soHorizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
  Props(splitter_).SetAlign(sideAAlign);
  // The splitter follows side A in the stacking order.
  int indexA = static_cast<int>(children().indexOf(sides_[0]));
  if (children().indexOf(splitter_) < indexA) gui::SetAlignOrder(splitter_, indexA + 1);
  Props(side).SetAlign(TAlign::alClient);
}

void TSplitterPanel::SetUp() {
  DisableAlign();
  for (int i = 0; i < 2; ++i)
    if (sides_[i] != nullptr) SetupSide(sides_[i], i);
  EnableAlign();
  int pos = position_;
  (void)ApplyPosition(pos, false, false);
  position_ = pos;
  // Negative means never set; a ratio or fixed size given earlier is kept.
  if (ratio_ < 0) RatioFromSides();
  if (fixedSize_ < 0) StoreFixedSize();
}

// pos goes in as a wish and comes back as side A's real size. A value outside 1 to Extent() - 1
// moves nothing, which GetSplitterPosition uses by passing -1. autoLayout_ is off meanwhile, so a
// resize arriving in between does not re-divide.
bool TSplitterPanel::ApplyPosition(int& pos, bool updateRatio, bool storeFixed) {
  if (splitter_ == nullptr || sides_[0] == nullptr || sides_[1] == nullptr) return false;
  autoLayout_ = false;
  if (pos > 0 && pos < Extent()) SetSizeOf(sides_[0], pos);
  pos = SizeOf(sides_[0]);
  if (updateRatio || behavior_ == rbFixedSideA || behavior_ == rbFixedSideB) RatioFromSides();
  if (storeFixed) StoreFixedSize();
  autoLayout_ = true;
  return true;
}

void TSplitterPanel::RatioFromSides() {
  if (splitter_ == nullptr || sides_[0] == nullptr) return;
  int e = Extent(), a = SizeOf(sides_[0]);
  // The ratio points at the middle of the splitter: side A 98, thickness 5 and extent 200 give
  // 100.5 / 200 = 0.5025. An extent or side of 0 leaves the old ratio.
  if (e > 0 && a > 0) ratio_ = (a + Thickness() * 0.5) / e;
}

void TSplitterPanel::StoreFixedSize() {
  if (splitter_ == nullptr) return;
  if (behavior_ == rbFixedSideA && sides_[0] != nullptr) fixedSize_ = SizeOf(sides_[0]);
  else if (behavior_ == rbFixedSideB && sides_[1] != nullptr) fixedSize_ = SizeOf(sides_[1]);
}

// With extent 200 and minimums of 50, positions run from 50 to 150, so 180 becomes 150. At extent
// 80 the upper limit is 30, below the lower one: pos ends at 30 at most and the result is false.
bool TSplitterPanel::ClampPosition(int& pos) const {
  if (sides_[0] == nullptr || sides_[1] == nullptr) return false;
  const gui::TSizeConstraints& a = Props(sides_[0]).Constraints();
  const gui::TSizeConstraints& b = Props(sides_[1]).Constraints();
  int min = orientation_ == soHorizontal ? a.MinWidth : a.MinHeight;
  int max = Extent() - (orientation_ == soHorizontal ? b.MinWidth : b.MinHeight);
  if (pos < min) pos = min;
  if (pos > max) pos = max;
  return min < max;
}

void TSplitterPanel::UpdatePosition() {
  if (behavior_ == rbProportional && ratio_ < 0) return;
  if ((behavior_ == rbFixedSideA || behavior_ == rbFixedSideB) && fixedSize_ < 0) return;
  if (dragging_) return;
  const double e = Extent(), t = Thickness();
  int target = 0;
  switch (behavior_) {
    // The inverse of RatioFromSides: ratio 0.5025 at extent 300 and thickness 5 gives 150.75 - 2.5
    // = 148.25, so 148.
    case rbProportional: target = RoundHalfEven(e * ratio_ - t * 0.5); break;
    case rbFixedSideA: target = fixedSize_; break;
    // Side A gets what is left: extent 300, side B 100 and thickness 5 give 195.
    case rbFixedSideB: target = static_cast<int>(e) - fixedSize_ - static_cast<int>(t); break;
    case rbMiddle: target = RoundHalfEven(e * 0.5 - t * 0.5); break;
    case rbThirdOne: target = RoundHalfEven(e / 3 - t * 0.5); break;
    case rbThirdTwo: target = RoundHalfEven(e / 3 * 2 - t * 0.5); break;
  }
  // Compared with side A's real size, since position_ can be out of date after a drag.
  if (ClampPosition(target) && target != PositionAsRead()) {
    position_ = target;
    (void)ApplyPosition(position_, false, false);
  }
}

void TSplitterPanel::Resize() {
  gui::TWinControl::Resize();
  ResizeDivision();
}

void TSplitterPanel::ResizeDivision() {
  // A ratio set before the splitter existed becomes a pixel size here, once. It divides the extent
  // without the splitter: extent 205, thickness 5 and ratio 0.25 give 50 for a fixed side A, or
  // 150 for a fixed side B.
  if (pendingRatio_ > 0 && splitter_ != nullptr) {
    ratio_ = pendingRatio_;
    const double e = Extent(), t = Thickness();
    if (behavior_ == rbFixedSideA) fixedSize_ = RoundHalfEven((e - t) * ratio_);
    else if (behavior_ == rbFixedSideB) fixedSize_ = RoundHalfEven((1 - ratio_) * (e - t));
    pendingRatio_ = -1;
  }
  if (autoLayout_) UpdatePosition();
}

double TSplitterPanel::GetRatio() const {
  if (sides_[0] == nullptr || splitter_ == nullptr) return ratio_;
  int e = Extent();
  // A panel not laid out yet (or minimised) has no extent: keep the stored ratio.
  if (e <= 0) return ratio_;
  return (SizeOf(sides_[0]) + Thickness() * 0.5) / e;
}

std::int32_t TSplitterPanel::GetRatioAsInt() const { return RoundHalfEven(GetRatio() * 10000); }

bool TSplitterPanel::SetRatio(double value) {
  // Written as a negated range so that NaN is refused too.
  if (!(value >= 0 && value < 1)) return false;
  ratio_ = value;
  if (splitter_ == nullptr) {
    if (behavior_ == rbFixedSideA || behavior_ == rbFixedSideB) pendingRatio_ = value;
    return false;
  }
  autoLayout_ = false;
  int target = RoundHalfEven(Extent() * value - Thickness() * 0.5);
  bool ok = ClampPosition(target);
  if (ok && target != PositionAsRead()) {
    // Applying recomputes the ratio from the clamped pixels: 0.9 at extent 200, thickness 5 and
    // minimums of 50 asks for 178, gets 150 and is stored as 152.5 / 200 = 0.7625.
    position_ = target;
    (void)ApplyPosition(position_, true, true);
  }
  autoLayout_ = true;
  return ok;
}

int TSplitterPanel::PositionAsRead() const {
  // A drag moves the sides without telling the stored position.
  return sides_[0] != nullptr && splitter_ != nullptr ? SizeOf(sides_[0]) : position_;
}

// Reading also refreshes the stored ratio and position from the sides, so this is not a plain
// getter.
int TSplitterPanel::GetSplitterPosition() {
  int pos = -1;
  if (ApplyPosition(pos, true, false)) position_ = pos;
  return position_;
}

void TSplitterPanel::SetSplitterPosition(int value) {
  if (value < 0) value = 0;
  // A drag moves the sides without the stored position: both must already agree.
  if (value == position_ && value == PositionAsRead()) return;
  position_ = value;
  (void)ApplyPosition(position_, true, true);
}

void TSplitterPanel::SetResizeBehavior(TSplitterPanelResizeBehavior value) {
  if (value == behavior_) return;
  behavior_ = value;
  // Needs the new behaviour in place, which decides whose present size is kept.
  StoreFixedSize();
  if (value == rbMiddle) ratio_ = 0.5;
  else if (value == rbThirdOne) ratio_ = 1.0 / 3;
  else if (value == rbThirdTwo) ratio_ = 2.0 / 3;
  UpdatePosition();
}

void TSplitterPanel::SetSplitterOrientation(TSplitterPanelOrientation value) {
  if (value == orientation_) return;
  // Read before the orientation changes, because both measure along the current axis.
  const int position = PositionAsRead(), thickness = Thickness();
  orientation_ = value;
  Reorient(position, thickness);
}

void TSplitterPanel::Reorient(int position, int thickness) {
  // A side A longer than the new extent would push the splitter and side B out of the panel.
  (void)ClampPosition(position);
  // Leaves room for the splitter, at most 195 for extent 200 and thickness 5; the inner max keeps
  // the bounds in order when the panel is thinner than the splitter.
  position = std::clamp(position, 0, std::max(0, Extent() - thickness));
  DisableAlign();
  if (sides_[0] != nullptr) SetSizeOf(sides_[0], position);
  for (int i = 0; i < 2; ++i)
    if (sides_[i] != nullptr) SetupSide(sides_[i], i);
  // SetupSide has reset the splitter to 5 x 5, so its former thickness is restored.
  if (splitter_ != nullptr) SetSizeOf(splitter_, thickness);
  EnableAlign();
  position_ = position;
  (void)ApplyPosition(position_, false, false);
  UpdatePosition();
}

void TSplitterPanel::SetSplitterStyle(TStyleSplitterStyle value) {
  if (value == style_) return;
  style_ = value;
  // Without a splitter the value waits in style_ until SetupSide creates one.
  if (splitter_ != nullptr) splitter_->Style = value;
}

void TSplitterPanel::SetSplitterOrthLinePos(int value) {
  if (value == orthLinePos_) return;
  orthLinePos_ = value;
  if (splitter_ != nullptr) splitter_->SetOrthLinePos(value);
}

}  // namespace orv
