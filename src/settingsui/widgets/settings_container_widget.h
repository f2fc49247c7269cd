// TSettingsContainerWidget: the view of a settings container. It builds one panel per tab
// (a check-box header for tabs that switch on and off, a caption header otherwise) and one
// row per described control through the row factory, puts the stored values into the
// controls and reports what the user does to the model.
//
// A value the user types or picks goes through the model's SetValueFromStr first: a value
// the model refuses is shown as refused (the control's "refused" property is true and its
// text turns red) and is never stored; an accepted one is reported as the user's change.
//
// Language switches come from the model (RowCaptionChanged, LanguageChanged): captions are
// set again in place, values stay, and a right-to-left language mirrors every tab panel.
// The widget mirrors its own tabs: an owner that mirrors a window holding it must leave
// this widget out (never FlipChildren on it or on a parent with all levels), or the tabs
// flip twice. Captions and edit texts of mirrored rows are right-aligned.
//
// Every kind of row gets the control its kind names: number boxes, file-format, alignment,
// size-unit, line-break and CSV choosers, colour, date-time and time-shift edits, an edit
// with a slider, list views and list boxes whose items the user drags into order, an edit
// with its caption to its right (kind 8) or under a three-part label (kind 9). Each control
// reports its state however it changed (typing, choosing, assistive tools); what it shows
// of the text table (item captions, unit names, column captions) follows the language.
//
// Code page rows (kind 27) get the code page chooser with its dialog button unless the
// owner sets another CodePageChooser hook before CreateControls. The button of an edit with
// button (kind 36) opens the folder selection dialog in the row's folder; the folder chosen
// with OK becomes the row's value.
//
// A memo row (kinds 11 and 12) is an advanced memo in a panel the user makes taller by
// dragging its bottom strip (never below half its described height, at least 35 pixels);
// memos take the container's monospace font when FontMemoMonospace is on and a name is set.
// Tab content areas take ColorTabContentBackground (sections keep the page's colour); a
// section tab's header carries an expand icon that shows and switches its open state, and
// the other tabs' option buttons are sized by the control arranger (at least 75 pixels).
// Id combo boxes whose Option is 2 are sorted by what they show in the interface language.
//
// Unless the owner set them, the widget fills the container's dialog hooks: the plus button
// of a memo row's panel opens the memo window, whose edits reach the row at once
// (ApplyMemoText); OnActionListSelect loads a list into an action-list area (kind 44, built
// from the ActionListArea hook). The first button of a list view's button row (kind 40)
// opens the options-list window with an entry per column the ListViewColumns hook names.
//
// Section tabs carry a context menu ("Activate all", "Deactivate all") on their header. The
// mouse wheel over tab headers, captions, labels, check boxes and buttons scrolls the
// nearest QAbstractScrollArea that holds the widget by minus the wheel delta / 10 pixels;
// combo boxes and edits keep the wheel.
//
// GUI thread. The widget registers itself as the container's view and unregisters when it
// is destroyed; the container must outlive it.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/layout.h"
#include "settingsui/settings_container.h"
#include "settingsui/widgets/action_list_area.h"


class QAction;
class QLabel;
class QMenu;

namespace orv {

class TDirSelectDialog;
class TExpandablePanel;
class TMultiLabel;
class TSettingsContainerWidget;

// What the factory made for one row: its main control and the caption label above it (none
// when the kind shows its caption itself).
struct TSettingsRowWidgets {
  QWidget* Control = nullptr;
  QLabel* Caption = nullptr;
  QWidget* Row = nullptr;  // buttons (kind 10): the row they share with neighbouring ids
  TMultiLabel* MultiLabel = nullptr;  // kind 9: the three-part label above the edit
};

// Builds the control of a code page chooser row (kind 27) in parent. The control reports a
// change by calling TSettingsContainerWidget::UserValue with the code page key; the widget
// shows stored values through the update hook. Without a Create hook the row is a plain
// edit. DefaultCodePageChooser gives the code page chooser with its dialog button.
struct TCodePageChooserHook {
  std::function<QWidget*(TSettingsContainerWidget& view, std::int32_t controlId, QWidget* parent)> Create;
  std::function<void(QWidget* control, const TSettingsContainerControl& row)> Update;
  std::function<void(QWidget* control, TLanguageId languageId)> LanguageChanged;
};

TCodePageChooserHook DefaultCodePageChooser();

// A column of a list view (kind 38): its type (0 check box, 1 text, 2 multi-line text)
// and the text id of its caption.
struct TSettingsListViewColumn {
  std::int32_t Type = 1;
  std::int32_t CaptionId = -1;
};

class TSettingsContainerWidget : public gui::TWinControl, public TSettingsContainerView {
 public:
  explicit TSettingsContainerWidget(TSettingsContainer& container, QWidget* parent = nullptr);
  ~TSettingsContainerWidget() override;

  TSettingsContainer& Container() const { return container_; }

  // Set before CreateControls; DefaultCodePageChooser() at first.
  TCodePageChooserHook CodePageChooser;
  // Called with the folder dialog of an edit-with-button row (kind 36) before it opens.
  std::function<void(TDirSelectDialog& dialog)> OnFolderDialogShowing;
  // The model, folder and extension of an action-list area (kind 44); set before
  // CreateControls. Without it an area has no action model and shows its lists as text.
  std::function<TActionListAreaSetup(std::int32_t controlId)> ActionListArea;
  // The columns of a list view (kind 38), asked when the first button of its button row
  // (kind 40, whose value is the list view's id) opens the options-list window.
  std::function<std::vector<TSettingsListViewColumn>(std::int32_t listViewId)> ListViewColumns;
  // The options-list window the first button of a list view's button row opened last.
  QDialog* LastOptionsListWindow() const { return optionsList_; }

  // The action-list area of a kind-44 row (none for other rows).
  TActionListArea* ActionListAreaOf(std::int32_t controlId) const;
  // The panel of a memo row (kinds 11 and 12), whose plus button opens the memo window
  // and whose bottom strip the user drags to make it taller (none for other rows).
  TExpandablePanel* MemoPanel(std::int32_t controlId) const;
  // A checkable menu item (not owned) whose click opens or closes all tabs
  // (ToggleAllTabsOpen) and whose mark shows whether any tab is open; none to detach.
  QAction* MenuItem() const { return menuItem_; }
  void SetMenuItem(QAction* item);

  // The row's main control and caption label (none before the rows exist).
  QWidget* RowControl(std::int32_t controlId) const;
  QLabel* RowCaption(std::int32_t controlId) const;
  // The three-part label above an edit of kind 9 (none for other rows).
  TMultiLabel* RowMultiLabel(std::int32_t controlId) const;
  // The outer panel of a tab, and its option button (none when the container shows none).
  QWidget* TabPanel(std::int32_t tabId) const;
  QWidget* TabOptionButton(std::int32_t tabId) const;

  // The indent unit: the width of "ww" in the widget's font less 2, at 96 pixels per inch.
  int IndentUnit() const;
  // The context menu of section tab headers (made on first use; none before).
  QMenu* SectionMenu() const { return sectionMenu_; }
  // Shows or hides the two section menu items for the section, as opening the menu does.
  void PrepareSectionMenu(std::int32_t sectionTabId);

  // A value the user gave a row: checked by the model, stored and reported when accepted,
  // marked as refused otherwise. Returns whether it was accepted. Date-time rows pass the
  // date-time as valueDouble.
  bool UserValue(std::int32_t controlId, std::string_view text, std::int32_t valueInt, double valueDouble = 0);

  // TSettingsContainerView
  void TabAdded(std::int32_t tabId) override;
  void TabChanged(std::int32_t tabId) override;
  void AnyTabOpenChanged(bool anyOpen) override;
  void CreateRows() override;
  void UpdateControl(std::int32_t controlId) override;
  void FillListControl(std::int32_t controlId) override;
  void RowCaptionChanged(std::int32_t controlId) override;
  void ContainerOptionsChanged() override;
  void LanguageChanged(TLanguageId languageId) override;
  void SaveEditedContent() override;

 private:
  struct TTabWidgets {
    QWidget* Outer = nullptr;
    QWidget* Content = nullptr;
    QWidget* Header = nullptr;  // check panel or collapsible panel
    QWidget* OptionButton = nullptr;
  };
  QWidget* ContentOf(std::int32_t tabId) const;
  // The row panel of a radio group whose buttons stand in one row (none otherwise).
  QWidget* GroupLine(std::int32_t groupId) const;
  TSettingsRowWidgets MakeRow(std::int32_t controlId, QWidget* parent);
  void PlaceRow(const TSettingsContainerControl& row, TSettingsRowWidgets& made);
  // What a row's control shows of the text table: item captions, unit names, column
  // captions, button captions.
  void ApplyKindTexts(std::int32_t controlId);
  void SetRefused(std::int32_t controlId, bool refused);
  void ApplyDirection(TLanguageId languageId);
  void AlignTexts(bool rightToLeft);
  std::string Text(std::int32_t textId) const;
  void AddWheelScroll(QWidget* widget);
  void AddSectionMenu(std::int32_t tabId, const TTabWidgets& made);
  void ListViewButtonClick(std::int32_t controlId, std::int32_t tag);
  void CaptionListViewButtons(QWidget* row);
  bool eventFilter(QObject* watched, QEvent* event) override;

  TSettingsContainer& container_;
  std::vector<TTabWidgets> tabs_;
  std::map<std::int32_t, TSettingsRowWidgets> rows_;
  QMenu* sectionMenu_ = nullptr;
  std::int32_t menuSection_ = -1;
  int updating_ = 0;
  QPointer<QDialog> optionsList_;
  QAction* menuItem_ = nullptr;
  bool ownMemoHook_ = false;
  bool ownActionListHook_ = false;
};

}  // namespace orv
