// The pictures in front of the rows (file icons and check boxes) and the properties of
// entries, from the popup menu too.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <filesystem>
#include <memory>

#include "controls/qt_env.h"
#include "filelist/file_list.h"
#include "filelist/widgets/file_list_widget.h"
#include "filelist/widgets/file_properties_window.h"
#include "temp_files.h"

namespace orv {
namespace add_switches_test {

namespace fs = std::filesystem;
using W = TFileListWidget;

// The tests run a real TFileListWidget over a TFileListView that SetUp() fills with two files and
// one folder. What a row shows is read back through the model's decoration role, and mouse clicks
// are sent to the viewport. The hooks ShellQuery, OnCheckFileItem and ShowPropertiesOf let a test
// supply or record what the widget asks for or reports. Rows are mostly looked up by name, so few
// checks depend on the order of the entries.
class AddSwitchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    list.SetDisplayColumnKinds({flvColName, flvColPath});
    list.ShowFileSearchProgressDialog = false;
    // With these three settings the folder passed below becomes one entry itself and its files are
    // not read in, which gives three rows: a.txt, b.png and sub. They have to be set before the
    // adding call.
    list.AddFolders = true;
    list.AddFoldersType = flvAddFoldersTypeSelf;
    list.AddFilesFromFolders = false;
    list.AddFilesAndFolders({File("a.txt", "text\n"), File("b.png")}, {dir + "/sub"}, true);
    view = std::make_unique<TFileListWidget>(list);
    view->resize(500, 300);
    view->show();
  }
  std::string File(const std::string& name, std::string_view bytes = "x") { return files.File(name, bytes); }
  // The picture in front of a row, null without one.
  QPixmap Picture(int row) {
    // A role without a value converts to a null pixmap, so callers can test with isNull().
    return view->model()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>();
  }
  int Row(const std::string& name) {
    // The first entry of that name wins; -1 means there is none.
    for (int i = 0; i < list.GetFileCount(); ++i)
      if (list.Items()[static_cast<std::size_t>(i)].Name == name) return i;
    return -1;
  }
  void Select(std::initializer_list<int> rows) {
    // The select calls below only add to the selection, so the old one has to be cleared first.
    view->selectionModel()->clearSelection();
    for (int row : rows)
      view->selectionModel()->select(view->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Icons of one colour per query, so that a test can tell them apart.
  void ColourIcons() {
    // The check for PNG is case-sensitive and relies on the query carrying the extension in upper
    // case: b.png gives red, a.txt green, and a query that is not by extension, as for the folder,
    // blue.
    view->FileIcons()->ShellQuery = [](const std::string& query, bool byExtension) {
      QPixmap p(16, 16);
      p.fill(byExtension ? (query.ends_with("PNG") ? Qt::red : Qt::green) : Qt::blue);
      return QIcon(p);
    };
  }
  // Takes one pixel at half height; x counts from the left edge of the picture.
  static QRgb Centre(const QPixmap& p, int x) { return p.toImage().pixel(x, p.height() / 2); }

  test::TTempFiles files;
  // The comma expression creates the sub folder first and then yields the path. It needs files to
  // be constructed already, so the order of these members matters.
  const std::string dir = (fs::create_directories(files.dir + "/sub"), files.dir);
  TFileListView list;
  // Declared after list and therefore destroyed before it, as the widget works on that list.
  std::unique_ptr<TFileListWidget> view;
};

TEST_F(AddSwitchesTest, FileIconsShowTheTypeOfEachRowAndGoWhenSwitchedOff) {
  ASSERT_EQ(list.GetFileCount(), 3);
  ASSERT_TRUE(list.ShowFileIcons);  // a new list shows them
  ASSERT_NE(view->FileIcons(), nullptr);
  ColourIcons();
  // The test icons are 16 pixels wide, so x = 8 is their middle.
  EXPECT_EQ(Centre(Picture(Row("a.txt")), 8), QColor(Qt::green).rgb());
  EXPECT_EQ(Centre(Picture(Row("b.png")), 8), QColor(Qt::red).rgb());
  EXPECT_EQ(Centre(Picture(Row("sub")), 8), QColor(Qt::blue).rgb());
  EXPECT_TRUE(view->model()->index(0, 1).data(Qt::DecorationRole).isNull());  // only in front of the row

  // A desktop without an icon theme still shows a plain file icon.
  TFileListView other;
  other.AddFilesAndFolders({File("c.odd")}, {}, true);
  TFileListWidget bare(other);
  bare.FileIcons()->ShellQuery = [](const std::string&, bool) { return QIcon(); };
  EXPECT_FALSE(bare.model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());

  view->SetShowFileIcons(false);
  EXPECT_FALSE(list.ShowFileIcons);
  EXPECT_TRUE(Picture(0).isNull());
}

TEST_F(AddSwitchesTest, CheckBoxColumnTogglesTheEntryBelowEighteenPixels) {
  // Without icons the picture holds the check box alone, and its width serves as the base for the
  // comparison at the end.
  view->SetShowFileIcons(false);
  std::vector<std::string> checks;
  view->OnCheckFileItem = [&](std::int64_t index, bool checked, std::int32_t, const std::string& path) {
    checks.push_back(std::to_string(index) + (checked ? "+" : "-") + fs::path(path).filename().string());
  };
  const int y = view->visualRect(view->model()->index(1, 0)).center().y();
  // Off: no check box and no toggling.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, y));
  EXPECT_FALSE(list.Items()[1].Checked);

  view->SetCheckboxes(true);
  const QPixmap unticked = Picture(1);
  EXPECT_FALSE(unticked.isNull());
  struct Case {
    int x;
    bool checked;
  };
  // The clicks build on each other: 17 ticks the entry, 18 is just outside the box and leaves it
  // ticked, 5 unticks it, and 60 changes nothing.
  const Case cases[] = {{17, true}, {18, true}, {5, false}, {60, false}};
  for (const Case& c : cases) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(c.x, y));
    EXPECT_EQ(list.Items()[1].Checked, c.checked) << c.x;
  }
  // Toggling row 1 must not touch its neighbour.
  EXPECT_FALSE(list.Items()[0].Checked);
  const std::string name = list.Items()[1].Name;
  // Of the four clicks only those at 17 and 5 toggle, so there are exactly two reports; the click
  // made while the boxes were off left none either.
  EXPECT_EQ(checks, (std::vector<std::string>{"1+" + name, "1-" + name}));

  // Icons as well: the check box first, the icon behind it.
  view->SetShowFileIcons(true);
  ColourIcons();
  list.SetItemChecked(Row("sub"), true);
  const QPixmap both = Picture(Row("sub"));
  // Strictly wider than the box plus a 16-pixel icon, so some gap lies between the two.
  EXPECT_GT(both.width(), unticked.width() + 16);
  // Eight pixels from the right edge is the middle of the icon, while x = 2 below falls into the
  // check box.
  EXPECT_EQ(Centre(both, both.width() - 8), QColor(Qt::blue).rgb());
  EXPECT_NE(Centre(both, 2), QColor(Qt::blue).rgb());
}

TEST_F(AddSwitchesTest, PropertiesWindowShowsTheEntrysFacts) {
  const int row = Row("a.txt");
  QDialog* window = ShowFilePropertiesWindow(list, row, view.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "File Properties");
  // Finds a field by its object name. A missing field is reported and read as an empty string,
  // because a fatal assertion cannot be used in a lambda that returns a value.
  const auto value = [window](const char* name) {
    auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit == nullptr ? std::string() : edit->text().toStdString();
  };
  EXPECT_EQ(value("name"), "a.txt");
  EXPECT_EQ(value("path"), dir + "/a.txt");
  EXPECT_EQ(value("type"), list.GetCategoryName(1, false));
  // SetUp() wrote "text" and a line feed, which makes 5 bytes.
  EXPECT_EQ(value("size"), "5 Byte");
  EXPECT_EQ(value("hidden"), "No");
  EXPECT_EQ(value("readonly"), "No");
  // The time differs from run to run, so only the length of the pattern is compared, 19
  // characters.
  EXPECT_EQ(value("modified").size(), std::string("dd.mm.yyyy hh:nn:ss").size());
  window->close();  // frees itself
  QApplication::processEvents();

  fs::remove(dir + "/a.txt");
  // The row is still in the list but its file is gone, so no window opens; the next call does the
  // same for a row past the end.
  EXPECT_EQ(ShowFilePropertiesWindow(list, row, view.get()), nullptr);
  EXPECT_EQ(ShowFilePropertiesWindow(list, 99, view.get()), nullptr);
}

TEST_F(AddSwitchesTest, FilePropertiesItemShowsEachSelectedEntryThatExists) {
  view->SetShowStandardPopUpMenu(true);
  std::vector<std::string> shown;
  view->ShowPropertiesOf = [&](const std::string& path) { shown.push_back(path); };
  // The file goes but its entry stays, so three rows are selected and only two of them exist on
  // disk.
  fs::remove(dir + "/b.png");
  Select({0, 1, 2});
  view->PopupMenuPopup();
  QAction* item = nullptr;
  // Items are recognised by the command number in their dynamic property, not by caption or
  // position.
  for (QAction* a : view->PopupMenu()->actions())
    if (a->property("orvCommand").toInt() == W::pmFileProperties) item = a;
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isVisible());
  EXPECT_EQ(item->text().toStdString(), "File Properties...");
  item->trigger();
  // Sorted so that the comparison does not depend on the order of the rows.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{dir + "/a.txt", dir + "/sub"}));
}

}  // namespace add_switches_test
}  // namespace orv
