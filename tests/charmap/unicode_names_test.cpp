#include "charmap/unicode_names.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_util.h"

namespace orv {
namespace unicode_names_test {

struct NameCase {
  std::int32_t CodePoint;
  const char* Name;
};

TEST(UnicodeNames, NamesOfTheTable) {
  const NameCase cases[] = {
      {0x0041, "LATIN CAPITAL LETTER A"},
      {0x20AC, "EURO SIGN"},
      {0x00A0, "NON-BREAKING SPACE"},  // our own, not the database's NO-BREAK SPACE
      {0xFEFF, "ZERO WIDTH NO-BREAK SPACE"},
      {0x0005, "ENQUIRY"},
      {0x0009, "HORIZONTAL CHARACTER TABULATION"},
      {0x0007, "BELL"},
      {0x0000, "NULL"},
      {0x007F, "DELETE"},
      {0x008A, "VERTICAL LINE TABULATION SET"},
      {0x009F, "APPLICATION PROGRAM COMMAND"},
      {0x10C6, ""},  // unassigned in Unicode, though a Georgian page maps a byte to it
      {0xF8FF, "APPLE LOGO"},
      {0x0ECE, "LAO YAMAKKAN"},  // new in Unicode 15.0
      {0x061D, "ARABIC END OF TEXT MARK"},
      {0x2335, "COUNTERSINK"},
      {0xFFFD, "REPLACEMENT CHARACTER"},
      {0xFF61, "HALFWIDTH IDEOGRAPHIC FULL STOP"},
      {0x0020, "SPACE"},
      {0x2336, ""},  // past the named part of Miscellaneous Technical
      {0x4E00, ""},  // no algorithmic names
      {0xAC00, ""},
      {0xFF21, ""},  // fullwidth forms have no entry
      {0x1F600, ""},
      {0xE000, ""},
      {0xD800, ""},
      {0x0378, ""},  // unassigned inside a range
      {0xFFFF, ""},
      {0x10000, ""},
      {-1, ""},
      {INT32_MIN, ""},
  };
  for (const NameCase& c : cases) EXPECT_EQ(GetUnicodeCharName(c.CodePoint), c.Name) << std::hex << c.CodePoint;
}

TEST(UnicodeNames, CountAndShape) {
  EXPECT_EQ(UnicodeCharNameCount(), 5338);
  std::int32_t named = 0;
  for (std::int32_t cp = 0; cp <= 0xFFFF; ++cp) {
    const std::string name = GetUnicodeCharName(cp);
    if (name.empty()) continue;
    ++named;
    ASSERT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -"), std::string::npos) << cp;
    ASSERT_NE(name.front(), ' ') << cp;
    ASSERT_NE(name.back(), ' ') << cp;
  }
  EXPECT_EQ(named, 5338);
}

// Every name of the table against Python's unicodedata, and against ICU 72 (Unicode 15.0)
// for the characters Python's older Unicode does not know yet: database names exactly,
// control names as the database's aliases (but for the six the map words on its own), no
// name for an unassigned code point or a surrogate.
TEST(UnicodeNames, NamesAgreeWithTheUnicodeDatabase) {
  if (!test::HaveTool("python3")) GTEST_SKIP() << "python3 is not installed";
  const std::string ours = ::testing::TempDir() + "orv_charmap_names_" + std::to_string(::getpid()) + ".txt";
  {
    std::ofstream out(ours);
    char code[8];
    for (std::int32_t cp = 0; cp <= 0xFFFF; ++cp) {
      const std::string name = GetUnicodeCharName(cp);
      std::snprintf(code, sizeof code, "%04X", cp);
      if (!name.empty()) out << code << ' ' << name << '\n';
    }
  }
  std::istringstream reference(
      test::RunCommand("python3 '" ORVALIS_SOURCE_DIR "/tests/charmap/unicode_name_reference.py' '" + ours + "'"));
  std::remove(ours.c_str());
  // Our own wording of controls and of U+00A0, and the private use characters of the Mac pages.
  const std::set<std::int32_t> ownControls = {0x0007, 0x0009, 0x000B, 0x0088, 0x0089, 0x008A};
  const std::set<std::int32_t> ownNames = {0x00A0, 0xF86A, 0xF89B, 0xF89C, 0xF89D, 0xF89E, 0xF8FF};
  std::string line;
  std::int32_t lines = 0, fromPython = 0, fromIcu = 0;
  while (std::getline(reference, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '|');) f.push_back(field);
    f.resize(6);
    const std::int32_t cp = std::stoi(f[0], nullptr, 16);
    ASSERT_EQ(cp, lines++);
    const std::string name = GetUnicodeCharName(cp), &python = f[1], &category = f[2], &icu = f[3];
    SCOPED_TRACE(line);
    if (f[4] == "1" || category == "Cs") {
      EXPECT_EQ(name, "");  // no character to name
      continue;
    }
    if (name.empty()) continue;
    if (category == "Cc") {
      if (ownControls.count(cp) == 0) {
        EXPECT_EQ(f[5], f[0]) << name << " is no alias of the control";
      }
    } else if (ownNames.count(cp) != 0) {
      EXPECT_NE(name, python);
    } else if (!python.empty()) {
      EXPECT_EQ(name, python);
      ++fromPython;
    } else {
      EXPECT_EQ(name, icu);  // newer than Python's Unicode
      ++fromIcu;
    }
  }
  EXPECT_EQ(lines, 0x10000);
  EXPECT_EQ(fromPython + fromIcu + 65 + 7, UnicodeCharNameCount());  // 65 controls, 7 own names
  EXPECT_GT(fromIcu, 0);
}

}  // namespace unicode_names_test
}  // namespace orv
