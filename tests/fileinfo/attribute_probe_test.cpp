// The probe's attr and volume commands: the facts as key=value lines, one block per argument.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_util.h"
#include "fileinfo/link_fixtures.h"
#include "fileinfo/media_fixtures.h"

namespace orv {
namespace attribute_probe_test {

// The blocks of the probe's output, split at blank lines.
std::vector<std::map<std::string, std::string>> Probe(const std::string& arguments) {
  // Starts with one block so that back() is valid from the first line. Each blank line opens
  // another, so a blank line at the very end would add an empty block and upset the size checks.
  std::vector<std::map<std::string, std::string>> blocks(1);
  std::istringstream lines(test::RunCommand(std::string(ORVALIS_PROBE) + " " + arguments));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) {
      blocks.emplace_back();
      continue;
    }
    // Splits at the first equals sign, so a value may contain more of them. Lines without one are
    // ignored, and a repeated key keeps its last value.
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) blocks.back()[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return blocks;
}

TEST(AttributeProbe, ShortcutsAndMissingFiles) {
  test::TempFolder folder;
  test::LinkSpec spec;
  spec.LocalBase = "C:\\Data\\x.txt";
  const std::string lnk = folder.Write("x.lnk", test::BuildLink(spec));
  const std::string url = folder.Write("x.url", "[InternetShortcut]\nURL=https://example.org/\n");
  const auto blocks = Probe("attr '" + lnk + "' '" + url + "' '" + folder.Path() + "/missing.mp3'");
  // Stops the test before the indexing below. The missing file has to give a block too, with
  // Read=0, or the blocks would not line up with the arguments.
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].at("Link"), "C:\\Data\\x.txt");
  EXPECT_EQ(blocks[0].at("Read"), "1");
  EXPECT_EQ(blocks[1].at("Link"), "https://example.org/");
  EXPECT_EQ(blocks[2].at("Read"), "0");
  EXPECT_EQ(blocks[2].at("Rating"), "0");
}

TEST(AttributeProbe, VolumeOfTheRootAndOfNothing) {
  const auto blocks = Probe("volume / /no/such/path");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].at("MountPoint"), "/");
  // The capacity depends on the machine, so only a zero is ruled out.
  EXPECT_NE(blocks[0].at("StorageCapacity"), "0");
  EXPECT_FALSE(blocks[0].at("DriveTypeAsStr").empty());
  EXPECT_EQ(blocks[1].at("Read"), "0");
  EXPECT_EQ(blocks[1].at("DriveTypeAsStr"), "Unknown");
  EXPECT_EQ(blocks[1].at("DiskIndex"), "-1");
  // Without a path the command exits with status 2. Its own output is discarded, which leaves just
  // the status that echo prints.
  EXPECT_EQ(test::RunCommand(std::string(ORVALIS_PROBE) + " volume >/dev/null 2>&1; echo $?"), "2\n");
}

}  // namespace attribute_probe_test
}  // namespace orv
