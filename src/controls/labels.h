// Owner-drawn labels and the link label:
// - TColumnLabel: lines (CR LF) of tab-separated cells lined up in columns as wide as their
//   widest cell + 20 (or FixedColumnWidth); a cell starting "#CLS#" takes no part in the
//   widths; with FormattingEnabled a prefix "\b\cRRGGBB " makes a cell bold and coloured.
// - TMultiLabel: a left, a centred and a right caption on one line, the outer ones
//   shortened with "..." so that they do not overlap (mirrored for right-to-left).
// - TLinkLabel: a label whose caption is a web address; a click opens it, a popup opens or
//   copies it.
// Captions come from the owner. GUI thread.
#pragma once

#include <QLabel>
#include <QMenu>
#include <QWidget>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "platform/gui/canvas.h"
#include "platform/gui/layout.h"

namespace orv {

class TColumnLabel : public QWidget, public gui::TSizedControl {
 public:
  explicit TColumnLabel(QWidget* parent = nullptr);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view value);
  bool FormattingEnabled() const { return formatting_; }
  void SetFormattingEnabled(bool value);
  std::int32_t FixedColumnWidth() const { return fixedWidth_; }
  void SetFixedColumnWidth(std::int32_t value);

  const TStrArray2D& Cells() const { return cells_; }
  // The x at which cell (row, col) is drawn, measured with canvas.
  int CellX(int col, const gui::TCanvas& canvas) const;

  // Width: no preference (forWidth or 0); height: rows x the height of "Wg".
  QSize CalculatePreferredSize(int forWidth) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string caption_;
  TStrArray2D cells_;
  std::vector<std::vector<bool>> marks_;
  bool formatting_ = false;
  std::int32_t fixedWidth_ = 0;
};

enum TMultiLabelWordWrapType : std::int32_t { mwtNone, mwtDotsRight, mwtMinimizeFileName, mwtDotsRightAndHideOthers };

// A path shortened by putting "..." in place of its leading folders until it fits maxWidth.
std::string MinimizeName(std::string_view path, const gui::TCanvas& canvas, int maxWidth);

class TMultiLabel : public QWidget, public gui::TSizedControl {
 public:
  explicit TMultiLabel(QWidget* parent = nullptr);

  // Each setter stores a changed value and repaints.
  const std::string& CaptionLeft() const { return captionLeft_; }
  void SetCaptionLeft(std::string_view value);
  const std::string& CaptionCenter() const { return captionCenter_; }
  void SetCaptionCenter(std::string_view value);
  const std::string& CaptionRight() const { return captionRight_; }
  void SetCaptionRight(std::string_view value);
  TMultiLabelWordWrapType WordWrapLeft() const { return wordWrapLeft_; }
  void SetWordWrapLeft(TMultiLabelWordWrapType value);
  // Stored only: the centred caption is never shortened.
  TMultiLabelWordWrapType WordWrapCenter() const { return wordWrapCenter_; }
  void SetWordWrapCenter(TMultiLabelWordWrapType value);
  TMultiLabelWordWrapType WordWrapRight() const { return wordWrapRight_; }
  void SetWordWrapRight(TMultiLabelWordWrapType value);
  // The three captions at once.
  void SetCaptions(std::string_view left, std::string_view center, std::string_view right);

  // What is drawn: texts and their x (empty texts are not drawn).
  struct TPlacement {
    std::string Near, Far, Center;
    int NearX = 0, FarX = 0, CenterX = 0;
  };
  TPlacement Arrange(const gui::TCanvas& canvas, int width, bool rightToLeft) const;

  QSize CalculatePreferredSize(int forWidth) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string captionLeft_ = "Left";
  std::string captionCenter_ = "Center";
  std::string captionRight_ = "Right";
  TMultiLabelWordWrapType wordWrapLeft_ = mwtNone;
  TMultiLabelWordWrapType wordWrapCenter_ = mwtNone;
  TMultiLabelWordWrapType wordWrapRight_ = mwtNone;
};

class TLinkLabel : public QLabel {
 public:
  explicit TLinkLabel(QWidget* parent = nullptr);

  std::string Caption() const { return gui::FromQ(text()); }
  void SetCaption(std::string_view value);
  void SetPopUpMenuItemCaptionOpen(std::string_view value);
  void SetPopUpMenuItemCaptionCopy(std::string_view value);
  // The address made from the caption.
  std::string GetURL() const;
  QMenu* PopupMenu() const { return popup_; }
  // Raised on a click before the address is opened.
  gui::TNotifyEvent OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QMenu* popup_ = nullptr;
  QAction* openItem_ = nullptr;
  QAction* copyItem_ = nullptr;
};

// The address a link caption stands for (TLinkLabel::GetURL).
std::string LinkCaptionToURL(std::string_view caption);

}  // namespace orv
