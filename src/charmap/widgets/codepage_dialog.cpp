/*
 * Builds and runs the dialog in which a code page is searched, filtered and picked. The window's
 * controls write their filters straight into a CodePageDialogModel; Refilter then has the model
 * work out the listed rows, sorts them again and resets the table that shows them. Picking a row
 * stores its id in the model at once. The model belongs to TCodePageDialogSpr and outlives each
 * window, so filters, window layout and column widths pass from one opening to the next. Both
 * halves of the window must be built before the first Refilter, which uses the list and the
 * heading.
 */
#include "charmap/widgets/codepage_dialog.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOption>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "charmap/widgets/char_map.h"
#include "controls/disclosure.h"
#include "core/primitives.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/reading_order.h"

namespace orv {

namespace {

// The sections fold: their title's mark is an arrow (down open, towards the reading side
// closed), not a check box, so that a closed section does not look like a filter switched
// off (its filter stays in force).
class TCodePageSectionStyle : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    // Other check boxes drawn with this style keep their normal mark; only the indicator of a
    // group box is exchanged.
    if (element == PE_IndicatorCheckBox && qobject_cast<const QGroupBox*>(widget) != nullptr) {
      const bool open = (option->state & State_On) != 0;
      const PrimitiveElement arrow = open                                   ? PE_IndicatorArrowDown
                                     : option->direction == Qt::RightToLeft ? PE_IndicatorArrowLeft
                                                                            : PE_IndicatorArrowRight;
      // The copy lets the on and off flags be removed without changing the caller's option. They
      // describe a check mark and could alter how a style draws the arrow.
      QStyleOption arrowOption(*option);
      arrowOption.state &= ~(State_On | State_Off | State_NoChange);
      QProxyStyle::drawPrimitive(arrow, &arrowOption, painter, widget);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

std::string ModifiedX(std::string_view x) {
  std::string text = Lang(412);
  // Replaces the first marker only; a text without one is returned as it is.
  if (const auto at = text.find("<X>"); at != std::string::npos) text.replace(at, 3, x);
  return text;
}

// Splits at any one of the separator characters and drops empty pieces: "latin;;greek|" cut at
// ";|," gives "latin" and "greek". An empty text gives an empty list.
std::vector<std::string> Cut(std::string_view text, std::string_view separators) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    if (separators.find(c) != std::string_view::npos) {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

}  // namespace

// The listed rows of the model, read when painted.
class CodePageListModel : public QAbstractTableModel {
 public:
  explicit CodePageListModel(CodePageDialogModel& model, QObject* parent) : QAbstractTableModel(parent), model_(model) {
    // Column order is fixed here and has to match the switch in data, the widths in BuildList and
    // the column numbers passed to SortListed. The captions are taken once, so they keep the
    // language that was loaded when the window was built.
    headers_ = {Lang(293), Lang(610), Lang(407), Lang(408), Lang(409), Lang(411) + "/" + Lang(413),
                Lang(506), Lang(420)};
  }
  int rowCount(const QModelIndex& parent) const override {
    // A table has no rows below a cell, so a valid parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(model_.ListedRows().size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 8; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 8) return {};
    return gui::ToQ(headers_[static_cast<std::size_t>(section)]);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount({})) return {};
    const auto& row = Row(index.row());
    // Column 6 holds the character count; numbers line up at the right.
    if (role == Qt::TextAlignmentRole && index.column() == 6) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    // The texts as they are: the program's style draws each cell of the mirrored list in its
    // own direction ("ASMO-449+"), and a screen reader gets no marks.
    switch (index.column()) {
      case 0:
        return gui::ToQ(row.Name);
      case 1:
        return gui::ToQ(row.FamilyName);
      case 2:
        return gui::ToQ(row.AlphabetName);
      case 3:
        return gui::ToQ(row.Region);
      case 4:
        return gui::ToQ(ByteLengthClassCaption(row.ByteLengthClass));
      case 5:
        return gui::ToQ(row.BaseAndRanges);
      case 6:
        // A negative count leaves the cell empty instead of showing the number.
        return row.CharCount < 0 ? QVariant() : QVariant(QString::number(row.CharCount));
      default:
        return gui::ToQ(row.Aliases);
    }
  }
  // Goes through two lists: a table row is a position in ListedRows, whose entry is an index into
  // Rows. With ListedRows holding 4 and 9, table row 1 shows Rows()[9]. There is no range check,
  // so the row must be below the listed count.
  const TCodePageDialogCodePageInfoRec& Row(int listed) const {
    return model_.Rows()[static_cast<std::size_t>(model_.ListedRows()[static_cast<std::size_t>(listed)])];
  }
  // Called after the model's rows have changed. The reset makes the view drop its selection
  // without raising selectionChanged, so RowSelected does not run and the model keeps its
  // CodePage.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  CodePageDialogModel& model_;
  std::vector<std::string> headers_;
};

namespace {

// A grid of check boxes read and written as one key list. A grid that reports "all" gives
// "all" when every box is ticked and ticks every box for "all".
struct OptionGrid {
  // Keys in display order, each with its box. The boxes belong to their parent widget, not to this
  // struct.
  std::vector<std::pair<std::string, QCheckBox*>> boxes;
  bool reportsAll = true;
  // Joins the keys of the ticked boxes in grid order: with only "sb7" and "mbv" ticked the result
  // is "sb7;mbv", with every box ticked it is "all" if the grid reports that, and with none it is
  // empty.
  std::string Value() const {
    std::string value;
    bool all = true;
    for (const auto& [key, box] : boxes) {
      if (!box->isChecked()) {
        all = false;
        continue;
      }
      if (!value.empty()) value += ';';
      value += key;
    }
    return reportsAll && all && !boxes.empty() ? std::string("all") : value;
  }
  // Unlike Value this does not look at reportsAll, so a grid that never gives "all" can still say
  // that every box is ticked.
  bool AllTicked() const {
    for (const auto& entry : boxes)
      if (!entry.second->isChecked()) return false;
    return true;
  }
  void Set(std::string_view keys) {
    // In a grid that does not report "all" the word is an ordinary key; the ranges grid has a box
    // of that name, which must not tick the others.
    const bool all = reportsAll && keys == "all";
    const auto pieces = Cut(keys, ";|,");
    for (const auto& [key, box] : boxes) {
      // Blocked so that loading the boxes from the model does not write half-loaded states back to
      // it. Keys without a box are ignored, and boxes that are not named lose their tick.
      const QSignalBlocker block(box);
      box->setChecked(all || std::find(pieces.begin(), pieces.end(), key) != pieces.end());
    }
  }
};

}  // namespace

TCodePageDialogSpr::TCodePageDialogSpr(TCodePageFilter itemFilter) : model_(itemFilter) {}

TCodePageDialogSpr::~TCodePageDialogSpr() {
  // The window holds a reference to model_, so it has to go here, before the members of this
  // object are destroyed.
  delete window_.data();
}

bool TCodePageDialogSpr::Execute() {
  // Every opening builds the window anew from the model (a closed one is only waiting for
  // its deferred deletion).
  delete window_.data();
  window_ = new TCodePageDialogWindow(model_, RightToLeft);
  // The window is complete and filtered by now but not yet visible, so the callback can still
  // change it or operate it before exec starts.
  if (OnShowing) OnShowing(*window_);
  // Filters and picked rows go into the model while the dialog is open and Cancel does not take
  // them back. The return value is what tells a caller whether the picked page counts.
  const bool ok = window_->exec() == QDialog::Accepted;
  return ok;
}

TCodePageDialogWindow::TCodePageDialogWindow(CodePageDialogModel& model, bool rightToLeft) : model_(model) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(gui::ToQ(Lang(402)));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  setMinimumSize(350, 470);
  // Set before the two halves are built: child widgets inherit the direction, and BuildSections
  // reads it to choose the captions of the byte length boxes.
  if (rightToLeft) setLayoutDirection(Qt::RightToLeft);
  int width = 1250, height = 550;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Room for the window frame and some margin, scaled with the screen's resolution. At 96 dpi it
    // is 134 pixels: an available area of 1366 by 768 keeps the height of 550 but cuts the width
    // to 1366 - 134 = 1232. The minimum size remains the lower limit.
    const int reserve = static_cast<int>(std::lround(1.4 * screen->logicalDotsPerInch()));
    if (area.height() < height + reserve) height = std::max(470, area.height() - reserve);
    if (area.width() < width + reserve) width = std::max(350, area.width() - reserve);
  }
  resize(width, height);
  // A remembered geometry takes precedence over the computed size. The list holds top, left,
  // width, height in this order, as done() writes it, while setGeometry wants left first; a fifth
  // entry for the splitter is optional.
  if (model_.LastWindowSizes.size() >= 4) {
    const auto& s = model_.LastWindowSizes;
    setGeometry(s[1], s[0], s[2], s[3]);
  }

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 7, 0, 0);
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setChildrenCollapsible(false);
  outer->addWidget(splitter_);
  auto* left = new QWidget(splitter_);
  left->setMinimumWidth(265);
  auto* right = new QWidget(splitter_);
  right->setMinimumWidth(265);
  BuildList(left);
  BuildSections(right);
  if (model_.LastWindowSizes.size() == 5) {
    const int total = 10000;
    // The fifth entry is the left half's share in ten-thousandths. QSplitter scales the sizes it
    // is given to its real width, so 4000 and 6000 give the left side 40 percent. Clamping keeps a
    // stray stored value from making either share negative.
    const int a = std::clamp(model_.LastWindowSizes[4], 0, total);
    splitter_->setSizes({a, total - a});
  } else {
    splitter_->setSizes({width / 2, width / 2});
  }
  model_.LoadCodePageInfos();
  // The first run fills the table and the heading; the controls were loaded from the model without
  // raising any change.
  Refilter();
}

TCodePageDialogWindow::~TCodePageDialogWindow() = default;

void TCodePageDialogWindow::BuildList(QWidget* side) {
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(10, 0, 10, 0);
  heading_ = new QLabel(gui::ToQ(Lang(401)), side);
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  heading_->setWordWrap(true);
  layout->addWidget(heading_);
  listModel_ = new CodePageListModel(model_, this);
  list_ = new QTableView(side);
  list_->setModel(listModel_);
  list_->setAccessibleName(gui::ToQ(Lang(401)));
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setTabKeyNavigation(false);  // the arrows walk the rows; Tab leaves the list
  list_->verticalHeader()->hide();
  // Row height follows the font, with four pixels to spare.
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
  list_->horizontalHeader()->setHighlightSections(false);
  list_->horizontalHeader()->setSectionsClickable(true);
  // The table model does not implement sorting itself. SortByColumn orders the rows in the dialog
  // model and remembers the column for later filter runs.
  connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
  list_->setWordWrap(false);
  const int widths[] = {140, 110, 100, 130, 130, 130, 60, 140};
  for (int c = 0; c < 8; ++c) {
    const std::size_t i = static_cast<std::size_t>(c);
    // Remembered widths are used as far as they go: a stored list of three entries sets columns 0
    // to 2 and the others get their defaults.
    list_->setColumnWidth(c, i < model_.LastColumnWidths.size() ? model_.LastColumnWidths[i] : widths[c]);
  }
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { ListMenu(p); });
  // Must follow setModel, which creates the selection model that is connected here.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { RowSelected(); });
  layout->addWidget(list_, 1);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(0, 10, 6, 10);
  auto* cancel = new QPushButton(gui::ToQ(Lang(249)), side);
  auto* ok = new QPushButton(gui::ToQ(Lang(241)), side);
  for (auto* button : {cancel, ok}) button->setMinimumWidth(75);
  ok->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  bar->addWidget(cancel);
  bar->addSpacing(9);
  bar->addWidget(ok);
  bar->addStretch(1);
  layout->addLayout(bar);
  ok_ = ok;
}

void TCodePageDialogWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Placed after the base class so that its own handling cannot move the focus again. With OK
  // focused, the keyboard can confirm straight away.
  ok_->setFocus();
}

// Makes one closed, foldable section and appends it to the parent's layout, which must therefore
// exist. All options go into a single content widget, so that folding only has to hide that one.
// Callers fill it through Content and open the section with setChecked when its filter is in use.
QGroupBox* TCodePageDialogWindow::Section(QWidget* parent, const std::string& caption) {
  auto* box = new QGroupBox(gui::ToQ(caption), parent);
  box->setCheckable(true);  // the mark (an arrow) opens and closes the section
  box->setAccessibleName(box->title());
  // The open state is the group box's own check state; each toggle is passed on through
  // DisclosureChanged below.
  MakeDisclosure(box, [box] { return box->isChecked(); }, [box](bool open) { box->setChecked(open); });
  // One style object serves all sections. QWidget::setStyle does not take ownership, so the window
  // is made its parent and deletes it.
  if (sectionStyle_ == nullptr) {
    sectionStyle_ = new TCodePageSectionStyle;
    sectionStyle_->setParent(this);
  }
  box->setStyle(sectionStyle_);
  box->setFlat(true);
  auto* content = new QWidget(box);
  auto* inner = new QVBoxLayout(box);
  inner->setContentsMargins(6, 5, 6, 4);
  inner->addWidget(content);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  connect(box, &QGroupBox::toggled, content, &QWidget::setVisible);
  connect(box, &QGroupBox::toggled, box, [box] { DisclosureChanged(box); });
  // A checkable group box starts out checked, so it is closed explicitly, and the content hidden
  // with it.
  box->setChecked(false);
  content->setVisible(false);
  parent->layout()->addWidget(box);
  return box;
}

namespace {

// Relies on Section giving the box exactly one direct child widget. A second widget placed
// straight in the group box could be found instead; put new ones into the content.
QWidget* ContentWidget(QGroupBox* section) {
  return section->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}
QVBoxLayout* Content(QGroupBox* section) {
  // The cast holds because Section always gives the content a QVBoxLayout.
  return static_cast<QVBoxLayout*>(ContentWidget(section)->layout());
}

}  // namespace

void TCodePageDialogWindow::BuildSections(QWidget* side) {
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(side);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes to the options inside
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->verticalScrollBar()->setSingleStep(32);
  auto* column = new QWidget(scroll);
  auto* columnLayout = new QVBoxLayout(column);
  // The layout is in place before the first section is made, because Section adds its box to the
  // parent's layout.
  columnLayout->setContentsMargins(10, 0, 10, 10);
  columnLayout->setSpacing(10);
  scroll->setWidget(column);
  sideLayout->addWidget(scroll, 1);

  // The handlers below keep references and pointers into the model. That works because the model
  // lives longer than the window.
  CodePageDialogModel& m = model_;
  // A small local function; the handlers capture it by value because they run long after this
  // method has returned.
  auto refilter = [this] { Refilter(); };

  // Character map.
  charMapSection_ = Section(column, Lang(422));
  {
    QWidget* content = ContentWidget(charMapSection_);
    charSearch_ = new QLineEdit(content);
    charSearch_->setPlaceholderText(gui::ToQ(Lang(427) + "..."));
    charSearch_->setAccessibleName(charSearch_->placeholderText());
    charSearch_->setToolTip(gui::ToQ(CharSearchHint()));
    charMap_ = new TCharMap(content);
    charMap_->AdjustHeightToWidth = true;
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The map sets its height from its width, so the layout has to ask for the height that belongs
    // to the width on offer.
    policy.setHeightForWidth(true);
    charMap_->setSizePolicy(policy);
    charInfo_ = new QLabel(QStringLiteral("To enlarge the character map, you can expand the column using your mouse."),
                           content);
    charInfo_->setWordWrap(true);
    Content(charMapSection_)->addWidget(charSearch_);
    Content(charMapSection_)->addWidget(charMap_);
    Content(charMapSection_)->addWidget(charInfo_);
    connect(charMapSection_, &QGroupBox::toggled, this, [this](bool open) {
      // The map is loaded only while its section is open. RowSelected skips a closed one, so
      // opening has to catch up with the page picked meanwhile.
      if (open) charMap_->SetCodePage(model_.CodePage);
    });
    charMap_->OnSelectChar = [this](TCharMap* map, std::int32_t position) {
      charInfo_->setText(gui::ToQ(map->GetCellDescription(position)));
    };
    connect(charSearch_, &QLineEdit::textChanged, this, [this](const QString& text) {
      // An empty field is not a failed search: it clears the red background without asking the
      // map.
      const bool ok = text.isEmpty() || charMap_->SearchCharacter(text.toStdString());
      charSearch_->setStyleSheet(ok ? QString() : QStringLiteral("QLineEdit { background: #ffe3e6; }"));
    });
  }

  // Name and region: a field and three check boxes each.
  auto textSection = [&](int caption, bool isName) {
    QGroupBox* section = Section(column, Lang(caption));
    QWidget* content = ContentWidget(section);
    auto* edit = new QLineEdit(gui::ToQ(isName ? m.FilterNameStr() : m.FilterRegionStr()), content);
    edit->setAccessibleName(gui::ToQ(Lang(caption)));
    edit->setToolTip(gui::ToQ(Lang(111)));
    Content(section)->addWidget(edit);
    // Each pointer leads to the model field of the box whose text has the same position in the
    // list below, so the two lists must keep the same order. The handlers copy the pointer, not
    // the local array.
    bool* flags[3] = {isName ? &m.FilterNameMatchStart : &m.FilterRegionMatchStart,
                      isName ? &m.FilterNameMatchEnd : &m.FilterRegionMatchEnd,
                      isName ? &m.FilterNameIsRegEx : &m.FilterRegionIsRegEx};
    const int texts[3] = {142, 143, 150};
    for (int i = 0; i < 3; ++i) {
      auto* box = new QCheckBox(gui::ToQ(Lang(texts[i])), content);
      // Set before the connection is made, so showing the stored state does not start a filter
      // run.
      box->setChecked(*flags[i]);
      bool* flag = flags[i];
      connect(box, &QCheckBox::toggled, this, [flag, refilter](bool on) {
        *flag = on;
        refilter();
      });
      Content(section)->addWidget(box);
      resetChecks_.push_back(box);
    }
    connect(edit, &QLineEdit::textChanged, this, [this, isName, refilter](const QString& text) {
      if (isName)
        model_.SetFilterName(text.toStdString());
      else
        model_.SetFilterRegion(text.toStdString());
      refilter();
    });
    // Clears silently, because ResetFilters resets the model itself and filters once after all the
    // controls are done.
    resetters_.push_back([edit] {
      const QSignalBlocker block(edit);
      edit->clear();
    });
    // A section whose filter is in use starts open, so the user sees why rows are missing.
    section->setChecked(!edit->text().isEmpty());
    if (isName) {
      nameEdit_ = edit;
    } else {
      regionEdit_ = edit;
      // The region entry of the list's menu writes the region into the field, which then
      // drives the filter.
      showFilter_[kSimilarRegion] = [this, section, edit] {
        section->setChecked(true);
        // If the field already shows this region, setText raises no textChanged. ShowSimilar
        // filters once more afterwards, so the list is right in both cases.
        edit->setText(gui::ToQ(model_.FilterRegionStr()));
      };
    }
  };

  // An option grid section: keys and captions (and hints), its state read and written by
  // the two functions.
  auto addGrid = [&](QGroupBox* section, int columns, bool reportsAll, const std::vector<std::string>& keys,
                     const std::vector<std::string>& captions, const std::vector<std::string>& hints,
                     std::function<std::string()> get, std::function<void(const std::string&, bool)> set) {
    QWidget* content = ContentWidget(section);
    auto* gridHolder = new QWidget(content);
    auto* grid = new QGridLayout(gridHolder);
    grid->setContentsMargins(0, 1, 0, 0);
    // Shared ownership, since the change handlers, the menu, the resetter and the returned
    // function all use the grid after this call has ended.
    auto shared = std::make_shared<OptionGrid>();
    shared->reportsAll = reportsAll;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Captions must be at least as many as keys; hints may be fewer or none.
      auto* box = new QCheckBox(gui::ToQ(captions[i]), gridHolder);
      if (i < hints.size()) box->setToolTip(gui::ToQ(hints[i]));
      // Filled row by row: with two columns, box 5 lands in row 2, column 1.
      grid->addWidget(box, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
      shared->boxes.emplace_back(keys[i], box);
    }
    // Loaded before the boxes are connected, so building the grid writes nothing to the model.
    shared->Set(get());
    for (auto& entry : shared->boxes)
      connect(entry.second, &QCheckBox::toggled, this, [shared, set, refilter] {
        set(shared->Value(), shared->AllTicked());
        refilter();
      });
    // The popup of the grid: only the box it was opened on, all boxes, none.
    auto* menu = new QMenu(gridHolder);
    const std::pair<int, int> entries[] = {{kGridMenuOnlyThis, 55}, {kGridMenuAll, 53}, {kGridMenuNone, 54}};
    for (const auto& [tag, text] : entries) {
      QAction* action = menu->addAction(gui::ToQ(Lang(text)));
      action->setData(tag);
      connect(action, &QAction::triggered, this, [shared, set, refilter, menu, tag = tag] {
        // PrepareGridMenu stores the box just before the menu opens. It is null when the menu was
        // opened beside the boxes, and then the entry that needs it is hidden.
        auto* openedOn = static_cast<QCheckBox*>(menu->property("orvOpenedOn").value<QObject*>());
        for (const auto& [key, box] : shared->boxes) {
          // Signals are held back while the boxes change, so twelve boxes cause one write to the
          // model and one filter run instead of up to twelve.
          const QSignalBlocker block(box);
          // The entry for none matches neither condition and so unticks every box.
          box->setChecked(tag == kGridMenuAll || (tag == kGridMenuOnlyThis && box == openedOn));
        }
        set(shared->Value(), shared->AllTicked());
        refilter();
      });
    }
    gridMenus_.push_back(menu);
    // The boxes are targets as well as the holder, so that the menu can tell which box was
    // clicked.
    std::vector<QWidget*> targets{gridHolder};
    for (const auto& entry : shared->boxes) targets.push_back(entry.second);
    for (QWidget* target : targets) {
      target->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(target, &QWidget::customContextMenuRequested, this, [this, target](const QPoint& at) {
        if (QMenu* opened = PrepareGridMenu(target)) opened->popup(target->mapToGlobal(at));
      });
    }
    // Reads the model again instead of unticking, so a reset grid shows whatever the model's reset
    // state is. ResetFilters must reset the model first.
    resetters_.push_back([shared, get] { shared->Set(get()); });
    Content(section)->addWidget(gridHolder);
    // Ticks the boxes of the model's keys and runs the grid's change handling, which writes
    // the key list and the all flag as the grid has them.
    return std::function<void()>([shared, get, set, section] {
      section->setChecked(true);
      // Does not filter by itself; ShowSimilar does that once, after this function has run.
      shared->Set(get());
      set(shared->Value(), shared->AllTicked());
    });
  };
  auto gridSection = [&](int caption, int columns, bool reportsAll, const std::vector<std::string>& keys,
                         const std::vector<std::string>& captions, const std::vector<std::string>& hints,
                         std::function<std::string()> get, std::function<void(const std::string&, bool)> set,
                         bool open) {
    QGroupBox* section = Section(column, Lang(caption));
    std::function<void()> show =
        addGrid(section, columns, reportsAll, keys, captions, hints, std::move(get), std::move(set));
    // Done after the grid is filled, with the open state the caller worked out from the filter.
    section->setChecked(open);
    return show;
  };

  textSection(293, true);
  // The returned function is kept under the tag of the matching list menu entry, where ShowSimilar
  // looks it up. Keys and captions belong together by position, so an entry must be added to both
  // lists.
  showFilter_[kSimilarFamily] = gridSection(
      610, 2, true,
      {"windows", "iso646", "mac", "iso8859", "dos", "koi", "ebcdic", "dec", "unicode", "nrcs", "other", "national"},
      {"Windows", "ISO 646", "Mac", "ISO 8859", "DOS", "KOI", "EBCDIC", "DEC", "Unicode", "NRCS", Lang(1222),
       Lang(1223)},
      {}, [&m] { return m.FilterFamily(); },
      [&m](const std::string& v, bool all) {
        m.SetFilterFamily(v);
        m.SetFamilyAll(all);
      },
      !m.FilterFamilyAll());
  // The two columns are filled row by row, so the entries alternate between left and right: Latin,
  // Cyrillic and Greek stand below one another on the left.
  showFilter_[kSimilarAlphabet] = gridSection(
      407, 2, true,
      {"latin", "inuit", "cyrillic", "lao", "greek", "thai", "arabic", "japanese", "hebrew", "korean", "georgian",
       "chinese", "armenian", "unicode"},
      {Lang(564), Lang(1224), Lang(566), Lang(1225), Lang(565), Lang(577), Lang(569), Lang(589), Lang(568), Lang(590),
       Lang(567), Lang(591), Lang(576), "Unicode"},
      {}, [&m] { return m.FilterAlphabets(); },
      [&m](const std::string& v, bool all) {
        m.SetFilterAlphabets(v);
        m.SetAlphabetsAll(all);
      },
      !m.FilterAlphabetsAll());
  textSection(408, false);
  {
    const std::string single = Lang(1219), multi = Lang(1220);
    const auto fixed = [](const char* bytes) { return " (" + ReplaceAll(Lang(1221), "<X>", bytes) + ")"; };
    // "(7 Bit)" after a right-to-left word keeps its order (not "(Bit 7)").
    const bool rightToLeft = side->layoutDirection() == Qt::RightToLeft;
    const auto size = [rightToLeft](const char* what) { return " " + IsolateLeftToRight(what, rightToLeft); };
    const std::string variable = multi + " (" + Lang(410) + ")";
    std::vector<std::string> keys, captions;
    // Offers only the lengths that the dialog's fixed filter lets through. "All" therefore means
    // every box shown here: under the multi-byte filter it stands for three boxes, and ticking
    // just the first two gives "mb2;mb4".
    switch (m.ItemFilter()) {
      case cpfOnly7BitCodePages:
        keys = {"sb7"};
        captions = {single + size("(7 Bit)")};
        break;
      case cpfOnly8BitCodePages:
        keys = {"sb8"};
        captions = {single + size("(8 Bit)")};
        break;
      case cpfOnlySingleByteCodePages:
        keys = {"sb7", "sb8"};
        captions = {single + size("(7 Bit)"), single + size("(8 Bit)")};
        break;
      case cpfOnlyMultiByteCodePages:
        keys = {"mb2", "mb4", "mbv"};
        captions = {multi + fixed("2"), multi + fixed("4"), variable};
        break;
      case cpfOnlyCodePagesSupportingAllChars:
        keys = {"mb4", "mbv"};
        captions = {multi + fixed("4"), variable};
        break;
      default:
        keys = {"sb7", "sb8", "mb2", "mb4", "mbv"};
        captions = {single + size("(7 Bit)"), single + size("(8 Bit)"), multi + size("(2 Byte)"),
                    multi + size("(4 Byte)"), variable};
        break;
    }
    // keys and captions are locals of this block; the grid copies what it needs from them.
    showFilter_[kSimilarByteLength] = gridSection(
        409, 1, true, keys, captions, {}, [&m] { return m.FilterByteLengths(); },
        [&m](const std::string& v, bool all) {
          m.SetFilterByteLengths(v);
          m.SetByteLengthsAll(all);
        },
        !m.FilterByteLengthsAll());
  }
  showFilter_[kSimilarBase] = gridSection(
      411, 1, true, {"aso", "asm", "ebo", "ebm", "otr"},
      {"ASCII", ModifiedX("ASCII") + " (ASCII_MOD)", "EBCDIC", ModifiedX("EBCDIC") + " (EBCDIC_MOD)",
       Lang(1222) + " (OTR)"},
      {Lang(1226), Lang(1227), Lang(1228), Lang(1229), Lang(1230)}, [&m] { return m.FilterBase(); },
      [&m](const std::string& v, bool all) {
        m.SetFilterBase(v);
        m.SetBaseAll(all);
      },
      !m.FilterBaseAll());
  // Here "all" is the key of a box, so the grid must not also use the word for every box being
  // ticked. An empty key list means no filter, and the set function has no use for the flag.
  showFilter_[kSimilarRanges] = gridSection(
      414, 1, false, {"blt", "eur", "cdm", "bmp", "all"},
      {Lang(1231) + " (BLT)", Lang(1232) + " (EUR)", Lang(1233) + " (CDM)", Lang(1234) + " (BMP)",
       Lang(417) + " (ALL)"},
      {Lang(1235), Lang(1236), Lang(1237), Lang(1238), Lang(1239)}, [&m] { return m.FilterSupportedRanges(); },
      [&m](const std::string& v, bool) { m.SetFilterSupportedRanges(v); }, !m.FilterSupportedRanges().empty());
  // No entry of the list menu filters by language, so the returned function is not kept. The hints
  // list the letters that each language stands for.
  gridSection(
      415, 2, false, {"en", "pl", "de", "sv", "es", "fi", "fr", "it", "pt", "tr"},
      {Lang(578), Lang(586), Lang(579), Lang(583), Lang(581), Lang(584), Lang(580), Lang(582), Lang(571), Lang(570)},
      {"A-Z",
       "A-Z + "
       "\xC4\x84\xC4\x86\xC4\x98\xC5\x81\xC5\x83\xC3\x93\xC5\x9A\xC5\xB9\xC5\xBB\xC4\x85\xC4\x87\xC4\x99\xC5\x82\xC5"
       "\x84\xC3\xB3\xC5\x9B\xC5\xBA\xC5\xBC",
       "A-Z + \xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F",
       "A-Z + \xC3\x85\xC3\x84\xC3\x96\xC3\xA5\xC3\xA4\xC3\xB6",
       "A-Z + "
       "\xC3\x81\xC3\x89\xC3\x8D\xC3\x91\xC3\x93\xC3\x9C\xC3\x9A\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB1\xC3\xB3\xC3\xBC\xC3"
       "\xBA",
       "A-Z + \xC3\x85\xC3\x84\xC3\x96\xC5\xA0\xC5\xBD\xC3\xA5\xC3\xA4\xC3\xB6\xC5\xA1\xC5\xBE",
       "A-Z + "
       "\xC3\x82\xC3\x80\xC3\x87\xC3\x8A\xC3\x89\xC3\x88\xC3\x8B\xC3\x8F\xC3\x8E\xC3\x94\xC5\x92\xC3\x9C\xC3\x9B\xC3"
       "\x99\xC3\xA2\xC3\xA0\xC3\xA7\xC3\xAA\xC3\xA9\xC3\xA8\xC3\xAB\xC3\xAF\xC3\xAE\xC3\xB4\xC5\x93\xC3\xBC\xC3\xBB"
       "\xC3\xB9",
       "A-Z + \xC3\x80\xC3\x89\xC3\x88\xC3\x8C\xC3\x92\xC3\x99\xC3\xA0\xC3\xA9\xC3\xA8\xC3\xAC\xC3\xB2\xC3\xB9",
       "A-Z + "
       "\xC3\x83\xC3\x82\xC3\x81\xC3\x80\xC3\x87\xC3\x89\xC3\x8A\xC3\x8D\xC3\x93\xC3\x95\xC3\x94\xC3\x9A\xC3\xA3\xC3"
       "\xA2\xC3\xA1\xC3\xA0\xC3\xA7\xC3\xA9\xC3\xAA\xC3\xAD\xC3\xB3\xC3\xB5\xC3\xB4\xC3\xBA",
       "A-Z + "
       "\xC3\x82\xC3\x87\xC4\x9E\xC4\xB0\xC3\x8E\xC3\x96\xC5\x9E\xC3\x9C\xC3\x9B\xC3\xA2\xC3\xA7\xC4\x9Fi\xCC\x87\xC3"
       "\xAE\xC3\xB6\xC5\x9F\xC3\xBC\xC3\xBB"},
      [&m] { return m.FilterSupportedLanguages; }, [&m](const std::string& v, bool) { m.FilterSupportedLanguages = v; },
      !m.FilterSupportedLanguages.empty());

  // Supported characters: yes and no fields and the code point switch.
  QGroupBox* countSection = nullptr;
  {
    QGroupBox* section = Section(column, Lang(416));
    QWidget* content = ContentWidget(section);
    // Adds a captioned field bound to a model string. It captures section and content by
    // reference, so each row goes into whichever section these name at the time of the call.
    auto labelled = [&](const std::string& caption, std::string* text, std::function<void()> after) -> QLineEdit* {
      auto* row = new QWidget(content);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(7);
      auto* label = new QLabel(gui::ToQ(caption), row);
      label->setMinimumWidth(30);
      auto* edit = new QLineEdit(gui::ToQ(*text), row);
      label->setBuddy(edit);
      h->addWidget(label);
      h->addWidget(edit, 1);
      connect(edit, &QLineEdit::textChanged, this, [text, after, refilter](const QString& value) {
        *text = value.toStdString();
        // The model works with values derived from the text, so these are refreshed before the
        // filters run; the other way round the list would lag one keystroke behind.
        after();
        refilter();
      });
      resetters_.push_back([edit] {
        const QSignalBlocker block(edit);
        edit->clear();
      });
      Content(section)->addWidget(row);
      return edit;
    };
    // Each field shows the characters it stands for as its hint (none while it is empty).
    auto update = [this, &m] {
      m.UpdateSupportedCharacters();
      yesEdit_->setToolTip(gui::ToQ(m.FilterCharsYes()));
      noEdit_->setToolTip(gui::ToQ(m.FilterCharsNo()));
    };
    // update uses both fields, although the second does not exist yet. That is fine because it
    // runs only on a later edit, when both have been assigned.
    yesEdit_ = labelled(Lang(242) + ":", &m.FilterCharsYesStr, update);
    noEdit_ = labelled(Lang(243) + ":", &m.FilterCharsNoStr, update);
    // Setting the first text raised no change, so the derived characters and the hints are worked
    // out once by hand.
    m.UpdateSupportedCharacters();
    yesEdit_->setToolTip(gui::ToQ(m.FilterCharsYes()));
    noEdit_->setToolTip(gui::ToQ(m.FilterCharsNo()));
    auto* asCodePoints = new QCheckBox(gui::ToQ(Lang(424)), content);
    asCodePoints->setChecked(m.FilterCharsAsCodePoints);
    asCodePoints->setToolTip(gui::ToQ(Lang(1240)));
    connect(asCodePoints, &QCheckBox::toggled, this, [&m, update, refilter](bool on) {
      m.FilterCharsAsCodePoints = on;
      // The switch changes how the same two texts are read, so the characters are derived again
      // before filtering.
      update();
      refilter();
    });
    resetChecks_.push_back(asCodePoints);
    Content(section)->addWidget(asCodePoints);
    section->setChecked(!m.FilterCharsYesStr.empty() || !m.FilterCharsNoStr.empty());

    // Number of characters: limits and positions.
    countSection = Section(column, Lang(508));
    content = ContentWidget(countSection);
    // Redirects labelled to the count section: without these two assignments the limit fields
    // would appear among the supported characters.
    section = countSection;
    auto parse = [&m] { m.ParseCharCountFilters(); };
    labelled(Lang(1241) + ":", &m.FilterCharCountMinStr, parse);
    labelled(Lang(1242) + ":", &m.FilterCharCountMaxStr, parse);
  }
  {
    // The positions grid sits in the count section below the limits.
    QGroupBox* count = countSection;
    // addGrid is used directly because the section already exists and its limit fields stand above
    // the grid.
    addGrid(
        count, 1, true, {"open", "full"}, {Lang(418), Lang(419)}, {}, [&m] { return m.FilterPositions(); },
        [&m](const std::string& v, bool all) {
          m.SetFilterPositions(v);
          m.SetPositionsAll(all);
        });
    // A negative limit means none is set, so a limit of 0 already counts as a filter and opens the
    // section.
    count->setChecked(m.FilterCharCountMin() >= 0 || m.FilterCharCountMax() >= 0 || m.FilterPositions() != "all");
  }

  // Options.
  {
    QGroupBox* section = Section(column, Lang(27));
    // Changes how rows are listed and is not a filter: the box is not in resetChecks_, so
    // resetting the controls passes it by.
    auto* aliases = new QCheckBox(gui::ToQ(Lang(421)), ContentWidget(section));
    aliases->setChecked(m.ShowAliasesIndividually());
    connect(aliases, &QCheckBox::toggled, this, [this, refilter](bool on) {
      model_.SetShowAliasesIndividually(on);
      refilter();
    });
    Content(section)->addWidget(aliases);
  }
  columnLayout->addStretch(1);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(10, 10, 6, 10);
  auto* reset = new QPushButton(gui::ToQ(Lang(174)), side);
  reset->setMinimumWidth(75);
  connect(reset, &QPushButton::clicked, this, [this] { ResetFilters(); });
  bar->addWidget(reset);
  bar->addStretch(1);
  sideLayout->addLayout(bar);
  gui::NameWithoutIsolates(side);
}

// Finds the menu of the grid that the widget belongs to, either as its holder or as one of its
// boxes, and readies it for opening. Returns null for a widget outside the grids. Call it before
// each opening, since the menu handler reads the box stored here.
QMenu* TCodePageDialogWindow::PrepareGridMenu(QWidget* openedOn) {
  for (QMenu* menu : gridMenus_) {
    QWidget* holder = menu->parentWidget();
    const bool onBox = openedOn != holder && openedOn->parentWidget() == holder;
    if (openedOn != holder && !onBox) continue;
    menu->setProperty("orvOpenedOn", QVariant::fromValue<QObject*>(onBox ? openedOn : nullptr));
    // "Only this" needs a box to refer to, so it is hidden when the menu opens on the space
    // between them.
    for (QAction* action : menu->actions())
      if (action->data().toInt() == kGridMenuOnlyThis) action->setVisible(onBox);
    return menu;
  }
  return nullptr;
}

// The order matters: filtering makes a new list, sorting then arranges it, and only after that may
// the table read it. As long as sortColumn_ is negative the model's own order stays. The table
// loses its selection, but the picked code page remains in the model.
void TCodePageDialogWindow::Refilter() {
  model_.ApplyFilters();
  if (sortColumn_ >= 0) model_.SortListed(sortColumn_, sortAscending_);
  listModel_->Reset();
  heading_->setText(gui::ToQ(model_.Heading()));
}

void TCodePageDialogWindow::SortByColumn(int column) {
  // A second click on the same column turns the order round; another column starts ascending.
  sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
  sortColumn_ = column;
  QHeaderView* header = list_->horizontalHeader();
  header->setSortIndicatorShown(true);
  header->setSortIndicator(column, sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  const auto selected = list_->selectionModel()->selectedRows();
  // Remembers the selected entry by its index in Rows, because its place in the list changes with
  // sorting. If the page at list place 2 has index 17 and sorting moves 17 to place 5, row 5 is
  // selected afterwards.
  const std::int32_t row =
      selected.isEmpty() ? -1 : model_.ListedRows()[static_cast<std::size_t>(selected.front().row())];
  model_.SortListed(sortColumn_, sortAscending_);
  listModel_->Reset();
  if (row < 0) return;
  const auto& listed = model_.ListedRows();
  const auto at = std::find(listed.begin(), listed.end(), row);
  if (at == listed.end()) return;
  // The same page is selected again, so RowSelected has nothing to do and is kept from running.
  const QSignalBlocker quiet(list_->selectionModel());
  list_->selectRow(static_cast<int>(at - listed.begin()));
}

void TCodePageDialogWindow::ResetFilters() {
  // The model comes first, because the grids' resetters read their new state from it. The controls
  // follow with their signals blocked, and a single Refilter ends the whole.
  model_.ResetFilters();
  for (QCheckBox* box : resetChecks_) {
    const QSignalBlocker block(box);
    box->setChecked(false);
  }
  for (auto& reset : resetters_) reset();
  Refilter();
}

// Selects a row as a click would. The direct call to RowSelected covers a row that is already
// selected, for which the table raises no change.
void TCodePageDialogWindow::SelectListedRow(int row) {
  list_->selectRow(row);
  RowSelected();
}

void TCodePageDialogWindow::RowSelected() {
  const auto rows = list_->selectionModel()->selectedRows();
  // Without a selection the last picked page stays in force, for instance after a filter has
  // hidden its row.
  if (rows.isEmpty()) return;
  model_.CodePage = listModel_->Row(rows.front().row()).Id;
  if (charMapSection_->isChecked()) charMap_->SetCodePage(model_.CodePage);
}

// Returns null when the list is empty, as there is nothing to act on. The menu is built at the
// first call and afterwards only adjusted to the selection.
QMenu* TCodePageDialogWindow::PrepareListMenu() {
  if (model_.ListedRows().empty()) return nullptr;
  if (listMenu_ == nullptr) {
    listMenu_ = new QMenu(this);
    // "Show Code Pages with same Family" ... "with same Ranges" (texts 1243 to 1248).
    for (int tag = kSimilarFamily; tag <= kSimilarRanges; ++tag) {
      // Caption and tag advance together, so the tags from kSimilarFamily to kSimilarRanges must
      // stay consecutive and in the order of the texts.
      QAction* action = listMenu_->addAction(gui::ToQ(Lang(1243 + tag - kSimilarFamily)));
      action->setData(tag);
      connect(action, &QAction::triggered, this, [this, tag] { ShowSimilar(tag); });
    }
    listMenu_->addSeparator();
    QAction* copy = listMenu_->addAction(QString());
    copy->setData(kListMenuCopy);
    connect(copy, &QAction::triggered, this, [this] {
      // The selection is read when the entry is chosen, not when the menu is built, because the
      // menu is reused. -1 stands for no single selected row, and an empty result leaves the
      // clipboard alone.
      const auto rows = list_->selectionModel()->selectedRows();
      const std::string text = model_.CopyNamesText(rows.size() == 1 ? rows.front().row() : -1);
      if (!text.empty()) QApplication::clipboard()->setText(gui::ToQ(text));
    });
  }
  const auto rows = list_->selectionModel()->selectedRows();
  const int selected = rows.size() == 1 ? rows.front().row() : -1;
  // A row offers the ranges entry only if its base and ranges text contains a slash.
  const bool ranges = selected >= 0 && listModel_->Row(selected).BaseAndRanges.find('/') != std::string::npos;
  for (QAction* action : listMenu_->actions()) {
    const int tag = action->data().toInt();
    if (tag == kListMenuCopy) {
      action->setText(gui::ToQ(Lang(selected >= 0 ? 1249 : 1250)));
    } else {
      // The separator (no tag) goes with the show-similar entries.
      action->setVisible(selected >= 0 && (tag != kSimilarRanges || ranges));
    }
  }
  return listMenu_;
}

void TCodePageDialogWindow::ListMenu(const QPoint& point) {
  // A scroll area reports the point in its viewport's coordinates; mapping it from the table
  // itself would shift the menu by the header's height.
  if (QMenu* menu = PrepareListMenu()) menu->popup(list_->viewport()->mapToGlobal(point));
}

void TCodePageDialogWindow::ShowSimilar(int tag) {
  const auto rows = list_->selectionModel()->selectedRows();
  // The model sets its filter from the row first and returns false if it did not, in which case
  // nothing changes here.
  if (rows.size() != 1 || !model_.ShowSimilarCodePages(tag, rows.front().row())) return;
  const auto show = showFilter_.find(tag);
  // Brings the controls in line with the new filter and opens their section, so the user can see
  // and undo it.
  if (show != showFilter_.end()) show->second();
  Refilter();
}

// Accepting and rejecting both end here, so the layout is remembered after Cancel too. It is read
// before the base class closes the window.
void TCodePageDialogWindow::done(int result) {
  const QRect bounds = geometry();
  const auto sizes = splitter_->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  // The left half's share in ten-thousandths, as the constructor expects it: 480 of 1200 pixels
  // gives 4000. Without any width there is nothing to divide by, and an even split is stored.
  const int ratio = total > 0 ? static_cast<int>(std::lround(sizes.value(0) * 10000.0 / total)) : 5000;
  model_.LastWindowSizes = {bounds.top(), bounds.left(), bounds.width(), bounds.height(), ratio};
  model_.LastColumnWidths.clear();
  for (int c = 0; c < 8; ++c) model_.LastColumnWidths.push_back(list_->columnWidth(c));
  QDialog::done(result);
}

}  // namespace orv
