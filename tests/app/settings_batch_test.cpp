// The orvalis program run in batch mode with settings files among its parameters: the tabs,
// save settings and filters of the files apply, keys given as parameters win, and a file
// that cannot be used stops the run before anything is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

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

TEST(SettingsBatch, SettingsFilesLoadInOrder) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string out = tree.Path("out");
  const std::string first = tree.File("first.ovs", Profile(out, "utf-16le"));
  const std::string second = tree.File("second.ovs", "[encoding]\r\nactive=1\r\nimport=windows-1252\r\nexport=utf-8\r\n");
  const std::string a = tree.File("a.txt", kCp1252Text);
  // The second file replaces every setting of the first (missing keys take defaults: the
  // name pattern "%name%-1", line breaks off).
  const auto r = RunOrvalisProgram({"-batch", first, second, "save-folder=" + out, a}, tree.Root());
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(Hex(ReadBytes(out + "/a-1.txt")), Hex("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC" "5\r\nzwei\r\n"));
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

}  // namespace settings_batch_test
}  // namespace orv
