/*
 * Checks the settings container without real widgets. Tabs and rows are described first; values
 * then come in through setters, command-line parameters or calls that stand for user actions, and
 * a Recorder collects the events that go out. Setters store silently, while ControlValueChange
 * stores and then reports, depending on the kind of row and on whether its tab is active.
 * CreateControls divides the life of a container: section captions show their counts and tab
 * activations are reported only after it. Tests on ValuesTest share one set of rows, but gtest
 * builds the fixture anew for each, so no value carries over.
 */
#include "settingsui/settings_container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepages/catalogue.h"
#include "core/keyvalue.h"
#include "settingsui/conversion_tabs_fixture.h"

namespace orv {
namespace settings_container_test {

// Runs f and returns the message of the container's own error type. Any other exception passes
// through and fails the test, and the fixed text at the end makes a missing error show up as a
// plain mismatch.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const TSettingsContainerError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

// One reported change: row id, text, integer and floating value. The defaulted comparison covers
// all four fields, so a test pins down the complete event.
struct ValueEvent {
  std::int32_t id;
  std::string text;
  std::int32_t value;
  double floating;
  friend bool operator==(const ValueEvent&, const ValueEvent&) = default;
};

// Records every event of a container.
struct Recorder {
  std::vector<ValueEvent> values;
  std::vector<std::pair<std::int32_t, bool>> activations;
  std::vector<std::int32_t> buttons;

  // Assigns the three callbacks, replacing those set before. They hold the address of this
  // recorder, so it must neither move nor go away while the container can still raise events.
  void Attach(TSettingsContainer& c) {
    c.OnCustomTabValueChange = [this](TSettingsContainer&, std::int32_t id, const std::string& text, std::int32_t v,
                                      double d) {
      values.push_back({id, text, v, d});
    };
    c.OnTabActivationChange = [this](TSettingsContainer&, std::int32_t tab, bool state) {
      activations.emplace_back(tab, state);
    };
    c.OnButtonClick = [this](TSettingsContainer&, std::int32_t id) { buttons.push_back(id); };
  }
};

TEST(SettingsContainerIds, TabsInSequence) {
  TSettingsContainer c;
  EXPECT_EQ(c.AddTab("a", "a", 0), 0);
  EXPECT_EQ(c.AddTab("b", "b", 1), 1);
  // -1 takes the next free position. An explicit id must be exactly that position, so 7 is refused
  // when 4 is due, and the failed call adds no tab.
  EXPECT_EQ(c.AddTab("c", "c", -1), 2);
  EXPECT_EQ(c.AddTab("d", "d", -1), 3);
  EXPECT_EQ(ErrorOf([&] { c.AddTab("e", "e", 7); }), "SC-TAB-ID 7 INCORRECT - REQUIRED=4");
  EXPECT_EQ(c.TabCount(), 4);

  TSettingsContainer first;
  EXPECT_EQ(ErrorOf([&] { first.AddTab("x", "x", 1); }), "SC-TAB-ID 1 INCORRECT - REQUIRED=0");
  EXPECT_EQ(first.TabCount(), 0);
}

TEST(SettingsContainerIds, ControlIdsGapsAndReuse) {
  TSettingsContainer c;
  c.AddTab("t", "t", 0);
  // Asking for id 5 in an empty list makes six rows: 0 to 4 are placeholders with Used off, and 5
  // is the real one.
  EXPECT_EQ(c.AddEdit(0, "five", "", -1, 5, -1, false, -1), 5);
  EXPECT_EQ(c.ControlCount(), 6);
  for (std::int32_t id = 0; id < 5; ++id) EXPECT_FALSE(c.FindControl(id)->Used) << id;
  EXPECT_EQ(c.AddEdit(0, "next", "", -1, -1, -1, false, -1), 6);
  // An unused placeholder can be claimed later by its id, and the list does not grow.
  EXPECT_EQ(c.AddEdit(0, "gap", "", -1, 3, -1, false, -1), 3);
  EXPECT_TRUE(c.FindControl(3)->Used);
  EXPECT_EQ(c.ControlCount(), 7);
  // -1 always appends, never fills a gap.
  EXPECT_EQ(c.AddDescription(0, -1, false), 7);

  TSettingsContainer d;
  d.AddTab("t", "t", 0);
  d.AddCheckBox(0, "two", true, -1, 2, false, false, -1);
  d.AddCheckBox(0, "seven", true, -1, 7, false, false, -1);
  // A taken id is refused before anything changes: the row keeps its key "two", the count stays 8,
  // and no item list is left behind for the combo box that was not made.
  EXPECT_EQ(ErrorOf([&] { d.AddComboBox(0, "bom", 3, "keep", -1, 2, false, false, false, false); }),
            "SC-CONTROL-ID 2 ALREADY IN USE - LEN=8 - INIKEY=bom");
  EXPECT_EQ(d.ControlCount(), 8);
  EXPECT_EQ(d.FindControl(2)->INIKey, "two");
  EXPECT_EQ(d.Lists().size(), 0u);
}

TEST(SettingsContainerDescriptions, DefaultsOfEachOperation) {
  TSettingsContainer c;
  c.AddTab("t", "t", 0);
  struct EditCase {
    const char* text;
    std::int32_t expected;
  } const edits[] = {{" 42 ", 42}, {"4x", 0}, {"", 0}, {"-7", -7}, {"$10", 16}};
  // The integer default is read from the text: surrounding spaces are ignored, "$10" is
  // hexadecimal and gives 16, and text that is not wholly a number, such as "4x", gives 0. The
  // text default keeps its spaces.
  for (const EditCase& e : edits) {
    const auto id = c.AddEdit(0, "e", e.text, -1, -1, -1, false, -1);
    EXPECT_EQ(c.FindControl(id)->DefaultInt, e.expected) << "[" << e.text << "]";
    EXPECT_EQ(c.FindControl(id)->DefaultStr, e.text);
    EXPECT_EQ(c.FindControl(id)->Kind, sckEditWithLabel);
    EXPECT_TRUE(c.FindControl(id)->Store);
  }
  const auto checked = c.AddCheckBox(0, "c", true, 4, -1, false, true, 399);
  EXPECT_EQ(c.FindControl(checked)->DefaultStr, "1");
  EXPECT_EQ(c.FindControl(checked)->DefaultInt, 1);
  EXPECT_EQ(c.FindControl(checked)->HintId, 399);
  const auto unchecked = c.AddCheckBox(0, "u", false, 4, -1, false, false, -1);
  EXPECT_EQ(c.GetValueStr(unchecked, "x"), "0");

  const auto combo = c.AddComboBox(0, "bom", 3, "keep", 383, -1, false, true, false, false);
  EXPECT_EQ(c.FindControl(combo)->Kind, sckIdComboBoxWithLabel);
  EXPECT_EQ(c.FindControl(combo)->Option, 1);
  const auto sorted = c.AddComboBoxEx(0, "s", 0, "", false, "cap", -1, -1, true, false, false, true);
  EXPECT_EQ(c.FindControl(sorted)->Kind, sckIdComboBox);
  EXPECT_EQ(c.FindControl(sorted)->Option, 2);
  // Each combo box needs a list of its own; with a shared index, items added to one would show up
  // in the other.
  EXPECT_NE(c.FindControl(combo)->ListIndex, c.FindControl(sorted)->ListIndex);
  // The result is the item's position in the list, not its id: the item with id 3 is at 0.
  EXPECT_EQ(c.AddComboItem(combo, 3, "keep", 171, false), 0);
  EXPECT_EQ(c.AddComboItem(combo, 1, "yes", 242, false), 1);
  EXPECT_EQ(c.AddComboItem(checked, 1, "yes", 242, false), -1);  // no item list
  EXPECT_EQ(c.ListItems(combo).size(), 2u);

  std::vector<std::string> debug;
  c.OnDebugText = [&](const std::string& text) { debug.push_back(text); };
  // The literal caption is dropped in favour of the text id 265: Caption stays empty and one debug
  // text is sent.
  const auto cp = c.AddCodePageComboEx(0, "import", kCodePageAuto, true, false, false, 265, "ignored", -1, false);
  EXPECT_EQ(c.FindControl(cp)->Kind, sckCodePageChooser);
  EXPECT_EQ(c.FindControl(cp)->DefaultInt, kCodePageAuto);
  // The text default is the catalogue's key for the code page, so number and text name the same
  // one.
  EXPECT_EQ(c.FindControl(cp)->DefaultStr, GetCodePageKey(kCodePageAuto));
  EXPECT_EQ(c.FindControl(cp)->Options, (TIntArray{1, 0}));
  EXPECT_EQ(c.FindControl(cp)->Caption, "");
  EXPECT_EQ(debug.size(), 1u);
  const auto lb = c.AddLineBreakCombo(0, "export", "keep", kWriteLineBreakFlags, 254, -1, true);
  EXPECT_EQ(c.FindControl(lb)->Kind, sckAdvancedLineBreakChooser);
  EXPECT_EQ(c.FindControl(lb)->DefaultStr, "keep");
  EXPECT_EQ(c.FindControl(lb)->DefaultInt, 0);
  // The flags end up in the row's Options as twelve entries of 0 or 1.
  EXPECT_EQ(c.FindControl(lb)->Options, (TIntArray{0, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1}));
  const auto desc = c.AddDescription(0, 1151, true);
  EXPECT_EQ(c.FindControl(desc)->Kind, sckDescription);
  // A description holds no value, so it is neither stored nor given a key.
  EXPECT_FALSE(c.FindControl(desc)->Store);
  EXPECT_EQ(c.FindControl(desc)->INIKey, "");
}

TEST(SettingsContainerTabs, SectionsLabelsAndCounts) {
  TSettingsContainer c;
  c.AddTab("plain", "p", 0);
  c.AddTab("Files (3)", "", 1, false, false, scTabTypeLabel, scTabContentSection);
  c.AddTab("one", "one", 2);
  c.AddTab("Inner", "", 3, false, false, scTabTypeHeader, scTabContentSection);
  c.AddTab("two", "two", 4);
  c.AddTab("label", "l", 5, false, false, scTabTypeLabel);
  EXPECT_EQ(c.Tab(0).ParentSection, -1);
  EXPECT_EQ(c.Tab(1).ParentSection, -1);
  // A tab belongs to the nearest section described before it. The header section "Inner" is itself
  // inside "Files", and the tabs after it belong to "Inner", not to "Files".
  EXPECT_EQ(c.Tab(2).ParentSection, 1);
  EXPECT_EQ(c.Tab(3).ParentSection, 1);
  EXPECT_EQ(c.Tab(4).ParentSection, 3);
  EXPECT_EQ(c.Tab(5).ParentSection, 3);
  EXPECT_EQ(c.Tab(0).TabType, scTabTypeCheckBox);  // the default tab type

  EXPECT_FALSE(c.GetTabActive(-1));
  EXPECT_FALSE(c.GetTabActive(99));
  // A label tab has no check box and counts as active from the start, yet it is left out of the
  // number of active tabs below.
  EXPECT_TRUE(c.GetTabActive(5));
  EXPECT_EQ(c.GetTabActiveCount(), 0);
  c.SetTabActive(2, true);
  EXPECT_TRUE(c.Tab(2).TabOpen);  // opened with its check box
  EXPECT_EQ(c.GetTabActiveCount(), 1);
  // Only direct children with a check box count: tab 2 does, while the section at 3 and the tab
  // inside it do not.
  EXPECT_EQ(c.GetSectionCheckBoxTabCount(1), 1);
  EXPECT_EQ(c.GetSectionActiveTabCount(1), 1);
  EXPECT_EQ(c.GetSectionCheckBoxTabCount(3), 1);
  EXPECT_EQ(c.GetSectionActiveTabCount(3), 0);

  // Captions count once the controls exist.
  EXPECT_EQ(c.Tab(1).Caption, "Files (3)");
  c.CreateControls();
  // The number written in the caption is replaced by the count of active tabs in the section, here
  // 1.
  EXPECT_EQ(c.Tab(1).Caption, "Files (1)");
  // A section without active tabs shows no number at all, rather than a zero.
  EXPECT_EQ(c.Tab(3).Caption, "Inner");
  c.SetShowNumberOfCheckedTabs(false);
  EXPECT_EQ(c.Tab(1).Caption, "Files");
  c.SetShowNumberOfCheckedTabs(true);
  // Switching the tab off takes the count to zero, so the number goes, and it closes the tab as
  // well.
  c.SetTabActive(2, false);
  EXPECT_EQ(c.Tab(1).Caption, "Files");
  EXPECT_FALSE(c.Tab(2).TabOpen);
}

TEST(SettingsContainerTabs, OpeningAndActivating) {
  TSettingsContainer c;
  Recorder events;
  events.Attach(c);
  c.AddTab("Section", "", 0, false, false, scTabTypeLabel, scTabContentSection);
  c.AddTab("a", "a", 1, false, false, scTabTypeDefault, scTabContentDefault, 1);
  c.AddTab("b", "b", 2);
  EXPECT_TRUE(c.Tab(1).TabOpen);  // open mode 1
  EXPECT_FALSE(c.Tab(2).TabOpen);
  c.CloseAllTabs();
  EXPECT_FALSE(c.IsAnyTabOpen());

  // Before the controls exist activations are not reported.
  c.SetTabActive(1, true);
  EXPECT_TRUE(events.activations.empty());
  c.CreateControls();
  // Stands for a click by the user. Now that the controls exist it is reported, and it opens the
  // tab.
  c.TabCheckBoxClicked(2, true);
  EXPECT_EQ(events.activations, (std::vector<std::pair<std::int32_t, bool>>{{2, true}}));
  EXPECT_TRUE(c.Tab(2).TabOpen);

  c.CloseAllTabs();
  c.ToggleAllTabsOpen();
  EXPECT_TRUE(c.Tab(0).TabOpen);  // the section holding active tabs
  EXPECT_FALSE(c.Tab(1).TabOpen);
  // As a tab is open now, the second toggle closes everything.
  c.ToggleAllTabsOpen();
  EXPECT_EQ(c.GetOpenTabCount(), 0);

  events.activations.clear();
  // Switching a whole section raises a single event with the section's id 0, not one for each tab
  // in it.
  c.SetSectionTabsActive(0, false);
  EXPECT_FALSE(c.GetTabActive(1));
  EXPECT_FALSE(c.GetTabActive(2));
  EXPECT_EQ(events.activations, (std::vector<std::pair<std::int32_t, bool>>{{0, false}}));
  // Check boxes must go on opening their tabs after the section has been switched.
  EXPECT_TRUE(c.OpenWithCheckBox);

  c.ToggleTabOpen(2);
  EXPECT_TRUE(c.Tab(2).TabOpen);
  c.TabHeaderClicked(2);
  EXPECT_FALSE(c.Tab(2).TabOpen);
}

// Describes the shared rows first and attaches the recorder afterwards, so events holds only what
// a test itself causes.
class ValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DescribeConversionTabs(c);
    events.Attach(c);
  }
  TSettingsContainer c;
  Recorder events;
};

TEST_F(ValuesTest, GettersAndDefaults) {
  // Ten ids, of which nine are used rows; the update test counts those nine.
  EXPECT_EQ(c.ControlCount(), 10);
  // An id outside the list, negative or too large, returns the caller's fallback.
  EXPECT_EQ(c.GetValueStr(99, "x"), "x");
  EXPECT_EQ(c.GetValueInt(-1, 5), 5);
  EXPECT_EQ(c.GetValueStr(kReadLineBreak, ""), "auto");
  EXPECT_EQ(c.GetValueStr(kWriteLineBreak, ""), "keep");
  EXPECT_EQ(c.GetValueInt(kReadCodePage, 0), kCodePageAuto);
  EXPECT_EQ(c.GetValueInt(kWriteCodePage, 0), kCodePageKeep);
  EXPECT_EQ(c.GetValueStr(kBom, ""), "keep");
  // The integer is the id of the item "keep", not its position in the list.
  EXPECT_EQ(c.GetValueInt(kBom, 0), 3);
  EXPECT_EQ(c.GetValueStr(kReplacement, ""), "?");
  EXPECT_TRUE(c.GetValueBool(kWarning, false));
  // A flag is not true for every number other than zero: 2 reads as false. The fallback true shows
  // that this false comes from the row.
  ASSERT_TRUE(c.SetValue(kWarning, "2", 2, false, 0));
  EXPECT_FALSE(c.GetValueBool(kWarning, true));
}

TEST_F(ValuesTest, SetValueFromStrByKind) {
  // Code page chooser: any name the catalogue knows; the key is stored.
  EXPECT_TRUE(c.SetValueFromStr(kWriteCodePage, "windows-1252", false));
  EXPECT_EQ(c.GetValueInt(kWriteCodePage, 0), 1252);
  // The text stored is the catalogue's key for 1252, whatever spelling was passed in.
  EXPECT_EQ(c.GetValueStr(kWriteCodePage, ""), GetCodePageKey(1252));
  EXPECT_TRUE(c.FindControl(kWriteCodePage)->ValueSet);
  // A name that names nothing is refused, never taken as UTF-8.
  EXPECT_FALSE(c.SetValueFromStr(kWriteCodePage, "windows-12522", false));
  EXPECT_EQ(c.GetValueInt(kWriteCodePage, 0), 1252);
  // With 1 as the last argument the number leads: the empty text is ignored and the matching text
  // is derived from the number.
  EXPECT_TRUE(c.SetValue(kWriteCodePage, "", kCodePageUtf8, false, 1));
  EXPECT_EQ(c.GetValueStr(kWriteCodePage, ""), GetCodePageKey(kCodePageUtf8));

  // Id combo box: the item's integer id; unknown string ids are refused.
  EXPECT_TRUE(c.SetValueFromStr(kBom, "yes", false));
  EXPECT_EQ(c.GetValueInt(kBom, 0), 1);
  EXPECT_FALSE(c.SetValueFromStr(kBom, "maybe", false));
  EXPECT_EQ(c.GetValueStr(kBom, ""), "yes");
  EXPECT_TRUE(c.SetValue(kBom, "", 2, false, 1));
  EXPECT_EQ(c.GetValueStr(kBom, ""), "no");
  // No item has the id 9, so the value is refused instead of being stored without a text.
  EXPECT_FALSE(c.SetValue(kBom, "", 9, false, 1));

  // Advanced line-break chooser: the text as it is, when the chooser can hold it.
  for (const char* setting : {"crlf", "keep", "auto", "nochar", "customstr-;;", "customcp-#0D#0A"}) {
    EXPECT_TRUE(c.SetValueFromStr(kWriteLineBreak, setting, false)) << setting;
    EXPECT_EQ(c.GetValueStr(kWriteLineBreak, ""), setting);
    EXPECT_EQ(c.GetValueInt(kWriteLineBreak, -1), 0);
  }
  // Typos, code points that name no character, and the forms the chooser does not offer:
  // a written line break is one text, not a list to read with or a line length.
  for (const char* refused : {"crlff", "13", "", "unknown", "customcp-abc", "customcp-", "customcp-1114112",
                              "customcp-55296", "customcp--1", "customcp-+13", "customcps-13,10", "customstrs-a,b",
                              "fixedlength-80"})
    EXPECT_FALSE(c.SetValueFromStr(kWriteLineBreak, refused, false)) << refused;
  // A refused text leaves the last accepted one in place. Among those above, 1114112 is 0x110000,
  // one past the last Unicode code point, and 55296 is 0xD800, the first surrogate.
  EXPECT_EQ(c.GetValueStr(kWriteLineBreak, ""), "customcp-#0D#0A");
  // Reading takes several line breaks at once; each group must name characters.
  for (const char* setting : {"customcps-\"13,10\",10,13", "customstrs-a,b", "customcp-13", "fixedlength-80"})
    EXPECT_TRUE(c.SetValueFromStr(kReadLineBreak, setting, false)) << setting;
  for (const char* refused : {"customcps-\"1114112\"", "customcps-13,,10", "customcps-", "customcp-abc"})
    EXPECT_FALSE(c.SetValueFromStr(kReadLineBreak, refused, false)) << refused;

  // Edit: text and its integer.
  EXPECT_TRUE(c.SetValueFromStr(kReplacement, "_", false));
  EXPECT_EQ(c.GetValueStr(kReplacement, ""), "_");
  // An unknown row id is answered with false, not with an exception.
  EXPECT_FALSE(c.SetValueFromStr(99, "x", false));
  EXPECT_TRUE(events.values.empty());  // setters report nothing
}

TEST(SettingsContainerValues, TextsOfChoosersStandForTheirNumbers) {
  // The integer of an alignment, size unit or colour text is the one its control shows, so
  // that a value set as text shows as that text; a colour that is none is refused.
  TSettingsContainer c;
  c.AddTab("t", "t", 0);
  const auto align = c.AddControl(sckAlignmentBox, 0, -1, "", true, "a", -1, 0, "left", false, false);
  const auto unit = c.AddControl(sckSizeTypeBox, 0, -1, "", true, "u", -1, 0, "BestUnit", false, false);
  const auto color = c.AddControl(sckColorEdit, 0, -1, "", true, "c", -1, 0xFFFFFF, "#FFFFFF", false, false);
  // The order of the cases matters: a refused colour must leave the number of the colour before
  // it. Colour numbers hold red in the lowest byte, so #FF0000 becomes 0x0000FF, and 00ff80 with
  // green ff and blue 80 becomes 0x80FF00. The # may be left out, but five digits or a colour name
  // are refused.
  const struct {
    std::int32_t id;
    const char* text;
    bool accepted;
    std::int32_t number;  // the row's integer afterwards
  } cases[] = {
      {align, "right", true, 1},         {align, "center", true, 2},       {align, "2", true, 2},
      {unit, "MB", true, 3},             {unit, "TB", true, 5},            {color, "#FF0000", true, 0x0000FF},
      {color, "00ff80", true, 0x80FF00}, {color, "#12345", false, 0x80FF00}, {color, "red", false, 0x80FF00},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(c.SetValueFromStr(k.id, k.text, false), k.accepted);
    EXPECT_EQ(c.GetValueInt(k.id, -1), k.number);
  }
  // The text stays as it was entered; no # is added.
  EXPECT_EQ(c.GetValueStr(color, ""), "00ff80");
}

TEST(SettingsContainerDescriptions, ComboBoxesOfEveryKindHoldItems) {
  TSettingsContainer c;
  c.AddTab("t", "t", 0);
  for (std::int32_t kind : {sckIdComboBox, sckIdComboBoxWithLabel, sckComboBox, sckComboBoxWithLabel}) {
    const auto id = c.AddControl(kind, 0, -1, "", true, "k", -1, 0, "", false, false);
    // Both items carry the integer id 0, which is allowed; the result is the position, 0 and then
    // 1.
    EXPECT_EQ(c.AddListItemEx(id, 0, "one", -1, "One", false), 0) << kind;
    EXPECT_EQ(c.AddListItemEx(id, 0, "two", -1, "Two", false), 1) << kind;
    EXPECT_EQ(c.ItemCaption(id, 1), "Two");
  }
  EXPECT_EQ(c.Lists().size(), 4u);
  const auto edit = c.AddControl(sckEdit, 0, -1, "", true, "e", -1, 0, "", false, false);
  EXPECT_EQ(c.AddListItemEx(edit, 0, "x", -1, "X", false), -1);  // no item list
  const auto combo = c.AddComboBox(0, "bom", 3, "keep", -1, -1, false, false, false, false);
  // The lists 0 to 3 belong to the boxes made in the loop. AddComboBox must not make a second list
  // on top of the one its row already gets.
  EXPECT_EQ(c.FindControl(combo)->ListIndex, 4);  // one list, not two
  EXPECT_EQ(c.Lists().size(), 5u);
}

TEST(SettingsContainerValues, LineBreakBoxKeywords) {
  TSettingsContainer c;
  c.AddTab("t", "t", 0);
  const auto id = c.AddControl(sckLineBreakBox, 0, -1, "", true, "lb", -1, 4, "system", false, false);
  // Keywords are matched without regard to case or surrounding spaces, and the stored text is the
  // plain lower-case keyword.
  EXPECT_TRUE(c.SetValueFromStr(id, " CRLF ", false));
  EXPECT_EQ(c.GetValueInt(id, 0), 1310);
  EXPECT_EQ(c.GetValueStr(id, ""), "crlf");
  EXPECT_FALSE(c.SetValueFromStr(id, "newline", false));
  EXPECT_EQ(c.GetValueStr(id, ""), "crlf");
  EXPECT_TRUE(c.SetValue(id, "", 2028, false, 1));
  EXPECT_EQ(c.GetValueStr(id, ""), "ls");
  // Unlike an id combo box, this row accepts a number it has no keyword for and shows it as
  // "unknown".
  EXPECT_TRUE(c.SetValue(id, "", 77, false, 1));
  EXPECT_EQ(c.GetValueStr(id, ""), "unknown");
  struct Keyword {
    std::int32_t id;
    const char* key;
  } const keywords[] = {
      {2, "auto"}, {3, "keep"},       {4, "system"}, {5, "binary"}, {6, "rnl"},     {7, "nochar"}, {9, "tab"},
      {10, "lf"},  {11, "vt"},        {12, "ff"},    {13, "cr"},    {21, "nl"},     {29, "gs"},    {30, "rs"},
      {31, "us"},  {37, "lf_ebcdic"}, {85, "nel"},   {155, "eol"},  {1310, "crlf"}, {2028, "ls"},  {2029, "ps"},
  };
  // Goes from number to keyword for the complete table, so a changed or swapped entry names its id
  // in the failure.
  for (const Keyword& k : keywords) {
    EXPECT_TRUE(c.SetValue(id, "", k.id, false, 1));
    EXPECT_EQ(c.GetValueStr(id, ""), k.key) << k.id;
  }
}

TEST_F(ValuesTest, UserChangesAndTheirEvents) {
  // Inactive tab: stored, not reported.
  c.ControlValueChange(kReplacement, "12a", 0);
  EXPECT_EQ(c.GetValueStr(kReplacement, ""), "12a");
  EXPECT_TRUE(events.values.empty());
  c.SetTabActive(1, true);
  // Text that is not a number, such as "12a", is reported with this default as its integer. " 12 "
  // gives 12, while its text is passed on with the spaces.
  const std::int32_t defaultInt = c.FindControl(kReplacement)->DefaultInt;
  c.ControlValueChange(kReplacement, "12a", 0);
  c.ControlValueChange(kReplacement, " 12 ", 0);
  // For a flag the text is derived from the number, so the empty text becomes "0" in the event.
  c.ControlValueChange(kWarning, "", 0);
  c.ControlValueChange(kBom, "no", 2);
  c.ControlValueChange(kWriteCodePage, "utf8", kCodePageUtf8);
  EXPECT_EQ(events.values, (std::vector<ValueEvent>{{kReplacement, "12a", defaultInt, 0},
                                                    {kReplacement, " 12 ", 12, 0},
                                                    {kWarning, "0", 0, 0},
                                                    {kBom, "no", 2, 0},
                                                    {kWriteCodePage, "utf8", kCodePageUtf8, 0}}));
  EXPECT_EQ(c.GetValueInt(kReplacement, 0), 12);
  // Rows without a value and ids outside the list report nothing.
  events.values.clear();
  // Descriptions have no value to change, -1 is no row, and 42 lies beyond the ten rows.
  c.ControlValueChange(kDescription0, "x", 1);
  c.ControlValueChange(-1, "x", 1);
  c.ControlValueChange(42, "x", 1);
  EXPECT_TRUE(events.values.empty());
  // Only active tabs report, unless told otherwise.
  c.ExecuteValueChangeOnlyIfTabActive = false;
  c.ControlValueChange(kReadLineBreak, "lf", 0);
  EXPECT_EQ(events.values.size(), 1u);
}

TEST(SettingsContainerValues, TabReportingWhenInactive) {
  TSettingsContainer c;
  Recorder events;
  events.Attach(c);
  c.AddTab("quiet", "q", 0);
  // The last argument lets this tab report while it is inactive. The quiet tab reports nothing,
  // but its value is stored all the same.
  c.AddTab("loud", "l", 1, false, false, scTabTypeDefault, scTabContentDefault, 0, false, false, true);
  const auto quiet = c.AddEdit(0, "q", "", -1, -1, -1, false, -1);
  const auto loud = c.AddEdit(1, "l", "", -1, -1, -1, false, -1);
  c.ControlValueChange(quiet, "a", 0);
  c.ControlValueChange(loud, "b", 0);
  EXPECT_EQ(events.values, (std::vector<ValueEvent>{{loud, "b", 0, 0}}));
  EXPECT_EQ(c.GetValueStr(quiet, ""), "a");
}

TEST(SettingsContainerValues, RadioGroupsAndButtons) {
  TSettingsContainer c;
  Recorder events;
  events.Attach(c);
  // A label tab is active without a check box, so the changes below are reported without
  // SetTabActive.
  c.AddTab("t", "t", 0, true, false, scTabTypeLabel);
  const auto group = c.AddControl(sckRadioGroup, 0, -1, "", true, "mode", -1, 1, "fast", false, false);
  const auto fast = c.AddControl(sckRadioGroupButton, 0, -1, "Fast", false, "", -1, 0, "", false, false);
  const auto slow = c.AddControl(sckRadioGroupButton, 0, -1, "Slow", false, "", -1, 0, "", false, false);
  // Group and buttons are linked both ways: Members lists the buttons, and GroupIndex in each
  // button leads back to the group. The value itself sits in the group's row.
  c.EditControl(group)->Members = {fast, slow};
  for (auto [id, value, text] : {std::tuple{fast, 1, "fast"}, std::tuple{slow, 2, "slow"}}) {
    c.EditControl(id)->GroupIndex = group;
    c.EditControl(id)->ItemValueInt = value;
    c.EditControl(id)->ItemValueStr = text;
  }
  const auto single = c.AddControl(sckRadioButton, 0, -1, "Single", true, "single", -1, 0, "0", false, false);
  // A click in a radio group changes two buttons. The one that goes off is ignored, otherwise each
  // click would report twice.
  c.ControlValueChange(fast, "", 0);  // became unchecked
  EXPECT_TRUE(events.values.empty());
  // The button that goes on passes its item value to the group, so the event carries the group's
  // id with "slow" and 2, not the button's own id.
  c.ControlValueChange(slow, "", 1);
  EXPECT_EQ(events.values, (std::vector<ValueEvent>{{group, "slow", 2, 0}}));
  EXPECT_EQ(c.GetValueStr(group, ""), "slow");
  EXPECT_EQ(c.GetValueInt(group, 0), 2);
  // Looks up the number that belongs to a button's text without changing the current choice, which
  // is still "slow". A text that no button has returns the fallback.
  EXPECT_EQ(c.GetRadioGroupValue(group, "fast", -5), 1);
  EXPECT_EQ(c.GetRadioGroupValue(group, "medium", -5), -5);
  c.ControlValueChange(single, "", 0);
  EXPECT_EQ(events.values.size(), 1u);
  c.ControlValueChange(single, "", 1);
  EXPECT_EQ(events.values.back(), (ValueEvent{single, "1", 1, 0}));
}

TEST(SettingsContainerValues, ListBoxOrder) {
  TSettingsContainer c;
  Recorder events;
  events.Attach(c);
  c.AddTab("t", "t", 0);
  const auto box = c.AddControl(sckListBox, 0, -1, "", true, "order", -1, 0, "", false, false);
  TIntArray items;
  // Each entry of the list box is a row of its own. Its ItemValueStr is the name used in the
  // joined order text.
  for (const char* name : {"red", "green", "blue"}) {
    const auto item = c.AddControl(sckNothing39, 0, -1, name, false, "", -1, 0, "", false, false);
    c.EditControl(item)->ItemValueStr = name;
    items.push_back(item);
  }
  c.EditControl(box)->Members = items;
  // DefaultOptions holds the default order and Options the current one. Both start out the same
  // here.
  c.EditControl(box)->DefaultOptions = items;
  c.EditControl(box)->Options = items;
  EXPECT_EQ(c.JoinListOrder(box, true), "red|green|blue");
  // The result always holds each of the three items once. Named items come first in the order
  // given, and the rest follow in default order, so "blue" gives blue, red, green. A row id
  // written as text stands for its item too, and an empty text gives the default order.
  struct Case {
    std::string text;
    TIntArray expected;
  } const cases[] = {
      {"blue|red|green", {items[2], items[0], items[1]}},
      {"blue", {items[2], items[0], items[1]}},                 // completed with the missing ones
      {"green|nothing|green", {items[1], items[0], items[2]}},  // unknown and repeated ones dropped
      {std::to_string(items[2]), {items[2], items[0], items[1]}},
      {"", {items[0], items[1], items[2]}},
  };
  for (const Case& cs : cases) EXPECT_EQ(c.ParseListOrder(box, cs.text), cs.expected) << cs.text;
  ASSERT_TRUE(c.SetValueFromStr(box, "blue|green", false));
  EXPECT_EQ(c.JoinListOrder(box, false), "blue|green|red");
  // Stands for dragging by the user: the new order is stored and reported once, although this tab
  // was never activated. Setting the order from text above reported nothing.
  c.ListBoxRearranged(box, items);
  EXPECT_EQ(c.JoinListOrder(box, false), "red|green|blue");
  EXPECT_EQ(events.values.size(), 1u);
}

// A view that writes a value back while it is updating, as a widget's change signal would.
struct EchoingView : TSettingsContainerView {
  // UpdateControl writes through this pointer, so it has to be set before the container makes its
  // first update.
  TSettingsContainer* c = nullptr;
  std::vector<std::int32_t> updated;
  std::int32_t rowsBuilt = 0;
  void CreateRows() override { ++rowsBuilt; }
  void UpdateControl(std::int32_t id) override {
    updated.push_back(id);
    c->ControlValueChange(id, "echo", 0);
  }
};

TEST_F(ValuesTest, UpdatesAndResetsReportNothing) {
  EchoingView view;
  view.c = &c;
  c.SetView(&view);
  // Both tabs are made active so that an inactive tab cannot be the reason for the silence checked
  // below.
  c.SetTabActive(0, true);
  c.SetTabActive(1, true);
  c.UpdateControls();
  EXPECT_TRUE(view.updated.empty());  // no controls yet
  c.CreateControls();
  // The second call does nothing: the rows are built once, and each of the nine used rows is
  // updated once.
  c.CreateControls();
  EXPECT_EQ(view.rowsBuilt, 1);
  EXPECT_EQ(view.updated.size(), 9u);  // every used row
  // The view wrote "echo" back for every row during the update. Those calls are ignored, so
  // nothing is reported, and the check after this one shows that nothing was stored either.
  EXPECT_TRUE(events.values.empty());
  EXPECT_EQ(c.GetValueStr(kReplacement, ""), "?");

  ASSERT_TRUE(c.SetValueFromStr(kReplacement, "#", true));
  ASSERT_TRUE(c.SetValueFromStr(kBom, "no", false));
  events.activations.clear();
  // A reset puts back the default values, clears ValueSet and deactivates the tabs, and it does so
  // without any event, even though the view echoes.
  c.ResetToDefaults();
  EXPECT_EQ(c.GetValueStr(kReplacement, ""), "?");
  EXPECT_EQ(c.GetValueStr(kBom, ""), "keep");
  EXPECT_FALSE(c.FindControl(kReplacement)->ValueSet);
  EXPECT_FALSE(c.GetTabActive(0));
  EXPECT_TRUE(events.values.empty());
  EXPECT_TRUE(events.activations.empty());
}

TEST_F(ValuesTest, MemoDialogAndButtons) {
  TSettingsContainer memo;
  Recorder memoEvents;
  memoEvents.Attach(memo);
  memo.AddTab("Notes", "n", 0, true, false, scTabTypeLabel);
  const auto id = memo.AddControl(sckMemoWithLabel, 0, -1, "Text", true, "text", -1, 0, "hello", false, false);
  std::string title, text;
  memo.OnOpenMemoDialog = [&](std::int32_t, const std::string& t, std::int32_t, const std::string&,
                              const std::string& value) {
    title = t;
    text = value;
  };
  // Passes the row's caption as the title and its current text to the callback. The new text comes
  // back separately, through ApplyMemoText.
  memo.OpenMemoDialog(id, 10, "Mono");
  EXPECT_EQ(title, "Text");
  EXPECT_EQ(text, "hello");
  // Counts as a change by the user, so it is stored and also reported.
  memo.ApplyMemoText(id, "changed");
  EXPECT_EQ(memo.GetValueStr(id, ""), "changed");
  EXPECT_EQ(memoEvents.values, (std::vector<ValueEvent>{{id, "changed", 0, 0}}));
  // The id is handed on as it is: this container has only row 0, and the 3 still arrives.
  memo.ButtonClick(3);
  EXPECT_EQ(memoEvents.buttons, (std::vector<std::int32_t>{3}));
}

TEST_F(ValuesTest, CommandLineParameters) {
  TKeyValueArrayObj params;
  params.Add("enc", "utf-16le");
  params.Add("enc-read", "iso-8859-15");
  params.Add("enc", "ignored, only the first pair counts");
  params.Add("bom", "yes");
  params.Add("lb", "crlf");
  params.Add("other", "x");
  // Ties parameter names to row ids. A parameter without an entry here, such as "other", is
  // ignored and does not count as rejected, and a row whose parameter is absent keeps its value.
  static constexpr TSettingsParamBinding kBindings[] = {
      {"lb-read", kReadLineBreak}, {"lb", kWriteLineBreak},    {"enc-read", kReadCodePage},
      {"enc", kWriteCodePage},     {"enc-repl", kReplacement}, {"bom", kBom},
  };
  TStrArray rejected;
  EXPECT_TRUE(c.SetValuesFromParams(params, kBindings, false, &rejected));
  EXPECT_TRUE(rejected.empty());
  EXPECT_EQ(c.GetValueInt(kWriteCodePage, 0), CodePageNameToId("utf-16le", 0));
  EXPECT_EQ(c.GetValueInt(kReadCodePage, 0), CodePageNameToId("iso-8859-15", 0));
  EXPECT_EQ(c.GetValueInt(kBom, 0), 1);
  EXPECT_EQ(c.GetValueStr(kWriteLineBreak, ""), "crlf");
  EXPECT_EQ(c.GetValueStr(kReadLineBreak, ""), "auto");  // not given
  EXPECT_EQ(c.GetValueStr(kReplacement, ""), "?");

  TKeyValueArrayObj bad;
  bad.Add("enc", "utf-99");
  bad.Add("bom", "perhaps");
  bad.Add("enc-repl", "*");
  // One bad value does not stop the rest: "enc" and "bom" are listed as rejected and their rows
  // stay as they were, while "enc-repl" is still applied.
  EXPECT_FALSE(c.SetValuesFromParams(bad, kBindings, false, &rejected));
  EXPECT_EQ(rejected, (TStrArray{"enc", "bom"}));
  EXPECT_EQ(c.GetValueInt(kWriteCodePage, 0), CodePageNameToId("utf-16le", 0));
  EXPECT_EQ(c.GetValueStr(kReplacement, ""), "*");
}

TEST(SettingsKinds, TableDescribesTheUsedKinds) {
  EXPECT_EQ(SettingsControlKindInfo(sckEditWithLabel).Form, TSettingsValueForm::Text);
  EXPECT_EQ(SettingsControlKindInfo(sckCheckBox).Form, TSettingsValueForm::Flag);
  EXPECT_EQ(SettingsControlKindInfo(sckIdComboBoxWithLabel).Caption, TSettingsCaptionPlace::Label);
  EXPECT_EQ(SettingsControlKindInfo(sckCodePageChooser).Form, TSettingsValueForm::CodePage);
  EXPECT_EQ(SettingsControlKindInfo(sckAdvancedLineBreakChooser).Form, TSettingsValueForm::TextOnly);
  EXPECT_EQ(SettingsControlKindInfo(sckDescription).Form, TSettingsValueForm::None);
  // A number that names no kind, here 45 or a negative one, gives the entry for sckNothing39, so
  // callers get a usable description for these too.
  EXPECT_EQ(SettingsControlKindInfo(45).Kind, sckNothing39);
  EXPECT_EQ(SettingsControlKindInfo(-3).Kind, sckNothing39);
}

}  // namespace settings_container_test
}  // namespace orv
