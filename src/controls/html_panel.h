// THTMLPanel: draws the program's own small markup: bold, italic, underlined and struck-out
// runs, colours, paragraph and line breaks, links (web addresses, or "link:N" reported
// through OnLinkClick), hint areas, absolute and relative positions, a narrower right margin,
// remembered positions and images. Text wraps at the right margin; the panel measures its
// content height (ContentHeight) and prefers it as its height. A popup on web links offers
// "Open Link" and "Copy Link" (captions from the owner). It takes no focus unless its owner
// gives it a focus policy; then the reading keys scroll the area around it.
//
// Tags run from "<" to the next ">" and are compared exactly; an unknown tag is drawn as
// text. A "<" without a ">" after it is plain text to the end. Measuring uses the panel's
// own font, so the measured height is the painted one. GUI thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QMenu>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "platform/gui/canvas.h"
#include "platform/gui/layout.h"

namespace orv {

// A link or hint area: the address or hint text and the rectangle (left <= x < right).
struct THTMLPanelArea {
  std::string Text;
  QRect Rect;
};

using THTMLPanelLinkClickNotification = std::function<void(QObject* Sender, std::int32_t ALinkID)>;

class THTMLPanel : public QWidget, public gui::TSizedControl {
 public:
  explicit THTMLPanel(QWidget* parent = nullptr);

  const std::string& HTML() const { return html_; }
  void SetHTML(std::string_view value);
  void SetPopUpMenuItemCaptionOpen(std::string_view value);
  void SetPopUpMenuItemCaptionCopy(std::string_view value);
  void SetTexts(std::string_view html, std::string_view openCaption, std::string_view copyCaption);

  bool AutoCreateLineBreaks = false;
  bool AutoCreateLinks = false;
  std::int32_t LineHeight = 0;
  std::int32_t ParagraphHeight = 10;
  std::int32_t ParagraphHeight2 = 10;
  QColor LinkColor = QColor(0, 0, 255);
  std::int32_t Padding = 0;
  std::int32_t PaddingTop = 0;
  std::int32_t PaddingRight = 0;
  std::int32_t PaddingBottom = 0;
  std::int32_t PaddingLeft = 0;
  std::int32_t StartX = 0;
  std::int32_t StartY = 0;
  std::int32_t EndX = 0;
  std::string URLAppendix;
  std::string URLAppendixForURLPart;
  bool URLAppendixForURLCopy = false;
  THTMLPanelLinkClickNotification OnLinkClick;

  // Transparent colour of bitmap (.bmp) images; invalid (the default): drawn as they are.
  QColor TransparentColorBitmapRes;
  // Where "<img=name>" finds its picture: the file in this folder whose name without its
  // extension is the name, letter case ignored, in any format Qt reads: other formats before
  // bitmaps, and of one kind the exact name first; ":/images" (the program's resources)
  // unless changed.
  static QString ImageFolder;
  // The image "<img=name>" draws: null when no file of the folder matches or it cannot be
  // read. A bitmap gets TransparentColorBitmapRes as its transparent colour.
  QImage LoadImageResource(std::string_view name) const;

  std::int32_t ContentHeight() const { return contentHeight_; }
  const std::vector<THTMLPanelArea>& LinkAreas() const { return links_; }
  const std::vector<THTMLPanelArea>& HintAreas() const { return hints_; }
  // The text prepared as AutoCreateLineBreaks and AutoCreateLinks ask.
  std::string PrepareHTML(std::string_view text) const;
  std::string GetLinkURL(int index, bool withAppendix) const;
  void OpenLink(int index);
  // Lays the markup out at width (and draws it with painter when given); returns ContentHeight.
  int RenderHTML(int width, QPainter* painter);
  // Prepares the popup for a position: false (no menu) outside web links.
  bool PopUpMenuPopup(QPoint pos);
  QMenu* PopupMenu() const { return popup_; }
  // A click at a position opens the first link there.
  void ClickAt(QPoint pos);
  // The hint text at a position (the last area containing it), empty outside.
  std::string HintAt(QPoint pos) const;
  // The words of the markup as a screen reader is given them: tags left out, a paragraph or
  // line break as a line feed, an unknown tag as the text it is drawn as.
  std::string PlainText() const;

  QSize CalculatePreferredSize(int forWidth) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // With the focus (an owner that lets the panel take it), the arrow, page, Home and End
  // keys scroll the scroll area the panel stands in.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::string html_;
  std::vector<THTMLPanelArea> links_;
  std::vector<THTMLPanelArea> hints_;
  int remX_ = 0;
  int remY_ = 0;
  std::int32_t contentHeight_ = 0;
  QMenu* popup_ = nullptr;
  QAction* openItem_ = nullptr;
  QAction* copyItem_ = nullptr;
  int popupIndex_ = -1;
};

}  // namespace orv
