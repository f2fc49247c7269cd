/*
 * Drives the program object through its start and checks where each command line parameter ends
 * up. A start without the batch switch returns true and hands existing files and folders to the
 * open event. A batch start returns false after filling the file list, setting the save options
 * and raising the batch event. The Batch fixture wires one program object to a list and a save
 * container and records its events and messages. Handlers and switches have to be set before
 * Start, because the whole run happens inside that call. Unusable parameters end a run before the
 * list is filled, while a missing path or a throwing handler only marks the run as failed.
 */
#include "app/prog_obj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/main_setup.h"
#include "core/paths.h"
#include "filelist/file_list.h"
#include "filesearch/temp_tree.h"
#include "settingsui/save_settings.h"

namespace orv {
namespace prog_obj_test {

using test::TempTree;

// The program object of a batch run with the main window's file list and save settings;
// the batch event records what it receives.
struct Batch {
  // The handlers capture this, so a Batch has to stay where it was built: a copy's handlers would
  // still record into the original. Tests that need another handler replace it after construction
  // and before Run.
  Batch() {
    ConfigureMainProgObj(prog);
    ConfigureMainFileList(list);
    ConfigureMainSaveSettings(save);
    prog.SetFileList(&list);
    prog.SetSaveSettingsContainer(&save);
    // The arguments are copied into the members because the checks read them after Start has
    // returned.
    prog.OnBatchProcess = [this](const TStrArray& f, const TStrArray& d, const TStrArray& p, TKeyValueArrayObj& kv) {
      ++events;
      files = f;
      folders = d;
      parameters = p;
      keyValues = kv;
    };
    prog.OnBatchMessage = [this](const std::string& m) { messages.push_back(m); };
  }
  // Takes the parameters by value, so putting "-batch" in front leaves the caller's array as it
  // was. The result is that of Start, which is false for a batch run.
  bool Run(TStrArray params) {
    params.insert(params.begin(), "-batch");
    return prog.Start(params);
  }
  // Sorted, so the expected arrays don't depend on the order in which a folder search finds its
  // files.
  TStrArray Paths() const {
    TStrArray paths;
    for (const TFileListViewItem& item : list.Items()) paths.push_back(item.Path);
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  THvnProgObj prog;
  TFileListViewSpr list;
  TSaveSettingsContainerSpr save;
  // Tells an event that was never raised (0) from one raised with empty arrays.
  int events = 0;
  TStrArray files, folders, parameters, messages;
  TKeyValueArrayObj keyValues;
};

TEST(ProgObj, IdentityFromTheBuildDate) {
  struct Case {
    const char* date;
    const char* year;
    const char* version;
    const char* yymmdd;
  };
  // Both date orders give the same identity. The version drops leading zeros and the six-digit
  // form keeps them: "2026/01/05" becomes "26.1.5" and "260105". Text that is not a full date has
  // no year and passes through unchanged as version and as YYMMDD.
  const Case cases[] = {{"2026/07/31", "2026", "26.7.31", "260731"},
                        {"31.07.2026", "2026", "26.7.31", "260731"},
                        {"2026", "", "2026", "2026"},
                        {"2026/01/05", "2026", "26.1.5", "260105"},
                        {"build of today", "", "build of today", "build of today"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    THvnProgObj prog;
    prog.ProgCompilationDate = c.date;
    EXPECT_EQ(prog.ProgCompilationYear(), c.year);
    EXPECT_EQ(prog.ProgVersion(), c.version);
    EXPECT_EQ(prog.ProgVersionAsYYMMDD(), c.yymmdd);
  }
}

TEST(ProgObj, BatchDetectionIsExact) {
  struct Case {
    TStrArray params;
    bool enabled;
    bool batch;
  };
  // Either spelling counts at any position, but case and the single dash must match. With the
  // batch processor off, "-batch" starts the program normally.
  const Case cases[] = {{{"-batch"}, true, true},
                        {{"x", "-cl"}, true, true},
                        {{"-Batch"}, true, false},
                        {{"--batch"}, true, false},
                        {{"-batch"}, false, false}};
  for (const Case& c : cases) {
    THvnProgObj prog;
    prog.EnableBatchProcessor = c.enabled;
    // Start returns true when the normal program is to go on and false when a batch run took its
    // place.
    EXPECT_EQ(prog.Start(c.params), !c.batch);
    EXPECT_EQ(prog.BatchMode(), c.batch);
  }
}

TEST(ProgObj, HideAndTraySwitchesAreHonouredOnlyWhenOn) {
  const struct {
    const char* what;
    TStrArray params;
    bool enableHide, enableTray;
    bool hide, tray;
  } cases[] = {
      {"switches off (this program)", {"-hide", "-tray"}, false, false, false, false},
      {"-hide honoured", {"x", "-hide"}, true, false, true, false},
      {"-tray honoured", {"-tray"}, false, true, false, true},
      {"switch on, no parameter", {"-Hide", "--tray"}, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    THvnProgObj prog;
    ConfigureMainProgObj(prog);
    EXPECT_FALSE(prog.EnableParameterHide);  // the program's defaults
    EXPECT_FALSE(prog.BigScreenLayoutEnabled);
    // Set after ConfigureMainProgObj and before Start, so that the case's values replace the
    // program's defaults in time.
    prog.EnableParameterHide = c.enableHide;
    prog.EnableParameterTray = c.enableTray;
    EXPECT_TRUE(prog.Start(c.params));
    EXPECT_EQ(prog.HideParameterHonoured(), c.hide);
    EXPECT_EQ(prog.TrayParameterHonoured(), c.tray);
    EXPECT_EQ(prog.StartHidden(), c.hide || c.tray);
    // A hidden start also turns off the automatic splash screen, whichever of the two switches
    // caused it.
    EXPECT_EQ(prog.SplashScreenAutoShow, !(c.hide || c.tray));
  }
  // In a batch run an honoured switch is no file that is missing.
  Batch b;
  // Only "-hide" is enabled here. "-tray" is therefore taken for a path, made absolute and
  // reported as missing, which leaves exactly one message.
  b.prog.EnableParameterHide = true;
  b.Run({"-hide", "-tray"});
  EXPECT_EQ(b.messages, (std::vector<std::string>{MakeAbsolutePath("-tray") + ": No such file or directory"}));
}

TEST(ProgObj, LargeScreenLimit) {
  const struct {
    bool on;
    std::int32_t widthMax, heightMax;
    std::int32_t screenWidth, screenHeight;
    std::int32_t width, height;  // from 1212 x 694
  } cases[] = {
      {false, 1600, 900, 3840, 2160, 1212, 694},  // off: unchanged
      {true, 1600, 900, 3840, 2160, 1600, 900},   // a large screen: the limits
      {true, 1600, 900, 1920, 800, 1600, 694},    // only wider than the limit
      {true, 1600, 900, 1600, 900, 1212, 694},    // not larger than the limits
      {true, 0, -1, 3840, 2160, 1212, 694},       // no limits given
  };
  for (const auto& c : cases) {
    THvnProgObj prog;
    prog.BigScreenLayoutEnabled = c.on;
    prog.BigScreenLayoutScaleToFormWidthMax = c.widthMax;
    prog.BigScreenLayoutScaleToFormHeightMax = c.heightMax;
    std::int32_t width = 1212, height = 694;
    prog.LimitToBigScreen(c.screenWidth, c.screenHeight, width, height);
    EXPECT_EQ(width, c.width) << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(height, c.height) << c.screenWidth << "x" << c.screenHeight;
  }
}

TEST(ProgObj, GuiStartHandsOverFilesAndFolders) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string file = tree.File("a.txt", "a");
  const std::string folder = tree.Folder("dir");
  THvnProgObj prog;
  ConfigureMainProgObj(prog);
  TStrArray files, folders;
  prog.OnOpenFiles = [&](const TStrArray& f, const TStrArray& d) {
    files = f;
    folders = d;
  };
  bool batchRaised = false;
  prog.OnBatchProcess = [&](const TStrArray&, const TStrArray&, const TStrArray&, TKeyValueArrayObj&) {
    batchRaised = true;
  };
  // The folder arrives without its trailing slash. The key-value pair and the missing path show up
  // in neither array.
  EXPECT_TRUE(prog.Start({file, folder + "/", "enc=utf-8", tree.Path("missing")}));
  EXPECT_EQ(files, (TStrArray{file}));
  EXPECT_EQ(folders, (TStrArray{folder}));
  EXPECT_FALSE(batchRaised);
}

TEST(ProgObj, BatchRunNeverUsesTheSingleInstanceFacility) {
  for (const bool batch : {false, true}) {
    THvnProgObj prog;
    ConfigureMainProgObj(prog);
    // Single instance is asked for in both rounds; a batch start switches it back to multiple
    // instances, a normal start leaves it alone.
    prog.AllowMultipleInstances = false;
    (void)prog.Start(batch ? TStrArray{"-batch"} : TStrArray{});
    EXPECT_EQ(prog.AllowMultipleInstances, batch) << "batch " << batch;
  }
}

TEST(ProgObj, HandedOverParametersKeepTheirBatchFlagOnlyWithTheBatchProcessor) {
  struct Case {
    bool enabled, batch, expected;
  };
  for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    THvnProgObj prog;
    prog.EnableBatchProcessor = c.enabled;
    TStrArray got;
    int calls = 0;
    // Starts as the opposite of the expected flag, so the check fails if the handler doesn't set
    // it.
    bool gotBatch = !c.expected;
    prog.OnNewInstance = [&](const TStrArray& p, bool b) {
      ++calls;
      got = p;
      gotBatch = b;
    };
    prog.HandleNewInstanceParams({"/a.txt", "-batch"}, c.batch);
    EXPECT_EQ(calls, 1);
    // Only the flag depends on the batch processor; the array still contains "-batch" even when
    // the flag is dropped.
    EXPECT_EQ(got, (TStrArray{"/a.txt", "-batch"}));
    EXPECT_EQ(gotBatch, c.expected) << "enabled " << c.enabled << " batch " << c.batch;
  }
}

TEST(ProgObj, SortsParametersAndSplitsPairsAtTheFirstEquals) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string file = tree.File("a.txt", "a");
  const std::string withEquals = tree.File("x=y.txt", "b");
  Batch b;
  EXPECT_FALSE(b.Run({file, withEquals, "info=%name%=x", "enc=utf-8", "enc=utf-16le", "save-name="}));
  EXPECT_EQ(b.events, 1);
  EXPECT_EQ(b.files, (TStrArray{file, withEquals}));  // a path with "=" is a path
  EXPECT_TRUE(b.parameters.empty());                   // files and pairs are kept out
  EXPECT_EQ(b.keyValues.GetValue("info", ""), "%name%=x");
  EXPECT_EQ(b.keyValues.GetValue("enc", ""), "utf-16le");  // the last value counts
  // The fallback "?" shows that the key is present with an empty value and not just absent.
  EXPECT_EQ(b.keyValues.GetValue("save-name", "?"), "");
  EXPECT_EQ(b.keyValues.GetValue("search-subdirs", ""), "1");  // defaults are in the list
  EXPECT_EQ(b.keyValues.GetValue("filter-onlytextfiles", ""), "1");  // the list's default
  EXPECT_EQ(b.list.GetFileCount(), 2);
  EXPECT_TRUE(b.messages.empty());
  EXPECT_FALSE(b.prog.BatchFailed());
}

TEST(ProgObj, UnusableParametersStopBeforeAnythingIsAdded) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string file = tree.File("a.txt", "a");
  const TStrArray bad[] = {{"encc=utf-8"}, {"=x"}, {"filter-enc=utf-99"}, {"filter-lb=crlf,lfcr"},
                           {"add-folders-type=Self"}, {"save=/tmp/out/"}};
  for (const TStrArray& params : bad) {
    SCOPED_TRACE(params[0]);
    Batch b;
    TStrArray all = params;
    // A valid file follows the bad parameter, so an empty list proves that the checks come before
    // anything is added.
    all.push_back(file);
    b.Run(all);
    EXPECT_TRUE(b.prog.ParametersUnusable());
    EXPECT_EQ(b.events, 0);
    EXPECT_EQ(b.list.GetFileCount(), 0);
    ASSERT_EQ(b.messages.size(), 1u);
    // The message must quote what follows the "=": "utf-8" for "encc=utf-8" and "x" for "=x".
    EXPECT_NE(b.messages[0].find(params[0].substr(params[0].find('=') + 1)), std::string::npos);
  }
}

TEST(ProgObj, CheckHookSeesTheLastValueOfEachKey) {
  Batch b;
  TStrArray seen;
  b.prog.OnCheckBatchKeys = [&](const TKeyValueArrayObj& working, const TKeyValueArrayObj& given, TStrArray& errors) {
    seen.push_back(working.GetValue("enc", ""));
    seen.push_back(given.GetValue("enc", ""));
    errors.push_back("refused");
  };
  b.Run({"enc=a", "enc=b"});
  // The working list holds the last value, "b". The given list still has both entries, and
  // GetValue joins them to "ab", so a hook that needs the effective value has to read the working
  // list.
  EXPECT_EQ(seen, (TStrArray{"b", "ab"}));
  EXPECT_TRUE(b.prog.ParametersUnusable());
  EXPECT_EQ(b.messages, (TStrArray{"refused"}));
}

TEST(ProgObj, MissingPathsAreReportedAndTheRestRuns) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string file = tree.File("a.txt", "a");
  Batch b;
  b.Run({tree.Path("gone.txt"), file});
  EXPECT_EQ(b.events, 1);
  EXPECT_EQ(b.list.GetFileCount(), 1);
  EXPECT_TRUE(b.prog.BatchFailed());
  EXPECT_FALSE(b.prog.ParametersUnusable());
  ASSERT_EQ(b.messages.size(), 1u);
  EXPECT_EQ(b.messages[0], tree.Path("gone.txt") + ": No such file or directory");
  // A path that doesn't exist stays among the parameters passed to the batch event, unlike files
  // and pairs.
  EXPECT_EQ(b.parameters, (TStrArray{tree.Path("gone.txt")}));
}

TEST(ProgObj, ExceptionsOfTheBatchHandlerAreReported) {
  Batch b;
  b.prog.OnBatchProcess = [](const TStrArray&, const TStrArray&, const TStrArray&, TKeyValueArrayObj&) {
    throw std::runtime_error("disk on fire");
  };
  b.Run({"enc=utf-8"});
  EXPECT_TRUE(b.prog.BatchFailed());
  ASSERT_EQ(b.messages.size(), 1u);
  EXPECT_NE(b.messages[0].find("disk on fire"), std::string::npos);
}

TEST(ProgObj, SearchKeysApplyOnlyToFolders) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("d/a.txt", "a");
  tree.File("d/b.csv", "b");
  tree.File("d/c.log", "c");
  tree.File("d/sub/e.txt", "e");
  // The length is given explicitly because the text begins with a NUL byte, at which a plain C
  // string would end.
  tree.File("d/f.bin", std::string("\0\1", 2));
  const std::string direct = tree.File("named.md", "m");
  {
    Batch b;
    // The extension filter accepts both ";" and "|" as separators. It drops f.bin from the folder
    // but not named.md, which was named directly.
    b.Run({tree.Path("d"), direct, "filter-ext=txt;csv|log"});
    EXPECT_EQ(b.Paths(), (TStrArray{tree.Path("d/a.txt"), tree.Path("d/b.csv"), tree.Path("d/c.log"),
                                    tree.Path("d/sub/e.txt"), direct}));
    EXPECT_EQ(b.folders, (TStrArray{tree.Path("d")}));
  }
  {
    Batch b;
    // The name filter alone would also admit sub/e.txt; switching off the subfolder search keeps
    // it out.
    b.Run({tree.Path("d") + "/", "search-subdirs=0", "filter-name=a|e", "filter-name-matchcase=1"});
    EXPECT_EQ(b.Paths(), (TStrArray{tree.Path("d/a.txt")}));
    EXPECT_TRUE(b.list.FileNameFilter().FilterNameMatchCase());
    EXPECT_FALSE(b.list.SearchSubDirectories);
  }
  {
    Batch b;  // binary files come in only when the text-only option is switched off
    b.Run({tree.Path("d"), "filter-onlytextfiles=0", "filter-ext=bin"});
    EXPECT_EQ(b.Paths(), (TStrArray{tree.Path("d/f.bin")}));
  }
  {
    Batch b;
    b.Run({tree.Path("d"), "keep-subdirs=1", "add-folders=1", "filter-ext=txt"});
    EXPECT_TRUE(b.list.SaveBaseDir);
    // The folder named on the command line is added, but its subfolder "sub" gets no entry of its
    // own.
    EXPECT_EQ(b.Paths(), (TStrArray{tree.Path("d"), tree.Path("d/a.txt"), tree.Path("d/sub/e.txt")}));
    for (const TFileListViewItem& item : b.list.Items()) {
      if (!item.IsFolder) {
        // The base is the folder given, even for d/sub/e.txt, so the part below it can be kept
        // when saving.
        EXPECT_EQ(item.BaseDir, tree.Path("d"));
      }
    }
  }
}

TEST(ProgObj, SaveKeysWithoutSettingsFile) {
  struct Case {
    TStrArray params;
    const char* folder;
    const char* name;
    const char* format;
  };
  // "save-ext" sets the format unless "save-format" is given too, which then wins. Blanks around a
  // folder are trimmed, and both "keep" and an empty value mean "<keep>".
  const Case cases[] = {
      {{}, "<keep>", "<keep>", "<keep>"},
      {{"save-ext=txt"}, "<keep>", "<keep>", "txt"},
      {{"save-ext=txt", "save-format=csv"}, "<keep>", "<keep>", "csv"},
      {{"save-folder= /tmp/out ", "save-name=%name%-new"}, "/tmp/out", "%name%-new", "<keep>"},
      {{"save-folder=keep", "save-name="}, "<keep>", "<keep>", "<keep>"},
  };
  for (const Case& c : cases) {
    Batch b;
    b.Run(c.params);
    EXPECT_EQ(b.save.ValFolder(), c.folder);
    EXPECT_EQ(b.save.ValName(), c.name);
    EXPECT_EQ(b.save.ValFormat(), c.format);
    EXPECT_FALSE(b.save.OptKeepDateOfOriginalFile());
    EXPECT_FALSE(b.save.OptDeleteOriginalFile());
  }
  Batch b;
  b.Run({"date=keep", "delfile=1", "openfile=1", "keep-subdirs=1"});
  EXPECT_TRUE(b.save.OptKeepDateOfOriginalFile());
  EXPECT_TRUE(b.save.OptDeleteOriginalFile());
  EXPECT_TRUE(b.save.OptOpenFileAfterCreating());
  EXPECT_TRUE(b.save.OptKeepSubDirs);
}

TEST(ProgObj, SaveKeysAfterASettingsFile) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string settings = tree.File("profile.ovs", "[storage]\r\n");
  Batch b;
  TStrArray loaded;
  // Stands in for loading a profile by writing into the save container. The save keys are applied
  // afterwards, so a key that was given replaces the loaded value and one that was not leaves it
  // alone.
  b.prog.OnLoadSettingsFile = [&](const std::string& path, std::string&, std::string&) {
    loaded.push_back(path);
    b.save.SetValFolder("/from/settings");
    b.save.SetValName("%name%-s");
    b.save.SetOptKeepDateOfOriginalFile(true);
    return true;
  };
  b.Run({settings, "save-name=%name%-cli"});
  EXPECT_EQ(loaded, (TStrArray{settings}));
  EXPECT_EQ(b.save.ValFolder(), "/from/settings");  // not given: the settings file's value
  EXPECT_EQ(b.save.ValName(), "%name%-cli");
  EXPECT_TRUE(b.save.OptKeepDateOfOriginalFile());
  EXPECT_TRUE(b.messages.empty());

  // A settings file that does not load stops the run: with every save key at its default
  // the files would be rewritten in place.
  Batch failing;
  failing.prog.OnLoadSettingsFile = [](const std::string&, std::string& failure, std::string&) {
    failure = "the reason";
    return false;
  };
  failing.save.SetValFolder("/before");
  // The file is never created, yet the message is the handler's failure and not "No such file or
  // directory": an .ovs path goes to the loader without a check that it exists.
  failing.Run({tree.Path("broken.ovs")});
  EXPECT_TRUE(failing.prog.ParametersUnusable());
  // Still "/before" and not "<keep>", so the run stopped before the save keys' defaults were
  // applied.
  EXPECT_EQ(failing.save.ValFolder(), "/before");
  ASSERT_EQ(failing.messages.size(), 1u);
  EXPECT_EQ(failing.messages[0], tree.Path("broken.ovs") + ": the settings file could not be loaded: the reason");
}

TEST(ProgObj, SaveKeyTakesAWholeOutputPath) {
  Batch b;
  // One key fills three options: the folder up to the last slash, the name, and the extension as
  // the format.
  b.Run({"save=/tmp/out/%name%.csv"});
  EXPECT_EQ(b.save.ValFolder(), "/tmp/out");
  EXPECT_EQ(b.save.ValName(), "%name%");
  EXPECT_EQ(b.save.ValFormat(), "csv");
}

}  // namespace prog_obj_test
}  // namespace orv
