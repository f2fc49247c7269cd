// The state and the drawing-free behaviour of the character map control: the code page, the
// level (sequence prefix) with its 256 cells, the current cell and the selection marks, the
// keyboard actions, the search for a character, and the texts of descriptions, hints, labels
// and the copy formats. The widget draws the cells, maps points to cells and passes keys and
// clicks on. Belongs to one thread (the GUI thread of its widget).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "charmap/cells.h"
#include "textfiles/dispatch.h"

namespace orv {

// Keys the map handles itself.
enum class CharMapKey : std::int32_t {
  Left,
  Right,
  Up,
  Down,
  Tab,
  Home,
  Zero,  // 0 on the main row or the number pad
  End,
  Enter,  // also Space
  Backspace,
  HexDigit,   // 1-9, A-F: the digit is passed along
  SelectAll,  // Ctrl+A or Meta+A alone
  Copy,       // Ctrl+C or Meta+C alone
};

// Grid geometry of a map of width x height pixels (17 x 17 boxes, headers in row and column 0).
struct CharMapBox {
  std::int32_t Left, Top, Right, Bottom;
};
// The cell 0-255 under a point, or a header code: -100 the corner, -100 + r the label of row
// r (1-16), -200 + c the label of column c (1-16).
std::int32_t CharMapCellAtPoint(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// The box of grid column c and row r (0-16), each edge rounded to the nearest pixel.
CharMapBox CharMapGridBox(std::int32_t column, std::int32_t row, std::int32_t width, std::int32_t height);

class CharMapModel {
 public:
  // Raised with the index of a cell that became selected through SelectCell.
  using SelectCharEvent = std::function<void(std::int32_t position)>;

  CharMapModel();  // code page 0 (US-ASCII), level 0, nothing selected

  // A new id (or the first call) empties the level and rebuilds the cells; CurrentCell stays.
  void SetCodePage(std::int32_t codePage);
  std::int32_t CodePage() const noexcept { return codePage_; }
  const std::string& CodePageName() const noexcept { return codePageName_; }  // "UTF-8"
  std::int32_t ByteLengthClass() const noexcept { return byteLengthClass_; }
  std::int32_t MaxByte() const noexcept { return maxByte_; }
  const TByteArray& SequencePrefix() const noexcept { return prefix_; }
  const TCharMapping& Cells() const noexcept { return cells_; }
  std::int32_t CurrentCell() const noexcept { return currentCell_; }
  void SetCurrentCell(std::int32_t index) noexcept { currentCell_ = index; }

  bool MultiSelect = true;
  SelectCharEvent OnSelectChar;

  // Selection. An index below 0 wraps to MaxByte, one above MaxByte to 0.
  void SelectCell(std::int32_t index, bool clearOthers);
  void ClearSelection();
  void SelectAll();  // cells 0 to MaxByte
  // Marks (without events) every cell between the two indexes, both included.
  void MarkRange(std::int32_t from, std::int32_t to, bool selected);
  void SetSelected(std::int32_t index, bool selected);
  // Sets the drag marks on from..to (clearing the others); ClearHighlight removes them.
  void HighlightRange(std::int32_t from, std::int32_t to);
  void ClearHighlight();

  // Levels.
  void EnterSequence(std::int32_t index);  // only for a sequence-start cell
  void LeaveSequence();                    // only below level 0
  [[nodiscard]] bool GoToByteSequence(const TByteArray& bytes);

  // Goes to the bytes of the character the input names (a single character, a decimal code
  // point, or a hexadecimal one with #, U+, u+ or 0x); false when nothing was found, the map
  // then stays as it was. Code points outside 0-10FFFF and surrogates find nothing.
  [[nodiscard]] bool SearchCharacter(std::string_view input);

  // Mouse, with i the cell or header code under the pointer (the corner -100, row labels
  // -100 + r, column labels -200 + c). A left or middle press; true when a double click on a
  // character cell asks the widget to copy the selected characters.
  bool MouseDown(std::int32_t i, bool shift, bool ctrl, bool doubleClick);
  // Moving with the left button held marks the dragged range; true when the marks changed.
  bool MouseMove(std::int32_t i, bool leftHeld);
  // Releasing: ends a drag and, for the left button, selects the range from the current cell.
  void MouseUp(std::int32_t i, bool leftButton);
  std::int32_t DragCell() const noexcept { return dragCell_; }

  // Keyboard: runs the key's action; true when the key is consumed (arrows and Tab).
  bool HandleKey(CharMapKey key, bool ctrl, bool shift, std::int32_t digit = 0);

  // The first assigned cell after start (backwards: before it), searching once more from the
  // other end; start itself when no other cell is assigned (-1 when none is).
  std::int32_t FindNextAssignedCell(std::int32_t start, bool backwards) const;

  // Texts.
  bool IsCellAssigned(std::int32_t index) const;
  bool HasSelectedCharacters() const;
  std::string GetByteSequenceText(std::int32_t index) const;  // "C3 A4"
  std::string GetPrefixText(std::string_view separator) const;
  std::string GetCellDescription(std::int32_t index) const;  // "E2 82 AC: U+20AC - EURO SIGN"
  // What a screen reader reads for a cell: a character cell's character as drawn, then its
  // description ("\u20AC, E2 82 AC: U+20AC - EURO SIGN"); any other cell its description
  // ("80: NOT ASSIGNED").
  std::string GetCellReading(std::int32_t index) const;
  std::string GetCodePointText(std::int32_t index) const;
  std::string GetCharacterName(std::int32_t index) const;
  // Hints: the corner (-100), row labels (-100 + r), column labels (-200 + c) and cells.
  std::string GetHint(std::int32_t place) const;
  std::string CornerLabel() const;               // "" at level 0, "E2.." after E2 82
  std::string RowLabel(std::int32_t row) const;  // row 0-15: "4", "E2828"
  // The copy formats of the selected character cells (empty when nothing qualifies).
  std::string CopyCharactersText() const;
  std::string CopyCodePointsHexText() const;
  std::string CopyCodePointsDecimalText() const;
  std::string CopyByteSequencesText() const;
  std::string CopyCharacterNamesText() const;

 private:
  void Rebuild();
  bool InCells(std::int32_t index) const noexcept { return index >= 0 && index < 256 && !cells_.empty(); }
  std::string JoinSelected(const std::function<std::string(std::int32_t, const TCharMapCell&)>& line) const;

  std::int32_t codePage_ = 0;
  std::string codePageName_;
  std::int32_t byteLengthClass_ = 0;
  std::int32_t maxByte_ = 127;
  TCharMapping cells_;
  TByteArray prefix_;
  std::int32_t currentCell_ = -1;
  std::int32_t dragCell_ = -1;
  bool hexEntryPending_ = false;
};

}  // namespace orv
