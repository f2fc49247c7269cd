#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "app/conversion_options.h"
#include "app/conversion_run.h"
#include "app/main_setup.h"
#include "common/test_util.h"
#include "conversion/morvel.h"
#include "filelist/file_list.h"
#include "filesearch/temp_tree.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"

namespace orv {
namespace conversion_run_test {

using test::ReadBytes;
using test::TempTree;

TEST(ConversionRun, DifferentFilesByDeviceAndInode) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", "a");
  const std::string b = tree.File("b.txt", "a");
  tree.Link("link.txt", a);
  ASSERT_EQ(link(a.c_str(), tree.Path("hard.txt").c_str()), 0);
  EXPECT_TRUE(AreDifferentFiles(a, b));
  EXPECT_FALSE(AreDifferentFiles(a, a));
  EXPECT_FALSE(AreDifferentFiles(a, tree.Path("./a.txt")));
  EXPECT_FALSE(AreDifferentFiles(a, tree.Path("link.txt")));
  EXPECT_FALSE(AreDifferentFiles(a, tree.Path("hard.txt")));
  EXPECT_FALSE(AreDifferentFiles(a, tree.Path("missing.txt")));
  EXPECT_FALSE(AreDifferentFiles(tree.Path("missing.txt"), a));
}

// A batch run's objects around a list of files, converting to UTF-8 into out/.
struct Fixture {
  explicit Fixture(const TempTree& tree) {
    ConfigureMainFileList(list);
    list.DisableReaderThreads();
    ConfigureMainSaveSettings(save);
    save.SetValFolder(tree.Path("out"));
    save.SetValName("<keep>");
    DescribeConversionTabs(options);
    options.SetTabActive(kTabEncoding, true);
    EXPECT_TRUE(options.SetValueFromStr(kCtrlWriteCodePage, "utf-8", false));
  }
  TMorvelObj engine;
  TFileListViewSpr list;
  TSaveSettingsContainerSpr save;
  TSettingsContainerSpr options;
};

TEST(ConversionRun, StatusesOfABatchRun) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  Fixture r(tree);
  (void)r.list.AddFile(tree.File("in/a.txt", "Gr\xFC\xDF" "e\r\n"), false);
  const std::string gone = tree.File("in/gone.txt", "x");
  (void)r.list.AddFile(gone, false);
  (void)r.list.AddFile(tree.File("in/same.txt", "plain \xC3\xA9\n"), false);  // UTF-8 already
  ASSERT_EQ(unlink(gone.c_str()), 0);
  TConversionRun run(r.engine, r.list, r.save, r.options);
  run.ConvertFiles(false, false, true);
  EXPECT_EQ(r.list.Items()[0].Status, flvStatusModified);
  EXPECT_EQ(r.list.Items()[1].Status, flvStatusFileNotFound);
  EXPECT_EQ(r.list.Items()[2].Status, flvStatusNotModified);
  EXPECT_EQ(ReadBytes(tree.Path("out/a.txt")), "Gr\xC3\xBC\xC3\x9F" "e\r\n");
}

TEST(ConversionRun, AnExceptionGivesTheEntryAFailureAndIsReported) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  Fixture r(tree);
  (void)r.list.AddFile(tree.File("in/a.txt", "Gr\xFC\xDF" "e\r\n"), false);
  (void)r.list.AddFile(tree.File("in/b.txt", "b\xE9\r\n"), false);
  r.save.SetOptOpenFileAfterCreating(true);
  TConversionRun run(r.engine, r.list, r.save, r.options);
  int opened = 0;
  run.OpenFile = [&](const std::string&) {
    if (++opened == 1) throw std::runtime_error("no desktop");
  };
  std::string reported;
  std::int64_t reportedIndex = -1;
  run.OnEntryError = [&](std::int64_t index, const std::string& message) {
    reportedIndex = index;
    reported = message;
  };
  run.ConvertFiles(false, false, true);
  EXPECT_EQ(r.list.Items()[0].Status, flvStatusProcessingFailed);
  EXPECT_EQ(reportedIndex, 0);
  EXPECT_EQ(reported, "no desktop");
  EXPECT_EQ(r.list.Items()[1].Status, flvStatusModified);  // the run goes on
  EXPECT_EQ(opened, 2);
}

TEST(ConversionRun, ThreadsGiveTheResultsOfARunInListOrder) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  Fixture r(tree);
  r.list.SaveBaseDir = true;
  r.save.OptKeepSubDirs = true;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "in/" + std::string(i % 2 == 0 ? "x/" : "y/") + std::to_string(i) + ".txt";
    (void)tree.File(name, std::to_string(i) + " \xE9\r\n");
  }
  (void)r.list.AddFile(tree.Path("in"), true);
  ASSERT_EQ(r.list.GetFileCount(), 40);
  TConversionRun run(r.engine, r.list, r.save, r.options);
  run.Threads = 4;
  run.ConvertFiles(false, false, true);
  for (std::int32_t i = 0; i < r.list.GetFileCount(); ++i) {
    const std::string path = r.list.GetItemFileName(i);
    const std::string relative = path.substr(tree.Path("in").size());
    const std::string number = relative.substr(3, relative.size() - 7);
    EXPECT_EQ(r.list.Items()[i].Status, flvStatusModified) << path;
    EXPECT_EQ(ReadBytes(tree.Path("out") + relative), number + " \xC3\xA9\r\n") << path;
  }

  // A target that is the source of a later entry not read yet: the entry that would
  // overwrite it is refused; the later one converts its own content.
  Fixture chain(tree);
  chain.save.SetValFolder("<keep>");
  chain.save.SetValName("%name%x");
  // Runs of 64 neighbouring entries go to one thread: the pair straddles two runs.
  for (int i = 0; i < 63; ++i) (void)chain.list.AddFile(tree.File("chain/f" + std::to_string(i) + ".txt", "f\n"), false);
  const std::string a = tree.File("chain/a.txt", "\xE9\n");
  const std::string ax = tree.File("chain/ax.txt", "old\n");
  (void)chain.list.AddFile(a, false);
  (void)chain.list.AddFile(ax, false);
  TConversionRun chained(chain.engine, chain.list, chain.save, chain.options);
  chained.Threads = 4;
  chained.ConvertFiles(false, false, true);
  EXPECT_EQ(chain.list.Items()[63].Status, flvStatusTargetExists);
  EXPECT_EQ(ReadBytes(a), "\xE9\n");
  EXPECT_EQ(ReadBytes(ax), "old\n");
  EXPECT_EQ(ReadBytes(tree.Path("chain/axx.txt")), "old\n");
}

TEST(ConversionRun, DeletedSourcesFollowTheListOrder) {
  // ax.txt becomes axx.txt and its source goes; then a.txt becomes the new ax.txt. Deleting
  // the sources only after both were converted would delete the new ax.txt as well.
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  for (unsigned threads : {0u, 1u, 4u}) {
    SCOPED_TRACE(threads);
    Fixture r(tree);
    r.save.SetValFolder("<keep>");
    r.save.SetValName("%name%x");
    r.save.SetOptDeleteOriginalFile(true);
    const std::string ax = tree.File("t" + std::to_string(threads) + "/ax.txt", "old \xE9\n");
    const std::string a = tree.File("t" + std::to_string(threads) + "/a.txt", "new \xE9\n");
    (void)r.list.AddFile(ax, false);
    (void)r.list.AddFile(a, false);
    TConversionRun run(r.engine, r.list, r.save, r.options);
    run.Threads = threads;
    run.ConvertFiles(false, false, true);
    EXPECT_EQ(ReadBytes(tree.Path("t" + std::to_string(threads) + "/axx.txt")), "old \xC3\xA9\n");
    EXPECT_EQ(ReadBytes(ax), "new \xC3\xA9\n");
    EXPECT_NE(access(a.c_str(), F_OK), 0);
  }
}

TEST(ConversionRun, OnlySelectedEntriesKeepTheOthersStatus) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  Fixture r(tree);
  (void)r.list.AddFile(tree.File("in/a.txt", "a\xE9\n"), false);
  (void)r.list.AddFile(tree.File("in/b.txt", "b\xE9\n"), false);
  ASSERT_TRUE(r.list.SetItemStatus(1, flvStatusCanceled));
  TConversionRun run(r.engine, r.list, r.save, r.options);
  run.IsSelected = [](std::int64_t index) { return index == 0; };
  run.ConvertFiles(true, true, false);
  EXPECT_EQ(r.list.Items()[0].Status, flvStatusModified);
  EXPECT_EQ(r.list.Items()[1].Status, flvStatusCanceled);
}

}  // namespace conversion_run_test
}  // namespace orv
