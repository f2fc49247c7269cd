// TRawFlowPanel: a borderless container without caption that places its children one after
// another, in rows (left to right or right to left) or in columns (top to bottom or bottom to
// top), starting a new row or column when the next child does not fit (AutoWrap). Each child
// takes its preferred size and its border spacing (gui::Props).
//
// Preferred size: aligned to the top and flowing in columns, the panel asks for the height
// that holds its children in as many equal columns as its width allows (largest child plus
// spacing, one pixel between rows); otherwise the extent of the flowed children, at least the
// largest child. GUI thread.
#pragma once

#include <QWidget>
#include <cstdint>

#include "platform/gui/layout.h"

namespace orv {

enum TFlowStyle : std::int32_t {
  fsLeftRightTopBottom,
  fsRightLeftTopBottom,
  fsLeftRightBottomTop,
  fsRightLeftBottomTop,
  fsTopBottomLeftRight,
  fsBottomTopLeftRight,
  fsTopBottomRightLeft,
  fsBottomTopRightLeft,
};

class TRawFlowPanel : public QWidget, public gui::TSizedControl {
 public:
  explicit TRawFlowPanel(QWidget* parent = nullptr);

  TFlowStyle FlowStyle() const { return flowStyle_; }
  void SetFlowStyle(TFlowStyle value);
  bool AutoWrap() const { return autoWrap_; }
  void SetAutoWrap(bool value);

  // Places the children now (also after a child's caption or size constraint changed).
  void FlowControls();

  QSize CalculatePreferredSize(int forWidth) const override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool InColumns() const { return flowStyle_ >= fsTopBottomLeftRight; }
  // Positions of the shown children for a panel of the given size, in child order; the
  // extent they reach is returned through extent.
  std::vector<QRect> Flow(QSize size, QSize* extent) const;
  std::vector<QWidget*> FlowChildren() const;

  TFlowStyle flowStyle_ = fsLeftRightTopBottom;
  bool autoWrap_ = true;
  bool flowing_ = false;
};

}  // namespace orv
