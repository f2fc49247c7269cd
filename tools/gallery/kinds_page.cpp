/*
 * Builds three columns of settings rows from tables, so that the kinds of row can be seen with
 * values in them. BuildKindsPage holds the tables, and a TKindsColumn turns one table into a
 * container model with a view on it. While reading the table it links member rows to the group or
 * list row before them, so the order of the rows carries meaning. The model is filled first, then
 * the view is made, then the controls are created and captioned in the current language, which
 * must be loaded by then.
 */
#include "kinds_page.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "i18n/lang.h"
#include "settingsui/settings_container_spr.h"
#include "settingsui/widgets/settings_container_widget.h"

namespace {

using orv::gui::Props;
using orv::gui::TAlign;

// One described row: its kind, caption text id, default value and per-kind options.
struct TKindRow {
  std::int32_t Kind;
  // An id in the interface text table; rows that are given no text id have -1.
  std::int32_t CaptionId;
  // The number and the text below are two forms of one default, as in 7 and "7". For a member row
  // they become the value the item stands for.
  std::int32_t DefaultInt = 0;
  const char* DefaultStr = "";
  // What the numbers mean depends on the kind: range limits for a number box, switches for a line
  // break chooser.
  std::vector<std::int32_t> Options = {};
  std::int32_t Option = -1;
};

// Rows of kinds 16 (radio members), 43 (list-box items and list-view columns) follow the
// row they belong to; Members and item lists are filled after the table.
class TKindsColumn : public orv::gui::TWinControl {
 public:
  // withSections adds a section tab holding a check-box tab and a heading after the rows.
  TKindsColumn(QWidget* parent, std::int32_t tabTextId, std::initializer_list<TKindRow> rows, bool withSections = false)
      : orv::gui::TWinControl(parent) {
    // This is tab 0, the one all rows of the table are added to.
    model_.AddTab(tabTextId, "kinds", 0, true, true, orv::scTabTypeLabel, orv::scTabContentDefault, 1);
    std::int32_t owner = -1;  // the last row that takes members
    for (const TKindRow& r : rows) {
      // Passing -1 leaves the choice of id to the model. The returned id is needed below for the
      // member links and the combo items.
      const std::int32_t id = model_.AddControl(r.Kind, 0, r.CaptionId, "", true, "k" + std::to_string(r.Kind), -1,
                                                r.DefaultInt, r.DefaultStr, r.Kind != orv::sckRadioGroupButton, false);
      orv::TSettingsContainerControl* row = model_.EditControl(id);
      row->Options = r.Options;
      row->Option = r.Option;
      row->AllowEditing = r.Kind == orv::sckNumberBoxWithLabel;
      // An owner stays in force until the next row of such a kind. In the third column the list
      // view owns the two rows after it, then the list box takes over for the last three.
      if (r.Kind == orv::sckRadioGroup || r.Kind == orv::sckListView || r.Kind == orv::sckListBox ||
          r.Kind == orv::sckListBoxAlt)
        owner = id;
      // A member row must stand after its owner in the table; before the first one, owner is still
      // -1 and names no row.
      if (r.Kind == orv::sckRadioGroupButton || r.Kind == orv::sckNothing43) {
        orv::TSettingsContainerControl* group = model_.EditControl(owner);
        // The link is kept on both sides: the group lists the member's id, and the member holds
        // the group's id in GroupIndex.
        group->Members.push_back(id);
        row->GroupIndex = owner;
        row->ItemValueInt = r.DefaultInt;
        row->ItemValueStr = r.DefaultStr;
        // The member only supplies a value for its group and is not stored as a setting of its
        // own.
        row->Store = false;
        // Both lists are copied afresh with each member, so after the third item they hold all
        // three ids. This replaces the Options taken from the table.
        if (group->Kind == orv::sckListBox || group->Kind == orv::sckListBoxAlt) {
          group->DefaultOptions = group->Members;
          group->Options = group->Members;
        }
      }
      // Relies on owner still being the list view, so the buttons row has to come before the list
      // box row in the table.
      if (r.Kind == orv::sckListViewButtons) row->DefaultInt = row->ValueInt = owner;  // the list view it serves
      // The default in the table has to be one of these items in both forms: the second column
      // uses 1 with "yes". The radio group there has the same three pairs.
      if (r.Kind == orv::sckIdComboBox || r.Kind == orv::sckIdComboBoxWithLabel) {
        model_.AddComboItem(id, 3, "keep", 171, false);
        model_.AddComboItem(id, 1, "yes", 242, false);
        model_.AddComboItem(id, 2, "no", 243, false);
      }
      // These items have no text id, hence -1, and use the same string in both text arguments.
      if (r.Kind == orv::sckComboBox || r.Kind == orv::sckComboBoxWithLabel)
        for (const char* item : {"?", "_", "[?]"}) model_.AddListItemEx(id, 0, item, -1, item, false);
    }
    if (withSections) {
      model_.AddTab(1, "", -1, false, true, orv::scTabTypeLabel, orv::scTabContentSection, 1);
      const std::int32_t tab = model_.AddTab(360, "encoding", -1, true, false);
      model_.AddTab(180, "", -1, true, true, orv::scTabTypeHeader);
      // Uses the index that AddTab returned, so the right tab is activated however many were added
      // before it.
      model_.SetTabActive(tab, true);
    }
    // The view is attached to the filled model before CreateControls runs, and the language comes
    // last, when there are controls to caption.
    view_ = new orv::TSettingsContainerWidget(model_, this);
    Props(view_).SetAlign(TAlign::alTop);
    Props(view_).SetAutoSize(true);
    model_.CreateControls();
    model_.SetLanguage(orv::CurrentLanguageId());
  }
  // The view refers to model_. Members are destroyed before the QWidget base deletes its children,
  // so without this the view would outlive the model it refers to.
  ~TKindsColumn() override { delete view_; }

 private:
  orv::TSettingsContainerSpr model_;
  orv::TSettingsContainerWidget* view_;
};

}  // namespace

orv::gui::TWinControl* BuildKindsPage(QWidget* parent) {
  using namespace orv;
  auto* page = new gui::TWinControl(parent);
  // Written as numbers because the Options of a row are integers; 1 switches an item on.
  const std::vector<std::int32_t> lineBreakFlags = {0, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1};
  const std::vector<std::int32_t> csvFlags = {1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0};
  auto* first = new TKindsColumn(page, 15,
                                 {
                                     {sckLabel, 396},
                                     {sckColumnLabel, 162},
                                     {sckDescription, 1150},
                                     {sckCheckPanel, 23, 1, "1"},
                                     {sckCollapsiblePanel, 27},
                                     {sckEdit, -1, 0, "%name%-1"},
                                     {sckEditWithLabel, 396, 0, "?"},
                                     {sckEditTextRight, 183, 5, "5"},
                                     {sckEditWithMultiLabel, 349, 0, "report.txt", {349, 298}},
                                     {sckButton, 31, 0, "", {}, 1},
                                     {sckButton, 32, 0, "", {}, 1},
                                     {sckMemoWithLabel, 737, 0, "first line\nsecond line", {50}},
                                     {sckCheckBox, 4, 1, "1"},
                                     {sckRadioButton, 136, 1, "1"},
                                 });
  // The three radio members directly follow their group, whose default of 3 and "keep" matches the
  // first of them. In the line break row, 1310 for "crlf" is the character codes 13 and 10 written
  // together.
  auto* second = new TKindsColumn(page, 27,
                                  {
                                      {sckRadioGroup, 384, 3, "keep", {}, 1},
                                      {sckRadioGroupButton, 171, 3, "keep"},
                                      {sckRadioGroupButton, 242, 1, "yes"},
                                      {sckRadioGroupButton, 243, 2, "no"},
                                      {sckIdComboBoxWithLabel, 383, 1, "yes", {}, 2},
                                      {sckComboBoxWithLabel, 97, 0, "?"},
                                      {sckNumberBox, -1, 20, "20", {0, 100, 10}},
                                      {sckNumberBoxWithLabel, 183, 7, "7", {1, 20, 1}},
                                      {sckFileFormatBoxWithLabel, 356, 0, "PNG", {}, 1},
                                      {sckAlignmentBox, 797, 2, "center"},
                                      {sckSizeTypeBox, 472, 2, "KB"},
                                      {sckCodePageChooser, 265, 65001, "utf-8", {0, 1}},
                                      {sckLineBreakBox, 179, 1310, "crlf", {1, 1, 1, 0}},
                                      {sckAdvancedLineBreakChooser, 254, 0, "keep", lineBreakFlags},
                                      {sckCsvParamChooser, 863, 0, "semicolon", csvFlags},
                                  });
  // The colour row shows the two byte orders: the number 0xB57254 has blue first, the text #5472B5
  // has red first, and both mean red 54, green 72, blue B5. True at the end adds the section tabs.
  auto* third = new TKindsColumn(page, 12,
                                 {
                                     {sckColorEdit, 771, 0xB57254, "#5472B5"},
                                     {sckDateTimeEditWithLabel, 434, 0, "20261231235959"},
                                     {sckTimeShiftEditWithLabel, 642, 0, "-2w"},
                                     {sckEditWithButton, 307, 0, "/home"},
                                     {sckEditWithSlider, 812, 40, "40", {0, 100}},
                                     {sckListView, -1},
                                     {sckNothing43, 293},
                                     {sckNothing43, 298},
                                     {sckListViewButtons, -1},
                                     {sckListBox, -1, 0, "", {}},
                                     {sckNothing43, 10},
                                     {sckNothing43, 11},
                                     {sckNothing43, 12},
                                 },
                                 true);
  // Three columns of 400 with 8 to the right of each take 1224, which fits the 1260 wide window of
  // main less its margin of 6 on both sides.
  for (TKindsColumn* column : {first, second, third}) {
    Props(column).SetAlign(TAlign::alLeft);
    Props(column).SetSpacingRight(8);
    column->resize(400, 860);
  }
  return page;
}
