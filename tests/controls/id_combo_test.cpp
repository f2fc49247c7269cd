// ID combo box, the chooser with a value field (line-break and CSV forms), the line-break
// combo box.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "controls/advanced_line_break_combo_box.h"
#include "controls/csv_param_combo_box.h"
#include "controls/id_combo_box.h"
#include "controls/line_break_combo_box.h"
#include "qt_env.h"

namespace orv {
namespace id_combo_test {

// The start value -2 is neither a real id nor the -1 the box reports for no selection, so even an
// event carrying -1 leaves a trace.
struct TEvents {
  int selection = 0;
  int change = 0;
  std::string strId;
  std::int32_t intId = -2;
};

// Replaces both handlers of the box with ones that write into e by reference. Assigning e = {}
// later therefore resets the counts without wiring the box again.
void Watch(TIDComboBox& box, TEvents& e) {
  box.OnSelectionChange = [&e](QObject*, const std::string& s, std::int32_t i) {
    ++e.selection;
    e.strId = s;
    e.intId = i;
  };
  box.OnChange = [&e](QObject*) { ++e.change; };
}

TEST(IDComboBoxTest, NoneMarkerAndSelectionById) {
  test::App();
  TIDComboBox box;
  // No selection is a string of one NUL character rather than an empty one, because "" is a legal
  // id: the entry "Empty" below carries it and must stay distinguishable from nothing selected.
  EXPECT_EQ(box.SelectedStrId(), std::string(1, '\0'));
  EXPECT_EQ(box.SelectedIntId(), -1);
  EXPECT_TRUE(box.AllowEditing());
  TEvents e;
  Watch(box, e);
  box.AddItem("Keep", "keep", 3);
  box.AddItem("Yes", "yes", 1);
  box.AddItem("Empty", "", 7);
  EXPECT_EQ(box.currentIndex(), -1);  // adding never selects
  // An empty id is looked up like any other and finds the entry at index 2, so code must not take
  // "" to mean clear the selection.
  box.SetSelectedStrId("");
  EXPECT_EQ(box.SelectedIntId(), 7);
  EXPECT_EQ(box.currentIndex(), 2);
  box.SetSelectedIntId(1);
  EXPECT_EQ(box.SelectedStrId(), "yes");
  box.SetSelectedIntId(99);  // unknown: unchanged
  box.SetSelectedStrId("YES");
  EXPECT_EQ(box.SelectedIntId(), 1);
  // The same value again does not re-select, even when another entry shows.
  box.setCurrentIndex(0);
  e = {};
  // With signals blocked the visible row moves to index 2 while the stored ids stay at those of
  // "Keep" (3). Setting id 3 then equals the stored value, so the setter returns without moving
  // the row back to 0. This shows that the comparison is made with the stored id and not with the
  // current index.
  box.blockSignals(true);
  box.setCurrentIndex(2);
  box.blockSignals(false);
  box.SetSelectedIntId(3);
  EXPECT_EQ(box.currentIndex(), 2);
  EXPECT_EQ(e.change, 0);
  box.Clear();
  EXPECT_EQ(box.Count(), 0);
  EXPECT_EQ(box.SelectedStrId(), NoneStrId());
  // An empty box has no entry to give, so the call answers -1, the same value as an unset integer
  // id.
  EXPECT_EQ(box.SelectFirstItem(), -1);
}

TEST(IDComboBoxTest, UserChoiceRaisesBothEventsCodeNone) {
  test::App();
  TIDComboBox box;
  box.SetAllowEditing(false);
  TEvents e;
  Watch(box, e);
  box.AddItem("a", "a", 1);
  box.AddItem("b", "b", 2);
  // The result is the integer id of the entry (1), not its index (0). Like the id setters, the
  // call selects without raising OnChange.
  EXPECT_EQ(box.SelectFirstItem(), 1);
  EXPECT_EQ(e.change, 0);
  // A real key press takes the user's route through the widget, from index 0 to 1, and this route
  // has to raise both events once.
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_EQ(e.selection, 1);
  EXPECT_EQ(e.change, 1);
  EXPECT_EQ(e.strId, "b");
  EXPECT_EQ(box.SelectedIntId(), 2);
}

TEST(IDComboBoxTest, TypedTextKeepsIdsAndRaisesNothing) {
  test::App();
  TIDComboBox box;
  TEvents e;
  Watch(box, e);
  box.AddItem("one", "1", 1);
  box.SetSelectedIntId(1);
  // Typing alters only the shown text. The ids still name the entry last selected, so after "zz"
  // the text and the ids no longer describe the same thing.
  QTest::keyClicks(box.lineEdit(), "zz");
  EXPECT_EQ(box.SelectedIntId(), 1);
  EXPECT_EQ(box.SelectedStrId(), "1");
  EXPECT_EQ(e.change, 0);
  EXPECT_EQ(box.Count(), 1);  // typed text is never added
}

TEST(IDComboBoxTest, DeleteSelectsTheEntryNowAtThePlace) {
  test::App();
  // The row shown after a deletion is the removed index, capped at the new last one: removing
  // index 1 of three leaves 1, removing index 2 leaves 1. In the first case c (30) is selected and
  // a goes, so index 0 now holds b and the id becomes 20, although c still exists.
  struct Case {
    const char* what;
    int selectBefore, remove;
    int expectIndex, expectId, expectEvents;
  } cases[] = {
      // Whichever entry was selected, the one now at the place (or before it) is, with both
      // events.
      {"unselected before the selection", 2, 0, 0, 20, 1},
      {"unselected last entry", 0, 2, 1, 20, 1},
      {"unselected middle entry", 0, 1, 1, 30, 1},
      {"the selected middle entry", 1, 1, 1, 30, 1},
      {"the selected last entry", 2, 2, 1, 20, 1},
  };
  for (const Case& c : cases) {
    TIDComboBox box;
    box.AddItem("a", "a", 10);
    box.AddItem("b", "b", 20);
    box.AddItem("c", "c", 30);
    // Entry n carries the id 10 * (n + 1), so selectBefore 2 selects 30. Watching starts only
    // after this, so the counts hold nothing but what DeleteItem raises.
    box.SetSelectedIntId(10 * (c.selectBefore + 1));
    TEvents e;
    Watch(box, e);
    EXPECT_TRUE(box.DeleteItem(c.remove)) << c.what;
    EXPECT_EQ(box.currentIndex(), c.expectIndex) << c.what;
    EXPECT_EQ(box.SelectedIntId(), c.expectId) << c.what;
    EXPECT_EQ(e.selection, c.expectEvents) << c.what;
    EXPECT_EQ(e.change, c.expectEvents) << c.what;
  }
  TIDComboBox one;
  one.AddItem("a", "a", 5);
  one.SetSelectedIntId(5);
  TEvents e;
  Watch(one, e);
  // Index 1 is past the end of a list of one, so the call answers false and removes nothing.
  EXPECT_FALSE(one.DeleteItem(1));
  EXPECT_TRUE(one.DeleteItem(0));
  EXPECT_EQ(one.SelectedIntId(), 5);  // the old ids stay, nothing is raised
  EXPECT_EQ(e.change, 0);
  TIDComboBox dup;
  dup.AddItem("a", "x", 1);
  dup.AddItem("b", "y", 1);
  dup.AddItem("c", "x", 1);
  // Both ids must match, and every match goes: the entries at 0 and 2 are removed together, while
  // "y" with the same integer id stays. With no match left the second call answers false.
  EXPECT_TRUE(dup.DeleteItemById("x", 1));
  EXPECT_EQ(dup.Count(), 1);
  EXPECT_FALSE(dup.DeleteItemById("x", 1));
}

// Folded, the captions compare as d, ea, eb and _x, which gives the ids 4, 3, 2, 1. A plain byte
// comparison would put "Ea" first and the accented caption last. The underscore sorts after the
// letters.
TEST(IDComboBoxTest, SortFoldsCaseAndDiacritics) {
  test::App();
  TIDComboBox box;
  box.AddItem("_x", "u", 1);
  // The literal is split because a hex escape takes in every hex digit that follows it, and b is
  // one.
  box.AddItem("\xC3\xA9" "b", "e", 2);  // e acute
  box.AddItem("Ea", "E", 3);
  box.AddItem("d", "d", 4);
  box.SetSelectedIntId(1);
  TEvents e;
  Watch(box, e);
  box.SetSorted(true);
  ASSERT_EQ(box.Count(), 4);
  EXPECT_EQ(box.GetItemIntId(0), 4);
  EXPECT_EQ(box.GetItemIntId(1), 3);
  EXPECT_EQ(box.GetItemIntId(2), 2);
  EXPECT_EQ(box.GetItemIntId(3), 1);
  EXPECT_EQ(box.itemText(3), "_x");
  EXPECT_EQ(box.currentIndex(), 3);  // the selection follows its entry
  EXPECT_EQ(e.change, 0);
  box.AddItem("a", "a", 5);
  EXPECT_EQ(box.GetItemIntId(4), 5);  // later additions append
  // An entry added without a tag reports -1. The getters below accept an index past the end too
  // and answer -1 or an empty caption.
  EXPECT_EQ(box.GetItemTag(0), -1);
  EXPECT_EQ(box.GetItemIntId(9), -1);
  EXPECT_EQ(box.GetItemCaption(9), "");
  // Index 3 is the selected entry, so its new caption has to appear in the box's own text as well.
  box.SetItemCaption(3, "new");
  EXPECT_EQ(box.GetItemCaption(3), "new");
  EXPECT_EQ(box.currentText(), "new");
}

TEST(AdvancedLineBreakComboBoxTest, ValueOptionsKeepTheirValues) {
  test::App();
  TAdvancedLineBreakComboBox box;
  EXPECT_EQ(box.Count(), 15);
  EXPECT_EQ(box.SelectedStrId(), "crlf");
  box.SetItemOption(TAdvancedLineBreakComboBox::fCustomStr, true);
  EXPECT_EQ(box.SelectedIntId(), -1);  // a refill leaves nothing selected
  EXPECT_EQ(box.SelectedStrId(), NoneStrId());
  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };

  // The text is matched by its option prefix, ignoring case, and the rest goes to the value field.
  // SelectedStrId returns the spelling it was given until the user changes something.
  box.SetSelectedStrId("CUSTOMSTR-ab");
  EXPECT_EQ(box.SelectedIntId(), 110);
  EXPECT_EQ(box.SelectedStrId(), "CUSTOMSTR-ab");
  EXPECT_EQ(box.Edit()->text(), "ab");
  EXPECT_FALSE(box.Edit()->isHidden());
  EXPECT_EQ(changes, 0);

  box.Combo()->setCurrentIndex(1);  // LF
  EXPECT_EQ(box.SelectedStrId(), "lf");
  EXPECT_TRUE(box.Edit()->isHidden());
  EXPECT_EQ(changes, 1);
  // The value given through SelectedStrId returns with its option.
  box.Combo()->setCurrentIndex(box.Count() - 1);
  // After a choice in the list the id is rebuilt from the entry's own prefix and the remembered
  // value, so the capitals passed in earlier are gone.
  EXPECT_EQ(box.SelectedStrId(), "customstr-ab");
  EXPECT_EQ(box.Edit()->text(), "ab");
  // Choosing the entry above raised OnChange too, so the count restarts to measure the single
  // keystroke alone.
  changes = 0;
  QTest::keyClicks(box.Edit(), "c");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(box.SelectedStrId(), "customstr-abc");

  // Unlike the refill after SetItemOption, RefreshItems keeps both the selected option and the
  // typed value.
  box.RefreshItems();
  EXPECT_EQ(box.SelectedStrId(), "customstr-abc");
  EXPECT_EQ(box.Edit()->text(), "abc");
  EXPECT_EQ(box.SelectedIntId(), 110);

  box.SetCaseSensitiveStrIds(true);
  box.SetSelectedStrId("CUSTOMSTR-zz");  // no match with case
  EXPECT_EQ(box.SelectedStrId(), "customstr-abc");
}

TEST(AdvancedLineBreakComboBoxTest, CaptionsFromTheProcOrTheCodec) {
  test::App();
  TAdvancedLineBreakComboBox box;
  // The text already holds the default caption when the proc runs. Leaving it untouched keeps that
  // caption, as "AUTO" shows, and only id 10 is renamed.
  box.ItemTextProc = [](std::int32_t id, bool, std::string& text) {
    if (id == 10) text = "Line feed";
  };
  box.SetItemOptions(TAdvancedLineBreakComboBox::TFlags{true, false, false, true, false, false, false, false, true,
                                                        false, true, false});
  // Four of the twelve flags are set, yet six entries appear, so a single flag can bring in more
  // than one entry. Indexes must not be derived from flag positions.
  ASSERT_EQ(box.Count(), 6);
  EXPECT_EQ(box.Combo()->itemText(0), "AUTO");
  EXPECT_EQ(box.Item(0)->StrId, "auto");
  EXPECT_EQ(box.Combo()->itemText(2), "Line feed");
  EXPECT_EQ(box.Combo()->itemText(4), "Code Point(s):");
  EXPECT_EQ(box.Item(5)->StrId, "fixedlength-");
  EXPECT_EQ(box.Combo()->maxVisibleItems(), 6);
  box.SetSelectedStrId("fixedlength-72");
  EXPECT_EQ(box.SelectedIntId(), 130);
  EXPECT_EQ(box.Edit()->text(), "72");
}

// A visible separator is shown behind its name, as in "Comma ,", while space and tab show the name
// alone because the character itself could not be seen.
TEST(CSVParamComboBoxTest, CaptionsCarryTheirCharacters) {
  test::App();
  TCSVParamComboBox box;
  box.SetItemOption(TCSVParamComboBox::fCustomStr, true);
  ASSERT_EQ(box.Count(), 7);
  EXPECT_EQ(box.Combo()->itemText(0), "Comma ,");
  EXPECT_EQ(box.Combo()->itemText(4), "Space");
  EXPECT_EQ(box.Combo()->itemText(5), "Tab");
  EXPECT_EQ(box.Combo()->itemText(6), "Custom String:");
  box.SetSelectedStrId("semicolon");
  EXPECT_EQ(box.SelectedIntId(), 12);
  box.SetSelectedStrId("customstr-;;");
  EXPECT_EQ(box.SelectedStrId(), "customstr-;;");
  EXPECT_EQ(box.Edit()->text(), ";;");
}

TEST(LineBreakComboBoxTest, EntriesValueAndKeywords) {
  test::App();
  TLineBreakComboBox box;
  EXPECT_EQ(box.count(), 15);
  EXPECT_EQ(box.currentText().toStdString(), "CRLF - Windows, DOS, OS/2, CP/M, Symbian, Palm, Atari (U+000D + U+000A)");
  EXPECT_EQ(box.LineBreakAsIsoString(), "crlf");
  box.SetShowExtendedItems(false);
  // 21 belongs to the extended entries, which have just been switched off, so the box reads 1310,
  // the id of CRLF, instead of taking it.
  box.SetLineBreak(21);
  EXPECT_EQ(box.LineBreak(), 1310);
  box.SetItemOptions(true, true, true, false);
  ASSERT_EQ(box.count(), 6);
  EXPECT_EQ(box.itemText(0), "Auto Detect");
  EXPECT_EQ(box.itemText(2), "System");
  EXPECT_EQ(box.maxVisibleItems(), 6);
  box.SetLineBreakAsIsoString("lf");
  EXPECT_EQ(box.LineBreak(), 10);
  EXPECT_EQ(box.currentIndex(), 3);  // CRLF stays visibly selected
  // An unknown keyword is not ignored: the value turns from 10 into 4, "system". A caller that
  // wants to keep the old value must check the keyword first.
  box.SetLineBreakAsIsoString("xyz");
  EXPECT_EQ(box.LineBreak(), 4);
  EXPECT_EQ(box.LineBreakAsIsoString(), "system");
  box.SetLineBreak(2);
  EXPECT_EQ(box.LineBreakAsIsoString(), "auto");
  box.SetLineBreakAsIsoString("nochar");  // no keyword of the codec's reader
  EXPECT_EQ(box.LineBreak(), 4);
}

TEST(LineBreakComboBoxTest, UserChoiceAndRefresh) {
  test::App();
  TLineBreakComboBox box;
  int selections = 0, changes = 0;
  std::int32_t reported = 0;
  box.OnSelectionChange = [&](QObject*, std::int32_t id) {
    ++selections;
    reported = id;
  };
  box.OnChange = [&](QObject*) { ++changes; };
  box.SetLineBreak(13);
  EXPECT_EQ(changes, 0);
  // Down moves from 13 to the next entry, 21. Setting 13 by code raised nothing, so both counts
  // come from this key alone.
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_EQ(reported, 21);
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(changes, 1);
  box.ItemTextProc = [](std::int32_t id, bool, std::string& text) { text = "id " + std::to_string(id); };
  // The refresh asks the proc for each caption again and keeps 21 selected, without reporting a
  // change.
  box.RefreshItems();
  EXPECT_EQ(box.currentText(), "id 21");
  EXPECT_EQ(changes, 1);
}

}  // namespace id_combo_test
}  // namespace orv

namespace orv {
namespace id_combo_test {

TEST(AdvancedLineBreakComboBoxTest, HeightFollowsTheValueField) {
  test::App();
  gui::TWinControl owner;
  owner.resize(300, 200);
  auto* box = new TAdvancedLineBreakComboBox(&owner);
  gui::Props(box).SetAlign(gui::TAlign::alTop);
  box->SetItemOption(TAdvancedLineBreakComboBox::fCustomStr, true);
  // Lays the box out once before it is measured, so listOnly is the settled height of the list
  // without its value field.
  owner.SizeChanged();
  const int listOnly = box->height();
  box->SetSelectedStrId("customstr-x");
  // An option with a value adds a gap of 5 px and the field's preferred height. Choosing an entry
  // without one takes both away again.
  EXPECT_EQ(box->height(), listOnly + 5 + box->Edit()->sizeHint().height());
  box->Combo()->setCurrentIndex(0);
  EXPECT_EQ(box->height(), listOnly);
}

}  // namespace id_combo_test
}  // namespace orv

#include "textfiles/linebreaks.h"

namespace orv {
namespace id_combo_test {

// Every option's value text is one the codec reads back as that option, so a value loaded
// from a settings file shows unchanged and is written back unchanged.
TEST(AdvancedLineBreakComboBoxTest, ValueTextsAreTheCodecs) {
  test::App();
  TAdvancedLineBreakComboBox box;
  TAdvancedLineBreakComboBox::TFlags all;
  all.fill(true);
  box.SetItemOptions(all);
  ASSERT_EQ(box.Count(), 25);
  for (std::int32_t i = 0; i < box.Count(); ++i) {
    const TIDComboBoxWithEditItem& item = *box.Item(i);
    // A prefix alone is incomplete for options with a value. Fixed length needs a number, hence
    // "72", and the others get "ab".
    const std::string value = item.StrId + (item.HasValue ? (item.IntId == kLineBreakFixedLength ? "72" : "ab") : "");
    box.SetSelectedStrId(value);
    EXPECT_EQ(box.SelectedStrId(), value);
    EXPECT_EQ(box.SelectedIntId(), item.IntId) << value;
    LineBreakId id = 0;
    std::string custom;
    std::int32_t number = 0;
    // The text is split into an id, a custom string and a number, then joined again from exactly
    // those three. They are declared inside the loop, so no option can pass with a value left over
    // from the one before.
    EXPECT_TRUE(ParseLineBreakParamStr(value, id, custom, number)) << value;
    EXPECT_EQ(id, item.IntId) << value;
    std::string written;
    EXPECT_TRUE(FormatLineBreakParamStr(id, custom, number, written)) << value;
    EXPECT_EQ(written, value);
  }
}

}  // namespace id_combo_test
}  // namespace orv
