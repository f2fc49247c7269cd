/*
 * Keeps the state of a 256-cell code page grid and turns clicks, keys and searches into changes of
 * that state. The level shown is the byte prefix in prefix_: entering or leaving a sequence edits
 * the prefix and calls Rebuild, which refills cells_ and drops all marks, so a selection must be
 * set again afterwards. currentCell_ is the starting point for arrow keys, shift ranges and drags,
 * with -1 for none. The text methods only read the cells, and the line-based copy formats share
 * the loop in JoinSelected.
 */
#include "charmap/charmap_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "codepages/catalogue.h"
#include "platform/utf8.h"

namespace orv {

namespace {

constexpr const char* kHexDigits = "0123456789ABCDEF";

// The high four bits give the first digit and the low four the second, so 0xE2 becomes "E2". The
// result is two characters long for any byte, which CornerLabel relies on.
std::string HexByte(std::uint8_t b) {
  return {kHexDigits[b >> 4], kHexDigits[b & 0x0F]};
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A decimal integer with an optional sign that fits 32 bits.
bool ParseDecimal(std::string_view text, std::int64_t& value) {
  std::size_t i = 0;
  bool negative = false;
  // The comparison reads the sign and the increment steps past it, so a lone "+" or "-" then fails
  // the length check below.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Checking after every digit keeps v far from 64-bit overflow however long the input is.
    // 0x80000000 itself is let through here because it is valid with a minus sign; the range check
    // after the loop rejects it without one.
    if (v > 0x80000000LL) return false;
  }
  if (negative) v = -v;
  if (v > 0x7FFFFFFF || v < -0x80000000LL) return false;
  // Written only on success, so a caller's preset value survives a failed parse; SearchCharacter
  // depends on that for its -1.
  value = v;
  return true;
}

// Hexadecimal digits, with "#" allowed only as the first character.
bool ParseHex(std::string_view text, std::int64_t& value) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  if (text.empty()) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (!IsHexDigit(c)) return false;
    // Above this limit another factor of 16 would push bits out of the 64-bit value. Once v is all
    // ones each later digit lands here again, so the number stays too large while the remaining
    // characters are still checked.
    if (v > 0x0FFFFFFFFFFFFFFFULL) {
      v = ~0ULL;  // too large for any code point
      continue;
    }
    // Setting bit 0x20 folds upper case to lower case: 'A' (0x41) becomes 'a' (0x61) and yields
    // 10. IsHexDigit has already excluded other characters.
    v = v * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  // Clamping keeps a value with the top bit set from turning negative; IsScalarValue then rejects
  // it as too large.
  value = v > 0x7FFFFFFFFFFFFFFFULL ? INT64_MAX : static_cast<std::int64_t>(v);
  return true;
}

// Surrogates D800-DFFF are excluded because they are no characters of their own and have no valid
// UTF-8 form. FFFE and FFFF pass and get special treatment in SearchCharacter.
bool IsScalarValue(std::int64_t n) {
  return n >= 0 && n <= 0x10FFFF && !(n >= 0xD800 && n <= 0xDFFF);
}

}  // namespace

// With a width of 171 a column is 10 pixels wide, so x = 25 falls in grid column 2. The last
// pixel, x = 170, would give 17 and is clamped to 16, and points outside the map land in the
// nearest box. Grid column 2, row 1 is cell 1.
std::int32_t CharMapCellAtPoint(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  const double cw = (width - 1) / 17.0;
  const double ch = (height - 1) / 17.0;
  // A map one pixel wide or high, or smaller, has no boxes to divide by, so it reports the corner
  // code.
  if (cw <= 0 || ch <= 0) return -100;
  const auto c = std::clamp(static_cast<std::int32_t>(x / cw), 0, 16);
  const auto r = std::clamp(static_cast<std::int32_t>(y / ch), 0, 16);
  // Column 0 is tested first, so the corner (row 0, column 0) gives -100 and never -200.
  if (c == 0) return r - 100;
  if (r == 0) return c - 200;
  return (r - 1) * 16 + (c - 1);
}

// The right edge is computed by the same formula as the next column's left edge, and likewise for
// rows, so neighbouring boxes share an edge and rounding leaves no gap between them.
CharMapBox CharMapGridBox(std::int32_t column, std::int32_t row, std::int32_t width, std::int32_t height) {
  const double cw = (width - 1) / 17.0;
  const double ch = (height - 1) / 17.0;
  auto near = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
  return {near(column * cw), near(row * ch), near((column + 1) * cw), near((row + 1) * ch)};
}

CharMapModel::CharMapModel() {
  SetCodePage(0);
}

void CharMapModel::SetCodePage(std::int32_t codePage) {
  // The constructor passes 0, which codePage_ already holds; the test for empty cells is what lets
  // that first call through to the build.
  if (codePage == codePage_ && !cells_.empty()) return;
  codePage_ = codePage;
  codePageName_ = GetCodePageIsoName(codePage, true, true);
  byteLengthClass_ = GetCodePageByteLength(codePage);
  // Must follow the byte length class and precede Rebuild, which decodes only up to this limit.
  maxByte_ = MaxByteOfClass(byteLengthClass_);
  prefix_.clear();
  hexEntryPending_ = false;
  Rebuild();
}

// The cells are derived from these four values, so this has to run after any of them changes. It
// also clears the Selected and Highlighted marks but leaves currentCell_ alone.
void CharMapModel::Rebuild() {
  RebuildCells(codePage_, byteLengthClass_, maxByte_, prefix_, cells_);
}

// The wrap lets the arrow keys pass currentCell_ - 1 or + 1 unchecked: on a 7-bit page -1 becomes
// 127 and 128 becomes 0.
void CharMapModel::SelectCell(std::int32_t index, bool clearOthers) {
  if (clearOthers) ClearSelection();
  if (index < 0) index = maxByte_;
  if (index > maxByte_) index = 0;
  cells_[static_cast<std::size_t>(index)].Selected = true;
  currentCell_ = index;
  // Raised last, so a handler already sees the new mark and current cell.
  if (OnSelectChar) OnSelectChar(index);
}

void CharMapModel::ClearSelection() {
  for (TCharMapCell& cell : cells_) cell.Selected = false;
}

void CharMapModel::SelectAll() {
  for (std::int32_t i = 0; i <= maxByte_; ++i) cells_[static_cast<std::size_t>(i)].Selected = true;
}

// The indexes may come in either order and are clipped to 0-255, not to maxByte_. currentCell_
// does not move, so a shift click keeps its starting point.
void CharMapModel::MarkRange(std::int32_t from, std::int32_t to, bool selected) {
  if (from > to) std::swap(from, to);
  for (std::int32_t i = std::max(from, 0); i <= std::min(to, 255); ++i)
    cells_[static_cast<std::size_t>(i)].Selected = selected;
}

void CharMapModel::SetSelected(std::int32_t index, bool selected) {
  if (InCells(index)) cells_[static_cast<std::size_t>(index)].Selected = selected;
}

// Drag marks live in Highlighted, apart from Selected, so the existing selection is untouched
// while the pointer moves.
void CharMapModel::HighlightRange(std::int32_t from, std::int32_t to) {
  ClearHighlight();
  if (from > to) std::swap(from, to);
  for (std::int32_t i = std::max(from, 0); i <= std::min(to, 255); ++i)
    cells_[static_cast<std::size_t>(i)].Highlighted = true;
}

void CharMapModel::ClearHighlight() {
  for (TCharMapCell& cell : cells_) cell.Highlighted = false;
}

void CharMapModel::EnterSequence(std::int32_t index) {
  // The kind check keeps prefix_ limited to bytes that can be followed by more; other cells are
  // ignored.
  if (!InCells(index) || cells_[static_cast<std::size_t>(index)].Kind != kCellSequenceStart) return;
  prefix_.push_back(static_cast<std::uint8_t>(index));
  Rebuild();
  // The rebuild dropped the marks, so the current cell is marked again on the new level and
  // reported, since its meaning has changed with the prefix.
  if (InCells(currentCell_)) {
    cells_[static_cast<std::size_t>(currentCell_)].Selected = true;
    if (OnSelectChar) OnSelectChar(currentCell_);
  }
}

void CharMapModel::LeaveSequence() {
  if (prefix_.empty()) return;
  // Read before the pop, so that after the rebuild the selection returns to the byte that had been
  // opened.
  const std::uint8_t b = prefix_.back();
  prefix_.pop_back();
  Rebuild();
  SelectCell(b, false);
}

bool CharMapModel::GoToByteSequence(const TByteArray& bytes) {
  if (bytes.empty()) return false;
  // All bytes but the last become the level and the last one the cell: E2 82 AC opens level E2 82
  // and selects cell AC.
  prefix_.assign(bytes.begin(), bytes.end() - 1);
  Rebuild();
  SelectCell(bytes.back(), true);
  return true;
}

bool CharMapModel::SearchCharacter(std::string_view input) {
  if (input.empty()) return false;
  std::int64_t n = -1;
  std::string text;
  // A single character is taken literally, so "5" looks for the digit five. Longer input is tried
  // as a number first.
  if (utf8::Length(input) > 1) {
    std::string work(input);
    // All prefixes become "#", which ParseDecimal refuses, so "0x41" can only be read as
    // hexadecimal. Without a prefix decimal wins: "41" is U+0029, while "4A" fails as decimal and
    // is U+004A.
    if (work.starts_with("U+") || work.starts_with("u+") || work.starts_with("0x")) work.replace(0, 2, "#");
    bool numeric = ParseDecimal(work, n);
    if (!numeric) numeric = ParseHex(work, n);
    if (numeric) {
      if (!IsScalarValue(n)) return false;
      text = utf8::Encode(static_cast<char32_t>(n));
    } else {
      // Text that is no number is searched by its first character only.
      text = std::string(utf8::Copy(input, 0, 1));
    }
    if (text.empty()) return false;
  } else {
    text = std::string(input);
  }
  if (!CanStoreText(codePage_, text)) return false;
  TByteArray bytes = EncodeTextToBytes(text, codePage_, false);
  // n is still -1 unless a number was typed, so these fixed byte sequences apply only to typed
  // code points. In UTF-7, FFFF is "+//8" and FFFE is "+//4", the base64 digits of their 16 bits
  // after the plus sign.
  if (n == 0xFFFF) {
    if (codePage_ == 1200 || codePage_ == 1201 || codePage_ == 13489 || codePage_ == 13491) bytes = {0xFF, 0xFF};
    if (codePage_ == kCodePageUtf7) bytes = {0x2B, 0x2F, 0x2F, 0x38};
  } else if (n == 0xFFFE) {
    if (codePage_ == 1200 || codePage_ == 13491) bytes = {0xFE, 0xFF};
    if (codePage_ == 1201 || codePage_ == 13489) bytes = {0xFF, 0xFE};
    if (codePage_ == kCodePageUtf7) bytes = {0x2B, 0x2F, 0x2F, 0x34};
  }
  // An empty encoding of code point 0 is replaced by the single byte 00, so NUL can be found.
  if (bytes.empty() && n == 0) bytes = {0x00};
  if (bytes.empty()) return false;
  return GoToByteSequence(bytes);
}

bool CharMapModel::MouseDown(std::int32_t i, bool shift, bool ctrl, bool doubleClick) {
  if (i == -100) {
    LeaveSequence();
    return false;
  }
  // Takes in the row and column labels, which are negative codes, and on 7-bit pages the cells
  // 128-255.
  if (i < 0 || i > maxByte_) {
    ClearSelection();
    return false;
  }
  TCharMapCell& cell = cells_[static_cast<std::size_t>(i)];
  const bool keepOthers = MultiSelect && ctrl;
  if (doubleClick) {
    // Set before EnterSequence, which marks whatever currentCell_ names on the new level. An
    // earlier single press may also have cleared the mark and the current cell.
    currentCell_ = i;
    cell.Selected = true;
    if (cell.Kind == kCellCharacter) return true;
    if (cell.Kind == kCellSequenceStart) EnterSequence(i);
    return false;
  }
  // The range starts at currentCell_, which stays put, so another shift click measures from the
  // same cell. Ctrl adds the range to the existing marks.
  if (MultiSelect && shift && InCells(currentCell_)) {
    if (!ctrl) ClearSelection();
    if (i != currentCell_) MarkRange(currentCell_, i, true);
    return false;
  }
  if (!cell.Selected) {
    if (!keepOthers) ClearSelection();
    // Other marks were already handled above, hence false; going through SelectCell also raises
    // the event.
    SelectCell(i, false);
  } else if (cell.Kind != kCellSequenceStart) {
    if (!keepOthers) ClearSelection();
    cell.Selected = false;
    // With no current cell, MouseMove and MouseUp return early, so a press that deselects cannot
    // start a drag.
    currentCell_ = -1;
  }
  return false;
}

bool CharMapModel::MouseMove(std::int32_t i, bool leftHeld) {
  // Staying on the same cell returns false, which spares the caller a needless redraw.
  if (!leftHeld || !MultiSelect || i < 0 || i > maxByte_ || i == dragCell_ || i == currentCell_ || currentCell_ == -1)
    return false;
  HighlightRange(currentCell_, i);
  dragCell_ = i;
  return true;
}

void CharMapModel::MouseUp(std::int32_t i, bool leftButton) {
  // Runs before the checks below, so the drag marks disappear even when the release is outside the
  // cells or from another button.
  if (dragCell_ != -1) {
    ClearHighlight();
    dragCell_ = -1;
  }
  if (i < 0 || i > maxByte_ || !MultiSelect || !leftButton || i == currentCell_ || currentCell_ == -1) return;
  for (std::int32_t k = std::min(currentCell_, i); k <= std::max(currentCell_, i); ++k) SelectCell(k, false);
  currentCell_ = i;
}

bool CharMapModel::HandleKey(CharMapKey key, bool ctrl, bool shift, std::int32_t digit) {
  const bool clear = !ctrl;
  const std::int32_t rowSpan = maxByte_ + 1;
  switch (key) {
    case CharMapKey::Left:
      SelectCell(currentCell_ - 1, clear);
      return true;
    case CharMapKey::Right:
      SelectCell(currentCell_ + 1, clear);
      return true;
    case CharMapKey::Up: {
      std::int32_t n = currentCell_ - 16;
      // On a 256-cell page cell 5 gives -11 + 256 = 245, which is F5, still column 5. Down
      // reverses it: 245 + 16 - 256 = 5.
      if (n < 0) n += rowSpan;  // the same column in the last row
      SelectCell(n, clear);
      return true;
    }
    case CharMapKey::Down: {
      std::int32_t n = currentCell_ + 16;
      if (n > maxByte_) n -= rowSpan;  // the same column in the first row
      SelectCell(n, clear);
      return true;
    }
    case CharMapKey::Tab: {
      const std::int32_t n = FindNextAssignedCell(currentCell_, shift);
      // -1 means no cell is assigned; SelectCell would wrap it to the last cell, so it is filtered
      // out here.
      if (n >= 0) SelectCell(n, clear);
      return true;
    }
    case CharMapKey::Home:
    case CharMapKey::Zero:
      SelectCell(0, true);
      return false;
    case CharMapKey::End:
      SelectCell(maxByte_, true);
      return false;
    case CharMapKey::Enter:
      EnterSequence(currentCell_);
      return false;
    case CharMapKey::Backspace:
      LeaveSequence();
      return false;
    case CharMapKey::SelectAll:
      SelectAll();
      return false;
    case CharMapKey::Copy:
      return false;  // the widget copies CopyCharactersText
    case CharMapKey::HexDigit:
      if (digit < 1 || digit > 15) return false;
      // The first digit picks the row and the second is added to the current cell: 4 selects cell
      // 0x40, then 1 selects 0x41.
      if (!hexEntryPending_) {
        SelectCell(digit * 16, true);
        hexEntryPending_ = true;
      } else {
        SelectCell(currentCell_ + digit, true);
        hexEntryPending_ = false;
      }
      return false;
  }
  return false;
}

std::int32_t CharMapModel::FindNextAssignedCell(std::int32_t start, bool backwards) const {
  auto assigned = [&](std::int32_t i) { return cells_[static_cast<std::size_t>(i)].Kind != kCellUnassigned; };
  if (!backwards) {
    // A start of -1 (no current cell) begins the scan at cell 0.
    for (std::int32_t i = std::max(start + 1, 0); i <= 255; ++i)
      if (assigned(i)) return i;
    if (start != 0)
      for (std::int32_t i = 1; i <= 255; ++i)
        if (assigned(i)) return i;
  } else {
    for (std::int32_t i = std::min(start - 1, 255); i >= 0; --i)
      if (assigned(i)) return i;
    if (start != 255)
      for (std::int32_t i = 254; i >= 0; --i)
        if (assigned(i)) return i;
  }
  return InCells(start) ? start : -1;  // nothing else assigned: stay
}

bool CharMapModel::IsCellAssigned(std::int32_t index) const {
  return InCells(index) && cells_[static_cast<std::size_t>(index)].Kind != kCellUnassigned;
}

bool CharMapModel::HasSelectedCharacters() const {
  if (currentCell_ == -1) return false;
  return std::any_of(cells_.begin(), cells_.end(),
                     [](const TCharMapCell& c) { return c.Selected && c.Kind == kCellCharacter; });
}

std::string CharMapModel::GetPrefixText(std::string_view separator) const {
  std::string text;
  for (std::uint8_t b : prefix_) {
    text += HexByte(b);
    // The separator also follows the last byte, so GetByteSequenceText can append its own byte
    // directly: "E2 82 " plus "AC".
    text += separator;
  }
  return text;
}

std::string CharMapModel::GetByteSequenceText(std::int32_t index) const {
  return GetPrefixText(" ") + HexByte(static_cast<std::uint8_t>(index));
}

std::string CharMapModel::GetCellDescription(std::int32_t index) const {
  std::string text = GetByteSequenceText(index) + ": ";
  if (!IsCellAssigned(index)) return text + "NOT ASSIGNED";
  const TCharMapCell& cell = cells_[static_cast<std::size_t>(index)];
  text += cell.CodePointText;
  // The dash appears only between two non-empty parts, so a cell with just a name or just code
  // points gets no stray separator.
  if (!cell.CodePointText.empty() && !cell.Name.empty()) text += " - ";
  return text + cell.Name;
}

std::string CharMapModel::GetCellReading(std::int32_t index) const {
  if (!InCells(index)) return {};
  const TCharMapCell& cell = cells_[static_cast<std::size_t>(index)];
  if (cell.Kind != kCellCharacter || cell.DisplayText.empty()) return GetCellDescription(index);
  return cell.DisplayText + ", " + GetCellDescription(index);
}

std::string CharMapModel::GetCodePointText(std::int32_t index) const {
  return InCells(index) ? cells_[static_cast<std::size_t>(index)].CodePointText : std::string();
}

std::string CharMapModel::GetCharacterName(std::int32_t index) const {
  return InCells(index) ? cells_[static_cast<std::size_t>(index)].Name : std::string();
}

std::string CharMapModel::CornerLabel() const {
  if (prefix_.empty()) return {};
  std::string text = GetPrefixText("");
  // Without a separator each byte takes two characters, so this drops the last byte: "E282"
  // becomes "E2". One level down nothing remains and the label is just "..".
  text.resize(text.size() - 2);
  return text + "..";
}

std::string CharMapModel::RowLabel(std::int32_t row) const {
  // The mask keeps the index within the 16 digits; row 8 after E2 82 gives "E2828".
  return GetPrefixText("") + kHexDigits[row & 0x0F];
}

std::string CharMapModel::GetHint(std::int32_t place) const {
  if (place == -100) return codePageName_;
  // Row codes -99 to -84 map to digits 0 to F: -99 + 100 - 1 = 0. Column codes -199 to -184 work
  // the same way with 200.
  if (place > -100 && place < -83) return GetPrefixText(" ") + kHexDigits[(place + 100 - 1) & 0x0F] + "..";
  if (place > -200 && place < -183) return std::string("..") + kHexDigits[(place + 200 - 1) & 0x0F];
  if (!InCells(place)) return {};
  const TCharMapCell& cell = cells_[static_cast<std::size_t>(place)];
  switch (cell.Kind) {
    case kCellCharacter:
      return cell.Name.empty() ? cell.CodePointText : cell.CodePointText + " - " + cell.Name;
    case kCellSequenceStart:
      return prefix_.empty() ? "<multi byte sequence start>" : "<multi byte sequence>";
    case kCellContinuation:
      return "<multi byte sequence continuation byte>";
    default:
      return "<not assigned>";
  }
}

std::string CharMapModel::JoinSelected(
    const std::function<std::string(std::int32_t, const TCharMapCell&)>& line) const {
  std::string text;
  // Tracked separately from text, because the first line may be empty, for example for a character
  // without a name, and must still be followed by a line break.
  bool any = false;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(cells_.size()); ++i) {
    const TCharMapCell& cell = cells_[static_cast<std::size_t>(i)];
    if (!cell.Selected || cell.Kind != kCellCharacter) continue;
    if (any) text += "\r\n";
    text += line(i, cell);
    any = true;
  }
  return text;
}

// Joins the characters without line breaks, unlike the other copy formats.
std::string CharMapModel::CopyCharactersText() const {
  std::string text;
  for (const TCharMapCell& cell : cells_)
    if (cell.Selected && cell.Kind == kCellCharacter) text += cell.Text;
  return text;
}

std::string CharMapModel::CopyCodePointsHexText() const {
  return JoinSelected([](std::int32_t, const TCharMapCell& c) { return c.CodePointText; });
}

std::string CharMapModel::CopyCodePointsDecimalText() const {
  return JoinSelected([](std::int32_t, const TCharMapCell& c) {
    std::string line;
    for (std::size_t k = 0; k < c.CodePoints.size(); ++k) {
      if (k > 0) line += ' ';
      // Code points are held as signed 32-bit values; the cast prints a stored -1 as 4294967295
      // instead of a negative number.
      line += std::to_string(static_cast<std::uint32_t>(c.CodePoints[k]));
    }
    return line;
  });
}

std::string CharMapModel::CopyByteSequencesText() const {
  return JoinSelected([this](std::int32_t i, const TCharMapCell&) { return GetByteSequenceText(i); });
}

std::string CharMapModel::CopyCharacterNamesText() const {
  return JoinSelected([](std::int32_t, const TCharMapCell& c) { return c.Name; });
}

}  // namespace orv
