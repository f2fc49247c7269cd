/*
 * Finds the settings files in the program and configuration folders, shows them in a list and
 * deletes the chosen ones. The search yields plain paths; the form keeps them in a vector that
 * never changes, and a row's tag is its index there, so tags stay valid while rows disappear. Both
 * delete commands end in DeleteRows, which passes the paths to DeleteSettingsFiles and takes out
 * the rows whose file is gone. The folder helpers differ in what they expect: CollectFiles needs a
 * closing slash, RemoveEmptyFolders adds its own.
 */
#include "app/gui/settings_delete_dialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <set>

#include "app/detail/desktop_open.h"
#include "app/gui/dialog_form.h"
#include "app/settings_obj.h"
#include "controls/dialogs.h"
#include "controls/virtual_list_view.h"
#include "core/paths.h"
#include "filesearch/folder_functions.h"
#include "i18n/lang.h"
#include "platform/gui/canvas.h"
#include "platform/utf8.h"

namespace orv {
namespace {

constexpr int kColumnWidths[4] = {250, 110, 150, 475};

// An empty folder stays empty, so that an unset place never turns into "/", the root of the file
// system.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool IsDirectory(const std::string& path, bool followLinks) {
  struct stat st {};
  // A failed call counts as "no directory", so a dangling link is treated as a file. Without
  // followLinks, a link to a folder is no directory either.
  return (followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) == 0 && S_ISDIR(st.st_mode);
}

// The names in the folder, in name order; none when it cannot be read.
TStrArray Entries(const std::string& folder) {
  TStrArray names;
  std::error_code error;
  // The error_code overloads keep an unreadable folder from throwing: the loop ends at the first
  // error. The order comes from the sort below, which compares bytes, so "B" stands before "a".
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Files (anything but a folder) at any depth; linked folders are not entered.
void CollectFiles(const std::string& folder, TStrArray& out) {
  // The folder must end in a slash, because names are appended directly. Links are not followed,
  // so a linked folder lands in the list as one entry and a circle of links cannot trap the
  // recursion.
  for (const std::string& name : Entries(folder)) {
    const std::string path = folder + name;
    if (IsDirectory(path, false))
      CollectFiles(path + "/", out);
    else
      out.push_back(path);
  }
}

// Removes the folder with its empty sub-folders; true when it is gone.
bool RemoveEmptyFolders(const std::string& folder) {
  // Sub-folders go first, since rmdir refuses a folder that still has entries. That refusal also
  // keeps files: one at any depth leaves its parent folders standing and the result false. A
  // folder that vanished meanwhile counts as removed.
  for (const std::string& name : Entries(folder)) {
    const std::string path = folder + "/" + name;
    if (IsDirectory(path, false)) (void)RemoveEmptyFolders(path);
  }
  return ::rmdir(folder.c_str()) == 0 || errno == ENOENT;
}

// Delete with a selection goes through the dialog, never the list's own removal.
class TDeleteKeyFilter : public QObject {
 public:
  TDeleteKeyFilter(QObject* parent, std::function<void()> onDelete) : QObject(parent), onDelete_(std::move(onDelete)) {}

 protected:
  // Returning true swallows the key before the list sees it, also when nothing is selected and the
  // callback does nothing.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
      onDelete_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onDelete_;
};

// The dialog over one search result. The item tags are indexes into paths_, which is not shortened
// after a deletion; removing entries there would make the remaining tags point at the wrong files.
class TSettingsDeleteForm : public TDialogForm {
 public:
  TSettingsDeleteForm(QWidget* parent, const TStrArray& paths, const TConfigPlaces& places, std::string_view extension)
      : TDialogForm(parent, Lang(993)), paths_(paths), places_(places) {
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setMinimumSize(350, 250);
    auto* layout = new QVBoxLayout(Root());
    layout->setContentsMargins(10, 10, 10, 0);
    list_ = new TVirtualListView(Root());
    list_->setObjectName("lv_files");
    list_->setAccessibleName(gui::ToQ(Lang(993)));
    const int captions[4] = {293, 294, 257, 301};
    for (int i = 0; i < 4; ++i)
      list_->AddColumn(vlvColCustomStr, i, Lang(captions[i]), kColumnWidths[i], i, taLeftJustify, vlvEditNone,
                       vlvFormatDefault, {});
    list_->SetMultiSelect(true);
    list_->AllowDelKey = false;
    list_->SetAllowItemRearranging(false);
    // The filter is a child of the form, which deletes it, and the form therefore outlives the
    // captured this. The key shares the button's path, including its confirmation.
    list_->installEventFilter(new TDeleteKeyFilter(this, [this] {
      if (list_->HasSelection()) DeleteSelectedClick();
    }));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { Popup(at); });
    layout->addWidget(list_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 6, 0, 10);
    deleteAll_ = AddBottomButton(Lang(56), "bt_delete_all");
    deleteSelected_ = AddBottomButton(Lang(57), "bt_delete_selected");
    QPushButton* close = AddBottomButton(Lang(279), "bt_close");
    bottom->addWidget(deleteAll_);
    bottom->addSpacing(7);
    bottom->addWidget(deleteSelected_);
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(deleteAll_, &QPushButton::clicked, this, [this] { DeleteAllClick(); });
    connect(deleteSelected_, &QPushButton::clicked, this, [this] { DeleteSelectedClick(); });
    connect(close, &QPushButton::clicked, this, [this] { accept(); });

    list_->BeginUpdate();
    // The index serves as the item's number twice: as the Tag that leads back to paths_, and as
    // the ID that DeleteRows gives to DeleteItemsByID.
    for (std::size_t i = 0; i < paths_.size(); ++i) {
      const TSettingsFileRow row = SettingsFileRowOf(paths_[i], places_, extension);
      const auto tag = static_cast<std::int32_t>(i);
      list_->AddItemWithTag(tag, tag, false, {row.Name, row.Type, row.Location, row.Path}, {});
    }
    list_->EndUpdate();
    EnableButtons();

    // The columns add up to 985, and 55 more give a width of 1040. At 96 dpi the margin is 134, so
    // an available width of 1024 shrinks the dialog to 890, while a height of 400 still fits into
    // 768. The minimum size wins over a very small screen.
    QSize size(kColumnWidths[0] + kColumnWidths[1] + kColumnWidths[2] + kColumnWidths[3] + 55, 400);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      // A margin of 1.4 inch stays free on a small screen.
      const int margin = static_cast<int>(std::lround(1.4 * screen->logicalDotsPerInch()));
      const QSize area = screen->availableSize();
      if (size.height() + margin > area.height()) size.setHeight(area.height() - margin);
      if (size.width() + margin > area.width()) size.setWidth(area.width() - margin);
    }
    resize(size.expandedTo(minimumSize()));
    // The focus starts on the closing button, so that a stray key press does not land on a delete
    // button.
    close->setFocus();
  }

  TVirtualListView* List() const { return list_; }

 private:
  QPushButton* AddBottomButton(const std::string& caption, const char* name) {
    auto* button = new QPushButton(gui::ToQ(caption), Root());
    button->setObjectName(name);
    // Without this, Enter could press one of the buttons, as QDialog does with auto-default
    // buttons.
    button->setAutoDefault(false);
    button->setMinimumWidth(75);
    return button;
  }

  void EnableButtons() {
    const bool any = list_->GetItemCount() > 0;
    deleteAll_->setEnabled(any);
    deleteSelected_->setEnabled(any);
  }

  std::set<std::int32_t> SelectedTags() const {
    std::set<std::int32_t> tags;
    // A line on screen is translated to its row first, and a line without a row (negative) is
    // skipped. The set is ordered, so its first tag is the selected file that comes first in
    // paths_.
    for (const QModelIndex& index : list_->selectionModel()->selectedRows()) {
      const std::int32_t row = list_->LineToRow(index.row());
      if (row >= 0) tags.insert(list_->VirtualItems[static_cast<std::size_t>(row)].Tag);
    }
    return tags;
  }

  void DeleteAllClick() {
    if (list_->GetItemCount() == 0) {
      MessageForm(Lang(1), Lang(1002), Lang(241));
      return;
    }
    if (AskYesNo(Lang(2), Lang(1003), Lang(242), Lang(249), true)) DeleteRows(false);
  }

  void DeleteSelectedClick() {
    const std::size_t selected = SelectedTags().size();
    if (selected == 0) {
      MessageForm(Lang(1), Lang(707), Lang(241));
      return;
    }
    // With every row selected, the question for deleting everything is asked instead;
    // DeleteAllClick then deletes without looking at the selection.
    if (selected == static_cast<std::size_t>(list_->GetItemCount())) {
      DeleteAllClick();
      return;
    }
    if (AskYesNo(Lang(2), Lang(1004), Lang(242), Lang(249), true)) DeleteRows(true);
  }

  void DeleteRows(bool selectedOnly) {
    const std::set<std::int32_t> selected = SelectedTags();
    TStrArray paths;
    std::vector<std::int32_t> tags;
    // tags and paths grow side by side, so position i means the same file in both and in deleted
    // below. They are collected before the list changes, because removing rows alters
    // VirtualItems.
    for (const TVirtualListViewItem& item : list_->VirtualItems) {
      if (selectedOnly && selected.count(item.Tag) == 0) continue;
      tags.push_back(item.Tag);
      paths.push_back(paths_[static_cast<std::size_t>(item.Tag)]);
    }
    std::vector<bool> deleted;
    // With two files and deleted = {true, false}, the first row goes and the second stays. The
    // count can exceed the files that failed, as a configuration folder that could not be removed
    // adds one.
    const int errors = DeleteSettingsFiles(paths, places_, deleted);
    list_->BeginUpdate();
    for (std::size_t i = 0; i < tags.size(); ++i)
      if (deleted[i]) list_->DeleteItemsByID(tags[i]);
    list_->EndUpdate();
    list_->clearSelection();
    EnableButtons();
    if (errors == 0)
      MessageForm(Lang(1), Lang(231), Lang(241));
    else
      MessageForm(Lang(8), Lang(232), Lang(241));
  }

  void Popup(const QPoint& at) {
    const std::set<std::int32_t> tags = SelectedTags();
    if (tags.empty()) return;
    QMenu menu(this);
    menu.addAction(gui::ToQ(Lang(48)), this, [this] { DeleteSelectedClick(); });
    // The folder comes from the first selected file in paths_, whichever row was clicked. It is
    // captured by value and checked again when the menu entry is chosen, since the folder may be
    // gone by then.
    const std::string folder = ExtractFolderWithoutDrive(paths_[static_cast<std::size_t>(*tags.begin())]);
    menu.addAction(gui::ToQ(Lang(336)), this, [folder] {
      if (IsExistingDirectory(folder)) app_detail::OpenWithDefaultProgram(folder);
    });
    menu.exec(list_->viewport()->mapToGlobal(at));
  }

  TStrArray paths_;
  TConfigPlaces places_;
  TVirtualListView* list_;
  QPushButton* deleteAll_;
  QPushButton* deleteSelected_;
};

}  // namespace

TStrArray FindSettingsFiles(const TConfigPlaces& places, std::string_view settingsExtension) {
  TStrArray found;
  const std::string programFolder = WithSlash(places.ProgramFolder);
  if (!programFolder.empty()) {
    // Links are followed here, so a link to a folder is skipped like a folder. Names are compared
    // in lower case; with an empty extension the language file is the sole match.
    for (const std::string& name : Entries(programFolder)) {
      const std::string path = programFolder + name;
      if (IsDirectory(path, true)) continue;
      const std::string lower = utf8::LowerCase(name);
      if (lower == kLanguageFileName || (!settingsExtension.empty() && HasFileExt(lower, settingsExtension)))
        found.push_back(path);
    }
  }
  if (const std::string config = WithSlash(places.ConfigFolder); !config.empty()) {
    TStrArray files;
    CollectFiles(config, files);
    // A configuration folder inside the program folder (or the same folder) lists a file once.
    for (const std::string& path : files)
      if (std::find(found.begin(), found.end(), path) == found.end()) found.push_back(path);
  }
  return found;
}

TSettingsFileRow SettingsFileRowOf(const std::string& path, const TConfigPlaces& places,
                                   std::string_view settingsExtension) {
  TSettingsFileRow row;
  row.Path = path;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the name.
  row.Name = path.substr(path.rfind('/') + 1);
  const std::string lower = utf8::LowerCase(row.Name);
  const std::string config = WithSlash(places.ConfigFolder);
  // The prefix carries its closing slash: "/home/u/app/" does not match a file in "/home/u/app2/".
  row.Location = Lang(!config.empty() && path.starts_with(config) ? 931 : 997);
  // The order decides: a file named "start" gets its own type whatever its extension, before the
  // settings extension is looked at.
  if (ExtractFileNameNoExt(lower) == "start")
    row.Type = Lang(659);
  else if (ExtractFileExtNoDot(lower) == utf8::LowerCase(settingsExtension))
    row.Type = Lang(15);
  else if (lower == kLanguageFileName)
    row.Type = Lang(13);
  else
    row.Type = Lang(839);
  return row;
}

int DeleteSettingsFiles(const TStrArray& paths, const TConfigPlaces& places, std::vector<bool>& deleted) {
  int errors = 0;
  deleted.assign(paths.size(), false);
  // Counting down with i-- > 0 visits 2, 1, 0 for three paths and nothing for none, without the
  // unsigned index running below zero. A failure does not stop the loop; the remaining files are
  // still tried.
  for (std::size_t i = paths.size(); i-- > 0;) {
    deleted[i] = ::unlink(paths[i].c_str()) == 0 || errno == ENOENT;
    if (!deleted[i]) ++errors;
  }
  // With a closing slash lstat would follow a link. Stripped, a linked configuration folder is
  // seen as a link and left in place. A lone "/" is kept as it is.
  std::string config = places.ConfigFolder;
  while (config.size() > 1 && config.back() == '/') config.pop_back();
  if (!config.empty() && IsDirectory(config, false) && FolderIsEmpty(config, true) && !RemoveEmptyFolders(config))
    ++errors;
  return errors;
}

TSettingsDeleteDialogSpr::TSettingsDeleteDialogSpr(std::string_view progName, std::string_view settingsExtension)
    : TSettingsDeleteDialogSpr(TConfigPlaces::ForProgram(progName), settingsExtension) {}

// The extension is copied into a string, so the view passed in need not outlive the constructor.
TSettingsDeleteDialogSpr::TSettingsDeleteDialogSpr(const TConfigPlaces& places, std::string_view settingsExtension)
    : places_(places), extension_(settingsExtension) {}

void TSettingsDeleteDialogSpr::Execute(QWidget* parent) {
  // The search runs again at each call, so files created or deleted since the last one are
  // noticed.
  const TStrArray paths = FindSettingsFiles(places_, extension_);
  if (paths.empty()) {
    MessageForm(Lang(1), Lang(1002), Lang(241));
    return;
  }
  TSettingsDeleteForm form(parent, paths, places_, extension_);
  (void)form.Run();
}

void ShowSettingsDeleteDialog(QWidget* parent, const TSettingsObj& settings) {
  TSettingsDeleteDialogSpr dialog(settings.Places(), settings.ProgFileExtSettings());
  dialog.Execute(parent);
}

}  // namespace orv
