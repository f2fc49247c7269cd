/*
 * Edits the action lists of one settings control: a default list whose text the container holds,
 * and list files in a folder. Select loads one of them as text, and ShowContent puts it into the
 * current view, table rows or a memo. Edits from either view meet in ContentEdited, which only
 * marks the list as changed; SaveContent later turns the view back into text and stores it.
 * loading_ is raised around updates made by the code, so that they are not taken for edits. Editor
 * windows and the new-action dialog report back through callbacks bound to the area, which the
 * destructor unbinds.
 */
#include "settingsui/widgets/action_list_area.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include "controls/advanced_memo.h"
#include "controls/control_helpers.h"
#include "controls/dialogs.h"
#include "controls/id_combo_box.h"
#include "core/paths.h"
#include "core/textshape.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "platform/gui/application.h"
#include "platform/gui/layout.h"
#include "settingsui/settings_container.h"
#include "settingsui/widgets/action_list_editor.h"
#include "settingsui/widgets/new_action_dialog.h"
#include "textfiles/textfile.h"

namespace orv {
namespace {

// Lower bound for both the height restored in the constructor and any height set by dragging.
constexpr int kPanelMinHeight = 75;
constexpr int kResizeStripHeight = 7;

// The strip below the list panel: dragging it gives the panel a new height.
class TPanelResizeStrip : public QWidget {
 public:
  // The strip knows nothing of the panel: it asks for the height once per press and hands over
  // each wanted height unclamped, leaving the limits to the dragged callback.
  TPanelResizeStrip(QWidget* parent, std::function<int()> height, std::function<void(int)> dragged)
      : QWidget(parent), height_(std::move(height)), dragged_(std::move(dragged)) {
    setFixedHeight(kResizeStripHeight);
    setCursor(Qt::SizeVerCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Screen coordinates are needed because the strip itself moves as the panel grows; a position
    // relative to the strip would shift under the pointer during the drag.
    startY_ = event->globalPosition().toPoint().y();
    startHeight_ = height_();
    dragging_ = true;
    event->accept();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // The height is counted from the press, not from the previous move. Pressed at y 500 with a
    // height of 200, a move to 530 asks for 230. Pulling past a limit and back therefore adds up
    // no error.
    if (dragging_) dragged_(startHeight_ + event->globalPosition().toPoint().y() - startY_);
  }
  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

 private:
  std::function<int()> height_;
  std::function<void(int)> dragged_;
  int startY_ = 0;
  int startHeight_ = 0;
  bool dragging_ = false;
};

// Menu tags: 12 swaps the parameters; 20 to 32 add and 40 to 52 remove an option letter.
constexpr std::int32_t kMenuSwap = 12;
// Each base plus a letter's index gives the tag, so the two ranges must stay at least
// kActionListOptionLetterCount apart and clear of the other tags.
constexpr std::int32_t kMenuAddOption = 20;
constexpr std::int32_t kMenuRemoveOption = 40;
// The option each letter entry adds (tags 20 to 32); the entries that remove one (tags 40
// to 52) follow EditorOptionOrder().
constexpr TActionListOptionType kAreaAddOptions[kActionListOptionLetterCount] = {
    alOptTypeCase,       alOptTypeDiacritics, alOptTypeRegex, alOptTypeCodePoints, alOptTypeMatchAll,
    alOptTypeMatchBegin, alOptTypeMatchEnd,   alOptTypeWords, alOptTypeWordsFront, alOptTypeWordsBack,
    alOptTypeInclude,    alOptTypeExclude,    alOptTypeRepeat};
// The context menu, 0 a separator. Both letter groups read c d w p q r u b e a i x f.
constexpr std::int32_t kAreaMenuTags[] = {1,  0,  10, 11, 0,  kMenuSwap, 20, 21, 27, 28, 29, 22, 23, 25,
                                          26, 24, 30, 31, 32, 40,        41, 47, 48, 49, 42, 43, 44, 45,
                                          46, 50, 51, 52, 0,  5,         6,  7,  0,  8,  9,  0,  13};

// The option a letter entry adds (first kMenuAddOption) or removes (kMenuRemoveOption); false
// for other tags.
bool AreaMenuOption(std::int32_t tag, std::int32_t first, TActionListOptionType& type) {
  // The range is half open: with 13 letters and first 20, tag 32 is the last one accepted and 33
  // is refused. Tag 25 gives index 5, alOptTypeMatchBegin; tag 45 with first 40 gives entry 5 of
  // EditorOptionOrder(). On false, type is left untouched.
  if (tag < first || tag >= first + kActionListOptionLetterCount) return false;
  const auto index = static_cast<std::size_t>(tag - first);
  type = first == kMenuAddOption ? kAreaAddOptions[index] : EditorOptionOrder()[index];
  return true;
}

}  // namespace

// Builds the controls, then the menu, and only then calls FillChooser and SetLanguage, which need
// them to exist. No list content is loaded here; that takes a call of Select.
TActionListArea::TActionListArea(TSettingsContainer& container, std::int32_t controlId,
                                 const TActionListAreaSetup& setup, QWidget* parent)
    : QWidget(parent), container_(container), controlId_(controlId), setup_(setup), modelList_(setup.List) {
  // Without a list parseList_ keeps its initial state, so code that parses or writes rows checks
  // setup_.List for null first.
  if (setup_.List != nullptr) parseList_ = *setup_.List;
  // FilePath simply joins folder and name, so the slash is added once here. An empty folder stays
  // empty, which FillChooser takes as having no files to look for.
  if (!setup_.Folder.empty() && setup_.Folder.back() != '/') setup_.Folder += '/';
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  chooser_ = new TIDComboBox(this);
  chooser_->setMaxVisibleItems(20);
  chooser_->SetAllowEditing(false);
  chooser_->setObjectName(QStringLiteral("al_chooser"));
  column->addWidget(chooser_);
  pages_ = new QStackedWidget(this);
  // A fixed height also sets the minimum height, and that is where PanelHeight reads it back.
  pages_->setFixedHeight(std::max(kPanelMinHeight, container_.GetActionListHeight(controlId_)));
  table_ = new QTableView(pages_);
  model_ = new TActionRowsModel(rows_, modelList_, table_);
  model_->ScopeCaption = ActionListAreaScopeCaption;
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->verticalHeader()->hide();
  for (const auto& [i, width] : {std::pair{0, 130}, {1, 140}, {2, 165}, {3, 165}, {4, 100}})
    table_->setColumnWidth(i, width);
  memo_ = new TAdvancedMemo(pages_);
  // The order matters: the table becomes page 0 and the memo page 1, the same numbers as
  // viewMode_, which SetViewMode passes straight to setCurrentIndex.
  pages_->addWidget(table_);
  pages_->addWidget(memo_);
  column->addWidget(pages_);
  strip_ = new TPanelResizeStrip(
      this, [this] { return PanelHeight(); },
      [this](int height) {
        SetPanelHeight(height);
        // Stores the height actually in force, not the one asked for, since SetPanelHeight may
        // have clamped it.
        container_.SetActionListHeight(controlId_, PanelHeight());
      });
  strip_->setObjectName(QStringLiteral("al_resize"));
  column->addWidget(strip_);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->setSpacing(4);
  // Button tags run from 1 to 4 and are stored at tag - 1; Button() and SetLanguage rely on this
  // order.
  for (std::int32_t tag = 1; tag <= 4; ++tag) {
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("al_button%1").arg(tag));
    connect(button, &QPushButton::clicked, this, [this, tag] { ButtonClick(tag); });
    buttonRow->addWidget(button);
    buttons_.push_back(button);
  }
  buttonRow->addStretch(1);
  column->addLayout(buttonRow);

  // A pick by the user goes to the container and is not loaded directly here. loading_ filters out
  // the selections that FillChooser, Select and the deletions make themselves.
  chooser_->OnChange = [this](QObject*) {
    if (loading_ || container_.Busy()) return;
    container_.ControlValueChange(controlId_, chooser_->SelectedStrId(), chooser_->SelectedIntId());
  };
  model_->OnCellEdited = [this] { ContentEdited(); };
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { ContentEdited(); });
  // textChanged also fires when the code calls setPlainText, which is why ShowContent raises
  // loading_ first.
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] { ContentEdited(); });
  // Any result other than 6 counts as a refusal, and the delete button then leaves the list as it
  // is.
  OnConfirm = [](const std::string& title, const std::string& question) {
    return QuestionForm(title, question, Lang(242), Lang(249), "", "", false) == 6;
  };
  OnMessage = [](const std::string& title, const std::string& message) { MessageForm(title, message, Lang(241)); };
  menu_ = new QMenu(this);
  for (const std::int32_t tag : kAreaMenuTags) {
    if (tag == 0) {
      menu_->addSeparator();
      continue;
    }
    QAction* item = menu_->addAction(QString());
    // The tag stored here is the only link between an entry and its meaning: PrepareMenu and
    // SetLanguage find entries by it. Separators carry no data and so read as tag 0.
    item->setData(tag);
    connect(item, &QAction::triggered, this, [this, tag] { tag == 1 ? ButtonClick(1) : MenuCommand(tag); });
  }
  for (QWidget* target : {static_cast<QWidget*>(table_), static_cast<QWidget*>(memo_)}) {
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(target, &QWidget::customContextMenuRequested, this, [this, target](const QPoint& at) {
      PrepareMenu();
      menu_->popup(target->mapToGlobal(at));
    });
  }
  FillChooser();
  SetLanguage();
  // Rows of the container take the height their control asks for.
  setFixedHeight(sizeHint().height());
}

// Reads the minimum height rather than the current one, so the answer is right even before a
// layout has given the pages their geometry.
std::int32_t TActionListArea::PanelHeight() const {
  return pages_->minimumHeight();
}

// Clamps first, so a drag to 60 sets 75, and a repeated drag beyond the limit ends at the
// comparison without a new layout pass.
void TActionListArea::SetPanelHeight(std::int32_t height) {
  height = std::clamp(height, kPanelMinHeight, kActionListPanelMaxHeight);
  if (height == PanelHeight()) return;
  pages_->setFixedHeight(height);
  // The column has to be laid out again before sizeHint is read, or the area would be fixed at the
  // height that belonged to the old panel.
  if (QLayout* column = layout()) column->activate();
  setFixedHeight(sizeHint().height());
  gui::InvalidatePreferredSize(this);
}

TActionListArea::~TActionListArea() {
  // Windows opened from here stay open for the user, no longer bound to this area.
  for (const QPointer<TSettingsContainerActionListEditorSpr>& editor : editors_)
    if (editor) {
      // These callbacks capture this; an editor that outlives the area would otherwise call into a
      // destroyed object when it stores a list.
      editor->OnDefaultActionListChange = nullptr;
      editor->OnListFileStored = nullptr;
    }
  if (newAction_) newAction_->TargetOf = nullptr;
}

QPushButton* TActionListArea::Button(std::int32_t tag) const {
  return tag >= 1 && tag <= 4 ? buttons_[static_cast<std::size_t>(tag - 1)] : nullptr;
}

std::string TActionListArea::DefaultText() const {
  return container_.GetActionListDefault(controlId_);
}

void TActionListArea::SetDefaultText(const std::string& text) {
  container_.SetActionListDefault(controlId_, text);
}

std::string TActionListArea::FilePath(const std::string& name) const {
  return setup_.Folder + name;
}

// Rebuilds the entries from the folder, with the default list first and the files sorted by name.
// A folder that is missing or cannot be read raises no error; the chooser then offers what was
// found up to that point, at least the default list.
void TActionListArea::FillChooser() {
  const std::string selected = chooser_->SelectedStrId();
  std::vector<std::string> files;
  std::error_code ec;
  if (!setup_.Folder.empty()) {
    for (std::filesystem::directory_iterator it(setup_.Folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const std::string name = it->path().filename().string();
      // The comparison is case-sensitive and wants the extension in the setup without its dot:
      // "lst" matches "night.lst" but not "night.LST".
      if (it->path().extension().string() == "." + setup_.Extension) files.push_back(name);
    }
  }
  std::sort(files.begin(), files.end());
  loading_ = true;
  chooser_->BeginUpdate();
  chooser_->Clear();
  chooser_->AddItem("Default List", "default", kDefaultList);
  // The caption drops the extension while the id keeps it: "night.lst" is shown as "night" but
  // selected, loaded and deleted as "night.lst".
  for (const std::string& file : files) chooser_->AddItem(ExtractFileNameNoExt(file), file, kFileList);
  chooser_->EndUpdate();
  // Clear discards the selection, so it is restored by id; if nothing was selected before, the
  // current list's name_ is used.
  chooser_->SetSelectedStrId(selected.empty() ? name_ : selected);
  loading_ = false;
}

// Loads a stored list, or with kFromText and kFromRows takes the content of the memo or the rows
// and shows it in the current view. Only the two stored kinds change which list is current.
// Returns false for an unknown kind or a file name it refuses.
bool TActionListArea::Select(std::int32_t kind, const std::string& name) {
  // Moving to another list stores the edits of the old one, and this must happen while kind_ and
  // name_ still name it. Selecting the current list again skips the save, so it reloads the stored
  // text over any edits.
  if ((kind == kDefaultList || kind == kFileList) && changed_ && (kind != kind_ || name != name_)) SaveContent();
  std::string text;
  switch (kind) {
    case kDefaultList:
      text = DefaultText();
      break;
    case kFileList: {
      // A name is a file in the folder, never a path elsewhere.
      if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return false;
      std::error_code ec;
      // A file that does not exist gives an empty text, and the list still becomes the current
      // one.
      if (std::filesystem::is_regular_file(FilePath(name), ec)) text = LoadTextFile(FilePath(name));
      break;
    }
    case kFromText:
      text = memo_->toPlainText().toStdString();
      break;
    case kFromRows:
      text = setup_.List == nullptr ? std::string() : ActionListRowsToText(rows_, parseList_, false);
      break;
    default:
      return false;
  }
  ShowContent(text);
  if (kind == kDefaultList || kind == kFileList) {
    kind_ = kind;
    name_ = kind == kDefaultList ? std::string("default") : name;
    changed_ = false;
    loading_ = true;
    chooser_->SetSelectedStrId(name_);
    loading_ = false;
  }
  return true;
}

void TActionListArea::ShowContent(const std::string& text) {
  // loading_ is a plain flag, not a counter: the reset at the end would also end a guard raised by
  // a caller, so callers raise their own only around other steps.
  loading_ = true;
  // Only the visible view is filled; the hidden one keeps stale content until SetViewMode passes
  // the text over.
  if (viewMode_ == 0) {
    if (setup_.List != nullptr) LoadActionListRows(rows_, parseList_, text, true);
    model_->Reset();
  } else {
    memo_->setPlainText(QString::fromStdString(text));
  }
  loading_ = false;
}

// The text comes from the visible view alone, since the other may be out of date. It is what
// SaveContent stores and what SetViewMode carries across.
std::string TActionListArea::ContentText() const {
  if (viewMode_ == 1) return ActionListTextWithCrLf(memo_->toPlainText().toStdString());
  return setup_.List == nullptr ? std::string() : ActionListRowsToText(rows_, parseList_, false);
}

void TActionListArea::SetViewMode(std::int32_t mode) {
  if (mode != 0 && mode != 1) return;
  if (mode == viewMode_) return;
  // Must be read before viewMode_ changes, because ContentText would otherwise take the stale
  // content of the view about to be shown.
  const std::string text = ContentText();
  const bool wasChanged = changed_;
  viewMode_ = mode;
  pages_->setCurrentIndex(mode);
  ShowContent(text);
  // Switching the view is not an edit, so the mark stays as it was.
  changed_ = wasChanged;
}

void TActionListArea::ContentEdited() {
  // Without this check, loading a list would mark it as changed at once.
  if (loading_ || container_.Busy()) return;
  changed_ = true;
  if (container_.OnCustomTabValueChange) container_.OnCustomTabValueChange(container_, controlId_, "", 0, 0);
}

void TActionListArea::SaveContent() {
  if (!changed_) return;
  const std::string text = ContentText();
  if (kind_ == kDefaultList) {
    SetDefaultText(text);
  } else if (kind_ == kFileList) {
    std::error_code ec;
    // The error code is not looked at, because a folder that could not be made shows up as a
    // failed write just below.
    std::filesystem::create_directories(setup_.Folder, ec);
    if (!WriteTextFile(text, FilePath(name_), 65001, false, false, "?")) {
      OnMessage(Lang(8), Lang(224) + "\n\n" + FilePath(name_));
      return;  // still changed: nothing is lost
    }
  }
  changed_ = false;
}

// Opens an editor window for the default list, the current file or a new list. Entries of closed
// windows are dropped first, so the search may use the remaining pointers without a null check.
void TActionListArea::OpenEditor(std::int32_t listType) {
  // One editor per stored list: asking again brings the open one to the front. New lists
  // are never matched.
  std::erase_if(editors_, [](const auto& editor) { return editor.isNull(); });
  if (listType != TSettingsContainerActionListEditorSpr::kTypeNew)
    for (const QPointer<TSettingsContainerActionListEditorSpr>& open : editors_)
      if (open->ActionListType() == listType &&
          (listType == kDefaultList || open->ActionListFile() == FilePath(name_))) {
        open->raise();
        open->activateWindow();
        return;
      }
  // The parent is the surrounding window, not this area, so the editor can stay open when the area
  // is destroyed.
  auto* editor = new TSettingsContainerActionListEditorSpr(window());
  editor->OnDefaultActionListChange = [this](TSettingsContainerActionListEditorSpr*, std::int32_t,
                                             const std::string& text) {
    SetDefaultText(text);
    // Selecting the list that is already current saves nothing, so the text from the editor
    // replaces unsaved edits made here instead of being overwritten by them.
    if (kind_ == kDefaultList) Select(kDefaultList, "default");
    if (container_.OnCustomTabValueChange) container_.OnCustomTabValueChange(container_, controlId_, "", 0, 0);
  };
  editor->OnListFileStored = [this](TSettingsContainerActionListEditorSpr*, std::int32_t, const std::string& newId,
                                    const std::string& removedId) { ListFileStored(newId, removedId); };
  // A file list is handed over by its path, otherwise the text of the default list is passed.
  const std::string text = listType == kFileList ? FilePath(name_) : DefaultText();
  editor->Execute(0, controlId_, setup_.List, setup_.Folder, setup_.Extension, listType, text, {}, 0, viewMode_);
  editors_.emplace_back(editor);
}

// Follows a file stored by an editor. If the current "a.lst" was replaced by "b.lst", the entry of
// a goes, the folder is read again and b is selected. If the current file was stored under its own
// name, it is reloaded; otherwise only the chooser changes.
void TActionListArea::ListFileStored(const std::string& newId, const std::string& removedId) {
  const bool wasCurrent = kind_ == kFileList && !removedId.empty() && removedId == name_;
  loading_ = true;
  if (!removedId.empty() && removedId != newId) chooser_->DeleteItemById(removedId, kFileList);
  loading_ = false;
  FillChooser();
  if (wasCurrent) {
    // Cleared before Select, which would otherwise save the edits under the old name_ and bring
    // the removed file back.
    changed_ = false;
    Select(kFileList, newId);
  } else if (kind_ == kFileList && newId == name_) {
    changed_ = false;
    Select(kFileList, newId);
  }
}

void TActionListArea::ButtonClick(std::int32_t tag) {
  switch (tag) {
    case 1: {
      if (newAction_) {
        newAction_->raise();
        return;
      }
      auto* dialog = new TSettingsContainerActionListNewActionDialogSpr(window());
      // The target is worked out when the dialog asks for it, so the view shown at that moment
      // decides whether rows or text receive the action.
      dialog->TargetOf = [this](std::int32_t) {
        TActionListTarget target;
        if (viewMode_ == 0) {
          target.Rows = &rows_;
          target.Changed = [this] {
            model_->Reset();
            ContentEdited();
          };
        } else {
          target.Text = &pendingText_;
          // The text goes through a member because the target keeps a pointer to it after this
          // function returns. Changed then writes it all back to the memo, whose textChanged
          // reports the edit, so ContentEdited is not called here.
          pendingText_ = memo_->toPlainText().toStdString();
          target.Changed = [this] { memo_->setPlainText(QString::fromStdString(pendingText_)); };
        }
        return target;
      };
      dialog->Execute(0, controlId_, setup_.List, 0);
      newAction_ = dialog;
      break;
    }
    case 2:
      OpenEditor(TSettingsContainerActionListEditorSpr::kTypeNew);
      break;
    case 3:
      // The editor starts from the stored list, so pending edits have to be stored first or they
      // would be missing there.
      SaveContent();
      OpenEditor(kind_);
      break;
    case 4: {
      const std::string shown = kind_ == kDefaultList ? std::string("Default") : ExtractFileNameNoExt(name_);
      std::string question = Lang(895);
      if (const std::size_t at = question.find("<X>"); at != std::string::npos) question.replace(at, 3, shown);
      if (!OnConfirm(Lang(2), question)) return;
      // The default list has no file to delete: its text is emptied and it stays the current list.
      if (kind_ == kDefaultList) {
        SetDefaultText("");
        changed_ = false;
        ShowContent("");
        if (container_.OnCustomTabValueChange) container_.OnCustomTabValueChange(container_, controlId_, "", 0, 0);
        OnMessage(Lang(1), Lang(231));
        return;
      }
      const std::string path = FilePath(name_);
      std::error_code ec;
      // A file that is already gone is not a failed removal: its entry is still dropped and the
      // default list still follows, but the closing message differs.
      const bool existed = std::filesystem::exists(path, ec);
      if (existed && !std::filesystem::remove(path, ec)) {
        OnMessage(Lang(8), Lang(224) + "\n\n" + path + "\n\n" + Lang(226));
        return;
      }
      const std::string gone = name_;
      loading_ = true;  // the chooser moves on by itself; the default list follows below
      chooser_->DeleteItemById(gone, kFileList);
      loading_ = false;
      // Cleared before the container is asked for the default list, since a Select that still
      // found changes would save them and create the deleted file again.
      changed_ = false;
      container_.ControlValueChange(controlId_, "default", kDefaultList);
      if (existed)
        OnMessage(Lang(1), Lang(231));
      else
        OnMessage(Lang(8), Lang(224) + "\n\n" + path + "\n\n" + Lang(208));
      break;
    }
    default:
      break;
  }
}

// The Selected flags do not follow the table by themselves, so PrepareMenu and MenuCommand both
// copy the selection here first. Indexes past the end of rows_ are ignored.
void TActionListArea::SyncSelection() {
  for (TActionRow& row : rows_.Rows) row.Selected = false;
  if (const QItemSelectionModel* selection = table_->selectionModel())
    for (const QModelIndex& index : selection->selectedRows())
      if (index.row() < rows_.Count()) rows_.Rows[static_cast<std::size_t>(index.row())].Selected = true;
}

void TActionListArea::PrepareMenu() {
  SyncSelection();
  const bool rows = viewMode_ == 0;
  const bool any = rows && rows_.Count() > 0;
  const bool selected = any && rows_.HasSelection();
  const bool actions = any && setup_.List != nullptr;
  // In the text view, or with no rows or no list, the masks stay empty and every letter entry is
  // hidden.
  const TActionRowOptionMasks masks =
      actions ? GetActionListRowOptionMasks(rows_, parseList_, true) : TActionRowOptionMasks{};
  for (QAction* item : menu_->actions()) {
    const std::int32_t tag = item->data().toInt();
    TActionListOptionType type{};
    if (AreaMenuOption(tag, kMenuAddOption, type)) {
      item->setVisible(HasOption(masks.CanAdd, type));
      continue;
    }
    if (AreaMenuOption(tag, kMenuRemoveOption, type)) {
      item->setVisible(HasOption(masks.CanRemove, type));
      continue;
    }
    switch (tag) {
      case kMenuSwap:
        item->setVisible(actions && ActionListRowsCanSwapParams(rows_, parseList_));
        break;
      case 5:
      case 10:
        item->setVisible(selected);
        break;
      case 6:
        // With all rows selected there is nothing unselected to delete, so the entry would do
        // nothing.
        item->setVisible(selected && !rows_.AllSelected());
        break;
      case 7:
        item->setVisible(any);
        break;
      case 8:
        // Tag 8 leads to the rows and tag 9 to the text, so just the one for the other view is
        // offered.
        item->setVisible(!rows);
        break;
      case 9:
        item->setVisible(rows);
        break;
      case 11:
        item->setVisible(rows && !QApplication::clipboard()->text().trimmed().isEmpty());
        break;
      case 13:
        item->setVisible(changed_);
        break;
      default:
        break;
    }
  }
  // Done last, because which separators are redundant depends on the visibility just set.
  HideRedundantMenuSeparators(menu_);
}

void TActionListArea::MenuCommand(std::int32_t tag) {
  SyncSelection();
  // Commands that leave the switch by break count as an edit only if the number of rows changed:
  // pasting text that yields no row keeps 3 rows at 3 and marks nothing.
  const std::int32_t before = rows_.Count();
  switch (tag) {
    case 5:
      rows_.DeleteSelected();
      break;
    case 6:
      rows_.DeleteUnselected();
      break;
    case 7:
      rows_.Clear();
      break;
    case 8:
      SetViewMode(0);
      return;
    case 9:
      SetViewMode(1);
      return;
    case 10: {
      if (setup_.List == nullptr) return;
      const std::string text = ActionListRowsToText(rows_, parseList_, true);
      // A blank result leaves the clipboard as it was.
      if (!TrimSides(text, true, true).empty()) QApplication::clipboard()->setText(QString::fromStdString(text));
      return;
    }
    case 11:
      if (setup_.List == nullptr) return;
      LoadActionListRows(rows_, parseList_, QApplication::clipboard()->text().toStdString(), false);
      break;
    case kMenuSwap:
      if (setup_.List == nullptr) return;
      (void)SwapActionListRowParams(rows_, parseList_);
      // Swapping keeps the row count, so this command reports its edit itself instead of reaching
      // the count check at the end. Adding and removing options do the same.
      model_->Reset();
      ContentEdited();
      return;
    case 13:
      // Kind and name are the current ones, so Select reads the stored list again and the edits
      // are dropped.
      changed_ = false;
      Select(kind_, name_);
      if (container_.OnCustomTabValueChange) container_.OnCustomTabValueChange(container_, controlId_, "", 0, 0);
      return;
    default: {
      TActionListOptionType type{};
      const bool add = AreaMenuOption(tag, kMenuAddOption, type);
      // When the tag is not in the add range, the second call both tests the remove range and
      // fills in type; a tag in neither range is ignored.
      if (setup_.List == nullptr || (!add && !AreaMenuOption(tag, kMenuRemoveOption, type))) return;
      if (add)
        AddActionListRowOption(rows_, parseList_, type);
      else
        RemoveActionListRowOption(rows_, parseList_, type);
      model_->Reset();
      ContentEdited();
      return;
    }
  }
  model_->Reset();
  if (rows_.Count() != before) ContentEdited();
}

// Can run again at any time: captions are looked up by tag, not by position, and the list's
// content is not marked as changed.
void TActionListArea::SetLanguage() {
  setLayoutDirection(IsRightToLeftLanguage(CurrentLanguageId()) ? Qt::RightToLeft : Qt::LeftToRight);
  buttons_[0]->setText(QString::fromStdString(Lang(897) + "..."));
  buttons_[1]->setText(QString::fromStdString(Lang(883) + "..."));
  buttons_[2]->setText(QString::fromStdString(Lang(32) + "..."));
  buttons_[3]->setText(QString::fromStdString(Lang(48)));
  // No caption names the area on screen: a screen reader hears its fields as the editor's.
  gui::NameField(chooser_, gui::ToQ(Lang(881)));
  gui::NameField(table_, gui::ToQ(Lang(880) + " " + Lang(315)));
  gui::NameField(memo_, gui::ToQ(Lang(880) + " " + Lang(737)));
  for (QAction* item : menu_->actions()) {
    const std::int32_t tag = item->data().toInt();
    std::string text;
    // Each entry is captioned by the letter it adds or removes.
    TActionListOptionType type{};
    if (AreaMenuOption(tag, kMenuAddOption, type)) {
      item->setText(gui::ToQ(OptionMenuEntry(901, type, true)));
      continue;
    }
    if (AreaMenuOption(tag, kMenuRemoveOption, type)) {
      item->setText(gui::ToQ(OptionMenuEntry(902, type, true)));
      continue;
    }
    switch (tag) {
      case 1:
        text = Lang(897) + "...";
        break;
      case 5:
        text = Lang(60);
        break;
      case 6:
        text = Lang(63);
        break;
      case 7:
        text = Lang(58);
        break;
      case 8:
      case 9: {
        text = Lang(106);
        const std::size_t at = text.find("<X>");
        if (at != std::string::npos) text.replace(at, 3, Lang(tag == 8 ? 315 : 737));
        break;
      }
      case 10:
        text = Lang(42);
        break;
      case 11:
        text = Lang(43);
        break;
      case 13:
        text = Lang(80);
        break;
      case kMenuSwap:
        text = Lang(900);
        break;
      default:
        // Continues the loop over the entries, so separators and unknown tags never reach setText.
        continue;
    }
    item->setText(QString::fromStdString(text));
  }
  model_->HeaderChanged();
  // Fixed scope texts are kept in the cells as words of the language they were loaded in, so they
  // are replaced here. The text view needs none of this, because switching to the table builds the
  // rows anew.
  if (viewMode_ == 0 && setup_.List != nullptr) {
    for (TActionRow& row : rows_.Rows) {
      // A row whose Id matches no action definition has no fixed scope, and its Id must not be
      // used as an index.
      if (row.Id < 0 || row.Id >= setup_.List->ActionDefinitionsCount()) continue;
      const std::string fixed = FixedScopeText(setup_.List->ActionDefinitions()[static_cast<std::size_t>(row.Id)]);
      if (!fixed.empty()) row.Cells[1] = fixed;
    }
    model_->Reset();
  }
}

}  // namespace orv
