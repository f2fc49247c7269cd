// Inputs that the codec fuzzer (fuzz/codec_fuzz.cpp) once found faults with.
#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.h"
#include "textfiles/dispatch.h"
#include "textfiles/platform_pages.h"
#include "textfiles/test_util.h"

namespace orv {
namespace fuzz_regressions_test {

using test::Bytes;
using test::Hex;

// Stray bytes read as U+0080-U+00FF can each become a pair of a double-byte page, so the
// encoder's output may be twice as long as the text.
TEST(FuzzRegressions, DoubleBytePairsFromStrayBytes) {
  const std::string text = Bytes({0x0A, 0xE8, 0xE8, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8, 0xE8, 0xE8, 0xE8});
  const TByteArray bytes = EncodeTextToBytes(text, 936, false);
  EXPECT_EQ(Hex(std::string(bytes.begin(), bytes.end())),
            Hex(Bytes({0x0A, 0xA8, 0xA8, 0xA8, 0xA8, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA8, 0xA8, 0xA8, 0xA8, 0xA8, 0xA8,
                       0xA8, 0xA8})));
  EXPECT_EQ(Utf8ToPlatformPage(936, std::string(70000, '\xE8')).size(), 70000u * 2);
}

}  // namespace fuzz_regressions_test
}  // namespace orv
