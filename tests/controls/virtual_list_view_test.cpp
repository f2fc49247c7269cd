/*
 * Drives TVirtualListView through its public methods, its model and simulated mouse and key input,
 * and compares stored rows, shown texts, pixels and fired events with fixed expectations. Most
 * tests start from a fixture whose handlers append to one event log, so order, number and absence
 * of events are checked by comparing lists. Adding rows writes to that log too, which is why many
 * tests clear it after their setup. A second fixture builds on the first with editable columns for
 * in-place editing, and the last test replaces the stored rows by a row source.
 */
#include "controls/virtual_list_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/dates.h"
#include "core/paths.h"
#include "qt_env.h"

namespace orv {
namespace virtual_list_view_test {

// A list view with recorded events.
struct TListFixture {
  // Members are built in the order they are declared, so this one creates the application before
  // the view below; a widget cannot be built without it. It has to stay in front of the view.
  bool appReady = (test::App(), true);
  TVirtualListView view;
  std::vector<std::string> events;

  TListFixture() {
    view.resize(400, 300);
    // Only the first of the added rows is logged, and at(0) would throw if the handler came with
    // an empty list. A test that sets its own OnAddingDone replaces this one, and "added" then no
    // longer appears in the log.
    view.OnAddingDone = [this](TVirtualListView*, const TIntArray& rows) {
      events.push_back("added " + std::to_string(rows.at(0)));
    };
    view.OnDeletionDone = [this](TVirtualListView*) { events.push_back("deleted"); };
    view.OnChange = [this](TVirtualListView*) { events.push_back("change"); };
    view.OnSortingDone = [this](TVirtualListView*) { events.push_back("sorted"); };
    view.OnRearrangingDone = [this](TVirtualListView*) { events.push_back("rearranged"); };
    view.OnCellChangeDone = [this](TVirtualListView*) { events.push_back("celldone"); };
    view.OnCellChange = [this](TVirtualListView*, const TVirtualListViewCellInfo&, std::int32_t index, std::int32_t,
                               const std::string& oldText, const std::string& newText, bool&) {
      events.push_back("cell " + std::to_string(index) + " " + oldText + ">" + newText);
    };
  }
  // Column i reads text cell i and also has the column ID i, each 80 pixels wide, so pixel
  // positions in the tests can be worked out: column 1 covers 80 to 159 while the view is not
  // scrolled.
  void TextColumns(int n, TVirtualListViewEditType edit = vlvEditNone) {
    for (int i = 0; i < n; ++i)
      view.AddColumn(vlvColCustomStr, i, "c" + std::to_string(i), 80, i, taLeftJustify, edit, vlvFormatDefault, {});
  }
  // Reads the stored cells in row order, past the filter, the option names and the formats. Tests
  // on what the user sees use GetDisplayText or the model instead.
  std::vector<std::string> Column(int cell) const {
    std::vector<std::string> out;
    for (const auto& item : view.VirtualItems) out.push_back(item.StrCells.at(static_cast<std::size_t>(cell)));
    return out;
  }
  // The lines are those of the model, which differ from the row indexes while a filter is on.
  // Multiple selection is switched on before the lines are added, and stays on for the rest of the
  // test.
  void SelectLines(std::initializer_list<int> lines) {
    view.SetMultiSelect(true);
    view.clearSelection();
    for (int line : lines)
      view.selectionModel()->select(view.model()->index(line, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
};

using Strs = std::vector<std::string>;

TEST(VirtualListView, AddingStoresTextsByTheCellCountRuleAndFiresOnce) {
  TListFixture f;
  // The return value is the position in the list, 0, while the cell index 2 raises the number of
  // text cells to 3. A column without a type is refused with -1.
  EXPECT_EQ(f.view.AddColumn(vlvColCustomStr, 2, "x", 50, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {}), 0);
  EXPECT_EQ(f.view.StrColumnCount, 3);
  EXPECT_EQ(f.view.AddColumn(vlvColNone, 0, "x", 50, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {}), -1);
  f.view.AddItem(1, false, {"a", "b"}, {});
  f.view.AddItem(2, false, {"a", "b", "c", "d"}, {});  // longer than the cells: ignored
  // A list shorter than the cells is filled up with empty texts. One that is longer is dropped as
  // a whole and not cut, so the second row has three empty cells.
  EXPECT_EQ(f.view.VirtualItems[0].StrCells, (Strs{"a", "b", ""}));
  EXPECT_EQ(f.view.VirtualItems[1].StrCells, (Strs{"", "", ""}));
  EXPECT_EQ(f.events, (Strs{"added 0", "change", "added 1", "change"}));
  EXPECT_EQ(f.view.model()->rowCount({}), 2);

  // AddItemWithTag: one adding event, and the handler sees the tag already.
  f.events.clear();
  std::int32_t seenTag = -1;
  // The handler reads the tag at the moment it runs. Had the tag been set after the event, the
  // value seen would not be 7.
  f.view.OnAddingDone = [&](TVirtualListView* v, const TIntArray& rows) { seenTag = v->VirtualItems[rows[0]].Tag; };
  f.view.AddItemWithTag(3, 7, false, {"t"}, {});
  EXPECT_EQ(seenTag, 7);
  EXPECT_EQ(f.events, (Strs{"change"}));

  // Inside the update bracket nothing fires and the line count waits for EndUpdate.
  f.events.clear();
  // The new row must not show in the model's count before EndUpdate: it stays at 3 inside the
  // bracket and is 4 after it. EndUpdate makes up for none of the events held back.
  f.view.BeginUpdate();
  f.view.AddItem(4, false, {"u"}, {});
  EXPECT_EQ(f.view.model()->rowCount({}), 3);
  f.view.EndUpdate();
  EXPECT_EQ(f.view.model()->rowCount({}), 4);
  EXPECT_TRUE(f.events.empty());
}

TEST(VirtualListView, RightToLeftCellsKeepTheirTextsReadingDirection) {
  // A path in a right-to-left list reads as in a left-to-right one: the same picture at the
  // right edge, not with its leading "/" moved to the far end.
  const auto ink = [](Qt::LayoutDirection direction, TAlignment alignment) {
    // Returns the smallest rectangle around the dark pixels and the picture inside it. Comparing
    // the cut-out pictures rather than whole views makes the check independent of where the text
    // stands.
    TListFixture f;
    f.view.setLayoutDirection(direction);
    f.view.AddColumn(vlvColCustomStr, 0, "Path", 300, 0, alignment, vlvEditNone, vlvFormatDefault, {});
    f.view.AddItem(1, false, {"/tmp/a b/c.txt"}, {});
    const QImage image = f.view.viewport()->grab().toImage();
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 100) box = box.united(QRect(x, y, 1, 1));
    return std::make_pair(box, image.copy(box));
  };
  const auto ltr = ink(Qt::LeftToRight, taRightJustify);
  // Alignment is mirrored with the layout, so left-justified in a right-to-left list and
  // right-justified in a left-to-right one both end at the right edge and should give the same
  // picture.
  const auto rtl = ink(Qt::RightToLeft, taLeftJustify);
  ASSERT_FALSE(ltr.first.isEmpty());
  EXPECT_EQ(rtl.first.size(), ltr.first.size());
  EXPECT_TRUE(rtl.second == ltr.second);
  EXPECT_GT(rtl.first.left(), 200);  // at the right edge
}

TEST(VirtualListView, CaptionsStandAboveTheirValuesInBothDirections) {
  // The header's captions are aligned as the cells below them, also when mirrored.
  const auto inkSpan = [](const QImage& image) {
    // Without a dark pixel the span keeps last at -1, and the assertions after the grabs catch
    // this, so two empty pictures cannot pass as aligned.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 100) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    return std::make_pair(first, last);
  };
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (const TAlignment alignment : {taLeftJustify, taRightJustify}) {
      SCOPED_TRACE(std::to_string(direction) + " " + std::to_string(alignment));
      TListFixture f;
      f.view.setLayoutDirection(direction);
      f.view.AddColumn(vlvColCustomStr, 0, "Size", 300, 0, alignment, vlvEditNone, vlvFormatDefault, {});
      f.view.AddItem(1, false, {"26 Byte"}, {});
      const auto caption = inkSpan(f.view.horizontalHeader()->viewport()->grab().toImage());
      const auto value = inkSpan(f.view.viewport()->grab().toImage());
      ASSERT_GE(caption.second, 0);
      ASSERT_GE(value.second, 0);
      // Both start, or both end, within a few pixels of each other.
      const bool leftEdge = std::abs(caption.first - value.first) <= 6;
      // One matching edge is enough, since "Size" and "26 Byte" differ in width and can share one
      // side only. The six pixels allow for different margins in header and cells.
      const bool rightEdge = std::abs(caption.second - value.second) <= 6;
      EXPECT_TRUE(leftEdge || rightEdge) << caption.first << "-" << caption.second << " over " << value.first << "-"
                                         << value.second;
    }
}

TEST(VirtualListView, SixStringsAndInt64sAndFreeIds) {
  TListFixture f;
  f.TextColumns(6);
  f.view.AddColumn(vlvColCustomInt, 0, "n", 50, 9, taRightJustify, vlvEditNone, vlvFormatDefault, {});
  const std::string& none = TVirtualListView::kNone;
  // kNone leaves its cell empty, as does an empty text. Unlike AddItem, the two six-string methods
  // fire no event, which the empty log below checks.
  f.view.AddItemSixStrings(5, "1", "2", "3", none, "5", "6");
  f.view.AddItemSixStringsChecked(true, 3, "1", "", none, "4", none, "6");
  EXPECT_EQ(f.view.VirtualItems[0].StrCells, (Strs{"1", "2", "3", "", "", ""}));
  EXPECT_EQ(f.view.VirtualItems[1].StrCells, (Strs{"1", "", "", "4", "", "6"}));
  EXPECT_TRUE(f.view.VirtualItems[1].Checked);
  EXPECT_TRUE(f.events.empty());
  // Here lists that are too long are cut to the cells, not dropped as in AddItem: of two integers
  // the first is kept, of seven texts the first six. The integer needs more than 32 bits.
  f.view.AddItemWithInt64s(9, false, {5'000'000'000LL, 2}, {"x", "y", "z", "a", "b", "c", "cut"});
  EXPECT_EQ(f.view.VirtualItems[2].IntCells, (TInt64Array{5'000'000'000LL}));
  EXPECT_EQ(f.view.VirtualItems[2].StrCells[5], "c");
  // The rows have the IDs 5, 3 and 9, so the free ID is one above the highest, 10, although 1 is
  // not taken. A wished ID above the highest, such as 20, is returned unchanged.
  EXPECT_EQ(f.view.GetFreeID(1), 10);
  EXPECT_EQ(f.view.GetFreeID(20), 20);
  EXPECT_EQ(f.view.IndexOfID(3), 1);
  EXPECT_EQ(f.view.UpdateOrAddItem(77, false, {}, {}), -1);
  // ReplaceItem goes by row index, not by ID: 3 is refused because the rows end at 2, although a
  // row with the ID 3 exists. It would also succeed if the refused call above had added a fourth
  // row.
  EXPECT_FALSE(f.view.ReplaceItem(3, {"x"}, {}));
  EXPECT_TRUE(f.view.ReplaceItem(1, {"r"}, {1}));
  EXPECT_EQ(f.view.VirtualItems[1].StrCells[0], "r");
  // A shorter list overwrites just the cells it has texts for, so the fourth text survives.
  EXPECT_EQ(f.view.VirtualItems[1].StrCells[3], "4");
  f.view.Clear();
  EXPECT_EQ(f.view.GetFreeID(1), 1);
  // Reset drops the columns and the cell counts; a rebuilt list starts from column 0.
  f.view.AddItem(1, false, {"x"}, {});
  f.events.clear();
  // Reset has to bring the cell counts to 0 along with the columns. The next column uses integer
  // cell 1 and so makes two cells, which is why the list {4, 5} fits and is not dropped.
  f.view.Reset();
  EXPECT_EQ(std::make_tuple(f.view.GetItemCount(), f.view.StrColumnCount, f.view.IntColumnCount,
                            f.view.model()->columnCount({})),
            std::make_tuple(0, 0, 0, 0));
  EXPECT_TRUE(f.events.empty());
  EXPECT_EQ(f.view.AddColumn(vlvColCustomInt, 1, "n", 50, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {}), 0);
  f.view.AddItem(1, false, {}, {4, 5});
  EXPECT_EQ(f.view.VirtualItems[0].IntCells, (TInt64Array{4, 5}));
}

TEST(VirtualListView, DeletingHonoursShortcutsAndTheVetoForAll) {
  TListFixture f;
  f.TextColumns(1);
  for (int i = 0; i < 5; ++i) f.view.AddItem(i, false, {std::to_string(i)}, {});
  f.events.clear();
  f.view.DeleteSelected();  // nothing selected, no handler
  EXPECT_TRUE(f.events.empty());
  f.SelectLines({1, 3});
  // Rows 1 and 3 are meant as they stood before the call. Deleting from the front without
  // adjusting the second index would remove the wrong row. The two events come once for the whole
  // call, not per row.
  f.view.DeleteSelected();
  EXPECT_EQ(f.Column(0), (Strs{"0", "2", "4"}));
  EXPECT_EQ(f.events, (Strs{"deleted", "change"}));
  EXPECT_FALSE(f.view.HasSelection());

  // A veto for all on the first row keeps every row without asking again.
  int asked = 0;
  f.view.OnDeleteItem = [&](TVirtualListView*, std::int32_t, std::int32_t, std::int32_t, bool& can, bool& all) {
    ++asked;
    can = false;
    all = true;
  };
  f.events.clear();
  // The rows were left without a selection, so all three are up for deletion. The refusal with
  // "all" set ends the asking after the first, and "deleted" and "change" still fire although
  // nothing went.
  f.view.DeleteUnselected();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(f.view.GetItemCount(), 3);
  EXPECT_EQ(f.events, (Strs{"deleted", "change"}));

  f.view.OnDeleteItem = nullptr;
  // This gives two rows the ID 2, as AddItem does not refuse a repeated ID. DeleteItemsByID has to
  // remove both and not stop at the first.
  f.view.AddItem(2, false, {"2b"}, {});
  f.view.DeleteItemsByID(2);
  EXPECT_EQ(f.Column(0), (Strs{"0", "4"}));
  f.events.clear();
  f.view.DeleteUnselected();  // nothing selected: acts as Clear
  EXPECT_EQ(f.view.GetItemCount(), 0);
  EXPECT_EQ(f.events, (Strs{"deleted", "change"}));
}

TEST(VirtualListView, DraggingMovesTheSelectedRows) {
  struct Case {
    std::initializer_list<int> selected;
    int target;
    Strs expected;
  };
  const Case cases[] = {
      {{0, 1}, 4, {"2", "3", "4", "0", "1", "5"}},
      {{4}, 1, {"0", "4", "1", "2", "3", "5"}},
      {{1, 2}, -1, {"0", "3", "4", "5", "1", "2"}},
  };
  for (const Case& c : cases) {
    TListFixture f;
    f.TextColumns(1);
    for (int i = 0; i < 6; ++i) f.view.AddItem(i, false, {std::to_string(i)}, {});
    f.SelectLines(c.selected);
    f.events.clear();
    // Where the block lands depends on the direction: rows 0 and 1 dragged down to 4 end up behind
    // row 4, while row 4 dragged up to 1 comes to stand in front of row 1. A target of -1 moves
    // the block to the end.
    f.view.RearrangeSelectedTo(c.target);
    EXPECT_EQ(f.Column(0), c.expected) << "target " << c.target;
    EXPECT_EQ(f.events, (Strs{"rearranged", "change"}));
  }
}

TEST(VirtualListView, CheckBoxesToggleInTheFirst18PixelsOfEnabledRows) {
  TListFixture f;
  f.TextColumns(1);
  f.view.SetCheckboxes(true);
  ASSERT_EQ(f.view.Images.size(), 2u);
  EXPECT_TRUE(f.view.GetShowIcons());
  f.view.AddItem(1, false, {"a"}, {});
  f.view.AddItem(2, false, {"b"}, {});
  f.view.VirtualItems[1].Enabled = false;
  f.view.show();
  std::vector<std::string> checks;
  f.view.OnCheckItem = [&](TVirtualListView*, std::int32_t, bool on, std::int32_t row, std::int32_t id) {
    checks.push_back(std::to_string(row) + ":" + std::to_string(id) + (on ? "+" : "-"));
  };
  // The click heights are taken from the rows' rectangles once the view is shown, so the test does
  // not depend on the row height of the style.
  const int y0 = f.view.visualRect(f.view.model()->index(0, 0)).center().y();
  const int y1 = f.view.visualRect(f.view.model()->index(1, 0)).center().y();
  // The three clicks test the borders: x = 17 is the last pixel that toggles, 18 is already
  // outside, and the second row is disabled. Just the first may report, as row 0 with ID 1
  // switched on.
  QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, QPoint(17, y0));
  QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, QPoint(18, y0));
  QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, QPoint(5, y1));
  EXPECT_EQ(checks, (Strs{"0:1+"}));
  // Now a click anywhere in the row counts, so x = 60 switches the first row off again.
  f.view.CheckboxViaRow = true;
  QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, QPoint(60, y0));
  EXPECT_FALSE(f.view.VirtualItems[0].Checked);
  EXPECT_FALSE(f.view.VirtualItems[1].Checked);
  EXPECT_TRUE(f.view.model()->data(f.view.model()->index(0, 0), Qt::DecorationRole).isValid());
}

TEST(VirtualListView, KeysCopyPasteSelectAllAndDelete) {
  TListFixture f;
  f.TextColumns(1);
  for (int i = 0; i < 3; ++i) f.view.AddItem(i, false, {std::to_string(i)}, {});
  int copies = 0;
  int pastes = 0;
  f.view.OnCopy = [&](TVirtualListView*) { ++copies; };
  f.view.OnPaste = [&](TVirtualListView*) { ++pastes; };
  f.view.SetMultiSelect(true);
  // Ctrl+Shift+C must not count as a copy; together with the plain Ctrl+C after it the total is 1.
  QTest::keyClick(&f.view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(&f.view, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&f.view, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(pastes, 1);
  f.SelectLines({1});
  // Delete has to work with Shift held as well. Afterwards rows 0 and 2 are left, which Ctrl+A
  // then selects.
  QTest::keyClick(&f.view, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(f.Column(0), (Strs{"0", "2"}));
  QTest::keyClick(&f.view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(f.view.selectionModel()->selectedRows().size(), 2);
}

TEST(VirtualListView, ItemLimitAndFilter) {
  TListFixture f;
  f.TextColumns(1);
  f.view.AddColumn(vlvColCustomInt, 0, "n", 50, 9, taRightJustify, vlvEditNone, vlvFormatDefault, {});
  for (int i = 0; i < 5; ++i) f.view.AddItem(i, false, {"r" + std::to_string(i)}, {i % 2});
  f.events.clear();
  f.view.FilterRecs.push_back({2, 0, "", 1, 0, 0, 1});  // integer cell 0 equals 1
  f.view.SetFilterOn(true);
  EXPECT_EQ(f.view.FilteredIndexes, (TIntArray{1, 3}));
  EXPECT_EQ(f.view.model()->rowCount({}), 2);
  EXPECT_EQ(f.view.model()->data(f.view.model()->index(1, 0)).toString(), "r3");
  f.view.SetFilterOn(false);
  // The limit cuts the list once, from the end, and does not hold for later additions: the next
  // AddItem makes three rows. Filtering and cutting log nothing, so the log starts with that
  // addition.
  f.view.SetItemLimit(2);
  EXPECT_EQ(f.Column(0), (Strs{"r0", "r1"}));
  f.view.AddItem(9, false, {"more"}, {});
  EXPECT_EQ(f.view.GetItemCount(), 3);
  EXPECT_EQ(f.events, (Strs{"added 2", "change"}));
}

TEST(VirtualListView, OptionsAndFormatsGiveTheShownTexts) {
  TListFixture f;
  f.view.AddColumn(vlvColCustomStr, 0, "s", 50, 0, taLeftJustify, vlvEditNone, vlvFormatShowOption,
                   {" a = Apple", "b=Banana", "Cherry"});
  // An option may be written as key=name. The key and the blanks around it are removed from the
  // shown name, and an option without "=" is shown as it is.
  EXPECT_EQ(f.view.ColumnInfos()[0].Options, (Strs{"Apple", "Banana", "Cherry"}));
  // Integer options count from 0, so 2 is "three", while 3 and -1 have no option and show as
  // numbers. The percent format divides by 100, giving 123.45 for 12345. Leading zeros pad short
  // numbers and do not cut long ones.
  const struct {
    TVirtualListViewFormatType format;
    std::int64_t value;
    std::string shown;
  } ints[] = {
      {vlvFormatShowOption, 2, "three"},
      {vlvFormatShowOption, 3, "3"},
      {vlvFormatShowOption, -1, "-1"},
      {vlvFormat100To1Percent, 12345, "123.45 %"},
      {vlvFormat100To1Percent, 5, "0.05 %"},
      {vlvFormatLeadingZeros3, 7, "007"},
      {vlvFormatLeadingZeros3, 12345, "12345"},
      {vlvFormatLeadingZeros2, 7, "07"},
      {vlvFormatDefault, 5'000'000'000LL, "5000000000"},
      {vlvFormatFileDate, 0, ""},
      {vlvFormatMsToTime, 5000, FormatDuration("H:Mm:ss", 5.0)},
  };
  int index = 0;
  for (const auto& c : ints)
    f.view.AddColumn(vlvColCustomInt, index++, "i", 50, 0, taRightJustify, vlvEditNone, c.format,
                     {"one", "two", "three"});
  f.view.AddItem(1, false, {"b"}, {});
  f.view.AddItem(2, false, {"x"}, {});
  index = 0;
  // The entry at position n of the table fills integer cell n but is shown in list column n + 1,
  // because the text column comes first. So the file date is cell 9 in column 10, and the percent
  // value 12345 is in column 4.
  for (const auto& c : ints) f.view.VirtualItems[0].IntCells[index++] = c.value;
  EXPECT_EQ(f.view.GetDisplayText(0, 0), "Banana");
  // A stored text that is no key is shown unchanged. GetCellText returns the stored key "b", not
  // the option name "Banana".
  EXPECT_EQ(f.view.GetDisplayText(1, 0), "x");
  EXPECT_EQ(f.view.GetCellText(0, 0), "b");
  index = 1;
  for (const auto& c : ints) EXPECT_EQ(f.view.GetDisplayText(0, index++), c.shown) << "format " << c.format;
  // A packed date of 2021-03-04 10:20:30 shows a date and a time.
  f.view.VirtualItems[0].IntCells[9] = (41LL << 25) | (3 << 21) | (4 << 16) | (10 << 11) | (20 << 5) | 15;
  // The packed years count from 1980 and the seconds in steps of two, so 41 is 2021 and 15 is 30
  // seconds. Just the time is searched for here.
  EXPECT_NE(f.view.GetDisplayText(0, 10).find("10:20:30"), std::string::npos);
  // The user's short date and long time (without a zone), in the locale's own digits.
  f.view.VirtualItems[0].IntCells[9] = (39LL << 25) | (8 << 21) | (5 << 16) | (14 << 11) | (30 << 5);
  // The packed value set above is 2019-08-05 14:30:00, with 1980 + 39 as the year.
  const struct {
    const char* locale;
    std::string shown;
  } dates[] = {
      {"fi_FI", "5.8.2019 14.30.00"},
      {"de_DE", "05.08.19 14:30:00"},
      {"en_US", "8/5/19 2:30:00 PM"},
      {"ja_JP", "2019/08/05 14\u664230\u520600\u79D2"},
      // Arabic-Indic digits in the date and in the time; the date's marks stay.
      {"ar_EG", "\u0665\u200F/\u0668\u200F/\u0662\u0660\u0661\u0669 \u0662:\u0663\u0660:\u0660\u0660 \u0645"},
  };
  for (const auto& d : dates) {
    QLocale::setDefault(QLocale(QString::fromLatin1(d.locale)));
    const std::string shown = f.view.GetDisplayText(0, 10);
    // The default locale belongs to the whole process. It goes back to the C locale right after
    // the text is fetched, since the other expectations, such as a point in percents, rest on it.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(shown, d.shown) << d.locale;
  }
  // Percents take the user's decimal separator.
  QLocale::setDefault(QLocale(QLocale::German));
  const std::string german = f.view.GetDisplayText(0, 4);
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(german, "123,45 %");
}

TEST(VirtualListView, CellTextsCheckRowsAndKeep64BitIntegers) {
  TListFixture f;
  f.TextColumns(1);
  f.view.AddColumn(vlvColCustomInt, 0, "n", 50, 9, taRightJustify, vlvEditNone, vlvFormatDefault, {});
  f.view.AddItem(5, false, {"x"}, {3});
  EXPECT_FALSE(f.view.SetCellText(1, 0, "y"));
  EXPECT_FALSE(f.view.SetCellText(-1, 0, "y"));
  EXPECT_FALSE(f.view.SetCellText(0, 2, "y"));
  EXPECT_EQ(f.view.GetCellText(7, 0), "");
  // Blanks around the number are accepted, and the value is beyond 32 bits. "12a" below is refused
  // as a whole instead of being read as 12, and the cell keeps its number.
  EXPECT_TRUE(f.view.SetCellText(0, 1, " 6000000000 "));
  EXPECT_EQ(f.view.VirtualItems[0].IntCells[0], 6'000'000'000LL);
  EXPECT_FALSE(f.view.SetCellText(0, 1, "12a"));
  EXPECT_EQ(f.view.GetCellText(0, 1), "6000000000");

  f.view.VirtualItems[0].Tag = 7;
  f.view.VirtualItems[0].Checked = true;
  TStrArray2D table;
  // Each row begins with the ID, the tag and the checked mark, followed by the cells as text. This
  // is also the form that SetItemsFromStrArray2D reads back below.
  f.view.GetItemsAsStrArray2D(true, true, false, table);
  EXPECT_EQ(table, (TStrArray2D{{"5", "7", "1", "x", "6000000000"}}));
  table.push_back({"1", "2", "0", "short"});  // too short: skipped
  table.push_back({"zz", "3", "0", "y", "bad"});
  f.events.clear();
  f.view.SetItemsFromStrArray2D(true, true, table, true);
  // The old row is replaced, not added to: the table's first and last lines become the two rows.
  // In the last one the unreadable ID "zz" and integer "bad" both become 0. Loading a table is
  // expected to fire no event.
  ASSERT_EQ(f.view.GetItemCount(), 2);
  const TVirtualListViewItem& a = f.view.VirtualItems[0];
  EXPECT_EQ(std::make_tuple(a.ID, a.Tag, a.Checked, a.StrCells[0], a.IntCells[0]),
            std::make_tuple(5, 7, true, std::string("x"), std::int64_t{6'000'000'000LL}));
  EXPECT_EQ(f.view.VirtualItems[1].ID, 0);
  EXPECT_EQ(f.view.VirtualItems[1].IntCells[0], 0);
  EXPECT_TRUE(f.events.empty());
  f.view.GetItemsAsStrArray2D(false, false, true, table);
  EXPECT_EQ(table[0], (Strs{"c0", "n"}));
}

TEST(VirtualListView, ExportsQuoteSeparatorsQuotesAndLineBreaks) {
  TListFixture f;
  f.TextColumns(1);
  f.view.AddColumn(vlvColCustomInt, 0, "size", 50, 9, taRightJustify, vlvEditNone, vlvFormatFileSize, {});
  f.view.AddItem(1, false, {"a,b"}, {2048});
  f.view.AddItem(2, false, {"say \"hi\""}, {1});
  std::string text;
  // The tab is the separator here, so "a,b" needs no quotes, while a quote in the text is doubled
  // and the field enclosed. Lines are joined with CR LF, and none follows the last one.
  f.view.ExportTSV(true, false, text);
  EXPECT_EQ(text, "c0\tsize\r\na,b\t2048\r\n\"say \"\"hi\"\"\"\t1");
  f.view.ExportCSV(false, false, text);
  EXPECT_EQ(text, "\"a,b\",2048\r\n\"say \"\"hi\"\"\",1");
  // With the second flag the sizes are written as they are shown; without it the plain number is
  // written. The expected text is built with the formatting function itself, so it does not repeat
  // the wording of the units.
  f.view.ExportCSV(false, true, text);
  EXPECT_EQ(text, "\"a,b\"," + FormatByteSize(sizeTypeBestUnit, 3, true, 2048, true) + "\r\n\"say \"\"hi\"\"\"," +
                      FormatByteSize(sizeTypeBestUnit, 3, true, 1, true));
  // A lone LF or CR in a field (a file name may hold one) is quoted too.
  f.view.VirtualItems[0].StrCells[0] = "line\nbreak";
  f.view.VirtualItems[1].StrCells[0] = "cr\r";
  f.view.ExportTSV(false, false, text);
  EXPECT_EQ(text, "\"line\nbreak\"\t2048\r\n\"cr\r\"\t1");

  QLocale::setDefault(QLocale(QLocale::German));
  f.view.VirtualItems[0].StrCells[0] = "a,b";
  // Under the German locale the separator is a semicolon, so "a,b" is no longer quoted.
  f.view.ExportCSV(false, false, text);
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(text.substr(0, 10), "a,b;2048\r\n");

  f.view.VirtualItems[1].StrCells[0] = "say \"hi\"";
  // The plain text export pads each column to its widest text with two blanks between: 8 for say
  // "hi", 2, and 4 for size make the 14 signs of the rule. The fixed bottom row gets a rule of its
  // own above it, and here the last line does end with CR LF.
  f.view.FixedRowsBottom = 1;
  f.view.ExportTXT(true, false, text);
  EXPECT_EQ(text, "c0        size\r\n==============\r\na,b       2048\r\n==============\r\nsay \"hi\"     1\r\n");
}

TEST(VirtualListView, SortingByTypesDirectionsAndStability) {
  TListFixture f;
  f.TextColumns(2);
  f.view.AddColumn(vlvColCustomInt, 0, "n", 50, 9, taRightJustify, vlvEditNone, vlvFormatDefault, {});
  const Strs names = {"file10", "File2", "file2", "b", "a"};
  // The second text is the original row number, so it shows where a row came from. The integers
  // run against it, from 10 for row 0 down to 6 for row 4.
  for (int i = 0; i < 5; ++i) f.view.AddItem(i, false, {names[i], std::to_string(i)}, {10 - i});
  f.events.clear();
  // Natural, case ignored, stable: File2 and file2 keep their order.
  f.view.SortByColumn(vlvColCustomStr, 0);
  EXPECT_EQ(f.Column(0), (Strs{"a", "b", "File2", "file2", "file10"}));
  EXPECT_EQ(f.events, (Strs{"sorted", "change"}));
  // Natural order puts 2 before 10, and descending reverses it. But File2 stays in front of file2,
  // as equal keys keep their order in this direction too.
  f.view.SortByColumnDescending(vlvColCustomStr, 0);
  EXPECT_EQ(f.Column(0), (Strs{"file10", "File2", "file2", "b", "a"}));
  // Byte order without ignoring case: upper case first.
  f.view.SortIgnoreCase = false;
  f.view.SortType = vlvSortTypeAlphabetical;
  f.view.SortByColumn(vlvColCustomStr, 0);
  EXPECT_EQ(f.Column(0), (Strs{"File2", "a", "b", "file10", "file2"}));
  // This ends with the row that has the largest number, 10, at the bottom. The check on the fixed
  // row further down relies on this order.
  f.view.SortByColumn(vlvColCustomInt, 0);
  EXPECT_EQ(f.Column(1), (Strs{"4", "3", "2", "1", "0"}));
  // Sorts without effect fire nothing.
  f.events.clear();
  // Three ways to sort without effect: an integer cell that does not exist, a column type that is
  // none, and a handler that refuses.
  f.view.SortByColumn(vlvColCustomInt, 5);
  f.view.SortByColumn(vlvColNone, 0);
  f.view.OnSortColumn = [](TVirtualListView*, TVirtualListViewColumnType, std::int32_t, bool, bool& can) {
    can = false;
  };
  f.view.SortByColumn(vlvColCustomStr, 0);
  EXPECT_TRUE(f.events.empty());
  f.view.OnSortColumn = nullptr;
  // The fixed bottom row stays last.
  f.view.FixedRowsBottom = 1;
  f.view.SortByColumnDescending(vlvColCustomInt, 0);
  // The last row has the highest number, 10, and would lead a descending sort; as a fixed row it
  // is left out, and the others follow with 9, 8, 7 and 6.
  EXPECT_EQ(f.Column(1), (Strs{"1", "2", "3", "4", "0"}));
}

TEST(VirtualListView, StableSortKeepsEqualRunsInBothDirections) {
  TListFixture f;
  f.TextColumns(2);
  const Strs keys = {"b", "a", "b", "c", "a", "b", "a"};
  for (int i = 0; i < 7; ++i) f.view.AddItem(i, false, {keys[i], std::to_string(i)}, {});
  f.view.SortByColumn(vlvColCustomStr, 0);
  EXPECT_EQ(f.Column(1), (Strs{"1", "4", "6", "0", "2", "5", "3"}));
  // Simply turning the ascending result around would give 3, 5, 2, 0, 6, 4, 1. The groups change
  // places, but inside each the rows stay in the order in which they were added.
  f.view.SortByColumnDescending(vlvColCustomStr, 0);
  EXPECT_EQ(f.Column(1), (Strs{"3", "0", "2", "5", "1", "4", "6"}));
}

TEST(VirtualListView, DynamicColumnsAndOptionNamesGiveTheSortKeys) {
  TListFixture f;
  f.view.AddColumn(vlvColCustomStrDynamic, 0, "d", 50, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
  f.view.AddColumn(vlvColCustomInt, 0, "o", 50, 1, taLeftJustify, vlvEditNone, vlvFormatShowOption,
                   {"zebra", "apple", "mango"});
  for (int i = 0; i < 3; ++i) f.view.AddItem(10 + i, false, {"s" + std::to_string(i)}, {i});
  // The handler supplies the text from the row's ID, and may change the ID.
  f.view.OnFetchDynamicStrColumnContent = [](TVirtualListView*, std::int32_t, std::int32_t, std::int32_t& id,
                                             std::string& content) { content = std::to_string(100 - id) + content; };
  // The handler receives the stored text and the row's ID: 100 - 10 in front of "s0" gives "90s0".
  // GetCellText returns the stored text without it.
  EXPECT_EQ(f.view.GetDisplayText(0, 0), "90s0");
  EXPECT_EQ(f.view.GetCellText(0, 0), "s0");
  // The sort has to use the supplied texts 90s0, 89s1 and 88s2, which puts s2 first; the stored
  // texts would have left the order as it was.
  f.view.SortByColumn(vlvColCustomStrDynamic, 0);
  EXPECT_EQ(f.Column(0), (Strs{"s2", "s1", "s0"}));
  f.view.SortByColumn(vlvColCustomInt, 0);  // by the option texts: apple, mango, zebra
  EXPECT_EQ(f.view.GetDisplayText(0, 1) + f.view.GetDisplayText(1, 1) + f.view.GetDisplayText(2, 1), "applemangozebra");
  // With the names switched off the numbers count: descending 2, 1, 0 puts s2 first, where the
  // names would have put zebra, and so s0, first.
  f.view.SortIntOptionsByName = false;
  f.view.SortByColumnDescending(vlvColCustomInt, 0);
  EXPECT_EQ(f.Column(0), (Strs{"s2", "s1", "s0"}));
}

TEST(VirtualListView, CellGeometryAndSelectionEvents) {
  TListFixture f;
  // Four columns of 80 pixels need 320 in a view 200 wide, so there is something to scroll. Column
  // 2 starts at 160 and ends beyond the view.
  f.view.resize(200, 200);
  f.TextColumns(4);
  for (int i = 0; i < 3; ++i) f.view.AddItem(20 + i, false, {"x"}, {});
  f.view.show();
  // Right of the last column: the row, no column.
  const int y = f.view.visualRect(f.view.model()->index(1, 0)).center().y();
  TVirtualListViewCellInfo info = f.view.GetCellInfoAt(1000, y);
  EXPECT_EQ(std::make_tuple(info.RowIndex, info.ID, info.ListColumn), std::make_tuple(1, 21, -1));
  // x = 90 falls into column 1, which covers 80 to 159. Its content is empty because the rows were
  // added with one text and four columns.
  info = f.view.GetCellInfoAt(90, y);
  EXPECT_EQ(std::make_tuple(info.ListColumn, info.ColumnID, info.Content), std::make_tuple(1, 1, std::string()));
  // A column right of the view is scrolled into it.
  QRect rect;
  f.view.GetCellRect(2, 2, true, rect);
  EXPECT_GT(f.view.horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(f.view.viewport()->rect().contains(rect.topLeft()));
  f.view.EnsureColumnVisible(0);
  EXPECT_EQ(f.view.horizontalScrollBar()->value(), 0);

  std::vector<std::string> seen;
  f.view.OnSelectVirtualListItem = [&](TVirtualListView*, std::int32_t, bool on, std::int32_t row, std::int32_t id) {
    seen.push_back(std::to_string(row) + ":" + std::to_string(id) + (on ? "+" : "-"));
  };
  QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, QPoint(40, y));
  QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {},
                    QPoint(40, f.view.visualRect(f.view.model()->index(2, 0)).center().y()));
  // The second click reports the row that loses the selection before the one that gains it, each
  // with its row index and ID.
  EXPECT_EQ(seen, (Strs{"1:21+", "1:21-", "2:22+"}));
}

// Selected lines of the focused view take ColorHighlight, a system colour as the system's
// own; without the focus they look as the palette has them.
TEST(VirtualListView, SelectedLinesTakeColorHighlight) {
  TListFixture f;
  f.TextColumns(2);
  // The cells are empty, so the pixel at the centre shows the background and no part of a letter.
  f.view.AddItem(1, false, {"", ""}, {});
  f.view.show();
  // The window has to be active and the view focused before the first picture, since the colour is
  // expected with the focus only.
  QApplication::setActiveWindow(&f.view);
  f.view.setFocus();
  f.view.selectRow(0);
  const QPoint inside = f.view.visualRect(f.view.model()->index(0, 1)).center();
  const auto painted = [&] { return QColor(f.view.viewport()->grab().toImage().pixel(inside)); };
  const QPalette& palette = f.view.palette();
  // The lowest byte is the red part, so 0x0000FF is expected as pure red. The two system colours
  // are compared with the view's palette and not with fixed values, which differ from system to
  // system.
  struct Case {
    TGraphicsColor color;
    QColor shown;
  } cases[] = {{0x0000FF, QColor(255, 0, 0)},
               {clHighlight, palette.color(QPalette::Active, QPalette::Highlight)},
               {0x80000018, palette.color(QPalette::ToolTipBase)}};
  for (const Case& c : cases) {
    f.view.ColorHighlight = c.color;
    f.view.viewport()->update();
    EXPECT_EQ(painted(), c.shown) << std::hex << c.color;
  }
  // The last case left a system colour, so red is set again; it can then be told apart from the
  // palette colour that has to appear without the focus.
  f.view.ColorHighlight = 0x0000FF;
  f.view.clearFocus();
  QApplication::setActiveWindow(nullptr);
  EXPECT_NE(painted(), QColor(255, 0, 0));
}

TEST(VirtualListView, HeaderClicksAlternateOneDirectionFlag) {
  TListFixture f;
  f.TextColumns(2);
  for (int i = 0; i < 3; ++i) f.view.AddItem(i, false, {std::to_string(i), std::to_string(2 - i)}, {});
  f.view.HeaderClick(0);
  EXPECT_EQ(f.Column(0), (Strs{"0", "1", "2"}));
  f.view.HeaderClick(0);
  EXPECT_EQ(f.Column(0), (Strs{"2", "1", "0"}));
  // The clicks on column 0 went up, down and up again. The flag does not belong to the column, so
  // the first click on column 1 continues with descending.
  f.view.HeaderClick(0);
  f.view.HeaderClick(1);  // after an ascending sort another column sorts descending
  EXPECT_EQ(f.Column(1), (Strs{"2", "1", "0"}));
  // The next click would sort ascending and give 0, 1, 2, so the unchanged order proves that it
  // was ignored.
  f.view.AllowSortingColumnHeaders = false;
  f.view.HeaderClick(1);
  EXPECT_EQ(f.Column(1), (Strs{"2", "1", "0"}));
}

TEST(VirtualListView, ColumnAutoSizeModes) {
  TListFixture f;
  f.view.resize(430, 200);
  f.TextColumns(4);
  f.view.SetColumnAutoSize(vlvColAutoSizeEqualWidth);
  TIntArray widths;
  f.view.GetColumnWidths(widths);
  // The view is 430 wide and the columns share 400, so 30 pixels stay free. The last-column mode
  // below keeps the same reserve: 400 - 30 - 150 = 220.
  EXPECT_EQ(widths, (TIntArray{100, 100, 100, 100}));
  EXPECT_FALSE(f.view.ColumnWidthsAreDefault());
  f.view.SetColumnAutoSize(vlvColAutoSizeNone);
  f.view.ResetColumnWidths();
  EXPECT_TRUE(f.view.ColumnWidthsAreDefault());

  TListFixture g;
  g.view.resize(400, 200);
  g.view.AddColumn(vlvColCustomStr, 0, "a", 150, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
  g.view.AddColumn(vlvColCustomStr, 1, "b", 150, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
  g.view.SetColumnAutoSize(vlvColAutoSizeResizeLastCol);
  g.view.GetColumnWidths(widths);
  EXPECT_EQ(widths, (TIntArray{150, 220}));
  g.view.SetColumnWidths({300, 50});
  // Widths set by hand must survive this call. Filling up the last column again would give 400 -
  // 30 - 300 = 70 instead of the 50 expected.
  g.view.ApplyColumnLayout(false, true);
  g.view.GetColumnWidths(widths);
  EXPECT_EQ(widths, (TIntArray{300, 50}));
  g.view.SetColumnCaption(vlvColCustomStr, 1, "renamed");
  EXPECT_EQ(g.view.model()->headerData(1, Qt::Horizontal).toString(), "renamed");
}

// In-place editing.
struct TEditFixture : TListFixture {
  // Gives one column for each way of editing: a text field, none, a fixed drop-down list that
  // stores keys, and an editable drop-down over integer options. The IDs start at 100 and the
  // column IDs at 10, so mixing them up with positions makes a test fail. The log is cleared last,
  // as the added rows have written to it.
  TEditFixture() {
    view.AddColumn(vlvColCustomStr, 0, "name", 100, 10, taLeftJustify, vlvEditText, vlvFormatDefault, {});
    view.AddColumn(vlvColCustomStr, 1, "fixed", 60, 11, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
    view.AddColumn(vlvColCustomStr, 2, "kind", 80, 12, taLeftJustify, vlvEditDropDownList, vlvFormatShowOption,
                   {"a=Apple", "b=Banana"});
    view.AddColumn(vlvColCustomInt, 0, "level", 80, 13, taRightJustify, vlvEditDropDown, vlvFormatShowOption,
                   {"low", "high"});
    for (int i = 0; i < 4; ++i) view.AddItem(100 + i, false, {"n" + std::to_string(i), "f", "a"}, {0});
    view.show();
    events.clear();
  }
  // Returns null when no editor is open or the open one is no line edit; Combo does the same for
  // combo boxes. Tests fetch the editor anew after a move, as another cell may have another
  // editor.
  QLineEdit* Text() { return qobject_cast<QLineEdit*>(view.CellEditor()); }
  QComboBox* Combo() { return qobject_cast<QComboBox*>(view.CellEditor()); }
};

TEST(VirtualListViewEdit, DoubleClickOpensAnEditorOnTheCellAndLeavingCommits) {
  TEditFixture f;
  const QRect cell = f.view.visualRect(f.view.model()->index(1, 0));
  QTest::mouseDClick(f.view.viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_NE(f.Text(), nullptr);
  EXPECT_EQ(f.Text()->text(), "n1");
  EXPECT_EQ(f.Text()->geometry(), cell);
  EXPECT_EQ(f.view.CurrentCellInfo.ID, 101);
  EXPECT_EQ(f.view.CurrentCellInfo.ColumnID, 10);
  f.view.CommitCellEdit();  // unchanged: done and change, no cell change
  EXPECT_EQ(f.events, (Strs{"celldone", "change"}));
  f.events.clear();
  // CommitCellEdit stores the text but leaves the editor open, so the same edit can be committed a
  // second time. Escape is what closes it.
  f.Text()->setText("renamed");
  f.view.CommitCellEdit();
  EXPECT_EQ(f.view.VirtualItems[1].StrCells[0], "renamed");
  EXPECT_EQ(f.events, (Strs{"cell 1 n1>renamed", "celldone", "change"}));
  QTest::keyClick(f.Text(), Qt::Key_Escape);
  EXPECT_FALSE(f.view.IsEditing());

  // A double-click on a column that is not editable opens nothing.
  QTest::mouseDClick(f.view.viewport(), Qt::LeftButton, {}, f.view.visualRect(f.view.model()->index(1, 1)).center());
  EXPECT_FALSE(f.view.IsEditing());
  f.view.VirtualItems[2].Enabled = false;
  // A disabled row refuses the edit even when it is started from code and its column is editable.
  f.view.BeginCellEdit(f.view.CellInfoFor(2, 0));
  EXPECT_FALSE(f.view.IsEditing());
}

TEST(VirtualListViewEdit, CommitFindsItsRowAfterRowsMovedOrWentAway) {
  TEditFixture f;
  f.view.BeginCellEdit(f.view.CellInfoFor(2, 0));
  ASSERT_TRUE(f.view.IsEditing());
  f.view.DeleteItemsByID(100);  // does not close the edit
  // The edited row with ID 102 was at index 2 when the edit began. After the deletion and the sort
  // it is at index 1, so a commit by the remembered index would write into the row with ID 101.
  f.view.SortByColumnDescending(vlvColCustomStr, 0);
  f.Text()->setText("edited");
  f.view.CommitCellEdit();
  EXPECT_EQ(f.view.VirtualItems[f.view.IndexOfID(102)].StrCells[0], "edited");
  EXPECT_EQ(f.Column(0), (Strs{"n3", "edited", "n1"}));
  // The row is gone: nothing is written anywhere.
  f.view.DeleteItemsByID(102);
  f.events.clear();
  f.Text()->setText("lost");
  f.view.CommitCellEdit();
  EXPECT_EQ(f.Column(0), (Strs{"n3", "n1"}));
  EXPECT_TRUE(f.events.empty());
  // The editor is still open while the list shrinks to one row and then to none. The commit must
  // cope with an empty list and add nothing.
  f.view.SetItemLimit(1);
  f.view.SetItemLimit(0);
  f.view.CommitCellEdit();
  EXPECT_EQ(f.view.GetItemCount(), 0);
}

TEST(VirtualListViewEdit, OptionColumnsMapEditorTexts) {
  TEditFixture f;
  f.view.BeginCellEdit(f.view.CellInfoFor(0, 2));
  ASSERT_NE(f.Combo(), nullptr);
  EXPECT_FALSE(f.Combo()->isEditable());
  EXPECT_EQ(f.Combo()->currentText(), "Apple");
  // The editor offers the names, but the cell stores the key, so choosing Banana writes "b".
  f.Combo()->setCurrentIndex(1);
  f.view.CommitCellEdit();
  EXPECT_EQ(f.view.VirtualItems[0].StrCells[2], "b");
  f.view.CancelCellEdit();

  // An integer option column: a text that is no option leaves the cell unchanged.
  f.view.BeginCellEdit(f.view.CellInfoFor(0, 3));
  ASSERT_NE(f.Combo(), nullptr);
  EXPECT_EQ(f.Combo()->currentText(), "low");
  f.Combo()->setEditText("medium");
  // The refused text leaves the editor open, so the next line can go on in the same combo box with
  // a valid name, which is stored as its index 1.
  f.view.CommitCellEdit();
  EXPECT_EQ(f.view.VirtualItems[0].IntCells[0], 0);
  f.Combo()->setEditText("high");
  f.view.CommitCellEdit();
  EXPECT_EQ(f.view.VirtualItems[0].IntCells[0], 1);
  f.view.CancelCellEdit();

  // A text option column: a text that is no option text clears the cell.
  f.view.AddColumn(vlvColCustomStr, 3, "free", 80, 14, taLeftJustify, vlvEditDropDown, vlvFormatShowOption, {"k=Kiwi"});
  // The rows existed before the column was added, so this line relies on AddColumn having given
  // them a fourth text cell.
  f.view.VirtualItems[0].StrCells[3] = "k";
  f.view.BeginCellEdit(f.view.CellInfoFor(0, 4));
  f.Combo()->setEditText("Melon");
  f.view.CommitCellEdit();
  EXPECT_EQ(f.view.VirtualItems[0].StrCells[3], "");
}

TEST(VirtualListViewEdit, InitHandlerRefusesOrAppliesWithoutEditor) {
  TEditFixture f;
  // The handler is asked before an editor opens and may replace the starting value. kNone as the
  // value refuses the edit, without an event.
  f.view.OnCellChangeInit = [](TVirtualListView*, const TVirtualListViewCellInfo&, std::int32_t, std::int32_t,
                               std::string& value, bool&, bool&) { value = TVirtualListView::kNone; };
  f.view.BeginCellEdit(f.view.CellInfoFor(0, 0));
  EXPECT_FALSE(f.view.IsEditing());
  EXPECT_TRUE(f.events.empty());
  f.view.OnCellChangeInit = [](TVirtualListView*, const TVirtualListViewCellInfo&, std::int32_t, std::int32_t,
                               std::string& value, bool&, bool& show) {
    // With show set to false the value is stored at once and the usual cell change events fire, so
    // a handler can bring its own way of asking for the value.
    value = "direct";
    show = false;
  };
  f.view.BeginCellEdit(f.view.CellInfoFor(0, 0));
  EXPECT_FALSE(f.view.IsEditing());
  EXPECT_EQ(f.view.VirtualItems[0].StrCells[0], "direct");
  EXPECT_EQ(f.events, (Strs{"cell 0 n0>direct", "celldone", "change"}));
}

TEST(VirtualListViewEdit, EnterAndTabMoveToTheNextEditableCell) {
  TEditFixture f;
  f.view.BeginCellEdit(f.view.CellInfoFor(0, 0));
  f.Text()->setText("x");
  // Return commits the text and opens the editor one row down in the same column.
  QTest::keyClick(f.Text(), Qt::Key_Return);
  EXPECT_EQ(f.view.VirtualItems[0].StrCells[0], "x");
  ASSERT_TRUE(f.view.IsEditing());
  EXPECT_EQ(f.view.CurrentCellInfo.RowIndex, 1);
  EXPECT_EQ(f.view.CurrentCellInfo.ListColumn, 0);
  QTest::keyClick(f.view.CellEditor(), Qt::Key_Tab);  // skips the fixed column
  EXPECT_EQ(f.view.CurrentCellInfo.ListColumn, 2);
  // Starting from column 2 of row 1, Tab goes to column 3 and then on to row 2, column 0.
  // Shift+Tab goes the same way back.
  QTest::keyClick(f.view.CellEditor(), Qt::Key_Tab);
  QTest::keyClick(f.view.CellEditor(), Qt::Key_Tab);  // wraps to the next row
  EXPECT_EQ(std::make_pair(f.view.CurrentCellInfo.RowIndex, f.view.CurrentCellInfo.ListColumn), std::make_pair(2, 0));
  QTest::keyClick(f.view.CellEditor(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(std::make_pair(f.view.CurrentCellInfo.RowIndex, f.view.CurrentCellInfo.ListColumn), std::make_pair(1, 3));
  // Enter on the last row commits and closes.
  f.view.CancelCellEdit();
  f.view.BeginCellEdit(f.view.CellInfoFor(3, 0));
  QTest::keyClick(f.Text(), Qt::Key_Return);
  EXPECT_FALSE(f.view.IsEditing());
  // Clearing closes an open edit.
  f.view.BeginCellEdit(f.view.CellInfoFor(0, 0));
  f.view.Clear();
  EXPECT_FALSE(f.view.IsEditing());
}

// A row source: the owner's own records, read in place.
class TSquares : public TVirtualListRowSource {
 public:
  std::int32_t RowCount() const override { return 100000; }
  // The multiplication is done in 64 bits, because 99999 * 99999 = 9999800001 does not fit into
  // 32.
  std::string CellText(std::int32_t row, std::int32_t column) const override {
    return column == 0 ? "row " + std::to_string(row) : std::to_string(std::int64_t{row} * row);
  }
  bool RowChecked(std::int32_t row) const override { return row == checked; }
  // One row at most is checked, and -1 stands for none. Switching off any row clears the mark,
  // whichever row had it.
  void SetRowChecked(std::int32_t row, bool on) override { checked = on ? row : -1; }
  // Records the request and reports success without reordering anything; the test looks just at
  // the column and direction that arrive here.
  bool SortByListColumn(std::int32_t column, bool descending) override {
    sorts.push_back(std::to_string(column) + (descending ? "-" : "+"));
    return true;
  }
  std::int32_t checked = -1;
  std::vector<std::string> sorts;
};

TEST(VirtualListView, RowSourceIsReadInPlace) {
  TListFixture f;
  f.TextColumns(2);
  TSquares source;
  // The source stays the property of the caller and has to live as long as the view reads it. Here
  // it is destroyed before the fixture, so the test detaches it with a null pointer at the end,
  // after which the view has no rows.
  f.view.SetRowSource(&source);
  EXPECT_EQ(f.view.model()->rowCount({}), 100000);
  EXPECT_EQ(f.view.model()->data(f.view.model()->index(99999, 1)).toString(), "9999800001");
  f.view.HeaderClick(1);
  f.view.HeaderClick(1);
  EXPECT_EQ(source.sorts, (Strs{"1+", "1-"}));
  f.view.SetCheckboxes(true);
  f.view.show();
  QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {},
                    QPoint(5, f.view.visualRect(f.view.model()->index(2, 0)).center().y()));
  EXPECT_EQ(source.checked, 2);
  f.view.SetRowSource(nullptr);
  EXPECT_EQ(f.view.model()->rowCount({}), 0);
}

}  // namespace virtual_list_view_test
}  // namespace orv
