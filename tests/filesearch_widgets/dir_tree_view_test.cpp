// The folder tree reads a folder every time it opens, lists hidden folders, gives expand
// buttons only to folders with sub-folders, and finds a path by opening the folders on the
// way to it, from a root or from the default top nodes.
#include "filesearch/widgets/dir_tree_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "common/scoped_env.h"
#include "controls/qt_env.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace dir_tree_view_test {

std::vector<std::string> Captions(const TDirTreeModel& model, const QModelIndex& parent) {
  std::vector<std::string> names;
  for (int row = 0; row < model.rowCount(parent); ++row)
    names.push_back(model.data(model.index(row, 0, parent), Qt::DisplayRole).toString().toStdString());
  return names;
}

QModelIndex Child(const TDirTreeModel& model, const QModelIndex& parent, const std::string& caption) {
  for (int row = 0; row < model.rowCount(parent); ++row)
    if (model.data(model.index(row, 0, parent), Qt::DisplayRole).toString().toStdString() == caption)
      return model.index(row, 0, parent);
  return {};
}

TEST(DirTreeViewTest, FoldersAreReadEveryTimeTheyOpen) {
  test::App();
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("a/b/c/file.txt", "x");
  tree.File("a/b2/f.txt", "x");
  tree.File("a/.only-hidden/.h/f.txt", "x");
  tree.File("x/y/f.txt", "x");
  tree.File(".hidden/f.txt", "x");
  tree.File("plain.txt", "x");

  TDirTreeView view;
  TDirTreeModel& model = *view.Model();
  view.SetRoot(tree.Root());
  EXPECT_EQ(view.Root(), tree.Root());
  EXPECT_EQ(view.GetRootDir(), tree.Root() + "/");
  const QModelIndex root = model.index(0, 0);
  EXPECT_EQ(model.data(root, Qt::DisplayRole).toString().toStdString(), tree.Root());
  EXPECT_TRUE(view.isExpanded(root));  // the root opens at once
  EXPECT_EQ(Captions(model, root), (std::vector<std::string>{".hidden", "a", "x"}));  // no files

  // Expand buttons only where a folder has a sub-folder that is not hidden.
  const QModelIndex a = Child(model, root, "a");
  EXPECT_FALSE(model.hasChildren(Child(model, root, ".hidden")));
  EXPECT_TRUE(model.hasChildren(a));
  EXPECT_EQ(model.ReadCount(a), 0);  // not read before it opens
  view.expand(a);
  EXPECT_EQ(Captions(model, a), (std::vector<std::string>{".only-hidden", "b", "b2"}));
  EXPECT_FALSE(model.hasChildren(Child(model, a, ".only-hidden")));
  EXPECT_FALSE(model.hasChildren(Child(model, a, "b2")));

  // A folder made since the last look shows at the next opening.
  std::filesystem::create_directory(tree.Path("a/new"));
  view.collapse(a);
  view.expand(a);
  EXPECT_EQ(model.ReadCount(a), 2);
  EXPECT_EQ(Captions(model, a), (std::vector<std::string>{".only-hidden", "b", "b2", "new"}));
  EXPECT_TRUE(view.SelectPath(tree.Path("a/new")));

  // A folder that lost all its sub-folders refuses to open and loses its button.
  const QModelIndex x = Child(model, root, "x");
  std::filesystem::remove_all(tree.Path("x/y"));
  view.expand(x);
  EXPECT_FALSE(view.isExpanded(x));
  EXPECT_FALSE(model.hasChildren(x));
  EXPECT_EQ(model.rowCount(x), 0);
}

TEST(DirTreeViewTest, SelectPathOpensTheWayAndResolvesRelativePaths) {
  test::App();
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("r/a/b/c/f.txt", "x");
  tree.File("r/d/f.txt", "x");
  tree.File("outside/f.txt", "x");
  TDirTreeView view;
  view.SetRoot(tree.Path("r"));
  struct Case {
    std::string path;
    std::string selected;  // empty: refused
  } cases[] = {
      {tree.Path("r/a/b"), tree.Path("r/a/b")},
      {"a/b/c", tree.Path("r/a/b/c")},                     // against the root
      {"a/b/../../d", tree.Path("r/d")},                   // ".." resolved
      {tree.Path("r/a/./b/../b/c/"), tree.Path("r/a/b/c")},  // also in an absolute path
      {tree.Path("r"), tree.Path("r")},                    // the root itself
      {tree.Path("outside"), ""},                          // outside the root
      {tree.Path("r/none"), ""},                           // no folder
      {"", ""},
  };
  for (const Case& c : cases) {
    view.clearSelection();
    view.setCurrentIndex({});
    EXPECT_EQ(view.SelectPath(c.path), !c.selected.empty()) << c.path;
    EXPECT_EQ(view.SelectedPath(), c.selected) << c.path;
  }
  // The selected folder is opened too.
  ASSERT_TRUE(view.SelectPath("a/b"));
  EXPECT_TRUE(view.isExpanded(view.currentIndex()));
  EXPECT_EQ(view.Model()->rowCount(view.currentIndex()), 1);

  // Relative to the current folder when the root does not hold the path.
  const std::string cwd = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(tree.Path("r/a").c_str()), 0);
  const bool found = view.SelectPath("../d");
  const std::string selected = view.SelectedPath();
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(selected, tree.Path("r/d"));

  // A folder made below a node that is open already is found: the node is read again.
  for (const char* made : {"r/a/b/made", "r/made", "r/a/b/c/made/deeper"}) {
    ASSERT_TRUE(view.SelectPath(tree.Path("r/a/b/c")));
    std::filesystem::create_directories(tree.Path(made));
    EXPECT_TRUE(view.SelectPath(tree.Path(made))) << made;
    EXPECT_EQ(view.SelectedPath(), tree.Path(made)) << made;
  }
  // A new root replaces the nodes; the empty root brings the default top nodes back.
  view.SetRoot(tree.Path("r/a"));
  EXPECT_FALSE(view.SelectPath(tree.Path("r/d")));
  EXPECT_TRUE(view.SelectPath("b/c"));
  EXPECT_EQ(view.SelectedPath(), tree.Path("r/a/b/c"));
  view.SetRoot("");
  EXPECT_EQ(view.GetRootDir(), "");
  EXPECT_EQ(view.Model()->data(view.Model()->index(view.Model()->rowCount() - 1, 0), Qt::DisplayRole).toString(),
            "/");
  // Below the default top nodes too (the folder dialog's tree).
  ASSERT_TRUE(view.SelectPath(tree.Path("r/a")));
  std::filesystem::create_directory(tree.Path("r/a/newer"));
  EXPECT_TRUE(view.SelectPath(tree.Path("r/a/newer")));
  EXPECT_EQ(view.SelectedPath(), tree.Path("r/a/newer"));
}

TEST(DirTreeViewTest, ManySubFoldersOpenInOneRead) {
  test::App();
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  std::filesystem::create_directories(tree.Path("big"));
  for (int i = 0; i < 300; ++i) std::filesystem::create_directory(tree.Path("big/d" + std::to_string(i)));
  std::filesystem::create_directory(tree.Path("big/d7/inner"));
  TDirTreeView view;
  view.resize(300, 400);
  view.SetRoot(tree.Path("big"));
  const QModelIndex big = view.Model()->index(0, 0);
  ASSERT_EQ(view.Model()->rowCount(big), 300);
  EXPECT_EQ(view.Model()->ReadCount(big), 1);
  // None of the sub-folders has been opened; only d7 has one of its own.
  int buttons = 0;
  for (int row = 0; row < 300; ++row) {
    EXPECT_EQ(view.Model()->ReadCount(view.Model()->index(row, 0, big)), 0);
    buttons += view.Model()->hasChildren(view.Model()->index(row, 0, big)) ? 1 : 0;
  }
  EXPECT_EQ(buttons, 1);
}

TEST(DirTreeViewTest, DefaultTopNodesAreDesktopHomeAndRoot) {
  test::App();
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("me/Desktop/note.txt", "x");
  std::vector<std::string> tops, captions;
  {
    const std::string homePath = tree.Path("me"), configPath = tree.Path("config");
    test::ScopedEnv home("HOME", homePath.c_str());
    test::ScopedEnv config("XDG_CONFIG_HOME", configPath.c_str());  // no user-dirs file there
    TDirTreeView view;
    view.LoadDefaultRoots();
    for (int row = 0; row < view.Model()->rowCount(); ++row) {
      tops.push_back(view.Model()->PathOf(view.Model()->index(row, 0)));
      captions.push_back(view.Model()->data(view.Model()->index(row, 0), Qt::DisplayRole).toString().toStdString());
    }
  }
  EXPECT_EQ(tops, (std::vector<std::string>{tree.Path("me/Desktop"), tree.Path("me"), "/"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"Desktop", "me", "/"}));
}

}  // namespace dir_tree_view_test
}  // namespace orv
