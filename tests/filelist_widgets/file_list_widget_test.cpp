// The list view over the file list: rows and headers follow the model, reader results reach
// the records through the event loop (stale ones dropped after the list was emptied), drops
// add files and folders, and the folder search's progress window can stop the search.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <filesystem>

#include "common/test_util.h"
#include "controls/qt_env.h"
#include "filelist/file_list.h"
#include "filelist/widgets/file_list_widget.h"
#include "filelist/widgets/progress_window.h"

namespace orv {
namespace file_list_widget_test {

namespace fs = std::filesystem;

class FileListWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    char pattern[] = "/tmp/orv_listview_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    list.ReadOutTextInfo = true;
    list.SetDisplayColumnKinds({flvColName, flvColTextEncoding, flvColTextLineBreakType, flvColPath});
    view = std::make_unique<TFileListWidget>(list);
  }
  void TearDown() override {
    view.reset();
    fs::remove_all(dir);
  }
  std::string File(const std::string& name, std::string_view bytes) {
    const std::string path = dir + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    test::WriteBytes(path, bytes);
    return path;
  }
  // Lets the event loop hand the reader results over, as the running program does.
  void WaitForReaders() {
    for (int i = 0; i < 1000 && (!view->Readers().IsReadingIdle() || view->Readers().HasQueued()); ++i)
      QTest::qWait(5);
    QTest::qWait(2 * view->DrainDelay);
  }
  std::string Cell(int row, int column) {
    QAbstractItemModel* m = view->model();
    return m->data(m->index(row, column)).toString().toStdString();
  }

  std::string dir;
  TFileListView list;
  std::unique_ptr<TFileListWidget> view;
};

TEST_F(FileListWidgetTest, RowsHeadersAndReadTextsFollowTheModel) {
  const std::string a = File("a.txt", "one\r\ntwo\r\n");
  const std::string b = File("b.txt", "caf\xC3\xA9\n");
  list.AddFilesAndFolders({a, b}, {}, true);
  QAbstractItemModel* m = view->model();
  ASSERT_EQ(m->rowCount(), 2);  // at once, before anything is read
  ASSERT_EQ(m->columnCount(), 4);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString().toStdString(), list.ColumnInfos()[list.DisplayColumns[0]].Caption);
  WaitForReaders();
  const TStrArray expected[] = {{"a.txt", "US-ASCII", "CRLF", a}, {"b.txt", "UTF-8", "LF", b}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Cell(r, c), expected[r][c]) << "row " << r << " column " << c;

  // A new column set rebuilds the header with the model's captions and widths.
  list.SetDisplayColumnKinds({flvColPath, flvColName});
  ASSERT_EQ(m->columnCount(), 2);
  EXPECT_EQ(Cell(1, 0), b);
  EXPECT_EQ(view->horizontalHeader()->sectionSize(1), list.ColumnDisplayWidth(1, view->viewport()->width()));

  // A caption longer than its column's width widens the column to show it whole.
  list.SetColumnCaption(flvColName, 0, "A caption far longer than any default column width");
  QHeaderView* header = view->horizontalHeader();
  EXPECT_GE(header->sectionSize(1), header->sectionSizeHint(1));
  EXPECT_GT(header->sectionSize(1), list.ColumnDisplayWidth(1, view->viewport()->width()));
}

TEST_F(FileListWidgetTest, ColumnsFitTheirUsualCellTextsInEveryLanguage) {
  // Narrow columns as a window might define them; each must show its usual texts whole.
  list.ShowEncodingAlternatives = true;
  list.ClearColumns();
  const struct {
    TFileListViewColumnType kind;
    std::string widest;
  } cases[] = {{flvColStatus, "Not Modified"}, {flvColTextBOM, "Yes"}, {flvColTextEncoding, "US-ASCII/UTF-8"}};
  for (const auto& c : cases) list.AddColumn(c.kind, true, 20);
  QHeaderView* header = view->horizontalHeader();
  ASSERT_EQ(header->count(), 3);
  const auto needed = [&](const std::string& text) {
    return view->fontMetrics().horizontalAdvance(QString::fromStdString(text));
  };
  for (int place = 0; place < 3; ++place)
    EXPECT_GT(header->sectionSize(place), needed(cases[place].widest)) << cases[place].widest;

  // Texts of another language widen the columns when they are applied; errors with their
  // reasons are rare and may be cut.
  list.StatusTexts[2] = "Nicht ver\xC3\xA4ndert und noch l\xC3\xA4nger";
  list.StatusTexts[8] = std::string(200, 'x');
  list.StrRes.TxtNo = "Auf keinen Fall";
  list.ApplyColumns(true, false, false);
  EXPECT_GT(header->sectionSize(0), needed(list.StatusTexts[2]));
  EXPECT_LT(header->sectionSize(0), needed(list.StatusTexts[8]));
  EXPECT_GT(header->sectionSize(1), needed("Auf keinen Fall"));
}

TEST_F(FileListWidgetTest, EmptyingTheListWhileReadingDropsStaleResults) {
  TStrArray many;
  for (int i = 0; i < 300; ++i) many.push_back(File("old" + std::to_string(i) + ".txt", "\xD0\x96\xD0\x96\n"));
  list.AddFilesAndFolders(many, {}, true);
  list.ClearAll();
  const std::string fresh = File("fresh.txt", "plain\r\n");
  list.AddFilesAndFolders({fresh}, {}, true);
  WaitForReaders();
  ASSERT_EQ(view->model()->rowCount(), 1);
  EXPECT_EQ(Cell(0, 0), "fresh.txt");
  EXPECT_EQ(Cell(0, 1), "US-ASCII");
  EXPECT_EQ(Cell(0, 2), "CRLF");
}

TEST_F(FileListWidgetTest, DroppedPathsAddFilesAndSearchFolders) {
  const std::string a = File("a.txt", "x\n");
  File("sub/b.txt", "y\n");
  const QList<QUrl> urls = {QUrl::fromLocalFile(QString::fromStdString(a)),
                           QUrl::fromLocalFile(QString::fromStdString(dir + "/sub")),
                           QUrl::fromLocalFile(QString::fromStdString(dir + "/none.txt")),
                           QUrl("https://example.org/x.txt")};
  const TStrArray paths = LocalPathsOfUrls(urls);
  EXPECT_EQ(paths.size(), 3u);  // the web address is no local path
  view->AddDroppedPaths(paths);
  std::vector<std::string> names;
  for (const TFileListViewItem& item : list.Items()) names.push_back(item.Name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(FileListWidgetTest, DeleteKeyAndRemoveNotSelectedActOnTheViewsSelection) {
  TStrArray files;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) files.push_back(File(name, "x\n"));
  list.AddFilesAndFolders(files, {}, true);
  const auto names = [&] {
    std::vector<std::string> out;
    for (const TFileListViewItem& item : list.Items()) out.push_back(item.Name);
    return out;
  };
  ASSERT_EQ(names(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));
  view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  view->selectionModel()->select(view->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QTest::keyClick(view.get(), Qt::Key_Delete);
  EXPECT_EQ(names(), (std::vector<std::string>{"b.txt", "d.txt"}));
  EXPECT_EQ(view->model()->rowCount(), 2);
  EXPECT_EQ(view->SelectedCount(), 0);

  // Shift+Delete is no removal; with nothing selected, "not selected" empties the list.
  QTest::keyClick(view.get(), Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(names().size(), 2u);
  view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list.RemoveNotSelected();
  EXPECT_EQ(names(), (std::vector<std::string>{"d.txt"}));
}

TEST_F(FileListWidgetTest, SearchProgressWindowCanStopTheSearch) {
  for (int d = 0; d < 40; ++d) File("tree/d" + std::to_string(d) + "/f.txt", "x\n");
  int shown = 0;
  view->OnSearchProgressShown = [&shown](TFileSearchProgressWindow& window) {
    ++shown;
    EXPECT_EQ(window.RowCaption(prStatus)->text(), "Found:");
    window.Cancel();
  };
  list.AddFoldersEx(true, true, {dir + "/tree"});
  EXPECT_EQ(shown, 1);
  EXPECT_LT(list.GetFileCount(), 40);
  EXPECT_EQ(view->SearchProgress(), nullptr);  // gone once the search ended

  view->OnSearchProgressShown = nullptr;
  list.ClearAll();
  list.AddFoldersEx(true, true, {dir + "/tree"});
  EXPECT_EQ(list.GetFileCount(), 40);
}

}  // namespace file_list_widget_test
}  // namespace orv
