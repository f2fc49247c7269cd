// TFontListBox: an owner-drawn list of fonts. Each entry shows its caption in the entry's
// own font (size FontSize, colour FontColor, the style OnData gives) and, below it, a
// subtitle in SubTitleFont; both may hold several lines separated by CRLF. The entries come
// from OnData (owner data); the list keeps per entry only its selected flag, its measured
// height (0 until painted) and its caption.
//
// Keys: Up and Down move the current entry (other selections cleared unless Ctrl is held),
// Home and End, Page Up and Page Down by the entries of one screen (3 before the first
// painting); Ctrl+A selects all. A click selects the entry under the pointer (Ctrl adds and
// Shift takes a range with MultiSelect). The wheel scrolls by 3 entries, with Ctrl it changes
// FontSize. Whenever the current entry's caption differs from InitialFontName, it is stored
// there and OnSelectFont is raised with it.
//
// Colours are 0xBBGGRR. The vertical scroll bar stands at the right, at the left when the
// control is mirrored. GUI thread.
#pragma once

#include <QScrollBar>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/enums.h"
#include "platform/gui/layout.h"

namespace orv {

// Index in; caption, font style, subtitle and the font name to draw the caption in out.
using TFontListBoxOnDataProc = std::function<void(std::int32_t index, std::string& caption, TFontStyleType& style,
                                                  std::string& subTitle, std::string& fontName)>;
using TFontListBoxSelectItemProc = std::function<void(const std::string& fontName)>;

class TFontListBox : public gui::TWinControl {
 public:
  explicit TFontListBox(QWidget* parent = nullptr);

  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(entries_.size()); }
  // Taken over only with OwnerData on: every entry unselected and unmeasured, no current
  // entry, the top back to the first entry when it lies beyond the count.
  void SetCount(std::int32_t value);
  bool OwnerData = false;
  bool ShowFont() const noexcept { return showFont_; }
  void SetShowFont(bool value);
  bool ShowSubTitle() const noexcept { return showSubTitle_; }
  void SetShowSubTitle(bool value);
  std::int32_t FontSize() const noexcept { return fontSize_; }  // points; 0 = the control's
  void SetFontSize(std::int32_t value);
  std::int32_t SpacingBetweenItems() const noexcept { return spacingBetween_; }
  void SetSpacingBetweenItems(std::int32_t value);
  std::string SubTitleFont;  // empty: the control's own font
  std::uint32_t SubTitleFontColor = 0x808080;
  std::int32_t SubTitleFontSize = 0;
  std::uint32_t FontColor = 0;
  std::uint32_t BackgroundColor = 0xFFFFFF;
  std::uint32_t HighlightColor = 0xFFEBD7;
  std::int32_t SpacingInItems = 4;
  bool MultiSelect = false;
  bool AllowDelKey = false;  // kept; the list deletes nothing
  // The current entry, -1 for none.
  std::int32_t ItemIndex() const noexcept { return itemIndex_; }
  void SetItemIndex(std::int32_t value);
  std::string InitialFontName;
  bool Selected(std::int32_t index) const;
  // The first entry shown.
  std::int32_t TopIndex() const noexcept { return top_; }
  // Entries drawn whole in the last painting (3 before it).
  std::int32_t PageStep() const noexcept { return pageStep_; }
  // The entry at a point of the control, -1 below the last one.
  std::int32_t ItemAt(QPoint point);
  QScrollBar* ScrollBar() const noexcept { return scrollBar_; }

  TFontListBoxOnDataProc OnData;
  TFontListBoxSelectItemProc OnSelectFont;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct TEntry {
    bool Selected = false;
    std::int32_t Height = 0;
    std::string Caption;
  };
  struct TEntryData {
    std::string Caption;
    TFontStyleType Style = fstRegular;
    std::string SubTitle;
    std::string FontName;
  };
  TEntryData Data(std::int32_t index);
  QFont CaptionFont(const TEntryData& entry) const;
  QFont SubTitleQFont() const;
  // Height of an entry, measured and kept on first use.
  std::int32_t Measure(std::int32_t index);
  void ForgetHeights();
  void MoveTo(std::int32_t index, bool clearOthers);
  void ScrollIntoView(std::int32_t index);
  void SetTop(std::int32_t index);
  void UpdateScrollBar();
  void PlaceScrollBar();
  void Changed();

  std::vector<TEntry> entries_;
  bool showFont_ = true;
  bool showSubTitle_ = false;
  std::int32_t fontSize_ = 0;
  std::int32_t spacingBetween_ = 8;
  std::int32_t itemIndex_ = -1;
  std::int32_t top_ = 0;
  std::int32_t pageStep_ = 3;
  QScrollBar* scrollBar_;
};

}  // namespace orv
