// The orvalis program run in batch mode with settings files among its parameters: the tabs,
// save settings and filters of the files apply, keys given as parameters win, and a file
// that cannot be used stops the run before anything is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/run_program.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace settings_batch_test {

using test::Hex;
using test::ReadBytes;
using test::RunOrvalisProgram;
using test::TempTree;


using test::kCp1252Text;
using test::Utf16LeWithBom;

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// A profile as the program saves it, with a comment a user added.
std::string Profile(const std::string& outFolder, std::string_view writeEncoding) {
  return "# web export: UTF-16 with LF\r\n"
         "[storage]\r\n"
         "folder=" + outFolder + "\r\n"
         "name=%name%-web\r\n"
         "[linebreaks]\r\n"
         "active=1\r\n"
         "export=lf\r\n"
         "[encoding]\r\n"
         "active=1\r\n"
         "import=windows-1252\r\n"
         "export=" + std::string(writeEncoding) + "\r\n"
         "bom=yes\r\n"
         "[filelist]\r\n"
         "filter_extension=txt\r\n";
}

TEST(SettingsBatch, AProfileGivesTabsSaveSettingsAndFilters) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string out = tree.Path("out");
  tree.File("profile.ovs", Profile(out, "utf-16le"));
  const std::string a = tree.File("in/a.txt", kCp1252Text);
  tree.File("in/sub/b.txt", kCp1252Text);
  tree.File("in/c.log", kCp1252Text);
  // The profile is named relative to the working folder.
  const auto r = RunOrvalisProgram({"-batch", "profile.ovs", tree.Path("in")}, tree.Root(), tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string expected = Utf16LeWithBom(u"Gr\u00FC\u00DFe \u20AC5\nzwei\n");
  EXPECT_EQ(Hex(ReadBytes(out + "/a-web.txt")), Hex(expected));
  EXPECT_EQ(Hex(ReadBytes(out + "/b-web.txt")), Hex(expected));
  // The extension filter of the profile left the log file out.
  EXPECT_FALSE(Exists(out + "/c-web.log"));
  EXPECT_EQ(ReadBytes(a), kCp1252Text);
}

TEST(SettingsBatch, KeysGivenAsParametersWinOverTheProfile) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string out = tree.Path("out");
  const std::string profile = tree.File("p.ovs", Profile(out, "utf-16le"));
  const std::string a = tree.File("a.txt", kCp1252Text);
  // Only the written encoding and the name change; the read encoding, line breaks, byte
  // order mark and folder stay those of the profile.
  const auto r = RunOrvalisProgram({"-batch", profile, "enc=utf-8", "save-name=%name%-u8", a}, tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(Hex(ReadBytes(out + "/a-u8.txt")), Hex("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC" "5\nzwei\n"));
}

// Settings files named together add up in their order: a later file overrides only the keys
// it holds, in every section (save settings, option tabs, file list filters).
TEST(SettingsBatch, ALaterSettingsFileOverridesOnlyItsKeys) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string out = tree.Path("out");
  const std::string first = tree.File("first.ovs", Profile(out, "utf-16le"));
  const std::string second = tree.File("second.ovs",
                                       "[storage]\r\nname=%name%-2\r\n[encoding]\r\nexport=utf-8\r\n"
                                       "[filelist]\r\nfilter_name=a\r\n");
  tree.File("in/a.txt", kCp1252Text);
  tree.File("in/c.log", kCp1252Text);
  tree.File("in/sub/b.txt", kCp1252Text);
  const auto r = RunOrvalisProgram({"-batch", first, second, tree.Path("in")}, tree.Root(), tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The first file's folder, line breaks, read encoding, byte order mark and extension
  // filter; the second's name, written encoding and name filter.
  EXPECT_EQ(Hex(ReadBytes(out + "/a-2.txt")), Hex("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC" "5\nzwei\n"));
  EXPECT_FALSE(Exists(out + "/c-2.log"));
  EXPECT_FALSE(Exists(out + "/b-2.txt"));
  EXPECT_FALSE(Exists(tree.Path("in/a-1.txt")));
  EXPECT_FALSE(Exists(tree.Path("in/a-2.txt")));
  EXPECT_EQ(ReadBytes(tree.Path("in/a.txt")), kCp1252Text);

  // The other order: the profile overrides the second file's keys it holds.
  const auto back = RunOrvalisProgram({"-batch", second, first, tree.Path("in/a.txt")}, tree.Root(), tree.Root());
  EXPECT_EQ(back.exitStatus, 0) << back.err;
  EXPECT_EQ(Hex(ReadBytes(out + "/a-web.txt")), Hex(Utf16LeWithBom(u"Gr\u00FC\u00DFe \u20AC5\nzwei\n")));
}

// An empty folder, name or extension setting is the source's own, from the command line and
// from a settings file alike: the target lies beside the source, never in the working folder.
TEST(SettingsBatch, EmptySaveSettingsKeepTheSourcesParts) {
  struct Row {
    const char* name;
    std::vector<std::string> keys;  // command line
    std::string storage;            // the same as a settings file's [storage] lines
    std::string target;             // below the tree
  };
  const Row rows[] = {
      {"empty folder", {"save-folder=", "save-name=%name%-n"}, "folder=\r\nname=%name%-n\r\n", "in/a-n.txt"},
      {"empty folder, name kept", {"save-folder=", "save-name=<keep>", "save-ext=dat"},
       "folder=\r\nname=<keep>\r\nformat=dat\r\n", "in/a.dat"},
      {"empty name", {"save-folder=@/out", "save-name="}, "folder=@/out\r\nname=\r\n", "out/a.txt"},
      {"empty extension", {"save-folder=@/out", "save-name=%name%-e", "save-ext="},
       "folder=@/out\r\nname=%name%-e\r\nformat=\r\n", "out/a-e.txt"},
      {"all three empty", {"save-folder=", "save-name=", "save-ext="}, "folder=\r\nname=\r\nformat=\r\n",
       "in/a.txt"},
      {"blanks alone", {"save-folder= ", "save-name=%name%-b"}, "folder=  \r\nname=%name%-b\r\n", "in/a-b.txt"},
  };
  for (const Row& row : rows) {
    for (const bool fromFile : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (fromFile ? " (settings file)" : " (command line)"));
      TempTree tree;
      ASSERT_TRUE(tree.Ok());
      const auto withRoot = [&tree](std::string text) {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) text.replace(at, 1, tree.Root());
        return text;
      };
      tree.File("in/a.txt", "a\n");
      // The working folder holds files of the names the targets would have there.
      for (const char* name : {"a.txt", "a-n.txt", "a.dat", "a-e.txt", "a-b.txt", "a-1.txt"})
        tree.File(std::string("work/") + name, "UNRELATED\n");
      std::vector<std::string> args = {"-batch", "lb=crlf"};
      if (fromFile) {
        args.push_back(tree.File("p.ovs", withRoot("[storage]\r\n" + row.storage)));
      } else {
        for (const std::string& key : row.keys) args.push_back(withRoot(key));
      }
      args.push_back(tree.Path("in/a.txt"));
      const auto r = RunOrvalisProgram(args, tree.Root(), tree.Path("work"));
      EXPECT_EQ(r.exitStatus, 0) << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(ReadBytes(tree.Path(row.target)), "a\r\n");
      for (const char* name : {"a.txt", "a-n.txt", "a.dat", "a-e.txt", "a-b.txt", "a-1.txt"})
        EXPECT_EQ(ReadBytes(tree.Path(std::string("work/") + name)), "UNRELATED\n") << name;
      for (const char* name : {"a", "a-n", "a-1.txt."}) EXPECT_FALSE(Exists(tree.Path(std::string("work/") + name)));
    }
  }
}

// Files named directly are always taken in a batch run, also when a settings file lets the
// filters judge single files: the filters and the hidden-file switch judge only what a
// folder search finds.
TEST(SettingsBatch, FilesNamedDirectlyAreAlwaysTaken) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string profile =
      tree.File("p.ovs",
                "[storage]\r\nname=<keep>\r\nfolder=" + tree.Path("out") +
                    "\r\n[linebreaks]\r\nactive=1\r\nexport=crlf\r\n"
                    "[filelist]\r\nfiltersinglefiles=1\r\nfilter_extension=csv\r\nfilter_name=b\r\n"
                    "filter_size_min=3\r\nhiddenfiles=0\r\n");
  for (const char* name : {"a.txt", "b.csv", ".hidden.txt", "s.csv"}) tree.File(std::string("named/") + name, "x\n");
  for (const char* name : {"a.txt", "bb.csv", ".hb.csv"}) tree.File(std::string("searched/") + name, "xy\n");
  const auto r = RunOrvalisProgram({"-batch", profile, "named/a.txt", "named/b.csv", "named/.hidden.txt",
                                    "named/s.csv", "searched"},
                                   tree.Root(), tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* name : {"a.txt", "b.csv", ".hidden.txt", "s.csv"})
    EXPECT_EQ(ReadBytes(tree.Path("out/") + name), "x\r\n") << name;
  // The search keeps the filters: bb.csv alone (a.txt has another extension, .hb.csv is hidden).
  EXPECT_EQ(ReadBytes(tree.Path("out/bb.csv")), "xy\r\n");
  EXPECT_FALSE(Exists(tree.Path("out/.hb.csv")));
  EXPECT_EQ(ReadBytes(tree.Path("searched/a.txt")), "xy\n");
}

// "start.ovs" named among the parameters is looked for as every other named settings file:
// the working folder's first, then the program's and the configuration folder's.
TEST(SettingsBatch, StartOvsNamedIsLookedForAsAnyNamedFile) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("cfg/Halvern/Orvalis/start.ovs", "[storage]\r\nname=%name%-config\r\n");
  tree.File("work/a.txt", "a\n");
  const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + tree.Path("cfg")};
  // Without a start.ovs in the working folder, the configuration folder's is the one found.
  const auto config = test::RunOrvalisProgram({"-batch", "start.ovs", "lb=crlf", "a.txt"}, tree.Root(),
                                              tree.Path("work"), environment);
  EXPECT_EQ(config.exitStatus, 0) << config.err;
  EXPECT_EQ(ReadBytes(tree.Path("work/a-config.txt")), "a\r\n");
  // With one there, the working folder's.
  tree.File("work/start.ovs", "[storage]\r\nname=%name%-work\r\n");
  const auto work = test::RunOrvalisProgram({"-batch", "start.ovs", "lb=crlf", "a.txt"}, tree.Root(),
                                            tree.Path("work"), environment);
  EXPECT_EQ(work.exitStatus, 0) << work.err;
  EXPECT_EQ(work.err, "");
  EXPECT_EQ(ReadBytes(tree.Path("work/a-work.txt")), "a\r\n");
  EXPECT_EQ(ReadBytes(tree.Path("work/a-config.txt")), "a\r\n");
}

TEST(SettingsBatch, AProfileThatCannotBeUsedStopsTheRun) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string out = tree.Path("out");
  const std::string a = tree.File("a.txt", kCp1252Text);
  struct Case {
    const char* name;
    std::string content;  // empty: the file does not exist
    std::string message;  // text stderr must hold
  };
  const std::string profile = tree.Path("bad.ovs");
  const Case cases[] = {
      {"unknown written encoding", Profile(out, "utf-99"), profile + ": [encoding] export=utf-99"},
      {"unknown encoding of the text filter", Profile(out, "utf-8") + "filter_enc=klingon\r\n",
       profile + ": [filelist] filter_enc=klingon"},
      {"a size that is no byte count", Profile(out, "utf-8") + "filter_size_min=lots\r\n",
       profile + ": [filelist] filter_size_min=lots (use a byte count"},
      {"a date the filter cannot read", Profile(out, "utf-8") + "filter_date_modified=someday\r\n",
       profile + ": [filelist] filter_date_modified=someday"},
      {"levels", Profile(out, "utf-8") + "filter_folderlevel=deep\r\n", profile + ": [filelist] filter_folderlevel=deep"},
      {"a file type", Profile(out, "utf-8") + "filter_filetype=zzz\r\n", profile + ": [filelist] filter_filetype=zzz"},
      {"a switch", Profile(out, "utf-8") + "subdirectories=2\r\n", profile + ": [filelist] subdirectories=2 (use 1 or 0)"},
      {"a key the file list does not have", Profile(out, "utf-8") + "textfiles=7\r\n",
       profile + ": [filelist] textfiles=7 (unknown key)"},
      {"unknown line break", "[linebreaks]\r\nactive=1\r\nexport=zigzag\r\n", profile + ": [linebreaks] export=zigzag"},
      {"missing file", "", profile + ": the settings file could not be loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.content.empty()) {
      unlink(profile.c_str());
    } else {
      tree.File("bad.ovs", c.content);
    }
    const auto r = RunOrvalisProgram({"-batch", profile, "info=%name%", a}, tree.Root());
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(Exists(out));
    EXPECT_EQ(ReadBytes(a), kCp1252Text);
  }
}

// Values that name something else, or nothing, in the parameters, a settings file or a
// list file: the run stops with status 2 before anything is read or written (a list line
// that names nothing fails its line with status 1), and says which value; the values that
// do name something are taken as meant.
TEST(SettingsBatch, ValuesThatNameNothingStopTheRunAndTouchNoFile) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string out = tree.Path("out");
  const std::string a = tree.File("in/a.txt", kCp1252Text);
  const std::string settings = tree.Path("s.ovs");
  const std::string list = tree.Path("l.filelist");
  struct Case {
    const char* name;
    std::vector<std::string> args;  // besides "-batch", "save-folder=out" and the file or list
    std::string settingsFile;       // given as the first parameter when not empty
    std::string listFile;           // converted instead of a.txt when not empty
    int exitStatus;
    std::vector<std::string> messages;  // texts stderr must hold
    std::string written = {};           // out/a.txt, when the run converts
  };
  const Case cases[] = {
      // Line breaks whose code points name no character, also to read with.
      {"code points that are no number", {"lb=customcp-abc", "lb-read=customcp-13x"}, "", "", 2,
       {"invalid value lb=\"customcp-abc\"", "invalid value lb-read=\"customcp-13x\""}},
      {"code points out of range or surrogates", {"lb=customcp-1114112", "lb-read=customcps-\"55296\",10"}, "", "", 2,
       {"lb=\"customcp-1114112\"", "lb-read=\"customcps-\"55296\",10\""}},
      {"a sign before a code point", {"lb=customcp--1", "lb-read=customcp-+13"}, "", "", 2,
       {"lb=\"customcp--1\"", "lb-read=\"customcp-+13\""}},
      {"an exponent", {"lb=customcp-1e3"}, "", "", 2, {"lb=\"customcp-1e3\""}},
      // Sizes: a byte count and nothing else, not even empty.
      {"empty sizes", {"filter-size-min=", "filter-size-max= "}, "", "", 2,
       {"filter-size-min=\"\" (use a byte count", "filter-size-max=\"\" (use a byte count"}},
      {"a base prefix and an exponent", {"filter-size-min=0x300", "filter-size-max=1e18"}, "", "", 2,
       {"filter-size-min=\"0x300\"", "filter-size-max=\"1e18\""}},
      {"a sign and a negative exponent", {"filter-size-min=-0", "filter-size-max=1e-3"}, "", "", 2,
       {"filter-size-min=\"-0\"", "filter-size-max=\"1e-3\""}},
      // Settings files: every value is checked, also a key or section given twice.
      {"switches of a settings file", {},
       "[encoding]\r\nwarning=abc\r\n[systemintegration]\r\nshowsplash=yes\r\n[storage]\r\nkeep_file_date=2\r\n"
       "[general]\r\nask_for_selected_files=-1\r\n",
       "", 2,
       {"[encoding] warning=abc (use 1 or 0)", "[systemintegration] showsplash=yes (use 1 or 0)",
        "[storage] keep_file_date=2 (use 1 or 0)", "[general] ask_for_selected_files=-1 (use 1 or 0)"}},
      {"an empty switch", {}, "[encoding]\r\nwarning=\r\n", "", 2, {"[encoding] warning= (use 1 or 0)"}},
      {"a key given twice", {}, "[encoding]\r\nactive=1\r\nimport=latin1\r\nimport=bogus\r\n", "", 2,
       {"[encoding] import=bogus (unknown encoding)"}},
      {"a section given twice", {}, "[linebreaks]\r\nactive=1\r\nexport=lf\r\n[linebreaks]\r\nexport=zigzag\r\n", "",
       2, {"[linebreaks] export=zigzag (unknown line break)"}},
      {"sizes and code points of a settings file", {},
       "[linebreaks]\r\nactive=1\r\nexport=customcp-abc\r\n"
       "[filelist]\r\nfilter_size_min=\r\nfilter_size_max=1e18\r\n",
       "",
       2,
       {"[linebreaks] export=customcp-abc (unknown line break)", "[filelist] filter_size_min= (use a byte count",
        "[filelist] filter_size_max=1e18 (use a byte count"}},
      // A number is a stored id: one that names no code page or no choice of the box names
      // nothing, as a word would.
      {"stored ids that name nothing", {},
       "[encoding]\r\nactive=1\r\nimport=99999\r\nexport=-1\r\nbom=0\r\n", "", 2,
       {"[encoding] import=99999 (unknown encoding)", "[encoding] export=-1 (unknown encoding)",
        "[encoding] bom=0 (use keep, yes or no)"}},
      {"stored ids that name pages and choices", {},
       "[linebreaks]\r\nactive=1\r\nexport=lf\r\n[encoding]\r\nactive=1\r\nimport=1252\r\nexport=65001\r\n"
       "bom=2\r\n[storage]\r\nname=<keep>\r\n",
       "", 0, {}, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC" "5\nzwei\n"},
      // A list line is a path as it stands.
      {"a list line with a blank before the name", {}, "", " " + a + "\n", 1, {": No such file or directory"}},
      {"a list line of blanks", {}, "", "   \n", 1, {"   : No such file or directory"}},
      // One rule for blanks: around keys and values that name a choice they are no part of
      // them; the first value of a key given twice counts.
      {"blanks around keys and values", {},
       "[linebreaks]\r\nactive= 1\r\nexport= lf \r\n[encoding]\r\nactive =1\r\nimport = windows-1252\r\n"
       "export=utf-8\r\nexport=utf-16le\r\n[storage]\r\nname=<keep>\r\n",
       "", 0, {}, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC" "5\nzwei\n"},
      {"code points that name characters",
       {"enc-read=windows-1252", "lb=customcp-#0A", "lb-read=customcps-\"13,10\",10"},
       "",
       "", 0, {}, "Gr\xFC\xDF" "e \x80" "5\nzwei\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"-batch"};
    if (!c.settingsFile.empty()) args.push_back(tree.File("s.ovs", c.settingsFile));
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("save-folder=" + out);
    args.push_back(c.listFile.empty() ? tree.Path("in") : tree.File("l.filelist", c.listFile));
    const auto r = RunOrvalisProgram(args, tree.Root(), tree.Root());
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.err;
    for (const std::string& message : c.messages) EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(a), kCp1252Text);
    if (c.written.empty()) {
      EXPECT_FALSE(Exists(out));
    } else {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(Hex(ReadBytes(out + "/a.txt")), Hex(c.written));
      ASSERT_EQ(unlink((out + "/a.txt").c_str()), 0);
      ASSERT_EQ(rmdir(out.c_str()), 0);
    }
    unlink(settings.c_str());
    unlink(list.c_str());
  }
}

// A key or section no one reads is a typo whose value would be lost without a word (a
// misspelt folder rewrites the sources in place): the run stops with status 2 and names the
// file, the section and the key. Names are case-sensitive. A key before the first section
// and a line that lost its "=" are refused alike; "#" comments and every key the program
// writes are read.
TEST(SettingsBatch, KeysAndSectionsNoOneReadsStopTheRun) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string out = tree.Path("out");
  const std::string a = tree.File("a.txt", "caf\xC3\xA9 \xE2\x82\xAC\n");
  const std::string profile = tree.Path("p.ovs");
  const std::string toAscii = "[encoding]\r\nactive=1\r\nexport=us-ascii\r\n";
  const struct {
    const char* name;
    std::string content;
    std::string message;  // empty: the file loads
  } rows[] = {
      {"a misspelt folder", "[storage]\r\nfodler=" + out + "\r\n" + toAscii,
       profile + ": [storage] fodler=" + out + " (unknown key)"},
      {"a misspelt write encoding", "[encoding]\r\nactive=1\r\nexprot=us-ascii\r\n",
       profile + ": [encoding] exprot=us-ascii (unknown key)"},
      {"a key in capitals", toAscii + "BOM=yes\r\n", profile + ": [encoding] BOM=yes (unknown key)"},
      {"a section in capitals", "[Encoding]\r\nactive=1\r\n", profile + ": [Encoding] active=1 (unknown section)"},
      {"an unknown section", toAscii + "[weird]\r\nx=1\r\n", profile + ": [weird] x=1 (unknown section)"},
      {"a key before any section", "folder=" + out + "\r\n" + toAscii,
       profile + ": folder=" + out + " (line 1 is a key before any section)"},
      {"a line without =", "[storage]\r\nfolder " + out + "\r\n" + toAscii,
       profile + ": [storage] folder " + out + " (line 2 is no key=value, [section] or # comment)"},
      {"linebreaks", "[linebreaks]\r\nactive=1\r\nexprt=lf\r\n", profile + ": [linebreaks] exprt=lf (unknown key)"},
      {"general", "[general]\r\nask=1\r\n", profile + ": [general] ask=1 (unknown key)"},
      {"systemintegration", "[systemintegration]\r\nsplash=0\r\n",
       profile + ": [systemintegration] splash=0 (unknown key)"},
      {"settings", "[settings]\r\nautosav=1\r\n", profile + ": [settings] autosav=1 (unknown key)"},
      {"windowsize", "[windowsize]\r\nwidht=5\r\n", profile + ": [windowsize] widht=5 (unknown key)"},
      {"a section of a page this program does not show", "[textfiles]\r\ncodepage=utf-8\r\n",
       profile + ": [textfiles] codepage=utf-8 (unknown section)"},
      {"every section and key the program writes, with comments",
       "# mine\r\n[storage]\r\n# here\r\nfolder=" + out +
           "\r\nname=%name%\r\nformat=<keep>\r\noverwrite_file=0\r\ndelete_original_file=0\r\n"
           "open_file_after_creating=0\r\nsave_only_in_case_of_change=0\r\nkeep_file_date=0\r\n\r\n"
           "[linebreaks]\r\nactive=1\r\nopen=1\r\nimport=auto\r\nexport=crlf\r\n"
           "[encoding]\r\nactive=1\r\nopen=0\r\nimport=utf-8\r\nexport=utf-8\r\nbom=no\r\nreplacement=?\r\n"
           "warning=1\r\n[filelist]\r\nfilter_extension=txt\r\n[general]\r\nask_for_selected_files=0\r\n"
           "[systemintegration]\r\nshowsplash=0\r\nalwaysontop=1\r\nminimizetotray=0\r\ncloseotray=0\r\n"
           "[settings]\r\nautosave=1\r\nlocation=0\r\nwindowsize=1\r\n"
           "[windowsize]\r\nmaximized=0\r\ntop=1\r\nleft=2\r\nwidth=300\r\nheight=200\r\n"
           "ratio_horizontal=5000\r\nstate_storage=1\r\n",
       profile + ": [systemintegration] closeotray=0 (unknown key)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    tree.File("p.ovs", row.content);
    const auto r = RunOrvalisProgram({"-batch", profile, "info=%name%", a}, tree.Root());
    EXPECT_EQ(r.exitStatus, 2) << r.err;
    EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
    EXPECT_EQ(test::OutputLines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(Exists(out));
    EXPECT_EQ(ReadBytes(a), "caf\xC3\xA9 \xE2\x82\xAC\n");
  }
  // The same file with the key spelt right loads: only the misspelt key stopped it.
  std::string spelt = rows[std::size(rows) - 1].content;
  spelt.replace(spelt.find("closeotray"), 10, "closetotray");
  tree.File("p.ovs", spelt);
  const auto r = RunOrvalisProgram({"-batch", profile, a}, tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadBytes(out + "/a.txt"), "caf\xC3\xA9 \xE2\x82\xAC\r\n");
}

}  // namespace settings_batch_test
}  // namespace orv
