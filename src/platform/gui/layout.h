// The layout layer: places the children of a container by Align, Anchors, AutoSize,
// BorderSpacing and size constraints, and mirrors them for right-to-left reading.
//
// A widget takes part when it has layout properties (Props(widget) creates them on first
// use) and its parent is a TWinControl. The parent lays its children out whenever it is
// resized, a child is shown, hidden or resized, or a child asks for it
// (InvalidatePreferredSize). Aligned children are stacked in the order they were given
// the parent (their order among the parent's children; SetAlignOrder moves one):
// alTop from the top down, then alBottom from the bottom up, then alLeft and alRight in the
// rest of the height, last alClient in what remains. Border spacings add up between
// neighbours. An auto-sized child takes its preferred size (the height for its width when it
// is stretched across, as alTop, alBottom and alClient children are).
//
// Mirroring is ours, not Qt's: the application's layout direction stays left-to-right.
// FlipChildren swaps left and right alignments, anchors and spacings and mirrors the
// positions of unaligned children; the flipped control also sets its layout direction to
// right-to-left so that Qt's own widgets (check boxes, labels) draw their text and marks
// mirrored. Geometry is never computed by Qt, so nothing flips twice.
//
// A window not shown yet gets no resize events from Qt: after resizing one by code, call
// SizeChanged (children are laid out from their parent's placement in any case).
//
// Sizes are logical pixels (96 per inch): Qt applies the device pixel ratio once.
// Threads: GUI thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

namespace orv::gui {

// A control's event without arguments; Sender is the control that raises it.
using TNotifyEvent = std::function<void(QObject* Sender)>;

enum class TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Anchor sides, combined as a bit set (akLeft | akTop is the default).
enum TAnchorKind : std::uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = std::uint8_t;

// Space kept around a control inside its parent; Around adds to every side.
struct TBorderSpacing {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Around = 0;
  int LeftTotal() const { return Left + Around; }
  int TopTotal() const { return Top + Around; }
  int RightTotal() const { return Right + Around; }
  int BottomTotal() const { return Bottom + Around; }
};

// Least and greatest size; 0 means no limit.
struct TSizeConstraints {
  int MinWidth = 0;
  int MinHeight = 0;
  int MaxWidth = 0;
  int MaxHeight = 0;
  int ClampWidth(int w) const;
  int ClampHeight(int h) const;
};

// A control that computes its own preferred size. forWidth is the width the parent will
// give it (a child stretched across), or -1 when its width is free too.
class TSizedControl {
 public:
  virtual ~TSizedControl() = default;
  virtual QSize CalculatePreferredSize(int forWidth) const = 0;
};

// Layout properties of one widget. Owned by the widget (a child QObject); changing one
// asks the parent to lay its children out again.
class TLayoutProps : public QObject {
 public:
  explicit TLayoutProps(QWidget* widget);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign value);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  const TBorderSpacing& BorderSpacing() const { return spacing_; }
  void SetBorderSpacing(const TBorderSpacing& value);
  void SetSpacingLeft(int v);
  void SetSpacingTop(int v);
  void SetSpacingRight(int v);
  void SetSpacingBottom(int v);
  void SetSpacingAround(int v);
  const TSizeConstraints& Constraints() const { return constraints_; }
  void SetConstraints(const TSizeConstraints& value);
  void SetMinWidth(int v);
  void SetMinHeight(int v);

  // Raised after the widget's size changed (any cause).
  TNotifyEvent OnResize;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Changed();
  QWidget* widget_;
  TAlign align_ = TAlign::alNone;
  TAnchors anchors_ = akLeft | akTop;
  bool autoSize_ = false;
  TBorderSpacing spacing_;
  TSizeConstraints constraints_;
};

// The layout properties of a widget, made on first use.
TLayoutProps& Props(QWidget* widget);
// Null when the widget has none yet.
TLayoutProps* FindProps(const QWidget* widget);

// The preferred size of any widget: TSizedControl's own, else Qt's size hint (and its
// height for width), limited by the constraints.
QSize PreferredSize(const QWidget* widget, int forWidth = -1);

// The widget's preferred size changed: its parent lays its children out again (or, when
// the parent is no TWinControl, an auto-sized widget takes its preferred size at once).
void InvalidatePreferredSize(QWidget* widget);

// The control's own visibility (as LCL's Visible): false only after hide() or
// setVisible(false); a child not shown yet because its window is not shown counts as visible.
bool Visible(const QWidget* widget);

// Moves a child to position index among its parent's aligned children (stacking order).
void SetAlignOrder(QWidget* widget, int index);

// Gives the widget a new parent; unless it was hidden on purpose it shows with the new parent
// (Qt hides a widget that changes parents).
void SetParentKeepShown(QWidget* widget, QWidget* parent);

// A container that lays out its children with the rules above. Paints nothing itself.
class TWinControl : public QWidget, public TSizedControl {
 public:
  explicit TWinControl(QWidget* parent = nullptr);
  ~TWinControl() override;

  // Shorthands for Props(this).
  TLayoutProps& Layout() { return Props(this); }
  void SetAlign(TAlign value) { Props(this).SetAlign(value); }
  void SetAutoSize(bool value) { Props(this).SetAutoSize(value); }

  // Lays the children out now (nothing while aligning is disabled).
  void AlignControls();
  // After a change of size (also of a control not shown yet, which gets no resize event):
  // moves anchored children, lays the children out and calls Resize.
  void SizeChanged();
  // Nested pairs; the last EnableAlign lays the children out.
  void DisableAlign();
  void EnableAlign();

  // Mirroring state that FlipChildren toggles (false for a control never flipped).
  bool IsFlipped() const { return flipped_; }
  // Mirrors the children (all nested TWinControls too with allLevels).
  void FlipChildren(bool allLevels);
  // True when this control reads right to left (its layout direction).
  bool UseRightToLeftAlignment() const { return layoutDirection() == Qt::RightToLeft; }

  // From the children: the extent they need (their preferred sizes and spacings).
  QSize CalculatePreferredSize(int forWidth) const override;

  // Raised after every resize, after the children are laid out.
  TNotifyEvent OnResize;

  // Hands each widget given to this control since the last check to AdoptChild, or to
  // RefuseChild when the control does not take its class. Runs by itself before the control
  // is shown and when the event loop lays it out (Qt reports a new child while its
  // constructor still runs, so its class can only be told afterwards).
  void CheckChildClasses();

 protected:
  // Whether a widget of the child's class may sit directly on this control (all may here).
  virtual bool ChildClassAllowed(const QWidget* child) const;
  // A child of a class this control does not take; it stays where it is here. Containers
  // with a content area move it there.
  virtual void RefuseChild(QWidget* child);
  // A new child of a class the control takes (nothing to do here).
  virtual void AdoptChild(QWidget* child);
  // Called after a resize and the layout of the children; raises OnResize.
  virtual void Resize();
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  friend class TLayoutProps;
  friend void InvalidatePreferredSize(QWidget* widget);
  void ChildChanged();
  void ApplyAnchors(QSize oldSize, QSize newSize);
  std::vector<QPointer<QWidget>> newChildren_;
  int disableCount_ = 0;
  bool aligning_ = false;
  bool redo_ = false;
  bool flipped_ = false;
  bool inResize_ = false;
  QSize lastSize_;
};

}  // namespace orv::gui
