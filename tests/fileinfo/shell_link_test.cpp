// Shell link and Internet shortcut targets: built links of each kind, damaged and hostile
// links, and the reference tool's reading of the same files.
#include "fileinfo/shell_link.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_util.h"
#include "fileinfo/link_fixtures.h"
#include "fileinfo/media_fixtures.h"

namespace orv {
namespace shell_link_test {

using test::BuildLink;
using test::LinkSpec;

// Shell links are built in memory by BuildLink from a LinkSpec, parsed by ParseShellLink and
// compared with the target and texts that went in. The table from LinkCases feeds three tests: one
// wants the exact target, one cuts the bytes at each length, and one asks lnkinfo about the same
// bytes on disk. Hostile input is made by patching one good link at known offsets. The URL tests
// work the same way on INI text. Span copies nothing, so the string behind it must live until the
// parse returns; a temporary lasts just to the end of its full expression.
std::span<const std::uint8_t> Span(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The label goes into failure messages, and target is the expected TargetPath() in UTF-8. An empty
// target means that the link must yield no path.
struct LinkCase {
  const char* what;
  LinkSpec spec;
  std::string target;
};

std::vector<LinkCase> LinkCases() {
  std::vector<LinkCase> cases;
  {
    LinkSpec s;
    s.LocalBase = "C:\\Windows\\notepad.exe";
    cases.push_back({"local ANSI path", s, "C:\\Windows\\notepad.exe"});
  }
  {
    LinkSpec s;
    // The ANSI base has lost a letter to '?', so the Unicode base must win. The suffix is set in
    // Unicode form alone. This base already ends in a backslash, and the join must not add a
    // second one.
    s.LocalBase = "C:\\Users\\J?rgen\\";
    s.LocalBaseW = u"C:\\Users\\J\u00FCrgen\\";
    s.SuffixW = u"\u0414\u043E\u043A\u0443\u043C\u0435\u043D\u0442.txt";
    // An ID list puts 26 bytes (a 2-byte size and 24 bytes of list) between the header and the
    // link info, so the parser must step over it to find the path.
    s.IdList = true;
    s.Name = u"Notes";
    cases.push_back({"Unicode path beside a lossy ANSI one", s,
                     "C:\\Users\\J\xC3\xBCrgen\\\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82.txt"});
  }
  {
    LinkSpec s;
    // Neither part brings a separator here: "D:\Music" and "album\track.mp3" need one put between
    // them.
    s.LocalBase = "D:\\Music";
    s.Suffix = "album\\track.mp3";
    s.RelativePath = u"..\\Music\\album\\track.mp3";
    s.Arguments = u"/play";
    cases.push_back({"base and suffix joined by one backslash", s, "D:\\Music\\album\\track.mp3"});
  }
  {
    LinkSpec s;
    s.NetName = "\\\\SERVER\\SHARE";
    s.Suffix = "docs\\report.txt";
    cases.push_back({"network share", s, "\\\\SERVER\\SHARE\\docs\\report.txt"});
  }
  {
    LinkSpec s;
    // The variable stays unexpanded in the result, so the expected text does not depend on the
    // machine that runs the test.
    s.EnvTarget = u"%windir%\\system32\\calc.exe";
    cases.push_back({"environment target only", s, "%windir%\\system32\\calc.exe"});
  }
  {
    LinkSpec s;
    // The base is given so that the test can tell a path that was ignored from one that was never
    // there.
    s.LocalBase = "C:\\ignored.txt";
    s.ForceNoLinkInfo = true;
    cases.push_back({"link info switched off", s, ""});
  }
  return cases;
}

TEST(ShellLink, TargetsOfEachKind) {
  for (const LinkCase& c : LinkCases()) {
    const std::string bytes = BuildLink(c.spec);
    const TShellLinkFacts facts = ParseShellLink(Span(bytes));
    EXPECT_TRUE(facts.Valid) << c.what;
    EXPECT_EQ(facts.TargetPath(), c.target) << c.what;
  }
  LinkSpec s;
  s.LocalBase = "C:\\a.txt";
  s.Name = u"Comment";
  s.RelativePath = u".\\a.txt";
  s.Arguments = u"-x";
  const TShellLinkFacts facts = ParseShellLink(Span(BuildLink(s)));
  EXPECT_EQ(facts.Description, "Comment");
  EXPECT_EQ(facts.RelativePath, ".\\a.txt");
  EXPECT_EQ(facts.Arguments, "-x");
  // The spec sets none of these three values; they come from the link fixtures, and a change there
  // must be repeated here.
  EXPECT_EQ(facts.DriveType, 3u);
  EXPECT_EQ(facts.DriveSerialNumber, 0x1234ABCDu);
  EXPECT_EQ(facts.FileSize, 1234u);
  // A counted string ends at a zero unit within its count: no text holds U+0000.
  s.Name = std::u16string(u"Note\0old", 8);
  // The explicit count keeps the zero and what follows it, where a plain literal would end at
  // once. The relative path stored between the two cut texts still reads whole, so the reader must
  // advance by the stored count and not by the length of the text it kept.
  s.Arguments = std::u16string(u"\0-x", 3);
  const TShellLinkFacts zero = ParseShellLink(Span(BuildLink(s)));
  EXPECT_EQ(zero.Description, "Note");
  EXPECT_EQ(zero.RelativePath, ".\\a.txt");
  EXPECT_EQ(zero.Arguments, "");
}

TEST(ShellLink, EveryTruncationGivesTheTargetOrNothing) {
  for (const LinkCase& c : LinkCases()) {
    const std::string bytes = BuildLink(c.spec);
    // The full length is left out because TargetsOfEachKind covers it. For the case with link info
    // switched off the expected target is empty, so any path at any cut fails.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      const std::string target = ParseShellLink(Span(bytes.substr(0, cut))).TargetPath();
      // A path is either complete or missing, never a piece read past the end.
      if (!target.empty()) {
        EXPECT_EQ(target, c.target) << c.what << " cut at " << cut;
      }
    }
  }
}

TEST(ShellLink, HostileSizesAndOffsetsGiveNothing) {
  LinkSpec s;
  s.LocalBase = "C:\\x.txt";
  s.IdList = true;
  s.Name = u"n";
  const std::string good = BuildLink(s);
  // The ID list size follows the fixed header of 0x4C = 76 bytes. With 2 bytes of size and 24
  // bytes of list, the link info starts at 76 + 26 = 102; the patch offsets below hold for a link
  // with this ID list only.
  const std::size_t idList = 0x4C;
  const std::size_t info = idList + 2 + 24;
  struct Patch {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int width;
  };
  const Patch patches[] = {
      {"ID list larger than the file", idList, 0xFFFF, 2},
      {"link info size past the end", info, 0x7FFFFFFF, 4},
      {"link info size below its header", info, 4, 4},
      {"header size past the structure", info + 4, 0x1000, 4},
      {"local path offset past the structure", info + 16, 0xFFFFFFF0, 4},
      {"volume offset past the structure", info + 12, 0x7FFFFFFF, 4},
  };
  for (const Patch& p : patches) {
    std::string bytes = good;
    if (p.width == 2) {
      // The ID list size is a 16-bit little-endian field. A 4-byte write here would also overwrite
      // the first two bytes of the list.
      bytes[p.at] = static_cast<char>(p.value & 0xFF);
      bytes[p.at + 1] = static_cast<char>(p.value >> 8);
    } else {
      test::Set32(bytes, p.at, p.value);
    }
    const TShellLinkFacts facts = ParseShellLink(Span(bytes));
    // The damage lies behind the header, so the link itself stays valid. Either outcome is
    // accepted for the path, nothing or the right one, but never other bytes.
    EXPECT_TRUE(facts.Valid) << p.what;
    EXPECT_TRUE(facts.TargetPath().empty() || facts.TargetPath() == "C:\\x.txt") << p.what;
  }
  // A string count beyond the end: the strings stop, the target stays.
  std::string longName = good;
  // Eight bytes go: 4 for the terminal block, 2 for the single character of the name and 2 for its
  // count. This works because the name is the one string in this spec. The count of 65535 is then
  // appended with no text behind it.
  longName.resize(longName.size() - 4 - 2 - 2);  // drop the terminal block and the name
  test::Put16(longName, 0xFFFF);
  EXPECT_EQ(ParseShellLink(Span(longName)).TargetPath(), "C:\\x.txt");
  EXPECT_TRUE(ParseShellLink(Span(longName)).Description.empty());
  // Not a link at all.
  for (const std::string& junk : {std::string(), std::string(200, '\0'), std::string("L\0\0\0junk", 8)}) {
    // The zero-filled input is long enough for a header but has the wrong content; the last one
    // begins with the right header size, 0x4C, and ends after 8 bytes.
    EXPECT_FALSE(ParseShellLink(Span(junk)).Valid);
  }
  // Extra data blocks of size zero or below eight end the walk.
  std::string zeroBlock = BuildLink(s);
  // The 4-byte terminal block makes room for a block that claims 7 bytes, less than the 8 its own
  // size and signature fields take.
  zeroBlock.resize(zeroBlock.size() - 4);
  test::Put32(zeroBlock, 7);
  test::Put32(zeroBlock, 0xA0000001);
  EXPECT_EQ(ParseShellLink(Span(zeroBlock)).TargetPath(), "C:\\x.txt");
}

TEST(ShellLink, FilesAndSizeLimits) {
  test::TempFolder folder;
  LinkSpec s;
  s.LocalBase = "C:\\x.txt";
  const std::string link = folder.Write("a.lnk", BuildLink(s));
  EXPECT_EQ(GetLinkTarget(link), "C:\\x.txt");
  EXPECT_EQ(GetLinkTarget(folder.Path() + "/missing.lnk"), "");
  EXPECT_EQ(GetLinkTarget(folder.Path()), "");  // a folder
  std::string large = BuildLink(s);
  // One byte over the limit. The file still begins with a complete link, so an empty result can
  // come only from the size check.
  large.resize(static_cast<std::size_t>(kMaxShellLinkFileSize) + 1, '\0');
  EXPECT_EQ(GetLinkTarget(folder.Write("large.lnk", large)), "");
}

TEST(UrlShortcut, KeyOfTheSectionOnly) {
  const struct {
    const char* text;
    const char* url;
  } cases[] = {
      {"[InternetShortcut]\r\nURL=https://example.org/a?b=c&d=e\r\n", "https://example.org/a?b=c&d=e"},
      {"[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,11\r\n[InternetShortcut]\r\nIDList=\r\nURL=file:///C:/"
       "x.txt\r\n",
       "file:///C:/x.txt"},
      {"[Other]\r\nURL=https://wrong.example\r\n", ""},
      {"[InternetShortcut]\r\nIconIndex=0\r\n", ""},
      {"URL=https://no.section\r\n", ""},
      {"", ""},
  };
  // The first case has '=' inside its value, so the line must be split at the first one. Its text
  // is used again below as the file content and has to stay in front.
  for (const auto& c : cases) EXPECT_EQ(UrlTargetOfText(c.text), c.url) << c.text;

  test::TempFolder folder;
  EXPECT_EQ(GetUrlTarget(folder.Write("a.url", cases[0].text)), cases[0].url);
  EXPECT_EQ(GetUrlTarget(folder.Path() + "/missing.url"), "");
  std::string large = cases[0].text;
  large.resize(static_cast<std::size_t>(kMaxUrlFileSize) + 1, ';');
  EXPECT_EQ(GetUrlTarget(folder.Write("large.url", large)), "");
}

// lnkinfo's "Name<tab>: value" lines.
std::map<std::string, std::string> LnkInfo(const std::string& path) {
  std::map<std::string, std::string> facts;
  std::istringstream lines(test::RunCommand("lnkinfo '" + path + "' 2>/dev/null"));
  std::string line;
  while (std::getline(lines, line)) {
    // Splitting at the first colon keeps later ones in the value, such as the one in "C:\Windows".
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    while (!key.empty() && (key.back() == '\t' || key.back() == ' ')) key.pop_back();
    while (!key.empty() && (key.front() == '\t' || key.front() == ' ')) key.erase(0, 1);
    std::string value = line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.erase(0, 1);
    facts[key] = value;
  }
  return facts;
}

TEST(ShellLink, AgreesWithTheReferenceReader) {
  if (!test::HaveTool("lnkinfo")) GTEST_SKIP() << "lnkinfo is not installed";
  test::TempFolder folder;
  int index = 0;
  for (const LinkCase& c : LinkCases()) {
    // A link without a local or network path has no line to compare with. The index grows after
    // this check, so the file names stay consecutive.
    if (c.spec.ForceNoLinkInfo || (c.spec.LocalBase.empty() && c.spec.NetName.empty())) continue;
    const std::string path = folder.Write("case" + std::to_string(index++) + ".lnk", BuildLink(c.spec));
    const std::map<std::string, std::string> reference = LnkInfo(path);
    const char* key = c.spec.LocalBase.empty() ? "Network path" : "Local path";
    // This has to be an assertion that stops the test, because at() below throws when the key is
    // absent.
    ASSERT_TRUE(reference.count(key)) << c.what;
    const TShellLinkFacts facts = ParseShellLink(Span(BuildLink(c.spec)));
    EXPECT_EQ(facts.TargetPath(), reference.at(key)) << c.what;
    if (reference.count("Relative path")) {
      EXPECT_EQ(facts.RelativePath, reference.at("Relative path")) << c.what;
    }
    if (reference.count("Command line arguments")) {
      EXPECT_EQ(facts.Arguments, reference.at("Command line arguments")) << c.what;
    }
  }
}

}  // namespace shell_link_test
}  // namespace orv
