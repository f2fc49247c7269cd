// The list information window: sums per category and per format, the columns that depend
// on what was read, percentages, the total row and the copies of the tab shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <memory>

#include "common/test_util.h"
#include "temp_files.h"
#include "controls/qt_env.h"
#include "controls/virtual_list_view.h"
#include "filelist/file_list.h"
#include "filelist/widgets/file_list_widget.h"
#include "filelist/widgets/list_info_window.h"

namespace orv {
namespace list_info_window_test {

namespace fs = std::filesystem;
using Creator = TFileListViewListInfoCreator;

// Puts small temporary files into a list and checks what the creator makes of them: groups,
// totals, table cells and clipboard copies. Some tests call Collect or BuildWindow directly; the
// others open the window through the widget and drive it from the OnShowing hook, which has to be
// set before ShowListInformation is called. The fixture's list is set up in SetUp, and its options
// must be chosen before Add, because the tests read the results straight afterwards.
class ListInfoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // Without threads, the counts and text sums can be checked right after Add, with no waiting.
    list.UseThreads = false;
    // With these two options a folder is an entry of its own and its contents are not added, which
    // gives the single DIR entry below.
    list.AddFolders = true;
    list.AddFilesFromFolders = false;
  }
  void TearDown() override {
    // The hook is static and its lambdas hold references to a test's locals, so it must not
    // outlive the test.
    Creator::OnShowing = nullptr;
  }
  std::string File(const std::string& name, std::string_view bytes = "x") { return files.File(name, bytes); }
  void Add(const TStrArray& names, const TStrArray& folders = {}) { list.AddFilesAndFolders(names, folders, true); }
  std::vector<std::string> Headings(TVirtualListView& table) {
    std::vector<std::string> headings;
    for (int c = 0; c < table.model()->columnCount(); ++c)
      headings.push_back(table.model()->headerData(c, Qt::Horizontal).toString().toStdString());
    return headings;
  }
  std::string Cell(TVirtualListView& table, int row, int column) {
    return table.model()->data(table.model()->index(row, column)).toString().toStdString();
  }

  test::TTempFiles files;
  // Initialised from files, so it has to stay declared after it.
  const std::string dir = files.dir;
  TFileListView list;
};

TEST_F(ListInfoWindowTest, GroupsByCategoryAndByUpperCaseFormat) {
  list.ReadOutTextInfo = true;
  Add({File("a.txt", "one two\n"), File("B.TXT", "three\n"), File("c.png", "x"), File("d.txt", "four\n"),
       File("e.png", "yy")},
      {dir + "/sub"});
  fs::create_directories(dir + "/sub");
  ASSERT_EQ(list.GetFileCount(), 5);  // the folder did not exist yet
  Add({}, {dir + "/sub"});
  ASSERT_EQ(list.GetFileCount(), 6);

  Creator creator(list);
  creator.Grouping = Creator::kGroupByFormat;
  creator.Collect();
  std::map<std::string, std::int32_t> counts;
  // A map sorts by caption, so the comparison does not depend on the order of the groups. a.txt,
  // B.TXT and d.txt share one key, TXT, with a count of 3.
  for (const auto& g : creator.Groups()) counts[g.Caption] = g.Data.Count;
  EXPECT_EQ(counts, (std::map<std::string, std::int32_t>{{"DIR", 1}, {"PNG", 2}, {"TXT", 3}}));
  EXPECT_EQ(creator.Totals().Count, 6);
  std::int64_t size = 0, lines = 0, words = 0;
  for (int i = 0; i < list.GetFileCount(); ++i) {
    size += list.Items()[i].Size;
    // Entries without text information give null and add nothing to the expected sums.
    if (const TFileListViewTextInfo* t = list.TextInfoOf(i)) {
      lines += t->Lines;
      words += t->Words;
    }
  }
  // Keeps the comparisons below from passing with zeros on both sides: "one two", "three" and
  // "four" alone make 4 words.
  EXPECT_GE(words, 4);  // the texts were read
  EXPECT_EQ(creator.Totals().Size, size);
  EXPECT_EQ(creator.Totals().Lines, lines);
  EXPECT_EQ(creator.Totals().Words, words);

  creator.Reset();
  creator.Grouping = Creator::kGroupByCategory;
  creator.Collect();
  TIntStrArray sorted;
  // The groups must come in the same order as this list, not merely hold the same keys.
  list.GetCategoryList(true, sorted);
  ASSERT_EQ(creator.Groups().size(), sorted.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(creator.Groups()[i].Key, sorted[i].Int);
}

TEST_F(ListInfoWindowTest, WindowShowsTextColumnsOnlyWhenCharactersWereCounted) {
  Add({File("a.txt", "abc\n"), File("b.png", "x")});
  {
    // The block ends the window and its creator before the list is emptied below.
    Creator creator(list);  // nothing read: no duration or text columns
    std::unique_ptr<QDialog> window(creator.BuildWindow(nullptr));
    TVirtualListView& table = *Creator::TabTable(*window, 0);
    EXPECT_EQ(Headings(table), (std::vector<std::string>{list.ColumnTypeCaptions[flvColType], "Number",
                                                          list.ColumnTypeCaptions[flvColSize], "Percentage"}));
    EXPECT_EQ(window->width(), 480);
    // The total row is the last one, after the category rows.
    const int total = table.model()->rowCount() - 1;
    EXPECT_EQ(Cell(table, total, 0), "Total");
    EXPECT_EQ(Cell(table, total, 1), "2");
    EXPECT_EQ(Cell(table, total, 3), "100.00 %");
  }
  list.RemoveAll();
  list.ReadOutTextInfo = true;
  Add({File("a.txt", "abc\n"), File("b.png", "x")});
  Creator creator(list);
  std::unique_ptr<QDialog> window(creator.BuildWindow(nullptr));
  // The four columns from above plus three for the text counts; the window grows by 240 to make
  // room.
  EXPECT_EQ(Headings(*Creator::TabTable(*window, 0)).size(), 7u);
  EXPECT_EQ(window->width(), 480 + 240);
}

TEST_F(ListInfoWindowTest, PercentagesAreRoundedToHundredths) {
  Add({File("a.txt", "x"), File("b.png", "x"), File("c.png", "x")});
  Creator creator(list);
  std::unique_ptr<QDialog> window(creator.BuildWindow(nullptr));
  TVirtualListView& formats = *Creator::TabTable(*window, 1);
  std::map<std::string, std::string> shares;
  // Two of three entries are PNG: 66.666... rounds up to 66.67, while 33.333... rounds down to
  // 33.33.
  for (int row = 0; row < formats.model()->rowCount(); ++row) shares[Cell(formats, row, 0)] = Cell(formats, row, 3);
  EXPECT_EQ(shares, (std::map<std::string, std::string>{{"PNG", "66.67 %"}, {"TXT", "33.33 %"}, {"Total", "100.00 %"}}));
}

TEST_F(ListInfoWindowTest, CopyButtonsCopyTheTabShown) {
  Add({File("a.txt", "x"), File("b.png", "x")});
  std::vector<std::string> copies;
  Creator::OnShowing = [&](QDialog& window) {
    auto press = [&](const std::string& caption) {
      for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text().toStdString() == caption) b->click();
      // Runs after Close too, so copies ends with four entries, the last repeating the text copy.
      copies.push_back(QApplication::clipboard()->text().toStdString());
    };
    // The copies take the tab shown, so the format tab is chosen before any button is pressed.
    window.findChild<QTabWidget*>()->setCurrentIndex(1);
    press("Copy as CSV");
    press("Copy as TSV");
    press("Copy as Text");
    press("Close");
  };
  list.SetDisplayColumnKinds({flvColName});
  TFileListWidget view(list);
  view.ShowListInformation();
  ASSERT_EQ(copies.size(), 4u);
  // Position 0 means that the first line starts with the format tab's headings.
  EXPECT_EQ(copies[0].substr(0, copies[0].find('\n')).find(list.ColumnTypeCaptions[flvColExt] + ",Number,"), 0u)
      << copies[0];
  EXPECT_NE(copies[0].find("PNG,1,"), std::string::npos) << copies[0];
  EXPECT_NE(copies[1].find("TXT\t1\t"), std::string::npos) << copies[1];
  EXPECT_NE(copies[2].find("Total"), std::string::npos);
  EXPECT_NE(copies[2].find("100.00 %"), std::string::npos) << copies[2];
}

TEST_F(ListInfoWindowTest, FollowsTheListsReadingDirection) {
  Add({File("a.txt", "x")});
  list.SetDisplayColumnKinds({flvColName});
  TFileListWidget view(list);
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    view.setLayoutDirection(direction);
    bool shown = false;
    // Set anew in each pass, since it refers to this pass's shown and direction.
    Creator::OnShowing = [&](QDialog& window) {
      shown = true;
      EXPECT_EQ(window.layoutDirection(), direction);
      QPushButton* close = nullptr;
      QPushButton* copy = nullptr;
      // Any copy button will do for the comparison, so the last one found is kept. Left to right,
      // Close has the larger x; mirrored, the smaller.
      for (QPushButton* b : window.findChildren<QPushButton*>())
        (b->text() == "Close" ? close : copy) = b;
      ASSERT_TRUE(close != nullptr && copy != nullptr);
      // Close stands on the side where the reading ends.
      EXPECT_EQ(close->x() < copy->x(), direction == Qt::RightToLeft);
      TVirtualListView* table = Creator::TabTable(window, 0);
      ASSERT_NE(table, nullptr);
      EXPECT_EQ(table->layoutDirection(), direction);
      close->click();
    };
    view.ShowListInformation();
    // The checks above sit inside the hook, so this proves that they ran.
    EXPECT_TRUE(shown);
  }
}

}  // namespace list_info_window_test
}  // namespace orv
