#include "textfiles/ansi_codepage.h"

#include <gtest/gtest.h>

#include "codepages/coverage.h"
#include "textfiles/dispatch.h"
#include "textfiles/platform_pages.h"
#include "textfiles/test_util.h"

namespace orv {
namespace ansi_codepage_test {

// Ids 1 and 2 convert through the very page the coverage test judges them by.
TEST(AnsiCodePage, IdsOneAndTwoUseThePageOfTheCoverageTest) {
  const std::int32_t page = GetAnsiCodePage();
  EXPECT_EQ(page, CoverageAnsiCodePage());
  const std::string text = "caf" + test::U8({0xE9, 0x20AC, 0x0416});
  const TByteArray expected = EncodeTextToBytes(text, page, false);
  EXPECT_EQ(EncodeTextToBytes(text, 2, false), expected);
  EXPECT_EQ(EncodeTextToBytes(text, 1, false), expected);
  const std::string bytes(expected.begin(), expected.end());
  EXPECT_EQ(DecodeBytesToText(2, bytes), DecodeBytesToText(page, bytes));
}

}  // namespace ansi_codepage_test
}  // namespace orv
