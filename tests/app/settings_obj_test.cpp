// The settings object: registration, settings files (layout, round trips, comments, failed
// saves, value checks), where files are found, start settings, profiles, reset.
#include "app/settings_obj.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "app/conversion_options.h"
#include "app/main_settings.h"
#include "app/main_setup.h"
#include "codepages/catalogue.h"
#include "common/test_util.h"
#include "filelist/file_list.h"
#include "filesearch/temp_tree.h"
#include "i18n/lang.h"
#include "i18n/program_texts.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"
#include "textproc/regex.h"

namespace orv {
namespace settings_obj_test {

using test::Hex;
using test::ReadBytes;
using test::TempTree;
using test::WriteBytes;

// The static local runs its lambda on the first call only, so the many Objects built by the tests
// share one loading of the texts. Later tests compare messages and button labels with English
// literals, which rely on language 0 being the one loaded here.
void LoadTexts() {
  static const bool loaded = [] {
    InitProgramTexts();
    LoadLanguage(0);
    return true;
  }();
  (void)loaded;
}

// The objects of the main window and its settings object, with folders of a test tree.
struct Objects {
  TSaveSettingsContainerSpr save;
  TSettingsContainerSpr options;
  TFileListViewSpr list;
  // Declared after the three parts it is registered with, so it is destroyed before them and never
  // outlives what it refers to.
  TSettingsObj settings;

  // The order matters: the texts come first, each part gets its own configuration, and only then
  // does RegisterMainSettings join the parts to the settings object. The folders are set last, so
  // a test may place files in them either before or after building an Objects, as long as it does
  // so before loading.
  explicit Objects(const TConfigPlaces& places) {
    LoadTexts();
    ConfigureMainSaveSettings(save);
    DescribeConversionTabs(options);
    ConfigureMainFileList(list);
    ConfigureMainSettingsObj(settings);
    RegisterMainSettings(settings, save, options, list);
    settings.SetPlaces(places);
  }
};

// The member order is needed: places is built from tree.Path, so tree has to exist first. Only the
// program folder is made on disk. The configuration folder stays missing until a test or a save
// creates it, and several tests check exactly that.
struct Tree {
  TempTree tree;
  TConfigPlaces places;
  Tree() : places{tree.Path("prog/"), tree.Path("home/.config/Halvern/Orvalis/")} {
    mkdir(places.ProgramFolder.c_str(), 0755);
  }
};

// A path that does not exist makes stat fail and gives false, so the same helper can show both
// that a folder was created and that none was.
bool IsDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Builds a settings file whose folder value is a marker. After a load, save.ValFolder() tells
// which of several candidate files was read: WhereFrom("program") in the program folder yields
// "program".
std::string WhereFrom(const std::string& where) {
  return "[storage]\r\nfolder=" + where + "\r\n";
}

// Changes a value of every part that a settings file stores.
void ChangeEverything(Objects& o) {
  // Each value set here has to differ from its default, because a save leaves defaults out and the
  // key would then be missing from kEverythingFile. A new stored setting needs a line here and one
  // in that text.
  o.save.SetValFolder("/out/converted");
  o.save.SetValName("%name%-utf16");
  o.save.SetValFormat("txt");
  o.save.SetOptKeepDateOfOriginalFile(true);
  o.options.SetTabActive(kTabLineBreaks, true);
  ASSERT_TRUE(o.options.SetValueFromStr(kCtrlWriteLineBreak, "lf", false));
  o.options.SetTabActive(kTabEncoding, true);
  // The spelling given here is not the one a new file gets: "utf-16le" is written as "utf16le",
  // and the "cp1252" passed to the text file filter below as "WIN-1252". The expected file holds
  // the written forms.
  ASSERT_TRUE(o.options.SetValueFromStr(kCtrlWriteCodePage, "utf-16le", false));
  ASSERT_TRUE(o.options.SetValueFromStr(kCtrlBom, "yes", false));
  // The minimum size that follows, 8589934592, is 2 to the power of 33. It does not fit in 32
  // bits, so a narrowing anywhere on the way to the file and back would change it.
  o.list.FileNameFilter().SetFilter("report|notes", TFileNameFilterOptions{}, "");
  (void)o.list.FileSizeFilter().SetSizeStrs("8589934592", "");
  (void)o.list.TextFileFilter().SetFilters("cp1252", "", "");
  o.list.AddHiddenFiles = true;
  o.settings.SetControlValue(kSoCtrlAskForSelectedFiles, "0");
  o.settings.ShowSplashScreen = false;
  o.settings.SetAlwaysOnTop(true);
  o.settings.SetAutoSaveOnExit(true);
}

// The exact bytes expected after ChangeEverything. Keys still at their defaults, such as location
// and windowsize in [settings], do not appear. The window state test reuses this text and expects
// its own section after it, so a change here affects both tests.
const char kEverythingFile[] =
    "[storage]\r\n"
    "folder=/out/converted\r\n"
    "name=%name%-utf16\r\n"
    "format=txt\r\n"
    "keep_file_date=1\r\n"
    "[linebreaks]\r\n"
    "active=1\r\n"
    "open=1\r\n"
    "export=lf\r\n"
    "[encoding]\r\n"
    "active=1\r\n"
    "open=1\r\n"
    "export=utf16le\r\n"
    "bom=yes\r\n"
    "[filelist]\r\n"
    "filter_name=report|notes\r\n"
    "filter_size_min=8589934592\r\n"
    "filter_enc=WIN-1252\r\n"
    "hiddenfiles=1\r\n"
    "[general]\r\n"
    "ask_for_selected_files=0\r\n"
    "[systemintegration]\r\n"
    "showsplash=0\r\n"
    "alwaysontop=1\r\n"
    "[settings]\r\n"
    "autosave=1\r\n";

// Runs in three steps: save changed objects and compare the bytes, load the file into fresh
// objects and check each part, then save those again. The last step catches values that load
// correctly but would be written differently.
TEST(SettingsObj, LayoutOfASavedFileAndItsRoundTrip) {
  Tree t;
  const std::string file = t.tree.Path("profile.ovs");
  {
    // The inner scope ends the life of the changed objects before the load, so the values checked
    // below can only have come from the file.
    Objects o(t.places);
    ChangeEverything(o);
    ASSERT_TRUE(o.settings.SaveSettings(ssmPath, file, false));
  }
  const std::string saved = ReadBytes(file);
  // UTF-8 without byte order mark, CR LF, sections in the order of the stores.
  EXPECT_EQ(saved, kEverythingFile) << Hex(saved);

  Objects loaded(t.places);
  ASSERT_TRUE(loaded.settings.LoadSettings(file, false));
  EXPECT_TRUE(loaded.settings.LoadProblems().empty());
  EXPECT_EQ(loaded.settings.LastLoadedFile(), file);
  EXPECT_EQ(loaded.save.ValFolder(), "/out/converted");
  EXPECT_EQ(loaded.save.ValName(), "%name%-utf16");
  EXPECT_EQ(loaded.save.ValFormat(), "txt");
  EXPECT_TRUE(loaded.save.OptKeepDateOfOriginalFile());
  EXPECT_TRUE(loaded.options.GetTabActive(kTabEncoding));
  // The name in the file is turned back into a code page number; 1200 is UTF-16 little endian. The
  // -1 is a fallback that no correct load would return.
  EXPECT_EQ(loaded.options.GetValueInt(kCtrlWriteCodePage, -1), 1200);
  EXPECT_EQ(loaded.options.GetValueStr(kCtrlWriteLineBreak, ""), "lf");
  EXPECT_EQ(loaded.list.FileNameFilter().FilterNameStr(), "report|notes");
  EXPECT_EQ(loaded.list.FileSizeFilter().SizeMin(), std::int64_t{8589934592});
  EXPECT_EQ(loaded.list.TextFileFilter().CodePageId(), 1252);
  EXPECT_TRUE(loaded.list.AddHiddenFiles);
  EXPECT_FALSE(loaded.settings.GetControlBool(kSoCtrlAskForSelectedFiles, true));
  EXPECT_FALSE(loaded.settings.ShowSplashScreen);
  EXPECT_TRUE(loaded.settings.AlwaysOnTop());
  EXPECT_TRUE(loaded.settings.AutoSaveOnExit());

  const std::string again = t.tree.Path("again.ovs");
  ASSERT_TRUE(loaded.settings.SaveSettings(ssmPath, again, false));
  // Compared as hex so that a difference in line ends or other invisible bytes can be read in the
  // failure message.
  EXPECT_EQ(Hex(ReadBytes(again)), Hex(saved));
}

TEST(SettingsObj, DefaultValuesAreLeftOut) {
  Tree t;
  Objects o(t.places);
  const std::string file = t.tree.Path("start.ovs");
  // Nothing to write but a section header: an empty file would load as no settings file.
  ASSERT_TRUE(o.settings.SaveSettings(ssmPath, file, false));
  EXPECT_EQ(ReadBytes(file), "[settings]\r\n");
  EXPECT_TRUE(o.settings.LoadSettings(file, false));

  // Follows one value away from its default and back while saving to the same file. The first save
  // replaces the lone [settings] header by the section that now has content; the second removes
  // that section again and the header returns.
  o.settings.ShowSplashScreen = false;
  ASSERT_TRUE(o.settings.SaveSettings(ssmPath, file, false));
  EXPECT_EQ(ReadBytes(file), "[systemintegration]\r\nshowsplash=0\r\n");
  o.settings.ShowSplashScreen = true;
  ASSERT_TRUE(o.settings.SaveSettings(ssmPath, file, false));
  EXPECT_EQ(ReadBytes(file), "[settings]\r\n");

  // With this switch off, defaults are written too, so a key shows its default value: autosave,
  // location and windowsize are 0, while the question about selected files is 1.
  o.settings.SaveNoDefaultValues = false;
  ASSERT_TRUE(o.settings.SaveSettings(ssmPath, file, false));
  const std::string all = ReadBytes(file);
  EXPECT_NE(all.find("[settings]\r\nautosave=0\r\nlocation=0\r\nwindowsize=0\r\n"), std::string::npos) << all;
  EXPECT_NE(all.find("[general]\r\nask_for_selected_files=1\r\n"), std::string::npos) << all;
}

// Comments belong to their place in the file, not to the key beside them, so a key can disappear
// without taking its comment along. The save must therefore build on the text that was loaded
// instead of writing a new one.
TEST(SettingsObj, CommentsSurviveLoadAndSave) {
  Tree t;
  const std::string file = t.tree.Path("commented.ovs");
  WriteBytes(file,
             "# Profile for the web export\r\n"
             "[encoding]\r\n"
             "# written encoding\r\n"
             "active=1\r\n"
             "export=utf-16le\r\n"
             "# after export\r\n"
             "bom=yes\r\n"
             "[general]\r\n"
             "# the question stays on\r\n"
             "ask_for_selected_files=0\r\n"
             "# a closing note\r\n");
  Objects o(t.places);
  ASSERT_TRUE(o.settings.LoadSettings(file, false));
  // bom goes back to its default, so its key leaves the file; the comment stays in place.
  ASSERT_TRUE(o.options.SetValueFromStr(kCtrlBom, "keep", false));
  ASSERT_TRUE(o.settings.SaveSettings(ssmPath, file, false));
  // The value also keeps the spelling of the loaded file, "utf-16le", although a newly written
  // file would say "utf16le". An unchanged setting is not rewritten into another form.
  EXPECT_EQ(ReadBytes(file),
            "# Profile for the web export\r\n"
            "[encoding]\r\n"
            "# written encoding\r\n"
            "active=1\r\n"
            "export=utf-16le\r\n"
            "# after export\r\n"
            "[general]\r\n"
            "# the question stays on\r\n"
            "ask_for_selected_files=0\r\n"
            "# a closing note\r\n");
  // A second round changes nothing.
  Objects again(t.places);
  ASSERT_TRUE(again.settings.LoadSettings(file, false));
  const std::string before = ReadBytes(file);
  ASSERT_TRUE(again.settings.SaveSettings(ssmPath, file, false));
  EXPECT_EQ(ReadBytes(file), before);
}

TEST(SettingsObj, AFailedSaveIsReportedAndLeavesNoFile) {
  Tree t;
  Objects o(t.places);
  std::string shown;
  TSettingsObj::TMessageKind kind = TSettingsObj::TMessageKind::Information;
  // Takes the place of a message window. The captured kind and text keep the last message, so each
  // check below has to follow directly after the save it belongs to.
  o.settings.OnShowMessage = [&](TSettingsObj::TMessageKind k, const std::string& title, const std::string& text) {
    kind = k;
    shown = title + ": " + text;
  };
  o.settings.ShowSplashScreen = false;
  // An ordinary file used as if it were a folder: nothing can be created beneath it, whatever
  // rights the user running the tests has. That makes the failure certain even for an
  // administrator.
  WriteBytes(t.tree.Path("plainfile"), "x");
  EXPECT_FALSE(o.settings.SaveSettings(ssmPath, t.tree.Path("plainfile/p.ovs"), true));
  EXPECT_EQ(kind, TSettingsObj::TMessageKind::Error);
  EXPECT_EQ(shown, "Error: File could not be created.");

  // A folder in the target's place stays a folder.
  ASSERT_EQ(mkdir(t.tree.Path("taken.ovs").c_str(), 0755), 0);
  EXPECT_FALSE(o.settings.SaveSettings(ssmPath, t.tree.Path("taken.ovs"), false));
  EXPECT_TRUE(IsDir(t.tree.Path("taken.ovs")));

  // No configuration folder known: nothing is written anywhere.
  Objects none(TConfigPlaces{t.places.ProgramFolder, ""});
  EXPECT_FALSE(none.settings.SaveSettings(ssmConfigFolder, "start.ovs", false));

  // A successful save with messages on reports too. The handler still holds Error from the first
  // attempt, so the Information seen here must come from this call.
  ASSERT_TRUE(o.settings.SaveSettings(ssmPath, t.tree.Path("ok.ovs"), true));
  EXPECT_EQ(kind, TSettingsObj::TMessageKind::Information);
  EXPECT_EQ(shown, "Information: The settings have been saved successfully.");
}

TEST(SettingsObj, ConfigurationFolderIsCreatedOnFirstSave) {
  Tree t;
  Objects o(t.places);
  // Guards the premise of the test. Nothing below the tree's home folder exists yet, nor does home
  // itself, so the save has to create four levels of folders and not just the last one.
  ASSERT_FALSE(IsDir(t.places.ConfigFolder));
  o.settings.ChooseStorageLocation();
  EXPECT_FALSE(o.settings.SaveToAppDir());
  // Without a start.ovs beside the program the location falls to the configuration folder. The
  // save below takes both its mode and its file name from the settings object, the same way a
  // caller would.
  ASSERT_EQ(o.settings.ProfileSaveMode(), ssmConfigFolder);
  o.settings.ShowSplashScreen = false;
  ASSERT_TRUE(o.settings.SaveSettings(o.settings.ProfileSaveMode(), o.settings.StartSettingsFileName(), false));
  EXPECT_TRUE(IsDir(t.places.ConfigFolder));
  EXPECT_EQ(ReadBytes(t.places.ConfigFolder + "start.ovs"), "[systemintegration]\r\nshowsplash=0\r\n");
}

TEST(SettingsObj, PortableModeSavesBesideTheProgram) {
  Tree t;
  // The mere presence of this file is what selects portable mode; its content says nothing about
  // the location. It must be there before ChooseStorageLocation is called.
  WriteBytes(t.places.ProgramFolder + "start.ovs", "[general]\r\nask_for_selected_files=0\r\n");
  Objects o(t.places);
  o.settings.ChooseStorageLocation();
  EXPECT_FALSE(o.settings.IsInstalledInSystem);
  ASSERT_TRUE(o.settings.SaveToAppDir());
  ASSERT_TRUE(o.settings.LoadStartSettings({}));
  // A start file without the "location" key does not switch portable mode off.
  o.settings.ChooseStorageLocation();
  ASSERT_EQ(o.settings.ProfileSaveMode(), ssmProgramFolder);
  ASSERT_TRUE(o.settings.SaveSettings(o.settings.ProfileSaveMode(), o.settings.StartSettingsFileName(), false));
  // The existing section stays where it was and the new one is added behind it. Portable mode
  // differs from the default of 0, so location=1 is written although the loaded file lacked it.
  EXPECT_EQ(ReadBytes(t.places.ProgramFolder + "start.ovs"),
            "[general]\r\nask_for_selected_files=0\r\n[settings]\r\nlocation=1\r\n");
  EXPECT_FALSE(IsDir(t.places.ConfigFolder));
}

TEST(SettingsObj, StartUpChoosesTheStorageLocationFromTheFolders) {
  struct Case {
    const char* name;
    bool startInProgramFolder;
    // The key in this file must not win: a file in the configuration folder that claims location=1
    // still leaves portable mode off. Where start.ovs was found decides, as the third case shows.
    bool startInConfigFolder;  // holds "location=1"
    bool expectedPortable;
  };
  const Case cases[] = {
      {"start settings beside the program", true, false, true},
      {"beside the program and in the configuration folder", true, true, true},
      {"only in the configuration folder, location=1", false, true, false},
      {"no start settings", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    if (c.startInProgramFolder) WriteBytes(t.places.ProgramFolder + "start.ovs", WhereFrom("program"));
    if (c.startInConfigFolder) {
      ASSERT_TRUE(WriteConfigFolderFile(t.places, "start.ovs", WhereFrom("config") + "[settings]\r\nlocation=1\r\n"));
    }
    // Built after the files are written, because StartUp looks at the folders as they are when it
    // is called. Its result says whether start settings were loaded, from either folder.
    Objects o(t.places);
    EXPECT_EQ(o.settings.StartUp({}), c.startInProgramFolder || c.startInConfigFolder);
    EXPECT_EQ(o.settings.SaveToAppDir(), c.expectedPortable);
    EXPECT_EQ(o.settings.ProfileSaveMode(), c.expectedPortable ? ssmProgramFolder : ssmConfigFolder);
    if (c.startInProgramFolder) {
      // In the case with a file in both folders the marker must be "program", not "config": the
      // program folder has precedence for reading as well as for the storage location.
      EXPECT_EQ(o.save.ValFolder(), "program");
    }
    EXPECT_TRUE(o.options.ControlsCreated());
  }
}

TEST(SettingsObj, ValuesThatNameNothingAreListedWithFileSectionAndKey) {
  Tree t;
  const std::string file = t.tree.Path("bad.ovs");
  WriteBytes(file,
             "[encoding]\r\nactive=1\r\nexport=no-such-encoding\r\n"
             "[filelist]\r\nfilter_enc=klingon\r\n"
             "[general]\r\nask_for_selected_files=0\r\n");
  Objects o(t.places);
  // Values that cannot be understood do not make the load fail. They are collected in LoadProblems
  // in the order of the file, and a caller has to look there to learn of them.
  ASSERT_TRUE(o.settings.LoadSettings(file, false));
  ASSERT_EQ(o.settings.LoadProblems().size(), 2u);
  EXPECT_EQ(o.settings.LoadProblems()[0], file + ": [encoding] export=no-such-encoding (unknown encoding)");
  EXPECT_EQ(o.settings.LoadProblems()[1], file + ": [filelist] filter_enc=klingon (use encodings such as utf8 or ansi)");
  // Never silently UTF-8: the row keeps its default.
  EXPECT_EQ(o.options.GetValueInt(kCtrlWriteCodePage, -1), kCodePageKeep);
  // The rest of the file still applies.
  EXPECT_FALSE(o.settings.GetControlBool(kSoCtrlAskForSelectedFiles, true));

  // The next load starts a new list.
  const std::string good = t.tree.Path("good.ovs");
  WriteBytes(good, "[encoding]\r\nactive=1\r\nexport=utf-8\r\n");
  ASSERT_TRUE(o.settings.LoadSettings(good, false));
  EXPECT_TRUE(o.settings.LoadProblems().empty());
}

// Every value of a file is checked, also those of a key or section given twice; of those
// the first counts, for switches too. Blanks around names and around values that name a
// choice are no part of them; a text keeps its blanks.
TEST(SettingsObj, RepeatedKeysAndBlanksFollowOneRule) {
  // Traced through the file: "[ encoding ]" and "[encoding]" are one section, so active=1 beats
  // the later active=0 and utf-16le beats bogus. The losing bogus and maybe are still reported.
  // The replacement text keeps both blanks and becomes " x ", while the blanks around utf-16le are
  // dropped.
  Tree t;
  const std::string file = t.tree.Path("twice.ovs");
  WriteBytes(file,
             "[ encoding ]\r\n active =1\r\nexport = utf-16le \r\nexport=bogus\r\nreplacement= x \r\n"
             "[encoding]\r\nactive=0\r\nwarning=0\r\nwarning=maybe\r\n"
             "[storage]\r\nfolder= /tmp/a \r\n");
  Objects o(t.places);
  ASSERT_TRUE(o.settings.LoadSettings(file, false));
  EXPECT_EQ(o.settings.LoadProblems(), (TStrArray{file + ": [encoding] export=bogus (unknown encoding)",
                                                  file + ": [encoding] warning=maybe (use 1 or 0)"}));
  EXPECT_TRUE(o.options.GetTabActive(kTabEncoding));
  EXPECT_EQ(o.options.GetValueInt(kCtrlWriteCodePage, -1), 1200);
  EXPECT_EQ(o.options.GetValueStr(kCtrlReplacement, ""), " x ");
  EXPECT_FALSE(o.options.GetValueBool(kCtrlWarning, true));
  EXPECT_EQ(o.save.ValFolder(), " /tmp/a ");
}

TEST(SettingsObj, WholeNumbersReadBackAs64Bit) {
  Tree t;
  const std::string file = t.tree.Path("big.ovs");
  // 5000000000 is above 4294967296, the first number that no longer fits in 32 bits. A size may
  // carry a unit: "6 GB" is read in steps of 1024, giving 6 shifted left by 30, which is
  // 6442450944 bytes.
  WriteBytes(file, "[general]\r\nask_for_selected_files=5000000000\r\n[filelist]\r\nfilter_size_max=6 GB\r\n");
  Objects o(t.places);
  ASSERT_TRUE(o.settings.LoadSettings(file, false));
  const TSettingsObjControl& control = o.settings.Controls()[kSoCtrlAskForSelectedFiles];
  EXPECT_EQ(control.ValueInt, std::int64_t{5000000000});
  // The control keeps the text next to the number, and the save further down has to write the same
  // digits and not reduce the value to 1 or 0.
  EXPECT_EQ(control.ValueText, "5000000000");
  EXPECT_EQ(o.list.FileSizeFilter().SizeMax(), std::int64_t{6} << 30);
  // Saved back unchanged.
  ASSERT_TRUE(o.settings.SaveSettings(ssmPath, file, false));
  EXPECT_NE(ReadBytes(file).find("ask_for_selected_files=5000000000\r\n"), std::string::npos);
}

// Changes the working folder for one scope.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& folder) {
    char buffer[PATH_MAX];
    // If the old folder cannot be read, old_ stays empty and the destructor leaves the working
    // folder as it is.
    if (getcwd(buffer, sizeof buffer) != nullptr) old_ = buffer;
    ok_ = chdir(folder.c_str()) == 0;
  }
  ~ScopedCwd() {
    if (!old_.empty()) (void)chdir(old_.c_str());
  }
  // A copy would have its own destructor and change the folder back a second time, possibly while
  // the first object is still in use.
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;
  bool Ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

TEST(SettingsObj, WhereSettingsFilesAreFound) {
  Tree t;
  // mkdir creates one level per call, so the parents are made one after the other before the
  // configuration folder.
  ASSERT_EQ(mkdir(t.tree.Path("work").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(t.tree.Path("home").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(t.tree.Path("home/.config").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(t.tree.Path("home/.config/Halvern").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(t.places.ConfigFolder.c_str(), 0755), 0);
  // Declared after the tree and so destroyed before it: the process leaves the work folder before
  // the tree goes away.
  ScopedCwd cwd(t.tree.Path("work"));
  ASSERT_TRUE(cwd.Ok());
  struct Case {
    const char* name;
    const char* inWork;  // file names present in each folder
    const char* inProgram;
    const char* inConfig;
    // What is passed to LoadSettings. A bare name such as "work" finds "work.ovs" in the program
    // folder first, then in the configuration folder. "start.ovs" skips the working folder, while
    // another full file name such as "p.ovs" is looked for there first.
    const char* load;
    const char* expectedFolder;  // "" when nothing loads
  };
  const Case cases[] = {
      {"start settings never from the working folder", "start.ovs", "", "start.ovs", "start.ovs", "config"},
      {"program folder before configuration folder", "", "start.ovs", "start.ovs", "start.ovs", "program"},
      {"a named file from the working folder first", "p.ovs", "p.ovs", "", "p.ovs", "work"},
      {"bare profile name in the program folder first", "", "work.ovs", "work.ovs", "work", "program"},
      {"bare profile name in the configuration folder", "work", "", "work.ovs", "work", "config"},
      {"nothing found", "", "", "", "missing", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::pair<std::string, std::string> folders[] = {
        {"work", t.tree.Path("work/")}, {"program", t.places.ProgramFolder}, {"config", t.places.ConfigFolder}};
    const char* present[] = {c.inWork, c.inProgram, c.inConfig};
    for (int i = 0; i < 3; ++i) {
      if (std::string(present[i]).empty()) continue;
      // A folder named like the profile does not count as a file.
      if (std::string(present[i]) == "work") continue;
      // Each copy carries the name of its own folder as the value, so one comparison with
      // expectedFolder shows which copy was loaded.
      WriteBytes(folders[i].second + present[i], WhereFrom(folders[i].first));
    }
    Objects o(t.places);
    const bool loaded = o.settings.LoadSettings(c.load, false);
    EXPECT_EQ(loaded, std::string(c.expectedFolder) != "");
    if (loaded) {
      EXPECT_EQ(o.save.ValFolder(), c.expectedFolder);
    }
    // All cases share one tree, so the files of this case are removed again; a leftover start.ovs
    // or work.ovs could be found by the next case.
    for (int i = 0; i < 3; ++i) {
      if (!std::string(present[i]).empty()) unlink((folders[i].second + present[i]).c_str());
    }
  }
}

TEST(SettingsObj, StartSettingsAndSettingsFilesAmongTheParameters) {
  Tree t;
  WriteBytes(t.places.ProgramFolder + "start.ovs", WhereFrom("start"));
  WriteBytes(t.tree.Path("Profile.OVS"), WhereFrom("capitals") + "[general]\r\nask_for_selected_files=0\r\n");
  WriteBytes(t.tree.Path("notes.ovs.txt"), WhereFrom("not a settings file"));
  // Only the second entry counts as a settings file. The extension is compared without regard to
  // case, so Profile.OVS matches, while notes.ovs.txt ends in txt and is left as an ordinary
  // parameter.
  const TStrArray parameters = {t.tree.Path("notes.ovs.txt"), t.tree.Path("Profile.OVS"), "a.txt"};
  {
    Objects o(t.places);
    ASSERT_TRUE(o.settings.LoadStartSettings({}));
    EXPECT_TRUE(o.settings.StartSettingsLoaded());
    EXPECT_EQ(o.save.ValFolder(), "start");
  }
  {
    // A batch run skips the start settings but applies the named file.
    Objects o(t.places);
    o.settings.BatchMode = true;
    int loads = 0;
    o.settings.OnLoadSettings = [&](TConfigSaver&) { ++loads; };
    ASSERT_TRUE(o.settings.LoadStartSettings(parameters));
    // One load in total: the start.ovs in the program folder exists but was skipped. Without this
    // count, a start file loaded first and then overwritten by the named file would go unnoticed.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(o.save.ValFolder(), "capitals");
    EXPECT_FALSE(o.settings.GetControlBool(kSoCtrlAskForSelectedFiles, true));
  }
  {
    Objects o(t.places);
    o.settings.BatchMode = true;
    // With neither start settings nor a settings file among the parameters there is nothing to
    // load. The result is false, even though start.ovs is present.
    EXPECT_FALSE(o.settings.LoadStartSettings({"a.txt"}));
    EXPECT_FALSE(o.settings.StartSettingsLoaded());
  }
}

// Only start.ovs is the start settings: a profile file "start.ovs.ovs" (what a profile named
// "start.ovs" once became) is never taken for them, in either folder.
TEST(SettingsObj, StartSettingsAreStartOvsOnly) {
  const struct {
    const char* name;
    bool start;    // start.ovs present
    bool doubled;  // start.ovs.ovs present
    const char* expected;  // the folder value loaded, "" for none
  } cases[] = {
      {"start.ovs only", true, false, "start"},
      {"start.ovs.ovs only", false, true, ""},
      {"both", true, true, "start"},
  };
  for (const bool configFolder : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (configFolder ? " in the configuration folder" : " in the program folder"));
      Tree t;
      const std::string folder = configFolder ? t.places.ConfigFolder : t.places.ProgramFolder;
      // Creates the missing parents as well. The program folder needs no such step, since Tree has
      // already made it.
      if (configFolder) std::filesystem::create_directories(folder);
      if (c.start) WriteBytes(folder + "start.ovs", WhereFrom("start"));
      if (c.doubled) WriteBytes(folder + "start.ovs.ovs", WhereFrom("doubled"));
      Objects o(t.places);
      EXPECT_EQ(o.settings.LoadStartSettings({}), std::string(c.expected) != "");
      // "<keep>" is the default of the folder value, so seeing it proves that nothing was applied,
      // not just that the call returned false.
      EXPECT_EQ(o.save.ValFolder(), std::string(c.expected) != "" ? c.expected : "<keep>");
      // The storage page's "Load" button asks for the same file.
      EXPECT_EQ(o.settings.LoadSettings(o.settings.StartSettingsFileName(), false), std::string(c.expected) != "");
      // The profile file stays reachable as a profile.
      if (c.doubled) {
        EXPECT_TRUE(o.settings.LoadSettings("start.ovs.ovs", false));
      }
    }
  }
}

TEST(SettingsObj, StorageOptionsWhenLoading) {
  Tree t;
  const std::string file = t.tree.Path("s.ovs");
  WriteBytes(file, "[settings]\r\nlocation=1\r\nautosave=1\r\n[windowsize]\r\nwidth=800\r\n");
  Objects o(t.places);
  int changes = 0;
  o.settings.OnSaveSettingsChange = [&] { ++changes; };
  // For a program installed in the system the portable location is refused on both ways in:
  // location=1 from the file is ignored here, and so is the direct SetSaveToAppDir(true) further
  // down.
  o.settings.IsInstalledInSystem = true;
  ASSERT_TRUE(o.settings.LoadSettings(file, false));
  EXPECT_FALSE(o.settings.SaveToAppDir());
  EXPECT_TRUE(o.settings.AutoSaveOnExit());
  // A "windowsize" section switches the window size on.
  EXPECT_TRUE(o.settings.SaveWindowSize());
  // The load changes autosave and the window size option but notifies once, not once per key. The
  // refused change below must not notify at all, so the count stays at 1.
  EXPECT_EQ(changes, 1);
  o.settings.SetSaveToAppDir(true);
  EXPECT_FALSE(o.settings.SaveToAppDir());
  EXPECT_EQ(changes, 1);
}

TEST(SettingsObj, SavingTheWindowStateKeepsTheOtherSettings) {
  Tree t;
  const std::string file = t.tree.Path("start.ovs");
  Objects o(t.places);
  ChangeEverything(o);
  o.settings.SetSaveWindowSize(true);
  ASSERT_TRUE(o.settings.SaveSettings(ssmPath, file, false));
  // Set only after the first save, so the width can reach the file through SaveWindowSettings
  // alone. The handler receives the document and adds its values to it.
  o.settings.OnSaveWindowState = [](TConfigSaver& doc) { doc.SetInt("windowsize", "width", 1024); };
  o.settings.SetSaveWindowSize(false);
  ASSERT_TRUE(o.settings.SaveWindowSettings(ssmPath, file));
  const std::string text = ReadBytes(file);
  // The file on disk is updated, not replaced: all other sections are still there. The option was
  // switched off before this save, and [settings] accordingly has no windowsize key, yet the
  // window section itself is written.
  EXPECT_EQ(text, std::string(kEverythingFile) + "[windowsize]\r\nwidth=1024\r\n");
}

// A layout value held in the test.
struct TValuePanel : TSettingsLayoutPanel {
  std::int32_t value = 0;
  std::int32_t LayoutValue() const override { return value; }
  void SetLayoutValue(std::int32_t v) override { value = v; }
};

TEST(SettingsObj, WindowLayoutKeysAndTheirDefaults) {
  // A settings object without the main window's parts is enough here, since the layout goes
  // directly through the two registered panels.
  TSettingsObj settings;
  TValuePanel storage, splitter;
  settings.RegisterCollapsiblePanel(&storage, "windowsize", "state_storage", true);
  settings.RegisterSplitterPanel(&splitter, "windowsize", "ratio_horizontal");
  storage.value = 1;
  splitter.value = 0;
  TDocINI doc;
  settings.SaveWindowLayout(doc);
  // Two separate reasons keep the section out: first the option is off, then, with it on, both
  // panels hold values that are not written. Checking after each call tells the two apart.
  EXPECT_FALSE(doc.HasSection("windowsize"));  // option off
  settings.SetSaveWindowSize(true);
  settings.SaveWindowLayout(doc);
  // Open is the default; a ratio of 0 is never written.
  EXPECT_FALSE(doc.HasSection("windowsize"));
  storage.value = 0;
  splitter.value = 4200;
  settings.SaveWindowLayout(doc);
  EXPECT_EQ(doc.GetValue("windowsize", "state_storage", ""), "0");
  EXPECT_EQ(doc.GetValue("windowsize", "ratio_horizontal", ""), "4200");

  // Reading: 1 opens, any other number closes, a missing key sets the default.
  const struct {
    const char* text;
    std::int32_t expected;
  } cases[] = {{"1", 1}, {"0", 0}, {"7", 0}, {nullptr, 1}, {"x", 1}};
  for (const auto& c : cases) {
    TDocINI in;
    if (c.text != nullptr) in.SetValue("windowsize", "state_storage", c.text);
    // Neither open nor closed, so the check fails if LoadWindowLayout leaves the panel untouched.
    // Even a missing key has to set the default. The text "x" is not a number and is treated like
    // a missing key, giving 1, while "7" is a number other than 1 and gives 0.
    storage.value = -1;
    settings.LoadWindowLayout(in);
    EXPECT_EQ(storage.value, c.expected) << (c.text ? c.text : "(missing)");
  }

  // The splitter's queued value waits for the show, and only with the option on.
  TDocINI in;
  in.SetInt("windowsize", "ratio_horizontal", 3000);
  // Written explicitly because a windowsize section on its own would switch the option on during
  // the load, and the wait for the option could not be tested.
  in.SetBool("settings", "windowsize", false);
  const std::string file = ::testing::TempDir() + "orv_layout_queue.ovs";
  ASSERT_TRUE(in.SaveToFile(file));
  ASSERT_TRUE(settings.LoadSettings(file, false));
  ASSERT_EQ(settings.PendingValues().size(), 1u);
  // With the option off the restore on show returns without using up the queue. The value is still
  // there when the option is switched on, and only then reaches the splitter.
  settings.SetSaveWindowSize(false);
  settings.RestoreLayoutOnShow();
  EXPECT_EQ(settings.PendingValues().size(), 1u);
  settings.SetSaveWindowSize(true);
  settings.RestoreLayoutOnShow();
  EXPECT_EQ(splitter.value, 3000);
  EXPECT_TRUE(settings.PendingValues().empty());
  // RestoreLayout itself applies the queue whatever the option says, each load's value in
  // turn, and empties it.
  ASSERT_TRUE(settings.LoadSettings(file, false));
  // The second load adds to the queue instead of replacing the first value. Both are applied in
  // load order, 3000 and then 6500, so the splitter ends at the later one.
  in.SetInt("windowsize", "ratio_horizontal", 6500);
  ASSERT_TRUE(in.SaveToFile(file));
  ASSERT_TRUE(settings.LoadSettings(file, false));
  ASSERT_EQ(settings.PendingValues().size(), 2u);
  settings.SetSaveWindowSize(false);
  splitter.value = 0;
  settings.RestoreLayout();
  EXPECT_EQ(splitter.value, 6500);
  EXPECT_TRUE(settings.PendingValues().empty());
  // This file lies in the general temporary folder and not in a Tree, so the test has to delete it
  // itself.
  std::remove(file.c_str());
}

TEST(SettingsObj, ProfilesOfBothFolders) {
  Tree t;
  ASSERT_EQ(mkdir(t.tree.Path("home").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(t.tree.Path("home/.config").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(t.tree.Path("home/.config/Halvern").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(t.places.ConfigFolder.c_str(), 0755), 0);
  // The names cover the rules one by one: c.ovs is in both folders and may appear once, start.ovs
  // is no profile, note.txt has the wrong extension, and the d.ovs made below is a folder. Empty
  // files suffice, since listing does not load them.
  for (const char* name : {"b.ovs", "start.ovs", "c.ovs", "note.txt"}) WriteBytes(t.places.ProgramFolder + name, "");
  for (const char* name : {"A.ovs", "c.ovs", "start.ovs"}) WriteBytes(t.places.ConfigFolder + name, "");
  ASSERT_EQ(mkdir((t.places.ConfigFolder + "d.ovs").c_str(), 0755), 0);
  Objects o(t.places);
  TStrArray names;
  o.settings.GetProfileNames(true, true, names);
  EXPECT_EQ(names, (TStrArray{"c", "b", "A"}));
  // The two flags choose the program folder and the configuration folder. Unlike the profile
  // names, this list holds full paths with the extension.
  EXPECT_EQ(o.settings.ListSettingsFiles(false, true),
            (TStrArray{t.places.ConfigFolder + "A.ovs", t.places.ConfigFolder + "c.ovs"}));
}

TEST(SettingsObj, ProfileNamesThatAreNoneOrTheStartSettings) {
  using N = TSettingsObj::TProfileName;
  TSettingsObj s;
  // Needed before the checks: the extension is what lets "start.ovs" be recognised as the start
  // settings. Only one extension is disregarded, so "start.ovs.ovs" remains a usable name.
  s.SetProgFileExtSettings("ovs");
  const struct {
    // A string_view carries its length, which lets the case with a zero byte in the middle arrive
    // as three characters. A plain C string would end after "a" and look usable.
    std::string_view name;
    N expected;
  } cases[] = {
      {"", N::Empty},          {"   ", N::Empty},         {" \t ", N::Empty},      {"start", N::StartSettings},
      {"START", N::StartSettings}, {"Start", N::StartSettings}, {"start.ovs", N::StartSettings},
      {"START.Ovs", N::StartSettings}, {"start.ovs.ovs", N::Usable}, {"starter", N::Usable},
      {" start", N::Usable},   {"mine", N::Usable}, {"my.profile", N::Usable},
      {"a/b", N::NoFileName},  {"/tmp/x", N::NoFileName}, {"..", N::NoFileName}, {"../x", N::NoFileName},
      {".", N::NoFileName},    {"x/", N::NoFileName},     {std::string_view("a\0b", 3), N::NoFileName},
      // Dots are characters of a name like any other; only "." and ".." name no file.
      {"x..y", N::Usable},     {"...", N::Usable},        {". ", N::Usable},       {"..x", N::Usable},
  };
  for (const auto& c : cases) EXPECT_EQ(s.CheckProfileName(c.name), c.expected) << "[" << c.name << "]";
}

// The regular-expression defaults (behind TabRegularExpressions): their "regex" section,
// left out at the defaults, read back and applied to the engines.
TEST(SettingsObj, RegExSettingsSectionAndEngines) {
  // The defaults belong to the engine classes, not to an object, and stay in force for the whole
  // process. They are saved here and put back at the end so that later tests start from the same
  // state.
  const TRegexDefaultsW wideBefore = TRegexEngineW::Defaults();
  const TRegexDefaultsA bytesBefore = TRegexEngineA::Defaults();
  Tree t;
  const std::string file = t.tree.Path("r.ovs");
  {
    // Switched off: nothing written, nothing read.
    Objects o(t.places);
    o.settings.RegExModifiers = "i";
    ASSERT_TRUE(o.settings.SaveSettings(ssmPath, file, false));
    EXPECT_EQ(ReadBytes(file).find("[regex]"), std::string::npos);
  }
  Objects o(t.places);
  o.settings.TabRegularExpressions = true;
  int applied = 0;
  o.settings.OnRegExSettingsChange = [&] { ++applied; };
  // Setting the defaults also passes them to the engines and calls the handler once. The checks
  // below show the outcome of translating the stored character codes into real characters.
  o.settings.SetDefaults();
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(o.settings.RegExModifiers, "sg");
  EXPECT_EQ(TRegexEngineW::Defaults().DefaultSpaceCharacters, u" \t\n\r\f");
  EXPECT_EQ(TRegexEngineW::Defaults().DefaultLineSeparators, u"\r\n\v\f\u2028\u2029\u0085");
  ASSERT_TRUE(o.settings.SaveSettings(ssmPath, file, false));
  EXPECT_EQ(ReadBytes(file).find("[regex]"), std::string::npos);  // all at their defaults

  o.settings.RegExModifiers = "idx";
  o.settings.RegExWordChars = "abc";
  // Characters are stored as hexadecimal codes after a number sign: #20 is a blank and #A0 a
  // no-break space. After the load the wide engine therefore holds exactly these two.
  o.settings.RegExSpaceChars = "#20#A0";
  ASSERT_TRUE(o.settings.SaveSettings(ssmPath, file, false));
  const std::string saved = ReadBytes(file);
  EXPECT_NE(saved.find("[regex]\r\nmodifiers=idx\r\nw=abc\r\ns=#20#A0\r\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("ls="), std::string::npos);

  Objects loaded(t.places);
  loaded.settings.TabRegularExpressions = true;
  int loadedApplied = 0;
  loaded.settings.OnRegExSettingsChange = [&] { ++loadedApplied; };
  ASSERT_TRUE(loaded.settings.LoadSettings(file, false));
  EXPECT_EQ(loadedApplied, 1);
  EXPECT_EQ(loaded.settings.RegExModifiers, "idx");
  // Never changed, so it was not in the file and must come from the defaults. The same seven
  // separators were checked in decoded form above.
  EXPECT_EQ(loaded.settings.RegExLineSeparators, "#0D#0A#0B#0C#2028#2029#85");
  const TRegexDefaultsW wide = TRegexEngineW::Defaults();
  const TRegexDefaultsA bytes = TRegexEngineA::Defaults();
  EXPECT_TRUE(wide.DefaultModifierI && bytes.DefaultModifierI);
  EXPECT_TRUE(wide.DefaultModifierD);
  EXPECT_TRUE(wide.DefaultModifierX && bytes.DefaultModifierX);
  // "idx" replaces the default "sg" as a whole and is not added to it, so the two modifiers that
  // were on by default have to be off now.
  EXPECT_FALSE(wide.DefaultModifierS || bytes.DefaultModifierS || wide.DefaultModifierG || bytes.DefaultModifierG);
  EXPECT_EQ(wide.DefaultWordCharacters, u"abc");
  EXPECT_EQ(wide.DefaultSpaceCharacters, u" \u00A0");
  // A regex object made now starts case-insensitive.
  TRegexEngineW engine;
  engine.SetExpression(u"ABC");
  EXPECT_TRUE(engine.ExecFirst(u"xabc"));
  TRegexEngineW::SetDefaults(wideBefore);
  TRegexEngineA::SetDefaults(bytesBefore);
}

TEST(SettingsObj, ControlIdsAndTheirErrors) {
  TSettingsObj s;
  const std::int32_t tab = s.AddCustomTab(15, "general");
  EXPECT_EQ(tab, 0);
  // Labels and buttons take the next free position at the end, 0 to 4 here, whereas a check box is
  // given its number by the caller and gets back that same number.
  EXPECT_EQ(s.AddLabel(tab, 313, true, false, 0, 0, -1), 0);
  EXPECT_EQ(s.AddLabel(tab, 688, false, false, 0, 0, -1), 1);
  EXPECT_EQ(s.AddColumnsButton(tab, 684, nullptr, -1, false, 0), 2);
  EXPECT_EQ(s.AddFilterButton(tab, 687, nullptr, -1, true, 0), 3);
  EXPECT_EQ(s.AddLabel(tab, 699, true, false, 0, 0, -1), 4);
  EXPECT_EQ(s.AddCheckBox(tab, 708, false, "ask_for_selected_files", true, 5, false, 0, 0), 5);
  EXPECT_TRUE(s.Controls()[2].RowStart);
  EXPECT_EQ(s.Controls()[5].DefaultText, "1");
  try {
    s.AddCheckBox(tab, 708, false, "second", false, 5, false, 0, 0);
    ADD_FAILURE() << "no exception";
  } catch (const TSettingsObjError& e) {
    // LEN is the number of controls at that moment, 6 for the numbers 0 to 5. The message names
    // the key of the rejected control, not of the one that holds the number.
    EXPECT_STREQ(e.what(), "SO-CONTROL-ID 5 ALREADY IN USE - LEN=6 - INIKEY=second");
  }
  EXPECT_EQ(s.AddCheckBox(tab, 1, false, "late", false, 9, false, 0, 0), 9);
  // A number beyond the end makes the list grow: 9 gives ten entries, and 6 to 8 are placeholders
  // with InUse false. Such a gap can be filled later, as the next call does with 7.
  ASSERT_EQ(s.Controls().size(), 10u);
  EXPECT_FALSE(s.Controls()[7].InUse);
  EXPECT_EQ(s.AddCheckBox(tab, 1, false, "gap", false, 7, false, 0, 0), 7);
  // A number outside the list, too high or negative, is no error: the fallback passed by the
  // caller comes back.
  EXPECT_TRUE(s.GetControlBool(40, true));
  EXPECT_FALSE(s.GetControlBool(-1, false));
}

TEST(SettingsObj, ResetAsksFirstAndKeepsTheStorageOptions) {
  Tree t;
  Objects o(t.places);
  ChangeEverything(o);
  // The answer "no" comes first: every value has to survive, and the folder is checked as a
  // sample. The handler is replaced afterwards for the run that accepts.
  o.settings.OnAskYesNo = [](const std::string&, const std::string&, const std::string&, const std::string&) {
    return false;
  };
  o.settings.ResetSettings(true);
  EXPECT_EQ(o.save.ValFolder(), "/out/converted");
  int resets = 0;
  o.settings.OnResetSettings = [&] { ++resets; };
  std::vector<std::string> buttons;
  o.settings.OnAskYesNo = [&buttons](const std::string&, const std::string& text, const std::string& yes,
                                     const std::string& no) {
    buttons = {yes, no};
    // Agrees only if the expected question was asked. With another text the answer would be no,
    // and the checks on the reset values below would fail.
    return text.find("reset them to the default settings") != std::string::npos;
  };
  o.settings.ResetSettings(true);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(buttons, (std::vector<std::string>{"Yes", "Cancel"}));
  EXPECT_EQ(o.save.ValFolder(), "<keep>");
  EXPECT_FALSE(o.options.GetTabActive(kTabEncoding));
  EXPECT_FALSE(o.list.AddHiddenFiles);
  EXPECT_TRUE(o.settings.GetControlBool(kSoCtrlAskForSelectedFiles, false));
  EXPECT_TRUE(o.settings.ShowSplashScreen);
  EXPECT_TRUE(o.settings.AutoSaveOnExit());
  const std::string file = t.tree.Path("after-reset.ovs");
  ASSERT_TRUE(o.settings.SaveSettings(ssmPath, file, false));
  // The file confirms the reset for the values not checked one by one, such as the always-on-top
  // switch: anything still changed would add a key. Only autosave, one of the storage options, is
  // left.
  EXPECT_EQ(ReadBytes(file), "[settings]\r\nautosave=1\r\n");
}

}  // namespace settings_obj_test
}  // namespace orv
