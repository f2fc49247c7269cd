// The probe prints the cells of a level as Name=value lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/test_util.h"

namespace orv {
namespace probe_test {

using test::RunCommand;

// The arguments are joined to the command as they are, so a case that needs spaces inside one
// argument brings its own quotes, as '00 11 00' does.
std::string Probe(const std::string& arguments) {
  return RunCommand(std::string(ORVALIS_PROBE) + " charmap " + arguments);
}

// The block of lines of one cell, from its Bytes= line to the blank line after it.
std::string CellBlock(const std::string& output, const std::string& bytes) {
  // The line breaks on both sides make this match a whole line, so asking for "82" does not find
  // "82 A0".
  const std::size_t start = output.find("\nBytes=" + bytes + "\n");
  // An empty result differs from every expected block, so a missing cell fails the comparison.
  if (start == std::string::npos) return {};
  const std::size_t end = output.find("\n\n", start + 1);
  // The length takes in the block's last line break: with start 10 and end 50, the 40 characters
  // from 11 to 50 are returned.
  return output.substr(start + 1, end == std::string::npos ? std::string::npos : end - start);
}

TEST(CharMapProbe, PrintsTheCellsOfALevel) {
  // Arguments holds the code page and the lead bytes of the level in hex; Bytes is the full
  // sequence of one cell there. "65001 E282" opens the level that contains E2 82 AC.
  struct ProbeCase {
    const char* Arguments;
    const char* Bytes;
    const char* Block;
  };
  const ProbeCase cases[] = {
      {"65001 E282", "E2 82 AC",
       "Bytes=E2 82 AC\nKind=1\nShade=0\nCodePoints=U+20AC\nDisplay=\xE2\x82\xAC\nName=EURO SIGN\n"
       "Description=E2 82 AC: U+20AC - EURO SIGN\n"},
      {"65001", "C3",
       "Bytes=C3\nKind=2\nShade=3\nCodePoints=\nDisplay=\nName=START OF 2 BYTE MULTI BYTE SEQUENCE\n"
       "Description=C3: START OF 2 BYTE MULTI BYTE SEQUENCE\n"},
      {"1252", "80",
       "Bytes=80\nKind=1\nShade=0\nCodePoints=U+20AC\nDisplay=\xE2\x82\xAC\nName=EURO SIGN\n"
       "Description=80: U+20AC - EURO SIGN\n"},
      {"0", "80", "Bytes=80\nKind=0\nShade=0\nCodePoints=\nDisplay=\nName=\nDescription=80: NOT ASSIGNED\n"},
      {"932 82", "82 A0",
       "Bytes=82 A0\nKind=1\nShade=0\nCodePoints=U+3042\nDisplay=\xE3\x81\x82\nName=HIRAGANA LETTER A\n"
       "Description=82 A0: U+3042 - HIRAGANA LETTER A\n"},
      // A pair the page does not define is unassigned; U+FEFF is a character, not a mark.
      {"932 82", "82 41", "Bytes=82 41\nKind=0\nShade=0\nCodePoints=\nDisplay=\nName=\nDescription=82 41: NOT ASSIGNED\n"},
      {"54936 A1", "A1 7F", "Bytes=A1 7F\nKind=0\nShade=0\nCodePoints=\nDisplay=\nName=\nDescription=A1 7F: NOT ASSIGNED\n"},
      {"65001 EFBB", "EF BB BF",
       "Bytes=EF BB BF\nKind=1\nShade=0\nCodePoints=U+FEFF\nDisplay=\xEF\xBB\xBF\nName=ZERO WIDTH NO-BREAK SPACE\n"
       "Description=EF BB BF: U+FEFF - ZERO WIDTH NO-BREAK SPACE\n"},
      {"12011 '00 11 00'", "00 11 00 FF",
       "Bytes=00 11 00 FF\nKind=1\nShade=0\nCodePoints=U+1100FF\nDisplay=\nName=\nDescription=00 11 00 FF: U+1100FF\n"},
  };
  for (const ProbeCase& c : cases) {
    const std::string output = Probe(c.Arguments);
    EXPECT_EQ(CellBlock(output, c.Bytes), c.Block) << c.Arguments;
  }
  const std::string output = Probe("65001 E2");
  // The header must open the output, so it is compared from position 0.
  EXPECT_EQ(output.rfind("CodePage=65001\nCodePageName=UTF-8\nByteLengthClass=4\nMaxByte=255\nPrefix=E2\n", 0), 0u);
}

TEST(CharMapProbe, RefusesUnusableArguments) {
  // The exit code sits in the second byte of the status: 0x0200 shifted by 8 gives 2. The cases
  // cover no argument, a page that is no number, half a byte, digits that are not hex and too many
  // arguments.
  for (const char* arguments : {"", "x", "65001 E", "65001 ZZ", "1 2 3"})
    EXPECT_EQ(std::system((std::string(ORVALIS_PROBE) + " charmap " + arguments + " >/dev/null 2>&1").c_str()) >> 8, 2)
        << arguments;
}

}  // namespace probe_test
}  // namespace orv
