// The folder tree reads a folder only when it opens, and finds a path by opening the
// folders on the way to it.
#include "filesearch/widgets/dir_tree_view.h"

#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "controls/qt_env.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace dir_tree_view_test {

TEST(DirTreeViewTest, FoldersAreReadWhenTheyOpen) {
  test::App();
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("a/b/c/file.txt", "x");
  tree.File("a/b2/f.txt", "x");
  tree.File("x/y/f.txt", "x");
  tree.File(".hidden/f.txt", "x");
  tree.File("plain.txt", "x");

  TDirTreeView view;
  TDirTreeModel& model = *view.Model();
  model.SetRoots({tree.Root()});
  const QModelIndex root = model.index(0, 0);
  EXPECT_FALSE(model.Loaded(root));
  EXPECT_TRUE(model.hasChildren(root));
  EXPECT_EQ(model.rowCount(root), 0);

  view.expand(root);
  QCoreApplication::processEvents();
  ASSERT_EQ(model.rowCount(root), 2);  // no files, no hidden folder
  EXPECT_EQ(model.data(model.index(0, 0, root), Qt::DisplayRole).toString(), "a");
  EXPECT_EQ(model.PathOf(model.index(1, 0, root)), tree.Path("x"));
  EXPECT_FALSE(model.Loaded(model.index(0, 0, root)));

  ASSERT_TRUE(view.SelectPath(tree.Path("a/b/c")));
  EXPECT_EQ(view.SelectedPath(), tree.Path("a/b/c"));
  EXPECT_FALSE(model.Loaded(model.index(1, 0, root)));  // "x" was never opened
  EXPECT_FALSE(view.SelectPath(tree.Path("a/none")));

  model.ShowHidden = true;
  model.SetRoots({tree.Root()});
  model.fetchMore(model.index(0, 0));
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 3);
}

TEST(DirTreeViewTest, ManySubFoldersOpenInOneRead) {
  test::App();
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  std::filesystem::create_directories(tree.Path("big"));
  for (int i = 0; i < 300; ++i) std::filesystem::create_directory(tree.Path("big/d" + std::to_string(i)));
  TDirTreeView view;
  view.Model()->SetRoots({tree.Path("big")});
  view.resize(300, 400);
  view.expand(view.Model()->index(0, 0));
  QCoreApplication::processEvents();
  const QModelIndex big = view.Model()->index(0, 0);
  ASSERT_EQ(view.Model()->rowCount(big), 300);
  // None of the sub-folders has been read: each still shows an expander.
  EXPECT_FALSE(view.Model()->Loaded(view.Model()->index(299, 0, big)));
  EXPECT_TRUE(view.Model()->hasChildren(view.Model()->index(299, 0, big)));
}

TEST(DirTreeViewTest, DefaultTopFoldersAreDesktopHomeAndRoot) {
  test::App();
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("Desktop/note.txt", "x");
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string savedConfigText = savedConfig ? savedConfig : "";
  setenv("HOME", tree.Root().c_str(), 1);
  setenv("XDG_CONFIG_HOME", tree.Path("config").c_str(), 1);  // no user-dirs file there
  TDirTreeView view;
  view.LoadDefaultRoots();
  std::vector<std::string> tops;
  for (int row = 0; row < view.Model()->rowCount(); ++row)
    tops.push_back(view.Model()->PathOf(view.Model()->index(row, 0)));
  setenv("HOME", savedHome.c_str(), 1);
  if (savedConfig)
    setenv("XDG_CONFIG_HOME", savedConfigText.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(tops, (std::vector<std::string>{tree.Path("Desktop"), tree.Root(), "/"}));
}

}  // namespace dir_tree_view_test
}  // namespace orv
