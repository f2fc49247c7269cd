// TSplitterPanel: two sides (A and B) divided by a draggable TStyleSplitter. The division is
// kept as a pixel position (the size of side A) and as a ratio, (size of A + T / 2) / E
// with E the panel's extent and T the splitter's thickness, and is re-made on every resize
// by one of six behaviours. The ratio persists as ratio x 10000 (GetRatioAsInt,
// SetRatioAsInt). Content goes into GetSide(0) and GetSide(1), never into the panel.
//
// Lifetime: the panel creates both sides and the splitter as its Qt children. GUI thread.
#pragma once

#include <cstdint>

#include "controls/style_splitter.h"
#include "platform/gui/layout.h"

namespace orv {

enum TSplitterPanelOrientation : std::int32_t { soHorizontal, soVertical };
enum TSplitterPanelResizeBehavior : std::int32_t {
  rbProportional,
  rbFixedSideA,
  rbFixedSideB,
  rbMiddle,
  rbThirdOne,
  rbThirdTwo
};

// Round to the nearest integer, halves to even.
std::int32_t RoundHalfEven(double value);

class TSplitterPanel;

class TSplitterPanelSide : public gui::TWinControl {
 public:
  explicit TSplitterPanelSide(QWidget* parent = nullptr);
  ~TSplitterPanelSide() override;
  // Registers with a TSplitterPanel parent that has a free slot.
  void SetParent(QWidget* parent);

 private:
  friend class TSplitterPanel;
  bool createdByPanel_ = false;
};

class TSplitterPanel : public gui::TWinControl {
 public:
  explicit TSplitterPanel(QWidget* parent = nullptr);
  ~TSplitterPanel() override;

  // Side 0 (A) or 1 (B); null for any other index or an empty slot.
  TSplitterPanelSide* GetSide(int index) const;
  TStyleSplitter* Splitter() const { return splitter_; }

  // The ratio of the sides; the stored ratio when a part is missing or the extent is 0.
  double GetRatio() const;
  std::int32_t GetRatioAsInt() const;
  // Accepted for 0 <= value < 1; true when the clamped position could be applied.
  bool SetRatio(double value);
  void SetRatioAsInt(std::int32_t value) { (void)SetRatio(value / 10000.0); }

  // Side A's size, read back from the sides.
  int GetSplitterPosition();
  // Moves the split unless side A already has that size (a drag included).
  void SetSplitterPosition(int value);
  TSplitterPanelResizeBehavior ResizeBehavior() const { return behavior_; }
  void SetResizeBehavior(TSplitterPanelResizeBehavior value);
  TSplitterPanelOrientation SplitterOrientation() const { return orientation_; }
  // Re-aligns the sides along the other axis, also on a shown panel, and re-divides it as a
  // resize would (a proportional panel keeps its ratio).
  virtual void SetSplitterOrientation(TSplitterPanelOrientation value);
  TStyleSplitterStyle SplitterStyle() const { return style_; }
  void SetSplitterStyle(TStyleSplitterStyle value);
  int SplitterOrthLinePos() const { return orthLinePos_; }
  void SetSplitterOrthLinePos(int value);

 protected:
  // For derived panels: sides are made by the derived constructor (CreateSides, SetUp), as
  // NewSide is not yet theirs while this one runs.
  struct TDeferSides {};
  TSplitterPanel(QWidget* parent, TDeferSides);
  virtual TSplitterPanelSide* NewSide();
  void Resize() override;
  // Only sides and the splitter sit on the panel; any other widget moves into side A (side B
  // when A is missing).
  bool ChildClassAllowed(const QWidget* child) const override;
  void RefuseChild(QWidget* child) override;
  // The re-division after a resize (pending ratio, then UpdatePosition).
  void ResizeDivision();
  void CreateSides();
  void SetUp();
  void SetupSide(TSplitterPanelSide* side, int index);
  // Aligns side A and the splitter for the present orientation after side A and the splitter
  // took their sizes along the new axis (position, thickness), so that the first alignment
  // squeezes neither; then applies the position and re-divides.
  void Reorient(int position, int thickness);
  // Side A's alignment (left, right in a mirrored panel, top), and the opposite edge's.
  gui::TAlign LeadingAlign() const;
  gui::TAlign TrailingAlign() const;
  virtual bool ApplyPosition(int& pos, bool updateRatio, bool storeFixed);
  virtual void UpdatePosition();
  bool ClampPosition(int& pos) const;
  // Side A's size as it is now (the stored position while a part is missing).
  int PositionAsRead() const;
  void RatioFromSides();
  void StoreFixedSize();

  friend class TSplitterPanelSide;
  void AddSide(TSplitterPanelSide* side);
  void RemoveSide(TSplitterPanelSide* side);
  int Extent() const;
  int Thickness() const;
  int SizeOf(const QWidget* w) const;
  void SetSizeOf(QWidget* w, int size);

  TSplitterPanelSide* sides_[2] = {nullptr, nullptr};
  TStyleSplitter* splitter_ = nullptr;
  TStyleSplitterStyle style_ = ssStyleNone;
  TSplitterPanelOrientation orientation_ = soHorizontal;
  int position_ = 98;
  double ratio_ = -1.0;
  double pendingRatio_ = -1.0;
  int orthLinePos_ = 0;
  TSplitterPanelResizeBehavior behavior_ = rbProportional;
  int fixedSize_ = -1;
  bool destroying_ = false;
  bool autoLayout_ = true;
  bool dragging_ = false;
};

}  // namespace orv
