// TCharMap: the self-drawn character map, a 17 x 17 grid of the 256 cells of one level of a
// code page with a header row and column. A view of CharMapModel: the widget draws the cells,
// maps mouse points and keys to the model and offers the copy formats in its context menu.
// TCharMapDialog: the character map tool window (map, info line, optional code page combo
// box and search field). A screen reader meets the map as a table of its cells, the current
// one focused, each named by the character, bytes, code point and name it holds. GUI thread.
#pragma once

#include <QColor>
#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string_view>

#include "charmap/charmap_model.h"
#include "platform/gui/reading_order.h"

class QLabel;
class QLineEdit;
class QMenu;

namespace orv {

class TCodePageComboBoxSpr;

// The colours of the map's cells and headers.
struct TCharMapColors {
  QColor ColorBackground{0xFF, 0xFF, 0xFF};                        // the grid and character cells
  QColor ColorHeader{0xF0, 0xF0, 0xF0};                            // header row and column
  QColor ColorUnassigned{0xDD, 0xDD, 0xDD};                        // cells without a character
  QColor ColorMultiByteStart{0xAA, 0xDD, 0xAA};                    // sequence starts without a shade
  QColor ColorMultiByteContinuation{0xFF, 0xAE, 0xB0};             // continuation bytes
  QColor ColorHighlighted{0xD7, 0xEB, 0xFF};                       // selected or dragged characters
  QColor ColorHighlightedUnassigned{0xC2, 0xD4, 0xE6};             // selected or dragged empty cells
  QColor ColorHighlightedMultiByteStart{0x9C, 0xCB, 0x9C};         // ... sequence starts without a shade
  QColor ColorHighlightedMultiByteContinuation{0xE6, 0x9D, 0x9E};  // ... continuation bytes
  friend bool operator==(const TCharMapColors&, const TCharMapColors&) = default;
};

class TCharMap : public QWidget {
 public:
  explicit TCharMap(QWidget* parent = nullptr);

  CharMapModel& Model() noexcept { return model_; }
  const CharMapModel& Model() const noexcept { return model_; }
  std::int32_t CodePage() const noexcept { return model_.CodePage(); }
  void SetCodePage(std::int32_t codePage);
  // Moves to the character the text names and selects it; false when nothing was found.
  bool SearchCharacter(std::string_view input);
  std::string GetCellDescription(std::int32_t index) const { return model_.GetCellDescription(index); }

  bool AdjustHeightToWidth = false;
  // Point size of the cell texts (0: the widget's font); recomputed on every resize to fit
  // the cells while FontSizeAutoAdjust is on. Ctrl + mouse wheel zooms.
  int FontSize = 0;
  bool FontSizeAutoAdjust = true;
  int FontSizeAutoAdjustMin = 2;
  // Long abbreviations of characters and the row labels below the second level are drawn
  // one size (or one size per level) smaller.
  bool FontSizeLongStringsSmaller() const noexcept { return longStringsSmaller_; }
  void SetFontSizeLongStringsSmaller(bool value);
  // The colours; a change repaints.
  const TCharMapColors& Colors() const noexcept { return colors_; }
  void SetColors(const TCharMapColors& value);
  // Raised with the cell index when a cell becomes selected.
  std::function<void(TCharMap*, std::int32_t)> OnSelectChar;

  QMenu* CopyMenu() const noexcept { return menu_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return AdjustHeightToWidth; }
  int heightForWidth(int width) const override { return width; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // Screen readers: the current cell is the focus inside the map while the map has it.
  void AnnounceCurrentCell();
  std::int32_t CellAt(const QPoint& point) const;
  void Press(QMouseEvent* event, bool doubleClick);
  void CopySelected(int format);

  QColor CellColour(const TCharMapCell& cell) const;

  CharMapModel model_;
  QMenu* menu_ = nullptr;
  TCharMapColors colors_;
  bool longStringsSmaller_ = true;
};

class TCharMapDialog : public gui::TDialog {
 public:
  TCharMapDialog(std::int32_t codePage, bool showCodePageCombo, bool showInput, QWidget* parent = nullptr);

  std::int32_t CodePage() const noexcept { return codePage_; }
  TCharMap* CharMap() const noexcept { return charMap_; }
  TCodePageComboBoxSpr* CodePageCombo() const noexcept { return combo_; }
  QLineEdit* SearchEdit() const noexcept { return search_; }
  QLabel* InfoLabel() const noexcept { return info_; }

  // Searches the text in the map; colours the field light red when nothing is found.
  void SearchChanged();

 private:
  std::int32_t codePage_;
  TCharMap* charMap_ = nullptr;
  TCodePageComboBoxSpr* combo_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLabel* info_ = nullptr;
};

// Shows the character map tool modally for the code page (the main window's Tools menu:
// 65001 with combo box and search field; the combo box menu: its page without both).
void ShowCharMapDialog(std::int32_t codePage, bool showCodePageCombo, bool showInput, QWidget* parent = nullptr);

// The search field's hint: the three lines of input help.
std::string CharSearchHint();

}  // namespace orv
