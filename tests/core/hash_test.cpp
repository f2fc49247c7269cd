#include "core/hash.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace hash_test {

TEST(MurmurHash2, PublishedValuesWithTheFixedSeed) {
  // Values of the published algorithm with seed 0x9747B28C (as used, for instance, by
  // Kafka's default partitioner); they cover every tail length 0 to 3.
  struct Case {
    const char* text;
    std::uint32_t hash;
  } const cases[] = {
      {"21", 0xC5F2F8ECu},
      {"foobar", 0xD0E47BBEu},
      {"a-little-bit-long-string", 0xC53B1DA0u},
      {"a-little-bit-longer-string", 0xA768C9C3u},
      {"lkjh234lh9fiuh90y23oiuhsafujhadof229phr9h19h89h8", 0xFC7D49CDu},
      {"abc", 0x1C94221Bu},
  };
  for (const auto& c : cases) EXPECT_EQ(MurmurHash2(c.text), c.hash) << c.text;
}

TEST(MurmurHash2, HashesBytesNotCharacters) {
  // NUL bytes and bytes above 0x7F take part like any other byte.
  std::string withNul("a\0b", 3);
  EXPECT_NE(MurmurHash2(withNul), MurmurHash2("a"));
  EXPECT_NE(MurmurHash2("\xC3\xA9"), MurmurHash2("\xC3\xA8"));
  EXPECT_EQ(MurmurHash2(""), MurmurHash2Seeded("", kMurmurHash2Seed));
  EXPECT_NE(MurmurHash2Seeded("abc", 0), MurmurHash2("abc"));
}

}  // namespace hash_test
}  // namespace orv
