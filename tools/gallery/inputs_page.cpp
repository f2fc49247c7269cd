/*
 * Builds a page of captioned rows, one input control in each, preset with sample values.
 * BuildInputsPage creates a control and passes it through Row, which puts it beside a label in a
 * panel of its own and returns the same pointer, so that the control can then be set up with its
 * real type. Captions are read while the page is built, so the caller has to load the language
 * first, and any mirroring is left to the caller as well.
 */
#include "inputs_page.h"

#include <QLabel>
#include <string>

#include "controls/advanced_edit.h"
#include "controls/advanced_line_break_combo_box.h"
#include "controls/advanced_memo.h"
#include "controls/alignment_combo_box.h"
#include "controls/alignment_vertical_combo_box.h"
#include "controls/color_edit.h"
#include "controls/csv_param_combo_box.h"
#include "controls/date_time_edit.h"
#include "controls/edit_with_button.h"
#include "controls/edit_with_label.h"
#include "controls/edit_with_slider.h"
#include "controls/file_format_combo_box.h"
#include "controls/id_combo_box.h"
#include "controls/line_break_combo_box.h"
#include "controls/number_combo_box.h"
#include "controls/raw_panel.h"
#include "controls/size_type_combo_box.h"
#include "controls/text_combo_box.h"
#include "controls/time_shift_edit.h"
#include "controls/virtual_list_box.h"
#include "i18n/lang.h"

namespace {

using orv::Lang;
using orv::gui::Props;
using orv::gui::TAlign;

// One row: the caption at the left (a fixed width), the control filling the rest.
template <class T>
T* Row(QWidget* page, const std::string& caption, T* control) {
  auto* row = new orv::TRawPanel(page);
  Props(row).SetAlign(TAlign::alTop);
  Props(row).SetSpacingAround(3);
  Props(row).SetAutoSize(true);
  auto* label = new QLabel(QString::fromStdString(caption), row);
  Props(label).SetAlign(TAlign::alLeft);
  Props(label).SetAutoSize(true);  // as high as its text, so the row follows the control
  // Least and greatest width are both 170, so the controls of all rows begin at the same place; 0
  // leaves the height open.
  Props(label).SetConstraints({170, 0, 170, 0});
  // The control arrives without a parent. From here the row owns it, and Qt deletes it together
  // with the page.
  control->setParent(row);
  // Takes the width that the label leaves free.
  Props(control).SetAlign(TAlign::alClient);
  // A control made of several widgets may pass the focus to an inner one; the label is then linked
  // to that inner widget, which is the one that takes the input.
  label->setBuddy(control->focusProxy() ? control->focusProxy() : control);
  return control;
}

}  // namespace

orv::gui::TWinControl* BuildInputsPage(QWidget* parent) {
  auto* page = new orv::gui::TWinControl(parent);

  auto* bom = Row(page, Lang(384), new orv::TIDComboBox);
  bom->SetAllowEditing(false);
  // An item has a caption, a text id and a number. Selecting by the text id below does not depend
  // on the language of the captions.
  bom->AddItem(Lang(171), "keep", 3);
  bom->AddItem(Lang(242), "yes", 1);
  bom->AddItem(Lang(243), "no", 2);
  bom->SetSelectedStrId("keep");

  auto* read = Row(page, Lang(265) + " (" + Lang(179) + ")", new orv::TAdvancedLineBreakComboBox);
  read->SetItemOptions(true, false, true, true, true, true, true, true, true, true, true, false);
  read->SetSelectedStrId("customstr-;");
  auto* write = Row(page, Lang(252) + " (" + Lang(179) + ")", new orv::TAdvancedLineBreakComboBox);
  // These twelve switches have the same values, in the same order, as lineBreakFlags on the kinds
  // page.
  write->SetItemOptions(false, true, true, true, true, true, true, false, true, false, false, true);
  write->SetSelectedStrId("keep");

  auto* plain = Row(page, Lang(187), new orv::TLineBreakComboBox);
  plain->SetItemOptions(true, true, true, true);
  // 10 is the character code of the line feed.
  plain->SetLineBreak(10);

  auto* csv = Row(page, "CSV", new orv::TCSVParamComboBox);
  csv->SetSelectedStrId("semicolon");

  auto* text = Row(page, Lang(469), new orv::TTextComboBox);
  text->addItems({"<space>", "<tab>", "<linebreak>"});
  text->SetTextRaw("a<space>b");
  Row(page, Lang(177), new orv::TAlignmentComboBox)->SetAlignment(orv::taCenter);
  auto* vertical = Row(page, Lang(177), new orv::TAlignmentVerticalComboBox);
  vertical->SetTexts(Lang(787), Lang(789), Lang(799));
  vertical->SetAlignment(orv::tavBottom);
  Row(page, Lang(298), new orv::TSizeTypeComboBox)->SetSizeTypeAsString("MB");
  auto* number = Row(page, Lang(317), new orv::TNumberComboBox);
  // Limit and step are set before the value; 25 is within 100 and falls on a step of 5.
  number->SetValueMax(100);
  number->SetValueInterval(5);
  number->SetValue(25);
  auto* format = Row(page, Lang(356), new orv::TFileFormatComboBox);
  format->SetProfile(orv::ffpImgAllNew);
  format->SetExtension("png");

  auto* search = Row(page, Lang(93), new orv::TAdvancedEdit);
  const std::string hint = Lang(427) + "...";
  search->SetText(hint);
  search->SetTextBackground(hint);
  auto* path = Row(page, Lang(301), new orv::TEditWithButton);
  path->SetValue("/home/user/documents/reports");
  auto* slider = Row(page, Lang(189), new orv::TEditWithSlider);
  slider->SetMax(200);
  slider->SetEditMinWidth(60);
  slider->SetValue(80);
  Row(page, "RGB", new orv::TColorEdit)->SetColorAsHexColor("3A7BD5");
  Row(page, "RGB", new orv::TColorEdit)->SetColorAsTColor(static_cast<orv::TColor>(0x8000000D));  // a system colour
  auto* word = Row(page, Lang(550), new orv::TEditWithLabel);
  word->SetCaption("Word \\w:");
  word->SetLabelPosition(orv::lpLeft);
  word->SetLabelMinWidth(95);
  word->SetValue("abcdefghijklmnopqrstuvwxyz_");
  auto* date = Row(page, Lang(162), new orv::TDateTimeEdit);
  // The digits run from year to second without separators: this is 2026-12-16, 10:30:00.
  date->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20261216103000");
  auto* shift = Row(page, Lang(163), new orv::TTimeShiftEdit);
  std::string units[14];
  // The fourteen unit captions have consecutive text ids, 613 to 626, so their order in the text
  // table must match the order the control expects.
  for (int i = 0; i < 14; ++i) units[i] = Lang(613 + i);
  shift->SetUnitCaptions(units);
  shift->SetValue("2d");

  auto* list = Row(page, Lang(177), new orv::TVirtualListBox);
  // The remainder wraps the captions round: the items get the texts 349, 350, 351 and 349 again.
  // Only the third item, i = 2, passes false.
  for (int i = 0; i < 4; ++i) list->AddItem(Lang(349 + i % 3), i, "", i != 2, 349 + i % 3);
  // Measured after the items are in, so the height covers all four. Using it as both the least and
  // the greatest height fixes the list at that size.
  const int listHeight = list->CalculatePreferredSize(-1).height();
  Props(list).SetConstraints({0, listHeight, 0, listHeight});
  auto* memo = Row(page, Lang(5), new orv::TAdvancedMemo);
  memo->SetText(Lang(1156));
  // A fixed height of 60, given as both limits; the width stays free.
  Props(memo).SetConstraints({0, 60, 0, 60});
  return page;
}
