/*
 * Draws the 256 cells held by the model and turns Qt input into model calls: a mouse point becomes
 * a cell index through CellAt, a key becomes a CharMapKey, and a repaint then shows what the model
 * changed. The model reports a selection through OnSelectChar, which repaints, tells the screen
 * reader and then calls the owner's handler. Cell i stands in grid column i % 16 + 1 and row i /
 * 16 + 1, because column 0 and row 0 are the headers; painting and the accessible rectangles share
 * this rule. The dialog connects an optional search field and code page combo box, and an info
 * line, to one map, and its handlers need the map and the line to exist before they run.
 */
#include "charmap/widgets/char_map.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "charmap/widgets/codepage_combo_box.h"
#include "codepages/catalogue.h"
#include "controls/canvas_text.h"
#include "i18n/lang.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"

namespace orv {

namespace {

// Shades 1 to 7 of sequence-start cells, plain and selected.
constexpr QRgb kShades[7] = {0x95C996, 0xA0D3A0, 0xAADDAA, 0xB3E8B3, 0xC4F0C4, 0xD1F7D1, 0xDDFFDD};
// Must stay parallel to kShades: CellColour reads both with the index Shade - 1.
constexpr QRgb kHighlightedShades[7] = {0x8ABA8B, 0x94C494, 0x9CCB9C, 0xA7D9A7, 0xB8E1B8, 0xC4E8C4, 0xD0F0D0};
constexpr QRgb kSearchFailed = 0xFFE3E6;

// Text centred in the box of one cell whose top left corner is (x, y).
void DrawInBox(QPainter& painter, int x, int y, int w, int h, const QString& text) {
  // The box is moved one pixel to the right with its width kept, so the centring is relative to
  // the area after the left grid line.
  painter.drawText(QRect(x + 1, y, w, h), Qt::AlignCenter, text);
}

// Writes the low eight bits as two upper-case digits: 10 gives "0A", 255 gives "FF". Higher bits
// are dropped, so 256 would give "00".
std::string Hex2(int value) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[(value >> 4) & 15], digits[value & 15]};
}

// What a screen reader meets in the map: a table of 16 x 16 cells, each named by what it
// holds (CharMapModel::GetCellReading), the current one the focus inside the map.
class TCharMapCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // The map is held by a QPointer because an accessibility client can still hold this interface
  // after the widget is gone; the methods that read the map test it first.
  TCharMapCellAccessible(TCharMap* map, int index) : map_(map), index_(index) {}

  bool isValid() const override { return !map_.isNull(); }
  // A cell is no QObject, so Qt cannot find its interface by object. TCharMapAccessible therefore
  // registers it and keeps the id.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    QAccessibleInterface* p = parent();
    return p != nullptr ? p->window() : nullptr;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(map_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (map_.isNull() || t != QAccessible::Name) return {};
    return gui::ToQ(map_->Model().GetCellReading(index_));
  }
  void setText(QAccessible::Text, const QString&) override {}
  // Screen rectangle of the cell. Index 35 lies in grid column 35 % 16 + 1 = 4 and row 35 / 16 + 1
  // = 3, the + 1 stepping over the headers. The box is computed from the present widget size, so
  // it follows a resize without any notice.
  QRect rect() const override {
    if (map_.isNull()) return {};
    const CharMapBox box = CharMapGridBox(index_ % 16 + 1, index_ / 16 + 1, map_->width(), map_->height());
    return QRect(map_->mapToGlobal(QPoint(box.Left, box.Top)), map_->mapToGlobal(QPoint(box.Right, box.Bottom)));
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (map_.isNull()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    s.selected = isSelected();
    s.focused = map_->hasFocus() && map_->Model().CurrentCell() == index_;
    s.invisible = !map_->isVisible();
    return s;
  }
  // The cast is needed because the table cell interface is a second base class with its own
  // address; returning plain this as void* would hand Qt the wrong pointer.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }

  bool isSelected() const override {
    if (map_.isNull()) return false;
    const TCharMapping& cells = map_->Model().Cells();
    // The index is checked against the list because the model's cell list is not assumed to hold
    // 256 entries, as in paintEvent.
    return index_ < static_cast<int>(cells.size()) && cells[static_cast<std::size_t>(index_)].Selected;
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return index_ % 16; }
  int rowIndex() const override { return index_ / 16; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  QPointer<TCharMap> map_;
  int index_;
};

// The table that owns the cell interfaces. Child index, model cell index and row * 16 + column are
// the same number throughout, which is what lets AnnounceCurrentCell name a cell by its index
// alone.
class TCharMapAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TCharMapAccessible(TCharMap* map) : QAccessibleWidget(map, QAccessible::Table) {}
  ~TCharMapAccessible() override {
    // Registered interfaces live in Qt's accessibility cache until they are deleted by id. An id
    // of 0 marks a cell that no client has asked for.
    for (QAccessible::Id id : cells_)
      if (id != 0) QAccessible::deleteAccessibleInterface(id);
  }

  // The static cast holds because CharMapAccessibleFactory creates this class for a TCharMap and
  // nothing else.
  TCharMap* Map() const { return static_cast<TCharMap*>(widget()); }
  int childCount() const override { return 256; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= 256) return nullptr;
    QAccessible::Id& id = cells_[static_cast<std::size_t>(index)];
    // A cell interface is made at the first request and found by its id afterwards, so a client
    // gets the same object for the same cell and a map that is never read creates none.
    if (id == 0) id = QAccessible::registerAccessibleInterface(new TCharMapCellAccessible(Map(), index));
    return QAccessible::accessibleInterface(id);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Compares with the interfaces already created and makes no new ones: a cell that child() has
    // not handed out cannot be the one asked for.
    for (std::size_t i = 0; i < cells_.size(); ++i)
      if (cells_[i] != 0 && QAccessible::accessibleInterface(cells_[i]) == child) return static_cast<int>(i);
    return -1;
  }
  // Null without keyboard focus or with a current cell outside 0 to 255, so the reader then stays
  // on the map as a whole.
  QAccessibleInterface* focusChild() const override {
    const std::int32_t current = Map()->Model().CurrentCell();
    return Map()->hasFocus() && current >= 0 && current < 256 ? child(current) : nullptr;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // The client gives screen coordinates, while CharMapCellAtPoint works within the widget. A
    // result outside 0 to 255 is no cell and gives null.
    const QPoint at = Map()->mapFromGlobal(QPoint(x, y));
    const std::int32_t cell = CharMapCellAtPoint(at.x(), at.y(), Map()->width(), Map()->height());
    return cell >= 0 && cell < 256 ? child(cell) : nullptr;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    // Row 2, column 3 is child 35. Both parts are checked separately, since row 0 with column 16
    // would otherwise pass as the first cell of row 1.
    return row >= 0 && row < 16 && column >= 0 && column < 16 ? child(row * 16 + column) : nullptr;
  }
  int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> selected;
    const TCharMapping& cells = Map()->Model().Cells();
    for (std::size_t i = 0; i < cells.size() && i < 256; ++i)
      if (cells[i].Selected) selected.push_back(child(static_cast<int>(i)));
    return selected;
  }
  // Columns stand for the low hex digit: column 10 gives "0A", of which the second character is
  // kept, so the description is "..A".
  QString columnDescription(int column) const override { return gui::ToQ(".." + Hex2(column).substr(1)); }
  int columnCount() const override { return 16; }
  int rowCount() const override { return 16; }
  QString rowDescription(int row) const override { return gui::ToQ(Map()->Model().RowLabel(row) + ".."); }
  // Selection is reported by cell. Rows and columns as a whole count as unselected, and requests
  // to select or unselect them are refused with false.
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  // Mutable because child() is const in Qt's interface but fills this cache. The braces set all
  // ids to 0, the mark for "not created yet".
  mutable std::array<QAccessible::Id, 256> cells_{};
};

// Qt offers objects of many classes here. The cast decides and not the class name: TCharMap
// carries no Q_OBJECT, so the name Qt passes is that of a base class. Null leaves the object to
// Qt's other factories.
QAccessibleInterface* CharMapAccessibleFactory(const QString&, QObject* object) {
  auto* map = dynamic_cast<TCharMap*>(object);
  return map != nullptr ? new TCharMapAccessible(map) : nullptr;
}

}  // namespace

// Background of a cell by its kind and by whether it is selected or highlighted, two states that
// look the same. A shade counts for sequence starts only: shade 3 reads entry 2, 0xAADDAA plain or
// 0x9CCB9C marked. A shade outside 1 to 7 falls back to the configurable colour, which also keeps
// the array index in range.
QColor TCharMap::CellColour(const TCharMapCell& cell) const {
  const bool marked = cell.Selected || cell.Highlighted;
  const bool shaded = cell.Shade >= 1 && cell.Shade <= 7;
  const TCharMapColors& c = colors_;
  switch (cell.Kind) {
    case kCellCharacter:
      return marked ? c.ColorHighlighted : c.ColorBackground;
    case kCellSequenceStart:
      if (marked) return shaded ? QColor(kHighlightedShades[cell.Shade - 1]) : c.ColorHighlightedMultiByteStart;
      return shaded ? QColor(kShades[cell.Shade - 1]) : c.ColorMultiByteStart;
    case kCellContinuation:
      return marked ? c.ColorHighlightedMultiByteContinuation : c.ColorMultiByteContinuation;
    default:
      return marked ? c.ColorHighlightedUnassigned : c.ColorUnassigned;
  }
}

void TCharMap::SetColors(const TCharMapColors& value) {
  if (value == colors_) return;
  colors_ = value;
  update();
}

void TCharMap::SetFontSizeLongStringsSmaller(bool value) {
  if (value == longStringsSmaller_) return;
  longStringsSmaller_ = value;
  update();
}

TCharMap::TCharMap(QWidget* parent) : QWidget(parent) {
  // A static local is initialised once per process, so the factory is installed with the first map
  // and not again for later ones.
  static const bool accessible = (QAccessible::installFactory(CharMapAccessibleFactory), true);
  (void)accessible;
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends move events only while a button is down, and the model would not
  // learn of the pointer passing over the cells.
  setMouseTracking(true);
  setAccessibleName(gui::ToQ(Lang(422)));
  // Tab stays in the map: a screen reader tells how to leave it.
  setAccessibleDescription(gui::ToQ(Lang(1252)));
  resize(256, 256);
  // The first page is loaded before the handler below is attached, so nothing is announced or
  // passed on during construction.
  model_.SetCodePage(0);
  model_.OnSelectChar = [this](std::int32_t position) {
    // The repaint is only queued here; the owner's handler runs last, after the map has announced
    // the cell.
    update();
    AnnounceCurrentCell();
    if (OnSelectChar) OnSelectChar(this, position);
  };
  menu_ = new QMenu(this);
  // "Copy selected Characters" ... "Copy selected Character Names" (texts 1214 to 1218).
  for (int tag = 1; tag <= 5; ++tag)
    connect(menu_->addAction(gui::ToQ(Lang(1213 + tag))), &QAction::triggered, this,
            [this, tag] { CopySelected(tag); });
}

void TCharMap::AnnounceCurrentCell() {
  const std::int32_t current = model_.CurrentCell();
  // Focus is required because a selection can also come from a search typed in another field;
  // announcing it then would pull the screen reader out of that field.
  if (!hasFocus() || current < 0 || current > 255) return;
  QAccessibleEvent event(this, QAccessible::Focus);
  // The child number is the cell index, which TCharMapAccessible::child resolves to the cell's
  // interface.
  event.setChild(current);
  QAccessible::updateAccessibility(&event);
}

void TCharMap::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Entering the map announces the widget first; this moves the reader on to the current cell.
  AnnounceCurrentCell();
}

void TCharMap::SetCodePage(std::int32_t codePage) {
  model_.SetCodePage(codePage);
  update();
}

bool TCharMap::SearchCharacter(std::string_view input) {
  // The repaint follows in both outcomes, so the display matches the model even if the search
  // failed.
  const bool found = model_.SearchCharacter(input);
  update();
  return found;
}

QSize TCharMap::sizeHint() const {
  return AdjustHeightToWidth ? QSize(width(), width()) : QSize(256, 256);
}

std::int32_t TCharMap::CellAt(const QPoint& point) const {
  return CharMapCellAtPoint(point.x(), point.y(), width(), height());
}

void TCharMap::paintEvent(QPaintEvent*) {
  // The loops below index cells 0 to 255 directly, so a list of any other size is not drawn.
  if (model_.Cells().size() != 256) return;
  const int w = width(), h = height();
  // The picture is built off screen and copied in one step, which avoids flicker. The pixmap is
  // sized in device pixels and told its ratio, so the code below keeps to widget coordinates: 256
  // wide at ratio 2 gives 512 real pixels.
  QPixmap bitmap(size() * devicePixelRatioF());
  bitmap.setDevicePixelRatio(devicePixelRatioF());
  bitmap.fill(colors_.ColorBackground);
  QPainter painter(&bitmap);
  QFont font = this->font();
  // Seventeen columns and rows share the size less one pixel for the closing edge. A width of 256
  // gives 255 / 17 = 15 per column.
  const double cw = (w - 1) / 17.0, ch = (h - 1) / 17.0;
  if (FontSize > 0) font.setPointSize(FontSize);
  painter.setFont(font);
  // Long abbreviations and the row labels of deeper levels are drawn smaller.
  QFont small = font;
  // The lower bound also matters for a font set in pixels, whose pointSize() is -1: a size below 1
  // is not valid for setPointSize.
  small.setPointSize(std::max(FontSizeAutoAdjustMin, font.pointSize() - 1));
  const auto& cells = model_.Cells();
  for (int i = 0; i < 256; ++i) {
    const TCharMapCell& cell = cells[i];
    const CharMapBox box = CharMapGridBox(i % 16 + 1, i / 16 + 1, w, h);
    const QRect rect(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
    // Unmarked character cells are skipped because the pixmap is already filled with their colour.
    if (cell.Kind != kCellCharacter || cell.Selected || cell.Highlighted) painter.fillRect(rect, CellColour(cell));
    QString text;
    bool reduced = false;
    if (cell.Kind == kCellCharacter) {
      text = gui::ToQ(cell.DisplayText);
      // Reduces a text only if it stands in for the character. Where DisplayText equals Text it is
      // the character itself and keeps the full size, whatever its length.
      reduced = longStringsSmaller_ && cell.DisplayText.size() > 3 && cell.DisplayText != cell.Text;
    } else if (cell.Kind == kCellSequenceStart) {
      // The dots show where further bytes belong: 0x81 as a sequence start reads "81..", as a
      // continuation "..81".
      text = gui::ToQ(Hex2(i) + "..");
    } else if (cell.Kind == kCellContinuation) {
      text = gui::ToQ(".." + Hex2(i));
    }
    // Cells of other kinds have no text and show their colour alone.
    if (text.isEmpty()) continue;
    if (reduced) painter.setFont(small);
    DrawInBox(painter, rect.left(), rect.top(), rect.width(), rect.height(), text);
    if (reduced) painter.setFont(font);
  }
  // The headers are filled after the cells and the grid lines are drawn last, since a later fill
  // would cover the lines.
  const int headerH = static_cast<int>(std::lround(ch)), headerW = static_cast<int>(std::lround(cw));
  painter.fillRect(0, 0, w, headerH, colors_.ColorHeader);
  painter.fillRect(0, 0, headerW, h, colors_.ColorHeader);
  // Number of bytes already entered. At the top level it is 0 and the corner stays empty.
  const int level = static_cast<int>(model_.SequencePrefix().size());
  if (level > 0) DrawInBox(painter, 0, 0, headerW, headerH, gui::ToQ(model_.CornerLabel()));
  for (int c = 1; c <= 16; ++c) {
    const CharMapBox box = CharMapGridBox(c, 0, w, h);
    DrawInBox(painter, box.Left, 0, box.Right - box.Left, headerH, QString::number(c - 1, 16).toUpper());
  }
  if (longStringsSmaller_ && level >= 2) {
    QFont labels = font;
    // Row labels grow with the level, so the font shrinks with it: from 10 points, level 2 gives
    // 10 - 2 - 1 = 7 and level 3 gives 6. The column labels are already drawn and keep the full
    // size.
    labels.setPointSize(std::max(FontSizeAutoAdjustMin, font.pointSize() - level - 1));
    painter.setFont(labels);
  }
  for (int r = 1; r <= 16; ++r) {
    const CharMapBox box = CharMapGridBox(0, r, w, h);
    DrawInBox(painter, 0, box.Top, headerW, box.Bottom - box.Top, gui::ToQ(model_.RowLabel(r - 1)));
  }
  painter.setPen(palette().color(QPalette::WindowText));
  for (int k = 0; k <= 16; ++k) {
    // Each line is rounded from its own multiple, so rounding errors do not add up across the
    // grid. At width 256 the lines stand at 0, 15, 30 and so on to 240.
    const int x = static_cast<int>(std::lround(k * cw)), y = static_cast<int>(std::lround(k * ch));
    painter.drawLine(x, 0, x, h);
    painter.drawLine(0, y, w, y);
  }
  // The painter must let go of the pixmap before the pixmap is drawn on the widget.
  painter.end();
  QPainter(this).drawPixmap(0, 0, bitmap);
}

void TCharMap::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!FontSizeAutoAdjust) return;
  // Fits the sample "NWL" into one cell, with whole pixels: a width of 512 gives 511 / 17 = 30.
  // The search starts from the current size, or 10 if none is set. As this runs on each resize, a
  // size chosen with the wheel lasts until the next one while FontSizeAutoAdjust is on.
  gui::TCanvas canvas(font());
  FontSize = CalcFitFontSize(canvas, "NWL", (width() - 1) / 17, (height() - 1) / 17, FontSize > 0 ? FontSize : 10,
                             FontSizeAutoAdjustMin);
}

void TCharMap::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    // The base class ignores the event, so a scroll area around the map can still scroll.
    QWidget::wheelEvent(event);
    return;
  }
  // Zero means "the widget's font" and gives no number to step from, so zooming starts at 10: one
  // notch up makes 11. Zooming out stops at 1, since 0 would switch back to the widget's font.
  if (FontSize == 0) FontSize = 10;
  const int delta = event->angleDelta().y();
  if (delta > 0)
    ++FontSize;
  else if (delta < 0 && FontSize > 1)
    --FontSize;
  update();
  event->accept();
}

void TCharMap::Press(QMouseEvent* event, bool doubleClick) {
  setFocus(Qt::MouseFocusReason);
  // A right click takes the focus but leaves the selection alone, because the context menu acts on
  // the selected characters.
  if (event->button() == Qt::RightButton) return;
  const auto mods = event->modifiers();
  // The model applies the click and answers true when the selected characters are to be copied,
  // which is format 1.
  if (model_.MouseDown(CellAt(event->position().toPoint()), mods & Qt::ShiftModifier, mods & Qt::ControlModifier,
                       doubleClick))
    CopySelected(1);
  update();
}

void TCharMap::mousePressEvent(QMouseEvent* event) {
  Press(event, false);
}
void TCharMap::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends this event in place of the second press, so the model sees a plain press and release
  // before it.
  Press(event, true);
}

void TCharMap::mouseMoveEvent(QMouseEvent* event) {
  // A move event has no causing button, so the held buttons are tested. Moves are frequent, and
  // only those that the model reports as a change repaint.
  if (model_.MouseMove(CellAt(event->position().toPoint()), event->buttons() & Qt::LeftButton)) update();
}

void TCharMap::mouseReleaseEvent(QMouseEvent* event) {
  // At a release the button is no longer among the held ones, so the causing button is tested.
  model_.MouseUp(CellAt(event->position().toPoint()), event->button() == Qt::LeftButton);
  update();
}

void TCharMap::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is removed because onlyCommand compares for equality; otherwise a flag that
  // says nothing about the command would defeat it.
  const auto mods = event->modifiers() & ~Qt::KeypadModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  bool shift = mods & Qt::ShiftModifier;
  // Exactly one modifier counts as the command. With Ctrl+Shift, A and C are therefore handled as
  // hex digits.
  const bool onlyCommand = mods == Qt::ControlModifier || mods == Qt::MetaModifier;
  const int key = event->key();
  bool consumed = false;
  // The call stands before the ||, so it is not skipped once something was consumed. shift is
  // captured by reference, which lets the Tab case change it before the call.
  auto run = [&](CharMapKey k, int digit = 0) { consumed = model_.HandleKey(k, ctrl, shift, digit) || consumed; };
  switch (key) {
    case Qt::Key_Left:
      run(CharMapKey::Left);
      break;
    case Qt::Key_Right:
      run(CharMapKey::Right);
      break;
    case Qt::Key_Up:
      run(CharMapKey::Up);
      break;
    case Qt::Key_Down:
      run(CharMapKey::Down);
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Shift+Tab usually arrives as Backtab, so the key itself counts as Shift.
      shift = shift || key == Qt::Key_Backtab;
      run(CharMapKey::Tab);
      break;
    case Qt::Key_Home:
    case Qt::Key_0:
      // The digit 0 has a key of its own in the model and does not go through HexDigit as 1 to 9
      // do.
      run(key == Qt::Key_Home ? CharMapKey::Home : CharMapKey::Zero);
      break;
    case Qt::Key_End:
      run(CharMapKey::End);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      run(CharMapKey::Enter);
      break;
    case Qt::Key_Backspace:
      run(CharMapKey::Backspace);
      break;
    case Qt::Key_A:
      if (onlyCommand)
        run(CharMapKey::SelectAll);
      else
        run(CharMapKey::HexDigit, 10);
      break;
    case Qt::Key_C:
      if (onlyCommand)
        CopySelected(1);
      else
        run(CharMapKey::HexDigit, 12);
      break;
    default:
      // Digits 1 to 9 and B, D, E, F become their values: B gives 1 + 10 = 11, F gives 15. A and C
      // have their own cases because they double as shortcuts.
      if (key >= Qt::Key_1 && key <= Qt::Key_9)
        run(CharMapKey::HexDigit, key - Qt::Key_0);
      else if (key == Qt::Key_B || (key >= Qt::Key_D && key <= Qt::Key_F))
        run(CharMapKey::HexDigit, key - Qt::Key_A + 10);
      break;
  }
  update();
  if (consumed)
    event->accept();
  else
    QWidget::keyPressEvent(event);
}

bool TCharMap::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // An empty hint also hides a tip that is still open from the previous cell.
    const std::string hint = model_.GetHint(CellAt(help->pos()));
    if (hint.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), gui::ToQ(hint), this);
    return true;
  }
  // Tab belongs to the map (next assigned cell), not to the focus chain; Ctrl+Tab and
  // Ctrl+Shift+Tab leave the map, as they leave other fields that take Tab.
  if (event->type() == QEvent::KeyPress) {
    // Tab has to be caught here because QWidget::event uses it to move the focus before
    // keyPressEvent is reached.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      if (key->modifiers() & Qt::ControlModifier)
        (void)focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      else
        keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(event);
}

void TCharMap::contextMenuEvent(QContextMenuEvent* event) {
  // No menu appears without selected characters, yet the event is accepted, so no parent shows its
  // own menu instead.
  if (model_.HasSelectedCharacters()) menu_->popup(event->globalPos());
  event->accept();
}

// The formats are the tags 1 to 5 given to the menu entries in the constructor; 5 is handled by
// the default branch.
void TCharMap::CopySelected(int format) {
  std::string text;
  switch (format) {
    case 1:
      text = model_.CopyCharactersText();
      break;
    case 2:
      text = model_.CopyCodePointsHexText();
      break;
    case 3:
      text = model_.CopyCodePointsDecimalText();
      break;
    case 4:
      text = model_.CopyByteSequencesText();
      break;
    default:
      text = model_.CopyCharacterNamesText();
      break;
  }
  // With nothing to copy the clipboard keeps its content.
  if (!text.empty()) QApplication::clipboard()->setText(gui::ToQ(text));
}

std::string CharSearchHint() {
  return Lang(1213);
}

namespace {
constexpr int kNoCodePoint = 1212;  // "No Code Point selected"
}

TCharMapDialog::TCharMapDialog(std::int32_t codePage, bool showCodePageCombo, bool showInput, QWidget* parent)
    : gui::TDialog(parent), codePage_(codePage) {
  // Qt deletes the dialog once it closes, so it has to be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  resize(512, 512);
  setMinimumSize(128, 128);
  setWindowTitle(gui::ToQ(GetCodePageIsoName(codePage, true, true)));
  setLayoutDirection(IsRightToLeftLanguage(CurrentLanguageId()) ? Qt::RightToLeft : Qt::LeftToRight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(7, 7, 7, 7);
  layout->setSpacing(7);
  if (showInput) {
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(gui::ToQ(Lang(427) + "..."));
    search_->setAccessibleName(search_->placeholderText());
    search_->setToolTip(gui::ToQ(CharSearchHint()));
    // The handler uses charMap_, which is created further down; this is fine because the field's
    // text does not change during construction.
    connect(search_, &QLineEdit::textChanged, this, [this] { SearchChanged(); });
    layout->addWidget(search_);
  }
  if (showCodePageCombo) {
    combo_ = new TCodePageComboBoxSpr(this);
    combo_->ShowPopUpMenuCharMap = false;
    // The page is set before OnSelectionChange is attached. The handler uses charMap_ and info_,
    // which are still null at this point.
    combo_->SetCodePage(codePage);
    gui::NameField(combo_, gui::ToQ(Lang(422)));
    combo_->OnSelectionChange = [this](TCodePageComboBoxSpr*, std::int32_t id) {
      charMap_->SetCodePage(id);
      setWindowTitle(gui::ToQ(GetCodePageIsoName(id, true, true)));
      // The old description belongs to a cell of the previous page, so the line is reset.
      info_->setText(gui::ToQ(Lang(kNoCodePoint)));
    };
    layout->addWidget(combo_);
  }
  charMap_ = new TCharMap(this);
  // Set before OnSelectChar is attached, since the handler writes to info_, which does not exist
  // yet.
  charMap_->SetCodePage(codePage);
  charMap_->OnSelectChar = [this](TCharMap* map, std::int32_t position) {
    info_->setText(gui::ToQ(map->GetCellDescription(position)));
  };
  // The stretch factor gives the map the height left over by the other rows.
  layout->addWidget(charMap_, 1);
  info_ = new QLabel(gui::ToQ(Lang(kNoCodePoint)), this);
  layout->addWidget(info_);
  if (combo_) setTabOrder(combo_, charMap_);
}

void TCharMapDialog::SearchChanged() {
  const std::string text = search_->text().toStdString();
  // An empty field is not searched and counts as success, which removes the error colour when the
  // user clears the text.
  const bool ok = text.empty() || charMap_->SearchCharacter(text);
  search_->setStyleSheet(ok ? QString()
                            : QStringLiteral("QLineEdit { background: %1; }").arg(QColor(kSearchFailed).name()));
}

void ShowCharMapDialog(std::int32_t codePage, bool showCodePageCombo, bool showInput, QWidget* parent) {
  auto* dialog = new TCharMapDialog(codePage, showCodePageCombo, showInput, parent);
  // The pointer must not be used after exec returns, because WA_DeleteOnClose has ended the
  // dialog's life by then.
  dialog->exec();
}

}  // namespace orv
