/*
 * Runs a modal folder dialog in which a path edit and a folder tree follow each other, with a
 * column of file filters beside the tree in file search mode. Execute builds the form from the
 * object's fields, writes the chosen folders back while the user works, and stores bounds and
 * folder for the next call. SplitSelectedDirs turns a path text with several folders into a list.
 * The captions are plain fields that must be filled before Execute; TDirSelectDialogSpr fills them
 * from the interface language. Because the folder fields change before the dialog closes, only the
 * return value tells OK from Cancel.
 */
#include "filesearch/widgets/dir_select_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "controls/buttons.h"
#include "controls/collapsible_panel.h"
#include "controls/labels.h"
#include "core/primitives.h"
#include "core/textshape.h"
#include "filesearch/widgets/dir_tree_view.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "platform/gui/layout.h"
#include "platform/gui/reading_order.h"

namespace orv {
namespace {

// Opening width, and the least a stored width must exceed to be used. A narrow screen can still
// bring the form down to kMinWidth.
constexpr int kWidth = 430;
constexpr int kMinWidth = 400;
constexpr int kExpandedMinWidth = 550;
constexpr int kHeight = 680;
constexpr int kColumnWidth = 350;

// How much wider the form is with the filter column.
int ColumnExtra(const TFolderDialogFilters& filters) {
  // Execute adds this when the column opens and subtracts it again before storing the bounds, so
  // ShowFilterFileType must not change in between.
  return filters.ShowFilterFileType ? 350 : 250;
}

// The form is the parent and deletes the button.
QPushButton* Button(QDialog& form, const std::string& caption, const char* name) {
  auto* button = new QPushButton(gui::ToQ(caption), &form);
  button->setObjectName(QString::fromLatin1(name));
  button->setMinimumWidth(75);
  // Enter in the path edit goes to the tree, never to a default button.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

// Swallows Enter in the path edit (the tree follows it) and lets Escape cancel.
class TPathKeys : public QObject {
 public:
  // Installed on the path edit with that edit as parent, so it lives exactly as long as the widget
  // it watches.
  TPathKeys(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        onEnter_();
        // True ends the handling here, so the key reaches neither the edit nor the dialog. Other
        // keys pass on as usual.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onEnter_;
};

}  // namespace

// Cuts a path text at the separator; selectedDir becomes the first folder. With ";" the text
// "/a;;/b" gives the list "/a", "/b" and selectedDir "/a".
void SplitSelectedDirs(std::string_view text, bool multiSelect, char separator, std::string& selectedDir,
                       std::vector<std::string>& selectedDirs) {
  selectedDirs.clear();
  // Without multiple selection a separator is an ordinary character of the path. An empty text
  // still yields one, empty, entry here, whereas a text made only of separators ends with an empty
  // list.
  if (!multiSelect || text.find(separator) == std::string_view::npos) {
    selectedDir = std::string(text);
    selectedDirs.push_back(selectedDir);
    return;
  }
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    const std::string_view piece =
        text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
    // Trimming serves the blank test only; the piece is stored with its blanks.
    if (!TrimSides(piece, true, true).empty()) selectedDirs.emplace_back(piece);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  selectedDir = selectedDirs.empty() ? std::string() : selectedDirs.front();
}

// With StrFilter "Filter" this gives "Filter..." for 0 and "Filter (3)" for 3.
std::string TDirSelectDialog::FilterButtonCaption(std::int32_t numberOfFilters) const {
  return numberOfFilters == 0 ? StrFilter + "..." : StrFilter + " (" + std::to_string(numberOfFilters) + ")";
}

// The captions are read once here; after a change of language SetLanguage has to be called again.
TDirSelectDialogSpr::TDirSelectDialogSpr(bool fileSearchDialog) : TDirSelectDialog(fileSearchDialog) {
  SetLanguage();
}

void TDirSelectDialogSpr::SetLanguage() {
  // With no interface texts loaded, the captions and the direction keep their present values.
  if (LangLength() == 0) return;
  RightToLeft = IsRightToLeftLanguage(CurrentLanguageId());
  StrCaption = Lang(FileSearchMode ? 681 : 671);
  // Pairs each caption field with its text id, and the loop below assigns them; a further caption
  // needs only a row here.
  const std::pair<std::string TDirSelectDialog::*, std::int32_t> texts[] = {
      {&TDirSelectDialog::StrOk, 241},
      {&TDirSelectDialog::StrCancel, 249},
      {&TDirSelectDialog::StrSearchSubDirs, 335},
      {&TDirSelectDialog::StrFilter, 107},
      {&TDirSelectDialog::StrOptionen, 27},
      {&TDirSelectDialog::StrName, 293},
      {&TDirSelectDialog::StrFolderName, 308},
      {&TDirSelectDialog::StrExtension, 363},
      {&TDirSelectDialog::StrFormat, 358},
      {&TDirSelectDialog::StrFileType, 295},
      {&TDirSelectDialog::StrPath, 301},
      {&TDirSelectDialog::StrFolderLevel, 369},
      {&TDirSelectDialog::StrFileSize, 297},
      {&TDirSelectDialog::StrMatchCase, 136},
      {&TDirSelectDialog::StrOnlyWholeWords, 141},
      {&TDirSelectDialog::StrBeginning, 146},
      {&TDirSelectDialog::StrEnd, 148},
      {&TDirSelectDialog::StrXStarts, 158},
      {&TDirSelectDialog::StrXEnds, 159},
      {&TDirSelectDialog::StrXTotalMatch, 160},
      {&TDirSelectDialog::StrIgnoreDiacritics, 149},
      {&TDirSelectDialog::StrInterpretAsRegex, 150},
      {&TDirSelectDialog::StrIncludeHiddenFilesAndFolders, 451},
      {&TDirSelectDialog::StrOnlyTextFiles, 741},
      {&TDirSelectDialog::StrOnlyBinaryFiles, 742},
      {&TDirSelectDialog::StrExample, 764},
      {&TDirSelectDialog::StrAudioFiles, 905},
      {&TDirSelectDialog::StrTextFiles, 740},
      {&TDirSelectDialog::StrArchives, 760},
      {&TDirSelectDialog::StrVideos, 922},
      {&TDirSelectDialog::StrDocuments, 756},
      {&TDirSelectDialog::StrImages, 762},
      {&TDirSelectDialog::StrFonts, 768},
      {&TDirSelectDialog::StrOthers, 839},
      {&TDirSelectDialog::StrActivateAll, 53},
      {&TDirSelectDialog::StrDeactivateAll, 54},
      {&TDirSelectDialog::StrActivateOnlyThisOption, 55},
  };
  for (const auto& [field, id] : texts) this->*field = Lang(id);
  // Not in the table because it is composed: two texts on separate lines, each with its "<X>"
  // replaced by a slash.
  StrExtensionFilterDesc = ReplaceAll(Lang(109), "<X>", "/") + "\r\n" + ReplaceAll(Lang(113), "<X>", "/");
}

// The addresses must be given in the order German, Spanish, French, and last the one for all other
// languages.
std::string FileFilterHelpAddress(const std::array<std::string, 4>& addresses) {
  const TLanguageId language = CurrentLanguageId();
  return addresses[language == kLangIdDE ? 0 : language == kLangIdES ? 1 : language == kLangIdFR ? 2 : 3];
}

// Blocks until the form closes. The handlers below capture locals by reference, which holds
// because the form is destroyed before this function returns.
bool TDirSelectDialog::Execute() {
  // With no InitialDir the dialog starts from whatever SelectedDir already holds.
  if (!InitialDir.empty()) SelectedDir = InitialDir;
  gui::TDialog form;
  form.setWindowTitle(gui::ToQ(StrCaption));
  form.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  if (RightToLeft) form.setLayoutDirection(Qt::RightToLeft);

  // Size and place, at 96 pixels per inch (Qt scales once).
  const bool tall = Filters.ShowFilterFileType || Filters.ShowFilterTextFiles;
  const int minHeight = tall ? 540 : 390;
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, a 1920 by 1080 area is assumed.
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
  int height = available.height() < 580 ? available.height() - 100 : kHeight;
  // Stored bounds replace the default height only if they exceed the minimum, so bounds still at
  // zero have no effect.
  if (DialogBounds.Bottom - DialogBounds.Top > minHeight) height = DialogBounds.Bottom - DialogBounds.Top;
  int width = DialogBounds.Right - DialogBounds.Left > kWidth ? DialogBounds.Right - DialogBounds.Left : kWidth;
  // 1.4 inches are kept free, 134 pixels at 96 per inch. On an area 768 high, 680 + 134 does not
  // fit, so the height becomes 634, or minHeight if that is more.
  const int margin = static_cast<int>(std::lround(1.4 * (screen ? screen->logicalDotsPerInch() : 96.0)));
  if (height + margin > available.height()) height = std::max(minHeight, available.height() - margin);
  if (width + margin > available.width()) width = std::max(kMinWidth, available.width() - margin);
  form.setMinimumSize(kMinWidth, minHeight);
  form.resize(width, height);
  // A stored position counts only if both coordinates are above zero. Otherwise the form is
  // centred on the window active at this moment, which is the caller's, as the form is not shown
  // yet.
  if (DialogBounds.Left > 0 && DialogBounds.Top > 0) {
    form.move(DialogBounds.Left, DialogBounds.Top);
  } else if (QWidget* main = QApplication::activeWindow()) {
    form.move(main->geometry().center() - QPoint(width / 2, height / 2));
  }

  auto* outer = new QVBoxLayout(&form);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // Top: the path edit and the search-subfolders box.
  auto* path = new QLineEdit(&form);
  path->setObjectName(QStringLiteral("path"));
  path->setAccessibleName(form.windowTitle());
  auto* top = new QVBoxLayout;
  top->setContentsMargins(10, 10, 10, 0);
  top->setSpacing(6);
  top->addWidget(path);
  auto* subDirs = new TCheckBoxML(&form);
  subDirs->setObjectName(QStringLiteral("subdirs"));
  subDirs->SetCaption(StrSearchSubDirs);
  subDirs->SetChecked(Filters.SearchSubDirs);
  top->addWidget(subDirs);
  outer->addLayout(top);

  // Middle: the tree and the filter column.
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(10, 10, 10, 0);
  middle->setSpacing(10);
  auto* tree = new TDirTreeView(&form);
  tree->setObjectName(QStringLiteral("tree"));
  tree->setAccessibleName(form.windowTitle());
  tree->SetMultiSelect(MultiSelect);
  middle->addWidget(tree, 1);
  QScrollArea* scroll = nullptr;
  TFilterColumn* column = nullptr;
  // Outside file search mode scroll and column stay null, and the code below tests column before
  // using either.
  if (FileSearchMode) {
    scroll = new QScrollArea(&form);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->verticalScrollBar()->setSingleStep(32);
    scroll->setMinimumWidth(kColumnWidth);
    column = new TFilterColumn(Filters, nullptr, *this);
    column->setObjectName(QStringLiteral("filters"));
    // Qt mirrors the form's own layouts; the column lays itself out and is mirrored by the
    // layout layer, once, before it takes the form's direction.
    if (RightToLeft) (void)ApplyTextDirection(*column, true, true);
    // The scroll area takes ownership of the column, which was created without a parent.
    scroll->setWidget(column);
    // The horizontal scroll bar is switched off, so the area must be wide enough for the column
    // plus the vertical bar, or its edge could not be reached.
    scroll->setMinimumWidth(
        std::max(kColumnWidth, column->NeededWidth() + scroll->verticalScrollBar()->sizeHint().width()));
    middle->addWidget(scroll, 0);
  }
  outer->addLayout(middle, 1);

  // Bottom: Cancel and OK on the reading side, the filter and reset buttons and the help
  // link on the other.
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(6, 10, 10, 10);
  buttons->setSpacing(6);
  QPushButton* cancel = Button(form, StrCancel, "cancel");
  QPushButton* ok = Button(form, StrOk, "ok");
  QPushButton* filter = Button(form, FilterButtonCaption(NumberOfFilters), "filter");
  QPushButton* reset = Button(form, Lang(174), "reset");
  auto* help = new TLinkLabel(&form);
  help->setObjectName(QStringLiteral("help"));
  help->SetCaption(FileFilterHelpAddress(HelpAddresses));
  help->SetPopUpMenuItemCaptionCopy(Lang(749));
  help->SetPopUpMenuItemCaptionOpen(Lang(748));
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  // The stretch separates the two groups; Qt mirrors the row when the form runs right to left.
  buttons->addStretch(1);
  buttons->addWidget(help, 0, Qt::AlignVCenter);
  buttons->addWidget(reset);
  buttons->addWidget(filter);
  outer->addLayout(buttons);
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);

  // Read again after the form closes, to know whether the column's width is part of the form's
  // width.
  bool expanded = false;
  // Opens the filter column, once and for good: there is no way back while the form is open, and
  // later calls return at once. The box and the button it hides have no use beside the column.
  const auto expand = [&] {
    if (expanded || !column) return;
    expanded = true;
    subDirs->hide();
    filter->hide();
    scroll->show();
    reset->show();
    help->show();
    // A form 430 wide asks for 780 with the file type filter, or 680 without it.
    const int wider = std::max(form.width() + ColumnExtra(Filters), kExpandedMinWidth);
    form.setMinimumWidth(kExpandedMinWidth);
    form.resize(wider, form.height());
  };
  // A plain folder choice shows neither the subfolder box nor the filter button.
  subDirs->setVisible(FileSearchMode);
  filter->setVisible(FileSearchMode);
  reset->hide();
  help->hide();
  if (column) {
    scroll->hide();
    QObject::connect(filter, &QPushButton::clicked, &form, expand);
    QObject::connect(reset, &QPushButton::clicked, column, [column] { column->Reset(); });
    // The two search-subfolders boxes show one value.
    subDirs->OnChange = [this, subDirs, column](QObject*) {
      Filters.SearchSubDirs = subDirs->Checked();
      column->SetSearchSubDirs(subDirs->Checked());
    };
    column->OnSearchSubDirsChange = [subDirs](bool on) { subDirs->SetChecked(on); };
    // Filters already in use open the column at once, so they do not work unseen behind the
    // button; the name section opens only if there is a name text.
    if (!Filters.FilterNameStr.empty() || column->AnyFilterSectionOpen()) {
      column->Section(TFilterColumn::secName)->SetOpen(!Filters.FilterNameStr.empty());
      expand();
    } else if (FilterOptions == dsfoVisible) {
      expand();
    }
  }

  // The folder: the tree follows the path edit, the edit the tree.
  tree->LoadDefaultRoots();
  // Done before the tree's signals are connected, so choosing the start folder does not run
  // treeChanged.
  if (!SelectedDir.empty()) (void)tree->SelectPath(SelectedDir);
  path->setText(gui::ToQ(SelectedDir));
  SelectedDirs = {SelectedDir};
  // Clears the selection first, so folders from the previous text do not stay selected beside the
  // new ones.
  const auto treeGoesTo = [this, tree](const std::string& text) {
    tree->clearSelection();
    if (MultiSelect && text.find(MultiSelectSeparator) != std::string::npos) {
      std::string dir;
      std::vector<std::string> dirs;
      SplitSelectedDirs(text, true, MultiSelectSeparator, dir, dirs);
      for (const std::string& piece : dirs) (void)tree->SelectPath(piece);
    } else {
      (void)tree->SelectPath(text);
    }
  };
  // True while the path edit moves the tree. Without it treeChanged would answer each step and
  // could overwrite the text being typed.
  bool following = false;
  // textEdited reports only what the user types, so the setText in treeChanged does not come back
  // here.
  QObject::connect(path, &QLineEdit::textEdited, &form, [&, tree](const QString& edited) {
    const std::string text = gui::FromQ(edited);
    following = true;
    if (text != tree->SelectedPath()) treeGoesTo(text);
    following = false;
    // The fields take the typed text itself, even if the tree could not follow it.
    SplitSelectedDirs(text, MultiSelect, MultiSelectSeparator, SelectedDir, SelectedDirs);
  });
  // Enter applies the text to the tree again, even when it has not changed since the last key.
  path->installEventFilter(new TPathKeys(path, [&, path] {
    following = true;
    treeGoesTo(gui::FromQ(path->text()));
    following = false;
  }));
  // The way back from the tree to the edit and the result fields.
  const auto treeChanged = [&, tree, path] {
    if (following) return;
    std::string text = tree->SelectedPath();
    std::vector<std::string> dirs{text};
    if (MultiSelect) {
      dirs = tree->SelectedPaths();
      text.clear();
      // Joins the folders the way SplitSelectedDirs cuts them: "/a" and "/b" with ";" give
      // "/a;/b".
      for (std::size_t i = 0; i < dirs.size(); ++i) text += (i ? std::string(1, MultiSelectSeparator) : "") + dirs[i];
    }
    // While the path edit has the focus, its text wins over the tree; the fields then keep what
    // the edit handler stored.
    if (text == gui::FromQ(path->text()) || path->hasFocus()) return;
    path->setText(gui::ToQ(text));
    SelectedDir = tree->SelectedPath();
    SelectedDirs = dirs;
  };
  // The selection model belongs to the tree's present model, so giving the tree another model
  // later would lose both connections. Two signals are needed because the current item can move
  // without a change of selection.
  QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, &form, treeChanged);
  QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, &form, treeChanged);
  path->setFocus();

  // Queued now but run only when exec processes events, so OnShow gets a form that is already on
  // screen.
  if (OnShow) QTimer::singleShot(0, &form, [this, &form] { OnShow(form); });
  const bool accepted = form.exec() == QDialog::Accepted;
  const QRect frame = form.geometry();
  // Stores the width without the column: an expanded form of 780 is kept as 430, and the next
  // expansion adds the 350 again. Otherwise the form would grow with each call.
  const int closedWidth = frame.width() - (expanded ? ColumnExtra(Filters) : 0);
  DialogBounds = {frame.left(), frame.top(), frame.left() + closedWidth, frame.top() + frame.height()};
  // Set after Cancel too, so the next call opens at the folder last shown.
  InitialDir = SelectedDir;
  return accepted;
}

}  // namespace orv
