#include "charmap/unicode_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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
      {0x10C6, "GEORGIAN CAPITAL LETTER FI"},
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
  EXPECT_EQ(UnicodeCharNameCount(), 5339);
  std::int32_t named = 0;
  for (std::int32_t cp = 0; cp <= 0xFFFF; ++cp) {
    const std::string name = GetUnicodeCharName(cp);
    if (name.empty()) continue;
    ++named;
    ASSERT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -"), std::string::npos) << cp;
    ASSERT_NE(name.front(), ' ') << cp;
    ASSERT_NE(name.back(), ' ') << cp;
  }
  EXPECT_EQ(named, 5339);
}

}  // namespace unicode_names_test
}  // namespace orv
