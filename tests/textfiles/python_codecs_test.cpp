// The double-byte pages and GB18030 against Python's codecs: random byte strings decode to
// the same text with U+FFFD in the same places, random texts encode to the same bytes
// (python_codecs_reference.py writes the expectations and names the table differences it
// keeps out).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "textfiles/dispatch.h"
#include "textfiles/test_util.h"

namespace orv {
namespace python_codecs_test {

using test::Hex;

std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

struct PageTally {
  int decoded = 0;
  int encoded = 0;
  int withReplacement = 0;
  std::vector<std::string> failures;
};

TEST(PythonCodecs, DoubleBytePagesAndGb18030DecodeAndEncodeAsPythonDoes) {
  if (!test::HaveTool("python3")) GTEST_SKIP() << "python3 is not installed";
  test::ScratchDir dir;
  const std::string expected = dir.File("expected.txt");
  const std::string script = std::string(ORVALIS_SOURCE_DIR) + "/tests/textfiles/python_codecs_reference.py";
  constexpr int kCount = 10000;
  ASSERT_EQ(std::system(("python3 '" + script + "' '" + expected + "' 56 " + std::to_string(kCount)).c_str()), 0);

  std::ifstream in(expected);
  std::map<int, PageTally> pages;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    int page = 0;
    fields >> kind >> page;
    PageTally& tally = pages[page];
    if (kind == "D") {
      int replacements = 0;
      std::string bytesHex, textHex;
      fields >> replacements >> bytesHex >> textHex;
      const std::string bytes = FromHex(bytesHex);
      const std::string want = FromHex(textHex);
      std::size_t replaced = 0;
      const std::string got = DecodeBytesToTextAsIs(
          page, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
          replaced);
      ++tally.decoded;
      if (replacements > 0) ++tally.withReplacement;
      if ((got != want || static_cast<int>(replaced) != replacements) && tally.failures.size() < 10) {
        tally.failures.push_back("decode " + Hex(bytes) + ": " + Hex(got) + " (" + std::to_string(replaced) +
                                 " replaced), Python " + Hex(want) + " (" + std::to_string(replacements) + ")");
      }
    } else if (kind == "E") {
      std::string textHex, bytesHex;
      fields >> textHex >> bytesHex;
      const std::string text = FromHex(textHex);
      const std::string want = FromHex(bytesHex);
      const TByteArray bytes = EncodeTextToBytes(text, page, false);
      const std::string got(bytes.begin(), bytes.end());
      ++tally.encoded;
      if (got != want && tally.failures.size() < 10)
        tally.failures.push_back("encode " + Hex(text) + ": " + Hex(got) + ", Python " + Hex(want));
    }
  }
  for (const int page : {932, 936, 949, 950, 54936}) {
    const PageTally& tally = pages[page];
    EXPECT_EQ(tally.decoded, kCount) << page;
    EXPECT_EQ(tally.encoded, kCount) << page;
    // The random strings reach the replacement rules often.
    EXPECT_GT(tally.withReplacement, kCount / 4) << page;
    for (const std::string& failure : tally.failures) ADD_FAILURE() << page << ": " << failure;
  }
}

}  // namespace python_codecs_test
}  // namespace orv
