/*
 * Tests folder queries, folder statistics and stream copying against small trees built on disk by
 * TempTree. Each test creates its own tree, so counts and sizes can be worked out from the files
 * listed at its start. Hidden entries, links, missing paths and unreadable folders are mixed in to
 * fix how they are counted, and copies are verified by content, error text and the files left
 * afterwards.
 */
#include "filesearch/folder_functions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "filesearch/file_times.h"
#include "temp_tree.h"

namespace orv {
namespace folder_functions_test {

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, just
// as an empty file does.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

TEST(FolderFunctions, EmptinessAndSubFolders) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("hiddenonly/.profile", "x");
  tree.Folder("emptysub/inner/deeper");
  tree.Folder("withhidden/.git");
  tree.Folder("plain/a");
  tree.Link("plain/link", tree.Path("emptysub"));

  // A hidden file is enough to make a folder non-empty.
  EXPECT_FALSE(FolderIsEmpty(tree.Path("hiddenonly"), false));
  EXPECT_FALSE(FolderIsEmpty(tree.Path("emptysub"), false));
  // With true, nested folders that hold no files at any depth still count as empty; with false,
  // any sub-folder counts as content.
  EXPECT_TRUE(FolderIsEmpty(tree.Path("emptysub"), true));
  EXPECT_TRUE(FolderIsEmpty(tree.Path("missing"), true));
  EXPECT_TRUE(FolderIsEmpty(tree.Path("emptysub/inner/deeper/"), false));

  EXPECT_TRUE(HasSubFolders(tree.Path("emptysub")));
  EXPECT_FALSE(HasSubFolders(tree.Path("withhidden")));  // only a hidden one
  EXPECT_FALSE(HasSubFolders(tree.Path("hiddenonly")));
  EXPECT_FALSE(HasSubFolders(tree.Path("missing")));

  TDirInfoRecArr list;
  ListSubFolders(tree.Root(), list);
  // Directory order is unspecified, so the entries are sorted before being checked by index.
  std::sort(list.begin(), list.end(), [](const TDirInfoRec& a, const TDirInfoRec& b) { return a.Name < b.Name; });
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].Name, "emptysub");
  EXPECT_EQ(list[0].Path, tree.Path("emptysub"));
  EXPECT_TRUE(list[0].HasSubDirs);
  EXPECT_EQ(list[1].Name, "hiddenonly");
  EXPECT_FALSE(list[1].HasSubDirs);
  EXPECT_EQ(list[2].Name, "plain");
  EXPECT_TRUE(list[2].HasSubDirs);
  EXPECT_EQ(list[3].Name, "withhidden");
  EXPECT_FALSE(list[3].HasSubDirs);  // its only sub-folder is hidden

  // The trailing slash must not be doubled in the resulting paths. The list still holds four
  // entries here, so a size of 2 also shows that it is replaced, not appended to.
  ListSubFolders(tree.Path("plain") + "/", list);
  ASSERT_EQ(list.size(), 2u);  // the link to a folder is shown as a folder
  for (const TDirInfoRec& rec : list) EXPECT_EQ(rec.Path, tree.Path("plain/") + rec.Name);
  ListSubFolders(tree.Path("missing"), list);
  EXPECT_TRUE(list.empty());
}

TEST(FolderFunctions, StatsAndInfo) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("top/a.txt", "12345");
  tree.File("top/b.txt", "123");
  tree.File("top/.hidden", "1234567");
  tree.File("top/sub/1", "1");
  tree.File("top/sub/2", "22");
  tree.File("top/sub/3", "333");
  tree.Folder("top/.git/objects");
  // A link back to the top and a link to a file: neither is followed into a loop.
  tree.Link("top/sub/loop", tree.Path("top"));
  tree.Link("top/sub/alias", tree.Path("top/a.txt"));
  tree.Link("top/sub/broken", tree.Path("nothing"));

  TFolderInfo info;
  ASSERT_TRUE(GetFolderInfo(tree.Path("top"), info, false));
  // The hidden file is left out, as the last argument is false.
  EXPECT_EQ(info.FileCountDirect, 2);
  EXPECT_EQ(info.FileCountAll, 6);  // 2 + 3 + the link to a.txt
  EXPECT_EQ(info.FolderCountDirect, 1);
  EXPECT_EQ(info.FolderCountAll, 2);  // sub and the link to top
  EXPECT_EQ(info.SizeDirect, 8);
  // 8 bytes from a.txt and b.txt, 1 + 2 + 3 from sub, and 5 for the link to a.txt, which counts
  // with its target's size. The broken link adds nothing.
  EXPECT_EQ(info.SizeAll, 8 + 6 + 5);
  // sub is level 1 and the link inside it is level 2.
  EXPECT_EQ(info.Depth, 2);

  TFolderStats stats;
  // Not recursive but with hidden entries: .hidden joins the files, .git joins the folders, and
  // the size is 5 + 3 + 7.
  ASSERT_TRUE(GetFolderStats(tree.Path("top"), stats, false, true));
  EXPECT_EQ(stats.Files, 3);
  EXPECT_EQ(stats.Folders, 2);
  EXPECT_EQ(stats.Size, 15);
  EXPECT_EQ(stats.Depth, 1);
  ASSERT_TRUE(GetFolderStats(tree.Path("top/sub"), stats, true, false));
  EXPECT_EQ(stats.Depth, 1);  // the link to a folder counts but is not entered
  EXPECT_FALSE(GetFolderStats(tree.Path("missing"), stats, true, false));
  // Failure also clears the counts left from the previous call.
  EXPECT_EQ(stats.Files, 0);
  EXPECT_FALSE(GetFolderInfo(tree.Path("top/a.txt"), info, false));
}

TEST(FolderFunctions, GetFolderInfoCountsTheExampleTree) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("f/one", "a");
  tree.File("f/two", "b");
  tree.File("f/s/x", "c");
  tree.File("f/s/y", "d");
  tree.File("f/s/z", "e");
  TFolderInfo info;
  ASSERT_TRUE(GetFolderInfo(tree.Path("f"), info, false));
  EXPECT_EQ(info.FileCountAll, 5);
  EXPECT_EQ(info.FileCountDirect, 2);
  EXPECT_EQ(info.FolderCountAll, 1);
  EXPECT_EQ(info.FolderCountDirect, 1);
  EXPECT_EQ(info.Depth, 1);
}

TEST(FolderFunctions, UnreadableFolderCountsAsEmpty) {
  // Root can read a folder whatever its mode, so the check would fail there.
  if (test::RunningAsRoot()) GTEST_SKIP() << "permissions do not restrict root";
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("locked/a", "x");
  chmod(tree.Path("locked").c_str(), 0);
  EXPECT_TRUE(FolderIsEmpty(tree.Path("locked"), false));
  EXPECT_FALSE(HasSubFolders(tree.Path("locked")));
}

TEST(FolderFunctions, CopyFileByStream) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  // The distinct ending makes a copy that loses its last bytes differ from the source.
  const std::string source = tree.File("src.bin", std::string(100000, 'q') + "end");
  const std::string existing = tree.File("existing.bin", "keep me");
  std::string error;

  // Without kCopyOverwrite an existing target is refused through the return value alone; the error
  // text stays empty.
  EXPECT_FALSE(CopyFileByStream(source, existing, 0, &error));
  EXPECT_EQ(ReadAll(existing), "keep me");
  EXPECT_TRUE(error.empty());

  ASSERT_TRUE(CopyFileByStream(source, existing, kCopyOverwrite, &error));
  EXPECT_EQ(ReadAll(existing), ReadAll(source));

  // The parent folders do not exist and kCopyCreateFolder is not given, so creation fails and the
  // message names the target.
  EXPECT_FALSE(CopyFileByStream(source, tree.Path("new/deeper/copy.bin"), 0, &error));
  EXPECT_EQ(error, "Unable to create file \"" + tree.Path("new/deeper/copy.bin") + "\"");

  TFileTimes times;
  // An old date on the source tells a kept date apart from the time of copying.
  times.Accessed = times.Modified = {1234567890, 0};
  ASSERT_TRUE(SetFileTimes(source, times));
  ASSERT_TRUE(CopyFileByStream(source, tree.Path("new/deeper/copy.bin"), kCopyCreateFolder | kCopyKeepDate, &error));
  EXPECT_EQ(ReadAll(tree.Path("new/deeper/copy.bin")), ReadAll(source));
  TFileTimes got;
  ASSERT_TRUE(GetFileTimes(tree.Path("new/deeper/copy.bin"), got));
  EXPECT_EQ(got.Modified.Seconds, 1234567890);

  EXPECT_FALSE(CopyFileByStream(tree.Path("missing"), tree.Path("x"), kCopyOverwrite, &error));
  // A folder is not accepted as a source.
  EXPECT_FALSE(CopyFileByStream(tree.Root(), tree.Path("x"), kCopyOverwrite, &error));
  // No temporary file is left behind.
  TDirInfoRecArr sub;
  EXPECT_TRUE(FolderIsEmpty(tree.Path("new/deeper"), false) == false);
  TFolderStats stats;
  // Hidden files are included, so a leftover dot file would be counted too. Only src.bin and
  // existing.bin remain in the root, which also shows that the failed copies did not create "x".
  ASSERT_TRUE(GetFolderStats(tree.Root(), stats, false, true));
  EXPECT_EQ(stats.Files, 2);
}

TEST(FolderFunctions, CopyFailureLeavesTheTargetAlone) {
  if (test::RunningAsRoot()) GTEST_SKIP() << "permissions do not restrict root";
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string source = tree.File("src.txt", "new");
  const std::string target = tree.File("ro/target.txt", "old");
  // Only the folder loses write permission, not target.txt itself. Overwriting still fails, so it
  // depends on being able to create an entry in the target's folder, and the old content survives.
  chmod(tree.Path("ro").c_str(), 0555);
  std::string error;
  EXPECT_FALSE(CopyFileByStream(source, target, kCopyOverwrite, &error));
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(error, "Unable to create file \"" + target + "\"");
}

}  // namespace folder_functions_test
}  // namespace orv
