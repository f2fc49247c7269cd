// The list's popup menu, its entry commands and the file-drop list on the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <array>
#include <sys/stat.h>

#include "filelist/widgets/columns_dialog.h"
#include "filelist/widgets/file_list_widget.h"
#include "filelist/widgets/filter_dialog.h"
#include "filelist/widgets/list_info_window.h"
#include "filelist/widgets/progress_window.h"
#include "i18n/lang.h"
#include "platform/gui/reading_order.h"

namespace orv {

namespace {

using Cmd = TFileListWidget::TPopupCommand;

// The items in menu order.
constexpr std::array kMenuOrder{
    Cmd::pmOpen,         Cmd::pmSeparator,       Cmd::pmAddFiles,          Cmd::pmSearchFolder,
    Cmd::pmSeparator,    Cmd::pmRemoveSelected,  Cmd::pmRemoveNotSelected, Cmd::pmRemoveThisFolder,
    Cmd::pmRemoveOtherFolders, Cmd::pmRemoveWithStatus, Cmd::pmRemoveOtherStatus, Cmd::pmRemoveBinary,
    Cmd::pmRemoveNonexistent, Cmd::pmRemoveAll,  Cmd::pmSeparator,         Cmd::pmImport,
    Cmd::pmExport,       Cmd::pmSeparator,       Cmd::pmCopyFiles,         Cmd::pmCopyNames,
    Cmd::pmCopyPaths,    Cmd::pmCopyFolders,     Cmd::pmOpenFolder,        Cmd::pmSeparator,
    Cmd::pmRefresh,      Cmd::pmSeparator,       Cmd::pmFileProperties,    Cmd::pmListProperties,
    Cmd::pmColumns,      Cmd::pmFilter,
};

// Names of the dynamic properties that tie a menu action to its command number and, in the status
// submenus, to its status number. Captions and visibility are worked out from them, so no code
// depends on an action's position in the menu.
const char* const kCommandProperty = "orvCommand";
const char* const kStatusProperty = "orvStatus";

// A missing property would read as 0, so SetShowStandardPopUpMenu tags each top-level action,
// separators included.
std::int32_t CommandOf(const QAction* action) {
  return action->property(kCommandProperty).toInt();
}

// The dots are added here, so the texts in StrRes come without them. Commands with no case, such
// as the separator, give an empty text.
std::string Caption(const TFileListViewStrRes& t, std::int32_t command) {
  switch (command) {
    case Cmd::pmOpen: return t.TxtOpen + "...";
    case Cmd::pmOpenFolder: return t.TxtOpenContainingFolder;
    case Cmd::pmRemoveAll: return t.TxtRemoveAll;
    case Cmd::pmRemoveSelected: return t.TxtRemoveSelected;
    case Cmd::pmRemoveNotSelected: return t.TxtRemoveNotSelected;
    case Cmd::pmRemoveThisFolder: return t.TxtRemoveFilesFromThisFolder;
    case Cmd::pmRemoveOtherFolders: return t.TxtRemoveFilesFromOtherFolders;
    case Cmd::pmRemoveWithStatus: return t.TxtRemoveFilesWithStatus;
    case Cmd::pmRemoveOtherStatus: return t.TxtRemoveFilesWithOtherStatus;
    case Cmd::pmRemoveBinary: return t.TxtRemoveBinaryFiles;
    case Cmd::pmRemoveNonexistent: return t.TxtRemoveNonexistentFiles;
    case Cmd::pmCopyFiles: return t.TxtCopyFilesToClipboard;
    case Cmd::pmCopyNames: return t.TxtCopyFileNamesToClipboard;
    case Cmd::pmCopyPaths: return t.TxtCopyFilePathsToClipboard;
    case Cmd::pmCopyFolders: return t.TxtCopyFolderPathsToClipboard;
    case Cmd::pmFileProperties: return t.TxtFileProperties + "...";
    case Cmd::pmListProperties: return t.TxtListProperties + "...";
    case Cmd::pmAddFiles: return t.TxtAddFiles + "...";
    case Cmd::pmSearchFolder: return t.TxtSearchFolder + "...";
    case Cmd::pmExport: return t.TxtExportFileList + "...";
    case Cmd::pmImport: return t.TxtImportFileList + "...";
    case Cmd::pmFilter: return t.TxtFilter + "...";
    case Cmd::pmColumns: return t.TxtColumns + "...";
    case Cmd::pmRefresh: return t.TxtRefreshFileProperties;
    default: return {};
  }
}

// Shared by the question, error and note boxes. The zero timer fires once exec has entered its
// event loop, which lets the hook reach a box that is already running. Capturing the box by
// reference works because exec does not return before the box is finished, and the timer is bound
// to the box as its context.
int RunMessage(QMessageBox& box) {
  if (IsRightToLeftLanguage(CurrentLanguageId())) box.setLayoutDirection(Qt::RightToLeft);
  if (TFileListWidget::OnMessageShowing) {
    QTimer::singleShot(0, &box, [&box] {
      if (TFileListWidget::OnMessageShowing) TFileListWidget::OnMessageShowing(box);
    });
  }
  return box.exec();
}

// stat follows symbolic links, so a link whose target is gone counts as not existing. Folders
// count as existing too.
bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The break goes between lines and not after the last: "a" and "b" give "a\r\nb", and an empty
// array gives an empty text.
std::string JoinLines(const TStrArray& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

}  // namespace

// An empty list returns early, which leaves the present clipboard content in place.
void CopyFilesToClipboardAsDropList(const TStrArray& paths) {
  if (paths.empty()) return;
  QList<QUrl> urls;
  QByteArray copied = "copy";
  for (const std::string& path : paths) {
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    urls.push_back(url);
    copied += '\n' + url.toEncoded();
  }
  auto* data = new QMimeData;
  data->setUrls(urls);
  data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
  // 1: copy, not move (a 32-bit little-endian value).
  const char effect[4] = {1, 0, 0, 0};
  data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"Preferred DropEffect\""),
                QByteArray(effect, 4));
  // The clipboard takes ownership of the data object, so it is not deleted here.
  QApplication::clipboard()->setMimeData(data);
}

// The menu exists only while the option is on, and a null popupMenu_ is what the other menu
// methods test for. Actions are created without text, tagged with their command and captioned at
// the end. Their visibility is left to PopupMenuPopup, which runs each time the menu is about to
// open.
void TFileListWidget::SetShowStandardPopUpMenu(bool value) {
  if (value == GetShowStandardPopUpMenu()) return;
  delete popupMenu_;
  // Cleared at once, since switching the option off returns on the next line and later calls must
  // not see the deleted menu.
  popupMenu_ = nullptr;
  if (!value) return;
  popupMenu_ = new QMenu(this);
  for (const Cmd command : kMenuOrder) {
    QAction* action = nullptr;
    if (command == Cmd::pmSeparator) {
      action = popupMenu_->addSeparator();
    } else if (command == Cmd::pmRemoveWithStatus || command == Cmd::pmRemoveOtherStatus) {
      QMenu* sub = popupMenu_->addMenu(QString());
      // A submenu appears in its parent through its menuAction, so that is the action to tag,
      // caption and hide.
      action = sub->menuAction();
      for (std::int32_t status = 0; status < kFileListStatusCount; ++status) {
        QAction* item = sub->addAction(QString());
        item->setProperty(kStatusProperty, status);
        const bool with = command == Cmd::pmRemoveWithStatus;
        // Status items call the list directly and do not pass through PopupItemClick. The same
        // status number serves both submenus: with = true removes entries that have it, false
        // those that have another.
        connect(item, &QAction::triggered, this, [this, status, with] { list_.RemoveFilesByStatus(status, with); });
      }
    } else {
      action = popupMenu_->addAction(QString());
      connect(action, &QAction::triggered, this, [this, command] { PopupItemClick(command); });
    }
    action->setProperty(kCommandProperty, static_cast<int>(command));
  }
  connect(popupMenu_, &QMenu::aboutToShow, this, [this] { PopupMenuPopup(); });
  SetPopupCaptions();
}

// Can be called again whenever the texts change, because it finds each action by its command and
// not by its old caption.
void TFileListWidget::SetPopupCaptions() {
  if (popupMenu_ == nullptr) return;
  for (QAction* action : popupMenu_->actions()) {
    const std::int32_t command = CommandOf(action);
    if (command == Cmd::pmSeparator) continue;
    action->setText(QString::fromStdString(Caption(list_.StrRes, command)));
    if (QMenu* sub = action->menu()) {
      const QList<QAction*> items = sub->actions();
      // The status number is used as an index into StatusTexts. If the counts differ, the submenu
      // keeps its present captions rather than reading past the end.
      if (items.size() != static_cast<qsizetype>(list_.StatusTexts.size())) continue;
      for (QAction* item : items)
        item->setText(QString::fromStdString(list_.StatusTexts[item->property(kStatusProperty).toUInt()]));
    }
  }
}

// Decides afresh at each opening which items are shown, from the entry count, the selection, the
// shown columns and the options. Separators are settled in the same pass.
void TFileListWidget::PopupMenuPopup() {
  if (popupMenu_ == nullptr) return;
  // An open cell editor is abandoned before the commands are offered, as many of them remove or
  // change rows.
  CancelCellEdit();
  const std::int32_t count = list_.GetFileCount();
  const std::int32_t selected = SelectedCount();
  const bool hasEntries = count > 0;
  const bool statusShown = list_.IsColumnKindShown(flvColStatus);
  // Records which statuses occur in the list, so the submenus offer no choice without effect.
  // Status numbers outside the table are skipped. The scan is left out when the submenus will be
  // hidden anyway.
  std::array<bool, kFileListStatusCount> occurs{};
  if (hasEntries && statusShown)
    for (const TFileListViewItem& item : list_.Items())
      if (item.Status >= 0 && item.Status < kFileListStatusCount) occurs[static_cast<std::size_t>(item.Status)] = true;
  popupMenu_->setLayoutDirection(layoutDirection());

  auto visible = [&](std::int32_t command) {
    const bool owners = command == Cmd::pmImport || command == Cmd::pmExport;
    // Import and export are carried out by the owner through OnPopupCommand. An owner that
    // supplies HandlesPopupCommand can decline them, and the items then vanish. Without that
    // callback the usual conditions below decide.
    if (owners && HandlesPopupCommand && !HandlesPopupCommand(command)) return false;
    switch (command) {
      case Cmd::pmOpen: return ShowPopUpMenuOpenFile && selected > 0;
      case Cmd::pmOpenFolder:
      case Cmd::pmCopyFiles:
      case Cmd::pmCopyNames:
      case Cmd::pmCopyPaths:
      case Cmd::pmCopyFolders:
      case Cmd::pmFileProperties: return selected > 0;
      case Cmd::pmRemoveAll:
      case Cmd::pmRemoveNonexistent:
      case Cmd::pmListProperties: return hasEntries;
      case Cmd::pmRemoveSelected:
      // With all entries selected, removing the selected ones equals removing all, and there are
      // no unselected ones left. With 3 of 3 selected both items are hidden, with 2 of 3 both are
      // shown.
      case Cmd::pmRemoveNotSelected: return selected > 0 && selected < count;
      case Cmd::pmRemoveThisFolder:
      // These commands refer to one folder, so exactly one entry must be selected to name it.
      case Cmd::pmRemoveOtherFolders: return selected == 1;
      case Cmd::pmRemoveWithStatus:
      case Cmd::pmRemoveOtherStatus: return hasEntries && statusShown;
      case Cmd::pmRemoveBinary: return ShowPopUpMenuRemoveBinaryFiles && list_.HasBinaryFiles();
      case Cmd::pmAddFiles:
      case Cmd::pmSearchFolder:
      case Cmd::pmFilter: return ShowPopUpMenuFileAddingOptions;
      case Cmd::pmExport: return list_.AllowFileListExport && hasEntries;
      case Cmd::pmImport: return list_.AllowFileListImport;
      case Cmd::pmColumns:
        return list_.AllowColumnCustomization || list_.AllowColumnSortAlgoSettings || list_.AllowColumnAutoSortSettings;
      case Cmd::pmRefresh: return hasEntries && ShowPopUpMenuRefreshFileProperties;
      default: return false;
    }
  };

  // A separator only after a visible item that is no separator; none at either end.
  bool lastWasSeparator = true;
  // A separator waits here until a visible item follows it. Take Open, separator, two hidden
  // items, separator, Remove all: the first separator waits, the second is skipped because
  // lastWasSeparator is set, and the first is shown when Remove all turns up. One still waiting at
  // the end stays hidden, and the flag starts as true so that a leading one is never kept.
  QAction* pending = nullptr;
  for (QAction* action : popupMenu_->actions()) {
    const std::int32_t command = CommandOf(action);
    if (command == Cmd::pmSeparator) {
      action->setVisible(false);
      if (!lastWasSeparator) {
        pending = action;
        lastWasSeparator = true;
      }
      continue;
    }
    const bool shown = visible(command);
    action->setVisible(shown);
    if (shown) {
      if (pending != nullptr) pending->setVisible(true);
      pending = nullptr;
      lastWasSeparator = false;
    }
    // Statuses are shown by the occurs table, indexed with the number stored on each item. A
    // hidden submenu needs no update.
    if (QMenu* sub = action->menu(); sub != nullptr && shown)
      for (QAction* item : sub->actions()) item->setVisible(occurs[item->property(kStatusProperty).toUInt()]);
  }
}

// Carries out the plain menu commands. Those without a case here, import and export among them, go
// to OnPopupCommand. The two status submenus have their own handlers.
void TFileListWidget::PopupItemClick(std::int32_t command) {
  switch (command) {
    case Cmd::pmOpen: OpenSelected(); break;
    case Cmd::pmOpenFolder: OpenContainingFolders(); break;
    case Cmd::pmRemoveAll: list_.RemoveAll(); break;
    case Cmd::pmRemoveSelected: list_.RemoveSelected(); break;
    case Cmd::pmRemoveNotSelected: list_.RemoveNotSelected(); break;
    case Cmd::pmRemoveThisFolder: list_.RemoveFilesFromThisFolder(); break;
    case Cmd::pmRemoveOtherFolders: list_.RemoveFilesFromOtherFolders(); break;
    case Cmd::pmRemoveBinary: list_.RemoveBinaryFiles(); break;
    case Cmd::pmRemoveNonexistent: list_.RemoveNonexistentFiles(); break;
    case Cmd::pmCopyFiles: CopyFilesToClipboard(); break;
    case Cmd::pmCopyNames: CopyFileNamesToClipboard(); break;
    case Cmd::pmCopyPaths: CopyFilePathsToClipboard(); break;
    case Cmd::pmCopyFolders: CopyFolderPathsToClipboard(); break;
    case Cmd::pmColumns: ShowColumnsDialog(); break;
    case Cmd::pmFilter: ShowFilterDialog(); break;
    case Cmd::pmListProperties: ShowListInformation(); break;
    case Cmd::pmAddFiles: ShowAddFilesDialog(); break;
    case Cmd::pmSearchFolder: ShowSearchFolderDialog(); break;
    case Cmd::pmFileProperties: ShowSelectedProperties(); break;
    case Cmd::pmRefresh: {
      // With nothing selected the refresh covers the whole list: 3 entries give the positions 0, 1
      // and 2.
      TIntArray positions = SelectedIndexes();
      if (positions.empty())
        for (std::int32_t i = 0; i < list_.GetFileCount(); ++i) positions.push_back(i);
      readers_->RefreshFileProperties(positions);
      viewport()->update();
      break;
    }
    default:
      if (OnPopupCommand) OnPopupCommand(command);
      break;
  }
}

void TFileListWidget::contextMenuEvent(QContextMenuEvent* event) {
  // The edit is ended before the menu is opened. This also holds when the standard menu is off and
  // the base class handles the event.
  EndCellEdit();
  if (popupMenu_ == nullptr) {
    TVirtualListView::contextMenuEvent(event);
    return;
  }
  // popup returns at once, unlike exec, and the chosen command arrives later through the triggered
  // signal. Showing the menu emits aboutToShow, which runs PopupMenuPopup first.
  popupMenu_->popup(event->globalPos());
  event->accept();
}

bool TFileListWidget::SortByListColumn(std::int32_t listColumn, bool) {
  // The list keeps the direction: ascending, then descending on the next click.
  list_.ColumnClick(listColumn);
  return true;
}

// OpenWithDefaultProgram replaces the desktop's own opening when it is set. Files and folders both
// come through here.
void TFileListWidget::OpenPath(const std::string& path) {
  if (OpenWithDefaultProgram)
    OpenWithDefaultProgram(path);
  else
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void TFileListWidget::SetClipboardText(const std::string& text) {
  QApplication::clipboard()->setText(QString::fromStdString(text));
}

// Trailing slashes are dropped first so that a folder entry yields its parent: "/home/docs/"
// becomes "/home/docs" and gives "/home". "/a" gives "/", and so does "/" itself. An unknown index
// or a path without a slash gives an empty text.
std::string TFileListWidget::GetItemFolder(std::int64_t index) const {
  const TFileListViewItem* item = list_.Item(index);
  if (item == nullptr) return {};
  std::string path = item->Path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// As in the two commands below, the cell edit ends before rows disappear, since removal shifts the
// rows an editor refers to.
void TFileListWidget::RemoveAllCommand() {
  EndCellEdit();
  list_.RemoveAll();
}

void TFileListWidget::RemoveSelectedCommand() {
  EndCellEdit();
  list_.RemoveSelected();
}

void TFileListWidget::RemoveNotSelectedCommand() {
  EndCellEdit();
  list_.RemoveNotSelected();
}

void TFileListWidget::ShowImportDialog() {
  const TStrArray files = ChooseImportFiles();
  // An empty array means there is nothing to import, and the list is left alone.
  if (!files.empty()) (void)list_.ImportFileLists(files, true);
}

void TFileListWidget::ShowExportDialog() {
  // The save dialog asks before an existing file is replaced.
  const std::string name = ChooseExportFile();
  // An empty name ends the command without a message. OnExportFailed is reserved for an export
  // that was tried and returned false.
  if (name.empty()) return;
  if (!list_.ExportFileList(name) && OnExportFailed) OnExportFailed(name);
}

TStrArray TFileListWidget::GetSelectedPaths() const {
  TStrArray paths;
  for (const std::int32_t index : SelectedIndexes()) paths.push_back(list_.GetItemFileName(index));
  return paths;
}

// The outputs are reset first, so a false result leaves an empty path, id 0 and -1 for both
// positions. The current row counts only if it is also selected, because the two can differ in a
// list with multiple selection.
bool TFileListWidget::GetSelectedItemInfo(std::string& path, std::int32_t& id, std::int32_t& item,
                                          std::int64_t& index) const {
  path.clear();
  id = 0;
  item = -1;
  index = -1;
  const std::int64_t row = CurrentRow();
  if (row < 0 || !IsSelected(row)) return false;
  // The row indexes the items directly, so the view's current row and the list must be in step
  // when this is called.
  const TFileListViewItem& entry = list_.Items()[static_cast<std::size_t>(row)];
  path = entry.Path;
  id = entry.ID;
  item = static_cast<std::int32_t>(row);
  index = row;
  return true;
}

void TFileListWidget::OpenSelected() {
  for (const std::int32_t index : SelectedIndexes()) {
    const std::string path = list_.GetItemFileName(index);
    // Entries whose path no longer exists are skipped without a message, and the rest are still
    // opened.
    if (PathExists(path)) OpenPath(path);
  }
}

void TFileListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  EndCellEdit();
  TVirtualListView::mouseDoubleClickEvent(event);
  // Copies: opening may run the event loop, and the event's handler may change the list.
  std::string path;
  std::int32_t id = 0, item = -1;
  std::int64_t row = -1;
  // The base class has handled the click by now, so the current row and selection read here are
  // those after it. A double click that leaves no selected current row ends here.
  if (!GetSelectedItemInfo(path, id, item, row)) return;
  if (list_.OpenFileOnDoubleClick && PathExists(path)) OpenPath(path);
  // The row is tested again because opening the file may have shortened the list. The handler
  // receives the id and path copied before that.
  if (OnDblClickItem && list_.IsValidIndex(row)) OnDblClickItem(row, id, path);
}

// A folder is opened once however many of its files are selected: three files from two folders
// open two windows, in the order the folders first occur. Entries that give no folder are passed
// over.
void TFileListWidget::OpenContainingFolders() {
  TStrArray opened;
  for (const std::int32_t index : SelectedIndexes()) {
    const std::string folder = GetItemFolder(index);
    if (folder.empty() || std::find(opened.begin(), opened.end(), folder) != opened.end()) continue;
    opened.push_back(folder);
    OpenPath(folder);
  }
}

void TFileListWidget::CopyFilesToClipboard() {
  CopyFilesToClipboardAsDropList(GetSelectedPaths());
}

void TFileListWidget::CopyFileNamesToClipboard() {
  TStrArray names;
  for (const std::int32_t index : SelectedIndexes()) {
    const std::string path = list_.GetItemFileName(index);
    // For "/a/b.txt" the last slash is at 2, so the text from 3 on is "b.txt". Without a slash
    // rfind gives npos, and adding 1 wraps to 0, which keeps the whole text.
    names.push_back(path.substr(path.rfind('/') + 1));
  }
  SetClipboardText(JoinLines(names));
}

void TFileListWidget::CopyFilePathsToClipboard() {
  SetClipboardText(JoinLines(GetSelectedPaths()));
}

void TFileListWidget::CopyFolderPathsToClipboard() {
  TStrArray folders;
  for (const std::int32_t index : SelectedIndexes()) {
    const std::string path = list_.GetItemFileName(index);
    const std::size_t slash = path.rfind('/');
    // A slash at position 0 is kept, so "/x.txt" gives "/" and not an empty text, while "/a/b.txt"
    // gives "/a". The linear search below keeps each folder once, in order of first occurrence.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  SetClipboardText(JoinLines(folders));
}

}  // namespace orv

namespace orv {

bool TFileListWidget::ShowColumnsDialog() {
  TIntArray widths;
  // Widths are read from the header because the user may have dragged them. The dialog function
  // matches them to DisplayColumns by place and stores them before it applies a new order.
  for (int place = 0; place < horizontalHeader()->count(); ++place) widths.push_back(horizontalHeader()->sectionSize(place));
  return ShowFileListColumnsDialog(list_, widths, this);
}

bool TFileListWidget::ShowFilterDialog() {
  return ShowFileListFilterDialog(list_, this);
}

void TFileListWidget::ShowListInformation() {
  TFileListViewListInfoCreator creator(list_);
  creator.ShowWindow(this);
}

namespace {

// A question with Yes and No in the list's words; Escape and closing mean No.
bool AskYesNoBox(QWidget* parent, const TFileListViewStrRes& t, const std::string& caption, const std::string& text,
                 const std::string& detail, bool yesDefault) {
  gui::TReadingOrder<QMessageBox> box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::NoButton, parent);
  if (!detail.empty()) box.setInformativeText(QString::fromStdString(detail));
  QPushButton* yes = box.addButton(QString::fromStdString(t.TxtYes), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QString::fromStdString(t.TxtNo), QMessageBox::NoRole);
  // Enter takes the default button, so the caller chooses which answer a hasty key press gives.
  box.setDefaultButton(yesDefault ? yes : no);
  box.setEscapeButton(no);
  RunMessage(box);
  // The buttons are custom ones, so the value returned by exec is no standard button code. The
  // clicked button itself is compared instead.
  return box.clickedButton() == yes;
}

}  // namespace

// The default is No here, so pressing Enter does not replace the file. Its name goes into the box
// as the detail text below the question.
bool TFileListWidget::AskOverwrite(const std::string& fileName) {
  const TProgressWindowTexts texts = ProcessProgressTextsFromLang();
  return AskYesNoBox(this, list_.StrRes, texts.OverwriteDialogTitle, texts.OverwriteQuestionTitle, fileName, false);
}

bool TFileListWidget::AskYesNo(const std::string& caption, const std::string& text) {
  return AskYesNoBox(this, list_.StrRes, caption, text, {}, true);
}

// The default is Yes. The explanation and the question are joined into one text with an empty line
// between them.
bool TFileListWidget::AskRemoveFilteredOut() {
  const TFileListViewStrRes& t = list_.StrRes;
  return AskYesNoBox(this, t, t.TxtNote, t.TxtFilterChangedInfo + "\r\n\r\n" + t.TxtFilterChangedQuestion, {}, true);
}

// Built like ShowNote except for icon and title. Both block until the box is closed, and both go
// through RunMessage for the reading direction and the test hook.
void TFileListWidget::ShowError(const std::string& text) {
  gui::TReadingOrder<QMessageBox> box(QMessageBox::Critical, QString::fromStdString(list_.StrRes.TxtError), QString::fromStdString(text),
                  QMessageBox::NoButton, this);
  box.addButton(QString::fromStdString(list_.StrRes.TxtOK), QMessageBox::AcceptRole);
  RunMessage(box);
}

void TFileListWidget::ShowNote(const std::string& text) {
  gui::TReadingOrder<QMessageBox> box(QMessageBox::Information, QString::fromStdString(list_.StrRes.TxtNote), QString::fromStdString(text),
                  QMessageBox::NoButton, this);
  box.addButton(QString::fromStdString(list_.StrRes.TxtOK), QMessageBox::AcceptRole);
  RunMessage(box);
}

// Returns the chosen option as 0 (the folder alone), 1 (the folders inside it) or 2 (both). After
// Cancel it returns false and leaves choice and remember as the caller set them.
bool TFileListWidget::AskAddFolders(const std::string& folder, std::int32_t& choice, bool& remember) {
  const TFileListViewStrRes& t = list_.StrRes;
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::string inside = path == "/" ? path : path + "/";
  gui::TDialog box(this);
  box.setWindowTitle(QString::fromStdString(t.TxtAddingOfFolders));
  // RunMessage takes a QMessageBox, which this dialog is not, so the reading direction and the
  // hook are handled here in the same way.
  if (IsRightToLeftLanguage(CurrentLanguageId())) box.setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(new QLabel(QString::fromStdString(t.TxtWhichFoldersToAdd), &box));
  const std::string options[3] = {t.TxtAddOnlySelectedFolder + " (" + path + ")",
                                  t.TxtAddOnlyContainedFolders + " (" + inside + "*)",
                                  t.TxtAddSelectedAndContainedFolders};
  QRadioButton* buttons[3];
  for (int i = 0; i < 3; ++i) {
    buttons[i] = new QRadioButton(QString::fromStdString(options[i]), &box);
    layout->addWidget(buttons[i]);
  }
  // One option is ticked from the start, so OK has an answer even if the user touches nothing.
  buttons[0]->setChecked(true);
  auto* keep = new QCheckBox(QString::fromStdString(t.TxtRememberDecision), &box);
  layout->addWidget(keep);
  auto* row = new QDialogButtonBox(&box);
  row->addButton(QString::fromStdString(t.TxtOK), QDialogButtonBox::AcceptRole);
  row->addButton(QString::fromStdString(t.TxtCancel), QDialogButtonBox::RejectRole);
  layout->addWidget(row);
  connect(row, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  connect(row, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  if (OnFolderQuestionShowing) {
    QTimer::singleShot(0, &box, [&box] {
      if (OnFolderQuestionShowing) OnFolderQuestionShowing(box);
    });
  }
  if (box.exec() != QDialog::Accepted) return false;
  choice = 0;
  // The button index is the result, so the order of the options array fixes the meaning of the
  // numbers the caller receives.
  for (int i = 0; i < 3; ++i)
    if (buttons[i]->isChecked()) choice = i;
  remember = keep->isChecked();
  return true;
}

}  // namespace orv
