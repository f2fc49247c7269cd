// The list view over the file list: rows and headers follow the model, reader results reach
// the records through the event loop (stale ones dropped after the list was emptied), drops
// add files and folders, and the folder search's progress window can stop the search.
#include "filelist/widgets/file_list_widget.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "common/test_util.h"
#include "controls/accessible.h"
#include "controls/event_waits.h"
#include "controls/qt_env.h"
#include "filelist/file_list.h"
#include "filelist/widgets/progress_window.h"
#include "filelist_widgets/reader_waits.h"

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
  ASSERT_TRUE(test::WaitForReaders(*view));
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

// Before a file is read its text cells are blank, never "UNKNOWN" or an encoding guessed
// from nothing; the facts show once the reader has handed them over.
TEST_F(FileListWidgetTest, NoTextFactsAreShownBeforeTheFileIsRead) {
  const std::string a = File("a.txt", "one\r\ntwo\r\n");
  list.AddFilesAndFolders({a}, {}, true);
  // The hand-over runs from the event loop; none has run yet.
  ASSERT_FALSE(list.TextInfoOf(0)->Read);
  EXPECT_EQ(Cell(0, 1), " ");
  EXPECT_EQ(Cell(0, 2), " ");
  ASSERT_TRUE(test::WaitForReaders(*view));
  EXPECT_EQ(Cell(0, 1), "US-ASCII");
  EXPECT_EQ(Cell(0, 2), "CRLF");
}

// An image reader that holds its thread at the second image until the test releases it:
// the status of a reading in progress stays put however slow or fast the machine is.
class HeldSecondImage {
 public:
  void Read() {
    std::unique_lock lock(mutex_);
    ++calls_;
    changed_.notify_all();
    if (calls_ == 2) changed_.wait(lock, [this] { return released_; });
  }
  // False when no reader reached the second image within the hang bound.
  [[nodiscard]] bool WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(test::kHangBoundMs), [this] { return calls_ >= 2; });
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  int Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int calls_ = 0;
  bool released_ = false;
};

// While the readers work a line over the rows says what is read, in the list's words, and
// it goes when everything is read.
TEST_F(FileListWidgetTest, ReadingStatusShowsWhileReadersRun) {
  list.ReadOutTextInfo = false;
  list.ReadOutImageInfo = true;
  const auto held = std::make_shared<HeldSecondImage>();
  list.PropertyReaders.Image = [held](const std::string&, TFileListViewImageInfo& record) {
    held->Read();
    record.Width = 7;
  };
  list.StrRes.TxtImages = "Bilder";
  list.StrRes.TxtReadingOut = "<X> wird ausgelesen";
  view->resize(600, 300);
  view->show();
  TStrArray images;
  for (int i = 0; i < 24; ++i) images.push_back(File("p" + std::to_string(i) + ".png", "x"));
  // A failing check never leaves the reader held (the view's end would wait for it).
  struct ReleaseAtEnd {
    HeldSecondImage& held;
    ~ReleaseAtEnd() { held.Release(); }
  } releaseAtEnd{*held};
  list.AddFilesAndFolders(images, {}, true);
  // No event was handled yet: the first hand-over finds the reader at the second image.
  ASSERT_TRUE(held->WaitUntilHeld());
  ASSERT_TRUE(test::WaitUntil([&] { return view->ReadingStatus() != nullptr && view->ReadingStatus()->isVisible(); }));
  const std::string shown = view->ReadingStatus()->text().toStdString();
  EXPECT_EQ(shown, "Bilder (2/24) wird ausgelesen");
  EXPECT_EQ(view->ReadingStatus()->accessibleName().toStdString(), shown);
  // Inside the rows' area, at its bottom.
  const QRect area = view->viewport()->geometry();
  EXPECT_TRUE(area.contains(view->ReadingStatus()->geometry())) << area.width();
  held->Release();
  ASSERT_TRUE(test::WaitForReaders(*view));
  EXPECT_EQ(held->Calls(), 24);
  EXPECT_FALSE(view->ReadingStatus()->isVisible());
  // Several kinds at once, joined.
  TFileListViewReadingOutStatusInfoArray kinds = {{"Textdateien", 3, 10}, {"Bilder", 1, 24}};
  EXPECT_EQ(view->ReadingStatusText(kinds), "Textdateien (3/10), Bilder (1/24) wird ausgelesen");
}

// With ColumnAutoSize the columns are spread over the list's width again whenever it changes.
TEST_F(FileListWidgetTest, ColumnAutoSizeFollowsResizing) {
  view->show();
  list.SetColumnAutoSize(true);
  QHeaderView* header = view->horizontalHeader();
  for (const int width : {900, 1400, 700}) {
    view->resize(width, 300);
    test::ProcessPendingEvents();
    const int listWidth = view->viewport()->width();
    // The name and path columns: wider than their captions at every one of these widths.
    for (const int place : {0, 3})
      EXPECT_EQ(header->sectionSize(place), list.ColumnDisplayWidth(place, listWidth))
          << "width " << width << " place " << place;
  }
  // Off: the columns take their own widths and keep them whatever the list's width.
  list.SetColumnAutoSize(false);
  const int own = header->sectionSize(3);
  EXPECT_EQ(own, list.ColumnDisplayWidth(3, 0));
  view->resize(2000, 300);
  test::ProcessPendingEvents();
  EXPECT_EQ(header->sectionSize(3), own);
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
  list.RemoveAll();
  const std::string fresh = File("fresh.txt", "plain\r\n");
  list.AddFilesAndFolders({fresh}, {}, true);
  ASSERT_TRUE(test::WaitForReaders(*view));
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

// A dropped name is the file's own bytes, whatever their encoding: a Latin-1 name is not
// read as text (U+FFFD would name another file, which here exists).
TEST_F(FileListWidgetTest, DroppedNamesKeepTheirBytes) {
  const std::string latin1 = File("K\xF6ln.txt", "x\n");
  const std::string utf8 = File("K\xC3\xB6ln b.txt", "x\n");
  File("K\xEF\xBF\xBDln.txt", "other\n");
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"),
               QByteArray::fromStdString("file://" + dir + "/K%F6ln.txt\r\nfile://" + dir + "/K%C3%B6ln%20b.txt\r\n"));
  const TStrArray paths = LocalPathsOfUrls(data.urls());
  EXPECT_EQ(paths, (TStrArray{latin1, utf8}));
  view->AddDroppedPaths(paths);
  std::vector<std::string> names;
  for (const TFileListViewItem& item : list.Items()) names.push_back(item.Path);
  EXPECT_EQ(names, (std::vector<std::string>{latin1, utf8}));
}

TEST_F(FileListWidgetTest, DeleteKeysRemoveTheSelectedTheOthersOrAll) {
  TStrArray files;
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) files.push_back(File(name, "x\n"));
  const struct {
    Qt::KeyboardModifiers shift;
    bool enabled;
    std::vector<std::string> left;
  } cases[] = {
      {Qt::NoModifier, true, {"b.txt", "d.txt"}},
      {Qt::KeypadModifier, true, {"b.txt", "d.txt"}},  // the keypad's Delete
      {Qt::ShiftModifier, true, {"a.txt", "c.txt"}},
      {Qt::ControlModifier, true, {}},
      {Qt::ControlModifier | Qt::ShiftModifier, true, {"b.txt", "d.txt"}},
      {Qt::NoModifier, false, {"a.txt", "b.txt", "c.txt", "d.txt"}},
      {Qt::ControlModifier, false, {"a.txt", "b.txt", "c.txt", "d.txt"}},
  };
  for (const auto& c : cases) {
    list.RemoveAll();
    list.AddFilesAndFolders(files, {}, true);
    view->RemoveOnDeleteKey = c.enabled;
    for (const int row : {0, 2})
      view->selectionModel()->select(view->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(view.get(), Qt::Key_Delete, c.shift);
    std::vector<std::string> names;
    for (const TFileListViewItem& item : list.Items()) names.push_back(item.Name);
    EXPECT_EQ(names, c.left) << "modifiers " << c.shift.toInt() << " enabled " << c.enabled;
    EXPECT_EQ(view->model()->rowCount(), static_cast<int>(c.left.size()));
  }
  // With nothing selected, Shift+Delete keeps nothing.
  view->RemoveOnDeleteKey = true;
  list.RemoveAll();
  list.AddFilesAndFolders(files, {}, true);
  QTest::keyClick(view.get(), Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(list.GetFileCount(), 0);
}

TEST_F(FileListWidgetTest, ReadersReachEntriesSortedInFrontOfReadOnes) {
  // Sorted by name: files added later stand in front of those already read.
  list.AutoSortColumn = flvColName;
  TStrArray b, a;
  for (int i = 1; i <= 3; ++i) {
    b.push_back(File("b/b" + std::to_string(i) + ".txt", "b\r\nline\r\n"));
    a.push_back(File("a/a" + std::to_string(i) + ".txt", "a\xE4\nline\n"));
  }
  list.AddFilesAndFolders(b, {}, true);
  ASSERT_TRUE(test::WaitForReaders(*view));
  list.AddFilesAndFolders(a, {}, true);
  ASSERT_TRUE(test::WaitForReaders(*view));
  ASSERT_EQ(view->model()->rowCount(), 6);
  for (int r = 0; r < 6; ++r) {
    const bool isA = r < 3;
    EXPECT_EQ(Cell(r, 0), (isA ? "a" : "b") + std::to_string(r % 3 + 1) + ".txt");
    EXPECT_EQ(Cell(r, 2), isA ? "LF" : "CRLF") << Cell(r, 0);
    // Unread, a1 to a3 would keep the placeholder US-ASCII.
    if (isA) {
      EXPECT_NE(Cell(r, 1), "US-ASCII") << Cell(r, 0);
      EXPECT_EQ(Cell(r, 1), Cell(0, 1)) << Cell(r, 0);
    } else {
      EXPECT_EQ(Cell(r, 1), "US-ASCII") << Cell(r, 0);
    }
  }
}

// Sorted automatically by the line count, files added before anything is read stand in line
// count order once the readers are done, as a screen reader reads the rows.
TEST_F(FileListWidgetTest, AutomaticSortByReadFactsHoldsOnceReadingEnds) {
  list.SetDisplayColumnKinds({flvColName, flvColTextLineCount});
  list.AutoSortColumn = flvColTextLineCount;
  bool done = false;
  view->OnReadingDone = [&done] { done = true; };
  constexpr int kFiles = 300;
  TStrArray files;
  for (int i = 0; i < kFiles; ++i) {
    const int lines = (i * 97) % kFiles + 1;  // 1 to 300, each once, not in the names' order
    std::string text;
    for (int k = 0; k < lines; ++k) text += "line\n";
    files.push_back(File("f" + std::to_string(1000 + i) + ".txt", text));
  }
  list.AddFilesAndFolders(files, {}, true);
  ASSERT_TRUE(test::WaitUntil([&done] { return done; }));
  ASSERT_EQ(view->model()->rowCount(), kFiles);
  std::vector<long> shown;
  for (int r = 0; r < kFiles; ++r) shown.push_back(test::AccessibleCellText(view.get(), r, 1).toLong());
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
  EXPECT_EQ(std::set<long>(shown.begin(), shown.end()).size(), static_cast<std::size_t>(kFiles));
  EXPECT_GT(shown.front(), 0);
}

// A double-click on a row fires the list's event; it opens the entry only with
// OpenFileOnDoubleClick on (and only when its file exists).
TEST_F(FileListWidgetTest, DoubleClickFiresItsEventAndOpensWhenAsked) {
  const std::string a = File("a.txt", "a");
  const std::string b = File("b.txt", "b");
  list.AddFilesAndFolders({a, b}, {}, true);
  view->resize(600, 300);
  std::vector<std::string> opened, events;
  view->OpenWithDefaultProgram = [&opened](const std::string& path) { opened.push_back(path); };
  view->OnDblClickItem = [&events](std::int64_t index, std::int32_t, const std::string& path) {
    events.push_back(std::to_string(index) + " " + path);
  };
  const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
  struct Case {
    bool open;
    bool exists;
    std::vector<std::string> opened;
  };
  const Case cases[] = {{false, true, {}}, {true, true, {b}}, {true, false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.open) + std::to_string(c.exists));
    opened.clear();
    events.clear();
    list.OpenFileOnDoubleClick = c.open;
    if (!c.exists) fs::remove(b);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(events, (std::vector<std::string>{"1 " + b}));
  }
  // A double-click below the rows selects none: nothing happens.
  view->ClearSelection();
  events.clear();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, view->viewport()->height() - 2));
  EXPECT_TRUE(events.empty());
}

// Ctrl+A and Meta+A alone select every row and report it as the keys' selection does: the
// selection event once with the first row, the change of the selection once.
// Cells by point and by neighbourhood, with the columns' spans taken after the horizontal
// scroll, and the scrolling rule that brings a column into view.
TEST_F(FileListWidgetTest, CellLookupsAndScrollingToAColumn) {
  const std::string a = File("a.txt", "one\r\n"), b = File("b.txt", "two\n"), c = File("c.txt", "three\n");
  list.AddFilesAndFolders({a, b, c}, {}, true);
  ASSERT_TRUE(test::WaitForReaders(*view));
  view->show();
  QHeaderView* header = view->horizontalHeader();
  for (int place = 0; place < 4; ++place) header->resizeSection(place, 100);
  // A viewport 150 pixels wide over columns of 100 pixels each.
  view->resize(150 + view->width() - view->viewport()->width(), 200);
  QApplication::processEvents();
  ASSERT_EQ(view->viewport()->width(), 150);
  const int w = view->viewport()->width();
  QScrollBar* bar = view->horizontalScrollBar();
  const auto rowY = [this](int row) { return view->rowViewportPosition(row) + 2; };
  const auto expectCell = [this](const TFileListViewCellInfo& cell, std::int64_t row, std::int32_t place) {
    SCOPED_TRACE("row " + std::to_string(row) + " place " + std::to_string(place));
    ASSERT_EQ(cell.EntryIndex, row);
    EXPECT_EQ(cell.ListItem, row);
    EXPECT_EQ(cell.ID, list.Items()[static_cast<std::size_t>(row)].ID);
    ASSERT_EQ(cell.ColumnPosition, place);
    EXPECT_EQ(cell.ColumnInfoIndex, list.DisplayColumns[static_cast<std::size_t>(place)]);
    EXPECT_EQ(cell.Kind, list.ColumnInfos()[static_cast<std::size_t>(cell.ColumnInfoIndex)].ColType);
    EXPECT_EQ(cell.EditType, flvEditNone);
    EXPECT_EQ(cell.Text, Cell(static_cast<int>(row), place));
  };
  const auto expectNone = [](const TFileListViewCellInfo& cell) {
    EXPECT_EQ(cell.EntryIndex, -1);
    EXPECT_EQ(cell.ID, -1);
    EXPECT_EQ(cell.Kind, -1);
    EXPECT_EQ(cell.ColumnPosition, -1);
    EXPECT_EQ(cell.ColumnInfoIndex, -1);
    EXPECT_EQ(cell.ListItem, -1);
    EXPECT_EQ(cell.Text, "");
  };

  TFileListViewCellInfo cell = view->GetCellAt(120, rowY(1));
  expectCell(cell, 1, 1);
  EXPECT_EQ(cell.Kind, flvColTextEncoding);
  EXPECT_EQ(cell.Text, "US-ASCII");
  expectCell(view->GetCellRight(cell), 1, 2);
  expectCell(view->GetCellLeft(cell), 1, 0);
  expectCell(view->GetCellBelow(cell), 2, 1);
  expectNone(view->GetCellBelow(view->GetCellBelow(cell)));
  expectNone(view->GetCellLeft(view->GetFirstCellOfRow(0)));
  expectNone(view->GetCellRight(view->GetLastCellOfRow(2)));
  expectCell(view->GetFirstCellOfRow(2), 2, 0);
  expectCell(view->GetLastCellOfRow(2), 2, 3);
  EXPECT_EQ(view->GetLastCellOfRow(2).Text, c);
  expectNone(view->GetFirstCellOfRow(3));
  expectNone(view->GetCellAt(10, view->rowViewportPosition(2) + view->rowHeight(2) + 5));  // below the rows
  TFileListViewCellInfo cleared = cell;
  TFileListWidget::ClearCellInfo(cleared);
  expectNone(cleared);

  // The last column goes to the far right, the first to the far left; a column ending beyond
  // the view ends 50 pixels inside it; one beginning before the view starts at its left.
  view->ScrollToColumn(3);
  EXPECT_EQ(bar->value(), bar->maximum());
  view->ScrollToColumn(0);
  EXPECT_EQ(bar->value(), 0);
  view->ScrollToColumn(2);
  EXPECT_EQ(bar->value(), 200 + 100 - w + 50);
  view->ScrollToColumn(1);
  EXPECT_EQ(bar->value(), 100);
  // Spans are taken after the scroll: x 10 now lies in the second column.
  expectCell(view->GetCellAt(10, rowY(0)), 0, 1);
  QRect rect;
  view->GetCellRect(1, 2, rect, false);
  EXPECT_EQ(rect, view->visualRect(view->model()->index(1, 2)));
  EXPECT_EQ(rect.left(), 100);
  view->GetCellRect(1, 0, rect, true);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(rect.left(), 0);
  // No column of the list is editable: there is never an editor to end.
  view->EndCellEdit();
  EXPECT_FALSE(view->IsEditing());
}

TEST_F(FileListWidgetTest, SelectAllReportsTheSelection) {
  TStrArray files;
  for (const char* name : {"a", "b", "c"}) files.push_back(File(name, "x"));
  list.AddFilesAndFolders(files, {}, true);
  std::vector<std::string> events;
  int changes = 0;
  view->OnSelectFileListItem = [&events](std::int64_t index, bool selected, std::int32_t, const std::string& path) {
    events.push_back(std::to_string(index) + (selected ? "+" : "-") + fs::path(path).filename().string());
  };
  view->OnSelectionChange = [&changes] { ++changes; };
  struct Case {
    Qt::KeyboardModifiers modifiers;
    bool selectsAll;
  };
  const Case cases[] = {{Qt::ControlModifier, true},
                        {Qt::MetaModifier, true},
                        {Qt::ControlModifier | Qt::ShiftModifier, false},
                        {Qt::AltModifier, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.modifiers));
    view->ClearSelection();
    events.clear();
    changes = 0;
    QTest::keyClick(view.get(), Qt::Key_A, c.modifiers);
    EXPECT_EQ(view->SelectedCount(), c.selectsAll ? 3 : 0);
    EXPECT_EQ(events, c.selectsAll ? std::vector<std::string>{"0+a"} : std::vector<std::string>{});
    EXPECT_EQ(changes, c.selectsAll ? 1 : 0);
  }
  // A click selection reports its rows.
  view->ClearSelection();
  events.clear();
  view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(events, (std::vector<std::string>{"1+b"}));
}

TEST_F(FileListWidgetTest, SelectionFollowsItsEntriesThroughAnAutomaticSort) {
  list.AutoSortColumn = flvColName;
  list.AddFilesAndFolders({File("c.txt", "c"), File("e.txt", "e")}, {}, true);
  view->selectionModel()->setCurrentIndex(view->model()->index(1, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ASSERT_EQ(Cell(1, 0), "e.txt");
  // a.txt and d.txt sort in front of e.txt, b.txt too: e.txt moves from row 1 to row 4.
  list.AddFilesAndFolders({File("a.txt", "a"), File("d.txt", "d"), File("b.txt", "b")}, {}, true);
  ASSERT_EQ(Cell(4, 0), "e.txt");
  EXPECT_EQ(view->SelectedIndexes(), (TIntArray{4}));
  EXPECT_EQ(view->CurrentRow(), 4);
  list.RemoveSelected();
  std::vector<std::string> names;
  for (const TFileListViewItem& item : list.Items()) names.push_back(item.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));

  // Several selected entries, one run split apart by the sort.
  list.AutoSortOrder = soDescending;
  view->selectionModel()->clearSelection();
  for (const int row : {0, 1})  // a.txt, b.txt
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list.AddFilesAndFolders({File("bb.txt", "x")}, {}, true);  // d c bb b a
  names.clear();
  for (const std::int32_t row : view->SelectedIndexes()) names.push_back(list.Items()[row].Name);
  EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "a.txt"}));
}

TEST_F(FileListWidgetTest, SelectedRowsDroppedOnTheListMoveThere) {
  TStrArray files;
  for (const char* name : {"a", "b", "c", "d", "e"}) files.push_back(File(name, "x"));
  list.AddFilesAndFolders(files, {}, true);
  view->resize(400, 300);
  EXPECT_TRUE(view->dragEnabled());
  EXPECT_TRUE(view->acceptDrops());
  const auto names = [&] {
    std::string out;
    for (const TFileListViewItem& item : list.Items()) out += item.Name;
    return out;
  };
  const auto selectRows = [&](std::initializer_list<int> rows) {
    view->selectionModel()->clearSelection();
    for (const int row : rows)
      view->selectionModel()->select(view->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  const auto rowPoint = [&](int row) { return view->visualRect(view->model()->index(row, 0)).center(); };
  selectRows({0, 1});
  EXPECT_TRUE(view->DropSelectedRowsAt(rowPoint(3)));  // downwards: behind d
  EXPECT_EQ(names(), "cdabe");
  selectRows({4});
  EXPECT_TRUE(view->DropSelectedRowsAt(rowPoint(0)));  // upwards: in front of c
  EXPECT_EQ(names(), "ecdab");
  selectRows({0});
  EXPECT_TRUE(view->DropSelectedRowsAt(QPoint(5, view->viewport()->height() - 2)));  // below the rows
  EXPECT_EQ(names(), "cdabe");
  list.AllowItemRearranging = false;
  selectRows({0});
  EXPECT_FALSE(view->DropSelectedRowsAt(rowPoint(3)));
  EXPECT_EQ(names(), "cdabe");
}

TEST_F(FileListWidgetTest, ACutCellShowsItsWholeTextAsTooltip) {
  list.AddFilesAndFolders({File("short.txt", "x"), File(std::string(80, 'n') + ".txt", "x")}, {}, true);
  view->resize(600, 300);
  view->horizontalHeader()->resizeSection(0, 120);
  const QModelIndex shortCell = view->model()->index(0, 0);
  const QModelIndex longCell = view->model()->index(1, 0);
  EXPECT_TRUE(view->CutCellText(shortCell).isEmpty());
  EXPECT_EQ(view->CutCellText(longCell).toStdString(), std::string(80, 'n') + ".txt");
  view->horizontalHeader()->resizeSection(0, 2000);
  EXPECT_TRUE(view->CutCellText(longCell).isEmpty());
}

TEST_F(FileListWidgetTest, SearchProgressWindowSpeaksTheListsLanguage) {
  File("tree/f.txt", "x\n");
  TFileListViewStrRes& t = list.StrRes;
  t.TxtAddFiles = "Dateien hinzuf\xC3\xBCgen";
  t.TxtSearchFolder = "Ordner durchsuchen";
  t.TxtFound = "Gefunden";
  t.TxtLastFound = "Zuletzt gefunden";
  t.TxtCurrentFolder = "Aktueller Ordner";
  t.TxtSearchedFiles = "Durchsuchte Dateien";
  t.TxtSearchedFolders = "Durchsuchte Ordner";
  t.TxtCancel = "Abbrechen";
  for (const bool addFolders : {false, true}) {
    list.RemoveAll();
    list.AddFolders = addFolders;
    list.AddFoldersType = flvAddFoldersTypeSelf;
    std::vector<std::pair<std::string, std::string>> seen;
    view->OnSearchProgressShown = [&](TFileSearchProgressWindow& window) {
      seen = {{window.Window()->windowTitle().toStdString(), addFolders ? t.TxtSearchFolder : t.TxtAddFiles},
              {window.RowCaption(prStatus)->text().toStdString(), "Gefunden:"},
              {window.RowCaption(prCurrentFile)->text().toStdString(), "Zuletzt gefunden:"},
              {window.RowCaption(prCurrentFolder)->text().toStdString(), "Aktueller Ordner:"},
              {window.RowCaption(prSearchedFiles)->text().toStdString(), "Durchsuchte Dateien:"},
              {window.RowCaption(prSearchedFolders)->text().toStdString(), "Durchsuchte Ordner:"},
              {window.CancelButton()->text().toStdString(), "Abbrechen"}};
    };
    list.AddFoldersEx(true, true, {dir + "/tree"});
    ASSERT_EQ(seen.size(), 7u) << addFolders;
    for (const auto& [shown, expected] : seen) EXPECT_EQ(shown, expected) << addFolders;
  }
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
  list.RemoveAll();
  list.AddFoldersEx(true, true, {dir + "/tree"});
  EXPECT_EQ(list.GetFileCount(), 40);
}

}  // namespace file_list_widget_test
}  // namespace orv
