// The action-list area of a settings container row (kind 44): a chooser of stored lists
// ("Default List" kept with the settings, or a list file in the area's folder), the chosen
// list shown as rows (a virtual table over TActionRows) or as text, and four buttons: New
// Action, New Action List, Edit and Delete. The editor and new-action windows open from it;
// a list the editor stores or renames is added to the chooser (the old name removed).
//
// The chooser reports its choice to the container (ControlValueChange), whose
// OnActionListSelect hook loads the list into the area (Select). Edits in the rows or the
// text mark the area changed; a changed file list is written back before another list is
// chosen. GUI thread; the container and the action-list model outlive the area.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "settingsui/action_list_rows.h"
#include "settingsui/widgets/action_list_editor.h"
#include "settingsui/widgets/new_action_dialog.h"

class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace orv {

class TIDComboBox;
class TSettingsContainer;

// What an area works on: the action-list model, the folder of its list files (full path)
// and their extension (without dot).
struct TActionListAreaSetup {
  const TBaseActionList* List = nullptr;
  std::string Folder;
  std::string Extension = "al";
};

class TActionListArea : public QWidget {
 public:
  // List kinds of the chooser and of Select.
  enum : std::int32_t { kDefaultList = 2, kFileList = 3, kFromText = 6, kFromRows = 7 };

  TActionListArea(TSettingsContainer& container, std::int32_t controlId, const TActionListAreaSetup& setup,
                  QWidget* parent = nullptr);
  ~TActionListArea() override;

  // Fills the chooser: "Default List", then the list files of the folder, sorted by name.
  void FillChooser();
  // Loads a list: kind 2 the default text, 3 the file named (relative to the folder), 6 the
  // text view's content, 7 the rows as text; false for other kinds. Kinds 2 and 3 make it
  // the current list (a changed current list is saved first when another one is chosen).
  bool Select(std::int32_t kind, const std::string& name);
  // 0 rows, 1 text; the content moves along.
  void SetViewMode(std::int32_t mode);
  std::int32_t ViewMode() const noexcept { return viewMode_; }
  // Writes a changed current list: the default text, or its file.
  void SaveContent();
  // Captions from the interface language, and its direction.
  void SetLanguage();

  // Context-menu commands of the rows and the text by tag: 5 delete the selected rows, 6 the
  // others, 7 all; 8 show as rows, 9 as text; 10 copy the selected rows, 11 paste rows;
  // 13 discard changes (the current list loaded again).
  // 12 swaps the parameters of the considered rows (the selected ones, else all); 20 to 32
  // add and 40 to 52 remove the option letters c d r u b e a w p q i x f.
  void MenuCommand(std::int32_t tag);
  QMenu* ContextMenu() const noexcept { return menu_; }
  // Shows the items that apply to the rows, the selection and the clipboard, as opening the
  // menu does.
  void PrepareMenu();

  // Buttons by tag: 1 new action, 2 new list, 3 edit the current list, 4 delete it.
  void ButtonClick(std::int32_t tag);
  // An editor stored a list file: the chooser gains it and loses the name it replaced.
  void ListFileStored(const std::string& newId, const std::string& removedId);

  // The current content as text, from the view shown.
  std::string ContentText() const;
  // The default list's text, kept by the container (stored with its settings).
  std::string DefaultText() const;
  void SetDefaultText(const std::string& text);
  // The height of the list panel (rows or text), 75 pixels at least. The strip of 7 pixels
  // below it makes it taller or shorter by dragging; the container keeps the height a drag
  // gives (its "height" key).
  std::int32_t PanelHeight() const;
  void SetPanelHeight(std::int32_t height);
  QWidget* ResizeStrip() const noexcept { return strip_; }
  std::int32_t CurrentKind() const noexcept { return kind_; }
  const std::string& CurrentName() const noexcept { return name_; }
  bool Changed() const noexcept { return changed_; }

  TIDComboBox* Chooser() const noexcept { return chooser_; }
  QTableView* RowsView() const noexcept { return table_; }
  TActionRows& Rows() noexcept { return rows_; }
  QPlainTextEdit* TextView() const noexcept { return memo_; }
  QPushButton* Button(std::int32_t tag) const;
  TSettingsContainerActionListEditorSpr* LastEditor() const { return editors_.empty() ? nullptr : editors_.back().data(); }
  TSettingsContainerActionListNewActionDialogSpr* LastNewActionDialog() const { return newAction_; }

  // Asked before a list is deleted (a Yes/Cancel question at first); shows a result.
  std::function<bool(const std::string& title, const std::string& question)> OnConfirm;
  std::function<void(const std::string& title, const std::string& message)> OnMessage;

 private:
  std::string FilePath(const std::string& name) const;
  void ShowContent(const std::string& text);
  void ContentEdited();
  void OpenEditor(std::int32_t listType);
  void SyncSelection();

  TSettingsContainer& container_;
  std::int32_t controlId_;
  TActionListAreaSetup setup_;
  TBaseActionList parseList_;
  TActionRows rows_;
  std::int32_t kind_ = kDefaultList;
  std::string name_ = "default";
  bool changed_ = false;
  bool loading_ = false;
  std::int32_t viewMode_ = 0;
  std::string pendingText_;  // the text view's content while the new-action window adds to it

  TIDComboBox* chooser_;
  QStackedWidget* pages_;
  QWidget* strip_;
  QTableView* table_;
  TActionRowsModel* model_;
  const TBaseActionList* modelList_;
  QPlainTextEdit* memo_;
  std::vector<QPushButton*> buttons_;
  QMenu* menu_;
  std::vector<QPointer<TSettingsContainerActionListEditorSpr>> editors_;  // open ones, last opened last
  QPointer<TSettingsContainerActionListNewActionDialogSpr> newAction_;
};

}  // namespace orv
