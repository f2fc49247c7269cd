// The configuration folder, the small files there, "lang.cfg" and the choice of portable mode.
#include "app/config_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/scoped_env.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace config_folder_test {

using test::Hex;
using test::ReadBytes;
using test::ScopedEnv;
using test::TempTree;
using test::WriteBytes;

// Checks where settings are kept and how a start picks its language and mode. The configuration
// folder comes from XDG_CONFIG_HOME or HOME; small files and INI documents go into it or into the
// program folder. Tests that use the disk put both paths into a TConfigPlaces inside their own
// TempTree. The program folder must be made with mkdir before anything can be written there, while
// a write makes the configuration folder itself. Where both folders hold "lang.cfg", the program
// folder's non-empty code wins; for INI documents the caller chooses the order.
bool IsDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(ConfigFolder, FollowsXdgConfigHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* progName;
    const char* expected;
  };
  // One slash is kept between the parts whether or not the variable ends in one: "/cfg" and
  // "/cfg/" both give "/cfg/Halvern/Orvalis/". An empty XDG_CONFIG_HOME counts as unset, so HOME
  // is used. With neither variable, or with an empty program name, the result is empty, which the
  // file functions below take as "no configuration folder".
  const Case cases[] = {
      {"/cfg", "/home/u", "Orvalis", "/cfg/Halvern/Orvalis/"},
      {"/cfg/", "/home/u", "Orvalis", "/cfg/Halvern/Orvalis/"},
      {nullptr, "/home/u", "Orvalis", "/home/u/.config/Halvern/Orvalis/"},
      {"", "/home/u/", "Orvalis", "/home/u/.config/Halvern/Orvalis/"},
      // A relative XDG_CONFIG_HOME is invalid and ignored.
      {"rel/cfg", "/home/u", "Orvalis", "/home/u/.config/Halvern/Orvalis/"},
      {nullptr, nullptr, "Orvalis", ""},
      {"/cfg", "/home/u", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)") + " " + c.progName);
    // Both guards live for one row, so the variables of one case do not reach into the next.
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(GetConfigFolder(c.progName), c.expected);
  }
}

TEST(ConfigFolder, WritingCreatesTheFolderAndAnEmptyFolderDoesNothing) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const TConfigPlaces places{tree.Path("prog/"), tree.Path("cfg/Halvern/Orvalis/")};
  // Nothing has made cfg/ or the folders below it yet, so the write that follows must create the
  // whole chain and not just the last part.
  ASSERT_FALSE(IsDir(places.ConfigFolder));
  ASSERT_TRUE(WriteConfigFolderFile(places, "note.cfg", "a=1"));
  EXPECT_TRUE(IsDir(places.ConfigFolder));
  EXPECT_EQ(ReadBytes(places.ConfigFolder + "note.cfg"), "a=1");
  EXPECT_EQ(ReadConfigFolderFile(places, "note.cfg"), "a=1");

  // The program folder is never created.
  EXPECT_FALSE(WriteProgramFolderFile(places, "note.cfg", "a=1"));
  EXPECT_FALSE(IsDir(places.ProgramFolder));

  // An empty folder has to be caught before the name is appended: "" + "note.cfg" would be a
  // relative path, and the file would land in the current directory.
  const TConfigPlaces none{tree.Path("prog/"), ""};
  EXPECT_FALSE(WriteConfigFolderFile(none, "note.cfg", "a=1"));
  EXPECT_EQ(ReadConfigFolderFile(none, "note.cfg"), "");
  TConfigSaver doc;
  // The document holds a value, so the refusal to save it comes from the empty folder and not from
  // an empty document.
  doc.SetValue("s", "k", "v");
  EXPECT_FALSE(SaveToConfigFolder(doc, "x.ovs", none));
  EXPECT_FALSE(LoadFromConfigFolder(doc, "x.ovs", none));
  // Names with a folder part stay out of the two folders.
  EXPECT_FALSE(WriteConfigFolderFile(places, "../escape.cfg", "a=1"));
}

TEST(ConfigFolder, IniDocumentsInEitherFolder) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const TConfigPlaces places{tree.Path("prog/"), tree.Path("cfg/Halvern/Orvalis/")};
  // Needed for SaveToProgramFolder below, which does not create its folder.
  ASSERT_EQ(mkdir(places.ProgramFolder.c_str(), 0755), 0);
  TConfigSaver inConfig;
  inConfig.SetValue("s", "where", "config");
  ASSERT_TRUE(SaveToConfigFolder(inConfig, "p.ovs", places));
  // Pins the stored form: CR LF after each line, no blanks around the equals sign and no byte
  // order mark.
  EXPECT_EQ(ReadBytes(places.ConfigFolder + "p.ovs"), "[s]\r\nwhere=config\r\n");

  TConfigSaver read;
  std::string path;
  // The program folder is asked first here (true) but has no p.ovs yet, so the search goes on to
  // the configuration folder; path tells which of the two files was loaded.
  ASSERT_TRUE(LoadFromProgramOrConfigFolder(read, "p.ovs", places, true, &path));
  EXPECT_EQ(path, places.ConfigFolder + "p.ovs");

  TConfigSaver inProgram;
  inProgram.SetValue("s", "where", "program");
  ASSERT_TRUE(SaveToProgramFolder(inProgram, "p.ovs", places));
  TConfigSaver first;
  // Both folders now have a p.ovs, so the fourth argument alone decides: true takes the program
  // folder's, false the configuration folder's.
  ASSERT_TRUE(LoadFromProgramOrConfigFolder(first, "p.ovs", places, true, &path));
  EXPECT_EQ(first.GetValue("s", "where", ""), "program");
  TConfigSaver second;
  ASSERT_TRUE(LoadFromProgramOrConfigFolder(second, "p.ovs", places, false, &path));
  EXPECT_EQ(second.GetValue("s", "where", ""), "config");
  EXPECT_FALSE(LoadFromProgramOrConfigFolder(second, "missing.ovs", places, true));
}

TEST(LanguageFile, WrittenAsOneLineWithoutBreakOrMark) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const TConfigPlaces places{tree.Path("prog/"), tree.Path("cfg/Halvern/Orvalis/")};
  ASSERT_TRUE(WriteLanguageFile(places, kLangIdZHSIMP, false));
  // Compared as hex, so that a mark or a line break, invisible in plain text, shows up in the
  // failure message.
  EXPECT_EQ(Hex(ReadBytes(places.ConfigFolder + "lang.cfg")), Hex("lang=zhsimp"));
  EXPECT_EQ(ReadLanguageFileCode(places), "zhsimp");
  EXPECT_EQ(LanguageCodeToId("zhsimp"), kLangIdZHSIMP);
  EXPECT_EQ(LanguageCodeToId("ptbr"), kLangIdPTBR);
  // The lookup is case-sensitive and gives -1 for an unknown or empty code, unlike
  // ChooseStartLanguage below, which takes "DE" for German.
  EXPECT_EQ(LanguageCodeToId("PTBR"), -1);
  EXPECT_EQ(LanguageCodeToId(""), -1);
}

TEST(LanguageFile, ReadingTable) {
  struct Case {
    const char* name;
    std::string programFile;  // empty: no file
    std::string configFile;
    const char* expected;
  };
  // The UTF-16 row gives its length because the literal contains zero bytes: 2 for the mark and 7
  // times 2 for "lang=pl" make 16. Without it the string would end at the first zero.
  const Case cases[] = {
      {"line break after the code", "", "lang=de\r\n", "de"},
      {"key in capitals gives nothing", "", "Lang=de", ""},
      {"first lang= line counts", "", "x=1\nlang=fr\nlang=de\n", "fr"},
      {"value after the first equals sign", "", "lang=a=b", "a=b"},
      {"UTF-16 with mark is still read", "", std::string("\xFF\xFEl\0a\0n\0g\0=\0p\0l\0", 16), "pl"},
      {"program folder wins", "lang=ja", "lang=de", "ja"},
      {"empty program value falls back", "lang=", "lang=de", "de"},
      {"program folder alone", "lang=ru", "", "ru"},
      {"no file", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    const TConfigPlaces places{tree.Path("prog/"), tree.Path("cfg/")};
    ASSERT_EQ(mkdir(places.ProgramFolder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(places.ConfigFolder.c_str(), 0755), 0);
    // An empty string leaves the file out, so a file of zero bytes cannot be expressed in this
    // table.
    if (!c.programFile.empty()) WriteBytes(places.ProgramFolder + "lang.cfg", c.programFile);
    if (!c.configFile.empty()) WriteBytes(places.ConfigFolder + "lang.cfg", c.configFile);
    EXPECT_EQ(ReadLanguageFileCode(places), c.expected);
  }
}

TEST(LanguageFile, StartLanguageFromStoredCodeOrSystem) {
  // Italian and Portuguese are not in this set, and the rows with "it" and "pt_BR" depend on that:
  // both end in English.
  const TLanguageSet admitted = {langEN, langDE, langES, langFR, langPL, langTR, langBG,
                                 langRU, langAR, langJA, langZHSIMP};
  // A stored code shuts out the system's even when it is not admitted: "it" with a German system
  // gives English. System and fallback count when nothing is stored. With "de fr" the order of the
  // tests inside the function decides, not the order of the codes in the string.
  const struct {
    const char* stored;
    const char* system;
    const char* fallback;
    TLanguageId expected;
  } cases[] = {
      {"de", "fr_FR", "fr", kLangIdDE},        // the stored code wins over the system
      {"DE", "", "", kLangIdDE},               // compared in lower case
      {" de-AT ", "", "", kLangIdDE},          // the part before "-"
      {"it", "de_DE", "de", kLangIdEN},        // not admitted: English, not the system's
      {"", "pt_BR", "pt", kLangIdEN},          // Portuguese is not admitted
      {"", "zh_CN", "zh", kLangIdZHSIMP},
      {"", "ar_EG", "ar", kLangIdAR},
      {"", "C", "", kLangIdEN},
      {"", "en_US", "en", kLangIdEN},
      {"zhsimp", "", "", kLangIdZHSIMP},       // the codes the language file writes
      {"de fr", "", "", kLangIdFR},            // several codes: the later test wins
      {"", "de_DE", "", kLangIdDE},            // no fallback code
      {"", "", "ja", kLangIdJA},               // only the fallback
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseStartLanguage(c.stored, c.system, c.fallback, admitted), c.expected)
        << "'" << c.stored << "' '" << c.system << "' '" << c.fallback << "'";
  // Bosnian is tested last as well: it beats the codes tested after its first test.
  EXPECT_EQ(ChooseStartLanguage("bs hu", "", "", TLanguageSet::All()), kLangIdBS);
  // Shows that "hu" alone is recognised, so the result of "bs hu" above comes from the order of
  // the tests and not from Hungarian being absent.
  EXPECT_EQ(ChooseStartLanguage("hu", "", "", TLanguageSet::All()), kLangIdHU);
}

TEST(LanguageFile, ProgramFolderFileStaysAndWinsAfterSwitchingBack) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const TConfigPlaces places{tree.Path("prog/"), tree.Path("cfg/")};
  ASSERT_EQ(mkdir(places.ProgramFolder.c_str(), 0755), 0);
  ASSERT_TRUE(WriteLanguageFile(places, kLangIdDE, true));
  // The last argument picks the folder: true above wrote to the program folder, false writes to
  // the configuration folder. This second write leaves the first file alone, and since reading
  // prefers the program folder, the code stays "de".
  ASSERT_TRUE(WriteLanguageFile(places, kLangIdFR, false));
  EXPECT_EQ(ReadBytes(places.ProgramFolder + "lang.cfg"), "lang=de");
  EXPECT_EQ(ReadLanguageFileCode(places), "de");
}

TEST(PortableMode, ChosenOnlyForAWritableProgramFolderWithStartSettings) {
  struct Case {
    const char* name;
    bool makeFolder;
    const char* startKind;  // "", "file", "dir", "link"
    bool expected;
  };
  // Two conditions must hold together: a writable program folder and a start.ovs that is a file
  // once links are followed. A folder of that name does not count.
  const Case cases[] = {
      {"writable folder with start.ovs", true, "file", true},
      {"writable folder with a link to a start file", true, "link", true},
      {"writable folder without start.ovs", true, "", false},
      {"start.ovs is a folder", true, "dir", false},
      {"program folder missing", false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    const TConfigPlaces places{tree.Path("prog/"), tree.Path("cfg/")};
    if (c.makeFolder) {
      ASSERT_EQ(mkdir(places.ProgramFolder.c_str(), 0755), 0);
    }
    const std::string start = places.ProgramFolder + "start.ovs";
    if (std::string(c.startKind) == "file") WriteBytes(start, "[s]\r\nk=v\r\n");
    if (std::string(c.startKind) == "dir") {
      ASSERT_EQ(mkdir(start.c_str(), 0755), 0);
    }
    // The link's target lies outside the program folder, so the outcome depends on what the link
    // leads to and not on where the file itself is.
    if (std::string(c.startKind) == "link") {
      WriteBytes(tree.Path("real.ovs"), "[s]\r\nk=v\r\n");
      ASSERT_EQ(symlink(tree.Path("real.ovs").c_str(), start.c_str()), 0);
    }
    EXPECT_EQ(ChoosePortableMode(places, "start.ovs"), c.expected);
  }
}

TEST(PortableMode, NotChosenForAReadOnlyProgramFolder) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const TConfigPlaces places{tree.Path("prog/"), tree.Path("cfg/")};
  ASSERT_EQ(mkdir(places.ProgramFolder.c_str(), 0755), 0);
  // Written before the chmod, because no file can be created in the folder afterwards. As
  // start.ovs exists, the missing write permission is the one reason left for refusing portable
  // mode.
  WriteBytes(places.ProgramFolder + "start.ovs", "[s]\r\nk=v\r\n");
  ASSERT_EQ(chmod(places.ProgramFolder.c_str(), 0555), 0);
  // Root passes the permission bits, so access() still reports the folder as writable and the case
  // cannot be set up for that user.
  if (access(places.ProgramFolder.c_str(), W_OK) == 0) {
    GTEST_SKIP() << "this user may write into read-only folders (root)";
  }
  EXPECT_FALSE(IsFolderWritable(places.ProgramFolder));
  EXPECT_FALSE(ChoosePortableMode(places, "start.ovs"));
}

}  // namespace config_folder_test
}  // namespace orv
