/*
 * Builds the Qt controls for a settings container's tabs and rows and keeps the two in step. Tabs
 * come first, since a row needs its tab's content widget as parent; CreateRows then makes each
 * row, places it, stores it in rows_ under its control id and captions it. User changes run from a
 * control's handler through UserValue, where the container may refuse a value, while container
 * changes come back through TabChanged, UpdateControl and RowCaptionChanged. The counter updating_
 * is above zero while code sets controls, so that their change handlers do not send the container
 * its own values back. The position in tabs_ is the tab id, so tabs must be added in ascending
 * order without gaps.
 */
#include "settingsui/widgets/settings_container_widget.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QButtonGroup>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <memory>
#include <string>

#include "charmap/widgets/codepage_chooser.h"
#include "codepages/catalogue.h"
#include "controls/advanced_line_break_combo_box.h"
#include "controls/advanced_memo.h"
#include "controls/alignment_combo_box.h"
#include "controls/buttons.h"
#include "controls/check_panels.h"
#include "controls/collapsible_panel.h"
#include "controls/color_edit.h"
#include "controls/control_arranger.h"
#include "controls/csv_param_combo_box.h"
#include "controls/date_time_edit.h"
#include "controls/edit_with_button.h"
#include "controls/edit_with_label.h"
#include "controls/edit_with_slider.h"
#include "controls/file_format_combo_box.h"
#include "controls/html_panel.h"
#include "controls/id_combo_box.h"
#include "controls/labels.h"
#include "controls/line_break_combo_box.h"
#include "controls/number_combo_box.h"
#include "controls/raw_flow_panel.h"
#include "controls/raw_panel.h"
#include "controls/size_type_combo_box.h"
#include "controls/time_shift_edit.h"
#include "controls/virtual_list_box.h"
#include "controls/virtual_list_view.h"
#include "filesearch/widgets/dir_select_dialog.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "settingsui/widgets/memo_dialog.h"
#include "settingsui/widgets/options_list_dialog.h"

namespace orv {
namespace {

using gui::Props;
using gui::TAlign;

// PlaceRow puts kSpaceBefore above a row whose SpaceBefore is set and kSpaceNormal above the
// others; kRightSpace stays free at the right end of a row.
constexpr int kSpaceBefore = 11;
constexpr int kSpaceNormal = 3;
constexpr int kRightSpace = 8;

// Section menu items by tag.
constexpr int kMenuActivateAll = 1;
constexpr int kMenuDeactivateAll = 2;

// Rows over which the wheel scrolls the page; the others (combo boxes, number boxes, memos,
// sliders, lists) keep it.
bool WheelScrollsPage(std::int32_t kind) {
  // These are ranges over the numeric order of the kind constants, so a new kind numbered inside
  // one of them joins it without any change here.
  return (kind >= sckLabel && kind <= sckButton) || (kind >= sckCheckBox && kind <= sckRadioGroupButton) ||
         (kind >= sckColorEdit && kind <= sckEditWithButton);
}

// For these two kinds MakeRow sets Row to the resizable panel and Control to the memo inside it,
// which is why CreateRows places them on a path of their own.
bool IsMemoKind(std::int32_t kind) { return kind == sckMemo || kind == sckMemoWithLabel; }

// The height a memo row starts with: its Options[0], at least 35 (60 without).
int MemoRowHeight(const TSettingsContainerControl& row) {
  // Options[0] of 20 gives 35 and 100 gives 100. MakeRow and CreateRows both call this, so the
  // height set at creation and the one set after placing agree.
  return row.Options.empty() ? 60 : std::max(35, row.Options[0]);
}

// An option button as wide as its caption plus the arranger's margins, at least the
// arranger's least button width.
void FitOptionButton(TPaddingButton* button) {
  // The layout keeps an auto-sized button at its own width: fit it while it is not.
  Props(button).SetAutoSize(false);
  // A minimum left from an earlier, longer caption would keep the button wide when
  // ContainerOptionsChanged fits it again, so it is cleared before measuring.
  Props(button).SetMinWidth(0);
  TControlArranger arranger;
  arranger.FitButton(button);
  // The fitted width becomes the minimum before auto-sizing returns, so the layout cannot make the
  // button narrower than its caption needs.
  Props(button).SetMinWidth(button->width());
  Props(button).SetAutoSize(true);
}

}  // namespace

// Supplies the three callbacks of a code page row: Create builds the chooser, Update shows the
// row's value and LanguageChanged refreshes its texts. The constructor installs this set, and
// MakeRow falls back to a plain edit if Create is empty.
TCodePageChooserHook DefaultCodePageChooser() {
  TCodePageChooserHook hook;
  hook.Create = [](TSettingsContainerWidget& view, std::int32_t controlId, QWidget* parent) -> QWidget* {
    auto* chooser = new TCodePageComboBoxWithDialogSpr(parent);
    // The result is dereferenced unchecked, so Create must be called with the id of an existing
    // control, as MakeRow does.
    const TSettingsContainerControl& row = *view.Container().FindControl(controlId);
    chooser->SetShowItems(!row.Options.empty() && row.Options[0] == 1, row.Options.size() > 1 && row.Options[1] == 1);
    // The default is selected before OnChange is attached, so that preselecting it is not reported
    // as a user's choice.
    chooser->SetCodePage(row.DefaultInt);
    // The handler keeps a reference to the view, so the chooser must not outlive it; as a child
    // widget within the view it does not.
    chooser->OnChange = [&view, controlId, chooser](QObject*) {
      (void)view.UserValue(controlId, chooser->CodePageAsStrId(), chooser->CodePage());
    };
    return chooser;
  };
  hook.Update = [](QWidget* control, const TSettingsContainerControl& row) {
    // A control of another type, for example one made by a different Create hook, fails the cast
    // and is left as it is.
    if (auto* chooser = dynamic_cast<TCodePageComboBoxWithDialogSpr*>(control)) chooser->SetCodePage(row.ValueInt);
  };
  hook.LanguageChanged = [](QWidget* control, TLanguageId) {
    if (auto* chooser = dynamic_cast<TCodePageComboBoxWithDialogSpr*>(control)) chooser->SetLanguage();
  };
  return hook;
}

// Registers as the container's view and then builds the tabs the container already has; TabAdded
// ignores an id it has built before, so a repeated announcement does no harm. Rows are not made
// here but by CreateRows. Hooks of the container that are still unset are filled with defaults,
// and the own... flags record this for the destructor.
TSettingsContainerWidget::TSettingsContainerWidget(TSettingsContainer& container, QWidget* parent)
    : gui::TWinControl(parent), container_(container) {
  CodePageChooser = DefaultCodePageChooser();
  container_.SetView(this);
  for (std::int32_t i = 0; i < container_.TabCount(); ++i) TabAdded(i);
  if (!container_.OnOpenMemoDialog) {
    ownMemoHook_ = true;
    // The widget is captured and used when the window is opened, so this hook must be removed
    // before the widget goes; the destructor does that.
    container_.OnOpenMemoDialog = [this](std::int32_t controlId, const std::string& title, std::int32_t fontSize,
                                         const std::string& fontName, const std::string& text) {
      // The window may outlive this widget, never the container.
      TSettingsContainer& owner = container_;
      (void)ShowSettingsContainerMemoDialog(
          controlId, title, text, fontName, fontSize,
          [&owner](TSettingsContainerMemoDialogSpr*, std::int32_t id, const std::string& edited) {
            owner.ApplyMemoText(id, edited);
          },
          window());
    };
  }
  if (!container_.OnActionListSelect) {
    ownActionListHook_ = true;
    container_.OnActionListSelect = [this](std::int32_t controlId, std::int32_t kind, const std::string& name) {
      // An id without a row, or with a row of another kind, gives a null area, and the hook then
      // answers false.
      TActionListArea* area = ActionListAreaOf(controlId);
      return area != nullptr && area->Select(kind, name);
    };
  }
}

// Withdraws what the constructor put into the container, which lives on. Hooks set by someone else
// stay, because only those flagged as own are cleared; the own ones capture this widget and would
// dangle.
TSettingsContainerWidget::~TSettingsContainerWidget() {
  // Another view may have been registered since, and it must not be dropped by this widget's end.
  if (container_.View() == this) container_.SetView(nullptr);
  if (ownMemoHook_) container_.OnOpenMemoDialog = nullptr;
  if (ownActionListHook_) container_.OnActionListSelect = nullptr;
}

// Null both for an id without a row and for a row of another kind, since a dynamic_cast of null is
// null.
TActionListArea* TSettingsContainerWidget::ActionListAreaOf(std::int32_t controlId) const {
  return dynamic_cast<TActionListArea*>(RowControl(controlId));
}

// Row is also set for buttons, where it is the shared button panel, and is null for other kinds;
// the cast turns both cases into null, so only memo rows give a panel.
TExpandablePanel* TSettingsContainerWidget::MemoPanel(std::int32_t controlId) const {
  const auto it = rows_.find(controlId);
  return it == rows_.end() ? nullptr : dynamic_cast<TExpandablePanel*>(it->second.Row);
}

// Null until CreateRows has stored the row, and for good when the control is unused or its tab
// does not exist. Callers test for null rather than assume that a known control id has a widget.
QWidget* TSettingsContainerWidget::RowControl(std::int32_t controlId) const {
  const auto it = rows_.find(controlId);
  return it == rows_.end() ? nullptr : it->second.Control;
}

// Null also for rows that carry their caption inside the control or use a two-part label instead.
QLabel* TSettingsContainerWidget::RowCaption(std::int32_t controlId) const {
  const auto it = rows_.find(controlId);
  return it == rows_.end() ? nullptr : it->second.Caption;
}

// Set for kinds whose caption place is MultiLabel; such a row has no plain caption label, as
// MakeRow creates one or the other.
TMultiLabel* TSettingsContainerWidget::RowMultiLabel(std::int32_t controlId) const {
  const auto it = rows_.find(controlId);
  return it == rows_.end() ? nullptr : it->second.MultiLabel;
}

// The negative test comes before the cast to an unsigned index, where -1 would turn into a huge
// number.
QWidget* TSettingsContainerWidget::TabPanel(std::int32_t tabId) const {
  return tabId >= 0 && tabId < static_cast<std::int32_t>(tabs_.size()) ? tabs_[static_cast<std::size_t>(tabId)].Outer
                                                                       : nullptr;
}

// TabPanel serves as the range check here. The result is still null for header tabs and when the
// container shows no option buttons.
QWidget* TSettingsContainerWidget::TabOptionButton(std::int32_t tabId) const {
  return TabPanel(tabId) ? tabs_[static_cast<std::size_t>(tabId)].OptionButton : nullptr;
}

// The widget that rows and nested tabs get as parent. Null for a tab not built yet, which makes
// CreateRows pass over the row.
QWidget* TSettingsContainerWidget::ContentOf(std::int32_t tabId) const {
  return tabId >= 0 && tabId < static_cast<std::int32_t>(tabs_.size()) ? tabs_[static_cast<std::size_t>(tabId)].Content
                                                                       : nullptr;
}

// Builds the panel of one tab: a check panel for check box tabs, a collapsible panel for the rest,
// with a toggle icon or an option button beside the caption. Everything is gathered in a local
// record that joins tabs_ at the very end, so ContentOf and TabPanel do not know the tab while it
// is being built.
void TSettingsContainerWidget::TabAdded(std::int32_t tabId) {
  // An id below the present count has been built already, so a second call for it changes nothing.
  if (tabId < static_cast<std::int32_t>(tabs_.size())) return;
  const TSettingsContainerTab& tab = container_.Tab(tabId);
  QWidget* parent = this;
  // The section must have been added before its tabs; if it is not there yet, the tab is put
  // directly into this widget.
  if (tab.ParentSection >= 0 && ContentOf(tab.ParentSection)) parent = ContentOf(tab.ParentSection);
  TTabWidgets made;
  // A counter instead of a flag, so that a nested raise and drop leaves the outer one in force.
  ++updating_;
  if (tab.TabType == scTabTypeCheckBox) {
    auto* panel = new TCheckPanel(parent);
    // Checked and open are separate states in the container, so ticking the box must not open or
    // close the panel by itself.
    panel->AutoOpenOnCheck = false;
    panel->AutoCloseOnUncheck = false;
    panel->SetCaption(tab.Caption);
    panel->SetChecked(tab.TabActive);
    panel->SetOpen(tab.TabOpen);
    panel->CheckBox()->setObjectName(gui::ToQ("cb_tab" + std::to_string(tabId)));
    // Sized to its caption, so that mirroring keeps the caption beside its mark.
    Props(panel->CheckBox()).SetAlign(TAlign::alLeft);
    Props(panel->CheckBox()).SetAutoSize(true);
    // One handler reports both ticking and opening. It compares each state with the container's
    // and passes on just the one that differs, so opening the panel does not count as a click on
    // the check box.
    panel->OnChange = [this, tabId, panel](QObject*) {
      if (updating_ || container_.Busy()) return;
      if (panel->Checked() != container_.GetTabActive(tabId)) container_.TabCheckBoxClicked(tabId, panel->Checked());
      if (panel->Open() != container_.Tab(tabId).TabOpen) container_.SetTabOpen(tabId, panel->Open());
    };
    made.Outer = panel;
    made.Header = panel;
    made.Content = panel->GetContentTab();
  } else {
    auto* panel = new TCollapsiblePanel(parent);
    panel->SetCaption(tab.Caption);
    panel->SetCaptionBold(tab.CaptionBold);
    // A header tab is open whatever its TabOpen says; TabChanged applies the same rule.
    panel->SetOpen(tab.TabOpen || tab.TabType == scTabTypeHeader);
    panel->OnChange = [this, tabId, panel](QObject*) {
      if (updating_ || container_.Busy()) return;
      if (panel->Open() != container_.Tab(tabId).TabOpen) container_.SetTabOpen(tabId, panel->Open());
    };
    made.Outer = panel;
    made.Header = panel;
    made.Content = panel->GetContentTab();
    // A heading below others stands apart from them.
    if (tab.TabType == scTabTypeHeader && tabId > 0) Props(panel->CaptionLabel()).SetSpacingTop(15);
  }
  // Sections differ from other tabs in three ways below: they get no background colour, use the
  // panel's own arrow as their button, and receive the context menu for their tabs.
  const bool section = tab.TabContentType == scTabContentSection;
  Props(made.Content).SetSpacingTop(5);
  Props(made.Content).SetSpacingBottom(5);
  if (!section) {
    // Qt does not paint a child widget's Window colour by itself; without this the palette set
    // below would have no visible effect.
    made.Content->setAutoFillBackground(true);
    QPalette colours = made.Content->palette();
    colours.setColor(
        QPalette::Window,
        gui::ColorToQColor(static_cast<std::uint32_t>(container_.ColorTabContentBackground), made.Content->palette()));
    made.Content->setPalette(colours);
  }
  // Example: tab 3 with parent section 2 comes right after its section and gets 4 above it; with
  // parent section 1, or with none, it gets 10.
  if (section && tabId > 0) {
    // Close below the section holding it, else apart from the tab before.
    QWidget* header = static_cast<TCollapsiblePanel*>(made.Header)->Header();
    Props(header).SetSpacingTop(tab.ParentSection >= 0 && tab.ParentSection + 1 == tabId ? 4 : 10);
  }
  if (section) {
    // A section's expand icon is its panel's own arrow: it shows and switches the open
    // state; without option buttons the header alone opens and closes it.
    TImageCheckBox* icon = static_cast<TCollapsiblePanel*>(made.Header)->Toggle();
    icon->setObjectName(gui::ToQ("bt_tab" + std::to_string(tabId)));
    icon->SetIconSize(10);
    // The arrow becomes the tab's option button only where it may switch the tab; otherwise it is
    // hidden and OptionButton stays null, which is what TabOptionButton then returns.
    if (container_.ShowOptionButtons && tab.TabType != scTabTypeHeader)
      made.OptionButton = icon;
    else
      icon->hide();
  }
  if (container_.ShowOptionButtons && tab.TabType != scTabTypeHeader && !section) {
    // Opens and closes the tab, beside the header's own arrow.
    QWidget* header = tab.TabType == scTabTypeCheckBox ? static_cast<TCheckPanel*>(made.Header)->Header()
                                                       : static_cast<TCollapsiblePanel*>(made.Header)->Header();
    auto* button = new TPaddingButton(header);
    button->SetCaption(container_.StrCaptionOptionButtons());
    button->SetPaddingVertical(2);
    Props(button).SetAlign(TAlign::alRight);
    Props(button).SetAutoSize(true);
    Props(button).SetSpacingTop(2);
    Props(button).SetSpacingBottom(2);
    Props(button).SetSpacingRight(3);
    button->setObjectName(gui::ToQ("bt_tab" + std::to_string(tabId)));
    // The click goes to the container and not to the panel, so the container decides the open
    // state.
    button->OnClick = [this, tabId](QObject*) { container_.ToggleTabOpen(tabId); };
    // Runs after caption and padding are set, because the width is measured from them, and it
    // leaves auto-sizing on.
    FitOptionButton(button);
    made.OptionButton = button;
  }
  --updating_;
  if (section) AddSectionMenu(tabId, made);
  // Outer and Header are the same panel here. Installing the same event filter twice on a widget
  // does not run it twice: Qt moves the existing entry to the front.
  for (QWidget* w : {made.Outer, made.Content, made.Header}) AddWheelScroll(w);
  if (auto* check = dynamic_cast<TCheckPanel*>(made.Header)) {
    AddWheelScroll(check->Header());
    AddWheelScroll(check->CheckBox());
  } else if (auto* fold = dynamic_cast<TCollapsiblePanel*>(made.Header)) {
    AddWheelScroll(fold->Header());
    AddWheelScroll(fold->CaptionLabel());
  }
  // Tabs stack from the top in the order of their ids, independent of the order in which Qt lists
  // the child widgets.
  Props(made.Outer).SetAlign(TAlign::alTop);
  Props(made.Outer).SetAutoSize(true);
  Props(made.Outer).SetSpacingTop(tab.ExtraTopSpace ? 10 : 0);
  gui::SetAlignOrder(made.Outer, tabId);
  made.Outer->setVisible(tab.TabVisible);
  // Must stay an append of exactly one record per tab, as the position in tabs_ is used as the tab
  // id everywhere else.
  tabs_.push_back(made);
}

// Copies a tab's state from the container to its panel. The panel's setters may call OnChange,
// which returns at once while updating_ is raised; otherwise a half-applied state could be
// reported back. An id without a panel is ignored.
void TSettingsContainerWidget::TabChanged(std::int32_t tabId) {
  if (tabId < 0 || tabId >= static_cast<std::int32_t>(tabs_.size())) return;
  const TSettingsContainerTab& tab = container_.Tab(tabId);
  const TTabWidgets& made = tabs_[static_cast<std::size_t>(tabId)];
  ++updating_;
  if (auto* check = dynamic_cast<TCheckPanel*>(made.Header)) {
    check->SetCaption(tab.Caption);
    check->SetChecked(tab.TabActive);
    check->SetOpen(tab.TabOpen);
  } else if (auto* fold = dynamic_cast<TCollapsiblePanel*>(made.Header)) {
    fold->SetCaption(tab.Caption);
    fold->SetOpen(tab.TabOpen || tab.TabType == scTabTypeHeader);
  }
  made.Outer->setVisible(tab.TabVisible);
  --updating_;
}

// The gate for values the user edits. It returns false and changes nothing while the view or the
// container is updating, or for an unknown id. Otherwise the text is checked by the container
// where the kind calls for it, the row is marked or unmarked as refused, and an accepted value is
// announced through ControlValueChange. False also means that the value was refused.
bool TSettingsContainerWidget::UserValue(std::int32_t controlId, std::string_view text, std::int32_t valueInt,
                                         double valueDouble) {
  if (updating_ || container_.Busy()) return false;
  const TSettingsContainerControl* row = container_.FindControl(controlId);
  if (!row) return false;
  const TSettingsValueForm form = SettingsControlKindInfo(row->Kind).Form;
  bool accepted = true;
  std::string storedText(text);
  std::int32_t storedInt = valueInt;
  // Radio buttons, list orders and kinds without a value skip the text check and count as
  // accepted.
  if (form != TSettingsValueForm::Radio && form != TSettingsValueForm::RadioMember &&
      form != TSettingsValueForm::ListOrder && form != TSettingsValueForm::None) {
    // The model's own check; what it refuses keeps the row's value.
    accepted = container_.SetValueFromStr(controlId, text, false);
    // The caller's number may not fit the text: a code page name typed into a plain edit arrives
    // with number 0. The row, found before the check, holds text and number as the container
    // stored them, so both are taken from there.
    if (accepted && (form == TSettingsValueForm::CodePage || form == TSettingsValueForm::IdCombo)) {
      storedText = row->ValueStr;
      storedInt = row->ValueInt;
    }
  }
  SetRefused(controlId, !accepted);
  // A refused value stops here, so the container keeps its last good one while the control still
  // shows what was typed.
  if (accepted) container_.ControlValueChange(controlId, storedText, storedInt, valueDouble);
  return accepted;
}

// Colours a control's text red while its value is refused. The state is remembered in a dynamic
// property, so typing several characters in the same state does not set the style sheet each time;
// an unset property reads as false, so a first accepted value costs nothing.
void TSettingsContainerWidget::SetRefused(std::int32_t controlId, bool refused) {
  QWidget* control = RowControl(controlId);
  if (!control) return;
  if (control->property("refused").toBool() == refused) return;
  control->setProperty("refused", refused);
  // This replaces the control's whole style sheet, and accepting a value empties it, so a style
  // set elsewhere on a row control would be lost.
  control->setStyleSheet(refused ? gui::ToQ("QLineEdit, QComboBox, QPlainTextEdit { color: #C00000; }") : QString());
}

// Creates the control and caption widgets of one row by its kind and connects the control's
// changes to UserValue. It neither places the row nor stores it in rows_, and most captions stay
// empty until RowCaptionChanged; CreateRows does these steps afterwards. The id must exist. Each
// case must set Control, which is dereferenced after the switch.
TSettingsRowWidgets TSettingsContainerWidget::MakeRow(std::int32_t controlId, QWidget* parent) {
  const TSettingsContainerControl& row = *container_.FindControl(controlId);
  const TSettingsControlKindInfo& info = SettingsControlKindInfo(row.Kind);
  TSettingsRowWidgets made;
  // Shared by most handlers below and copied into them. It carries no double value; the date-time
  // edit calls UserValue itself because it has one.
  const auto report = [this, controlId](std::string_view text, std::int32_t number) {
    (void)UserValue(controlId, text, number);
  };
  // An entry of the row's Options, or fallback where the description has none.
  const auto option = [&row](std::size_t index, std::int32_t fallback) {
    // With Options {1, 50}, option(1, x) is 50 and option(2, x) is x, so short lists are allowed.
    return index < row.Options.size() ? row.Options[index] : fallback;
  };
  switch (row.Kind) {
    case sckLabel:
    case sckLabelAlt: {
      auto* label = new QLabel(parent);
      // Plain text keeps Qt from reading a caption with angle brackets as markup.
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      made.Control = label;
      break;
    }
    case sckColumnLabel:
      made.Control = new TColumnLabel(parent);
      break;
    case sckDescription: {
      auto* html = new THTMLPanel(parent);
      html->AutoCreateLineBreaks = true;
      html->AutoCreateLinks = true;
      const std::int32_t c = container_.ColorLinks;  // red in the low byte
      // Example: 0xFF8040 gives red 64, green 128 and blue 255.
      html->LinkColor = QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      html->URLAppendix = container_.URLAppendix;
      html->URLAppendixForURLPart = container_.URLAppendixForURLPart;
      // A clicked link carries a number, which is handled as the id of a pressed button.
      html->OnLinkClick = [this](QObject*, std::int32_t link) { container_.ButtonClick(link); };
      made.Control = html;
      break;
    }
    case sckEditTextRight: {
      // The edit at the row's start, its caption filling the rest of the row.
      auto* edit = new TEditWithLabel(parent);
      edit->SetLabelPosition(lpRight);
      edit->SetEditMinWidth(container_.WidthEditTextRight);
      edit->SetCaption("");
      edit->OnChange = [edit, report](QObject*) { report(edit->Value(), 0); };
      made.Control = edit;
      break;
    }
    case sckCheckBox: {
      auto* box = new TCheckBoxML(parent);
      // The state, however it changed (a click, the keys, an assistive tool's toggle).
      box->OnChange = [box, report](QObject*) { report(box->isChecked() ? "1" : "0", box->isChecked() ? 1 : 0); };
      made.Control = box;
      break;
    }
    case sckRadioButton:
    case sckRadioGroupButton: {
      auto* radio = new TRadioButtonML(parent);
      // Group buttons exclude each other, while a single radio button is not switched off by its
      // neighbours. CreateRows also joins group buttons in a QButtonGroup, which works across
      // different parents.
      radio->setAutoExclusive(row.Kind == sckRadioGroupButton);
      radio->OnChange = [radio, report](QObject*) {
        report(radio->isChecked() ? "1" : "0", radio->isChecked() ? 1 : 0);
      };
      made.Control = radio;
      break;
    }
    case sckRadioGroup:
      // Option 1: the buttons stand in one row, the caption before them; otherwise the
      // group is its caption alone and its buttons are rows of their own.
      if (row.Option == 1) {
        // Empty at first: the group's buttons are made later as children of this panel, which
        // CreateRows finds through GroupLine.
        auto* line = new TRawPanel(parent);
        Props(line).SetAutoSize(true);
        made.Control = line;
      } else {
        made.Control = new QWidget(parent);
        // The group still needs a control in rows_, so that UpdateControl can find it and select
        // the right member; with height 0 it takes no room itself.
        made.Control->setFixedHeight(0);
      }
      break;
    case sckButton: {
      auto* button = new TPaddingButton(parent);
      button->OnClick = [this, controlId](QObject*) { container_.ButtonClick(controlId); };
      made.Control = button;
      break;
    }
    case sckIdComboBox:
    case sckIdComboBoxWithLabel: {
      auto* combo = new TIDComboBox(parent);
      combo->SetAllowEditing(row.AllowEditing);
      combo->setMaxVisibleItems(32);
      // The entries are not added here; FillListControl does it once the row is in rows_.
      combo->OnChange = [combo, report](QObject*) { report(combo->SelectedStrId(), combo->SelectedIntId()); };
      made.Control = combo;
      break;
    }
    case sckComboBox:
    case sckComboBoxWithLabel: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      combo->setMaxVisibleItems(42);
      // Typing and picking an entry both change the edit text, so this one signal covers both. The
      // combo is also the receiver, so the connection ends with it.
      QObject::connect(combo, &QComboBox::editTextChanged, combo,
                       [report](const QString& text) { report(gui::FromQ(text), 0); });
      made.Control = combo;
      break;
    }
    case sckNumberBox:
    case sckNumberBoxWithLabel: {
      auto* box = new TNumberComboBox(parent);
      box->setMaxVisibleItems(32);
      // Options hold least value, greatest value and interval; whatever is missing keeps the box's
      // own setting.
      box->SetRange(option(0, box->ValueMin()), option(1, box->ValueMax()), option(2, box->ValueInterval()));
      box->SetAllowEditing(row.AllowEditing);
      box->OnChange = [box, report](QObject*) { report(box->ValueAsString(), box->Value()); };
      made.Control = box;
      break;
    }
    case sckFileFormatBox:
    case sckFileFormatBoxWithLabel: {
      auto* box = new TFileFormatComboBox(parent);
      box->SetProfileByNumber(row.Option);
      box->OnChange = [box, report](QObject*) { report(box->Extension(), 0); };
      made.Control = box;
      break;
    }
    case sckAlignmentBox: {
      auto* box = new TAlignmentComboBox(parent);
      box->OnChange = [box, report](QObject*) {
        report(box->AlignmentAsText(), static_cast<std::int32_t>(box->Alignment()));
      };
      made.Control = box;
      break;
    }
    case sckSizeTypeBox: {
      auto* box = new TSizeTypeComboBox(parent);
      box->OnChange = [box, report](QObject*) {
        report(box->SizeTypeAsString(), static_cast<std::int32_t>(box->SizeType()));
      };
      made.Control = box;
      break;
    }
    case sckLineBreakBox: {
      auto* box = new TLineBreakComboBox(parent);
      box->ItemTextProc = [](std::int32_t id, bool forDisplay, std::string& text) {
        text = GetLineBreakCaption(id, forDisplay);
      };
      box->SetItemOptions(option(0, 0) == 1, option(1, 0) == 1, option(2, 0) == 1, option(3, 0) == 1);
      // The default is shown before OnChange is attached, so it is not reported as an edit.
      box->SetLineBreak(row.DefaultInt);
      box->OnChange = [box, report](QObject*) { report(box->LineBreakAsIsoString(), box->LineBreak()); };
      made.Control = box;
      break;
    }
    case sckAdvancedLineBreakChooser: {
      auto* chooser = new TAdvancedLineBreakComboBox(parent);
      // Item captions in the interface language ("Auto Detect", "Custom Character", ...).
      chooser->ItemTextProc = [](std::int32_t id, bool forDisplay, std::string& text) {
        text = GetLineBreakCaption(id, forDisplay);
      };
      TAdvancedLineBreakComboBox::TFlags flags{};
      // An option counts as on only when it is exactly 1; missing entries are off.
      for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = option(i, 0) == 1;
      chooser->SetItemOptions(flags);
      chooser->OnChange = [chooser, report](QObject*) { report(chooser->SelectedStrId(), 0); };
      made.Control = chooser;
      break;
    }
    case sckCsvParamChooser: {
      auto* chooser = new TCSVParamComboBox(parent);
      // Item captions in the interface language ("Auto Detect", "Vertical Bar", ...).
      chooser->ItemTextProc = [](std::int32_t id, std::string& text) { text = GetCsvSeparatorCaption(id); };
      TCSVParamComboBox::TFlags flags{};
      for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = option(i, 0) == 1;
      chooser->SetItemOptions(flags);
      // Set before the handler exists, for the same reason as in the line break box.
      chooser->SetSelectedStrId(row.DefaultStr);
      chooser->OnChange = [chooser, report](QObject*) { report(chooser->SelectedStrId(), 0); };
      made.Control = chooser;
      break;
    }
    case sckColorEdit: {
      auto* edit = new TColorEdit(parent);
      // The same colour is reported as hexadecimal text with a leading # and as a number.
      edit->OnChange = [edit, report](QObject*) { report("#" + edit->ColorAsHexColor(), edit->ColorAsTColor()); };
      made.Control = edit;
      break;
    }
    case sckDateTimeEdit:
    case sckDateTimeEditWithLabel: {
      // Typing changes the value once the text reads as a date-time; a text that does not
      // keeps the last one.
      auto* edit = new TDateTimeEdit(parent);
      // Compares the date-time with the stored text first, so a change that leaves the value equal
      // is not reported again. The double form goes along, which the shared report function cannot
      // carry.
      edit->OnChange = [this, edit, controlId](QObject*) {
        const std::string stamp = edit->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator();
        if (stamp != container_.GetValueStr(controlId, "")) (void)UserValue(controlId, stamp, 0, edit->DateTime());
      };
      made.Control = edit;
      break;
    }
    case sckTimeShiftEdit:
    case sckTimeShiftEditWithLabel: {
      auto* edit = new TTimeShiftEdit(parent);
      edit->SetBiDiModeReverseFlip(true);
      edit->OnChange = [edit, report](QObject*) { report(edit->Value(), 0); };
      made.Control = edit;
      break;
    }
    case sckEditWithButton: {
      // The button chooses a folder, starting in the row's value.
      auto* edit = new TEditWithButton(parent);
      edit->SetBiDiModeReverseFlip(true);
      edit->OnChange = [edit, report](QObject*) { report(edit->Value(), 0); };
      edit->OnButtonClick = [this, edit, controlId](QObject*) {
        TDirSelectDialogSpr dialog(false);
        dialog.InitialDir = container_.GetValueStr(controlId, "");
        // Lets the owner adjust the dialog after the start folder is set and before it opens.
        if (OnFolderDialogShowing) OnFolderDialogShowing(dialog);
        // A cancelled dialog leaves the edit as it was.
        if (dialog.Execute()) edit->SetValue(dialog.SelectedDir);
      };
      made.Control = edit;
      break;
    }
    case sckEditWithSlider: {
      auto* slider = new TEditWithSlider(parent);
      slider->SetEditMinWidth(50);
      const std::int32_t low = option(0, slider->Min());
      const std::int32_t high = option(1, slider->Max());
      // Either order of the two calls would refuse a range beyond the present one.
      if (low > slider->Max()) {
        slider->SetMax(high);
        slider->SetMin(low);
      } else {
        slider->SetMin(low);
        slider->SetMax(high);
      }
      slider->OnChange = [slider, report](QObject*) { report(std::to_string(slider->Value()), slider->Value()); };
      made.Control = slider;
      break;
    }
    case sckListView: {
      // One text column per member; the language gives them the captions of the members' rows.
      auto* view = new TVirtualListView(parent);
      view->SetMultiSelect(true);
      // Column i shows text i and stands for Members[i]; ApplyKindTexts relies on this when it
      // captions the columns.
      view->StrColumnCount = static_cast<std::int32_t>(row.Members.size());
      for (std::size_t i = 0; i < row.Members.size(); ++i)
        view->AddColumn(vlvColCustomStr, static_cast<std::int32_t>(i), "Col", 100, static_cast<std::int32_t>(i),
                        taLeftJustify, vlvEditNone, vlvFormatDefault, {});
      view->setFixedHeight(120);
      made.Control = view;
      break;
    }
    case sckListViewButtons: {
      // Four buttons, tags 1 to 4; the first opens the options-list window. Each is as wide
      // as its caption; those that do not fit beside the others go to a second line.
      auto* buttons = new TRawFlowPanel(parent);
      // AlignTexts recognises the panel by this name, and CaptionListViewButtons finds the buttons
      // by theirs, so the names must change together.
      buttons->setObjectName(QStringLiteral("lv_buttons"));
      for (std::int32_t tag = 1; tag <= 4; ++tag) {
        auto* button = new QPushButton(buttons);
        button->setObjectName(QStringLiteral("lv_button%1").arg(tag));
        gui::Props(button).SetBorderSpacing({0, 0, 4, 4, 0});
        QObject::connect(button, &QPushButton::clicked, buttons,
                         [this, controlId, tag] { ListViewButtonClick(controlId, tag); });
      }
      // Captioned at once, because the flow panel needs the button widths to decide where its
      // second line starts.
      CaptionListViewButtons(buttons);
      made.Control = buttons;
      break;
    }
    case sckListBox:
    case sckListBoxAlt: {
      // One item per member row; the user drags them into the order the row keeps.
      auto* box = new TVirtualListBox(parent);
      box->SetMultiSelect(true);
      box->AllowDelKey = false;
      // Each item carries its member's control id, which gives the order on dragging, and the
      // caption id, which ApplyKindTexts reads back as Tag to translate the item. Members without
      // a control are left out.
      for (std::int32_t member : row.Members)
        if (const TSettingsContainerControl* item = container_.FindControl(member))
          box->AddItem(item->Caption, member, item->ItemValueStr, true, item->CaptionId);
      // A new order goes to ListBoxRearranged and not through UserValue, so it is guarded here by
      // updating_ itself.
      box->OnRearrangingDone = [this, box, controlId](QObject*) {
        if (updating_) return;
        TIntArray order;
        box->GetIdOrder(order);
        container_.ListBoxRearranged(controlId, order);
      };
      made.Control = box;
      break;
    }
    case sckActionList: {
      TActionListAreaSetup setup;
      // The hook is asked while the row is being made, so it must be set before CreateRows;
      // otherwise the area gets a default setup.
      if (ActionListArea) setup = ActionListArea(controlId);
      made.Control = new TActionListArea(container_, controlId, setup, parent);
      break;
    }
    case sckCodePageChooser:
      // Without a Create hook the case falls through the memo case, whose kind test skips it, down
      // to the plain edit in the default branch.
      if (CodePageChooser.Create) {
        made.Control = CodePageChooser.Create(*this, controlId, parent);
        break;
      }
      [[fallthrough]];
    case sckMemo:
    case sckMemoWithLabel:
      if (row.Kind != sckCodePageChooser) {
        // The memo fills a panel the user makes taller along its bottom strip, whose plus
        // button opens the memo window.
        auto* panel = new TExpandablePanel(parent);
        // The strip is as high as the memo's bottom spacing of 11 below; a smaller spacing would
        // let the memo cover the part the user drags.
        panel->ResizeAreaBottom = 11;
        panel->SetShowButtonPlus(true);
        const int height = MemoRowHeight(row);
        panel->resize(panel->width(), height);
        gui::TSizeConstraints limits = Props(panel).Constraints();
        // A height of 100 may shrink to 50; one of 60 stops at 35, as half of it would be too
        // little.
        limits.MinHeight = std::max(height / 2, 35);
        Props(panel).SetConstraints(limits);
        auto* memo = new TAdvancedMemo(panel);
        Props(memo).SetAlign(TAlign::alClient);
        Props(memo).SetSpacingBottom(11);
        memo->SetWantTabs(container_.WantTabs());
        // The monospace font applies only when it is both wanted and named; a size of zero or less
        // keeps the memo's present size.
        if (container_.FontMemoMonospace && !container_.FontMonospaceName.empty()) {
          QFont mono = memo->font();
          mono.setFamily(gui::ToQ(container_.FontMonospaceName));
          if (container_.FontMonospaceSize > 0) mono.setPointSize(container_.FontMonospaceSize);
          memo->setFont(mono);
        }
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo,
                         [memo, report] { report(gui::FromQ(memo->toPlainText()), 0); });
        // Passes the memo's present font, so that the window can show the text as the row does.
        panel->OnButtonPlusClick = [this, memo, controlId](QObject*) {
          container_.OpenMemoDialog(controlId, memo->font().pointSize(), gui::FromQ(memo->font().family()));
        };
        // The painted plus button is for the mouse; the memo's context menu (Menu key,
        // Shift+F10, screen readers) opens the memo window too.
        memo->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(memo, &QWidget::customContextMenuRequested, memo, [this, memo, panel](const QPoint& at) {
          // The menu belongs to this handler and is deleted when it ends, which works because exec
          // waits for the choice. Dismissing the menu gives null, which does not match the added
          // item.
          std::unique_ptr<QMenu> menu(memo->CreateContextMenu(at));
          menu->addSeparator();
          QAction* enlarge = menu->addAction(gui::ToQ(Text(129)));  // "Enlarge Input Field"
          if (menu->exec(memo->viewport()->mapToGlobal(at)) == enlarge && panel->OnButtonPlusClick)
            panel->OnButtonPlusClick(panel);
        });
        made.Control = memo;
        made.Row = panel;
        break;
      }
      [[fallthrough]];
    default:
      // Kinds without a value still get a widget, since the code after the switch and in
      // CreateRows expects a Control.
      if (info.Form == TSettingsValueForm::None) {
        made.Control = new QWidget(parent);  // nothing to edit here (kinds 39 and 43)
        made.Control->setFixedHeight(0);
        break;
      }
      {
        // Edits (kinds 6, 7, 9) and code page rows without a chooser: their value text,
        // checked by the model.
        auto* edit = new QLineEdit(parent);
        const auto commit = [edit, report] {
          // The text 12 with spaces around it gives 12; a name, or a number too large for an int,
          // gives 0. The text itself is passed on untrimmed.
          std::int32_t number = 0;
          bool ok = false;
          const int n = edit->text().trimmed().toInt(&ok);
          if (ok) number = n;
          report(gui::FromQ(edit->text()), number);
        };
        // Plain text takes every change; a value the model checks by name is taken when the
        // user finishes it, so that a half-typed name is never stored as another one.
        if (info.Form == TSettingsValueForm::Text)
          QObject::connect(edit, &QLineEdit::textChanged, edit, commit);
        else
          QObject::connect(edit, &QLineEdit::editingFinished, edit, commit);
        made.Control = edit;
      }
      break;
  }
  made.Control->setProperty("controlId", controlId);
  // Three outcomes: a two-part label, a plain caption label, or none. None applies when the
  // control shows its own caption, or when the kind wants a label just for captioned rows and
  // CaptionId is -1.
  if (info.Caption == TSettingsCaptionPlace::MultiLabel) {
    made.MultiLabel = new TMultiLabel(parent);
    made.MultiLabel->SetWordWrapLeft(mwtDotsRightAndHideOthers);
    made.MultiLabel->SetCaptions(row.Caption, "", "");
  } else if (info.Caption != TSettingsCaptionPlace::InControl &&
             (info.Caption != TSettingsCaptionPlace::LabelWhenCaption || row.CaptionId != -1)) {
    // A radio group in one row holds its caption before its buttons.
    made.Caption = new QLabel(row.Kind == sckRadioGroup && row.Option == 1 ? made.Control : parent);
    made.Caption->setTextFormat(Qt::PlainText);
    made.Caption->setWordWrap(true);
    gui::LinkCaption(made.Caption, made.Control);
  }
  return made;
}

// The indent follows the widget's font: a width of 20 for the two letters gives 18. It is read
// when a row is placed, so a later font change does not move rows already there.
int TSettingsContainerWidget::IndentUnit() const {
  // Logical pixels are 96 per inch already: Qt scales them once.
  return std::max(0, gui::TCanvas(font()).TextWidth("ww") - 2);
}

// Sets alignment and spacing of a row's caption and control. The order among the rows is not
// decided here; CreateRows sets it with SetAlignOrder.
void TSettingsContainerWidget::PlaceRow(const TSettingsContainerControl& row, TSettingsRowWidgets& made) {
  const TSettingsControlKindInfo& info = SettingsControlKindInfo(row.Kind);
  const int unit = IndentUnit();
  // The kind must allow indenting and the row must ask for it; either one alone gives no indent.
  const int indent = info.Indent && row.Indent ? unit : 0;
  const int top = row.SpaceBefore ? kSpaceBefore : kSpaceNormal;
  QWidget* above = made.MultiLabel ? static_cast<QWidget*>(made.MultiLabel) : made.Caption;
  if (above && above->parentWidget() != made.Control->parentWidget()) {
    // The caption inside the row (a radio group in one row), before the buttons.
    Props(above).SetAlign(TAlign::alLeft);
    Props(above).SetAutoSize(true);
    Props(above).SetSpacingRight(kRightSpace);
    // On one line the caption must take the full width of its text, so wrapping is turned off;
    // above is then cleared, so that the control takes the space before the row itself.
    made.Caption->setWordWrap(false);
    above = nullptr;
  }
  if (above) {
    Props(above).SetAlign(TAlign::alTop);
    Props(above).SetAutoSize(true);
    Props(above).SetSpacingTop(top);
    Props(above).SetSpacingLeft(unit + (info.Caption == TSettingsCaptionPlace::LabelIndented ? indent : 0));
    Props(above).SetSpacingRight(kRightSpace);
  }
  Props(made.Control).SetAlign(TAlign::alTop);
  // With SpaceBefore set, a captioned row gets 11 above the caption and 1 between caption and
  // control; without a caption the 11 goes above the control.
  Props(made.Control).SetSpacingTop(above ? 1 : (info.SpaceBefore || row.SpaceBefore ? top : kSpaceNormal));
  Props(made.Control).SetSpacingBottom(kSpaceNormal);
  Props(made.Control).SetSpacingLeft(unit + indent);
  Props(made.Control).SetSpacingRight(kRightSpace);
  if (dynamic_cast<gui::TSizedControl*>(made.Control) || dynamic_cast<QLabel*>(made.Control))
    Props(made.Control).SetAutoSize(true);
}

// Makes the widgets of all used controls that have no row yet, in ascending id order. That order
// matters: a panel must come before the rows it holds, a group before its buttons, and a button
// before those that join its line. Each row is stored in rows_ before it is captioned, because the
// captioning methods look it up there.
void TSettingsContainerWidget::CreateRows() {
  // Rows are placed left to right; tabs mirrored already are mirrored again with them.
  std::vector<gui::TWinControl*> flipped;
  for (const TTabWidgets& tab : tabs_)
    if (auto* outer = dynamic_cast<gui::TWinControl*>(tab.Outer); outer && outer->IsFlipped()) {
      // Flipped back for the time of placing and flipped again at the end, so old and new rows are
      // mirrored together.
      outer->FlipChildren(true);
      flipped.push_back(outer);
    }
  // One counter runs across all tabs; within a parent only the relative order counts, so gaps do
  // not matter.
  int order = 0;
  QWidget* groupParent = nullptr;
  std::int32_t lastPanel = -1;
  std::map<std::int32_t, QButtonGroup*> groups;
  for (std::int32_t id = 0; id < container_.ControlCount(); ++id) {
    const TSettingsContainerControl* row = container_.FindControl(id);
    if (!row || !row->Used || rows_.count(id)) continue;
    QWidget* parent = ContentOf(row->TabIndex);
    // A row whose tab has no panel is passed over, and RowControl stays null for it.
    if (!parent) continue;
    // Any non-zero marker puts the row into the panel row made last; the marker's value is not
    // compared. With no panel made yet, the row stays in its tab's content.
    if (row->GroupMarker != 0 && groupParent && lastPanel >= 0) parent = groupParent;
    TSettingsRowWidgets made;
    if (row->Kind == sckCheckPanel || row->Kind == sckCollapsiblePanel) {
      if (row->Kind == sckCheckPanel) {
        auto* panel = new TCheckPanel(parent);
        panel->OnChange = [this, id, panel](QObject*) {
          if (!updating_) (void)UserValue(id, panel->Checked() ? "1" : "0", panel->Checked() ? 1 : 0);
        };
        made.Control = panel;
        // Kept for the rows that follow, which may go inside this panel. This is why panel rows
        // are made here and not in MakeRow.
        groupParent = panel->GetContentTab();
      } else {
        auto* panel = new TCollapsiblePanel(parent);
        made.Control = panel;
        groupParent = panel->GetContentTab();
      }
      Props(made.Control).SetAutoSize(true);
      lastPanel = id;
    } else if (row->Kind == sckButton) {
      // Buttons with consecutive ids share one row, side by side from the left.
      const auto before = rows_.find(id - 1);
      // Example: buttons 7, 8 and 9 in the same parent. 7 starts a line, 8 finds the line of 7,
      // and 9 finds it through 8. An id in between that is not a button ends the line.
      const bool joins = before != rows_.end() && before->second.Row &&
                         container_.FindControl(id - 1)->Kind == sckButton &&
                         before->second.Row->parentWidget() == parent;
      QWidget* buttonRow = joins ? before->second.Row : new TRawPanel(parent);
      made = MakeRow(id, buttonRow);
      made.Row = buttonRow;
      Props(made.Control).SetAlign(TAlign::alLeft);
      Props(made.Control).SetSpacingBottom(2);
      Props(made.Control).SetSpacingLeft(joins ? 4 : 0);
      if (joins) {
        // A line of several buttons gets 4 above it, in place of the distance PlaceRow gave it for
        // its first button.
        Props(buttonRow).SetSpacingTop(4);
        // Stored first, because RowCaptionChanged returns without effect for an id that is not in
        // rows_.
        rows_[id] = made;
        RowCaptionChanged(id);
        continue;
      }
      Props(buttonRow).SetAutoSize(true);
      // PlaceRow works on the Control field, so a temporary record presents the button panel as
      // the control; the real record keeps the button.
      TSettingsRowWidgets placed{buttonRow, nullptr};
      PlaceRow(*row, placed);
      AddWheelScroll(buttonRow);
      AddWheelScroll(made.Control);
      gui::SetAlignOrder(buttonRow, order++);
      rows_[id] = made;
      RowCaptionChanged(id);
      continue;
    } else if (row->Kind == sckRadioGroupButton && GroupLine(row->GroupIndex) != nullptr) {
      // A member of a group in one row stands beside the others, after the group's caption.
      made = MakeRow(id, GroupLine(row->GroupIndex));
      // Aligned to the left inside the group's line. This branch needs the group's row to exist
      // already; if it does not, GroupLine is null and the button becomes a row of its own.
      Props(made.Control).SetAlign(TAlign::alLeft);
      Props(made.Control).SetAutoSize(true);
      Props(made.Control).SetSpacingRight(kRightSpace);
      gui::SetAlignOrder(made.Control, order++);
    } else {
      made = MakeRow(id, parent);
    }
    if (IsMemoKind(row->Kind)) {
      // The memo's panel is the row; nothing below it.
      TSettingsRowWidgets placed{made.Row, made.Caption};
      // Here the panel takes the part of the control, so spacing and alignment go to it and not to
      // the memo, which fills it.
      PlaceRow(*row, placed);
      Props(made.Row).SetAutoSize(false);  // as tall as the user drags it
      // The height is set after auto-sizing is off, so that the layout does not replace it.
      made.Row->resize(made.Row->width(), MemoRowHeight(*row));
      Props(made.Row).SetSpacingBottom(0);
      AddWheelScroll(made.Row);
      if (made.Caption) {
        AddWheelScroll(made.Caption);
        gui::SetAlignOrder(made.Caption, order++);
      }
      gui::SetAlignOrder(made.Row, order++);
      rows_[id] = made;
      RowCaptionChanged(id);
      continue;
    }
    if (row->Kind == sckRadioGroupButton) {
      // One QButtonGroup for each group index, made with its first button. Such a group is
      // exclusive by default, so choosing one button clears the others even where they have
      // different parents.
      QButtonGroup*& group = groups[row->GroupIndex];
      if (!group) group = new QButtonGroup(parent);
      group->addButton(static_cast<QAbstractButton*>(made.Control));
    }
    // A button inside a group's line was already aligned and ordered above; placing it again would
    // turn it into a full-width row.
    const bool placedInGroup = made.Control->parentWidget() != parent && row->Kind == sckRadioGroupButton;
    if (!placedInGroup) PlaceRow(*row, made);
    if (made.Caption) AddWheelScroll(made.Caption);
    if (made.MultiLabel) AddWheelScroll(made.MultiLabel);
    // Controls that use the wheel themselves get no filter, so the wheel over them does not move
    // the page.
    if (WheelScrollsPage(row->Kind)) AddWheelScroll(made.Control);
    // The caption takes the number just before its control, so both stay together and the caption
    // is on top.
    if (made.Caption) gui::SetAlignOrder(made.Caption, order++);
    if (made.MultiLabel) gui::SetAlignOrder(made.MultiLabel, order++);
    if (!placedInGroup) gui::SetAlignOrder(made.Control, order++);
    // Must come before the calls below, which find the control through rows_.
    rows_[id] = made;
    if (row->Kind == sckIdComboBox || row->Kind == sckIdComboBoxWithLabel || row->Kind == sckComboBox ||
        row->Kind == sckComboBoxWithLabel)
      FillListControl(id);
    RowCaptionChanged(id);
  }
  // The last row of a tab that has another after it gets more space below.
  for (std::int32_t tabId = 0; tabId + 1 < container_.TabCount(); ++tabId) {
    // Counts only rows lying directly in the tab's content; one inside a panel row cannot set the
    // distance to the next tab. For buttons and memos the enclosing panel is what counts.
    QWidget* last = nullptr;
    for (const auto& [id, made] : rows_)
      if (QWidget* placed = made.Row ? made.Row : made.Control;
          container_.FindControl(id)->TabIndex == tabId && placed->parentWidget() == ContentOf(tabId))
        last = placed;
    // Replaces the bottom spacing from placing: 0 for a memo panel becomes 4, and 3 for another
    // row becomes 6.
    if (last) Props(last).SetSpacingBottom(dynamic_cast<TExpandablePanel*>(last) ? 4 : 6);
  }
  for (gui::TWinControl* outer : flipped) outer->FlipChildren(true);
  // New rows have Qt's default text alignment, so they are aligned to the right here to match
  // their mirrored tabs.
  if (!flipped.empty()) AlignTexts(true);
}

// The line that holds a group's caption and buttons, or null when the id is no radio group, the
// group is not laid out in one row, or its row is not made yet.
QWidget* TSettingsContainerWidget::GroupLine(std::int32_t groupId) const {
  const TSettingsContainerControl* group = container_.FindControl(groupId);
  if (group == nullptr || group->Kind != sckRadioGroup || group->Option != 1) return nullptr;
  return RowControl(groupId);
}

// Rebuilds the entries of a combo box from the container's items and keeps the selection or typed
// text. updating_ is raised because clearing and refilling changes the control's value for a
// moment, and this must not reach the container.
void TSettingsContainerWidget::FillListControl(std::int32_t controlId) {
  QWidget* control = RowControl(controlId);
  if (!control) return;
  const auto& items = container_.ListItems(controlId);
  ++updating_;
  if (auto* combo = dynamic_cast<TIDComboBox*>(control)) {
    // Remembered by its id and not by position, since new captions may sort the entries
    // differently.
    const std::string selected = combo->SelectedStrId();
    combo->BeginUpdate();
    combo->Clear();
    for (std::size_t i = 0; i < items.size(); ++i)
      combo->AddItem(container_.ItemCaption(controlId, static_cast<std::int32_t>(i)), items[i].StrId, items[i].IntId);
    // Option 2 keeps the entries sorted by what they show in the interface language.
    const TSettingsContainerControl* row = container_.FindControl(controlId);
    // Sorting applies to every even Option, 0 included; an odd one keeps the container's order.
    if (row && row->Option % 2 == 0) combo->SetSorted(true);
    combo->EndUpdate();
    combo->SetSelectedStrId(selected);
  } else if (auto* free = dynamic_cast<QComboBox*>(control)) {
    // Clearing the combo also clears its edit text, so the typed text is saved here and put back
    // after filling.
    const QString text = free->currentText();
    free->clear();
    for (std::size_t i = 0; i < items.size(); ++i)
      free->addItem(gui::ToQ(container_.ItemCaption(controlId, static_cast<std::int32_t>(i))));
    free->setEditText(text);
  }
  --updating_;
}

// Shows the container's value in the row's control. Kinds with their own control class are handled
// by the switch and the others by the type of the widget. Handlers stay quiet through updating_,
// and the refused mark is removed at the end, because the control then shows a value the container
// holds. A control without a row is ignored.
void TSettingsContainerWidget::UpdateControl(std::int32_t controlId) {
  QWidget* control = RowControl(controlId);
  const TSettingsContainerControl* row = container_.FindControl(controlId);
  if (!control || !row) return;
  ++updating_;
  const QString text = gui::ToQ(row->ValueStr);
  switch (row->Kind) {
    case sckActionList:
      static_cast<TActionListArea*>(control)->SetPanelHeight(row->ActionListHeight);
      break;
    case sckEditTextRight:
      static_cast<TEditWithLabel*>(control)->SetValue(row->ValueStr);
      break;
    case sckNumberBox:
    case sckNumberBoxWithLabel: {
      auto* box = static_cast<TNumberComboBox*>(control);
      box->SetValue(row->ValueInt);
      // A typed number off the list stays what the box shows.
      if (box->Value() != row->ValueInt && box->AllowEditing()) box->setEditText(QString::number(row->ValueInt));
      break;
    }
    case sckFileFormatBox:
    case sckFileFormatBoxWithLabel:
      static_cast<TFileFormatComboBox*>(control)->SetExtension(row->ValueStr);
      break;
    case sckAlignmentBox:
      static_cast<TAlignmentComboBox*>(control)->SetAlignmentAsText(row->ValueStr);
      break;
    case sckSizeTypeBox:
      static_cast<TSizeTypeComboBox*>(control)->SetSizeTypeAsString(row->ValueStr);
      break;
    case sckLineBreakBox:
      static_cast<TLineBreakComboBox*>(control)->SetLineBreak(row->ValueInt);
      break;
    case sckAdvancedLineBreakChooser:
    case sckCsvParamChooser:
      static_cast<TIDComboBoxWithEdit*>(control)->SetSelectedStrId(row->ValueStr);
      break;
    case sckColorEdit:
      static_cast<TColorEdit*>(control)->SetColorAsTColor(row->ValueInt);
      break;
    case sckDateTimeEdit:
    case sckDateTimeEditWithLabel:
      static_cast<TDateTimeEdit*>(control)->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(row->ValueStr);
      break;
    case sckTimeShiftEdit:
    case sckTimeShiftEditWithLabel:
      static_cast<TTimeShiftEdit*>(control)->SetValue(row->ValueStr);
      break;
    case sckEditWithSlider:
      static_cast<TEditWithSlider*>(control)->SetValue(row->ValueInt);
      break;
    case sckListBox:
    case sckListBoxAlt: {
      // For a list box, Options holds the member ids in their current order. A copy is passed, so
      // the row itself is not touched.
      TIntArray order = row->Options;
      (void)static_cast<TVirtualListBox*>(control)->SetIdOrder(order);
      break;
    }
    case sckCodePageChooser:
      // Without an Update hook, or with the plain edit made for a missing chooser, the type tests
      // below or the hook's own cast decide what happens.
      if (CodePageChooser.Update) {
        CodePageChooser.Update(control, *row);
        break;
      }
      [[fallthrough]];
    default:
      // More specific types are tested first, with the general QComboBox and QLineEdit near the
      // end; a general test placed earlier could catch a control that needs its own setter.
      if (auto* combo = dynamic_cast<TIDComboBox*>(control)) {
        combo->SetSelectedStrId(row->ValueStr);
      } else if (auto* panel = dynamic_cast<TCheckPanel*>(control)) {
        panel->SetChecked(row->ValueInt == 1);
      } else if (auto* button = dynamic_cast<QAbstractButton*>(control); button && button->isCheckable()) {
        button->setChecked(row->ValueInt == 1);
      } else if (auto* memo = dynamic_cast<QPlainTextEdit*>(control)) {
        // Setting a memo's text moves the cursor to the start and drops the undo history, so an
        // equal text is left alone while the user types.
        if (memo->toPlainText() != text) memo->setPlainText(text);
      } else if (auto* folder = dynamic_cast<TEditWithButton*>(control)) {
        if (folder->Value() != row->ValueStr) folder->SetValue(row->ValueStr);
      } else if (auto* free = dynamic_cast<QComboBox*>(control)) {
        free->setEditText(text);
      } else if (auto* edit = dynamic_cast<QLineEdit*>(control)) {
        // Equal text is skipped here too, as setText would send the cursor to the end.
        if (edit->text() != text) edit->setText(text);
      }
      break;
  }
  if (row->Kind == sckRadioGroup) {
    // The member whose ItemValueInt equals the group's value is selected: with value 2 and members
    // 1, 2 and 3, the second. If none matches, the present choice stays, as Qt does not uncheck
    // the chosen button of an exclusive group.
    for (std::int32_t member : row->Members) {
      const TSettingsContainerControl* m = container_.FindControl(member);
      if (auto* radio = dynamic_cast<QAbstractButton*>(RowControl(member)); radio && m)
        radio->setChecked(m->ItemValueInt == row->ValueInt);
    }
  }
  --updating_;
  SetRefused(controlId, false);
}

// Brings all texts of a row up to date: caption, accessible name, hint, list entries and the texts
// special to its kind. CreateRows calls it once for each new row, so a row gets its first caption
// here too. It has no effect before the row is in rows_.
void TSettingsContainerWidget::RowCaptionChanged(std::int32_t controlId) {
  const auto it = rows_.find(controlId);
  const TSettingsContainerControl* row = container_.FindControl(controlId);
  if (it == rows_.end() || !row) return;
  const TSettingsRowWidgets& made = it->second;
  const QString caption = gui::ToQ(row->Caption);
  if (made.Caption) {
    made.Caption->setText(caption);
    gui::LinkCaption(made.Caption, made.Control);
  }
  if (made.MultiLabel) {
    made.MultiLabel->SetCaptions(row->Caption, "", row->CaptionRight);
    made.MultiLabel->update();
  }
  QWidget* control = made.Control;
  if (auto* html = dynamic_cast<THTMLPanel*>(control)) {
    // Taken from the container again before the text is set, since they may have changed after the
    // panel was made.
    html->URLAppendix = container_.URLAppendix;
    html->URLAppendixForURLPart = container_.URLAppendixForURLPart;
    html->SetHTML(row->Caption);
    const QList<QAction*> items = html->PopupMenu()->actions();
    if (items.size() >= 2) {
      items[0]->setText(gui::ToQ(Text(748)));  // "Open Link"
      items[1]->setText(gui::ToQ(Text(749)));  // "Copy Link"
    }
  } else if (auto* panel = dynamic_cast<TCheckPanel*>(control)) {
    panel->SetCaption(row->Caption);
  } else if (auto* fold = dynamic_cast<TCollapsiblePanel*>(control)) {
    fold->SetCaption(row->Caption);
  } else if (auto* check = dynamic_cast<TCheckBoxML*>(control)) {
    check->SetCaption(row->Caption);
  } else if (auto* radio = dynamic_cast<TRadioButtonML*>(control)) {
    radio->SetCaption(row->Caption);
  } else if (auto* button = dynamic_cast<TPaddingButton*>(control)) {
    button->SetCaption(row->Caption);
  } else if (auto* columns = dynamic_cast<TColumnLabel*>(control)) {
    columns->SetCaption(row->Caption);
  } else if (auto* label = dynamic_cast<QLabel*>(control)) {
    label->setText(caption);
  } else if (auto* right = dynamic_cast<TEditWithLabel*>(control)) {
    right->SetCaption(row->Caption);
  }
  // Screen readers need a name where no linked caption label gives one. For a two-part label both
  // parts are joined: Files and 12 give "Files 12", and an empty right part adds no trailing
  // space.
  if (made.MultiLabel)
    control->setAccessibleName(gui::ToQ(row->Caption + (row->CaptionRight.empty() ? "" : " " + row->CaptionRight)));
  else if (!made.Caption)
    control->setAccessibleName(caption);
  control->setToolTip(gui::ToQ(row->Hint));
  if (row->Kind == sckIdComboBox || row->Kind == sckIdComboBoxWithLabel || row->Kind == sckComboBox ||
      row->Kind == sckComboBoxWithLabel)
    FillListControl(controlId);
  ApplyKindTexts(controlId);
}

// Refreshes the texts a control makes itself, such as entries, units and column titles, which do
// not come from the row's caption. updating_ is raised because refreshing entries may change the
// control's value for a moment.
void TSettingsContainerWidget::ApplyKindTexts(std::int32_t controlId) {
  QWidget* control = RowControl(controlId);
  const TSettingsContainerControl* row = container_.FindControl(controlId);
  if (!control || !row) return;
  ++updating_;
  switch (row->Kind) {
    case sckFileFormatBox:
    case sckFileFormatBoxWithLabel: {
      auto* box = static_cast<TFileFormatComboBox*>(control);
      // Saved before and restored after the language change, so that new entries do not lose the
      // chosen format.
      const std::string extension = box->Extension();
      box->SetLanguage(CurrentLanguageId());
      box->SetExtension(extension);
      break;
    }
    case sckAlignmentBox:
      static_cast<TAlignmentComboBox*>(control)->SetItemCaptions(Text(790), Text(791), Text(799));
      break;
    case sckSizeTypeBox:
      static_cast<TSizeTypeComboBox*>(control)->SetStrBestUnit(Text(474));
      break;
    case sckLineBreakBox:
      static_cast<TLineBreakComboBox*>(control)->RefreshItems();
      break;
    case sckAdvancedLineBreakChooser:
      static_cast<TAdvancedLineBreakComboBox*>(control)->RefreshItems();
      break;
    case sckCsvParamChooser:
      static_cast<TCSVParamComboBox*>(control)->RefreshItems();
      break;
    case sckTimeShiftEdit:
    case sckTimeShiftEditWithLabel: {
      std::string units[14];
      // Uses text ids 613 to 626, one for each of the 14 unit captions.
      for (std::int32_t i = 0; i < 14; ++i) units[i] = Text(613 + i);  // "Second", "Seconds" ... "Years"
      static_cast<TTimeShiftEdit*>(control)->SetUnitCaptions(units);
      break;
    }
    case sckListView: {
      auto* view = static_cast<TVirtualListView*>(control);
      // A member without a caption id keeps the title Col that its column got in MakeRow.
      for (std::size_t i = 0; i < row->Members.size(); ++i)
        if (const TSettingsContainerControl* member = container_.FindControl(row->Members[i]);
            member && member->CaptionId >= 0)
          view->SetColumnCaption(vlvColCustomStr, static_cast<std::int32_t>(i), Text(member->CaptionId));
      break;
    }
    case sckListViewButtons:
      CaptionListViewButtons(control);
      break;
    case sckListBox:
    case sckListBoxAlt: {
      auto* box = static_cast<TVirtualListBox*>(control);
      // Tag holds the caption id stored when the item was added; items with a negative one keep
      // their caption.
      for (std::int32_t i = 0; i < box->Count(); ++i)
        if (const std::int32_t textId = box->Items()[static_cast<std::size_t>(i)].Tag; textId >= 0)
          box->SetItemCaption(i, Text(textId));
      break;
    }
    case sckActionList:
      static_cast<TActionListArea*>(control)->SetLanguage();
      break;
    case sckMemo:
    case sckMemoWithLabel:
      if (TExpandablePanel* panel = MemoPanel(controlId)) panel->HintButtonPlus = Text(129);  // "Enlarge Input Field"
      break;
    default:
      break;
  }
  --updating_;
}

// Applies changed container options to widgets that already exist: the option buttons' caption and
// the memos' handling of the Tab key.
void TSettingsContainerWidget::ContainerOptionsChanged() {
  // A section's option button is an arrow without a caption, so the cast leaves it out.
  for (const TTabWidgets& tab : tabs_)
    if (auto* button = dynamic_cast<TPaddingButton*>(tab.OptionButton)) {
      button->SetCaption(container_.StrCaptionOptionButtons());
      FitOptionButton(button);
    }
  for (const auto& [id, made] : rows_)
    if (auto* memo = dynamic_cast<TAdvancedMemo*>(made.Control)) memo->SetWantTabs(container_.WantTabs());
}

// Connects a menu item that opens and closes all tabs and shows by its mark whether one is open.
// The item belongs to the caller; null just releases the present one.
void TSettingsContainerWidget::SetMenuItem(QAction* item) {
  if (menuItem_ == item) return;
  // Removes both connections made below, so that a replaced item neither toggles tabs nor clears
  // menuItem_ later.
  if (menuItem_) QObject::disconnect(menuItem_, nullptr, this, nullptr);
  menuItem_ = item;
  if (!item) return;
  item->setCheckable(true);
  item->setChecked(container_.IsAnyTabOpen());
  // Connected to triggered and not to toggled: setting the mark from code does not emit it, so
  // AnyTabOpenChanged cannot toggle the tabs.
  QObject::connect(item, &QAction::triggered, this, [this] {
    container_.ToggleAllTabsOpen();
    // The mark shows whether a tab is open, not what the click toggled.
    if (menuItem_) menuItem_->setChecked(container_.IsAnyTabOpen());
  });
  // The owner may delete the item first; the pointer is then cleared, so that later updates do not
  // touch it. The address is only compared here.
  QObject::connect(item, &QObject::destroyed, this, [this, item] {
    if (menuItem_ == item) menuItem_ = nullptr;
  });
}

void TSettingsContainerWidget::AnyTabOpenChanged(bool anyOpen) {
  if (menuItem_) menuItem_->setChecked(anyOpen);
}

// Refreshes the code page choosers and the section menu, then sets the direction. Row captions are
// not renewed here; they arrive through RowCaptionChanged.
void TSettingsContainerWidget::LanguageChanged(TLanguageId languageId) {
  ++updating_;
  for (const auto& [id, made] : rows_)
    if (container_.FindControl(id)->Kind == sckCodePageChooser && CodePageChooser.LanguageChanged)
      CodePageChooser.LanguageChanged(made.Control, languageId);
  --updating_;
  if (sectionMenu_) {
    // The two actions are addressed by position, as added in AddSectionMenu: activate first,
    // deactivate second.
    sectionMenu_->actions()[0]->setText(gui::ToQ(Text(53)));
    sectionMenu_->actions()[1]->setText(gui::ToQ(Text(54)));
  }
  ApplyDirection(languageId);
}

// Captions the four buttons, found by their names, and arranges them again, since a new language
// changes their widths and so which of them fit on the first line.
void TSettingsContainerWidget::CaptionListViewButtons(QWidget* row) {
  const std::string captions[] = {Text(680) + "...", Text(32) + "...", Text(60), Text(58)};
  for (std::int32_t tag = 1; tag <= 4; ++tag)
    if (auto* button = row->findChild<QPushButton*>(QStringLiteral("lv_button%1").arg(tag))) {
      button->setText(gui::ToQ(captions[tag - 1]));
      gui::InvalidatePreferredSize(button);
    }
  if (auto* flow = dynamic_cast<TRawFlowPanel*>(row)) {
    flow->FlowControls();
    gui::InvalidatePreferredSize(flow);
  }
}

// Button 1 opens the options list, 3 deletes the selected entries of the list view and 4 empties
// it. An id without a control does nothing.
void TSettingsContainerWidget::ListViewButtonClick(std::int32_t controlId, std::int32_t tag) {
  const TSettingsContainerControl* row = container_.FindControl(controlId);
  if (row == nullptr) return;
  // The row's value names the list view it serves.
  if (tag == 3 || tag == 4) {
    // The named control must be a list view and have a widget; otherwise buttons 3 and 4 have no
    // effect.
    const TSettingsContainerControl* target = container_.FindControl(row->ValueInt);
    auto* view = target != nullptr && target->Kind == sckListView
                     ? dynamic_cast<TVirtualListView*>(RowControl(row->ValueInt))
                     : nullptr;
    if (view != nullptr && tag == 3) view->DeleteSelected();
    if (view != nullptr && tag == 4) view->Clear();
    return;
  }
  if (tag != 1) return;  // button 2 is the owner's
  TSettingsContainerVirtualListViewDialog dialog(window());
  // Asked with the id of the list view. Without the hook the dialog opens with no entries.
  const std::vector<TSettingsListViewColumn> columns =
      ListViewColumns ? ListViewColumns(row->ValueInt) : std::vector<TSettingsListViewColumn>{};
  for (const TSettingsListViewColumn& column : columns) {
    // Column type 0 (check box) is entry kind 2, type 1 (text) kind 1, type 2 kind 0.
    const std::int32_t kind = column.Type == 0 ? 2 : column.Type == 1 ? 1 : 0;
    dialog.AddItem(kind, container_.OnGetText ? container_.OnGetText(column.CaptionId) : std::string(), "1");
  }
  dialog.Execute();
  optionsList_ = dialog.Window();
}

// Has each action list area save its content; MakeRow connects no change handler for these rows,
// so their edits do not pass through UserValue.
void TSettingsContainerWidget::SaveEditedContent() {
  for (const auto& [id, made] : rows_)
    if (auto* area = dynamic_cast<TActionListArea*>(made.Control)) area->SaveContent();
}

// Works before and after the rows exist: CreateRows takes account of tabs that are already
// mirrored.
void TSettingsContainerWidget::ApplyDirection(TLanguageId languageId) {
  // Each tab panel mirrors on its own, so the tabs keep their top-down order.
  for (const TTabWidgets& tab : tabs_)
    if (auto* outer = dynamic_cast<gui::TWinControl*>(tab.Outer))
      (void)ApplyLanguageDirection(*outer, languageId, true);
  AlignTexts(IsRightToLeftLanguage(languageId));
}

// Aligns captions, labels and edits to the side where the rows begin. For right-to-left the
// absolute flag is needed, because Qt otherwise swaps left and right in a mirrored widget and the
// text would end up on the left.
void TSettingsContainerWidget::AlignTexts(bool rightToLeft) {
  // Qt aligns label and edit texts by the direction of the text itself; mirrored rows
  // align them to the right whatever their script.
  const Qt::Alignment side = rightToLeft ? (Qt::AlignRight | Qt::AlignAbsolute) : Qt::AlignLeft;
  for (const auto& [id, made] : rows_) {
    // The list view's buttons flow from the side where the mirrored rows begin.
    if (auto* flow = dynamic_cast<TRawFlowPanel*>(made.Control); flow != nullptr && flow->objectName() == "lv_buttons")
      flow->SetFlowStyle(rightToLeft ? fsRightLeftTopBottom : fsLeftRightTopBottom);
    if (made.Caption) made.Caption->setAlignment(side | Qt::AlignVCenter);
    if (auto* label = dynamic_cast<QLabel*>(made.Control)) label->setAlignment(side | Qt::AlignVCenter);
    // Values typed into edits (paths, patterns, numbers) read left to right: "/home" and
    // "-2" keep their order at the right side of a mirrored row.
    QLineEdit* edit = dynamic_cast<QLineEdit*>(made.Control);
    // In a folder row the edit sits inside the control, so the inner one is aligned.
    if (auto* folder = dynamic_cast<TEditWithButton*>(made.Control)) edit = folder->Edit();
    if (edit != nullptr) {
      edit->setLayoutDirection(Qt::LeftToRight);
      edit->setAlignment(side | Qt::AlignVCenter);
    }
  }
}

// The container's own text source takes precedence; the language table serves when none is set.
std::string TSettingsContainerWidget::Text(std::int32_t textId) const {
  return container_.OnGetText ? container_.OnGetText(textId) : Lang(textId);
}

// Attaches the context menu to a section. All sections share one menu, created with the first of
// them, and menuSection_ tells its actions which section is meant.
void TSettingsContainerWidget::AddSectionMenu(std::int32_t tabId, const TTabWidgets& made) {
  if (!sectionMenu_) {
    sectionMenu_ = new QMenu(this);
    // The order of creation is relied on elsewhere: PrepareSectionMenu and LanguageChanged take
    // item 0 as activate and item 1 as deactivate.
    for (int tag : {kMenuActivateAll, kMenuDeactivateAll}) {
      QAction* item = sectionMenu_->addAction(gui::ToQ(Text(tag == kMenuActivateAll ? 53 : 54)));
      item->setData(tag);
      QObject::connect(item, &QAction::triggered, this, [this, tag] {
        if (menuSection_ >= 0) container_.SetSectionTabsActive(menuSection_, tag == kMenuActivateAll);
      });
    }
  }
  auto* fold = dynamic_cast<TCollapsiblePanel*>(made.Header);
  std::vector<QWidget*> targets{made.Header};
  // A right click arrives at the widget under the mouse, so the header's parts each need the menu
  // and not just the panel.
  if (fold) targets.insert(targets.end(), {fold->Header(), fold->Toggle(), fold->CaptionLabel()});
  for (QWidget* target : targets) {
    if (!target) continue;
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is prepared before it opens, since popup returns at once and the choice comes
    // later; the section must be remembered until then.
    QObject::connect(target, &QWidget::customContextMenuRequested, this, [this, tabId, target](const QPoint& at) {
      PrepareSectionMenu(tabId);
      sectionMenu_->popup(target->mapToGlobal(at));
    });
  }
}

// Sets the menu up for one section and hides what would change nothing. With 2 of 5 tabs active
// both items show, with 5 of 5 just the second, with none active just the first. A section without
// check box tabs shows neither.
void TSettingsContainerWidget::PrepareSectionMenu(std::int32_t sectionTabId) {
  if (!sectionMenu_) return;
  menuSection_ = sectionTabId;
  const std::int32_t all = container_.GetSectionCheckBoxTabCount(sectionTabId);
  const std::int32_t active = container_.GetSectionActiveTabCount(sectionTabId);
  const QList<QAction*> items = sectionMenu_->actions();
  items[0]->setText(gui::ToQ(Text(53)));
  items[1]->setText(gui::ToQ(Text(54)));
  items[0]->setVisible(active < all);
  items[1]->setVisible(active > 0);
}

// The filter is set on this one widget, not on its children, which is why TabAdded names the
// header parts one by one.
void TSettingsContainerWidget::AddWheelScroll(QWidget* widget) {
  if (widget) widget->installEventFilter(this);
}

// Turns the wheel over a filtered widget into scrolling of the page around this view; other events
// take their normal way.
bool TSettingsContainerWidget::eventFilter(QObject* watched, QEvent* event) {
  if (qobject_cast<QPlainTextEdit*>(watched))
    return gui::TWinControl::eventFilter(watched, event);  // memos keep the wheel
  if (event->type() != QEvent::Wheel) return gui::TWinControl::eventFilter(watched, event);
  // The search starts above this widget, so the nearest scroll area that encloses the whole view
  // is moved.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
      QScrollBar* bar = area->verticalScrollBar();
      // A usual wheel notch is 120, which makes 12 steps: turning up takes the bar from 100 to 88,
      // turning down to 112. The scroll bar keeps the result within its range.
      bar->setValue(bar->value() - static_cast<QWheelEvent*>(event)->angleDelta().y() / 10);
      // The event ends here, so the control below the mouse does not react to the same turn.
      return true;
    }
  }
  // With no scroll area around the view the event goes on to the widget as usual.
  return false;
}

}  // namespace orv
