// The icon list asks once per extension, once per executable or icon file, once for the
// shared folder icon, and again after a query that gave nothing.
#include "filesearch/widgets/sys_icons.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include "common/scoped_env.h"
#include "controls/qt_env.h"
#include "filesearch/temp_tree.h"
#include "filesearch/widgets/dir_tree_view.h"

namespace orv {
namespace sys_icons_test {

// Counts the queries; answers with a fresh icon unless the query is listed as failing.
struct TFakeShell {
  std::vector<std::pair<std::string, bool>> queries;
  std::vector<std::string> failing;
  QIcon operator()(const std::string& query, bool byExtension) {
    queries.emplace_back(query, byExtension);
    if (std::find(failing.begin(), failing.end(), query) != failing.end()) return {};
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor::fromRgb(static_cast<QRgb>(queries.size() * 0x102030)));
    return QIcon(pixmap);
  }
};

TEST(SysIconsTest, QueriesAndCache) {
  test::App();
  TSysIconsImageList icons;
  TFakeShell shell;
  icons.ShellQuery = [&](const std::string& q, bool e) { return shell(q, e); };

  const std::int32_t txt = icons.GetFileIconIndex("/d/a.txt");
  EXPECT_EQ(icons.GetFileIconIndex("/d/b.TXT"), txt);
  EXPECT_EQ(icons.GetCachedIndex("TXT"), txt);
  const std::int32_t x = icons.GetFileIconIndex("/d/x.exe");
  const std::int32_t y = icons.GetFileIconIndex("/d/y.EXE");
  EXPECT_NE(x, y);
  (void)icons.GetFileIconIndex("/d.dir/README");
  EXPECT_EQ(shell.queries, (std::vector<std::pair<std::string, bool>>{
                               {"*.TXT", true}, {"/d/x.exe", false}, {"/d/y.EXE", false}, {"*.", true}}));
  EXPECT_EQ(icons.Count(), 4);
  EXPECT_FALSE(icons.Icon(txt).isNull());
  EXPECT_TRUE(icons.Icon(99).isNull());

  // A type without icon is asked again next time.
  shell.failing = {"*.ZZZ"};
  EXPECT_EQ(icons.GetFileIconIndex("f.zzz"), -1);
  EXPECT_EQ(icons.GetCachedIndex("ZZZ"), -1);
  shell.failing.clear();
  EXPECT_GE(icons.GetFileIconIndex("f.zzz"), 0);

  // The first folder's icon serves every folder; a failed load is tried again.
  shell.failing = {"/broken"};
  EXPECT_EQ(icons.GetFolderIconIndex("/broken"), -1);
  const std::int32_t folder = icons.GetFolderIconIndex("/special");
  EXPECT_GE(folder, 0);
  EXPECT_EQ(icons.GetFolderIconIndex("/plain"), folder);
  EXPECT_EQ(shell.queries.back().first, "/special");
}

TEST(SysIconsTest, TreeShowsTopIconsAndTheSharedFolderIcon) {
  test::App();
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("a/b/f.txt", "x");
  tree.File("a/c/g.txt", "x");
  TDirTreeView view;
  TFakeShell shell;
  view.Model()->Icons().ShellQuery = [&](const std::string& q, bool e) { return shell(q, e); };
  view.SetRoot(tree.Path("a"));  // the root's node opens at once
  const QModelIndex top = view.Model()->index(0, 0);
  for (int row = 0; row < 2; ++row)
    EXPECT_FALSE(view.Model()->data(view.Model()->index(row, 0, top), Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_FALSE(view.Model()->data(top, Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_EQ(shell.queries.size(), 2u);  // one folder icon for both rows, the top one its own
  EXPECT_EQ(view.Model()->Icons().FolderIconIndex, 0);

  // Switched off, the tree shows no icons; the nodes keep theirs for when it is back on.
  view.SetShowFileIcons(false);
  EXPECT_FALSE(view.ShowFileIcons());
  EXPECT_FALSE(view.Model()->data(top, Qt::DecorationRole).isValid());
  view.collapse(top);
  view.expand(top);  // nodes made now get no icon
  const QModelIndex made = view.Model()->index(0, 0, top);
  view.SetShowFileIcons(true);
  EXPECT_FALSE(view.Model()->data(top, Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_FALSE(view.Model()->data(view.Model()->index(0, 0, top), Qt::DecorationRole).isValid());
  (void)made;
}

// The desktop folder as the desktop names it (its user-dirs file), the home folder, and
// nothing for the kinds without a folder.
TEST(SysIconsTest, SpecialFolderPaths) {
  test::App();
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  const std::string homePath = tree.Path("me"), configPath = tree.Path("config");
  test::ScopedEnv home("HOME", homePath.c_str());
  test::ScopedEnv config("XDG_CONFIG_HOME", configPath.c_str());
  const struct {
    std::int32_t kind;
    std::string path;
  } cases[] = {{0, homePath + "/Schreibtisch"}, {1, homePath}, {2, ""}, {3, ""}, {-1, ""}};
  for (const auto& c : cases) {
    std::string path = "stale";
    GetSpecialFolderPath(c.kind, path);
    EXPECT_EQ(path, c.path) << "kind " << c.kind;
  }
}

}  // namespace sys_icons_test
}  // namespace orv
