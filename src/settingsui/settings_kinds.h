// The control kinds of the settings container: what each kind of row is, how its value is
// formed, and how a view lays it out. One descriptor row per kind.
//
// Constant data; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orv {

// Kinds 0 to 44 of a row. The description operations of the container create 3, 7, 13, 17,
// 18, 27 and 29; the others exist for descriptions made through AddControl.
enum TSettingsControlKind : std::int32_t {
  sckLabel = 0,                      // label
  sckLabelAlt = 1,                   // label (same row as 0)
  sckColumnLabel = 2,                // column label
  sckDescription = 3,                // description block of mini-HTML text with links
  sckCheckPanel = 4,                 // panel with a check-box header
  sckCollapsiblePanel = 5,           // section that opens and closes
  sckEdit = 6,                       // edit
  sckEditWithLabel = 7,              // edit under a caption label
  sckEditTextRight = 8,              // edit with its caption to its right
  sckEditWithMultiLabel = 9,         // edit under a three-part label
  sckButton = 10,                    // button (consecutive ones share a row)
  sckMemo = 11,                      // resizable memo
  sckMemoWithLabel = 12,             // resizable memo under a caption label
  sckCheckBox = 13,                  // check box
  sckRadioButton = 14,               // single radio button
  sckRadioGroup = 15,                // radio group (holds the value of its checked member)
  sckRadioGroupButton = 16,          // radio button of a group
  sckIdComboBox = 17,                // combo box of items with string and integer ids
  sckIdComboBoxWithLabel = 18,       // the same under a caption label
  sckComboBox = 19,                  // free-text combo box
  sckComboBoxWithLabel = 20,         // the same under a caption label
  sckNumberBox = 21,                 // number combo box
  sckNumberBoxWithLabel = 22,        // the same under a caption label
  sckFileFormatBox = 23,             // file-format chooser
  sckFileFormatBoxWithLabel = 24,    // the same under a caption label
  sckAlignmentBox = 25,              // left / right / centre chooser
  sckSizeTypeBox = 26,               // size unit chooser
  sckCodePageChooser = 27,           // code page chooser with dialog button
  sckLineBreakBox = 28,              // line-break chooser
  sckAdvancedLineBreakChooser = 29,  // line-break chooser with free text
  sckCsvParamChooser = 30,           // CSV separator or quote chooser
  sckColorEdit = 31,                 // colour edit
  sckDateTimeEdit = 32,              // date-time edit
  sckDateTimeEditWithLabel = 33,     // the same under a caption label
  sckTimeShiftEdit = 34,             // time-shift edit ("3d", "-2w")
  sckTimeShiftEditWithLabel = 35,    // the same under a caption label
  sckEditWithButton = 36,            // edit with a "..." button (folder)
  sckEditWithSlider = 37,            // number edit with a track bar
  sckListView = 38,                  // list view
  sckNothing39 = 39,                 // builds nothing
  sckListViewButtons = 40,           // button row of a list view
  sckListBox = 41,                   // list box of items whose order the user arranges
  sckListBoxAlt = 42,                // list box (same row as 41)
  sckNothing43 = 43,                 // builds nothing
  sckActionList = 44,                // action-list area
};
inline constexpr std::int32_t kSettingsControlKindCount = 45;

// How a row's value is formed from its control and read from a loaded text.
enum class TSettingsValueForm : std::uint8_t {
  None,         // no value (labels, panels without check box, buttons, list views)
  Flag,         // "1"/"0" and 1/0 from a checked state (check box, check panel)
  Radio,        // "1", 1 when checked; unchecking reports nothing
  RadioGroup,   // the value of its checked member; a loaded text is looked up among the members
  RadioMember,  // when checked: its item value goes to its group, which is reported
  Text,         // the text; its integer when the trimmed text is one, else the default integer
  FreeText,     // the text; its integer, 0 when it is none
  IdCombo,      // string id and integer id of the chosen item
  Number,       // number text and number
  TextOnly,     // a text with integer 0 (file format, line-break and CSV choosers, time shift, ...)
  Alignment,    // "left" 0, "right" 1, "center" 2
  SizeType,     // size unit keys
  CodePage,     // code page key and id
  LineBreak,    // line-break keyword and id
  Color,        // "#RRGGBB" and the colour
  DateTime,     // 14-digit stamp, 0, and the date-time as floating-point value
  ListOrder,    // item order of a list box, kept in Options
  ActionList,   // chosen action list of an action-list area
};

// Where a row's caption stands.
enum class TSettingsCaptionPlace : std::uint8_t {
  InControl,        // the control shows it (or the row has none)
  Label,            // a caption label above the control (with the row's space before)
  LabelIndented,    // a caption label above, indented with the row
  MultiLabel,       // a three-part label above (kind 9)
  LabelWhenCaption  // a caption label only when the row has a caption id (radio group)
};

struct TSettingsControlKindInfo {
  TSettingsControlKind Kind;
  TSettingsValueForm Form;
  TSettingsCaptionPlace Caption;
  bool SpaceBefore;   // the row's space-before flag is applied to its control
  bool Indent;        // the row's indent flag is applied to its control
  bool ColonCaption;  // a language change captions it with the text and ":"
};

inline constexpr std::array<TSettingsControlKindInfo, kSettingsControlKindCount> kSettingsControlKinds = {{
    {sckLabel, TSettingsValueForm::None, TSettingsCaptionPlace::InControl, true, false, false},
    {sckLabelAlt, TSettingsValueForm::None, TSettingsCaptionPlace::InControl, true, false, false},
    {sckColumnLabel, TSettingsValueForm::None, TSettingsCaptionPlace::InControl, true, false, false},
    {sckDescription, TSettingsValueForm::None, TSettingsCaptionPlace::InControl, true, false, false},
    {sckCheckPanel, TSettingsValueForm::Flag, TSettingsCaptionPlace::InControl, true, false, false},
    {sckCollapsiblePanel, TSettingsValueForm::None, TSettingsCaptionPlace::InControl, true, false, false},
    {sckEdit, TSettingsValueForm::Text, TSettingsCaptionPlace::InControl, true, true, false},
    {sckEditWithLabel, TSettingsValueForm::Text, TSettingsCaptionPlace::Label, false, false, true},
    {sckEditTextRight, TSettingsValueForm::Text, TSettingsCaptionPlace::InControl, true, true, false},
    {sckEditWithMultiLabel, TSettingsValueForm::Text, TSettingsCaptionPlace::MultiLabel, false, false, false},
    {sckButton, TSettingsValueForm::None, TSettingsCaptionPlace::InControl, true, false, false},
    {sckMemo, TSettingsValueForm::Text, TSettingsCaptionPlace::InControl, true, false, false},
    {sckMemoWithLabel, TSettingsValueForm::Text, TSettingsCaptionPlace::Label, false, false, true},
    {sckCheckBox, TSettingsValueForm::Flag, TSettingsCaptionPlace::InControl, true, true, false},
    {sckRadioButton, TSettingsValueForm::Radio, TSettingsCaptionPlace::InControl, true, false, false},
    {sckRadioGroup, TSettingsValueForm::RadioGroup, TSettingsCaptionPlace::LabelWhenCaption, true, true, true},
    {sckRadioGroupButton, TSettingsValueForm::RadioMember, TSettingsCaptionPlace::InControl, true, false, false},
    {sckIdComboBox, TSettingsValueForm::IdCombo, TSettingsCaptionPlace::InControl, true, true, false},
    {sckIdComboBoxWithLabel, TSettingsValueForm::IdCombo, TSettingsCaptionPlace::Label, false, true, true},
    {sckComboBox, TSettingsValueForm::FreeText, TSettingsCaptionPlace::InControl, true, true, false},
    {sckComboBoxWithLabel, TSettingsValueForm::FreeText, TSettingsCaptionPlace::LabelIndented, false, true, true},
    {sckNumberBox, TSettingsValueForm::Number, TSettingsCaptionPlace::InControl, false, true, false},
    {sckNumberBoxWithLabel, TSettingsValueForm::Number, TSettingsCaptionPlace::LabelIndented, false, true, true},
    {sckFileFormatBox, TSettingsValueForm::TextOnly, TSettingsCaptionPlace::InControl, false, false, false},
    {sckFileFormatBoxWithLabel, TSettingsValueForm::TextOnly, TSettingsCaptionPlace::Label, false, false, true},
    {sckAlignmentBox, TSettingsValueForm::Alignment, TSettingsCaptionPlace::Label, false, false, true},
    {sckSizeTypeBox, TSettingsValueForm::SizeType, TSettingsCaptionPlace::LabelIndented, false, true, true},
    {sckCodePageChooser, TSettingsValueForm::CodePage, TSettingsCaptionPlace::Label, false, false, true},
    {sckLineBreakBox, TSettingsValueForm::LineBreak, TSettingsCaptionPlace::Label, false, false, true},
    {sckAdvancedLineBreakChooser, TSettingsValueForm::TextOnly, TSettingsCaptionPlace::Label, false, false, true},
    {sckCsvParamChooser, TSettingsValueForm::TextOnly, TSettingsCaptionPlace::Label, false, false, true},
    {sckColorEdit, TSettingsValueForm::Color, TSettingsCaptionPlace::LabelIndented, false, true, true},
    {sckDateTimeEdit, TSettingsValueForm::DateTime, TSettingsCaptionPlace::InControl, true, true, false},
    {sckDateTimeEditWithLabel, TSettingsValueForm::DateTime, TSettingsCaptionPlace::Label, false, true, true},
    {sckTimeShiftEdit, TSettingsValueForm::TextOnly, TSettingsCaptionPlace::InControl, true, true, false},
    // Captioned as its date-time twin (33): a caption label that no language change filled
    // would stay empty.
    {sckTimeShiftEditWithLabel, TSettingsValueForm::TextOnly, TSettingsCaptionPlace::Label, false, true, true},
    {sckEditWithButton, TSettingsValueForm::TextOnly, TSettingsCaptionPlace::Label, false, false, true},
    {sckEditWithSlider, TSettingsValueForm::Number, TSettingsCaptionPlace::LabelIndented, false, true, true},
    {sckListView, TSettingsValueForm::None, TSettingsCaptionPlace::InControl, true, false, false},
    {sckNothing39, TSettingsValueForm::None, TSettingsCaptionPlace::InControl, false, false, false},
    {sckListViewButtons, TSettingsValueForm::None, TSettingsCaptionPlace::InControl, false, false, false},
    {sckListBox, TSettingsValueForm::ListOrder, TSettingsCaptionPlace::InControl, true, false, false},
    {sckListBoxAlt, TSettingsValueForm::ListOrder, TSettingsCaptionPlace::InControl, true, false, false},
    {sckNothing43, TSettingsValueForm::None, TSettingsCaptionPlace::InControl, false, false, false},
    {sckActionList, TSettingsValueForm::ActionList, TSettingsCaptionPlace::InControl, true, false, false},
}};

constexpr bool KindTableInOrder() {
  for (std::size_t i = 0; i < kSettingsControlKinds.size(); ++i)
    if (kSettingsControlKinds[i].Kind != static_cast<std::int32_t>(i)) return false;
  return true;
}
static_assert(KindTableInOrder(), "one row per kind, in kind order");

// The descriptor of a kind; kind 39 (nothing) for numbers outside 0 to 44.
constexpr const TSettingsControlKindInfo& SettingsControlKindInfo(std::int32_t kind) noexcept {
  if (kind < 0 || kind >= kSettingsControlKindCount) return kSettingsControlKinds[sckNothing39];
  return kSettingsControlKinds[static_cast<std::size_t>(kind)];
}

}  // namespace orv
